/*
 * Turns the installation root into fixed file and folder paths, reads the alias INI file into
 * connection settings, and maps Windows paths stored in the data onto local folders. aliases()
 * keeps the parsed alias file and reads it again only when its size or modification time changes;
 * both alias() and mapWindowsPath() go through it. mapWindowsPath() brings every spelling to one
 * form with windowsForm(), picks the longest [drives] prefix with hasPrefix(), and rebuilds the
 * rest under the mapped folder with resolveOnDisk(). applyLoginLines() adds the login's user and
 * password to settings that alias() has built.
 */
#include "platform/install/Installation.h"

#include "platform/install/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kv::install {

using kv::db::ConnectionSettings;
using kv::db::DbError;
using kv::db::Dialect;

namespace {

// The refusals of the alias file reach the log with the file they read.
DbError aliasFileError(const QString& file, const QString& text, const QString& found = {})
{
    return DbError(DbError::Kind::Connection, text,
                   QStringLiteral("ficheiro %1").arg(file)
                       + (found.isEmpty() ? QString() : QStringLiteral(": ") + found));
}

DbError aliasError(const QString& file, const QString& alias, const QString& what)
{
    return aliasFileError(file, QStringLiteral("Alias de base de dados \"%1\": %2").arg(alias, what),
                          QStringLiteral("alias %1").arg(alias));
}

// "X:\a\b" or "//server/share/a" in one spelling: backslashes, no trailing one.
QString windowsForm(QString path)
{
    // Forward slashes are turned into backslashes first, so "//server/share/" and
    // "\\server\share\" end up as the same text.
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Trailing backslashes are stripped, but a drive root's own backslash is kept here and dropped
    // just below: "X:\a\" gives "X:\a", and "X:\" gives "X:". The size check leaves a lone "\" as
    // it is.
    while (path.size() > 1 && path.endsWith(QLatin1Char('\\')) && !path.endsWith(QLatin1String(":\\")))
        path.chop(1);
    if (path.endsWith(QLatin1String(":\\")))
        path.chop(1);
    return path;
}

// True when `path` begins with the Windows prefix `prefix` on a name boundary.
bool hasPrefix(const QString& path, const QString& prefix)
{
    if (prefix.isEmpty() || !path.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    // A prefix ending in ':' matches whatever follows, so "X:" matches both "X:\a" and "X:a". Any
    // other prefix needs the path to end or to go on with '\': "\\server\share" does not match
    // "\\server\shared\x".
    return path.size() == prefix.size() || prefix.endsWith(QLatin1Char(':'))
           || path.at(prefix.size()) == QLatin1Char('\\');
}

// Appends the names to `base`, each matched without regard to case against
// the entries that exist; from the first name that matches nothing on, the
// rest is taken as written.
QString resolveOnDisk(const QString& base, const QStringList& names)
{
    QString path = QDir::cleanPath(base);
    bool resolving = true;
    for (const QString& name : names) {
        // Empty and "." names add nothing, and ".." goes up one level from the path built so far.
        // This applies even after matching has stopped.
        if (name.isEmpty() || name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            path = QFileInfo(path).path();
            continue;
        }
        QString chosen = name;
        // The folder is listed only when the exact name is missing. Among the entries that differ
        // only by case, the first one in the listing's order is used.
        if (resolving && !QFileInfo::exists(path + QLatin1Char('/') + name)) {
            const QStringList entries =
                QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            auto it = std::find_if(entries.begin(), entries.end(),
                                   [&](const QString& entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; });
            if (it != entries.end())
                chosen = *it;
            else
                resolving = false;
        }
        path += QLatin1Char('/') + chosen;
    }
    return path;
}

} // namespace

QString Installation::defaultRoot()
{
    const QString fromEnv = qEnvironmentVariable("PALVEXWORKS_ROOT");
    // A value made only of whitespace counts as unset, but a value that is used is returned
    // untrimmed.
    if (!fromEnv.trimmed().isEmpty())
        return fromEnv;
    return QDir::homePath() + QStringLiteral("/.local/share/palvexworks");
}

// The root is made absolute and cleaned once, so every path built from it is absolute.
Installation::Installation(QString root) : m_root(QDir::cleanPath(QDir(root).absolutePath())) {}

QString Installation::root() const { return m_root; }
QString Installation::workstationFile() const
{
    return m_root + QStringLiteral("/programas/Computador/Computador.txt");
}
QString Installation::workstationTypeFile() const
{
    return m_root + QStringLiteral("/programas/Computador/TipoComputador.txt");
}
QString Installation::pdfFolder() const { return m_root + QStringLiteral("/programas/Pdf"); }
QString Installation::aliasFile() const { return m_root + QStringLiteral("/aliases.ini"); }
QString Installation::credentialsFile() const { return m_root + QStringLiteral("/credenciais"); }
QString Installation::dataFolder() const { return m_root + QStringLiteral("/dados"); }

const IniFile& Installation::aliases() const
{
    // Read once per start: only an administrator's edit (another size or
    // time) makes it read again.
    const QFileInfo info(aliasFile());
    // A missing file is recorded as size -1 with a null time. Later calls therefore do not read it
    // again until it appears.
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    // The first call always reads, because m_aliases starts out empty.
    if (!m_aliases || m_aliasesSize != size || m_aliasesModified != modified) {
        m_aliases = std::make_shared<const IniFile>(IniFile::read(aliasFile()));
        m_aliasesSize = size;
        m_aliasesModified = modified;
    }
    return *m_aliases;
}

ConnectionSettings Installation::alias(const QString& name) const
{
    const QString wanted = name.trimmed();
    const IniFile& ini = aliases();
    // The [drives] group is never taken as an alias, whatever the case of the name asked for.
    if (wanted.isEmpty() || wanted.compare(drivesGroup(), Qt::CaseInsensitive) == 0 || !ini.hasGroup(wanted)) {
        // A file that is not there reads as one without aliases: the user is
        // told of the file, not of one alias missing from it.
        const QFileInfo file(aliasFile());
        // The checks run in order, and the first that fails is reported: the file is missing, then
        // the file cannot be read, and only then the alias is absent.
        if (!file.exists())
            throw aliasFileError(aliasFile(),
                                 QStringLiteral("Falta o ficheiro dos aliases das bases de dados, «%1»: sem ele o "
                                                "programa não sabe onde estão as bases de dados.\nContacte o seu "
                                                "Gestor de Sistema.")
                                     .arg(aliasFile()),
                                 QStringLiteral("não existe"));
        QFile readable(aliasFile());
        if (!file.isFile() || !readable.open(QIODevice::ReadOnly))
            throw aliasFileError(aliasFile(),
                                 QStringLiteral("O ficheiro dos aliases das bases de dados, «%1», não pode ser lido "
                                                "(não é um ficheiro, ou não há permissão para o ler).\nContacte o seu "
                                                "Gestor de Sistema.")
                                     .arg(aliasFile()),
                                 file.isFile() ? readable.errorString() : QStringLiteral("não é um ficheiro"));
        throw aliasError(aliasFile(), wanted, QStringLiteral("não existe em %1").arg(aliasFile()));
    }

    ConnectionSettings settings;
    settings.alias = wanted;
    const QString driver = ini.value(wanted, QStringLiteral("driver")).toLower();
    if (driver == QLatin1String("sqlite")) {
        settings.dialect = Dialect::Sqlite;
        const QString file = ini.value(wanted, QStringLiteral("file"));
        if (file.isEmpty())
            throw aliasError(aliasFile(), wanted, QStringLiteral("falta o ficheiro da base de dados (file=)"));
        // A relative file= is resolved against dataFolder(), while an absolute one is kept as it
        // is, only cleaned.
        settings.database = QDir::cleanPath(QDir(dataFolder()).absoluteFilePath(file));
        // A database file that is gone is reported, not replaced by an empty one.
        settings.mustExist = true;
    } else if (driver == QLatin1String("postgres")) {
        settings.dialect = Dialect::Postgres;
        settings.host = ini.value(wanted, QStringLiteral("host"));
        settings.database = ini.value(wanted, QStringLiteral("database"));
        if (settings.host.isEmpty() || settings.database.isEmpty())
            throw aliasError(aliasFile(), wanted,
                             QStringLiteral("faltam o servidor (host=) ou a base de dados (database=)"));
        // The port defaults to 5432 when port= is missing. Values such as "0", "70000" or "abc"
        // are refused.
        const QString port = ini.value(wanted, QStringLiteral("port"), QStringLiteral("5432"));
        bool ok = false;
        settings.port = port.toInt(&ok);
        if (!ok || settings.port <= 0 || settings.port > 65535)
            throw aliasError(aliasFile(), wanted, QStringLiteral("porta inválida \"%1\"").arg(port));
    } else {
        throw aliasError(aliasFile(), wanted,
                         driver.isEmpty() ? QStringLiteral("falta o controlador (driver=sqlite ou postgres)")
                                          : QStringLiteral("controlador desconhecido \"%1\"").arg(driver));
    }
    return settings;
}

ConnectionSettings Installation::alias(const QString& name, const QString& userNameLine,
                                       const QString& passwordLine) const
{
    ConnectionSettings settings = alias(name);
    applyLoginLines(settings, userNameLine, passwordLine);
    return settings;
}

QString Installation::mapWindowsPath(const QString& windowsPath) const
{
    const QString path = windowsPath.trimmed();
    if (path.isEmpty())
        return {};
    // A single leading '/' marks a path as already local. A leading "//" is taken to be a UNC
    // share and is mapped like a Windows path.
    if (path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1String("//")))
        return path;

    const QString wanted = windowsForm(path);
    QString bestPrefix;
    QString bestFolder;
    for (const auto& [key, folder] : aliases().entries(drivesGroup())) {
        const QString prefix = windowsForm(key);
        // The strict comparison means that, of two prefixes of the same length that both match,
        // the first one in the file wins.
        if (prefix.size() > bestPrefix.size() && hasPrefix(wanted, prefix)) {
            bestPrefix = prefix;
            bestFolder = folder;
        }
    }
    if (bestPrefix.isEmpty())
        return {};
    // A relative folder in [drives] is resolved against the installation root. For example,
    // "X:\Programas\Pdf" with "X: = /srv/palvexworks" gives base /srv/palvexworks and names
    // ["Programas", "Pdf"].
    const QString base = QDir(m_root).absoluteFilePath(bestFolder);
    return resolveOnDisk(base, wanted.mid(bestPrefix.size()).split(QLatin1Char('\\'), Qt::SkipEmptyParts));
}

void applyLoginLines(ConnectionSettings& settings, const QString& userNameLine, const QString& passwordLine)
{
    // The prefix is compared without regard to case, and the text after it is kept as written,
    // including any spaces.
    const auto take = [&](const QString& line, QLatin1String prefix) -> QString {
        if (line.isEmpty())
            return {};
        if (!line.startsWith(prefix, Qt::CaseInsensitive))
            // The line itself may hold a password: only whose it is reaches the log.
            throw DbError(DbError::Kind::Connection,
                          QStringLiteral("Alias de base de dados \"%1\": linha de ligação inválida, esperava \"%2\"")
                              .arg(settings.alias, prefix),
                          QStringLiteral("alias %1: linha de ligação").arg(settings.alias));
        return line.mid(prefix.size());
    };
    // The user and password are each set independently, and an empty line clears the value.
    // Nothing is assigned if the user line throws.
    settings.user = take(userNameLine, QLatin1String("USER NAME="));
    settings.password = take(passwordLine, QLatin1String("PASSWORD="));
}

} // namespace kv::install
