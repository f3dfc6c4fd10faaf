/*
 * Tests for TupCustomHTTP, each run against a LocalHttpServer that serves fixed responses by path.
 * Each test attaches an Events recorder to a TupCustomHTTP, sets URL, calls StartGet, then spins
 * the event loop with spinUntil until an ending event has arrived. It then compares the recorded
 * event sequence with the expected one. The cases cover how each kind of response ends, query
 * encoding, file output, authorization retry, file and scheme-less URLs, abort and timeouts, and
 * destroying the component while a transfer may still run.
 */
#include "updater/core/TupCustomHTTP.h"

#include "updater/LocalHttpServer.h"
#include "updater/UpdaterTestApp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

using namespace kv::updater;
using kv::test::LocalHttpServer;
using kv::test::spinUntil;

namespace {

// Every event of one transfer, in order, with its arguments.
struct Events {
    // One line per header or ending event, so a whole transfer can be compared with one
    // QStringList; progress is only counted, since how many chunks arrive depends on how the body
    // is split.
    QStringList log;
    // Bytes handed to OnDone; stays empty when the body goes to OutputFileName.
    QByteArray data;
    TupHeaderInfo headers;
    int progressEvents = 0;
    // Set by every ending handler but not by OnHeaderInfo, so spinUntil has a single condition
    // that covers every way a transfer can end.
    bool finished = false;
    QString realm;

    // Replaces the component's handlers with lambdas capturing this, so the Events must outlive
    // the transfer; attaching a new Events to a reused component stops the old one from receiving
    // anything.
    void attach(TupCustomHTTP& http)
    {
        http.OnHeaderInfo = [this](const TupHeaderInfo& info, bool&) {
            headers = info;
            log << QStringLiteral("headers %1").arg(info.StatusCode);
        };
        // The reported size is logged, not bytes.size(), so in file mode "done 50000" is expected
        // while data stays empty.
        http.OnDone = [this](const QString&, const QByteArray& bytes, qint64 size) {
            data = bytes;
            log << QStringLiteral("done %1").arg(size);
            finished = true;
        };
        http.OnStopped = [this] {
            log << QStringLiteral("stopped");
            finished = true;
        };
        http.OnTransferProgress = [this](const TupProgress&) { ++progressEvents; };
        // Logs bytes read against the announced length: the ShortBody case announces 1000 and
        // sends 500, giving "lost 500/1000".
        http.OnConnectionLost = [this](const QString&, qint64 read, qint64 length) {
            log << QStringLiteral("lost %1/%2").arg(read).arg(length);
            finished = true;
        };
        http.OnNoResponse = [this] {
            log << QStringLiteral("no response");
            finished = true;
        };
        http.OnHTTPError = [this](int status) {
            log << QStringLiteral("error %1").arg(status);
            finished = true;
        };
        http.OnOutputFailed = [this](const QString&) {
            log << QStringLiteral("output failed");
            finished = true;
        };
    }
};

// Byte i is 'a' + i % 26, so body(28) ends in "zab"; a misplaced or dropped chunk changes the
// comparison.
QByteArray body(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char('a' + i % 26);
    return b;
}

} // namespace

// Each test gets a fresh server and a temporary folder removed afterwards; the application object
// must exist before any event loop is spun.
class HttpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kv::test::ensureApplication(); }
    LocalHttpServer server;
    QTemporaryDir dir;
};

// Each response produces headers and then exactly one ending: a complete body is done, a cut body
// is lost, a body ended by closing is done, and a 404 is an error with no done.
TEST_F(HttpTest, ResponsesEndInTheirOwnEvent)
{
    using R = LocalHttpServer::Response;
    const QByteArray full = body(10000);
    server.serve(QStringLiteral("/full"), R{200, full});
    server.serve(QStringLiteral("/short"), R{200, body(1000), R::ShortBody});
    server.serve(QStringLiteral("/nolength"), R{200, body(3000), R::NoLength});
    server.serve(QStringLiteral("/missing"), R{404, "gone"});
    struct Case {
        const char* path;
        QStringList log;
        int size;
    };
    const Case cases[] = {
        {"/full", {"headers 200", "done 10000"}, 10000},
        {"/short", {"headers 200", "lost 500/1000"}, -1},
        {"/nolength", {"headers 200", "done 3000"}, 3000},
        {"/missing", {"headers 404", "error 404"}, -1},
    };
    for (const Case& c : cases) {
        TupCustomHTTP http;
        Events events;
        events.attach(http);
        http.URL = server.url(QLatin1String(c.path));
        ASSERT_TRUE(http.StartGet());
        // Waiting for Busy() to clear as well keeps the next case from overlapping a component
        // that still reports work.
        ASSERT_TRUE(spinUntil([&] { return events.finished && !http.Busy(); })) << c.path;
        EXPECT_EQ(events.log, c.log) << c.path;
        // A size of -1 marks cases where no delivered body is checked.
        if (c.size >= 0) {
            EXPECT_EQ(events.data.size(), c.size) << c.path;
            EXPECT_GT(events.progressEvents, 0);
        }
    }
}

// A query is asked for with its blanks, accents and reserved characters
// encoded, as the update servers receive it.
TEST_F(HttpTest, TheQueryGoesOutEncoded)
{
    using R = LocalHttpServer::Response;
    server.serve(QStringLiteral("/info"), R{200, body(100)});
    TupCustomHTTP http;
    Events events;
    events.attach(http);
    http.URL = server.url(QStringLiteral("/info?empresa=Caixas Lda&ano=2008+1&nota=ação"));
    ASSERT_TRUE(http.StartGet());
    ASSERT_TRUE(spinUntil([&] { return events.finished && !http.Busy(); }));
    EXPECT_EQ(events.log, (QStringList{"headers 200", "done 100"}));
    ASSERT_EQ(server.requests().size(), 1);
    // The plus must leave as %2B, since an unencoded plus in a query is commonly read as a blank;
    // only the request line is checked, via startsWith.
    EXPECT_TRUE(server.requests()[0].startsWith(
        QStringLiteral("GET /info?empresa=Caixas%20Lda&ano=2008%2B1&nota=a%C3%A7%C3%A3o HTTP/1.1\r\n")))
        << server.requests()[0].toStdString();
}

TEST_F(HttpTest, FileOutputIsWholeOrRemoved)
{
    using R = LocalHttpServer::Response;
    const QByteArray full = body(50000);
    // The extra header text is sent as is and must come back parsed into headers.LastModified.
    server.serve(QStringLiteral("/a.bin"), R{200, full, R::Normal, "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n"});
    server.serve(QStringLiteral("/gone.bin"), R{404, "gone"});

    TupCustomHTTP http;
    Events events;
    events.attach(http);
    http.URL = server.url(QStringLiteral("/a.bin"));
    http.OutputFileName = dir.filePath(QStringLiteral("a.bin.uTMP"));
    ASSERT_TRUE(http.StartGet());
    // A second StartGet during a running transfer is refused without disturbing the first, which
    // still logs exactly one done.
    EXPECT_FALSE(http.StartGet()); // one transfer at a time
    ASSERT_TRUE(spinUntil([&] { return events.finished; }));
    EXPECT_EQ(events.log, (QStringList{"headers 200", "done 50000"}));
    EXPECT_TRUE(events.data.isEmpty()); // written to the file, not kept
    QFile written(http.OutputFileName);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), full);
    // Compared in UTC so the result does not depend on the machine's time zone.
    EXPECT_EQ(events.headers.LastModified.toUTC(), QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC));

    // An error page is never left as the file.
    Events second;
    second.attach(http);
    http.URL = server.url(QStringLiteral("/gone.bin"));
    http.OutputFileName = dir.filePath(QStringLiteral("gone.bin.uTMP"));
    ASSERT_TRUE(http.StartGet());
    ASSERT_TRUE(spinUntil([&] { return second.finished; }));
    EXPECT_EQ(second.log, (QStringList{"headers 404", "error 404"}));
    // The 404 body must not remain under the output name.
    EXPECT_FALSE(QFile::exists(http.OutputFileName));

    // A folder that does not exist: nothing written, and said so.
    Events third;
    third.attach(http);
    http.URL = server.url(QStringLiteral("/a.bin"));
    http.OutputFileName = dir.filePath(QStringLiteral("no/such/folder/a.bin.uTMP"));
    ASSERT_TRUE(http.StartGet());
    ASSERT_TRUE(spinUntil([&] { return third.finished; }));
    // Headers arrive before the output fails, so the file is opened only after the response header
    // is read.
    EXPECT_EQ(third.log, (QStringList{"headers 200", "output failed"}));
}

TEST_F(HttpTest, AuthorizationAsksAndSendsAgain)
{
    using R = LocalHttpServer::Response;
    // Without matching credentials the server answers 401 and announces the realm.
    R protectedFile{200, "secret data", R::Basic};
    protectedFile.realm = "Updates";
    protectedFile.credentials = "ana:pw";
    server.serve(QStringLiteral("/p"), protectedFile);

    struct Case {
        bool tryAgain;
        QStringList log;
    };
    // Declining the retry passes the 401 on as an error; accepting resends with the credentials
    // and receives the 11 bytes of the body.
    const Case cases[] = {{false, {"headers 401", "error 401"}}, {true, {"headers 200", "done 11"}}};
    for (const Case& c : cases) {
        TupCustomHTTP http;
        Events events;
        events.attach(http);
        // The handler sets the credentials on the component itself before answering, and the realm
        // is recorded in both cases.
        http.OnAuthorizationRequest = [&](const QString& realm, bool& tryAgain) {
            events.realm = realm;
            http.HTTPUsername = QStringLiteral("ana");
            http.HTTPPassword = QStringLiteral("pw");
            tryAgain = c.tryAgain;
        };
        http.URL = server.url(QStringLiteral("/p"));
        ASSERT_TRUE(http.StartGet());
        ASSERT_TRUE(spinUntil([&] { return events.finished; }));
        EXPECT_EQ(events.realm, QStringLiteral("Updates"));
        EXPECT_EQ(events.log, c.log);
    }
    // The quoted realm value is extracted; a header with no realm is returned whole.
    EXPECT_EQ(TupCustomHTTP::realmOf(QStringLiteral("Basic realm=\"Updates\"")), QStringLiteral("Updates"));
    EXPECT_EQ(TupCustomHTTP::realmOf(QStringLiteral("Negotiate")), QStringLiteral("Negotiate"));
}

TEST_F(HttpTest, FileUrlsAndUrlsWithoutScheme)
{
    using R = LocalHttpServer::Response;
    server.serve(QStringLiteral("/plain"), R{200, "abc"});
    const QString local = dir.filePath(QStringLiteral("local.txt"));
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body(9000));
    f.close();

    struct Case {
        QString url;
        QStringList log;
    };
    // A URL without a scheme still reaches the server over HTTP; a file URL yields no header
    // event, and a missing file is reported as error 404.
    const Case cases[] = {
        {QStringLiteral("127.0.0.1:%1/plain").arg(server.port()), {"headers 200", "done 3"}},
        {QStringLiteral("file://") + local, {"done 9000"}}, // no headers from a file
        {QStringLiteral("file://") + local + QStringLiteral(".none"), {"error 404"}},
    };
    for (const Case& c : cases) {
        TupCustomHTTP http;
        Events events;
        events.attach(http);
        http.URL = c.url;
        ASSERT_TRUE(http.StartGet());
        ASSERT_TRUE(spinUntil([&] { return events.finished; })) << c.url.toStdString();
        EXPECT_EQ(events.log, c.log) << c.url.toStdString();
    }
}

TEST_F(HttpTest, AbortEndsWithoutEventsAndTimeoutsBoundTheWait)
{
    using R = LocalHttpServer::Response;
    server.serve(QStringLiteral("/slow"), R{200, body(20000), R::Slow});
    server.serve(QStringLiteral("/silent"), R{200, {}, R::NeverAnswer});

    TupCustomHTTP http;
    Events events;
    events.attach(http);
    http.URL = server.url(QStringLiteral("/slow"));
    ASSERT_TRUE(http.StartGet());
    // Waiting for progress makes the abort land in the middle of the body.
    ASSERT_TRUE(spinUntil([&] { return events.progressEvents > 0; }));
    http.AbortTransfer();
    ASSERT_TRUE(spinUntil([&] { return !http.TransferRunning(); }));
    // An always-false condition just runs the event loop for 300 ms, giving any late event time to
    // arrive.
    kv::test::spinUntil([] { return false; }, 300);
    // An abort produces no ending event at all, not even stopped.
    EXPECT_EQ(events.log, QStringList{"headers 200"});
    EXPECT_FALSE(http.Busy());

    // A server that never answers: the transfer gives up within its limit.
    Events silent;
    silent.attach(http);
    http.URL = server.url(QStringLiteral("/silent"));
    // The timeouts remain set on the reused component for the refused-connection case below.
    http.Timeouts = TransferTimeouts{1, 1, 1, 1};
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(http.StartGet());
    ASSERT_TRUE(spinUntil([&] { return silent.finished; }, 10000));
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_EQ(silent.log, QStringList{"no response"});

    // Nobody listening at all.
    Events refused;
    refused.attach(http);
    // Nothing listens on port 1, and a refused connection is reported the same way as silence.
    http.URL = QStringLiteral("http://127.0.0.1:1/x");
    ASSERT_TRUE(http.StartGet());
    ASSERT_TRUE(spinUntil([&] { return refused.finished; }, 10000));
    EXPECT_EQ(refused.log, QStringList{"no response"});
}

// A program closed during its update check ends at once: the transfer
// component destroyed right after its start, asked to stop first or not,
// whether the worker has begun or not and whatever the server does.
struct EarlyDestruction {
    const char* label;
    LocalHttpServer::Response::Kind server;
    bool abortFirst;
    int spinMs; // lets the worker begin (0: destroyed before it can)
};

// Lets gtest print the case label instead of raw struct bytes.
void PrintTo(const EarlyDestruction& c, std::ostream* os) { *os << c.label; }

class HttpEarlyDestruction : public ::testing::TestWithParam<EarlyDestruction> {
protected:
    static void SetUpTestSuite() { kv::test::ensureApplication(); }
    LocalHttpServer server;
};

TEST_P(HttpEarlyDestruction, EndsAtOnce)
{
    const EarlyDestruction& c = GetParam();
    using R = LocalHttpServer::Response;
    server.serve(QStringLiteral("/f"), R{200, body(200000), c.server});
    // A destruction that hangs ends the test program with a message, not the run.
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!changed.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) {
            std::fprintf(stderr, "TupCustomHTTP destroyed after StartGet never returned (%s)\n", c.label);
            std::abort();
        }
    });
    // The thread count before the rounds must return afterwards, so no worker outlives its
    // component.
    const int workers = kv::test::workerThreads();
    QElapsedTimer clock;
    clock.start();
    // Twenty rounds give the start-versus-destroy race more chances to show.
    for (int round = 0; round < 20; ++round) {
        auto http = std::make_unique<TupCustomHTTP>();
        http->URL = server.url(QStringLiteral("/f"));
        ASSERT_TRUE(http->StartGet());
        if (c.spinMs > 0)
            kv::test::spinUntil([] { return false; }, c.spinMs);
        if (c.abortFirst)
            http->AbortTransfer();
        // Runs the destructor at once, while the transfer may still be starting or running.
        http.reset();
    }
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    changed.notify_all();
    watchdog.join();
    // All twenty destructions together must finish within 10 s.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(spinUntil([&] { return kv::test::workerThreads() == workers; }, 5000));
}

// The four cases are destroyed immediately, aborted then destroyed, destroyed 30 ms in against a
// silent server, and aborted mid slow body; the last lambda names each instance by its label.
INSTANTIATE_TEST_SUITE_P(
    Updater, HttpEarlyDestruction,
    ::testing::Values(EarlyDestruction{"at_once", LocalHttpServer::Response::NeverAnswer, false, 0},
                      EarlyDestruction{"aborted_at_once", LocalHttpServer::Response::NeverAnswer, true, 0},
                      EarlyDestruction{"silent_server_begun", LocalHttpServer::Response::NeverAnswer, false, 30},
                      EarlyDestruction{"slow_body_aborted", LocalHttpServer::Response::Slow, true, 30}),
    [](const ::testing::TestParamInfo<EarlyDestruction>& named) { return std::string(named.param.label); });
