#include "platform/db/engine/PgConnection.h"

#include "platform/db/engine/RowStore.h"

#include "platform/db/engine/PgApi.h"

#include <charconv>
#include <cstdlib>
#include <poll.h>
#include <string_view>

namespace kv::db {

namespace {

// Type OIDs of the built-in types (pg_type.dat).
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    Float4Oid = 700,
    Float8Oid = 701,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimestampOid = 1114,
    TimestamptzOid = 1184,
    NumericOid = 1700
};

QByteArray decodeBytea(const char* text, int length)
{
    if (length >= 2 && text[0] == '\\' && text[1] == 'x')
        return QByteArray::fromHex(QByteArray::fromRawData(text + 2, length - 2));
    std::size_t size = 0;
    unsigned char* raw = pq().PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
    QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(size));
    pq().PQfreemem(raw);
    return out;
}

void putCell(RowStore& store, const FieldDef& def, Oid oid, const char* text, int length)
{
    switch (def.type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: {
        if (oid == BoolOid) {
            store.putInt(text[0] == 't' ? 1 : 0);
            return;
        }
        qint64 v = 0;
        if (std::from_chars(text, text + length, v).ec == std::errc())
            store.putInt(v);
        else
            store.putText(text, std::size_t(length));
        return;
    }
    case FieldType::Float: {
        double v = 0;
        if (std::from_chars(text, text + length, v).ec == std::errc())
            store.putFloat(v);
        else
            store.putText(text, std::size_t(length));
        return;
    }
    case FieldType::Blob: {
        const QByteArray bytes = decodeBytea(text, length);
        store.putBlob(bytes.constData(), std::size_t(bytes.size()));
        return;
    }
    default: store.putText(text, std::size_t(length));
    }
}

QVariant cellValue(const FieldDef& def, Oid oid, const char* text, int length)
{
    switch (def.type) {
    case FieldType::Int16:
    case FieldType::Int32: {
        if (oid == BoolOid)
            return QVariant(text[0] == 't' ? 1 : 0);
        int v = 0;
        std::from_chars(text, text + length, v);
        return QVariant(v);
    }
    case FieldType::Int64: {
        qlonglong v = 0;
        std::from_chars(text, text + length, v);
        return QVariant(v);
    }
    case FieldType::Float: {
        double v = 0;
        std::from_chars(text, text + length, v);
        return QVariant(v);
    }
    case FieldType::DateTime: {
        qint64 jd = 0;
        int ms = 0;
        if (RowStore::parseDateTime(text, std::size_t(length), jd, ms))
            return RowStore::dateTimeValue(jd, ms);
        return {};
    }
    case FieldType::Blob: return QVariant(decodeBytea(text, length));
    default: return QVariant(QString::fromUtf8(text, length));
    }
}

std::vector<FieldDef> describe(const PGresult* result, std::vector<Oid>* oids = nullptr)
{
    std::vector<FieldDef> defs;
    const int count = pq().PQnfields(result);
    for (int i = 0; i < count; ++i) {
        defs.push_back(pgFieldDef(pq().PQfname(result, i), pq().PQftype(result, i), pq().PQfmod(result, i)));
        if (oids)
            oids->push_back(pq().PQftype(result, i));
    }
    return defs;
}

// A server-side cursor read a batch at a time (FETCH), each batch one round
// trip and one result. Inside a transaction the first rows arrive at once
// however large the result. Outside one the cursor is a held cursor: the
// server keeps the result past the implicit transaction of its declaration,
// so a grid left half-read on a form holds no transaction open (which would
// keep VACUUM back and make another workstation's table change wait).
// A held cursor's whole result is made as that transaction commits, so its
// plan is the one for the whole result, not the cursor's usual plan for the
// first rows: that one walks an index in the sort's order through every row
// of the table where the filter's own index finds the few rows at once.
// The cursor is closed as soon as the last row is read or it is dropped.
class PgCursor final : public NativeCursor {
public:
    PgCursor(PgConnection& connection, const NamedSql& sql, const std::vector<QVariant>& values)
        : m_connection(connection), m_sql(sql.source()), m_text(sql.text()), m_values(values),
          m_generation(connection.generation())
    {
        PGconn* conn = connection.handle();
        m_name = QByteArrayLiteral("kv_cursor_") + QByteArray::number(connection.nextStatementNumber());
        m_held = pq().PQtransactionStatus(conn) == PQTRANS_IDLE;
        try {
            const PgParams params(values);
            const int bound = resultBound(sql.text());
            if (bound >= 0 && bound < m_fetchSize) {
                readWhole(sql, params, bound);
                return;
            }
            const QByteArray declare =
                "DECLARE " + m_name + " NO SCROLL CURSOR" + (m_held ? " WITH HOLD" : "") + " FOR " + sql.text();
            if (!declareAndFetch(declare, params)) {
                connection.check(pq().PQexecParams(conn, declare.constData(), params.count(), nullptr,
                                                   params.values.data(), params.lengths.data(), params.formats.data(),
                                                   0),
                                 m_sql);
                m_declared = true;
                nextBatch();
            }
            m_fields = describe(m_result, &m_oids);
        } catch (...) {
            end();
            throw;
        }
    }
    ~PgCursor() override
    {
        try {
            end();
        } catch (...) {
        }
    }

    int fetch(RowStore& store, int maxRows) override
    {
        int done = 0;
        const int columns = int(m_fields.size());
        while (done < maxRows && !m_atEnd) {
            if (!m_result || m_next >= pq().PQntuples(m_result)) {
                if (m_exhausted) {
                    end(true);
                    break;
                }
                nextBatch();
                continue;
            }
            const int r = m_next++;
            store.beginRow();
            for (int i = 0; i < columns; ++i) {
                if (pq().PQgetisnull(m_result, r, i))
                    store.putNull();
                else
                    putCell(store, m_fields[std::size_t(i)], m_oids[std::size_t(i)], pq().PQgetvalue(m_result, r, i),
                            pq().PQgetlength(m_result, r, i));
            }
            store.endRow();
            ++done;
        }
        if (!m_atEnd && m_exhausted && m_next >= pq().PQntuples(m_result))
            end(true);
        return done;
    }

private:
    // The rows a statement can give at most by its own closing LIMIT (a
    // lookup's screen, "... ORDER BY NOME LIMIT 100"); -1 when it does not
    // say. Only a LIMIT that ends the text bounds the whole result.
    static int resultBound(const QByteArray& text)
    {
        qsizetype end = text.size();
        while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\n' || text[end - 1] == ';'))
            --end;
        qsizetype digits = end;
        while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9')
            --digits;
        if (digits == end || end - digits > 6 || text.contains("--") || text.contains("/*"))
            return -1;
        qsizetype word = digits;
        while (word > 0 && (text[word - 1] == ' ' || text[word - 1] == '\n'))
            --word;
        if (word == digits || word < 6 || qstrnicmp(text.constData() + word - 5, "LIMIT", 5) != 0
            || (text[word - 6] != ' ' && text[word - 6] != '\n' && text[word - 6] != ')'))
            return -1;
        return text.mid(digits, end - digits).toInt();
    }

    // A result that fits in the first batch needs no cursor: the statement
    // itself goes to the server, after the closings of the held cursors read
    // to their end, and its rows come in one round trip. A held cursor would
    // have the server run the statement twice (for the first FETCH, and again
    // to keep the whole result as the declaration commits) and parse a plan
    // setting, the declaration and the FETCH besides.
    void readWhole(const NamedSql& sql, const PgParams& params, int bound)
    {
        m_asked = bound + 1; // fewer rows than asked: the result ends with them
        if (!declareAndFetch(sql.text(), params, true)) {
            PGresult* r = pq().PQexecParams(m_connection.handle(), sql.text().constData(), params.count(), nullptr,
                                            params.values.data(), params.lengths.data(), params.formats.data(), 0);
            if (!r || pq().PQresultStatus(r) != PGRES_TUPLES_OK)
                m_connection.check(r, m_sql, false); // throws with the server's message
            takeBatch(r);
            m_declared = false;
        }
        m_fields = describe(m_result, &m_oids);
    }

    // The declaration and the first FETCH sent together and answered in one
    // round trip instead of two: a small result, such as an order's lines,
    // was paying a round trip more than its rows. False, nothing sent, when
    // the connection cannot take them together.
    // With `whole`, `declare` is the statement itself, read without a cursor.
    bool declareAndFetch(const QByteArray& declare, const PgParams& params, bool whole = false)
    {
        PGconn* conn = m_connection.handle();
        if (!pq().PQenterPipelineMode || !pq().PQenterPipelineMode(conn))
            return false;
        if (!whole)
            m_asked = m_fetchSize;
        const QByteArray fetch = "FETCH FORWARD " + QByteArray::number(m_asked) + " FROM " + m_name;
        // The held cursors read to their end since the last declaration go
        // first, in a part of the pipeline of their own: a failure there does
        // not touch this cursor.
        const std::vector<QByteArray> closing = m_connection.takeCursorsToClose();
        bool sent = true;
        for (const QByteArray& name : closing)
            sent = sent
                   && pq().PQsendQueryParams(conn, ("CLOSE " + name).constData(), 0, nullptr, nullptr, nullptr, nullptr,
                                             0);
        if (!closing.empty())
            sent = sent && pq().PQpipelineSync(conn);
        // Local to the pipeline's implicit transaction: it ends with the declaration's.
        const char* const wholeResultPlan = "SELECT set_config('cursor_tuple_fraction', '1', true)";
        sent = sent
               && (whole || !m_held
                   || pq().PQsendQueryParams(conn, wholeResultPlan, 0, nullptr, nullptr, nullptr, nullptr, 0))
               && pq().PQsendQueryParams(conn, declare.constData(), params.count(), nullptr, params.values.data(),
                                         params.lengths.data(), params.formats.data(), 0)
               && (whole || pq().PQsendQueryParams(conn, fetch.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
               && pq().PQpipelineSync(conn);
        // Every answer is taken, up to the synchronisation point, before the
        // connection leaves the pipeline: the plan setting's, the
        // declaration's, the FETCH's (or its refusal after a failed
        // declaration) and, outside a transaction, a failure of the commit
        // that makes the held cursor's result.
        std::vector<PGresult*> answers;
        if (sent) {
            int syncs = closing.empty() ? 1 : 2;
            for (int nulls = 0; nulls < 4;) {
                PGresult* r = pq().PQgetResult(conn);
                if (!r) {
                    ++nulls; // the end of one statement's answers, or a lost connection
                    continue;
                }
                nulls = 0;
                if (pq().PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
                    pq().PQclear(r);
                    if (--syncs == 0)
                        break;
                    for (PGresult* closed : answers) // the closings' answers, whatever they were
                        pq().PQclear(closed);
                    answers.clear();
                    continue;
                }
                answers.push_back(r);
            }
        }
        const QString lost = QString::fromUtf8(pq().PQerrorMessage(conn));
        pq().PQexitPipelineMode(conn);
        PGresult* refusal = nullptr;
        for (PGresult* r : answers) {
            const ExecStatusType status = pq().PQresultStatus(r);
            if (!refusal && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
                refusal = r;
        }
        const std::size_t expected = whole ? 1 : m_held ? 3 : 2;
        PGresult* fetched = !refusal && answers.size() == expected ? answers.back() : nullptr;
        for (PGresult* r : answers)
            if (r != refusal && r != fetched)
                pq().PQclear(r);
        if (refusal)
            m_connection.check(refusal, m_sql, false); // throws with the server's message
        if (!fetched)
            m_connection.failStatement(lost, m_sql);
        m_declared = !whole;
        takeBatch(fetched);
        return true;
    }

    // Takes the next batch: the one asked for ahead, or asked for now. While
    // the rows of a full batch are copied, the server already prepares the
    // next one (asked for without waiting), each larger than the last up to
    // a bound: a walk through a large result costs few, overlapped round trips.
    void nextBatch()
    {
        if (m_result) {
            pq().PQclear(m_result);
            m_result = nullptr;
        }
        if (gone() || (m_held && !m_ahead && m_connection.closed()))
            declareAgain();
        PGresult* r = fetchNow();
        // A held cursor is read outside any transaction: a server that closed
        // the connection meanwhile (a FETCH asked for ahead finds it) took
        // nothing of anyone's with it. The connection is made again and the
        // cursor read on.
        if ((!r || pq().PQresultStatus(r) != PGRES_TUPLES_OK) && m_held && m_connection.closed()) {
            pq().PQclear(r);
            m_connection.ensureConnected();
            declareAgain();
            r = fetchNow();
        }
        if (!r || pq().PQresultStatus(r) != PGRES_TUPLES_OK) {
            m_connection.check(r, m_sql, false);
            return;
        }
        takeBatch(r);
    }

    // The answer of the FETCH asked for ahead, or of one asked for now.
    PGresult* fetchNow()
    {
        PGconn* conn = m_connection.handle();
        if (!m_ahead)
            send();
        m_ahead = false;
        PGresult* r = pq().PQgetResult(conn);
        while (PGresult* rest = pq().PQgetResult(conn)) // the connection must be idle again
            pq().PQclear(rest);
        return r;
    }

    // A batch's rows become the ones read next; the next batch is asked for
    // at once unless this one was the last.
    void takeBatch(PGresult* r)
    {
        m_result = r;
        m_next = 0;
        m_received += pq().PQntuples(r);
        m_exhausted = pq().PQntuples(r) < m_asked;
        m_fetchSize = std::min(m_fetchSize * 2, MaxFetch);
        if (!m_exhausted) {
            send();
            m_ahead = true;
        }
    }

    void send()
    {
        m_asked = m_fetchSize;
        const QByteArray fetch = "FETCH FORWARD " + QByteArray::number(m_asked) + " FROM " + m_name;
        if (!pq().PQsendQuery(m_connection.handle(), fetch.constData()))
            m_connection.failStatement(QString::fromUtf8(pq().PQerrorMessage(m_connection.handle())), m_sql);
    }

    // The connection was made again since the cursor was declared: the
    // cursor went with the old one.
    bool gone() const { return m_connection.generation() != m_generation; }

    // A read is no write: the cursor is declared again on the connection made
    // again and goes on after the rows it had received (rows changed since
    // are read as they are now). One of a transaction the server lost still
    // says so, until its owner ends it.
    void declareAgain()
    {
        m_connection.ensureConnected();
        m_generation = m_connection.generation();
        m_ahead = false;
        PGconn* conn = m_connection.handle();
        m_held = pq().PQtransactionStatus(conn) == PQTRANS_IDLE;
        const PgParams params(m_values);
        const QByteArray declare =
            "DECLARE " + m_name + " NO SCROLL CURSOR" + (m_held ? " WITH HOLD" : "") + " FOR " + m_text;
        m_connection.check(pq().PQexecParams(conn, declare.constData(), params.count(), nullptr, params.values.data(),
                                             params.lengths.data(), params.formats.data(), 0),
                           m_sql);
        m_declared = true;
        if (m_received > 0)
            m_connection.check(
                pq().PQexec(conn, ("MOVE FORWARD " + QByteArray::number(m_received) + " IN " + m_name).constData()),
                m_sql);
    }

    // Closes the cursor and the transaction opened for it. A held cursor
    // read to its end holds nothing more on the server: it is closed with
    // the next declaration on the connection instead of a round trip now.
    void end(bool readToTheEnd = false)
    {
        m_atEnd = true;
        if (m_result) {
            pq().PQclear(m_result);
            m_result = nullptr;
        }
        PGconn* conn = m_connection.handle();
        if (gone()) {
            m_ahead = m_declared = false;
            return;
        }
        if (m_ahead) {
            m_ahead = false;
            while (PGresult* r = pq().PQgetResult(conn))
                pq().PQclear(r);
        }
        if (m_declared) {
            m_declared = false;
            // A held cursor outlives transactions, so it is closed outside one
            // too; a cursor of an aborted transaction goes with its rollback.
            const PGTransactionStatusType status = pq().PQtransactionStatus(conn);
            if (m_held && readToTheEnd && pq().PQenterPipelineMode)
                m_connection.closeLater(m_name);
            else if (status == PQTRANS_INTRANS || (m_held && status == PQTRANS_IDLE))
                pq().PQclear(pq().PQexec(conn, ("CLOSE " + m_name).constData()));
        }
    }

    static constexpr int MaxFetch = 32768;
    PgConnection& m_connection;
    QString m_sql;
    QByteArray m_text; // the statement as the server reads it, and its values: to declare it again
    std::vector<QVariant> m_values;
    QByteArray m_name;
    qint64 m_received = 0; // rows the server has handed over
    int m_fetchSize = RowStore::BatchRows;
    int m_asked = 0; // rows asked for by the FETCH whose answer comes next
    bool m_ahead = false; // a FETCH was sent and its answer not read yet
    PGresult* m_result = nullptr;
    int m_next = 0;
    bool m_exhausted = false;
    bool m_declared = false;
    bool m_held = false;
    int m_generation;
    std::vector<Oid> m_oids;
};

class PgStatement final : public NativeStatement {
public:
    PgStatement(PgConnection& connection, const NamedSql& sql)
        : NativeStatement(connection), m_pg(connection), m_sql(sql.source()), m_text(sql.text()),
          m_parameters(int(sql.names().size()))
    {
        m_name = QByteArrayLiteral("kv_stmt_") + QByteArray::number(connection.nextStatementNumber());
        prepareOnServer();
    }
    ~PgStatement() override
    {
        if (m_generation != m_pg.generation())
            return; // went with the connection it was prepared on
        try {
            m_connection.finishReaders();
            pq().PQclear(pq().PQexec(m_pg.handle(), ("DEALLOCATE " + m_name).constData()));
        } catch (...) {
        }
    }

protected:
    long long run(const std::vector<QVariant>& values) override
    {
        // A connection made again since has no statement of that name yet.
        if (m_generation != m_pg.generation())
            prepareOnServer();
        const PgParams params(values);
        PGresult* result = pq().PQexecPrepared(m_pg.handle(), m_name.constData(), params.count(), params.values.data(),
                                               params.lengths.data(), params.formats.data(), 0);
        const long long changes = result ? std::atoll(pq().PQcmdTuples(result)) : 0;
        m_pg.check(result, m_sql);
        return changes;
    }

private:
    void prepareOnServer()
    {
        m_generation = m_pg.generation();
        m_pg.check(pq().PQprepare(m_pg.handle(), m_name.constData(), m_text.constData(), m_parameters, nullptr), m_sql);
    }

    PgConnection& m_pg;
    QString m_sql;
    QByteArray m_text;
    int m_parameters;
    QByteArray m_name;
    int m_generation = 0;
};

} // namespace

PgParams::PgParams(const std::vector<QVariant>& in)
{
    storage.reserve(in.size());
    for (const QVariant& value : in) {
        if (isNullValue(value)) {
            storage.emplace_back();
            values.push_back(nullptr);
            lengths.push_back(0);
            formats.push_back(0);
            continue;
        }
        const bool binary = value.metaType().id() == QMetaType::QByteArray;
        storage.push_back(boundText(value));
        values.push_back(storage.back().constData());
        lengths.push_back(int(storage.back().size()));
        formats.push_back(binary ? 1 : 0);
    }
}

QString pgColumnName(const QString& name)
{
    // Unquoted names come back folded to lower case; the schema writes them in
    // upper case, as SQLite reports them, so both engines name fields alike.
    return name == name.toLower() ? name.toUpper() : name;
}

FieldDef pgFieldDef(const char* name, unsigned int typeOid, int typeModifier)
{
    FieldDef def;
    def.name = pgColumnName(QString::fromUtf8(name));
    switch (typeOid) {
    case BoolOid:
    case Int2Oid: def.type = FieldType::Int16; break;
    case Int4Oid: def.type = FieldType::Int32; break;
    case Int8Oid: def.type = FieldType::Int64; break;
    case Float4Oid:
    case Float8Oid:
    case NumericOid: def.type = FieldType::Float; break;
    case DateOid:
    case TimestampOid:
    case TimestamptzOid: def.type = FieldType::DateTime; break;
    case ByteaOid: def.type = FieldType::Blob; break;
    case VarcharOid:
    case BpcharOid:
        def.type = typeModifier > 4 ? FieldType::Text : FieldType::Memo;
        def.size = typeModifier > 4 ? typeModifier - 4 : 0;
        break;
    default: def.type = FieldType::Memo; break;
    }
    return def;
}

PgConnection::PgConnection(PGconn* handle, const QString& alias) : NativeConnection(alias), m_conn(handle)
{
    pq(); // a client library that cannot be bound refuses the connection, not a later statement
    m_previousReceiver = pq().PQsetNoticeReceiver(m_conn, serverSaid, this);
}

PgConnection::~PgConnection()
{
    // The driver's receiver back, for the connection's last moments.
    pq().PQsetNoticeReceiver(m_conn, m_previousReceiver, nullptr);
}

void PgConnection::serverSaid(void* connection, const PGresult* message)
{
    auto* self = static_cast<PgConnection*>(connection);
    const char* severity = pq().PQresultErrorField(message, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0))
        self->m_farewell = true;
    // The driver's own receiver (it ignores its argument) still logs it.
    if (self->m_previousReceiver)
        self->m_previousReceiver(nullptr, message);
}

void PgConnection::check(PGresult* result, const QString& sql, bool allowRows) const
{
    if (!result)
        failStatement(QString::fromUtf8(pq().PQerrorMessage(m_conn)), sql);
    const ExecStatusType status = pq().PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_EMPTY_QUERY || (allowRows && status == PGRES_TUPLES_OK)) {
        pq().PQclear(result);
        return;
    }
    const char* state = pq().PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const std::string_view code = state ? std::string_view(state) : std::string_view();
    // The session ended by the server (shut down, restarted, ended by an
    // administrator): the connection is gone, or about to be.
    if (pq().PQstatus(m_conn) != CONNECTION_OK || code.substr(0, 3) == "57P") {
        const QString said = QString::fromUtf8(pq().PQresultErrorMessage(result));
        pq().PQclear(result);
        failLost(said, sql);
    }
    const bool constraint = code.substr(0, 2) == "23";
    // lock_not_available: a lock timeout ran out waiting for another session;
    // deadlock_detected: the server gave up this side of two waiting for each other.
    const bool busy = code == "55P03" || code == "40P01";
    const Rule rule = code == "23505"   ? Rule::UniqueKey
                      : code == "23502" ? Rule::Required
                      : code == "23503" ? Rule::Reference
                      : code == "23514" ? Rule::Check
                      : code == "P0001" ? Rule::Raised // RAISE EXCEPTION 'its message' in a trigger
                                        : Rule::Unknown;
    const QString message = QString::fromUtf8(pq().PQresultErrorMessage(result));
    const QString raised =
        rule == Rule::Raised ? QString::fromUtf8(pq().PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)) : QString();
    pq().PQclear(result);
    fail(constraint ? DbError::Kind::Constraint
         : busy     ? DbError::Kind::Busy
                    : DbError::Kind::Statement,
         message, sql, rule, raised);
}

void PgConnection::failStatement(const QString& driverText, const QString& sql) const
{
    if (pq().PQstatus(m_conn) != CONNECTION_OK)
        failLost(driverText, sql);
    fail(DbError::Kind::Statement, driverText, sql);
}

bool PgConnection::closed() const { return m_farewell || pq().PQstatus(m_conn) != CONNECTION_OK; }

ConnectionSettings PgConnection::where() const
{
    ConnectionSettings settings;
    settings.alias = alias();
    settings.dialect = Dialect::Postgres;
    settings.host = QString::fromUtf8(pq().PQhost(m_conn));
    settings.database = QString::fromUtf8(pq().PQdb(m_conn));
    settings.user = QString::fromUtf8(pq().PQuser(m_conn));
    return settings;
}

DbError PgConnection::lostTransactionError() const
{
    return DbError(DbError::Kind::Connection,
                   QStringLiteral("A ligação à base de dados «%1» perdeu-se (o servidor «%2» deixou de responder): "
                                  "o que estava a ser gravado não foi gravado.\nRepita-o quando o servidor voltar a "
                                  "responder.")
                       .arg(alias(), where().host));
}

void PgConnection::failLost(const QString& driverText, const QString& sql) const
{
    // The server ends a transaction whose connection it closed: none of its
    // statements stays done. The transaction ends here only when its owner
    // rolls it back; every statement until then is refused with it.
    m_farewell = true; // the next statement makes the connection again
    QString detail = driverText.trimmed();
    if (!sql.isEmpty())
        detail += QStringLiteral("\n") + sql.simplified().left(400);
    if (m_inTransaction) {
        loseTransaction();
        const DbError lost = lostTransactionError();
        throw DbError(lost.kind(), lost.text(), detail);
    }
    throw DbError(DbError::Kind::Connection,
                  QStringLiteral("A ligação à base de dados «%1» perdeu-se (o servidor «%2» deixou de responder) a "
                                 "meio de uma instrução, que não terminou.\nRepita a operação quando o servidor "
                                 "voltar a responder.")
                      .arg(alias(), where().host),
                  detail);
}

void PgConnection::readWhatTheServerSent()
{
    const int socket = pq().PQsocket(m_conn);
    if (socket < 0)
        return;
    // A farewell message, then the end of the connection: a few reads at most.
    for (int read = 0; read < 8; ++read) {
        pollfd ready{socket, POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0 || (ready.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            return;
        if (!pq().PQconsumeInput(m_conn))
            return; // closed
    }
}

void PgConnection::ensureConnected()
{
    if (transactionLost())
        throw lostTransactionError();
    PGTransactionStatusType status = pq().PQtransactionStatus(m_conn);
    const bool inTransaction = status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
    if (status == PQTRANS_IDLE || inTransaction)
        readWhatTheServerSent();
    if (pq().PQstatus(m_conn) != CONNECTION_OK || m_farewell) {
        m_inTransaction = inTransaction;
        if (inTransaction)
            failLost(QString::fromUtf8(pq().PQerrorMessage(m_conn)), QString());
        reconnect();
        status = pq().PQtransactionStatus(m_conn);
    }
    m_inTransaction = status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

void PgConnection::reconnect()
{
    // Nothing was pending on the connection closed: the same one is made
    // again, with the settings its session had.
    pq().PQreset(m_conn);
    if (pq().PQstatus(m_conn) != CONNECTION_OK) {
        const QString said = QString::fromUtf8(pq().PQerrorMessage(m_conn));
        throw DbError(DbError::Kind::Connection, connectionRefusal(where(), said), said);
    }
    ++m_generation;
    m_farewell = false;
    m_cursorsToClose.clear();
    for (const auto& [name, value] : m_session) {
        const char* const values[] = {name.constData(), value.constData()};
        pq().PQclear(
            pq().PQexecParams(m_conn, "SELECT set_config($1, $2, false)", 2, nullptr, values, nullptr, nullptr, 0));
    }
    if (pq().PQstatus(m_conn) != CONNECTION_OK) {
        const QString said = QString::fromUtf8(pq().PQerrorMessage(m_conn));
        throw DbError(DbError::Kind::Connection, connectionRefusal(where(), said), said);
    }
}

void PgConnection::sessionReady()
{
    m_session.clear();
    PGresult* result = pq().PQexec(m_conn, "SELECT name, setting FROM pg_settings WHERE source = 'session'");
    if (result && pq().PQresultStatus(result) == PGRES_TUPLES_OK)
        for (int row = 0; row < pq().PQntuples(result); ++row)
            m_session.emplace_back(pq().PQgetvalue(result, row, 0), pq().PQgetvalue(result, row, 1));
    pq().PQclear(result);
}

long long PgConnection::doExec(const NamedSql& sql, const std::vector<QVariant>& values)
{
    PGresult* result;
    if (values.empty() && sql.names().isEmpty()) {
        result = pq().PQexec(m_conn, sql.text().constData()); // may hold several statements
    } else {
        const PgParams params(values);
        result = pq().PQexecParams(m_conn, sql.text().constData(), params.count(), nullptr, params.values.data(),
                                   params.lengths.data(), params.formats.data(), 0);
    }
    const long long changes = result ? std::atoll(pq().PQcmdTuples(result)) : 0;
    check(result, sql.source());
    return changes;
}

QueryResult PgConnection::doQuery(const NamedSql& sql, const std::vector<QVariant>& values)
{
    const PgParams params(values);
    PGresult* result = pq().PQexecParams(m_conn, sql.text().constData(), params.count(), nullptr, params.values.data(),
                                         params.lengths.data(), params.formats.data(), 0);
    if (!result || pq().PQresultStatus(result) != PGRES_TUPLES_OK) {
        check(result, sql.source(), false);
        return {};
    }
    QueryResult out;
    std::vector<Oid> oids;
    const std::vector<FieldDef> defs = describe(result, &oids);
    for (const FieldDef& def : defs)
        out.columns << def.name;
    const int rows = pq().PQntuples(result);
    out.rows.reserve(std::size_t(rows));
    for (int r = 0; r < rows; ++r) {
        std::vector<QVariant> row;
        row.reserve(defs.size());
        for (int c = 0; c < int(defs.size()); ++c) {
            if (pq().PQgetisnull(result, r, c))
                row.emplace_back();
            else
                row.push_back(cellValue(defs[std::size_t(c)], oids[std::size_t(c)], pq().PQgetvalue(result, r, c),
                                        pq().PQgetlength(result, r, c)));
        }
        out.rows.push_back(std::move(row));
    }
    pq().PQclear(result);
    return out;
}

std::unique_ptr<NativeStatement> PgConnection::doPrepare(const NamedSql& sql)
{
    return std::make_unique<PgStatement>(*this, sql);
}

std::unique_ptr<NativeCursor> PgConnection::doOpenCursor(const NamedSql& sql, const std::vector<QVariant>& values)
{
    return std::make_unique<PgCursor>(*this, sql, values);
}

} // namespace kv::db
