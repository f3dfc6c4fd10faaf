#pragma once

class QCalendarWidget;
class QDate;

namespace kv::ui {

// A month calendar as the users read it: Portuguese (Portugal) month and day
// names, weeks from Monday so that each row is its ISO week, and the working
// date marked. The locale goes first: it brings its own first day of the
// week (Sunday in Portugal), which would undo an earlier Monday.
void setUpMonthCalendar(QCalendarWidget& calendar);

// Marks the working date (bold on the highlight colour) and selects it; the
// date marked before goes back to the plain look.
void markWorkingDate(QCalendarWidget& calendar, const QDate& workingDate);

} // namespace kv::ui
