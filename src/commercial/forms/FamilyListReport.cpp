/*
 * Builds the families' list report: the base table list report gets a detail band per family and a
 * sub-detail band of that family's purchase rows. The family band lays out the family code, each
 * class's cost centre and its sales, returns and discounts accounts per market. The sub-detail
 * band lays out each purchase row's cost centre and its fifteen accounts. Both bands share one
 * `PurchaseRows` holder, so the family band's before-print hook can refill the rows and rebind the
 * sub-detail band before that band prints.
 */
#include "commercial/forms/FamilyListReport.h"

#include "commercial/core/ArticleFamilies.h"
#include "shell/tableforms/TableListReport.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/report/MemoryRowSource.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/TextElement.h"

#include <algorithm>

namespace kv::commercial {

namespace {

// The columns of the list, in millimetres.
constexpr double FamilyX = 0;
constexpr double CentreX = 38;
constexpr double TypeX = 54;
constexpr double MarketX = 68;
constexpr double MarketWidth = 40;
constexpr double CaptionWidth = 20; // "Reg.Inventário : " whole
constexpr double Line = 3.5;
constexpr double PointSize = 7;

// Market suffixes by market index 0 to 2, which is also the column order across the page from
// `MarketX`.
const char* const MarketSuffixes[] = {"", "MI", "O"};

// Each cell is one `Line` high and 1 mm narrower than its column, which leaves a gap before the
// next column.
QRectF cell(double x, double y, double width) { return QRectF(x, y, width - 1, Line); }

// A value counts as filled only when its trimmed text is non-empty, so a blank account prints as
// absent.
bool filled(const kv::report::RowView& row, const QString& column)
{
    return !row.value(column).toString().trimmed().isEmpty();
}

// The purchase rows of the family printing, read again for each family.
struct PurchaseRows {
    std::shared_ptr<kv::db::Connection> invoicing;
    // The source starts with no columns and no rows; `QRBand2BeforePrint` replaces it for each
    // family.
    std::unique_ptr<kv::report::MemoryRowSource> rows = std::make_unique<kv::report::MemoryRowSource>(QStringList{});
    kv::report::DataBand* band = nullptr;
};

void buildFamily(kv::report::Report& report, const std::shared_ptr<PurchaseRows>& purchases);
void buildPurchases(kv::report::Report& report, const std::shared_ptr<PurchaseRows>& purchases);
void QRBand2BeforePrint(PurchaseRows& purchases, kv::report::BandContext& context);
void QRSubDetail1BeforePrint(kv::report::BandContext& context);

} // namespace

kv::report::ReportKey<FamilyListInputs> FamilyListReport::key(const kv::tableforms::ListReportSpec& spec)
{
    return kv::report::ReportKey<FamilyListInputs>(spec.reportClass);
}

void FamilyListReport::registerList(const kv::tableforms::ListReportSpec& spec, kv::report::ReportRegistry& reports)
{
    reports.add(key(spec), spec.reportTitle,
                [spec](const FamilyListInputs& inputs, const kv::report::ReportContext& context) {
                    return build(spec, inputs, context);
                });
}

std::shared_ptr<kv::report::Report> FamilyListReport::build(const kv::tableforms::ListReportSpec& spec,
                                                            const FamilyListInputs& inputs,
                                                            const kv::report::ReportContext& context)
{
    // Both bands are added to the detail band of the base list, so `build` must run before
    // `buildFamily` and `buildPurchases`.
    std::shared_ptr<kv::report::Report> report = kv::tableforms::TableListReport::build(spec, context);
    // The holder is shared with the before-print lambda, which keeps it alive as long as the
    // report keeps the lambda.
    auto purchases = std::make_shared<PurchaseRows>();
    purchases->invoicing = inputs.invoicing;
    buildFamily(*report, purchases);
    buildPurchases(*report, purchases);
    return report;
}

namespace {

void buildFamily(kv::report::Report& report, const std::shared_ptr<PurchaseRows>& purchases)
{
    kv::report::DataBand& family = report.detail();
    const double width = report.page().contentWidth();
    family.addShape(kv::report::ShapeElement::Shape::HorizontalLine, QRectF(0, 0.2, width, 0));
    family.addField(QStringLiteral("FAMILIA"), cell(FamilyX, 0.5, CentreX - FamilyX), {}, QStringLiteral("FAMILIA"))
        .setPointSize(PointSize)
        .setBold(true);
    // Each entry holds the class caption, its cost-centre column and its account-column suffix.
    // Each entry takes three lines, one per kind of account.
    const char* classes[][3] = {{"PROD", "CCUSTO", ""}, {"MERC", "CCUSTOMERC", "_M"}, {"SERV", "CCUSTOSERV", "_S"}};
    const char* kinds[][2] = {{"Vendas : ", "VENDAS"}, {"Devoluções : ", "DEVOLUCOES"}, {"Descontos : ", "DESCONTOS"}};
    double y = 0.5;
    for (const auto& c : classes) {
        family.addText(QString::fromLatin1(c[0]), cell(TypeX, y, MarketX - TypeX)).setPointSize(PointSize);
        family.addField(QString::fromLatin1(c[1]), cell(CentreX, y, TypeX - CentreX)).setPointSize(PointSize);
        for (const auto& k : kinds) {
            for (int market = 0; market < 3; ++market) {
                const double x = MarketX + market * MarketWidth;
                family.addText(QString::fromUtf8(k[0]), cell(x, y, CaptionWidth)).setPointSize(PointSize);
                // The column is prefix, kind, market suffix and then class suffix: Mercadorias
                // returns in market 1 gives "CONTADEVOLUCOESMI_M".
                const QString column = QStringLiteral("CONTA") + QLatin1String(k[1])
                                       + QLatin1String(MarketSuffixes[market]) + QLatin1String(c[2]);
                family.addField(column, cell(x + CaptionWidth, y, MarketWidth - CaptionWidth)).setPointSize(PointSize);
            }
            // The three markets share one line, so y grows once per kind: nine lines of 3.5 mm,
            // from 0.5 to 32.
            y += Line;
        }
    }
    family
        .addText(QString::fromUtf8("Ligação à Contabilidade Compras"), cell(CentreX, y + 0.5, 80),
                 QStringLiteral("Label_Compras"))
        .setPointSize(PointSize)
        .setBold(true);
    // With y at 32, the height is 32 + 0.5 + 3.5 + 0.5 = 36.5 mm, which leaves one line below the
    // purchases caption.
    family.setHeight(y + 0.5 + Line + 0.5);
    family.setBeforePrint([purchases](kv::report::BandContext& context) { QRBand2BeforePrint(*purchases, context); });
}

void buildPurchases(kv::report::Report& report, const std::shared_ptr<PurchaseRows>& purchases)
{
    // The band pointer is kept so the family's before-print hook can point it at the freshly read
    // rows.
    kv::report::DataBand& rows = report.detail().addSubDetail(purchases->rows.get(), QStringLiteral("QRSubDetail1"));
    purchases->band = &rows;
    rows.addText({}, cell(TypeX, 0, MarketX - TypeX), QStringLiteral("Label_TipoArt")).setPointSize(PointSize);
    rows.addField(QStringLiteral("CCUSTO"), cell(CentreX, 0, TypeX - CentreX)).setPointSize(PointSize);
    const char* captions[] = {"Compras :  ", "Devoluções : ", "Descontos : ", "Consumos : ", "Reg.Inventário : "};
    const QStringList& accounts = purchaseAccountColumns();
    for (int market = 0; market < 3; ++market) {
        const double x = MarketX + market * MarketWidth;
        for (int kind = 0; kind < 5; ++kind) {
            rows.addText(QString::fromUtf8(captions[kind]), cell(x, kind * Line, CaptionWidth)).setPointSize(PointSize);
            // The account at `market * 5 + kind` assumes `purchaseAccountColumns` lists five kinds
            // per market, market by market.
            rows.addField(accounts.at(market * 5 + kind),
                          cell(x + CaptionWidth, kind * Line, MarketWidth - CaptionWidth))
                .setPointSize(PointSize);
        }
    }
    // There are five lines of 3.5 mm plus 1 mm, so the height is 18.5 mm.
    rows.setHeight(5 * Line + 1);
    rows.setBeforePrint([](kv::report::BandContext& context) { QRSubDetail1BeforePrint(context); });
}

// Before a family prints: its purchase rows read again, and the caption of
// the purchase side shown when at least one of them prints.
void QRBand2BeforePrint(PurchaseRows& purchases, kv::report::BandContext& context)
{
    const QString family = context.value(QStringLiteral("FAMILIA")).toString();
    const kv::db::NamedRows rows(familyPurchaseRows(*purchases.invoicing, family));
    // The new source takes the column names of the query result, so the fields bind to whatever
    // columns `familyPurchaseRows` returns.
    purchases.rows = std::make_unique<kv::report::MemoryRowSource>(rows.columnNames());
    purchases.band->setSource(purchases.rows.get());
    bool printed = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        purchases.rows->append(rows[i].values());
        const auto has = [&](const QString& column) { return !rows[i][column].toString().trimmed().isEmpty(); };
        // This is the same test as `QRSubDetail1BeforePrint`: the caption shows only if some row
        // has its family and at least one account filled.
        printed = printed
                  || (has(QStringLiteral("FAMILIA"))
                      && std::any_of(purchaseAccountColumns().cbegin(), purchaseAccountColumns().cend(), has));
    }
    if (auto* caption = context.report.find<kv::report::TextElement>(QStringLiteral("Label_Compras")))
        caption->setVisible(printed);
}

void QRSubDetail1BeforePrint(kv::report::BandContext& context)
{
    const kv::report::RowView& row = *context.row;
    // A row with no family, or with all fifteen accounts blank, is suppressed.
    context.print = filled(row, QStringLiteral("FAMILIA"))
                    && std::any_of(purchaseAccountColumns().cbegin(), purchaseAccountColumns().cend(),
                                   [&row](const QString& column) { return filled(row, column); });
    if (auto* type = context.report.find<kv::report::TextElement>(QStringLiteral("Label_TipoArt")))
        type->setText(purchaseTypeAbbreviation(row.value(QStringLiteral("TIPOART")).toString()));
}

} // namespace

} // namespace kv::commercial
