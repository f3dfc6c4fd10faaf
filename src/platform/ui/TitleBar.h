#pragma once

class QWidget;

namespace kv::ui {

// The width a window needs for the desktop to show its title whole: the
// title with the program's name the desktop adds after it, in the title
// bar's bold letters, beside the window's icon and its minimise, maximise
// and close boxes. A window narrower than this shows "Confi... metas".
int titleBarWidth(const QWidget* window);

// Holds a window at least that wide, its title set: a spacer in its layout
// (which a layout of fixed size or a message box also obeys), or its least
// width when it has none.
void makeRoomForTitle(QWidget* window);

} // namespace kv::ui
