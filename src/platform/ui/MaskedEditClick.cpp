#include "platform/ui/MaskedEditClick.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace kv::ui {

namespace {

// Which positions of the text shown take a character typed, read from the
// mask as Qt reads it: a backslash makes the next character a separator,
// case marks and the reserved brackets take no position.
std::vector<bool> typedPositions(const QString& mask)
{
    static const QString typed = QStringLiteral("AaNnXx9D0dHhBb#");
    static const QString noPosition = QStringLiteral("!<>{}[]");
    std::vector<bool> positions;
    bool escaped = false;
    for (const QChar c : mask) {
        if (escaped) {
            positions.push_back(false);
            escaped = false;
        } else if (c == u'\\') {
            escaped = true;
        } else if (!noPosition.contains(c)) {
            positions.push_back(typed.contains(c));
        }
    }
    return positions;
}

// Where the cursor of a masked edit goes after a click left it at `clicked`:
// on the first blank when only blanks lie between it and the click, else
// where the click put it.
int cursorAfterClick(const QLineEdit& edit, int clicked)
{
    // inputMask() is always the mask, a semicolon and the blank character.
    const QString full = edit.inputMask();
    const QString mask = full.chopped(2);
    const QChar blank = full.back();
    const std::vector<bool> positions = typedPositions(mask);
    const QString shown = edit.displayText();
    const qsizetype end = std::min({qsizetype(clicked), shown.size(), qsizetype(positions.size())});
    int firstBlank = -1;
    for (int i = 0; i < end; ++i) {
        if (!positions[std::size_t(i)])
            continue;
        if (shown.at(i) != blank)
            firstBlank = -1; // a typed character after a blank: the click is among what is typed
        else if (firstBlank < 0)
            firstBlank = i;
    }
    return firstBlank < 0 ? clicked : firstBlank;
}

class MaskedEditClickFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // On the release, once the edit has placed its cursor and any selection
    // of the press, a double click or a drag is known.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit || edit->inputMask().isEmpty() || edit->hasSelectedText())
            return false;
        const int clicked = edit->cursorPosition();
        const int wanted = cursorAfterClick(*edit, clicked);
        if (wanted != clicked)
            edit->setCursorPosition(wanted);
        return false;
    }
};

} // namespace

void MaskedEditClick::install()
{
    static QPointer<MaskedEditClickFilter> filter;
    if (filter || !qApp)
        return;
    filter = new MaskedEditClickFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace kv::ui
