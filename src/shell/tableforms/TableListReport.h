#pragma once

#include "shell/tableforms/TableDescription.h"

#include "platform/report/ReportKey.h"

#include <QPageLayout>
#include <memory>
#include <vector>

namespace kv::report {
class Band;
class DataBand;
class Report;
class ReportContext;
class ReportRegistry;
} // namespace kv::report

namespace kv::tableforms {

// The list report of a described table (TFACFPR008 for the postal codes):
// the page title, the column titles on grey, one line per row of the
// context's rows in their order and the page footer (company, date and
// time, the login's footer text, the page) from the context's
// `kv::report::ListFooter`. An empty table gives no page.
class TableListReport {
public:
    static kv::report::ReportKey<kv::report::NoInput> key(const ListReportSpec& spec);
    static std::shared_ptr<kv::report::Report> build(const ListReportSpec& spec,
                                                     const kv::report::ReportContext& context);

    // The pieces every table list shares, for the lists laid out otherwise:
    // the page every list prints on, and no page at all for no rows;
    static std::shared_ptr<kv::report::Report> page(const QString& title, QPageLayout::Orientation orientation);
    // the column titles on grey and each row's line, the columns side by side from the left;
    static void addColumns(kv::report::Report& list, const std::vector<ListColumn>& columns);
    // the page footer every list prints, filled on printing from the
    // context's `kv::report::ListFooter`, over the context's rows.
    static void finish(kv::report::Report& list, const kv::report::ReportContext& context);
};

// Each member's list by its class. A column of a table column that the
// member's grid shows as a figure (`GridColumnDescription::figure`) prints
// as the grid writes it, whatever its own format says, so that a percentage
// or a rate reads alike on the screen and on paper, described once. A
// member's own registration (`ListReportSpec::registerList`) is given that
// list for the call only: it keeps a copy.
void registerTableReports(const std::vector<TableDescription>& members, kv::report::ReportRegistry& reports);

} // namespace kv::tableforms
