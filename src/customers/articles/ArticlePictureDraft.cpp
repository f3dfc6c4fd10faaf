/*
 * Records the pending picture changes in m_changes, keyed by article code and picture number. A
 * non-empty value names a copy in a private QTemporaryDir; an empty value marks the picture as
 * deleted. shown reads through these changes and falls back on the article's own files. commit
 * hands the changes of one code to ArticlePictureFiles, then discard clears the map and drops the
 * temporary folder, and the next file aside recreates it.
 */
#include "customers/articles/ArticlePictureDraft.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kv::customers {

namespace {

bool sameFile(const QString& a, const QString& b)
{
    // Compares absolute paths; an empty name matches nothing, so a deletion entry never counts as
    // the file shown.
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

ArticlePictureDraft::ArticlePictureDraft(const kv::install::Installation* installation) : m_installation(installation)
{
}

ArticlePictureDraft::~ArticlePictureDraft() = default;

ArticlePictureFiles ArticlePictureDraft::files(const QString& code) const
{
    // Built anew on each call, so a later setFolder applies to every following lookup.
    return ArticlePictureFiles(m_installation, m_folder, code);
}

QString ArticlePictureDraft::shown(const QString& code, int n) const
{
    const auto change = m_changes.find({code, n});
    if (change == m_changes.end())
        return files(code).existing(n);
    // A deleted picture, or a kept copy that has vanished, shows as none rather than falling back
    // on the article's own file.
    return !change->second.isEmpty() && QFileInfo(change->second).isFile() ? change->second : QString();
}

QString ArticlePictureDraft::fileAside(const QString& code, int n)
{
    // A picture number with no name for this code can hold nothing aside.
    if (files(code).path(n).isEmpty())
        return {};
    // The folder is created on first need and lives until discard; a folder that cannot be created
    // gives an empty name, which import reports.
    if (!m_aside)
        m_aside = std::make_unique<QTemporaryDir>();
    if (!m_aside->isValid())
        return {};
    // A new name each time: a write that fails leaves the picture kept before.
    return m_aside->filePath(QStringLiteral("%1-%2.Bmp").arg(++m_files).arg(n));
}

void ArticlePictureDraft::keep(const QString& code, int n, const QString& file)
{
    // Creates an empty entry when none exists. A previous copy is deleted unless the same file is
    // being kept again.
    QString& kept = m_changes[{code, n}];
    if (!kept.isEmpty() && !sameFile(kept, file))
        QFile::remove(kept);
    kept = file;
}

std::optional<QString> ArticlePictureDraft::import(const QString& code, const QString& source, int n)
{
    if (files(code).path(n).isEmpty())
        return QStringLiteral("O ARTIGO AINDA NÃO FOI REFERENCIADO ...");
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível ler o ficheiro \"%1\": %2")
            .arg(QDir::toNativeSeparators(source), in.errorString());
    const QString file = fileAside(code, n);
    QFile out(file);
    // flush is checked so a write error is caught before the copy is kept; on failure the partial
    // file is removed and m_changes is left as it was.
    if (file.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0 || !out.flush()) {
        const QString reason =
            file.isEmpty() ? QStringLiteral("a pasta temporária não pode ser criada") : out.errorString();
        out.remove();
        return QStringLiteral("Não foi possível guardar a fotografia \"%1\": %2")
            .arg(QDir::toNativeSeparators(source), reason);
    }
    // Closed before it is kept, so its data is on disk before commit reads it.
    out.close();
    keep(code, n, file);
    return std::nullopt;
}

bool ArticlePictureDraft::remove(const QString& code, const QString& shownFile)
{
    int n = 0;
    // The copies kept aside are searched first, for pictures 1 to 4, stopping at the first match.
    for (int p = 1; p <= 4 && n == 0; ++p)
        if (const auto change = m_changes.find({code, p});
            change != m_changes.end() && sameFile(change->second, shownFile))
            n = p;
    if (n == 0) {
        // The article's own file, while nothing has taken its place.
        const int own = files(code).pictureNumber(shownFile);
        // The article's own file counts only when no change is recorded for its number (otherwise
        // it is not what shows) and it still exists.
        if (own == 0 || m_changes.count({code, own}) != 0 || !QFileInfo(shownFile).isFile())
            return false;
        n = own;
    }
    // An empty entry makes commit remove the article's own picture.
    QString& kept = m_changes[{code, n}];
    if (!kept.isEmpty())
        QFile::remove(kept);
    kept.clear();
    return true;
}

std::optional<QString> ArticlePictureDraft::commit(const QString& code)
{
    std::optional<QString> failure;
    const ArticlePictureFiles pictures = files(code);
    // Entries of other codes are skipped here and dropped by discard below.
    for (const auto& [key, file] : m_changes) {
        if (key.first != code)
            continue;
        std::optional<QString> failed;
        if (!file.isEmpty()) {
            failed = pictures.import(file, key.second);
        } else if (const QString own = pictures.existing(key.second); !own.isEmpty() && !pictures.remove(own)) {
            failed =
                QStringLiteral("Não foi possível eliminar a fotografia \"%1\".").arg(QDir::toNativeSeparators(own));
        }
        // Only the first failure is returned; the remaining pictures are still written.
        if (failed && !failure)
            failure = failed;
    }
    discard();
    return failure;
}

void ArticlePictureDraft::discard()
{
    m_changes.clear();
    // Destroying the QTemporaryDir deletes the folder and whatever copies remain in it.
    m_aside.reset();
}

} // namespace kv::customers
