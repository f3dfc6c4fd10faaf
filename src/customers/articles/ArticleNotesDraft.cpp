/*
 * Holds, for each notes file path, its content or the fact that it did not exist, as recorded the
 * first time that path is remembered. restore puts each recorded file back, or deletes one that
 * did not exist, and keep forgets everything so the form's writes stay.
 */
#include "customers/articles/ArticleNotesDraft.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kv::customers {

void ArticleNotesDraft::remember(const QString& path)
{
    // A path already remembered keeps its first record, so later opens cannot overwrite the state
    // from before the form.
    if (path.isEmpty() || m_before.count(path) != 0)
        return;
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        m_before.emplace(path, std::nullopt);
        return;
    }
    // Notes that cannot be read are not remembered: nothing is put back
    // over them.
    if (file.open(QIODevice::ReadOnly))
        m_before.emplace(path, file.readAll());
}

void ArticleNotesDraft::restore()
{
    for (const auto& [path, before] : m_before) {
        if (!before) {
            if (QFileInfo(path).isFile())
                QFile::remove(path);
            continue;
        }
        // QSaveFile replaces the file only on commit, so a failed open or write leaves the file as
        // the form wrote it.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(*before) >= 0)
            file.commit();
    }
    // Emptied either way, so a second restore does nothing.
    m_before.clear();
}

} // namespace kv::customers
