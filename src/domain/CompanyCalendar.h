#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace kv::db {
class Connection;
}

namespace kv::domain {

// One day of the company's calendar (`CALENDARIO`, invoicing database): the
// production week it belongs to and whether the plant works on it.
struct CalendarRow {
    QString year; // ANO
    int week = 0; // SEMANA
    QString weekday; // DIASEM, at most three characters
    QString dayType; // TIPODIA: "TB" a working day, anything else a pause

    QString weekText() const; // the week in two digits, "07"
    bool workingDay() const;
};

// The calendar's row of a date, the one read of the calendar every
// subsystem makes; nothing for an invalid date or one the calendar lacks.
// The day is read as a range over its key, so that a calendar written with a
// time of day still holds it.
std::optional<CalendarRow> calendarDay(kv::db::Connection& invoicing, const QDate& date);

// The calendar's days from the year :WAno on, every column, in date order:
// the date look-up of the selection forms.
QString calendarListSql();

} // namespace kv::domain
