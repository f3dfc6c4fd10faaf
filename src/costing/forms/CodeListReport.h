#pragma once

#include "costing/core/ListStatement.h"
#include "shell/tableforms/TableDescription.h"

#include "platform/report/ReportKey.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kv::report {
class Report;
class ReportContext;
class ReportRegistry;
} // namespace kv::report

namespace kv::tableforms {
class DescribedTableForm;
}

namespace kv::costing {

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

// What a costing table's list print offers besides its report's columns: the
// print dialog's choices, the table they read, and the list's page.
struct ListPrintOptions {
    QString dialogClass; // "TORCFSPR002"
    QString table; // "TINTAS"
    // With a range of article codes (tables linked to stock articles): the
    // numeric order is the article code's. Without: the order choice alone.
    bool articleRange = true;
    QStringList numericOrder{QStringLiteral("CODIGO")}; // rangeless members
    QStringList alphabeticOrder{QStringLiteral("DESIGNACAO")}; // rangeless members
    // Without: the dialog offers no order and lists the table in the form's own order.
    bool orderChoice = true;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Members whose report is not a line per row lay their detail out here,
    // from what their list's inputs carry.
    std::function<void(kv::report::Report&, const CodeListInputs&)> customise = {};
    // What the member's form hands its list besides the rows (the machines
    // form: the names of its cost centres and glues); what the inputs point
    // to must live as long as the form.
    std::function<void(kv::tableforms::DescribedTableForm&, CodeListInputs&)> handOver = {};
};

// The page footer of the costing lists, in the one look of the table lists
// (`kv::report::ListLook`): the company, "Data : " with the date and time,
// the login's footer text and the page, filled before each printing from
// the context's `kv::report::ListFooter`.
void addListFooter(kv::report::Report& report, const kv::report::ReportContext& context);

// The point size of the costing lists' column titles and lines: small
// enough for a table's columns across an A4 page.
inline constexpr double ListPointSize = 8;

// The list report of a costing table (TORCFPR002 for the inks): the table's
// title (the list's page title), the range and order of the list, the column
// titles, one line per row (the context's rows) and the page footer. Its
// input: the `CodeListInputs`; its context: the rows and the
// `kv::report::ListFooter`.
class CodeListReport {
public:
    static kv::report::ReportKey<CodeListInputs> key(const kv::tableforms::ListReportSpec& spec);
    static std::shared_ptr<kv::report::Report> build(const kv::tableforms::ListReportSpec& spec,
                                                     const ListPrintOptions& options, const CodeListInputs& inputs,
                                                     const kv::report::ReportContext& context);
};

// Every costing list by its class: the code tables' lists and the procedures' (TORCFPR014).
void registerCostingReports(kv::report::ReportRegistry& reports);

} // namespace kv::costing
