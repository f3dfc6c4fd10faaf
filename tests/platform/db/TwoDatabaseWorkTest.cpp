/*
 * Tests an operation split over two databases. Step 1 approves a quote and stores a pending record
 * in the first database. Step 2 writes the order and a journal row in the second. The pending
 * record is then deleted, as the write observer test sees. The fixture opens a second scratch
 * database next to the engine's own, creates the example tables, seeds eight unapproved quotes and
 * reads both databases back into one QuoteState, so each check is a single comparison. The cases
 * cover recovery after success, refusal, failures, held operations, a replay, unreadable records,
 * child processes that die or are killed between steps, and two recovering children running at
 * once behind gates.
 */
#include "platform/db/DbTestFixture.h"
#include "platform/db/QuoteOrderExample.h"
#include "platform/db/WriteObserver.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

using namespace kv::db;
using namespace kv::db::test;

namespace {

// Role names under which work() hands the fixture's db and the scratch second connection to
// TwoDatabaseWork.
const QString Application = QStringLiteral("application");
const QString Invoicing = QStringLiteral("invoicing");

// What the two databases say about one quote.
struct QuoteState {
    // The quote's APROVADO column: 'N' as seeded, 'S' once step 1 has been applied and not undone.
    QString approved;
    // ANULACOES, which the expectations show at 1 after a refused step 2 undid step 1.
    int cancellations = 0;
    // Rows in TST_ENCOMENDA of the second database for this quote; more than 1 would mean the
    // order was written twice.
    int orders = 0;
    // OPERPENDENTE rows in the first database found by the quote's description.
    int pending = 0;
    QString journal; // the journal row's state; empty when there is none

    // The defaulted comparison lets one EXPECT_EQ check all five fields, and operator<< below
    // prints them on a mismatch.
    bool operator==(const QuoteState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const QuoteState& s)
{
    return out << "{aprovado " << s.approved.toStdString() << ", anulações " << s.cancellations << ", encomendas "
               << s.orders << ", pendentes " << s.pending << ", diário '" << s.journal.toStdString() << "'}";
}

class TwoDatabaseWorkTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // The second database is opened under alias SEGUNDA, the alias the write observer test
        // expects for its writes.
        m_second = std::make_unique<kv::test::ScratchDatabase>(dialect(), QStringLiteral("segunda"));
        second = m_second->open(QStringLiteral("SEGUNDA"));
        createExampleTables(*db, *second);
        // Quotes 1 to 8 exist with APROVADO 'N' and no cancellations; a test using 99 relies on it
        // being absent.
        for (int number = 1; number <= 8; ++number)
            db->exec(QStringLiteral("INSERT INTO TST_ORCAMENTO (NRO, APROVADO, ANULACOES) VALUES (:NRO, 'N', 0)"),
                     {{"NRO", number}});
        // The default kinds hold the example kind with its ordinary steps; tests that need another
        // step 2 build their own TwoDatabaseKinds.
        kinds.add(exampleKind());
    }

    void TearDown() override
    {
        // The connection is dropped before the scratch database that it points at.
        second.reset();
        m_second.reset();
        EngineTest::TearDown();
    }

    TwoDatabaseWork work(const TwoDatabaseKinds& with)
    {
        // Each call builds a new TwoDatabaseWork over the fixture's two connections with the given
        // kinds.
        return TwoDatabaseWork(with, {{Application, db}, {Invoicing, second}});
    }

    TwoDatabaseResult approve(int number, const TwoDatabaseKinds& with)
    {
        // Step 1 is approveQuote with value 10 × number, so quote 1 gives the order value 10.0
        // checked in the success test.
        return work(with).run(QString::fromLatin1(ExampleKind), quoteDescription(number), QStringLiteral("RUI"),
                              approveQuote(number, 10.0 * number));
    }
    TwoDatabaseResult approve(int number) { return approve(number, kinds); }

    int count(Connection& connection, const QString& sql, int number = 0)
    {
        return connection.scalar(sql, {{"NRO", number}}).toInt();
    }

    // Pending and journal rows are matched by description, because the operation's id is not known
    // from the outside.
    QuoteState state(int number)
    {
        QuoteState s;
        s.approved =
            db->scalar(QStringLiteral("SELECT APROVADO FROM TST_ORCAMENTO WHERE NRO = :NRO"), {{"NRO", number}})
                .toString();
        s.cancellations = count(*db, QStringLiteral("SELECT ANULACOES FROM TST_ORCAMENTO WHERE NRO = :NRO"), number);
        s.orders = count(*second, QStringLiteral("SELECT COUNT(*) FROM TST_ENCOMENDA WHERE ORCNRO = :NRO"), number);
        const QString description = quoteDescription(number);
        s.pending =
            db->scalar(QStringLiteral("SELECT COUNT(*) FROM OPERPENDENTE WHERE DESCRICAO = :D"), {{"D", description}})
                .toInt();
        s.journal =
            second->scalar(QStringLiteral("SELECT ESTADO FROM OPERDIARIO WHERE DESCRICAO = :D"), {{"D", description}})
                .toString();
        return s;
    }

    QStringList childArguments(const QString& action, int number = 0) const
    {
        // The child reads these as args[1] to args[5]; the recover test appends the gate database
        // as args[6].
        return {isPg() ? QStringLiteral("postgres") : QStringLiteral("sqlite"), m_db->settings().database,
                m_second->settings().database, action, QString::number(number)};
    }

    // Closes every other session of the first database: a killed child's
    // statement waiting on the server must not run once the lock goes.
    void endOrphanSessions(Connection& locker)
    {
        // Both the locker's session and this connection's own session are excluded, so only the
        // sessions the killed child left behind are ended.
        const QVariant lockerPid = locker.scalar(QStringLiteral("SELECT pg_backend_pid()"));
        const QString others = QStringLiteral("FROM pg_stat_activity WHERE datname = current_database() "
                                              "AND pid <> pg_backend_pid() AND pid <> :LOCKER");
        QElapsedTimer timer;
        timer.start();
        // The count is taken again after each terminate, because a terminated backend can still be
        // listed for a moment; after 30 s the test fails.
        while (db->scalar(QStringLiteral("SELECT COUNT(*) ") + others, {{"LOCKER", lockerPid}}).toInt() > 0) {
            db->query(QStringLiteral("SELECT pg_terminate_backend(pid) ") + others, {{"LOCKER", lockerPid}});
            ASSERT_LT(timer.elapsed(), 30000) << "sessão órfã do processo morto";
            QThread::msleep(20);
        }
    }

    // Runs the child until it dies: in step 2 by its own hand, or, after step
    // 2 committed, killed by the test while its step 3 waits for a lock.
    void approveInChildUntilKilled(const QString& action, int number)
    {
        QProcess child;
        child.start(QStringLiteral(KV_TWODB_CHILD), childArguments(action, number));
        ASSERT_TRUE(child.waitForStarted());
        if (action == QLatin1String("hold-in-step2")) {
            // Waits until the child reports that step 2 has started and is blocked on its input.
            while (!child.readAllStandardOutput().contains("PASSO2"))
                ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
            // Taking the write transaction on a separate connection before releasing the child
            // makes the child's later step 3 wait. On Postgres the explicit table lock makes the
            // child's work on OPERPENDENTE wait as well.
            auto locker = m_db->open(QStringLiteral("BLOQUEIO"));
            Transaction hold(*locker, TransactionMode::Write);
            if (isPg())
                locker->exec(QStringLiteral("LOCK TABLE OPERPENDENTE IN EXCLUSIVE MODE"));
            // Unblocks the child's waitForLine so step 2 goes on.
            child.write("\n");
            child.waitForBytesWritten(30000);
            QElapsedTimer timer;
            timer.start();
            // A journal row means step 2 has committed. The child is now stuck behind the lock in
            // step 3, and that is the moment to kill it.
            while (state(number).journal.isEmpty()) {
                ASSERT_LT(timer.elapsed(), 30000) << "o passo 2 não chegou ao fim";
                QThread::msleep(10);
            }
            child.kill();
            child.waitForFinished(30000);
            // The dead child's backend may still be queued on the lock. It is ended before the
            // rollback, or its statement would run as soon as the lock goes.
            if (isPg())
                endOrphanSessions(*locker);
            // Releases the lock without writing anything from the locker.
            hold.rollback();
        } else {
            // die-in-step2 raises SIGKILL itself, so there is only its end to wait for.
            child.waitForFinished(30000);
        }
        // Both ways the child must end by a signal, not by returning.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().toStdString();
    }

    std::unique_ptr<kv::test::ScratchDatabase> m_second;
    std::shared_ptr<Connection> second;
    TwoDatabaseKinds kinds;
};
KV_ENGINE_SUITE(TwoDatabaseWorkTest);

// Work whose first step is the caller's own transaction: its pending record
// is held there, and the rest waits until the kind says it is due. A recovery
// before that leaves it alone and says nothing; once due, it is finished and
// told; released when the work ended another way, nothing is left to finish.
struct HeldCase {
    const char* label;
    bool released; // the work ended another way before the recovery
    bool due;
    QuoteState after;
    int results; // of the recovery
};

// Traced: notDueYet leaves step 1 applied with its record kept. due lets the recovery write the
// order and journal 'C' and delete the record, with one result. released deletes the record first,
// so the recovery finds nothing and the approval from step 1 stays.
const HeldCase kHeld[] = {
    {"notDueYet", false, false, {"S", 0, 0, 1, ""}, 0},
    {"due", false, true, {"S", 0, 1, 0, "C"}, 1},
    {"released", true, true, {"S", 0, 0, 0, ""}, 0},
};

TEST_P(TwoDatabaseWorkTest, AHeldOperationIsFinishedOnlyWhenDue)
{
    // Quotes 3, 4 and 5, one per case, so one case's order or approval cannot reach the next.
    int number = 3;
    for (const HeldCase& c : kHeld) {
        SCOPED_TRACE(c.label);
        bool due = false;
        TwoDatabaseKind kind = exampleKind();
        // The lambda reads due by reference, so setting it at 306 changes the kind's answer
        // without building the kinds again. The user must also match.
        kind.due = [&due](const TwoDatabaseOperation& operation) { return due && operation.user == "RUI"; };
        TwoDatabaseKinds held;
        held.add(kind);
        TwoDatabaseOperation operation;
        operation.id = QStringLiteral("retida-%1").arg(number);
        operation.kind = QString::fromLatin1(ExampleKind);
        operation.description = quoteDescription(number);
        operation.user = QStringLiteral("RUI");
        {
            // Step 1 and the hold share the caller's transaction, so the approval and the pending
            // record commit together.
            Transaction transaction(*db, TransactionMode::Write);
            operation.data = approveQuote(number, 10.0 * number)(*db);
            TwoDatabaseWork::hold(*db, operation);
            transaction.commit();
        }
        // Each case starts with a recovery while the operation is not yet due, and that recovery
        // must return no results.
        EXPECT_TRUE(work(held).recover().empty()); // not due: left alone, nothing said
        EXPECT_EQ(state(number), (QuoteState{"S", 0, 0, 1, ""}));
        if (c.released) {
            Transaction transaction(*db, TransactionMode::Write);
            // true because the record was still there to delete.
            EXPECT_TRUE(TwoDatabaseWork::release(*db, operation.id));
            transaction.commit();
        }
        due = c.due;
        const std::vector<TwoDatabaseResult> results = work(held).recover();
        ASSERT_EQ(static_cast<int>(results.size()), c.results);
        if (c.results == 1) {
            EXPECT_EQ(TwoDatabaseWork::notices(results),
                      QStringList{QStringLiteral("A operação «%1», que tinha ficado pendente, foi concluída.")
                                      .arg(quoteDescription(number))});
        }
        EXPECT_EQ(state(number), c.after);
        // The next case's recovery must not meet this one's record.
        Transaction transaction(*db, TransactionMode::Write);
        // Cleanup for every case; its result is ignored, since in the due and released cases the
        // record is already gone.
        TwoDatabaseWork::release(*db, operation.id);
        transaction.commit();
        ++number;
    }
}

// Held outside a transaction, a pending record would be written alone.
TEST_P(TwoDatabaseWorkTest, AHoldNeedsTheCallersTransaction)
{
    TwoDatabaseOperation operation;
    operation.id = QStringLiteral("sem-transacao");
    operation.kind = QString::fromLatin1(ExampleKind);
    operation.description = quoteDescription(1);
    // With no transaction open, hold throws DbError and leaves no pending row.
    EXPECT_THROW(TwoDatabaseWork::hold(*db, operation), DbError);
    EXPECT_EQ(state(1).pending, 0);
}

TEST_P(TwoDatabaseWorkTest, ASuccessfulOperationLeavesBothDatabasesWrittenAndNothingPending)
{
    const TwoDatabaseResult result = approve(1);
    EXPECT_EQ(result.status, TwoDatabaseResult::Status::Done);
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(state(1), (QuoteState{"S", 0, 1, 0, "C"}));
    EXPECT_EQ(second->scalar(QStringLiteral("SELECT VALOR FROM TST_ENCOMENDA WHERE ORCNRO = 1")).toDouble(), 10.0);
    // A recovery after a success finds nothing to do.
    EXPECT_TRUE(work(kinds).recover().empty());
}

// An observer of writes is told both steps', each on its own database: the
// quote and the pending record, the order and the journal.
TEST_P(TwoDatabaseWorkTest, AWriteObserverIsToldTheWritesOfBothDatabases)
{
    struct Writes final : WriteObserver {
        void written(const RowWrite& write) override
        {
            // Maps write.kind by its integer value to a word for the line.
            static const char* const kinds[] = {"INSERT", "UPDATE", "DELETE"};
            lines << QStringLiteral("%1 %2 %3")
                         .arg(write.alias, QString::fromLatin1(kinds[int(write.kind)]), write.table);
        }
        QStringList lines;
    } writes;
    // Registered only for the approve and cleared before writes goes out of scope.
    observeWrites(&writes);
    approve(3);
    observeWrites(nullptr);
    // TESTE is the alias of the fixture's first database. contains is used instead of an exact
    // list, so the order and any other writes do not matter.
    for (const char* line : {"TESTE UPDATE TST_ORCAMENTO", "TESTE INSERT OPERPENDENTE", "SEGUNDA INSERT TST_ENCOMENDA",
                             "SEGUNDA INSERT OPERDIARIO", "TESTE DELETE OPERPENDENTE"})
        EXPECT_TRUE(writes.lines.contains(QString::fromLatin1(line))) << line << "\n"
                                                                      << writes.lines.join(u'\n').toStdString();
}

TEST_P(TwoDatabaseWorkTest, ARefusedSecondStepIsUndoneInTheFirstDatabaseWithAMessage)
{
    // A TST_BLOQUEIO row for quote 2 makes the example kind's step 2 refuse.
    second->exec(QStringLiteral("INSERT INTO TST_BLOQUEIO (ORCNRO) VALUES (2)"));
    const TwoDatabaseResult result = approve(2);
    EXPECT_EQ(result.status, TwoDatabaseResult::Status::Refused);
    EXPECT_EQ(result.message, "A operação «Aprovação do orçamento 2» foi recusada: o cliente do orçamento 2 está "
                              "bloqueado.\nO que já tinha sido gravado foi anulado.");
    // The refusal undoes step 1: APROVADO back to 'N', one cancellation, no order, the record gone
    // and journal 'R'. The recovery that follows therefore finds nothing and changes nothing.
    EXPECT_EQ(state(2), (QuoteState{"N", 1, 0, 0, "R"}));
    EXPECT_TRUE(work(kinds).recover().empty());
    EXPECT_EQ(state(2), (QuoteState{"N", 1, 0, 0, "R"}));
}

TEST_P(TwoDatabaseWorkTest, AFailedFirstStepLeavesNothingBehind)
{
    // Quote 99 was never seeded, so step 1 throws before anything is stored in either database.
    EXPECT_THROW(approve(99), DbError);
    EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM OPERPENDENTE")), 0);
    EXPECT_EQ(count(*second, QStringLiteral("SELECT COUNT(*) FROM OPERDIARIO")), 0);
}

TEST_P(TwoDatabaseWorkTest, ASecondStepThatFailsForNowStaysPendingUntilARecoveryFinishesIt)
{
    // Without the orders table step 2 fails, and the operation stays pending instead of refused:
    // one record, no journal row.
    second->exec(QStringLiteral("DROP TABLE TST_ENCOMENDA"));
    const TwoDatabaseResult result = approve(3);
    EXPECT_EQ(result.status, TwoDatabaseResult::Status::Pending);
    EXPECT_TRUE(result.message.startsWith("A operação «Aprovação do orçamento 3» ficou pendente"))
        << result.message.toStdString();
    EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM OPERPENDENTE")), 1);
    EXPECT_EQ(count(*second, QStringLiteral("SELECT COUNT(*) FROM OPERDIARIO")), 0);

    // Once the table is back, the recovery finishes the same operation, which is checked by its
    // id.
    second->exec(QStringLiteral("CREATE TABLE TST_ENCOMENDA (ORCNRO INTEGER, VALOR DOUBLE PRECISION)"));
    const std::vector<TwoDatabaseResult> recovered = work(kinds).recover();
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].id, result.id);
    EXPECT_EQ(recovered[0].status, TwoDatabaseResult::Status::Done);
    EXPECT_EQ(state(3), (QuoteState{"S", 0, 1, 0, "C"}));
}

// The connection to the second database lost inside step 2, as the server
// says it mid-transaction: what step 1 stored stays, so the user is told the
// rest will be done, not asked to repeat the operation; the recovery that
// finishes it says so, naming it.
TEST_P(TwoDatabaseWorkTest, AnOperationLeftPendingByALostConnectionIsToldWhatWillHappenAndWhenItIs)
{
    TwoDatabaseKinds losing;
    losing.add(exampleKind([](const TwoDatabaseOperation&) {
        // A connection error thrown inside step 2, as a lost server would raise it.
        throw DbError(DbError::Kind::Connection,
                      QStringLiteral("A ligação à base de dados «SEGUNDA» perdeu-se (o servidor «h» deixou de "
                                     "responder): o que estava a ser gravado não foi gravado.\nRepita-o quando o "
                                     "servidor voltar a responder."));
    }));
    const TwoDatabaseResult result = approve(3, losing);
    ASSERT_EQ(result.status, TwoDatabaseResult::Status::Pending);
    // The connection message is replaced by a pending notice that names the unreachable database
    // by its alias.
    EXPECT_EQ(result.message,
              "A operação «Aprovação do orçamento 3» ficou pendente: não foi possível chegar à base de dados "
              "«SEGUNDA».\nO que dela já foi gravado fica gravado; o resto será feito automaticamente quando entrar "
              "de novo no programa ou abrir de novo esta janela, e será avisado quando estiver concluída.");
    EXPECT_EQ(state(3), (QuoteState{"S", 0, 0, 1, ""}));

    // finishPending reports finished operations and problems as separate lists of text.
    const PendingWorkReport report = work(kinds).finishPending();
    EXPECT_EQ(report.problems, QStringList{});
    EXPECT_EQ(report.finished,
              QStringList{"A operação «Aprovação do orçamento 3», que tinha ficado pendente, foi concluída."});
    EXPECT_EQ(state(3), (QuoteState{"S", 0, 1, 0, "C"}));
    // Told once: nothing is left to finish.
    const PendingWorkReport again = work(kinds).finishPending();
    EXPECT_TRUE(again.problems.isEmpty() && again.finished.isEmpty());
}

struct KillCase {
    const char* action;
    QuoteState afterDeath;
};

// A subclass of its own, so these child-process cases form a separate suite.
class TwoDatabaseWorkKillTest : public TwoDatabaseWorkTest {};

TEST_P(TwoDatabaseWorkKillTest, AProcessKilledBetweenStepsIsFinishedExactlyOnceByRecovery)
{
    // Traced: dying in step 2 leaves one record and no order. Being killed in step 3 leaves the
    // order, journal 'C' and the record. In both, recovery must end at exactly one order.
    const KillCase cases[] = {
        {"die-in-step2", {"S", 0, 0, 1, ""}}, // between step 1 and step 2
        {"hold-in-step2", {"S", 0, 1, 1, "C"}}, // between step 2 and step 3
    };
    int number = 0;
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.action);
        ++number;
        approveInChildUntilKilled(QString::fromLatin1(c.action), number);
        EXPECT_EQ(state(number), c.afterDeath);

        const std::vector<TwoDatabaseResult> recovered = work(kinds).recover();
        ASSERT_EQ(recovered.size(), 1u);
        EXPECT_EQ(recovered[0].status, TwoDatabaseResult::Status::Done);
        EXPECT_EQ(state(number), (QuoteState{"S", 0, 1, 0, "C"}));
        // A second recovery finds nothing, and the state is unchanged.
        EXPECT_TRUE(work(kinds).recover().empty());
        EXPECT_EQ(state(number), (QuoteState{"S", 0, 1, 0, "C"}));
    }
}
KV_ENGINE_SUITE(TwoDatabaseWorkKillTest);

TEST_P(TwoDatabaseWorkTest, TwoRecoveriesAtOnceFinishEachOperationOnce)
{
    // Eight operations left pending as a lost connection leaves them; two of
    // them the second database will refuse.
    TwoDatabaseKinds failing;
    // Every approve stops after step 1, so quotes 1 to 8 are all pending.
    failing.add(exampleKind([](const TwoDatabaseOperation&) {
        throw DbError(DbError::Kind::Connection, QStringLiteral("Ligação perdida."));
    }));
    for (int number = 1; number <= 8; ++number)
        ASSERT_EQ(approve(number, failing).status, TwoDatabaseResult::Status::Pending);
    // The blocks are added only after the operations are pending, so it is the recoveries that get
    // quotes 3 and 6 refused.
    second->exec(QStringLiteral("INSERT INTO TST_BLOQUEIO (ORCNRO) VALUES (3)"));
    second->exec(QStringLiteral("INSERT INTO TST_BLOQUEIO (ORCNRO) VALUES (6)"));

    // Each recovery stops at a gate of its own once it has listed the pending
    // operations, and both are let through together: each has listed all
    // eight before either finished one, and both then finish them.
    std::unique_ptr<kv::test::ScratchDatabase> gates[2];
    QProcess recoveries[2];
    for (int i = 0; i < 2; ++i) {
        gates[i] = std::make_unique<kv::test::ScratchDatabase>(dialect(), QStringLiteral("porta"));
        // Each gate gets its own scratch database, and addGate is given the first database, that
        // gate's connection and the number i + 1 that the child turns into its gate kind.
        addGate(*db, *gates[i]->open(QStringLiteral("PORTA")), i + 1);
    }
    for (int i = 0; i < 2; ++i) {
        // The gate database's name is appended as the child's seventh argument.
        recoveries[i].start(QStringLiteral(KV_TWODB_CHILD), childArguments(QStringLiteral("recover"), i + 1)
                                                                << gates[i]->settings().database);
        ASSERT_TRUE(recoveries[i].waitForStarted());
    }
    for (QProcess& child : recoveries) {
        QByteArray said;
        // Output is gathered into said until PASSO2, so neither recovery is released before both
        // are waiting at their gates.
        while (!(said += child.readAllStandardOutput()).contains("PASSO2"))
            ASSERT_TRUE(child.waitForReadyRead(60000)) << child.readAllStandardError().toStdString();
    }
    for (QProcess& child : recoveries) {
        child.write("\n");
        child.waitForBytesWritten(30000);
    }
    int seen = 0; // operations each recovery found pending when it started
    for (QProcess& child : recoveries) {
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        // Each child prints the number of results its recovery returned.
        seen += child.readAllStandardOutput().trimmed().toInt();
    }
    // 8 quotes plus 2 gates give 10 per recovery, and 20 for the two.
    EXPECT_EQ(seen, 2 * 10) << "each recovery lists the eight operations and both gates";
    // Nothing is left pending, and each quote below has exactly one order or was refused once.
    EXPECT_EQ(count(*db, QStringLiteral("SELECT COUNT(*) FROM OPERPENDENTE")), 0);
    for (int number = 1; number <= 8; ++number) {
        SCOPED_TRACE(number);
        const bool refused = number == 3 || number == 6;
        const QuoteState expected = refused ? QuoteState{"N", 1, 0, 0, "R"} : QuoteState{"S", 0, 1, 0, "C"};
        EXPECT_EQ(state(number), expected);
    }
}

TEST_P(TwoDatabaseWorkTest, TheJournalRefusesAReplay)
{
    ASSERT_EQ(approve(4).status, TwoDatabaseResult::Status::Done);
    // The only journal row is the one written by approve(4).
    const QString id = second->scalar(QStringLiteral("SELECT OPERID FROM OPERDIARIO")).toString();

    // The first database restored from a copy taken before step 3: its
    // pending record comes back, and finishing it must not write the order again.
    db->exec(QStringLiteral("INSERT INTO OPERPENDENTE (OPERID, TIPO, DESCRICAO, DADOS, UTIL, DATAHORA) "
                            "VALUES (:ID, :TIPO, :D, :DADOS, 'RUI', :T)"),
             {{"ID", id},
              {"TIPO", QString::fromLatin1(ExampleKind)},
              {"D", quoteDescription(4)},
              {"DADOS", QStringLiteral("{\"NRO\":4,\"VALOR\":40}")},
              {"T", QDateTime::currentDateTime()}});
    // The recovery reports Done, yet the order count stays at 1.
    const std::vector<TwoDatabaseResult> recovered = work(kinds).recover();
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].status, TwoDatabaseResult::Status::Done);
    EXPECT_EQ(state(4), (QuoteState{"S", 0, 1, 0, "C"}));

    try {
        // A second journal row with the same OPERID must fail with a Constraint error.
        second->exec(QStringLiteral("INSERT INTO OPERDIARIO (OPERID, TIPO, ESTADO) VALUES (:ID, 'X', 'C')"),
                     {{"ID", id}});
        ADD_FAILURE() << "o diário aceitou a mesma operação duas vezes";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::Constraint);
    }
}

TEST_P(TwoDatabaseWorkTest, AnOperationThatCannotBeFinishedIsReportedAndKept)
{
    const struct {
        const char* why;
        const char* kind;
        const char* data;
        const char* message;
    } cases[] = {
        {"tipo desconhecido", "OUTRO.PROGRAMA", "{\"NRO\":5}", "não conhece o tipo de operação «OUTRO.PROGRAMA»"},
        {"dados ilegíveis", ExampleKind, "{\"NRO\":", "os dados guardados da operação são ilegíveis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Emptying OPERPENDENTE first leaves exactly one record for each case.
        db->exec(QStringLiteral("DELETE FROM OPERPENDENTE"));
        db->exec(QStringLiteral("INSERT INTO OPERPENDENTE (OPERID, TIPO, DESCRICAO, DADOS, UTIL, DATAHORA) "
                                "VALUES ('op-1', :TIPO, :D, :DADOS, 'RUI', :T)"),
                 {{"TIPO", QString::fromLatin1(c.kind)},
                  {"D", quoteDescription(5)},
                  {"DADOS", QString::fromLatin1(c.data)},
                  {"T", QDateTime::currentDateTime()}});
        const std::vector<TwoDatabaseResult> recovered = work(kinds).recover();
        ASSERT_EQ(recovered.size(), 1u);
        // The record cannot be finished, so it stays pending, is kept and writes nothing in the
        // second database.
        EXPECT_EQ(recovered[0].status, TwoDatabaseResult::Status::Pending);
        EXPECT_TRUE(recovered[0].message.startsWith("A operação «Aprovação do orçamento 5» ficou pendente"));
        EXPECT_TRUE(recovered[0].message.contains(QString::fromUtf8(c.message))) << recovered[0].message.toStdString();
        // messages() returns the message of this single result and nothing else.
        EXPECT_EQ(TwoDatabaseWork::messages(recovered), QStringList{recovered[0].message});
        EXPECT_EQ(state(5).pending, 1);
        EXPECT_EQ(count(*second, QStringLiteral("SELECT COUNT(*) FROM OPERDIARIO")), 0);
    }
}

} // namespace
