/*
 * Marks a new quote as started but not closed, using a pending two-database operation in the
 * application database, keyed by the quote number. The kind it registers does nothing on recovery
 * and is never due, so a hold ends only through release, keep or giveUp. hold also takes this
 * workstation's claim on the number. left lists the user's holds for the worksheet to ask about.
 */
#include "quotes/core/NewQuoteHold.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordClaims.h"
#include "quotes/core/QuoteRepository.h"

namespace kv::quotes {

namespace {

const QString QuoteTable = QStringLiteral("ORCMAS");

// One id per quote number, so that hold, release and giveUp for the same number find the same
// record.
QString holdId(int quoteNumber) { return QStringLiteral("ORC.NOVO.%1").arg(quoteNumber); }

} // namespace

QString NewQuoteHold::kindName() { return QStringLiteral("ORC.NOVO"); }

kv::db::TwoDatabaseKind NewQuoteHold::kind()
{
    kv::db::TwoDatabaseKind kind;
    kind.name = kindName();
    kind.first = kv::db::role::application();
    kind.second = kv::db::role::application();
    // Never run: no recovery may remove a quote its user was not asked about.
    kind.secondStep = [](kv::db::Connection&, const kv::db::TwoDatabaseOperation&) {};
    kind.compensate = [](kv::db::Connection&, const kv::db::TwoDatabaseOperation&, const QString&) {};
    // Never due, so no recovery ever takes it up.
    kind.due = [](const kv::db::TwoDatabaseOperation&) { return false; };
    return kind;
}

void NewQuoteHold::hold(kv::db::Connection& application, kv::db::RecordClaims* claims, int quoteNumber,
                        const QString& user)
{
    kv::db::TwoDatabaseOperation operation;
    operation.id = holdId(quoteNumber);
    operation.kind = kindName();
    operation.description = QStringLiteral("Orçamento nº %1 iniciado e não fechado").arg(quoteNumber);
    // CODIGO carries the quote number that left reads back.
    operation.data = {{QStringLiteral("CODIGO"), quoteNumber}};
    operation.user = user;
    kv::db::TwoDatabaseWork::hold(application, operation);
    // Before the quote is committed, so that no question elsewhere finds it held and not claimed.
    if (claims)
        claims->takeOver(QuoteTable, quoteNumber);
}

void NewQuoteHold::release(kv::db::Connection& application, int quoteNumber)
{
    kv::db::TwoDatabaseWork::release(application, holdId(quoteNumber));
}

bool NewQuoteHold::giveUp(kv::db::Connection& application, int quoteNumber)
{
    kv::db::Transaction transaction(application);
    const bool held = kv::db::TwoDatabaseWork::release(application, holdId(quoteNumber));
    // The quote is deleted only when this call ended the hold, so a quote closed or kept elsewhere
    // meanwhile stays.
    if (held)
        QuoteRepository(application).deleteQuote(quoteNumber);
    transaction.commit();
    return held;
}

void NewQuoteHold::keep(kv::db::Connection& application, int quoteNumber)
{
    kv::db::Transaction transaction(application);
    // Unlike release, which works inside the caller's transaction, keep opens and commits its own.
    release(application, quoteNumber);
    transaction.commit();
}

bool NewQuoteHold::endClaim(kv::db::RecordClaims& claims, int quoteNumber)
{
    try {
        claims.release(QuoteTable, quoteNumber);
        return true;
    } catch (const kv::db::DbError&) {
        return false;
    }
}

std::vector<NewQuoteHold::Left> NewQuoteHold::left(kv::db::Connection& application, kv::db::RecordClaims& claims,
                                                   const QString& user)
{
    std::vector<Left> quotes;
    for (const kv::db::TwoDatabaseOperation& operation : kv::db::TwoDatabaseWork::held(application, kindName(), user)) {
        const int number = operation.data.value(QStringLiteral("CODIGO")).toInt();
        // A number of 0 means the record has no usable CODIGO and is skipped; so is a quote
        // claimed by another workstation.
        if (number != 0 && !claims.heldElsewhere(QuoteTable, number))
            quotes.push_back({number, operation.time});
    }
    return quotes;
}

} // namespace kv::quotes
