#include "production/forms/StatisticsListReport.h"

#include "platform/report/Report.h"
#include "platform/report/ReportRegistry.h"

namespace kv::production {

const kv::report::ReportKey<StatisticsListInputs> StatisticsListReport::kKey(QStringLiteral("TORCFPR105"));
const QString StatisticsListReport::kTitle = QStringLiteral("Estatísticas das Ordens de Fabrico");

std::shared_ptr<kv::report::Report> StatisticsListReport::build(const StatisticsListInputs& inputs,
                                                                const kv::report::ReportContext& context)
{
    using kv::report::SystemElement;
    auto report = std::make_shared<kv::report::Report>(inputs.title);
    report->page().setSize(QPageSize::A4).setOrientation(QPageLayout::Portrait).setMargins(10, 10, 10, 10);
    report->setPageHeaderOnFirstPage(true);
    report->setPageFooterOnLastPage(true);
    report->setPrintIfEmpty(false);
    const double width = report->page().contentWidth();

    kv::report::Band& header = report->pageHeader();
    header.setHeight(10);
    header.addText(inputs.title, QRectF(0, 0, width, 7), QStringLiteral("Titulo"))
        .setFontFamily(QStringLiteral("Arial"))
        .setPointSize(12)
        .setBold(true);

    kv::report::Band& titles = report->columnHeader();
    titles.setHeight(5).setColor(QColor(0xEF, 0xEF, 0xEF));
    kv::report::DataBand& detail = report->detail();
    detail.setHeight(4);
    double x = 0;
    // A column of numbers keeps a gap before the column that follows it.
    const kv::report::FieldFormat grouped = kv::report::FieldFormat::pattern(QStringLiteral("#,##0.###"));
    for (const StatisticsColumn& c : inputs.columns) {
        const QRectF cell(x, 0.5, c.width - (c.numbers ? 4 : 1), 4);
        const Qt::Alignment alignment = (c.numbers ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        titles.addText(c.title, cell).setPointSize(8).setBold(true).setAlignment(alignment);
        detail.addField(c.field, cell.adjusted(0, -0.3, 0, -0.4), c.numbers ? grouped : kv::report::FieldFormat())
            .setPointSize(8)
            .setAlignment(alignment);
        x += c.width;
    }

    kv::report::Band& footer = report->pageFooter();
    footer.setHeight(6);
    footer
        .addText(QStringLiteral("Empresa : ") + inputs.companyName, QRectF(0, 1, width * 0.5, 4),
                 QStringLiteral("Label_Empresa"))
        .setPointSize(7);
    footer.addSystem(SystemElement::Field::PageNumber, QRectF(width - 30, 1, 30, 4), QStringLiteral("Página :"))
        .setPointSize(7)
        .setAlignment(Qt::AlignRight | Qt::AlignTop);

    detail.setSource(&context.rows());
    return report;
}

} // namespace kv::production
