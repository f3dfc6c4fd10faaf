// A column as one workstation read it against the row as it is now: what
// counts as the same value, and how a message quotes the value now stored.
#include "platform/db/StoredValue.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace kv::db;

namespace {

TEST(StoredValue, SameAsTheUserReadsIt)
{
    struct SameCase {
        const char* label;
        QVariant read;
        QVariant now;
        bool same;
        MissingNumber missing = MissingNumber::Missing;
    };
    const SameCase cases[] = {
        {"missing and empty text", QVariant(), QString(""), true},
        {"null text and blanks", QVariant(QMetaType::fromType<QString>()), QString("   "), true},
        {"trailing blanks", QString("Cliente"), QString("Cliente   "), true},
        {"other text", QString("Cliente"), QString("cliente"), false},
        {"integer of either width", QVariant(int(12)), QVariant(qlonglong(12)), true},
        {"integer and double", QVariant(3), QVariant(3.0), true},
        {"a number as the text it shows", QString("12"), QVariant(12.0), true},
        {"another number as text", QString("13"), QVariant(12.0), false},
        {"other number", QVariant(4.5), QVariant(4.25), false},
        {"zero is not missing", QVariant(0), QVariant(), false},
        {"zero is not an empty text", QVariant(0.0), QString(""), false},
        {"a date and its day at midnight", QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(0, 0)), true},
        {"another day", QDate(2024, 3, 5), QDate(2024, 3, 6), false},
        // A form that stores a number field left empty as 0.
        {"zero where an emptied number is 0", QVariant(0), QVariant(), true, MissingNumber::Zero},
        {"another number where an emptied number is 0", QVariant(2.5), QVariant(), false, MissingNumber::Zero},
        {"an empty text is still not 0", QVariant(0), QString(""), false, MissingNumber::Zero},
    };
    for (const SameCase& c : cases) {
        EXPECT_EQ(sameStored(c.read, c.now, c.missing), c.same) << c.label;
        EXPECT_EQ(sameStored(c.now, c.read, c.missing), c.same) << c.label << " (turned round)";
    }
}

TEST(StoredValue, TextQuotesWhatTheUserReads)
{
    const std::pair<QVariant, QString> cases[] = {
        {QVariant(), "(vazio)"},
        {QString("  "), "(vazio)"},
        {QString("Cliente levanta  "), "Cliente levanta"},
        {QVariant(4.5), "4,5"},
        {QVariant(3.0), "3"},
        {QVariant(0.12345), "0,1235"},
        {QVariant(qlonglong(1250)), "1.250"},
        {QVariant(0), "0"},
        {QDate(2024, 3, 5), "05/03/2024"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(storedText(value), text) << value.toString().toStdString();
}

// After a column's name a text is told from the name by its quotes.
TEST(StoredValue, ColumnTextQuotesTextsAndWritesNumbersPlain)
{
    const std::pair<QVariant, QString> cases[] = {
        {QString("S  "), "\"S\""},
        {QVariant(), "\"\""},
        // A missing number as a dataset holds it, null of its type, is no 0.
        {QVariant(QMetaType::fromType<double>()), "\"\""},
        {QVariant(1000.0), "1000"},
        {QVariant(12.5), "12,5"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "05/03/2024"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(storedColumnText(value), text) << value.toString().toStdString();
}

// A conflict message names a column by its caption where it has one; a
// caption that is only the column's name is none, and the text keeps its quotes.
TEST(StoredValue, EntryNamesACaptionedColumnByItsCaption)
{
    struct EntryCase {
        QString column;
        QString caption;
        QVariant value;
        QString entry;
    };
    const EntryCase cases[] = {
        {"OBSERV", "Observações :", QString("Urgente  "), "Observações : Urgente"},
        {"OBSERV", "", QString("Urgente  "), "OBSERV \"Urgente\""},
        {"OBSERV", "OBSERV", QString("Urgente"), "OBSERV \"Urgente\""},
        {"NPLANOS", "Planos :", QVariant(1000.0), "Planos : 1.000"},
        {"NPLANOS", "", QVariant(1000.0), "NPLANOS 1000"},
    };
    for (const EntryCase& c : cases)
        EXPECT_EQ(storedEntry(c.column, c.caption, c.value), c.entry) << c.entry.toStdString();
}

} // namespace
