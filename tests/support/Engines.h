#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The engines a test runs on: SQLite always, PostgreSQL when the test command
// names a server (KV_TEST_PG_HOST, KV_TEST_PG_PORT, KV_TEST_PG_USER).
namespace kv::test {

using Engine = kv::db::Dialect;

const std::vector<Engine>& engines();
// "Sqlite" or "Postgres", as test names carry it.
std::string engineName(Engine engine);
std::string engineTestName(const ::testing::TestParamInfo<Engine>& info);
bool engineAvailable(Engine engine);
bool postgresAvailable();

// Connection settings of a database on the test server (the server's own
// "postgres" database to create and drop others).
kv::db::ConnectionSettings serverSettings(const QString& database);
// A name no other test of any run uses at the same time, in lower case.
QString uniqueDatabaseName(const QString& tag);
// Drops a database of the test server, closing the sessions still on it.
void dropServerDatabase(const QString& name);
// Creates a database on a test server through `server` (a session on its
// "postgres" database) as a copy of `from`.
void createServerDatabase(kv::db::Connection& server, const QString& name,
                          const QString& from = QStringLiteral("template0"));

// A fresh empty database on one engine, removed when the object goes: a file
// in a temporary folder for SQLite, a database of its own on the test server.
class ScratchDatabase {
public:
    explicit ScratchDatabase(Engine engine, const QString& tag = QStringLiteral("scratch"));
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const kv::db::ConnectionSettings& settings() const { return m_settings; }
    std::shared_ptr<kv::db::Connection> open(const QString& alias = {}) const;

private:
    kv::db::ConnectionSettings m_settings;
    std::optional<QTemporaryDir> m_dir;
};

// While it lives, the SQLite connections opened and the version update's
// turn on PostgreSQL wait 200 ms (or `milliseconds`; 0: not at all) for
// another workstation's lock instead of the programs' seconds
// (KV_DB_LOCK_WAIT_MS): for a test that needs a lock to run out. Elsewhere on
// PostgreSQL the test sets `lock_timeout` on the waiting session.
class ShortLockWait {
public:
    explicit ShortLockWait(int milliseconds = 200);
    ~ShortLockWait();
    ShortLockWait(const ShortLockWait&) = delete;
    ShortLockWait& operator=(const ShortLockWait&) = delete;

private:
    std::optional<QByteArray> m_before;
};

// Test names of a case table combined with the engine: "label_Sqlite".
template <class Case>
requires requires(const Case& c) { c.label; }
std::string caseName(const ::testing::TestParamInfo<std::tuple<Case, Engine>>& info)
{
    std::string name = std::get<0>(info.param).label;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name + "_" + engineName(std::get<1>(info.param));
}

} // namespace kv::test

// Runs every case of a suite whose parameter is a kv::test::Engine once per engine.
#define KV_ENGINE_SUITE(suite)                                                                                         \
    INSTANTIATE_TEST_SUITE_P(Engines, suite, ::testing::ValuesIn(::kv::test::engines()), ::kv::test::engineTestName)

// PostgreSQL cases run only where the test command gives a server.
#define KV_SKIP_WITHOUT(engine)                                                                                        \
    if (!::kv::test::engineAvailable(engine))                                                                          \
    GTEST_SKIP() << "sem servidor PostgreSQL de teste (KV_TEST_PG_HOST)"
