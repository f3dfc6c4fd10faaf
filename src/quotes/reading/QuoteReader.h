#pragma once

#include "calculation/CostLine.h"
#include "quotes/reading/QuoteRow.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace kv::db {
class Connection;
struct QueryResult;
} // namespace kv::db

namespace kv::quotes {

// The reads of a stored quote (`ORCMAS` rows, `ORCDET` cost lines) of the
// application database, for every subsystem that reads quotes; storing them
// is the worksheet core's `QuoteRepository`. Each call is one read; the
// caller opens the transaction that groups them.
class QuoteReader {
public:
    explicit QuoteReader(kv::db::Connection& connection);

    // --- quote rows ---
    std::optional<QuoteRow> row(int quoteNumber, int subQuote);
    // Only the columns named; the others stay null.
    std::optional<QuoteRow> row(int quoteNumber, int subQuote, const QStringList& columns);
    bool rowExists(int quoteNumber, int subQuote);
    // Sub-quote rows 0 to 9 of a quote in SUBCODIGO order (the summary row excluded).
    std::vector<QuoteRow> subQuoteRows(int quoteNumber);
    // Every row of a quote, the summary row included, in SUBCODIGO order.
    std::vector<QuoteRow> quoteRows(int quoteNumber);
    bool quoteExists(int quoteNumber);

    // --- cost lines ---
    std::vector<calculation::CostLine> lines(int quoteNumber, int subQuote); // DETAIL order
    // Every line of a quote in one read, in SUBCODIGO and DETAIL order.
    std::vector<calculation::CostLine> quoteLines(int quoteNumber);

protected:
    // The columns of a cost line, in the order of `ORCDET`'s insert statement.
    static const QStringList& lineColumns();

    kv::db::Connection& m_db;

private:
    static std::vector<calculation::CostLine> toLines(const kv::db::QueryResult& result);
};

} // namespace kv::quotes
