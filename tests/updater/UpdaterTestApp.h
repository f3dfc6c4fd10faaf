#pragma once

#include "platform/text/ProgramLanguage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QThread>

#include <mutex>

namespace kv::test {

// The one application object of the updater's tests (offscreen), speaking
// the program's language as every program does from its start.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "kavorimetas";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
    static std::once_flag language;
    std::call_once(language, [] { kv::text::ProgramLanguage::install(); });
}

// The threads of the process that run the updater's workers: threads of
// QThread objects without a name of their own, which take the class's.
inline int workerThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "QThread")
            ++count;
    }
    return count;
}

// Lets queued work reach the main thread until the condition holds.
template <typename Condition>
bool spinUntil(Condition done, int limitMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

} // namespace kv::test
