#pragma once

#include "platform/text/RangeLimits.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/WeekBoxes.h"

#include <QKeySequence>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace kv::db {
class Dataset;
}

namespace kv::ui {

class Form;

// A lookup of a limit field: the list it shows (opened by the form, never
// the whole of a large table), its columns and the column whose value the
// field takes. OK writes the value into the field (and, when `setsLimit`,
// into the stored limit at once); Cancel changes nothing.
struct LimitLookup {
    QString caption = QStringLiteral("Procurar");
    std::function<kv::db::Dataset*()> list; // none: no such lookup
    std::vector<GridColumn> columns;
    QString keyField;
    bool setsLimit = true;
};

// The fields of one pair of limits: caption, object names, width and the
// lookups of its popup menu.
struct LimitFields {
    LimitFields(QString pairName, QString caption, QString fromObject, QString toObject, int width)
        : pair(std::move(pairName)), label(std::move(caption)), fromName(std::move(fromObject)),
          toName(std::move(toObject)), characters(width)
    {
    }

    QString pair; // the name of the pair in the limits
    QString label;
    QString fromName;
    QString toName; // empty for a single field
    int characters = 10;
    int maxLength = 0;
    QString inputMask;
    LimitLookup simple; // "Procura Simples" (Insert)
    LimitLookup alphabetic; // "Procura Alfabética"
    QKeySequence alphabeticKey{Qt::CTRL | Qt::Key_Insert};
    bool dateLookup = false; // "Seleccione a Data" (Insert)
    // A single field's name label ("NomeCliente"), filled by `nameOf`.
    QString nameLabel;
    std::function<QString(qint64)> nameOf;
};

// The date lookup: the calendar list (positioned on the active field's date)
// and its columns; the field takes the `DATA` of the row chosen.
struct DateLookup {
    std::function<kv::db::Dataset*()> calendar;
    std::vector<GridColumn> columns;
    QString caption = QStringLiteral("Selecione a Data");
};

// The production week and weekday of each limit of a date pair, beside its
// row: the from-limit's boxes, then the to-limit's.
struct WeekBoxesSpec {
    WeekBoxes::Look from; // "Edit_SemEnt1", "Edit_DiaSemEnt1"
    WeekBoxes::Look to;
    // Shown again as a field's editing finishes; otherwise after its valid
    // exit (before the form's own `AfterLeave`).
    bool onEditingFinished = false;
    // The week and weekday of a date; none leaves the boxes empty (the
    // lookup says why when it should).
    std::function<std::optional<std::pair<QString, QString>>(const QDate&)> weekOf;
};

// Makes a limit field `characters` wide, or wider where one of the values
// it is given by default would not show whole with room before its right
// border: the to-limit "ZZZZ..." of sixteen capitals is wider than sixteen
// average characters. Every limit field is sized so, in the block below and
// in the forms that lay their limits out themselves.
void setLimitFieldWidth(QLineEdit* field, int characters, const QStringList& defaults);

// The range-limits block of a selection form: its rows of from/to fields
// over a kv::text::RangeLimits, the exit checks of every field (warnings by
// message box or status bar, the focus moves), the popup menus and keys of
// the lookups. The form places the block, asks the limits for its selection
// and says how its selection is reopened.
class RangeLimitsBlock : public QWidget {
    Q_OBJECT
public:
    RangeLimitsBlock(Form& form, std::vector<kv::text::LimitPair> pairs, std::vector<LimitFields> fields,
                     QWidget* parent = nullptr);

    kv::text::RangeLimits& limits() { return m_limits; }
    const kv::text::RangeLimits& limits() const { return m_limits; }

    // Run when a valid exit reopens the selection.
    void setReopen(std::function<void()> reopen) { m_reopen = std::move(reopen); }
    void setDateLookup(DateLookup lookup) { m_dateLookup = std::move(lookup); }
    // Run after a field's valid exit (and the reopening it asked for).
    using AfterLeave = std::function<void(const QString& pair, kv::text::LimitSide side)>;
    void setAfterLeave(AfterLeave afterLeave) { m_afterLeave = std::move(afterLeave); }

    // Every limit and field back to its default.
    void showDefaults();
    // Reads every field as leaving it does, in order, with its messages
    // (before a print or a run over the selection), the focus not moved;
    // false at the first one refused, which then has the focus: the work
    // asked for is not done with a limit the user was told is wrong.
    bool readAll();

    // Puts `widget` at the end of the pair's row.
    void addBeside(const QString& pair, QWidget* widget);
    // Shows the week and weekday of each limit of a date pair beside it.
    void addWeekBoxes(const QString& pair, WeekBoxesSpec spec);
    // The week and weekday of the side's date as its field holds it (empty
    // boxes for no date).
    void showWeek(const QString& pair, kv::text::LimitSide side);

    QLineEdit* fromField(const QString& pair) const;
    QLineEdit* toField(const QString& pair) const;

private:
    struct Row {
        explicit Row(LimitFields fields) : spec(std::move(fields)) {}
        LimitFields spec;
        QLineEdit* from = nullptr;
        QLineEdit* to = nullptr;
        QLabel* name = nullptr;
        std::optional<WeekBoxesSpec> weeks;
        WeekBoxes* fromWeek = nullptr;
        WeekBoxes* toWeek = nullptr;
    };
    const Row& row(const QString& pair) const;
    QLineEdit* makeField(const QString& objectName, const LimitFields& spec);
    void addLookups(Row& row, QLineEdit* field, kv::text::LimitSide side);
    bool leave(const Row& row, kv::text::LimitSide side, bool showMessages);
    void lookup(const Row& row, QLineEdit* field, kv::text::LimitSide side, const LimitLookup& lookup);
    void chooseDate();
    void showName(const Row& row);

    Form& m_form;
    kv::text::RangeLimits m_limits;
    std::vector<Row> m_rows;
    std::function<void()> m_reopen;
    AfterLeave m_afterLeave;
    DateLookup m_dateLookup;
    QPointer<QLineEdit> m_activeDate;
    QGridLayout* m_grid = nullptr;
};

} // namespace kv::ui
