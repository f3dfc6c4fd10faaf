#pragma once

#include <QString>

namespace kv::quotes {

// The figures of a sale that the worksheet's closing, the approval and the
// screens showing them must agree on to the cent: each is worked out here
// once, with one rounding, whoever asks.

// What the client pays for a quantity at a unit price, to the money decimals.
double clientValue(double quantity, double unitPrice, int moneyDecimals);

// A commission of `percent` (PRCCOM1, PRCCOM2) with its incidence (TIPINCID:
// "P" on the sale price, anything else on the cost): on the sale price it is
// a share of what the client pays, so it follows the client value; on the
// cost it is a share of the cost base (the seven cost classes). To the money
// decimals, as the commercial costs are stored.
double saleCommission(double percent, const QString& incidence, double saleValue, double costBase, int moneyDecimals);

// The net margin of a sale: what the client pays less every cost and
// commercial cost, to the money decimals, and its share of the sale value in
// percent to 2 decimals (0 when nothing is paid).
struct SaleMargin {
    double value = 0;
    double percent = 0;
};
SaleMargin saleMargin(double saleValue, double costs, int moneyDecimals);

} // namespace kv::quotes
