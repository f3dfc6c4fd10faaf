#include "support/DatabaseLog.h"

#include <QMutex>
#include <cstring>

namespace kv::test {

namespace {

QMutex mutex;
QStringList* currentLines = nullptr;
QtMessageHandler currentPrevious = nullptr;

} // namespace

DatabaseLog::DatabaseLog()
{
    QMutexLocker lock(&mutex);
    m_previous = qInstallMessageHandler(&DatabaseLog::handle);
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
    for (const QString& line : m_lines)
        if (line.contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

void DatabaseLog::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&mutex);
        if (currentLines && context.category && std::strcmp(context.category, "kv.db") == 0)
            currentLines->append(message);
        previous = currentPrevious;
    }
    // Still written where it always goes, so a failing test shows it.
    if (previous)
        previous(type, context, message);
    else
        qt_message_output(type, context, message);
}

} // namespace kv::test
