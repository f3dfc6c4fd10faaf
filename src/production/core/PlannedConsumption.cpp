/*
 * Turns a sub-quote's cost lines into the planned consumption of a production order. compute()
 * first takes the passes of the first printing-machine line and derives the sheet run from them.
 * It then walks the lines in order, skips classes without planned consumption, and builds one
 * ConsumptionRow from the cost tables for each line that remains. Machine lines get run and
 * make-ready time; material lines get quantities from the calculation formulas of their table row;
 * finishes, cutting operations and fixed costs get only a designation and class. Rows whose table
 * entry is missing are still kept and reported with fail(), while zero productivity and runs
 * outside the waste bands are reported as information. The cost tables and the sink are held by
 * reference.
 */
#include "production/core/PlannedConsumption.h"

#include "domain/CostClass.h"
#include "domain/MachineType.h"
#include "domain/TableType.h"
#include "platform/notify/MessageSink.h"
#include "platform/text/DecimalRounding.h"
#include "calculation/Amounts.h"
#include "calculation/CostTables.h"
#include "calculation/LineFormulas.h"
#include "calculation/MachineFormulas.h"
#include "quotes/reading/QuoteRow.h"
#include "calculation/SheetCount.h"

#include <utility>

namespace kv::production {

using kv::calculation::Triple;
using kv::domain::CostClass;
using kv::domain::costClassCode;
using kv::domain::costClassFromCode;
using kv::domain::isMachineType;
using kv::domain::MachineType;
using kv::domain::TableType;

namespace {

// The classes of cost line that have planned consumption.
bool plannedClass(const QString& costClass)
{
    // Only these five classes give a row; compute() skips a line of any other class.
    switch (costClassFromCode(costClass)) {
    case CostClass::Machines:
    case CostClass::RawMaterial:
    case CostClass::Subsidiary:
    case CostClass::Packaging:
    case CostClass::Labour: return true;
    default: return false;
    }
}

QString unitOfClass(const QString& costClass)
{
    // Raw material is planned in kilograms, machines with no unit because their consumption is
    // time, and every other planned class in units.
    switch (costClassFromCode(costClass)) {
    case CostClass::RawMaterial: return QStringLiteral("KGS");
    case CostClass::Machines: return QString();
    default: return QStringLiteral("UND");
    }
}

// Varnish, glue and board are cut from the second sheet format when the
// quote has one; everything else from the first.
bool takesSecondFormat(int tableType)
{
    return tableType == kv::domain::typeCode(TableType::Varnish) || tableType == kv::domain::typeCode(TableType::Glue)
           || tableType == kv::domain::typeCode(TableType::Board);
}

double sheetArea(const kv::quotes::QuoteRow& quote, int format)
{
    // Length and width are each divided by 100: PLNCOMPRIM 70 and PLNLARGURA 100 give 0.7 × 1.0 =
    // 0.7 m².
    const QString n = QString::number(format);
    return quote.number(QStringLiteral("PLNCOMPRIM") + n) / 100.0 * quote.number(QStringLiteral("PLNLARGURA") + n)
           / 100.0;
}

QString missingMessage(TableType type, int code)
{
    // The machine and film messages append the missing code; the others name only the kind of
    // reference.
    switch (type) {
    case TableType::Machine:
        return QStringLiteral("Erro Grave, Código da Máquina Inexistente --> ") + QString::number(code);
    case TableType::Ink: return QStringLiteral("Erro Grave, Referência da Tinta Inexistente !!!");
    case TableType::Varnish: return QStringLiteral("Erro Grave, Referência do Verniz Inexistente !!!");
    case TableType::Glue: return QStringLiteral("Erro Grave, Referência de Cola Inexistente !!!");
    case TableType::LaminatingFilm:
        return QStringLiteral("Erro Grave, Referência do Filme Plástico Inexistente --> ") + QString::number(code);
    case TableType::WindowPvc: return QStringLiteral("Erro Grave, Referência do PVC Inexistente !!!");
    case TableType::Board: return QStringLiteral("Erro Grave, Tipo de Papel Inexistente !!!");
    case TableType::CuttingOperation: return QStringLiteral("Erro Grave, codigo - Oper.Corte - Inexistente !!!");
    default: return QString();
    }
}

} // namespace

PlannedConsumption::PlannedConsumption(const kv::calculation::CostTables& tables, kv::notify::MessageSink& messages)
    : m_tables(tables), m_messages(messages)
{
}

int PlannedConsumption::firstPrintingPasses(const std::vector<kv::calculation::CostLine>& lines) const
{
    // Lines are taken in order; a machine line whose machine the tables lack is passed over. The
    // result is 0 when no printing machine line of a planned class exists.
    for (const kv::calculation::CostLine& line : lines) {
        if (!kv::domain::isTableType(line.tableType, TableType::Machine) || !plannedClass(line.costClass))
            continue;
        const kv::calculation::MachineRow* machine = m_tables.machine(line.tableCode);
        if (machine && isMachineType(machine->machineType, MachineType::Printing))
            return line.passes;
    }
    return 0;
}

double PlannedConsumption::sheetCount(const kv::quotes::QuoteRow& quote, int passes, double quantity) const
{
    const QString reference =
        QStringLiteral("orçamento %1, sub-orçamento %2").arg(quote.quoteNumber()).arg(quote.subQuote());
    kv::calculation::SheetJob job;
    job.unit = quote.text(QStringLiteral("UNIDADE"));
    job.unitsPerSheet = static_cast<int>(quote.integer(QStringLiteral("UNDPLANO")));
    job.colours = static_cast<int>(quote.integer(QStringLiteral("NROCORES")));
    job.normalFinishing = quote.text(QStringLiteral("ACABNORMAL"));
    job.passes = passes;
    // A zero or negative units-per-sheet gives no run: 0 sheets and an information message, and
    // the band lookup and net-sheet formula are not reached.
    if (job.unitsPerSheet <= 0) {
        m_messages.information(QStringLiteral("Unidades por plano a zero: não há tiragem (%1).").arg(reference));
        return 0.0;
    }
    if (const auto count = kv::calculation::sheetCount(m_tables.wasteBands, job, quantity))
        return *count;
    // When the waste bands give no count, the net sheets rounded to whole sheets are used, with no
    // waste added, and the message reports it.
    const double net = kv::text::roundDecimal(kv::calculation::netSheets(quantity, job.unit, job.unitsPerSheet), 0,
                                              kv::text::kSheetCountPrecision);
    m_messages.information(
        QStringLiteral("Tiragem de %1 planos fora dos escalões de tiragem: contada sem desperdício (%2).")
            .arg(QString::number(net, 'f', 0), reference));
    return net;
}

ConsumptionPlan PlannedConsumption::compute(const kv::quotes::QuoteRow& quote,
                                            const std::vector<kv::calculation::CostLine>& lines, double quantity) const
{
    ConsumptionPlan plan;
    // Passes come first because the sheet count needs them.
    plan.passes = firstPrintingPasses(lines);
    plan.sheets = sheetCount(quote, plan.passes, quantity);
    // The formulas take three values; only the first is filled, and only consumption[0] is read
    // back.
    const Triple sheets{plan.sheets, 0, 0};
    const Triple quantities{quantity, 0, 0};
    const QString unit = quote.text(QStringLiteral("UNIDADE"));
    const double surface = quote.number(QStringLiteral("SUPERFIMPR"));
    const bool embossed = quote.text(QStringLiteral("RELEVO")) == QLatin1String("S");
    // The quote counts as having a second sheet format when its second length is non-zero.
    const bool secondFormat = quote.number(QStringLiteral("PLNCOMPRIM2")) != 0.0;

    const int glueKind = static_cast<int>(quote.integer(QStringLiteral("C_COLTIPO")));
    const kv::calculation::CostLine* previous = nullptr;
    for (const kv::calculation::CostLine& line : lines) {
        // exchange runs before the class test, so `before` is the line just before this one even
        // when that line was skipped for its class.
        const kv::calculation::CostLine* before = std::exchange(previous, &line);
        if (!plannedClass(line.costClass))
            continue;
        ConsumptionRow row;
        row.detail = line.detail;
        row.tableType = line.tableType;
        row.tableCode = line.tableCode;
        row.designation = line.designation;
        row.quantity = quantity;
        row.printedSurface = surface;
        // A row the tables lack keeps the class of its own cost line.
        row.costClass = line.costClass;
        // The first format's area is always kept for ink. `area` is the second format's only for
        // varnish, glue and board on a quote that has one.
        const double firstArea = sheetArea(quote, 1);
        const double area = secondFormat && takesSecondFormat(line.tableType) ? sheetArea(quote, 2) : firstArea;
        const auto type = kv::domain::tableTypeFromCode(line.tableType);
        bool found = true;
        // When the table row is missing, the row keeps the cost line's designation and class and
        // is reported later. Otherwise the row becomes raw material with the table's article, and
        // the callback gets the row and grammage / 1000 as the rate; grammage 300 gives 0.3.
        auto material = [&](const auto* tableRow, auto consumption) {
            found = tableRow != nullptr;
            if (!found)
                return;
            row.designation = tableRow->designation;
            row.costClass = costClassCode(CostClass::RawMaterial);
            row.article = tableRow->article;
            // Kept as the quote keeps its consumptions: 4 decimals.
            row.consumption = kv::calculation::roundConsumption(consumption(*tableRow, tableRow->grammage / 1000.0));
        };
        // A table type code that tableTypeFromCode cannot read falls to Subcontract and so to
        // default, giving a row with the line's own data only.
        switch (type.value_or(TableType::Subcontract)) {
        case TableType::Machine:
            if (const kv::calculation::MachineRow* machine = m_tables.machine(line.tableCode)) {
                row.designation = machine->designation;
                row.costClass = costClassCode(CostClass::Machines);
                row.factor = kv::calculation::productionFactor(*machine, line.grade);
                const bool printing = isMachineType(machine->machineType, MachineType::Printing);
                // Make-ready is computed with 0 passes for a non-printing machine. Passes are
                // raised to 1 only afterwards, so the run time still counts once.
                row.passes = printing ? line.passes : 0;
                row.makeReady = kv::calculation::makeReadyHours(*machine, line.makeReadyChoice, row.passes, embossed);
                if (row.passes == 0)
                    row.passes = 1;
                double runMinutes = 0.0;
                const bool byPieces = isMachineType(machine->machineType, MachineType::Gluing);
                const bool bySheets = printing || isMachineType(machine->machineType, MachineType::CuttingCreasing)
                                      || isMachineType(machine->machineType, MachineType::CounterGluing);
                // With zero productivity the run time stays 0 and only make-ready counts, which
                // avoids dividing by zero. A machine that is neither gluing, printing,
                // cutting-creasing nor counter-gluing also gets make-ready only.
                if ((byPieces || bySheets) && row.factor == 0.0) {
                    m_messages.information(
                        QStringLiteral("Produtividade da máquina %1 a zero: tempo de máquina só com o "
                                       "acerto (orçamento %2, sub-orçamento %3, linha %4).")
                            .arg(line.tableCode)
                            .arg(quote.quoteNumber())
                            .arg(quote.subQuote())
                            .arg(line.detail));
                } else if (byPieces) {
                    runMinutes = kv::calculation::gluingPieces(*machine, quantity, unit) / row.factor * 60.0;
                } else if (bySheets) {
                    // The ×60 reads the factor as per hour. For example, 5000 sheets at 2500 per
                    // hour give 120 minutes; with 2 passes and 0.5 h of make-ready, 2 × 120 + 30 =
                    // 270 minutes go to minutesAsHoursMinutes.
                    runMinutes = plan.sheets / row.factor * 60.0;
                }
                row.consumption =
                    kv::calculation::minutesAsHoursMinutes(row.passes * runMinutes + row.makeReady * 60.0);
            } else {
                found = false;
            }
            break;
        case TableType::Ink:
            // The printed share of the first sheet format: kilograms per m² need the m².
            material(m_tables.ink(line.tableCode), [&](const kv::calculation::MaterialRow&, double rate) {
                // Ink uses the printed surface and the first format's area in every case.
                return kv::calculation::inkValues(surface, rate, 0.0, firstArea, sheets).consumption[0];
            });
            break;
        case TableType::Varnish:
            material(m_tables.varnish(line.tableCode), [&](const kv::calculation::MaterialRow&, double rate) {
                return kv::calculation::areaWeightValues(rate, 0.0, area, sheets).consumption[0];
            });
            break;
        case TableType::LaminatingFilm:
            material(m_tables.film(line.tableCode), [&](const kv::calculation::MaterialRow&, double rate) {
                return kv::calculation::areaWeightValues(rate, 0.0, area, sheets).consumption[0];
            });
            break;
        case TableType::Glue: {
            // The glue a machine lays is planned at the machine's rate, as the quote priced it.
            const kv::calculation::MachineRow* machine =
                before
                    ? kv::calculation::gluingMachineOf(m_tables, before->tableType, before->tableCode, line.tableCode)
                    : nullptr;
            material(m_tables.glue(line.tableCode), [&](const kv::calculation::GlueRow& glue, double) {
                const double rate = kv::calculation::glueLineRate(glue, machine, glueKind);
                return kv::calculation::glueValues(glue, rate, 0.0, area, sheets, quantities, unit).consumption[0];
            });
            break;
        }
        case TableType::WindowPvc:
            material(m_tables.pvc(line.tableCode), [&](const kv::calculation::MaterialRow&, double) {
                // PVC comes from the quote's window weight and the quantity; the table rate is
                // unused.
                return kv::calculation::pvcValues(quote.number(QStringLiteral("PESOJANELAS")), 0.0, quantities)
                    .consumption[0];
            });
            break;
        case TableType::Board:
            material(m_tables.board(line.tableCode), [&](const kv::calculation::BoardRow& board, double rate) {
                return kv::calculation::boardValues(board.calculation, rate, 0.0, area, sheets).consumption[0];
            });
            break;
        case TableType::Finish:
            // A missing finish leaves `found` true, so no message is sent and the line's
            // designation and class stay.
            if (const kv::calculation::FinishRow* finish = m_tables.finish(line.tableCode)) {
                row.designation = finish->designation;
                row.costClass = costClassCode(kv::domain::finishCostClass(finish->costType));
            }
            break;
        case TableType::CuttingOperation:
            if (const kv::calculation::CuttingRow* cutting = m_tables.cutting(line.tableCode)) {
                row.designation = cutting->designation;
                row.costClass = costClassCode(CostClass::Machines);
            } else {
                found = false;
            }
            break;
        case TableType::FixedCost:
            // A missing fixed cost is treated like a missing finish: no message and the line's own
            // data.
            if (const kv::calculation::FixedCostRow* fixedCost = m_tables.fixedCost(line.tableCode)) {
                row.designation = fixedCost->designation;
                row.costClass = costClassCode(kv::calculation::fixedCostClass(*fixedCost));
            }
            break;
        default: break;
        }
        // A missing reference is reported, but the row is still added below.
        if (!found)
            m_messages.fail(missingMessage(*type, line.tableCode));
        // The unit follows the final class, so an ink line whose row was found is counted in KGS
        // as raw material.
        row.unit = unitOfClass(row.costClass);
        // Any machine-class row, such as a cutting operation, ends with at least one pass.
        if (row.passes == 0 && costClassFromCode(row.costClass) == CostClass::Machines)
            row.passes = 1;
        plan.rows.push_back(row);
    }
    return plan;
}

} // namespace kv::production
