#pragma once

#include <QString>
#include <QVariant>
#include <map>

namespace kv::ui {

// The key each table form class returns to, kept for a login session by the
// session's form context, so that nothing of a finished login reaches the next.
using RememberedKeys = std::map<QString, QVariant>;

} // namespace kv::ui
