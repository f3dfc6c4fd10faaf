// Closing 500 production orders of five movements each (four material
// issues and the finished-goods entry, about 2,500 movements) into a large
// STKMOV through the two-database closing, against the same reads, inserts
// and updates as bare statements, one transaction per order, on both engines.
#include "production/core/ProductionClosing.h"
#include "support/BenchDatabase.h"
#include "support/EmbeddedDatabase.h"
#include "schema/Schema.h"

#include "platform/db/Connection.h"
#include "platform/notify/MessageSink.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace kv::production;
using kv::db::Dialect;

namespace {

// Orders is the number of production orders opened per iteration, and Articles is the size of the
// article catalogue; every article code used below wraps modulo Articles so it names a row that
// fill inserts.
const int Orders = kv::bench::size(500, 10);
const int Articles = kv::bench::size(20000, 200);
const QDate Day(2024, 3, 20);

// Swallows beeps and information messages but keeps the last error text, so BM_Closing can pass it
// to SkipWithError when a run stops.
class Quiet : public kv::notify::MessageSink {
public:
    void beep() override {}
    void error(const QString& text) override { last = text; }
    void information(const QString&) override {}
    QString last;
};

// Order n draws its five articles from n*7 to n*7+4, so consecutive orders never share an article
// until the codes wrap; with Articles at 20000, order 3's last line uses 3*7+4 = 25, giving "A25".
QString article(int n) { return QStringLiteral("A%1").arg(n % Articles); }

// One application and one invoicing database for a given engine and stored-movement count, shared
// by the closing and its raw twin. nextOrder and nextRawDocument outlive iterations and both
// benchmarks, so each call of openOrders inserts fresh order numbers and each raw iteration writes
// a new document.
struct Plant {
    kv::bench::BenchDatabase applicationDb;
    kv::bench::BenchDatabase invoicingDb;
    std::shared_ptr<kv::db::Connection> application;
    std::shared_ptr<kv::db::Connection> invoicing;
    kv::db::TwoDatabaseKinds kinds;
    int nextOrder = 1;
    // The fill's documents reach 1 + movements / 100, which is 20,001 at two million movements, so
    // raw documents starting here stay clear of them.
    int nextRawDocument = 5000000;

    Plant(Dialect dialect, int movements)
        : applicationDb(dialect, QStringLiteral("kv_bench_closing_app_%1").arg(movements),
                        QStringLiteral("BDESPECIF01")),
          invoicingDb(dialect, QStringLiteral("kv_bench_closing_inv_%1").arg(movements), QStringLiteral("BDFACTURA")),
          application(applicationDb.connection), invoicing(invoicingDb.connection)
    {
        const kv::schema::Schema& schema = kv::schema::Schema::standard();
        schema.create(*application, kv::schema::Database::Application);
        schema.create(*invoicing, kv::schema::Database::Invoicing);
        // ORDFABRICO is created here only when the standard application schema has not already
        // made it.
        if (!application->tableExists(QStringLiteral("ORDFABRICO")))
            application->exec(QStringLiteral(
                "CREATE TABLE ORDFABRICO (ANO VARCHAR(4) NOT NULL, ORDNRO INTEGER NOT NULL, SUBORC INTEGER NOT NULL, "
                "DETAIL INTEGER NOT NULL, PRODUZ VARCHAR(1), ACTSTK VARCHAR(1), PRIMARY KEY (ANO, ORDNRO, SUBORC, "
                "DETAIL))"));
        // The invoicing data must exist before the closing kind is registered and any benchmark
        // runs against this pair.
        fill(movements);
        kinds.add(ProductionClosing::kind());
    }

    void fill(int movements)
    {
        kv::db::Connection& inv = *invoicing;
        // The whole seed, including the bulk STKMOV insert, is one transaction committed at the
        // end, so a failure leaves no partial fill.
        kv::db::Transaction t(inv);
        inv.exec("INSERT INTO PARGER (ANO, CALCULOPMC) VALUES ('2024', '1')");
        inv.exec("INSERT INTO UTILIZADORES (NRO, STKMTPDOCNRO) VALUES ('BENCH', 900)");
        inv.exec("INSERT INTO STKARMAZEM (CODIGO, NOME) VALUES (1, 'MP')");
        inv.exec("INSERT INTO STKARMAZEM (CODIGO, NOME) VALUES (2, 'PA')");
        // Transaction 10 is an issue (TRSTIP 'S') and transaction 20 an entry ('E'); the orders
        // below refer to these codes and to warehouses 1 and 2.
        inv.exec("INSERT INTO STKTRS (TRSCOD, REDNOM, TRSTIP, DEVOLUCAO, TRSCALC, PMCUST, PULENT, CONSUMO) "
                 "VALUES (10, 'Saida', 'S', 'N', '3', 'S', 'N', 'S')");
        inv.exec("INSERT INTO STKTRS (TRSCOD, REDNOM, TRSTIP, DEVOLUCAO, TRSCALC, PMCUST, PULENT, CONSUMO) "
                 "VALUES (20, 'Entrada', 'E', 'N', '1', 'S', 'S', 'N')");
        // Each article starts with stock 1000000 and value 2000000 at cost 2, so thousands of
        // issues never drive it near zero.
        inv.exec(kv::bench::numbers(Articles)
                 + QStringLiteral(
                     "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO, GRELHA, EXIQTD, EXIVAL, "
                     "PMCUSTO, PULENTRA, CUSTOPADRAO) SELECT 'A' || (I - 1), 'Artigo', '6', 'N', 1000000, 2000000, "
                     "2, 2, 2 FROM N"));
        // Lines are grouped 100 per document, and articles cycle modulo Articles with SEQNRO
        // rising once per full cycle, keeping each article and date pair unique. For example, I =
        // 20005 with 20000 articles gives document 201, detail 6, article A5, sequence 2. All rows
        // are in January, so the benchmark's March movements are the only ones in month '03'.
        inv.exec(
            kv::bench::numbers(movements)
                + QStringLiteral("INSERT INTO STKMOV (DOCNRO, DETAIL, ARTNRO, DATMOV, SEQNRO, ARTIGOSMES, ANO, MES, "
                                 "TRSCOD, TRSTIP, QUANTIDADE, PRECO, VALOR) SELECT 1 + I / 100, 1 + I % 100, "
                                 "'A' || (I % %1), :D, 1 + I / %1, 0, '2024', '01', 10, 'SAI', 1, 2, 2 FROM N")
                      .arg(Articles),
            {{"D", QDate(2024, 1, 15).startOfDay()}});
        t.commit();
    }

    // 500 open orders, each with four material issues and one entry.
    std::vector<ClosingOrder> openOrders()
    {
        std::vector<ClosingOrder> orders;
        // Each order row starts with PRODUZ and ACTSTK at 'N'; the raw update of PRODUZ only
        // matches rows still at 'N'.
        kv::db::Transaction t(*application);
        for (int i = 0; i < Orders; ++i) {
            const int number = nextOrder++;
            application->exec("INSERT INTO ORDFABRICO (ANO, ORDNRO, SUBORC, DETAIL, PRODUZ, ACTSTK) "
                              "VALUES ('2024', :N, 0, 1, 'N', 'N')",
                              {{"N", number}});
            ClosingOrder order;
            order.year = QStringLiteral("2024");
            order.orderNumber = number;
            order.detail = 1;
            order.ticked = true;
            // Four material lines carry quantity 3.5 with codes 10 and 1; the fifth carries 1000
            // with 20 and 2, matching the entry transaction and second warehouse seeded in fill.
            for (int m = 0; m < 4; ++m)
                order.movements.push_back({article(number * 7 + m), 3.5, 10, 1, 5, number, Day});
            order.movements.push_back({article(number * 7 + 4), 1000, 20, 2, 5, number, Day});
            orders.push_back(std::move(order));
        }
        t.commit();
        return orders;
    }
};

std::map<std::pair<Dialect, int>, std::unique_ptr<Plant>>& plants()
{
    // A function-local static, so plants live until main's cleanup callback clears the map.
    static std::map<std::pair<Dialect, int>, std::unique_ptr<Plant>> all;
    return all;
}

// Returns null when the engine is unavailable, and the benchmark then returns without timing
// anything; range(1) is the stored-movement count.
Plant* plantFor(benchmark::State& state)
{
    if (!kv::bench::engineAvailable(state))
        return nullptr;
    const Dialect dialect = kv::bench::dialectOf(state);
    const std::pair<Dialect, int> key{dialect, static_cast<int>(state.range(1))};
    // Every pair kept to the end: the repetitions of the four run interleaved,
    // and building a pair anew for each would take most of the run.
    if (!plants().count(key))
        plants()[key] = std::make_unique<Plant>(dialect, key.second);
    return plants()[key].get();
}

// Reports movements rather than orders: one iteration of 500 orders yields 2,500 items.
void report(benchmark::State& state) { state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * Orders * 5); }

void BM_Closing(benchmark::State& state)
{
    Plant* plant = plantFor(state);
    if (!plant)
        return;
    Quiet quiet;
    // The closing is built once, outside the timed loop, for whole orders on user BENCH and year
    // 2024, with its messages going to quiet.
    ProductionClosing closing(plant->kinds, plant->application, plant->invoicing,
                              {QStringLiteral("BENCH"), QStringLiteral("2024"), ClosingModel::WholeOrders}, quiet);
    for (auto _ : state) {
        // Opening the orders is setup and is left out of the timing; only the closing itself is
        // measured.
        state.PauseTiming();
        const std::vector<ClosingOrder> orders = plant->openOrders();
        state.ResumeTiming();
        // A stopped run aborts the benchmark with the last error and skips report, so no
        // throughput is recorded for it.
        if (closing.run(orders).stopped) {
            state.SkipWithError(quiet.last.toStdString().c_str());
            return;
        }
    }
    report(state);
}

// The same statements without the closing: the order's changes in one
// application transaction, its movements in one invoicing transaction.
void BM_Closing_Raw(benchmark::State& state)
{
    Plant* plant = plantFor(state);
    if (!plant)
        return;
    kv::db::Connection& app = *plant->application;
    kv::db::Connection& inv = *plant->invoicing;
    // The engine-specific row-lock clause is appended to the article read below.
    const QString lock = kv::db::sql::rowLock(inv.dialect());
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<ClosingOrder> orders = plant->openOrders();
        state.ResumeTiming();
        // All orders of one iteration write into a single document, and line keeps counting across
        // orders, giving details 1 to 2,500 for 500 orders.
        const int document = plant->nextRawDocument++;
        int line = 1;
        for (const ClosingOrder& order : orders) {
            const kv::db::Params key{{"N", order.orderNumber}};
            {
                // Each order takes three transactions in this order: production flag in the
                // application database, movements in the invoicing one, then the stock flag.
                kv::db::Transaction t(app);
                app.exec("UPDATE ORDFABRICO SET PRODUZ = 'S' WHERE ANO = '2024' AND ORDNRO = :N AND SUBORC = 0 AND "
                         "DETAIL = 1 AND PRODUZ = 'N'",
                         key);
                t.commit();
            }
            {
                kv::db::Transaction t(inv);
                // The user's document counter is bumped only for the first order, since every
                // later order appends to the same document.
                if (line == 1)
                    inv.exec("UPDATE UTILIZADORES SET STKMTPDOCNRO = STKMTPDOCNRO + 1 WHERE NRO = 'BENCH'");
                // The result is discarded; the read is issued only to match the closing's
                // workload.
                inv.scalar("SELECT MAX(DETAIL) FROM STKMOV WHERE DOCNRO = :D", {{"D", document}});
                for (const StockMovement& m : order.movements) {
                    const kv::db::Params art{{"A", m.article}};
                    inv.query("SELECT TRSTIP, DEVOLUCAO, TRSCALC, PMCUST, PULENT, CONSUMO, REDNOM FROM STKTRS "
                              "WHERE TRSCOD = :T",
                              {{"T", m.transaction}});
                    inv.query("SELECT EXIQTD, EXIVAL, PMCUSTO, PULENTRA, CUSTOPADRAO FROM ARTIGOSCLS WHERE CODIGO = :A"
                                  + lock,
                              art);
                    const kv::db::Params w{
                        {"A", m.article}, {"W", m.warehouse}, {"Q", m.quantity}, {"V", m.quantity * 2}};
                    // The warehouse row is inserted if missing and then updated, so the update
                    // always finds a row.
                    inv.exec("INSERT INTO STKARTGARMZ (ARTIGO, ANO, CODIGO, EXIQTD00, EXIVAL00, EXIQTD, EXIVAL) "
                             "VALUES (:A, '2024', :W, 0, 0, 0, 0) ON CONFLICT (ARTIGO, ANO, CODIGO) DO NOTHING",
                             w);
                    inv.exec("UPDATE STKARTGARMZ SET EXIQTD = EXIQTD - :Q, EXIVAL = EXIVAL - :V WHERE ARTIGO = :A "
                             "AND ANO = '2024' AND CODIGO = :W",
                             w);
                    // MAX over no rows is NULL, which converts to 0, so an article's first
                    // movement on that date gets sequence 1.
                    const int sequence = inv.scalar("SELECT MAX(SEQNRO) FROM STKMOV WHERE ARTNRO = :A AND DATMOV = :D",
                                                    {{"A", m.article}, {"D", m.date.startOfDay()}})
                                             .toInt()
                                         + 1;
                    inv.exec(
                        "INSERT INTO STKMOV (DOCNRO, DETAIL, ARTNRO, DATMOV, SEQNRO, ARTIGOSMES, ANO, MES, TRSCOD, "
                        "TRSTIP, QUANTIDADE, PRECO, VALOR, ORDFAB, CLINRO, ARMNRO_1) VALUES (:DOC, :L, :A, :D, :S, "
                        "0, '2024', '03', :T, 'SAI', :Q, 2, :V, :O, 5, :W)",
                        {{"DOC", document},
                         {"L", line++},
                         {"A", m.article},
                         {"D", m.date.startOfDay()},
                         {"S", sequence},
                         {"T", m.transaction},
                         {"Q", m.quantity},
                         {"V", m.quantity * 2},
                         {"O", m.order},
                         {"W", m.warehouse}});
                    // The per-month flag is cleared on every March movement of the article and
                    // then set on the newest row only; line - 1 is the row just inserted because
                    // line was already advanced.
                    inv.exec("UPDATE STKMOV SET ARTIGOSMES = 0 WHERE ANO = '2024' AND MES = '03' AND ARTNRO = :A AND "
                             "ARTIGOSMES <> 0",
                             art);
                    inv.query("SELECT DOCNRO, DETAIL, SEQNRO FROM STKMOV WHERE ANO = '2024' AND MES = '03' AND "
                              "ARTNRO = :A ORDER BY DATMOV DESC, SEQNRO DESC LIMIT 1",
                              art);
                    inv.exec("UPDATE STKMOV SET ARTIGOSMES = 1 WHERE DOCNRO = :DOC AND DETAIL = :L",
                             {{"DOC", document}, {"L", line - 1}});
                    inv.exec("UPDATE ARTIGOSCLS SET EXIQTD = EXIQTD - :Q, EXIVAL = EXIVAL - :V, PMCUSTO = 2, "
                             "PULENTRA = 2 WHERE CODIGO = :A",
                             w);
                }
                t.commit();
            }
            {
                // Runs only after the invoicing transaction commits, so a failure there leaves
                // ACTSTK at 'N'.
                kv::db::Transaction t(app);
                app.exec("UPDATE ORDFABRICO SET ACTSTK = 'S' WHERE ANO = '2024' AND ORDNRO = :N AND SUBORC = 0 AND "
                         "DETAIL = 1",
                         key);
                t.commit();
            }
        }
    }
    report(state);
}

} // namespace

// Arguments: engine (0 SQLite, 1 PostgreSQL), movements already stored; each
// pair of databases serves the closing and its raw twin.
int main(int argc, char** argv)
{
    // Registers both benchmarks for each engine and stored-movement count: one count of 2000 on a
    // short pass, otherwise 200,000 and two million. Each pair of databases is shared by the
    // closing and its raw twin.
    const auto registerAll = [] {
        for (int engine : {0, 1})
            for (int movements : kv::bench::shortPass() ? std::vector{2000} : std::vector{200000, 2000000})
                for (const auto& [name, function] :
                     {std::pair{"BM_Closing", &BM_Closing}, std::pair{"BM_Closing_Raw", &BM_Closing_Raw}})
                    benchmark::RegisterBenchmark(name, function)
                        ->Args({engine, movements})
                        ->Iterations(kv::bench::iterations(1))
                        ->Unit(benchmark::kMillisecond);
    };
    // The cleanup callback empties the plant map so every database pair is released.
    return kv::bench::runBenchmarks(argc, argv, registerAll, [] { plants().clear(); });
}
