#pragma once

#include <QString>

namespace kv::production {

// A planned quantity (a consumption, a requirement, a requisitioned
// quantity) as the user reads it: the consumptions' 4 decimals with their
// trailing zeros and thousands grouped, "1.234,0720", so that a screen, a
// printed list and the stored row show the same figure.
QString plannedQuantityText(double quantity);

// The "Consumo" of an order's consumption line: a machine's time in hours
// and minutes ("1,30" is an hour and a half), every other line a planned
// quantity.
QString consumptionLineText(int tableType, double consumption);

} // namespace kv::production
