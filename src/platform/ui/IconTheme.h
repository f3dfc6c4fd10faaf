#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kv::ui {

// One folder of an icon theme, as its index describes it (sizes in pixels).
struct IconThemeFolder {
    enum class Type { Fixed, Scalable, Threshold };
    QString path; // inside the theme, "24x24/actions"
    Type type = Type::Threshold;
    int size = 0;
    int minSize = 0;
    int maxSize = 0;
    int threshold = 2;

    bool matches(int pixels) const;
    // How far a picture of this folder is from `pixels`: negative when it
    // is larger (drawn smaller), positive when smaller, 0 when it matches.
    int distance(int pixels) const;
};

// A picture file of a theme icon and the folder it is in.
struct IconThemeFile {
    QString path;
    IconThemeFolder folder;
    bool scalable() const { return path.endsWith(QLatin1String(".svg")); }
};

// The desktop's icon themes as the freedesktop icon theme rules look a name
// up: the current theme and the themes it inherits, the fallback theme and
// its, hicolor last. Each theme's index is read the first time the look-up
// reaches it, and a theme's icon cache (icon-theme.cache, when it is not
// older than the theme) answers which folders hold a name without a file
// system call per folder. Qt's own look-up reads every theme's index through
// its settings parser and, for each picture file, asks every installed image
// format plugin whether it reads it, which loads them all and their libraries.
//
// `files` answers with the pictures of the first theme that has the name:
// rasters before scalable ones, as the index lists the folders. Pictures of
// folders for other screen scales are left out.
class IconTheme {
public:
    IconTheme(QStringList searchPaths, QString theme, QString fallback);
    ~IconTheme();
    IconTheme(const IconTheme&) = delete;
    IconTheme& operator=(const IconTheme&) = delete;

    std::vector<IconThemeFile> files(const QString& name);

    // The one the application's icon settings name (QIcon's search paths,
    // theme and fallback theme), made again when those change.
    static IconTheme& current();

private:
    struct Theme;
    Theme* theme(const QString& name);
    // The themes before hicolor, in the order they are looked in.
    std::vector<Theme*> chain();

    QStringList m_searchPaths;
    QString m_theme;
    QString m_fallback;
    std::vector<std::unique_ptr<Theme>> m_themes;
    std::vector<Theme*> m_chain;
    bool m_chained = false;
    Theme* m_hicolor = nullptr;
    bool m_hicolorRead = false;
};

} // namespace kv::ui
