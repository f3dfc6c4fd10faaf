#include "platform/db/NamedRows.h"
#include "platform/db/DbTestFixture.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/engine/NativeConnection.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include <libpq-fe.h>
#include <sqlite3.h>

// As the drivers declare them: their type names are the structures' own.
Q_DECLARE_OPAQUE_POINTER(sqlite3*)
Q_DECLARE_OPAQUE_POINTER(PGconn*)

using namespace kv::db;
using kv::db::test::endSession;
using kv::db::test::EngineTest;
using kv::db::test::sessionOf;

namespace {

class ConnectionTest : public EngineTest {
protected:
    void createTable()
    {
        db->exec(QStringLiteral("CREATE TABLE ARTIGOS (CODIGO INTEGER NOT NULL PRIMARY KEY, "
                                "DESIGNACAO VARCHAR(60) COLLATE pt_ci, PRECO FLOAT, DATA TIMESTAMP)"));
    }
};
KV_ENGINE_SUITE(ConnectionTest);

TEST_P(ConnectionTest, ValuesWithQuotesAndSemicolonsAreStoredVerbatim)
{
    createTable();
    const QString nasty = QStringLiteral("O'Brien; DROP TABLE ARTIGOS; -- \"x\" :NAO ?1 $1");
    EXPECT_EQ(db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO, DESIGNACAO) VALUES (:C, :D)"),
                       {{QStringLiteral("C"), 1}, {QStringLiteral("d"), nasty}}),
              1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT DESIGNACAO FROM ARTIGOS WHERE CODIGO = :C"), {{"C", 1}}).toString(),
              nasty);
    EXPECT_TRUE(db->tableExists(QStringLiteral("ARTIGOS")));
}

TEST_P(ConnectionTest, QueryReadsTypedValues)
{
    createTable();
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 10));
    db->exec(QStringLiteral("INSERT INTO ARTIGOS VALUES (:C, :D, :P, :T)"),
             {{"C", 7}, {"D", QStringLiteral("Cartão")}, {"P", 12.5}, {"T", when}});
    db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (8)"));
    const kv::db::NamedRows r(
        db->query(QStringLiteral("SELECT CODIGO, DESIGNACAO, PRECO, DATA FROM ARTIGOS ORDER BY CODIGO")));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r.column(QStringLiteral("designacao")).index, 1u);
    EXPECT_EQ(r[0][QStringLiteral("CODIGO")].toInt(), 7);
    EXPECT_EQ(r[0][QStringLiteral("DESIGNACAO")].toString(), QStringLiteral("Cartão"));
    EXPECT_DOUBLE_EQ(r[0][QStringLiteral("PRECO")].toDouble(), 12.5);
    EXPECT_EQ(r[0][QStringLiteral("DATA")].toDateTime(), when);
    EXPECT_TRUE(r[1][QStringLiteral("DESIGNACAO")].isNull());
    EXPECT_FALSE(db->scalar(QStringLiteral("SELECT CODIGO FROM ARTIGOS WHERE CODIGO = 99")).isValid());
}

// A read run again keeps no rows, values or column types of its last run:
// each run binds its own values, and a table made again with other column
// types is read as it is now (the engine may keep the statement prepared).
TEST_P(ConnectionTest, ARepeatedReadTakesItsValuesAndTheTableAsItIsNow)
{
    createTable();
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 10));
    db->exec(QStringLiteral("INSERT INTO ARTIGOS VALUES (1, 'Caixa', 1.5, :T)"), {{"T", when}});
    db->exec(QStringLiteral("INSERT INTO ARTIGOS VALUES (2, 'Tabuleiro', 2.5, NULL)"));
    const QString read = QStringLiteral("SELECT DESIGNACAO, DATA FROM ARTIGOS WHERE CODIGO = :C");
    for (const auto& [code, name] : {std::pair{1, "Caixa"}, std::pair{2, "Tabuleiro"}, std::pair{1, "Caixa"}}) {
        const kv::db::NamedRows r(db->query(read, {{"C", code}}));
        ASSERT_EQ(r.size(), 1u) << code;
        EXPECT_EQ(r[0][QStringLiteral("DESIGNACAO")].toString(), QLatin1String(name));
        EXPECT_EQ(r[0][QStringLiteral("DATA")].isNull(), code == 2);
    }
    EXPECT_TRUE(db->query(read, {{"C", 3}}).isEmpty());
    // The table made again, its date now a text: nothing of the read holds it.
    db->exec(QStringLiteral("DROP TABLE ARTIGOS"));
    db->exec(QStringLiteral("CREATE TABLE ARTIGOS (CODIGO INTEGER NOT NULL PRIMARY KEY, DESIGNACAO VARCHAR(60), "
                            "DATA VARCHAR(20))"));
    db->exec(QStringLiteral("INSERT INTO ARTIGOS VALUES (1, 'Caixa nova', '2024-02-29 nota')"));
    const kv::db::NamedRows r(db->query(read, {{"C", 1}}));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][QStringLiteral("DESIGNACAO")].toString(), QStringLiteral("Caixa nova"));
    EXPECT_EQ(r[0][QStringLiteral("DATA")].toString(), QStringLiteral("2024-02-29 nota"));
}

TEST_P(ConnectionTest, TableAndColumnExistenceIgnoresCase)
{
    createTable();
    EXPECT_TRUE(db->tableExists(QStringLiteral("artigos")));
    EXPECT_FALSE(db->tableExists(QStringLiteral("NADA")));
    EXPECT_TRUE(db->columnExists(QStringLiteral("ARTIGOS"), QStringLiteral("preco")));
    EXPECT_FALSE(db->columnExists(QStringLiteral("ARTIGOS"), QStringLiteral("VALSUB1")));
    EXPECT_FALSE(db->columnExists(QStringLiteral("NADA"), QStringLiteral("CODIGO")));
}

// The data modules write their update statements from this list: it must name
// the columns a SELECT * gives, in its order, also after a column was added.
TEST_P(ConnectionTest, TableColumnsAreThoseOfSelectStarInTheirOrder)
{
    createTable();
    db->exec(QStringLiteral("ALTER TABLE ARTIGOS ADD COLUMN VALSUB1 FLOAT"));
    db->exec(QStringLiteral("CREATE TABLE Cores (Codigo INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(10))"));
    db->exec(QStringLiteral("CREATE VIEW VCORES AS SELECT Nome FROM Cores"));
    const QHash<QString, QStringList> tables = db->tableColumns();
    for (const char* table : {"ARTIGOS", "CORES", "VCORES"}) {
        SCOPED_TRACE(table);
        const QueryResult star = db->query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(QLatin1String(table)));
        ASSERT_TRUE(tables.contains(QLatin1String(table)));
        EXPECT_EQ(tables.value(QLatin1String(table)), star.columns);
    }
    EXPECT_EQ(tables.value(QStringLiteral("ARTIGOS")).size(), 5);
    EXPECT_FALSE(tables.contains(QStringLiteral("NADA")));
    // Asked for some, in any case: those alone, the same columns.
    const QHash<QString, QStringList> some =
        db->tableColumns({QStringLiteral("cores"), QStringLiteral("VCores"), QStringLiteral("NADA")});
    EXPECT_EQ(some.keys().size(), 2);
    EXPECT_EQ(some.value(QStringLiteral("CORES")), tables.value(QStringLiteral("CORES")));
    EXPECT_EQ(some.value(QStringLiteral("VCORES")), tables.value(QStringLiteral("VCORES")));
}

TEST_P(ConnectionTest, TransactionRollsBackUnlessCommittedAndNests)
{
    createTable();
    {
        Transaction t(*db);
        EXPECT_TRUE(db->inTransaction());
        db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (1)"));
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ARTIGOS")).toInt(), 0);
    {
        Transaction outer(*db);
        db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (1)"));
        {
            Transaction inner(*db);
            db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (2)"));
        } // inner rolled back alone
        {
            Transaction inner(*db);
            db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (3)"));
            inner.commit();
        }
        outer.commit();
    }
    const kv::db::NamedRows r(db->query(QStringLiteral("SELECT CODIGO FROM ARTIGOS ORDER BY CODIGO")));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].values()[0].toInt(), 1);
    EXPECT_EQ(r[1].values()[0].toInt(), 3);
}

TEST_P(ConnectionTest, ConstraintViolationHasItsOwnKind)
{
    createTable();
    db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (1)"));
    try {
        db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (1)"));
        FAIL() << "duplicate accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Constraint);
        EXPECT_TRUE(e.text().contains(QStringLiteral("TESTE")));
        EXPECT_FALSE(e.driverText().isEmpty());
    }
    EXPECT_THROW(db->exec(QStringLiteral("SELECT * FROM NADA")), DbError);
    // The connection is still usable after the errors.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ARTIGOS")).toInt(), 1);
}

TEST_P(ConnectionTest, TextSortsWithoutCaseAndWithPortugueseAccents)
{
    db->exec(QStringLiteral("CREATE TABLE PALAVRAS (P VARCHAR(20) COLLATE %1)").arg(sql::textCollation(dialect())));
    for (const char* w : {"zona", "Zebra", "árvore", "abade", "Águeda"})
        db->exec(QStringLiteral("INSERT INTO PALAVRAS VALUES (:P)"), {{"P", QString::fromUtf8(w)}});
    const kv::db::NamedRows r(db->query(QStringLiteral("SELECT P FROM PALAVRAS ORDER BY P")));
    QStringList order;
    for (const auto row : r)
        order << row.values().front().toString();
    EXPECT_EQ(order, (QStringList{"abade", QString::fromUtf8("Águeda"), QString::fromUtf8("árvore"), "Zebra", "zona"}));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PALAVRAS WHERE P = :P"), {{"P", "ZONA"}}).toInt(), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PALAVRAS WHERE P = :P"), {{"P", "arvore"}}).toInt(), 0);
}

TEST_P(ConnectionTest, DialectHelpers)
{
    createTable();
    db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO, DESIGNACAO, DATA) VALUES (1, 'Caixa', :T)"),
             {{"T", QDateTime(QDate(2023, 11, 5), QTime(8, 0))}});
    const Dialect d = dialect();
    const kv::db::NamedRows r(
        db->query(QStringLiteral("SELECT %1, %2 FROM ARTIGOS").arg(sql::yearOf(d, "DATA"), sql::monthOf(d, "DATA"))));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].values()[0].toInt(), 2023);
    EXPECT_EQ(r[0].values()[1].toInt(), 11);

    const QString upsert = sql::upsert(d, "ARTIGOS", {"CODIGO"}, {"DESIGNACAO"});
    db->exec(upsert, {{"CODIGO", 1}, {"DESIGNACAO", "Tampa"}});
    db->exec(upsert, {{"CODIGO", 2}, {"DESIGNACAO", "Fundo"}});
    const QueryResult all = db->query(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM ARTIGOS ORDER BY CODIGO"));
    ASSERT_EQ(all.rows.size(), 2u);
    EXPECT_EQ(all.rows[0][1].toString(), QStringLiteral("Tampa"));
    EXPECT_EQ(all.rows[1][1].toString(), QStringLiteral("Fundo"));
}

TEST_P(ConnectionTest, RefusedConnectionNamesTheAlias)
{
    ConnectionSettings s = m_db->settings();
    s.alias = QStringLiteral("QXRGERAL");
    if (isPg())
        s.port = 1; // nothing listens there
    else
        s.database = QStringLiteral("/nonexistent-folder/x/geral.db");
    try {
        Connection::open(s);
        FAIL() << "connection accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Connection);
        EXPECT_TRUE(e.text().contains(QStringLiteral("«QXRGERAL»"))) << e.text().toStdString();
        EXPECT_FALSE(e.driverText().isEmpty());
    }
}

TEST_P(ConnectionTest, TwoConnectionsSeeEachOthersCommits)
{
    createTable();
    auto other = connect(QStringLiteral("OUTRA"));
    other->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO, DESIGNACAO) VALUES (1, 'A')"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT DESIGNACAO FROM ARTIGOS")).toString(), QStringLiteral("A"));
}

// ---------------------------------------------------------------- the server gone and back

// The settings the session was opened with (the driver's and the program's).
QString sessionSettings(Connection& db)
{
    return db
        .scalar(QStringLiteral("SELECT string_agg(name || '=' || setting, ',' ORDER BY name) FROM pg_settings "
                               "WHERE source = 'session'"))
        .toString();
}

// What each statement of a transaction the server lost says, its commit too.
QString lostTransaction(const QString& host)
{
    return QStringLiteral("A ligação à base de dados «TESTE» perdeu-se (o servidor «%1» deixou de responder): o que "
                          "estava a ser gravado não foi gravado.\nRepita-o quando o servidor voltar a responder.")
        .arg(host);
}

// The text of the connection's refusal of a step ("<done>": it was done).
QString refusalOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Connection);
        return e.text();
    }
    return QStringLiteral("<done>");
}

// Nothing was pending when the server ended the session: the next
// statement makes the connection again, as it was, and runs; a statement
// prepared before runs on the new one too.
TEST_P(ConnectionTest, ASessionEndedWhileIdleIsMadeAgainByTheNextStatement)
{
    if (!isPg())
        GTEST_SKIP() << "SQLite has no server to lose";
    createTable();
    const QString settings = sessionSettings(*db);
    EXPECT_TRUE(settings.contains(QStringLiteral("client_min_messages=warning"))) << settings.toStdString();
    const NamedSql insert(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (:C)"), Dialect::Postgres);
    const std::unique_ptr<NativeStatement> prepared = db->native().prepare(insert);
    const int before = sessionOf(*db);
    endSession(before);
    db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (1)"));
    EXPECT_NE(sessionOf(*db), before);
    EXPECT_EQ(sessionSettings(*db), settings);
    prepared->execute({2});
    endSession(sessionOf(*db));
    EXPECT_EQ(db->query(QStringLiteral("SELECT CODIGO FROM ARTIGOS ORDER BY CODIGO")).rows.size(), 2u);
}

// A transaction whose session the server ended is not carried on in a new
// one: each statement of it, its commit too, says nothing was saved, and
// nothing of it stays; once it has ended, the connection is made again.
TEST_P(ConnectionTest, ATransactionWhoseSessionEndedSavesNothingAndSaysSo)
{
    if (!isPg())
        GTEST_SKIP() << "SQLite has no server to lose";
    createTable();
    const QString lost = lostTransaction(m_db->settings().host);
    {
        Transaction transaction(*db);
        db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (1)"));
        endSession(sessionOf(*db));
        EXPECT_EQ(refusalOf([&] { db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (2)")); }), lost);
        EXPECT_EQ(refusalOf([&] { Transaction savepoint(*db); }), lost);
        EXPECT_EQ(refusalOf([&] { transaction.commit(); }), lost);
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ARTIGOS")).toInt(), 0);
    {
        Transaction transaction(*db);
        db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (4)"));
        transaction.commit();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ARTIGOS")).toInt(), 1);
}

// A PostgreSQL server of the test's own, stopped and started again on its
// port as an administrator restarting it would (the shared test server
// serves every other test meanwhile).
class OwnServer {
public:
    OwnServer()
    {
        // The server runs as its own user, who must reach its folder.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        start();
    }
    ~OwnServer() { run(QStringLiteral("stop")); }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    void start()
    {
        const QString said = run(QStringLiteral("start"));
        for (const QString& word : said.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            if (word.startsWith(QLatin1String("KV_TEST_PG_PORT=")))
                m_port = word.section(QLatin1Char('='), 1).toInt();
            if (word.startsWith(QLatin1String("KV_TEST_PG_USER=")))
                m_user = word.section(QLatin1Char('='), 1);
        }
        ASSERT_GT(m_port, 0) << said.toStdString();
    }
    void stop() { run(QStringLiteral("stop")); }

    ConnectionSettings settings() const
    {
        ConnectionSettings s;
        s.alias = QStringLiteral("TESTE");
        s.dialect = Dialect::Postgres;
        s.host = QStringLiteral("127.0.0.1");
        s.port = m_port;
        s.user = m_user;
        s.database = QStringLiteral("postgres");
        return s;
    }

private:
    QString run(const QString& command)
    {
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (m_port > 0)
            environment.insert(QStringLiteral("KV_PG_PORT"), QString::number(m_port)); // again where it was
        script.setProcessEnvironment(environment);
        script.start(QStringLiteral(KV_PG_TEST_SERVER), {command, m_dir.filePath(QStringLiteral("pg"))});
        script.waitForFinished(-1);
        EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        return QString::fromUtf8(script.readAllStandardOutput());
    }

    QTemporaryDir m_dir;
    int m_port = 0;
    QString m_user;
};

// While the server is down every statement says it does not answer, as the
// login does; the first one once it is back makes the connection again.
TEST(ServerRestart, WhileDownItDoesNotAnswerOnceBackTheNextStatementRuns)
{
    if (!kv::test::postgresAvailable())
        GTEST_SKIP() << "sem servidor PostgreSQL de teste (KV_TEST_PG_HOST)";
    OwnServer server;
    auto db = Connection::open(server.settings());
    db->exec(QStringLiteral("CREATE TABLE ARTIGOS (CODIGO INTEGER)"));
    server.stop();
    for (int statement = 0; statement < 2; ++statement) {
        try {
            db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (1)"));
            ADD_FAILURE() << "a statement ran with the server down";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Connection);
            EXPECT_EQ(e.text(), QStringLiteral("Não foi possível ligar à base de dados «TESTE».\nO servidor de base de "
                                               "dados «127.0.0.1» não responde."));
        }
    }
    server.start();
    db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (1)"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ARTIGOS")).toInt(), 1);
}

// A write under way when the server restarts is not carried on: once the
// server is back each statement of it and its commit say nothing was
// saved, nothing of it is stored, and the statement after it ends runs on
// a connection made again.
TEST(ServerRestart, AWriteUnderWayIsReportedNotDoneAndNotDoneAgain)
{
    if (!kv::test::postgresAvailable())
        GTEST_SKIP() << "sem servidor PostgreSQL de teste (KV_TEST_PG_HOST)";
    OwnServer server;
    auto db = Connection::open(server.settings());
    db->exec(QStringLiteral("CREATE TABLE ARTIGOS (CODIGO INTEGER)"));
    const QString lost = lostTransaction(QStringLiteral("127.0.0.1"));
    {
        Transaction transaction(*db);
        db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (1)"));
        server.stop();
        server.start();
        EXPECT_EQ(refusalOf([&] { db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (2)")); }), lost);
        EXPECT_EQ(refusalOf([&] { transaction.commit(); }), lost);
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ARTIGOS")).toInt(), 0);
    db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO) VALUES (3)"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT MAX(CODIGO) FROM ARTIGOS")).toInt(), 3);
}

// A driver's handle is used through the engine's own API only when it is of
// the engine's type: any other (another engine's, a driver of another kind, a
// connection that was never made) stops the connection with a message naming
// the database, before anything reads it as the wrong structure.
struct ForeignHandleCase {
    const char* label;
    Dialect dialect;
    QVariant handle;
};

class ForeignHandle : public ::testing::TestWithParam<ForeignHandleCase> {};

TEST_P(ForeignHandle, IsRefusedWithTheDatabasesName)
{
    const ForeignHandleCase& c = GetParam();
    try {
        NativeConnection::create(c.dialect, c.handle, QStringLiteral("QXRGERAL"));
        FAIL() << "handle accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Connection);
        EXPECT_TRUE(e.text().contains(QStringLiteral("«QXRGERAL»"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("controlador"))) << e.text().toStdString();
        EXPECT_FALSE(e.driverText().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Driver, ForeignHandle,
    ::testing::Values(ForeignHandleCase{"sqliteGivenPostgresHandle", Dialect::Sqlite,
                                        QVariant::fromValue(static_cast<PGconn*>(nullptr))},
                      ForeignHandleCase{"postgresGivenSqliteHandle", Dialect::Postgres,
                                        QVariant::fromValue(static_cast<sqlite3*>(nullptr))},
                      ForeignHandleCase{"sqliteGivenAnotherType", Dialect::Sqlite, QVariant::fromValue(quintptr(1))},
                      ForeignHandleCase{"sqliteGivenNoHandle", Dialect::Sqlite, QVariant()},
                      ForeignHandleCase{"sqliteGivenNullHandle", Dialect::Sqlite,
                                        QVariant::fromValue(static_cast<sqlite3*>(nullptr))},
                      ForeignHandleCase{"postgresGivenNullHandle", Dialect::Postgres,
                                        QVariant::fromValue(static_cast<PGconn*>(nullptr))}),
    [](const ::testing::TestParamInfo<ForeignHandleCase>& param) { return std::string(param.param.label); });

} // namespace
