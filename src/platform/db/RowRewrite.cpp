/*
 * Checks that a row still holds what a workstation read, and only then writes over it, all in one
 * transaction. rewriteRow finds the row by its key columns and reads the `read` columns under a
 * row lock. It compares each column by the rewrite's rule and throws a DbError before anything is
 * written: NotFound for a missing row, or Changed listing every column that differs. Otherwise it
 * updates the `written` columns. The two message helpers build the texts of those errors.
 */
#include "platform/db/RowRewrite.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedRows.h"
#include "platform/db/SqlDialect.h"

#include <algorithm>

namespace kv::db {

void RowRewrite::readAndWrite(const QString& column, const QVariant& before, const QVariant& after)
{
    // Both lists grow together, so a column that is read and written sits in each, and the
    // conflict check can find the value this save writes for it.
    read.emplace_back(column, before);
    written.emplace_back(column, after);
}

QString changedElsewhereText(const QString& heading, const QStringList& stored, const QString& nextStep)
{
    QString text = heading.isEmpty() ? QStringLiteral("O registo foi alterado por outro utilizador.") : heading;
    if (!stored.isEmpty())
        text += QStringLiteral("\nGravado no outro posto : ") + stored.join(QStringLiteral(" ; "));
    text += QStringLiteral("\nNada foi gravado neste posto.");
    if (!nextStep.isEmpty())
        text += QLatin1Char(' ') + nextStep;
    return text;
}

QString rowGoneText()
{
    return QStringLiteral("O registo já não existe na base de dados como foi lido: outro utilizador alterou-o ou "
                          "eliminou-o.");
}

void rewriteRow(Connection& db, const RowRewrite& rewrite)
{
    const Dialect dialect = db.dialect();
    const auto name = [&](const QString& column) { return sql::identifier(dialect, column); };
    Params params;
    QStringList where;
    // Key values go in as parameters K0, K1, ... and written values later as W0, W1, ..., so both
    // share one Params without clashing; the same WHERE text serves both the SELECT and the
    // UPDATE.
    for (std::size_t i = 0; i < rewrite.key.size(); ++i) {
        const QString param = QStringLiteral("K%1").arg(i);
        where << QStringLiteral("%1 = :%2").arg(name(rewrite.key[i].first), param);
        params.set(param, rewrite.key[i].second);
    }
    const QString table = name(rewrite.table);
    const QString found = where.join(QStringLiteral(" AND "));
    Transaction transaction(db);
    // The key's first column stands in for a row read for nothing but its presence.
    QStringList columns;
    for (const auto& [column, value] : rewrite.read)
        columns << name(column);
    if (columns.isEmpty())
        columns << name(rewrite.key.front().first);
    const NamedRows now(
        db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns.join(QStringLiteral(", ")), table, found)
                     + sql::rowLock(dialect),
                 params));
    if (now.isEmpty())
        throw DbError(DbError::Kind::NotFound, rewrite.gone.isEmpty() ? rowGoneText() : rewrite.gone);
    QStringList stored;
    for (const auto& [column, before] : rewrite.read) {
        const QVariant value = now[0][column];
        if (sameUnder(rewrite.rule, before, value))
            continue;
        // The written column is matched without regard to case, so CODIGO in `read` finds Codigo
        // in `written`.
        const auto written = std::find_if(rewrite.written.begin(), rewrite.written.end(), [&](const auto& w) {
            return w.first.compare(column, Qt::CaseInsensitive) == 0;
        });
        // Example with sameValueAgrees set: this workstation read 5, another stored 7, and this
        // save writes 7. The column counts as agreed and is left out of the message.
        if (rewrite.sameValueAgrees && written != rewrite.written.end()
            && sameUnder(rewrite.rule, written->second, value))
            continue;
        stored << storedEntry(column, rewrite.captions.value(column), value);
    }
    if (!stored.isEmpty())
        throw DbError(DbError::Kind::Changed, changedElsewhereText(rewrite.heading, stored, rewrite.nextStep));
    // With nothing to write, the row has still been found and compared, so a change made elsewhere
    // still throws.
    if (rewrite.written.empty()) {
        transaction.commit();
        return;
    }
    QStringList sets;
    for (std::size_t i = 0; i < rewrite.written.size(); ++i) {
        const QString param = QStringLiteral("W%1").arg(i);
        sets << QStringLiteral("%1 = :%2").arg(name(rewrite.written[i].first), param);
        params.set(param, rewrite.written[i].second);
    }
    db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), found), params);
    transaction.commit();
}

} // namespace kv::db
