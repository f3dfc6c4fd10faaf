#include "platform/ui/FieldCaption.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>
#include <QRegularExpression>

#include <limits>

namespace kv::ui {

namespace {

// A label without a letter ("+", "%") joins fields on a line, it names none.
QString cleaned(QString text)
{
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    if (!text.contains(letter))
        return {};
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text.trimmed();
}

// The layout that holds `widget` itself, among its parent's.
QLayout* layoutHolding(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent)
        return nullptr;
    for (QLayout* layout : parent->findChildren<QLayout*>())
        if (layout->indexOf(widget) >= 0)
            return layout;
    return nullptr;
}

// The label before `field` in its layout: the cell to its left in a grid,
// the item before it in a row, its label in a form layout.
QLabel* labelBefore(const QWidget* field)
{
    QLayout* layout = layoutHolding(field);
    if (!layout)
        return nullptr;
    QLayoutItem* before = nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(field), &row, &column, &rows, &columns);
        before = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
    } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        return qobject_cast<QLabel*>(form->labelForField(const_cast<QWidget*>(field)));
    } else if (auto* row = qobject_cast<QBoxLayout*>(layout); row && row->direction() == QBoxLayout::LeftToRight) {
        const int index = row->indexOf(field);
        before = index > 0 ? row->itemAt(index - 1) : nullptr;
    }
    return before ? qobject_cast<QLabel*>(before->widget()) : nullptr;
}

bool isField(const QWidget* widget)
{
    if (widget->focusPolicy() == Qt::NoFocus)
        return false;
    if (qobject_cast<const QLineEdit*>(widget))
        return !qobject_cast<const QComboBox*>(widget->parentWidget())
               && !qobject_cast<const QAbstractSpinBox*>(widget->parentWidget());
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

} // namespace

void tieCaption(QLabel* label, QWidget* field)
{
    if (!label || !field)
        return;
    if (!label->buddy())
        label->setBuddy(field);
    label->setAlignment((label->alignment() & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft);
    if (QLayout* layout = layoutHolding(label);
        layout && (layout->itemAt(layout->indexOf(label))->alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignRight)
        layout->setAlignment(label, Qt::AlignLeft | Qt::AlignVCenter);
}

void tieCaptions(QWidget* window)
{
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    QSet<const QWidget*> named;
    for (const QLabel* label : labels)
        if (label->buddy())
            named.insert(label->buddy());
    for (QWidget* field : window->findChildren<QWidget*>()) {
        if (named.contains(field) || !isField(field))
            continue;
        QLabel* label = labelBefore(field);
        if (label && !label->buddy() && !cleaned(label->text()).isEmpty())
            tieCaption(label, field);
    }
}

QString fieldCaption(const QWidget* field)
{
    const QWidget* host = field ? field->parentWidget() : nullptr;
    if (!host)
        return {};
    for (const QLabel* label : field->window()->findChildren<QLabel*>())
        if (label->buddy() == field && !cleaned(label->text()).isEmpty())
            return cleaned(label->text());
    // Labels of the same container only: a page behind a tab shares the
    // coordinates but not the line.
    const QRect mine = field->geometry();
    const QLabel* best = nullptr;
    int distance = std::numeric_limits<int>::max();
    for (const QLabel* label : host->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (cleaned(label->text()).isEmpty())
            continue;
        const QRect theirs = label->geometry();
        if (theirs.left() >= mine.left() || theirs.bottom() < mine.top() || theirs.top() > mine.bottom())
            continue;
        const int gap = mine.left() - theirs.right();
        if (gap < distance) {
            distance = gap;
            best = label;
        }
    }
    return best ? cleaned(best->text()) : QString();
}

} // namespace kv::ui
