#include "costing/forms/CodeListReport.h"

#include "costing/forms/CostingForms.h"
#include "costing/forms/ProceduresListReport.h"

#include "platform/report/ListFooter.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/TextElement.h"
#include "shell/tableforms/TableListReport.h"

namespace kv::costing {

using kv::report::FieldFormat;
using kv::report::SystemElement;
using kv::report::TextElement;

namespace {

const QColor LightGrey(192, 192, 192);

// A column's values that may run past its width: texts, which wrap onto
// further lines; numbers and codes are as wide as their column allows.
bool wraps(const kv::tableforms::ListColumn& column)
{
    return column.format.kind() == FieldFormat::Kind::Auto
           && (column.alignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft;
}

} // namespace

void addListFooter(kv::report::Report& report)
{
    const double width = report.page().contentWidth();
    kv::report::Band& footer = report.pageFooter();
    footer.setHeight(10);
    footer.addShape(kv::report::ShapeElement::Shape::HorizontalLine, QRectF(0, 0.5, width, 0));
    footer.addText({}, QRectF(0, 1.5, width * 0.55, 4), QStringLiteral("Label_Empresa"));
    footer.addSystem(SystemElement::Field::DateTime, QRectF(width * 0.55, 1.5, width * 0.3, 4),
                     QStringLiteral("Data : "));
    footer.addSystem(SystemElement::Field::PageNumber, QRectF(width - 25, 1.5, 25, 4), QStringLiteral("Página : "))
        .setAlignment(Qt::AlignRight | Qt::AlignTop);
    footer.addText({}, QRectF(0, 5.5, width, 4), QStringLiteral("Label_Rodape"))
        .setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

kv::report::ReportKey<CodeListInputs> CodeListReport::key(const kv::tableforms::ListReportSpec& spec)
{
    return kv::report::ReportKey<CodeListInputs>(spec.reportClass);
}

std::shared_ptr<kv::report::Report> CodeListReport::build(const kv::tableforms::ListReportSpec& spec,
                                                          const ListPrintOptions& options, const CodeListInputs& inputs,
                                                          const kv::report::ReportContext& context)
{
    auto list = std::make_shared<kv::report::Report>(spec.pageTitle);
    list->page().setSize(QPageSize::A4).setOrientation(options.orientation).setMargins(7, 10, 7, 10);
    list->setPageHeaderOnFirstPage(true);
    list->setPageFooterOnLastPage(true);
    const double width = list->page().contentWidth();

    kv::report::Band& header = list->pageHeader();
    header.setHeight(16);
    const double right = width - 60;
    // Centred on the page, a few millimetres clear of the range and order at the right.
    const double titleMargin = options.articleRange || options.orderChoice ? width - right + 4 : 0;
    TextElement& title =
        header.addText(spec.pageTitle, QRectF(titleMargin, 2, width - 2 * titleMargin, 7), QStringLiteral("Titulo"));
    title.setAlignment(Qt::AlignHCenter | Qt::AlignTop).setPointSize(14).setBold(true).shrinkToFit(9);
    if (options.articleRange) {
        header.addText(QStringLiteral("Do Artigo : "), QRectF(right, 1, 22, 4.5));
        header.addText(inputs.from, QRectF(right + 22, 1, 38, 4.5), QStringLiteral("Label_DoArtigo"));
        header.addText(QStringLiteral("Ao Artigo : "), QRectF(right, 5.5, 22, 4.5));
        header.addText(inputs.to, QRectF(right + 22, 5.5, 38, 4.5), QStringLiteral("Label_AoArtigo"));
    }
    if (options.orderChoice)
        header.addText(orderText(inputs.order), QRectF(right + 22, 10, 38, 4.5), QStringLiteral("Label_Ordem"));

    if (options.customise) {
        options.customise(*list, inputs);
    } else {
        kv::report::Band& titles = list->columnHeader();
        titles.setHeight(6).setColor(LightGrey);
        kv::report::DataBand& detail = list->detail();
        detail.setHeight(5).setStretch(true);
        double x = 0;
        bool afterRightAligned = false;
        for (const kv::tableforms::ListColumn& column : spec.columns) {
            // A column read from its left that follows one read from its right
            // starts a little in, so that two headings do not read as one.
            const bool leftAligned = (column.alignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft;
            const double indent = afterRightAligned && leftAligned ? 2.5 : 0;
            afterRightAligned = (column.alignment & Qt::AlignHorizontal_Mask) == Qt::AlignRight;
            const QRectF cell(x + indent, 0.5, column.width - 1 - indent, 4.5);
            titles.addText(column.title, cell)
                .setAlignment(column.alignment)
                .setBold(true)
                .setPointSize(ListPointSize)
                .shrinkToFit();
            TextElement* value = nullptr;
            if (column.text) {
                auto text = column.text;
                value =
                    &detail.addExpression([text](const kv::report::RowView& row) { return QVariant(text(row)); }, cell);
            } else {
                value = &detail.addField(column.column, cell, column.format, column.column);
            }
            value->setAlignment(column.alignment).setPointSize(ListPointSize).setWordWrap(wraps(column));
            x += column.width;
        }
    }
    list->detail().setSource(&context.rows());

    addListFooter(*list);
    kv::report::ListFooter::fillOnPrint(*list, context);
    return list;
}

void registerCostingReports(kv::report::ReportRegistry& reports)
{
    kv::tableforms::registerTableReports(codeTableMembers(), reports);
    reports.add(ProceduresListReport::kKey, ProceduresListReport::kTitle, ProceduresListReport::build);
}

} // namespace kv::costing
