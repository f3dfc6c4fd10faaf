#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>

namespace kv::customers {

// The notes files of an article being opened, as they were before the form
// first opened them (which creates a missing one) and wrote them: given up,
// the article leaves each as it found it, none or the notes already there;
// stored, what was written is the article's.
class ArticleNotesDraft {
public:
    // Before the notes file `path` is opened: the first time for a path,
    // what is there is remembered.
    void remember(const QString& path);
    // The article is stored: the notes written stay.
    void keep() { m_before.clear(); }
    // The article is given up: every file remembered is put back as it was
    // (one that cannot be is left as the form wrote it).
    void restore();

private:
    std::map<QString, std::optional<QByteArray>> m_before; // nothing: there was no file
};

} // namespace kv::customers
