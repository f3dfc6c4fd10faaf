/*
 * Builds the statistics list report. The page is portrait, with the list title and a shaded row of
 * column titles. Below that comes one detail line per row of the context, then the list footer.
 * Columns are laid out left to right in the order of the inputs. Each column's title and field
 * share one cell. Number columns are right-aligned and formatted with their decimals. Nothing is
 * printed when there are no rows.
 */
#include "production/forms/StatisticsListReport.h"

#include "platform/report/ListLook.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRegistry.h"

namespace kv::production {

const kv::report::ReportKey<StatisticsListInputs> StatisticsListReport::kKey(QStringLiteral("TORCFPR105"));
const QString StatisticsListReport::kTitle = QStringLiteral("Estatísticas das Ordens de Fabrico");

std::shared_ptr<kv::report::Report> StatisticsListReport::build(const StatisticsListInputs& inputs,
                                                                const kv::report::ReportContext& context)
{
    auto report = std::make_shared<kv::report::Report>(inputs.title);
    kv::report::ListLook::setPage(*report, QPageLayout::Portrait);
    report->setPrintIfEmpty(false);

    kv::report::ListLook::addTitle(*report, inputs.title);

    kv::report::Band& titles = report->columnHeader();
    titles.setHeight(5).setColor(QColor(0xEF, 0xEF, 0xEF));
    kv::report::DataBand& detail = report->detail();
    detail.setHeight(4);
    double x = 0;
    // A column of numbers keeps a gap before the column that follows it.
    for (const StatisticsColumn& c : inputs.columns) {
        // The cell loses 4 mm for a number column and 1 mm for a text column, while x still moves
        // on by the full width. With width 20, a number cell is 16 mm wide, a text cell is 19 mm,
        // and the next column starts 20 mm further on.
        const QRectF cell(x, 0.5, c.width - (c.numbers ? 4 : 1), 4);
        const Qt::Alignment alignment = (c.numbers ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        titles.addText(c.title, cell).setPointSize(8).setBold(true).setAlignment(alignment);
        // The field is 0.3 mm higher and 0.1 mm shorter than the title's cell, so it spans 0.2 to
        // 3.9 mm inside the 4 mm detail line.
        detail
            .addField(c.field, cell.adjusted(0, -0.3, 0, -0.4),
                      c.numbers ? kv::report::FieldFormat::number(c.decimals) : kv::report::FieldFormat())
            .setPointSize(8)
            .setAlignment(alignment);
        x += c.width;
    }

    kv::report::ListLook::addFooter(*report, context);

    // The detail band is given the address of the context's rows rather than a copy of them.
    detail.setSource(&context.rows());
    return report;
}

} // namespace kv::production
