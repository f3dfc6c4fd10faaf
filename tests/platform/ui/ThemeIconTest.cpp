// The program's own look-up of theme icons: the pictures Qt's look-up would
// draw from the installed themes, the file each size is drawn from, the
// order of themes, and damaged theme files read without harm.
#include "platform/ui/IconTheme.h"
#include "platform/ui/ThemeIcon.h"
#include "platform/ui/ThemeIconEngine.h"
#include "support/Scenario.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kv::ui::IconTheme;

// On the themes the programs install: where Qt's look-up and ours both have
// a picture of exactly the size asked, they draw the same pixels.
TEST(ThemeIcon, DrawsWhatQtsLookUpDrawsFromTheInstalledThemes)
{
    kv::test::Scenario scenario;
    struct Case {
        const char* name;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        {"go-previous", {16, 22, 24, 32}}, // the current theme's rasters
        {"accessories-text-editor", {16, 24, 32}}, // a start page tile
        {"emblem-default", {24, 48}}, // only in the fallback theme
        {"document-save-as", {16, 22, 24, 32}},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const QIcon ours = kv::ui::themeIcon(name); // chooses the themes as the programs do
        const QIcon qts = QIcon::fromTheme(name);
        ASSERT_FALSE(qts.isNull()) << c.name;
        ASSERT_FALSE(ours.isNull()) << c.name;
        for (const int size : c.sizes)
            EXPECT_EQ(ours.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32),
                      qts.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32))
                << c.name << " " << size;
    }
    EXPECT_TRUE(kv::ui::themeIcon(QStringLiteral("no-such-picture-anywhere")).isNull());
}

// A theme made in a temporary folder: pictures of one colour per file, so the
// file a size was drawn from shows in its pixels.
class ThemeFolder {
public:
    ThemeFolder() { EXPECT_TRUE(m_root.isValid()); }
    QString path() const { return m_root.path(); }

    void index(const QString& theme, const QString& text)
    {
        write(theme + QStringLiteral("/index.theme"), text.toUtf8());
    }
    void picture(const QString& theme, const QString& file, int side, QColor colour)
    {
        const QString path = m_root.path() + QLatin1Char('/') + theme + QLatin1Char('/') + file;
        QDir().mkpath(QFileInfo(path).path());
        if (file.endsWith(QLatin1String(".svg"))) {
            write(theme + QLatin1Char('/') + file,
                  QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%1'>"
                                 "<rect width='%1' height='%1' fill='%2'/></svg>")
                      .arg(side)
                      .arg(colour.name())
                      .toUtf8());
            return;
        }
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, "PNG"));
    }
    void write(const QString& file, const QByteArray& bytes)
    {
        const QString path = m_root.path() + QLatin1Char('/') + file;
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

private:
    QTemporaryDir m_root;
};

const QString ThreeSizes = QStringLiteral("[Icon Theme]\nName=T\nDirectories=16x16/apps,32x32/apps,scalable/apps\n%1\n"
                                          "[16x16/apps]\nSize=16\nType=Fixed\n"
                                          "[32x32/apps]\nSize=32\nType=Fixed\n"
                                          "[scalable/apps]\nSize=48\nType=Scalable\nMinSize=40\nMaxSize=256\n");

QColor drawnColour(const QIcon& icon, int side)
{
    const QImage image = icon.pixmap(side, side).toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

QIcon iconOf(IconTheme& theme, const QString& name)
{
    std::vector<kv::ui::IconThemeFile> files = theme.files(name);
    return files.empty() ? QIcon() : QIcon(new kv::ui::ThemeIconEngine(name, std::move(files)));
}

// Each size is drawn from the picture that fits it; between two, the larger
// one drawn smaller; past the rasters, the scalable one.
TEST(ThemeIcon, EachSizeIsDrawnFromThePictureThatFitsIt)
{
    kv::test::Scenario scenario;
    ThemeFolder folder;
    folder.index(QStringLiteral("T"), ThreeSizes.arg(QString()));
    folder.picture(QStringLiteral("T"), QStringLiteral("16x16/apps/box.png"), 16, Qt::red);
    folder.picture(QStringLiteral("T"), QStringLiteral("32x32/apps/box.png"), 32, Qt::green);
    folder.picture(QStringLiteral("T"), QStringLiteral("scalable/apps/box.svg"), 48, Qt::blue);
    IconTheme theme({folder.path()}, QStringLiteral("T"), {});
    const QIcon icon = iconOf(theme, QStringLiteral("box"));
    const struct {
        int side;
        QColor colour;
        int drawn;
    } cases[] = {
        {16, Qt::red, 16}, {32, Qt::green, 32}, {24, Qt::green, 24}, // 32 drawn smaller, not 16 drawn larger
        {8, Qt::red, 8},   {64, Qt::blue, 64},  {40, Qt::blue, 40},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drawnColour(icon, c.side), c.colour) << c.side;
        EXPECT_EQ(icon.pixmap(c.side, c.side).width(), c.drawn) << c.side;
    }
}

// The current theme before the themes it inherits, those before the fallback
// theme, hicolor last; a theme named but not installed is passed over.
TEST(ThemeIcon, ThemesAreLookedInInTheirOrder)
{
    kv::test::Scenario scenario;
    ThemeFolder folder;
    const QString oneSize = QStringLiteral("[Icon Theme]\nName=X\nDirectories=16x16/apps\n%1\n[16x16/apps]\nSize=16\n");
    folder.index(QStringLiteral("Kid"), oneSize.arg(QStringLiteral("Inherits=Missing,Parent")));
    folder.index(QStringLiteral("Parent"), oneSize.arg(QString()));
    folder.index(QStringLiteral("Fallback"), oneSize.arg(QString()));
    folder.index(QStringLiteral("hicolor"), oneSize.arg(QString()));
    const struct {
        const char* name;
        std::vector<const char*> themes; // that have it
        QColor expected;
    } cases[] = {
        {"kid-and-parent", {"Kid", "Parent"}, Qt::red},
        {"parent-only", {"Parent", "Fallback"}, Qt::green},
        {"fallback-and-hicolor", {"hicolor", "Fallback"}, Qt::blue},
        {"hicolor-only", {"hicolor"}, Qt::yellow},
    };
    const QHash<QString, QColor> colours{{QStringLiteral("Kid"), Qt::red},
                                         {QStringLiteral("Parent"), Qt::green},
                                         {QStringLiteral("Fallback"), Qt::blue},
                                         {QStringLiteral("hicolor"), Qt::yellow}};
    for (const auto& c : cases)
        for (const char* theme : c.themes)
            folder.picture(QString::fromLatin1(theme), QStringLiteral("16x16/apps/%1.png").arg(QLatin1String(c.name)),
                           16, colours.value(QString::fromLatin1(theme)));
    IconTheme theme({folder.path()}, QStringLiteral("Kid"), QStringLiteral("Fallback"));
    for (const auto& c : cases)
        EXPECT_EQ(drawnColour(iconOf(theme, QString::fromLatin1(c.name)), 16), c.expected) << c.name;
    EXPECT_TRUE(theme.files(QStringLiteral("nowhere")).empty());
}

// A theme's icon cache cut short, empty or of other bytes is passed over: the
// pictures are found in the theme's folders, nothing is read past its end.
TEST(ThemeIcon, ADamagedIconCacheIsPassedOver)
{
    kv::test::Scenario scenario;
    QFile real(QStringLiteral("/usr/share/icons/Tango/icon-theme.cache"));
    const QByteArray cache = real.open(QIODevice::ReadOnly) ? real.readAll() : QByteArray(4096, '\x01');
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"cut in half", cache.left(cache.size() / 2)},
        {"cut after its header", cache.left(16)},
        {"empty", QByteArray()},
        {"other bytes", QByteArray(4096, '\xff')},
        {"a header pointing past its end", QByteArray::fromHex("00010000fffffff0fffffff0") + QByteArray(64, '\0')},
    };
    for (const auto& c : cases) {
        ThemeFolder folder;
        folder.index(QStringLiteral("T"), ThreeSizes.arg(QString()));
        folder.picture(QStringLiteral("T"), QStringLiteral("16x16/apps/box.png"), 16, Qt::red);
        folder.write(QStringLiteral("T/icon-theme.cache"), c.bytes); // newer than the theme's folder
        IconTheme theme({folder.path()}, QStringLiteral("T"), {});
        EXPECT_EQ(drawnColour(iconOf(theme, QStringLiteral("box")), 16), QColor(Qt::red)) << c.what;
    }
}

} // namespace
