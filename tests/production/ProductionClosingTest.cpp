// The closing of production orders across the two databases: one document
// per run, the orders' changes, the consumed quantities, refusals and
// failures at each step finished by the next run, and a second workstation.

#include "production/StockFixture.h"
#include "platform/db/NamedRows.h"

#include "support/DatabaseLog.h"
#include "support/Engines.h"
#include "support/ServerAway.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <latch>
#include <optional>
#include <thread>

namespace kv::production::test {
namespace {

using kv::test::Engine;

// Model "T": an issue of the board and the entry of the finished box.
ClosingOrder wholeOrder(int number, double produced = 500)
{
    // Ticked order of year 2024, detail 1, whose two movements are an issue of 12.5 of CART-1 and
    // an entry of the produced quantity of CAIXA-1, both carrying the order number.
    ClosingOrder order;
    order.year = "2024";
    order.orderNumber = number;
    order.detail = 1;
    order.ticked = true;
    order.produced = produced;
    // The first test shows CART-1 posted as SAI and CAIXA-1 as ENT, in this order.
    order.movements = {{"CART-1", 12.5, 10, 1, 5, number, StockFixture::Day},
                       {"CAIXA-1", produced, 20, 2, 5, number, StockFixture::Day}};
    return order;
}

// Slot order of week 12: listed is what the closing list showed as made so far and produced what
// this run adds; a board consumption and its movement exist only when consumed is non-zero.
ClosingOrder slotOrder(int number, double listed, double produced, double consumed, bool ticked = false)
{
    ClosingOrder order;
    order.year = "2024";
    order.week = "12";
    order.orderNumber = number;
    order.detail = 1;
    order.ticked = ticked;
    order.produced = produced;
    order.listedProduced = listed;
    if (consumed != 0) {
        order.consumptions = {{1, "CART-1", consumed}};
        order.movements = {{"CART-1", consumed, 10, 1, 5, number, StockFixture::Day}};
    }
    return order;
}

int count(kv::db::Connection& db, const QString& sql) { return db.scalar(sql).toInt(); }

class ProductionClosingTest : public ::testing::TestWithParam<Engine> {};

TEST_P(ProductionClosingTest, WholeOrdersGoIntoOneDocumentAndAreMarkedPosted)
{
    KV_SKIP_WITHOUT(GetParam());
    StockFixture f(GetParam());
    f.addWholeOrder(501);
    f.addWholeOrder(502);
    std::vector<int> progress;
    ProductionClosing closing = f.closing(ClosingModel::WholeOrders);
    // The callback gets a percentage after each order: 50 and then 100 for two orders.
    const ClosingOutcome outcome =
        closing.run({wholeOrder(501), wholeOrder(502, 300)}, [&](int percent) { progress.push_back(percent); });

    EXPECT_FALSE(outcome.stopped);
    // Both orders share document 901, the first number after the counter's 900, and the counter is
    // left at it.
    EXPECT_EQ(outcome.document, StockFixture::FirstDocument);
    EXPECT_EQ(outcome.closed, 2);
    EXPECT_EQ(progress, (std::vector<int>{50, 100}));
    EXPECT_EQ(f.counter(), StockFixture::FirstDocument);
    const kv::db::NamedRows lines(
        f.invoicing().query("SELECT DOCNRO, DETAIL, ARTNRO, TRSTIP, ORDFAB FROM STKMOV ORDER BY DETAIL"));
    ASSERT_EQ(lines.size(), 4u);
    // Lines are numbered 1 to 4 in list order, each order's board issue before its box entry.
    const char* expected[] = {"901|1|CART-1|SAI|501", "901|2|CAIXA-1|ENT|501", "901|3|CART-1|SAI|502",
                              "901|4|CAIXA-1|ENT|502"};
    for (std::size_t i = 0; i < 4; ++i) {
        QStringList values;
        for (const QVariant& v : lines[i].values())
            values << v.toString();
        EXPECT_EQ(values.join('|'), expected[i]);
    }
    // CAIXA-1 gains 500 + 300 = 800 and CART-1 loses two issues of 12.5, ending at 75.
    EXPECT_DOUBLE_EQ(f.value(f.invoicing(), "SELECT EXIQTD FROM ARTIGOSCLS WHERE CODIGO = 'CAIXA-1'").toDouble(), 800);
    EXPECT_DOUBLE_EQ(f.value(f.invoicing(), "SELECT EXIQTD FROM ARTIGOSCLS WHERE CODIGO = 'CART-1'").toDouble(), 75);
    // Each closed order has PRODUZ and ACTSTK 'S', no pending operation remains and each order
    // writes one journal row in state 'C'.
    EXPECT_EQ(count(f.application(), "SELECT COUNT(*) FROM ORDFABRICO WHERE PRODUZ = 'S' AND ACTSTK = 'S'"), 2);
    EXPECT_EQ(count(f.application(), "SELECT COUNT(*) FROM OPERPENDENTE"), 0);
    EXPECT_EQ(count(f.invoicing(), "SELECT COUNT(*) FROM OPERDIARIO WHERE ESTADO = 'C'"), 2);
    EXPECT_TRUE(f.messages.errors.isEmpty()) << f.messages.errors.join('\n').toStdString();
}

// An order stays open until ticked or produced in full; what was consumed
// accumulates over the closings, each run in a document of its own.
TEST_P(ProductionClosingTest, SlotOrdersClosePartlyThenInFull)
{
    KV_SKIP_WITHOUT(GetParam());
    StockFixture f(GetParam());
    // Order of 1000 with 400 already made.
    f.addSlotOrder(601, 1000, 400);
    ProductionClosing closing = f.closing(ClosingModel::OrderSlots);
    const auto order = [&] {
        return kv::db::NamedRows(f.application().query("SELECT QTDPROD, PRODUZ FROM ORDFABDET WHERE ORDNRO = 601"));
    };
    const auto consumed = [&] {
        return f.value(f.application(), "SELECT CONSUMIDO FROM ORCCONSUMOS WHERE CODIGO = 601").toDouble();
    };

    // 400 listed plus 300 gives 700 of 1000: still open, 120 consumed, posted as document 901.
    EXPECT_EQ(closing.run({slotOrder(601, 400, 300, 120)}).document, 901);
    EXPECT_DOUBLE_EQ(order()[0]["QTDPROD"].toDouble(), 700);
    EXPECT_EQ(order()[0]["PRODUZ"].toString(), "N");
    EXPECT_DOUBLE_EQ(consumed(), 120);

    // 700 + 300 reaches 1000, so the order closes; consumption adds up to 155 and this run takes
    // document 902, one movement each.
    EXPECT_EQ(closing.run({slotOrder(601, 700, 300, 35)}).document, 902);
    EXPECT_DOUBLE_EQ(order()[0]["QTDPROD"].toDouble(), 1000);
    EXPECT_EQ(order()[0]["PRODUZ"].toString(), "S");
    EXPECT_DOUBLE_EQ(consumed(), 155);
    EXPECT_EQ(count(f.invoicing(), "SELECT COUNT(*) FROM STKMOV"), 2);
}

TEST_P(ProductionClosingTest, ARunWithoutConsumptionTakesNoNumber)
{
    KV_SKIP_WITHOUT(GetParam());
    StockFixture f(GetParam());
    // A ticked slot order with nothing consumed closes without posting, so the counter keeps 900
    // and the outcome's document is 0.
    f.addSlotOrder(601, 1000, 0);
    const ClosingOutcome outcome = f.closing(ClosingModel::OrderSlots).run({slotOrder(601, 0, 200, 0, true)});
    EXPECT_EQ(outcome.document, 0);
    EXPECT_EQ(outcome.closed, 1);
    EXPECT_EQ(f.counter(), 900);
    EXPECT_EQ(f.value(f.application(), "SELECT PRODUZ FROM ORDFABDET WHERE ORDNRO = 601").toString(), "S");
    EXPECT_EQ(count(f.invoicing(), "SELECT COUNT(*) FROM STKMOV"), 0);
}

TEST_P(ProductionClosingTest, AMissingUserStopsBeforeAnyWrite)
{
    KV_SKIP_WITHOUT(GetParam());
    StockFixture f(GetParam());
    f.addWholeOrder(501);
    // With no users left the closing user ANA is not found: the run stops with that one error, the
    // order stays open and no pending operation is written.
    f.invoicing().exec("DELETE FROM UTILIZADORES");
    const ClosingOutcome outcome = f.closing(ClosingModel::WholeOrders).run({wholeOrder(501)});
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(f.messages.errors, QStringList{"Utilizador Inexistente : ANA"});
    EXPECT_EQ(f.value(f.application(), "SELECT PRODUZ FROM ORDFABRICO WHERE ORDNRO = 501").toString(), "N");
    EXPECT_EQ(count(f.application(), "SELECT COUNT(*) FROM OPERPENDENTE"), 0);
}

// An article gone since the list was built: the order closes only with all
// its movements, so it stays open and nothing is posted.
TEST_P(ProductionClosingTest, AnArticleGoneUndoesTheOrdersClosing)
{
    KV_SKIP_WITHOUT(GetParam());
    StockFixture f(GetParam());
    f.addWholeOrder(501);
    // TIPOARTIGO '3' is enough for the closing to report CAIXA-1 as missing although its row is
    // still there.
    f.invoicing().exec("UPDATE ARTIGOSCLS SET TIPOARTIGO = '3' WHERE CODIGO = 'CAIXA-1'");
    const ClosingOutcome outcome = f.closing(ClosingModel::WholeOrders).run({wholeOrder(501)});
    EXPECT_TRUE(outcome.stopped);
    ASSERT_EQ(f.messages.errors.size(), 1);
    EXPECT_TRUE(f.messages.errors[0].contains("Artigo Inexistente : CAIXA-1")) << f.messages.errors[0].toStdString();
    EXPECT_EQ(f.value(f.application(), "SELECT PRODUZ FROM ORDFABRICO WHERE ORDNRO = 501").toString(), "N");
    // No movement, no number taken and no pending operation: the order's whole closing is undone.
    EXPECT_EQ(count(f.invoicing(), "SELECT COUNT(*) FROM STKMOV"), 0);
    EXPECT_EQ(f.counter(), 900);
    EXPECT_EQ(count(f.application(), "SELECT COUNT(*) FROM OPERPENDENTE"), 0);
}

// A second workstation whose list still shows the order finds it closed and
// posts nothing for it.
TEST_P(ProductionClosingTest, TwoWorkstationsClosingOneOrderPostItOnce)
{
    KV_SKIP_WITHOUT(GetParam());
    StockFixture f(GetParam());
    f.addWholeOrder(501);
    f.addWholeOrder(502);
    ProductionClosing first = f.closing(ClosingModel::WholeOrders);
    // The second closing's notices land in the fixture's messages, which the checks below read.
    ProductionClosing second = f.otherWorkstation(ClosingModel::WholeOrders);
    EXPECT_EQ(first.run({wholeOrder(501)}).closed, 1);
    // The second list still holds 501, already closed: it is skipped with a notice and only 502
    // closes, so 501 keeps its two movements.
    const ClosingOutcome outcome = second.run({wholeOrder(501), wholeOrder(502)});
    EXPECT_EQ(outcome.skipped, 1);
    EXPECT_EQ(outcome.closed, 1);
    EXPECT_EQ(f.messages.notices, QStringList{"A O.F. 501 já foi fechada noutro posto de trabalho."});
    EXPECT_EQ(count(f.invoicing(), "SELECT COUNT(*) FROM STKMOV WHERE ORDFAB = 501"), 2);
    EXPECT_EQ(count(f.invoicing(), "SELECT COUNT(*) FROM STKMOV WHERE ORDFAB = 502"), 2);
}

// Two workstations with one slot order listed at 400 made: the first
// registers a partial closing; the second is told the order is still open
// and was changed there, not that it was closed; its closing writes nothing.
// Then a closing that completes the order: the second is told it is closed.
TEST_P(ProductionClosingTest, TheRefusedSideOfTwoSlotClosingsIsToldWhatHappened)
{
    KV_SKIP_WITHOUT(GetParam());
    struct Case {
        const char* label;
        double firstProduced;
        bool firstTicked;
        QString told;
        const char* order;
    };
    // In "partial" the first run adds 100 unticked, so QTDPROD becomes 500 and stays open, and the
    // second, listed at 400, is refused and told the new 500; in "closed" the first run ticks the
    // order and it closes at 500.
    const Case cases[] = {
        {"partial", 100, false,
         QString::fromUtf8("A O.F. 601 continua aberta, mas foi registada produção nela noutro posto de trabalho "
                           "(produzida agora: 500): nada foi lançado aqui para esta O.F.. Veja na lista o que falta "
                           "produzir e confirme de novo."),
         "500|N"},
        {"closed", 100, true, QString::fromUtf8("A O.F. 601 já foi fechada noutro posto de trabalho."), "500|S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StockFixture f(GetParam());
        f.addSlotOrder(601, 1000, 400);
        ProductionClosing first = f.closing(ClosingModel::OrderSlots);
        ProductionClosing second = f.otherWorkstation(ClosingModel::OrderSlots);
        EXPECT_EQ(first.run({slotOrder(601, 400, c.firstProduced, 120, c.firstTicked)}).closed, 1);
        const ClosingOutcome outcome = second.run({slotOrder(601, 400, 50, 35)});
        EXPECT_EQ(outcome.skipped, 1);
        EXPECT_EQ(f.messages.notices, QStringList{c.told});
        const kv::db::NamedRows row(f.application().query("SELECT QTDPROD, PRODUZ FROM ORDFABDET WHERE ORDNRO = 601"));
        EXPECT_EQ(row[0]["QTDPROD"].toString() + "|" + row[0]["PRODUZ"].toString(), c.order);
        // Only the first run's 120 is consumed and its single movement posted.
        EXPECT_DOUBLE_EQ(f.value(f.application(), "SELECT CONSUMIDO FROM ORCCONSUMOS WHERE CODIGO = 601").toDouble(),
                         120);
        EXPECT_EQ(count(f.invoicing(), "SELECT COUNT(*) FROM STKMOV"), 1);
    }
}

// Two workstations confirming the same order at the same moment: one closes
// it and posts its movements, the other finds it closed.
TEST_P(ProductionClosingTest, TwoWorkstationsAtOnceOnePosts)
{
    KV_SKIP_WITHOUT(GetParam());
    StockFixture f(GetParam());
    f.addWholeOrder(501);
    StockMessages otherMessages;
    // Separate connections give the second closing sessions of its own, so the two runs meet in
    // the databases rather than in one connection.
    auto otherApplication = f.scenario.connect(f.application().alias());
    auto otherInvoicing = f.scenario.connect(f.invoicing().alias());
    ProductionClosing first = f.closing(ClosingModel::WholeOrders);
    ProductionClosing second(f.kinds, otherApplication, otherInvoicing, {"ANA", "2024", ClosingModel::WholeOrders},
                             otherMessages);
    // Each thread writes only its own outcome slot.
    ClosingOutcome outcomes[2];
    // Both threads wait at the latch so the two runs start together.
    std::latch start(2);
    std::thread other([&] {
        start.arrive_and_wait();
        outcomes[1] = second.run({wholeOrder(501)});
    });
    start.arrive_and_wait();
    outcomes[0] = first.run({wholeOrder(501)});
    other.join();

    EXPECT_FALSE(outcomes[0].stopped || outcomes[1].stopped)
        << (f.messages.errors + otherMessages.errors).join('\n').toStdString();
    // Exactly one run skips the order; the movements, the document number and the stock show a
    // single posting.
    EXPECT_EQ(outcomes[0].skipped + outcomes[1].skipped, 1);
    EXPECT_EQ(count(f.invoicing(), "SELECT COUNT(*) FROM STKMOV WHERE ORDFAB = 501"), 2);
    EXPECT_EQ(f.counter(), StockFixture::FirstDocument);
    EXPECT_DOUBLE_EQ(f.value(f.invoicing(), "SELECT EXIQTD FROM ARTIGOSCLS WHERE CODIGO = 'CAIXA-1'").toDouble(), 500);
    EXPECT_EQ(f.value(f.application(), "SELECT PRODUZ || ACTSTK FROM ORDFABRICO WHERE ORDNRO = 501").toString(), "SS");
}

// Another workstation writes the line the posting chose into the same
// document before it commits: the posting waits for it, finds the key taken
// and takes the next line. (On SQLite the write transactions take turns, so
// the line is read after the other commits and never clashes.)
TEST_P(ProductionClosingTest, AClashOnADocumentLineIsRetried)
{
    // The engine check comes before KV_SKIP_WITHOUT so other engines report this reason.
    if (GetParam() != Engine::Postgres)
        GTEST_SKIP() << "only the server lets two writers read the same last line";
    KV_SKIP_WITHOUT(GetParam());
    StockFixture f(GetParam());
    f.addWholeOrder(501);
    auto other = f.scenario.connect(f.invoicing().alias());
    auto otherTransaction = std::make_unique<kv::db::Transaction>(*other);
    other->exec("INSERT INTO STKMOV (DOCNRO, DETAIL, ARTNRO, ANO) VALUES (901, 1, 'OUTRO', '2023')");

    ProductionClosing closing = f.closing(ClosingModel::WholeOrders);
    ClosingOutcome outcome;
    kv::test::DatabaseLog log;
    // The run goes in a thread because it blocks on the other transaction's lock.
    std::thread run([&] { outcome = closing.run({wholeOrder(501)}); });
    // Until the posting waits on the other workstation's line.
    EXPECT_TRUE(kv::test::waitUntilAnotherWaitsForALock(log, *other));
    // Committing releases the lock; the closing then finds the key taken and moves to the next
    // line.
    otherTransaction->commit();
    run.join();

    EXPECT_FALSE(outcome.stopped) << f.messages.errors.join('\n').toStdString();
    EXPECT_EQ(outcome.document, StockFixture::FirstDocument);
    EXPECT_EQ(f.counter(), StockFixture::FirstDocument);
    const kv::db::NamedRows lines(
        f.invoicing().query("SELECT DETAIL, ARTNRO FROM STKMOV WHERE DOCNRO = 901 ORDER BY DETAIL"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["ARTNRO"].toString(), "OUTRO");
    // The closing's two lines take 2 and 3 after OUTRO's 1, so 2 x 10 + 3 = 23.
    EXPECT_EQ(lines[1]["DETAIL"].toInt() * 10 + lines[2]["DETAIL"].toInt(), 23);
}

// Order numbers repeat across years: the closing changes the listed year's
// order only.
TEST_P(ProductionClosingTest, TheListedYearsOrderIsClosed)
{
    KV_SKIP_WITHOUT(GetParam());
    StockFixture f(GetParam());
    f.addSlotOrder(601, 1000, 0);
    // A 2023 slot order and, below, a 2023 whole order with the same numbers as the 2024 ones.
    kv::test::insertRows(
        f.application(), "ORDFABDET",
        {"ANO", "SEMANA", "ORDNRO", "SUBORC", "DETAIL", "QUANTIDADE", "QUANTFINAL", "QTDPROD", "PRODUZ"},
        {{"2023", "12", 601, 0, 1, 1000, 1000, 0, "N"}});
    f.addWholeOrder(501);
    kv::test::insertRows(f.application(), "ORDFABRICO", {"ANO", "ORDNRO", "SUBORC", "DETAIL", "PRODUZ", "ACTSTK"},
                         {{"2023", 501, 0, 1, "N", "N"}});
    // Both runs list the 2024 orders; the slot order is given all 1000 made.
    f.closing(ClosingModel::OrderSlots).run({slotOrder(601, 0, 1000, 0)});
    f.closing(ClosingModel::WholeOrders).run({wholeOrder(501)});
    const kv::db::NamedRows rows(
        f.application().query("SELECT ANO, QTDPROD, PRODUZ FROM ORDFABDET WHERE ORDNRO = 601 ORDER BY ANO"));
    ASSERT_EQ(rows.size(), 2u);
    // Rows are ordered by ANO: the 2023 row stays 'N' with 0 made while the 2024 row closes.
    EXPECT_EQ(rows[0]["PRODUZ"].toString() + rows[1]["PRODUZ"].toString(), "NS");
    EXPECT_DOUBLE_EQ(rows[0]["QTDPROD"].toDouble(), 0);
    EXPECT_EQ(f.value(f.application(), "SELECT PRODUZ || ACTSTK FROM ORDFABRICO WHERE ORDNRO = 501 AND ANO = '2023'")
                  .toString(),
              "NN");
    EXPECT_EQ(f.value(f.application(), "SELECT PRODUZ || ACTSTK FROM ORDFABRICO WHERE ORDNRO = 501 AND ANO = '2024'")
                  .toString(),
              "SS");
}

// A server refusal inside step 2, or a failure after either step, leaves the
// closing pending; the next run finishes it and posts every movement once.
struct StepFailure {
    const char* label;
    // True forces the failure in the application database, false in the invoicing one.
    bool application; // the database the failure is forced in
    const char* table;
    const char* event;
    int movementsLeft; // after the failed run
};

// Each failure is combined with every engine that engines() returns.
class ClosingFailureTest : public ::testing::TestWithParam<std::tuple<StepFailure, Engine>> {};

TEST_P(ClosingFailureTest, TheNextRunFinishesTheClosingOnce)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    StockFixture f(engine);
    f.addWholeOrder(501);
    kv::db::Connection& target = c.application ? f.application() : f.invoicing();
    const QString table = QString::fromLatin1(c.table);
    const QString event = QString::fromLatin1(c.event);
    // Postgres triggers call a function, SQLite triggers raise in their body; either makes the
    // chosen statement on the table fail with "falha forçada".
    if (engine == Engine::Postgres) {
        target.exec("CREATE FUNCTION kv_forced_failure() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'falha forçada'; "
                    "END $$ LANGUAGE plpgsql");
        target.exec(QString("CREATE TRIGGER kv_fail BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION kv_forced_failure()")
                        .arg(event, table));
    } else {
        target.exec(QString("CREATE TRIGGER kv_fail BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'falha forçada'); END")
                        .arg(event, table));
    }

    ProductionClosing closing = f.closing(ClosingModel::WholeOrders);
    // The run stops at 501's failure; 502 is never posted, as the stock of 500 checked after the
    // second run shows.
    const ClosingOutcome failed = closing.run({wholeOrder(501), wholeOrder(502)});
    EXPECT_TRUE(failed.stopped);
    ASSERT_EQ(f.messages.errors.size(), 1);
    EXPECT_TRUE(f.messages.errors[0].contains("falha forçada")) << f.messages.errors[0].toStdString();
    // Refusals inside the posting roll back the movements and the number (0 left, counter 900);
    // failing to delete the pending row comes after both steps, leaving 2 movements and 901.
    EXPECT_EQ(count(f.invoicing(), "SELECT COUNT(*) FROM STKMOV"), c.movementsLeft);
    EXPECT_EQ(f.counter(), c.movementsLeft == 0 ? 900 : 901);
    // In every case one pending operation remains and ACTSTK is still 'N'.
    EXPECT_EQ(count(f.application(), "SELECT COUNT(*) FROM OPERPENDENTE"), 1);
    EXPECT_EQ(f.value(f.application(), "SELECT ACTSTK FROM ORDFABRICO WHERE ORDNRO = 501").toString(), "N");

    // Postgres names the table when dropping a trigger, SQLite does not.
    target.exec(engine == Engine::Postgres ? QString("DROP TRIGGER kv_fail ON %1").arg(table)
                                           : QString("DROP TRIGGER kv_fail"));
    f.messages.errors.clear();
    // With an empty list the run only finishes the pending closing.
    const ClosingOutcome again = closing.run({});
    EXPECT_FALSE(again.stopped);
    EXPECT_TRUE(f.messages.errors.isEmpty()) << f.messages.errors.join('\n').toStdString();
    // Finishing posts once: two movements in 901, counter at 901, no pending row and CAIXA-1 at
    // 500.
    EXPECT_EQ(count(f.invoicing(), "SELECT COUNT(*) FROM STKMOV WHERE DOCNRO = 901"), 2);
    EXPECT_EQ(f.counter(), 901);
    EXPECT_EQ(count(f.application(), "SELECT COUNT(*) FROM OPERPENDENTE"), 0);
    EXPECT_EQ(f.value(f.application(), "SELECT PRODUZ || ACTSTK FROM ORDFABRICO WHERE ORDNRO = 501").toString(), "SS");
    EXPECT_DOUBLE_EQ(f.value(f.invoicing(), "SELECT EXIQTD FROM ARTIGOSCLS WHERE CODIGO = 'CAIXA-1'").toDouble(), 500);
}

const StepFailure stepFailures[] = {
    {"movement_refused_in_step_2", false, "STKMOV", "INSERT", 0},
    {"journal_refused_after_step_1", false, "OPERDIARIO", "INSERT", 0},
    {"failure_after_step_2", true, "OPERPENDENTE", "DELETE", 2},
};

// caseName builds each test's name from the failure's label.
INSTANTIATE_TEST_SUITE_P(Closing, ClosingFailureTest,
                         ::testing::Combine(::testing::ValuesIn(stepFailures),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<StepFailure>);

// The server of the invoicing database lost as an order's stock is posted:
// gone as the order's closing starts, or ending the posting's session in the
// middle of its transaction. The order is stored as closed; the user is told
// its stock will be posted later, not asked to repeat it, and is told when the
// next opening posts it, once.
struct ServerLoss {
    const char* label;
    bool insidePosting; // the session ended by the first movement's insert
};

class ClosingServerLossTest : public ::testing::TestWithParam<ServerLoss> {};

TEST_P(ClosingServerLossTest, TheClosingIsToldFinishedLaterAndThenFinished)
{
    const ServerLoss& c = GetParam();
    // Ending a server session and making the server unreachable are only done on Postgres.
    KV_SKIP_WITHOUT(Engine::Postgres);
    StockFixture f(Engine::Postgres);
    f.addWholeOrder(501);
    f.addWholeOrder(502);
    if (c.insidePosting) {
        // The trigger ends its own session on the first STKMOV insert, in the middle of the
        // posting's transaction.
        f.invoicing().exec("CREATE FUNCTION kv_lost() RETURNS trigger AS $$ BEGIN PERFORM "
                           "pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$ LANGUAGE plpgsql");
        f.invoicing().exec("CREATE TRIGGER kv_lost BEFORE INSERT ON STKMOV FOR EACH ROW EXECUTE FUNCTION kv_lost()");
    }
    std::optional<kv::test::ServerAway> away;
    ProductionClosing closing = f.closing(ClosingModel::WholeOrders);
    // In the away case, the first time the callback passed as third argument runs, a ServerAway is
    // created on the invoicing connection and lasts until reset.
    const ClosingOutcome outcome = closing.run({wholeOrder(501), wholeOrder(502)}, {}, [&](int) {
        if (!c.insidePosting && !away)
            away.emplace(f.invoicing());
    });
    // The ServerAway is destroyed before the trigger is dropped and the checks query the invoicing
    // database.
    away.reset();
    if (c.insidePosting)
        f.invoicing().exec("DROP TRIGGER kv_lost ON STKMOV");

    EXPECT_TRUE(outcome.stopped);
    ASSERT_EQ(f.messages.errors.size(), 1) << f.messages.errors.join('\n').toStdString();
    EXPECT_EQ(f.messages.errors[0],
              QStringLiteral("A operação «Fecho da O.F. 501» ficou pendente: não foi possível chegar à base de dados "
                             "«%1».\nO que dela já foi gravado fica gravado; o resto será feito automaticamente "
                             "quando entrar de novo no programa ou abrir de novo esta janela, e será avisado quando "
                             "estiver concluída.")
                  .arg(f.invoicing().alias()));
    // 501 is stored closed (PRODUZ 'S') while its stock is not posted (ACTSTK 'N') and no movement
    // exists.
    EXPECT_EQ(f.value(f.application(), "SELECT PRODUZ || ACTSTK FROM ORDFABRICO WHERE ORDNRO = 501").toString(), "SN");
    EXPECT_EQ(count(f.invoicing(), "SELECT COUNT(*) FROM STKMOV"), 0);

    f.messages.errors.clear();
    // finishPending posts 501's stock into document 901 with one journal row and tells the user
    // once through a notice.
    EXPECT_TRUE(closing.finishPending());
    EXPECT_TRUE(f.messages.errors.isEmpty()) << f.messages.errors.join('\n').toStdString();
    EXPECT_EQ(f.messages.notices,
              QStringList{"A operação «Fecho da O.F. 501», que tinha ficado pendente, foi concluída."});
    EXPECT_EQ(f.value(f.application(), "SELECT PRODUZ || ACTSTK FROM ORDFABRICO WHERE ORDNRO = 501").toString(), "SS");
    // 502 stays open because the run stopped before it.
    EXPECT_EQ(f.value(f.application(), "SELECT PRODUZ FROM ORDFABRICO WHERE ORDNRO = 502").toString(), "N");
    EXPECT_EQ(count(f.invoicing(), "SELECT COUNT(*) FROM STKMOV WHERE DOCNRO = 901 AND ORDFAB = 501"), 2);
    EXPECT_EQ(f.counter(), 901);
    EXPECT_EQ(count(f.invoicing(), "SELECT COUNT(*) FROM OPERDIARIO"), 1);

    f.messages.notices.clear();
    // A second call finds nothing pending and gives no notice, so the user is told once.
    EXPECT_TRUE(closing.finishPending());
    EXPECT_TRUE(f.messages.notices.isEmpty());
}

const ServerLoss serverLosses[] = {{"away_as_the_order_starts", false}, {"lost_inside_the_posting", true}};
INSTANTIATE_TEST_SUITE_P(Closing, ClosingServerLossTest, ::testing::ValuesIn(serverLosses),
                         [](const auto& test) { return std::string(test.param.label); });

KV_ENGINE_SUITE(ProductionClosingTest);

} // namespace
} // namespace kv::production::test
