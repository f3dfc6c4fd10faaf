// The quote worksheet's reads at a realistic volume (40,000 quote rows and
// about 1,000,000 cost lines, and a tenth of that to show growth), on SQLite
// always and on PostgreSQL when KV_TEST_PG_* is set, each against the same
// statements through the engine's own client API:
// - opening a stored sub-quote as leaving the sub-quote field does (sub-quote
//   0, the row, the summary row) with its lines for the grid;
// - the quote lookup and the base-quote lookups by number and by name: the
//   first screen, then a typed name;
// - on an invoicing database of 20,000 customers and 100,000 articles, the
//   customer lookups by code and by name and the article lookups by code and
//   by designation (first screen, then a typed text), and the customer and
//   article checks of the customer page against the raw keyed reads.
#include "support/ShortPass.h"
#include "quotes/core/QuoteHeader.h"
#include "quotes/core/QuoteLookupList.h"
#include "quotes/core/QuoteRepository.h"
#include "quotes/core/WorksheetReferences.h"
#include "schema/Schema.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/notify/MessageSink.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCollator>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kv::quotes;
using kv::db::Dialect;

namespace {

// With 10,000 quotes this gives 10,000 × 3 × 33 = 990,000 ORCDET rows, the million cost lines of
// the full volume.
constexpr int LinesPerSubQuote = 33; // three sub-quote rows a quote: 99 lines a quote
// The name typed into the base-quotes-by-name lookup; fill names quotes "Cliente " followed by a
// number from 0 to 4999.
const QString TypedName = QStringLiteral("Cliente 25");

// A sink that drops every beep, error and information, so engine calls that report through it do
// no output inside a timed loop.
class SilentMessages : public kv::notify::MessageSink {
public:
    void beep() override {}
    void error(const QString&) override {}
    void information(const QString&) override {}
};

// Only the host variable decides whether PostgreSQL runs are attempted; port and user are read
// later without a check, and an unset port reads as 0.
bool hasPg() { return !qEnvironmentVariableIsEmpty("KV_TEST_PG_HOST"); }

// Builds settings from the KV_TEST_PG_* variables for the named database; used both for the admin
// connection to "postgres" and for each benchmark database.
kv::db::ConnectionSettings pgSettings(const QString& database)
{
    kv::db::ConnectionSettings s;
    s.alias = QStringLiteral("BDESPECIF01");
    s.dialect = Dialect::Postgres;
    s.host = qEnvironmentVariable("KV_TEST_PG_HOST");
    s.port = qEnvironmentVariableIntValue("KV_TEST_PG_PORT");
    s.user = qEnvironmentVariable("KV_TEST_PG_USER");
    s.database = database;
    return s;
}

// Quotes 1..n, each with sub-quotes 0, 1, 2 and the summary row 99; every
// fifth quote approved; customer names spread over 5,000 customers; 33 lines
// per sub-quote.
void fill(kv::db::Connection& db, int quotes)
{
    // The schema is created first; both inserts then share one transaction, which is committed
    // only after both have run.
    kv::schema::Schema::standard().create(db, kv::schema::Database::Application);
    kv::db::Transaction tx(db);
    db.exec(
        QStringLiteral(
            "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1), "
            "S(K) AS (SELECT 0 UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 99) "
            "INSERT INTO ORCMAS (CODIGO, SUBCODIGO, CLINRO, NOME, NOSREF, DESIGN1, UNIDADE, QTDORC1, QTDORC2, "
            "QTDORC3, UNDPLANO, PLNCOMPRIM1, PLNLARGURA1, PLNCOMPRIM2, PLNLARGURA2, NROCORES, VALORORC1, APROVADO) "
            "SELECT I, K, (I * 7919) % 5000, 'Cliente ' || ((I * 7919) % 5000), 'REF' || I, 'Caixa de cartão ' || I, "
            "'M', 5, 10, 20, 4, 100, 70, 0, 0, 4, 431.06, CASE WHEN I % 5 = 0 THEN 'S' ELSE 'N' END FROM N, S")
            .arg(quotes));
    // Each ORCMAS row except the summary row 99 is joined with DETAIL 1..33, so sub-quotes 0, 1
    // and 2 get lines and 99 gets none.
    db.exec(QStringLiteral(
                "WITH RECURSIVE D(J) AS (SELECT 1 UNION ALL SELECT J + 1 FROM D WHERE J < %1) "
                "INSERT INTO ORCDET (CODIGO, SUBCODIGO, DETAIL, TIPOTABELA, CODTAB, DESIGN, TIPOCUSTO, PRECO, VALQTD1, "
                "VALQTD2, VALQTD3, NROPASSAGENS, PRDHOR, ACERTO, PERC, CONSUM1, CONSUM2, CONSUM3, QUANTID, CODPRDHOR, "
                "CODACERTO, TMPACERTO) "
                "SELECT M.CODIGO, M.SUBCODIGO, J, 1 + J % 10, J, 'Linha de custo ' || J, 'MP', 0.8, 242.59, 485.18, 0, "
                "1, 5000, 0.5, 0, 303.24, 606.48, 0, 0, 1, 1, 0.3 FROM ORCMAS M, D WHERE M.SUBCODIGO <> 99")
                .arg(LinesPerSubQuote));
    tx.commit();
    // The planner statistics are refreshed after the bulk load so PostgreSQL plans against the
    // real table sizes; SQLite gets no ANALYZE here.
    if (db.dialect() == Dialect::Postgres)
        db.exec(QStringLiteral("ANALYZE"));
}

const int Customers = kv::bench::size(20'000, 200);
const int Articles = kv::bench::size(100'000, 1000);

// Customers 1..20,000 with names spread over the alphabet's digits; articles
// ART000001.. of which every fourth is a consumable (type "10") and every
// tenth a raw material, the rest products.
void fillInvoicing(kv::db::Connection& db)
{
    kv::schema::Schema::standard().create(db, kv::schema::Database::Invoicing);
    kv::db::Transaction tx(db);
    // Names use (I × 7919) mod Customers; 7919 is coprime with 20,000 and with 200, so I =
    // 1..Customers gives each name from "Cliente 0" up to "Cliente Customers−1" exactly once,
    // scrambled against the codes.
    db.exec(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                           "INSERT INTO CLIENTES (CODIGO, NOME, MORADA1, CODPOSTAL, CNDPGT, VENDEDOR, MERCADO) "
                           "SELECT I, 'Cliente ' || ((I * 7919) % %1), 'Rua ' || I, '4050-123', 2, 1, 'N' FROM N")
                .arg(Customers));
    // The first arg fills both %1 markers with Articles and the second puts the dialect's padding
    // expression at %2; both give six digits, e.g. I = 42 becomes ART000042, SQLite taking the
    // last six characters of '00000042'.
    db.exec(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                           "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO, CODIVA, UNVENDA, COMPRIM, "
                           "LARGURA, ALTURA) "
                           "SELECT 'ART' || %2, 'Caixa ' || ((I * 7919) % %1), "
                           "CASE WHEN I % 4 = 0 THEN '10' WHEN I % 10 = 1 THEN '6' ELSE '1' END, 2, 'UN', 300, 200, "
                           "100 FROM N")
                .arg(Articles)
                .arg(db.dialect() == Dialect::Postgres ? QStringLiteral("LPAD(CAST(I AS TEXT), 6, '0')")
                                                       : QStringLiteral("SUBSTR('000000' || I, -6, 6)")));
    tx.commit();
    if (db.dialect() == Dialect::Postgres)
        db.exec(QStringLiteral("ANALYZE"));
}

// One filled database: the shared connection the engine side uses, plus what the raw side needs to
// open its own connection, a file path for SQLite or a libpq keyword string for PostgreSQL.
struct Volume {
    std::shared_ptr<kv::db::Connection> db;
    std::string path; // SQLite file
    std::string conninfo; // PostgreSQL
    QString pgName;
    // Number of quotes filled; stays 0 for the invoicing database.
    int quotes = 0;
};

// Databases built on first demand and kept for the whole run, so every benchmark on the same
// engine and size reuses one fill.
struct Volumes {
    QTemporaryDir dir;
    std::map<std::pair<Dialect, int>, Volume> volumes;

    Volume& get(Dialect dialect, int rows)
    {
        // Each quote has four ORCMAS rows, so 40,000 rows means 10,000 quotes and 4,000 means
        // 1,000; the cache is keyed by this quote count.
        const int quotes = rows / 4;
        auto it = volumes.find({dialect, quotes});
        if (it != volumes.end())
            return it->second;
        Volume v;
        v.quotes = quotes;
        if (dialect == Dialect::Sqlite) {
            kv::db::ConnectionSettings s;
            s.alias = QStringLiteral("BDESPECIF01");
            s.database = dir.filePath(QStringLiteral("quotes%1.db").arg(quotes));
            v.path = s.database.toStdString();
            v.db = kv::db::Connection::open(s);
        } else {
            v.pgName = QStringLiteral("kv_bench_quotes_%1").arg(quotes);
            {
                auto admin = kv::db::Connection::open(pgSettings(QStringLiteral("postgres")));
                // A leftover database of the same name is dropped with FORCE, which ends its
                // sessions, and a fresh UTF-8 one is made from template0; the admin connection
                // lives in its own block so it is closed before the benchmark connection opens.
                admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(v.pgName));
                admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(v.pgName));
            }
            v.db = kv::db::Connection::open(pgSettings(v.pgName));
            const auto s = pgSettings(v.pgName);
            // The two-argument arg fills %3 and %4 at once; the result is the string RawPg hands
            // to PQconnectdb.
            v.conninfo = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                             .arg(s.host)
                             .arg(s.port)
                             .arg(s.user, v.pgName)
                             .toStdString();
        }
        fill(*v.db, quotes);
        // The entry is added only after fill returns, so a fill that throws leaves nothing in the
        // map.
        return volumes.emplace(std::make_pair(dialect, quotes), std::move(v)).first->second;
    }

    // The invoicing database, kept under the quote count -1.
    Volume& invoicing(Dialect dialect)
    {
        // Quote volumes are keyed by rows / 4, never negative, so -1 cannot clash with them.
        auto it = volumes.find({dialect, -1});
        if (it != volumes.end())
            return it->second;
        Volume v;
        if (dialect == Dialect::Sqlite) {
            kv::db::ConnectionSettings s;
            s.alias = QStringLiteral("BDFACTURA");
            s.database = dir.filePath(QStringLiteral("invoicing.db"));
            v.path = s.database.toStdString();
            v.db = kv::db::Connection::open(s);
        } else {
            v.pgName = QStringLiteral("kv_bench_invoicing");
            {
                auto admin = kv::db::Connection::open(pgSettings(QStringLiteral("postgres")));
                // Same drop-and-create as for the quote volumes, under a fixed name.
                admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(v.pgName));
                admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(v.pgName));
            }
            v.db = kv::db::Connection::open(pgSettings(v.pgName));
            const auto s = pgSettings(v.pgName);
            v.conninfo = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                             .arg(s.host)
                             .arg(s.port)
                             .arg(s.user, v.pgName)
                             .toStdString();
        }
        fillInvoicing(*v.db);
        return volumes.emplace(std::make_pair(dialect, -1), std::move(v)).first->second;
    }

    // Each connection is released before its PostgreSQL database is dropped, and any failure in
    // the drop is swallowed so destruction never throws; the SQLite files go with dir, destroyed
    // after volumes because it is declared first.
    ~Volumes()
    {
        for (auto& [key, v] : volumes) {
            v.db.reset();
            if (key.first == Dialect::Postgres) {
                try {
                    auto admin = kv::db::Connection::open(pgSettings(QStringLiteral("postgres")));
                    admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(v.pgName));
                } catch (...) {
                }
            }
        }
    }
};

// Reached through this accessor so that main can destroy the store itself; left to static
// destruction it would end only after main returns.
std::unique_ptr<Volumes>& volumeStore()
{
    static std::unique_ptr<Volumes> instance = std::make_unique<Volumes>();
    return instance;
}

Volumes& volumes() { return *volumeStore(); }

// The quotes opened in turn: spread over the table, none approved.
int quoteAt(std::int64_t i, int quotes)
{
    // (i × 7919) mod quotes + 1 lies in 1..quotes; the quote counts here are made of 2s and 5s,
    // coprime with 7919, so successive i visit every quote before any repeats. Multiples of 5 are
    // approved and step down one: with 1,000 quotes, i = 1 gives 920, opened as 919.
    const int q = static_cast<int>((i * 7919) % quotes) + 1;
    return q % 5 == 0 ? q - 1 : q;
}

// --- raw engines ---------------------------------------------------------------

// Values as a program holds them, so that the raw side does the same work.
double take(sqlite3_stmt* st, int columns)
{
    // Integers and floats add their value, text adds its length after UTF-8 decoding into a
    // QString so the raw side pays the same decoding; NULL and blob columns add nothing.
    double sum = 0;
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: sum += double(sqlite3_column_int64(st, c)); break;
        case SQLITE_FLOAT: sum += sqlite3_column_double(st, c); break;
        case SQLITE_TEXT:
            sum += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                     sqlite3_column_bytes(st, c))
                       .size();
            break;
        default: break;
        }
    }
    return sum;
}

double take(PGresult* r)
{
    // Results arrive in text format, so every non-null value, numbers included, is decoded from
    // UTF-8 and counted by its length.
    double sum = 0;
    for (int i = 0; i < PQntuples(r); ++i)
        for (int c = 0; c < PQnfields(r); ++c)
            if (!PQgetisnull(r, i, c))
                sum += QString::fromUtf8(PQgetvalue(r, i, c), PQgetlength(r, i, c)).size();
    return sum;
}

// SQLite collation callback: arg is the collator given at registration, and l1 and l2 are byte
// lengths of UTF-8 texts that need not end in a NUL.
int comparePt(void* arg, int l1, const void* t1, int l2, const void* t2)
{
    return static_cast<QCollator*>(arg)->compare(QString::fromUtf8(static_cast<const char*>(t1), l1),
                                                 QString::fromUtf8(static_cast<const char*>(t2), l2));
}

struct RawSqlite {
    sqlite3* db = nullptr;
    QCollator collator{QLocale(QLocale::Portuguese, QLocale::Portugal)};
    std::map<std::string, sqlite3_stmt*> statements;

    explicit RawSqlite(const std::string& path)
    {
        sqlite3_open(path.c_str(), &db);
        // The case-insensitive Portuguese collator is registered as "pt_ci", so a statement taken
        // from the engine that names this collation prepares and sorts on the raw connection as
        // well.
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        sqlite3_create_collation_v2(db, "pt_ci", SQLITE_UTF8, &collator, comparePt, nullptr);
    }
    ~RawSqlite()
    {
        for (auto& [sql, st] : statements)
            sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // Runs a statement with positional values, prepared once, and takes every value.
    double run(const std::string& sql, const std::vector<QVariant>& values)
    {
        // The cache is keyed by SQL text; operator[] inserts a null entry on first use, which is
        // prepared then and reused by every later call with the same text.
        sqlite3_stmt*& st = statements[sql];
        if (!st)
            sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        // Reset first because the previous call stepped the statement to its end; each binding is
        // then overwritten position by position.
        sqlite3_reset(st);
        for (int i = 0; i < static_cast<int>(values.size()); ++i) {
            if (values[i].typeId() == QMetaType::QString) {
                const QByteArray text = values[i].toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, as text is destroyed at the end of
                // this loop pass, before any step.
                sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else {
                // Every value that is not a string binds as a 64-bit integer; positions are
                // 1-based.
                sqlite3_bind_int64(st, i + 1, values[i].toLongLong());
            }
        }
        double sum = 0;
        // Steps until no row is left, folding each row into the sum; a failing step ends the loop
        // like the last row.
        while (sqlite3_step(st) == SQLITE_ROW)
            sum += take(st, sqlite3_column_count(st));
        return sum;
    }
};

struct RawPg {
    PGconn* conn = nullptr;
    explicit RawPg(const std::string& conninfo) : conn(PQconnectdb(conninfo.c_str())) {}
    ~RawPg() { PQfinish(conn); }
    // Values all go as text with no declared types, leaving types to the server; the statement is
    // sent unprepared, so it is parsed and planned on every call, and the final 0 asks for text
    // results.
    double run(const std::string& sql, const std::vector<QVariant>& values)
    {
        std::vector<QByteArray> texts;
        std::vector<const char*> pointers;
        for (const QVariant& v : values)
            texts.push_back(v.toString().toUtf8());
        for (const QByteArray& t : texts)
            pointers.push_back(t.constData());
        PGresult* r =
            PQexecParams(conn, sql.c_str(), int(pointers.size()), nullptr, pointers.data(), nullptr, nullptr, 0);
        const double sum = take(r);
        PQclear(r);
        return sum;
    }
};

// The statement text with ":NAME" markers turned into the engine's positional ones.
std::string positional(const QString& sql, Dialect dialect)
{
    // Each distinct name is numbered by first appearance and repeats reuse that number: "A = :X
    // AND B = :Y OR C = :X" becomes "A = ?1 AND B = ?2 OR C = ?1" on SQLite and $1, $2, $1 on
    // PostgreSQL; callers pass values in first-appearance order.
    QString text = sql;
    static const QRegularExpression marker(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    std::vector<QString> names;
    QString out;
    qsizetype from = 0;
    for (auto it = marker.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // Copies the text between the previous marker and this one unchanged.
        out += text.mid(from, m.capturedStart() - from);
        auto found = std::find(names.begin(), names.end(), m.captured(1));
        if (found == names.end()) {
            names.push_back(m.captured(1));
            found = names.end() - 1;
        }
        const auto index = found - names.begin() + 1;
        out += dialect == Dialect::Postgres ? QStringLiteral("$%1").arg(index) : QStringLiteral("?%1").arg(index);
        from = m.capturedEnd();
    }
    // Copies whatever follows the last marker.
    out += text.mid(from);
    return out.toStdString();
}

const std::string ExistsSql = "SELECT 1 FROM ORCMAS WHERE CODIGO = :CODIGO AND SUBCODIGO = :SUBCODIGO";
const std::string RowSql = "SELECT * FROM ORCMAS WHERE CODIGO = :CODIGO AND SUBCODIGO = :SUBCODIGO";
const std::string SummarySql =
    "SELECT CLINRO,NOME,MORADA1,MORADA2,CODPOSTAL,CNDPGT,VNDNRO,NOSREF,CODIVA,UNDVND,VOSREF,COMPRIM,LARGURA,"
    "ALTURA,DESIGN1,DESIGN2,DESIGN3,DESIGN4,DESIGN5,DESIGN6,OBSERV1,OBSERV2,OBSERV3,PRCCOM1,PRCCOM2,PRCCOM3,"
    "UNIDADE,APROVADO FROM ORCMAS WHERE CODIGO = :CODIGO AND SUBCODIGO = :SUBCODIGO";
// Its markers are named unlike the others', but positional numbers them by order, so quote and
// sub-quote still bind as values 1 and 2.
const std::string LinesSql =
    "SELECT * FROM ORCDET WHERE CODIGO = :WOrcNro AND SUBCODIGO = :WSubOrc ORDER BY CODIGO, SUBCODIGO, DETAIL";

// The reads of leaving the sub-quote field on a stored sub-quote 1, and its lines.
template <class Raw>
double rawOpening(Raw& raw, Dialect dialect, int quote)
{
    // The positional text is rebuilt on every call and so counted in the timing; on SQLite the
    // same text finds its statement already prepared in the cache.
    const std::string e = positional(QString::fromStdString(ExistsSql), dialect);
    const std::string row = positional(QString::fromStdString(RowSql), dialect);
    const std::string summary = positional(QString::fromStdString(SummarySql), dialect);
    const std::string lines = positional(QString::fromStdString(LinesSql), dialect);
    // Existence of sub-quote 0, the full row of sub-quote 1, the summary row 99, then the lines of
    // sub-quote 1, each bound as quote then sub-quote.
    double sum = raw.run(e, {quote, 0});
    sum += raw.run(row, {quote, 1});
    sum += raw.run(summary, {quote, 99});
    return sum + raw.run(lines, {quote, 1});
}

// --- benchmarks ----------------------------------------------------------------

Dialect dialectOf(const benchmark::State& state) { return state.range(0) == 0 ? Dialect::Sqlite : Dialect::Postgres; }

bool skipped(benchmark::State& state)
{
    // A PostgreSQL run with no host is flagged and left untimed instead of failing to connect.
    if (dialectOf(state) == Dialect::Postgres && !hasPg()) {
        state.SkipWithError("KV_TEST_PG_HOST not set");
        return true;
    }
    return false;
}

void label(benchmark::State& state)
{
    // Shows range(1) as a row count, so it suits only the quote benchmarks, where range(1) is the
    // ORCMAS row count.
    state.SetLabel(QStringLiteral("%1 %2 rows")
                       .arg(dialectOf(state) == Dialect::Sqlite ? "sqlite" : "pg")
                       .arg(state.range(1))
                       .toStdString());
}

void BM_OpenSubQuote(benchmark::State& state)
{
    if (skipped(state))
        return;
    // range(1) is the ORCMAS row count; get turns it into a quote count and fills the volume on
    // first use, before the timed loop.
    Volume& v = volumes().get(dialectOf(state), int(state.range(1)));
    SilentMessages messages;
    std::int64_t i = 0;
    for (auto _ : state) {
        const int quote = quoteAt(i++, v.quotes);
        // A new header each iteration, so whatever it sets up is paid in every open; quoteAt
        // yields only unapproved quotes.
        QuoteHeader header(*v.db, messages);
        const SubQuoteOpening opening = header.openSubQuote(quote, 1, QDate(2024, 3, 15), true);
        // Any other outcome flags the run with an error instead of timing a different path.
        if (opening.kind != SubQuoteOpening::Kind::StoredSubQuote)
            state.SkipWithError("sub-quote not opened");
        // The lines of sub-quote 1 read through the repository, as the grid receives them.
        benchmark::DoNotOptimize(QuoteRepository(*v.db).lines(quote, 1));
    }
    label(state);
}

void BM_OpenSubQuote_Raw(benchmark::State& state)
{
    if (skipped(state))
        return;
    const Dialect dialect = dialectOf(state);
    Volume& v = volumes().get(dialect, int(state.range(1)));
    std::int64_t i = 0;
    if (dialect == Dialect::Sqlite) {
        // The raw connection is opened outside the timed loop, on the same file or database the
        // engine side filled.
        RawSqlite raw(v.path);
        for (auto _ : state)
            benchmark::DoNotOptimize(rawOpening(raw, dialect, quoteAt(i++, v.quotes)));
    } else {
        RawPg raw(v.conninfo);
        for (auto _ : state)
            benchmark::DoNotOptimize(rawOpening(raw, dialect, quoteAt(i++, v.quotes)));
    }
    label(state);
}

// range(2): 0 the quote lookup, 1 base quotes by number, 2 base quotes by
// name; range(3): 0 the first screen, 1 the first screen and a typed name.
QuoteLookupList::Kind kindOf(const benchmark::State& state)
{
    return state.range(2) == 0   ? QuoteLookupList::Kind::Quotes
           : state.range(2) == 1 ? QuoteLookupList::Kind::BaseByNumber
                                 : QuoteLookupList::Kind::BaseByName;
}

double readWindow(kv::db::Dataset& list)
{
    double sum = 0;
    // Every value of every record the dataset holds is read as a string, so fetching and
    // converting are timed; fieldCount is read again for each row.
    const int rows = list.recordCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < list.fieldCount(); ++c)
            sum += list.valueAt(r, c).toString().size();
    return sum;
}

void BM_Lookup(benchmark::State& state)
{
    if (skipped(state))
        return;
    Volume& v = volumes().get(dialectOf(state), int(state.range(1)));
    const bool typed = state.range(3) == 1;
    for (auto _ : state) {
        // A new list each iteration, so opening and the first screen's read are timed every time.
        QuoteLookupList list(v.db, kindOf(state));
        list.open();
        double sum = readWindow(list.dataset());
        if (typed) {
            // Positions on the typed name, then reads the window that leaves in the dataset.
            list.position(TypedName);
            sum += readWindow(list.dataset());
        }
        benchmark::DoNotOptimize(sum);
    }
    label(state);
}

void BM_Lookup_Raw(benchmark::State& state)
{
    if (skipped(state))
        return;
    const Dialect dialect = dialectOf(state);
    Volume& v = volumes().get(dialect, int(state.range(1)));
    const bool typed = state.range(3) == 1;
    // The statements the list runs, taken from the list itself.
    QuoteLookupList list(v.db, kindOf(state));
    list.open();
    const std::string first = positional(list.dataset().sql(), dialect);
    list.position(TypedName);
    const std::string window = positional(list.dataset().sql(), dialect);
    auto run = [&](auto& raw) {
        for (auto _ : state) {
            // The first screen takes no values; the window binds the typed name as its one value.
            double sum = raw.run(first, {});
            if (typed)
                sum += raw.run(window, {TypedName});
            benchmark::DoNotOptimize(sum);
        }
    };
    if (dialect == Dialect::Sqlite) {
        RawSqlite raw(v.path);
        run(raw);
    } else {
        RawPg raw(v.conninfo);
        run(raw);
    }
    label(state);
}

// range(1): 3 customers by code, 4 by name, 5 articles by code, 6 by
// designation; range(2): 0 the first screen, 1 then a typed text.
QuoteLookupList::Kind invoicingKind(const benchmark::State& state)
{
    // The default serves 6 and any other value.
    switch (state.range(1)) {
    case 3: return QuoteLookupList::Kind::CustomersByCode;
    case 4: return QuoteLookupList::Kind::CustomersByName;
    case 5: return QuoteLookupList::Kind::ArticlesByCode;
    default: return QuoteLookupList::Kind::ArticlesByDesignation;
    }
}

QString typedText(const benchmark::State& state)
{
    // Indexed by range(1) − 3, so only kinds 3 to 6 are valid; the texts pair with the kinds in
    // order.
    const char* typed[] = {"12345", "Cliente 125", "ART050000", "Caixa 5"};
    return QString::fromLatin1(typed[state.range(1) - 3]);
}

void invoicingLabel(benchmark::State& state, const char* what)
{
    state.SetLabel(
        QStringLiteral("%1 %2").arg(dialectOf(state) == Dialect::Sqlite ? "sqlite" : "pg", what).toStdString());
}

const char* lookupName(const benchmark::State& state)
{
    const char* names[] = {"customers by code", "customers by name", "articles by code", "articles by designation"};
    const char* typedNames[] = {"customers by code, typed", "customers by name, typed", "articles by code, typed",
                                "articles by designation, typed"};
    // Same range(1) − 3 indexing as typedText; range(2) chooses the typed wording.
    return state.range(2) == 1 ? typedNames[state.range(1) - 3] : names[state.range(1) - 3];
}

void BM_PageLookup(benchmark::State& state)
{
    if (skipped(state))
        return;
    // One invoicing database per engine, filled on first use and shared by every page benchmark.
    Volume& v = volumes().invoicing(dialectOf(state));
    const bool typed = state.range(2) == 1;
    const QString text = typedText(state);
    for (auto _ : state) {
        QuoteLookupList list(v.db, invoicingKind(state));
        list.open();
        double sum = readWindow(list.dataset());
        if (typed) {
            list.position(text);
            sum += readWindow(list.dataset());
        }
        benchmark::DoNotOptimize(sum);
    }
    invoicingLabel(state, lookupName(state));
}

void BM_PageLookup_Raw(benchmark::State& state)
{
    if (skipped(state))
        return;
    const Dialect dialect = dialectOf(state);
    Volume& v = volumes().invoicing(dialect);
    const bool typed = state.range(2) == 1;
    const QString text = typedText(state);
    QuoteLookupList list(v.db, invoicingKind(state));
    list.open();
    const std::string first = positional(list.dataset().sql(), dialect);
    list.position(text);
    const std::string window = positional(list.dataset().sql(), dialect);
    // Customer codes are integers, so the typed code binds as the number 12345 on SQLite; the
    // other texts bind as strings, and RawPg sends every value as text regardless.
    const bool numeric = invoicingKind(state) == QuoteLookupList::Kind::CustomersByCode;
    const QVariant key = numeric ? QVariant(text.toInt()) : QVariant(text);
    auto run = [&](auto& raw) {
        for (auto _ : state) {
            double sum = raw.run(first, {});
            if (typed)
                sum += raw.run(window, {key});
            benchmark::DoNotOptimize(sum);
        }
    };
    if (dialect == Dialect::Sqlite) {
        RawSqlite raw(v.path);
        run(raw);
    } else {
        RawPg raw(v.conninfo);
        run(raw);
    }
    invoicingLabel(state, lookupName(state));
}

// range(1): 0 the customer check (the customer's row), 1 the article check
// among the products the lookup offers.
const std::string CustomerCheckSql = "SELECT CODIGO, NOME, MORADA1, MORADA2, CODPOSTAL, CNDPGT, VENDEDOR "
                                     "FROM CLIENTES WHERE CODIGO = :CODIGO";
const std::string ArticleCheckSql = "SELECT CODIGO, DESIGNACAO, CODIVA, UNVENDA, VOSREF, COMPRIM, LARGURA, ALTURA "
                                    "FROM ARTIGOSCLS WHERE CODIGO = :CODIGO";

QString articleCode(std::int64_t i)
{
    // Mirrors the codes fillInvoicing makes: i = 1 with 100,000 articles gives 7,919 + 1,
    // "ART007920"; the + 1 keeps codes in 1..Articles.
    return QStringLiteral("ART%1").arg(static_cast<int>((i * 7919) % Articles) + 1, 6, 10, QLatin1Char('0'));
}

void BM_PageCheck(benchmark::State& state)
{
    if (skipped(state))
        return;
    Volume& v = volumes().invoicing(dialectOf(state));
    // The engine's reference reader, given the invoicing connection for both of its arguments.
    const WorksheetReferences references(*v.db, *v.db);
    std::int64_t i = 0;
    for (auto _ : state) {
        if (state.range(1) == 0)
            benchmark::DoNotOptimize(references.customer((i++ * 7919) % Customers + 1));
        else
            benchmark::DoNotOptimize(references.article(articleCode(i++), true));
    }
    invoicingLabel(state, state.range(1) == 0 ? "customer check" : "article check");
}

void BM_PageCheck_Raw(benchmark::State& state)
{
    if (skipped(state))
        return;
    const Dialect dialect = dialectOf(state);
    Volume& v = volumes().invoicing(dialect);
    // Built once, outside the timing; the article check appends the engine's own product condition
    // so both sides read the same filtered row.
    const std::string sql = state.range(1) == 0
                                ? positional(QString::fromStdString(CustomerCheckSql), dialect)
                                : positional(QString::fromStdString(ArticleCheckSql) + QStringLiteral(" AND ")
                                                 + WorksheetReferences::productCondition(*v.db),
                                             dialect);
    std::int64_t i = 0;
    auto run = [&](auto& raw) {
        for (auto _ : state) {
            // The key follows the same sequence as BM_PageCheck, so both read the same rows in the
            // same order.
            const QVariant key =
                state.range(1) == 0 ? QVariant(static_cast<int>((i * 7919) % Customers + 1)) : QVariant(articleCode(i));
            ++i;
            benchmark::DoNotOptimize(raw.run(sql, {key}));
        }
    };
    if (dialect == Dialect::Sqlite) {
        RawSqlite raw(v.path);
        run(raw);
    } else {
        RawPg raw(v.conninfo);
        run(raw);
    }
    invoicingLabel(state, state.range(1) == 0 ? "customer check" : "article check");
}

// 2 engines × 4 kinds × untyped or typed: 16 runs, in the order dialectOf, invoicingKind and
// range(2) read them.
void pageLookupArgs(benchmark::internal::Benchmark* b)
{
    for (int engine : {0, 1})
        for (int kind : {3, 4, 5, 6})
            for (int typed : {0, 1})
                b->Args({engine, kind, typed});
}

// 4 runs: the engine, then the customer check (0) or the article check (1).
void pageCheckArgs(benchmark::internal::Benchmark* b)
{
    for (int engine : {0, 1})
        for (int which : {0, 1})
            b->Args({engine, which});
}

// The two volumes of quote rows; one small one in the short pass.
std::vector<int> quoteVolumes() { return kv::bench::shortPass() ? std::vector{40} : std::vector{4'000, 40'000}; }

// Engine, then ORCMAS row count: 4 runs in the full pass, 2 in the short pass.
void volumesArgs(benchmark::internal::Benchmark* b)
{
    for (int engine : {0, 1})
        for (int rows : quoteVolumes())
            b->Args({engine, rows});
}

void lookupArgs(benchmark::internal::Benchmark* b)
{
    for (int engine : {0, 1})
        for (int rows : quoteVolumes())
            for (int kind : {0, 1, 2})
                for (int typed : {0, 1})
                    if (typed == 0 || kind == 2)
                        b->Args({engine, rows, kind, typed});
}

// Each engine benchmark and its raw counterpart take the same argument lists, so their runs line
// up one for one.
BENCHMARK(BM_OpenSubQuote)->Apply(volumesArgs)->Unit(benchmark::kMicrosecond)->MinTime(kv::bench::minTime(0.5));
BENCHMARK(BM_OpenSubQuote_Raw)->Apply(volumesArgs)->Unit(benchmark::kMicrosecond)->MinTime(kv::bench::minTime(0.5));
BENCHMARK(BM_Lookup)->Apply(lookupArgs)->Unit(benchmark::kMicrosecond)->MinTime(kv::bench::minTime(0.5));
BENCHMARK(BM_Lookup_Raw)->Apply(lookupArgs)->Unit(benchmark::kMicrosecond)->MinTime(kv::bench::minTime(0.5));
BENCHMARK(BM_PageLookup)->Apply(pageLookupArgs)->Unit(benchmark::kMicrosecond)->MinTime(kv::bench::minTime(0.5));
BENCHMARK(BM_PageLookup_Raw)->Apply(pageLookupArgs)->Unit(benchmark::kMicrosecond)->MinTime(kv::bench::minTime(0.5));
BENCHMARK(BM_PageCheck)->Apply(pageCheckArgs)->Unit(benchmark::kMicrosecond)->MinTime(kv::bench::minTime(0.5));
BENCHMARK(BM_PageCheck_Raw)->Apply(pageCheckArgs)->Unit(benchmark::kMicrosecond)->MinTime(kv::bench::minTime(0.5));

} // namespace

int main(int argc, char** argv)
{
    // Created before any benchmark touches Qt or builds the volume store.
    QCoreApplication app(argc, argv);
    if (!kv::bench::initialize(argc, argv))
        return 1;
    kv::bench::run();
    // Runs end before the store is reset, so no benchmark still holds a connection.
    benchmark::Shutdown();
    volumeStore().reset(); // the connections close while the application still runs
    return kv::bench::finish();
}
