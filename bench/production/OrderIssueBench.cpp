// An issue run of 200 production-order items in two copies: the user's queue
// filled with the slots marked, the documents' rows read for the whole queue,
// the four documents rendered for the preview, the queue emptied; against the
// same four documents rendered over the same rows prepared in memory.
#include "support/ShortPass.h"
#include "production/core/OrderDocuments.h"
#include "production/core/OrderIssue.h"
#include "production/print/OrderDocumentReports.h"
#include "platform/report/ReportRegistry.h"

#include "support/EmbeddedDatabase.h"

#include <QDateTime>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <memory>

using namespace kv::production;

namespace {

const int Items = kv::bench::size(200, 5);
const QStringList Copies{"Produção", "Qualidade"};
const QDate IssueDay(2024, 3, 15);
const QString User = QStringLiteral("ANA");

// Each plant holds two embedded databases, which carry only the tables listed with them. The
// constructor fills both databases and reads the documents' rows once. Both benchmarks then share
// that one plant.
struct IssuePlant {
    kv::bench::EmbeddedDatabase application{QStringLiteral("aplicacao.db"),
                                            kv::schema::Database::Application,
                                            {"ORDFABDET", "ORCCONSUMOS", "ORCMAS", "PAPEIS", "ORDFABIMPR"}};
    kv::bench::EmbeddedDatabase invoicing{
        QStringLiteral("facturacao.db"), kv::schema::Database::Invoicing, {"ENCCLIMAS", "CODPOSTAL"}};
    std::vector<IssueItem> items;
    OrderDocumentData inMemory;

    // The application rows are written first and committed, and only then the invoicing rows. Each
    // connection keeps its own transaction. The queue and the read at the end need both sets of
    // rows to be present.
    IssuePlant()
    {
        kv::db::Connection& app = *application.connection;
        const QDateTime day(IssueDay, QTime(0, 0));
        kv::db::Transaction tx(app);
        // Code 7 is the same code that every consumption line names in CODTAB, so each line finds
        // this paper.
        app.exec("INSERT INTO PAPEIS (CODIGO, DESIGNACAO, GRAMAGEM, TIPOPAP) VALUES (7, 'Cartolina 350', 350, 'C')");
        // Each order n has one ORDFABDET row with every date on the issue day and IMPR set to 'N'.
        // It also gets one ORCMAS row, whose postal code matches the CODPOSTAL row in the
        // invoicing database, and seven consumption lines.
        for (int n = 1; n <= Items; ++n) {
            app.exec("INSERT INTO ORDFABDET (ANO, SEMANA, ORDNRO, SUBORC, DETAIL, ENCNRO, ORCNRO, CLINRO, CLISIGLA, "
                     "ARTIGO, DESIGNACAO, QUANTIDADE, DATAEMI, DATAENT, DATENT2, DATENT3, DATENT4, DATENT5, DATAPROD, "
                     "PRODUZ, IMPR, REPETICAO, TAMPA, CAIXA, QTD1, QTDPLT1A, QTDPLT1B) VALUES ('2024', '11', :N, 0, "
                     "1, :N, :N, 10, 'CLI10', 'ART-A', 'Caixa', 3000, :D, :D, :D, :D, :D, :D, :D, 'N', 'N', 'N', "
                     "'S', 'S', 3000, 4, 30)",
                     {{"N", n}, {"D", day}});
            app.exec("INSERT INTO ORCMAS (CODIGO, SUBCODIGO, NOME, CODPOSTAL, DESIGN1, NOSREF) VALUES (:N, 0, "
                     "'Cliente', '4000-001', 'Caixa', 'ART-A')",
                     {{"N", n}});
            // Each entry holds three things: the cost type, the table type (which is turned into
            // an int for TIPOTABELA) and the designation.
            const char* lines[][3] = {{"MP", "8", "Cartolina 350"},  {"MP", "9", "Tinta"},  {"CM", "12", "Impressora"},
                                      {"CM", "12", "Cortante"},      {"PS", "5", "Verniz"}, {"MO", "20", "Colagem"},
                                      {"EM", "20", "Caixa exterior"}};
            int detail = 0;
            for (const auto& line : lines)
                app.exec("INSERT INTO ORCCONSUMOS (ANO, CODIGO, SUBCODIGO, ENCDETAIL, DETAIL, TIPOCUSTO, TIPOTABELA, "
                         "CODTAB, DESIGN, CONSUMO, ENTRADA) VALUES ('2024', :N, 0, 1, :L, :T, :K, 7, :S, 1.3, 1)",
                         {{"N", n},
                          {"L", ++detail},
                          {"T", line[0]},
                          {"K", QString::fromLatin1(line[1]).toInt()},
                          {"S", QString::fromUtf8(line[2])}});
            // One issue item is added for each order just inserted, with the same year, week and
            // order number.
            items.push_back({"2024", "11", n, 1, 0});
        }
        tx.commit();
        kv::db::Connection& inv = *invoicing.connection;
        kv::db::Transaction itx(inv);
        inv.exec("INSERT INTO CODPOSTAL (CODPOSTAL, LOCALIDADE) VALUES ('4000-001', 'PORTO')");
        for (int n = 1; n <= Items; ++n)
            inv.exec("INSERT INTO ENCCLIMAS (ENCNRO, VOSENC, CLINOM) VALUES (:N, 'PO', 'Cliente')", {{"N", n}});
        itx.commit();

        // The rows the documents print, read once and kept for the in-memory run.
        OrderIssue issue(app, User, IssueModel::Detail);
        issue.queue(items, Copies);
        inMemory = readOrderDocuments(app, inv, User);
        issue.emptyQueue();
        // Every order's printed flag goes back to the 'N' it was inserted with, so the first timed
        // run starts from the same rows as a fresh fill.
        app.exec("UPDATE ORDFABDET SET IMPR = 'N'");
    }
};

// The plant lives in a function static, but main builds it and resets it, so it exists only
// between initialization and the benchmark library's shutdown.
std::unique_ptr<IssuePlant>& issuePlant()
{
    static std::unique_ptr<IssuePlant> plant;
    return plant;
}

const DocumentLook Look{QStringLiteral("Cartonagem do Vale, Lda"), QStringLiteral("Rodapé"), {}};

// Every iteration runs the whole issue: it fills the queue for both copies, reads the rows,
// renders and empties the queue. The page count kept after the loop comes from the last iteration.
void BM_OrderIssueRun(benchmark::State& state)
{
    IssuePlant& plant = *issuePlant();
    kv::db::Connection& app = *plant.application.connection;
    int pages = 0;
    for (auto _ : state) {
        OrderIssue issue(app, User, IssueModel::Detail);
        issue.queue(plant.items, Copies);
        const OrderDocumentData data = readOrderDocuments(app, *plant.invoicing.connection, User);
        const kv::report::Document document = OrderDocumentReports::render({data, Look});
        pages = document.pageCount();
        benchmark::DoNotOptimize(pages);
        issue.emptyQueue();
        // The items are listed once: a later run marks them again (as a reprint does), the same writes.
    }
    kv::bench::sameResult(state, QStringLiteral("pages"), pages);
}
BENCHMARK(BM_OrderIssueRun)->Unit(benchmark::kMillisecond)->MinTime(kv::bench::minTime(1.0));

// This one only renders the rows kept at construction. The difference from the full run is the
// cost of the queue, the reads and the emptying.
void BM_OrderIssueMemory(benchmark::State& state)
{
    IssuePlant& plant = *issuePlant();
    int pages = 0;
    for (auto _ : state) {
        const kv::report::Document document = OrderDocumentReports::render({plant.inMemory, Look});
        pages = document.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    kv::bench::sameResult(state, QStringLiteral("pages"), pages);
}
BENCHMARK(BM_OrderIssueMemory)->Unit(benchmark::kMillisecond)->MinTime(kv::bench::minTime(1.0));

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (!kv::bench::initialize(argc, argv))
        return 1;
    // The documents are built from the program's report registry, as the issue form builds them.
    kv::production::registerOrderDocumentReports(kv::report::ReportRegistry::program());
    // The plant is built only after initialization succeeds and the reports are registered, so a
    // failed start does no fill.
    issuePlant() = std::make_unique<IssuePlant>();
    kv::bench::run();
    // The plant is released before shutdown, while the application object still exists.
    issuePlant().reset();
    benchmark::Shutdown();
    return kv::bench::finish();
}
