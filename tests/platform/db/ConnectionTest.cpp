#include "platform/db/NamedRows.h"
#include "platform/db/DbTestFixture.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/engine/NativeConnection.h"

#include <QDateTime>

#include <libpq-fe.h>
#include <sqlite3.h>

// As the drivers declare them: their type names are the structures' own.
Q_DECLARE_OPAQUE_POINTER(sqlite3*)
Q_DECLARE_OPAQUE_POINTER(PGconn*)

using namespace kv::db;
using kv::db::test::EngineTest;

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
    const QString prefix =
        QStringLiteral("SELECT COUNT(*) FROM PALAVRAS WHERE ") + sql::startsWith(dialect(), "P", "PRE");
    EXPECT_EQ(db->scalar(prefix, {{"PRE", "ZE"}}).toInt(), 1);
    EXPECT_EQ(db->scalar(prefix, {{"PRE", QString::fromUtf8("Á")}}).toInt(), 2);
    EXPECT_EQ(db->scalar(prefix, {{"PRE", "%"}}).toInt(), 0);
}

TEST_P(ConnectionTest, DialectHelpers)
{
    createTable();
    db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO, DESIGNACAO, DATA) VALUES (1, 'Caixa', :T)"),
             {{"T", QDateTime(QDate(2023, 11, 5), QTime(8, 0))}});
    const Dialect d = dialect();
    const kv::db::NamedRows r(db->query(QStringLiteral("SELECT %1, %2, %3, %4 FROM ARTIGOS")
                                            .arg(sql::yearOf(d, "DATA"), sql::monthOf(d, "DATA"), sql::dayOf(d, "DATA"),
                                                 sql::concat(d, {"DESIGNACAO", "'-'", "PRECO"}))));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].values()[0].toInt(), 2023);
    EXPECT_EQ(r[0].values()[1].toInt(), 11);
    EXPECT_EQ(r[0].values()[2].toInt(), 5);
    EXPECT_EQ(r[0].values()[3].toString(), QStringLiteral("Caixa-"));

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
