// The two stock maps at a plant's volumes: 200,000 stock articles, 20,000
// production orders of ten planned-consumption lines over a year, 50,000
// supplier-order lines, 20,000 technical sheets of 2,000 customers and
// 200,000 customer-order lines, on SQLite (files) and PostgreSQL (the test
// server). Each map is measured against the same work hand-written: one
// grouped read, one read of the stock of all the map's codes, one grouped
// read of the open quantities, and the rows inserted one statement each in
// one transaction.
#include "production/core/ConsumptionForecast.h"
#include "production/core/CustomerStockMap.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlDialect.h"
#include "support/BenchDatabase.h"
#include "support/EmbeddedDatabase.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QHash>
#include <map>

namespace {

using kv::db::Dialect;

// Builds one pair of databases per engine, an application one and an invoicing one, fills them
// with generated rows, and times each library map against hand-written statements that write the
// same work table for the one user. A plant is made the first time a benchmark asks for its engine
// and is kept in a static map until main's teardown callback empties it. Each benchmark clears
// both work tables for the user before its loop. After the loop it reads one aggregate row of what
// it wrote and hands it to sameResult under a key that the library side and the bare side of that
// map share. Each count gives kv::bench::size a full figure and a smaller one.
const int Articles = kv::bench::size(200000, 2000);
const int Orders = kv::bench::size(20000, 200);
constexpr int LinesPerOrder = 10;
// Material codes run from A100000 up to A100000 + Materials - 1. Sheet products and customer-order
// articles start just past them, at Materials + 1, so the two kinds of code never overlap.
const int Materials = kv::bench::size(5000, 100); // the articles the consumption lines name
const int SupplierLines = kv::bench::size(50000, 500);
const int Customers = kv::bench::size(2000, 20);
constexpr int SheetsPerCustomer = 10;
const int OrderLines = kv::bench::size(200000, 2000);
const QString User = QStringLiteral("ANA");
const QDate First(2024, 3, 1);
const QDate Last(2024, 3, 31);

// Returns an SQL expression rather than a value. For example, "I - 1" with I = 1 makes 'A' ||
// CAST(100000 + (I - 1) AS VARCHAR(10)), which evaluates to A100000. The 100000 offset keeps every
// code in this file at six digits after the A.
QString code(const QString& number) { return QStringLiteral("'A' || CAST(100000 + (%1) AS VARCHAR(10))").arg(number); }

struct Plant {
    kv::bench::BenchDatabase applicationDb;
    kv::bench::BenchDatabase invoicingDb;
    // These references are bound after applicationDb and invoicingDb, because members are
    // initialised in declaration order, so the connections they dereference already exist.
    kv::db::Connection& application = *applicationDb.connection;
    kv::db::Connection& invoicing = *invoicingDb.connection;

    explicit Plant(Dialect dialect)
        : applicationDb(dialect, QStringLiteral("kv_bench_maps_app"), QStringLiteral("PRDXKAVORIME01")),
          invoicingDb(dialect, QStringLiteral("kv_bench_maps_inv"), QStringLiteral("PRDXFACTUR01"))
    {
        using kv::bench::dayAfter;
        using kv::bench::numbers;
        // Creates only the listed tables of each schema, not the whole schema.
        kv::bench::createTables(application, kv::schema::Database::Application,
                                {"ORCCONSUMOS", "IMPCONSUMOS", "PLN_FICTEC", "WORKRELCXA"});
        kv::bench::createTables(invoicing, kv::schema::Database::Invoicing, {"ARTIGOSCLS", "ENCCLIDET"});
        // FRNENCDET is created by hand, and only when it is absent, so a plant built again on an
        // existing database keeps the table.
        if (!invoicing.tableExists(QStringLiteral("FRNENCDET")))
            invoicing.exec(QStringLiteral("CREATE TABLE FRNENCDET (ENCNRO INTEGER NOT NULL, DETAIL INTEGER NOT NULL, "
                                          "DATAENTRG TIMESTAMP, ARTIGO VARCHAR(16) COLLATE pt_ci, "
                                          "QTDCAR DOUBLE PRECISION, TOTENT VARCHAR(1), PRIMARY KEY (ENCNRO, DETAIL))"));
        {
            kv::db::Transaction transaction(application);
            // For I = 1..Orders*10, CODIGO = 1 + (I - 1) / 10 groups ten lines per order, and all
            // ten share one date at day offset ((I - 1) / 10) % 365. For example, I = 15 gives
            // order 2, detail 5, TIPOTABELA 4 and 2024-01-02. TIPOTABELA = I % 11 spans 0..10, so
            // the bare read's NOT IN (1, 7, 9, 10) drops four of the eleven types. Offsets 60
            // through 90 fall in the timed March range, because 2024 is a leap year.
            application.exec(
                numbers(Orders * LinesPerOrder)
                + QStringLiteral("INSERT INTO ORCCONSUMOS (ANO, CODIGO, SUBCODIGO, ENCDETAIL, DETAIL, TIPOTABELA, "
                                 "ARTIGO, DESIGN, CONSUMO, DATAENT) SELECT '2024', 1 + (I - 1) / %1, 0, 1, "
                                 "1 + (I - 1) % %1, I % 11, %2, 'Material ' || CAST(I % %3 AS VARCHAR(10)), "
                                 "(I % 100) * 0.5, %4 FROM N")
                      .arg(LinesPerOrder)
                      .arg(code(QStringLiteral("(I * 7919) % %1").arg(Materials)))
                      .arg(Materials)
                      .arg(dayAfter(dialect, QStringLiteral("2024-01-01"),
                                    QStringLiteral("((I - 1) / %1) % 365").arg(LinesPerOrder))));
            application.exec(
                numbers(Customers * SheetsPerCustomer)
                + QStringLiteral("INSERT INTO PLN_FICTEC (CLIENTE, ARTIGO, DESIGNACAO, MATPRIMA, MATDESCRI, NOME) "
                                 "SELECT 1 + (I - 1) / %1, %2, 'CAIXA ' || CAST(I AS VARCHAR(10)), %3, 'Plano', "
                                 "'Cliente ' || CAST(1 + (I - 1) / %1 AS VARCHAR(10)) FROM N")
                      .arg(SheetsPerCustomer)
                      .arg(code(QStringLiteral("%1 + I").arg(Materials)))
                      .arg(code(QStringLiteral("I % %1").arg(Materials))));
            transaction.commit();
        }
        {
            kv::db::Transaction transaction(invoicing);
            // Article codes cover offsets 0..Articles-1, so every material and sheet code
            // generated above has a stock row, with EXIQTD = I % 1000.
            invoicing.exec(numbers(Articles)
                           + QStringLiteral("INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, EXIQTD) SELECT %1, "
                                            "'Artigo ' || CAST(I AS VARCHAR(10)), I % 1000 FROM N")
                                 .arg(code(QStringLiteral("I - 1"))));
            // Supplier orders hold five lines each. TOTENT is 'N' on two lines of every three,
            // where I % 3 is not 0, and only those lines count as open in the bare read.
            invoicing.exec(numbers(SupplierLines)
                           + QStringLiteral("INSERT INTO FRNENCDET (ENCNRO, DETAIL, DATAENTRG, ARTIGO, QTDCAR, TOTENT) "
                                            "SELECT 1 + (I - 1) / 5, 1 + (I - 1) % 5, %1, %2, I % 50, "
                                            "CASE WHEN I % 3 = 0 THEN 'S' ELSE 'N' END FROM N")
                                 .arg(dayAfter(dialect, QStringLiteral("2024-01-01"), QStringLiteral("I % 365")))
                                 .arg(code(QStringLiteral("I % %1").arg(Materials))));
            // Four lines per order. The articles fall in the sheet-product range Materials + 1 to
            // Materials + Customers * SheetsPerCustomer, so the grouped order quantities can match
            // sheet products.
            invoicing.exec(
                numbers(OrderLines)
                + QStringLiteral("INSERT INTO ENCCLIDET (ENCNRO, DETAIL, CLINRO, ARTIGO, QTDCAR) "
                                 "SELECT 1 + (I - 1) / 4, 1 + (I - 1) % 4, 1 + I % %1, %2, I % 70 FROM N")
                      .arg(Customers)
                      .arg(code(QStringLiteral("%1 + 1 + I % %2").arg(Materials).arg(Customers * SheetsPerCustomer))));
            transaction.commit();
        }
        // Only PostgreSQL gets ANALYZE, so its planner sees statistics for the rows just loaded.
        if (dialect == Dialect::Postgres) {
            application.exec(QStringLiteral("ANALYZE"));
            invoicing.exec(QStringLiteral("ANALYZE"));
        }
    }
};

// Keyed by engine, so each engine's plant is built at most once per run.
std::map<Dialect, std::unique_ptr<Plant>>& plants()
{
    static std::map<Dialect, std::unique_ptr<Plant>> all;
    return all;
}

// Returns null when the engine can't be used, and the caller then returns without running its
// loop. Otherwise it builds the plant on first use, before any timed loop starts.
Plant* plantFor(benchmark::State& state)
{
    if (!kv::bench::engineAvailable(state))
        return nullptr;
    auto& plant = plants()[kv::bench::dialectOf(state)];
    if (!plant)
        plant = std::make_unique<Plant>(kv::bench::dialectOf(state));
    return plant.get();
}

// A half-open range from 2024-03-01 00:00 up to, but not including, 2024-04-01 00:00, so a
// timestamp at any hour of March 31 still counts.
kv::db::Params bareRange()
{
    return {{QStringLiteral("DE1"), First.startOfDay()}, {QStringLiteral("DE2"), Last.addDays(1).startOfDay()}};
}

// The stock of the codes in one statement, by code.
QHash<QString, double> bareStock(kv::db::Connection& invoicing, const QStringList& codes)
{
    // Placeholders :K0, :K1, … are bound one per code, in list order.
    kv::db::Params params;
    QStringList names;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        names << QStringLiteral(":K%1").arg(i);
        params.set(QStringLiteral("K%1").arg(i), codes.at(i));
    }
    QHash<QString, double> stock;
    // Returns before querying when there are no codes, so no statement with an empty IN () is
    // sent.
    if (codes.isEmpty())
        return stock;
    // Keys are upper-cased, so every lookup into the result must upper-case its code too. A code
    // the table lacks is simply missing and reads as 0 through value().
    for (const auto& row :
         invoicing
             .query(QStringLiteral("SELECT CODIGO, EXIQTD FROM ARTIGOSCLS WHERE CODIGO IN (%1)").arg(names.join(',')),
                    params)
             .rows)
        stock.insert(row.at(0).toString().toUpper(), row.at(1).toDouble());
    return stock;
}

// What a map wrote for the user: each side starts from none.
const char* const ForecastRows =
    "SELECT COUNT(*), SUM(CONSUMO), SUM(EXIQTD), SUM(QTDENC) FROM IMPCONSUMOS WHERE UTIL = "
    ":U AND PROGRAMA = 'ORCP104'";
// Sums the four figures each stock-map row carries, so both sides must write the same values, not
// just the same number of rows.
const char* const StockMapRows = "SELECT COUNT(*), SUM(EXIQTD_PRD), SUM(EXIQTD_MTP), SUM(QTDENC), SUM(QTD_DIF) FROM "
                                 "WORKRELCXA WHERE UTIL = :U";

// Deletes every row of the user in both tables whatever its PROGRAMA, so each benchmark starts
// with empty tables.
void clearMaps(kv::db::Connection& app)
{
    app.exec(QStringLiteral("DELETE FROM IMPCONSUMOS WHERE UTIL = :U"), {{"U", User}});
    app.exec(QStringLiteral("DELETE FROM WORKRELCXA WHERE UTIL = :U"), {{"U", User}});
}

// The key joins the map's name with the engine argument, so the library run and the bare run on
// the same engine are compared against each other.
void sameMap(benchmark::State& state, kv::db::Connection& app, const char* what, const char* sql)
{
    kv::bench::sameResult(state, QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(state.range(0)),
                          kv::bench::rowsText(app.query(QString::fromLatin1(sql), {{"U", User}})));
}

void BM_ForecastMap(benchmark::State& state)
{
    Plant* plant = plantFor(state);
    if (!plant)
        return;
    // The map is built once outside the loop. Each iteration calls build again, rewriting the
    // user's rows.
    kv::production::ConsumptionForecast forecast(plant->application, plant->invoicing);
    clearMaps(plant->application);
    int articles = 0;
    for (auto _ : state)
        articles = forecast.build(User, First, Last).articles;
    sameMap(state, plant->application, "forecast", ForecastRows);
    state.counters["articles"] = articles;
}
// The argument selects the engine that dialectOf reads.
BENCHMARK(BM_ForecastMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BareForecastMap(benchmark::State& state)
{
    Plant* plant = plantFor(state);
    if (!plant)
        return;
    kv::db::Connection& app = plant->application;
    kv::db::Connection& inv = plant->invoicing;
    clearMaps(app);
    for (auto _ : state) {
        // Grouped consumption of the timed range, leaving out four table types.
        const auto lines = app.query(QStringLiteral("SELECT ARTIGO, MIN(DESIGN), SUM(CONSUMO) FROM ORCCONSUMOS WHERE "
                                                    "DATAENT >= :DE1 AND DATAENT < :DE2 AND TIPOTABELA NOT IN "
                                                    "(1, 7, 9, 10) GROUP BY ARTIGO"),
                                     bareRange());
        QStringList codes;
        for (const auto& row : lines.rows)
            codes << row.at(0).toString();
        // One statement for all the codes the grouped read returned.
        const QHash<QString, double> stock = bareStock(inv, codes);
        QHash<QString, double> open;
        // Open supplier quantities in the same range, keyed by upper-cased article.
        for (const auto& row : inv.query(QStringLiteral("SELECT ARTIGO, SUM(QTDCAR) FROM FRNENCDET WHERE DATAENTRG >= "
                                                        ":DE1 AND DATAENTRG < :DE2 AND TOTENT = 'N' GROUP BY ARTIGO"),
                                         bareRange())
                                   .rows)
            open.insert(row.at(0).toString().toUpper(), row.at(1).toDouble());
        // The delete and every insert run in one transaction, one INSERT per grouped article.
        kv::db::Transaction transaction(app);
        app.exec(QStringLiteral("DELETE FROM IMPCONSUMOS WHERE UTIL = :U AND PROGRAMA = 'ORCP104'"), {{"U", User}});
        for (const auto& row : lines.rows) {
            // Upper-cased to match both hashes. An article with no stock or no open quantity is
            // written with 0, the default value() returns.
            const QString key = row.at(0).toString().toUpper();
            app.exec(QStringLiteral("INSERT INTO IMPCONSUMOS (UTIL, PROGRAMA, ARTIGO, DESIGNACAO, CONSUMO, EXIQTD, "
                                    "UNIDADE, QTDENC) VALUES (:U, 'ORCP104', :A, :D, :C, :E, 'Kgs', :Q)"),
                     {{"U", User},
                      {"A", row.at(0)},
                      {"D", row.at(1)},
                      {"C", row.at(2)},
                      {"E", stock.value(key)},
                      {"Q", open.value(key)}});
        }
        transaction.commit();
    }
    sameMap(state, app, "forecast", ForecastRows);
}
BENCHMARK(BM_BareForecastMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CustomerStockMap(benchmark::State& state)
{
    Plant* plant = plantFor(state);
    if (!plant)
        return;
    // The empty second argument is passed as given to every build call.
    kv::production::CustomerStockMap map(plant->application, plant->invoicing);
    clearMaps(plant->application);
    int rows = 0;
    for (auto _ : state)
        rows = map.build(User, {});
    sameMap(state, plant->application, "stock map", StockMapRows);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_CustomerStockMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BareCustomerStockMap(benchmark::State& state)
{
    Plant* plant = plantFor(state);
    if (!plant)
        return;
    kv::db::Connection& app = plant->application;
    kv::db::Connection& inv = plant->invoicing;
    clearMaps(app);
    for (auto _ : state) {
        // The range and LIKE filters all admit every sheet, with '%' bound to both patterns, so
        // the read carries the filters yet returns all rows.
        const auto sheets = app.query(
            QStringLiteral("SELECT CLIENTE, ARTIGO, MATPRIMA FROM PLN_FICTEC WHERE CLIENTE "
                           "BETWEEN 1 AND 99999999 AND ARTIGO BETWEEN '' AND "
                           "'ZZZZZZZZZZZZZZZZ' AND %1 AND %2")
                .arg(kv::db::sql::likePattern(app.dialect(), QStringLiteral("DESIGNACAO"), QStringLiteral("PD")),
                     kv::db::sql::likePattern(app.dialect(), QStringLiteral("NOME"), QStringLiteral("PN"))),
            {{"PD", QStringLiteral("%")}, {"PN", QStringLiteral("%")}});
        QStringList codes;
        for (const auto& row : sheets.rows)
            codes << row.at(1).toString() << row.at(2).toString();
        codes.removeDuplicates();
        QHash<QString, double> stock;
        // Stock is read in chunks of at most 900 codes. For example, 20,000 products plus 5,000
        // materials give 25,000 codes, read in 28 statements: 27 of 900 and one of 700.
        for (qsizetype start = 0; start < codes.size(); start += 900)
            stock.insert(bareStock(inv, codes.mid(start, 900)));
        QHash<QString, double> ordered;
        // Keys join the customer and the upper-cased article with a tab, matching the key built
        // for each sheet below.
        for (const auto& row : inv.query(QStringLiteral("SELECT CLINRO, ARTIGO, SUM(QTDCAR) FROM ENCCLIDET GROUP BY "
                                                        "CLINRO, ARTIGO"))
                                   .rows)
            ordered.insert(row.at(0).toString() + '\t' + row.at(1).toString().toUpper(), row.at(2).toDouble());
        kv::db::Transaction transaction(app);
        app.exec(QStringLiteral("DELETE FROM WORKRELCXA WHERE UTIL = :U"), {{"U", User}});
        for (const auto& row : sheets.rows) {
            const double product = stock.value(row.at(1).toString().toUpper());
            const double raw = stock.value(row.at(2).toString().toUpper());
            // A customer and product pair with no order lines gives 0.
            const double quantity = ordered.value(row.at(0).toString() + '\t' + row.at(1).toString().toUpper());
            // QTD_DIF = raw + product - quantity. For example, raw stock 5, product stock 10 and 3
            // ordered give 12.
            app.exec(QStringLiteral("INSERT INTO WORKRELCXA (UTIL, CLIENTE, ARTIGO, MATPRM, EXIQTD_PRD, EXIQTD_MTP, "
                                    "QTDENC, QTD_DIF) VALUES (:U, :C, :A, :M, :P, :R, :Q, :D)"),
                     {{"U", User},
                      {"C", row.at(0)},
                      {"A", row.at(1)},
                      {"M", row.at(2)},
                      {"P", product},
                      {"R", raw},
                      {"Q", quantity},
                      {"D", raw + product - quantity}});
        }
        transaction.commit();
    }
    sameMap(state, app, "stock map", StockMapRows);
}
BENCHMARK(BM_BareCustomerStockMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The setup callback does nothing. The teardown callback empties the plants, releasing their
    // databases.
    return kv::bench::runBenchmarks(
        argc, argv, [] {}, [] { plants().clear(); });
}
