/*
 * Detects whether a quote changed in the database since it was read. QuoteSnapshot holds a quote's
 * rows and cost lines as read through QuoteReader. checkUnchanged re-reads them through
 * readForWrite, which locks the rows first, and compares the two snapshots with sameAs. When they
 * differ it throws a DbError of kind Changed. The message reports, from the new snapshot, whether
 * the quote was deleted, newly approved with its order and date, or altered with its stored client
 * prices and margins.
 */
#include "quotes/core/QuoteSnapshot.h"

#include "quotes/core/QuoteTotals.h"
#include "quotes/reading/QuoteReader.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StoredValue.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"

#include <algorithm>

namespace kv::quotes {

namespace {

constexpr int kSummary = 99;

// Text fields compare after trimming, so trailing padding makes no difference. plannedTime
// compares as a double when both values are set, and two nulls count as equal.
bool sameLine(const calculation::CostLine& a, const calculation::CostLine& b)
{
    return a.subQuote == b.subQuote && a.detail == b.detail && a.tableType == b.tableType && a.tableCode == b.tableCode
           && a.designation.trimmed() == b.designation.trimmed() && a.costClass.trimmed() == b.costClass.trimmed()
           && a.price == b.price && a.value == b.value && a.passes == b.passes && a.factor == b.factor
           && a.makeReady == b.makeReady && a.percentage == b.percentage && a.consumption == b.consumption
           && a.kilometres == b.kilometres && a.grade == b.grade && a.makeReadyChoice == b.makeReadyChoice
           && a.makeReadyHm == b.makeReadyHm && a.plannedTime.isNull() == b.plannedTime.isNull()
           && (a.plannedTime.isNull() || a.plannedTime.toDouble() == b.plannedTime.toDouble());
}

bool flagged(const QuoteRow* row, const char* column)
{
    return row && row->text(QLatin1String(column)).trimmed() == QLatin1String("S");
}

// The order of the quote's latest approval: each approval gives the
// sub-quotes its number, the summary row keeps its first; 0 for none.
int latestOrder(const QuoteSnapshot& quote)
{
    // The first non-summary row with a non-zero ENCNRO decides. Only when none has one does the
    // summary row's order count. For example, sub-quote orders 0 and 0 with a summary order of 12
    // give 12.
    int summaryOrder = 0;
    for (const QuoteRow& row : quote.rows) {
        const int order = static_cast<int>(row.integer(QStringLiteral("ENCNRO")));
        if (row.subQuote() != kSummary && order != 0)
            return order;
        if (row.subQuote() == kSummary)
            summaryOrder = order;
    }
    return summaryOrder;
}

} // namespace

QuoteSnapshot QuoteSnapshot::read(kv::db::Connection& db, int quoteNumber)
{
    QuoteReader reader(db);
    QuoteSnapshot s;
    s.quoteNumber = quoteNumber;
    s.rows = reader.quoteRows(quoteNumber);
    s.lines = reader.quoteLines(quoteNumber);
    return s;
}

QuoteSnapshot QuoteSnapshot::readForWrite(kv::db::Connection& db, int quoteNumber)
{
    // The result is discarded. The query exists to take the lock that the dialect's clause adds,
    // and that lock is taken before the read.
    db.query(QStringLiteral("SELECT CODIGO FROM ORCMAS WHERE CODIGO = :CODIGO") + kv::db::sql::rowLock(db.dialect()),
             {{QStringLiteral("CODIGO"), quoteNumber}});
    return read(db, quoteNumber);
}

bool sameStoredRow(const QuoteRow& stored, const QuoteRow& row)
{
    const auto& columns = quoteRowLayout().columns();
    // The rule a rewrite of a row read earlier compares by: a missing
    // number reads as 0, as the worksheet shows it.
    return std::all_of(columns.begin(), columns.end(), [&](const RecordColumn& c) {
        return kv::db::sameUnder(kv::db::StoredRule::AsUserReadsMissingZero, stored.value(c.name), row.value(c.name));
    });
}

bool QuoteSnapshot::sameAs(const QuoteSnapshot& other) const
{
    // Sizes are checked first so that std::equal never runs past the end of other's vectors. Rows
    // and lines are compared pairwise in read order, so a reordering counts as a change.
    return quoteNumber == other.quoteNumber && rows.size() == other.rows.size() && lines.size() == other.lines.size()
           && std::equal(rows.begin(), rows.end(), other.rows.begin(), sameStoredRow)
           && std::equal(lines.begin(), lines.end(), other.lines.begin(), sameLine);
}

const QuoteRow* QuoteSnapshot::row(int subQuote) const
{
    const auto found =
        std::find_if(rows.begin(), rows.end(), [subQuote](const QuoteRow& r) { return r.subQuote() == subQuote; });
    // The pointer points into rows and stays valid only while rows is not changed.
    return found == rows.end() ? nullptr : &*found;
}

double quantityMarginPercent(const QVariant& ofQuantity, const QVariant& proposed)
{
    // The per-quantity margin is used unless it is null or invalid; otherwise the proposed margin
    // is used. For example, a null MARGEMPRC2 with a MARGEMPRC of 15 gives 15.
    return (ofQuantity.isNull() || !ofQuantity.isValid() ? proposed : ofQuantity).toDouble();
}

QString changedElsewhereMessage(const StoredElsewhere& now, int priceDecimals, const QString& nextStep)
{
    const QString nothingHere = QStringLiteral("\nNada foi gravado neste posto.");
    // A deleted quote is reported first, then a new approval, and only then an alteration.
    if (!now.exists)
        return QStringLiteral("O ORÇAMENTO %1 FOI ELIMINADO NOUTRO POSTO !!!").arg(now.quoteNumber) + nothingHere;
    if (now.newOrder != 0) {
        QString text = QStringLiteral("O ORÇAMENTO %1 JÁ FOI APROVADO NOUTRO POSTO : ENCOMENDA Nº %2")
                           .arg(now.quoteNumber)
                           .arg(now.newOrder);
        if (now.approvedOn.isValid())
            text += QStringLiteral(" EM ") + kv::text::date(now.approvedOn);
        return text + QStringLiteral(" !!!") + nothingHere;
    }
    QString text = QStringLiteral("O ORÇAMENTO %1 FOI ALTERADO NOUTRO POSTO !!!").arg(now.quoteNumber);
    // Prices and margins are added only when the summary row supplied quantities.
    if (!now.quantities.empty()) {
        QStringList prices;
        QStringList margins;
        for (const auto& [price, margin] : now.quantities) {
            prices << kv::text::number(price, priceDecimals);
            margins << kv::text::number(margin, 2);
        }
        text += QStringLiteral("\nGravado no outro posto : Preço Cliente %1 ; Margem %2 %")
                    .arg(prices.join(QStringLiteral(" / ")), margins.join(QStringLiteral(" / ")));
        if (now.letterIssued)
            text += QStringLiteral(" ; carta ao cliente emitida");
    }
    return text + nothingHere + QLatin1Char(' ') + nextStep;
}

QString changedElsewhereMessage(const QuoteSnapshot& seen, const QuoteSnapshot& now, int priceDecimals)
{
    StoredElsewhere stored;
    stored.quoteNumber = now.quoteNumber;
    stored.exists = !now.rows.empty();
    // A new order is reported only when it is non-zero and differs from the order in the snapshot
    // that was seen.
    if (const int order = latestOrder(now); order != 0 && order != latestOrder(seen)) {
        stored.newOrder = order;
        if (const QuoteRow* summary = now.row(kSummary))
            stored.approvedOn = summary->value(QStringLiteral("DATADJUD")).toDate();
    }
    if (const QuoteRow* summary = now.row(kSummary)) {
        // Quantity 1 is always listed; quantities 2 and 3 only when they are non-zero.
        for (int n = 1; n <= 3; ++n)
            if (n == 1 || summary->quantity(n) != 0)
                stored.quantities.emplace_back(summary->number(quantityColumn("PRECOCLI", n)),
                                               quantityMarginPercent(summary->value(quantityColumn("MARGEMPRC", n)),
                                                                     summary->value(QStringLiteral("MARGEMPRC"))));
        // The letter is mentioned only when PRINTE is S now and was not S in the snapshot that was
        // seen.
        stored.letterIssued = flagged(summary, "PRINTE") && !flagged(seen.row(kSummary), "PRINTE");
    }
    return changedElsewhereMessage(stored, priceDecimals,
                                   QStringLiteral("O orçamento é aberto de novo como está gravado."));
}

QuoteSnapshot checkUnchanged(kv::db::Connection& db, const QuoteSnapshot& seen, int priceDecimals)
{
    QuoteSnapshot now = QuoteSnapshot::readForWrite(db, seen.quoteNumber);
    // When nothing changed, the fresh snapshot read under the lock is returned to the caller.
    if (!now.sameAs(seen))
        throw kv::db::DbError(kv::db::DbError::Kind::Changed, changedElsewhereMessage(seen, now, priceDecimals));
    return now;
}

} // namespace kv::quotes
