#pragma once

#include "platform/db/Connection.h"
#include "schema/Schema.h"

namespace kv::shell {

// What the login makes sure of in a database before the program works in it:
// that it is this database (its tables are there) and, for a company's, that
// the program may write in it now. A refusal is a db::DbError whose text
// names the database, where it lives, and what is wrong.
class DatabaseCheck {
public:
    // Before anything is read or created in it: the database is one of its
    // kind (the general database holds all of its tables, the application
    // database the tables the login reads at every version, the others some
    // of theirs), so a version update never builds a company's tables in an
    // empty or foreign database; and a company's database may be written now:
    // it is not read-only nor kept locked by another program.
    // An SQLite file is read and checked first, page by page, for at most
    // FileCheckMs: a damaged file stops the login naming it, and nothing is
    // written to it. The demo's four files take some milliseconds. A file of
    // 1 GB the system has in its cache has every page of its tables and
    // indexes checked in about 0.7 s, then its rows as far as the second
    // allows; read from the disk, as much of it as the second allows.
    static void beforeLogin(db::Connection& connection, schema::Database database);
    static constexpr int FileCheckMs = 1000;
    // Once the company is at the program's version: every table of its
    // definition is there.
    static void atProgramVersion(db::Connection& connection, schema::Database database, const QString& version);

    // "o ficheiro «...»" or "a base de dados «...» do servidor «...»".
    static QString where(const db::Connection& connection);
};

} // namespace kv::shell
