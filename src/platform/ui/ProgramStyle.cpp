#include "platform/ui/ProgramStyle.h"

#include "platform/ui/ThemeIcon.h"

#include <QApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>

namespace kv::ui {

namespace {

// Qt's own pictures of the extension arrows, in each of their sizes.
QIcon extensionArrow(const char* name, std::initializer_list<int> sizes)
{
    QIcon icon;
    for (const int size : sizes) {
        QImageReader reader(
            QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(QLatin1String(name)).arg(size),
            "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

void ProgramStyle::install()
{
    if (!qApp || dynamic_cast<ProgramStyle*>(QApplication::style()))
        return;
    // Over the style the application would have had: the desktop's, or
    // the one its command line named.
    QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
}

QIcon ProgramStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    // The direction as the style itself takes it; a right-to-left arrow is its own.
    const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
    QIcon icon;
    if (which == SP_ToolBarHorizontalExtensionButton && direction == Qt::LeftToRight)
        icon = extensionArrow("toolbar-ext-h", {8, 16, 32});
    else if (which == SP_ToolBarVerticalExtensionButton)
        icon = extensionArrow("toolbar-ext-v", {5, 10, 20});
    // The theme's, as the style would take them (the calendars' month arrows).
    else if (which == SP_ArrowLeft)
        icon = themeIcon(QStringLiteral("go-previous"));
    else if (which == SP_ArrowRight)
        icon = themeIcon(QStringLiteral("go-next"));
    // Whatever Qt keeps elsewhere, as it draws it.
    return icon.isNull() ? QProxyStyle::standardIcon(which, option, widget) : icon;
}

} // namespace kv::ui
