// An issue run of 500 quotes in 3 copies (queue filled, quotes marked, letter
// pages read, queue emptied) against the same inserts and updates written raw
// in one transaction, on both engines.
#include "support/ShortPass.h"
#include "quotes/core/QuoteIssue.h"
#include "schema/Schema.h"

#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace kv::quotes;
using kv::db::Dialect;

namespace {

// Each quote gets one queue row per entry in Copies, so the full volume queues 500 × 3 = 1,500
// rows per run.
const int Quotes = kv::bench::size(500, 10);
const QStringList Copies{"Original", "Duplicado", "Arquivo"};
// Every quote is dated this day at midnight, and daySelection covers only this day.
const QDate IssueDay(2024, 3, 15);

bool hasPg() { return !qEnvironmentVariableIsEmpty("KV_TEST_PG_HOST"); }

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

// On Postgres there is one fixed database, used by both connections.
const QString PgName = QStringLiteral("kv_bench_quote_issue");

struct Plant {
    QTemporaryDir dir;
    std::shared_ptr<kv::db::Connection> application;
    std::shared_ptr<kv::db::Connection> invoicing;

    explicit Plant(Dialect dialect)
    {
        if (dialect == Dialect::Postgres) {
            auto admin = kv::db::Connection::open(pgSettings(QStringLiteral("postgres")));
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(PgName));
            admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(PgName));
            application = kv::db::Connection::open(pgSettings(PgName));
            // On Postgres the invoicing connection is the application connection itself. On SQLite
            // it is a second file with its own alias.
            invoicing = application;
        } else {
            kv::db::ConnectionSettings s;
            s.alias = QStringLiteral("BDESPECIF01");
            s.database = dir.filePath(QStringLiteral("bench.db"));
            application = kv::db::Connection::open(s);
            s.alias = QStringLiteral("BDFACTURACAO");
            s.database = dir.filePath(QStringLiteral("facturacao.db"));
            invoicing = kv::db::Connection::open(s);
        }
        // Only the application database gets the standard schema. The invoicing side gets just
        // CODPOSTAL and the single postal code that every quote carries.
        kv::schema::Schema::standard().create(*application, kv::schema::Database::Application);
        invoicing->exec(
            "CREATE TABLE IF NOT EXISTS CODPOSTAL (CODPOSTAL VARCHAR(8) PRIMARY KEY, LOCALIDADE VARCHAR(30))");
        invoicing->exec("INSERT INTO CODPOSTAL VALUES ('4000-001', 'PORTO')");
        kv::db::Transaction tx(*application);
        // All quotes are summary rows (sub-code 99) not yet issued, with the customer number equal
        // to the quote number and three quantities and prices.
        for (int n = 1; n <= Quotes; ++n)
            application->exec(
                "INSERT INTO ORCMAS (CODIGO, SUBCODIGO, DATEMI, CLINRO, NOME, CODPOSTAL, PRINTE, QTDORC1, "
                "PRECOCLI1, QTDORC2, PRECOCLI2, QTDORC3, PRECOCLI3, UNDVND, UNIDADE) VALUES (:C, 99, :D, "
                ":C, 'Cliente', '4000-001', 'N', 1000, 1.5, 2000, 1.4, 5000, 1.2, 'Mil', 'U')",
                {{"C", n}, {"D", QDateTime(IssueDay, QTime(0, 0))}});
        tx.commit();
    }
    ~Plant()
    {
        // The dialect is read before the connections are released. Both pointers must be reset
        // before the drop, since on Postgres they share one connection.
        const bool pg = application->dialect() == Dialect::Postgres;
        invoicing.reset();
        application.reset();
        if (pg) {
            try {
                auto admin = kv::db::Connection::open(pgSettings(QStringLiteral("postgres")));
                admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(PgName));
            } catch (...) {
            }
        }
    }
    // Clears the issued mark on every quote, so each iteration selects all of them again. The
    // benchmarks call it with timing paused.
    void unmark() { application->exec("UPDATE ORCMAS SET PRINTE = 'N'"); }
    // The quotes a run marked issued, and what it left in the queue.
    void sameResult(benchmark::State& state)
    {
        // Reports the count of quotes marked issued and the count of rows left in ORCAMIMPR,
        // joined by '|'. The label depends only on the engine, so both benchmarks share it.
        kv::bench::sameResult(state, QStringLiteral("issue run %1").arg(state.range(0)),
                              application->scalar("SELECT COUNT(*) FROM ORCMAS WHERE PRINTE = 'S'").toString()
                                  + QLatin1Char('|')
                                  + application->scalar("SELECT COUNT(*) FROM ORCAMIMPR").toString());
    }
};

std::map<Dialect, std::unique_ptr<Plant>>& plants()
{
    // Plants are kept in a function static, but main clears the map itself after the run, while
    // the QCoreApplication still exists.
    static std::map<Dialect, std::unique_ptr<Plant>> all;
    return all;
}

Plant* plantFor(benchmark::State& state)
{
    const Dialect dialect = state.range(0) == 0 ? Dialect::Sqlite : Dialect::Postgres;
    if (dialect == Dialect::Postgres && !hasPg()) {
        state.SkipWithError("KV_TEST_PG_HOST not set");
        return nullptr;
    }
    // operator[] inserts an empty pointer on the first request for a dialect. The plant is then
    // built there, before timing starts.
    auto& plant = plants()[dialect];
    if (!plant)
        plant = std::make_unique<Plant>(dialect);
    return plant.get();
}

QuoteIssueSelection daySelection()
{
    QuoteIssueSelection s;
    s.fromDate = IssueDay;
    s.toDate = IssueDay;
    return s;
}

void BM_IssueRun(benchmark::State& state)
{
    Plant* plant = plantFor(state);
    if (!plant)
        return;
    LetterTexts texts;
    texts.priceDecimals = 2;
    for (auto _ : state) {
        state.PauseTiming();
        plant->unmark();
        state.ResumeTiming();
        // Each iteration uses a new QuoteIssue for user 'BENCH'. It queues the day's quotes in the
        // three copies, reads the letter pages from both databases and empties the queue.
        QuoteIssue issue(*plant->application, QStringLiteral("BENCH"));
        issue.queue(daySelection(), Copies);
        const LetterPages pages = issue.pages(daySelection(), Copies, texts, LetterLayout::Quality, *plant->invoicing);
        benchmark::DoNotOptimize(pages.rows.size());
        issue.emptyQueue();
    }
    plant->sameResult(state);
}

// The bare statements of the same run: the selection, 1,500 queue inserts
// and 500 marks in one transaction, the queue and the rows read back, the
// queue emptied.
void BM_IssueRun_Raw(benchmark::State& state)
{
    Plant* plant = plantFor(state);
    if (!plant)
        return;
    kv::db::Connection& db = *plant->application;
    for (auto _ : state) {
        state.PauseTiming();
        plant->unmark();
        state.ResumeTiming();
        // Selects the unissued summary rows in code order; unmark has just reset them all.
        const auto selected =
            db.query("SELECT CODIGO FROM ORCMAS WHERE SUBCODIGO = 99 AND PRINTE = 'N' ORDER BY CODIGO");
        {
            // The 1,500 queue inserts and 500 marks share one transaction. The read-back and the
            // delete run outside it.
            kv::db::Transaction tx(db);
            for (const auto& row : selected.rows) {
                for (const QString& copy : Copies)
                    db.exec("INSERT INTO ORCAMIMPR (ORCNRO, UTIL, VIA) VALUES (:N, 'BENCH', :V)",
                            {{"N", row[0]}, {"V", copy}});
                db.exec("UPDATE ORCMAS SET PRINTE = 'S' WHERE CODIGO = :N AND SUBCODIGO = 99", {{"N", row[0]}});
            }
            tx.commit();
        }
        benchmark::DoNotOptimize(db.query("SELECT * FROM ORCAMIMPR WHERE UTIL = 'BENCH' ORDER BY ORCNRO").rows.size());
        benchmark::DoNotOptimize(db.query("SELECT * FROM ORCMAS WHERE SUBCODIGO = 99 AND CODIGO IN (SELECT ORCNRO FROM "
                                          "ORCAMIMPR WHERE UTIL = 'BENCH')")
                                     .rows.size());
        db.exec("DELETE FROM ORCAMIMPR WHERE UTIL = 'BENCH'");
    }
    plant->sameResult(state);
}

// The argument is the engine: 0 for SQLite, 1 for Postgres.
BENCHMARK(BM_IssueRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IssueRun_Raw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!kv::bench::initialize(argc, argv))
        return 1;
    kv::bench::run();
    // The plants are destroyed here, so the Postgres database is dropped and the connections close
    // before benchmark::Shutdown and while the application is alive.
    plants().clear();
    benchmark::Shutdown();
    return kv::bench::finish();
}
