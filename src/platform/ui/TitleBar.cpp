#include "platform/ui/TitleBar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

namespace kv::ui {

namespace {

// The icon and three boxes of a common desktop's title bar, with its margins.
constexpr int TitleBarControls = 4 * 30 + 24;

} // namespace

int titleBarWidth(const QWidget* window)
{
    QString title = window->windowTitle();
    if (title.isEmpty())
        return 0;
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !title.contains(program))
        title += QStringLiteral(" \u2014 ") + program;
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + TitleBarControls;
}

} // namespace kv::ui
