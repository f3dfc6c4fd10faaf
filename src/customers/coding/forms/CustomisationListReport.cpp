#include "customers/coding/forms/CustomisationListReport.h"

#include "platform/report/ReportRegistry.h"
#include "platform/report/TextElement.h"
#include "shell/tableforms/TableListReport.h"

#include <QFileInfo>

namespace kv::customers {

namespace {

// Left and top as the page lays a text out when not told otherwise.
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignTop;

std::vector<kv::tableforms::ListColumn> columns()
{
    return {{QStringLiteral("País"), QStringLiteral("PAIS"), 35, Left},
            {QStringLiteral("Código"), QStringLiteral("CODIGO"), 18, Left},
            {QStringLiteral("Designação"), QStringLiteral("DESIGNACAO"), 45, Left},
            {QStringLiteral("Desc.Red.Código"), QStringLiteral("REDUZCODIGO"), 25, Left},
            {QStringLiteral("Desc.Red.Design."), QStringLiteral("REDUZDESIGN"), 55, Left}};
}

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

kv::report::ReportKey<CustomisationListReport::Options> CustomisationListReport::key(const Options& options)
{
    return kv::report::ReportKey<Options>(options.reportClass);
}

std::shared_ptr<kv::report::Report> CustomisationListReport::build(const Options& options,
                                                                   const kv::report::ReportContext& context)
{
    std::shared_ptr<kv::report::Report> list =
        kv::tableforms::TableListReport::page(options.title, options.orientation);
    const double width = list->page().contentWidth();
    kv::report::Band& header = list->pageHeader();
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
    kv::tableforms::TableListReport::addColumns(*list, columns());
    kv::tableforms::TableListReport::finish(*list, context, options.dateCaption, options.footerText);
    return list;
}

void CustomisationListReport::registerReports(kv::report::ReportRegistry& reports)
{
    reports.add(key(articleFormList({})), QStringLiteral("Tabela de Customização de Artigos"), build);
    reports.add(key(codingFormList({}, false, QPageLayout::Portrait)),
                QStringLiteral("Listagem Tabela de Customização de Artigos"), build);
}

} // namespace kv::customers
