/*
 * Reads and writes customer rows, sending the currency table to the accounting connection when one
 * is given and everything else to the invoicing one. New numbers pass through RecordClaims: they
 * are proposed, claimed once in range, and released either when given up or when the customer is
 * stored. Store sets the fields that follow from the postal code and posts the row. It writes the
 * save steps' rows and the customer row in one transaction, or runs that transaction as the first
 * step of a two-database operation when linked data is present.
 */
#include "customers/core/CustomerFile.h"

#include "customers/core/CustomerSaveStep.h"
#include "customers/core/InvoicingLines.h"
#include "customers/parts/PostalCodes.h"
#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TwoDatabaseWork.h"

namespace kv::customers {

namespace {

const QString Codigo = QStringLiteral("CODIGO");

// The trimmed text makes a column of blanks count as empty in the save checks.
QString text(const kv::db::Dataset& row, const char* column)
{
    return row.value(QString::fromLatin1(column)).toString().trimmed();
}

} // namespace

const QString CustomerFile::Table = QStringLiteral("CLIENTES");

CustomerFile::CustomerFile(std::shared_ptr<kv::db::Connection> invoicing, QString workstation, QString user,
                           std::shared_ptr<kv::db::Connection> accounting)
    : m_db(std::move(invoicing)), m_accounting(std::move(accounting)),
      m_claims(*m_db, std::move(workstation), std::move(user))
{
}

std::shared_ptr<kv::db::Connection> CustomerFile::connectionOf(const QString& table) const
{
    // Only CNTPMOEDA goes to accounting, and only when that connection exists; without it the
    // currencies are read from the invoicing database.
    return table == QLatin1String("CNTPMOEDA") && m_accounting ? m_accounting : m_db;
}

kv::db::Connection& CustomerFile::databaseOf(const QString& table) const { return *connectionOf(table); }

long long CustomerFile::proposeNumber() { return m_claims.proposeNext(Table, Codigo); }

CustomerFile::NumberCheck CustomerFile::acceptNumber(long long number)
{
    // The range is checked before any claim, so 0 or 1000000000 never reach the claims table.
    if (number < 1 || number > HighestNumber)
        return NumberCheck::OutOfRange;
    // Every outcome other than Claimed is reported as Taken.
    return m_claims.claim(Table, Codigo, number) == kv::db::RecordClaims::Outcome::Claimed ? NumberCheck::Accepted
                                                                                           : NumberCheck::Taken;
}

void CustomerFile::releaseNumber(long long number)
{
    // The callback gets a connection from giveUp and removes the invoicing lines typed under the
    // number.
    m_claims.giveUp(Table, number,
                    [number](kv::db::Connection& db) { InvoicingLines::removeUnstored(db, static_cast<int>(number)); });
}

std::optional<int> CustomerFile::taxpayerHolder(const QString& taxpayer, int customer)
{
    const QString number = taxpayer.trimmed();
    // "." stands for no number, so it is never reported as shared.
    if (number == QLatin1String("."))
        return std::nullopt;
    // MIN returns the lowest other customer holding the number, and with no match the aggregate is
    // NULL, so there is no holder.
    const QVariant holder =
        m_db->scalar(QStringLiteral("SELECT MIN(CODIGO) FROM CLIENTES WHERE NIF = :NIF AND CODIGO <> :WCodigo"),
                     {{QStringLiteral("NIF"), number}, {QStringLiteral("WCodigo"), customer}});
    if (holder.isNull())
        return std::nullopt;
    return holder.toInt();
}

bool CustomerFile::salesmanExists(long long salesman)
{
    // A salesman of 0 fails without a query.
    return salesman != 0
           && !m_db->query(QStringLiteral("SELECT 1 FROM VENDEDORES WHERE CODIGO = :CODIGO"), {{Codigo, salesman}})
                   .isEmpty();
}

std::optional<SaveRefusal> CustomerFile::saveRefusal(const kv::db::Dataset& customers)
{
    // The checks stop at the first failure, and the page is the form page to show: 2 for the
    // salesman and the taxpayer number, 0 for the others.
    if (!salesmanExists(customers.value(QStringLiteral("VENDEDOR")).toLongLong()))
        return SaveRefusal{2, QStringLiteral("Vendedor Inválido !!!"), QStringLiteral("VENDEDOR")};
    if (text(customers, "SIGLA").isEmpty())
        return SaveRefusal{0, QStringLiteral("Sigla Inválida !!!"), QStringLiteral("SIGLA")};
    // The country is the one of the customer's own postal code, as the save stores it.
    if (!postalPlace(*m_db, text(customers, "CODPOSTAL")).countryFound)
        return SaveRefusal{0, QStringLiteral("Pais Inválido !!!"), QStringLiteral("CODPOSTAL")};
    if (text(customers, "NIF").isEmpty())
        return SaveRefusal{2, QStringLiteral("Nº Contribuinte Inválido !!!"), {}};
    return std::nullopt;
}

bool CustomerFile::untouched(kv::db::Dataset& customers)
{
    return customers.state() != kv::db::DatasetState::Insert && customers.changedFields().isEmpty();
}

StoreOutcome CustomerFile::store(kv::db::Dataset& customers, bool isNew, const std::vector<CustomerSaveStep*>& steps,
                                 const LinkedSave& linked)
{
    // The postal place is read off the code as it stands in the row, before any field is set.
    const PostalPlace place = postalPlace(*m_db, text(customers, "CODPOSTAL"));
    // A row in Browse is put into edit so that the setValue calls below have an edited row to
    // change.
    if (customers.state() == kv::db::DatasetState::Browse)
        customers.edit();
    // A stored customer whose row holds what was read (shown and left with
    // nothing typed) is not written: what follows from its postal code is
    // set only with a change of the customer.
    const bool touched = isNew || !untouched(customers);
    if (place.countryFound && touched) {
        customers.setValue(QStringLiteral("PAIS"), place.country);
        customers.setValue(QStringLiteral("MERCADO"), place.market);
        customers.setValue(QStringLiteral("SIGLANIF"), place.taxPrefix);
    }
    // Each new customer starts with 9 in all three groups.
    if (isNew)
        for (const char* group : {"GRP_FAC", "GRP_MRG", "GRP_DIA"})
            customers.setValue(QString::fromLatin1(group), 9);
    // A null or negative agent, such as -3, is stored as 0, but only when the row is written.
    if ((customers.value(QStringLiteral("AGENTE")).isNull()
         || customers.value(QStringLiteral("AGENTE")).toLongLong() < 1)
        && touched)
        customers.setValue(QStringLiteral("AGENTE"), 0);
    // Posting ends the edit in the dataset, and the database write happens later through
    // row.write().
    customers.post();

    const int number = customers.value(Codigo).toInt();
    // The linked data is read after the post, so it sees the country, groups and agent set above.
    // Without work or data the map is empty and the save stays on one database.
    const QVariantMap linkedData = linked.work && linked.data ? linked.data(customers) : QVariantMap{};
    // The row and the steps' rows, in the caller's transaction; false when
    // the update-error dialog left the row unwritten. The row counts as
    // stored only once that transaction commits: until then a failure keeps
    // it pending, as typed.
    kv::db::HeldUpdates row(customers);
    const auto storeRows = [&](kv::db::Connection& invoicing) {
        for (CustomerSaveStep* step : steps)
            step->store(invoicing, number, isNew);
        if (isNew)
            m_claims.release(Table, number);
        // Last, so that a failure before it leaves the row's change pending.
        return row.write();
    };
    if (linkedData.isEmpty()) {
        kv::db::Transaction transaction(*m_db);
        if (!storeRows(*m_db))
            return {}; // the transaction rolls back: the steps' rows and the claim stay as they were
        transaction.commit();
        row.settle();
        return {true, {}};
    }
    // Thrown out of the first step to undo it, as a refused row undoes it.
    struct RowSkipped {};
    kv::db::TwoDatabaseResult result;
    try {
        // Only RowSkipped is caught, so any other exception from either step reaches the caller
        // and the row is not settled.
        result = linked.work->run(linked.kind, linked.description, linked.user, [&](kv::db::Connection& invoicing) {
            if (!storeRows(invoicing))
                throw RowSkipped{};
            return linkedData;
        });
    } catch (const RowSkipped&) {
        return {};
    }
    // The first database holds the row whatever became of the second's part.
    row.settle();
    // The notice is run's message about the second database's part, and it is empty when that part
    // is done.
    return {true, result.message};
}

QVariantMap CustomerFile::codeRow(const QString& table, const QStringList& keyColumns, const QVariantList& keys)
{
    QVariantMap row;
    kv::db::Connection& db = databaseOf(table);
    QStringList conditions;
    kv::db::Params params;
    // Keys pair with columns by position, and extra entries on either side are ignored. String
    // keys are trimmed, so with keys {"1000", "  "} the second stops the lookup and an empty row
    // is returned before any query.
    for (int i = 0; i < keyColumns.size() && i < keys.size(); ++i) {
        const QVariant key =
            keys.at(i).typeId() == QMetaType::QString ? QVariant(keys.at(i).toString().trimmed()) : keys.at(i);
        if (key.isNull() || key.toString().isEmpty())
            return row;
        // Names are quoted for the dialect, and values are bound as :K0, :K1 and so on.
        conditions << QStringLiteral("%1 = :K%2").arg(kv::db::sql::identifier(db.dialect(), keyColumns.at(i))).arg(i);
        params.set(QStringLiteral("K%1").arg(i), key);
    }
    const kv::db::NamedRows rows(
        db.query(QStringLiteral("SELECT * FROM %1 WHERE %2")
                     .arg(kv::db::sql::identifier(db.dialect(), table), conditions.join(QStringLiteral(" AND "))),
                 params));
    if (rows.isEmpty())
        return row;
    for (const QString& column : rows.columnNames())
        row.insert(column.toUpper(), rows[0][column]);
    return row;
}

QString CustomerFile::codeListSql(const QString& table, const QString& orderColumn)
{
    QString where;
    // Only these two tables get a filter, whose parameter the caller binds; every other table
    // lists all its rows.
    if (table == QLatin1String("CUSTCLI"))
        where = QStringLiteral(" WHERE TABCOD = :TABCOD");
    else if (table == QLatin1String("CNTPMOEDA"))
        where = QStringLiteral(" WHERE ANO = :ANO");
    return QStringLiteral("SELECT * FROM %1%2 ORDER BY %3").arg(table, where, orderColumn);
}

QString CustomerFile::nameSearchSql() const
{
    // The NOME condition is built by likePattern for the connection's dialect.
    return QStringLiteral("SELECT * FROM CLIENTES WHERE %1 ORDER BY NOME, CODIGO")
        .arg(kv::db::sql::likePattern(m_db->dialect(), QStringLiteral("NOME"), QStringLiteral("EDIT_NOMECLI.TEXT")));
}

} // namespace kv::customers
