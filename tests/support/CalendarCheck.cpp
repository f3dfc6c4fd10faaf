/*
 * Looks through every month calendar under a window and collects one Portuguese message per
 * mismatch: locale, first weekday, month shown, the day name heading the first day column, and
 * which days are drawn bold. The day checks read the model behind the calendar's inner table view,
 * which is the grid as it is drawn, and not the widget's own settings.
 */
#include "support/CalendarCheck.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QFont>
#include <QLocale>
#include <QTableView>

namespace kv::test {

QStringList calendarFaults(const QWidget* window, const QDate& workingDate)
{
    QStringList faults;
    const QLocale portuguese(QLocale::Portuguese, QLocale::Portugal);
    // findChildren searches the whole tree, so nested calendars are checked too; a window with
    // none yields no faults.
    for (const QCalendarWidget* calendar : window->findChildren<QCalendarWidget*>()) {
        const QString name = calendar->objectName();
        if (calendar->locale() != portuguese)
            faults << name + QStringLiteral(": não está em português (") + calendar->locale().name() + QLatin1Char(')');
        if (calendar->firstDayOfWeek() != Qt::Monday)
            faults << name + QStringLiteral(": a semana não começa à segunda-feira");
        // Only year and month are compared here; the day of the working date is checked through
        // the bold cells below.
        if (calendar->yearShown() != workingDate.year() || calendar->monthShown() != workingDate.month())
            faults << name
                          + QStringLiteral(": mostra %1/%2, não o mês da data de trabalho")
                                .arg(calendar->monthShown())
                                .arg(calendar->yearShown());
        // The days as the calendar draws them: row 0 holds the day names,
        // column 0 the week numbers when they are shown.
        const auto* view = calendar->findChild<QTableView*>();
        const QAbstractItemModel* days = view ? view->model() : nullptr;
        // Without the grid the remaining checks cannot run, so only this fault is recorded for the
        // calendar.
        if (!days) {
            faults << name + QStringLiteral(": sem a grelha dos dias");
            continue;
        }
        // When week numbers are shown, column 0 holds them, so Monday's name sits at (0, 1);
        // without them it sits at (0, 0).
        const int firstDay = calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
        if (days->data(days->index(0, firstDay)).toString() != portuguese.dayName(1, QLocale::ShortFormat))
            faults << name + QStringLiteral(": a primeira coluna é ") + days->data(days->index(0, firstDay)).toString();
        QStringList marked;
        // Row 0 holds the day names and is skipped; bold text is how the grid marks a day.
        for (int row = 1; row < days->rowCount(); ++row)
            for (int column = firstDay; column < days->columnCount(); ++column) {
                const QModelIndex cell = days->index(row, column);
                if (days->data(cell, Qt::FontRole).value<QFont>().bold())
                    marked << days->data(cell).toString();
            }
        // A working date on the 5th expects exactly one bold cell reading "5"; no bold cell, or
        // two, gives a fault.
        if (marked != QStringList{QString::number(workingDate.day())})
            faults << name
                          + QStringLiteral(": dias marcados %1, data de trabalho %2")
                                .arg(marked.join(QLatin1Char(',')), workingDate.toString(Qt::ISODate));
    }
    return faults;
}

} // namespace kv::test
