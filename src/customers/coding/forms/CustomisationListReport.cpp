/*
 * Describes the two customisation-table lists and builds them. The two option factories differ in
 * report class and in whether quality and orientation can be chosen. key maps options to the
 * registry by that class alone. build lays out the page, the title, five columns and the footer
 * taken from the context, and registerReports adds build under both keys.
 */
#include "customers/coding/forms/CustomisationListReport.h"

#include "platform/report/ReportRegistry.h"
#include "platform/report/ListLook.h"
#include "shell/tableforms/TableListReport.h"

namespace kv::customers {

namespace {

// Left and top as the page lays a text out when not told otherwise.
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignTop;

std::vector<kv::tableforms::ListColumn> columns()
{
    // Each entry gives a heading, a column and a width; the widths 35, 18, 45, 25 and 55 add up to
    // 178.
    return {{QStringLiteral("País"), QStringLiteral("PAIS"), 35, Left},
            {QStringLiteral("Código"), QStringLiteral("CODIGO"), 18, Left},
            {QStringLiteral("Designação"), QStringLiteral("DESIGNACAO"), 45, Left},
            {QStringLiteral("Desc.Red.Código"), QStringLiteral("REDUZCODIGO"), 25, Left},
            {QStringLiteral("Desc.Red.Design."), QStringLiteral("REDUZDESIGN"), 55, Left}};
}

} // namespace

CustomisationListReport::Options CustomisationListReport::articleFormList(const QString& title)
{
    // The article form's list is always portrait and never shows the logo.
    return {QStringLiteral("TORCFPR032CUSTARTG"), title, false, QPageLayout::Portrait, {}};
}

CustomisationListReport::Options CustomisationListReport::codingFormList(const QString& title, bool quality,
                                                                         QPageLayout::Orientation orientation)
{
    return {QStringLiteral("TORCFPR032CUSTCOD"), title, quality, orientation, {}};
}

kv::report::ReportKey<CustomisationListReport::Options> CustomisationListReport::key(const Options& options)
{
    // Only the report class chooses the builder, so titles and other options never change which
    // builder the registry finds.
    return kv::report::ReportKey<Options>(options.reportClass);
}

std::shared_ptr<kv::report::Report> CustomisationListReport::build(const Options& options,
                                                                   const kv::report::ReportContext& context)
{
    std::shared_ptr<kv::report::Report> list =
        kv::tableforms::TableListReport::page(options.title, options.orientation);
    // "Qualidade" prints the company's logo with the title beside it.
    kv::report::ListLook::addTitle(*list, options.title, {}, options.quality ? options.logo : QString());
    kv::tableforms::TableListReport::addColumns(*list, columns());
    // The footer and rows are taken from the context only after the columns are in place.
    kv::tableforms::TableListReport::finish(*list, context);
    return list;
}

void CustomisationListReport::registerReports(kv::report::ReportRegistry& reports)
{
    // Placeholder options are used here only to derive each key; the real options arrive at render
    // time.
    reports.add(key(articleFormList({})), QStringLiteral("Tabela de Customização de Artigos"), build);
    reports.add(key(codingFormList({}, false, QPageLayout::Portrait)),
                QStringLiteral("Listagem Tabela de Customização de Artigos"), build);
}

} // namespace kv::customers
