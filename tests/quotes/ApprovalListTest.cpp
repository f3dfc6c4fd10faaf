// What the approval list reads and writes without widgets, on both engines:
// the chart sets of a summary row, the article's stock, the customer order
// as its print shows it (each looked-up text on its own, the financial
// discount), one print run's queue and monthly chart rows, the order print's
// pages and the approved totals page.
#include "quotes/core/ArticleStock.h"
#include "quotes/reading/ChartRows.h"
#include "quotes/core/CustomerOrderPrint.h"
#include "quotes/core/QuotePrintData.h"
#include "quotes/print/CustomerOrderReport.h"
#include "quotes/print/InternalQuotePages.h"
#include "quotes/print/QuoteReports.h"

#include "platform/report/ReportRegistry.h"

#include "support/Scenario.h"
#include "support/TableRows.h"

#include "platform/text/Fixed4.h"
#include "platform/text/NumberText.h"

#include <QDateTime>

using namespace kv::quotes;
using kv::test::Engine;

namespace {

// The quotes' reports as the program registers them.
const kv::report::ReportRegistry& approvalReports()
{
    // Built once, on the first call, by the lambda that runs registerQuoteReports on a fresh
    // registry; every test in the file then renders through this same registry, so a report key
    // that registerQuoteReports does not add cannot be rendered here.
    static const kv::report::ReportRegistry reports = [] {
        kv::report::ReportRegistry registry;
        registerQuoteReports(registry);
        return registry;
    }();
    return reports;
}

// Renders the order under CustomerOrderReport::kKey and passes the company as the context text
// "empresa"; the footer check later expects "Empresa : Empresa Teste" to come from this value.
kv::report::Document customerOrder(const CustomerOrderPrint& order, const QString& company)
{
    return approvalReports().render(CustomerOrderReport::kKey, order,
                                    kv::report::ReportContext().withText(QStringLiteral("empresa"), company));
}

// Gathers the text of every Text item, page by page, band by band, in document order, and skips
// every other kind of item. The default page of -1 takes all pages; any other value keeps only
// pages whose number equals it, so a page number the document lacks gives an empty list.
QStringList texts(const kv::report::Document& document, int page = -1)
{
    QStringList out;
    for (const auto& p : document.pages)
        if (page < 0 || p.number == page)
            for (const auto& band : p.bands)
                for (const auto& item : band.items)
                    if (item.kind == kv::report::RenderedItem::Kind::Text)
                        out << item.text;
    return out;
}

// --- chart sets

struct ChartSetCase {
    std::string label;
    // The chart set number passed to ChartRows::costSlices; set 4 in the cases below gives no
    // slices.
    int set;
    // The expected slices in the order costSlices returns them, compared position by position.
    std::vector<std::pair<int, QString>> slices; // sequence and legend
};

class ChartSets : public ::testing::TestWithParam<ChartSetCase> {};

TEST_P(ChartSets, slicesOfTheFirstQuantity)
{
    // The ten first-quantity columns get the values 1 to 10, so a slice's value shows which column
    // fed it: with this row, "Comissão" must read 9 because VALCOM2A is the ninth column.
    QuoteRow row;
    const char* columns[] = {"VALMP1",  "VALPS1", "VALCM1",   "VALMO1",   "VALEM1",
                             "VALSUB1", "VALTR1", "VALCOM1A", "VALCOM2A", "MARGEMVALOR"};
    for (int i = 0; i < 10; ++i)
        row.set(QString::fromLatin1(columns[i]), double(i + 1));
    // VALMP2 gets 99, a value that no legend in the map below expects, so a slice fed by the
    // second quantity's raw material fails the value check.
    row.set("VALMP2", 99.0);
    const auto slices = ChartRows::costSlices(GetParam().set, row);
    // The count is asserted first, so the loop below never indexes past the shorter list.
    ASSERT_EQ(slices.size(), GetParam().slices.size());
    for (std::size_t i = 0; i < slices.size(); ++i) {
        EXPECT_EQ(slices[i].sequence, GetParam().slices[i].first);
        EXPECT_EQ(slices[i].label, GetParam().slices[i].second);
    }
    // Each legend carries its own column's value.
    const std::map<QString, double> expected{{"Mat.Prima", 1}, {"Prod.Subs", 2}, {"Máquinas", 3},  {"Mão Obra", 4},
                                             {"Embalagem", 5}, {"Subcontra", 6}, {"Transport", 7}, {"Estrutura", 8},
                                             {"Comissão", 9},  {"Margem", 10}};
    // expected.at throws for a legend missing from the map, and the test fails rather than
    // comparing against a default value.
    for (const auto& slice : slices)
        EXPECT_DOUBLE_EQ(slice.value, expected.at(slice.label)) << slice.label.toStdString();
}

// Set 1 has these six cost slices, numbered 1 to 6.
const std::vector<std::pair<int, QString>> kBase{{1, "Mat.Prima"}, {2, "Prod.Subs"}, {3, "Máquinas"},
                                                 {4, "Mão Obra"},  {5, "Embalagem"}, {6, "Subcontra"}};
// Set 3 has all ten slices: the six of set 1 followed by sequences 7 to 10.
std::vector<std::pair<int, QString>> allSlices()
{
    auto all = kBase;
    all.insert(all.end(), {{7, "Transport"}, {8, "Estrutura"}, {9, "Comissão"}, {10, "Margem"}});
    return all;
}

// Sequences depend on the set. In "commercial", Transport is sequence 6 and the list starts there,
// while in "orderTotal" Transport is sequence 7. Each test is named after its label.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartSets,
    ::testing::Values(ChartSetCase{"baseCost", 1, kBase},
                      ChartSetCase{"commercial", 2, {{6, "Transport"}, {7, "Estrutura"}, {8, "Comissão"}}},
                      ChartSetCase{"orderTotal", 3, allSlices()}, ChartSetCase{"noSuchSet", 4, {}}),
    [](const auto& testCase) { return testCase.param.label; });

// --- the invoicing database

class InvoicingTest : public ::testing::TestWithParam<Engine> {
protected:
    // Skips when the engine is not available. PARGER is emptied first, so the only row left is the
    // 2024 one, with 2 price decimals and 3 quantity decimals; that is where quantityDecimals == 3
    // comes from. Order 7001 for customer 45 points at postal code, salesman, both agents, payment
    // condition 901 (30 days, 5%) and form EXW, and it has a gross value of 1000.
    void SetUp() override
    {
        KV_SKIP_WITHOUT(GetParam());
        scenario.createInstallation(GetParam());
        db = scenario.invoicingDatabase();
        db->exec("DELETE FROM PARGER");
        kv::test::insertRows(*db, "PARGER", {"ANO", "PRC_DECIMAIS", "DECIMAISQTD"}, {{"2024", 2, 3}});
        kv::test::insertRows(*db, "CODPOSTAL", {"CODPOSTAL", "LOCALIDADE"}, {{"9999-001", "Vila Nova"}});
        kv::test::insertRows(*db, "CNDPGT", {"CODIGO", "NRDIAS", "DESCRI", "PRCDESC"},
                             {{901, 30.0, "Dias em Cheque", 5.0}, {902, 60.0, "Dias", 0.0}});
        kv::test::insertRows(*db, "VENDEDORES", {"CODIGO", "NOME"}, {{901, "Vendedor Um"}});
        kv::test::insertRows(*db, "AGENTES", {"CODIGO", "NOME"}, {{901, "Agente Um"}, {902, "Agente Dois"}});
        kv::test::insertRows(*db, "FORMAS", {"FORMA", "DESIGNFORMA", "DESIGNLOCALIDADE"},
                             {{"EXW", "Ex Works", "Fábrica"}});
        kv::test::insertRows(*db, "ENCCLIMAS",
                             {"ENCNRO", "CLINRO", "DATEMI", "VOSENC", "VENDEDOR", "AGENTE", "AGENTE2", "CNDPGT",
                              "FORMA", "CLINOM", "CODPOSTAL", "PAIS", "VALMERC", "VALDESC", "VALLIQUIDO"},
                             {{7001, 45, QDateTime(QDate(2024, 3, 15), QTime()), "PO-12", 901, 901, 902, 901, "EXW",
                               "Caixas Lda", "9999-001", "PORTUGAL", 1000.0, 0.0, 1000.0}});
    }

    // Adds lines numbered 1 to count to order 7001. Each line has quantity 1000.5 and QTDENCCV
    // 2.25, so two lines total 2001 and 4.5, and sixty lines total 60030.
    void addLines(int count)
    {
        for (int i = 1; i <= count; ++i)
            kv::test::insertRows(*db, "ENCCLIDET",
                                 {"ENCNRO", "DETAIL", "ARTIGO", "DESIGNACAO", "QUANTID", "QTDENCCV", "PRECOVENDA",
                                  "VALLIQUIDO", "DATAENTRG", "SEMANA"},
                                 {{7001, i, "CX-1", QStringLiteral("Caixa %1").arg(i), 1000.5, 2.25, 0.2, 200.1,
                                   QDateTime(QDate(2024, 4, 1), QTime()), 14}});
    }

    // Owns the installation that SetUp creates for the engine under test.
    kv::test::Scenario scenario;
    // The invoicing database connection that every test of the fixture reads and writes.
    std::shared_ptr<kv::db::Connection> db;
};

class OrderPrintData : public InvoicingTest {};

TEST_P(OrderPrintData, readsTheOrderWithItsTextsAndDiscount)
{
    addLines(2);
    // Each looked-up text is traced from SetUp's rows. The payment text joins NRDIAS 30, DESCRI
    // "Dias em Cheque" and PRCDESC 5. The discount is 5% of 1000, which is 50, so the total is
    // 950. Order 7002 has no ENCCLIMAS row, so load returns no value.
    const auto order = CustomerOrderPrint::load(*db, 7001, "2024");
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(order->customer, 45);
    EXPECT_EQ(order->locality, "Vila Nova");
    EXPECT_EQ(order->salesman, "Vendedor Um");
    EXPECT_EQ(order->agent1, "Agente Um");
    EXPECT_EQ(order->agent2, "Agente Dois");
    EXPECT_EQ(order->paymentCondition, "30 Dias em Cheque 5%");
    EXPECT_EQ(order->transport, "Ex Works");
    EXPECT_EQ(order->quantityDecimals, 3);
    ASSERT_EQ(order->lines.size(), 2u);
    EXPECT_EQ(order->lines[1].designation, "Caixa 2");
    EXPECT_DOUBLE_EQ(order->quantityTotal(), 2001);
    EXPECT_DOUBLE_EQ(order->quantityCvTotal(), 4.5);
    EXPECT_DOUBLE_EQ(order->financialDiscount(), 50);
    EXPECT_DOUBLE_EQ(order->orderTotal(), 950);
    EXPECT_FALSE(CustomerOrderPrint::load(*db, 7002, "2024").has_value());
}

// The financial discount is the payment condition's share of the gross
// value and the total the gross value less it, each kept whole until it is
// printed: a discount on a half is not rounded before the total is taken.
TEST(OrderPrintTotals, discountAndTotalOfTheGrossValue)
{
    struct Case {
        double gross, percent, discount, total;
    };
    // 100.10 at 5% gives 5.005, and the total is 95.095 with both kept unrounded. A zero percent
    // leaves the total equal to the gross value.
    for (const Case& c : {Case{1000, 5, 50, 950}, Case{100.10, 5, 5.005, 95.095}, Case{100.90, 0, 0, 100.90}}) {
        CustomerOrderPrint order;
        order.gross = c.gross;
        order.financialDiscountPercent = c.percent;
        EXPECT_DOUBLE_EQ(order.financialDiscount(), c.discount) << c.gross;
        EXPECT_DOUBLE_EQ(order.orderTotal(), c.total) << c.gross;
    }
}

// The unit prices' column reads as money beside the amounts: two decimals,
// or as many more as a line's price holds (up to the four it is kept with),
// every line alike; the footer names the company.
TEST(OrderPrintPrices, theUnitPricesReadAsMoneyEveryLineAlike)
{
    // One count of decimals is chosen for the whole column. With 620 and 12.5, two decimals
    // suffice. With 0.2153, the line of 620 also prints with four decimals, and with 3.125 the
    // price of 1 prints with three.
    const struct {
        const char* label;
        std::vector<double> prices;
        QStringList shown;
    } cases[] = {
        {"whole", {620}, {kv::text::money(620, 2)}},
        {"cents", {620, 12.5}, {kv::text::money(620, 2), kv::text::money(12.5, 2)}},
        {"priceOfFourDecimals", {620, 0.2153}, {kv::text::money(620, 4), kv::text::money(0.2153, 4)}},
        {"threeDecimals", {3.125, 1}, {kv::text::money(3.125, 3), kv::text::money(1, 3)}},
    };
    for (const auto& c : cases) {
        CustomerOrderPrint order;
        for (const double price : c.prices) {
            // Each line has quantity 10 and a value of ten times its price, so the only thing that
            // changes from case to case is the price.
            PrintedOrderLine line;
            line.article = QStringLiteral("CX-1");
            line.quantity = 10;
            line.price = price;
            line.value = price * 10;
            order.lines.push_back(line);
        }
        const QStringList all = texts(customerOrder(order, "Empresa Teste"));
        for (const QString& price : c.shown)
            EXPECT_TRUE(all.contains(price))
                << c.label << ": " << price.toStdString() << " in " << all.join('|').toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("Empresa : Empresa Teste"))) << c.label;
    }
}

// One lookup row deleted or changed after the order is stored, the texts it should blank, and the
// financial discount it leaves.
struct MissingCase {
    std::string label;
    const char* statement;
    // The texts that must be empty; every other one keeps its value.
    std::vector<const char*> empty;
    double discount;
};

class OrderPrintLookups : public ::testing::TestWithParam<std::tuple<MissingCase, Engine>> {};

TEST_P(OrderPrintLookups, aMissingRowLeavesOnlyItsOwnTextEmpty)
{
    // Each case is paired with each engine by the Combine below, and this setup runs on its own
    // without the InvoicingTest fixture.
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    kv::test::Scenario scenario;
    scenario.createInstallation(engine);
    auto db = scenario.invoicingDatabase();
    kv::test::insertRows(*db, "CODPOSTAL", {"CODPOSTAL", "LOCALIDADE"}, {{"9999-001", "Vila Nova"}});
    kv::test::insertRows(*db, "CNDPGT", {"CODIGO", "NRDIAS", "DESCRI", "PRCDESC"}, {{901, 30.0, "Dias", 5.0}});
    kv::test::insertRows(*db, "VENDEDORES", {"CODIGO", "NOME"}, {{901, "Vendedor Um"}});
    kv::test::insertRows(*db, "AGENTES", {"CODIGO", "NOME"}, {{901, "Agente Um"}, {902, "Agente Dois"}});
    kv::test::insertRows(*db, "FORMAS", {"FORMA", "DESIGNFORMA"}, {{"EXW", "Ex Works"}});
    // The order row names salesman 901, agents 901 and 902, payment condition 901, form EXW and
    // postal code 9999-001, with VALLIQUIDO 1000, so 5% gives a discount of 50.
    kv::test::insertRows(
        *db, "ENCCLIMAS",
        {"ENCNRO", "CLINRO", "VENDEDOR", "AGENTE", "AGENTE2", "CNDPGT", "FORMA", "CODPOSTAL", "VALLIQUIDO"},
        {{7001, 45, 901, 901, 902, 901, "EXW", "9999-001", 1000.0}});
    // Runs the case's statement. "SELECT 1" changes nothing and serves as the baseline.
    db->exec(QString::fromLatin1(c.statement));
    const auto order = CustomerOrderPrint::load(*db, 7001, "2024");
    ASSERT_TRUE(order.has_value());
    const std::map<std::string, QString> shown{
        {"locality", order->locality}, {"salesman", order->salesman},        {"agent1", order->agent1},
        {"agent2", order->agent2},     {"payment", order->paymentCondition}, {"transport", order->transport}};
    for (const auto& [name, text] : shown) {
        // A text must be empty exactly when its name is listed in the case's empty list; every
        // other text must stay filled.
        const bool mustBeEmpty =
            std::find_if(c.empty.begin(), c.empty.end(), [&](const char* e) { return name == e; }) != c.empty.end();
        EXPECT_EQ(text.isEmpty(), mustBeEmpty) << name;
    }
    // When the payment condition row is gone or its PRCDESC is 0, the discount is 0 and the total
    // stays at 1000.
    EXPECT_DOUBLE_EQ(order->financialDiscount(), c.discount);
    EXPECT_DOUBLE_EQ(order->orderTotal(), 1000 - c.discount);
}

// AGENTE2 set to 0 blanks only agent2, because agent1 is still 901. Deleting FORMAS blanks
// transport without touching the discount.
const MissingCase kMissing[] = {
    {"nothingMissing", "SELECT 1", {}, 50},
    {"postalCode", "DELETE FROM CODPOSTAL WHERE CODPOSTAL = '9999-001'", {"locality"}, 50},
    {"paymentCondition", "DELETE FROM CNDPGT WHERE CODIGO = 901", {"payment"}, 0},
    {"paymentConditionWithoutDiscount", "UPDATE CNDPGT SET PRCDESC = 0 WHERE CODIGO = 901", {}, 0},
    {"salesman", "DELETE FROM VENDEDORES WHERE CODIGO = 901", {"salesman"}, 50},
    {"secondAgentZero", "UPDATE ENCCLIMAS SET AGENTE2 = 0", {"agent2"}, 50},
    {"firstAgentUnknown", "DELETE FROM AGENTES WHERE CODIGO = 901", {"agent1"}, 50},
    {"transport", "DELETE FROM FORMAS", {"transport"}, 50},
};
// Crosses every case with every available engine.
INSTANTIATE_TEST_SUITE_P(Cases, OrderPrintLookups,
                         ::testing::Combine(::testing::ValuesIn(kMissing), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<MissingCase>);

TEST(OrderPrintText, paymentConditionWithAndWithoutDiscount)
{
    // The percent uses a decimal comma, so 2.5 prints as "2,5%". A zero percent leaves out the
    // percent part entirely.
    EXPECT_EQ(CustomerOrderPrint::paymentText(30, "Dias em Cheque", 5), "30 Dias em Cheque 5%");
    EXPECT_EQ(CustomerOrderPrint::paymentText(30, "Dias em Cheque", 2.5), "30 Dias em Cheque 2,5%");
    EXPECT_EQ(CustomerOrderPrint::paymentText(60, "Dias", 0), "60 Dias");
}

TEST_P(OrderPrintData, aRunQueuesTheOrderOnceAndChartsTheCustomersMonthsOnce)
{
    // Monthly values for customer 45 in 2024: January 100.04, February 0 and December 12.36.
    kv::test::insertRows(*db, "ENCVALCLI", {"UTIL", "ANO", "CODIGO", "ENCOME01", "ENCOME02", "ENCOME12"},
                         {{"ANA", "2024", 45, 100.04, 0.0, 12.36}});
    // Both users already have document 6000 queued.
    kv::test::insertRows(*db, "ENCCLIIMPR", {"UTIL", "DOCNRO"}, {{"ANA", 6000}, {"RUI", 6000}});
    // ANA has a stale chart row with sequence 13; RUI has a row of his own.
    kv::test::insertRows(*db, "FACSALDOS", {"UTIL", "PROGRAMA", "SEQUENCIA", "LEGENDA", "VALOR"},
                         {{"ANA", "ORCP032", 13, "Velho", 1.0}, {"RUI", "ORCP032", 1, "Jan", 5.0}});
    const auto order = CustomerOrderPrint::load(*db, 7001, "2024");
    ASSERT_TRUE(order.has_value());
    // Two runs in a row check that preparing a run replaces ANA's queue and chart rows rather than
    // adding to them.
    for (int run = 0; run < 2; ++run)
        CustomerOrderPrint::prepareRun(*db, "ANA", *order, "2024", "ORCP032");

    // ANA's earlier 6000 is gone and only this order remains, while RUI's queue is untouched.
    EXPECT_EQ(CustomerOrderPrint::queued(*db, "ANA"), std::vector<qint64>{7001});
    EXPECT_EQ(CustomerOrderPrint::queued(*db, "RUI"), std::vector<qint64>{6000});
    ChartRows chart(*db, ChartRows::Table::FacSaldos, "ANA", "ORCP032");
    const auto slices = chart.slices();
    // Twelve rows: the stale row has been dropped and each month is present, February's zero
    // included.
    ASSERT_EQ(slices.size(), 12u);
    EXPECT_EQ(slices[0].label, "Jan");
    EXPECT_DOUBLE_EQ(slices[0].value, 100.0); // to 1 decimal, not added to by the second run
    EXPECT_EQ(slices[11].label, "Dez");
    // 12.36 rounds to one decimal as 12.4, just as 100.04 gives 100.0.
    EXPECT_DOUBLE_EQ(slices[11].value, 12.4);
    // Another user's chart rows survive ANA's run.
    EXPECT_EQ(ChartRows(*db, ChartRows::Table::FacSaldos, "RUI", "ORCP032").slices().size(), 1u);
}

// Without an ENCVALCLI row for the customer, the run writes no chart rows but still queues the
// order.
TEST_P(OrderPrintData, aCustomerWithoutMonthlyValuesGetsNoChartRows)
{
    const auto order = CustomerOrderPrint::load(*db, 7001, "2024");
    ASSERT_TRUE(order.has_value());
    CustomerOrderPrint::prepareRun(*db, "ANA", *order, "2024", "ORCP032");
    EXPECT_TRUE(ChartRows(*db, ChartRows::Table::FacSaldos, "ANA", "ORCP032").slices().empty());
    EXPECT_EQ(CustomerOrderPrint::queued(*db, "ANA"), std::vector<qint64>{7001});
}

TEST_P(OrderPrintData, pagesRepeatTheHeadingAndTheTotalsFollowTheLastLine)
{
    // Sixty lines must spill onto at least two pages, which the assert below checks.
    addLines(60);
    const auto order = CustomerOrderPrint::load(*db, 7001, "2024");
    ASSERT_TRUE(order.has_value());
    const kv::report::Document document = customerOrder(*order, "Empresa Teste");
    ASSERT_GE(document.pageCount(), 2);
    // The heading repeats on every page, with the locality shown either alone or after its postal
    // code.
    for (const auto& page : document.pages) {
        const QStringList onPage = texts(document, page.number);
        EXPECT_TRUE(onPage.contains("Vendedor Um")) << page.number;
        EXPECT_TRUE(onPage.contains("Vila Nova") || onPage.contains("9999-001 Vila Nova")) << page.number;
        EXPECT_TRUE(onPage.contains("30 Dias em Cheque 5%")) << page.number;
    }
    const QStringList last = texts(document, document.pages.back().number);
    // Quantities with the year's three decimals, and no currency sign.
    EXPECT_TRUE(last.contains(QStringLiteral("60.030,000"))) << last.join('|').toStdString();
    // 60030 quantity must not be printed as a money amount.
    EXPECT_FALSE(last.contains(kv::text::money(60030, 3)));
    // The total 950 and the discount 50 are printed as money with two decimals.
    EXPECT_TRUE(last.contains(kv::text::money(950, 2)));
    EXPECT_TRUE(last.contains(kv::text::money(50, 2)));
    // The totals caption does not appear on the first page, because the totals follow the last
    // line.
    EXPECT_FALSE(texts(document, 1).contains("Total da Encomenda : "));
}

TEST_P(OrderPrintData, anOrderWithoutLinesPrintsTheHeadingAndTheTotals)
{
    const auto order = CustomerOrderPrint::load(*db, 7001, "2024");
    ASSERT_TRUE(order.has_value());
    // With no lines, the page still carries the heading (VOSENC "PO-12") and the totals caption,
    // with a zero quantity total in three decimals.
    const QStringList all = texts(customerOrder(*order, "Empresa Teste"));
    EXPECT_TRUE(all.contains("PO-12"));
    EXPECT_TRUE(all.contains("Total da Encomenda : "));
    EXPECT_TRUE(all.contains(kv::text::number(0, 3)));
}

class Stock : public InvoicingTest {};

TEST_P(Stock, theArticlesWarehousesOfTheYear)
{
    // Removes any earlier row for the article, so the insert below is the only one.
    db->exec("DELETE FROM ARTIGOSCLS WHERE CODIGO = 'CX-9'");
    kv::test::insertRows(*db, "ARTIGOSCLS", {"CODIGO", "DESIGNACAO", "EXIQTD", "UNVENDA"},
                         {{"CX-9", "Caixa", 12.5, "MLH"}});
    kv::test::insertRows(
        *db, "STKARTGARMZ", {"ARTIGO", "ANO", "CODIGO", "EXIQTD", "EXIVAL"},
        {{"CX-9", "2024", 2, 5.0, 50.0}, {"CX-9", "2024", 1, 7.5, 70.0}, {"CX-9", "2023", 1, 1.0, 1.0}});
    // Only the two 2024 warehouse rows are read; the 2023 row is left out. They come back ordered
    // by warehouse code, so warehouse 1 is first and the second entry is warehouse 2 with value
    // 50.
    const ArticleStock stock = ArticleStock::read(*db, "CX-9", "2024");
    EXPECT_TRUE(stock.found);
    EXPECT_DOUBLE_EQ(stock.quantity, 12.5);
    EXPECT_EQ(stock.unit, "MLH");
    ASSERT_EQ(stock.warehouses.size(), 2u);
    EXPECT_EQ(stock.warehouses[0].warehouse, 1);
    EXPECT_DOUBLE_EQ(stock.warehouses[1].value, 50.0);
    EXPECT_FALSE(ArticleStock::read(*db, "NAO-EXISTE", "2024").found);
    // An unknown code and an empty code both give found == false.
    EXPECT_FALSE(ArticleStock::read(*db, "", "2024").found);
}

// Runs the order print tests on each available engine.
INSTANTIATE_TEST_SUITE_P(Engines, OrderPrintData, ::testing::ValuesIn(kv::test::engines()), kv::test::engineTestName);
// Runs the stock test on each available engine.
INSTANTIATE_TEST_SUITE_P(Engines, Stock, ::testing::ValuesIn(kv::test::engines()), kv::test::engineTestName);

// --- the approved totals page

struct ApprovedPageCase {
    std::string label;
    bool approved; // the approval list's page
    // Printed with the run's price decimals of 3, so 123.456 shows as money(123.456, 3).
    double approvedPrice; // the quote's PRECOADJUD
    const char* approvedFlag; // its APROVADO
    // Whether the approved price and the 12,5 % margin must appear after the caption.
    bool showsPriceAndMargin;
};

class ApprovedPage : public ::testing::TestWithParam<ApprovedPageCase> {};

TEST_P(ApprovedPage, approvedPriceAndMarginOnlyOnTheApprovalListsPage)
{
    QuotePrintData data;
    data.quoteNumber = 51;
    QuoteRow summary;
    summary.set("CODIGO", 51);
    summary.set("SUBCODIGO", 99);
    summary.set("PRECOADJUD", GetParam().approvedPrice);
    summary.set("APROVADO", QString::fromLatin1(GetParam().approvedFlag));
    summary.set("MARGEMPRC", 12.5);
    data.summary = summary;
    InternalPrintInputs inputs;
    inputs.priceDecimals = 3;
    inputs.approved = GetParam().approved;
    const QStringList all = texts(approvalReports().render(
        InternalQuotePages::key(QStringLiteral("TORCFPR032"), InternalPage::Totals), {data, inputs}));
    ASSERT_TRUE(all.contains("PREÇO APROVADO :"));
    // What follows the caption: the other rows show 0,000 € too.
    const QStringList after = all.mid(all.indexOf("PREÇO APROVADO :") + 1);
    // indexOf finds the first caption, and mid starts just after it.
    EXPECT_EQ(after.contains(kv::text::money(GetParam().approvedPrice, 3)), GetParam().showsPriceAndMargin)
        << after.join('|').toStdString();
    EXPECT_EQ(after.contains("12,5 %"), GetParam().showsPriceAndMargin);
}

// The price and margin show only on the approval list's page, and there only when APROVADO is "S".
// A price of 0 still shows 0,000 € when the quote is approved, while "N" hides both. On other
// forms, "S" is not enough.
INSTANTIATE_TEST_SUITE_P(Cases, ApprovedPage,
                         ::testing::Values(ApprovedPageCase{"approvalList", true, 123.456, "S", true},
                                           ApprovedPageCase{"otherForms", false, 123.456, "S", false},
                                           // Listed for approval, not approved yet: no "0,000 €"
                                           // and no closing margin under the caption.
                                           ApprovedPageCase{"notApprovedYet", true, 0, "N", false},
                                           ApprovedPageCase{"approvedAtNoPrice", true, 0, "S", true}),
                         [](const auto& testCase) { return testCase.param.label; });

} // namespace
