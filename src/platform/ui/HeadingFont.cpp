/*
 * Scales a widget's own font and makes it bold, so headings grow with the desktop font.
 */
#include "platform/ui/HeadingFont.h"

#include <QFont>
#include <QWidget>

namespace kv::ui {

void makeHeading(QWidget* widget, double scale)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(true);
    widget->setFont(font);
}

} // namespace kv::ui
