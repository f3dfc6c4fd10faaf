// Open-and-walk and apply benchmarks of the dataset layer against the raw
// engine APIs, on SQLite always and on PostgreSQL when KV_TEST_PG_* is set.
// Ends with one summary line per ratio and the memory of the cached rows.
#include "support/BenchDatabase.h"
#include "support/ShortPass.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using namespace kv::db;

namespace {

// Rows put in BIG and read back by every walk; walkDataset reports to stderr any walk that reads a
// different count, while the summary labels say 1M whatever this value is.
const int WalkRows = kv::bench::size(1'000'000, 2000);
const int ApplyRows = kv::bench::size(100'000, 500);

// BIG and ALVO have the same columns in the same order, so the walk's column indexes, the insert's
// parameters and the per-row values line up for both tables.
const char* const CreateBig =
    "CREATE TABLE BIG (CODIGO INTEGER NOT NULL PRIMARY KEY, DESIGNACAO VARCHAR(40), QTD INTEGER, "
    "PRECO FLOAT, DATA TIMESTAMP)";
const char* const CreateTarget =
    "CREATE TABLE ALVO (CODIGO INTEGER NOT NULL PRIMARY KEY, DESIGNACAO VARCHAR(40), QTD INTEGER, "
    "PRECO FLOAT, DATA TIMESTAMP)";
// ORDER BY CODIGO gives both engines, and every benchmark, the same row order, so their checksums
// and row counts can be compared.
const char* const WalkSql = "SELECT CODIGO, DESIGNACAO, QTD, PRECO, DATA FROM BIG ORDER BY CODIGO";
const char* const InsertSql =
    "INSERT INTO ALVO (CODIGO, DESIGNACAO, QTD, PRECO, DATA) VALUES (:CODIGO, :DESIGNACAO, :QTD, :PRECO, :DATA)";

// Raw row data: each value at its declared binary size (INTEGER 4 bytes, FLOAT
// 8, TIMESTAMP 8) plus the bytes of the text; what the rows are, not how an
// engine or a cache happens to keep them.
constexpr double RawFixedBytes = 4 + 4 + 8 + 8;

// Keys are the strings passed to record; ratio and main look them up by the same strings, so a
// mismatched key silently drops that summary line.
std::map<std::string, double> g_seconds; // best time per benchmark, for the ratios
// Index 0 is SQLite and 1 PostgreSQL, matching dialects[] in main; a value left at 0 means that
// engine's raw walk never ran, and main then prints no memory line for it.
double g_rawBytes[2] = {0, 0}; // raw row data of the walk, per engine

// Keeps the smallest time seen per key: recording 0.42, then 0.39, then 0.40 leaves 0.39.
void record(const std::string& name, double seconds)
{
    auto it = g_seconds.find(name);
    if (it == g_seconds.end() || seconds < it->second)
        g_seconds[name] = seconds;
}

// Steady-clock seconds as a double; only differences between two calls are used, so the epoch does
// not matter.
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Same text the PostgreSQL fill builds with 'Artigo de embalagem ' || g, so both engines hold
// equal rows; i = 7 gives a 21-byte designation.
QString designation(int i) { return QStringLiteral("Artigo de embalagem %1").arg(i); }

// Dates spread over four years and through the day, as documents are.
QByteArray benchDate(int i)
{
    // The day cycles every 1500 days and the second every 86400: i = 90061 gives day 61
    // (2020-03-02, 2020 being a leap year) and second 3661, that is 01:01:01.
    const QDate day = QDate(2020, 1, 1).addDays(i % 1500);
    const int second = i % 86400;
    char buffer[32];
    // Zero-padded fields give a fixed 19-character "YYYY-MM-DD HH:MM:SS", the layout dateFromText
    // parses by position.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", day.year(), day.month(), day.day(),
                  second / 3600, second / 60 % 60, second % 60);
    return QByteArray(buffer);
}

// --- the two databases -------------------------------------------------------

struct Sqlite {
    // QTemporaryDir removes itself on destruction, so the database file goes away when the static
    // instance is destroyed at exit.
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Connection> connection;

    Sqlite()
    {
        path = dir.filePath(QStringLiteral("bench.db"));
        ConnectionSettings s;
        s.alias = QStringLiteral("BENCH");
        s.database = path;
        connection = Connection::open(s);
        // Tables are created through the layer's connection, then filled through a separate raw
        // sqlite3 handle on the same file.
        connection->exec(QString::fromLatin1(CreateBig));
        connection->exec(QString::fromLatin1(CreateTarget));
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        // One transaction around all inserts, so the million rows cost a single commit instead of
        // one each.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        // Prepared once and reset after each row; SQLITE_TRANSIENT makes SQLite copy the bytes,
        // since d and when are destroyed at the end of each pass.
        sqlite3_prepare_v2(db, "INSERT INTO BIG VALUES (?1, ?2, ?3, ?4, ?5)", -1, &st, nullptr);
        for (int i = 0; i < WalkRows; ++i) {
            const QByteArray d = designation(i).toUtf8();
            sqlite3_bind_int64(st, 1, i);
            sqlite3_bind_text(st, 2, d.constData(), int(d.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 3, i % 1000);
            sqlite3_bind_double(st, 4, i * 0.25);
            const QByteArray when = benchDate(i);
            sqlite3_bind_text(st, 5, when.constData(), int(when.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // The raw handle is closed once the rows are committed; the layer's connection stays open
        // in the struct.
        sqlite3_close(db);
    }
};

// Built on first call only, so whichever benchmark first touches SQLite pays for the fill; the
// callers make that call before their timed loops.
Sqlite& sqliteDb()
{
    static Sqlite instance;
    return instance;
}

// PostgreSQL benchmarks run only when KV_TEST_PG_HOST is non-empty; the port and user come from
// the other KV_TEST_PG_* variables.
bool hasPg() { return !qEnvironmentVariableIsEmpty("KV_TEST_PG_HOST"); }

struct Pg {
    QString name = QStringLiteral("kv_bench_db");
    std::shared_ptr<Connection> connection;
    std::string conninfo;

    // qEnvironmentVariableIntValue returns 0 when KV_TEST_PG_PORT is unset or not a number.
    static ConnectionSettings settings(const QString& database)
    {
        ConnectionSettings s;
        s.alias = QStringLiteral("BENCHPG");
        s.dialect = Dialect::Postgres;
        s.host = qEnvironmentVariable("KV_TEST_PG_HOST");
        s.port = qEnvironmentVariableIntValue("KV_TEST_PG_PORT");
        s.user = qEnvironmentVariable("KV_TEST_PG_USER");
        s.database = database;
        return s;
    }

    Pg()
    {
        {
            // The admin connection lives only in this inner scope; WITH (FORCE) ends other
            // sessions so a database left by an earlier run can always be dropped.
            auto admin = Connection::open(settings(QStringLiteral("postgres")));
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name));
        }
        connection = Connection::open(settings(name));
        connection->exec(QString::fromLatin1(CreateBig));
        connection->exec(QString::fromLatin1(CreateTarget));
        // One set-based insert over generate_series(0, WalkRows - 1) makes exactly WalkRows rows
        // with the same values the SQLite loop binds: designation, g % 1000, g * 0.25 and the date
        // spread of benchDate.
        connection->exec(
            QStringLiteral("INSERT INTO BIG SELECT g, 'Artigo de embalagem ' || g, g % 1000, g * 0.25, "
                           "TIMESTAMP '2020-01-01' + (g % 1500) * INTERVAL '1 day' + (g % 86400) * INTERVAL '1 second' "
                           "FROM generate_series(0, %1) g")
                .arg(WalkRows - 1));
        // Gives the planner statistics for the freshly loaded table before anything is timed.
        connection->exec(QStringLiteral("ANALYZE BIG"));
        const ConnectionSettings s = settings(name);
        // Connection string for the raw libpq benchmarks, built from the same settings so raw and
        // dataset runs read the same database.
        conninfo =
            QStringLiteral("host=%1 port=%2 user=%3 dbname=%4").arg(s.host).arg(s.port).arg(s.user, name).toStdString();
    }
    ~Pg()
    {
        // The layer's connection is released before the drop; errors are swallowed because this
        // destructor runs during static destruction, where a throw would terminate the program.
        connection.reset();
        try {
            auto admin = Connection::open(settings(QStringLiteral("postgres")));
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        } catch (...) {
        }
    }
};

// Built on first call only; every caller reaches it after a hasPg check, directly or through a
// benchmark that made one.
Pg& pgDb()
{
    static Pg instance;
    return instance;
}

std::shared_ptr<Connection> connectionFor(Dialect dialect)
{
    // Any dialect other than SQLite is taken to be PostgreSQL.
    return dialect == Dialect::Sqlite ? sqliteDb().connection : pgDb().connection;
}

// --- walk ----------------------------------------------------------------------

// Every field of every row read once, through cached Field objects, each
// value as a program reads a field of its type (an INTEGER column is an Int32
// field: toInt(); toLongLong() on it would measure Qt's general conversion
// between number types, several times the layer's own cost of the cell).
double walkDataset(Dialect dialect, Dataset* keep = nullptr)
{
    // When keep is given, that dataset is opened and walked instead of the local one, and it is
    // still open on return.
    Dataset local(QStringLiteral("BIG"));
    Dataset& ds = keep ? *keep : local;
    ds.setConnection(connectionFor(dialect));
    ds.setSql(QString::fromLatin1(WalkSql));
    ds.setMode(DatasetMode::ReadOnly);
    ds.open();
    Field codigo = ds.field(QStringLiteral("CODIGO")), designacao = ds.field(QStringLiteral("DESIGNACAO")),
          qtd = ds.field(QStringLiteral("QTD")), preco = ds.field(QStringLiteral("PRECO")),
          data = ds.field(QStringLiteral("DATA"));
    double sum = 0;
    int rows = 0;
    // Each value is converted as its field type, and the results are added into a checksum that
    // DoNotOptimize keeps alive.
    for (; !ds.eof(); ds.next()) {
        sum += double(codigo.value().toInt()) + double(qtd.value().toInt()) + preco.value().toDouble();
        sum += double(designacao.value().toString().size());
        sum += data.value().toDateTime().isValid() ? 1 : 0;
        ++rows;
    }
    benchmark::DoNotOptimize(sum);
    // A wrong row count is only reported; the time is still recorded.
    if (rows != WalkRows)
        std::fprintf(stderr, "walk read %d rows\n", rows);
    return sum;
}

// The raw SQLite walk: prepare, step through every row handing it to readRow,
// which adds to the checksum and returns the row's raw data size.
template <typename ReadRow>
void rawSqliteWalk(benchmark::State& state, const std::string& key, ReadRow readRow)
{
    const QByteArray path = sqliteDb().path.toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open(path.constData(), &db);
    // The statement is prepared inside each walk, so preparation is timed, like the dataset's
    // open.
    auto walk = [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, WalkSql, -1, &st, nullptr);
        double sum = 0, bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            bytes += readRow(st, sum);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
        // Overwritten by every walk; both raw SQLite benchmarks return the same size per row, so
        // either leaves the same total.
        g_rawBytes[0] = bytes;
    };
    // The warm-up walk is not recorded, so the first pass's cold-cache cost stays out of the best
    // time.
    walk(); // the warm-up every walk gets
    for (auto _ : state) {
        const double start = now();
        walk();
        // record takes its own clock reading, so the summary uses the best single walk, not the
        // library's mean.
        record(key, now() - start);
    }
    sqlite3_close(db);
}

// Values as the engine gives them: numbers, and text as bytes.
void BM_Walk_Sqlite_Raw(benchmark::State& state)
{
    // Column indexes follow WalkSql: 0 CODIGO, 1 DESIGNACAO, 2 QTD, 3 PRECO, 4 DATA.
    rawSqliteWalk(state, "walk sqlite raw", [](sqlite3_stmt* st, double& sum) {
        sum += double(sqlite3_column_int64(st, 0)) + double(sqlite3_column_int64(st, 2)) + sqlite3_column_double(st, 3);
        // The text pointer is taken before its byte count, so the length is that of the UTF-8 text
        // the pointer refers to.
        const unsigned char* text = sqlite3_column_text(st, 1);
        const int length = sqlite3_column_bytes(st, 1);
        const unsigned char* date = sqlite3_column_text(st, 4);
        const int dateLength = sqlite3_column_bytes(st, 4);
        // Adding the first byte of each text makes the read touch the data; a NULL column gives a
        // null pointer and counts 0.
        sum += length + dateLength + (text ? text[0] : 0) + (date ? date[0] : 0);
        // Row size is 24 fixed bytes plus the designation; the date counts at its 8-byte binary
        // size, not its 19 text bytes; i = 7 gives 24 + 21 = 45.
        return RawFixedBytes + length;
    });
}

// The same raw read, building the values a Qt program works with (QString,
// QDateTime): what of the difference is the layer and what is Qt's.
QDateTime dateFromText(const char* text, int length)
{
    // Shorter than "YYYY-MM-DD HH:MM:SS" gives an invalid QDateTime, counted as 0 by the caller; a
    // NULL column has length 0 and returns here before the pointer is read.
    if (length < 19)
        return {};
    // Parses fixed-width digits at an offset: on "2020-03-02 01:01:01", num(0, 4) is 2020 and
    // num(5, 2) is 3.
    auto num = [text](int at, int width) {
        int v = 0;
        for (int i = 0; i < width; ++i)
            v = v * 10 + (text[at + i] - '0');
        return v;
    };
    return QDateTime(QDate(num(0, 4), num(5, 2), num(8, 2)), QTime(num(11, 2), num(14, 2), num(17, 2)), Qt::UTC);
}

void BM_Walk_Sqlite_RawQt(benchmark::State& state)
{
    rawSqliteWalk(state, "walk sqlite raw+qt", [](sqlite3_stmt* st, double& sum) {
        sum += double(sqlite3_column_int64(st, 0)) + double(sqlite3_column_int64(st, 2)) + sqlite3_column_double(st, 3);
        const int length = sqlite3_column_bytes(st, 1);
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), length);
        const QDateTime date =
            dateFromText(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)), sqlite3_column_bytes(st, 4));
        sum += double(text.size()) + (date.isValid() ? 1 : 0);
        // Returns the same size as the plain raw walk, so the raw data total does not depend on
        // which of the two ran last.
        return RawFixedBytes + length;
    });
}

void BM_Walk_Sqlite_Dataset(benchmark::State& state)
{
    // Builds the database, if no earlier benchmark has, before the warm-up and the timed walks.
    sqliteDb();
    walkDataset(Dialect::Sqlite); // the warm-up every walk gets
    for (auto _ : state) {
        const double start = now();
        // Each pass opens a fresh dataset, so opening and fetching every row are inside the time.
        walkDataset(Dialect::Sqlite);
        record("walk sqlite dataset", now() - start);
    }
}

void BM_Walk_Pg_Raw(benchmark::State& state)
{
    if (!hasPg()) {
        state.SkipWithError("KV_TEST_PG_HOST not set");
        return;
    }
    PGconn* conn = PQconnectdb(pgDb().conninfo.c_str());
    bool warm = false; // the warm-up every walk gets
    // The first pass runs while warm is false and skips KeepRunning, so it uses no iteration and
    // is not recorded; with three iterations there are four passes.
    while (!warm || state.KeepRunning()) {
        const double start = now();
        // PQexec brings the whole result into client memory, in text form, before the loop reads
        // it.
        PGresult* r = PQexec(conn, WalkSql);
        double sum = 0, bytes = 0;
        const int rows = PQntuples(r);
        for (int i = 0; i < rows; ++i) {
            // Values arrive as text, so the numbers are parsed here as part of the raw cost.
            sum += double(std::atoll(PQgetvalue(r, i, 0))) + double(std::atoll(PQgetvalue(r, i, 2)))
                   + std::atof(PQgetvalue(r, i, 3));
            const int length = PQgetlength(r, i, 1);
            // PQgetvalue returns an empty string for NULL, so reading the first byte is within the
            // string.
            sum += length + PQgetvalue(r, i, 1)[0] + PQgetvalue(r, i, 4)[0];
            bytes += RawFixedBytes + length;
        }
        PQclear(r);
        benchmark::DoNotOptimize(sum);
        g_rawBytes[1] = bytes;
        if (warm)
            record("walk pg raw", now() - start);
        warm = true;
    }
    PQfinish(conn);
}

void BM_Walk_Pg_Dataset(benchmark::State& state)
{
    if (!hasPg()) {
        state.SkipWithError("KV_TEST_PG_HOST not set");
        return;
    }
    // Builds the database, if no earlier benchmark has, before the warm-up.
    pgDb();
    walkDataset(Dialect::Postgres); // the warm-up every walk gets
    for (auto _ : state) {
        const double start = now();
        walkDataset(Dialect::Postgres);
        record("walk pg dataset", now() - start);
    }
}

// --- apply ---------------------------------------------------------------------

// What an apply left in the target table (read before it is emptied).
void sameRows(benchmark::State& state, Dialect dialect)
{
    // The count, sums and smallest and largest designation sum up ALVO in one row; the label is
    // per engine, so raw and dataset applies on one engine pass the same label.
    kv::bench::sameResult(state, QString::fromLatin1(dialect == Dialect::Sqlite ? "apply sqlite" : "apply pg"),
                          kv::bench::rowsText(connectionFor(dialect)->query(QStringLiteral(
                              "SELECT COUNT(*), SUM(QTD), SUM(PRECO), MIN(DESIGNACAO), MAX(DESIGNACAO) FROM ALVO"))));
}

void BM_Apply_Sqlite_Raw(benchmark::State& state)
{
    const QByteArray path = sqliteDb().path.toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open(path.constData(), &db);
    // The raw handle waits up to 10 s for a lock held by another connection to the same file, such
    // as the layer's, instead of failing at once.
    sqlite3_busy_timeout(db, 10000);
    for (auto _ : state) {
        // Emptying the table and building the names are left out of the library's time, and the
        // recorded time starts only after them.
        state.PauseTiming();
        sqlite3_exec(db, "DELETE FROM ALVO", nullptr, nullptr, nullptr);
        std::vector<QByteArray> names;
        for (int i = 0; i < ApplyRows; ++i)
            names.push_back(designation(i).toUtf8());
        state.ResumeTiming();
        const double start = now();
        const QByteArray date("2024-03-15 10:30:00");
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO ALVO (CODIGO, DESIGNACAO, QTD, PRECO, DATA) VALUES (?1, ?2, ?3, ?4, ?5)",
                           -1, &st, nullptr);
        for (int i = 0; i < ApplyRows; ++i) {
            sqlite3_bind_int64(st, 1, i);
            sqlite3_bind_text(st, 2, names[std::size_t(i)].constData(), int(names[std::size_t(i)].size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 3, i % 1000);
            sqlite3_bind_double(st, 4, i * 0.25);
            sqlite3_bind_text(st, 5, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            // A failed insert marks the benchmark as errored, but the loop still runs to the end.
            if (sqlite3_step(st) != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        record("apply sqlite raw", now() - start);
    }
    // Read before the final delete, so it sees what the last pass inserted.
    sameRows(state, Dialect::Sqlite);
    sqlite3_exec(db, "DELETE FROM ALVO", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_Apply_Pg_Raw(benchmark::State& state)
{
    if (!hasPg()) {
        state.SkipWithError("KV_TEST_PG_HOST not set");
        return;
    }
    PGconn* conn = PQconnectdb(pgDb().conninfo.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        PQclear(PQexec(conn, "DELETE FROM ALVO"));
        std::vector<QByteArray> names;
        for (int i = 0; i < ApplyRows; ++i)
            names.push_back(designation(i).toUtf8());
        state.ResumeTiming();
        const double start = now();
        const QByteArray date("2024-03-15 10:30:00");
        PQclear(PQexec(conn, "BEGIN"));
        // Null parameter types let the server infer them from ALVO's columns.
        PQclear(PQprepare(conn, "ins",
                          "INSERT INTO ALVO (CODIGO, DESIGNACAO, QTD, PRECO, DATA) VALUES ($1, $2, $3, $4, $5)", 5,
                          nullptr));
        for (int i = 0; i < ApplyRows; ++i) {
            // All parameters go as text; 17 significant digits make each double read back exactly,
            // e.g. i = 5 sends "1.25".
            const QByteArray code = QByteArray::number(i), qtd = QByteArray::number(i % 1000),
                             price = QByteArray::number(i * 0.25, 'g', 17);
            const char* values[] = {code.constData(), names[std::size_t(i)].constData(), qtd.constData(),
                                    price.constData(), date.constData()};
            // Null lengths and formats mean text parameters; the final 0 asks for a text result.
            PGresult* r = PQexecPrepared(conn, "ins", 5, values, nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                state.SkipWithError(PQresultErrorMessage(r));
            PQclear(r);
        }
        PQclear(PQexec(conn, "COMMIT"));
        // Dropping the prepared statement lets the next pass prepare "ins" again under the same
        // name.
        PQclear(PQexec(conn, "DEALLOCATE ins"));
        record("apply pg raw", now() - start);
    }
    sameRows(state, Dialect::Postgres);
    PQclear(PQexec(conn, "DELETE FROM ALVO"));
    PQfinish(conn);
}

void applyDataset(benchmark::State& state, Dialect dialect, const char* key)
{
    auto connection = connectionFor(dialect);
    for (auto _ : state) {
        state.PauseTiming();
        // Starts every pass with an empty table and a dataset that caches no rows before the
        // appends.
        connection->exec(QStringLiteral("DELETE FROM ALVO"));
        Dataset ds(QStringLiteral("ALVO"));
        ds.setConnection(connection);
        ds.setSql(QStringLiteral("SELECT * FROM ALVO ORDER BY CODIGO"));
        // Only the insert statement is given; its :CODIGO and other parameters carry the field
        // names.
        ds.setUpdateStatements({QString::fromLatin1(InsertSql), {}, {}});
        ds.open();
        Field codigo = ds.field(QStringLiteral("CODIGO")), designacao = ds.field(QStringLiteral("DESIGNACAO")),
              qtd = ds.field(QStringLiteral("QTD")), preco = ds.field(QStringLiteral("PRECO")),
              data = ds.field(QStringLiteral("DATA"));
        const QDateTime when(QDate(2024, 3, 15), QTime(10, 30));
        // The append/setValue/post work runs while the library's timing is paused; it is recorded
        // under its own key and printed as INFO, outside the ratio.
        const double cacheStart = now();
        for (int i = 0; i < ApplyRows; ++i) {
            ds.append();
            codigo.setValue(i);
            designacao.setValue(designation(i));
            qtd.setValue(i % 1000);
            preco.setValue(i * 0.25);
            data.setValue(when);
            ds.post();
        }
        record(std::string(key) + " caching", now() - cacheStart);
        state.ResumeTiming();
        const double start = now();
        // Only applyUpdates is inside both the library's time and the recorded time, matching the
        // raw benchmark's transaction.
        ds.applyUpdates();
        record(key, now() - start);
        state.PauseTiming();
        ds.close();
        state.ResumeTiming();
    }
    sameRows(state, dialect);
    connection->exec(QStringLiteral("DELETE FROM ALVO"));
}

void BM_Apply_Sqlite_Dataset(benchmark::State& state) { applyDataset(state, Dialect::Sqlite, "apply sqlite dataset"); }

void BM_Apply_Pg_Dataset(benchmark::State& state)
{
    if (!hasPg()) {
        state.SkipWithError("KV_TEST_PG_HOST not set");
        return;
    }
    applyDataset(state, Dialect::Postgres, "apply pg dataset");
}

// Wall-clock time, since much of the work happens in the engine or on the server; runs follow this
// order, so the walks fill BIG before the applies use ALVO.
BENCHMARK(BM_Walk_Sqlite_Raw)->Unit(benchmark::kMillisecond)->Iterations(kv::bench::iterations(3))->UseRealTime();
BENCHMARK(BM_Walk_Sqlite_RawQt)->Unit(benchmark::kMillisecond)->Iterations(kv::bench::iterations(3))->UseRealTime();
BENCHMARK(BM_Walk_Sqlite_Dataset)->Unit(benchmark::kMillisecond)->Iterations(kv::bench::iterations(3))->UseRealTime();
BENCHMARK(BM_Walk_Pg_Raw)->Unit(benchmark::kMillisecond)->Iterations(kv::bench::iterations(3))->UseRealTime();
BENCHMARK(BM_Walk_Pg_Dataset)->Unit(benchmark::kMillisecond)->Iterations(kv::bench::iterations(3))->UseRealTime();
BENCHMARK(BM_Apply_Sqlite_Raw)->Unit(benchmark::kMillisecond)->Iterations(kv::bench::iterations(3))->UseRealTime();
BENCHMARK(BM_Apply_Sqlite_Dataset)->Unit(benchmark::kMillisecond)->Iterations(kv::bench::iterations(3))->UseRealTime();
BENCHMARK(BM_Apply_Pg_Raw)->Unit(benchmark::kMillisecond)->Iterations(kv::bench::iterations(3))->UseRealTime();
BENCHMARK(BM_Apply_Pg_Dataset)->Unit(benchmark::kMillisecond)->Iterations(kv::bench::iterations(3))->UseRealTime();

// Heap taken by the million cached rows (all fetched), against the raw row data.
double cachedBytes(Dialect dialect)
{
    // Releases freed heap first, then reads the in-use bytes before and after the open; ds is
    // still alive at the second reading, so its cached rows are counted.
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    Dataset ds(QStringLiteral("BIG"));
    ds.setConnection(connectionFor(dialect));
    ds.setSql(QString::fromLatin1(WalkSql));
    ds.setMode(DatasetMode::ReadOnly);
    ds.open();
    // Fetches every row so the whole result is held in the cache.
    ds.recordCount();
    const std::size_t after = mallinfo2().uordblks;
    return double(after) - double(before);
}

void ratio(const char* what, const std::string& dataset, const std::string& raw)
{
    // Skipped when either time is missing, e.g. PostgreSQL not configured or a benchmark skipped.
    if (!g_seconds.count(dataset) || !g_seconds.count(raw))
        return;
    // The goal is only printed, not checked.
    std::printf("RATIO %-28s dataset %8.1f ms  raw %8.1f ms  ratio %.2fx (goal <= 1.5x)\n", what,
                g_seconds[dataset] * 1000, g_seconds[raw] * 1000, g_seconds[dataset] / g_seconds[raw]);
}

} // namespace

int main(int argc, char** argv)
{
    if (!kv::bench::initialize(argc, argv))
        return 1;
    // The summary needs the times that the benchmarks recorded, so it follows the run.
    kv::bench::run();
    std::printf("\nDatabase layer summary (best of the runs):\n");
    ratio("walk 1M rows, SQLite", "walk sqlite dataset", "walk sqlite raw");
    ratio("walk 1M rows, SQLite (Qt values)", "walk sqlite dataset", "walk sqlite raw+qt");
    ratio("walk 1M rows, PostgreSQL", "walk pg dataset", "walk pg raw");
    ratio("apply 100k inserts, SQLite", "apply sqlite dataset", "apply sqlite raw");
    ratio("apply 100k inserts, PostgreSQL", "apply pg dataset", "apply pg raw");
    for (const char* key : {"apply sqlite dataset caching", "apply pg dataset caching"})
        if (g_seconds.count(key))
            std::printf("INFO  %-28s %8.1f ms (append/setValue/post of 100k rows, not in the ratio)\n", key,
                        g_seconds[key] * 1000);
    const Dialect dialects[] = {Dialect::Sqlite, Dialect::Postgres};
    // The memory reading for each engine runs after all benchmarks, so no timed work shares the
    // heap with it.
    for (int i = 0; i < 2; ++i) {
        if (g_rawBytes[i] <= 0)
            continue;
        const double cached = cachedBytes(dialects[i]);
        std::printf("MEMORY %-27s cached %7.1f MB  raw row data %7.1f MB  ratio %.2fx (goal <= 2x)\n",
                    i == 0 ? "1M rows, SQLite" : "1M rows, PostgreSQL", cached / 1e6, g_rawBytes[i] / 1e6,
                    cached / g_rawBytes[i]);
    }
    benchmark::Shutdown();
    return kv::bench::finish();
}
