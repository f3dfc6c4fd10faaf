/*
 * A frameless splash with a heading, the large logo text and the maker's web page address on
 * black, centred on the primary screen.
 */
#include "shell/forms/SplashWindow.h"
#include "platform/ui/HeadingFont.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace kv::shell {

const QString SplashWindow::kClassName = QStringLiteral("TKAVAPMENU");

// Declared in the header so windows other than the splash can show the same address.
QString makerWebAddress() { return QStringLiteral("https://www.palvexworks.pt"); }

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(kClassName);
    // The picture's size, larger where the font's texts need more room.
    setMinimumSize(258, 181);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("background: black; color: white;"));

    auto* caption = new QLabel(QStringLiteral("Indústrias de Kavorimeta"), this);
    caption->setObjectName(QStringLiteral("LabelCaption"));
    caption->setAlignment(Qt::AlignCenter);
    kv::ui::makeHeading(caption);
    auto* logo = new QLabel(QStringLiteral("KAVORIMETAS"), this);
    logo->setObjectName(QStringLiteral("ImageLogo"));
    logo->setAlignment(Qt::AlignCenter);
    kv::ui::makeHeading(logo, 2.0);
    logo->setStyleSheet(QStringLiteral("color: rgb(175, 202, 228);"));
    auto* page = new QLabel(QStringLiteral("Consulte a nossa página : "), this);
    auto* address = new QLabel(makerWebAddress(), this);
    address->setObjectName(QStringLiteral("LabelWeb"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    // The logo takes the layout's stretch, so any extra height goes to it.
    layout->addWidget(logo, 1);
    layout->addWidget(page);
    layout->addWidget(address);

    // adjustSize runs first so rect() has the final size when centring; without a primary screen
    // the window stays where Qt puts it.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

} // namespace kv::shell
