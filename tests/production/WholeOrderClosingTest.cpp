// The closing of model-"T" orders: sheet counts and consumptions by
// TIPOCALC, the checks before posting with their error rows, and one
// document over two orders.

#include "production/StockFixture.h"
#include "platform/db/NamedRows.h"

#include "production/core/WholeOrderClosing.h"
#include "calculation/CostTables.h"
#include "support/Engines.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

namespace kv::production::test {
namespace {

using kv::test::Engine;
using kv::test::insertRows;

// The two bands give a worked trace: 25/2 = 12.5 net sheets falls in the first band with no waste
// and rounds to 13; 400/2 = 200 falls in the second and gains 10 % to 220; 5000/2 = 2500 lies past
// every band's upper limit, and zero units per sheet both give no value instead of a figure.
TEST(WholeOrderFigures, GrossSheetsRoundHalfAwayFromZeroWithinABand)
{
    // Per the case comments, the first band spans 0 to 100 net sheets without waste and the second
    // spans 101 to 1000 with 10 % added, so every net count above 1000 is unbanded.
    const std::vector<kv::calculation::WasteBand> bands{{1, 0, 100, 0, 0, {}}, {2, 101, 1000, 10, 0, {}}};
    struct Case {
        double produced;
        int unitsPerSheet;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {25, 2, 13}, // 12.5 net sheets, no waste
        {400, 2, 220}, // 200 net + 10 %
        {0, 2, 0},
        {100, 0, std::nullopt}, // no units per sheet
        {5000, 2, std::nullopt}, // 2500 net: in no band
    };
    // The streamed produced/units pair names the failing case, since the cases have no labels.
    for (const Case& c : cases)
        EXPECT_EQ(grossSheets(c.produced, c.unitsPerSheet, bands), c.expected) << c.produced << "/" << c.unitsPerSheet;
}

// The figures are passed as grams per m2 (200) and read as 0.2, so type "1" gives area × weight ×
// sheets = 0.5 × 0.2 × 13 = 1.3. Type "4" is the same divided by 100. Glue types "2" and "3" go by
// quantity rather than sheets. An unknown type such as "9" gives 0. For board, type "2" is the
// sheet count itself.
TEST(WholeOrderFigures, ConsumptionByCalculationType)
{
    // The second set differs only in S = 0, so each sheet-based type must give 0 with it.
    const SheetFigures sheets{1000, 0.5, 13}; // Q 1000, A 0.5 m2, S 13
    const SheetFigures none{1000, 0.5, 0};
    struct Case {
        bool glue;
        const char* calculation;
        const SheetFigures* figures;
        double expected;
    };
    // G = 200 g/m2 -> 0.2; PERC 3.
    const Case cases[] = {
        {true, "1", &sheets, 0.5 * 0.2 * 13},
        {true, "1", &none, 0},
        {true, "2", &sheets, 0.2 * 1000 / 1000},
        {true, "3", &sheets, 3 * 0.2 * 1000 / 1000},
        {true, "4", &sheets, 0.5 * 0.2 * 13 / 100},
        {true, "9", &sheets, 0},
        {false, "2", &sheets, 13},
        {false, "1", &sheets, 0.5 * 0.2 * 13},
        {false, "1", &none, 0},
    };
    for (const Case& c : cases) {
        // Only glue takes the percentage (3); board consumption is computed from the type, weight
        // and figures alone.
        const double got = c.glue ? glueConsumption(c.calculation, 200, 3, *c.figures)
                                  : boardConsumption(c.calculation, 200, *c.figures);
        EXPECT_DOUBLE_EQ(got, c.expected) << (c.glue ? "glue " : "board ") << c.calculation;
    }
}

// The stock fixture with model-"T" orders of numbers 800 on, each with its
// quote row (2 units per sheet), board 9001 ("CART-1", by weight) and glue
// 9002 (not in stock unless given an article), one band without waste.
struct WholeBed {
    // The single TIRAGLIQ band from 0 to 100000 with no waste makes gross sheets the net count
    // rounded. Board 9001 weighs 200 g/m2 and uses type "1", so each sheet of these orders
    // consumes 0.1 kg. The limits select orders 800 to 899 delivered on the fixture's day.
    explicit WholeBed(Engine engine) : stock(engine)
    {
        kv::db::Connection& app = stock.application();
        app.exec(
            "UPDATE ORCPARGER SET TRS_ENTRADA = 20, TRS_SAIDA = 10, ARM_ENTRADA = 2, ARM_SAIDA = 1 WHERE CODIGO = 1");
        // The fixture's own bands are cleared first so that no other band can add waste to the
        // expected counts.
        app.exec("DELETE FROM TIRAGLIQ");
        insertRows(app, "TIRAGLIQ", {"CODIGO", "QTD1", "QTD2", "PRCACAB1A"}, {{1, 0, 100000, 0}});
        insertRows(app, "PAPEIS", {"CODIGO", "ARTIGO", "DESIGNACAO", "GRAMAGEM", "TIPOCALC"},
                   {{9001, "CART-1", "Cartolina", 200, "1"}});
        limits.orderFrom = 800;
        limits.orderTo = 899;
        limits.deliveryFrom = limits.deliveryTo = StockFixture::Day;
    }

    // The order uses board 9001 and the given glue code, with quote number 8000 + number. PRODUZ
    // and ACTSTK start as 'N', so the order is still open.
    void addOrder(int number, double length = 50, double width = 100, int glue = 0, const QString& year = "2024")
    {
        insertRows(stock.application(), "ORDFABRICO",
                   {"ANO", "ORDNRO", "SUBORC", "DETAIL", "ORCNRO", "CLINRO", "ARTIGO", "DATAENT", "QUANTIDADE",
                    "PLCOMPRI", "PLLARGUR", "PRODUZ", "ACTSTK", "CCOL_MAT1", "CCOL_TMAT1", "COL_MAT1"},
                   {{year, number, 0, 1, 8000 + number, 5, "CAIXA-1", QDateTime(StockFixture::Day, QTime(0, 0)), 1000,
                     length, width, "N", "N", 9001, 8, glue}});
        // The quote row is added only once per number, so the same order number in two years
        // shares one quote with 2 units per sheet.
        if (!stock.application()
                 .scalar("SELECT CODIGO FROM ORCMAS WHERE CODIGO = :C AND SUBCODIGO = 0", {{"C", 8000 + number}})
                 .isValid())
            insertRows(stock.application(), "ORCMAS", {"CODIGO", "SUBCODIGO", "UNDPLANO"}, {{8000 + number, 0, 2}});
    }
    // Rows are matched by number alone, so this ticks every year's row of that number; the
    // cross-year test updates by ANO instead.
    void tick(int number, double produced)
    {
        stock.application().exec("UPDATE WORKORDFAB SET QTDPROD = :Q, PRODUZ = 'S' WHERE UTIL = 'ANA' AND ORDNRO = :N",
                                 {{"Q", produced}, {"N", number}});
    }

    StockFixture stock;
    // The list must be declared after stock, because members are initialised in declaration order
    // and the list reads stock's connection.
    WholeOrderClosing list{stock.application(), "ANA"};
    ClosingLimits limits;
};

class WholeOrderClosingTest : public ::testing::TestWithParam<Engine> {};

TEST_P(WholeOrderClosingTest, OneDocumentOverTwoOrdersWithIssuesAndEntries)
{
    KV_SKIP_WITHOUT(GetParam());
    WholeBed bed(GetParam());
    bed.addOrder(801);
    bed.addOrder(802);
    // A length of 0 leaves the order out of the rebuilt list, hence a count of 2 below.
    bed.addOrder(803, 0); // no sheet format: never listed
    bed.list.rebuild(bed.limits);
    EXPECT_EQ(bed.stock.application().scalar("SELECT COUNT(*) FROM WORKORDFAB WHERE UTIL = 'ANA'").toInt(), 2);
    bed.tick(801, 25); // 12.5 net sheets -> 13
    bed.tick(802, 100); // 50 sheets
    EXPECT_TRUE(bed.list.checkTyped().isEmpty());
    StockPosting posting = bed.stock.posting();
    std::vector<int> checked;
    // The return value counts error rows. The callback receives each order as it is checked.
    EXPECT_EQ(bed.list.checkMaterials(posting, [&checked](int order) { checked.push_back(order); }), 0);
    EXPECT_EQ(checked, (std::vector<int>{801, 802})); // what the status bar names, in list order
    ProductionClosing closing = bed.stock.closing(ClosingModel::WholeOrders);
    std::vector<int> closed;
    const ClosingOutcome outcome =
        closing.run(bed.list.orders(StockFixture::Day), {}, [&closed](int order) { closed.push_back(order); });
    EXPECT_EQ(closed, (std::vector<int>{801, 802}));
    EXPECT_EQ(outcome.document, StockFixture::FirstDocument);
    const kv::db::NamedRows lines(
        bed.stock.invoicing().query("SELECT DOCNRO, DETAIL, ARTNRO, QUANTIDADE, ORDFAB FROM STKMOV ORDER BY DETAIL"));
    ASSERT_EQ(lines.size(), 4u);
    // A = 0.5 x 1 m2, G = 0.2: 0.1 kg a sheet.
    const double expected[] = {1.3, 25, 5, 100};
    // Lines alternate board issue and finished entry per order: 801 gives 13 × 0.1 = 1.3 kg and 25
    // units, and 802 gives 50 × 0.1 = 5 kg and 100 units. With glue code 0 neither order adds a
    // glue line.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i]["DOCNRO"].toInt(), StockFixture::FirstDocument);
        EXPECT_EQ(lines[i]["DETAIL"].toInt(), static_cast<int>(i) + 1);
        EXPECT_NEAR(lines[i]["QUANTIDADE"].toDouble(), expected[i], 1e-9) << i;
    }
    // Both closed orders end marked as produced and with stock updated.
    EXPECT_EQ(
        bed.stock.application().scalar("SELECT COUNT(*) FROM ORDFABRICO WHERE PRODUZ = 'S' AND ACTSTK = 'S'").toInt(),
        2);
}

// One number, sub-quote and slot in two years: both are listed, and only
// the ticked one closes.
TEST_P(WholeOrderClosingTest, OrdersSharingANumberAcrossYearsCloseApart)
{
    KV_SKIP_WITHOUT(GetParam());
    WholeBed bed(GetParam());
    bed.addOrder(810, 50, 100, 0, "2023");
    bed.addOrder(810, 50, 100, 0, "2024");
    bed.list.rebuild(bed.limits);
    kv::db::Connection& db = bed.stock.application();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM WORKORDFAB WHERE UTIL = 'ANA'").toInt(), 2);
    // Only the 2024 row is ticked; tick() would have ticked both years.
    db.exec("UPDATE WORKORDFAB SET QTDPROD = 100, PRODUZ = 'S' WHERE UTIL = 'ANA' AND ANO = '2024'");
    StockPosting posting = bed.stock.posting();
    EXPECT_EQ(bed.list.checkMaterials(posting), 0);
    ProductionClosing closing = bed.stock.closing(ClosingModel::WholeOrders);
    // Only the ticked 2024 row closes, and the 2023 order keeps PRODUZ 'N'.
    EXPECT_EQ(closing.run(bed.list.orders(StockFixture::Day)).closed, 1);
    EXPECT_EQ(db.scalar("SELECT PRODUZ FROM ORDFABRICO WHERE ANO = '2024' AND ORDNRO = 810").toString(), "S");
    EXPECT_EQ(db.scalar("SELECT PRODUZ FROM ORDFABRICO WHERE ANO = '2023' AND ORDNRO = 810").toString(), "N");
}

TEST_P(WholeOrderClosingTest, ChecksBeforePostingTellWhatIsWrong)
{
    KV_SKIP_WITHOUT(GetParam());
    WholeBed bed(GetParam());
    // Unlike a zero length, a zero width still lists the order, so the check before posting has to
    // catch it.
    bed.addOrder(811, 50, 0); // no width
    bed.addOrder(812, 50, 100, 9002); // a glue not in COLAS
    bed.list.rebuild(bed.limits);

    // Order 812 is ticked with no quantity yet, which is the first thing checkTyped reports.
    bed.stock.application().exec("UPDATE WORKORDFAB SET PRODUZ = 'S' WHERE ORDNRO = 812");
    EXPECT_EQ(bed.list.checkTyped(), "Verifique as confirmações de Produção - Qtd.Produzida = 0");
    bed.tick(811, 10);
    bed.tick(812, 10);
    EXPECT_EQ(bed.list.checkTyped(), "O.F. sem formato plano definido ...");
    bed.stock.application().exec("UPDATE WORKORDFAB SET PRODUZ = 'N' WHERE ORDNRO = 811");
    // With 811 unticked, the format check no longer sees it.
    EXPECT_TRUE(bed.list.checkTyped().isEmpty()); // unticked rows are not checked

    StockPosting posting = bed.stock.posting();
    // The one error comes from glue 9002, which has no COLAS row, so the error row carries its
    // code and an empty designation.
    EXPECT_EQ(bed.list.checkMaterials(posting), 1);
    const kv::db::NamedRows errors(bed.stock.application().query(
        "SELECT ORDNRO, CODTAB, DETAIL, DESIGNACAO, ERRO FROM ACTUALFECHOOF WHERE UTIL = 'ANA' ORDER BY DETAIL"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["ORDNRO"].toInt(), 812);
    EXPECT_EQ(errors[0]["CODTAB"].toInt(), 9002);
    EXPECT_EQ(errors[0]["DESIGNACAO"].toString(), "");
    EXPECT_EQ(errors[0]["ERRO"].toString(), "Cola Inexistente ...");

    // Mended: a glue that is no stock article, a quote without units per
    // sheet and a finished article that is no stock article are reported.
    insertRows(bed.stock.application(), "COLAS", {"CODIGO", "ARTIGO", "DESIGNACAO", "GRAMAGEM", "TIPOCALC"},
               {{9002, "COLA-X", "Cola branca", 20, "2"}});
    // Quote 8812 belongs to order 812, since addOrder numbers quotes as 8000 + order.
    bed.stock.application().exec("UPDATE ORCMAS SET UNDPLANO = 0 WHERE CODIGO = 8812");
    bed.stock.application().exec("UPDATE WORKORDFAB SET ARTIGO = 'NAO-HA' WHERE ORDNRO = 812");
    // Each problem now adds its own row, in DETAIL order: units per sheet, then glue article
    // COLA-X, then finished article NAO-HA, neither of which is a stock article.
    EXPECT_EQ(bed.list.checkMaterials(posting), 3);
    const kv::db::NamedRows later(
        bed.stock.application().query("SELECT ERRO FROM ACTUALFECHOOF WHERE UTIL = 'ANA' ORDER BY DETAIL"));
    EXPECT_EQ(later[0]["ERRO"].toString(), "Unidades por Plano Inexistentes ...");
    EXPECT_EQ(later[1]["ERRO"].toString(), "Artigo Inexistente : COLA-X");
    EXPECT_EQ(later[2]["ERRO"].toString(), "Artigo Inexistente : NAO-HA");
}

// Each test of the suite runs once per configured database engine.
KV_ENGINE_SUITE(WholeOrderClosingTest);

} // namespace
} // namespace kv::production::test
