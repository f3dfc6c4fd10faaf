/*
 * Checks TupCustomThread, which runs a work callback on a worker thread and delivers termination,
 * exception and posted calls back on the main thread. Each test sets its callbacks, calls Start,
 * then waits with spinUntil, which pumps the main event loop while it polls, so handlers queued
 * for the main thread can run. Counters the worker touches are std::atomic, while values touched
 * only by main-thread handlers are plain. The tests cover restarting a running thread, destroying
 * it unstarted or mid-run, priority indices, and the order and dropping of posted reports.
 */
#include "updater/core/TupCustomThread.h"

#include "updater/UpdaterTestApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace kv::updater;

using kv::test::spinUntil;

namespace {

// Pumps main-thread events for a fixed 200 ms whatever happens, so a late queued handler would
// have time to arrive and a test can assert that none did.
void settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// works is bumped on the worker, so it is atomic; terminatedRuns and the flag are written only by
// the termination handler, which is expected on the main thread.
struct Recorder {
    std::atomic<int> works{0};
    std::vector<int> terminatedRuns;
    // Starts true, so it can only turn false if a termination handler runs off the main thread.
    bool terminationOnMainThread = true;
};

} // namespace

class ThreadTest : public ::testing::Test {
protected:
    // Qt allows one application object, and the tests compare against its thread and pump its
    // events.
    static void SetUpTestSuite() { kv::test::ensureApplication(); }
};

TEST_F(ThreadTest, StartTwiceRunsOnlyTheSecondTermination)
{
    Recorder r;
    std::atomic<bool> release{false};
    std::atomic<int> run{0};
    TupCustomThread thread;
    thread.SetOnExecute([&](TupCustomThread& t) {
        const int mine = ++run;
        ++r.works;
        // Keeps the first worker busy until the test releases it or a stop is requested, so it is
        // still running when Start is called again.
        while (!release && !t.IsTerminated())
            QThread::msleep(1);
        (void)mine;
    });
    thread.SetOnTerminate([&](TupCustomThread&) {
        // Stores run at termination time, which reads 2 after the second start; a stale
        // termination from the first worker would add a second entry, and the expected {2} rejects
        // that.
        r.terminatedRuns.push_back(run);
        r.terminationOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    thread.Start();
    ASSERT_TRUE(spinUntil([&] { return r.works == 1; }));
    thread.Start(); // ends the first worker without its termination step
    ASSERT_TRUE(spinUntil([&] { return r.works == 2; }));
    release = true;
    // Waits for both a termination entry and IsExecuting turning false, so the second worker has
    // fully ended before the checks.
    ASSERT_TRUE(spinUntil([&] { return !r.terminatedRuns.empty() && !thread.IsExecuting(); }));
    settle(); // a late termination of the first worker would arrive now
    EXPECT_EQ(r.terminatedRuns, std::vector<int>{2});
    EXPECT_TRUE(r.terminationOnMainThread);
}

TEST_F(ThreadTest, DestroyedUnstartedRunsNothing)
{
    std::atomic<int> works{0};
    int terminations = 0;
    // Counts the process's threads named QThread before the scope, so the check after it shows the
    // destructor left no worker behind.
    const int before = kv::test::workerThreads();
    {
        TupCustomThread thread;
        thread.SetOnExecute([&](TupCustomThread&) { ++works; });
        thread.SetOnTerminate([&](TupCustomThread&) { ++terminations; });
    }
    EXPECT_EQ(works, 0);
    EXPECT_EQ(terminations, 0);
    EXPECT_EQ(kv::test::workerThreads(), before);
}

TEST_F(ThreadTest, ExceptionsReachOnExceptionOnce)
{
    struct Case {
        bool workThrows;
        bool terminationThrows;
        int exceptions;
        int terminations;
    };
    // Each row gives whether work throws, whether termination throws, the expected exception
    // reports and the expected terminations: termination still runs when work throws, and a
    // throwing termination is reported once.
    const Case cases[] = {{true, false, 1, 1}, {false, true, 1, 1}, {false, false, 0, 1}};
    for (const Case& c : cases) {
        int exceptions = 0, terminations = 0;
        bool exceptionOnMain = true;
        TupCustomThread thread;
        thread.SetOnExecute([&](TupCustomThread&) {
            if (c.workThrows)
                throw std::runtime_error("work");
        });
        thread.SetOnTerminate([&](TupCustomThread&) {
            ++terminations;
            if (c.terminationThrows)
                throw std::runtime_error("termination");
        });
        thread.SetOnException([&](TupCustomThread&) {
            ++exceptions;
            exceptionOnMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        thread.Start();
        // Waits on the termination count rather than on exceptions, so the row without a throw
        // also ends; the exception report is expected no later than that.
        ASSERT_TRUE(spinUntil([&] { return terminations == 1 && !thread.IsExecuting(); }));
        EXPECT_EQ(exceptions, c.exceptions) << c.workThrows << c.terminationThrows;
        EXPECT_TRUE(exceptionOnMain);
    }
}

// Priority is an index matching QThread::Priority values: the default is 3 (normal), 4 is
// HighPriority on the worker, and 9 is expected to clamp to 6.
TEST_F(ThreadTest, PrioritiesKeepTheirIndex)
{
    TupCustomThread thread;
    EXPECT_EQ(thread.Priority(), 3);
    thread.SetPriority(4);
    EXPECT_EQ(thread.Priority(), 4);
    std::atomic<int> seen{-1};
    // Read from inside the worker, proving the stored index was applied to the thread that Start
    // created.
    thread.SetOnExecute([&](TupCustomThread&) { seen = int(QThread::currentThread()->priority()); });
    thread.Start(); // the renewed worker keeps it
    EXPECT_EQ(thread.Priority(), 4);
    ASSERT_TRUE(spinUntil([&] { return seen != -1; }));
    EXPECT_EQ(seen, int(QThread::HighPriority));
    thread.SetPriority(9);
    EXPECT_EQ(thread.Priority(), 6);
}

TEST_F(ThreadTest, DestroyedWhileExecutingSkipsItsHandlers)
{
    std::atomic<bool> started{false};
    int terminations = 0;
    {
        TupCustomThread thread;
        thread.SetOnExecute([&](TupCustomThread& t) {
            started = true;
            // A worker that hands a call over while its owner goes away.
            while (!t.IsTerminated())
                QThread::msleep(1);
            // Runs only after IsTerminated turns true, during destruction; after
            // setOwnerDestroying, neither this call nor the termination handler may count.
            t.Synchronize([&] { ++terminations; });
        });
        thread.SetOnTerminate([&](TupCustomThread&) { ++terminations; });
        thread.Start();
        ASSERT_TRUE(spinUntil([&] { return started.load(); }));
        thread.setOwnerDestroying();
    }
    EXPECT_EQ(terminations, 0);
}

TEST_F(ThreadTest, PostedReportsKeepTheirOrderAndStopWithTheWork)
{
    std::vector<int> seen;
    std::atomic<bool> finished{false};
    TupCustomThread thread;
    thread.SetOnExecute([&](TupCustomThread& t) {
        // 2000 posts followed by one Synchronize: all posted calls must run in order and before
        // the synchronized one.
        for (int i = 0; i < 2000; ++i)
            t.Post([&seen, i] { seen.push_back(i); });
        t.Synchronize([&seen] { seen.push_back(-1); });
    });
    thread.SetOnTerminate([&](TupCustomThread&) { finished = true; });
    thread.Start();
    ASSERT_TRUE(spinUntil([&] { return finished.load(); }));
    // 2000 posted values plus the -1 from Synchronize.
    ASSERT_EQ(seen.size(), 2001u);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(seen[std::size_t(i)], i);
    EXPECT_EQ(seen.back(), -1);

    // Reports held back by the pace reach the main thread while the worker
    // waits for more data, not only when it ends.
    seen.clear();
    finished = false;
    std::atomic<int> shown{0};
    std::atomic<bool> shownDuringWait{false};
    thread.SetOnExecute([&](TupCustomThread& t) {
        const auto post = [&](int i) {
            t.Post([&seen, &shown, i] {
                seen.push_back(i);
                ++shown;
            });
        };
        const auto waitUntilShown = [&](int count) {
            QElapsedTimer waiting;
            waiting.start();
            while (shown < count && waiting.elapsed() < 5000) {
                // FlushPosted is expected to hand held-back reports to the main thread while work
                // goes on, so shown can reach the count before the worker ends; 5 s bounds the
                // wait.
                t.FlushPosted();
                QThread::msleep(1);
            }
        };
        post(0);
        waitUntilShown(1);
        // Right after a run of the posted calls: these two wait for the pace.
        post(1);
        post(2);
        waitUntilShown(3);
        // Set inside the worker, so it is true only if the later two reports arrived before the
        // work returned.
        shownDuringWait = shown == 3;
    });
    thread.Start();
    ASSERT_TRUE(spinUntil([&] { return finished.load(); }));
    EXPECT_TRUE(shownDuringWait);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));

    // Reports still queued when a stop is asked are not shown.
    seen.clear();
    std::atomic<bool> posted{false};
    thread.SetOnExecute([&](TupCustomThread& t) {
        for (int i = 0; i < 100; ++i)
            t.Post([&seen, i] { seen.push_back(i); });
        posted = true;
        while (!t.IsTerminated())
            QThread::msleep(1);
    });
    thread.Start();
    // Busy-waits without pumping events, so none of the 100 posted calls can run before the stop
    // request.
    while (!posted)
        QThread::msleep(1); // the main thread runs nothing meanwhile
    thread.Stop(false);
    ASSERT_TRUE(spinUntil([&] { return !thread.IsExecuting(); }));
    // Gives any posted call that survived the stop a chance to run before the empty check.
    settle();
    EXPECT_TRUE(seen.empty());
}
