#pragma once

#include "platform/db/Connection.h"

#include <QString>

namespace kv::test {

// While it lives, the database refuses every new and changed row of a table
// with `message` (a trigger of the engine's own): a save a form makes there
// fails as a record the database refuses, on either engine.
class RefusedWrites {
public:
    RefusedWrites(kv::db::Connection& db, QString table, const QString& message);
    ~RefusedWrites();
    RefusedWrites(const RefusedWrites&) = delete;
    RefusedWrites& operator=(const RefusedWrites&) = delete;

private:
    kv::db::Connection& m_db;
    QString m_table;
};

} // namespace kv::test
