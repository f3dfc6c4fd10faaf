/*
 * Keeps claims on records in the RESERVAS table: one row per table and key, naming the workstation
 * and user that hold it. claim reports whether a record is already stored, held by this
 * workstation or held by another, and otherwise inserts the claim; takeOver replaces whoever held
 * it. A release that cannot reach the server is owed. Owed releases are kept in a process-wide
 * map, guarded by a mutex and keyed by database and workstation. settle retries them before later
 * claim work, and releaseWorkstation ends them at login. A release may carry an Alongside
 * callback, which runs in the same transaction as the deletion of its claim.
 */
#include "platform/db/NamedRows.h"
#include "platform/db/RecordClaims.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlDialect.h"

#include <QDateTime>

#include <map>
#include <mutex>
#include <vector>

namespace kv::db {

namespace {

// Claim keys are compared as trimmed text, so 42 and " 42" are one claim.
QString claimKey(const QVariant& key) { return key.toString().trimmed(); }

QString name(const Connection& db, const QString& identifier) { return sql::identifier(db.dialect(), identifier); }

// A release given up while the server was away, kept until it goes through.
struct OwedRelease {
    QString table;
    QString key;
    RecordClaims::Alongside alongside;
};

// Every connection to the same database owes the same releases: a form's
// file is gone long before the server comes back.
using OwedKey = std::pair<QString, QString>; // the database, the workstation

// Dialect, host, port and database name form the identity, so separate connections to one database
// share their owed releases.
QString databaseOf(const Connection& db)
{
    const ConnectionSettings& settings = db.settings();
    return QStringLiteral("%1|%2|%3|%4")
        .arg(static_cast<int>(settings.dialect))
        .arg(settings.host, QString::number(settings.port), settings.database);
}

std::mutex& owedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<OwedKey, std::vector<OwedRelease>>& owedReleases()
{
    static std::map<OwedKey, std::vector<OwedRelease>> owed;
    return owed;
}

void owe(const Connection& db, const QString& workstation, OwedRelease release)
{
    const std::lock_guard lock(owedMutex());
    std::vector<OwedRelease>& owed = owedReleases()[{databaseOf(db), workstation}];
    // A newer release of the same table and key replaces the earlier one, together with its
    // Alongside, and goes last.
    std::erase_if(
        owed, [&](const OwedRelease& earlier) { return earlier.table == release.table && earlier.key == release.key; });
    owed.push_back(std::move(release));
}

std::vector<OwedRelease> takeOwed(const Connection& db, const QString& workstation)
{
    const std::lock_guard lock(owedMutex());
    const auto found = owedReleases().find({databaseOf(db), workstation});
    if (found == owedReleases().end())
        return {};
    // The whole list leaves the map under the lock, so two settles never take the same releases;
    // whatever fails is owed again.
    std::vector<OwedRelease> owed = std::move(found->second);
    owedReleases().erase(found);
    return owed;
}

std::vector<QString> owingWorkstations(const Connection& db)
{
    const std::lock_guard lock(owedMutex());
    std::vector<QString> workstations;
    const QString database = databaseOf(db);
    // Only workstations with releases still owed are listed.
    for (const auto& [key, owed] : owedReleases())
        if (key.first == database && !owed.empty())
            workstations.push_back(key.second);
    return workstations;
}

void deleteClaim(Connection& db, const QString& workstation, const QString& table, const QString& key)
{
    db.exec(
        QStringLiteral("DELETE FROM RESERVAS WHERE TABELA = :TABELA AND CHAVE = :CHAVE AND POSTO = :POSTO"),
        {{QStringLiteral("TABELA"), table}, {QStringLiteral("CHAVE"), key}, {QStringLiteral("POSTO"), workstation}});
}

// One owed release in its own transaction; false when the server still
// cannot be reached.
bool endOwed(Connection& db, const QString& workstation, const OwedRelease& release)
{
    try {
        // The Alongside work and the claim's deletion commit together in this one transaction.
        Transaction transaction(db);
        if (release.alongside)
            release.alongside(db);
        deleteClaim(db, workstation, release.table, release.key);
        transaction.commit();
        return true;
    } catch (const DbError& error) {
        // Only a lost connection is kept quiet; any other database error reaches the caller.
        if (error.kind() == DbError::Kind::Connection)
            return false;
        throw;
    }
}

// Ends what is owed before other claim work. A release the server refuses
// for another reason than its absence stays owed, to be tried again: the
// work it comes before (another record's claim) has nothing to do with it
// and goes on.
void settle(Connection& db, const QString& workstation)
{
    // Inside an open transaction nothing is tried, and the owed releases wait for a later call.
    if (db.inTransaction())
        return;
    std::vector<OwedRelease> owed = takeOwed(db, workstation);
    for (std::size_t i = 0; i < owed.size(); ++i) {
        bool ended = false;
        try {
            ended = endOwed(db, workstation, owed[i]);
        } catch (const DbError&) {
            owe(db, workstation, std::move(owed[i]));
            continue;
        }
        if (!ended) {
            // The server is still away: the rest waits with it.
            for (std::size_t left = i; left < owed.size(); ++left)
                owe(db, workstation, std::move(owed[left]));
            return;
        }
    }
}

} // namespace

RecordClaims::RecordClaims(Connection& connection, QString workstation, QString user)
    : m_db(connection), m_workstation(std::move(workstation)), m_user(std::move(user))
{
}

void RecordClaims::settleOwed() { settle(m_db, m_workstation); }

void RecordClaims::settleOwed(Connection& connection)
{
    for (const QString& workstation : owingWorkstations(connection))
        settle(connection, workstation);
}

RecordClaims::Outcome RecordClaims::claim(const QString& table, const QString& column, const QVariant& key)
{
    // Owed releases are tried first, which can free a key this workstation gave up while the
    // server was away.
    settleOwed();
    const Params claimParams{{QStringLiteral("TABELA"), table}, {QStringLiteral("CHAVE"), claimKey(key)}};
    try {
        Transaction transaction(m_db);
        // The record lookup binds the key as given, while the claim row uses its trimmed text.
        if (!m_db.query(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :CHAVE").arg(name(m_db, table), name(m_db, column)),
                        {{QStringLiteral("CHAVE"), key}})
                 .isEmpty())
            return Outcome::Stored;
        const kv::db::NamedRows holder(m_db.query(
            QStringLiteral("SELECT POSTO FROM RESERVAS WHERE TABELA = :TABELA AND CHAVE = :CHAVE"), claimParams));
        // An existing claim is compared by trimmed workstation name. A claim held by this
        // workstation returns Claimed and adds no new row.
        if (!holder.isEmpty())
            return holder[0][QStringLiteral("POSTO")].toString().trimmed() == m_workstation.trimmed()
                       ? Outcome::Claimed
                       : Outcome::HeldElsewhere;
        insertClaim(claimParams);
        transaction.commit();
        return Outcome::Claimed;
    } catch (const DbError& error) {
        // Two workstations claiming at once: the unique key lets one in.
        if (error.kind() == DbError::Kind::Constraint)
            return Outcome::HeldElsewhere;
        throw;
    }
}

void RecordClaims::takeOver(const QString& table, const QVariant& key)
{
    settleOwed();
    const Params claimParams{{QStringLiteral("TABELA"), table}, {QStringLiteral("CHAVE"), claimKey(key)}};
    Transaction transaction(m_db);
    // Deletes the claim whatever workstation holds it, then inserts this one, all in one
    // transaction.
    m_db.exec(QStringLiteral("DELETE FROM RESERVAS WHERE TABELA = :TABELA AND CHAVE = :CHAVE"), claimParams);
    insertClaim(claimParams);
    transaction.commit();
}

void RecordClaims::insertClaim(const Params& claimParams)
{
    Params row = claimParams;
    row.set(QStringLiteral("POSTO"), m_workstation);
    row.set(QStringLiteral("UTIL"), m_user);
    // DATAHORA is the local time of the claim.
    row.set(QStringLiteral("DATAHORA"), QDateTime::currentDateTime());
    m_db.exec(QStringLiteral("INSERT INTO RESERVAS (TABELA, CHAVE, POSTO, UTIL, DATAHORA) "
                             "VALUES (:TABELA, :CHAVE, :POSTO, :UTIL, :DATAHORA)"),
              row);
}

void RecordClaims::release(const QString& table, const QVariant& key)
{
    // Inside the caller's transaction the claim is deleted at once and shares that transaction's
    // commit or rollback; no release is owed.
    if (m_db.inTransaction()) {
        deleteClaim(m_db, m_workstation, table, claimKey(key));
        return;
    }
    giveUp(table, key);
}

void RecordClaims::giveUp(const QString& table, const QVariant& key, const Alongside& alongside)
{
    // Older owed releases go before this one, and a lost connection makes this one owed as well.
    settleOwed();
    OwedRelease release{table, claimKey(key), alongside};
    if (!endOwed(m_db, m_workstation, release))
        owe(m_db, m_workstation, std::move(release));
}

long long RecordClaims::proposeNext(const QString& table, const QString& column)
{
    settleOwed();
    // MAX over an empty table reads as 0, so the first proposal is 1.
    long long next =
        m_db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(name(m_db, column), name(m_db, table))).toLongLong()
        + 1;
    // Keys held by another workstation are passed over: with 41 the largest and 42 held elsewhere,
    // the proposal is 43. This workstation's own claims are not skipped.
    while (heldElsewhere(table, next))
        ++next;
    return next;
}

bool RecordClaims::heldElsewhere(const QString& table, const QVariant& key)
{
    return !m_db.query(QStringLiteral(
                           "SELECT 1 FROM RESERVAS WHERE TABELA = :TABELA AND CHAVE = :CHAVE AND POSTO <> :POSTO"),
                       {{QStringLiteral("TABELA"), table},
                        {QStringLiteral("CHAVE"), claimKey(key)},
                        {QStringLiteral("POSTO"), m_workstation}})
                .isEmpty();
}

void RecordClaims::releaseWorkstation(Connection& connection, const QString& workstation)
{
    // Without a RESERVAS table there are no claims to end.
    if (!connection.tableExists(QStringLiteral("RESERVAS")))
        return;
    // What goes with a release still owed ends with the claims, or the
    // rows written for a record given up would wait for its key's next record.
    // One the server refuses for another reason than its absence is given
    // up: the login goes on.
    std::vector<OwedRelease> owed = takeOwed(connection, workstation);
    try {
        Transaction transaction(connection);
        for (const OwedRelease& release : owed) {
            if (!release.alongside)
                continue;
            // Each Alongside gets its own Transaction and commits only when it succeeds. Errors
            // other than a lost connection are dropped, so the deletion still runs.
            Transaction alongside(connection);
            try {
                release.alongside(connection);
                alongside.commit();
            } catch (const DbError& error) {
                if (error.kind() == DbError::Kind::Connection)
                    throw;
            }
        }
        // Every claim of the workstation goes, whatever its table or key.
        connection.exec(QStringLiteral("DELETE FROM RESERVAS WHERE POSTO = :POSTO"),
                        {{QStringLiteral("POSTO"), workstation}});
        transaction.commit();
    } catch (...) {
        // On any failure the taken releases are owed again before the error goes on.
        for (OwedRelease& release : owed)
            owe(connection, workstation, std::move(release));
        throw;
    }
}

} // namespace kv::db
