#pragma once

#include <QDate>
#include <QStringList>

class QWidget;

namespace kv::test {

// What is wrong with the month calendars of an open window, one text per
// fault naming the calendar: not in Portuguese (Portugal); weeks not from
// Monday (so a row is not its ISO week); the month shown not the working
// date's; not exactly one day marked, or a marked day other than the working
// date.
QStringList calendarFaults(const QWidget* window, const QDate& workingDate);

} // namespace kv::test
