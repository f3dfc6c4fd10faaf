/*
 * Builds a user's stock map rows and reads them back. build reads the technical sheets within the
 * limits from the application database and collects each distinct article and raw-material code.
 * It then reads their stock and the customers' ordered quantities from the invoicing database.
 * Finally it replaces the user's WORKRELCXA rows, one per sheet, in a single transaction. The
 * three statements that follow only read those work rows, joined to PLN_FICTEC for names and
 * designations, so they show nothing for a user until build has run for that user.
 */
#include "production/core/CustomerStockMap.h"

#include "platform/db/NamedRows.h"
#include "platform/db/SqlDialect.h"
#include "production/core/StockMapRows.h"

#include <QSet>

namespace kv::production {

CustomerStockMap::CustomerStockMap(kv::db::Connection& application, kv::db::Connection& invoicing)
    : m_application(application), m_invoicing(invoicing)
{
}

int CustomerStockMap::build(const QString& user, const StockMapLimits& limits, const Progress& progress)
{
    using kv::db::sql::likePattern;
    // The dialect decides how likePattern writes the two LIKE conditions on DESIGNACAO and NOME,
    // matched against the user's patterns.
    const kv::db::Dialect dialect = m_application.dialect();
    // Progress is reported at 0, 30, 60 and 100 percent, once after each read or write phase, and
    // only when a callback is given.
    if (progress)
        progress(0);
    const kv::db::QueryResult sheets = m_application.query(
        QStringLiteral("SELECT CLIENTE, ARTIGO, COALESCE(MATPRIMA, '') AS MATPRIMA FROM PLN_FICTEC"
                       " WHERE CLIENTE >= :C1 AND CLIENTE <= :C2 AND ARTIGO >= :A1 AND ARTIGO <= :A2"
                       " AND %1 AND %2")
            .arg(likePattern(dialect, QStringLiteral("DESIGNACAO"), QStringLiteral("PDESIGN")),
                 likePattern(dialect, QStringLiteral("NOME"), QStringLiteral("PNOME"))),
        {{QStringLiteral("C1"), limits.firstCustomer},
         {QStringLiteral("C2"), limits.lastCustomer},
         {QStringLiteral("A1"), limits.firstArticle},
         {QStringLiteral("A2"), limits.lastArticle},
         {QStringLiteral("PDESIGN"), limits.designation},
         {QStringLiteral("PNOME"), limits.customerName}});
    const kv::db::NamedRows sheetRows(sheets);
    const kv::db::Column customerColumn = sheetRows.column(QStringLiteral("CLIENTE"));
    const kv::db::Column articleColumn = sheetRows.column(QStringLiteral("ARTIGO"));
    const kv::db::Column materialColumn = sheetRows.column(QStringLiteral("MATPRIMA"));
    // seen holds articleKey of each code, so a code met more than once, as an article or as a raw
    // material, goes into stockCodes once; empty codes, such as a sheet whose MATPRIMA is NULL and
    // reads as '' through COALESCE, are skipped.
    QSet<QString> seen;
    QStringList stockCodes;
    for (const auto row : sheetRows) {
        for (const kv::db::Column c : {articleColumn, materialColumn}) {
            const QString code = row[c].toString();
            if (!code.isEmpty() && !seen.contains(articleKey(code))) {
                seen.insert(articleKey(code));
                stockCodes << code;
            }
        }
    }
    if (progress)
        progress(30);
    // The stock is looked up below with the same articleKey, so a code missing from ARTIGOSCLS
    // counts as 0.
    const QHash<QString, double> stock = figuresByArticle(
        m_invoicing, QStringLiteral("SELECT CODIGO, COALESCE(EXIQTD, 0) FROM ARTIGOSCLS WHERE CODIGO IN (%1)"),
        stockCodes);
    if (progress)
        progress(60);
    // One grouped read over the customer range (its index) rather than one
    // per batch of articles, which would scan the order lines each time.
    QHash<QString, double> ordered;
    // The ordered totals are looked up below by stockMapKey of the customer number and article, so
    // an article the customer never ordered counts as 0.
    addFigures(
        ordered,
        m_invoicing.query(QStringLiteral("SELECT CLINRO, ARTIGO, SUM(COALESCE(QTDCAR, 0)) FROM ENCCLIDET"
                                         " WHERE CLINRO >= :C1 AND CLINRO <= :C2 GROUP BY CLINRO, ARTIGO"),
                          {{QStringLiteral("C1"), limits.firstCustomer}, {QStringLiteral("C2"), limits.lastCustomer}}));

    std::vector<std::vector<QVariant>> rows;
    rows.reserve(sheets.rows.size());
    for (const auto row : sheetRows) {
        const int customer = row[customerColumn].toInt();
        const QString article = row[articleColumn].toString();
        const QString material = row[materialColumn].toString();
        const double product = stock.value(articleKey(article), 0.0);
        // A sheet without a raw material takes 0 raw stock; the empty code is not looked up.
        const double raw = material.isEmpty() ? 0.0 : stock.value(articleKey(material), 0.0);
        const double quantity = ordered.value(stockMapKey({QString::number(customer), article}), 0.0);
        // The values follow the column list of the insert. The difference is both stocks less the
        // ordered quantity: product 100, raw 40 and ordered 150 give -10.
        rows.push_back({user, customer, article, material, product, raw, quantity, (raw + product) - quantity});
    }
    // The delete and the inserts share one transaction, so the user's old rows are replaced as a
    // whole; rows of other UTIL values are not touched.
    kv::db::Transaction transaction(m_application);
    m_application.exec(QStringLiteral("DELETE FROM WORKRELCXA WHERE UTIL = :U"), {{QStringLiteral("U"), user}});
    insertRowBatches(m_application, QStringLiteral("WORKRELCXA"),
                     {QStringLiteral("UTIL"), QStringLiteral("CLIENTE"), QStringLiteral("ARTIGO"),
                      QStringLiteral("MATPRM"), QStringLiteral("EXIQTD_PRD"), QStringLiteral("EXIQTD_MTP"),
                      QStringLiteral("QTDENC"), QStringLiteral("QTD_DIF")},
                     rows);
    transaction.commit();
    if (progress)
        progress(100);
    // The count is the number of sheet rows read, one written row each.
    return static_cast<int>(rows.size());
}

QString CustomerStockMap::customersSql()
{
    // MAX(P.NOME) gives each customer one name when several of its sheets join; the LEFT JOIN
    // keeps a customer whose sheet rows are gone, with a NULL name.
    return QStringLiteral("SELECT W.CLIENTE, MAX(P.NOME) AS NOME FROM WORKRELCXA W"
                          " LEFT JOIN PLN_FICTEC P ON P.CLIENTE = W.CLIENTE AND P.ARTIGO = W.ARTIGO"
                          " WHERE W.UTIL = :WUTIL GROUP BY W.CLIENTE ORDER BY W.CLIENTE");
}

QString CustomerStockMap::articlesSql()
{
    return QStringLiteral("SELECT W.ARTIGO, P.DESIGNACAO, W.MATPRM, P.MATDESCRI, W.EXIQTD_PRD, W.EXIQTD_MTP, W.QTDENC,"
                          " W.QTD_DIF FROM WORKRELCXA W"
                          " LEFT JOIN PLN_FICTEC P ON P.CLIENTE = W.CLIENTE AND P.ARTIGO = W.ARTIGO"
                          " WHERE W.UTIL = :WUTIL AND W.CLIENTE = :CLIENTE ORDER BY W.ARTIGO");
}

// Reads only the given user's rows, ordered by customer and then article.
kv::db::QueryResult CustomerStockMap::reportRows(const QString& user)
{
    return m_application.query(
        QStringLiteral("SELECT W.CLIENTE, P.NOME, W.ARTIGO, P.DESIGNACAO, W.EXIQTD_PRD, W.EXIQTD_MTP, W.QTDENC,"
                       " W.QTD_DIF FROM WORKRELCXA W"
                       " LEFT JOIN PLN_FICTEC P ON P.CLIENTE = W.CLIENTE AND P.ARTIGO = W.ARTIGO"
                       " WHERE W.UTIL = :U ORDER BY W.CLIENTE, W.ARTIGO"),
        {{QStringLiteral("U"), user}});
}

} // namespace kv::production
