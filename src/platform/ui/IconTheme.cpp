/*
 * Finds the files of an icon name in the desktop's freedesktop icon themes. current() keeps one
 * IconTheme and rebuilds it when Qt's search paths, theme or fallback change. chain() loads, once,
 * the theme and the fallback with their inherited themes, depth first; each Theme reads its
 * index.theme for the folders of scale 1, and per search path an icon-theme.cache when it is no
 * older than the folder. files() asks the themes in chain order, the first with any file winning,
 * and then hicolor, loaded only when first needed. Raster files come before scalable ones.
 */
#include "platform/ui/IconTheme.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QIcon>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace kv::ui {

// Fixed wants the exact size, Scalable anything in MinSize..MaxSize, Threshold anything within
// Threshold of Size: Size 24, Threshold 2 matches 22 to 26.
bool IconThemeFolder::matches(int pixels) const
{
    switch (type) {
    case Type::Fixed: return pixels == size;
    case Type::Scalable: return minSize <= pixels && pixels <= maxSize;
    case Type::Threshold: return size - threshold <= pixels && pixels <= size + threshold;
    }
    // Reached only by a value outside the enum.
    return false;
}

// Signed, negative when the icon wanted is smaller, 0 inside the folder's range; a Threshold
// folder outside its band is measured from MinSize or MaxSize, both equal to Size unless the index
// gives them: Size 24, Threshold 2, wanting 20 gives -4, wanting 30 gives 6.
int IconThemeFolder::distance(int pixels) const
{
    switch (type) {
    case Type::Fixed: return pixels - size;
    case Type::Scalable:
        if (pixels < minSize)
            return pixels - minSize;
        return pixels > maxSize ? pixels - maxSize : 0;
    case Type::Threshold:
        if (pixels < size - threshold)
            return pixels - minSize;
        return pixels > size + threshold ? pixels - maxSize : 0;
    }
    return 0;
}

namespace {

constexpr const char* Suffixes[] = {".png", ".xpm", ".svg"};

// The icon cache's flags for the suffixes above, in their order.
constexpr quint16 SuffixFlags[] = {4, 1, 2};

// The last change in nanoseconds, -1 when stat fails; -1 also serves as "no such folder" and as
// "no cache", being below any real time.
qint64 modified(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

// A theme's icon cache: which of its folders hold a picture of a name, and in
// which formats. Every offset is checked against the file, so a cut or
// damaged cache answers nothing rather than reading past its end.
class IconCache {
public:
    // Under 12 bytes there is no room for the leading word and the two offsets read at 4 and 8;
    // over 1 GiB offsets might not fit quint32. The leading word must be 1 and the folder list
    // must read whole, or the cache counts as invalid.
    explicit IconCache(const QString& file) : m_file(file)
    {
        if (!m_file.open(QIODevice::ReadOnly) || m_file.size() < 12 || m_file.size() > (1 << 30))
            return;
        // The mapping lives as long as m_file; a failed map leaves m_data null and the cache
        // invalid.
        m_data = m_file.map(0, m_file.size());
        m_size = quint32(m_file.size());
        if (m_data && (word(0) != 1 || !folderNames()))
            m_data = nullptr;
    }
    bool valid() const { return m_data != nullptr; }

    // The folders (inside the theme) holding `name`, each with its formats.
    std::vector<std::pair<QString, quint16>> folders(const QByteArray& name) const
    {
        std::vector<std::pair<QString, quint16>> found;
        if (!m_data || name.isEmpty())
            return found;
        // The hash table starts with its bucket count, then one offset per bucket; each chained
        // entry holds the next entry's offset, its name's offset and its image list's offset.
        const quint32 hash = long32(4);
        const quint32 buckets = long32(hash);
        // A count of 0 would divide by zero, and the bucket offsets must all lie in the file.
        if (buckets == 0 || !fits(hash + 4, quint64(buckets) * 4))
            return found;
        quint32 icon = long32(hash + 4 + 4 * (nameHash(name) % buckets));
        // 0xffffffff ends a chain and is also what long32 gives for a read past the end, so a bad
        // link ends the walk; the step bound stops a chain that loops.
        for (int steps = 0; icon != 0xffffffff && fits(icon, 12) && steps < 100000; ++steps) {
            const char* iconName = text(long32(icon + 4));
            if (iconName && name == iconName) {
                const quint32 list = long32(icon + 8);
                const quint32 count = fits(list, 4) ? long32(list) : 0;
                // The image list is a count followed by 8 bytes per image: a folder index and its
                // format flags.
                if (!fits(list + 4, quint64(count) * 8))
                    return found;
                for (quint32 i = 0; i < count; ++i) {
                    const quint16 folder = word(list + 4 + 8 * i);
                    // Folder indexes outside the folder list are skipped.
                    if (folder < m_folders.size())
                        found.emplace_back(m_folders[folder], word(list + 4 + 8 * i + 2));
                }
                return found;
            }
            icon = long32(icon);
        }
        return found;
    }

private:
    // Added in 64 bits so a large offset cannot wrap round and pass.
    bool fits(quint64 offset, quint64 length) const { return offset + length <= m_size; }
    quint16 word(quint32 offset) const
    {
        // Numbers in the cache are big-endian; a read past the end gives 0.
        return fits(offset, 2) ? quint16(m_data[offset] << 8 | m_data[offset + 1]) : 0;
    }
    quint32 long32(quint32 offset) const
    {
        return fits(offset, 4) ? quint32(m_data[offset]) << 24 | quint32(m_data[offset + 1]) << 16
                                     | quint32(m_data[offset + 2]) << 8 | quint32(m_data[offset + 3])
                               : 0xffffffff;
    }
    // A string of the cache, null unless it ends inside the file.
    const char* text(quint32 offset) const
    {
        if (!fits(offset, 1))
            return nullptr;
        const auto* start = reinterpret_cast<const char*>(m_data + offset);
        // The terminator must lie inside the file, or the string could run past the mapping.
        return std::memchr(start, 0, m_size - offset) ? start : nullptr;
    }
    bool folderNames()
    {
        // The folder list is a count followed by one string offset per folder; a single unreadable
        // name makes the whole cache invalid.
        const quint32 list = long32(8);
        const quint32 count = fits(list, 4) ? long32(list) : 0;
        if (!fits(list + 4, quint64(count) * 4))
            return false;
        for (quint32 i = 0; i < count; ++i) {
            const char* name = text(long32(list + 4 + 4 * i));
            if (!name)
                return false;
            m_folders << QString::fromUtf8(name);
        }
        return true;
    }
    // The cache's hash of a name, over signed characters.
    static quint32 nameHash(const QByteArray& name)
    {
        const auto* p = reinterpret_cast<const signed char*>(name.constData());
        // Starts with the first character and multiplies by 31 for each next one: "ab" gives 97 *
        // 31 + 98 = 3105; bytes above 127 count negative. The name is never empty here and
        // QByteArray data ends in a zero.
        quint32 h = quint32(*p);
        for (++p; *p; ++p)
            h = (h << 5) - h + quint32(*p);
        return h;
    }

    QFile m_file;
    const uchar* m_data = nullptr;
    quint32 m_size = 0;
    QStringList m_folders;
};

struct IconTheme::Theme {
    // bases and caches run in step, one entry per search path holding the theme's folder.
    QStringList bases; // the theme's folder in each search path that has one
    std::vector<IconThemeFolder> folders;
    QHash<QString, int> folderIndex;
    QStringList inherits;
    std::vector<std::unique_ptr<IconCache>> caches; // per base; null where stale or absent

    // Reads the index: the [Icon Theme] group's folders and parents, and each
    // folder's own group. Folders for other screen scales are left out.
    bool readIndex(const QString& file)
    {
        QFile index(file);
        if (!index.open(QIODevice::ReadOnly))
            return false;
        const QByteArray all = index.readAll();
        struct Group {
            IconThemeFolder folder;
            bool sized = false, minimum = false, maximum = false;
            int scale = 1;
        };
        QHash<QByteArray, Group> groups;
        QList<QByteArray> listed;
        Group* group = nullptr;
        bool header = false;
        for (const QByteArray& raw : all.split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            // A group header; a group other than "Icon Theme" is created on first mention, and
            // keys read until the next header go to it.
            if (line.startsWith('[') && line.endsWith(']')) {
                const QByteArray name = line.mid(1, line.size() - 2);
                header = name == "Icon Theme";
                group = header ? nullptr : &groups[name];
                continue;
            }
            const qsizetype equals = line.indexOf('=');
            // Lines with no '=' or an empty key are skipped.
            if (equals <= 0)
                continue;
            const QByteArray key = line.left(equals).trimmed();
            const QByteArray value = line.mid(equals + 1).trimmed();
            if (header) {
                if (key == "Directories")
                    listed = value.split(',');
                else if (key == "Inherits")
                    for (const QByteArray& parent : value.split(','))
                        if (!parent.trimmed().isEmpty())
                            inherits << QString::fromUtf8(parent.trimmed());
                continue;
            }
            if (!group)
                continue;
            // A value that is not a number reads as 0.
            const int number = value.toInt();
            if (key == "Size")
                group->folder.size = number, group->sized = true;
            else if (key == "MinSize")
                group->folder.minSize = number, group->minimum = true;
            else if (key == "MaxSize")
                group->folder.maxSize = number, group->maximum = true;
            else if (key == "Threshold")
                group->folder.threshold = number;
            else if (key == "Scale")
                group->scale = number;
            else if (key == "Type")
                group->folder.type = value == "Fixed"      ? IconThemeFolder::Type::Fixed
                                     : value == "Scalable" ? IconThemeFolder::Type::Scalable
                                                           : IconThemeFolder::Type::Threshold;
        }
        // Only folders in Directories are kept, in that order, and only those with a group that
        // has a Size and Scale 1; a missing MinSize or MaxSize takes the Size.
        for (const QByteArray& name : listed) {
            const QByteArray trimmed = name.trimmed();
            const auto found = groups.constFind(trimmed);
            if (trimmed.isEmpty() || found == groups.constEnd() || !found->sized || found->scale != 1)
                continue;
            IconThemeFolder folder = found->folder;
            folder.path = QString::fromUtf8(trimmed);
            if (!found->minimum)
                folder.minSize = folder.size;
            if (!found->maximum)
                folder.maxSize = folder.size;
            folderIndex.insert(folder.path, int(folders.size()));
            folders.push_back(folder);
        }
        return true;
    }

    std::vector<IconThemeFile> files(const QString& name) const
    {
        std::vector<std::pair<int, QString>> found; // folder index, file
        const QByteArray key = name.toUtf8();
        for (int b = 0; b < bases.size(); ++b) {
            // With a cache, the cache alone says which folders and formats hold the name; folders
            // it names but the index left out (another scale, say) are skipped.
            if (const IconCache* cache = caches[b].get()) {
                for (const auto& [folder, flags] : cache->folders(key)) {
                    const auto index = folderIndex.constFind(folder);
                    if (index == folderIndex.constEnd())
                        continue;
                    for (int s = 0; s < 3; ++s)
                        if (flags & SuffixFlags[s])
                            found.emplace_back(*index, bases[b] + QLatin1Char('/') + folder + QLatin1Char('/') + name
                                                           + QLatin1String(Suffixes[s]));
                }
                continue;
            }
            // Without a cache every folder and suffix is tried on disk, png, xpm, then svg.
            for (int f = 0; f < int(folders.size()); ++f)
                for (const char* suffix : Suffixes) {
                    const QString file =
                        bases[b] + QLatin1Char('/') + folders[f].path + QLatin1Char('/') + name + QLatin1String(suffix);
                    if (QFile::exists(file))
                        found.emplace_back(f, file);
                }
        }
        std::vector<IconThemeFile> result;
        for (const auto& [folder, file] : found)
            result.push_back({file, folders[folder]});
        // Rasters first, each kind in the index's order of folders.
        std::stable_sort(result.begin(), result.end(),
                         [](const IconThemeFile& a, const IconThemeFile& b) { return !a.scalable() && b.scalable(); });
        return result;
    }
};

IconTheme::IconTheme(QStringList searchPaths, QString theme, QString fallback)
    : m_searchPaths(std::move(searchPaths)), m_theme(std::move(theme)), m_fallback(std::move(fallback))
{
}

IconTheme::~IconTheme() = default;

// Each search path holding the folder adds a base, and the first one with index.theme supplies the
// index; with no readable index the theme is dropped. m_themes owns every theme loaded.
IconTheme::Theme* IconTheme::theme(const QString& name)
{
    auto theme = std::make_unique<Theme>();
    QString indexFile;
    for (const QString& path : m_searchPaths) {
        const QString base = path + QLatin1Char('/') + name;
        const qint64 folderTime = modified(base);
        if (folderTime < 0)
            continue;
        theme->bases << base;
        if (indexFile.isEmpty() && QFile::exists(base + QLatin1String("/index.theme")))
            indexFile = base + QLatin1String("/index.theme");
        // A cache older than its theme's folder may miss pictures added since.
        const QString cacheFile = base + QLatin1String("/icon-theme.cache");
        std::unique_ptr<IconCache> cache;
        // A missing cache (-1) or one older than its folder is not used; null still goes in so
        // caches stays in step with bases.
        if (modified(cacheFile) >= folderTime) {
            cache = std::make_unique<IconCache>(cacheFile);
            if (!cache->valid())
                cache.reset();
        }
        theme->caches.push_back(std::move(cache));
    }
    if (indexFile.isEmpty() || !theme->readIndex(indexFile))
        return nullptr;
    m_themes.push_back(std::move(theme));
    return m_themes.back().get();
}

std::vector<IconTheme::Theme*> IconTheme::chain()
{
    // Built once per IconTheme; current() makes a new one when Qt's settings change.
    if (m_chained)
        return m_chain;
    m_chained = true;
    const QString hicolor = QStringLiteral("hicolor");
    QStringList visited;
    // Depth first, each theme before the themes it inherits; hicolor, which
    // every theme inherits, after all of them.
    std::function<void(const QString&)> visit = [&](const QString& name) {
        // visited stops inheritance cycles and repeats, and hicolor is left to files(). A theme
        // that fails to load stays visited, and its parents are not followed.
        if (name.isEmpty() || name == hicolor || visited.contains(name))
            return;
        visited << name;
        Theme* t = theme(name);
        if (!t)
            return;
        m_chain.push_back(t);
        for (const QString& parent : t->inherits)
            visit(parent);
    };
    // The fallback and its parents come after every theme reached from the chosen theme.
    visit(m_theme);
    visit(m_fallback);
    return m_chain;
}

std::vector<IconThemeFile> IconTheme::files(const QString& name)
{
    if (name.isEmpty())
        return {};
    for (Theme* t : chain()) {
        std::vector<IconThemeFile> found = t->files(name);
        // The first theme with any file of the name wins, whatever sizes it holds.
        if (!found.empty())
            return found;
    }
    // hicolor's index is the longest by far; read only when a name is
    // looked for there.
    if (!m_hicolorRead) {
        m_hicolorRead = true;
        // Tried once: when hicolor cannot be loaded it stays null and later calls return nothing
        // from it.
        m_hicolor = theme(QStringLiteral("hicolor"));
    }
    return m_hicolor ? m_hicolor->files(name) : std::vector<IconThemeFile>{};
}

IconTheme& IconTheme::current()
{
    // A reference returned holds only until a later call finds the paths or names changed and
    // replaces the object.
    static std::unique_ptr<IconTheme> theme;
    const QStringList paths = QIcon::themeSearchPaths();
    const QString name = QIcon::themeName();
    const QString fallback = QIcon::fallbackThemeName();
    if (!theme || theme->m_searchPaths != paths || theme->m_theme != name || theme->m_fallback != fallback)
        theme = std::make_unique<IconTheme>(paths, name, fallback);
    return *theme;
}

} // namespace kv::ui
