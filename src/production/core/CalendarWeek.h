#pragma once

#include <QDate>
#include <QString>

namespace kv::db {
class Connection;
}
namespace kv::notify {
class MessageSink;
}

namespace kv::production {

// The production week and weekday of a date, as the company's calendar
// (`CALENDARIO`, invoicing database) gives them.
struct CalendarWeek {
    bool found = false;
    QString week; // two digits, "07"
    QString weekday; // DIASEM, at most three characters
};

// The week lookup of the production and stock forms: one keyed read of the
// calendar. A date missing from it beeps, says so and leaves both empty.
CalendarWeek calendarWeek(kv::db::Connection& invoicing, const QDate& date, kv::notify::MessageSink& messages);

// A list's default date limit kept within the calendar, so that a form never
// opens on a week lookup failing for its own defaults: a date the calendar
// holds stays; one it lacks becomes its nearest day inside the range, the
// first day after it for a from-limit (`from`), the last day before it for a
// to-limit. With no calendar day on that side the date stays as it is.
QDate dateWithinCalendar(kv::db::Connection& invoicing, const QDate& date, bool from);

} // namespace kv::production
