/*
 * Builds the printable form of one customer order from the invoicing database and prepares the
 * rows its print run reads. load reads the order heading, then looks up the postal locality,
 * salesman, agents, payment condition and transport text each in its own query, so a missing one
 * leaves only its own field empty; it then reads the order lines in detail order. The total
 * helpers add and subtract in the 4-decimal fixed point, not in doubles. prepareRun fills the
 * user's print queue and monthly chart rows in one transaction, and queued reads the queue back
 * for the run.
 */
#include "quotes/core/CustomerOrderPrint.h"

#include "quotes/reading/ChartRows.h"

#include "customers/parts/PostalCodes.h"
#include "customers/parts/CustomerOrderValues.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"
#include "platform/db/PrintQueue.h"
#include "platform/text/Fixed4.h"
#include "platform/text/NumberText.h"

#include <limits>

namespace kv::quotes {

namespace {

using kv::text::Fixed4;

// A null key returns an empty name without querying, so an order with no salesman or agent costs
// no lookup.
QString lookupName(kv::db::Connection& invoicing, const QString& sql, const QVariant& key)
{
    if (key.isNull())
        return {};
    return invoicing.scalar(sql, {{QStringLiteral("K"), key}}).toString();
}

// Twelve chart labels, indexed by month 0 to 11 in prepareRun.
const char* const MonthLegends[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"};

} // namespace

double CustomerOrderPrint::quantityTotal() const
{
    // Each quantity is brought into the fixed point before it is added, so the sum has no binary
    // drift: three lines of 0.1 give exactly 0.3, not 0.30000000000000004.
    Fixed4 total;
    for (const PrintedOrderLine& line : lines)
        total += Fixed4::fromDouble(line.quantity);
    return total.toDouble();
}

double CustomerOrderPrint::quantityCvTotal() const
{
    Fixed4 total;
    for (const PrintedOrderLine& line : lines)
        total += Fixed4::fromDouble(line.quantityCv);
    return total.toDouble();
}

double CustomerOrderPrint::financialDiscount() const
{
    // A zero or negative percent gives no discount at all.
    if (financialDiscountPercent <= 0)
        return 0;
    // For example, a gross of 1234.56 at 2.5% gives 30.864 (30.864 in the fixed point).
    return Fixed4::fromDouble(gross * financialDiscountPercent / 100.0).toDouble();
}

double CustomerOrderPrint::orderTotal() const
{
    // Built on financialDiscount, so both printed figures come from the same rounded discount:
    // 1234.56 less 30.864 gives 1203.696.
    return (Fixed4::fromDouble(gross) - Fixed4::fromDouble(financialDiscount())).toDouble();
}

QString CustomerOrderPrint::paymentText(double days, const QString& description, double discountPercent)
{
    // For example, 60 days, the description "Dias" and 3% give "60 Dias 3%"; at 0% the percent is
    // left off.
    QString text = kv::text::plain(days) + QLatin1Char(' ') + description;
    if (discountPercent > 0)
        text += QLatin1Char(' ') + kv::text::plain(discountPercent) + QLatin1Char('%');
    return text;
}

std::optional<CustomerOrderPrint> CustomerOrderPrint::load(kv::db::Connection& invoicing, qint64 number,
                                                           const QString& year)
{
    const kv::db::NamedRows header(invoicing.query(
        QStringLiteral(
            "SELECT ENCNRO, CLINRO, DATEMI, VOSENC, VENDEDOR, AGENTE, AGENTE2, CNDPGT, FORMA, CLINOM, MORADA1, "
            "MORADA2, CODPOSTAL, PAIS, DESC_MORADA1, DESC_MORADA2, DESC_CODPOSTAL, DESC_LOCALIDADE, "
            "VALMERC, VALDESC, VALLIQUIDO FROM ENCCLIMAS WHERE ENCNRO = :WEncNro"),
        {{QStringLiteral("WEncNro"), number}}));
    // No heading row means no such order, and none of the lookups below are run.
    if (header.isEmpty())
        return std::nullopt;
    // Every heading column is read from the first row, by name.
    auto h = [&header](const char* column) { return header[0][QString::fromLatin1(column)]; };
    CustomerOrderPrint order;
    order.number = number;
    order.customer = h("CLINRO").toInt();
    order.date = h("DATEMI").toDate();
    order.customerOrder = h("VOSENC").toString();
    order.customerName = h("CLINOM").toString();
    order.address1 = h("MORADA1").toString();
    order.address2 = h("MORADA2").toString();
    order.postalCode = h("CODPOSTAL").toString();
    order.country = h("PAIS").toString();
    order.deliveryAddress1 = h("DESC_MORADA1").toString();
    order.deliveryAddress2 = h("DESC_MORADA2").toString();
    order.deliveryPostalCode = h("DESC_CODPOSTAL").toString();
    order.deliveryLocality = h("DESC_LOCALIDADE").toString();
    order.goods = h("VALMERC").toDouble();
    order.discounts = h("VALDESC").toDouble();
    order.gross = h("VALLIQUIDO").toDouble();

    // A null postal code skips the lookup; a code with no locality also leaves it empty.
    order.locality = h("CODPOSTAL").isNull()
                         ? QString()
                         : kv::customers::postalLocality(invoicing, h("CODPOSTAL").toString()).value_or(QString());
    order.salesman =
        lookupName(invoicing, QStringLiteral("SELECT NOME FROM VENDEDORES WHERE CODIGO = :K"), h("VENDEDOR"));
    order.agent1 = lookupName(invoicing, QStringLiteral("SELECT NOME FROM AGENTES WHERE CODIGO = :K"), h("AGENTE"));
    order.agent2 = lookupName(invoicing, QStringLiteral("SELECT NOME FROM AGENTES WHERE CODIGO = :K"), h("AGENTE2"));
    // A condition that is not in the table gives no text and no discount.
    const kv::db::NamedRows condition(
        invoicing.query(QStringLiteral("SELECT NRDIAS, DESCRI, PRCDESC FROM CNDPGT WHERE CODIGO = :K"),
                        {{QStringLiteral("K"), h("CNDPGT")}}));
    if (!condition.isEmpty()) {
        // The text is built from the percent as stored, before clamping; paymentText leaves off
        // any percent that is not above 0 anyway.
        order.financialDiscountPercent = condition[0][QStringLiteral("PRCDESC")].toDouble();
        order.paymentCondition =
            paymentText(condition[0][QStringLiteral("NRDIAS")].toDouble(),
                        condition[0][QStringLiteral("DESCRI")].toString(), order.financialDiscountPercent);
        // A negative stored percent becomes 0, so financialDiscount and orderTotal never raise the
        // total.
        order.financialDiscountPercent = std::max(0.0, order.financialDiscountPercent);
    }
    const kv::db::NamedRows transport(
        invoicing.query(QStringLiteral("SELECT DESIGNFORMA, DESIGNLOCALIDADE FROM FORMAS WHERE FORMA = :K"),
                        {{QStringLiteral("K"), h("FORMA")}}));
    if (!transport.isEmpty()) {
        order.transport = transport[0][QStringLiteral("DESIGNFORMA")].toString();
        order.transportPlace = transport[0][QStringLiteral("DESIGNLOCALIDADE")].toString();
    }
    // The quantity decimals come from the general parameters of the given year, not of the order's
    // date.
    order.quantityDecimals = invoicing
                                 .scalar(QStringLiteral("SELECT DECIMAISQTD FROM PARGER WHERE ANO = :WAno"),
                                         {{QStringLiteral("WAno"), year}})
                                 .toInt();

    // Within one ENCNRO the ORDER BY keeps the lines in DETAIL order, which is the order they are
    // printed in.
    const auto lines = invoicing.query(
        QStringLiteral("SELECT ARTIGO, DESIGNACAO, UNVEND, COMPRI, LARGUR, ALTURA, DATAENTRG, QUANTID, QTDENCCV, "
                       "PRECOVENDA, PRCDESCRI, VALLIQUIDO, SEMANA FROM ENCCLIDET WHERE ENCNRO = :WEncNro "
                       "ORDER BY ENCNRO, DETAIL"),
        {{QStringLiteral("WEncNro"), number}});
    const kv::db::NamedRows lineRows(lines);
    // The columns are resolved once, outside the row loop, and each row is then indexed by them.
    const kv::db::Column article = lineRows.column(QStringLiteral("ARTIGO"));
    const kv::db::Column designation = lineRows.column(QStringLiteral("DESIGNACAO"));
    const kv::db::Column unit = lineRows.column(QStringLiteral("UNVEND"));
    const kv::db::Column length = lineRows.column(QStringLiteral("COMPRI"));
    const kv::db::Column width = lineRows.column(QStringLiteral("LARGUR"));
    const kv::db::Column height = lineRows.column(QStringLiteral("ALTURA"));
    const kv::db::Column delivery = lineRows.column(QStringLiteral("DATAENTRG"));
    const kv::db::Column quantity = lineRows.column(QStringLiteral("QUANTID"));
    const kv::db::Column delivered = lineRows.column(QStringLiteral("QTDENCCV"));
    const kv::db::Column price = lineRows.column(QStringLiteral("PRECOVENDA"));
    const kv::db::Column discount = lineRows.column(QStringLiteral("PRCDESCRI"));
    const kv::db::Column net = lineRows.column(QStringLiteral("VALLIQUIDO"));
    const kv::db::Column week = lineRows.column(QStringLiteral("SEMANA"));
    // The brace list follows PrintedOrderLine's field order exactly; several neighbouring fields
    // are doubles, so reordering the struct would compile and silently swap values.
    for (const auto r : lineRows)
        order.lines.push_back({r[article].toString(), r[designation].toString(), r[unit].toString(),
                               r[length].toDouble(), r[width].toDouble(), r[height].toDouble(), r[delivery].toDate(),
                               r[quantity].toDouble(), r[delivered].toDouble(), r[price].toDouble(),
                               r[discount].toString(), r[net].toDouble(), r[week].toInt()});
    return order;
}

namespace {

// One queue description shared by prepareRun and queued, so the run reads the same table and
// columns it was filled through.
const kv::db::PrintQueueTable OrderQueue{
    QStringLiteral("ENCCLIIMPR"), QStringLiteral("DOCNRO"), QStringLiteral("UTIL"), {}};

} // namespace

void CustomerOrderPrint::prepareRun(kv::db::Connection& invoicing, const QString& user, const CustomerOrderPrint& order,
                                    const QString& year, const QString& program)
{
    // Only the customer number is needed for the chart; the order number goes to the queue.
    const int customer = order.customer;
    kv::db::Transaction transaction(invoicing);
    // The queue is filled with this one order number only.
    kv::db::PrintQueue(invoicing, OrderQueue, user).fill({order.number}, {}, {});
    ChartRows chart(invoicing, ChartRows::Table::FacSaldos, user, program);
    // The user's earlier chart rows for the program are cleared first, so a run never mixes in
    // another customer's months.
    chart.clear();
    // With no monthly values the chart stays cleared but empty; otherwise months 0 to 11 become
    // slices 1 to 12, each with its label and value.
    if (const auto values = kv::customers::CustomerOrderValues::monthly(invoicing, user, year, customer))
        for (int month = 0; month < 12; ++month)
            chart.addSlice(month + 1, QString::fromLatin1(MonthLegends[month]),
                           values->months[static_cast<std::size_t>(month)], 1);
    transaction.commit();
}

std::vector<qint64> CustomerOrderPrint::queued(kv::db::Connection& invoicing, const QString& user)
{
    std::vector<qint64> orders;
    // The row range runs from 0 to the largest 32-bit value, so every order queued for the user
    // comes back.
    for (const kv::db::PrintQueueRow& row :
         kv::db::PrintQueue(invoicing, OrderQueue, user).rows(0, std::numeric_limits<qint32>::max(), {}))
        orders.push_back(row.document);
    return orders;
}

} // namespace kv::quotes
