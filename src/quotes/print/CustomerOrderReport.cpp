/*
 * Builds the printed customer order as a landscape A4 report whose units are millimetres: a page
 * header with the order's heading, the customer and delivery addresses and the column titles; a
 * detail band with one row per order line; and a summary band with the totals. A single column
 * table places both the titles and the detail fields, so the two always line up. The unit-price
 * decimals are worked out from the lines before that table is built. Once every band is filled,
 * all non-bold text is set to 8 points, and only then is the list footer added.
 */
#include "quotes/print/CustomerOrderReport.h"

#include "platform/report/ListFooter.h"
#include "platform/report/ListLook.h"
#include "platform/report/MemoryRowSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRegistry.h"
#include "platform/text/DateText.h"
#include "platform/text/DecimalDigits.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <cmath>

namespace kv::quotes {

namespace {

using kv::report::Band;
using kv::report::FieldFormat;

// One printed line's height. The heading, detail and totals all step down by it.
constexpr double OrderLineHeight = 4.5;
// The usable width of a landscape A4 page inside 10 mm margins. The last column ends on it: 270 +
// 7 = 277.
constexpr double OrderWidth = 277;
constexpr int OrderMoneyDecimals = CustomerOrderPrint::kMoneyDecimals;
// The decimals a unit price is kept with.
constexpr int PriceDecimals = 4;

// One entry serves the header title at `x`/`width` and the detail field named `field` at the same
// place. `right` aligns both the title and the figures.
struct OrderColumn {
    const char* title;
    const char* field;
    double x;
    double width;
    FieldFormat format;
    bool right;
};

// The decimals of the unit prices' column: a money figure's two, or as many
// more (up to the four a price is kept with) as its lines' prices need, so
// that 620 reads "620,00 €" beside the amounts and 0,2153 is never rounded
// away; every line of the column alike.
int priceDecimals(const std::vector<PrintedOrderLine>& lines)
{
    int decimals = OrderMoneyDecimals;
    for (const PrintedOrderLine& l : lines) {
        // Rounding to four places before expanding keeps binary-fraction noise from counting as
        // digits. The digit count minus the point's position is the number of decimals the price
        // needs.
        const auto digits = kv::text::DecimalDigits::expand(std::round(l.price * 10000) / 10000, 15);
        decimals = std::max(decimals, static_cast<int>(digits.digits().size()) - digits.point());
    }
    // Never more than the four a price is kept with, and never fewer than the money figures' two.
    return std::min(decimals, PriceDecimals);
}

// The x positions must stay in ascending order and inside OrderWidth. `field` must match a name
// given to addRows in build, or the detail field finds no value.
std::vector<OrderColumn> orderColumns(int quantityDecimals, int unitPriceDecimals)
{
    const FieldFormat quantity = FieldFormat::number(quantityDecimals);
    const FieldFormat money = FieldFormat::money(OrderMoneyDecimals);
    // A heading right-aligned over its numbers and one left-aligned over its
    // texts stand a few millimetres apart, never read as one.
    return {{"Artigo", "ARTIGO", 0, 28, {}, false},
            {"Designação", "DESIGNACAO", 29, 66, {}, false},
            {"Compri", "COMPRI", 96, 13, {}, true},
            {"Larg.", "LARGUR", 110, 13, {}, true},
            {"Altura", "ALTURA", 124, 13, {}, true},
            {"Data Entrg", "DATAENTRG", 140, 18, FieldFormat::date(), false},
            {"Quant.", "QUANTID", 159, 22, quantity, true},
            {"", "UNVEND", 182, 8, {}, false},
            {"Quant.Cv", "QTDENCCV", 191, 18, quantity, true},
            {"Preço (Eur)", "PRECOVENDA", 210, 20, FieldFormat::money(unitPriceDecimals), true},
            {"Descto", "PRCDESCRI", 232, 14, {}, false},
            {"Valor (Eur)", "VALLIQUIDO", 247, 21, money, true},
            {"Sem", "SEMANA", 270, 7, {}, true}};
}

// A caption in bold and its value in the lines' smaller type, both at the
// foot of their frames: on one baseline.
constexpr Qt::Alignment OnBaseline = Qt::AlignBottom;

// The value's frame starts where the caption's ends, so the caption width sets where every value
// in the column begins.
void addHeadingPair(Band& band, const QString& caption, const QString& value, double x, double y, double captionWidth,
                    double valueWidth)
{
    band.addText(caption, QRectF(x, y, captionWidth, OrderLineHeight)).setBold(true).setAlignment(OnBaseline);
    band.addText(value, QRectF(x + captionWidth, y, valueWidth, OrderLineHeight)).setAlignment(OnBaseline);
}

void buildOrderHeading(Band& header, const CustomerOrderPrint& order, const std::vector<OrderColumn>& columns)
{
    // A first estimate only. The height is set again below, once the address column's depth is
    // known.
    header.setHeight(11 * OrderLineHeight + 6);
    header.addText(QStringLiteral("Emissão de N/Encomenda"), QRectF(0, 0, OrderWidth, 7))
        .setAlignment(Qt::AlignHCenter | Qt::AlignTop)
        .setPointSize(12)
        .setBold(true);
    double y = 8;
    const double cw = 38;
    const double vw = 100;
    addHeadingPair(header, QStringLiteral("N/ Nº Encomenda : "), QString::number(order.number), 0, y, cw, vw);
    addHeadingPair(header, QStringLiteral("Data : "), kv::text::date(order.date), 0, y += OrderLineHeight, cw, vw);
    addHeadingPair(header, QStringLiteral("V/Nº Encomenda : "), order.customerOrder, 0, y += OrderLineHeight, cw, vw);
    addHeadingPair(header, QStringLiteral("Vendedor : "), order.salesman, 0, y += OrderLineHeight, cw, vw);
    addHeadingPair(header, QStringLiteral("Agente (1) : "), order.agent1, 0, y += OrderLineHeight, cw, vw);
    addHeadingPair(header, QStringLiteral("Agente (2) : "), order.agent2, 0, y += OrderLineHeight, cw, vw);
    addHeadingPair(header, QStringLiteral("Cond.Pagamento  : "), order.paymentCondition, 0, y += OrderLineHeight, cw,
                   vw);
    // This caption is longer than the others, so its frame is 4 mm wider and its value starts 4 mm
    // further right.
    addHeadingPair(header, QStringLiteral("Transporte (Incoterm)"),
                   order.transport + QLatin1Char(' ') + order.transportPlace, 0, y += OrderLineHeight, cw + 4, vw);

    const double x = 160;
    // `right` is raised before each address line is placed, like `y` on the left. The first
    // address line therefore sits at 12.5, level with the first value below the order number.
    double right = 8;
    for (const QString& text : {order.customerName, order.address1, order.address2,
                                order.postalCode + QLatin1Char(' ') + order.locality, order.country})
        header.addText(text, QRectF(x, right += OrderLineHeight, 117, OrderLineHeight));
    header.addText(QStringLiteral("Morada de Entrega : "), QRectF(x, right += OrderLineHeight, 117, OrderLineHeight))
        .setBold(true);
    for (const QString& text : {order.deliveryAddress1, order.deliveryAddress2,
                                order.deliveryPostalCode + QLatin1Char(' ') + order.deliveryLocality})
        header.addText(text, QRectF(x, right += OrderLineHeight, 117, OrderLineHeight));

    // The titles go one line plus 1 mm below the deeper of the two columns. For example, the left
    // ends at 8 + 7 × 4.5 = 39.5 and the right at 8 + 9 × 4.5 = 48.5, so the titles sit at 54 and
    // the header is 59.5 high.
    const double titles = std::max(y, right) + OrderLineHeight + 1;
    header.setHeight(titles + OrderLineHeight + 1);
    for (const OrderColumn& c : columns)
        header.addText(QString::fromUtf8(c.title), QRectF(c.x, titles, c.width, OrderLineHeight))
            .setAlignment((c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop)
            .setBold(true)
            .setUnderline(true);
}

// The quantity totals sit under the Quant. (159) and Quant.Cv columns. The money rows stack below
// them at the right edge: 246 + 31 = 277.
void buildOrderTotals(Band& summary, const CustomerOrderPrint& order)
{
    // A quantity is no amount: no currency sign beside it.
    const auto quantity = [&order](double value) { return kv::text::number(value, order.quantityDecimals); };
    const auto money = [](double value) { return kv::text::money(value, OrderMoneyDecimals); };
    // Room for the quantity line and the five money rows. Starting at 1, the last row lands at 1 +
    // 5 × 4.5 = 23.5.
    summary.setHeight(7 * OrderLineHeight + 2);
    double y = 1;
    summary.addText(QStringLiteral("Total Quantidades : "), QRectF(110, y, 50, OrderLineHeight))
        .setBold(true)
        .setAlignment(OnBaseline);
    summary
        .addText(quantity(order.quantityTotal()), QRectF(159, y, 22, OrderLineHeight), QStringLiteral("TotalQuantid"))
        .setAlignment(Qt::AlignRight | OnBaseline);
    summary
        .addText(quantity(order.quantityCvTotal()), QRectF(188, y, 21, OrderLineHeight),
                 QStringLiteral("TotalQtdEncCv"))
        .setAlignment(Qt::AlignRight | OnBaseline);
    // The financial discount and the order total come from the order's own methods, not from the
    // lines' figures.
    const std::pair<const char*, double> rows[] = {{"Mercadoria  : ", order.goods},
                                                   {"Desc.Comerciais : ", order.discounts},
                                                   {"Valor Bruto : ", order.gross},
                                                   {"Desconto Financeiro : ", order.financialDiscount()},
                                                   {"Total da Encomenda : ", order.orderTotal()}};
    for (const auto& [caption, value] : rows) {
        y += OrderLineHeight;
        summary.addText(QString::fromUtf8(caption), QRectF(200, y, 46, OrderLineHeight))
            .setBold(true)
            .setAlignment(OnBaseline);
        summary.addText(money(value), QRectF(246, y, 31, OrderLineHeight)).setAlignment(Qt::AlignRight | OnBaseline);
    }
}

} // namespace

const kv::report::ReportKey<CustomerOrderPrint> CustomerOrderReport::kKey(QStringLiteral("TORCFPR032ENC_ZADOV"));
const QString CustomerOrderReport::kTitle = QStringLiteral("Emissão de N/ Encomenda");

std::shared_ptr<kv::report::Report> CustomerOrderReport::build(const CustomerOrderPrint& order,
                                                               const kv::report::ReportContext& context)
{
    const QString companyName = context.text(QStringLiteral("empresa"));
    auto held = std::make_shared<kv::report::ReportWithRows>(kTitle);
    kv::report::Report& report = held->report();
    report.page().setSize(QPageSize::A4).setOrientation(QPageLayout::Landscape).setMargins(10, 10, 10, 10);
    // An order with no lines still prints its heading and totals.
    report.setPrintIfEmpty(true);
    // Money and quantity decimals are fixed for the whole report, so every line of a column shows
    // the same number of places.
    const std::vector<OrderColumn> columns = orderColumns(order.quantityDecimals, priceDecimals(order.lines));
    buildOrderHeading(report.pageHeader(), order, columns);

    // The values appended for each line must follow this name order exactly, since each row is
    // matched to the names by position.
    kv::report::MemoryRowSource& lines =
        held->addRows({"ARTIGO", "DESIGNACAO", "COMPRI", "LARGUR", "ALTURA", "DATAENTRG", "QUANTID", "UNVEND",
                       "QTDENCCV", "PRECOVENDA", "PRCDESCRI", "VALLIQUIDO", "SEMANA"});
    for (const PrintedOrderLine& l : order.lines)
        lines.append({l.article, l.designation, l.length, l.width, l.height, l.delivery, l.quantity, l.unit,
                      l.quantityCv, l.price, l.discount, l.value, l.week});
    kv::report::DataBand& detail = report.detail();
    // The detail band keeps only the address of a row source that `held` owns, so `held` must
    // outlive any use of the report.
    detail.setSource(&lines).setHeight(OrderLineHeight + 1);
    for (const OrderColumn& c : columns)
        detail.addField(QString::fromLatin1(c.field), QRectF(c.x, 0.5, c.width, OrderLineHeight), c.format)
            .setAlignment((c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    buildOrderTotals(report.summary(), order);

    // This runs after every band is built and before the footer is added, so the footer keeps its
    // own size. Bold captions, including the 12-point title, keep theirs.
    report.forEachBand([](Band& band) {
        for (const auto& element : band.elements())
            if (auto* text = dynamic_cast<kv::report::TextElement*>(element.get()); text && !text->font().bold())
                text->setPointSize(8);
    });
    // The company, the date and the page as every list prints them; the
    // order's footer holds no footer text of the login's.
    kv::report::ListLook::addFooter(report, kv::report::ListFooter{companyName, {}});
    return kv::report::ReportWithRows::share(held);
}

} // namespace kv::quotes
