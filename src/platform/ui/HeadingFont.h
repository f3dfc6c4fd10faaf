#pragma once

class QWidget;

namespace kv::ui {

// A heading in the desktop's font, `scale` times its size and bold: a font
// or size named here would not follow a desktop whose font is larger.
void makeHeading(QWidget* widget, double scale = 1.5);

} // namespace kv::ui
