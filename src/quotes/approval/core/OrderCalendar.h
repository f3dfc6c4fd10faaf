#pragma once

#include "quotes/approval/core/DeliveryPlan.h"

#include <QDate>
#include <QString>
#include <optional>

namespace kv::db {
class Connection;
}

namespace kv::quotes::approval {

// A date checked against the company's calendar (`CALENDARIO`, invoicing
// database): the order year and week of a working day, or why the date
// cannot be used. Other subsystems check their own dates with it.
struct CalendarDay {
    enum class Status { WorkingDay, NotInCalendar, NotWorkingDay };
    Status status = Status::NotInCalendar;
    QString year; // the date's calendar year, 4 digits
    QString week; // CALENDARIO.SEMANA, 2 digits ("07")
    QString statusText; // what the status bar shows; empty for a working day

    bool workingDay() const { return status == Status::WorkingDay; }
};

CalendarDay readCalendar(kv::db::Connection& invoicing, const QDate& date);

// The first delivery an order would be written with (a quantity other than 0)
// whose date the calendar refuses, and why; nothing when every one is a
// working day. A delivery is produced and delivered on its date, and the
// production orders are planned on the calendar's weeks: a date it does not
// hold could never be generated.
struct RefusedDelivery {
    int index = 0; // 0 to 4
    CalendarDay day;
};
std::optional<RefusedDelivery> deliveryOutsideCalendar(kv::db::Connection& invoicing, const Deliveries& deliveries);

} // namespace kv::quotes::approval
