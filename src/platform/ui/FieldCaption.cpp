#include "platform/ui/FieldCaption.h"

#include <QLabel>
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

} // namespace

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
