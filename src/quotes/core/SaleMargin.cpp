#include "quotes/core/SaleMargin.h"

#include "calculation/Amounts.h"

#include "platform/text/DecimalRounding.h"
#include "platform/text/Fixed4.h"

namespace kv::quotes {

using kv::text::Fixed4;

double clientValue(double quantity, double unitPrice, int moneyDecimals)
{
    return calculation::roundMoney(quantity * unitPrice, moneyDecimals);
}

double saleCommission(double percent, const QString& incidence, double saleValue, double costBase, int moneyDecimals)
{
    if (percent == 0.0)
        return 0.0;
    const double base = incidence.trimmed().toUpper() == QLatin1String("P") ? saleValue : costBase;
    // Through the fixed point first, as the worksheet holds its commercial costs.
    return calculation::roundMoney(Fixed4::fromDouble(percent * base / 100.0).toDouble(), moneyDecimals);
}

SaleMargin saleMargin(double saleValue, double costs, int moneyDecimals)
{
    // In the fixed point, so that a margin of whole cents stays whole cents
    // and its percentage is not taken from a hair below or above them.
    const double margin =
        calculation::roundMoney((Fixed4::fromDouble(saleValue) - Fixed4::fromDouble(costs)).toDouble(), moneyDecimals);
    SaleMargin m;
    m.value = margin;
    m.percent = saleValue == 0.0 ? 0.0 : kv::text::roundDecimal(margin * 100.0 / saleValue, 2);
    return m;
}

} // namespace kv::quotes
