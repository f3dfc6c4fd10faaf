#pragma once

#include "platform/ui/RangeLimitsBlock.h"

#include <QString>

namespace kv::shell {
class FormContext;
}

namespace kv::production {

// The week boxes of a date pair of the closing and consultation forms
// ("Edit_EntS1", "Edit_EntD1", "Edit_EntS2", "Edit_EntD2" for `dates`
// "Ent"), shown after a limit's valid exit from the company's calendar; a
// date the calendar lacks is told and leaves them empty.
kv::ui::WeekBoxesSpec calendarWeekBoxes(const QString& dates, kv::shell::FormContext& context);

} // namespace kv::production
