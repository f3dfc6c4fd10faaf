#pragma once

#include "costing/forms/CodeTableDescription.h"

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

// What a costing list prints besides its rows: the range and the order its
// rows were selected in (the print dialog's choice).
struct CodeListInputs {
    ListOrder order = ListOrder::Numeric;
    QString from;
    QString to;
};

// The list report of a costing table (TORCFPR002 for the inks): the table's
// title, the range and order of the list, the column titles, one line per
// row (the context's rows) and the page footer. Its context: the rows, the
// `CodeListInputs`, the `kv::report::ListFooter` and whatever the member's
// own layout takes (the machines list: its `MachineNames`).
class CodeListReport {
public:
    static std::shared_ptr<kv::report::Report> build(const ListPrintSpec& spec,
                                                     const kv::report::ReportContext& context);
    // The title of its preview.
    static QString caption(const ListPrintSpec& spec);
};

// Every costing list by its class: the code tables' lists and the procedures' (TORCFPR014).
void registerCostingReports(kv::report::ReportRegistry& reports);

} // namespace kv::costing
