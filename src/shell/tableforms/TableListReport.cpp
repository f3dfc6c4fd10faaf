#include "shell/tableforms/TableListReport.h"

#include "platform/report/ListFooter.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/TextElement.h"

namespace kv::tableforms {

using kv::report::SystemElement;

namespace {

// The column titles' background (15724527 as the report colour stores it).
const QColor TitleGrey(0xEF, 0xEF, 0xEF);

} // namespace

std::shared_ptr<kv::report::Report> TableListReport::page(const QString& title, QPageLayout::Orientation orientation)
{
    auto list = std::make_shared<kv::report::Report>(title);
    list->page().setSize(QPageSize::A4).setOrientation(orientation).setMargins(10, 10, 10, 20);
    list->setPageHeaderOnFirstPage(true);
    list->setPageFooterOnLastPage(true);
    list->setPrintIfEmpty(false);
    return list;
}

void TableListReport::addColumns(kv::report::Report& list, const std::vector<ListColumn>& columns)
{
    kv::report::Band& titles = list.columnHeader();
    titles.setHeight(5).setColor(TitleGrey);
    kv::report::DataBand& detail = list.detail();
    detail.setHeight(4);
    double x = 0;
    for (const ListColumn& column : columns) {
        const QRectF cell(x, 0.5, column.width - 1, 3.8);
        titles.addText(column.title, QRectF(x, 0.5, column.width - 1, 4))
            .setFontFamily(QStringLiteral("Arial"))
            .setPointSize(8)
            .setBold(true)
            .setAlignment(column.alignment);
        if (column.column.isEmpty() && !column.text) {
            // A title only: the member lays its lines out itself.
        } else if (column.text) {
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

void TableListReport::finish(kv::report::Report& list, const kv::report::ReportContext& context,
                             const QString& dateCaption, bool footerText)
{
    const double width = list.page().contentWidth();
    kv::report::Band& footer = list.pageFooter();
    footer.setHeight(14);
    footer.addShape(kv::report::ShapeElement::Shape::HorizontalLine, QRectF(0, 0.5, width, 0));
    footer.addText({}, QRectF(0, 1.5, width * 0.7, 4), QStringLiteral("Label_Empresa")).setPointSize(7).setBold(true);
    footer.addSystem(SystemElement::Field::DateTime, QRectF(0, 5.5, width * 0.5, 4), dateCaption).setPointSize(7);
    if (footerText)
        footer.addText({}, QRectF(0, 9.5, width * 0.8, 4), QStringLiteral("Label_Rodape")).setPointSize(7);
    footer.addSystem(SystemElement::Field::PageNumber, QRectF(width - 30, 1.5, 30, 4), QStringLiteral("Página :"))
        .setPointSize(8)
        .setAlignment(Qt::AlignRight | Qt::AlignTop);
    list.detail().setSource(&context.rows());
    kv::report::ListFooter::fillOnPrint(list, context);
}

kv::report::ReportKey<kv::report::NoInput> TableListReport::key(const ListReportSpec& spec)
{
    return kv::report::ReportKey<kv::report::NoInput>(spec.reportClass);
}

std::shared_ptr<kv::report::Report> TableListReport::build(const ListReportSpec& spec,
                                                           const kv::report::ReportContext& context)
{
    std::shared_ptr<kv::report::Report> list = page(spec.reportTitle, QPageLayout::Portrait);
    const double width = list->page().contentWidth();
    kv::report::Band& header = list->pageHeader();
    header.setHeight(9);
    header.addText(spec.pageTitle, QRectF(0, 1, width, 6), QStringLiteral("Titulo"))
        .setFontFamily(QStringLiteral("Arial Narrow"))
        .setPointSize(11)
        .setBold(true)
        .setItalic(true)
        .setAlignment(Qt::AlignLeft | Qt::AlignTop);
    header.addShape(kv::report::ShapeElement::Shape::HorizontalLine, QRectF(0, 8, width, 0));
    addColumns(*list, spec.columns);
    finish(*list, context, {}, true);
    return list;
}

void registerTableReports(const std::vector<TableDescription>& members, kv::report::ReportRegistry& reports)
{
    for (const TableDescription& member : members) {
        if (member.report.reportClass.isEmpty())
            continue; // a file form without a list report
        const ListReportSpec* spec = &member.report;
        if (spec->registerList)
            spec->registerList(*spec, reports);
        else
            reports.add(TableListReport::key(*spec), spec->reportTitle,
                        [spec](const kv::report::NoInput&, const kv::report::ReportContext& context) {
                            return TableListReport::build(*spec, context);
                        });
    }
}

} // namespace kv::tableforms
