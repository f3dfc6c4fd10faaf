#pragma once

#include "quotes/reading/QuoteRow.h"

#include <optional>
#include <vector>

namespace kv::quotes {

// The totals of a sub-quote row rebuilt from its class columns: the class
// totals rounded to the price decimals, the value as their sum (a line
// without class drops out here), the unit cost, the client value and price
// following the cost, the order and approval marks reset.
void subQuoteTotals(QuoteRow& row, int priceDecimals);

// Caption of a quantity on the totals page: 2 decimals for thousands, none
// for units ("12,50", "12500").
QString quantityCaption(double quantity, const QString& unit);

// The summary row (99) of a quote rebuilt from its sub-quote rows (0 to 9, in
// SUBCODIGO order): sums through the 4-decimal fixed point, the header from
// sub-quote 0, the VAT code of the worksheet header. Empty when the quote has
// no sub-quote row.
std::optional<QuoteRow> buildSummaryRow(int quoteNumber, const std::vector<QuoteRow>& subQuotes,
                                        const QVariant& vatCode);

// A summary row's unit price as every page and print shows it, at the price
// decimals. The totals hold a unit price in 4 decimals, the quotient of the
// summed value; until the commercial costs replace it by its rounded figure,
// that quotient is rounded once from the value and the quantity, as a
// sub-quote row and the commercial costs store it. Rounding the 4-decimal
// figure again could land on the other side of a half: 4430,85 / 10 is
// 443,09, while 443,0850 held as a double sits just below the half.
// A price that is not the quotient (one typed) is rounded as it stands.
double shownUnitPrice(double price, double value, double quantity, int priceDecimals);
// The quoted price (PRECOORC from VALORORC) and the client's (PRECOCLI from
// VALORCLI) of quantity n of a summary row.
double quotedUnitPrice(const QuoteRow& summary, int n, int priceDecimals);
double clientUnitPrice(const QuoteRow& summary, int n, int priceDecimals);

} // namespace kv::quotes
