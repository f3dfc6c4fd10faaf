/*
 * Builds the landscape requirements list over the requirement rows passed in the report context.
 * The page header holds the title block and, under it, the four from/to selection limits, one pair
 * per line, followed by a row of bold column headings. The detail band prints each row. Quantity
 * columns go through `plannedQuantityText` and are right-aligned, while text columns print their
 * field as it stands. The footer comes from the context.
 */
#include "production/forms/RequirementListReport.h"

#include "production/forms/SupplierReportParts.h"

#include "production/core/QuantityText.h"

#include "platform/report/ListLook.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRegistry.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"

namespace kv::production {

const kv::report::ReportKey<RequirementLimits> RequirementListReport::kKey(QStringLiteral("TORCFPR041"));
const QString RequirementListReport::kTitle = QStringLiteral("Listagem de Necessidades para Fabrico");

std::shared_ptr<kv::report::Report> RequirementListReport::build(const RequirementLimits& limits,
                                                                 const kv::report::ReportContext& context)
{
    auto held = std::make_shared<kv::report::Report>(kTitle);
    kv::report::Report& report = *held;
    kv::report::ListLook::setPage(report, QPageLayout::Landscape);
    const double block = kv::report::ListLook::addTitle(report, kTitle);
    kv::report::Band& header = report.pageHeader();
    // Four limit lines of 4.5 mm, with 1 mm above and below, sit under the title block; with a 12
    // mm block the headings start at 32 mm.
    const double titlesTop = block + 1 + 4 * 4.5 + 1;
    header.setHeight(titlesTop + 5);
    // Each pair is the from-limit at x = 0 and the to-limit at x = 80, both 80 mm wide.
    const QString pairs[][2] = {
        {QStringLiteral("Da Ordem de Fabrico : ") + QString::number(limits.orderFrom),
         QStringLiteral("à Ordem de Fabrico : ") + QString::number(limits.orderTo)},
        {QStringLiteral("Da Data Entrg.: ") + kv::text::date(limits.deliveryFrom),
         QStringLiteral("à Data Entrg. : ") + kv::text::date(limits.deliveryTo)},
        {QStringLiteral("Do Cliente : ") + QString::number(limits.customerFrom),
         QStringLiteral("Ao Cliente : ") + QString::number(limits.customerTo)},
        {QStringLiteral("Do Artigo : ") + limits.articleFrom, QStringLiteral("Ao Artigo : ") + limits.articleTo}};
    for (int i = 0; i < 4; ++i) {
        header.addText(pairs[i][0], QRectF(0, block + 1 + i * 4.5, 80, 4.5));
        header.addText(pairs[i][1], QRectF(80, block + 1 + i * 4.5, 80, 4.5));
    }
    // `number` picks a formatted, right-aligned quantity cell and heading over a plain field cell.
    struct ListColumn {
        const char* field;
        const char* title;
        double left, width;
        bool number;
    };
    // Each column starts where the previous one ends (32 + 80 = 112, and so on) up to 274 mm.
    const ListColumn columns[] = {
        {"ARTIGO", "Artigo Nº", 0, 32, false},       {"DESIGN", "Designação do Artigo", 32, 80, false},
        {"UNIDADE", "Und", 112, 12, false},          {"QUANTIDADE", "CONSUMO", 124, 30, true},
        {"TOTEXIQTD", "EXISTÊNCIA", 154, 30, true},  {"TOTQTDENCFRN", "ENCOMENDADO", 184, 30, true},
        {"QTDREQINT", "REQUISITADO", 214, 30, true}, {"TOTCONSUMO", "A PROCESSAR", 244, 30, true}};
    kv::report::DataBand& detail = report.detail();
    // The rows belong to the caller's context and must outlive the render.
    detail.setSource(&context.rows());
    detail.setHeight(4.5);
    for (const ListColumn& c : columns) {
        header.addText(QString::fromUtf8(c.title), QRectF(c.left, titlesTop, c.width, 5))
            .setBold(true)
            .setAlignment(c.number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        if (c.number) {
            const QString field = QString::fromLatin1(c.field);
            auto& item = detail.addExpression(
                [field](const kv::report::RowView& row) { return plannedQuantityText(row.value(field).toDouble()); },
                QRectF(c.left, 0, c.width, 4.5));
            item.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Only the quantity still to process is printed bold.
            item.setBold(QLatin1String(c.field) == QLatin1String("TOTCONSUMO"));
        } else {
            detail.addField(QString::fromLatin1(c.field), QRectF(c.left, 0, c.width, 4.5));
        }
    }
    kv::report::ListLook::addFooter(report, context);
    return held;
}

} // namespace kv::production
