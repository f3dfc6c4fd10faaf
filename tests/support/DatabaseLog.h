#pragma once

#include <QString>
#include <QStringList>
#include <QtMessageHandler>

namespace kv::db {
class Connection;
}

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

    // Read once the threads that write to the log are done.
    const QStringList& lines() const { return m_lines; }
    // Whether a line holds `text` (without regard to case).
    bool contains(const QString& text) const;
    // Waits until a line holds `text`, written by any thread; false when
    // none came within a minute.
    bool waitFor(const QString& text);

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// Waits until another workstation's statement waits for a lock that the test
// holds on `database`: on SQLite the database layer logs the wait (so `log`
// lives from before the other starts), on PostgreSQL the server lists the
// waiting session. False when nothing waited within a minute.
bool waitUntilAnotherWaitsForALock(DatabaseLog& log, kv::db::Connection& database);

} // namespace kv::test
