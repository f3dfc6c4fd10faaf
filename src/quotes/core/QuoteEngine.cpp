/*
 * Runs the worksheet's writes to a quote through the application database. Each writing step opens
 * a transaction and checks, through checkSeen, that the quote still matches the snapshot last
 * read. It then loads the sub-quote, has a fresh SubQuoteCalculator create or recalculate its
 * lines, stores lines and row, and rereads the snapshot through keepSeen before committing. totals
 * works out a QuoteTotalsDraft without writing anything; close then writes that draft with the
 * closed summary row, the chart and the end of the new-quote hold in one transaction.
 */
#include "quotes/core/QuoteEngine.h"

#include "quotes/reading/ChartRows.h"
#include "quotes/core/NewQuoteHold.h"
#include "quotes/core/QuoteHeader.h"
#include "quotes/core/QuoteRepository.h"
#include "quotes/core/QuoteTotals.h"
#include "quotes/core/SubQuoteCalculator.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <algorithm>
#include <stdexcept>

namespace kv::quotes {

namespace {

// A stored sub-quote as the calculator takes it: its row and its lines.
std::optional<SubQuote> storedSubQuote(QuoteRepository& repo, int quoteNumber, int subQuote)
{
    // No stored row means no sub-quote, and the lines are not read.
    auto row = repo.row(quoteNumber, subQuote);
    if (!row)
        return std::nullopt;
    SubQuote sq;
    sq.row = *row;
    sq.lines = repo.lines(quoteNumber, subQuote);
    return sq;
}

// What the worksheet's pages enter on a sub-quote row: the issue date, the
// customer and product page, the production page, the quantities and unit.
const QStringList& enteredColumns()
{
    // Built once, on first use: the header columns, the listed page columns and QTDORC for
    // quantities 1 to 3.
    static const QStringList columns = [] {
        QStringList c = QuoteHeader::quoteHeaderColumns();
        c << QStringList{"DATEMI",      "UNDPLANO",   "PLNCOMPRIM1",  "PLNLARGURA1", "PLNCOMPRIM2", "PLNLARGURA2",
                         "PESOJANELAS", "CARTOLINA",  "MICROCANAL",   "PLACA",       "NROCORES",    "SUPERFIMPR",
                         "RELEVO",      "ACABNORMAL", "PRDHORACV",    "ACERTOCV",    "PRDHORAIMP",  "ACERTOIMP",
                         "PRDHORACOL",  "ACERTOCOL",  "PRDHORAC_COL", "ACERTOC_COL", "C_COLTIPO",   "UNIDADE"};
        for (int n = 1; n <= 3; ++n)
            c << quantityColumn("QTDORC", n);
        return c;
    }();
    return columns;
}

// Of the entered columns, what a recalculation of the stored lines reads
// (the boards and machine grades only shape the lines when they are made).
const QStringList& calculationInputs()
{
    static const QStringList columns = [] {
        QStringList c{"UNIDADE",     "UNDPLANO", "PLNCOMPRIM1", "PLNLARGURA1", "PLNCOMPRIM2", "PLNLARGURA2",
                      "PESOJANELAS", "NROCORES", "SUPERFIMPR",  "RELEVO",      "ACABNORMAL",  "C_COLTIPO"};
        for (int n = 1; n <= 3; ++n)
            c << quantityColumn("QTDORC", n);
        return c;
    }();
    return columns;
}

// A calculation reads a missing number as 0 and text without its blanks.
bool sameInput(const QuoteRow& a, const QuoteRow& b, const QString& column)
{
    // Text is compared without blanks and numbers by value, so "ABC " and "ABC" count as the same
    // input.
    const int at = quoteRowLayout().indexOf(column);
    if (quoteRowLayout().columns()[static_cast<std::size_t>(at)].kind == ColumnKind::Text)
        return a.text(column).trimmed() == b.text(column).trimmed();
    return a.number(column) == b.number(column);
}

// A recalculation that changes nothing leaves the stored row as it is: a
// quote only opened and paged through stays what it was, byte for byte.
void storeRow(QuoteRepository& repo, const std::optional<QuoteRow>& stored, const QuoteRow& row)
{
    // Written when there is no stored row to compare or the rows differ.
    if (!stored || !sameStoredRow(*stored, row))
        repo.saveRow(row);
}

// The quote's header as a sub-quote row holds it goes to sub-quote 0 and to
// the summary row, which the letter, the consultation and the approval read
// (the summary keeps its own sales unit, "Mil" of a quote in thousands): the
// rows of one quote never name two customers or two products.
void shareHeader(QuoteRepository& repo, const QuoteRow& edited)
{
    static const QStringList summaryColumns = [] {
        QStringList c = QuoteHeader::quoteHeaderColumns();
        c.removeAll(QStringLiteral("UNDVND"));
        return c;
    }();
    const int number = edited.quoteNumber();
    // Sub-quote 0 and the summary row, skipping whichever is being edited; a row that is not
    // stored is left alone.
    for (int other : {0, calculation::kSummarySubQuote}) {
        if (other == edited.subQuote())
            continue;
        if (auto row = repo.row(number, other)) {
            // The summary takes the header without UNDVND, so its own sales unit stays.
            row->setFrom(edited, other == 0 ? QuoteHeader::quoteHeaderColumns() : summaryColumns);
            repo.updateRow(*row);
        }
    }
}

} // namespace

const QString QuoteEngine::kChartProgram = QStringLiteral("ORCP021");

QuoteEngine::QuoteEngine(QuoteSession session) : m_s(std::move(session))
{
    // All three are dereferenced by every step, so the engine refuses to exist without them.
    if (!m_s.application || !m_s.tables || !m_s.messages)
        throw std::invalid_argument("QuoteEngine needs a connection, the cost tables and a message sink");
}

std::optional<SubQuote> QuoteEngine::start(const QuoteRow& row, int procedureCode)
{
    // A copy, so the caller's row is never changed by an existing quote's start; startNew passes
    // the caller's row, which receives the claimed number.
    QuoteRow stored = row;
    return startRow(stored, procedureCode, 0);
}

std::optional<SubQuote> QuoteEngine::startNew(QuoteRow& row, int series, int procedureCode)
{
    return startRow(row, procedureCode, series);
}

std::optional<SubQuote> QuoteEngine::startRow(QuoteRow& row, int procedureCode, int newQuoteSeries)
{
    kv::db::Connection& db = *m_s.application;
    QuoteRepository repo(db);
    kv::db::Transaction tx(db);
    // A new quote's row is inserted, never written over another's.
    if (newQuoteSeries == 0)
        checkSeen(row.quoteNumber());
    // A code of 0 means no procedure. An unknown one fails with a message and returns before the
    // commit, and a known one joins the user's chosen procedures once.
    if (procedureCode != 0) {
        if (!repo.procedureExists(procedureCode)) {
            m_s.messages->fail(QStringLiteral("Procedimento Inexistente"));
            return std::nullopt;
        }
        const auto chosen = repo.chosenProcedures(m_s.user);
        if (std::find(chosen.begin(), chosen.end(), procedureCode) == chosen.end())
            repo.addChosenProcedure(m_s.user, procedureCode, repo.procedureName(procedureCode));
    }
    const int wanted = row.quoteNumber();
    if (newQuoteSeries > 0) {
        // The series may give a number other than the one wanted; the message after the commit
        // tells the user the new one.
        row.set(QStringLiteral("CODIGO"), repo.claimQuoteNumber(newQuoteSeries, wanted));
        repo.insertRow(row);
        // Stored, not saved: given up, it goes, even where the server is away then.
        NewQuoteHold::hold(db, m_s.claims, row.quoteNumber(), m_s.user);
    }
    SubQuote sq;
    sq.row = row;
    sq.lines = repo.lines(row.quoteNumber(), row.subQuote());
    std::optional<QuoteRow> stored;
    if (newQuoteSeries == 0) {
        // The stored row is read before shareHeader and the calculation, so storeRow compares
        // against what was there.
        stored = repo.row(row.quoteNumber(), row.subQuote());
        shareHeader(repo, sq.row);
    }
    SubQuoteCalculator calculator = this->calculator();
    const bool done =
        sq.lines.empty() ? calculator.createLines(sq, repo.chosenProcedureLines(m_s.user)) : calculator.recalculate(sq);
    if (done)
        repo.replaceLines(row.quoteNumber(), row.subQuote(), sq.lines);
    // A stored row takes what was edited even when its lines could not be calculated.
    if (done || newQuoteSeries == 0)
        storeRow(repo, stored, done ? sq.row : row);
    // The snapshot is reread before the commit, so it matches what this transaction wrote.
    keepSeen(row.quoteNumber());
    tx.commit();
    if (row.quoteNumber() != wanted)
        m_s.messages->information(QStringLiteral("Nº de Orçamento já utilizado !!! O orçamento fica com o nº ")
                                  + QString::number(row.quoteNumber()));
    // A failed calculation still commits what was stored above, but the caller gets no sub-quote.
    if (!done)
        return std::nullopt;
    return sq;
}

std::optional<SubQuote> QuoteEngine::recalculate(int quoteNumber, int subQuote)
{
    kv::db::Connection& db = *m_s.application;
    QuoteRepository repo(db);
    kv::db::Transaction tx(db);
    checkSeen(quoteNumber);
    std::optional<SubQuote> stored = storedSubQuote(repo, quoteNumber, subQuote);
    // Returns before the commit, having written nothing.
    if (!stored)
        return std::nullopt;
    SubQuote& sq = *stored;
    // Kept to compare with, so an unchanged recalculation leaves the stored row as it was.
    const QuoteRow before = sq.row;
    SubQuoteCalculator calculator = this->calculator();
    if (!calculator.recalculate(sq))
        return std::nullopt;
    repo.replaceLines(quoteNumber, subQuote, sq.lines);
    storeRow(repo, before, sq.row);
    keepSeen(quoteNumber);
    tx.commit();
    return stored;
}

std::optional<SubQuote> QuoteEngine::enterLine(int quoteNumber, int subQuote, const calculation::CostLine& line)
{
    kv::db::Connection& db = *m_s.application;
    QuoteRepository repo(db);
    kv::db::Transaction tx(db);
    checkSeen(quoteNumber);
    std::optional<SubQuote> stored = storedSubQuote(repo, quoteNumber, subQuote);
    if (!stored)
        return std::nullopt;
    SubQuote& sq = *stored;
    // Detail 0 marks a new line; it is numbered one past sq.lastDetail() and appended.
    const bool added = line.detail == 0;
    int index = added ? -1 : sq.find(line.detail);
    if (added) {
        calculation::CostLine entered = line;
        entered.detail = sq.lastDetail() + 1;
        sq.lines.push_back(entered);
        index = static_cast<int>(sq.lines.size()) - 1;
    } else if (index < 0) {
        return std::nullopt;
    } else {
        calculation::CostLine& changed = sq.lines[static_cast<std::size_t>(index)];
        // The planned time is kept from the stored line whatever the entered line carries.
        const QVariant plannedTime = changed.plannedTime;
        changed = line;
        changed.plannedTime = plannedTime;
    }
    // The line always belongs to the quote and sub-quote named in the call.
    sq.lines[static_cast<std::size_t>(index)].quoteNumber = quoteNumber;
    sq.lines[static_cast<std::size_t>(index)].subQuote = subQuote;
    SubQuoteCalculator calculator = this->calculator();
    if (!calculator.calculateEnteredLine(sq, index))
        return std::nullopt;
    // An added line is only calculated by itself; a changed one also recalculates the whole
    // sub-quote.
    if (!added && !calculator.recalculate(sq))
        return std::nullopt;
    repo.replaceLines(quoteNumber, subQuote, sq.lines);
    repo.saveRow(sq.row);
    keepSeen(quoteNumber);
    tx.commit();
    return stored;
}

std::optional<SubQuote> QuoteEngine::deleteLine(int quoteNumber, int subQuote, int detail)
{
    kv::db::Connection& db = *m_s.application;
    QuoteRepository repo(db);
    kv::db::Transaction tx(db);
    checkSeen(quoteNumber);
    std::optional<SubQuote> stored = storedSubQuote(repo, quoteNumber, subQuote);
    if (!stored)
        return std::nullopt;
    SubQuote& sq = *stored;
    const int index = sq.find(detail);
    if (index < 0)
        return std::nullopt;
    // The line goes first, then the sub-quote is recalculated without it.
    sq.lines.erase(sq.lines.begin() + index);
    if (!calculator().recalculate(sq))
        return std::nullopt;
    repo.replaceLines(quoteNumber, subQuote, sq.lines);
    repo.saveRow(sq.row);
    keepSeen(quoteNumber);
    tx.commit();
    return stored;
}

void QuoteEngine::checkSeen(int quoteNumber)
{
    // Without a snapshot nothing is checked.
    if (!m_s.seen)
        return;
    // A quote this workstation never read is no quote it may write over.
    if (m_s.seen->quoteNumber != quoteNumber) {
        // An empty snapshot for this number stands in for one never read.
        QuoteSnapshot none;
        none.quoteNumber = quoteNumber;
        *m_s.seen = none;
    }
    try {
        checkUnchanged(*m_s.application, *m_s.seen, m_s.priceDecimals);
    } catch (const kv::db::DbError& error) {
        // A quote held by another workstation past the wait is no change of it.
        if (error.kind() == kv::db::DbError::Kind::Changed && m_s.changedElsewhere)
            m_s.changedElsewhere();
        throw;
    }
}

void QuoteEngine::keepSeen(int quoteNumber)
{
    if (m_s.seen)
        *m_s.seen = QuoteSnapshot::read(*m_s.application, quoteNumber);
}

SubQuoteCalculator QuoteEngine::calculator()
{
    // A fresh calculator each call, carrying the current status.
    SubQuoteCalculator calculator(*m_s.tables, *m_s.messages, m_s.priceDecimals);
    calculator.setStatus(m_s.status);
    return calculator;
}

QuoteTotalsDraft QuoteEngine::totals(const QuoteRow& edited)
{
    const int quoteNumber = edited.quoteNumber();
    const int subQuote = edited.subQuote();
    QuoteRepository repo(*m_s.application);
    QuoteTotalsDraft draft;
    std::vector<QuoteRow> rows = repo.subQuoteRows(quoteNumber);
    auto stored = std::find_if(rows.begin(), rows.end(), [&](const QuoteRow& r) { return r.subQuote() == subQuote; });
    // An edited sub-quote that is not stored yet leaves draft.row empty; the summary is then built
    // from the stored rows only.
    if (stored != rows.end()) {
        QuoteRow row = *stored;
        const QStringList& inputs = calculationInputs();
        const bool inputsChanged = std::any_of(inputs.begin(), inputs.end(),
                                               [&](const QString& column) { return !sameInput(row, edited, column); });
        row.setFrom(edited, enteredColumns());
        // The stored lines are recalculated only when an input they read changed; draft.lines is
        // set only if that recalculation succeeds.
        if (inputsChanged) {
            SubQuote sq{row, repo.lines(quoteNumber, subQuote)};
            if (!sq.lines.empty() && calculator().recalculate(sq)) {
                draft.lines = std::move(sq.lines);
                row = sq.row;
            }
        }
        subQuoteTotals(row, m_s.priceDecimals);
        *stored = row;
        draft.row = std::move(row);
    }
    // Editing another sub-quote carries the header to sub-quote 0 in the draft, so both stay
    // alike.
    if (subQuote != 0)
        for (QuoteRow& r : rows)
            if (r.subQuote() == 0) {
                r.setFrom(edited, QuoteHeader::quoteHeaderColumns());
                draft.base = r;
            }
    draft.summary = buildSummaryRow(quoteNumber, rows, edited.value(QStringLiteral("CODIVA")));
    return draft;
}

void QuoteEngine::writeChart(const QuoteRow& summary)
{
    ChartRows chart(*m_s.application, ChartRows::Table::Saldos, m_s.user, kChartProgram);
    chart.clear();
    for (const auto& slice : ChartRows::quoteSlices(summary))
        chart.addSlice(slice.sequence, slice.label, slice.value, m_s.priceDecimals);
}

void QuoteEngine::showChart(const QuoteRow& summary)
{
    kv::db::Transaction tx(*m_s.application);
    writeChart(summary);
    tx.commit();
}

QuoteRow QuoteEngine::close(QuoteRow summary, const QuoteTotalsDraft& draft)
{
    kv::db::Connection& db = *m_s.application;
    QuoteRepository repo(db);
    // The closing computations run before the transaction and need no database.
    CommercialPricing::close(summary, m_s.priceDecimals);
    const int quoteNumber = summary.quoteNumber();
    kv::db::Transaction tx(db);
    // The draft was worked out from the quote as read: another
    // workstation's closing, lines or approval since would be lost under it.
    checkSeen(quoteNumber);
    if (draft.row) {
        QuoteRow row = *draft.row;
        // The draft row takes commission and client price for quantities 1 to 3 from the closed
        // summary.
        for (int n = 1; n <= 3; ++n) {
            row.set(quantityColumn("PRCCOM", n), summary.value(quantityColumn("PRCCOM", n)));
            row.set(quantityColumn("PRECOCLI", n), summary.value(quantityColumn("PRECOCLI", n)));
        }
        // Lines are written only when totals recalculated them.
        if (draft.lines)
            repo.replaceLines(quoteNumber, row.subQuote(), *draft.lines);
        repo.updateRow(row);
    }
    if (draft.base)
        repo.updateRow(*draft.base);
    writeChart(summary);
    // The summary row is replaced by deleting and inserting it, not by updating it.
    repo.deleteSummaryRow(quoteNumber);
    repo.insertRow(summary);
    repo.zeroMissingSecondFormat(quoteNumber);
    // The new-quote hold ends in the same transaction that stores the closing.
    NewQuoteHold::release(db, quoteNumber);
    keepSeen(quoteNumber);
    tx.commit();
    return summary;
}

} // namespace kv::quotes
