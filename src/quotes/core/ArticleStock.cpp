/*
 * Reads an article's stock from the invoicing database. The stored article record gives the total
 * quantity and the sales unit, and the per-warehouse table gives one entry per warehouse code for
 * the requested year.
 */
#include "quotes/core/ArticleStock.h"

#include "customers/articles/ArticleRecord.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"

namespace kv::quotes {

ArticleStock ArticleStock::read(kv::db::Connection& invoicing, const QString& article, const QString& year)
{
    ArticleStock stock;
    // A blank article, or one with no stored record, returns a default stock without setting
    // found, so callers can tell an unknown article from one that has no stock.
    if (article.trimmed().isEmpty())
        return stock;
    const std::optional<kv::customers::ArticleRecord> stored = kv::customers::ArticleRecord::read(invoicing, article);
    if (!stored)
        return stock;
    stock.found = true;
    stock.quantity = stored->stock.toDouble();
    stock.unit = stored->salesUnit.toString();
    const auto rows =
        invoicing.query(QStringLiteral("SELECT CODIGO, EXIQTD, EXIVAL FROM STKARTGARMZ WHERE ARTIGO = :Artigo AND "
                                       "ANO = :WAno ORDER BY ARTIGO, CODIGO"),
                        {{QStringLiteral("Artigo"), article}, {QStringLiteral("WAno"), year}});
    const kv::db::NamedRows warehouses(rows);
    const kv::db::Column warehouse = warehouses.column(QStringLiteral("CODIGO"));
    const kv::db::Column quantity = warehouses.column(QStringLiteral("EXIQTD"));
    const kv::db::Column value = warehouses.column(QStringLiteral("EXIVAL"));
    // Rows come back sorted by warehouse code, so the list keeps that order. A year with no rows
    // leaves the list empty while found stays true.
    for (const auto r : warehouses)
        stock.warehouses.push_back({r[warehouse].toInt(), r[quantity].toDouble(), r[value].toDouble()});
    return stock;
}

} // namespace kv::quotes
