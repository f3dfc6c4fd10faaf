/*
 * Formats planned quantities with the consumption decimals; an order's consumption line uses two
 * fixed decimals for a machine table type and that planned-quantity format otherwise.
 */
#include "production/core/QuantityText.h"

#include "domain/TableType.h"
#include "platform/text/DecimalRounding.h"
#include "platform/text/NumberText.h"

namespace kv::production {

QString plannedQuantityText(double quantity) { return kv::text::number(quantity, kv::text::kConsumptionDecimals); }

QString consumptionLineText(int tableType, double consumption)
{
    if (kv::domain::isTableType(tableType, kv::domain::TableType::Machine))
        return kv::text::fixed(consumption, 2);
    return plannedQuantityText(consumption);
}

} // namespace kv::production
