#pragma once

#include "quotes/reading/Record.h"

namespace kv::quotes {

// Columns of `ORCMAS` in the order of its insert statement.
const RecordLayout& quoteRowLayout();

// One `ORCMAS` row: a sub-quote (0 to 9) or the summary row (99).
class QuoteRow : public Record {
public:
    QuoteRow() : Record(quoteRowLayout()) {}

    int quoteNumber() const { return static_cast<int>(integer(QStringLiteral("CODIGO"))); }
    int subQuote() const { return static_cast<int>(integer(QStringLiteral("SUBCODIGO"))); }

    double quantity(int n) const; // QTDORCn, n = 1 to 3
};

// Column names of the three quantities of one prefix ("VALORORC" ->
// VALORORC1..3).
inline QString quantityColumn(const char* prefix, int n) { return QString::fromLatin1(prefix) + QString::number(n); }
// Commercial cost k (1 to 3) of quantity n (1 to 3): the digit is the cost,
// the letter the quantity (VALCOM2B is cost 2 of quantity 2).
inline QString commercialCostColumn(int k, int n)
{
    return QStringLiteral("VALCOM%1%2").arg(k).arg(QLatin1Char(char('A' + n - 1)));
}

} // namespace kv::quotes
