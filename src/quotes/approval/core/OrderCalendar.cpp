/*
 * Checks dates against the company calendar. readCalendar turns a date's calendar row into one of
 * three statuses with its status-bar text. deliveryOutsideCalendar applies it to each delivery
 * that carries a quantity and stops at the first one refused.
 */
#include "quotes/approval/core/OrderCalendar.h"

#include "domain/CompanyCalendar.h"
#include "platform/db/Connection.h"

namespace kv::quotes::approval {

CalendarDay readCalendar(kv::db::Connection& invoicing, const QDate& date)
{
    CalendarDay day;
    // Set before the lookup so that the not-in-calendar text can name the year; it is zero-padded
    // to four digits.
    day.year = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    const std::optional<kv::domain::CalendarRow> row = kv::domain::calendarDay(invoicing, date);
    if (!row) {
        day.status = CalendarDay::Status::NotInCalendar;
        day.statusText = QStringLiteral("Calendário não está parametrizado, ANO = ") + day.year;
        return day;
    }
    if (!row->workingDay()) {
        day.status = CalendarDay::Status::NotWorkingDay;
        day.statusText = QStringLiteral("O Dia seleccionado não é um dia ÚTIL");
        return day;
    }
    day.status = CalendarDay::Status::WorkingDay;
    day.week = row->weekText();
    return day;
}

std::optional<RefusedDelivery> deliveryOutsideCalendar(kv::db::Connection& invoicing, const Deliveries& deliveries)
{
    for (int i = 0; i < kDeliveries; ++i) {
        const Delivery& d = deliveries[static_cast<std::size_t>(i)];
        // A delivery with quantity 0 is never looked up, whatever its date holds.
        if (d.quantity == 0)
            continue;
        const CalendarDay day = readCalendar(invoicing, d.date.value_or(QDate()));
        if (!day.workingDay())
            return RefusedDelivery{i, day};
    }
    return std::nullopt;
}

} // namespace kv::quotes::approval
