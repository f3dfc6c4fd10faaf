#pragma once

#include "calculation/CostLine.h"
#include "calculation/CostTables.h"

#include <QString>
#include <optional>

namespace kv::calculation {

// Printing passes of a quote on a printing machine: the colours over the
// machine's colours per pass, rounded up; one pass when the quote has fewer
// colours than the machine. Empty when the machine prints no colour per pass.
std::optional<int> printingPasses(int colours, int coloursPerPass);

// Make-ready hours written as hours and minutes, h.mm (1.75 h -> 1.45).
double makeReadyHoursMinutes(double hours);
// The whole minutes of a time written as hours and minutes, h.mm (95 -> 1.35).
double minutesAsHoursMinutes(double minutes);

// The pieces a gluer's output is counted in: the quantity converted from
// the quote's unit ("U" units, "M" thousands) to the machine's UNDPROD.
double gluingPieces(const MachineRow& machine, double quantity, const QString& unit);

// The rate (kilograms per m², or per thousand boxes under the glue's rules
// "2" and "3") at which a machine's glue line is priced: its CONSUMCOLA,
// replaced by the consumption of the quote's glue kind (C_COLTIPO 1 to 3)
// when the kind is one of those, each grams / 1000.
double machineGlueRate(const MachineRow& machine, int glueKind);

// The machine a glue line belongs to: the line just before it is a machine
// other than a printing one whose glue it names. Such a line is the glue the
// machine lays, priced and planned at the machine's rate (machineGlueRate)
// whenever it is calculated, never at the glue's own consumption. Null for
// any other glue line.
const MachineRow* gluingMachineOf(const CostTables& tables, int previousTableType, int previousTableCode, int glueCode);

// The rate of a glue line: its machine's (when gluingMachineOf found one and
// its rate is not 0), otherwise the glue's own GRAMAGEM / 1000.
double glueLineRate(const GlueRow& glue, const MachineRow* machine, int glueKind);

// Hourly output of the production grade (1 to 3); 0 for any other grade.
double productionFactor(const MachineRow& machine, int grade);

// Make-ready hours of a machine line by the machine's type. A printing
// machine's is the column of its number of passes (ACEPASSMIN/MAXn, the
// fourth for any other number), on the worksheet and the approval alike.
double makeReadyHours(const MachineRow& machine, int makeReadyChoice, int passes, bool embossed);

// Whether a make-ready choice is one of the machine type's levels (printing,
// gluing and counter-gluing 1 or 2, cutting-creasing 1 to 3).
bool validMakeReadyChoice(const MachineRow& machine, int makeReadyChoice);

struct MachineJob {
    int grade = 0; // production grade 1 to 3
    int makeReadyChoice = 0; // make-ready choice
    int passes = 0; // printing passes
    Triple sheets{};
    Triple quantities{};
    QString unit; // quote unit
    bool embossed = false; // RELEVO "S"
};

struct MachineValues {
    Triple value{};
    double factor = 0; // PRDHOR
    double makeReady = 0; // ACERTO, hours
};

// Values of a machine line for the three quantities. The caller makes sure
// the production factor of the grade is not 0.
MachineValues machineValues(const MachineRow& machine, const MachineJob& job);

} // namespace kv::calculation
