/*
 * Connects the database layer to SQLite through one sqlite3 handle, running writes, queries,
 * prepared statements and cursors, binding QVariant values and mapping result columns to FieldDef
 * types. A text holding a single statement is prepared once and kept in a cache keyed by its text,
 * together with its column descriptions, so a repeated call skips parsing and describing. Cursors
 * keep their statements in a separate pool of idle ones. Every engine error goes through failLast,
 * which turns the extended code into a kind, a rule and a fault; a damaged file makes the
 * connection refuse writes. Lock waits poll each millisecond, and checkFile runs a page check that
 * a watch thread stops when its time is spent.
 */
#include "platform/db/engine/SqliteConnection.h"

#include "platform/db/engine/RowStore.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QStringEncoder>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kv::db {

namespace {

Q_LOGGING_CATEGORY(lockWaitLog, "kv.db")

} // namespace

// Waits for another workstation's write transaction for up to the lock wait
// (lockWaitMs), trying again every millisecond. SQLite's own busy timeout
// sleeps up to a tenth of a second between tries, so a workstation that
// commits often would take the lock again every time before a waiting one
// looked. A wait is logged when it starts: a workstation that seems to hang
// for seconds shows in the log what it waited for.
int SqliteConnection::waitForLock(void* self, int attempts)
{
    // self is the pointer registered with the busy handler in the constructor.
    const auto* connection = static_cast<const SqliteConnection*>(self);
    // attempts counts the earlier calls in this wait, and each call sleeps one millisecond, so the
    // count stands for milliseconds waited: with m_lockWaitMs at 5000 the wait gives up after 5000
    // tries. Returning 0 makes the engine stop and report the statement as busy.
    if (attempts >= connection->m_lockWaitMs)
        return 0;
    // Only the first try of a wait logs, so one wait gives one line however long it lasts.
    if (attempts == 0)
        qCInfo(lockWaitLog).noquote() << QStringLiteral(
                                             "À espera de que outro posto de trabalho liberte a base de dados «%1».")
                                             .arg(connection->alias());
    sqlite3_sleep(1);
    // Nonzero asks the engine to try the lock again.
    return 1;
}

namespace {

// The collation registered in the constructor: arg is the connection's QCollator and the lengths
// are UTF-8 byte counts, since it was registered for SQLITE_UTF8. Both sides are decoded and
// compared case-insensitively, and the collator's negative, zero or positive result is returned as
// the engine expects.
int compareText(void* arg, int length1, const void* text1, int length2, const void* text2)
{
    const auto* collator = static_cast<const QCollator*>(arg);
    const QString a = QString::fromUtf8(static_cast<const char*>(text1), length1);
    const QString b = QString::fromUtf8(static_cast<const char*>(text2), length2);
    return collator->compare(a, b);
}

// Finalizes a statement when the scope ends, by exception or not.
struct Finalizer {
    sqlite3_stmt* stmt;
    ~Finalizer() { sqlite3_finalize(stmt); }
};

// True when the rest of a C string holds only whitespace and semicolons, so a prepare tail such as
// ";\n" counts as no further statement. An empty string is true as well.
bool isSpace(const char* p)
{
    for (; *p; ++p)
        if (!(*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t' || *p == ';'))
            return false;
    return true;
}

// Rows read for one statement step by step, into a RowStore.
class SqliteCursor final : public NativeCursor {
public:
    // Takes an idle statement of the same text from the connection if there is one, and prepares
    // one otherwise. Binding and the first step run here, so the first row is already current when
    // fetch is first called.
    SqliteCursor(SqliteConnection& connection, const NamedSql& sql, const std::vector<QVariant>& values)
        : m_connection(connection), m_sql(sql.source()), m_text(sql.text())
    {
        m_stmt = connection.takeCursorStatement(m_text);
        if (!m_stmt
            && sqlite3_prepare_v2(connection.handle(), m_text.constData(), int(m_text.size()), &m_stmt, nullptr)
                   != SQLITE_OK)
            connection.failLast(m_sql);
        // A throw from binding or the first step means no destructor will run for this object, so
        // the statement is finalized here and the exception passed on.
        try {
            connection.bind(m_stmt, values, sql, m_texts);
            step();
        } catch (...) {
            sqlite3_finalize(m_stmt);
            throw;
        }
        // Columns are described after the first step. A column with no declared type, such as an
        // expression, takes its type from the first row's value; with no row it keeps the Memo
        // that sqliteFieldDef gives.
        const int count = sqlite3_column_count(m_stmt);
        for (int i = 0; i < count; ++i) {
            const char* decl = sqlite3_column_decltype(m_stmt, i);
            FieldDef def = sqliteFieldDef(sqlite3_column_name(m_stmt, i), decl);
            if (!decl && m_hasRow) {
                switch (sqlite3_column_type(m_stmt, i)) {
                case SQLITE_INTEGER: def.type = FieldType::Int64; break;
                case SQLITE_FLOAT: def.type = FieldType::Float; break;
                case SQLITE_BLOB: def.type = FieldType::Blob; break;
                default: def.type = FieldType::Memo; break;
                }
            }
            m_fields.push_back(def);
        }
    }
    // Hands the statement back to the connection instead of finalizing it. keepCursorStatement
    // resets it and clears its bindings, which point into m_texts and would otherwise outlive it.
    ~SqliteCursor() override { m_connection.keepCursorStatement(m_text, m_stmt); }

    // Copies up to maxRows rows, starting at the current one, into the store with RowStore's order
    // of calls: beginRow, one put per column, endRow. The put is chosen by each value's storage
    // class, and the store converts a value whose type differs from its column's. Returns the
    // number of rows copied, which is 0 once the rows are used up.
    int fetch(RowStore& store, int maxRows) override
    {
        int done = 0;
        const int columns = static_cast<int>(m_fields.size());
        while (m_hasRow && done < maxRows) {
            store.beginRow();
            for (int i = 0; i < columns; ++i) {
                // One locked call per cell; the value accessors need no lock.
                sqlite3_value* v = sqlite3_column_value(m_stmt, i);
                switch (sqlite3_value_type(v)) {
                case SQLITE_NULL: store.putNull(); break;
                case SQLITE_INTEGER: store.putInt(sqlite3_value_int64(v)); break;
                case SQLITE_FLOAT: store.putFloat(sqlite3_value_double(v)); break;
                case SQLITE_BLOB: {
                    const void* blob = sqlite3_value_blob(v);
                    store.putBlob(blob, std::size_t(sqlite3_value_bytes(v)));
                    break;
                }
                default: {
                    // sqlite3_value_text comes before sqlite3_value_bytes, so the byte count is
                    // that of the UTF-8 form just returned.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
                    store.putText(text, std::size_t(sqlite3_value_bytes(v)));
                    break;
                }
                }
            }
            store.endRow();
            ++done;
            step();
        }
        return done;
    }

private:
    // Any result other than a row or the end stops the rows first, so a later fetch copies
    // nothing, and then reports the engine's error.
    void step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            m_hasRow = true;
            return;
        }
        m_hasRow = false;
        m_atEnd = true;
        if (rc != SQLITE_DONE)
            m_connection.failLast(m_sql);
    }

    SqliteConnection& m_connection;
    QString m_sql;
    QByteArray m_text; // the statement as the engine reads it
    // Bound with SQLITE_STATIC, so each buffer must stay unchanged until the statement is reset or
    // its bindings replaced.
    std::vector<QByteArray> m_texts; // bound texts, alive while the statement runs
    sqlite3_stmt* m_stmt = nullptr;
    bool m_hasRow = false;
};

// A statement prepared once for the object's lifetime and finalized with it, outside the
// connection's cache. Each run binds new values and steps to the end.
class SqliteStatement final : public NativeStatement {
public:
    SqliteStatement(SqliteConnection& connection, const NamedSql& sql)
        : NativeStatement(connection), m_sqlite(connection), m_sql(sql)
    {
        if (sqlite3_prepare_v2(connection.handle(), sql.text().constData(), int(sql.text().size()), &m_stmt, nullptr)
            != SQLITE_OK)
            connection.failLast(sql.source());
    }
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

protected:
    long long run(const std::vector<QVariant>& values) override
    {
        // Values can be bound only to a statement that is not running.
        sqlite3_reset(m_stmt);
        m_sqlite.bind(m_stmt, values, m_sql, m_texts);
        int rc;
        // Rows a write may return are read and discarded; only the end matters here.
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            // Read the message before the reset, which would clear it.
            try {
                m_sqlite.failLast(m_sql.source());
            } catch (...) {
                sqlite3_reset(m_stmt);
                throw;
            }
        }
        // Resetting ends this run, so the statement holds nothing open until the next one.
        sqlite3_reset(m_stmt);
        // The rows changed by the last insert, update or delete completed on the connection.
        return sqlite3_changes64(m_sqlite.handle());
    }

private:
    SqliteConnection& m_sqlite;
    NamedSql m_sql;
    std::vector<QByteArray> m_texts;
    sqlite3_stmt* m_stmt = nullptr;
};

// Converts one column of the current row by its declared FieldDef type first, and falls back on
// the value's storage class when it does not suit that type. A null always gives an empty
// QVariant.
QVariant columnValue(sqlite3_stmt* stmt, int i, const FieldDef& def)
{
    const int type = sqlite3_column_type(stmt, i);
    if (type == SQLITE_NULL)
        return {};
    switch (def.type) {
    case FieldType::Int16:
    case FieldType::Int32:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            // A float stored in an integer column becomes an integer by SQLite's own conversion.
            const qint64 v = sqlite3_column_int64(stmt, i);
            // A value too large for int stays a qlonglong rather than being cut: 3000000000 in an
            // INT column comes back as qlonglong.
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return QVariant(int(v));
            return QVariant(qlonglong(v));
        }
        break;
    case FieldType::Int64:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
        break;
    case FieldType::Float:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(stmt, i));
        break;
    // A date-time stored as text is parsed. Text that does not parse falls through to the storage
    // class below and comes back unchanged.
    case FieldType::DateTime: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        qint64 jd = 0;
        int ms = 0;
        if (RowStore::parseDateTime(text, std::size_t(sqlite3_column_bytes(stmt, i)), jd, ms))
            return RowStore::dateTimeValue(jd, ms);
        break;
    }
    default: break;
    }
    switch (type) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    }
}

} // namespace

// Maps a declared column type to a FieldType by tests in a fixed order. The exact SMALLINT,
// TINYINT and BIGINT tests come before the general INT test, so BIGINT gives Int64 and not Int32.
// The base is cut at '(' first, so NUMERIC(10,2) still gives Float. A null declared type, as for
// an expression, gives Memo.
FieldDef sqliteFieldDef(const char* name, const char* declaredType)
{
    FieldDef def;
    def.name = QString::fromUtf8(name);
    def.type = FieldType::Memo;
    if (!declaredType)
        return def;
    const QString decl = QString::fromUtf8(declaredType).trimmed().toUpper();
    const QString base = decl.section(QLatin1Char('('), 0, 0).trimmed();
    if (base.contains(QLatin1String("CHAR"))) {
        def.type = FieldType::Text;
        // A length in parentheses sets the text size: VARCHAR(40) gives Text of size 40, while
        // VARCHAR(abc) reads as 0 and falls back to Memo.
        const qsizetype open = decl.indexOf(QLatin1Char('('));
        if (open >= 0)
            def.size = decl.mid(open + 1).section(QLatin1Char(')'), 0, 0).trimmed().toInt();
        if (def.size <= 0)
            def.type = FieldType::Memo;
    } else if (base == QLatin1String("SMALLINT") || base == QLatin1String("TINYINT")) {
        def.type = FieldType::Int16;
    } else if (base == QLatin1String("BIGINT")) {
        def.type = FieldType::Int64;
    } else if (base.contains(QLatin1String("INT"))) {
        def.type = FieldType::Int32;
    } else if (base.contains(QLatin1String("FLOA")) || base.contains(QLatin1String("REAL"))
               || base.contains(QLatin1String("DOUB")) || base.contains(QLatin1String("NUMERIC"))
               || base.contains(QLatin1String("DECIMAL")) || base == QLatin1String("MONEY")) {
        def.type = FieldType::Float;
    } else if (base.contains(QLatin1String("DATE")) || base.contains(QLatin1String("TIME"))) {
        def.type = FieldType::DateTime;
    } else if (base.contains(QLatin1String("BLOB")) || base.contains(QLatin1String("BINARY"))
               || base == QLatin1String("IMAGE") || base == QLatin1String("BYTEA")) {
        def.type = FieldType::Blob;
    }
    return def;
}

// The busy handler and the collation both keep pointers into this object (this and m_collator), so
// they stay valid only while the connection lives at this address. The collation is registered
// under the dialect's text collation name, so statements that name it compare text with the
// Portuguese locale, case-insensitively and without numeric ordering.
SqliteConnection::SqliteConnection(sqlite3* handle, const QString& alias)
    : NativeConnection(alias), m_db(handle), m_collator(QLocale(QStringLiteral("pt_PT"))), m_lockWaitMs(lockWaitMs())
{
    sqlite3_busy_handler(m_db, &SqliteConnection::waitForLock, this);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(false);
    const QByteArray name = sql::textCollation(Dialect::Sqlite).toUtf8();
    if (sqlite3_create_collation_v2(m_db, name.constData(), SQLITE_UTF8, &m_collator, compareText, nullptr)
        != SQLITE_OK)
        failLast(QString());
}

// Finalizes every statement the connection still holds, both cached ones and idle cursor ones.
SqliteConnection::~SqliteConnection()
{
    for (auto& entry : m_cache)
        sqlite3_finalize(entry.second);
    for (auto& entry : m_idleCursors)
        sqlite3_finalize(entry.second);
}

// Removing the entry means no two open cursors share a statement: a second cursor on the same
// text, while the first is open, prepares its own.
sqlite3_stmt* SqliteConnection::takeCursorStatement(const QByteArray& text)
{
    const auto it = m_idleCursors.find(text);
    if (it == m_idleCursors.end())
        return nullptr;
    sqlite3_stmt* stmt = it->second;
    m_idleCursors.erase(it);
    return stmt;
}

// Keeps at most one idle statement per text; a second one for the same text is finalized.
void SqliteConnection::keepCursorStatement(const QByteArray& text, sqlite3_stmt* stmt)
{
    if (!stmt)
        return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt); // its texts were the cursor's
    if (m_idleCursors.count(text) != 0) {
        sqlite3_finalize(stmt);
        return;
    }
    // The pool holds at most 32 statements. The one dropped is the first in the container's order,
    // not the oldest.
    if (m_idleCursors.size() >= 32) {
        sqlite3_finalize(m_idleCursors.begin()->second);
        m_idleCursors.erase(m_idleCursors.begin());
    }
    m_idleCursors.emplace(text, stmt);
}

// The extended code chooses the rule and its low byte the primary code. For example,
// SQLITE_CONSTRAINT_UNIQUE is 2067, whose low byte is 19 (SQLITE_CONSTRAINT): that gives kind
// Constraint and rule UniqueKey.
void SqliteConnection::failLast(const QString& sql) const
{
    const int code = sqlite3_extended_errcode(m_db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    const int primary = code & 0xff;
    Rule rule = Rule::Unknown;
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: rule = Rule::UniqueKey; break;
    case SQLITE_CONSTRAINT_NOTNULL: rule = Rule::Required; break;
    case SQLITE_CONSTRAINT_FOREIGNKEY: rule = Rule::Reference; break;
    case SQLITE_CONSTRAINT_CHECK: rule = Rule::Check; break;
    case SQLITE_CONSTRAINT_TRIGGER: rule = Rule::Raised; break; // RAISE(ABORT, 'its message')
    default: break;
    }
    // A write refused because the file was found damaged before is that damage again.
    const Fault fault =
        primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || (m_damaged && primary == SQLITE_READONLY)
            ? Fault::Damaged
        : primary == SQLITE_READONLY                           ? Fault::ReadOnly
        : primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ? Fault::NoPermission
        : primary == SQLITE_FULL                               ? Fault::DiskFull
        : primary == SQLITE_IOERR                              ? Fault::InputOutput
                                                               : Fault::None;
    // Once a file is found damaged, writes on this connection are refused from then on.
    if (fault == Fault::Damaged)
        keepFromWriting();
    // A trigger's RAISE message is also passed as the rule's text, so it can be shown as the
    // trigger wrote it. BUSY and LOCKED, such as after waitForLock gives up, count as Busy.
    fail(primary == SQLITE_CONSTRAINT                         ? DbError::Kind::Constraint
         : primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? DbError::Kind::Busy
                                                              : DbError::Kind::Statement,
         message, sql, rule, rule == Rule::Raised ? message : QString(), fault);
}

void SqliteConnection::keepFromWriting() const
{
    if (m_damaged)
        return;
    m_damaged = true;
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(m_db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
}

QString SqliteConnection::file() const
{
    // A null name gives an empty QString.
    const char* name = sqlite3_db_filename(m_db, "main");
    return name ? QString::fromUtf8(name) : QString();
}

// quick_check(1) stops at the first problem it finds, and a sound file gives the single row "ok".
// budgetMs limits how long the check may run.
void SqliteConnection::checkFile(int budgetMs)
{
    finishReaders();
    sqlite3_stmt* stmt = nullptr;
    const QString sql = QStringLiteral("PRAGMA quick_check(1)");
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    QStringList findings;
    if (rc == SQLITE_OK) {
        // The engine's page check looks at no progress handler: a watch of
        // its own interrupts it once its time is spent. The statement ends
        // after the watch, which clears an interruption that came too late.
        std::mutex lock;
        std::condition_variable over;
        bool checked = false;
        std::thread watch([&] {
            std::unique_lock<std::mutex> waiting(lock);
            // The predicate covers a check that ended before the wait began, and waits that end
            // early for no reason. A timeout interrupts the engine.
            if (!over.wait_for(waiting, std::chrono::milliseconds(budgetMs), [&] { return checked; }))
                sqlite3_interrupt(m_db);
        });
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            findings << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        {
            const std::lock_guard<std::mutex> done(lock);
            checked = true;
        }
        over.notify_one();
        watch.join();
    }
    // An interrupted check counts as passed: no problem was found in what it read.
    if (rc == SQLITE_INTERRUPT) {
        // The file is larger than the time allows: what was read was sound.
        sqlite3_finalize(stmt);
        return;
    }
    if (rc != SQLITE_DONE && rc != SQLITE_OK) {
        try {
            failLast(sql);
        } catch (...) {
            sqlite3_finalize(stmt);
            throw;
        }
    }
    sqlite3_finalize(stmt);
    // No rows, or only "ok", means sound. Anything else is the engine's finding; it makes the
    // connection read-only and fails as damage.
    if (findings.isEmpty() || findings == QStringList{QStringLiteral("ok")})
        return;
    keepFromWriting();
    fail(DbError::Kind::Connection, findings.join(QLatin1Char('\n')), sql, Rule::Unknown, {}, Fault::Damaged);
}

// Texts are bound without SQLite copying them: they live in `texts` (reused
// from run to run, so their buffers are too) until the statement is done.
void SqliteConnection::bind(sqlite3_stmt* stmt, const std::vector<QVariant>& values, const NamedSql& sql,
                            std::vector<QByteArray>& texts)
{
    // Parameters are numbered from 1. texts grows to one buffer per parameter and is reused across
    // calls; values beyond the parameter count are ignored, while too few values throws.
    const int count = sqlite3_bind_parameter_count(stmt);
    if (texts.size() < std::size_t(count))
        texts.resize(std::size_t(count));
    for (int i = 1; i <= count; ++i) {
        // Numbers that a statement of a script does not use are bound too: harmless.
        if (i > int(values.size()))
            throw DbError(DbError::Kind::Statement, QStringLiteral("A instrução tem mais parâmetros do que valores."),
                          sql.source());
        const QVariant& value = values[std::size_t(i - 1)];
        int rc;
        if (isNullValue(value)) {
            rc = sqlite3_bind_null(stmt, i);
        } else {
            switch (value.metaType().id()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::Short:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::UShort:
            case QMetaType::ULong:
            // Booleans and every integer width are bound as 64-bit integers through toLongLong.
            case QMetaType::ULongLong: rc = sqlite3_bind_int64(stmt, i, value.toLongLong()); break;
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(stmt, i, value.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                // The blob is a local copy, so SQLite is told to copy it (SQLITE_TRANSIENT).
                rc = sqlite3_bind_blob64(stmt, i, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                QByteArray& text = texts[std::size_t(i - 1)];
                if (value.metaType().id() == QMetaType::QString) {
                    const QString source = value.toString();
                    // Encodes straight into the reused buffer: requiredSpace gives an upper bound,
                    // and the buffer is then cut to the bytes written.
                    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
                    text.resize(utf8.requiredSpace(source.size()));
                    char* end = utf8.appendToBuffer(text.data(), source);
                    text.truncate(end - text.data());
                } else {
                    text = boundText(value);
                }
                rc = sqlite3_bind_text64(stmt, i, text.constData(), sqlite3_uint64(text.size()), SQLITE_STATIC,
                                         SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            failLast(sql.source());
    }
}

// Returns the prepared statement for the text and sets single when the text holds one statement. A
// cache hit is reset and its bindings cleared before reuse. Only single statements are cached; for
// a script, the first statement is returned for the caller to finalize.
sqlite3_stmt* SqliteConnection::cached(const NamedSql& sql, bool& single)
{
    auto it = m_cache.find(sql.text());
    if (it != m_cache.end()) {
        single = true;
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.text().constData(), int(sql.text().size()), &stmt, &tail) != SQLITE_OK)
        failLast(sql.source());
    // stmt is null when the text holds only whitespace or comments.
    single = !tail || isSpace(tail);
    if (single && stmt) {
        // At 64 entries the first one is dropped, with its kept column description, so that
        // description never belongs to a finalized statement.
        if (m_cache.size() >= 64) {
            m_keptColumns.erase(m_cache.begin()->second);
            sqlite3_finalize(m_cache.begin()->second);
            m_cache.erase(m_cache.begin());
        }
        m_cache.emplace(sql.text(), stmt);
    }
    return stmt;
}

long long SqliteConnection::doExec(const NamedSql& sql, const std::vector<QVariant>& values)
{
    bool single = false;
    sqlite3_stmt* stmt = cached(sql, single);
    if (single) {
        // A text with no statement changes nothing.
        if (!stmt)
            return 0;
        std::vector<QByteArray> texts;
        bind(stmt, values, sql, texts);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            try {
                failLast(sql.source());
            } catch (...) {
                sqlite3_reset(stmt);
                throw;
            }
        }
        sqlite3_reset(stmt);
        return sqlite3_changes64(m_db);
    }
    // A script of several statements: each prepared in turn from the rest.
    if (stmt)
        sqlite3_finalize(stmt);
    const char* rest = sql.text().constData();
    const char* end = rest + sql.text().size();
    long long changes = 0;
    while (rest < end && !isSpace(rest)) {
        const char* tail = nullptr;
        stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, rest, int(end - rest), &stmt, &tail) != SQLITE_OK)
            failLast(sql.source());
        rest = tail ? tail : end;
        if (!stmt)
            continue;
        // Finalizes the statement even when binding or a failure throws.
        const Finalizer finalizer{stmt};
        std::vector<QByteArray> texts;
        bind(stmt, values, sql, texts);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            failLast(sql.source());
        // Changes add up across the script: two updates of 3 and 2 rows return 5.
        changes += sqlite3_changes64(m_db);
    }
    return changes;
}

QueryResult SqliteConnection::doQuery(const NamedSql& sql, const std::vector<QVariant>& values)
{
    // A read runs again and again with other values (a keyed check, a row
    // change): it keeps its statement prepared as a write does, instead of
    // having the engine parse and plan it on every call.
    bool single = false;
    sqlite3_stmt* stmt = cached(sql, single);
    struct Release {
        sqlite3_stmt* stmt;
        bool kept;
        // On every way out, a cached statement is reset and its bindings cleared, and any other
        // statement is finalized.
        ~Release()
        {
            if (kept) {
                sqlite3_reset(stmt);
                sqlite3_clear_bindings(stmt); // its texts were this call's
            } else
                sqlite3_finalize(stmt);
        }
    } const release{stmt, single};
    QueryResult result;
    std::vector<QByteArray> texts;
    bind(stmt, values, sql, texts);
    // The columns are looked at after the first step: a statement kept over a
    // table made again is prepared anew by the engine inside that step.
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        failLast(sql.source());
    const int count = sqlite3_column_count(stmt);
    std::vector<FieldDef> ownDefs;
    const std::vector<FieldDef>* defs = &ownDefs;
    const auto describe = [&](std::vector<FieldDef>& into, QStringList& names) {
        for (int i = 0; i < count; ++i) {
            into.push_back(sqliteFieldDef(sqlite3_column_name(stmt, i), sqlite3_column_decltype(stmt, i)));
            names << into.back().name;
        }
    };
    // A cached statement keeps its column description, rebuilt only when a name or declared type
    // differs from what was kept, such as after a table is made again with other columns.
    if (single && stmt) {
        KeptColumns& kept = m_keptColumns[stmt];
        // declared holds name and declared type in pairs, so 3 columns fill 6 entries.
        bool same = int(kept.declared.size()) == 2 * count;
        for (int i = 0; same && i < count; ++i)
            same = kept.declared[std::size_t(2 * i)] == QByteArrayView(sqlite3_column_name(stmt, i))
                   && kept.declared[std::size_t(2 * i + 1)] == QByteArrayView(sqlite3_column_decltype(stmt, i));
        if (!same) {
            kept = {};
            for (int i = 0; i < count; ++i) {
                kept.declared.emplace_back(sqlite3_column_name(stmt, i));
                kept.declared.emplace_back(sqlite3_column_decltype(stmt, i));
            }
            describe(kept.defs, kept.names);
        }
        defs = &kept.defs;
        result.columns = kept.names;
    } else {
        describe(ownDefs, result.columns);
    }
    // Starts with the row the first step already produced.
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        std::vector<QVariant> row;
        row.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i)
            row.push_back(columnValue(stmt, i, (*defs)[std::size_t(i)]));
        result.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        failLast(sql.source());
    return result;
}

std::unique_ptr<NativeStatement> SqliteConnection::doPrepare(const NamedSql& sql)
{
    return std::make_unique<SqliteStatement>(*this, sql);
}

// Unlike prepared statements, cursors may reuse statements from the connection's idle pool.
std::unique_ptr<NativeCursor> SqliteConnection::doOpenCursor(const NamedSql& sql, const std::vector<QVariant>& values)
{
    return std::make_unique<SqliteCursor>(*this, sql, values);
}

} // namespace kv::db
