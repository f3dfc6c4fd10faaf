/*
 * Loads everything needed to print one requisition, keyed by user and requisition number, into a
 * RequisitionPrint value. It reads, in this order, the queued print copies, the header, the
 * price-decimals setting for the year and the detail lines, all through the invoicing connection.
 * A missing header or setting leaves those fields at their defaults instead of failing.
 */
#include "production/core/RequisitionPrint.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"

namespace kv::production {

RequisitionPrint RequisitionPrint::read(kv::db::Connection& invoicing, const QString& user, int number,
                                        const QString& year)
{
    // The same two named parameters feed the queue, header and lines queries. The header and lines
    // queries match :UTIL against UTILIZADOR rather than UTIL.
    const kv::db::Params key{{QStringLiteral("UTIL"), user}, {QStringLiteral("REQNRO"), number}};
    RequisitionPrint print;
    print.number = number;
    print.user = user;
    const kv::db::NamedRows queue(
        invoicing.query(QStringLiteral("SELECT VIA FROM FRNENCIMPR WHERE DOCNRO = :REQNRO AND "
                                       "UTIL = :UTIL AND TIPDOC = 1 ORDER BY DOCNRO, VIA"),
                        key));
    // Each queued VIA becomes one entry in copies, in VIA order, and an empty queue leaves copies
    // empty.
    for (std::size_t row = 0; row < queue.size(); ++row)
        print.copies << queue[row][QStringLiteral("VIA")].toString();
    const kv::db::NamedRows header(invoicing.query(QStringLiteral("SELECT DATEMI, DEPARTAMENTO FROM FRNREQMAS "
                                                                  "WHERE UTILIZADOR = :UTIL AND REQNRO = :REQNRO"),
                                                   key));
    if (!header.isEmpty()) {
        print.issued = header[0][QStringLiteral("DATEMI")].toDate();
        print.department = header[0][QStringLiteral("DEPARTAMENTO")].toString();
    }
    const QVariant decimals = invoicing.scalar(QStringLiteral("SELECT PRC_DECIMAIS FROM STKPARGER WHERE ANO = :ANO"),
                                               {{QStringLiteral("ANO"), year}});
    // priceDecimals is replaced only by a present, non-NULL value; otherwise it keeps the default
    // the type gives it.
    if (decimals.isValid() && !decimals.isNull())
        print.priceDecimals = decimals.toInt();
    // The LEFT JOIN keeps lines whose article is not in ARTIGOSCLS, and their A columns come back
    // NULL.
    const auto lines = invoicing.query(
        QStringLiteral("SELECT D.ARTIGO, D.DESIGNACAO, D.QUANTID, D.UNVEND, D.PRECOVENDA, D.MOEDA, D.PRCDESCRI, "
                       "D.VALLIQUIDO, D.DATAENTRG, D.SEMANA, A.CODIGO, A.CORDES, A.TAMDES, A.COMPRIM, A.LARGURA, "
                       "A.ALTURA FROM FRNREQDET D LEFT JOIN ARTIGOSCLS A ON A.CODIGO = D.ARTIGO "
                       "WHERE D.UTILIZADOR = :UTIL AND D.REQNRO = :REQNRO ORDER BY D.REQNRO, D.DETAIL"),
        key);
    const kv::db::NamedRows rows(lines);
    // Column positions are looked up once by name, so the loop can index each row directly.
    const kv::db::Column article = rows.column(QStringLiteral("ARTIGO"));
    const kv::db::Column designation = rows.column(QStringLiteral("DESIGNACAO"));
    const kv::db::Column quantity = rows.column(QStringLiteral("QUANTID"));
    const kv::db::Column unit = rows.column(QStringLiteral("UNVEND"));
    const kv::db::Column price = rows.column(QStringLiteral("PRECOVENDA"));
    const kv::db::Column currency = rows.column(QStringLiteral("MOEDA"));
    const kv::db::Column discount = rows.column(QStringLiteral("PRCDESCRI"));
    const kv::db::Column net = rows.column(QStringLiteral("VALLIQUIDO"));
    const kv::db::Column delivery = rows.column(QStringLiteral("DATAENTRG"));
    const kv::db::Column week = rows.column(QStringLiteral("SEMANA"));
    const kv::db::Column known = rows.column(QStringLiteral("CODIGO"));
    const kv::db::Column colour = rows.column(QStringLiteral("CORDES"));
    const kv::db::Column size = rows.column(QStringLiteral("TAMDES"));
    const kv::db::Column length = rows.column(QStringLiteral("COMPRIM"));
    const kv::db::Column width = rows.column(QStringLiteral("LARGURA"));
    const kv::db::Column height = rows.column(QStringLiteral("ALTURA"));
    for (const auto r : rows) {
        Line line;
        line.article = r[article].toString();
        line.designation = r[designation].toString();
        line.quantity = r.number(quantity);
        line.unit = r[unit].toString();
        line.price = r.number(price);
        // MOEDA is trimmed, so a padded currency code prints without trailing blanks.
        line.currency = r[currency].toString().trimmed();
        line.discountText = r[discount].toString();
        line.net = r.number(net);
        line.delivery = r[delivery].toDate();
        line.week = r[week].toString();
        // A.CODIGO is NULL only when the LEFT JOIN found no article, which marks the line as
        // unknown; colour, size and dimensions are then read from NULLs.
        line.articleKnown = !r[known].isNull();
        line.colour = r[colour].toString();
        line.size = r[size].toString();
        line.length = r.number(length);
        line.width = r.number(width);
        line.height = r.number(height);
        print.lines.push_back(line);
    }
    return print;
}

} // namespace kv::production
