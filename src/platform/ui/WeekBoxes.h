#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

namespace kv::ui {

// The production week and weekday of a date, each in a read-only box the
// focus passes by, side by side: the boxes the planning forms show beside a
// date (`RangeLimitsBlock::addWeekBoxes` beside a pair of limits).
class WeekBoxes : public QWidget {
    Q_OBJECT
public:
    // The boxes' object names and widths in characters; `widestWeekday`
    // sizes the weekday box when its characters alone would cut it (Sunday's
    // "Dom").
    struct Look {
        QString weekName;
        QString weekdayName;
        int weekCharacters = 3;
        int weekdayCharacters = 4;
        QString widestWeekday;
    };
    explicit WeekBoxes(const Look& look, QWidget* parent = nullptr);

    void setWeek(const QString& week, const QString& weekday);
    void clear();

private:
    QLineEdit* m_week = nullptr;
    QLineEdit* m_weekday = nullptr;
};

} // namespace kv::ui
