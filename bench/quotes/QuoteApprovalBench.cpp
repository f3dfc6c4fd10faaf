// Approving a quote of five sub-quotes of 30 cost lines as a customer order of
// two deliveries (the quote read and worked out again, every check, the quote
// marks, the pending record, the order and its counter across the two
// databases) against raw statements reading and writing the same rows, on
// both engines.
#include "support/ShortPass.h"
#include "quotes/approval/core/QuoteApproval.h"
#include "support/TwoDatabases.h"

#include "platform/db/Connection.h"
#include "platform/notify/MessageSink.h"
#include "schema/DemoInstallation.h"
#include "support/BenchDatabase.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace kv::quotes::approval;
using kv::db::Dialect;

namespace {

// Times a full quote approval through the library against the same reads and writes sent as plain
// statements. Plant fills both databases once, loads the cost tables and registers the approval
// kind. Its nextOrder is advanced by every request(), so each iteration writes a new order.
// BM_Approval runs prepare and then save in each iteration. BM_Approval_Raw prepares once outside
// the loop and turns the prepared header and lines into INSERTs with insertOf, then replays the
// reads and writes each time. Both sides end in Plant::sameResult, which reads the last order and
// the quote's marks for comparison.
constexpr int SubQuotes = 5;
constexpr int Lines = 30;
constexpr int Quote = 900;
const QDate OrderDay(2024, 3, 15);

struct Plant {
    kv::bench::TwoDatabases databases;
    // Copied from databases, which is declared first and therefore already constructed.
    std::shared_ptr<kv::db::Connection> application = databases.application;
    std::shared_ptr<kv::db::Connection> invoicing = databases.invoicing;
    kv::calculation::CostTables tables;
    kv::db::TwoDatabaseKinds kinds;
    // The next order number to hand out. sameResult reads the order at nextOrder - 1.
    int nextOrder = 1;

    // fill must come before CostTables::load, which reads the cost tables fill has just written.
    explicit Plant(Dialect dialect) : databases(dialect, QStringLiteral("kv_bench_approval"))
    {
        fill();
        tables = kv::calculation::CostTables::load(*application);
        kinds.add(approvalKind());
    }

    void fill()
    {
        kv::db::Connection& app = *application;
        kv::db::Connection& inv = *invoicing;
        kv::db::Transaction a(app);
        app.exec("INSERT INTO ORCPARGER (CODIGO, TIPINCID1, TIPINCID2) VALUES (1, 'P', 'C')");
        app.exec("INSERT INTO TIRAGLIQ (CODIGO, QTD1, QTD2, PRCACAB1A, PRCACAB2A, PRCIMPR1A, PRCIMPR2A) "
                 "VALUES (1, 0, 1000000000, 2, 3, 5, 7)");
        app.exec("INSERT INTO PAPEIS (CODIGO, DESIGNACAO, GRAMAGEM, PRECO, TIPOCALC) VALUES (1, 'Cartolina', 300, "
                 "0.8, '1')");
        app.exec("INSERT INTO TINTAS (CODIGO, DESIGNACAO, GRAMAGEM, PRECO) VALUES (1, 'Tinta', 2, 10)");
        app.exec("INSERT INTO VERNIZES (CODIGO, DESIGNACAO, GRAMAGEM, PRECO) VALUES (1, 'Verniz', 5, 4)");
        app.exec("INSERT INTO CUSTFIXOS (CODIGO, DESIGNACAO, PRECO, MAOOBRA) VALUES (1, 'Preparação', 25, 'S')");
        app.exec("INSERT INTO MAQUINAS (CODIGO, DESIGNACAO, TIPOMAQUINA, NROCORES, CUSTOHORA, FACTOR1, ACEPASSMIN1, "
                 "ACEPASSMIN2) VALUES (1, 'Offset', 1, 4, 60, 5000, 0.5, 0.25)");
        // Pairs of TIPOTABELA and CODTAB, cycled over the lines of each sub-quote.
        const int types[5][2] = {{8, 1}, {2, 1}, {3, 1}, {10, 1}, {1, 1}};
        for (int s = 0; s < SubQuotes; ++s) {
            // QTDORC1 = 12 / (s + 1), which gives 12, 6, 4, 3 and 2.4 for the five sub-quotes.
            app.exec("INSERT INTO ORCMAS (CODIGO, SUBCODIGO, UNIDADE, UNDPLANO, NROCORES, ACABNORMAL, SUPERFIMPR, "
                     "PLNCOMPRIM1, PLNLARGURA1, QTDORC1) VALUES (:C, :S, 'M', 4, 4, 'S', 50, 100, 70, :Q)",
                     {{"C", Quote}, {"S", s}, {"Q", 12.0 / (s + 1)}});
            for (int d = 1; d <= Lines; ++d) {
                // Detail d takes pair (d - 1) % 5, so each of the five table types appears six
                // times in thirty lines.
                const auto& t = types[(d - 1) % 5];
                app.exec("INSERT INTO ORCDET (CODIGO, SUBCODIGO, DETAIL, TIPOTABELA, CODTAB, PRECO, NROPASSAGENS, "
                         "CODPRDHOR, CODACERTO) VALUES (:C, :S, :D, :T, :K, 1, 1, 1, 1)",
                         {{"C", Quote}, {"S", s}, {"D", d}, {"T", t[0]}, {"K", t[1]}});
            }
        }
        // Sub-quote 99 carries the customer, reference, description and seller, starting
        // unapproved with no quantity awarded.
        app.exec("INSERT INTO ORCMAS (CODIGO, SUBCODIGO, UNIDADE, QTDORC1, CLINRO, NOME, NOSREF, DESIGN1, VNDNRO, "
                 "PRCCOM1, PRCCOM2, APROVADO, QTDADJUD) VALUES (:C, 99, 'M', 12, 10, 'Cliente', 'ART-1', 'Caixa', 1, "
                 "5, 2, 'N', 0)",
                 {{"C", Quote}});
        a.commit();
        kv::db::Transaction i(inv);
        // The order counter of 2024 starts at 0.
        inv.exec("INSERT INTO PARGER (ANO, PRC_DECIMAIS) VALUES ('2024', 2)");
        inv.exec(
            "INSERT INTO ENCPARGER (ANO, ENCNRO1, ENCNRO2, ENCNRO3, ENCNRO4, ENCNRO5) VALUES ('2024', 0, 0, 0, 0, 0)");
        i.commit();
        // The rest of the working year as a demo company has it, the calendar
        // of the year and the next included: what the approval checks of a
        // date is what the program's own rows hold.
        kv::schema::DemoInstallation::addYear(inv, kv::schema::Database::Invoicing, OrderDay.year());
        kv::db::Transaction more(inv);
        // The postal code, customer 10 and article ART-1 are the ones request() names.
        inv.exec("INSERT INTO CODPOSTAL (CODPOSTAL, LOCALIDADE, PAIS) VALUES ('4000-123', 'PORTO', 'PORTUGAL')");
        inv.exec("INSERT INTO CLIENTES (CODIGO, NOME, MORADA1, CODPOSTAL, CNDPGT, NIF) VALUES (10, 'Cliente', "
                 "'Rua 1', '4000-123', 1, '500100200')");
        inv.exec("INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, UNVENDA, COMPRIM, LARGURA, ALTURA) VALUES ('ART-1', "
                 "'Caixa', 'MIL', 30, 20, 10)");
        more.commit();
    }

    // The last order written, its number left out, and the quote's marks.
    void sameResult(benchmark::State& state)
    {
        // The number the last iteration used.
        const kv::db::Params last{{"N", nextOrder - 1}};
        // The number, and the moment the order was opened.
        const QStringList number{QStringLiteral("ENCNRO"), QStringLiteral("DATAABERTURA"),
                                 QStringLiteral("HORAABERTURA")};
        // The key names only the engine, so the library run and the raw run on one engine are
        // compared. The marks compared leave out DATADJUD and ENCNRO.
        kv::bench::sameResult(
            state, QStringLiteral("approval ") + QString::fromStdString(state.range(0) == 0 ? "sqlite" : "pg"),
            kv::bench::rowsText(invoicing->query("SELECT * FROM ENCCLIMAS WHERE ENCNRO = :N", last), number)
                + QLatin1Char('|')
                + kv::bench::rowsText(invoicing->query("SELECT * FROM ENCCLIDET WHERE ENCNRO = :N ORDER BY 2", last),
                                      number)
                + QLatin1Char('|')
                + kv::bench::rowsText(application->query("SELECT SUBCODIGO, CLINRO, NOSREF, VALORADJUD, MARGEMVALOR, "
                                                         "MARGEMPRC, QTDADJUD, PRECOADJUD, ANO, SEMANA, APROVADO "
                                                         "FROM ORCMAS WHERE CODIGO = :C ORDER BY SUBCODIGO",
                                                         {{"C", Quote}})));
    }

    // Each call uses up one order number. Its deliveries, 8 on the order day and 4 a week later,
    // add up to 12.
    OrderRequest request()
    {
        OrderRequest r;
        r.quoteNumber = Quote;
        r.customer = 10;
        r.article = QStringLiteral("ART-1");
        r.orderNumber = nextOrder++;
        r.orderDate = OrderDay;
        r.deliveries[0] = {OrderDay, 8};
        r.deliveries[1] = {OrderDay.addDays(7), 4};
        r.input = {12, 150, false, true};
        return r;
    }
};

Plant* plantFor(benchmark::State& state) { return kv::bench::plantFor<Plant>(state); }

void BM_Approval(benchmark::State& state)
{
    Plant* plant = plantFor(state);
    if (!plant)
        return;
    kv::bench::QuietMessages quiet;
    QuoteApproval approval(*plant->application, *plant->invoicing, quiet,
                           {QStringLiteral("BENCH"), OrderDay, QStringLiteral("2024"), 2});
    kv::db::TwoDatabaseWork work = plant->databases.work(plant->kinds);
    for (auto _ : state) {
        const auto prepared = approval.prepare(plant->request(), plant->tables);
        // The first refused prepare or save marks the benchmark as failed and stops its loop
        // before the comparison.
        if (!prepared || approval.save(work, *prepared).status != ApprovalSave::Status::Approved) {
            state.SkipWithError("aprovação recusada");
            return;
        }
    }
    plant->sameResult(state);
}

// An INSERT of every column of `row`, and its values as parameters.
std::pair<QString, kv::db::Params> insertOf(const QString& table, const QVariantMap& row)
{
    // QVariantMap iterates in key order, the same order row.keys() returns, so the column list and
    // the markers line up.
    QStringList markers;
    kv::db::Params params;
    for (auto it = row.begin(); it != row.end(); ++it) {
        markers << QLatin1Char(':') + it.key();
        params.set(it.key(), it.value());
    }
    return {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, row.keys().join(QStringLiteral(", ")), markers.join(QStringLiteral(", "))),
            params};
}

// The statements an approval sends, bare and in the same transactions: the
// checks and reads of the quote, customer, postal code, article, calendar and
// counters; the quote's previous marks read and its rows marked with the
// pending record; the journal row, the counter raised, the order and its two
// lines of every column, the pending record cleared. The order's rows are
// those of one prepared approval, so both sides write the same values; what
// this side leaves out is the working out of the quote.
void BM_Approval_Raw(benchmark::State& state)
{
    Plant* plant = plantFor(state);
    if (!plant)
        return;
    kv::db::Connection& app = *plant->application;
    kv::db::Connection& inv = *plant->invoicing;
    kv::bench::QuietMessages quiet;
    QuoteApproval approval(app, inv, quiet, {QStringLiteral("BENCH"), OrderDay, QStringLiteral("2024"), 2});
    // request() still advances nextOrder, so the loop's first number is one past the one it gave
    // here.
    OrderRequest model = plant->request();
    model.orderNumber = 999999; // the order's values only; never written
    // Prepared once, outside the timed loop. The raw side reuses these rows in every iteration.
    const auto prepared = approval.prepare(model, plant->tables);
    if (!prepared) {
        state.SkipWithError("aprovação recusada");
        return;
    }
    // The INSERT text and its parameters are built once. Only ENCNRO is set again in each
    // iteration.
    const auto [headerSql, headerParams] = insertOf(QStringLiteral("ENCCLIMAS"), prepared->header);
    std::vector<std::pair<QString, kv::db::Params>> lines;
    for (const QVariant& line : prepared->lines)
        lines.push_back(insertOf(QStringLiteral("ENCCLIDET"), line.toMap()));
    // The pending record's data: the order's rows and the quote rows' marks before.
    const kv::db::QueryResult before =
        app.query("SELECT SUBCODIGO, CLINRO, NOSREF, VALORADJUD, MARGEMVALOR, MARGEMPRC, DATADJUD, QTDADJUD, "
                  "PRECOADJUD, ANO, SEMANA, ENCNRO, APROVADO FROM ORCMAS WHERE CODIGO = :C",
                  {{"C", Quote}});
    // Each quote row becomes a map from column name to value, the shape the pending record stores
    // as previous.
    QVariantList previous;
    for (const auto& row : before.rows) {
        QVariantMap marks;
        for (qsizetype c = 0; c < before.columns.size(); ++c)
            marks.insert(before.columns[c], row[static_cast<std::size_t>(c)]);
        previous << marks;
    }
    // Built once, so every iteration stores the same pending text. Only its id changes.
    const QString pendingData =
        QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap({{QStringLiteral("header"), prepared->header},
                                                                     {QStringLiteral("lines"), prepared->lines},
                                                                     {QStringLiteral("previous"), previous}}))
                              .toJson(QJsonDocument::Compact));
    const kv::db::Params quote{{"C", Quote}};
    const kv::db::Params year{{"ANO", QStringLiteral("2024")}};
    // The quote's margin the approval worked out, which its marks carry.
    const QVariantMap firstLine = prepared->lines.value(0).toMap();
    const QVariant margin = firstLine.value(QStringLiteral("MARGEMVALOR"));
    const QVariant marginShare = firstLine.value(QStringLiteral("MARGEMPRC"));
    for (auto _ : state) {
        // A fresh number in each iteration, so no order is written twice.
        const int number = plant->nextOrder++;
        const kv::db::Params order{{"N", number}};
        // The checks and reads of "Confir".
        benchmark::DoNotOptimize(inv.scalar("SELECT ENCNRO1 FROM ENCPARGER WHERE ANO = :ANO", year));
        benchmark::DoNotOptimize(inv.scalar("SELECT ENCNRO FROM ENCCLIMAS WHERE ENCNRO = :N", order));
        benchmark::DoNotOptimize(inv.scalar("SELECT ANO FROM ENCPARGER WHERE ANO = :ANO", year));
        benchmark::DoNotOptimize(inv.query("SELECT TIPODIA, SEMANA FROM CALENDARIO WHERE DATA >= :F AND DATA < :T",
                                           {{"F", OrderDay.startOfDay()}, {"T", OrderDay.addDays(1).startOfDay()}}));
        // Each delivery's date.
        for (const QDate& day : {OrderDay, OrderDay.addDays(7)})
            benchmark::DoNotOptimize(
                inv.query("SELECT ANO, SEMANA, DIASEM, TIPODIA FROM CALENDARIO WHERE DATA >= :F AND DATA < :T",
                          {{"F", day.startOfDay()}, {"T", day.addDays(1).startOfDay()}}));
        benchmark::DoNotOptimize(inv.scalar("SELECT ENCNRO FROM ENCCLIMAS WHERE ENCNRO = :N", order));
        benchmark::DoNotOptimize(
            app.query("SELECT NOME, DESIGN1, VNDNRO FROM ORCMAS WHERE CODIGO = :C AND SUBCODIGO = 99", quote));
        benchmark::DoNotOptimize(inv.query("SELECT MORADA1, MORADA2, CODPOSTAL, CNDPGT, SIGLANIF, NIF, AGENTE, "
                                           "METEXPEDICAO, CODDES, DESFIX, ISEIVA, MOEDA, FORMA FROM CLIENTES "
                                           "WHERE CODIGO = 10"));
        benchmark::DoNotOptimize(inv.query("SELECT PAIS FROM CODPOSTAL WHERE CODPOSTAL = '4000-123'"));
        benchmark::DoNotOptimize(
            inv.query("SELECT UNVENDA, COMPRIM, LARGURA, ALTURA, VOSREF FROM ARTIGOSCLS WHERE CODIGO = 'ART-1'"));
        benchmark::DoNotOptimize(
            app.query("SELECT SUBCODIGO, UNIDADE, UNDPLANO, NROCORES, ACABNORMAL, RELEVO, SUPERFIMPR, PESOJANELAS, "
                      "PLNCOMPRIM1, PLNLARGURA1, PLNCOMPRIM2, PLNLARGURA2, QTDORC1 FROM ORCMAS "
                      "WHERE CODIGO = :C AND SUBCODIGO <> 99 ORDER BY SUBCODIGO",
                      quote));
        benchmark::DoNotOptimize(
            app.query("SELECT SUBCODIGO, DETAIL, TIPOTABELA, CODTAB, PRECO, PERC, QUANTID, NROPASSAGENS, CODPRDHOR, "
                      "CODACERTO FROM ORCDET WHERE CODIGO = :C AND SUBCODIGO <> 99 ORDER BY SUBCODIGO, DETAIL",
                      quote));
        // The quote marked, with the pending record.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // VALOR is QTD times PRECO: 12 × 150 = 1800.
        const kv::db::Params marks{{"C", Quote},
                                   {"CLINRO", 10},
                                   {"NOSREF", "ART-1"},
                                   {"VALOR", 1800.0},
                                   {"MARGEM", margin},
                                   {"PRC", marginShare},
                                   {"DATA", OrderDay.startOfDay()},
                                   {"QTD", 12.0},
                                   {"PRECO", 150.0},
                                   {"ANO", "2024"},
                                   {"SEMANA", "11"},
                                   {"N", number}};
        {
            // The previous marks are read, the quote rows updated and the pending record inserted
            // in one application transaction.
            kv::db::Transaction tx(app, kv::db::TransactionMode::Write);
            benchmark::DoNotOptimize(app.query("SELECT SUBCODIGO, CLINRO, NOSREF, VALORADJUD, MARGEMVALOR, "
                                               "MARGEMPRC, DATADJUD, QTDADJUD, PRECOADJUD, ANO, SEMANA, ENCNRO, "
                                               "APROVADO FROM ORCMAS WHERE CODIGO = :C",
                                               quote));
            app.exec("UPDATE ORCMAS SET CLINRO = :CLINRO, NOSREF = :NOSREF, VALORADJUD = :VALOR, MARGEMVALOR = "
                     ":MARGEM, MARGEMPRC = :PRC, DATADJUD = :DATA, ANO = :ANO, SEMANA = :SEMANA, ENCNRO = :N "
                     "WHERE CODIGO = :C AND SUBCODIGO <> 99",
                     marks);
            app.exec("UPDATE ORCMAS SET NOSREF = :NOSREF, CLINRO = :CLINRO WHERE CODIGO = :C AND SUBCODIGO = 99",
                     marks);
            // Only touches row 99 while it is not yet 'S'. Once the first iteration approves it,
            // the statement matches no row. DATADJUD is kept if a quantity was already awarded.
            app.exec("UPDATE ORCMAS SET DATADJUD = CASE WHEN COALESCE(QTDADJUD, 0) = 0 THEN :DATA ELSE DATADJUD "
                     "END, QTDADJUD = :QTD, PRECOADJUD = :PRECO, VALORADJUD = :VALOR, MARGEMVALOR = :MARGEM, "
                     "MARGEMPRC = :PRC, ANO = :ANO, SEMANA = :SEMANA, ENCNRO = :N, APROVADO = 'S' "
                     "WHERE CODIGO = :C AND SUBCODIGO = 99 AND (APROVADO IS NULL OR APROVADO <> 'S')",
                     marks);
            app.exec("INSERT INTO OPERPENDENTE (OPERID, TIPO, DESCRICAO, DADOS, UTIL, DATAHORA) VALUES (:I, "
                     "'ORC.APROVACAO', 'Aprovação', :D, 'BENCH', :T)",
                     {{"I", id}, {"D", pendingData}, {"T", QDateTime::currentDateTime()}});
            tx.commit();
        }
        // The order with the journal row, the number claimed against the counter.
        benchmark::DoNotOptimize(inv.query("SELECT ESTADO, MOTIVO FROM OPERDIARIO WHERE OPERID = :I", {{"I", id}}));
        {
            kv::db::Transaction tx(inv, kv::db::TransactionMode::Write);
            // ON CONFLICT DO NOTHING keeps an existing journal row for this id instead of failing.
            inv.exec("INSERT INTO OPERDIARIO (OPERID, TIPO, DESCRICAO, UTIL, DATAHORA, ESTADO, MOTIVO) VALUES (:I, "
                     "'ORC.APROVACAO', 'Aprovação', 'BENCH', :T, 'C', NULL) ON CONFLICT (OPERID) DO NOTHING",
                     {{"I", id}, {"T", QDateTime::currentDateTime()}});
            // Raises the counter but never lowers it. For example, ENCNRO1 = 5 with N = 3 stays 5,
            // and ENCNRO1 = 2 with N = 3 becomes 3.
            inv.exec("UPDATE ENCPARGER SET ENCNRO1 = CASE WHEN COALESCE(ENCNRO1, 0) < :N THEN :N ELSE ENCNRO1 END "
                     "WHERE ANO = '2024'",
                     order);
            benchmark::DoNotOptimize(inv.scalar("SELECT 1 FROM ENCCLIMAS WHERE ENCNRO = :N", order));
            // Copies the prebuilt parameters, so they keep the model's values for the next
            // iteration.
            kv::db::Params header = headerParams;
            header.set(QStringLiteral("ENCNRO"), number);
            inv.exec(headerSql, header);
            for (const auto& [sql, values] : lines) {
                kv::db::Params line = values;
                line.set(QStringLiteral("ENCNRO"), number);
                inv.exec(sql, line);
            }
            tx.commit();
        }
        benchmark::DoNotOptimize(inv.query("SELECT ESTADO, MOTIVO FROM OPERDIARIO WHERE OPERID = :I", {{"I", id}}));
        // The pending record is cleared after the order's transaction has committed, outside any
        // explicit transaction.
        app.exec("DELETE FROM OPERPENDENTE WHERE OPERID = :I", {{"I", id}});
    }
    plant->sameResult(state);
}

// The argument selects the engine, and sameResult turns it into the sqlite or pg key.
BENCHMARK(BM_Approval)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Approval_Raw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!kv::bench::initialize(argc, argv))
        return 1;
    kv::bench::run();
    // Here the plants are released before benchmark::Shutdown.
    kv::bench::plants<Plant>().clear();
    benchmark::Shutdown();
    return kv::bench::finish();
}
