#include "quotes/core/CommercialPricing.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kv::quotes;

namespace {

struct CevCase {
    const char* name;
    const char* incidence[3];
    double rate[3];
    bool subsidiaryInCost3;
    double subsidiary;
    double expectedCost[3]; // commercial costs of quantity 1
    double expectedValue; // sale value of quantity 1
};

class CalculaCevTest : public ::testing::TestWithParam<CevCase> {};

QuoteRow summaryRow(double cost, double subsidiary, const double rate[3])
{
    QuoteRow s;
    s.set("CODIGO", 7);
    s.set("SUBCODIGO", 99);
    s.set("QTDORC1", 5.0);
    s.set("VALORORC1", cost);
    s.set("VALPS1", subsidiary);
    for (int k = 0; k < 3; ++k)
        s.set(QStringLiteral("PRCCOM%1").arg(k + 1), rate[k]);
    return s;
}

CommercialParameters parameters(const CevCase& c)
{
    CommercialParameters p;
    for (int k = 0; k < 3; ++k) {
        p.name[k] = QStringLiteral("Custo %1").arg(k + 1);
        p.incidence[k] = QString::fromLatin1(c.incidence[k]);
    }
    p.subsidiaryInCost3 = c.subsidiaryInCost3;
    return p;
}

TEST_P(CalculaCevTest, commercialCostsAndProposedPrice)
{
    const CevCase& c = GetParam();
    QuoteRow s = summaryRow(1000, c.subsidiary, c.rate);
    CommercialPricing pricing;
    pricing.calculate(s, parameters(c), 2);
    EXPECT_DOUBLE_EQ(s.number("VALCOM1A"), c.expectedCost[0]);
    EXPECT_DOUBLE_EQ(s.number("VALCOM2A"), c.expectedCost[1]);
    EXPECT_DOUBLE_EQ(s.number("VALCOM3A"), c.expectedCost[2]);
    EXPECT_DOUBLE_EQ(s.number("VALORORC1"), c.expectedValue);
    // The client value is the proposed client price times the quantity, as
    // it is once a price is typed.
    EXPECT_DOUBLE_EQ(s.number("PRECOCLI1"), std::round(c.expectedValue / 5 * 100) / 100);
    EXPECT_DOUBLE_EQ(s.number("VALORCLI1"), 5 * s.number("PRECOCLI1"));
    EXPECT_DOUBLE_EQ(s.number("MARGEMLIQ1"), c.expectedCost[2]);
    EXPECT_DOUBLE_EQ(s.number("MARGEMPRC1"), c.rate[2]);
    EXPECT_DOUBLE_EQ(s.number("MARGEMVALOR"), c.expectedCost[2]);
    // Quantities 2 and 3 are not quoted: nothing for them.
    EXPECT_DOUBLE_EQ(s.number("VALCOM1B"), 0);
    EXPECT_DOUBLE_EQ(s.number("PRECOORC2"), 0);

    // Editing a percentage again starts from the cost: the costs are never added twice.
    pricing.restoreCost(s);
    EXPECT_DOUBLE_EQ(s.number("VALORORC1"), 1000);
    pricing.calculate(s, parameters(c), 2);
    EXPECT_DOUBLE_EQ(s.number("VALORORC1"), c.expectedValue);
    pricing.calculate(s, parameters(c), 2);
    EXPECT_DOUBLE_EQ(s.number("VALORORC1"), c.expectedValue);
}

INSTANTIATE_TEST_SUITE_P(
    Incidences, CalculaCevTest,
    ::testing::Values(
        // (1000 + 100) / 0.75 = 1466.6667: 73.33 and 293.33 on the price.
        CevCase{"grossedUp", {"C", "P", "P"}, {10, 5, 20}, true, 0, {100, 73.33, 293.33}, 1466.66},
        // Commercial cost 3 on the cost without the subsidiary products, not grossed up.
        CevCase{"marginWithoutSubsidiary", {"C", "P", "P"}, {10, 5, 20}, false, 200, {100, 73.33, 160}, 1333.33},
        CevCase{"allOnCost", {"C", "C", "C"}, {10, 5, 20}, true, 0, {100, 50, 200}, 1350},
        // Sale-price percentages adding up to 100: none is computed.
        CevCase{"divisorZero", {"C", "P", "P"}, {10, 40, 60}, true, 0, {100, 0, 0}, 1100}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(CommercialPricingTest, costWithoutNameHasNoPercentage)
{
    const double rate[3] = {10, 5, 20};
    QuoteRow s = summaryRow(1000, 0, rate);
    CommercialParameters p;
    p.name[0] = QStringLiteral("Estrutura");
    p.name[2] = QStringLiteral("Margem");
    CommercialPricing::clearUnnamed(s, p);
    EXPECT_DOUBLE_EQ(s.number("PRCCOM1"), 10);
    EXPECT_DOUBLE_EQ(s.number("PRCCOM2"), 0);
    EXPECT_DOUBLE_EQ(s.number("PRCCOM3"), 20);
}

struct ClosingCase {
    const char* name;
    double quantity;
    double clientPrice;
    double clientValue;
    double margin;
    double marginPercent;
};

class ClosingTest : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingTest, clientValueAndNetMargin)
{
    const ClosingCase& c = GetParam();
    QuoteRow s;
    s.set("QTDORC1", c.quantity);
    s.set("PRECOCLI1", c.clientPrice);
    s.set("VALMP1", 3.0);
    s.set("VALCM1", 2.0); // base cost 5
    s.set("VALCOM1A", 0.5); // structure
    s.set("VALCOM2A", 0.3); // commission
    s.set("VALCOM3A", 9.99); // the commercial margin is not a cost
    s.set("ENCNRO", 12);
    s.set("APROVADO", QStringLiteral("S"));
    s.set("MANUAL_AUTO", QStringLiteral("X"));
    CommercialPricing::close(s, 2);
    EXPECT_DOUBLE_EQ(s.number("VALORCLI1"), c.clientValue);
    EXPECT_DOUBLE_EQ(s.number("MARGEMLIQ1"), c.margin);
    EXPECT_DOUBLE_EQ(s.number("MARGEMPRC1"), c.marginPercent);
    EXPECT_DOUBLE_EQ(s.number("MARGEMVALOR"), c.margin);
    EXPECT_DOUBLE_EQ(s.number("MARGEMPRC"), c.marginPercent);
    EXPECT_EQ(s.integer("ENCNRO"), 0);
    EXPECT_EQ(s.text("APROVADO"), "N");
    EXPECT_EQ(s.text("MANUAL_AUTO"), "M");
    EXPECT_TRUE(s.isNull("MARGEMLIQ2")); // quantity 2 not quoted
}

INSTANTIATE_TEST_SUITE_P(Prices, ClosingTest,
                         ::testing::Values(ClosingCase{"proposed", 5, 1.60, 8.00, 2.2, 27.5},
                                           ClosingCase{"belowCost", 5, 1.00, 5.00, -0.8, -16},
                                           // The client value is the quantity times the price as typed.
                                           ClosingCase{"valueNotRounded", 3, 0.335, 1.005, -4.795, -477.11},
                                           // A client value of 0 gives a margin percent of 0, not a division by zero.
                                           ClosingCase{"noClientValue", 5, 0, 0, -5.8, 0}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Demo quote 2 (5, 10 and 20 thousand): costs by class per quantity,
// commercial costs 3 % and 1.5 % on the sale price, the margin 12 % on the
// cost without its subsidiary products. The closing keeps the commissions
// worked out on the proposed price whatever price is typed: the net margin
// is the commercial margin plus what the client price adds to or takes from
// the proposal.
struct ClientPriceCase {
    const char* name;
    double clientPrice[3];
    double margin[3];
    double marginPercent[3];
};

class ClosingAtClientPrices : public ::testing::TestWithParam<ClientPriceCase> {};

TEST_P(ClosingAtClientPrices, KeepsTheProposedCommissions)
{
    const ClientPriceCase& c = GetParam();
    const double quantity[3] = {5, 10, 20};
    const double classes[3][4] = {// VALMP, VALPS, VALCM, VALEM
                                  {429.36, 180, 279.56, 1750},
                                  {763.92, 180, 351.63, 3500},
                                  {1372.06, 180, 489.38, 7000}};
    QuoteRow s;
    for (int n = 1; n <= 3; ++n) {
        double cost = 0;
        const char* const prefixes[] = {"VALMP", "VALPS", "VALCM", "VALEM"};
        for (int i = 0; i < 4; ++i) {
            s.set(quantityColumn(prefixes[i], n), classes[n - 1][i]);
            cost += classes[n - 1][i];
        }
        s.set(quantityColumn("QTDORC", n), quantity[n - 1]);
        s.set(quantityColumn("VALORORC", n), cost);
    }
    s.set("PRCCOM1", 3.0);
    s.set("PRCCOM2", 1.5);
    s.set("PRCCOM3", 12.0);
    CommercialParameters p;
    for (int k = 0; k < 3; ++k) {
        p.name[k] = QStringLiteral("Custo %1").arg(k + 1);
        p.incidence[k] = QString::fromLatin1(k == 2 ? "C" : "P");
    }
    CommercialPricing pricing;
    pricing.calculate(s, p, 2);
    const double proposedValue[3] = {3072.24, 5601.48, 10580.95};
    const double proposedPrice[3] = {614.45, 560.15, 529.05};
    // (cost + 12 % of the cost without subsidiary products) / 0.955, 3 % and 1.5 % of it.
    const double commission[3][2] = {{92.17, 46.08}, {168.04, 84.02}, {317.43, 158.71}};
    for (int n = 1; n <= 3; ++n) {
        EXPECT_DOUBLE_EQ(s.number(quantityColumn("VALORORC", n)), proposedValue[n - 1]) << n;
        EXPECT_DOUBLE_EQ(s.number(quantityColumn("PRECOCLI", n)), proposedPrice[n - 1]) << n;
        CommercialPricing::setClientPrice(s, n, c.clientPrice[n - 1] == 0 ? proposedPrice[n - 1] : c.clientPrice[n - 1],
                                          2);
    }
    CommercialPricing::close(s, 2);
    for (int n = 1; n <= 3; ++n) {
        const double price = c.clientPrice[n - 1] == 0 ? proposedPrice[n - 1] : c.clientPrice[n - 1];
        EXPECT_NEAR(s.number(quantityColumn("VALORCLI", n)), quantity[n - 1] * price, 1e-9) << n;
        EXPECT_DOUBLE_EQ(s.number(commercialCostColumn(1, n)), commission[n - 1][0]) << n;
        EXPECT_DOUBLE_EQ(s.number(commercialCostColumn(2, n)), commission[n - 1][1]) << n;
        EXPECT_DOUBLE_EQ(s.number(quantityColumn("MARGEMLIQ", n)), c.margin[n - 1]) << n;
        EXPECT_DOUBLE_EQ(s.number(quantityColumn("MARGEMPRC", n)), c.marginPercent[n - 1]) << n;
    }
    EXPECT_DOUBLE_EQ(s.number("MARGEMVALOR"), c.margin[0]);
    EXPECT_DOUBLE_EQ(s.number("MARGEMPRC"), c.marginPercent[0]);
}

INSTANTIATE_TEST_SUITE_P(
    DemoQuote, ClosingAtClientPrices,
    ::testing::Values(
        // 5 x 614,45 = 3.072,25 less the cost 2.638,92 and the commissions 138,25.
        ClientPriceCase{"proposedPrices", {0, 0, 0}, {295.08, 553.89, 1063.42}, {9.6, 9.89, 10.05}},
        // The demo's closing: each a little under the proposal.
        ClientPriceCase{"typedLower", {614.3, 560, 528.9}, {294.33, 552.39, 1060.42}, {9.58, 9.86, 10.02}},
        ClientPriceCase{"typedHigher", {620, 620, 600}, {322.83, 1152.39, 2482.42}, {10.41, 18.59, 20.69}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ClosingTest, automaticQuoteKeepsItsMark)
{
    QuoteRow s;
    s.set("QTDORC1", 1.0);
    s.set("PRECOCLI1", 1.0);
    s.set("MANUAL_AUTO", QStringLiteral("A"));
    CommercialPricing::close(s, 2);
    EXPECT_EQ(s.text("MANUAL_AUTO"), "A");
}

} // namespace
