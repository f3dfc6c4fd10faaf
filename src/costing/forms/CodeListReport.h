#pragma once

#include "costing/forms/CodeTableDescription.h"
#include "platform/report/ReportKey.h"

#include <memory>

namespace kv::report {
class Report;
class ReportContext;
class ReportRegistry;
} // namespace kv::report

namespace kv::costing {

// The page footer of the costing lists: a rule, the company, the date and
// page, and the login's footer text, filled before each printing from the
// context's `kv::report::ListFooter`.
void addListFooter(kv::report::Report& report);

// The point size of the costing lists' column titles and lines: small
// enough for a table's columns across an A4 page.
inline constexpr double ListPointSize = 8;

struct MachineNames;

// What a costing list prints besides its rows: the range and the order its
// rows were selected in (the print dialog's choice), and what the member's
// own layout takes (the machines list: the names its form hands over; none:
// said missing).
struct CodeListInputs {
    ListOrder order = ListOrder::Numeric;
    QString from;
    QString to;
    const MachineNames* machineNames = nullptr;
};

// The list report of a costing table (TORCFPR002 for the inks): the table's
// title, the range and order of the list, the column titles, one line per
// row (the context's rows) and the page footer. Its input: the
// `CodeListInputs`; its context: the rows and the `kv::report::ListFooter`.
class CodeListReport {
public:
    static kv::report::ReportKey<CodeListInputs> key(const ListPrintSpec& spec);
    static std::shared_ptr<kv::report::Report> build(const ListPrintSpec& spec, const CodeListInputs& inputs,
                                                     const kv::report::ReportContext& context);
    // The title of its preview.
    static QString caption(const ListPrintSpec& spec);
};

// Every costing list by its class: the code tables' lists and the procedures' (TORCFPR014).
void registerCostingReports(kv::report::ReportRegistry& reports);

} // namespace kv::costing
