/*
 * Keeps the balance accounts of one bank (BANCOSSALDOS) in a cached dataset that is reopened for
 * each bank. New accounts are made from the kinds defined in BANCOSTABSALDOS. openFor must come
 * first: it sets the bank that start stamps on new rows, and has and locate answer false while the
 * dataset is closed. deleteBank removes a bank's account rows and the bank's own row in one
 * transaction.
 */
#include "commercial/core/BankAccounts.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

namespace kv::commercial {

namespace {

// Column names shared by the dataset calls below.
const QString Bank = QStringLiteral("CODIGO");
const QString Kind = QStringLiteral("CLASSIF");

} // namespace

QString missingKindMessage(const QString& kind)
{
    // The kind goes between "<" and ">", so an empty or blank kind is still visible in the
    // message.
    return QString::fromUtf8("Código Inválido, Tabela de Saldos - < %1 >").arg(kind);
}

BankAccounts::BankAccounts(std::shared_ptr<kv::db::Connection> invoicing)
    : m_connection(std::move(invoicing)), m_rows(std::make_unique<kv::db::Dataset>(QStringLiteral("BANCOSSALDOS")))
{
    m_rows->setConnection(m_connection);
    m_rows->setSql(QStringLiteral("Select * From BANCOSSALDOS Where CODIGO = :wcodigo Order By CODIGO, CLASSIF"));
    // In cached mode, edits stay in the dataset until they are applied. The update statements
    // identify a row by CODIGO and CLASSIF together.
    m_rows->setMode(kv::db::DatasetMode::Cached);
    // No update-error handler: a refusal ends the apply with the database's own message.
    m_rows->setUpdateStatements(kv::db::UpdateStatements::forTable(
        QStringLiteral("BANCOSSALDOS"),
        {"CODIGO", "CLASSIF", "SALDO_DESCRI", "GESTORCONTA", "CARGO", "TELEMOVEL", "EMAIL", "NIB", "SWIFT", "CONTAB",
         "SALDO_INICIAL", "SALDO_ACTUAL", "SALDO_PLAFOND", "DATABE"},
        {"CODIGO", "CLASSIF"}));
}

BankAccounts::~BankAccounts() = default;

void BankAccounts::openFor(int bank)
{
    // Closed first so that open reads the rows of the new bank parameter, not those of the
    // previous one.
    m_rows->close();
    m_bank = bank;
    m_rows->setParam(QStringLiteral("wcodigo"), bank);
    m_rows->open();
}

void BankAccounts::close()
{
    m_rows->close();
    // m_bank goes back to 0 while no bank is open.
    m_bank = 0;
}

std::optional<QString> BankAccounts::kindDescription(const QString& kind) const
{
    const kv::db::NamedRows found(m_connection->query(
        QStringLiteral("SELECT SALDO_DESCRI FROM BANCOSTABSALDOS WHERE CLASSIF = :CLASSIF"), {{"CLASSIF", kind}}));
    // Empty when the kind is not defined; when several rows share the kind, the first one's
    // description is used.
    if (found.isEmpty())
        return std::nullopt;
    return found[0][QStringLiteral("SALDO_DESCRI")].toString();
}

bool BankAccounts::has(const QString& kind) const
{
    if (!m_rows->isOpen())
        return false;
    // A linear scan of the dataset's rows with an exact, untrimmed text comparison of CLASSIF.
    const int column = m_rows->fieldIndex(Kind);
    const int count = m_rows->recordCount();
    for (int row = 0; row < count; ++row)
        if (m_rows->valueAt(row, column).toString() == kind)
            return true;
    return false;
}

bool BankAccounts::locate(const QString& kind) { return m_rows->isOpen() && m_rows->locate(Kind, kind); }

void BankAccounts::start(const QString& kind, const QString& description, const QDateTime& now)
{
    m_rows->append();
    m_rows->setValue(Bank, m_bank);
    m_rows->setValue(Kind, kind);
    m_rows->setValue(QStringLiteral("SALDO_DESCRI"), description);
    m_rows->setValue(QStringLiteral("DATABE"), now);
    // post puts the row in the dataset's cache; writing it to the table depends on the dataset's
    // updates being applied.
    m_rows->post();
}

bool BankAccounts::startMissingDemandAccount(const QDateTime& now, bool& kindMissing)
{
    // Reset first, so the caller sees true only when the kind's definition is what stopped the
    // account from being made.
    kindMissing = false;
    // A bank that has its account needs nothing of the kind: an undefined
    // kind is told only where it stops an account being made.
    if (has(DemandDepositKind))
        return false;
    const std::optional<QString> description = kindDescription(DemandDepositKind);
    if (!description) {
        kindMissing = true;
        return false;
    }
    start(DemandDepositKind, *description, now);
    return true;
}

void BankAccounts::deleteBank(kv::db::Dataset& banks)
{
    const QVariant bank = banks.value(Bank);
    auto connection = banks.connection();
    kv::db::Transaction transaction(*connection);
    // The account rows are deleted by a direct statement inside the transaction, ahead of the bank
    // row's own pending delete.
    connection->exec(QStringLiteral("Delete From BANCOSSALDOS Where CODIGO = :WCodigo"), {{"WCodigo", bank}});
    banks.deleteRecord();
    // The bank leaves the cache only once its deletion is committed.
    kv::db::HeldUpdates held(banks);
    try {
        held.write();
        transaction.commit();
    } catch (...) {
        // On failure, the bank's pending delete is cancelled so the row stays in the dataset, and
        // the error goes on to the caller.
        banks.cancelUpdates();
        throw;
    }
    // Settled only after the commit succeeds, so the cache drops the bank only once the deletion
    // is stored.
    held.settle();
}

} // namespace kv::commercial
