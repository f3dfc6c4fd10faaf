#pragma once

#include "customers/articles/ArticlePictureFiles.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class QTemporaryDir;

namespace kv::install {
class Installation;
}

namespace kv::customers {

// The pictures of an article being opened: what is imported, scanned or
// deleted for it is kept aside (the pictures in a private temporary folder)
// and becomes the article's only when the article is stored (`commit`).
// Given up (`discard`, or the draft destroyed), nothing of it reaches the
// picture folder: a picture there, of a stored article or left by another
// program, stays as it was, and the next article given the same code shows
// nothing of this one. Each change belongs to the code it was made under.
class ArticlePictureDraft {
public:
    explicit ArticlePictureDraft(const kv::install::Installation* installation);
    ~ArticlePictureDraft();
    ArticlePictureDraft(const ArticlePictureDraft&) = delete;
    ArticlePictureDraft& operator=(const ArticlePictureDraft&) = delete;

    // The picture folder of the working year (`PATHFOTO`), as stored.
    void setFolder(const QString& storedFolder) { m_folder = storedFolder; }
    bool hasFolder() const { return !m_folder.trimmed().isEmpty(); }
    // The picture files of article `code` in that folder.
    ArticlePictureFiles files(const QString& code) const;

    // The file that shows as picture n of `code`: the one kept aside for it,
    // else the article's own unless it was deleted; empty for none.
    QString shown(const QString& code, int n) const;

    // Keeps a copy of `source` aside as picture n of `code`; the message of
    // what failed otherwise (what showed before stays).
    std::optional<QString> import(const QString& code, const QString& source, int n);
    // A new file aside to write picture n of `code` into (a scan); it is
    // the picture once `keep` is called with it.
    QString fileAside(const QString& code, int n);
    void keep(const QString& code, int n, const QString& file);
    // The picture of `code` that `shownFile` is (as `shown` gave it) is
    // deleted: its copy aside dropped, the article's own removed at the
    // commit. False when `shownFile` is none of its pictures.
    bool remove(const QString& code, const QString& shownFile);

    // Article `code` is stored: what was kept aside for it replaces its
    // pictures, those deleted are removed; what was kept for other codes is
    // dropped. The message of a picture that could not be written (the
    // others are written all the same).
    std::optional<QString> commit(const QString& code);
    // The article is given up: everything kept aside is dropped.
    void discard();

private:
    using Key = std::pair<QString, int>; // code, picture number
    // The file kept aside for a picture; empty when the picture is deleted.
    std::map<Key, QString> m_changes;
    const kv::install::Installation* m_installation;
    QString m_folder;
    std::unique_ptr<QTemporaryDir> m_aside;
    int m_files = 0;
};

} // namespace kv::customers
