/*
 * Turns figures read for a stock map into a hash keyed by the upper-cased, tab-joined key columns,
 * summing the rows that share a key. Row inserts are handed on unchanged to the bulk transfer
 * helper.
 */
#include "production/core/StockMapRows.h"

#include "platform/db/BulkTransfer.h"
#include "platform/db/Connection.h"

namespace kv::production {

// Upper-casing makes "ab12" and "AB12" the same key.
QString articleKey(const QString& code) { return code.toUpper(); }

QString stockMapKey(const QStringList& parts) { return articleKey(parts.join(QLatin1Char('\t'))); }

void addFigures(QHash<QString, double>& figures, const kv::db::QueryResult& rows)
{
    for (const auto& row : rows.rows) {
        QStringList parts;
        // Every column but the last is a key part, so a row with only one column files its number
        // under the empty key.
        for (std::size_t c = 0; c + 1 < row.size(); ++c)
            parts << row.at(c).toString();
        // A missing key starts at 0, so rows 2 and 3 on the same key give 5.
        figures[stockMapKey(parts)] += row.back().toDouble();
    }
}

QHash<QString, double> figuresByArticle(kv::db::Connection& db, const QString& sql, const QStringList& codes)
{
    QHash<QString, double> figures;
    addFigures(figures, kv::db::queryByKeys(db, sql, codes));
    return figures;
}

void insertRowBatches(kv::db::Connection& db, const QString& table, const QStringList& columns,
                      const std::vector<std::vector<QVariant>>& rows)
{
    kv::db::insertRows(db, table, columns, rows);
}

} // namespace kv::production
