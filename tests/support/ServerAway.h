#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <memory>

namespace kv::test {

// While it lives, a PostgreSQL database of the test server is out of reach as
// if its server had stopped: the sessions on it are ended and no new one is
// let in, so a statement of the program fails as the connection lost and the
// next cannot connect. The shared test server itself stays up; the database
// takes sessions again when the object goes.
class ServerAway {
public:
    explicit ServerAway(const kv::db::Connection& db);
    ~ServerAway();
    ServerAway(const ServerAway&) = delete;
    ServerAway& operator=(const ServerAway&) = delete;

private:
    std::shared_ptr<kv::db::Connection> m_server; // on the server's own "postgres" database
    QString m_database;
};

} // namespace kv::test
