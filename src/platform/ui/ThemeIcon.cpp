#include "platform/ui/ThemeIcon.h"

#include "platform/ui/IconTheme.h"
#include "platform/ui/ThemeIconEngine.h"

#include <QStandardPaths>

namespace kv::ui {

namespace {

void chooseThemes()
{
    // The distribution's icon folders, whatever the platform looked in.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                           QStandardPaths::LocateDirectory))
        if (!paths.contains(folder))
            paths << folder;
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        paths << QStringLiteral("/usr/share/icons");
    QIcon::setThemeSearchPaths(paths);
    // Tango has no zoom pictures; Adwaita, the other theme the program
    // installs, has them and most of what any theme lacks.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Tango"));
}

} // namespace

QIcon themeIcon(const QStringList& names)
{
    static const bool chosen = [] {
        chooseThemes();
        return true;
    }();
    (void)chosen;
    // Looked up by the program itself: see IconTheme.h.
    for (const QString& name : names) {
        std::vector<IconThemeFile> files = IconTheme::current().files(name);
        if (!files.empty())
            return QIcon(new ThemeIconEngine(name, std::move(files)));
    }
    return {};
}

} // namespace kv::ui
