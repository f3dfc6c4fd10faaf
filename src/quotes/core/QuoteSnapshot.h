#pragma once

#include "calculation/CostLine.h"
#include "quotes/reading/QuoteRow.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <utility>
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

// A quote as another workstation left it, in the terms its user is told of
// it: by the worksheet, whose writes check the whole quote, and by the
// approval, which checks what it approves at.
struct StoredElsewhere {
    int quoteNumber = 0;
    bool exists = false;
    int newOrder = 0; // the order of an approval made there since; 0: none
    QDate approvedOn; // the quote's approval date, when it holds one
    // The client price and net margin percent of each quoted quantity (the
    // first always); empty without the summary row.
    std::vector<std::pair<double, double>> quantities;
    bool letterIssued = false; // the letter to the client issued there since
};

// The net margin percent of quantity n (1 to 3) as a summary row holds it:
// the closing's own for the quantity (MARGEMPRCn), else the quote's proposed
// commercial margin (MARGEMPRC) of a quote never closed since.
double quantityMarginPercent(const QVariant& ofQuantity, const QVariant& proposed);

// What the user is told when a quote is no longer as read: deleted; approved
// there, with its order and date; or changed, with the client prices and
// margins stored there (the prices to `priceDecimals`, the margins to the 2
// decimals they are worked out to) and the letter issued. Nothing was
// written here; `nextStep`, telling what the user does now, ends the message
// of a quote changed.
QString changedElsewhereMessage(const StoredElsewhere& now, int priceDecimals, const QString& nextStep);

// The same of the quote `now` read over `seen`, the quote opened again as
// stored.
QString changedElsewhereMessage(const QuoteSnapshot& seen, const QuoteSnapshot& now, int priceDecimals);

// Inside a write's transaction, before anything is written: the quote read
// for the write, or a `kv::db::DbError` of kind `Changed` with the message
// above when it is no longer as `seen` (the caller's transaction then
// writes nothing).
QuoteSnapshot checkUnchanged(kv::db::Connection& db, const QuoteSnapshot& seen, int priceDecimals);

} // namespace kv::quotes
