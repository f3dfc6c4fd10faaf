// A save that writes a row over what its workstation read: written when the
// columns read are as read, refused naming what another workstation stored
// otherwise, and nothing written then.
#include "platform/db/DbTestFixture.h"

#include "platform/db/DbError.h"
#include "platform/db/NamedRows.h"
#include "platform/db/RowRewrite.h"

using namespace kv::db;
using kv::db::test::EngineTest;

namespace {

// Each instance of the engine suite gets LINHAS, keyed on CODIGO and DETAIL, holding two lines of
// document 1.
class RowRewriteTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the base setup skipped the test, no table is created and the test body does not
        // run.
        if (IsSkipped())
            return;
        db->exec("CREATE TABLE LINHAS (CODIGO INTEGER NOT NULL, DETAIL INTEGER NOT NULL, NOME VARCHAR(20), "
                 "QTD DOUBLE PRECISION, OBS VARCHAR(20), PRIMARY KEY (CODIGO, DETAIL))");
        db->exec("INSERT INTO LINHAS (CODIGO, DETAIL, NOME, QTD, OBS) VALUES (1, 1, 'Caixa', 0, 'a')");
        // A line of the same document the save never reads.
        db->exec("INSERT INTO LINHAS (CODIGO, DETAIL, NOME, QTD, OBS) VALUES (1, 2, 'Tampa', 5, 'b')");
    }

    // The save of line 1 as read: NOME "Caixa" kept, QTD 0 made 12.
    RowRewrite lineSave(StoredRule rule) const
    {
        // Only NOME and QTD are recorded as read, so a change to OBS elsewhere does not count
        // against the save. NOME is written with the value it was read with, so QTD is the only
        // value that changes.
        RowRewrite rewrite;
        rewrite.table = "LINHAS";
        rewrite.key = {{"CODIGO", 1}, {"DETAIL", 1}};
        rewrite.readAndWrite("NOME", QString("Caixa"), QString("Caixa"));
        rewrite.readAndWrite("QTD", 0.0, 12.0);
        rewrite.rule = rule;
        return rewrite;
    }

    // The query matches a single row by key, so callers index that row as [0].
    NamedRows line(int detail) const
    {
        return NamedRows(
            db->query("SELECT NOME, QTD, OBS FROM LINHAS WHERE CODIGO = 1 AND DETAIL = :D", {{"D", detail}}));
    }
};
KV_ENGINE_SUITE(RowRewriteTest);

TEST_P(RowRewriteTest, WritesOnlyOverTheRowAsRead)
{
    // A Changed outcome expects a DbError of kind Changed, and Gone expects NotFound.
    enum class Outcome { Written, Changed, Gone };
    struct RewriteCase {
        const char* label;
        const char* elsewhere; // what another workstation stored since the read; empty: nothing
        StoredRule rule;
        Outcome outcome;
        const char* told = ""; // in the message of a refusal
        QHash<QString, QString> captions = {};
        // Without this flag, a stored value equal to the one being written still refuses. The two
        // cases that set QTD to 12 differ only in this flag and end Changed and Written
        // respectively.
        bool sameValueAgrees = false;
    };
    // Both trailing blanks pass under AsUserReads and refuse under Exact. A QTD emptied to NULL
    // refuses under AsUserReads but passes under AsUserReadsMissingZero, since it was read as 0.
    const RewriteCase cases[] = {
        {"nothing stored elsewhere", "", StoredRule::AsUserReads, Outcome::Written},
        {"a column read changed elsewhere", "UPDATE LINHAS SET QTD = 11 WHERE DETAIL = 1", StoredRule::AsUserReads,
         Outcome::Changed, "Gravado no outro posto : QTD 11"},
        {"told by its caption",
         "UPDATE LINHAS SET QTD = 11.5 WHERE DETAIL = 1",
         StoredRule::AsUserReads,
         Outcome::Changed,
         "Gravado no outro posto : Quantidade 11,5",
         {{"QTD", "Quantidade"}}},
        {"a text read changed elsewhere", "UPDATE LINHAS SET NOME = 'Caixote' WHERE DETAIL = 1",
         StoredRule::AsUserReads, Outcome::Changed, "NOME \"Caixote\""},
        {"given elsewhere the value this save writes", "UPDATE LINHAS SET QTD = 12 WHERE DETAIL = 1",
         StoredRule::AsUserReads, Outcome::Changed, "QTD 12"},
        {"given elsewhere the value this save sets",
         "UPDATE LINHAS SET QTD = 12 WHERE DETAIL = 1",
         StoredRule::AsUserReads,
         Outcome::Written,
         "",
         {},
         true},
        {"a column not read changed elsewhere", "UPDATE LINHAS SET OBS = 'outra' WHERE DETAIL = 1",
         StoredRule::AsUserReads, Outcome::Written},
        {"another row changed elsewhere", "UPDATE LINHAS SET QTD = 7 WHERE DETAIL = 2", StoredRule::Exact,
         Outcome::Written},
        {"trailing blanks, as the user reads", "UPDATE LINHAS SET NOME = 'Caixa   ' WHERE DETAIL = 1",
         StoredRule::AsUserReads, Outcome::Written},
        {"trailing blanks, exactly", "UPDATE LINHAS SET NOME = 'Caixa   ' WHERE DETAIL = 1", StoredRule::Exact,
         Outcome::Changed, "NOME \"Caixa\""},
        {"a number emptied, missing", "UPDATE LINHAS SET QTD = NULL WHERE DETAIL = 1", StoredRule::AsUserReads,
         Outcome::Changed, "QTD \"\""},
        {"a number emptied, where empty is 0", "UPDATE LINHAS SET QTD = NULL WHERE DETAIL = 1",
         StoredRule::AsUserReadsMissingZero, Outcome::Written},
        {"the row deleted elsewhere", "DELETE FROM LINHAS WHERE DETAIL = 1", StoredRule::AsUserReads, Outcome::Gone},
    };
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.label);
        db->exec("UPDATE LINHAS SET NOME = 'Caixa', QTD = 0, OBS = 'a' WHERE DETAIL = 1");
        if (db->query("SELECT 1 FROM LINHAS WHERE DETAIL = 1").rows.empty())
            db->exec("INSERT INTO LINHAS (CODIGO, DETAIL, NOME, QTD, OBS) VALUES (1, 1, 'Caixa', 0, 'a')");
        db->exec("UPDATE LINHAS SET QTD = 5 WHERE DETAIL = 2");
        // The change is made through a second connection, OUTRO, between the read the save assumes
        // and the save itself.
        if (*c.elsewhere)
            connect("OUTRO")->exec(QString::fromLatin1(c.elsewhere));
        // This snapshot is compared with the rows after a refusal.
        const QueryResult before = db->query("SELECT NOME, QTD, OBS FROM LINHAS WHERE CODIGO = 1 ORDER BY DETAIL");
        RowRewrite rewrite = lineSave(c.rule);
        rewrite.captions = c.captions;
        rewrite.sameValueAgrees = c.sameValueAgrees;
        // The refusal text must start with the heading and a newline and end with a fixed sentence
        // followed by nextStep, as the checks in the catch block require.
        rewrite.heading = "A LINHA 1 FOI ALTERADA NOUTRO POSTO !!!";
        rewrite.nextStep = "Leia-a de novo.";
        try {
            rewriteRow(*db, rewrite);
            EXPECT_EQ(c.outcome, Outcome::Written);
            EXPECT_EQ(line(1)[0]["QTD"].toDouble(), 12.0);
            if (QString(c.elsewhere).contains("OBS")) {
                EXPECT_EQ(line(1)[0]["OBS"].toString(), "outra"); // left as the other stored it
            }
            EXPECT_EQ(line(2)[0]["QTD"].toDouble(), QString(c.elsewhere).contains("DETAIL = 2") ? 7.0 : 5.0);
        } catch (const DbError& error) {
            const DbError::Kind expected =
                c.outcome == Outcome::Changed ? DbError::Kind::Changed : DbError::Kind::NotFound;
            EXPECT_NE(c.outcome, Outcome::Written) << error.fullText().toStdString();
            EXPECT_EQ(error.kind(), expected);
            if (c.outcome == Outcome::Changed) {
                EXPECT_TRUE(error.text().startsWith("A LINHA 1 FOI ALTERADA NOUTRO POSTO !!!\n"));
                EXPECT_TRUE(error.text().contains(QString::fromUtf8(c.told))) << error.text().toStdString();
                EXPECT_TRUE(error.text().endsWith("Nada foi gravado neste posto. Leia-a de novo."));
            }
            // Nothing written over what the other stored.
            const QueryResult after = db->query("SELECT NOME, QTD, OBS FROM LINHAS WHERE CODIGO = 1 ORDER BY DETAIL");
            // Equal rows show the refusal wrote nothing over what the other connection stored.
            EXPECT_EQ(after.rows, before.rows);
        }
    }
}

// Inside a caller's transaction the write is the caller's: given up with it.
TEST_P(RowRewriteTest, WrittenWithTheCallersTransaction)
{
    {
        // The block ends without a commit, and the check after it expects QTD back at 0, so
        // rewriteRow must not commit inside a caller's transaction.
        Transaction transaction(*db);
        rewriteRow(*db, lineSave(StoredRule::AsUserReads));
        EXPECT_EQ(line(1)[0]["QTD"].toDouble(), 12.0);
    }
    EXPECT_EQ(line(1)[0]["QTD"].toDouble(), 0.0);
}

} // namespace
