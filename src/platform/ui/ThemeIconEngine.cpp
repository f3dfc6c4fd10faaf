/*
 * Draws the icon of one theme name from the files found for it. best chooses the file for a side,
 * picture reads that file, and pixmap keeps each finished result keyed by file, size and mode.
 * paint and actualSize both go through the same choice. Pictures is held through a shared pointer,
 * so the files and both caches sit outside the engine object itself.
 */
#include "platform/ui/ThemeIconEngine.h"

#include <QApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <limits>

namespace kv::ui {

struct ThemeIconEngine::Pictures {
    QString name;
    std::vector<IconThemeFile> files;
    QHash<QString, QImage> read; // raster files as read
    QHash<QString, QPixmap> drawn; // by file, side and mode

    // A folder that matches the side wins at once. Otherwise a file with a negative distance
    // counts as larger and beats any non-negative one, however far; among files of the same kind
    // the smaller absolute distance wins. Returns nullptr only when there are no files.
    const IconThemeFile* best(int side) const
    {
        for (const IconThemeFile& file : files)
            if (file.folder.matches(side))
                return &file;
        // A larger picture drawn smaller keeps its detail; a smaller one
        // drawn larger would blur.
        const IconThemeFile* closest = nullptr;
        int closestDistance = std::numeric_limits<int>::max();
        bool closestLarger = false;
        for (const IconThemeFile& file : files) {
            const int distance = file.folder.distance(side);
            const bool larger = distance < 0;
            if (!closest || (larger && !closestLarger)
                || (larger == closestLarger && std::abs(distance) < closestDistance)) {
                closest = &file;
                closestDistance = std::abs(distance);
                closestLarger = larger;
            }
        }
        return closest;
    }

    // The text after the last dot, e.g. "x.png" gives "png"; a path with no dot gives the whole
    // path.
    static QByteArray format(const QString& path) { return path.section(QLatin1Char('.'), -1).toLatin1(); }

    // Read with the format its name says: asked to find the format itself,
    // Qt would first ask every image format plugin installed, loading them all.
    QImage picture(const IconThemeFile& file, const QSize& size)
    {
        // An SVG is read anew at every size asked, keeping its aspect: natural 48x32 asked at
        // 16x16 gives 16x10.
        if (file.scalable()) {
            QImageReader reader(file.path, "svg");
            reader.setAutoDetectImageFormat(false);
            const QSize natural = reader.size().isValid() ? reader.size() : size;
            reader.setScaledSize(natural.scaled(size, Qt::KeepAspectRatio));
            return reader.read();
        }
        auto it = read.find(file.path);
        if (it == read.end()) {
            QImageReader reader(file.path, format(file.path));
            reader.setAutoDetectImageFormat(false);
            // Each raster path is read once; a failed read caches a null image too, so it is not
            // tried again.
            it = read.insert(file.path, reader.read());
        }
        const QImage& image = *it;
        // Only shrinks: a smaller picture is returned at its own size, and paint centres it.
        if (image.width() > size.width() || image.height() > size.height())
            return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image;
    }

    QSize actualSize(const QSize& size)
    {
        // Same choice as pixmap. A raster reports its folder's side bounded by the request: folder
        // 32 asked 24x16 gives 24x16; folder 16 asked 24x24 gives 16x16.
        const IconThemeFile* file = best(qMax(size.width(), size.height()));
        if (!file)
            return {};
        if (file->scalable())
            return size;
        const int side = file->folder.size;
        return QSize(side, side).boundedTo(size);
    }
};

ThemeIconEngine::ThemeIconEngine(QString name, std::vector<IconThemeFile> files)
    : m_pictures(std::make_shared<Pictures>())
{
    m_pictures->name = std::move(name);
    m_pictures->files = std::move(files);
}

QPixmap ThemeIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State)
{
    const IconThemeFile* file = m_pictures->best(qMax(size.width(), size.height()));
    if (!file || size.isEmpty())
        return {};
    // The state is not part of the key, so every state shares one cached pixmap.
    const QString key =
        QStringLiteral("%1:%2x%3:%4").arg(file->path).arg(size.width()).arg(size.height()).arg(int(mode));
    if (const auto it = m_pictures->drawn.constFind(key); it != m_pictures->drawn.constEnd())
        return *it;
    QPixmap pixmap = QPixmap::fromImage(m_pictures->picture(*file, size));
    // Greyed and the other modes as the style draws them for any icon.
    if (mode != QIcon::Normal && !pixmap.isNull() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
    }
    m_pictures->drawn.insert(key, pixmap);
    return pixmap;
}

void ThemeIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    // Asks for device pixels: a 16x16 rect at ratio 2 asks for 32x32, drawn back into 16x16
    // logical pixels.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QPixmap picture = pixmap(rect.size() * ratio, mode, state);
    if (picture.isNull())
        return;
    picture.setDevicePixelRatio(ratio);
    // Centred in the rect: 20 wide with 16 shown leaves an offset of 2.
    const QSize shown = picture.size() / ratio;
    painter->drawPixmap(
        QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2, (rect.height() - shown.height()) / 2), shown),
        picture);
}

QSize ThemeIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) { return m_pictures->actualSize(size); }

QList<QSize> ThemeIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    // Each folder's size once, smallest first, a scalable picture's too.
    QList<int> sides;
    for (const IconThemeFile& file : m_pictures->files)
        if (!sides.contains(file.folder.size))
            sides << file.folder.size;
    std::sort(sides.begin(), sides.end());
    QList<QSize> sizes;
    for (const int side : sides)
        sizes << QSize(side, side);
    return sizes;
}

QString ThemeIconEngine::key() const { return QStringLiteral("kv-theme"); }

QIconEngine* ThemeIconEngine::clone() const { return new ThemeIconEngine(*this); }

bool ThemeIconEngine::isNull() { return m_pictures->files.empty(); }

QString ThemeIconEngine::iconName() { return m_pictures->name; }

} // namespace kv::ui
