// Generating 500 work-list rows (a quote of two sub-quotes of 25 cost lines
// each, one customer order per row) through the generation core, one
// two-database operation per row, against inserting the same order rows,
// consumption rows and records with bare statements, one transaction per
// row, on both engines.
#include "support/ShortPass.h"
#include "production/core/OrderGeneration.h"
#include "support/BenchDatabase.h"
#include "support/TwoDatabases.h"

#include "platform/db/Connection.h"
#include "platform/db/TwoDatabaseWork.h"
#include "platform/notify/MessageSink.h"

#include <QCoreApplication>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using kv::db::Dialect;

namespace {

// Seeds a plant's two databases with one quote of two sub-quotes of 25 lines and the reference
// rows those lines name, then every iteration adds Rows new one-line customer orders and times
// their generation. BM_Generation builds the work list untimed and times
// OrderGeneration::generate; BM_Generation_Raw times the same inserts, the mark and the
// pending-operation bookkeeping written as plain statements. Both end by handing the counts of the
// last iteration's rows to kv::bench::sameResult under a label taken from the benchmark argument.
// Plants come from kv::bench::plantFor and stay until main clears them, which is why order numbers
// carry on across runs.
const int Rows = kv::bench::size(500, 10);
constexpr int SubQuotes = 2;
// Cost lines per sub-quote: 2 × 25 = 50 consumption rows per order in the raw benchmark.
constexpr int Lines = 25;
// The quote every added order line names in ORCNRO.
constexpr int Quote = 900;
const QDate Day(2024, 3, 15);

struct Plant {
    kv::bench::TwoDatabases databases;
    // Copied from databases, so these two must stay declared after it: members are initialised in
    // declaration order.
    std::shared_ptr<kv::db::Connection> application = databases.application;
    std::shared_ptr<kv::db::Connection> invoicing = databases.invoicing;
    kv::db::TwoDatabaseKinds kinds;
    // Never reset, so every addLines call uses fresh order numbers, across iterations and
    // benchmarks that share a plant.
    int nextOrder = 1;

    explicit Plant(Dialect dialect) : databases(dialect, QStringLiteral("kv_bench_generation"))
    {
        fill();
        // kinds is what databases.work() is given in BM_Generation.
        kinds.add(kv::production::OrderGeneration::kind());
    }

    void fill()
    {
        kv::db::Connection& app = *application;
        kv::db::Transaction a(app);
        // Each reference table gets one row with code 1, the code every ORCDET line below uses in
        // CODTAB, CODPRDHOR and CODACERTO.
        app.exec("INSERT INTO TIRAGLIQ (CODIGO, QTD1, QTD2, PRCACAB1A, PRCACAB2A, PRCIMPR1A) "
                 "VALUES (1, 0, 1000000000, 2, 3, 5)");
        app.exec("INSERT INTO PAPEIS (CODIGO, ARTIGO, DESIGNACAO, GRAMAGEM, TIPOCALC) VALUES (1, 'CART', 'Cartolina', "
                 "300, '1')");
        app.exec("INSERT INTO TINTAS (CODIGO, ARTIGO, DESIGNACAO, GRAMAGEM) VALUES (1, 'TINTA', 'Tinta', 2)");
        app.exec("INSERT INTO VERNIZES (CODIGO, ARTIGO, DESIGNACAO, GRAMAGEM) VALUES (1, 'VERNIZ', 'Verniz', 5)");
        app.exec("INSERT INTO CUSTFIXOS (CODIGO, DESIGNACAO, MAOOBRA) VALUES (1, 'Preparação', 'S')");
        app.exec("INSERT INTO MAQUINAS (CODIGO, DESIGNACAO, TIPOMAQUINA, FACTOR1, ACEPASSMIN1) "
                 "VALUES (1, 'Offset', 1, 5000, 0.5)");
        const int types[5] = {8, 2, 3, 10, 1};
        const char* classes[5] = {"MP", "MP", "MP", "MO", "CM"};
        for (int s = 0; s < SubQuotes; ++s) {
            // QTDORC1 is 12 for sub-quote 0 and 6 for sub-quote 1, the quantities the raw
            // benchmark writes into ORDFABDET.
            app.exec("INSERT INTO ORCMAS (CODIGO, SUBCODIGO, DESIGN1, UNIDADE, UNDPLANO, NROCORES, ACABNORMAL, "
                     "SUPERFIMPR, PLNCOMPRIM1, PLNLARGURA1, QTDORC1) VALUES (:C, :S, 'Caixa', 'M', 4, 4, 'S', 50, "
                     "100, 70, :Q)",
                     {{"C", Quote}, {"S", s}, {"Q", 12.0 / (s + 1)}});
            for (int d = 1; d <= Lines; ++d)
                app.exec("INSERT INTO ORCDET (CODIGO, SUBCODIGO, DETAIL, TIPOTABELA, CODTAB, DESIGN, TIPOCUSTO, "
                         "NROPASSAGENS, CODPRDHOR, CODACERTO) VALUES (:C, :S, :D, :T, 1, 'Linha', :K, 1, 1, 1)",
                         {{"C", Quote},
                          {"S", s},
                          {"D", d},
                          {"T", types[(d - 1) % 5]},
                          {"K", QString::fromLatin1(classes[(d - 1) % 5])}});
        }
        // Each database has its own transaction: the application rows commit before the invoicing
        // one opens.
        a.commit();
        kv::db::Transaction i(*invoicing);
        invoicing->exec("INSERT INTO CLIENTES (CODIGO, NOME, SIGLA) VALUES (10, 'Cliente', 'CLI')");
        // The calendar row for Day, the only date the added orders and the generation limits use.
        invoicing->exec("INSERT INTO CALENDARIO (DATA, ANO, DIASEM, TIPODIA, SEMANA) VALUES (:D, '2024', 'Sex', "
                        "'TB', 11)",
                        {{"D", Day.startOfDay()}});
        i.commit();
    }

    // What a run made of the orders from `first` on: the production-order
    // rows by sub-quote and the order lines marked generated.
    void sameResult(benchmark::State& state, int first)
    {
        // Only orders in [first, first + Rows) count, which after a run are the last iteration's.
        const kv::db::Params range{{"F", first}, {"L", first + Rows}};
        // The label holds only the benchmark argument, so both benchmarks with the same argument
        // share it; with 500 rows the query gives 500 rows summing 6,000 for sub-quote 0 and 500
        // summing 3,000 for sub-quote 1.
        kv::bench::sameResult(
            state, QStringLiteral("generation %1").arg(state.range(0)),
            kv::bench::rowsText(application->query("SELECT SUBORC, COUNT(*), SUM(QUANTIDADE) FROM ORDFABDET WHERE "
                                                   "ENCNRO >= :F AND ENCNRO < :L GROUP BY SUBORC ORDER BY SUBORC",
                                                   range))
                + QLatin1Char('|')
                + invoicing
                      ->scalar("SELECT COUNT(*) FROM ENCCLIDET WHERE ENCNRO >= :F AND ENCNRO < :L AND ORDFAB <> 0",
                               range)
                      .toString());
    }

    // Customer orders of one line each, new numbers every run.
    int addLines()
    {
        const int first = nextOrder;
        // All Rows lines go in one invoicing transaction, each with ORDFAB 0, the unmarked state
        // sameResult tells apart by ORDFAB <> 0; every date is Day, inside the limits
        // BM_Generation sets.
        kv::db::Transaction i(*invoicing);
        for (int n = 0; n < Rows; ++n)
            invoicing->exec("INSERT INTO ENCCLIDET (ENCNRO, DETAIL, ANO, SEMANA, DATAENTRG, CLINRO, ARTIGO, UNVEND, "
                            "QTDCAR, TOTENT, ANULA, ORDFAB, ORCNRO, DATEMI, DATAPROD) VALUES (:E, 1, '2024', '11', :D, "
                            "10, 'ART-1', 'MIL', 12, 'N', 'N', 0, :Q, :D, :D)",
                            {{"E", nextOrder++}, {"D", Day.startOfDay()}, {"Q", Quote}});
        i.commit();
        return first;
    }
};

Plant* plantFor(benchmark::State& state) { return kv::bench::plantFor<Plant>(state); }

void BM_Generation(benchmark::State& state)
{
    Plant* plant = plantFor(state);
    // A null plant ends the benchmark before any iteration.
    if (!plant)
        return;
    kv::bench::QuietMessages quiet;
    kv::db::TwoDatabaseWork work = plant->databases.work(plant->kinds);
    kv::production::OrderGeneration generation(*plant->application, *plant->invoicing, work, quiet,
                                               {QStringLiteral("BENCH"), Day, false});
    kv::production::GenerationLimits limits;
    // Issue and delivery windows both hold Day alone, the one date every added line carries.
    limits.issuedFrom = limits.deliveryFrom = Day;
    limits.issuedTo = limits.deliveryTo = Day;
    int first = 0;
    for (auto _ : state) {
        // Adding lines and building the work list stay untimed; only generate() is measured.
        state.PauseTiming();
        first = plant->addLines();
        generation.buildWorkList(generation.openLines(limits));
        state.ResumeTiming();
        // Each order gives one row per sub-quote, so the check expects Rows × SubQuotes, 1,000 at
        // 500 rows; anything else ends the benchmark before the result check.
        if (generation.generate() != Rows * SubQuotes) {
            state.SkipWithError("geração incompleta");
            return;
        }
    }
    // first holds the last iteration's first order.
    plant->sameResult(state, first);
}

// The same rows with bare statements, each row's values bound as generation
// binds them: per work-list row, one transaction
// with both order rows, their consumption rows, the record and the pending
// operation, one with the mark and its journal row, then the pending
// operation cleared.
void BM_Generation_Raw(benchmark::State& state)
{
    Plant* plant = plantFor(state);
    if (!plant)
        return;
    kv::db::Connection& app = *plant->application;
    // Keeps the final iteration's first order for sameResult.
    int last = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int first = plant->addLines();
        last = first;
        state.ResumeTiming();
        // Per order: 54 statements in the application transaction (pending row, order header, then
        // per sub-quote 25 consumption rows and one order row), 2 in the invoicing one and the
        // delete, so 57 × 500 = 28,500 an iteration.
        for (int order = first; order < first + Rows; ++order) {
            // One id ties the pending row, the journal row and the final deletion together.
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            kv::db::Transaction t(app);
            app.exec("INSERT INTO OPERPENDENTE (OPERID, TIPO, DESCRICAO, DADOS, UTIL, DATAHORA) VALUES (:I, 'X', "
                     "'X', '{}', 'BENCH', :T)",
                     {{"I", id}, {"T", QDateTime::currentDateTime()}});
            app.exec("INSERT INTO ORDFABENC (ANO, ENCNRO, ENCDETAIL, SEMANA, ORDNRO, DETAIL) VALUES ('2024', :E, 1, "
                     "'11', :E, 1)",
                     {{"E", order}});
            for (int s = 0; s < SubQuotes; ++s) {
                // Every consumption row binds the same paper values; only order, sub-quote and
                // line number vary.
                for (int d = 1; d <= Lines; ++d)
                    app.exec("INSERT INTO ORCCONSUMOS (ANO, CODIGO, SUBCODIGO, ENCDETAIL, DETAIL, TIPOTABELA, CODTAB, "
                             "DESIGN, UNIDADE, TIPOCUSTO, QTDAPROV, NROPASSAGENS, PRDHOR, ACERTO, CONSUMO, SUPIMPRESS, "
                             "DATAENT, ARTIGO, ENTRADA) VALUES (:ANO, :CODIGO, :SUBCODIGO, :ENCDETAIL, :DETAIL, "
                             ":TIPOTABELA, :CODTAB, :DESIGN, :UNIDADE, :TIPOCUSTO, :QTDAPROV, :NROPASSAGENS, :PRDHOR, "
                             ":ACERTO, :CONSUMO, :SUPIMPRESS, :DATAENT, :ARTIGO, 1)",
                             {{"ANO", "2024"},
                              {"CODIGO", order},
                              {"SUBCODIGO", s},
                              {"ENCDETAIL", 1},
                              {"DETAIL", d},
                              {"TIPOTABELA", 8},
                              {"CODTAB", 1},
                              {"DESIGN", "Cartolina"},
                              {"UNIDADE", "KGS"},
                              {"TIPOCUSTO", "MP"},
                              {"QTDAPROV", 12.0},
                              {"NROPASSAGENS", 0},
                              {"PRDHOR", 0.0},
                              {"ACERTO", 0.0},
                              {"CONSUMO", 1.5},
                              {"SUPIMPRESS", 50.0},
                              {"DATAENT", Day.startOfDay()},
                              {"ARTIGO", "CART"}});
                // ENCNRO is bound to the order number through :ORDNRO, which is the column
                // sameResult's range filters on.
                app.exec("INSERT INTO ORDFABDET (ANO, SEMANA, ORDNRO, SUBORC, DETAIL, ENCNRO, ORCNRO, CLINRO, "
                         "CLISIGLA, ARTIGO, QUANTIDADE, DATAEMI, DATAENT, DATAPROD, SEMANAPROD, QTDPROD, UNVEND, "
                         "PRODUZ, QUANTFINAL, IMPR, NPLANOS, DESIGNACAO, DATENT2, DATENT3, DATENT4, DATENT5, QTD1, "
                         "QTD2, QTD3, QTD4, QTD5, PLNCOMPRIM1, PLNLARGURA1, PLNCOMPRIM2, PLNLARGURA2, COMPRIM, "
                         "LARGURA, ALTURA, NROENT) VALUES (:ANO, :SEMANA, :ORDNRO, :SUBORC, 1, :ORDNRO, :ORCNRO, "
                         ":CLINRO, :CLISIGLA, :ARTIGO, :QUANTIDADE, :DATAEMI, :DATAENT, :DATAENT, :SEMANAPROD, 0, "
                         ":UNVEND, 'N', :QUANTIDADE, 'N', :NPLANOS, :DESIGNACAO, :DATAENT, :DATAENT, :DATAENT, "
                         ":DATAENT, :QUANTIDADE, 0, 0, 0, 0, :PLNCOMPRIM1, :PLNLARGURA1, :PLNCOMPRIM2, :PLNLARGURA2, "
                         ":COMPRIM, :LARGURA, :ALTURA, :NROENT)",
                         {{"ANO", "2024"},
                          {"SEMANA", "11"},
                          {"ORDNRO", order},
                          {"SUBORC", s},
                          {"ORCNRO", Quote},
                          {"CLINRO", 10},
                          {"CLISIGLA", "CLI"},
                          {"ARTIGO", "ART-1"},
                          {"QUANTIDADE", 12.0 / (s + 1)}, // the sub-quote's quantity for the 12 ordered
                          {"DATAEMI", Day.startOfDay()},
                          {"DATAENT", Day.startOfDay()},
                          {"SEMANAPROD", "11"},
                          {"UNVEND", "MIL"},
                          {"NPLANOS", 3000.0},
                          {"DESIGNACAO", "Caixa"},
                          {"PLNCOMPRIM1", 100.0},
                          {"PLNLARGURA1", 70.0},
                          {"PLNCOMPRIM2", 0.0},
                          {"PLNLARGURA2", 0.0},
                          {"COMPRIM", 0.0},
                          {"LARGURA", 0.0},
                          {"ALTURA", 0.0},
                          {"NROENT", 1}});
            }
            // The application rows commit before the invoicing mark begins, so the two databases
            // change in turn, never in one transaction.
            t.commit();
            kv::db::Connection& inv = *plant->invoicing;
            kv::db::Transaction mark(inv);
            inv.exec("INSERT INTO OPERDIARIO (OPERID, TIPO, ESTADO, DATAHORA) VALUES (:I, 'X', 'C', :T)",
                     {{"I", id}, {"T", QDateTime::currentDateTime()}});
            // Setting ORDFAB to the order's number is the mark sameResult counts as ORDFAB <> 0.
            inv.exec("UPDATE ENCCLIDET SET ORDFAB = :E WHERE ANO = '2024' AND SEMANA = '11' AND ENCNRO = :E AND "
                     "DETAIL = 1",
                     {{"E", order}});
            mark.commit();
            // The pending row is deleted only after the mark commits, outside any explicit
            // transaction.
            app.exec("DELETE FROM OPERPENDENTE WHERE OPERID = :I", {{"I", id}});
        }
    }
    plant->sameResult(state, last);
}

// Each benchmark runs for argument 0 and 1, the value plantFor is handed with the state and
// sameResult's label shows.
BENCHMARK(BM_Generation)->Arg(0)->Arg(1)->Iterations(kv::bench::iterations(1))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generation_Raw)->Arg(0)->Arg(1)->Iterations(kv::bench::iterations(1))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!kv::bench::initialize(argc, argv))
        return 1;
    kv::bench::run();
    // The plants are cleared here, before benchmark shutdown and while the QCoreApplication still
    // exists.
    kv::bench::plants<Plant>().clear();
    benchmark::Shutdown();
    return kv::bench::finish();
}
