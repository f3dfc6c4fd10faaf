// The quote consultation's reads at the volumes of a plant (40,000 quotes of
// five rows, 20,000 customers and articles), on SQLite (file) and PostgreSQL
// (the test server): a one-month and a one-customer selection (first screen
// and count), and twenty row changes (the summary row, the article and its
// classification read by key), each against the bare statements returning
// the same rows through the connection.
#include "support/ShortPass.h"
#include "quotes/reading/ArticleClassification.h"
#include "quotes/reading/QuoteConsultation.h"
#include "quotes/core/QuoteRepository.h"
#include "schema/Schema.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

using namespace kv::quotes;
using kv::db::Dialect;

namespace {

// Customers also bounds the customer numbers and the article codes, since both are taken modulo
// Customers.
const int Quotes = kv::bench::size(40000, 400);
const int Customers = kv::bench::size(20000, 200);
// BM_Selection_Bare appends LIMIT FirstScreen, so the bare statement returns as many rows as the
// dataset fetches on open.
constexpr int FirstScreen = 1024; // the rows a dataset reads as it opens
const QDate FirstDay(2021, 1, 1);

// The Postgres variants run only when KV_TEST_PG_HOST is non-empty. Port and user also come from
// the environment in pgSettings.
bool hasPg() { return !qEnvironmentVariableIsEmpty("KV_TEST_PG_HOST"); }

kv::db::ConnectionSettings pgSettings(const QString& database)
{
    kv::db::ConnectionSettings s;
    s.alias = QStringLiteral("BDESPECIF01");
    s.dialect = Dialect::Postgres;
    s.host = qEnvironmentVariable("KV_TEST_PG_HOST");
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number.
    s.port = qEnvironmentVariableIntValue("KV_TEST_PG_PORT");
    s.user = qEnvironmentVariable("KV_TEST_PG_USER");
    s.database = database;
    return s;
}

// The code is the index modulo Customers, zero-padded to six digits. With 20,000 customers, i =
// 20007 gives "ART000007", the same article as i = 7.
QString article(int i) { return QStringLiteral("ART%1").arg(i % Customers, 6, 10, QLatin1Char('0')); }

// Summary rows one by one (their dates bound as the program binds them),
// then sub-quotes 0 to 3 copied from them.
void fillApplication(kv::db::Connection& db)
{
    kv::schema::Schema::standard().create(db, kv::schema::Database::Application);
    kv::db::Transaction tx(db);
    // Each summary row gets sub-code 99. Its date is FirstDay plus i % 1200 days at 10:00, its
    // customer (i * 7919) % Customers and its salesman 1 to 20. For example, i = 1 gives customer
    // 7919, salesman 2 and 2021-01-02.
    for (int i = 1; i <= Quotes; ++i)
        db.exec("INSERT INTO ORCMAS (CODIGO, SUBCODIGO, DATEMI, CLINRO, NOME, VNDNRO, NOSREF, DESIGN1, MANUAL_AUTO, "
                "APROVADO, QTDORC1, QTDORC2, QTDORC3, VALMP1, VALCM1, VALTR1, MARGEMLIQ1, UNIDADE) VALUES (:C, 99, "
                ":D, :Cli, 'Cliente', :Vnd, :Art, 'Caixa', 'M', 'N', 5, 10, 20, 100, 50, 10, 20, 'M')",
                {{"C", i},
                 {"D", QDateTime(FirstDay.addDays(i % 1200), QTime(10, 0))},
                 {"Cli", (i * 7919) % Customers},
                 {"Vnd", 1 + i % 20},
                 {"Art", article(i)}});
    // A cross join with a four-row constant table copies every summary row into sub-codes 0 to 3,
    // five rows per quote in all. Only the identifying columns are copied; quantities and values
    // stay on row 99.
    db.exec("INSERT INTO ORCMAS (CODIGO, SUBCODIGO, DATEMI, CLINRO, NOME, VNDNRO, NOSREF, DESIGN1, MANUAL_AUTO, "
            "APROVADO) SELECT M.CODIGO, S.K, M.DATEMI, M.CLINRO, M.NOME, M.VNDNRO, M.NOSREF, M.DESIGN1, "
            "M.MANUAL_AUTO, M.APROVADO FROM ORCMAS M, (SELECT 0 AS K UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL "
            "SELECT 3) S WHERE M.SUBCODIGO = 99");
    tx.commit();
    // After the commit, Postgres gets fresh planner statistics for the newly loaded tables.
    if (db.dialect() == Dialect::Postgres)
        db.exec(QStringLiteral("ANALYZE"));
}

void fillInvoicing(kv::db::Connection& db)
{
    kv::schema::Schema::standard().create(db, kv::schema::Database::Invoicing);
    kv::db::Transaction tx(db);
    // One customisation row points to group 'A', the group that ArticleClassification reads and
    // that the bare statements filter on.
    db.exec("INSERT INTO PARCUSTOM (CODIGO, GRUPOTIPO1) VALUES ('1', 'A')");
    for (int n = 1; n <= 9; ++n)
        db.exec("INSERT INTO PARGRUPOS (TABGRUPO, TABCOD, TABNOM) VALUES ('A', :N, 'Tabela')",
                {{"N", QString::number(n)}});
    // Nine tables of thirty values each, 270 CUSTARTG rows in all, under country 'PORTUGAL'.
    for (int n = 1; n <= 9; ++n)
        for (int code = 1; code <= 30; ++code)
            db.exec("INSERT INTO CUSTARTG (TABGRUPO, PAIS, TABCOD, CODIGO, DESIGNACAO) VALUES ('A', 'PORTUGAL', :N, "
                    ":C, 'Valor')",
                    {{"N", QString::number(n)}, {"C", code}});
    // CUSTOM1 and CUSTOM9 are 1 + i % 30 and CUSTOM5 is 1 + (i * 7) % 30, so every value code
    // falls in 1 to 30. For example, i = 4 gives 5, 29 and 5.
    for (int i = 0; i < Customers; ++i)
        db.exec("INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO, CUSTOM1, CUSTOM5, CUSTOM9) VALUES (:C, "
                "'Artigo', '1', :A, :B, :A)",
                {{"C", article(i)}, {"A", 1 + i % 30}, {"B", 1 + (i * 7) % 30}});
    tx.commit();
    if (db.dialect() == Dialect::Postgres)
        db.exec(QStringLiteral("ANALYZE"));
}

struct Plant {
    std::shared_ptr<kv::db::Connection> app;
    std::shared_ptr<kv::db::Connection> inv;
    // The Postgres databases this plant created, dropped again by ~Plants. This list stays empty
    // for SQLite.
    QStringList pgNames;
};

struct Plants {
    QTemporaryDir dir;
    // One plant per dialect, built on first request. dir is declared first, so it outlives every
    // connection held in the map.
    std::map<Dialect, Plant> plants;

    std::shared_ptr<kv::db::Connection> open(Dialect dialect, const QString& name, Plant& plant)
    {
        if (dialect == Dialect::Sqlite) {
            kv::db::ConnectionSettings s;
            s.alias = QStringLiteral("BDESPECIF01");
            s.database = dir.filePath(name + QStringLiteral(".db"));
            return kv::db::Connection::open(s);
        }
        // The admin connection sits in its own block, so it is closed after the database is
        // dropped and recreated and before the new database is opened.
        const QString database = QStringLiteral("kv_bench_consult_") + name;
        {
            auto admin = kv::db::Connection::open(pgSettings(QStringLiteral("postgres")));
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
            admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(database));
        }
        plant.pgNames << database;
        return kv::db::Connection::open(pgSettings(database));
    }

    Plant& get(Dialect dialect)
    {
        auto it = plants.find(dialect);
        if (it != plants.end())
            return it->second;
        // Both databases are filled before the plant enters the map. If filling throws, nothing is
        // stored and the next request starts over.
        Plant p;
        p.app = open(dialect, QStringLiteral("app"), p);
        p.inv = open(dialect, QStringLiteral("inv"), p);
        fillApplication(*p.app);
        fillInvoicing(*p.inv);
        return plants.emplace(dialect, std::move(p)).first->second;
    }

    ~Plants()
    {
        // Connections are released before their databases are dropped. Each drop uses a new admin
        // connection, and exceptions are swallowed so the destructor does not throw.
        for (auto& [dialect, p] : plants) {
            p.app.reset();
            p.inv.reset();
            for (const QString& name : p.pgNames) {
                try {
                    auto admin = kv::db::Connection::open(pgSettings(QStringLiteral("postgres")));
                    admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
                } catch (...) {
                }
            }
        }
    }
};

// Made in main, so that its connections close while Qt Sql is still there
// (a function's static would go in the exit handlers, after it).
Plants* g_plants = nullptr;

// Valid only once main has pointed g_plants at its local Plants.
Plants& plants() { return *g_plants; }

// range(0) 0 selects SQLite; any other value selects Postgres.
Dialect dialectOf(const benchmark::State& state) { return state.range(0) == 0 ? Dialect::Sqlite : Dialect::Postgres; }

Plant* plantFor(benchmark::State& state)
{
    if (dialectOf(state) == Dialect::Postgres && !hasPg()) {
        state.SkipWithError("KV_TEST_PG_HOST not set");
        return nullptr;
    }
    state.SetLabel(dialectOf(state) == Dialect::Sqlite ? "sqlite" : "pg");
    // The first call per dialect builds and fills the databases. It happens before the timing
    // loop, so the fill is not measured.
    return &plants().get(dialectOf(state));
}

// range(1): 0 one month of every customer and origin, 1 one customer over every date.
ConsultationSelection selectionOf(const benchmark::State& state)
{
    ConsultationSelection s;
    // March 2022 lies inside the generated dates, which run over 1200 days from 2021-01-01.
    // Customer numbers are 0 to Customers - 1, so customer 4321 has quotes only when Customers
    // exceeds 4321.
    s.origin = ConsultationSelection::Origin::Both;
    s.salesmanFrom = 0;
    if (state.range(1) == 0) {
        s.dateFrom = QDate(2022, 3, 1);
        s.dateTo = QDate(2022, 3, 31);
    } else {
        s.customerFrom = s.customerTo = 4321;
        s.dateFrom = QDate(2000, 1, 1);
        s.dateTo = QDate(2030, 12, 31);
    }
    return s;
}

void BM_Selection(benchmark::State& state)
{
    Plant* p = plantFor(state);
    if (!p)
        return;
    const ConsultationSelection s = selectionOf(state);
    // One read-only dataset is reused across iterations. Each open replaces its rows, and
    // fetchedCount then gives the rows read on open.
    kv::db::Dataset list(QStringLiteral("ORCMAS"));
    list.setMode(kv::db::DatasetMode::ReadOnly);
    list.setConnection(p->app);
    for (auto _ : state) {
        QuoteConsultation::open(list, s);
        benchmark::DoNotOptimize(list.fetchedCount());
        benchmark::DoNotOptimize(QuoteConsultation::count(*p->app, s));
    }
    // The label matches BM_Selection_Bare's for the same arguments, so the fetched and counted
    // figures of the two are reported side by side.
    kv::bench::sameResult(state, QStringLiteral("selection %1/%2").arg(state.range(0)).arg(state.range(1)),
                          QStringLiteral("%1 %2").arg(list.fetchedCount()).arg(QuoteConsultation::count(*p->app, s)));
}

void BM_Selection_Bare(benchmark::State& state)
{
    Plant* p = plantFor(state);
    if (!p)
        return;
    const ConsultationSelection s = selectionOf(state);
    // Both statements are built once, outside the loop. The count wraps the unlimited list
    // statement in a subquery, so it counts every matching row, not only the first screen.
    const QString sql = QuoteConsultation::listSql(s, p->app->dialect()) + QStringLiteral(" LIMIT %1").arg(FirstScreen);
    const kv::db::Params params = QuoteConsultation::params(s);
    const QString count =
        QStringLiteral("SELECT COUNT(*) FROM (%1) X").arg(QuoteConsultation::listSql(s, p->app->dialect()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(p->app->query(sql, params).rows.size());
        benchmark::DoNotOptimize(p->app->scalar(count, params));
    }
    kv::bench::sameResult(state, QStringLiteral("selection %1/%2").arg(state.range(0)).arg(state.range(1)),
                          QStringLiteral("%1 %2")
                              .arg(p->app->query(sql, params).rows.size())
                              .arg(p->app->scalar(count, params).toLongLong()));
}

// Twenty quotes spread over the table.
int quoteAt(int i) { return 1 + (i * 1999) % Quotes; }

void BM_RowChanges(benchmark::State& state)
{
    Plant* p = plantFor(state);
    if (!p)
        return;
    // The groups are read once, before timing, so each timed change reads the summary row through
    // a new repository and classifies its NOSREF article.
    ArticleClassification classification(*p->inv);
    classification.readGroups();
    for (auto _ : state)
        for (int i = 0; i < 20; ++i) {
            const auto row = QuoteRepository(*p->app).row(quoteAt(i), 99);
            benchmark::DoNotOptimize(classification.article(row->text(QStringLiteral("NOSREF"))).valueNames);
        }
}

void BM_RowChanges_Bare(benchmark::State& state)
{
    Plant* p = plantFor(state);
    if (!p)
        return;
    // Each of the twenty changes runs four statements: the summary row, the article by code, and
    // the group and value lists of group 'A'. The group and value queries run again for every row.
    for (auto _ : state)
        for (int i = 0; i < 20; ++i) {
            const kv::db::NamedRows row(
                p->app->query("SELECT * FROM ORCMAS WHERE CODIGO = :C AND SUBCODIGO = 99", {{"C", quoteAt(i)}}));
            const QString code = row.firstOrNulls()[QStringLiteral("NOSREF")].toString();
            benchmark::DoNotOptimize(p->inv->query("SELECT * FROM ARTIGOSCLS WHERE CODIGO = :C", {{"C", code}}));
            benchmark::DoNotOptimize(
                p->inv->query("SELECT TABCOD, TABNOM FROM PARGRUPOS WHERE TABGRUPO = 'A' ORDER BY TABGRUPO, TABCOD"));
            benchmark::DoNotOptimize(p->inv->query("SELECT TABCOD, CODIGO, DESIGNACAO FROM CUSTARTG WHERE TABGRUPO = "
                                                   "'A' AND PAIS = 'PORTUGAL' ORDER BY TABGRUPO, TABCOD, CODIGO"));
        }
}

// Registers the four combinations of engine (0 SQLite, 1 Postgres) and selection kind (0 month, 1
// customer).
void selectionArgs(benchmark::internal::Benchmark* b)
{
    for (int engine : {0, 1})
        for (int kind : {0, 1})
            b->Args({engine, kind});
}

BENCHMARK(BM_Selection)->Apply(selectionArgs)->Unit(benchmark::kMillisecond)->MinTime(kv::bench::minTime(0.5));
BENCHMARK(BM_Selection_Bare)->Apply(selectionArgs)->Unit(benchmark::kMillisecond)->MinTime(kv::bench::minTime(0.5));
// The single argument is the engine: 0 for SQLite, 1 for Postgres.
BENCHMARK(BM_RowChanges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(kv::bench::minTime(0.5));
BENCHMARK(BM_RowChanges_Bare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(kv::bench::minTime(0.5));

} // namespace

int main(int argc, char** argv)
{
    // Plants is a local declared after the application, so its connections close and its Postgres
    // databases are dropped before the application is destroyed.
    QCoreApplication app(argc, argv);
    Plants plantsOfTheRun;
    g_plants = &plantsOfTheRun;
    if (!kv::bench::initialize(argc, argv))
        return 1;
    kv::bench::run();
    benchmark::Shutdown();
    return kv::bench::finish();
}
