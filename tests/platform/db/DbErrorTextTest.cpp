// What a user reads of a database error: a Portuguese message, never the
// statement nor the engine's own (English) words, which go to the log.
#include "platform/db/DbTestFixture.h"
#include "support/DatabaseLog.h"

using namespace kv::db;
using kv::db::test::EngineTest;

namespace {

class DbErrorText : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        db->exec(QStringLiteral("CREATE TABLE ARTIGOS (CODIGO INTEGER NOT NULL PRIMARY KEY, "
                                "DESIGNACAO VARCHAR(60) NOT NULL)"));
        db->exec(QStringLiteral("INSERT INTO ARTIGOS (CODIGO, DESIGNACAO) VALUES (1, 'Caixa')"));
    }

    // The error's user text holds no statement and none of the engine's words;
    // the log holds both.
    void expectOnlyInLog(const DbError& e, const kv::test::DatabaseLog& log, const QString& statementWord)
    {
        EXPECT_EQ(e.fullText(), e.text());
        EXPECT_EQ(QString::fromStdString(e.what()), e.text());
        const QString engineWords = e.driverText().section(QLatin1Char('\n'), 0, 0).trimmed();
        ASSERT_FALSE(engineWords.isEmpty());
        for (const QString& hidden : {engineWords, statementWord, QStringLiteral("SELECT"), QStringLiteral("INSERT")})
            EXPECT_FALSE(e.fullText().contains(hidden, Qt::CaseInsensitive))
                << e.fullText().toStdString() << " shows " << hidden.toStdString();
        EXPECT_TRUE(log.contains(engineWords)) << log.lines().join('\n').toStdString();
        EXPECT_TRUE(log.contains(statementWord)) << log.lines().join('\n').toStdString();
    }
};
KV_ENGINE_SUITE(DbErrorText);

struct Refusal {
    const char* label;
    const char* statement;
    const char* statementWord; // a word of the statement that must stay in the log
    DbError::Kind kind;
    const char* shown;
};

TEST_P(DbErrorText, ARefusedStatementIsShownInPortugueseAndLoggedInFull)
{
    const Refusal cases[] = {
        {"missingTable", "SELECT * FROM CNTPMOEDA WHERE ANO = '2026'", "CNTPMOEDA", DbError::Kind::Statement,
         "A instrução não pôde ser executada na base de dados «TESTE»."},
        {"duplicateKey", "INSERT INTO ARTIGOS (CODIGO, DESIGNACAO) VALUES (1, 'Tampa')", "ARTIGOS",
         DbError::Kind::Constraint,
         "A base de dados «TESTE» recusou a alteração: já existe um registo com a mesma chave."},
        {"missingValue", "INSERT INTO ARTIGOS (CODIGO) VALUES (2)", "ARTIGOS", DbError::Kind::Constraint,
         "A base de dados «TESTE» recusou a alteração: falta um valor obrigatório."},
    };
    for (const Refusal& c : cases) {
        kv::test::DatabaseLog log;
        try {
            db->exec(QString::fromUtf8(c.statement));
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.label;
            EXPECT_EQ(e.fullText(), QString::fromUtf8(c.shown)) << c.label;
            expectOnlyInLog(e, log, QString::fromUtf8(c.statementWord));
        }
    }
}

// A refusal the database's own trigger raises with a message of its own:
// that message is the reason the user reads; the rest goes to the log.
TEST_P(DbErrorText, ARefusalRaisedByATriggerShowsItsOwnMessage)
{
    if (isPg()) {
        db->exec(QStringLiteral("CREATE FUNCTION PROTEGE() RETURNS TRIGGER AS $$ BEGIN "
                                "RAISE EXCEPTION 'Artigo protegido'; END $$ LANGUAGE plpgsql"));
        db->exec(QStringLiteral("CREATE TRIGGER PROTEGE BEFORE DELETE ON ARTIGOS FOR EACH ROW "
                                "EXECUTE FUNCTION PROTEGE()"));
    } else {
        db->exec(QStringLiteral("CREATE TRIGGER PROTEGE BEFORE DELETE ON ARTIGOS "
                                "BEGIN SELECT RAISE(ABORT, 'Artigo protegido'); END"));
    }
    kv::test::DatabaseLog log;
    try {
        db->exec(QStringLiteral("DELETE FROM ARTIGOS WHERE CODIGO = 1"));
        FAIL() << "deleted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.fullText(), QStringLiteral("A base de dados «TESTE» recusou a alteração: Artigo protegido"));
        EXPECT_TRUE(log.contains(QStringLiteral("DELETE FROM ARTIGOS"))) << log.lines().join('\n').toStdString();
    }
}

// Another workstation holds the write lock longer than this one waits
// (SQLite: its write transaction; PostgreSQL: the row, past the lock wait the
// session allows): the user is told the data is in use there and to try
// again, and the next try goes through once the other is done.
TEST_P(DbErrorText, DataLockedByAnotherWorkstationAsksToTryAgain)
{
    auto other = connect(QStringLiteral("OUTRO"));
    auto holding = std::make_unique<Transaction>(*other);
    other->exec(QStringLiteral("UPDATE ARTIGOS SET DESIGNACAO = 'Outro' WHERE CODIGO = 1"));
    kv::test::ShortLockWait shortWait;
    db = connect();
    if (isPg())
        db->exec(QStringLiteral("SET lock_timeout = '300ms'"));
    kv::test::DatabaseLog log;
    try {
        Transaction transaction(*db);
        db->exec(QStringLiteral("UPDATE ARTIGOS SET DESIGNACAO = 'Meu' WHERE CODIGO = 1"));
        transaction.commit();
        ADD_FAILURE() << "written through another workstation's lock";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Busy);
        EXPECT_EQ(e.fullText(), QStringLiteral("Os dados estão a ser usados noutro posto de trabalho (base de dados "
                                               "«TESTE»).\nTente de novo dentro de momentos."));
        expectOnlyInLog(e, log, isPg() ? QStringLiteral("UPDATE") : QStringLiteral("BEGIN IMMEDIATE"));
    }
    holding->commit();
    holding.reset();
    {
        Transaction transaction(*db);
        db->exec(QStringLiteral("UPDATE ARTIGOS SET DESIGNACAO = 'Meu' WHERE CODIGO = 1"));
        transaction.commit();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT DESIGNACAO FROM ARTIGOS")).toString(), QStringLiteral("Meu"));
}

// A connection refused: where the engine gives a reason the user can act
// on, it is said in Portuguese; the engine's text only in the log.
TEST_P(DbErrorText, ARefusedConnectionSaysWhyInPortuguese)
{
    ConnectionSettings s = m_db->settings();
    s.alias = QStringLiteral("QXRGERAL");
    QString why;
    if (isPg()) {
        s.user = QStringLiteral("ninguem_kv_teste");
        why = QStringLiteral("O utilizador «ninguem_kv_teste» não existe no servidor de base de dados.");
    } else {
        s.database = QStringLiteral("/nonexistent-folder/x/geral.db");
        why = QStringLiteral("O ficheiro «/nonexistent-folder/x/geral.db» não pôde ser aberto.");
    }
    kv::test::DatabaseLog log;
    try {
        Connection::open(s);
        FAIL() << "connection accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Connection);
        EXPECT_EQ(e.fullText(), QStringLiteral("Não foi possível ligar à base de dados «QXRGERAL».\n") + why);
        EXPECT_TRUE(log.contains(e.driverText().trimmed())) << log.lines().join('\n').toStdString();
    }
}

} // namespace
