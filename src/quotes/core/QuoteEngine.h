#pragma once

#include "quotes/core/CommercialPricing.h"
#include "calculation/CostTables.h"
#include "quotes/core/QuoteSnapshot.h"
#include "platform/notify/MessageSink.h"
#include "quotes/reading/QuoteRow.h"
#include "quotes/core/SubQuote.h"
#include "quotes/core/SubQuoteCalculator.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kv::db {
class Connection;
class RecordClaims;
} // namespace kv::db

namespace kv::quotes {

// What the worksheet works with: the application database, the cost tables
// read when it opened, the logged-in user and the working year's price
// decimals. Nothing is read from globals.
struct QuoteSession {
    kv::db::Connection* application = nullptr;
    const calculation::CostTables* tables = nullptr;
    notify::MessageSink* messages = nullptr;
    QString user; // WUtil
    // Where this workstation claims the new quotes it has open (the invoicing
    // database's claims under the workstation's name); none, nothing claimed.
    kv::db::RecordClaims* claims = nullptr;
    int priceDecimals = 2; // PRC_DECIMAIS of the working year
    // Where a recalculation says which line it is on (status panel 0); an
    // empty text when it is over. May be empty.
    std::function<void(const QString&)> status;
    // The quote as this workstation last read or stored it. When given,
    // every write of a stored quote first checks, in its transaction, that
    // the quote is still so: changed by another workstation meanwhile,
    // nothing is written and a `kv::db::DbError` of kind `Changed` says what
    // the other stored (`changedElsewhere` is called first, so that the
    // worksheet opens the quote again as stored). A write that goes through
    // leaves here the quote as it stored it.
    QuoteSnapshot* seen = nullptr;
    std::function<void()> changedElsewhere;
};

// What the totals page works out for the open sub-quote. The worksheet
// holds it while the page is open; only the closing stores it, so a quote
// only looked at keeps its closing's prices, margins and approval.
struct QuoteTotalsDraft {
    // The stored sub-quote row with what its pages hold, its totals rebuilt;
    // empty when the sub-quote is not stored.
    std::optional<QuoteRow> row;
    // Its lines recalculated, when what they are calculated from changed.
    std::optional<std::vector<calculation::CostLine>> lines;
    // Sub-quote 0 given the quote's header typed on an accessory.
    std::optional<QuoteRow> base;
    // The summary row rebuilt from them and the other sub-quotes; empty when
    // the quote has no sub-quote rows.
    std::optional<QuoteRow> summary;
};

// The quote calculation as the worksheet (and later the approval and
// production steps) drive it: inputs in, cost lines and totals out, every
// write sequence in one transaction.
class QuoteEngine {
public:
    static const QString kChartProgram; // "ORCP021"

    explicit QuoteEngine(QuoteSession session);

    // "&Iniciar": stores the sub-quote row as edited (its customer and product
    // header going to sub-quote 0 and the summary row too, so that the
    // quote's rows never disagree on them), then creates its cost
    // lines from the user's chosen procedures when it has none, or
    // recalculates the lines it has. A procedure code other than 0 is added
    // to the choice first; one that does not exist stops everything
    // ("Procedimento Inexistente"). Returns the sub-quote as stored, or empty
    // when nothing was calculated.
    std::optional<SubQuote> start(const QuoteRow& row, int procedureCode = 0);
    // "&Iniciar" on a new quote, whose row is not stored yet: in the same
    // transaction the row is inserted (never written over another) under
    // its number, or under the series' next free number when another
    // workstation stored a quote under it meanwhile (said to the user, and
    // `row` takes it); the series counter is raised to it when lower. A
    // refused start consumes no number.
    std::optional<SubQuote> startNew(QuoteRow& row, int series, int procedureCode = 0);

    // Recalculates the stored lines of a sub-quote (after a line was changed
    // or deleted); empty when the sub-quote does not exist or could not be
    // calculated.
    std::optional<SubQuote> recalculate(int quoteNumber, int subQuote);

    // The line being entered by hand (`DETAIL` 0: added after the last line)
    // or changed (its `DETAIL`), as the line fields hold it: calculated and
    // written in place with the sub-quote row, in one transaction. A changed
    // line's old values were in the running totals, so the sub-quote is
    // recalculated with it and its totals count every line once. The other
    // lines stay as stored, a copied quote's too. Empty when the sub-quote or
    // the changed line does not exist, or nothing could be calculated.
    std::optional<SubQuote> enterLine(int quoteNumber, int subQuote, const calculation::CostLine& line);

    // Deletes the line `detail` of a sub-quote and recalculates the
    // sub-quote without it, in one transaction: the stored totals never count
    // a deleted line. Empty, nothing changed, when the line or the sub-quote
    // does not exist or the sub-quote could not be calculated.
    std::optional<SubQuote> deleteLine(int quoteNumber, int subQuote, int detail);

    // Opening the totals page from the worksheet, which reads and writes
    // nothing else: the stored sub-quote row takes what its pages hold
    // (`edited`: the issue date, the customer and product, the production
    // fields, the quantities and the unit), its lines recalculated when what
    // they are calculated from changed since they were; on an accessory the
    // quote's header typed there goes to sub-quote 0 too, which the summary
    // row and every sub-quote take it from. Then the sub-quote's totals and
    // the quote's summary row (with the edited row's VAT code) are rebuilt.
    // Nothing is stored: the closing stores what is returned.
    QuoteTotalsDraft totals(const QuoteRow& edited);

    // The chart rows of a summary row, rebuilt in one transaction.
    void showChart(const QuoteRow& summary);

    // The closing of what the totals page worked out (`draft`), with the
    // summary row as the page left it: the summary row's closing
    // computations, its percentages and client prices copied into the
    // sub-quote row, the recalculated lines, sub-quote 0's header and the
    // summary row stored, the missing second formats set to 0 and the chart
    // rebuilt, in one transaction (a failure stores none of it). The
    // commissions are those the totals page worked out and the user saw,
    // whatever another workstation stored in the parameters since. Returns
    // the summary row as stored.
    QuoteRow close(QuoteRow summary, const QuoteTotalsDraft& draft);

private:
    std::optional<SubQuote> startRow(QuoteRow& row, int procedureCode, int newQuoteSeries);
    void checkSeen(int quoteNumber);
    void keepSeen(int quoteNumber);
    void writeChart(const QuoteRow& summary);
    SubQuoteCalculator calculator();
    QuoteSession m_s;
};

} // namespace kv::quotes
