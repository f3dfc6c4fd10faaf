/*
 * Builds an article picture's local path from the trimmed folder, the trimmed code, the index and
 * ".Bmp", returning it only when the mapped path is an existing file.
 */
#include "customers/core/ArticlePictures.h"

#include "platform/install/Installation.h"

#include <QFileInfo>

namespace kv::customers {

QString articlePicturePath(const kv::install::Installation& installation, const QString& pathFoto,
                           const QString& articleCode, int index)
{
    const QString code = articleCode.trimmed();
    const QString folder = pathFoto.trimmed();
    if (code.isEmpty() || folder.isEmpty())
        return {};
    QString windowsPath = folder;
    // A folder ending in either separator gets none added: folder "P:\Fotos", code "A1" and index
    // 2 give "P:\Fotos\A12.Bmp".
    if (!windowsPath.endsWith(QLatin1Char('\\')) && !windowsPath.endsWith(QLatin1Char('/')))
        windowsPath += QLatin1Char('\\');
    windowsPath += code + QString::number(index) + QStringLiteral(".Bmp");
    const QString local = installation.mapWindowsPath(windowsPath);
    if (local.isEmpty() || !QFileInfo(local).isFile())
        return {};
    return local;
}

} // namespace kv::customers
