#include "quotes/core/ArticleStock.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"

namespace kv::quotes {

ArticleStock ArticleStock::read(kv::db::Connection& invoicing, const QString& article, const QString& year)
{
    ArticleStock stock;
    if (article.trimmed().isEmpty())
        return stock;
    const auto row = invoicing.query(QStringLiteral("SELECT EXIQTD, UNVENDA FROM ARTIGOSCLS WHERE CODIGO = :Artigo"),
                                     {{QStringLiteral("Artigo"), article}});
    if (row.isEmpty())
        return stock;
    stock.found = true;
    stock.quantity = row.value(0, QStringLiteral("EXIQTD")).toDouble();
    stock.unit = row.value(0, QStringLiteral("UNVENDA")).toString();
    const auto rows =
        invoicing.query(QStringLiteral("SELECT CODIGO, EXIQTD, EXIVAL FROM STKARTGARMZ WHERE ARTIGO = :Artigo AND "
                                       "ANO = :WAno ORDER BY ARTIGO, CODIGO"),
                        {{QStringLiteral("Artigo"), article}, {QStringLiteral("WAno"), year}});
    const kv::db::NamedRows warehouses(rows);
    const kv::db::Column warehouse = warehouses.column(QStringLiteral("CODIGO"));
    const kv::db::Column quantity = warehouses.column(QStringLiteral("EXIQTD"));
    const kv::db::Column value = warehouses.column(QStringLiteral("EXIVAL"));
    for (const auto r : warehouses)
        stock.warehouses.push_back({r[warehouse].toInt(), r[quantity].toDouble(), r[value].toDouble()});
    return stock;
}

} // namespace kv::quotes
