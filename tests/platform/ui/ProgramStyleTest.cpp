// The programs' style reads the extension arrows and the left and right
// arrows itself: the pictures must be the ones Qt draws, in every size it
// keeps, and reading them must load no image format plugin.
#include "platform/ui/ProgramStyle.h"
#include "support/Scenario.h"

#include <QApplication>
#include <QFile>

#include <vector>

namespace {

QByteArray mappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

TEST(ProgramStyle, ArrowsAreTheOnesQtDraws)
{
    kv::test::Scenario scenario; // installs the style, as the programs do
    const auto* style = dynamic_cast<kv::ui::ProgramStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    const QStyle* plain = style->baseStyle();
    // A second install keeps the style there.
    kv::ui::ProgramStyle::install();
    EXPECT_EQ(QApplication::style(), style);
    const QStyle::StandardPixmap arrows[] = {QStyle::SP_ToolBarHorizontalExtensionButton,
                                             QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_ArrowLeft,
                                             QStyle::SP_ArrowRight};
    // Qt's own reading loads every image format plugin; ours, none. Only
    // telling where this test runs first in its process.
    const QByteArray before = mappedLibraries();
    std::vector<QIcon> ours;
    for (const QStyle::StandardPixmap which : arrows) {
        ours.push_back(QApplication::style()->standardIcon(which));
        ours.back().pixmap(16, 16);
    }
    if (!before.contains("/imageformats/")) {
        EXPECT_FALSE(mappedLibraries().contains("/imageformats/"));
    }
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const QStyle::StandardPixmap which = arrows[i];
        const QIcon qts = plain->standardIcon(which);
        ASSERT_FALSE(qts.availableSizes().isEmpty()) << which;
        EXPECT_EQ(ours[i].availableSizes(), qts.availableSizes()) << which;
        for (const QSize& size : qts.availableSizes())
            EXPECT_EQ(ours[i].pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                      qts.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32))
                << which << " " << size.width();
    }
}

} // namespace
