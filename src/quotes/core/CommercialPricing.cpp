/*
 * Works out the three commercial costs for each of a quote's three quantities and writes them,
 * with the resulting sale value and unit price, into a summary row. calculate adds the costs into
 * the VALORORC columns and sets m_included, and restoreCost subtracts them again, so recalculating
 * never stacks costs. Each cost is charged either on the bare cost or on the final price.
 * setClientPrice records a typed client price, and close reworks the margins from that price once
 * the quote is closed.
 */
#include "quotes/core/CommercialPricing.h"

#include "calculation/Amounts.h"
#include "calculation/Vocabulary.h"

#include <cmath>

namespace kv::quotes {

using kv::text::Fixed4;

namespace {

// A fixed-point value from an amount already scaled by 10000, rounded to the
// nearest integer (exact half to even).
Fixed4 fromScaled(double scaled) { return Fixed4::fromRaw(static_cast<qint64>(std::nearbyint(scaled))); }

} // namespace

void CommercialPricing::reset()
{
    m_included = false;
    for (auto& row : m_cost)
        for (auto& c : row)
            c = Fixed4();
}

void CommercialPricing::restoreCost(QuoteRow& summary)
{
    // While m_included is set, each VALORORC column holds the cost plus the three commercial
    // costs, so subtracting them gives back the bare cost. Clearing the flag stops a second
    // subtraction.
    if (!m_included)
        return;
    for (int n = 1; n <= 3; ++n) {
        const QString column = quantityColumn("VALORORC", n);
        Fixed4 value = Fixed4::fromDouble(summary.number(column));
        for (int k = 1; k <= 3; ++k)
            value -= cost(k, n);
        summary.set(column, value.toDouble());
    }
    m_included = false;
}

void CommercialPricing::clearUnnamed(QuoteRow& summary, const CommercialParameters& p)
{
    // Rates of unnamed commercial costs are zeroed in the row, so calculate then skips them.
    for (int k = 1; k <= 3; ++k)
        if (p.name[k - 1].trimmed().isEmpty())
            summary.set(quantityColumn("PRCCOM", k), 0.0);
}

void CommercialPricing::calculate(QuoteRow& s, const CommercialParameters& p, int decimals)
{
    // Restoring first makes VALORORC the bare cost again before it is read below. reset then
    // zeroes the old costs, which the price-based pass would otherwise add into its sum.
    restoreCost(s);
    reset();
    m_included = true;
    double costOf[3], subsidiary[3], rate[3];
    bool onCost[3], onPrice[3];
    for (int i = 0; i < 3; ++i) {
        costOf[i] = s.number(quantityColumn("VALORORC", i + 1));
        subsidiary[i] = s.number(quantityColumn("VALPS", i + 1));
        rate[i] = s.number(quantityColumn("PRCCOM", i + 1));
        onCost[i] = p.incidence[i].trimmed() == QLatin1String("C");
        onPrice[i] = p.incidence[i].trimmed() == QLatin1String("P");
    }
    // Commercial cost 3 excludes the subsidiary products unless told otherwise.
    auto base = [&](int k, int n) { return k == 2 && !p.subsidiaryInCost3 ? costOf[n] - subsidiary[n] : costOf[n]; };

    for (int k = 0; k < 3; ++k) {
        // For cost-based incidence, the cost is the rate percent of its base: rate 5 on a base of
        // 200 gives 10. Quantities 2 and 3 with no cost keep zero.
        if (!onCost[k] || rate[k] == 0.0)
            continue;
        for (int n = 0; n < 3; ++n)
            if (n == 0 || costOf[n] != 0.0)
                m_cost[k][n] = Fixed4::fromDouble(rate[k] * base(k, n) / 100.0);
    }
    // Price-based costs come out of the final price, which is (cost + cost-based costs) / (1 −
    // price rates/100). With cost 90 and one price rate of 10, the divisor is 0.9, the price is
    // 100 and that cost is 10. This is skipped when every cost is cost-based or the rates reach
    // 100.
    if (!(onCost[0] && onCost[1] && onCost[2])) {
        double divisor = 1.0;
        for (int k = 0; k < 3; ++k)
            if (onPrice[k] && rate[k] != 0.0)
                divisor -= rate[k] / 100.0;
        if (divisor != 0.0) {
            double price[3] = {0, 0, 0};
            for (int n = 0; n < 3; ++n) {
                if (n > 0 && costOf[n] == 0.0)
                    continue;
                const Fixed4 sum = Fixed4::fromDouble(costOf[n]) + m_cost[0][n] + m_cost[1][n] + m_cost[2][n];
                // The price stays in raw units scaled by 10000, rounded to the nearest raw unit,
                // which is why fromScaled is used below.
                price[n] = std::nearbyint(static_cast<double>(sum.raw()) / divisor);
            }
            for (int k = 0; k < 3; ++k) {
                if (!onPrice[k])
                    continue;
                for (int n = 0; n < 3; ++n) {
                    // Cost 3 without subsidiary products is taken from the cost less those
                    // products rather than from the price, and it is set even for quantities with
                    // no cost.
                    if (k == 2 && !p.subsidiaryInCost3)
                        m_cost[k][n] = fromScaled((costOf[n] - subsidiary[n]) * 10000.0 * rate[k] / 100.0);
                    else if (price[n] != 0.0)
                        m_cost[k][n] = fromScaled(price[n] * rate[k] / 100.0);
                }
            }
        }
    }
    // Costs are rounded to the money decimals before they are stored or summed into the sale
    // value.
    for (auto& row : m_cost)
        for (auto& c : row)
            c = Fixed4::fromDouble(calculation::roundMoney(c.toDouble(), decimals));
    for (int k = 1; k <= 3; ++k)
        for (int n = 1; n <= 3; ++n)
            s.set(commercialCostColumn(k, n), cost(k, n).toDouble());

    const double r3 = rate[2];
    s.set("MARGEMPRC", r3);
    s.set("MARGEMVALOR", cost(3, 1).toDouble());
    for (int n = 1; n <= 3; ++n) {
        // The margin columns are written only for quantity 1 and for quantities that have a cost,
        // and the overall margin repeats quantity 1.
        if (n == 1 || costOf[n - 1] != 0.0) {
            s.set(quantityColumn("MARGEMPRC", n), r3);
            s.set(quantityColumn("MARGEMLIQ", n), cost(3, n).toDouble());
        }
    }
    for (int n = 1; n <= 3; ++n) {
        const Fixed4 value = Fixed4::fromDouble(costOf[n - 1]) + cost(1, n) + cost(2, n) + cost(3, n);
        const double sale = value.toDouble();
        // Quantities 2 and 3 with no sale value get zero prices instead of a unit price worked out
        // from zero.
        const double unit = n > 1 && sale == 0.0 ? 0.0 : calculation::unitPrice(sale, s.quantity(n), decimals);
        s.set(quantityColumn("VALORORC", n), sale);
        s.set(quantityColumn("PRECOORC", n), unit);
        // The proposed price is the client's until another is typed: its
        // client value is that price times the quantity, as once typed.
        s.set(quantityColumn("VALORCLI", n),
              n > 1 && sale == 0.0 ? 0.0 : calculation::roundMoney(s.quantity(n) * unit, decimals));
        s.set(quantityColumn("PRECOCLI", n), unit);
    }
}

void CommercialPricing::setClientPrice(QuoteRow& s, int n, double price, int decimals)
{
    s.set(quantityColumn("PRECOCLI", n), price);
    // Unlike close, the client value here is rounded to the money decimals.
    s.set(quantityColumn("VALORCLI", n), calculation::roundMoney(s.quantity(n) * price, decimals));
}

void CommercialPricing::close(QuoteRow& s, int decimals)
{
    // Clears the award fields and marks the quote not approved, then reworks each margin from the
    // client price. For example, 100 units at 2 give 200, and with costs of 150 the margin is 50
    // and the percent is 25.
    s.set("ENCNRO", 0);
    s.set("QTDADJUD", 0.0);
    s.set("PRECOADJUD", 0.0);
    s.set("APROVADO", QStringLiteral("N"));
    for (int n = 1; n <= 3; ++n) {
        if (n > 1 && s.quantity(n) == 0.0)
            continue;
        // What the client pays as typed, not rounded: the margin below is
        // what that price adds to or takes from the proposal.
        const double client = s.quantity(n) * s.number(quantityColumn("PRECOCLI", n));
        s.set(quantityColumn("VALORCLI", n), client);
        // The commissions stay those the proposal worked out on its own
        // price; the commercial margin (cost 3) is not a cost here.
        Fixed4 costs;
        for (const char* prefix : {"VALMP", "VALCM", "VALEM", "VALMO", "VALPS", "VALSUB", "VALTR"})
            costs += Fixed4::fromDouble(s.number(quantityColumn(prefix, n)));
        costs += Fixed4::fromDouble(s.number(commercialCostColumn(1, n)));
        costs += Fixed4::fromDouble(s.number(commercialCostColumn(2, n)));
        const double margin = (Fixed4::fromDouble(client) - costs).toDouble();
        const double percent = client == 0.0 ? 0.0 : calculation::roundMoney(margin * 100.0 / client, decimals);
        s.set(quantityColumn("MARGEMLIQ", n), margin);
        s.set(quantityColumn("MARGEMPRC", n), percent);
        if (n == 1) {
            s.set("MARGEMVALOR", margin);
            s.set("MARGEMPRC", percent);
        }
    }
    // An A is kept; any other mark becomes M.
    if (s.text("MANUAL_AUTO").trimmed() != QLatin1String("A"))
        s.set("MANUAL_AUTO", QStringLiteral("M"));
}

} // namespace kv::quotes
