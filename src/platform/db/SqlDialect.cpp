/*
 * Builds, as plain strings, the SQL fragments that differ between SQLite and PostgreSQL: quoted
 * names, column types, date parts, an insert-or-update, a LIKE that ignores case, and a row lock.
 * Each function only returns text. Callers splice it into their statements and bind the parameters
 * it names.
 */
#include "platform/db/SqlDialect.h"

namespace kv::db::sql {

QString identifier(Dialect dialect, const QString& name)
{
    // Example: CODIGO on PostgreSQL becomes "codigo" while Codigo stays "Codigo"; on SQLite the
    // name is kept as given. An embedded double quote is doubled so the name cannot end the
    // quoting early.
    QString text = dialect == Dialect::Postgres && name == name.toUpper() ? name.toLower() : name;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString textCollation(Dialect)
{
    // The same name on both engines, so the schema's DDL reads alike.
    return QStringLiteral("pt_ci");
}

QString columnType(Dialect dialect, FieldType type, int size)
{
    // Only the two text types take the collation; numbers, dates and blobs have none.
    const QString collate = QStringLiteral(" COLLATE ") + textCollation(dialect);
    switch (type) {
    case FieldType::Text: return QStringLiteral("VARCHAR(%1)").arg(size) + collate;
    case FieldType::Memo: return QStringLiteral("TEXT") + collate;
    case FieldType::Int16: return QStringLiteral("SMALLINT");
    case FieldType::Int32: return QStringLiteral("INTEGER");
    case FieldType::Int64: return QStringLiteral("BIGINT");
    case FieldType::Float: return QStringLiteral("DOUBLE PRECISION");
    case FieldType::DateTime: return QStringLiteral("TIMESTAMP");
    case FieldType::Blob: return dialect == Dialect::Postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    }
    return {};
}

static QString datePart(Dialect dialect, const QString& expr, const char* sqliteFormat, const char* pgField)
{
    // strftime yields text and EXTRACT a non-integer number; both are cast, so a year or month
    // compares as an integer on either engine.
    if (dialect == Dialect::Sqlite)
        return QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)").arg(QLatin1String(sqliteFormat), expr);
    return QStringLiteral("CAST(EXTRACT(%1 FROM %2) AS INTEGER)").arg(QLatin1String(pgField), expr);
}

QString yearOf(Dialect dialect, const QString& expr) { return datePart(dialect, expr, "%Y", "YEAR"); }
QString monthOf(Dialect dialect, const QString& expr) { return datePart(dialect, expr, "%m", "MONTH"); }

// The dialect is not used: both engines take ON CONFLICT with excluded. Names go in unquoted.
// Example: table T, key {A}, others {B} gives INSERT INTO T (A, B) VALUES (:A, :B) ON CONFLICT (A)
// DO UPDATE SET B = excluded.B. With no other columns, an existing row is left as it is.
QString upsert(Dialect, const QString& table, const QStringList& keyColumns, const QStringList& otherColumns)
{
    const QStringList all = keyColumns + otherColumns;
    QStringList values;
    for (const QString& column : all)
        values << QLatin1Char(':') + column;
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) ")
                      .arg(table, all.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                           keyColumns.join(QStringLiteral(", ")));
    if (otherColumns.isEmpty())
        return sql + QStringLiteral("DO NOTHING");
    QStringList sets;
    for (const QString& column : otherColumns)
        sets << QStringLiteral("%1 = excluded.%1").arg(column);
    return sql + QStringLiteral("DO UPDATE SET ") + sets.join(QStringLiteral(", "));
}

QString likePattern(Dialect dialect, const QString& expr, const QString& param)
{
    const QString p = QLatin1Char(':') + param;
    if (dialect == Dialect::Sqlite)
        return QStringLiteral("(%1 LIKE %2)").arg(expr, p);
    // The case-insensitive collation refuses LIKE: the plain byte order with
    // ILIKE gives the same matches.
    return QStringLiteral("(CAST(%1 AS TEXT) COLLATE \"C\" ILIKE CAST(%2 AS TEXT))").arg(expr, p);
}

QString rowLock(Dialect dialect) { return dialect == Dialect::Postgres ? QStringLiteral(" FOR UPDATE") : QString(); }

} // namespace kv::db::sql
