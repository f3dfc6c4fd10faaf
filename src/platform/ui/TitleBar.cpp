/*
 * Estimates how wide a window must be to show its whole title, and holds the window at that width
 * through a spacer in its layout or, with no layout, through its minimum width.
 */
#include "platform/ui/TitleBar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QGridLayout>
#include <QWidget>

#include <algorithm>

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
    // The program's name is appended only when the title does not already contain it.
    if (!program.isEmpty() && !title.contains(program))
        title += QStringLiteral(" \u2014 ") + program;
    QFont font = QApplication::font();
    font.setBold(true);
    // Example: a title 200 pixels wide in bold comes to 200 + 144 = 344.
    return QFontMetrics(font).horizontalAdvance(title) + TitleBarControls;
}

void makeRoomForTitle(QWidget* window)
{
    const int width = titleBarWidth(window);
    QLayout* layout = window->layout();
    if (!layout) {
        window->setMinimumWidth(std::max(window->minimumWidth(), width));
        return;
    }
    const QMargins margins = layout->contentsMargins();
    // The spacer's width leaves out the layout's side margins, so spacer plus margins come to the
    // full width; in a grid it takes a new last row spanning every column.
    auto* room = new QSpacerItem(width - margins.left() - margins.right(), 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addItem(room, grid->rowCount(), 0, 1, grid->columnCount());
    else
        layout->addItem(room);
}

} // namespace kv::ui
