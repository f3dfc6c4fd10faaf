/*
 * Builds the list reports of the costing code tables and registers them. build sets the page and a
 * title, with the article range and the order beside it where the print options ask for them. It
 * then either hands the layout to the member's customise or lays out, left to right, one header
 * title and one detail cell for each list column. In both cases the detail reads the context's
 * rows and the list ends with the shared footer. registerCostingReports adds the code tables'
 * reports and the procedures list.
 */
#include "costing/forms/CodeListReport.h"

#include "costing/forms/CostingForms.h"
#include "costing/forms/ProceduresListReport.h"

#include "platform/report/ListLook.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/TextElement.h"
#include "shell/tableforms/TableListReport.h"

namespace kv::costing {

using kv::report::FieldFormat;
using kv::report::TextElement;

namespace {

const QColor LightGrey(192, 192, 192);

// A column's values that may run past its width: texts, which wrap onto
// further lines; numbers and codes are as wide as their column allows.
bool wraps(const kv::tableforms::ListColumn& column)
{
    // Only left-aligned columns in the automatic format wrap. A left-aligned designation wraps,
    // while a right-aligned amount stays on one line.
    return column.format.kind() == FieldFormat::Kind::Auto
           && (column.alignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft;
}

} // namespace

void addListFooter(kv::report::Report& report, const kv::report::ReportContext& context)
{
    kv::report::ListLook::addFooter(report, context);
}

kv::report::ReportKey<CodeListInputs> CodeListReport::key(const kv::tableforms::ListReportSpec& spec)
{
    // Each member's report is keyed by its own report class.
    return kv::report::ReportKey<CodeListInputs>(spec.reportClass);
}

std::shared_ptr<kv::report::Report> CodeListReport::build(const kv::tableforms::ListReportSpec& spec,
                                                          const ListPrintOptions& options, const CodeListInputs& inputs,
                                                          const kv::report::ReportContext& context)
{
    auto list = std::make_shared<kv::report::Report>(spec.pageTitle);
    kv::report::ListLook::setPage(*list, options.orientation);

    // The range and the order the rows were selected by, beside the title.
    std::vector<kv::report::ListLook::Aside> aside;
    // The article range is shown only for members linked to stock articles.
    if (options.articleRange) {
        aside.push_back({QStringLiteral("Do Artigo : "), inputs.from, QStringLiteral("Label_DoArtigo")});
        aside.push_back({QStringLiteral("Ao Artigo : "), inputs.to, QStringLiteral("Label_AoArtigo")});
    }
    if (options.orderChoice)
        aside.push_back({{}, orderText(inputs.order), QStringLiteral("Label_Ordem")});
    kv::report::ListLook::addTitle(*list, spec.pageTitle, aside);

    // customise replaces both the column header and the detail layout. The row source and the
    // footer are still set below.
    if (options.customise) {
        options.customise(*list, inputs);
    } else {
        kv::report::Band& titles = list->columnHeader();
        titles.setHeight(6).setColor(LightGrey);
        kv::report::DataBand& detail = list->detail();
        detail.setHeight(5).setStretch(true);
        // x is the running left edge of the next column, in millimetres.
        double x = 0;
        bool afterRightAligned = false;
        for (const kv::tableforms::ListColumn& column : spec.columns) {
            // A column read from its left that follows one read from its right
            // starts a little in, so that two headings do not read as one.
            const bool leftAligned = (column.alignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft;
            // With a right-aligned column of width 20 followed by a left-aligned one of width 40,
            // the second cell starts at 22.5 and is 36.5 wide. The first cell starts at 0 and is
            // 19 wide, and the 1 mm taken from each width leaves a gap.
            const double indent = afterRightAligned && leftAligned ? 2.5 : 0;
            afterRightAligned = (column.alignment & Qt::AlignHorizontal_Mask) == Qt::AlignRight;
            // The same cell, 0.5 down and 4.5 high, fits both the 6-high header band and the
            // 5-high detail band.
            const QRectF cell(x + indent, 0.5, column.width - 1 - indent, 4.5);
            titles.addText(column.title, cell)
                .setAlignment(column.alignment)
                .setBold(true)
                .setPointSize(ListPointSize)
                .shrinkToFit();
            TextElement* value = nullptr;
            // A computed column copies its function into the expression, so the report keeps its
            // own copy.
            if (column.text) {
                auto text = column.text;
                value =
                    &detail.addExpression([text](const kv::report::RowView& row) { return QVariant(text(row)); }, cell);
            } else {
                value = &detail.addField(column.column, cell, column.format, column.column);
            }
            // Word wrap applies only to the values; titles shrink to fit instead.
            value->setAlignment(column.alignment).setPointSize(ListPointSize).setWordWrap(wraps(column));
            x += column.width;
        }
    }
    // The detail's source is set whether or not customise laid it out.
    list->detail().setSource(&context.rows());

    addListFooter(*list, context);
    return list;
}

void registerCostingReports(kv::report::ReportRegistry& reports)
{
    kv::tableforms::registerTableReports(codeTableMembers(), reports);
    reports.add(ProceduresListReport::kKey, ProceduresListReport::kTitle, ProceduresListReport::build);
}

} // namespace kv::costing
