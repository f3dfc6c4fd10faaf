/*
 * Per-line cost formulas for a sub-quote: each takes rates, prices, area and per-quantity sheet or
 * piece counts and returns a LineValues for the three quantities, without rounding and without
 * database access. Most loops skip a quantity whose sheets or quantity are not positive, leaving
 * its value and consumption at 0. byWeight is the shared weight formula that boards, varnishes,
 * film, glue rules "1" and "4" and KG subcontracts use.
 */
#include "calculation/LineFormulas.h"

namespace kv::calculation {

namespace {

// Only an exact "U" counts as units; "M" and any other text do not.
bool isUnits(const QString& unit) { return unit == QLatin1String("U"); }

// Weight in kg is sheets x area x rate. For example, 1000 sheets x 0.5 m² x 0.3 kg/m² gives 150
// kg, and at price 2 the value is 300. The divisor scales value and consumption alike.
LineValues byWeight(double rate, double price, double area, const Triple& sheets, double divisor = 1.0)
{
    LineValues r;
    for (std::size_t n = 0; n < 3; ++n) {
        if (sheets[n] > 0) {
            const double w = sheets[n] * area * rate;
            r.value[n] = w * price / divisor;
            r.consumption[n] = w / divisor;
        }
    }
    return r;
}

} // namespace

LineValues boardValues(const QString& calculation, double rate, double price, double area, const Triple& sheets)
{
    // Any TIPOCALC other than "2", including an empty one, is priced by weight.
    if (calculation != QLatin1String("2"))
        return byWeight(rate, price, area, sheets);
    LineValues r;
    for (std::size_t n = 0; n < 3; ++n) {
        if (sheets[n] > 0) {
            // Priced per sheet, the consumption counts sheets, not kilograms.
            r.value[n] = sheets[n] * price;
            r.consumption[n] = sheets[n];
        }
    }
    return r;
}

LineValues inkValues(double surfacePercent, double rate, double price, double area, const Triple& sheets)
{
    LineValues r;
    for (std::size_t n = 0; n < 3; ++n) {
        if (sheets[n] > 0) {
            // For example, 40% surface x 0.5 m² x 0.002 kg/m² x 1000 sheets gives 0.4 kg of ink.
            r.value[n] = surfacePercent / 100.0 * area * rate * price * sheets[n];
            r.consumption[n] = surfacePercent / 100.0 * area * rate * sheets[n];
        }
    }
    return r;
}

LineValues areaWeightValues(double rate, double price, double area, const Triple& sheets)
{
    return byWeight(rate, price, area, sheets);
}

LineValues glueValues(const GlueRow& glue, double rate, double price, double area, const Triple& sheets,
                      const Triple& quantities, const QString& unit)
{
    const QString& rule = glue.calculation;
    if (rule == QLatin1String("1"))
        return byWeight(rate, price, area, sheets);
    // Rule "4" is the weight formula divided by 100.
    if (rule == QLatin1String("4"))
        return byWeight(rate, price, area, sheets, 100.0);
    LineValues r;
    // A rule outside "1" to "4" leaves every value and consumption at 0.
    if (rule != QLatin1String("2") && rule != QLatin1String("3"))
        return r;
    // Rule "3" multiplies by the glue's PERC exactly as stored, without dividing by 100.
    const double times = rule == QLatin1String("3") ? glue.percentage : 1.0;
    // For example, rate 0.05 on a quote of 20000 units gives 20000 / 1000 x 0.05 = 1 kg.
    const double divisor = isUnits(unit) ? 1000.0 : 1.0;
    for (std::size_t n = 0; n < 3; ++n) {
        if (quantities[n] > 0) {
            r.value[n] = rate * price * quantities[n] / divisor * times;
            r.consumption[n] = rate * quantities[n] / divisor * times;
        }
    }
    return r;
}

LineValues pvcValues(double windowWeight, double price, const Triple& quantities)
{
    LineValues r;
    for (std::size_t n = 0; n < 3; ++n) {
        if (quantities[n] > 0) {
            // Only weight times pieces; the sheet area plays no part here.
            r.value[n] = windowWeight * quantities[n] * price;
            r.consumption[n] = windowWeight * quantities[n];
        }
    }
    return r;
}

LineValues finishValues(const FinishRow& finish, double price, double percentage, const Triple& quantities,
                        const QString& unit, const Triple& running)
{
    LineValues r;
    for (std::size_t n = 0; n < 3; ++n) {
        if (quantities[n] <= 0)
            continue;
        // The price is converted only between equal units, "U" to "M" or "M" to "U"; any other
        // pairing leaves the value at 0.
        if (price != 0) {
            const double q = quantities[n];
            if (finish.unit == unit)
                r.value[n] = q * price;
            else if (finish.unit == QLatin1String("U") && unit == QLatin1String("M"))
                r.value[n] = q * 1000.0 * price;
            else if (finish.unit == QLatin1String("M") && isUnits(unit))
                r.value[n] = q / 1000.0 * price;
        }
        // A percentage is applied after the price, so it replaces the price value; for example,
        // 10% of a running 500 gives 50.
        if (percentage != 0)
            r.value[n] = running[n] * percentage / 100.0;
    }
    return r;
}

LineValues cuttingValues(const CuttingRow& cutting, double price, const Triple& sheets)
{
    LineValues r;
    // For example, a unit of "M" with 5000 sheets at price 12 gives 5 x 12 = 60.
    const double divisor = cutting.unit == QLatin1String("M") ? 1000.0 : 1.0;
    for (std::size_t n = 0; n < 3; ++n) {
        const double u = sheets[n] / divisor;
        if (u > 0)
            r.value[n] = u * price;
    }
    return r;
}

LineValues fixedCostValues(double price, const Triple& sheets)
{
    LineValues r;
    // The value is the same for each quantity that has sheets, whatever their number.
    for (std::size_t n = 0; n < 3; ++n)
        if (sheets[n] > 0)
            r.value[n] = price;
    return r;
}

CostClass fixedCostClass(const FixedCostRow& f)
{
    // The later tests override the earlier ones; for example, MATPRIMA and MAOOBRA both "S" give
    // Labour.
    CostClass c = CostClass::None;
    if (f.rawMaterial)
        c = CostClass::RawMaterial;
    if (f.packaging)
        c = CostClass::Packaging;
    if (f.labour)
        c = CostClass::Labour;
    if (f.subsidiary)
        c = CostClass::Subsidiary;
    return c;
}

LineValues subcontractValues(const SubcontractRow& s, double price, double area, const Triple& sheets,
                             const Triple& quantities, const QString& unit, bool& unknownUnit)
{
    // Reset first, so the flag is false on every early return.
    unknownUnit = false;
    LineValues r;
    const QString& u = s.unit;
    if (u == QLatin1String("UND") || u == QLatin1String("MIL")) {
        double factor = 1.0;
        if (u == QLatin1String("UND") && unit == QLatin1String("M"))
            factor = 1000.0;
        else if (u == QLatin1String("MIL") && isUnits(unit))
            factor = 1.0 / 1000.0;
        // Starting from the sheets keeps at 0 a second or third quantity that has no sheets; the
        // first quantity always takes its quantity. For example, "MIL" on a quote in units with
        // 5000 pieces at price 8 gives 5 x 8 = 40.
        Triple units = sheets;
        for (std::size_t n = 0; n < 3; ++n)
            if (n == 0 || units[n] != 0.0)
                units[n] = quantities[n] * factor;
        for (std::size_t n = 0; n < 3; ++n)
            r.value[n] = units[n] * price;
        return r;
    }
    if (u == QLatin1String("M2")) {
        for (std::size_t n = 0; n < 3; ++n) {
            if (sheets[n] > 0) {
                r.value[n] = area * sheets[n] * price;
                r.consumption[n] = area * sheets[n];
            }
        }
        return r;
    }
    if (u == QLatin1String("KG"))
        return byWeight(s.gramsPerM2 / 1000.0, price, area, sheets);
    // Any unit reaching here except "UN", including an empty one, sets the flag; both are then
    // priced as one job.
    unknownUnit = u != QLatin1String("UN");
    for (std::size_t n = 0; n < 3; ++n) {
        // Quantity 0 is always charged; the others only when their sheet count is non-zero.
        if (n == 0 || sheets[n] != 0.0) {
            r.value[n] = price;
            r.consumption[n] = 1.0;
        }
    }
    return r;
}

LineValues transportValues(double price, double percentage, double kilometres, const Triple& sheets,
                           const Triple& running)
{
    LineValues r;
    for (std::size_t n = 0; n < 3; ++n) {
        if (sheets[n] <= 0)
            continue;
        // A positive percentage replaces the kilometre value, since it is assigned last.
        if (price > 0)
            r.value[n] = price * kilometres;
        if (percentage > 0)
            r.value[n] = running[n] * percentage / 100.0;
    }
    return r;
}

} // namespace kv::calculation
