#include "customers/coding/forms/CustomisationListReport.h"

#include "platform/report/ListFooter.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/TextElement.h"

#include <QFileInfo>

namespace kv::customers {

using kv::report::SystemElement;

namespace {

const QColor TitleGrey(0xEF, 0xEF, 0xEF);

struct Column {
    const char* title;
    const char* field;
    double width;
};

const Column Columns[] = {{"País", "PAIS", 35},
                          {"Código", "CODIGO", 18},
                          {"Designação", "DESIGNACAO", 45},
                          {"Desc.Red.Código", "REDUZCODIGO", 25},
                          {"Desc.Red.Design.", "REDUZDESIGN", 55}};

} // namespace

CustomisationListReport::Options CustomisationListReport::articleFormList(const QString& title)
{
    return {QStringLiteral("TORCFPR032CUSTARTG"), title, false, QPageLayout::Portrait, true, {}, {}};
}

CustomisationListReport::Options CustomisationListReport::codingFormList(const QString& title, bool quality,
                                                                         QPageLayout::Orientation orientation)
{
    return {QStringLiteral("TORCFPR032CUSTCOD"), title, quality, orientation, false, QStringLiteral("Data : "), {}};
}

std::shared_ptr<kv::report::Report> CustomisationListReport::build(const kv::report::ReportContext& context)
{
    const Options& options = context.input<Options>();
    auto held = std::make_shared<kv::report::Report>(options.title);
    kv::report::Report& list = *held;
    list.page().setSize(QPageSize::A4).setOrientation(options.orientation).setMargins(10, 10, 10, 20);
    list.setPageHeaderOnFirstPage(true);
    list.setPageFooterOnLastPage(true);
    list.setPrintIfEmpty(false);
    const double width = list.page().contentWidth();

    kv::report::Band& header = list.pageHeader();
    header.setHeight(16);
    const bool withLogo = options.quality && !options.logo.isEmpty() && QFileInfo::exists(options.logo);
    if (withLogo)
        header.addImage(options.logo, QRectF(0, 0, 40, 14), QStringLiteral("Logo"));
    header
        .addText(options.title, QRectF(withLogo ? 45 : 0, 4, withLogo ? width - 45 : width, 7),
                 QStringLiteral("Titulo"))
        .setFontFamily(QStringLiteral("Arial"))
        .setPointSize(12)
        .setBold(true)
        .setAlignment((options.quality ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignTop);
    header.addShape(kv::report::ShapeElement::Shape::HorizontalLine, QRectF(0, 15, width, 0));

    kv::report::Band& titles = list.columnHeader();
    titles.setHeight(5).setColor(TitleGrey);
    kv::report::DataBand& detail = list.detail();
    detail.setHeight(4);
    double x = 0;
    for (const Column& column : Columns) {
        titles.addText(QString::fromUtf8(column.title), QRectF(x, 0.5, column.width - 1, 4))
            .setFontFamily(QStringLiteral("Arial"))
            .setPointSize(8)
            .setBold(true);
        detail
            .addField(QString::fromLatin1(column.field), QRectF(x, 0.5, column.width - 1, 3.8), {},
                      QString::fromLatin1(column.field))
            .setPointSize(7);
        x += column.width;
    }

    kv::report::Band& footer = list.pageFooter();
    footer.setHeight(14);
    footer.addShape(kv::report::ShapeElement::Shape::HorizontalLine, QRectF(0, 0.5, width, 0));
    footer.addText({}, QRectF(0, 1.5, width * 0.7, 4), QStringLiteral("Label_Empresa")).setPointSize(7).setBold(true);
    footer.addSystem(SystemElement::Field::DateTime, QRectF(0, 5.5, width * 0.5, 4), options.dateCaption)
        .setPointSize(7);
    if (options.footerText)
        footer.addText({}, QRectF(0, 9.5, width * 0.8, 4), QStringLiteral("Label_Rodape")).setPointSize(7);
    footer.addSystem(SystemElement::Field::PageNumber, QRectF(width - 30, 1.5, 30, 4), QStringLiteral("Página :"))
        .setPointSize(8)
        .setAlignment(Qt::AlignRight | Qt::AlignTop);
    detail.setSource(&context.rows());
    kv::report::ListFooter::fillOnPrint(list, context);
    return held;
}

void CustomisationListReport::registerReports(kv::report::ReportRegistry& reports)
{
    reports.add(QStringLiteral("TORCFPR032CUSTARTG"), QStringLiteral("Tabela de Customização de Artigos"), build);
    reports.add(QStringLiteral("TORCFPR032CUSTCOD"), QStringLiteral("Listagem Tabela de Customização de Artigos"),
                build);
}

} // namespace kv::customers
