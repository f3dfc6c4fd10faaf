/*
 * Installs, for the object's lifetime, a trigger that aborts every insert and update on one table
 * with the given message, and removes it on destruction. SQLite gets two triggers, one per
 * statement kind; the other dialect gets a plpgsql function and one row trigger that calls it.
 */
#include "support/RefusedWrites.h"

#include <gtest/gtest.h>

namespace kv::test {

RefusedWrites::RefusedWrites(kv::db::Connection& db, QString table, const QString& message)
    : m_db(db), m_table(std::move(table))
{
    QString quoted = message;
    // The message goes inside a SQL string literal, so each single quote is doubled: it's becomes
    // 'it''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    // The two SQLite trigger names built here, KV_RECUSA_INSERT and KV_RECUSA_UPDATE, are the ones
    // the destructor drops.
    if (m_db.dialect() == kv::db::Dialect::Sqlite) {
        for (const char* when : {"INSERT", "UPDATE"})
            m_db.exec(QStringLiteral("CREATE TRIGGER KV_RECUSA_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                          .arg(QLatin1String(when), m_table, quoted));
        return;
    }
    m_db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION KV_RECUSA() RETURNS TRIGGER AS $$ BEGIN "
                             "RAISE EXCEPTION '%1'; END $$ LANGUAGE plpgsql")
                  .arg(quoted));
    m_db.exec(QStringLiteral("CREATE TRIGGER KV_RECUSA BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW "
                             "EXECUTE FUNCTION KV_RECUSA()")
                  .arg(m_table));
}

RefusedWrites::~RefusedWrites()
{
    // Database errors are caught so the destructor never throws; a refusal that could not be
    // removed becomes a test failure instead.
    try {
        if (m_db.dialect() == kv::db::Dialect::Sqlite) {
            m_db.exec(QStringLiteral("DROP TRIGGER KV_RECUSA_INSERT"));
            m_db.exec(QStringLiteral("DROP TRIGGER KV_RECUSA_UPDATE"));
            return;
        }
        m_db.exec(QStringLiteral("DROP TRIGGER KV_RECUSA ON %1").arg(m_table));
        m_db.exec(QStringLiteral("DROP FUNCTION KV_RECUSA()"));
    } catch (const kv::db::DbError& error) {
        ADD_FAILURE() << "the refusal of " << m_table.toStdString() << " stays: " << error.fullText().toStdString();
    }
}

} // namespace kv::test
