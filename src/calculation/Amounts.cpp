/*
 * Money and consumption arithmetic for the calculation: sums and differences go through Fixed4 and
 * back to double, and roundings pass to roundDecimal with precision 15.
 */
#include "calculation/Amounts.h"

#include "platform/text/DecimalRounding.h"
#include "platform/text/Fixed4.h"

namespace kv::calculation {

using kv::text::Fixed4;

double addExact(double a, double b) { return (Fixed4::fromDouble(a) + Fixed4::fromDouble(b)).toDouble(); }

double subtractExact(double a, double b) { return (Fixed4::fromDouble(a) - Fixed4::fromDouble(b)).toDouble(); }

double roundMoney(double value, int decimals) { return kv::text::roundDecimal(value, decimals, 15); }

double roundConsumption(double value) { return kv::text::roundDecimal(value, kv::text::kConsumptionDecimals, 15); }

double unitPrice(double value, double divisor, int decimals)
{
    // For example, value 10 over divisor 4 at 2 decimals gives 2.5.
    return divisor == 0.0 ? 0.0 : roundMoney(value / divisor, decimals);
}

} // namespace kv::calculation
