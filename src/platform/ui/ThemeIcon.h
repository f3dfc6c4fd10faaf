#pragma once

#include <QIcon>
#include <QStringList>

namespace kv::ui {

// A picture of the desktop's icon theme by its freedesktop name; the first
// of `names` that the theme has, so a name some themes lack can fall back on
// an older one. Where the desktop has no theme (or only the bare hicolor
// one), the distribution's Tango theme stands in; a name that theme lacks is
// looked up in Adwaita. A null icon when no theme has any of the names.
QIcon themeIcon(const QStringList& names);
inline QIcon themeIcon(const QString& name) { return themeIcon(QStringList{name}); }

} // namespace kv::ui
