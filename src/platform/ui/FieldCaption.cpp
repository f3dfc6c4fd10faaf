#include "platform/ui/FieldCaption.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QTextDocument>

#include <algorithm>
#include <functional>
#include <limits>

namespace kv::ui {

namespace {

// A label without a letter ("+", "%"), or a lone letter without a colon (the
// "x" between the measures of a box), joins fields on a line, it names none.
QString cleaned(QString text)
{
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    if (!text.contains(letter))
        return {};
    static const QRegularExpression joiner(QStringLiteral("^\\s*&?\\p{L}\\s*$"));
    if (joiner.match(text).hasMatch())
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

// The letter Alt reaches in a text that marks one with "&" ("&&" is an
// ampersand shown); null when it marks none.
QChar markedLetter(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].isLetterOrNumber() ? text[i + 1].toUpper() : QChar();
    }
    return {};
}

// What a caption without a letter of its own shows: every "&" is an
// ampersand, whether written doubled or alone.
QString shownText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("&&"), QLatin1String("&"));
    return shown;
}

// A letter Alt can type on any keyboard the program is used with.
bool typeable(QChar c) { return c.isLetter() && c.unicode() < 128; }

// The notebook pages (and other stacked pages) a widget lies on.
QList<QPair<const QStackedWidget*, const QWidget*>> pagesOf(const QWidget* widget)
{
    QList<QPair<const QStackedWidget*, const QWidget*>> pages;
    for (const QWidget* child = widget; child && !child->isWindow(); child = child->parentWidget())
        if (auto* stack = qobject_cast<const QStackedWidget*>(child->parentWidget()))
            pages.append({stack, child});
    return pages;
}

// Qt passes over the letters of what is hidden, so two widgets on different
// pages of one notebook may share a letter; anything else seen together may not.
bool seenTogether(const QWidget* a, const QWidget* b)
{
    for (const auto& [stack, page] : pagesOf(a))
        for (const auto& [otherStack, otherPage] : pagesOf(b))
            if (stack == otherStack && page != otherPage)
                return false;
    return true;
}

struct TakenLetter {
    const QWidget* owner;
    QChar letter;
};

// Every letter the window's own texts and keys already give Alt.
QList<TakenLetter> takenLetters(QWidget* window)
{
    QList<TakenLetter> taken;
    const auto take = [&taken](const QWidget* owner, QChar letter) {
        if (owner && !letter.isNull())
            taken.append({owner, letter.toUpper()});
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
            take(label, markedLetter(label->text()));
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            take(button, markedLetter(button->text()));
        else if (auto* box = qobject_cast<QGroupBox*>(widget))
            take(box, markedLetter(box->title()));
        else if (auto* tabs = qobject_cast<QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                take(tabs, markedLetter(tabs->tabText(i)));
    }
    for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
        const QKeySequence keys = shortcut->key();
        if (keys.count() == 1 && keys[0].keyboardModifiers() == Qt::AltModifier)
            take(qobject_cast<QWidget*>(shortcut->parent()), QChar(int(keys[0].key())));
    }
    return taken;
}

// The first letter of a word not yet taken, else any letter not taken; -1 when all are.
qsizetype freeLetter(const QString& shown, const std::function<bool(QChar)>& isTaken)
{
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (typeable(shown[i]) && (i == 0 || !shown[i - 1].isLetterOrNumber()) && !isTaken(shown[i].toUpper()))
            return i;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (typeable(shown[i]) && !isTaken(shown[i].toUpper()))
            return i;
    return -1;
}

// A caption the design gives no letter gets one of its own, so that Alt and
// a letter reach every captioned field, and no two things seen together
// answer the same letter. The words shown stay as they are.
void letterCaptions(QWidget* window)
{
    QList<TakenLetter> taken = takenLetters(window);
    // What shows with every page chooses first, then each page in turn.
    QList<QLabel*> labels = window->findChildren<QLabel*>();
    std::stable_sort(labels.begin(), labels.end(),
                     [](const QLabel* a, const QLabel* b) { return pagesOf(a).size() < pagesOf(b).size(); });
    for (QLabel* label : labels) {
        if (!label->buddy() || !markedLetter(label->text()).isNull() || label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            continue;
        const QString shown = shownText(label->text());
        const qsizetype at = freeLetter(shown, [&taken, label](QChar letter) {
            return std::any_of(taken.cbegin(), taken.cend(), [&](const TakenLetter& other) {
                return other.letter == letter && seenTogether(label, other.owner);
            });
        });
        QString text = shown;
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        if (at >= 0) {
            // Each ampersand before the letter now takes two characters.
            const qsizetype before = shown.left(at).count(QLatin1Char('&'));
            text.insert(at + before, QLatin1Char('&'));
            taken.append({label, shown[at].toUpper()});
        }
        if (text != label->text())
            label->setText(text);
    }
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
    letterCaptions(window);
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
