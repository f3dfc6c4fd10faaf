#pragma once

#include "platform/db/engine/NativeConnection.h"

#include <utility>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace kv::db {

// PostgreSQL through libpq, on the handle QPSQL opened. Datasets read through
// server-side cursors, so a large result never has to arrive whole before the
// first rows can be shown.
class PgConnection final : public NativeConnection {
public:
    PgConnection(PGconn* handle, const QString& alias);
    ~PgConnection() override;

    PGconn* handle() const { return m_conn; }

    void ensureConnected() override;
    void sessionReady() override;
    // What each statement of a transaction lost with the connection throws,
    // its commit included.
    DbError lostTransactionError() const;

    // Throws DbError unless the result has one of the good statuses; frees it then.
    void check(PGresult* result, const QString& sql, bool allowRows = true) const;
    // Throws for a statement that failed with `driverText`: a connection the
    // server closed meanwhile says so.
    [[noreturn]] void failStatement(const QString& driverText, const QString& sql) const;
    // Each making of the connection has its number: a cursor or a prepared
    // statement of an earlier one went with it, and is made again.
    int generation() const { return m_generation; }
    // The server closed the connection, or said it would.
    bool closed() const;
    int nextStatementNumber() { return ++m_statements; }
    // Held cursors read to their end, closed with the next cursor's
    // declaration rather than by a round trip of their own.
    void closeLater(QByteArray cursor) { m_cursorsToClose.push_back(std::move(cursor)); }
    std::vector<QByteArray> takeCursorsToClose() { return std::exchange(m_cursorsToClose, {}); }

protected:
    bool readBlocksConnection() const override { return true; }
    long long doExec(const NamedSql& sql, const std::vector<QVariant>& values) override;
    QueryResult doQuery(const NamedSql& sql, const std::vector<QVariant>& values) override;
    std::unique_ptr<NativeStatement> doPrepare(const NamedSql& sql) override;
    std::unique_ptr<NativeCursor> doOpenCursor(const NamedSql& sql, const std::vector<QVariant>& values) override;

private:
    // What the server sent while the connection was idle, read: a server
    // that closed the connection (restarted, or the session ended by an
    // administrator) shows it now, not in the middle of the next statement.
    void readWhatTheServerSent();
    // A message of the server's own, between statements: "FATAL" is its
    // farewell before it closes the connection.
    static void serverSaid(void* connection, const PGresult* message);
    void reconnect();
    [[noreturn]] void failLost(const QString& driverText, const QString& sql) const;
    // The connection's settings as the messages name them.
    ConnectionSettings where() const;

    PGconn* m_conn;
    int m_statements = 0;
    std::vector<QByteArray> m_cursorsToClose;
    int m_generation = 0;
    // The server said it closes the connection, or a statement found it closed.
    mutable bool m_farewell = false;
    void (*m_previousReceiver)(void*, const PGresult*) = nullptr;
    // Whether the statement running now runs inside a transaction.
    bool m_inTransaction = false;
    // The settings of the session (the driver's and the program's own), set
    // again when the connection is made again.
    std::vector<std::pair<QByteArray, QByteArray>> m_session;
};

// A column's name as the layer reports it (see pgFieldDef).
QString pgColumnName(const QString& name);

// The field a result column stands for, from its type OID and modifier.
FieldDef pgFieldDef(const char* name, unsigned int typeOid, int typeModifier);

// Parameters in libpq's form: text for everything but bytes, which go binary.
struct PgParams {
    explicit PgParams(const std::vector<QVariant>& values);
    std::vector<QByteArray> storage;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    int count() const { return int(values.size()); }
};

} // namespace kv::db
