/*
 * Sets a calendar to the Portugal locale with weeks from Monday, and marks one working date at a
 * time, keeping it in a dynamic property so that the next call can reset it.
 */
#include "platform/ui/MonthCalendar.h"

#include <QCalendarWidget>
#include <QDate>
#include <QLocale>
#include <QTextCharFormat>
#include <QVariant>

namespace kv::ui {

namespace {

// Where the calendar keeps the date it marked, to clear it on the next one.
const char* const MarkedDate = "kvMarkedDate";

} // namespace

void setUpMonthCalendar(QCalendarWidget& calendar)
{
    calendar.setLocale(QLocale(QLocale::Portuguese, QLocale::Portugal));
    calendar.setFirstDayOfWeek(Qt::Monday);
}

void markWorkingDate(QCalendarWidget& calendar, const QDate& workingDate)
{
    const QDate marked = calendar.property(MarkedDate).toDate();
    if (marked.isValid())
        calendar.setDateTextFormat(marked, QTextCharFormat());
    // An invalid working date only clears the old mark and leaves the selection and page as they
    // were.
    if (!workingDate.isValid())
        return;
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setBackground(calendar.palette().brush(QPalette::Highlight));
    format.setForeground(calendar.palette().brush(QPalette::HighlightedText));
    calendar.setDateTextFormat(workingDate, format);
    // Stored so that the next call gives this date back its plain format.
    calendar.setProperty(MarkedDate, workingDate);
    calendar.setSelectedDate(workingDate);
    // Turns to the date's month so that the mark can be seen.
    calendar.setCurrentPage(workingDate.year(), workingDate.month());
}

} // namespace kv::ui
