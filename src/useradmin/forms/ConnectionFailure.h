#pragma once

#include "platform/db/DbError.h"

#include <QtGlobal>

namespace kv::useradmin {

// What the manager reads when a database cannot be connected: the program's
// own sentence and what to check. The engine's words go to the log only.
inline QString connectionFailure(const db::DbError& error)
{
    if (error.driverText().isEmpty())
        return error.text();
    qWarning("%s", qUtf8Printable(error.fullText()));
    return error.text()
           + QStringLiteral("\nVerifique o utilizador e a palavra passe da base de dados e se o servidor está "
                            "disponível.");
}

} // namespace kv::useradmin
