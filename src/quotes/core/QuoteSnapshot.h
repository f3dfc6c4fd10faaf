#pragma once

#include "calculation/CostLine.h"
#include "quotes/reading/QuoteRow.h"

#include <QString>
#include <vector>

namespace kv::db {
class Connection;
}

namespace kv::quotes {

// One quote as a workstation read it: every `ORCMAS` row (the summary row
// included) and every `ORCDET` line. The worksheet keeps the one it read
// when it opened the quote, and every later write of it checks, in its own
// transaction and before anything is written, that the stored quote is
// still that: what another workstation stored meanwhile (a closing, a line,
// an approval, the letter issued, a deletion) is never written over without
// a word. Nothing stays locked while the user works.
struct QuoteSnapshot {
    int quoteNumber = 0;
    std::vector<QuoteRow> rows; // SUBCODIGO order
    std::vector<calculation::CostLine> lines; // SUBCODIGO and DETAIL order

    // The quote as stored now.
    static QuoteSnapshot read(kv::db::Connection& db, int quoteNumber);
    // The same inside a write's transaction: on PostgreSQL the quote's rows
    // are held from here to the commit, so that another workstation's write
    // of the quote, which reads them the same way, waits for this one and
    // then finds what it stored (SQLite's write transaction holds the whole
    // database already).
    static QuoteSnapshot readForWrite(kv::db::Connection& db, int quoteNumber);

    // Whether two reads hold the same quote: every row and line alike, a
    // missing number read as 0 and texts without their trailing blanks.
    bool sameAs(const QuoteSnapshot& other) const;
    // The row of a sub-quote (99: the summary row), or null.
    const QuoteRow* row(int subQuote) const;
};

// Whether writing `row` over `stored` changes anything a reader sees of it.
bool sameStoredRow(const QuoteRow& stored, const QuoteRow& row);

// What the user is told when the quote is no longer as `seen`: what the
// other workstation stored as the quote now says it (deleted; approved, with
// its order and date; issued; its client prices and margin), that nothing
// was written here and that the quote is opened again as stored.
QString changedElsewhereMessage(const QuoteSnapshot& seen, const QuoteSnapshot& now, int priceDecimals);

// Inside a write's transaction, before anything is written: the quote read
// for the write, or a `kv::db::DbError` of kind `Changed` with the message
// above when it is no longer as `seen` (the caller's transaction then
// writes nothing).
QuoteSnapshot checkUnchanged(kv::db::Connection& db, const QuoteSnapshot& seen, int priceDecimals);

} // namespace kv::quotes
