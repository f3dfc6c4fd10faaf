/*
 * Builds the week-box spec for one date pair: `look` names each side's week and weekday fields
 * from the `dates` prefix and the side digit, and `weekOf` asks the invoicing database's calendar
 * for a date's week and weekday.
 */
#include "production/forms/CalendarWeekBoxes.h"

#include "production/core/CalendarWeek.h"
#include "shell/FormContext.h"

#include "platform/ui/MessageServiceSink.h"

namespace kv::production {

kv::ui::WeekBoxesSpec calendarWeekBoxes(const QString& dates, kv::shell::FormContext& context)
{
    const auto look = [&dates](const char* side) {
        kv::ui::WeekBoxes::Look boxes;
        boxes.weekName = QStringLiteral("Edit_%1S%2").arg(dates, QLatin1String(side));
        boxes.weekdayName = QStringLiteral("Edit_%1D%2").arg(dates, QLatin1String(side));
        return boxes;
    };
    kv::ui::WeekBoxesSpec spec;
    spec.from = look("1");
    spec.to = look("2");
    // The lambda holds `context` by reference, so the spec must not outlive the form context it
    // was built from.
    spec.weekOf = [&context](const QDate& date) -> std::optional<std::pair<QString, QString>> {
        kv::ui::MessageServiceSink sink;
        const CalendarWeek found = calendarWeek(*context.invoicing(), date, sink);
        return std::pair{found.week, found.weekday};
    };
    return spec;
}

} // namespace kv::production
