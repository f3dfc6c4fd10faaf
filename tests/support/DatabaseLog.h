#pragma once

#include <QString>
#include <QStringList>
#include <QtMessageHandler>

namespace kv::test {

// What the database layer writes to the log (category "kv.db") while the
// object lives: the engine's own words and the statements of the errors,
// which a user never reads. Other messages go on to the handler before it.
class DatabaseLog {
public:
    DatabaseLog();
    ~DatabaseLog();
    DatabaseLog(const DatabaseLog&) = delete;
    DatabaseLog& operator=(const DatabaseLog&) = delete;

    const QStringList& lines() const { return m_lines; }
    // Whether a line holds `text` (without regard to case).
    bool contains(const QString& text) const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace kv::test
