/*
 * Reads the company calendar: the formatting of one row, a lookup of a single day on CALENDARIO,
 * and the statement of the selection lists.
 */
#include "domain/CompanyCalendar.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"

namespace kv::domain {

// Zero-pads to width 2 in base 10, so 7 gives "07" and 12 gives "12". A wider value is not cut:
// 123 stays "123".
QString CalendarRow::weekText() const { return QStringLiteral("%1").arg(week, 2, 10, QLatin1Char('0')); }

// Surrounding spaces are stripped first, so a fixed-width "TB " still counts as a working day.
bool CalendarRow::workingDay() const { return dayType.trimmed() == QLatin1String("TB"); }

std::optional<CalendarRow> calendarDay(kv::db::Connection& invoicing, const QDate& date)
{
    if (!date.isValid())
        return std::nullopt;
    // When several rows fall within the day, only the first one returned is used, and the query
    // has no ORDER BY.
    const kv::db::NamedRows row(invoicing.query(
        QStringLiteral("SELECT ANO, SEMANA, DIASEM, TIPODIA FROM CALENDARIO WHERE DATA >= :FIRST AND DATA < :NEXT"),
        {{QStringLiteral("FIRST"), date.startOfDay()}, {QStringLiteral("NEXT"), date.addDays(1).startOfDay()}}));
    if (row.isEmpty())
        return std::nullopt;
    return CalendarRow{row[0][QStringLiteral("ANO")].toString(), row[0][QStringLiteral("SEMANA")].toInt(),
                       row[0][QStringLiteral("DIASEM")].toString(), row[0][QStringLiteral("TIPODIA")].toString()};
}

QString calendarListSql() { return QStringLiteral("SELECT * FROM CALENDARIO WHERE ANO >= :WAno ORDER BY DATA"); }

} // namespace kv::domain
