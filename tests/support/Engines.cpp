/*
 * Lists the database engines the tests run on and makes a throwaway database per test: a file in a
 * temporary directory for SQLite, or a uniquely named database copied from a template on the
 * PostgreSQL server named by the KV_TEST_PG_* environment variables, dropped again on destruction.
 * ShortLockWait sets the lock wait variable for its lifetime and then puts back whatever was
 * there.
 */
#include "support/Engines.h"

#include <QDateTime>
#include <atomic>
#include <unistd.h>

namespace kv::test {

using kv::db::Connection;
using kv::db::ConnectionSettings;
using kv::db::Dialect;

const std::vector<Engine>& engines()
{
    static const std::vector<Engine> all{Engine::Sqlite, Engine::Postgres};
    return all;
}

std::string engineName(Engine engine) { return engine == Engine::Sqlite ? "Sqlite" : "Postgres"; }

// The engine name becomes the parameterized test's suffix, which googletest requires to be
// letters, digits or underscores.
std::string engineTestName(const ::testing::TestParamInfo<Engine>& info) { return engineName(info.param); }

bool postgresAvailable() { return !qEnvironmentVariableIsEmpty("KV_TEST_PG_HOST"); }

bool engineAvailable(Engine engine) { return engine == Engine::Sqlite || postgresAvailable(); }

ConnectionSettings serverSettings(const QString& database)
{
    ConnectionSettings s;
    s.alias = database;
    s.dialect = Dialect::Postgres;
    s.host = qEnvironmentVariable("KV_TEST_PG_HOST");
    s.port = qEnvironmentVariableIntValue("KV_TEST_PG_PORT");
    // An unset or non-numeric port reads as 0 and falls back to the default 5432.
    if (s.port == 0)
        s.port = 5432;
    s.user = qEnvironmentVariable("KV_TEST_PG_USER");
    s.database = database;
    return s;
}

QString uniqueDatabaseName(const QString& tag)
{
    // The process id separates concurrent test processes, and the counter separates databases made
    // by one process within the same millisecond. For example, tag "Stock" in process 4242 gives
    // kvt_stock_4242_<time>_0; the tag is lowercased because PostgreSQL folds unquoted names to
    // lower case.
    static std::atomic<int> counter{0};
    return QStringLiteral("kvt_%1_%2_%3_%4")
        .arg(tag.toLower())
        .arg(getpid())
        .arg(QDateTime::currentMSecsSinceEpoch() % 100000000)
        .arg(counter++);
}

// Copied file by file: on the test server, which never syncs to disk, that
// costs half the server's time of writing the copy through its log, and
// tests creating databases at once do not queue on the log.
void createServerDatabase(kv::db::Connection& server, const QString& name, const QString& from)
{
    // Both names go into the statement unquoted, so they must be plain identifiers like those
    // uniqueDatabaseName makes.
    server.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE %2 STRATEGY FILE_COPY").arg(name, from));
}

void dropServerDatabase(const QString& name)
{
    // Connects to the "postgres" database because a database cannot be dropped from a session on
    // itself; FORCE ends sessions still attached.
    auto server = Connection::open(serverSettings(QStringLiteral("postgres")));
    server->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

ScratchDatabase::ScratchDatabase(Engine engine, const QString& tag)
{
    if (engine == Engine::Sqlite) {
        m_dir.emplace();
        m_settings.alias = tag.toUpper();
        m_settings.dialect = Dialect::Sqlite;
        // The file goes in the directory held by m_dir, and its lifetime ends with this object.
        m_settings.database = m_dir->filePath(tag + QStringLiteral(".sqlite"));
        return;
    }
    // Thrown before anything is created on the server.
    if (!postgresAvailable())
        throw std::logic_error("ScratchDatabase: no PostgreSQL test server (KV_TEST_PG_HOST)");
    const QString name = uniqueDatabaseName(tag);
    auto server = Connection::open(serverSettings(QStringLiteral("postgres")));
    createServerDatabase(*server, name);
    m_settings = serverSettings(name);
    // Set after serverSettings, which had set the alias to the generated database name.
    m_settings.alias = tag.toUpper();
}

ScratchDatabase::~ScratchDatabase()
{
    if (m_settings.dialect != Dialect::Postgres)
        return;
    // A destructor must not throw, so a failed drop is reported as a test failure instead.
    try {
        dropServerDatabase(m_settings.database);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "Não foi possível apagar a base de dados " << m_settings.database.toStdString() << ": "
                      << e.what();
    }
}

std::shared_ptr<Connection> ScratchDatabase::open(const QString& alias) const
{
    ConnectionSettings s = m_settings;
    // An empty alias keeps the tag-based one; a second alias gives another workstation's
    // connection to the same database.
    if (!alias.isEmpty())
        s.alias = alias;
    return Connection::open(s);
}

namespace {
constexpr const char* LockWaitVariable = "KV_DB_LOCK_WAIT_MS";
}

ShortLockWait::ShortLockWait(int milliseconds)
{
    // Unset is told apart from set-but-empty, so the destructor can restore exactly the earlier
    // state.
    if (qEnvironmentVariableIsSet(LockWaitVariable))
        m_before = qgetenv(LockWaitVariable);
    qputenv(LockWaitVariable, QByteArray::number(milliseconds));
}

ShortLockWait::~ShortLockWait()
{
    if (m_before)
        qputenv(LockWaitVariable, *m_before);
    else
        qunsetenv(LockWaitVariable);
}

} // namespace kv::test
