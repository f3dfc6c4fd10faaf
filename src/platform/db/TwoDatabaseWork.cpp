/*
 * Carries an operation that writes to two databases through two steps that can each be repeated.
 * Step 1 and a pending record (OPERPENDENTE) commit together in the first database. Step 2 commits
 * in the second database together with a journal row (OPERDIARIO) whose OPERID lets only one
 * writer run it. The pending record is then cleared, with the kind's `complete`; if step 2
 * refused, the kind's `compensate` undoes step 1 instead. recover runs finish again for every
 * pending record, so an interrupted operation resumes from wherever it stopped, and finishPending
 * first ends owed record claims.
 */
#include "platform/db/NamedRows.h"
#include "platform/db/TwoDatabaseWork.h"

#include "platform/db/DbError.h"
#include "platform/db/RecordClaims.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <algorithm>

namespace kv::db {
namespace {

// Journal states: the second step was made, or refused for good.
const QString Concluded = QStringLiteral("C");
const QString Refused = QStringLiteral("R");

struct JournalRow {
    bool exists = false;
    QString state;
    QString reason;
};

// With no row, the result has exists false and an empty state, which finish reads as not refused.
JournalRow readJournal(Connection& second, const QString& id)
{
    const kv::db::NamedRows rows(
        second.query(QStringLiteral("SELECT ESTADO, MOTIVO FROM OPERDIARIO WHERE OPERID = :OPERID"), {{"OPERID", id}}));
    if (rows.isEmpty())
        return {};
    return {true, rows[0][QStringLiteral("ESTADO")].toString(), rows[0][QStringLiteral("MOTIVO")].toString()};
}

// Writes the journal row unless one is there; true when this call wrote it.
// A second writer of the same operation waits for the first (the key's lock on
// PostgreSQL, the write transaction on SQLite) and then writes nothing.
bool writeJournal(Connection& second, const TwoDatabaseOperation& operation, const QString& state,
                  const QString& reason)
{
    // exec's count tells who wrote: 1 when this insert stored the row, 0 when ON CONFLICT DO
    // NOTHING found one already. An empty reason is stored as NULL.
    return second.exec(QStringLiteral("INSERT INTO OPERDIARIO (OPERID, TIPO, DESCRICAO, UTIL, DATAHORA, "
                                      "ESTADO, MOTIVO) VALUES (:OPERID, :TIPO, :DESCRICAO, :UTIL, "
                                      ":DATAHORA, :ESTADO, :MOTIVO) ON CONFLICT (OPERID) DO NOTHING"),
                       {{"OPERID", operation.id},
                        {"TIPO", operation.kind},
                        {"DESCRICAO", operation.description},
                        {"UTIL", operation.user},
                        {"DATAHORA", QDateTime::currentDateTime()},
                        {"ESTADO", state},
                        {"MOTIVO", reason.isEmpty() ? QVariant() : QVariant(reason)}})
           == 1;
}

// True when this call cleared it (not another recovery before).
bool clearPending(Connection& first, const QString& id)
{
    // A count above zero means this call removed the record; a record some other caller already
    // deleted gives 0.
    return first.exec(QStringLiteral("DELETE FROM OPERPENDENTE WHERE OPERID = :OPERID"), {{"OPERID", id}}) > 0;
}

// Why an operation could not go on, for the user. A lost connection's own
// text asks to repeat what was being saved, which does not hold here: what
// the operation stored stays stored and the rest is finished later.
QString failureText(const std::exception& error, const Connection* at)
{
    // Any other exception gives its what() text. A DbError of kind Connection or Busy, where the
    // database has an alias, is worded with that alias; any other DbError gives its fullText.
    const auto* db = dynamic_cast<const DbError*>(&error);
    if (!db)
        return QString::fromUtf8(error.what());
    const QString alias = at ? at->alias() : QString();
    if (db->kind() == DbError::Kind::Connection && !alias.isEmpty())
        return QStringLiteral("não foi possível chegar à base de dados «%1».").arg(alias);
    if (db->kind() == DbError::Kind::Busy && !alias.isEmpty())
        return QStringLiteral("os dados estavam a ser usados noutro posto de trabalho (base de dados «%1»).")
            .arg(alias);
    return db->fullText();
}

// Where a pending operation is finished: every recovery finishes all of the
// company's, the login's and each two-database form's as it opens.
const QString FinishedLater =
    QStringLiteral("O que dela já foi gravado fica gravado; o resto será feito automaticamente quando entrar de novo "
                   "no programa ou abrir de novo esta janela, e será avisado quando estiver concluída.");

TwoDatabaseResult pending(const TwoDatabaseOperation& operation, const QString& why)
{
    return {operation.id, TwoDatabaseResult::Status::Pending,
            QStringLiteral("A operação «%1» ficou pendente: %2\n%3").arg(operation.description, why, FinishedLater)};
}

// An operation this program cannot finish by itself.
TwoDatabaseResult unfinishable(const TwoDatabaseOperation& operation, const QString& why)
{
    // Same Pending status as `pending`, but without the text promising that the rest will be done
    // automatically.
    return {operation.id, TwoDatabaseResult::Status::Pending,
            QStringLiteral("A operação «%1» ficou pendente e será concluída mais tarde:\n%2")
                .arg(operation.description, why)};
}

QString finishedNotice(const TwoDatabaseOperation& operation)
{
    return QStringLiteral("A operação «%1», que tinha ficado pendente, foi concluída.").arg(operation.description);
}

// The pending record of `operation`; the data as stored (JSON).
QString storePending(Connection& first, const TwoDatabaseOperation& operation)
{
    // The data is serialized once; the same text is stored and returned, so run can hand step 2
    // exactly what a recovery would parse.
    const QString data =
        QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(operation.data)).toJson(QJsonDocument::Compact));
    QDateTime time = operation.time.isValid() ? operation.time : QDateTime::currentDateTime();
    // The milliseconds are dropped so the stored time is whole seconds; run already passes a time
    // cut the same way.
    time = time.addMSecs(-time.time().msec());
    first.exec(QStringLiteral("INSERT INTO OPERPENDENTE (OPERID, TIPO, DESCRICAO, DADOS, UTIL, DATAHORA) "
                              "VALUES (:OPERID, :TIPO, :DESCRICAO, :DADOS, :UTIL, :DATAHORA)"),
               {{"OPERID", operation.id},
                {"TIPO", operation.kind},
                {"DESCRICAO", operation.description},
                {"DADOS", data},
                {"UTIL", operation.user},
                {"DATAHORA", time}});
    return data;
}

const QString PendingColumns = QStringLiteral("OPERID, TIPO, DESCRICAO, DADOS, UTIL, DATAHORA");

// One pending record of a read of `PendingColumns`; false when its data
// cannot be read (the rest of `operation` is filled all the same).
bool readPending(const kv::db::NamedRows& rows, std::size_t row, TwoDatabaseOperation& operation)
{
    // The plain fields are filled before the JSON is parsed, so a record with unreadable data
    // still has the id, kind and description its message names.
    operation.id = rows[row][QStringLiteral("OPERID")].toString();
    operation.kind = rows[row][QStringLiteral("TIPO")].toString();
    operation.description = rows[row][QStringLiteral("DESCRICAO")].toString();
    operation.user = rows[row][QStringLiteral("UTIL")].toString();
    operation.time = rows[row][QStringLiteral("DATAHORA")].toDateTime();
    QJsonParseError parsed;
    const QJsonDocument data = QJsonDocument::fromJson(rows[row][QStringLiteral("DADOS")].toString().toUtf8(), &parsed);
    if (parsed.error != QJsonParseError::NoError || !data.isObject())
        return false;
    operation.data = data.object().toVariantMap();
    return true;
}

} // namespace

TwoDatabaseRefusal::TwoDatabaseRefusal(const QString& reason)
    : std::runtime_error(reason.toStdString()), m_reason(reason)
{
}

void TwoDatabaseKinds::add(TwoDatabaseKind kind)
{
    // The name is copied before kind is moved into the map; adding a kind whose name already
    // exists replaces the earlier one.
    const QString name = kind.name;
    m_kinds.insert_or_assign(name, std::move(kind));
}

const TwoDatabaseKind* TwoDatabaseKinds::find(const QString& name) const
{
    const auto it = m_kinds.find(name);
    return it == m_kinds.end() ? nullptr : &it->second;
}

TwoDatabaseWork::TwoDatabaseWork(const TwoDatabaseKinds& kinds, DatabasesByRole databases)
    : m_kinds(kinds), m_databases(std::move(databases))
{
}

Connection& TwoDatabaseWork::database(const QString& role) const
{
    // A role that is not in the map, or is mapped to null, gives a null pointer here and throws
    // State.
    const std::shared_ptr<Connection> connection = m_databases.value(role);
    if (!connection)
        throw DbError(DbError::Kind::State, QStringLiteral("A base de dados «%1» não está aberta.").arg(role));
    return *connection;
}

TwoDatabaseResult TwoDatabaseWork::run(const QString& kindName, const QString& description, const QString& user,
                                       const FirstStep& firstStep)
{
    const TwoDatabaseKind* kind = m_kinds.find(kindName);
    if (!kind)
        throw DbError(DbError::Kind::State, QStringLiteral("Tipo de operação desconhecido: «%1».").arg(kindName));
    Connection& first = database(kind->first);
    Connection& second = database(kind->second);
    // Inside a caller's transaction step 1 would not be durable before step 2.
    if (first.inTransaction() || second.inTransaction())
        throw DbError(DbError::Kind::State,
                      QStringLiteral("A operação «%1» não pode correr dentro de outra transação.").arg(description));

    TwoDatabaseOperation operation;
    // The id is the key of both the pending record and the journal row, which ties the two steps
    // to one operation.
    operation.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    operation.kind = kind->name;
    operation.description = description;
    operation.user = user;
    const QDateTime now = QDateTime::currentDateTime();
    operation.time = now.addMSecs(-now.time().msec());
    QString data;
    {
        // If firstStep or storePending throws, the commit is not reached and the exception reaches
        // the caller; no pending record is left for recovery.
        Transaction transaction(first, TransactionMode::Write);
        operation.data = firstStep(first);
        data = storePending(first, operation);
        transaction.commit();
    }
    // Step 2 sees the data as a recovery would, read back from its JSON.
    operation.data = QJsonDocument::fromJson(data.toUtf8()).object().toVariantMap();
    // recovering is false, so a run that finishes at once carries no finished notice.
    return finish(operation, *kind, false);
}

void TwoDatabaseWork::hold(Connection& first, const TwoDatabaseOperation& operation)
{
    // The pending record is written inside the caller's transaction, so it stands or falls with
    // the caller's own writes.
    if (!first.inTransaction())
        throw DbError(DbError::Kind::State,
                      QStringLiteral("A operação «%1» só pode ficar pendente dentro de uma transação.")
                          .arg(operation.description));
    storePending(first, operation);
}

bool TwoDatabaseWork::release(Connection& first, const QString& id) { return clearPending(first, id); }

std::vector<TwoDatabaseOperation> TwoDatabaseWork::held(Connection& first, const QString& kind, const QString& user)
{
    // Only the records of one kind and user are listed, oldest first. A record with unreadable
    // data is left out, not reported.
    const kv::db::NamedRows rows(first.query(QStringLiteral("SELECT ") + PendingColumns
                                                 + QStringLiteral(" FROM OPERPENDENTE WHERE TIPO = :TIPO AND UTIL = "
                                                                  ":UTIL ORDER BY DATAHORA, OPERID"),
                                             {{"TIPO", kind}, {"UTIL", user}}));
    std::vector<TwoDatabaseOperation> operations;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        TwoDatabaseOperation operation;
        if (readPending(rows, row, operation))
            operations.push_back(std::move(operation));
    }
    return operations;
}

TwoDatabaseResult TwoDatabaseWork::finish(const TwoDatabaseOperation& operation, const TwoDatabaseKind& kind,
                                          bool recovering)
{
    // Declared outside the try so that the handler can tell a refusal that failed to undo from a
    // plain failure.
    JournalRow journal;
    const Connection* at = nullptr; // the database being written or read
    try {
        Connection& first = database(kind.first);
        Connection& second = database(kind.second);
        at = &second;
        // A journal row that already exists means step 2 was made or refused before, so it is not
        // run again.
        journal = readJournal(second, operation.id);
        if (!journal.exists) {
            try {
                Transaction transaction(second, TransactionMode::Write);
                // When another writer stored the row first, this call gets false, secondStep does
                // not run, and the commit is skipped; a C row is always committed together with
                // its step 2.
                if (writeJournal(second, operation, Concluded, {})) {
                    kind.secondStep(second, operation);
                    transaction.commit();
                }
            } catch (const TwoDatabaseRefusal& refusal) {
                // Kept in the journal first: from here no step 2 of this
                // operation can run, so undoing step 1 is safe.
                Transaction transaction(second, TransactionMode::Write);
                // If another writer's row appeared first, nothing is written here, and the read
                // that follows picks up that row's state.
                writeJournal(second, operation, Refused, refusal.reason());
                transaction.commit();
            }
            // Reread so that the state decided is the stored one, whichever writer stored it.
            journal = readJournal(second, operation.id);
        }
        at = &first;
        if (journal.state != Refused) {
            bool cleared = false;
            // With `complete`, its writes and the clearing commit together; without it, only the
            // delete runs.
            if (kind.complete) {
                Transaction transaction(first, TransactionMode::Write);
                kind.complete(first, operation);
                cleared = clearPending(first, operation.id);
                transaction.commit();
            } else {
                cleared = clearPending(first, operation.id);
            }
            // Whoever was told the operation would be finished later is told it is.
            return {operation.id, TwoDatabaseResult::Status::Done,
                    recovering && cleared ? finishedNotice(operation) : QString()};
        }

        // The row lock makes one of two recoveries undo step 1; the other
        // finds the pending record gone.
        Transaction transaction(first, TransactionMode::Write);
        // The lookup runs under the row lock, so a second recovery waits, then finds no record,
        // and skips the compensation.
        if (first
                .scalar(QStringLiteral("SELECT OPERID FROM OPERPENDENTE WHERE OPERID = :OPERID")
                            + sql::rowLock(first.dialect()),
                        {{"OPERID", operation.id}})
                .isValid()) {
            kind.compensate(first, operation, journal.reason);
            clearPending(first, operation.id);
        }
        transaction.commit();
    } catch (const std::exception& error) {
        // Exceptions thrown before any database is reached leave `at` null, so failureText cannot
        // name an alias.
        if (journal.state == Refused)
            return {operation.id, TwoDatabaseResult::Status::Pending,
                    QStringLiteral("A operação «%1» foi recusada (%2), mas não foi possível anular o que já "
                                   "tinha sido gravado:\n%3\nSerá tentado de novo mais tarde.")
                        .arg(operation.description, journal.reason, failureText(error, at))};
        return pending(operation, failureText(error, at));
    }
    // Reached only on the refused path without an error, including when another recovery had
    // already undone step 1.
    return {operation.id, TwoDatabaseResult::Status::Refused,
            QStringLiteral("A operação «%1» foi recusada: %2\nO que já tinha sido gravado foi anulado.")
                .arg(operation.description, journal.reason)};
}

std::vector<TwoDatabaseResult> TwoDatabaseWork::recover()
{
    std::vector<TwoDatabaseResult> results;
    // Roles are sorted so that recovery visits the databases in the same order on every run.
    QStringList roles = m_databases.keys();
    std::sort(roles.begin(), roles.end());
    for (const QString& role : roles) {
        Connection& first = *m_databases.value(role);
        // A database without the pending table has nothing to recover and is skipped.
        if (!first.tableExists(QStringLiteral("OPERPENDENTE")))
            continue;
        const kv::db::NamedRows rows(first.query(QStringLiteral("SELECT ") + PendingColumns
                                                 + QStringLiteral(" FROM OPERPENDENTE ORDER BY DATAHORA, OPERID")));
        for (std::size_t row = 0; row < rows.size(); ++row) {
            TwoDatabaseOperation operation;
            const bool readable = readPending(rows, row, operation);
            const TwoDatabaseKind* kind = m_kinds.find(operation.kind);
            // A record whose kind is unknown, or whose kind's first role is not the database it
            // was found in, is reported and left in place.
            if (!kind || kind->first != role) {
                results.push_back(unfinishable(
                    operation, QStringLiteral("este programa não conhece o tipo de operação «%1» da base de "
                                              "dados «%2».")
                                   .arg(operation.kind, role)));
            } else if (!readable) {
                results.push_back(
                    unfinishable(operation, QStringLiteral("os dados guardados da operação são ilegíveis.")));
            } else if (!kind->due || kind->due(operation)) {
                results.push_back(finish(operation, *kind, true));
            }
        }
    }
    return results;
}

QStringList TwoDatabaseWork::messages(const std::vector<TwoDatabaseResult>& results)
{
    // Results still Pending or Refused carry text for the user; a Done result with an empty
    // message adds nothing.
    QStringList texts;
    for (const TwoDatabaseResult& result : results)
        if (result.status != TwoDatabaseResult::Status::Done && !result.message.isEmpty())
            texts << result.message;
    return texts;
}

QStringList TwoDatabaseWork::notices(const std::vector<TwoDatabaseResult>& results)
{
    // Only Done results with text, that is finished notices from recovery, are collected.
    QStringList texts;
    for (const TwoDatabaseResult& result : results)
        if (result.status == TwoDatabaseResult::Status::Done && !result.message.isEmpty())
            texts << result.message;
    return texts;
}

PendingWorkReport TwoDatabaseWork::finishPending()
{
    // Claims given up while a server was away end now that it is back; that
    // is nothing to tell the user, and one still refused stays owed.
    for (const std::shared_ptr<Connection>& database : std::as_const(m_databases)) {
        try {
            if (database)
                RecordClaims::settleOwed(*database);
        } catch (const DbError&) {
        }
    }
    try {
        // A DbError escaping recover's own reads ends the whole pass with that single message and
        // no notices.
        const std::vector<TwoDatabaseResult> results = recover();
        return {messages(results), notices(results)};
    } catch (const DbError& error) {
        return {{error.fullText()}, {}};
    }
}

} // namespace kv::db
