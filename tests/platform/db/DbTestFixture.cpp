/*
 * Runs before and after each engine test: makes one QCoreApplication for the whole binary, a
 * scratch database per engine and the main connection, and releases them in reverse order; two
 * PostgreSQL helpers find a session's server process and end it.
 */
#include "platform/db/DbTestFixture.h"

#include <QCoreApplication>

namespace kv::db::test {

void EngineTest::SetUp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "kv_db_tests";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv); // lives for the whole test binary
    }
    KV_SKIP_WITHOUT(GetParam());
    m_db = std::make_unique<kv::test::ScratchDatabase>(GetParam(), QStringLiteral("teste"));
    db = connect();
}

void EngineTest::TearDown()
{
    // The connection goes before the scratch database that opened it.
    db.reset();
    m_db.reset();
}

int sessionOf(Connection& db) { return db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt(); }

void endSession(int pid)
{
    auto server = Connection::open(kv::test::serverSettings(QStringLiteral("postgres")));
    // The 60000 ms timeout makes the server wait up to a minute for the process to end, so true
    // means it is gone.
    ASSERT_TRUE(server->scalar(QStringLiteral("SELECT pg_terminate_backend(:PID, 60000)"), {{"PID", pid}}).toBool());
}

} // namespace kv::db::test
