/*
 * Builds the printed list report of a described table and registers one such report per table that
 * names a report class. `build` gets a portrait page with a title, then `addColumns` lays out the
 * grey column titles and the per-row detail cells, then `finish` binds the detail band to the
 * context's rows and adds the footer. `registerTableReports` first copies each member's spec, with
 * the grid's figure formats applied. It then either passes that copy to the member's own
 * registration or registers `build` under the spec's class key.
 */
#include "shell/tableforms/TableListReport.h"

#include "platform/report/ListLook.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/TextElement.h"

namespace kv::tableforms {

namespace {

// The column titles' background (15724527 as the report colour stores it).
const QColor TitleGrey(0xEF, 0xEF, 0xEF);

} // namespace

std::shared_ptr<kv::report::Report> TableListReport::page(const QString& title, QPageLayout::Orientation orientation)
{
    auto list = std::make_shared<kv::report::Report>(title);
    kv::report::ListLook::setPage(*list, orientation);
    // A list whose rows are empty prints no page at all.
    list->setPrintIfEmpty(false);
    return list;
}

void TableListReport::addColumns(kv::report::Report& list, const std::vector<ListColumn>& columns)
{
    kv::report::Band& titles = list.columnHeader();
    titles.setHeight(5).setColor(TitleGrey);
    kv::report::DataBand& detail = list.detail();
    detail.setHeight(4);
    // The running left edge, so the columns sit side by side: with widths 20 and 30, the second
    // column starts at 20. Each cell is one unit narrower than its column, which leaves a gap
    // before the next one.
    double x = 0;
    for (const ListColumn& column : columns) {
        // Detail cells are 3.8 high, starting 0.5 into the 4-high detail band; the titles are 4
        // high inside the 5-high title band.
        const QRectF cell(x, 0.5, column.width - 1, 3.8);
        titles.addText(column.title, QRectF(x, 0.5, column.width - 1, 4))
            .setFontFamily(QStringLiteral("Arial"))
            .setPointSize(8)
            .setBold(true)
            .setAlignment(column.alignment);
        // A column with neither a table column nor a text function gets a title but no detail
        // cell.
        if (column.column.isEmpty() && !column.text) {
            // A title only: the member lays its lines out itself.
        } else if (column.text) {
            // The function is copied into the expression, so the expression does not depend on
            // `columns` staying alive.
            auto text = column.text;
            detail.addExpression([text](const kv::report::RowView& row) { return QVariant(text(row)); }, cell)
                .setPointSize(7)
                .setAlignment(column.alignment);
        } else {
            detail.addField(column.column, cell, column.format, column.column)
                .setPointSize(7)
                .setAlignment(column.alignment);
        }
        x += column.width;
    }
}

void TableListReport::finish(kv::report::Report& list, const kv::report::ReportContext& context)
{
    // The context's rows are handed over by address, so they must still exist whenever the report
    // reads them.
    list.detail().setSource(&context.rows());
    kv::report::ListLook::addFooter(list, context);
}

kv::report::ReportKey<kv::report::NoInput> TableListReport::key(const ListReportSpec& spec)
{
    // The key depends only on `reportClass`, so specs with the same class give equal keys.
    return kv::report::ReportKey<kv::report::NoInput>(spec.reportClass);
}

std::shared_ptr<kv::report::Report> TableListReport::build(const ListReportSpec& spec,
                                                           const kv::report::ReportContext& context)
{
    std::shared_ptr<kv::report::Report> list = page(spec.reportTitle, QPageLayout::Portrait);
    kv::report::ListLook::addTitle(*list, spec.pageTitle);
    addColumns(*list, spec.columns);
    finish(*list, context);
    return list;
}

namespace {

// The member's list as it prints: its figures' kinds from the grid.
ListReportSpec listOf(const TableDescription& member)
{
    // The spec is a copy, so the member's own description keeps its formats.
    ListReportSpec spec = member.report;
    for (ListColumn& column : spec.columns) {
        // Columns computed by a text function keep their own format; only field columns can take
        // the grid's.
        if (column.text)
            continue;
        // If several grid entries name the same column with a figure, the last one seen wins.
        for (const GridColumnDescription& shown : member.grid)
            if (shown.column == column.column && shown.figure != Figure::AsStored)
                column.format = figureFormat(shown.figure);
    }
    return spec;
}

} // namespace

void registerTableReports(const std::vector<TableDescription>& members, kv::report::ReportRegistry& reports)
{
    for (const TableDescription& member : members) {
        if (member.report.reportClass.isEmpty())
            continue; // a file form without a list report
        // The spec is held by a shared pointer that the registered lambda captures, so it outlives
        // this call.
        auto spec = std::make_shared<const ListReportSpec>(listOf(member));
        if (spec->registerList)
            spec->registerList(*spec, reports);
        else
            reports.add(TableListReport::key(*spec), spec->reportTitle,
                        [spec](const kv::report::NoInput&, const kv::report::ReportContext& context) {
                            // Each call builds a fresh report from the one shared spec.
                            return TableListReport::build(*spec, context);
                        });
    }
}

} // namespace kv::tableforms
