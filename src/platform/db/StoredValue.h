#pragma once

#include <QString>
#include <QVariant>

// A column's value as one workstation read it and as the row holds it now.
namespace kv::db {

// Equal values, where a null (or a value never set) equals only a null:
// what a change to a field is told by.
bool sameValue(const QVariant& a, const QVariant& b);

// What a missing number is where a save compares what it read: missing, or
// the 0 of a form that stores a number field left empty as 0.
enum class MissingNumber { Missing, Zero };

// The same value as the user reads it: a missing value and a blank text
// alike, texts but for their trailing blanks, numbers whatever the width
// the engine gives them, dates whatever their type (a date and the same
// day at midnight). A row written over only where this says it was not
// changed elsewhere loses nothing anyone can see.
bool sameStored(const QVariant& read, const QVariant& now, MissingNumber missing = MissingNumber::Missing);

// The rule a save that rewrites a row compares a column by, as read against
// as stored now: exactly (sameValue), or as the user reads it (sameStored),
// a missing number either missing or 0.
enum class StoredRule { Exact, AsUserReads, AsUserReadsMissingZero };
bool sameUnder(StoredRule rule, const QVariant& read, const QVariant& now);

// A stored value as a message quotes it after its caption: "(vazio)" for a
// missing or blank one, a number with its column's four decimals but the
// zeros that end them, a date dd/mm/yyyy, a text without its trailing blanks.
QString storedText(const QVariant& value);

// The same after a column's name, where a text needs its quotes to be told
// from the name: REPETICAO "S", a missing value "", a number as plain as it
// is typed (NPLANOS 1000), a date dd/mm/yyyy.
QString storedColumnText(const QVariant& value);

// One column of what another workstation stored, as a conflict message lists
// it: after its caption (storedText) where it has one, else after the
// column's name (storedColumnText). A caption that is only the column's name
// counts as none, so that a text is still told from the name.
QString storedEntry(const QString& column, const QString& caption, const QVariant& value);

} // namespace kv::db
