// Stock posting: the movement line, prices, both average-cost methods, the
// article's and warehouse's stock, the consumption columns, the sequence
// and month marker, the document lines and the clean-up.

#include "production/StockFixture.h"
#include "platform/db/NamedRows.h"

#include "support/Engines.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

namespace kv::production::test {
namespace {

using kv::test::Engine;

// Stock figures of CART-1, compared after posting against both the movement line (EXIQTD, EXIVAL,
// PMC, PUE) and the article row (EXIQTD, EXIVAL, PMCUSTO, PULENTRA), and written to the article
// row beforehand in that same column order.
struct Stock {
    double quantity;
    double value;
    double averageCost;
    double lastEntryPrice;
};

// One posting rule: the article starts at `before`, transaction 99 is built from `transaction`,
// one movement of `quantity` is posted, and the movement line, article and warehouse 1 must then
// show the remaining fields.
struct PostingCase {
    const char* label;
    // STKTRS of the movement: TRSTIP, DEVOLUCAO, TRSCALC, PMCUST, PULENT, CONSUMO
    const char* transaction[6];
    // Written into PARGER.CALCULOPMC for 2024 before posting; the "2" cases give the average as
    // the mean of old cost and price rather than value over quantity.
    const char* costMethod;
    Stock before; // CART-1, standard cost 2
    double quantity;
    // Expected TRSTIP of the movement: in these cases "S" gives SAI, "E" gives ENT, and DEVOLUCAO
    // "S" gives DEV, while a DEVOLUCAO of "X" still posts as SAI.
    const char* type;
    double price;
    // Consumption is signed by the movement: an issue with CONSUMO "S" gives +10, an entry gives
    // -10, and VAL_CONSUMO follows as -10 × 2 = -20.
    double consumed; // QTD_CONSUMO (VAL_CONSUMO is it times the price)
    // Worked example, negative_cost_takes_the_price: -5 units worth 10 plus 1 entering at 2 leave
    // -4 worth 12; 12 / -4 would be -3, so the cost becomes the price 2, and PULENT "S" on an
    // entry sets PUE to 2.
    Stock after;
    // False only where quantity is 0: no STKARTGARMZ row for warehouse 1 in 2024 is created then,
    // though the movement line is still written.
    bool warehouseRow;
    // Minus the quantity for issues, plus it for entries, and 0 for the return, which keeps the
    // stock where it was.
    double warehouseQuantity;
};

// Traced: issue_at_standard_cost takes 10 × 2 from 250, giving 90 worth 230 and cost 230/90;
// issue_at_average_cost (TRSCALC 3) prices at 2.5, leaving 225; issue_into_negative_stock goes 5 -
// 10 = -5 and 5 - 20 = -15, so cost -15 / -5 = 3; method_2_averages_the_price gives (3 + 2) / 2 =
// 2.5 rather than 220 / 110 = 2; return_keeps_stock gives (2.5 + 2) / 2 = 2.25; TRSCALC 5 prices
// at 0, so value and cost stay put.
const PostingCase postingCases[] = {
    {"issue_at_average_cost",
     {"S", "N", "3", "S", "N", "S"},
     "1",
     {100, 250, 2.5, 0},
     10,
     "SAI",
     2.5,
     10,
     {90, 225, 2.5, 0},
     true,
     -10},
    {"issue_at_standard_cost",
     {"S", "N", "1", "S", "N", "N"},
     "1",
     {100, 250, 2.5, 0},
     10,
     "SAI",
     2,
     0,
     {90, 230, 230.0 / 90, 0},
     true,
     -10},
    {"issue_to_zero_takes_the_price",
     {"S", "N", "3", "S", "N", "N"},
     "1",
     {10, 25, 2.5, 0},
     10,
     "SAI",
     2.5,
     0,
     {0, 0, 2.5, 0},
     true,
     -10},
    {"issue_into_negative_stock",
     {"S", "N", "1", "S", "N", "N"},
     "1",
     {5, 5, 1, 0},
     10,
     "SAI",
     2,
     0,
     {-5, -15, 3, 0},
     true,
     -10},
    {"negative_cost_takes_the_price",
     {"E", "N", "3", "S", "S", "N"},
     "1",
     {-5, 10, 0, 0},
     1,
     "ENT",
     2,
     0,
     {-4, 12, 2, 2},
     true,
     1},
    {"unpriced_without_average_cost",
     {"S", "N", "1", "N", "N", "N"},
     "1",
     {100, 250, 2.5, 0},
     10,
     "SAI",
     2,
     0,
     {90, 230, 2.5, 0},
     true,
     -10},
    {"method_2_averages_the_price",
     {"E", "N", "1", "S", "S", "N"},
     "2",
     {100, 200, 3, 1},
     10,
     "ENT",
     2,
     0,
     {110, 220, 2.5, 2},
     true,
     10},
    {"method_2_zero_price_keeps_cost",
     {"S", "N", "5", "S", "N", "N"},
     "2",
     {100, 200, 3, 0},
     10,
     "SAI",
     0,
     0,
     {90, 200, 3, 0},
     true,
     -10},
    {"method_2_without_cost_takes_price",
     {"S", "N", "1", "S", "N", "N"},
     "2",
     {0, 0, 0, 0},
     10,
     "SAI",
     2,
     0,
     {-10, -20, 2, 0},
     true,
     -10},
    {"last_entry_price_only_on_entries",
     {"S", "N", "1", "S", "S", "N"},
     "2",
     {100, 200, 2, 7},
     10,
     "SAI",
     2,
     0,
     {90, 180, 2, 7},
     true,
     -10},
    {"return_keeps_stock_recalculates_cost",
     {"S", "S", "1", "S", "N", "N"},
     "2",
     {100, 250, 2.5, 0},
     10,
     "DEV",
     2,
     0,
     {100, 250, 2.25, 0},
     true,
     0},
    {"return_flag_neither_S_nor_N_is_an_issue",
     {"S", "X", "1", "S", "N", "N"},
     "1",
     {100, 250, 2.5, 0},
     10,
     "SAI",
     2,
     0,
     {90, 230, 230.0 / 90, 0},
     true,
     -10},
    {"entry_consumption_is_negative",
     {"E", "N", "1", "S", "N", "S"},
     "1",
     {100, 250, 2.5, 0},
     10,
     "ENT",
     2,
     -10,
     {110, 270, 270.0 / 110, 0},
     true,
     10},
    {"nothing_moves_without_quantity",
     {"S", "N", "1", "S", "N", "S"},
     "1",
     {100, 250, 2.5, 0},
     0,
     "SAI",
     2,
     0,
     {100, 250, 2.5, 0},
     false,
     0},
};

// Each posting case runs once on every engine in kv::test::engines().
class PostingRulesTest : public ::testing::TestWithParam<std::tuple<PostingCase, Engine>> {};

TEST_P(PostingRulesTest, MovementArticleAndWarehouse)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    StockFixture f(engine);
    kv::db::Connection& inv = f.invoicing();
    // The year must be 2024 because the fixture's Day falls in March 2024, as the ANO and MES
    // check below expects.
    inv.exec("UPDATE PARGER SET CALCULOPMC = :M WHERE ANO = '2024'", {{"M", c.costMethod}});
    inv.exec(
        "UPDATE ARTIGOSCLS SET EXIQTD = :Q, EXIVAL = :V, PMCUSTO = :P, PULENTRA = :U WHERE CODIGO = 'CART-1'",
        {{"Q", c.before.quantity}, {"V", c.before.value}, {"P", c.before.averageCost}, {"U", c.before.lastEntryPrice}});
    // Transaction 99 carries the case's six flags in the order of the comment on
    // PostingCase::transaction; the post refers to it by its code 99.
    kv::test::insertRows(inv, "STKTRS",
                         {"TRSCOD", "REDNOM", "TRSTIP", "DEVOLUCAO", "TRSCALC", "PMCUST", "PULENT", "CONSUMO"},
                         {{99, "Teste", c.transaction[0], c.transaction[1], c.transaction[2], c.transaction[3],
                           c.transaction[4], c.transaction[5]}});
    {
        // The post runs inside a committed transaction so that the reads below see its writes.
        kv::db::Transaction transaction(inv);
        // The three numbers after the transaction code are 1, 5 and 77; the check on ORDFAB,
        // CLINRO and ARMNRO_1 below expects them to come out as warehouse 1, 5 and order 77.
        f.posting().post(901, 1, {"CART-1", c.quantity, 99, 1, 5, 77, StockFixture::Day});
        transaction.commit();
    }

    const kv::db::NamedRows mov(
        inv.query("SELECT TRSTIP, QUANTIDADE, PRECO, VALOR, EXIQTD, EXIVAL, PMC, PUE, QTD_CONSUMO, "
                  "VAL_CONSUMO, TRSDESCRI, ANO, MES, ORDFAB, CLINRO, ARMNRO_1 FROM STKMOV"));
    // Exactly one line in every case, including the zero-quantity one, whose stock figures simply
    // stay unchanged.
    ASSERT_EQ(mov.size(), 1u);
    EXPECT_EQ(mov[0]["TRSTIP"].toString(), c.type);
    EXPECT_DOUBLE_EQ(mov[0]["PRECO"].toDouble(), c.price);
    // VALOR is price times quantity, e.g. 2.5 × 10 = 25 for the average-cost issue.
    EXPECT_DOUBLE_EQ(mov[0]["VALOR"].toDouble(), c.price * c.quantity);
    EXPECT_DOUBLE_EQ(mov[0]["QTD_CONSUMO"].toDouble(), c.consumed);
    EXPECT_DOUBLE_EQ(mov[0]["VAL_CONSUMO"].toDouble(), c.consumed * c.price);
    // EXIQTD and EXIVAL on the movement are the stock after this movement, the same figures the
    // article row must hold.
    EXPECT_NEAR(mov[0]["EXIQTD"].toDouble(), c.after.quantity, 1e-9);
    EXPECT_NEAR(mov[0]["EXIVAL"].toDouble(), c.after.value, 1e-9);
    EXPECT_NEAR(mov[0]["PMC"].toDouble(), c.after.averageCost, 1e-9);
    EXPECT_NEAR(mov[0]["PUE"].toDouble(), c.after.lastEntryPrice, 1e-9);
    EXPECT_EQ(mov[0]["TRSDESCRI"].toString(), "Teste");
    // Year and month joined: "2024" + "03".
    EXPECT_EQ(mov[0]["ANO"].toString() + mov[0]["MES"].toString(), "202403");
    // Packs three columns into one number: 77 × 1000 + 5 × 10 + 1 = 77051.
    EXPECT_EQ(mov[0]["ORDFAB"].toInt() * 1000 + mov[0]["CLINRO"].toInt() * 10 + mov[0]["ARMNRO_1"].toInt(), 77051);

    const kv::db::NamedRows art(
        inv.query("SELECT EXIQTD, EXIVAL, PMCUSTO, PULENTRA FROM ARTIGOSCLS WHERE CODIGO = 'CART-1'"));
    EXPECT_NEAR(art[0]["EXIQTD"].toDouble(), c.after.quantity, 1e-9);
    EXPECT_NEAR(art[0]["EXIVAL"].toDouble(), c.after.value, 1e-9);
    EXPECT_NEAR(art[0]["PMCUSTO"].toDouble(), c.after.averageCost, 1e-9);
    EXPECT_NEAR(art[0]["PULENTRA"].toDouble(), c.after.lastEntryPrice, 1e-9);

    const kv::db::NamedRows armz(
        inv.query("SELECT EXIQTD, EXIVAL, EXIQTD00 FROM STKARTGARMZ WHERE ARTIGO = 'CART-1' AND "
                  "ANO = '2024' AND CODIGO = 1"));
    // ASSERT so that indexing armz[0] below only happens when the row is expected.
    ASSERT_EQ(armz.size(), c.warehouseRow ? 1u : 0u);
    if (c.warehouseRow) {
        EXPECT_DOUBLE_EQ(armz[0]["EXIQTD"].toDouble(), c.warehouseQuantity);
        // Only EXIQTD moves on the warehouse row; EXIQTD00 stays 0.
        EXPECT_DOUBLE_EQ(armz[0]["EXIQTD00"].toDouble(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Posting, PostingRulesTest,
                         ::testing::Combine(::testing::ValuesIn(postingCases),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<PostingCase>);

// Engine-only parameter for the single-scenario tests below.
class StockPostingTest : public ::testing::TestWithParam<Engine> {};

// Sequence per article and date, whatever the order the dates come in; the
// marker on the month's last movement only.
TEST_P(StockPostingTest, SequenceAndMonthMarkerAcrossDates)
{
    KV_SKIP_WITHOUT(GetParam());
    StockFixture f(GetParam());
    kv::db::Connection& inv = f.invoicing();
    const QDate march20(2024, 3, 20), march10(2024, 3, 10), april2(2024, 4, 2);
    {
        kv::db::Transaction transaction(inv);
        StockPosting posting = f.posting();
        int line = 1;
        for (const QDate& date : {march20, march20, april2, march10, march20})
            posting.post(901, line++, {"CART-1", 1, 10, 1, 5, 77, date});
        transaction.commit();
    }
    // Ordered by DETAIL so rows[i] is line i + 1.
    const kv::db::NamedRows rows(inv.query("SELECT DETAIL, SEQNRO, ARTIGOSMES, MES FROM STKMOV ORDER BY DETAIL"));
    ASSERT_EQ(rows.size(), 5u);
    const int expectedSequence[] = {1, 2, 1, 1, 3};
    const int expectedMarker[] = {0, 0, 1, 0, 1}; // March's last is line 5 (the 20th, sequence 3)
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i]["SEQNRO"].toInt(), expectedSequence[i]) << "line " << i + 1;
        EXPECT_EQ(rows[i]["ARTIGOSMES"].toInt(), expectedMarker[i]) << "line " << i + 1;
    }
}

// A movement dated before the month's last one leaves the marker where it is.
TEST_P(StockPostingTest, AnEarlierMovementKeepsTheMarkerOnTheLast)
{
    KV_SKIP_WITHOUT(GetParam());
    StockFixture f(GetParam());
    kv::db::Connection& inv = f.invoicing();
    kv::db::Transaction transaction(inv);
    StockPosting posting = f.posting();
    posting.post(901, 1, {"CART-1", 1, 10, 1, 5, 77, QDate(2024, 3, 25)});
    posting.post(901, 2, {"CART-1", 1, 10, 1, 5, 77, QDate(2024, 3, 5)});
    transaction.commit();
    EXPECT_EQ(inv.scalar("SELECT DETAIL FROM STKMOV WHERE ARTIGOSMES = 1").toInt(), 1);
    EXPECT_EQ(inv.scalar("SELECT COUNT(*) FROM STKMOV WHERE ARTIGOSMES = 1").toInt(), 1);
}

TEST_P(StockPostingTest, DocumentNumberAndLinesFollowTheUsersCounter)
{
    KV_SKIP_WITHOUT(GetParam());
    StockFixture f(GetParam());
    kv::db::Connection& inv = f.invoicing();
    // Another program's line already in document 901.
    kv::test::insertRows(inv, "STKMOV", {"DOCNRO", "DETAIL", "ARTNRO", "ANO"}, {{901, 4, "X", "2023"}});
    kv::db::Transaction transaction(inv);
    StockPosting posting = f.posting();
    EXPECT_TRUE(posting.userExists());
    // The document number comes from the user's counter; after commit the fixture reads that
    // counter back as 901.
    const int document = posting.takeDocument();
    EXPECT_EQ(document, StockFixture::FirstDocument);
    EXPECT_EQ(posting.nextLine(document), 5);
    EXPECT_EQ(posting.nextLine(902), 1);
    transaction.commit();
    EXPECT_EQ(f.counter(), 901);
}

TEST_P(StockPostingTest, LookupsFindOnlyStockArticles)
{
    KV_SKIP_WITHOUT(GetParam());
    StockFixture f(GetParam());
    // Added beside CART-1: an article of TIPOARTIGO 3, one with GRELHA 'S' and one with GRELHA
    // null; only the null-grid one must be found.
    kv::test::insertRows(f.invoicing(), "ARTIGOSCLS", {"CODIGO", "TIPOARTIGO", "GRELHA"},
                         {{"SERV-1", "3", "N"}, {"GRID-1", "1", "S"}, {"PLAIN-1", "1", QVariant()}});
    StockPosting posting = f.posting();
    EXPECT_TRUE(posting.article("CART-1"));
    EXPECT_TRUE(posting.article("PLAIN-1"));
    EXPECT_FALSE(posting.article("SERV-1"));
    EXPECT_FALSE(posting.article("GRID-1"));
    EXPECT_FALSE(posting.article("NADA"));
    // Transaction 10 and warehouse 2 exist in the fixture; 11 and 3 do not.
    EXPECT_TRUE(posting.transaction(10));
    EXPECT_FALSE(posting.transaction(11));
    EXPECT_TRUE(posting.warehouseExists(2));
    EXPECT_FALSE(posting.warehouseExists(3));
}

// Postings write the columns the clean-up fills; the clean-up fills those of
// other programs' movements of the working year only.
TEST_P(StockPostingTest, CleanUpFillsTheEmptyColumnsOfTheWorkingYear)
{
    KV_SKIP_WITHOUT(GetParam());
    StockFixture f(GetParam());
    kv::db::Connection& inv = f.invoicing();
    kv::test::insertRows(inv, "STKMOV", {"DOCNRO", "DETAIL", "ARTNRO", "ANO"},
                         {{500, 1, "X", "2024"}, {500, 2, "X", "2023"}});
    {
        kv::db::Transaction transaction(inv);
        f.posting().post(901, 1, {"CART-1", 1, 10, 1, 5, 77, StockFixture::Day});
        transaction.commit();
    }
    // All columns are compared as one pipe-joined string, so a single column left null shows as
    // "NULL" and fails the match.
    const QString columns = "FORNEC, ARMNRO_2, MOEDA, VALCAMB, DOCAUXREDNOM, CCUSTO, ENCNROCLI, ENCFFRNNRO, "
                            "ENCFRNDETAIL, ENCFRNANO, ENCFRNSEMANA, PREVISAO, FRNFACNRO, CONFER, UTIL, TERMNRO, "
                            "ENCCLIDET, MAT_DETAIL, DESPERD, EXTRA, UPC_DIARIO, UPC_DOCNRO, UPC_SEQNRO, TC, PRECO_M2, "
                            "PRECO_MOEM2";
    // 26 values, one per column: 0 for numbers, empty text for strings, and 'N' for CONFER.
    const QString expected = "0|0||0|||0|0|0||0|0|0|N||0|0|0|0|0||0|0|0|0|0";
    // Assumes the line exists; rows[0] on an empty result would be out of range.
    const auto line = [&](int doc, int detail) {
        const kv::db::NamedRows rows(inv.query("SELECT " + columns + " FROM STKMOV WHERE DOCNRO = :D AND DETAIL = :L",
                                               {{"D", doc}, {"L", detail}}));
        QStringList values;
        for (const QVariant& v : rows[0].values())
            values << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        return values.join('|');
    };
    // A fresh posting already carries the filled values, so the clean-up has nothing to do for it.
    EXPECT_EQ(line(901, 1), expected);
    f.posting().cleanUp();
    EXPECT_EQ(line(500, 1), expected);
    // The clean-up also sets ORDFAB on the 2024 line to 0.
    EXPECT_EQ(inv.scalar("SELECT ORDFAB FROM STKMOV WHERE DOCNRO = 500 AND DETAIL = 1").toInt(), 0);
    // The 2023 line lies outside the working year, so CONFER stays null.
    EXPECT_TRUE(inv.scalar("SELECT CONFER FROM STKMOV WHERE DOCNRO = 500 AND DETAIL = 2").isNull());
}

// What another program writes into the article meanwhile is kept.
TEST_P(StockPostingTest, AnotherProgramsStockChangeIsKept)
{
    KV_SKIP_WITHOUT(GetParam());
    StockFixture f(GetParam());
    StockPosting posting = f.posting();
    ASSERT_TRUE(posting.article("CART-1")); // as a form would have read it
    // A second connection to the same database stands in for the other program.
    auto other = f.scenario.connect(f.invoicing().alias());
    other->exec("UPDATE ARTIGOSCLS SET EXIQTD = EXIQTD + 50, EXIVAL = EXIVAL + 125 WHERE CODIGO = 'CART-1'");
    {
        kv::db::Transaction transaction(f.invoicing());
        // Posted after the other connection's update, which has been committed by then.
        posting.post(901, 1, {"CART-1", 10, 10, 1, 5, 77, StockFixture::Day});
        transaction.commit();
    }
    // The post works on the article as it now stands, so the other connection's +50 quantity and
    // +125 value remain in the totals around this post's 10 units.
    EXPECT_DOUBLE_EQ(f.value(f.invoicing(), "SELECT EXIQTD FROM ARTIGOSCLS WHERE CODIGO = 'CART-1'").toDouble(), 140);
    EXPECT_DOUBLE_EQ(f.value(f.invoicing(), "SELECT EXIVAL FROM ARTIGOSCLS WHERE CODIGO = 'CART-1'").toDouble(), 355);
}

KV_ENGINE_SUITE(StockPostingTest);

} // namespace
} // namespace kv::production::test
