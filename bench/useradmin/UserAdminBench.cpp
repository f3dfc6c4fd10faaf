// The rights editor's choice of a user at a plant's volumes: 150 programs per
// application key, 30 users, 3 companies sharing one application database
// (27,000 rights rows). The first choice of a user (missing rows created,
// first chapter shown) against inserting the same rows raw in one
// transaction; a second choice (nothing to create) against a bare keyed read
// of the same rows. On SQLite always, on PostgreSQL when KV_TEST_PG_* is set.
// Ends with the ratios (goal: at most 2x).
#include "support/BenchDatabase.h"
#include "support/ShortPass.h"
#include "useradmin/core/RightsRows.h"

#include "platform/db/Dataset.h"
#include "platform/install/Installation.h"
#include "schema/InstallationBuilder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace {

using kv::db::Connection;
using kv::useradmin::RightsRows;

// Programs per key, and users U01 up to U(Users-1) seeded; at full size 29 users × 3 companies × 2
// keys × 150 programs = 26,100 rows before the new user is chosen.
const int Programs = kv::bench::size(150, 10);
const int Users = kv::bench::size(30, 3);
constexpr int Companies = 3;
const QString Key = QStringLiteral("KAVORIMETAS");
// Two-digit "U%1" names of seeded users stop below Users, so with Users = 30 (or 3) no seeded user
// is called U30.
const QString NewUser = QStringLiteral("U30"); // has no rows until chosen

// Best seconds per iteration for each benchmark name, read by ratio() after all runs.
std::map<std::string, double> g_seconds;

// Program 123 gives "Capitulo 03" (program % 10, two digits); programName(7) gives "Programa 007".
QString chapterOf(int program) { return QStringLiteral("Capitulo %1").arg(program % 10, 2, 10, QLatin1Char('0')); }
QString programName(int program) { return QStringLiteral("Programa %1").arg(program, 3, 10, QLatin1Char('0')); }

struct Company {
    QTemporaryDir dir;
    std::optional<kv::install::Installation> installation;
    std::shared_ptr<Connection> db;

    // Prefix of the server database names, used both when the installation is built and when its
    // databases are dropped.
    const QString prefix = QStringLiteral("kv_bench_useradmin_");
    bool onServer = false;

    explicit Company(bool postgres) : onServer(postgres)
    {
        dropServerDatabases(); // left by a run that did not end
        kv::schema::InstallationOptions options;
        options.workstation = QStringLiteral("BENCH");
        if (postgres)
            options.postgres = kv::schema::PostgresServer{qEnvironmentVariable("KV_TEST_PG_HOST"),
                                                          qEnvironmentVariableIntValue("KV_TEST_PG_PORT"),
                                                          qEnvironmentVariable("KV_TEST_PG_USER"),
                                                          {},
                                                          prefix};
        installation = kv::schema::InstallationBuilder(options).create(dir.filePath(QStringLiteral("inst")));
        auto settings = installation->alias(kv::schema::CompanyAliases::forCompany(1).application);
        settings.user = qEnvironmentVariable("KV_TEST_PG_USER");
        // On SQLite the user is set the same way; the settings otherwise come from the
        // installation's application alias of company 1.
        db = Connection::open(settings);

        // All seeding runs in one transaction and is committed once at the end.
        kv::db::Transaction transaction(*db);
        db->exec(QStringLiteral("DELETE FROM APLICACAOMST"));
        db->exec(QStringLiteral("DELETE FROM APLICACAOCAP"));
        // "MODULO BASE" gets the same chapters, programs and rights as the measured key, so the
        // editor's reads by key work among rows of another application.
        for (const QString& key : {Key, QStringLiteral("MODULO BASE")}) {
            for (int c = 0; c < 10; ++c)
                db->exec(QStringLiteral("INSERT INTO APLICACAOCAP (APLICACAO, CAPITULO) VALUES (:A, :C)"),
                         {{"A", key}, {"C", chapterOf(c)}});
            for (int p = 0; p < Programs; ++p)
                db->exec(QStringLiteral("INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) VALUES (:A, :C, :P)"),
                         {{"A", key}, {"C", chapterOf(p)}, {"P", programName(p)}});
        }
        for (int u = 1; u < Users; ++u)
            for (int e = 1; e <= Companies; ++e)
                for (const QString& key : {Key, QStringLiteral("MODULO BASE")})
                    for (int p = 0; p < Programs; ++p)
                        insertRow(key, p, e, QStringLiteral("U%1").arg(u, 2, 10, QLatin1Char('0')));
        transaction.commit();
    }

    ~Company()
    {
        // The connection is released first, so the drop below does not meet this process's own
        // session on the application database.
        db.reset();
        dropServerDatabases();
    }

    void dropServerDatabases()
    {
        // SQLite databases live in the temporary folder and go with it.
        if (!onServer)
            return;
        kv::db::ConnectionSettings admin;
        admin.alias = QStringLiteral("BENCHPG");
        admin.dialect = kv::db::Dialect::Postgres;
        admin.host = qEnvironmentVariable("KV_TEST_PG_HOST");
        admin.port = qEnvironmentVariableIntValue("KV_TEST_PG_PORT");
        admin.user = qEnvironmentVariable("KV_TEST_PG_USER");
        admin.database = QStringLiteral("postgres");
        // Connects to the server's "postgres" database, since a database cannot be dropped from a
        // session on itself.
        auto server = Connection::open(admin);
        const auto aliases = kv::schema::CompanyAliases::forCompany(1);
        for (const QString& alias : {kv::schema::InstallationBuilder::generalAlias(), aliases.application,
                                     aliases.invoicing, aliases.accounting})
            server->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(prefix + alias.toLower()));
    }

    void insertRow(const QString& key, int program, int company, const QString& user)
    {
        // All nine rights columns bind the single parameter :S, so every seeded right is "S".
        db->exec(QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, "
                                "INSERIR, ALTERAR, ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) VALUES "
                                "(:A, :C, :P, :E, :U, :S, :S, :S, :S, :S, :S, :S, :S, :S)"),
                 {{"A", key},
                  {"C", chapterOf(program)},
                  {"P", programName(program)},
                  {"E", company},
                  {"U", user},
                  {"S", QStringLiteral("S")}});
    }

    // Removes U30's rows for every key and company, putting the database back as it was before the
    // first choice.
    void forgetNewUser() { db->exec(QStringLiteral("DELETE FROM APLICACAODET WHERE UTIL = :U"), {{"U", NewUser}}); }

    // What the editor does when the user is chosen: the missing rows, then
    // the first chapter's rights.
    int choose()
    {
        // Creates U30's missing rows for company 1, then opens a cached dataset on chapter 0's
        // rights; the row count is returned so the caller can keep the work from being optimized
        // away.
        RightsRows::createMissingRows(db, Key, 1, NewUser);
        kv::db::Dataset work(QStringLiteral("WORKDET"));
        work.setConnection(db);
        work.setSql(RightsRows::workSql());
        work.setMode(kv::db::DatasetMode::Cached);
        work.setUpdateStatements(RightsRows::workStatements());
        work.setParam(QStringLiteral("WAplicacao"), Key);
        work.setParam(QStringLiteral("WCapitulo"), chapterOf(0));
        work.setParam(QStringLiteral("WEmpNro"), 1);
        work.setParam(QStringLiteral("WUtil"), NewUser);
        work.open();
        return work.recordCount();
    }
};

// The companies of the run, by engine; emptied before the program ends, while
// the database layer is still whole.
std::map<bool, std::unique_ptr<Company>> g_companies;

Company& company(bool postgres)
{
    // One company per engine, built on first use and kept across all benchmarks of that engine, so
    // the seeding is paid once.
    auto& c = g_companies[postgres];
    if (!c)
        c = std::make_unique<Company>(postgres);
    return *c;
}

bool skipped(benchmark::State& state, bool postgres)
{
    // Only the PostgreSQL cases depend on the environment; SQLite never skips.
    if (postgres && qEnvironmentVariableIsEmpty("KV_TEST_PG_HOST")) {
        state.SkipWithError("KV_TEST_PG_HOST not set");
        return true;
    }
    return false;
}

void record(benchmark::State& state, const std::string& name, double seconds)
{
    // Average per iteration, keeping the lowest of all calls with that name: 0.5 s over 10
    // iterations gives 0.05 s, and a later 0.04 s replaces it.
    const double perIteration = seconds / double(state.iterations());
    auto it = g_seconds.find(name);
    if (it == g_seconds.end() || perIteration < it->second)
        g_seconds[name] = perIteration;
}

// Times `work` alone. `fresh`: the new user has no rows before each run;
// otherwise the user has been chosen once already.
void measure(benchmark::State& state, bool postgres, const char* name, bool fresh,
             const std::function<void(Company&)>& work)
{
    if (skipped(state, postgres))
        return;
    Company& c = company(postgres);
    // One choice beforehand, so the timed choices find nothing to create.
    if (!fresh)
        c.choose();
    double seconds = 0;
    for (auto _ : state) {
        if (fresh) {
            // Deleting U30's rows is left out of both the library's timing and the seconds below.
            state.PauseTiming();
            c.forgetNewUser();
            state.ResumeTiming();
        }
        // Own clock around the work alone, for the summary ratios; a skipped case returns before
        // record, so its name never enters g_seconds.
        const auto start = std::chrono::steady_clock::now();
        work(c);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    record(state, name, seconds);
    if (fresh) // the rights rows the new user has now, by program
        kv::bench::sameResult(state, QString::fromLatin1(postgres ? "new user's rows pg" : "new user's rows sqlite"),
                              kv::bench::rowsText(c.db->query(
                                  QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT PROGRAMA) FROM APLICACAODET "
                                                 "WHERE APLICACAO = :A AND EMPNRO = :E AND UTIL = :U"),
                                  {{"A", Key}, {"E", 1}, {"U", NewUser}})));
}

void choose(Company& c) { benchmark::DoNotOptimize(c.choose()); }

void rawInsert(Company& c)
{
    // The bare counterpart of a first choice: Programs rows for the key, company 1 and U30, in one
    // transaction.
    kv::db::Transaction transaction(*c.db);
    for (int p = 0; p < Programs; ++p)
        c.insertRow(Key, p, 1, NewUser);
    transaction.commit();
}

void keyedRead(Company& c)
{
    // The bare counterpart of a second choice: U30's rows for the key and company 1, with no
    // dataset.
    const auto rows =
        c.db->query(QStringLiteral("SELECT * FROM APLICACAODET WHERE APLICACAO = :A AND EMPNRO = :E AND UTIL = :U"),
                    {{"A", Key}, {"E", 1}, {"U", NewUser}});
    benchmark::DoNotOptimize(rows.rows.size());
}

void firstChoice(benchmark::State& state, bool postgres, const char* name)
{
    measure(state, postgres, name, true, choose);
}
void bareInsert(benchmark::State& state, bool postgres, const char* name)
{
    measure(state, postgres, name, true, rawInsert);
}
void secondChoice(benchmark::State& state, bool postgres, const char* name)
{
    measure(state, postgres, name, false, choose);
}
void bareRead(benchmark::State& state, bool postgres, const char* name)
{
    measure(state, postgres, name, false, keyedRead);
}

// The name passed last is the key record() stores and ratio() looks up in the summary.
BENCHMARK_CAPTURE(firstChoice, sqlite, false, "first choice sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bareInsert, sqlite, false, "raw insert sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(secondChoice, sqlite, false, "second choice sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bareRead, sqlite, false, "keyed read sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstChoice, pg, true, "first choice pg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bareInsert, pg, true, "raw insert pg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(secondChoice, pg, true, "second choice pg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bareRead, pg, true, "keyed read pg")->Unit(benchmark::kMillisecond);

void ratio(const char* label, const char* ours, const char* bare)
{
    // A pair with a skipped side, such as PostgreSQL without KV_TEST_PG_HOST, prints nothing.
    if (!g_seconds.count(ours) || !g_seconds.count(bare))
        return;
    // 30 ms against 12 ms gives 2.50 and prints SLOW; 20 ms against 12 ms gives 1.67 and prints
    // OK.
    const double r = g_seconds[ours] / g_seconds[bare];
    std::printf("%-4s %-34s %8.2f ms vs %8.2f ms  ratio %.2fx (goal <= 2x)\n", r <= 2.0 ? "OK" : "SLOW", label,
                g_seconds[ours] * 1000, g_seconds[bare] * 1000, r);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (!kv::bench::initialize(argc, argv))
        return 1;
    kv::bench::run();
    std::printf("\nRights editor summary (best of the runs):\n");
    ratio("first choice of a user, SQLite", "first choice sqlite", "raw insert sqlite");
    ratio("second choice of a user, SQLite", "second choice sqlite", "keyed read sqlite");
    ratio("first choice of a user, PostgreSQL", "first choice pg", "raw insert pg");
    ratio("second choice of a user, PostgreSQL", "second choice pg", "keyed read pg");
    std::fflush(stdout);
    // Destroying the companies here drops the server databases before the benchmark library and
    // the program shut down.
    g_companies.clear();
    benchmark::Shutdown();
    return kv::bench::finish();
}
