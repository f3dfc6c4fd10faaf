/*
 * Builds two read-only line edits that never take focus, week and weekday, side by side in a row
 * with no margins, and sets or clears their texts together.
 */
#include "platform/ui/WeekBoxes.h"

#include "platform/ui/FieldWidth.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace kv::ui {

namespace {

QLineEdit* shownBox(const QString& name, int characters, const QString& widest, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    // With no widest sample, the width comes from the character count alone.
    if (widest.isEmpty())
        setFieldWidth(box, characters);
    else
        setFieldWidth(box, characters, widest);
    return box;
}

} // namespace

WeekBoxes::WeekBoxes(const Look& look, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The week box gets no widest sample, only its character count.
    m_week = shownBox(look.weekName, look.weekCharacters, {}, this);
    m_weekday = shownBox(look.weekdayName, look.weekdayCharacters, look.widestWeekday, this);
    row->addWidget(m_week);
    row->addWidget(m_weekday);
}

void WeekBoxes::setWeek(const QString& week, const QString& weekday)
{
    m_week->setText(week);
    m_weekday->setText(weekday);
}

void WeekBoxes::clear()
{
    m_week->clear();
    m_weekday->clear();
}

} // namespace kv::ui
