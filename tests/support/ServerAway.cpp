/*
 * Takes one PostgreSQL database out of reach for the object's lifetime, through a separate
 * connection to the server's "postgres" database. The constructor forbids new connections and then
 * ends the sessions already open; the destructor allows connections again. That connection is
 * opened in the member initializer, so it exists before the dialect check runs.
 */
#include "support/ServerAway.h"

#include "platform/db/DbError.h"
#include "support/Engines.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace kv::test {

ServerAway::ServerAway(const kv::db::Connection& db)
    : m_server(kv::db::Connection::open(serverSettings(QStringLiteral("postgres")))), m_database(db.settings().database)
{
    if (db.dialect() != kv::db::Dialect::Postgres)
        throw std::logic_error("ServerAway: only a database of the PostgreSQL test server can be taken away");
    // Connections are refused first, so that a session ended by the next statement cannot
    // reconnect in between.
    m_server->exec(QStringLiteral("ALTER DATABASE \"%1\" WITH ALLOW_CONNECTIONS false").arg(m_database));
    // Waits for each session to be gone, so that the program's next statement
    // finds its connection closed.
    m_server->exec(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = '%1'")
                       .arg(m_database));
}

ServerAway::~ServerAway()
{
    // A destructor must not throw, so a refused statement is turned into a test failure here.
    try {
        m_server->exec(QStringLiteral("ALTER DATABASE \"%1\" WITH ALLOW_CONNECTIONS true").arg(m_database));
    } catch (const kv::db::DbError& error) {
        ADD_FAILURE() << m_database.toStdString() << " stays out of reach: " << error.fullText().toStdString();
    }
}

} // namespace kv::test
