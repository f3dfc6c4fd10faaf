/*
 * Decides whether a column's value as read and as stored now count as the same. It does so under
 * an exact rule, or under a rule that ignores differences a user cannot see. It also turns stored
 * values into the text that conflict messages quote.
 */
#include "platform/db/StoredValue.h"

#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"

namespace kv::db {

namespace {

bool isBlank(const QVariant& value)
{
    // A value isNumber accepts is never blank, so a stored 0 is not the same as an empty text.
    return value.isNull() || (!kv::text::isNumber(value) && value.toString().trimmed().isEmpty());
}

bool isDate(const QVariant& value)
{
    return value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate;
}

} // namespace

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

bool sameStored(const QVariant& read, const QVariant& now, MissingNumber missing)
{
    // Example: read null and now 0.0 count as the same; read null and now 5 do not. Outside Zero
    // mode, a null falls through to the blank test below.
    if (missing == MissingNumber::Zero) {
        if (read.isNull() && kv::text::isNumber(now))
            return now.toDouble() == 0.0;
        if (now.isNull() && kv::text::isNumber(read))
            return read.toDouble() == 0.0;
    }
    if (isBlank(read) || isBlank(now))
        return isBlank(read) == isBlank(now);
    // A QDate converts to midnight of its day, so it matches a datetime holding that same
    // midnight.
    if (isDate(read) || isDate(now))
        return read.toDateTime() == now.toDateTime();
    if (kv::text::isNumber(read) || kv::text::isNumber(now))
        return read.toDouble() == now.toDouble();
    // Texts are trimmed at both ends before they are compared.
    return read.toString().trimmed() == now.toString().trimmed();
}

bool sameUnder(StoredRule rule, const QVariant& read, const QVariant& now)
{
    switch (rule) {
    case StoredRule::Exact: return sameValue(read, now);
    case StoredRule::AsUserReads: return sameStored(read, now, MissingNumber::Missing);
    case StoredRule::AsUserReadsMissingZero: return sameStored(read, now, MissingNumber::Zero);
    }
    return false;
}

QString storedText(const QVariant& value)
{
    if (isBlank(value))
        return QStringLiteral("(vazio)");
    if (isDate(value))
        return kv::text::date(value.toDate());
    if (kv::text::isNumber(value)) {
        // If the formatted text were 12,5000, the loop leaves 12,5; 3,0000 ends as 3 once the
        // dangling comma is removed.
        QString text = kv::text::number(value.toDouble(), 4);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char(',')))
            text.chop(1);
        return text;
    }
    return value.toString().trimmed();
}

QString storedColumnText(const QVariant& value)
{
    if (isDate(value))
        return kv::text::date(value.toDate());
    // A null of a number's type reads as 0: a missing value is quoted empty.
    if (value.isNull())
        return QStringLiteral("\"\"");
    if (!kv::text::isNumber(value))
        return QStringLiteral("\"%1\"").arg(value.toString().trimmed());
    return kv::text::plain(value.toDouble());
}

QString storedEntry(const QString& column, const QString& caption, const QVariant& value)
{
    // A caption equal to the column's name takes the name's form, so a text value still gets its
    // quotes.
    if (caption.isEmpty() || caption == column)
        return QStringLiteral("%1 %2").arg(column, storedColumnText(value));
    return QStringLiteral("%1 %2").arg(caption, storedText(value));
}

} // namespace kv::db
