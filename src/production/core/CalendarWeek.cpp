/*
 * Looks up a date's week and weekday in the calendar table, and moves a list's limit dates onto
 * days that table holds.
 */
#include "production/core/CalendarWeek.h"

#include "domain/CompanyCalendar.h"
#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/notify/MessageSink.h"

namespace kv::production {

CalendarWeek calendarWeek(kv::db::Connection& invoicing, const QDate& date, kv::notify::MessageSink& messages)
{
    CalendarWeek result;
    const std::optional<kv::domain::CalendarRow> day = kv::domain::calendarDay(invoicing, date);
    // On a miss, the result keeps found false and empty texts, after the beep and the message.
    if (!day) {
        messages.beep();
        messages.information(QStringLiteral("Data Inexistente no Ficheiro de Calendário"));
        return result;
    }
    result.found = true;
    result.week = day->weekText();
    result.weekday = day->weekday.left(3);
    return result;
}

QDate dateWithinCalendar(kv::db::Connection& invoicing, const QDate& date, bool from)
{
    if (!date.isValid())
        return date;
    // The day is a half-open range from its own midnight to the next, so stored values with a time
    // of day still match.
    const kv::db::Params day{{QStringLiteral("FIRST"), date.startOfDay()},
                             {QStringLiteral("NEXT"), date.addDays(1).startOfDay()}};
    if (!invoicing.query(QStringLiteral("SELECT DATA FROM CALENDARIO WHERE DATA >= :FIRST AND DATA < :NEXT"), day)
             .isEmpty())
        return date;
    // A from-limit takes the earliest day after the date and a to-limit the latest day before it;
    // each query reads one row at most.
    const kv::db::NamedRows nearest(
        from ? invoicing.query(QStringLiteral("SELECT DATA FROM CALENDARIO WHERE DATA >= :NEXT ORDER BY DATA LIMIT 1"),
                               {{QStringLiteral("NEXT"), date.addDays(1).startOfDay()}})
             : invoicing.query(
                 QStringLiteral("SELECT DATA FROM CALENDARIO WHERE DATA < :FIRST ORDER BY DATA DESC LIMIT 1"),
                 {{QStringLiteral("FIRST"), date.startOfDay()}}));
    if (nearest.isEmpty())
        return date;
    const QDate found = nearest[0][QStringLiteral("DATA")].toDateTime().date();
    // A row whose DATA does not convert to a valid date leaves the date unchanged.
    return found.isValid() ? found : date;
}

} // namespace kv::production
