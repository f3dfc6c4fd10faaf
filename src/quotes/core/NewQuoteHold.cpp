#include "quotes/core/NewQuoteHold.h"

#include "platform/db/Connection.h"
#include "quotes/core/QuoteRepository.h"

#include <utility>

namespace kv::quotes {

namespace {

QString holdId(int quoteNumber) { return QStringLiteral("ORC.NOVO.%1").arg(quoteNumber); }

void removeQuote(kv::db::Connection& application, int quoteNumber)
{
    QuoteRepository(application).deleteQuote(quoteNumber);
}

} // namespace

QString NewQuoteHold::kindName() { return QStringLiteral("ORC.NOVO"); }

kv::db::TwoDatabaseKind NewQuoteHold::kind(std::function<QString()> user)
{
    kv::db::TwoDatabaseKind kind;
    kind.name = kindName();
    // One database: the removal and its journal row in one transaction.
    kind.first = kv::db::role::application();
    kind.second = kv::db::role::application();
    kind.secondStep = [](kv::db::Connection& application, const kv::db::TwoDatabaseOperation& operation) {
        removeQuote(application, operation.data.value(QStringLiteral("CODIGO")).toInt());
    };
    kind.compensate = [](kv::db::Connection&, const kv::db::TwoDatabaseOperation&, const QString&) {};
    kind.due = [user = std::move(user)](const kv::db::TwoDatabaseOperation& operation) {
        return operation.user == user();
    };
    return kind;
}

void NewQuoteHold::hold(kv::db::Connection& application, int quoteNumber, const QString& user)
{
    kv::db::TwoDatabaseOperation operation;
    operation.id = holdId(quoteNumber);
    operation.kind = kindName();
    operation.description = QStringLiteral("Eliminação do orçamento nº %1, deixado sem gravar").arg(quoteNumber);
    operation.data = {{QStringLiteral("CODIGO"), quoteNumber}};
    operation.user = user;
    kv::db::TwoDatabaseWork::hold(application, operation);
}

void NewQuoteHold::release(kv::db::Connection& application, int quoteNumber)
{
    kv::db::TwoDatabaseWork::release(application, holdId(quoteNumber));
}

void NewQuoteHold::giveUp(kv::db::Connection& application, int quoteNumber)
{
    kv::db::Transaction transaction(application);
    removeQuote(application, quoteNumber);
    release(application, quoteNumber);
    transaction.commit();
}

} // namespace kv::quotes
