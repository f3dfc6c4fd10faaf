#pragma once

#include "platform/db/engine/NativeConnection.h"

#include <QCollator>
#include <map>

struct sqlite3;
struct sqlite3_stmt;

namespace kv::db {

// SQLite through its C API, on the handle QSQLITE opened. Registers the
// Portuguese case-insensitive text collation and keeps the statements it has
// prepared for reuse.
class SqliteConnection final : public NativeConnection {
public:
    SqliteConnection(sqlite3* handle, const QString& alias);
    ~SqliteConnection() override;

    sqlite3* handle() const { return m_db; }

    // Binds the values; texts are converted into `texts`, which must outlive the run.
    void bind(sqlite3_stmt* stmt, const std::vector<QVariant>& values, const NamedSql& sql,
              std::vector<QByteArray>& texts);
    [[noreturn]] void failLast(const QString& sql) const;
    // A dataset opened again and again (a detail grid following its master)
    // takes the statement its last cursor of the same text left, instead of
    // having the engine parse and plan it anew; nullptr when there is none.
    sqlite3_stmt* takeCursorStatement(const QByteArray& text);
    void keepCursorStatement(const QByteArray& text, sqlite3_stmt* stmt);

    void checkFile(int budgetMs) override;
    QString file() const override;

protected:
    bool readBlocksConnection() const override { return false; }
    long long doExec(const NamedSql& sql, const std::vector<QVariant>& values) override;
    QueryResult doQuery(const NamedSql& sql, const std::vector<QVariant>& values) override;
    std::unique_ptr<NativeStatement> doPrepare(const NamedSql& sql) override;
    std::unique_ptr<NativeCursor> doOpenCursor(const NamedSql& sql, const std::vector<QVariant>& values) override;

private:
    sqlite3_stmt* cached(const NamedSql& sql, bool& single);
    // Once the engine has found the file damaged, the connection writes
    // nothing more to it: no change, and no log copied back into it when it
    // closes. What it still can read stays readable.
    void keepFromWriting() const;

    // SQLite's busy handler: another connection holds the lock this one needs.
    static int waitForLock(void* self, int attempts);

    sqlite3* m_db;
    QCollator m_collator;
    int m_lockWaitMs; // the busy handler's limit, in tries a millisecond apart
    std::map<QByteArray, sqlite3_stmt*> m_cache;
    std::map<QByteArray, sqlite3_stmt*> m_idleCursors; // statements of cursors that ended, reset
    // The columns of each kept statement a read ran, worked out from the
    // declared types once; the names and declared types they came from (in
    // turn in `declared`) tell when the engine prepared the statement again
    // over a changed table.
    struct KeptColumns {
        std::vector<QByteArray> declared;
        std::vector<FieldDef> defs;
        QStringList names;
    };
    std::map<sqlite3_stmt*, KeptColumns> m_keptColumns;
    mutable bool m_damaged = false;
};

// The field type a declared column type stands for ("VARCHAR(40)" -> Text, 40).
FieldDef sqliteFieldDef(const char* name, const char* declaredType);

} // namespace kv::db
