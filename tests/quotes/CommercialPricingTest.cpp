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
    CommercialPricing::close(s, CommercialParameters{}, 2);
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
                                           ClosingCase{"valueRoundedToCents", 3, 0.335, 1.01, -4.79, -474.26},
                                           // A client value of 0 gives a margin percent of 0, not a division by zero.
                                           ClosingCase{"noClientValue", 5, 0, 0, -5.8, 0}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Demo quote 2's figures: costs by class per quantity, commercial costs 3 %
// and 1.5 % on the sale price, the margin 12 % on the cost without its
// subsidiary products (money rounded as its decimal text is: 92,145 is
// 92,14). The client value beside a client price is that price
// times the quantity from the proposal on (614,45 x 5 = 3.072,25, where the
// sale value worked out is 3.072,24); the closing's margin takes the
// commissions on the sale price at the client's price, as the approval of
// that quantity at that price does.
struct OneFigureCase {
    const char* name;
    int n; // the quantity's number
    double quantity;
    double classes[4]; // VALMP, VALPS, VALCM, VALEM
    double clientPrice; // 0: the proposed one kept
    double proposedPrice;
    double saleValue; // VALORORCn worked out
    double clientValue;
    double commission[2]; // VALCOM1n, VALCOM2n after the closing
    double margin;
    double marginPercent;
};

class OneFigure : public ::testing::TestWithParam<OneFigureCase> {};

TEST_P(OneFigure, FromTheProposalToTheClosing)
{
    const OneFigureCase& c = GetParam();
    QuoteRow s;
    const QString n = QString::number(c.n);
    const char* const classes[] = {"VALMP", "VALPS", "VALCM", "VALEM"};
    double cost = 0;
    for (int i = 0; i < 4; ++i) {
        s.set(QString::fromLatin1(classes[i]) + n, c.classes[i]);
        cost += c.classes[i];
    }
    for (int q = 1; q <= 3; ++q)
        s.set(QStringLiteral("QTDORC%1").arg(q), q == c.n ? c.quantity : 0.0);
    if (c.n != 1) // quantity 1 is always quoted
        s.set("QTDORC1", 1.0);
    s.set("VALORORC" + n, cost);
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
    EXPECT_DOUBLE_EQ(s.number("VALORORC" + n), c.saleValue);
    EXPECT_DOUBLE_EQ(s.number("PRECOCLI" + n), c.proposedPrice);
    EXPECT_DOUBLE_EQ(s.number("VALORCLI" + n), c.quantity * c.proposedPrice);
    CommercialPricing::setClientPrice(s, c.n, c.clientPrice == 0 ? c.proposedPrice : c.clientPrice, 2);
    CommercialPricing::close(s, p, 2);
    EXPECT_DOUBLE_EQ(s.number("VALORCLI" + n), c.clientValue);
    EXPECT_DOUBLE_EQ(s.number("VALCOM1" + QString(QChar(u'A' + c.n - 1))), c.commission[0]);
    EXPECT_DOUBLE_EQ(s.number("VALCOM2" + QString(QChar(u'A' + c.n - 1))), c.commission[1]);
    EXPECT_DOUBLE_EQ(s.number("MARGEMLIQ" + n), c.margin);
    EXPECT_DOUBLE_EQ(s.number("MARGEMPRC" + n), c.marginPercent);
}

INSTANTIATE_TEST_SUITE_P(
    DemoQuote, OneFigure,
    ::testing::Values(
        // 3072.25 x 3 % = 92.1675 and x 1.5 % = 46.08375.
        OneFigureCase{"proposed614_45x5",
                      1,
                      5,
                      {429.36, 180, 279.56, 1750},
                      0,
                      614.45,
                      3072.24,
                      3072.25,
                      {92.17, 46.08},
                      295.08,
                      9.6},
        OneFigureCase{"typed614_30x5",
                      1,
                      5,
                      {429.36, 180, 279.56, 1750},
                      614.3,
                      614.45,
                      3072.24,
                      3071.5,
                      {92.14, 46.07},
                      294.37,
                      9.58},
        // Proposed 560,15; at 620 the commissions are 3 % and 1.5 % of 6200,
        // not of the proposed 5601.49.
        OneFigureCase{
            "typed620x10", 2, 10, {763.92, 180, 351.63, 3500}, 620, 560.15, 5601.48, 6200, {186, 93}, 1125.45, 18.15},
        OneFigureCase{"typed618_25x10",
                      2,
                      10,
                      {763.92, 180, 351.63, 3500},
                      618.25,
                      560.15,
                      5601.48,
                      6182.5,
                      {185.47, 92.74},
                      1108.74,
                      17.93}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ClosingTest, automaticQuoteKeepsItsMark)
{
    QuoteRow s;
    s.set("QTDORC1", 1.0);
    s.set("PRECOCLI1", 1.0);
    s.set("MANUAL_AUTO", QStringLiteral("A"));
    CommercialPricing::close(s, CommercialParameters{}, 2);
    EXPECT_EQ(s.text("MANUAL_AUTO"), "A");
}

} // namespace
