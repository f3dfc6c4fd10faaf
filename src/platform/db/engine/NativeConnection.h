#pragma once

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldDef.h"
#include "platform/db/NamedSql.h"
#include "platform/db/WriteObserver.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace kv::db {

class RowStore;
class NativeConnection;

// A statement prepared once and run many times (the apply of cached updates).
class NativeStatement {
public:
    explicit NativeStatement(NativeConnection& connection) : m_connection(connection) {}
    virtual ~NativeStatement() = default;
    // Runs with the values of the placeholders in order; returns the rows changed.
    long long execute(const std::vector<QVariant>& values);

protected:
    virtual long long run(const std::vector<QVariant>& values) = 0;
    NativeConnection& m_connection;

private:
    friend class NativeConnection;
    NamedSql m_sql; // what a write observer is told the statement was
};

// A read whose rows are taken from the engine a batch at a time.
class NativeCursor {
public:
    virtual ~NativeCursor() = default;
    const std::vector<FieldDef>& fields() const { return m_fields; }
    bool atEnd() const { return m_atEnd; }
    // Appends up to maxRows rows to the store; returns how many were appended.
    virtual int fetch(RowStore& store, int maxRows) = 0;

protected:
    std::vector<FieldDef> m_fields;
    bool m_atEnd = false;
};

// Whoever holds an unfinished cursor: asked to read the rest before another
// statement runs on the connection, so that statement cannot break the read
// (PostgreSQL allows one running statement per connection; SQLite would let a
// write change rows under an open read).
class PendingReader {
public:
    virtual void finishReading() = 0;

protected:
    ~PendingReader() = default;
};

// The engine's own API over the handle that QtSql opened. Values are bound,
// never pasted into the text.
class NativeConnection {
public:
    explicit NativeConnection(QString alias) : m_alias(std::move(alias)) {}
    virtual ~NativeConnection() = default;

    // Over the driver's handle; throws DbError (Connection) when the handle is
    // not of the engine's type ("sqlite3*", "PGconn*") or is null.
    static std::unique_ptr<NativeConnection> create(Dialect dialect, const QVariant& handle, const QString& alias);
    // Throws DbError (Connection) when the driver object `driver` (a
    // QSqlDriver) calls its engine in another library than this program does.
    static void checkDriverLibrary(Dialect dialect, const void* driver, const QString& alias);

    const QString& alias() const { return m_alias; }
    // The SQLite file or the server's database: what a write observer is told.
    void setDatabaseName(const QString& database) { m_database = database; }

    long long exec(const NamedSql& sql, const std::vector<QVariant>& values);
    QueryResult query(const NamedSql& sql, const std::vector<QVariant>& values);
    std::unique_ptr<NativeStatement> prepare(const NamedSql& sql);
    std::unique_ptr<NativeCursor> openCursor(const NamedSql& sql, const std::vector<QVariant>& values);

    void addReader(PendingReader* reader);
    void removeReader(PendingReader* reader);
    void finishReaders();

    // Run first by every statement of the connection (its own, a prepared
    // statement's run, a cursor's opening). PostgreSQL: a connection the
    // server closed while nothing was pending on it is made again; one it
    // closed in the middle of a transaction refuses every statement until
    // that transaction ends here (nothing of it was done, nothing is done
    // again without the user); a server that does not answer throws DbError
    // (Connection) saying so.
    virtual void ensureConnected() {}
    // Once the connection is set up: what it must have again when it is made
    // again (PostgreSQL: the settings of its session).
    virtual void sessionReady() {}

    // A transaction (or savepoint) of the connection begun, and ended: the
    // writes a write observer is told of wait for the outermost commit, and
    // those a rollback undid are never told.
    void transactionBegun();
    void transactionEnded(bool committed);
    // A statement that ran: a write of rows goes to the write observer, when
    // there is one; `rows` as the engine counted them (a read: the rows it
    // returned).
    void ran(const NamedSql& sql, const std::vector<QVariant>& values, long long rows, bool read);

    // A transaction the server lost with the connection, still open here.
    bool transactionLost() const { return m_transactionLost; }
    // The transaction lost has ended here (rolled back by its owner).
    void forgetLostTransaction() { m_transactionLost = false; }

    // SQLite: every page of the file's tables and indexes read and checked as
    // the engine checks them, for as long as `budgetMs` allows (the rest is
    // left unchecked); a damaged file throws DbError naming it, and the
    // connection writes nothing to it from then on. Nothing for a server's
    // database, whose files are the server's.
    virtual void checkFile(int budgetMs) { Q_UNUSED(budgetMs); }
    // The database's file (SQLite); empty for a server's database.
    virtual QString file() const { return {}; }

    // Which rule of the table a refused change broke, as far as the engine
    // says; `Raised`: a refusal the database's own trigger raised with a
    // message of its own, which is the reason the user reads.
    enum class Rule { Unknown, UniqueKey, Required, Reference, Check, Raised };
    // What is wrong with the database itself rather than the statement: its
    // file damaged, only readable, out of reach, its disk full or failing.
    enum class Fault { None, Damaged, ReadOnly, NoPermission, DiskFull, InputOutput };

    // A DbError in Portuguese for what the engine said; constraint violations
    // get their own kind so the update-error dialog and the callers can tell,
    // and a lock held elsewhere past the wait says so. The engine's words and
    // the statement go to the error's driver text (the log), never its text.
    [[noreturn]] void fail(DbError::Kind kind, const QString& driverText, const QString& sql, Rule rule = Rule::Unknown,
                           const QString& raised = {}, Fault fault = Fault::None) const;

protected:
    void loseTransaction() const { m_transactionLost = true; }

    // True when a read in progress keeps any other statement from running.
    virtual bool readBlocksConnection() const = 0;
    virtual long long doExec(const NamedSql& sql, const std::vector<QVariant>& values) = 0;
    virtual QueryResult doQuery(const NamedSql& sql, const std::vector<QVariant>& values) = 0;
    virtual std::unique_ptr<NativeStatement> doPrepare(const NamedSql& sql) = 0;
    virtual std::unique_ptr<NativeCursor> doOpenCursor(const NamedSql& sql, const std::vector<QVariant>& values) = 0;

private:
    void tell(RowWrite write);

    QString m_alias;
    QString m_database;
    std::vector<PendingReader*> m_readers;
    // Writes inside the transaction, told at its commit; where each open
    // savepoint's writes start.
    std::vector<RowWrite> m_unstored;
    std::vector<std::size_t> m_savepoints;
    mutable bool m_transactionLost = false;
};

// The process's write observer, or nullptr.
WriteObserver* writeObserver();

// Each statement of `sql` (a script may hold several) that writes rows: its
// kind and the table it names, in upper case.
struct WrittenTable {
    WriteKind kind;
    QString table;
};
std::vector<WrittenTable> writtenTables(const QString& sql);

// What a user reads of a connection the engine refused: "Não foi possível
// ligar à base de dados «alias».", and why where the engine says it (user,
// password, database, a server that does not answer, a file).
QString connectionRefusal(const ConnectionSettings& settings, const QString& driverText);

// Null, or a date that is not valid: bound as NULL.
bool isNullValue(const QVariant& value);

// Text of a bound value as both engines read it: dates as "yyyy-MM-dd hh:mm:ss[.zzz]".
QByteArray boundText(const QVariant& value);

} // namespace kv::db
