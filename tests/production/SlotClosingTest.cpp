// The closing of ORDFABDET orders from typed consumptions: the lists, the
// checks before posting, partial and final closings and the document.

#include "production/StockFixture.h"
#include "platform/db/NamedRows.h"

#include "production/core/SlotClosing.h"
#include "support/Engines.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

namespace kv::production::test {
namespace {

using kv::test::Engine;
using kv::test::insertRows;

// The stock fixture with the issue parameters, and orders of numbers 700 on
// (quote 700 + number) delivered on the fixture's day.
struct SlotBed {
    // TRS_SAIDA 10 and ARM_SAIDA 1 name the consumption movement code and warehouse 1 that
    // StockFixture inserts, so consumption checks pass unless a test changes these codes.
    explicit SlotBed(Engine engine) : stock(engine)
    {
        stock.application().exec("UPDATE ORCPARGER SET TRS_SAIDA = 10, ARM_SAIDA = 1 WHERE CODIGO = 1");
        // Orders 700 to 799 and a one-day delivery range take in every order addOrder writes,
        // since its DATAENT is StockFixture::Day at midnight.
        limits.orderFrom = 700;
        limits.orderTo = 799;
        limits.deliveryFrom = StockFixture::Day;
        limits.deliveryTo = StockFixture::Day;
    }

    // An open order with its quote row (unless `withQuote` is false) and
    // the planned lines given as (line, table type, article).
    void addOrder(int number, double quantity, double produced, bool withQuote = true,
                  std::vector<std::tuple<int, int, QString>> lines = {{1, 8, "CART-1"}}, const QString& year = "2024",
                  const QString& week = "12")
    {
        // QUANTIDADE and QUANTFINAL both start at quantity and QTDPROD at produced, so what is
        // left to produce is quantity minus produced; ORCNRO is 7000 + number, the ORCMAS code
        // looked up next.
        insertRows(stock.application(), "ORDFABDET",
                   {"ANO", "SEMANA", "ORDNRO", "SUBORC", "DETAIL", "ORCNRO", "CLINRO", "ARTIGO", "DATAENT",
                    "QUANTIDADE", "QUANTFINAL", "QTDPROD", "PRODUZ"},
                   {{year, week, number, 0, 1, 7000 + number, 5, "CAIXA-1", QDateTime(StockFixture::Day, QTime(0, 0)),
                     quantity, quantity, produced, "N"}});
        // The quote row is looked up before inserting, so several orders with one number (three
        // years of order 750) share a single ORCMAS row; its CARTOLINA 3 is what the list copies
        // into CCOL_MAT1.
        if (withQuote
            && !stock.application()
                    .scalar("SELECT CODIGO FROM ORCMAS WHERE CODIGO = :C AND SUBCODIGO = 0", {{"C", 7000 + number}})
                    .isValid())
            insertRows(stock.application(), "ORCMAS", {"CODIGO", "SUBCODIGO", "CARTOLINA"}, {{7000 + number, 0, 3}});
        // Planned lines are keyed by the order number itself, not the quote number, with DETAIL
        // taken from each tuple; table type 8 is the board type the list keeps, type 4 is left
        // out.
        for (const auto& [line, type, article] : lines)
            insertRows(stock.application(), "ORCCONSUMOS",
                       {"ANO", "CODIGO", "SUBCODIGO", "ENCDETAIL", "DETAIL", "TIPOTABELA", "ARTIGO"},
                       {{year, number, 0, 1, line, type, article}});
    }

    // What the user types: produced quantity and tick of an order.
    void type(int number, double produced, bool ticked)
    {
        // Works on the user's list rows, so it must follow list.rebuild; it matches every listed
        // row of the number whatever its year, week or slot.
        stock.application().exec("UPDATE WORKORDFAB SET QTDPROD = :Q, PRODUZ = :P WHERE UTIL = 'ANA' AND ORDNRO = :N",
                                 {{"Q", produced}, {"P", ticked ? "S" : "N"}, {"N", number}});
    }
    void consume(int number, int line, double quantity)
    {
        stock.application().exec("UPDATE WORKORDFABDET SET QUANTIDADE = :Q WHERE UTIL = 'ANA' AND ORDNRO = :N "
                                 "AND WRK_DETAIL = :L",
                                 {{"Q", quantity}, {"N", number}, {"L", line}});
    }

    // A fresh ProductionClosing of the OrderSlots model runs over the orders the list holds for
    // the fixture's day, so it posts what was typed since the last rebuild.
    ClosingOutcome run()
    {
        ProductionClosing closing = stock.closing(ClosingModel::OrderSlots);
        return closing.run(list.orders(StockFixture::Day));
    }

    // Reads only the first row returned for the number, so tests with several slots or years of
    // one number query by slot or year themselves.
    QString order(int number)
    {
        const kv::db::NamedRows row(
            stock.application().query("SELECT QTDPROD, PRODUZ FROM ORDFABDET WHERE ORDNRO = :N", {{"N", number}}));
        return row[0]["QTDPROD"].toString() + "|" + row[0]["PRODUZ"].toString();
    }

    StockFixture stock;
    // Declared after stock because its initialiser calls stock.application() and members are
    // initialised in declaration order; every UTIL = 'ANA' filter in these tests refers to this
    // user.
    SlotClosing list{stock.application(), "ANA"};
    ClosingLimits limits;
};

// Parametrised by database engine; each test calls KV_SKIP_WITHOUT on the engine before building
// anything.
class SlotClosingTest : public ::testing::TestWithParam<Engine> {};

TEST_P(SlotClosingTest, ListsWhatIsLeftToProduceAndTheBoardLines)
{
    KV_SKIP_WITHOUT(GetParam());
    SlotBed bed(GetParam());
    // Worked case: 1000 ordered and 400 already produced leave 600 to produce; the second planned
    // line has table type 4, not a board.
    bed.addOrder(701, 1000, 400, true, {{1, 8, "CART-1"}, {2, 4, "COLA-1"}});
    bed.addOrder(702, 500, 0, false);
    bed.list.rebuild(bed.limits);

    const kv::db::NamedRows listed(bed.stock.application().query(
        "SELECT ANO, SEMANA, ORDNRO, QUANTIDADE, QTDPROD, CCOL_MAT1, CCOL_TMAT1 FROM WORKORDFAB WHERE UTIL = 'ANA'"));
    ASSERT_EQ(listed.size(), 1u); // the order without a quote row is not listed
    EXPECT_EQ(listed[0]["ORDNRO"].toInt(), 701);
    EXPECT_EQ(listed[0]["ANO"].toString(), "2024");
    EXPECT_DOUBLE_EQ(listed[0]["QUANTIDADE"].toDouble(), 600);
    // The typed produced quantity starts at 0 on the list, not at the 400 recorded on the order.
    EXPECT_DOUBLE_EQ(listed[0]["QTDPROD"].toDouble(), 0);
    // CCOL_MAT1 comes from the quote's CARTOLINA and CCOL_TMAT1 from the board line's table type.
    EXPECT_EQ(listed[0]["CCOL_MAT1"].toInt(), 3);
    EXPECT_EQ(listed[0]["CCOL_TMAT1"].toInt(), 8);
    const kv::db::NamedRows lines(
        bed.stock.application().query("SELECT WRK_DETAIL, ARTIGO FROM WORKORDFABDET WHERE UTIL = 'ANA'"));
    ASSERT_EQ(lines.size(), 1u); // boards only
    EXPECT_EQ(lines[0]["ARTIGO"].toString(), "CART-1");
}

// One number, sub-quote and slot in three years and two weeks: each order is
// listed and closed on its own, with its own consumption lines.
TEST_P(SlotClosingTest, OrdersSharingANumberAcrossWeeksAndYearsCloseApart)
{
    KV_SKIP_WITHOUT(GetParam());
    struct Case {
        const char* year;
        const char* week;
        bool withLine;
        double produced; // typed
        bool ticked;
        double consumed; // typed on line 1
        const char* expected; // QTDPROD|PRODUZ after the run
    };
    // 2024/12 is left as listed, 2023/12 gets 300 ticked and 5 consumed, and 2025/13 has no
    // planned line and 100 produced, short of its 1000, so it stays open.
    const Case cases[] = {{"2024", "12", true, 0, false, 0, "0|N"},
                          {"2023", "12", true, 300, true, 5, "300|S"},
                          {"2025", "13", false, 100, false, 0, "100|N"}};
    SlotBed bed(GetParam());
    for (const Case& c : cases)
        bed.addOrder(750, 1000, 0, true,
                     c.withLine ? std::vector<std::tuple<int, int, QString>>{{1, 8, "CART-1"}}
                                : std::vector<std::tuple<int, int, QString>>{},
                     c.year, c.week);
    bed.list.rebuild(bed.limits);
    kv::db::Connection& db = bed.stock.application();
    // Three list rows, one per year and week, but only two work lines because 2025 has no planned
    // line.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM WORKORDFAB WHERE UTIL = 'ANA'").toInt(), 3);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM WORKORDFABDET WHERE UTIL = 'ANA'").toInt(), 2);
    for (const Case& c : cases) {
        // The single number 750 cannot tell the orders apart, so each update filters by ANO and
        // SEMANA.
        const kv::db::Params key{
            {"A", c.year}, {"S", c.week}, {"Q", c.produced}, {"P", c.ticked ? "S" : "N"}, {"C", c.consumed}};
        db.exec("UPDATE WORKORDFAB SET QTDPROD = :Q, PRODUZ = :P WHERE UTIL = 'ANA' AND ANO = :A AND SEMANA = :S", key);
        db.exec("UPDATE WORKORDFABDET SET QUANTIDADE = :C WHERE UTIL = 'ANA' AND ANO = :A AND SEMANA = :S", key);
    }
    const ClosingOutcome outcome = bed.run();
    EXPECT_FALSE(outcome.stopped);
    for (const Case& c : cases) {
        const kv::db::Params key{{"A", c.year}, {"S", c.week}};
        const kv::db::NamedRows row(
            db.query("SELECT QTDPROD, PRODUZ FROM ORDFABDET WHERE ANO = :A AND SEMANA = :S AND ORDNRO = 750", key));
        EXPECT_EQ(row[0]["QTDPROD"].toString() + "|" + row[0]["PRODUZ"].toString(), c.expected)
            << c.year << "/" << c.week;
        if (c.withLine) {
            EXPECT_DOUBLE_EQ(
                db.scalar("SELECT COALESCE(CONSUMIDO, 0) FROM ORCCONSUMOS WHERE ANO = :A AND CODIGO = 750", key)
                    .toDouble(),
                c.consumed)
                << c.year;
        }
    }

    bed.list.rebuild(bed.limits); // the closed order leaves the list, the others stay
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM WORKORDFAB WHERE UTIL = 'ANA' AND ANO = '2023'").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM WORKORDFAB WHERE UTIL = 'ANA'").toInt(), 2);
}

TEST_P(SlotClosingTest, PartialAndFinalClosings)
{
    KV_SKIP_WITHOUT(GetParam());
    struct Case {
        double produced;
        bool ticked;
        const char* expected; // QTDPROD|PRODUZ
    };
    // Orders 710 to 712 each have 1000 ordered and 400 produced: 710 gets 600 more and reaches
    // 1000, so it closes unticked; 711 gets 300 and stops at 700; 712 gets 100 and closes because
    // it is ticked.
    const Case cases[] = {{600, false, "1000|S"}, {300, false, "700|N"}, {100, true, "500|S"}};
    SlotBed bed(GetParam());
    for (int number = 710; number < 713; ++number)
        bed.addOrder(number, 1000, 400);
    bed.list.rebuild(bed.limits);
    int number = 710;
    for (const Case& c : cases)
        bed.type(number++, c.produced, c.ticked);
    // No ticked row has a zero produced quantity, so the check returns no message.
    EXPECT_TRUE(bed.list.checkProduced().isEmpty());
    const ClosingOutcome outcome = bed.run();
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.document, 0); // no consumption: no document number taken
    EXPECT_EQ(bed.stock.counter(), 900);
    number = 710;
    for (const Case& c : cases)
        EXPECT_EQ(bed.order(number++), c.expected) << c.produced;

    // After the run 710 and 712 are closed and leave the list; 711 comes back with 1000 - 700 =
    // 300 left.
    bed.list.rebuild(bed.limits);
    EXPECT_DOUBLE_EQ(bed.stock.application()
                         .scalar("SELECT QUANTIDADE FROM WORKORDFAB WHERE UTIL = 'ANA' AND ORDNRO = 711")
                         .toDouble(),
                     300);
    EXPECT_EQ(bed.stock.application().scalar("SELECT COUNT(*) FROM WORKORDFAB WHERE UTIL = 'ANA'").toInt(), 1);
}

// A row left as listed (not ticked, nothing produced or consumed) changes
// nothing: it is not closed, written or journaled, whatever slots its order
// has. A row already made up to its final quantity (lowered since) still
// closes, as every listed row reaching it does.
TEST_P(SlotClosingTest, RowsLeftAsListedAreNeitherWrittenNorJournaled)
{
    KV_SKIP_WITHOUT(GetParam());
    struct Case {
        int number;
        int slot;
        double finalQuantity;
        double produced; // typed
        bool ticked;
        double consumed; // typed on line 1
        const char* expected; // QTDPROD|PRODUZ after the run
    };
    // Only 720 and 723 close: 720 reaches 400 + 600 = 1000, and 723 already has 400 produced
    // against a final quantity of 400; 722 posts a consumption but stays open.
    const Case cases[] = {
        {720, 1, 1000, 600, false, 0, "1000|S"}, // made up to its final quantity
        {721, 1, 1000, 0, false, 0, "400|N"}, // left as listed
        {721, 2, 1000, 0, false, 0, "400|N"}, // and its second slot
        {722, 1, 1000, 0, false, 25, "400|N"}, // a consumption only
        {723, 1, 400, 0, false, 0, "400|S"}, // made up to a final quantity lowered since
    };
    SlotBed bed(GetParam());
    kv::db::Connection& app = bed.stock.application();
    for (const Case& c : cases) {
        // Slot 1 comes with the quote row and a board line; the second slot of 721 is a bare
        // ORDFABDET row under the same order and quote.
        if (c.slot == 1)
            bed.addOrder(c.number, 1000, 400);
        else
            insertRows(app, "ORDFABDET",
                       {"ANO", "SEMANA", "ORDNRO", "SUBORC", "DETAIL", "ORCNRO", "CLINRO", "ARTIGO", "DATAENT",
                        "QUANTIDADE", "QUANTFINAL", "QTDPROD", "PRODUZ"},
                       {{"2024", "12", c.number, 0, c.slot, 7000 + c.number, 5, "CAIXA-1",
                         QDateTime(StockFixture::Day, QTime(0, 0)), 1000, 1000, 400, "N"}});
        // Only QUANTFINAL changes, so QUANTIDADE stays at 1000 while 723's final quantity drops to
        // 400.
        app.exec("UPDATE ORDFABDET SET QUANTFINAL = :Q WHERE ORDNRO = :N AND DETAIL = :D",
                 {{"Q", c.finalQuantity}, {"N", c.number}, {"D", c.slot}});
    }
    bed.list.rebuild(bed.limits);
    for (const Case& c : cases) {
        // Rows with nothing typed keep exactly what the list built; type matches every slot of a
        // number, and the only number with two slots, 721, is not typed.
        if (c.produced != 0 || c.ticked)
            bed.type(c.number, c.produced, c.ticked);
        if (c.consumed != 0)
            bed.consume(c.number, 1, c.consumed);
    }
    EXPECT_FALSE(bed.run().stopped);

    for (const Case& c : cases) {
        const kv::db::NamedRows row(app.query("SELECT QTDPROD, PRODUZ FROM ORDFABDET WHERE ORDNRO = :N AND DETAIL = :D",
                                              {{"N", c.number}, {"D", c.slot}}));
        EXPECT_EQ(row[0]["QTDPROD"].toString() + "|" + row[0]["PRODUZ"].toString(), c.expected)
            << c.number << "/" << c.slot;
    }
    QStringList journal;
    // Sorting the journal descriptions by text gives a fixed order to compare.
    const kv::db::NamedRows rows(bed.stock.invoicing().query("SELECT DESCRICAO FROM OPERDIARIO ORDER BY DESCRICAO"));
    for (std::size_t i = 0; i < rows.size(); ++i)
        journal << rows[i]["DESCRICAO"].toString();
    EXPECT_EQ(journal, (QStringList{"Fecho da O.F. 720", "Fecho da O.F. 722", "Fecho da O.F. 723"}));
    // 722's 25 consumed is posted as one stock movement even though the order stays open.
    EXPECT_EQ(bed.stock.invoicing().scalar("SELECT COUNT(*) FROM STKMOV WHERE ORDFAB = 722").toInt(), 1);
}

TEST_P(SlotClosingTest, TwoBoardLinesGoIntoOneDocumentAndRaiseTheirConsumption)
{
    KV_SKIP_WITHOUT(GetParam());
    SlotBed bed(GetParam());
    // Two board lines of the same article, typed separately, so each gets its own movement and its
    // own CONSUMIDO.
    bed.addOrder(720, 1000, 0, true, {{1, 8, "CART-1"}, {2, 8, "CART-1"}});
    bed.list.rebuild(bed.limits);
    bed.type(720, 200, false);
    bed.consume(720, 1, 120);
    bed.consume(720, 2, 35);
    StockPosting posting = bed.stock.posting();
    EXPECT_EQ(bed.list.checkConsumptions(posting), 0);
    const ClosingOutcome outcome = bed.run();
    EXPECT_EQ(outcome.document, StockFixture::FirstDocument);
    const kv::db::NamedRows moves(bed.stock.invoicing().query("SELECT DOCNRO, QUANTIDADE FROM STKMOV ORDER BY DETAIL"));
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_DOUBLE_EQ(moves[0]["QUANTIDADE"].toDouble(), 120);
    EXPECT_DOUBLE_EQ(moves[1]["QUANTIDADE"].toDouble(), 35);
    EXPECT_EQ(moves[1]["DOCNRO"].toInt(), StockFixture::FirstDocument);
    const kv::db::NamedRows consumed(
        bed.stock.application().query("SELECT CONSUMIDO FROM ORCCONSUMOS WHERE CODIGO = 720 ORDER BY DETAIL"));
    EXPECT_DOUBLE_EQ(consumed[0]["CONSUMIDO"].toDouble(), 120);
    EXPECT_DOUBLE_EQ(consumed[1]["CONSUMIDO"].toDouble(), 35);
    // 200 produced is short of 1000 and the row is unticked, so the order stays open.
    EXPECT_EQ(bed.order(720), "200|N");
}

TEST_P(SlotClosingTest, ChecksBeforePostingStopTheRun)
{
    KV_SKIP_WITHOUT(GetParam());
    SlotBed bed(GetParam());
    bed.addOrder(730, 1000, 0, true, {{1, 8, "NAO-HA"}, {2, 8, "CART-1"}});
    bed.list.rebuild(bed.limits);

    bed.type(730, 0, true);
    EXPECT_EQ(bed.list.checkProduced(), "Verifique as confirmações de Produção - Qtd.Produzida = 0");
    bed.type(730, 0, false);
    EXPECT_TRUE(bed.list.checkProduced().isEmpty()); // unticked rows are not checked

    StockPosting posting = bed.stock.posting();
    bed.consume(730, 1, 10);
    bed.consume(730, 2, 5);
    // Only the missing article counts as an error here.
    EXPECT_EQ(bed.list.checkConsumptions(posting), 1);
    // Neither movement 99 nor warehouse 98 exists in the fixture, which adds two errors.
    bed.stock.application().exec("UPDATE ORCPARGER SET TRS_SAIDA = 99, ARM_SAIDA = 98 WHERE CODIGO = 1");
    EXPECT_EQ(bed.list.checkConsumptions(posting), 3); // rows written afresh
    const kv::db::NamedRows errors(bed.stock.application().query(
        "SELECT ORDNRO, CODTAB, DETAIL, ERRO FROM ACTUALFECHOOF WHERE UTIL = 'ANA' ORDER BY DETAIL"));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0]["ERRO"].toString(), "Cod.Movimento de Saida inexistente ...99");
    EXPECT_EQ(errors[1]["ERRO"].toString(), "Armazem Matéria Prima Inexistente 98");
    // In DETAIL order the two parameter errors precede the article error, which carries the order
    // number 730.
    EXPECT_EQ(errors[2]["ERRO"].toString(), "Artigo Inexistente -> NAO-HA");
    EXPECT_EQ(errors[2]["ORDNRO"].toInt(), 730);
    EXPECT_EQ(errors[2]["CODTAB"].toInt(), 0);
}

TEST_P(SlotClosingTest, CancelDropsTicksQuantitiesAndConsumptions)
{
    KV_SKIP_WITHOUT(GetParam());
    SlotBed bed(GetParam());
    bed.addOrder(740, 1000, 0);
    bed.list.rebuild(bed.limits);
    bed.type(740, 50, true);
    bed.consume(740, 1, 10);
    // cancel clears what was typed: the tick goes back to N and the line's consumption to 0.
    bed.list.cancel();
    EXPECT_EQ(bed.stock.application().scalar("SELECT PRODUZ FROM WORKORDFAB WHERE ORDNRO = 740").toString(), "N");
    EXPECT_DOUBLE_EQ(
        bed.stock.application().scalar("SELECT QUANTIDADE FROM WORKORDFABDET WHERE ORDNRO = 740").toDouble(), 0);
}

KV_ENGINE_SUITE(SlotClosingTest);

} // namespace
} // namespace kv::production::test
