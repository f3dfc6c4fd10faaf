// The approval list's customer figures and monthly order values at the
// volumes of a plant (2,000 customers, 100,000 invoices of 5 lines, 50,000
// receipts, 100,000 orders of 5 lines over five years), on SQLite (file)
// and PostgreSQL (the test server): a customer's row display (the work
// tables of sales and receipts rebuilt and read, the receivables, the order
// book, the article's stock) and the monthly order values of a year
// (CreateEncValores), each against the bare statements doing the same work.
#include "support/ShortPass.h"
#include "customers/parts/CustomerOrderValues.h"
#include "customers/parts/CustomerTotals.h"
#include "quotes/core/ArticleStock.h"
#include "schema/Schema.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlDialect.h"
#include "support/BareCustomerViews.h"
#include "support/BenchDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <benchmark/benchmark.h>
#include <map>

using kv::customers::CustomerOrderValues;
using kv::customers::CustomerTotals;
using kv::db::Dialect;

namespace {

// Builds one invoicing database per engine, filled once by fillInvoicing the first time a
// benchmark asks for it. Two pieces of work are timed, each against bare statements. One is the
// display of a customer's row, repeated for twenty customers in every iteration, whose results are
// only kept alive with DoNotOptimize. The other is the yearly rebuild of monthly order values,
// which is checked with sameResult. The library side writes its monthly values for user BENCH and
// the bare side for BARE, so the two sides' rows stay apart in WORKENCVALCLI, yet both are
// compared under the same key.
const int Customers = kv::bench::size(2000, 20);
const int Documents = kv::bench::size(100000, 500); // invoices, and orders
constexpr int LinesPerDocument = 5;
const int Receipts = kv::bench::size(50000, 250);
const QString Year = QStringLiteral("2024");
const QString User = QStringLiteral("BENCH");

using kv::bench::numbers;

// Day offsets count from 2020-01-01. The offsets 0..1825 used here reach 2024-12-30.
QString dayAfter(Dialect dialect, const QString& days)
{
    return kv::bench::dayAfter(dialect, QStringLiteral("2020-01-01"), days);
}

void fillInvoicing(kv::db::Connection& db)
{
    // Creates the whole standard invoicing schema, not just the tables filled here.
    kv::schema::Schema::standard().create(db, kv::schema::Database::Invoicing);
    const Dialect d = db.dialect();
    kv::db::Transaction tx(db);
    db.exec(numbers(Customers) + QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) SELECT I, 'Cliente' FROM N"));
    db.exec(numbers(Customers)
            + QStringLiteral("INSERT INTO CLIVALCOB (CODIGO, DEB0, DEB30, TITULOS) SELECT I, 100, 50, 10 FROM N"));
    kv::bench::CustomerSales{Customers, Documents, LinesPerDocument, Receipts, QStringLiteral("2020-01-01"), 1826}.fill(
        db);
    db.exec(numbers(Documents)
            + QStringLiteral("INSERT INTO ENCCLIMAS (ENCNRO, CLINRO, DATEMI) SELECT I, 1 + I % %1, %2 FROM N")
                  .arg(Customers)
                  .arg(dayAfter(d, QStringLiteral("I % 1826"))));
    // Every tenth line still to deliver, every fiftieth without an article.
    db.exec(numbers(Documents * LinesPerDocument)
            + QStringLiteral("INSERT INTO ENCCLIDET (ENCNRO, DETAIL, CLINRO, DATEMI, DATAENTRG, ARTIGO, VALLIQUIDO, "
                             "VALLIQCAR, QTDCAR, TOTENT) SELECT 1 + (I - 1) / %1, 1 + (I - 1) % %1, "
                             "1 + (1 + (I - 1) / %1) % %2, %3, %4, CASE WHEN I % 50 = 0 THEN NULL ELSE 'ART' END, "
                             "123.45, 12.5, 100, CASE WHEN I % 10 = 0 THEN 'N' ELSE 'S' END FROM N")
                  .arg(LinesPerDocument)
                  .arg(Customers)
                  .arg(dayAfter(d, QStringLiteral("(1 + (I - 1) / %1) % 1826").arg(LinesPerDocument)),
                       dayAfter(d, QStringLiteral("30 + (1 + (I - 1) / %1) % 1826").arg(LinesPerDocument))));
    // A single article, ART, with one stock row for 2024, which is what ArticleStock and the bare
    // stock reads look up.
    db.exec(QStringLiteral("INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, EXIQTD, UNVENDA) VALUES ('ART', 'Artigo', 10, "
                           "'UN')"));
    db.exec(QStringLiteral("INSERT INTO STKARTGARMZ (ARTIGO, ANO, CODIGO, EXIQTD, EXIVAL) VALUES ('ART', '2024', 1, "
                           "10, 100)"));
    tx.commit();
    if (d == Dialect::Postgres)
        db.exec(QStringLiteral("ANALYZE"));
}

std::map<Dialect, std::unique_ptr<kv::bench::BenchDatabase>>& plants()
{
    static std::map<Dialect, std::unique_ptr<kv::bench::BenchDatabase>> all;
    return all;
}

// Builds and fills the database the first time an engine is asked for. Later calls reuse it, so
// filling stays outside every timed loop.
kv::db::Connection* invoicingFor(benchmark::State& state)
{
    if (!kv::bench::engineAvailable(state))
        return nullptr;
    auto& plant = plants()[kv::bench::dialectOf(state)];
    if (!plant) {
        plant = std::make_unique<kv::bench::BenchDatabase>(
            kv::bench::dialectOf(state), QStringLiteral("kv_bench_apprlist_inv"), QStringLiteral("PRDXFACTUR01"));
        fillInvoicing(*plant->connection);
    }
    return plant->connection.get();
}

// Twenty customers spread over the file.
int customerAt(int i) { return 1 + (i * 97) % Customers; }

void BM_CustomerRowDisplay(benchmark::State& state)
{
    kv::db::Connection* db = invoicingFor(state);
    if (!db)
        return;
    for (auto _ : state)
        for (int i = 0; i < 20; ++i) {
            const int customer = customerAt(i);
            // rebuild runs before the four sales and receipts reads for the same user and
            // customer.
            CustomerTotals::rebuild(*db, User, customer);
            benchmark::DoNotOptimize(CustomerTotals::salesByMonth(*db, User, customer));
            benchmark::DoNotOptimize(CustomerTotals::salesByYear(*db, User, customer));
            benchmark::DoNotOptimize(CustomerTotals::receiptsByMonth(*db, User, customer));
            benchmark::DoNotOptimize(CustomerTotals::receiptsByYear(*db, User, customer));
            benchmark::DoNotOptimize(CustomerTotals::receivables(*db, customer, true));
            benchmark::DoNotOptimize(CustomerOrderValues::orderBook(*db, customer));
            benchmark::DoNotOptimize(kv::quotes::ArticleStock::read(*db, QStringLiteral("ART"), Year));
        }
}

void BM_CustomerRowDisplay_Bare(benchmark::State& state)
{
    kv::db::Connection* db = invoicingFor(state);
    if (!db)
        return;
    const Dialect d = db->dialect();
    const kv::bench::BareCustomerViews views(d);
    // Delivery year and month expressions in the engine's own SQL. The query groups by them and
    // orders by their aliases, newest first.
    const QString bookYear = kv::db::sql::yearOf(d, QStringLiteral("ENCD.DATAENTRG"));
    const QString bookMonth = kv::db::sql::monthOf(d, QStringLiteral("ENCD.DATAENTRG"));
    // Only lines still to deliver (TOTENT = 'N') reach the order book, joined to their header for
    // the customer filter and to CLIENTES.
    const QString book = QStringLiteral("SELECT %1 AS ANO, %2 AS MES, SUM(ENCD.VALLIQCAR), SUM(ENCD.QTDCAR) "
                                        "FROM ENCCLIDET ENCD JOIN ENCCLIMAS ENCM ON ENCM.ENCNRO = ENCD.ENCNRO "
                                        "JOIN CLIENTES CLI ON CLI.CODIGO = ENCM.CLINRO "
                                        "WHERE ENCD.TOTENT = 'N' AND ENCM.CLINRO = :WCliNro "
                                        "GROUP BY %1, %2 ORDER BY ANO DESC, MES DESC")
                             .arg(bookYear, bookMonth);
    for (auto _ : state)
        for (int i = 0; i < 20; ++i) {
            const kv::db::Params params{{QStringLiteral("WCliNro"), customerAt(i)}};
            // Rebuilds and reads the same work tables for the same user and customer as the
            // library side.
            views.run(*db, User, customerAt(i));
            benchmark::DoNotOptimize(db->query(QStringLiteral("SELECT DEB0, DEB30, DEB3060, DEB6090, DEB90120, "
                                                              "DEB120180, DEB180, TITULOS, PREDAT FROM CLIVALCOB "
                                                              "WHERE CODIGO = :WCliNro"),
                                               params));
            benchmark::DoNotOptimize(db->query(book, params));
            benchmark::DoNotOptimize(
                db->query(QStringLiteral("SELECT EXIQTD, UNVENDA FROM ARTIGOSCLS WHERE CODIGO = 'ART'")));
            benchmark::DoNotOptimize(db->query(QStringLiteral(
                "SELECT CODIGO, EXIQTD, EXIVAL FROM STKARTGARMZ WHERE ARTIGO = 'ART' AND ANO = '2024'")));
        }
}

// The monthly values a side wrote for its user.
void sameMonthlyValues(benchmark::State& state, kv::db::Connection& db, const QString& user)
{
    // Ordered by CODIGO and MES so the text compared doesn't depend on the engine's row order.
    kv::bench::sameResult(
        state, QStringLiteral("monthly values %1").arg(state.range(0)),
        kv::bench::rowsText(db.query(QStringLiteral("SELECT CODIGO, ANO, MES, VALOR FROM WORKENCVALCLI "
                                                    "WHERE UTIL = :U ORDER BY CODIGO, MES"),
                                     {{QStringLiteral("U"), user}})));
}

void BM_CreateEncValores(benchmark::State& state)
{
    kv::db::Connection* db = invoicingFor(state);
    if (!db)
        return;
    // Every iteration rebuilds the 2024 values for BENCH, and the last rebuild is what gets
    // compared.
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomerOrderValues::rebuildMonthly(*db, User, Year));
    sameMonthlyValues(state, *db, User);
}

// One bare grouped insert of the year's monthly values, after its delete.
void BM_CreateEncValores_Bare(benchmark::State& state)
{
    kv::db::Connection* db = invoicingFor(state);
    if (!db)
        return;
    const QString month = kv::db::sql::monthOf(db->dialect(), QStringLiteral("ENCD.DATEMI"));
    // The year runs from 2024-01-01 up to, but not including, 2025-01-01, and the rows are written
    // for user BARE.
    const kv::db::Params params{{QStringLiteral("WUtil"), QStringLiteral("BARE")},
                                {QStringLiteral("WAno"), Year},
                                {QStringLiteral("Inicio"), QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
                                {QStringLiteral("Fim"), QDateTime(QDate(2025, 1, 1), QTime(0, 0))}};
    for (auto _ : state) {
        kv::db::Transaction tx(*db);
        // The delete runs in the same transaction as the insert, so repeated iterations replace
        // the year's rows instead of adding to them.
        db->exec(QStringLiteral("DELETE FROM WORKENCVALCLI WHERE UTIL = :WUtil AND ANO = :WAno"), params);
        // Lines without an article are left out, and each customer and month sum is rounded before
        // it is stored.
        db->exec(
            QStringLiteral("INSERT INTO WORKENCVALCLI (UTIL, CODIGO, ANO, MES, VALOR) SELECT :WUtil, ENCD.CLINRO, "
                           ":WAno, %1, ROUND(SUM(ENCD.VALLIQUIDO)) FROM ENCCLIDET ENCD WHERE ENCD.DATEMI >= :Inicio "
                           "AND ENCD.DATEMI < :Fim AND ENCD.ARTIGO IS NOT NULL GROUP BY ENCD.CLINRO, %1")
                .arg(month),
            params);
        tx.commit();
    }
    sameMonthlyValues(state, *db, QStringLiteral("BARE"));
}

BENCHMARK(BM_CustomerRowDisplay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(kv::bench::minTime(0.5));
BENCHMARK(BM_CustomerRowDisplay_Bare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(kv::bench::minTime(0.5));
BENCHMARK(BM_CreateEncValores)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(kv::bench::minTime(0.5));
BENCHMARK(BM_CreateEncValores_Bare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(kv::bench::minTime(0.5));

} // namespace

int main(int argc, char** argv)
{
    // The Qt application object exists before initialize and before any benchmark runs.
    QCoreApplication app(argc, argv);
    if (!kv::bench::initialize(argc, argv))
        return 1;
    kv::bench::run();
    benchmark::Shutdown();
    // The databases are released only after benchmark::Shutdown.
    plants().clear();
    return kv::bench::finish();
}
