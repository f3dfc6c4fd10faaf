#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace kv::report {
class Report;
} // namespace kv::report

namespace kv::costing {

struct CodeListInputs;

// The names the machines list prints beside a machine's cost centre and
// glue, handed over by the machine form that starts the list and read
// through its lookups (none: the name is missing).
struct MachineNames {
    std::function<std::optional<QString>(const QString& code)> costCentre;
    std::function<std::optional<QString>(const QVariant& code)> glue;
};

// The list of the machines table (TORCFPR009): a block per machine with its
// cost centre and glue named through the inputs' `MachineNames`, or said
// missing when the inputs have none.
void layoutMachinesReport(kv::report::Report& report, const CodeListInputs& inputs);

} // namespace kv::costing
