/*
 * Machine arithmetic for cost lines: pass counts, make-ready hours by machine type and choice, the
 * production factor by grade, glue rates and the machine line's value per quantity. machineValues
 * takes the factor and make-ready from productionFactor and makeReadyHours, then prices the time
 * according to the machine type. Hours are turned into an h.mm figure by minutesAsHoursMinutes.
 */
#include "calculation/MachineFormulas.h"

#include "calculation/Vocabulary.h"

#include "platform/text/DecimalRounding.h"

#include <cmath>

namespace kv::calculation {

std::optional<int> printingPasses(int colours, int coloursPerPass)
{
    // Returns nothing, rather than dividing by zero, when the machine has no colours per pass.
    if (coloursPerPass <= 0)
        return std::nullopt;
    // This also covers 0 colours, which still takes one pass.
    if (colours < coloursPerPass)
        return 1;
    // Integer ceiling: 5 colours at 4 per pass give 2 passes.
    return (colours + coloursPerPass - 1) / coloursPerPass;
}

double makeReadyHoursMinutes(double hours)
{
    if (hours == 0.0)
        return 0.0;
    // Hours become minutes; for example, 0.7 h gives 42 minutes and so 0.42.
    return minutesAsHoursMinutes(hours * 60.0);
}

double minutesAsHoursMinutes(double time)
{
    // Whole minutes; the small allowance keeps 0.7 h from reading as 41.99... minutes.
    const double minutes = std::floor(time + 1e-9);
    // The fraction holds minutes over 100: 45 minutes give 0.45, and 135 minutes give h = 2, mm =
    // 0.15, so 2.15.
    double result = 0.0;
    if (minutes == 60.0) {
        result = 1.0;
    } else if (minutes > 60.0) {
        const double h = std::floor(minutes / 60.0);
        const double mm = kv::text::roundDecimal((minutes - 60.0 * h) / 100.0, 2);
        result = mm >= 0.60 ? h + 1.0 + (mm - 0.60) : h + mm;
    } else {
        result = minutes / 100.0;
    }
    return kv::text::roundDecimal(result, 2);
}

double gluingPieces(const MachineRow& machine, double quantity, const QString& unit)
{
    // Converts the quote's quantity into the machine's production unit, between units and
    // thousands.
    if (machine.productionUnit == QLatin1String("U") && unit == QLatin1String("M"))
        return quantity * 1000.0;
    if (machine.productionUnit == QLatin1String("M") && unit == QLatin1String("U"))
        return quantity / 1000.0;
    return quantity;
}

double machineGlueRate(const MachineRow& machine, int glueKind)
{
    // Grams become kilograms. A glue kind from 1 to 3 replaces the base rate with its own column,
    // even when that column is 0.
    double rate = machine.glueConsumption != 0.0 ? machine.glueConsumption / 1000.0 : 0.0;
    if (glueKind >= 1 && glueKind <= 3)
        rate = machine.glueConsumptionByKind[glueKind - 1] / 1000.0;
    return rate;
}

const MachineRow* gluingMachineOf(const CostTables& tables, int previousTableType, int previousTableCode, int glueCode)
{
    // The glue only takes a machine's rate when the line before it is a machine line.
    if (!domain::isTableType(previousTableType, domain::TableType::Machine))
        return nullptr;
    const MachineRow* machine = tables.machine(previousTableCode);
    // The machine must name this same glue and must not be a printing machine.
    if (!machine || machine->glueCode == 0 || machine->glueCode != glueCode
        || isMachineType(machine->machineType, MachineType::Printing))
        return nullptr;
    return machine;
}

double glueLineRate(const GlueRow& glue, const MachineRow* machine, int glueKind)
{
    const double rate = machine ? machineGlueRate(*machine, glueKind) : 0.0;
    // A zero machine rate falls back to the glue's own grammage in kg.
    return rate != 0.0 ? rate : glue.grammage / 1000.0;
}

double productionFactor(const MachineRow& machine, int grade)
{
    // A grade outside 1 to 3 gives factor 0.
    return grade >= 1 && grade <= 3 ? machine.factor[grade - 1] : 0.0;
}

double makeReadyHours(const MachineRow& machine, int choice, int passes, bool embossed)
{
    switch (static_cast<MachineType>(machine.machineType)) {
    case MachineType::Printing: {
        if (choice != 1 && choice != 2)
            return 0.0;
        // Choice 1 reads the minimum columns and choice 2 the maximum columns.
        const double* columns = choice == 1 ? machine.passMin : machine.passMax;
        // Pass counts 1 to 3 pick their own column; any other count, such as 5, reads the fourth.
        return columns[passes >= 1 && passes <= 3 ? passes - 1 : 3];
    }
    case MachineType::CuttingCreasing: {
        const double a = choice >= 1 && choice <= 3 ? machine.dieMin[choice - 1] : 0.0;
        // An embossed job doubles the die make-ready.
        return embossed ? 2.0 * a : a;
    }
    case MachineType::Gluing: return choice == 1 ? machine.sideSeamMin : choice == 2 ? machine.autoBottomMin : 0.0;
    case MachineType::CounterGluing:
        // The machine minimum and maximum come first; when they are 0, the side-seam and
        // automatic-bottom values are used.
        if (choice == 1 && machine.machineMin != 0.0)
            return machine.machineMin;
        if (choice == 2 && machine.machineMax != 0.0)
            return machine.machineMax;
        if (choice == 1 && machine.sideSeamMin != 0.0)
            return machine.sideSeamMin;
        if (choice == 2 && machine.autoBottomMin != 0.0)
            return machine.autoBottomMin;
        return 0.0;
    default: return 0.0;
    }
}

bool validMakeReadyChoice(const MachineRow& machine, int choice)
{
    // Cutting-creasing machines accept three make-ready levels, the others two.
    const int levels = isMachineType(machine.machineType, MachineType::CuttingCreasing) ? 3 : 2;
    return choice >= 1 && choice <= levels;
}

MachineValues machineValues(const MachineRow& machine, const MachineJob& job)
{
    MachineValues r;
    r.factor = productionFactor(machine, job.grade);
    r.makeReady = makeReadyHours(machine, job.makeReadyChoice, job.passes, job.embossed);
    const double ch = machine.costPerHour;
    const double f = r.factor;
    const double a = r.makeReady;
    switch (static_cast<MachineType>(machine.machineType)) {
    case MachineType::Printing:
        for (std::size_t n = 0; n < 3; ++n)
            if (n == 0 || job.sheets[n] != 0.0)
                r.value[n] = ch * a + ch * (job.sheets[n] / f) * job.passes;
        break;
    case MachineType::CuttingCreasing:
        for (std::size_t n = 0; n < 3; ++n)
            if (n == 0 || job.sheets[n] != 0.0)
                r.value[n] = ch * a + ch * job.sheets[n] / f;
        break;
    case MachineType::Gluing: {
        Triple pieces{};
        for (std::size_t n = 0; n < 3; ++n)
            pieces[n] = gluingPieces(machine, job.quantities[n], job.unit);
        for (std::size_t n = 0; n < 3; ++n)
            if (n == 0 || pieces[n] != 0.0)
                r.value[n] = ch * (pieces[n] / f + a);
        break;
    }
    case MachineType::CounterGluing:
        for (std::size_t n = 0; n < 3; ++n)
            if (n == 0 || job.sheets[n] != 0.0)
                r.value[n] = ch * (job.sheets[n] / f + a);
        break;
    default: break;
    }
    return r;
}

} // namespace kv::calculation
