/*
 * Gathers the messages of the "kv.db" logging category by installing a process-wide Qt message
 * handler while a DatabaseLog lives. File-scope pointers, guarded by one mutex, lead the static
 * handler to the live log's lines and to the handler it replaced. Writer threads append under that
 * mutex and wake waitFor, which scans the lines again. Each log restores the handler it replaced,
 * so logs that overlap must end in reverse order of creation.
 */
#include "support/DatabaseLog.h"

#include "platform/db/Connection.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <cstring>

namespace kv::test {

namespace {

// Guards the pointers below and the live log's lines, because handle runs on whichever thread
// logs.
QMutex mutex;
QWaitCondition lineAdded;
// Null while no log lives; the handler then only passes messages on.
QStringList* currentLines = nullptr;
QtMessageHandler currentPrevious = nullptr;

} // namespace

DatabaseLog::DatabaseLog()
{
    QMutexLocker lock(&mutex);
    m_previous = qInstallMessageHandler(&DatabaseLog::handle);
    // Set under the lock together with the handler, so a thread logging at once sees both
    // pointers.
    currentLines = &m_lines;
    currentPrevious = m_previous;
}

DatabaseLog::~DatabaseLog()
{
    QMutexLocker lock(&mutex);
    qInstallMessageHandler(m_previous);
    currentLines = nullptr;
    currentPrevious = nullptr;
}

bool DatabaseLog::contains(const QString& text) const
{
    // Reads without the mutex, so like lines() it is meant for after the writing threads are done.
    for (const QString& line : m_lines)
        if (line.contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

bool DatabaseLog::waitFor(const QString& text)
{
    // The deadline starts before the lock is taken, so the minute also covers waiting for the
    // mutex.
    const QDeadlineTimer deadline(60000);
    QMutexLocker lock(&mutex);
    for (;;) {
        for (const QString& line : m_lines)
            if (line.contains(text, Qt::CaseInsensitive))
                return true;
        // The wait releases the mutex while asleep and retakes it; each wake, including one for an
        // unrelated line, rescans all lines.
        if (!lineAdded.wait(&mutex, deadline))
            return false;
    }
}

bool waitUntilAnotherWaitsForALock(DatabaseLog& log, kv::db::Connection& database)
{
    if (database.dialect() != kv::db::Dialect::Postgres)
        return log.waitFor(QStringLiteral("À espera de que outro posto de trabalho liberte a base de dados"));
    // A session of its own, outside any transaction: the server keeps what a
    // transaction read of the sessions until it ends.
    const auto watcher = kv::db::Connection::open(database.settings());
    const QDeadlineTimer deadline(60000);
    while (watcher
               ->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                       "AND wait_event_type = 'Lock'"))
               .toInt()
           == 0) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5); // the server's view, looked at again until it shows the wait
    }
    return true;
}

void DatabaseLog::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&mutex);
        // The category can be null; only "kv.db" messages are kept.
        if (currentLines && context.category && std::strcmp(context.category, "kv.db") == 0) {
            currentLines->append(message);
            lineAdded.wakeAll();
        }
        // Copied under the lock and called after it is released, so the next handler never runs
        // holding the mutex.
        previous = currentPrevious;
    }
    // Still written where it always goes, so a failing test shows it.
    if (previous)
        previous(type, context, message);
    else
        qt_message_output(type, context, message);
}

} // namespace kv::test
