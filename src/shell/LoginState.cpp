/*
 * Writes the login state's fixed texts and takes the program version from the last version step.
 */
#include "shell/LoginState.h"

#include "shell/VersionUpdate.h"

namespace kv::shell {

void LoginState::setFixedValues()
{
    // Computed on each call, so this throws wherever programVersion does.
    WVersao = programVersion();
    WMarca = QStringLiteral("Palvexworks - Software de Gestão Industrial");
    WRodape = QStringLiteral("Processado por computador - Kavorimetas");
    WAplicacao = QString::fromLatin1(ApplicationKey);
    WModuloBase = QString::fromLatin1(BaseModuleKey);
}

QString programVersion() { return VersionUpdate::versionText(VersionUpdate::lastStep()); }

} // namespace kv::shell
