/*
 * Gathers from the invoicing database what is needed to print one user's queued supplier orders in
 * a range of order numbers. Three reads share the same range parameters: the user's print queue
 * (TIPDOC 1), the order headers and their lines. The headers fill print.orders and a map from
 * order number to position, and the line and queue loops use that map to attach lines and to list
 * one document per queued copy. The closing texts come from STKPARGER for the given year. Headers
 * must be read before lines and copies are matched, because both are matched through the map the
 * headers fill.
 */
#include "production/core/PurchaseOrderPrint.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"

#include <map>

namespace kv::production {

PurchaseOrderPrint PurchaseOrderPrint::read(kv::db::Connection& invoicing, const QString& user, int first, int last,
                                            const QString& year)
{
    PurchaseOrderPrint print;
    const kv::db::Params range{
        {QStringLiteral("UTIL"), user}, {QStringLiteral("N1"), first}, {QStringLiteral("N2"), last}};
    // The queue is read first but consumed last, because each queued copy is stored as the index
    // of an order that only exists once the headers are built.
    const auto queue = invoicing.query(QStringLiteral("SELECT DOCNRO, VIA FROM FRNENCIMPR WHERE DOCNRO >= :N1 AND "
                                                      "DOCNRO <= :N2 AND UTIL = :UTIL AND TIPDOC = 1 "
                                                      "ORDER BY DOCNRO, VIA"),
                                       range);
    const auto headers = invoicing.query(
        QStringLiteral("SELECT M.ENCNRO, M.DATEMI, M.FRNNRO, M.FRNNOM, M.MORADA1, M.MORADA2, M.CODPOSTAL, "
                       "C.LOCALIDADE, F.CODIGO AS FORNECEDOR, M.DESC_MORADA1, M.DESC_MORADA2, M.DESC_CODPOSTAL, "
                       "M.DESC_LOCALIDADE, M.VALMERC, M.VALDESC, M.VALTOT, M.OBSERV1, M.OBSERV2 FROM FRNENCMAS M "
                       "LEFT JOIN FORNECEDORES F ON F.CODIGO = M.FRNNRO "
                       "LEFT JOIN CODPOSTAL C ON C.CODPOSTAL = M.CODPOSTAL "
                       "WHERE M.ENCNRO >= :N1 AND M.ENCNRO <= :N2 ORDER BY M.ENCNRO"),
        range);
    // Holds each ENCNRO's index in print.orders. A repeated number is pushed twice but maps to the
    // later entry, so lines and copies for it attach only there.
    std::map<int, std::size_t> byNumber;
    const kv::db::NamedRows orders(headers);
    const kv::db::Column number = orders.column(QStringLiteral("ENCNRO"));
    const kv::db::Column issued = orders.column(QStringLiteral("DATEMI"));
    const kv::db::Column supplier = orders.column(QStringLiteral("FRNNRO"));
    const kv::db::Column supplierName = orders.column(QStringLiteral("FRNNOM"));
    const kv::db::Column address1 = orders.column(QStringLiteral("MORADA1"));
    const kv::db::Column address2 = orders.column(QStringLiteral("MORADA2"));
    const kv::db::Column postalCode = orders.column(QStringLiteral("CODPOSTAL"));
    const kv::db::Column locality = orders.column(QStringLiteral("LOCALIDADE"));
    const kv::db::Column supplierKnown = orders.column(QStringLiteral("FORNECEDOR"));
    const kv::db::Column deliveryAddress1 = orders.column(QStringLiteral("DESC_MORADA1"));
    const kv::db::Column deliveryAddress2 = orders.column(QStringLiteral("DESC_MORADA2"));
    const kv::db::Column deliveryPostalCode = orders.column(QStringLiteral("DESC_CODPOSTAL"));
    const kv::db::Column deliveryLocality = orders.column(QStringLiteral("DESC_LOCALIDADE"));
    const kv::db::Column merchandise = orders.column(QStringLiteral("VALMERC"));
    const kv::db::Column discounts = orders.column(QStringLiteral("VALDESC"));
    const kv::db::Column total = orders.column(QStringLiteral("VALTOT"));
    const kv::db::Column observation1 = orders.column(QStringLiteral("OBSERV1"));
    const kv::db::Column observation2 = orders.column(QStringLiteral("OBSERV2"));
    for (const auto r : orders) {
        Order order;
        order.number = r[number].toInt();
        order.issued = r[issued].toDate();
        order.supplier = r[supplier].toInt();
        order.supplierName = r[supplierName].toString();
        order.address1 = r[address1].toString();
        order.address2 = r[address2].toString();
        // The letterhead gets a locality line only when the postal code found a locality in
        // CODPOSTAL and the supplier number exists in FORNECEDORES. Postal code P and locality L
        // give "P L"; otherwise locality keeps its default.
        order.dressedLetterhead = !r[locality].isNull() && !r[supplierKnown].isNull();
        if (order.dressedLetterhead)
            order.locality = r[postalCode].toString() + QLatin1Char(' ') + r[locality].toString();
        order.deliveryAddress1 = r[deliveryAddress1].toString();
        order.deliveryAddress2 = r[deliveryAddress2].toString();
        order.deliveryPostalCode = r[deliveryPostalCode].toString();
        order.deliveryLocality = r[deliveryLocality].toString();
        order.merchandise = r.number(merchandise);
        order.discounts = r.number(discounts);
        order.total = r.number(total);
        order.observation1 = r[observation1].toString();
        order.observation2 = r[observation2].toString();
        // The index is recorded before the push, so it equals the position the order takes.
        byNumber[order.number] = print.orders.size();
        print.orders.push_back(order);
    }
    const auto lines = invoicing.query(
        QStringLiteral(
            "SELECT D.ENCNRO, D.VOSREF, D.ARTIGO, D.DESIGNACAO, A.CODIGO, G.DESIGNACAO AS COMPOSICAO, D.QUANTID, "
            "D.UNVEND, D.PRECOVENDA, D.PRCDESCRI, D.VALILIQUIDO, D.VALLIQUIDO, D.DATAENTRG, D.SEMANA "
            "FROM FRNENCDET D LEFT JOIN ARTIGOSCLS A ON A.CODIGO = D.ARTIGO "
            "LEFT JOIN ARTGCOMP G ON G.CODIGO = A.COMPOSICAO "
            "WHERE D.ENCNRO >= :N1 AND D.ENCNRO <= :N2 ORDER BY D.ENCNRO, D.DETAIL"),
        range);
    const kv::db::NamedRows lineRows(lines);
    const kv::db::Column lineOrder = lineRows.column(QStringLiteral("ENCNRO"));
    const kv::db::Column reference = lineRows.column(QStringLiteral("VOSREF"));
    const kv::db::Column article = lineRows.column(QStringLiteral("ARTIGO"));
    const kv::db::Column designation = lineRows.column(QStringLiteral("DESIGNACAO"));
    const kv::db::Column articleKnown = lineRows.column(QStringLiteral("CODIGO"));
    const kv::db::Column composition = lineRows.column(QStringLiteral("COMPOSICAO"));
    const kv::db::Column quantity = lineRows.column(QStringLiteral("QUANTID"));
    const kv::db::Column unit = lineRows.column(QStringLiteral("UNVEND"));
    const kv::db::Column price = lineRows.column(QStringLiteral("PRECOVENDA"));
    const kv::db::Column discount = lineRows.column(QStringLiteral("PRCDESCRI"));
    const kv::db::Column gross = lineRows.column(QStringLiteral("VALILIQUIDO"));
    const kv::db::Column net = lineRows.column(QStringLiteral("VALLIQUIDO"));
    const kv::db::Column delivery = lineRows.column(QStringLiteral("DATAENTRG"));
    const kv::db::Column week = lineRows.column(QStringLiteral("SEMANA"));
    for (const auto r : lineRows) {
        // A line whose ENCNRO has no header in the range is dropped. Since lines come ordered by
        // ENCNRO and DETAIL, each order's lines stay in detail order.
        const auto found = byNumber.find(r[lineOrder].toInt());
        if (found == byNumber.end())
            continue;
        Line line;
        line.supplierReference = r[reference].toString();
        line.article = r[article].toString();
        line.designation = r[designation].toString();
        // True only when the article code matched a row of ARTIGOSCLS. The composition is that
        // article's ARTGCOMP designation, null when either join misses.
        line.articleKnown = !r[articleKnown].isNull();
        line.composition = r[composition].toString();
        line.quantity = r.number(quantity);
        line.unit = r[unit].toString();
        line.price = r.number(price);
        line.discountText = r[discount].toString();
        line.gross = r.number(gross);
        line.net = r.number(net);
        line.delivery = r[delivery].toDate();
        line.week = r[week].toString();
        print.orders[found->second].lines.push_back(line);
    }
    const kv::db::NamedRows copies(queue);
    const kv::db::Column copyOrder = copies.column(QStringLiteral("DOCNRO"));
    const kv::db::Column copy = copies.column(QStringLiteral("VIA"));
    // Each queued copy (VIA) becomes one document, in DOCNRO then VIA order, so an order queued
    // with two copies is printed twice. Queue rows without a header in the range are skipped.
    for (const auto r : copies) {
        const auto found = byNumber.find(r[copyOrder].toInt());
        if (found != byNumber.end())
            print.documents.push_back({r[copy].toString(), static_cast<int>(found->second)});
    }
    const kv::db::NamedRows closing(
        invoicing.query(QStringLiteral("SELECT NENCOBSERV1, NENCOBSERV2 FROM STKPARGER WHERE ANO = :ANO"),
                        {{QStringLiteral("ANO"), year}}));
    // With no STKPARGER row for the year the closing texts keep their defaults; with several rows
    // only the first is used.
    if (!closing.isEmpty()) {
        print.closing1 = closing[0][QStringLiteral("NENCOBSERV1")].toString();
        print.closing2 = closing[0][QStringLiteral("NENCOBSERV2")].toString();
    }
    return print;
}

} // namespace kv::production
