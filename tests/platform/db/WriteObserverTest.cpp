// The write observer is told every statement that changed rows, on every
// connection, once it is stored, and nothing a rollback undid.
#include "platform/db/DbTestFixture.h"

#include "platform/db/BulkTransfer.h"
#include "platform/db/Dataset.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/WriteObserver.h"

#include <functional>

using namespace kv::db;
using kv::db::test::EngineTest;

namespace {

// What the observer was told, a line a write: "ALIAS KIND TABLE rows".
class Writes final : public WriteObserver {
public:
    // Registers itself for its whole lifetime. A new instance for each case starts with no lines,
    // and the destructor unregisters it before it is destroyed.
    Writes() { observeWrites(this); }
    ~Writes() { observeWrites(nullptr); }
    // Copying is deleted because the observer is registered by its address.
    Writes(const Writes&) = delete;
    Writes& operator=(const Writes&) = delete;

    void written(const RowWrite& write) override
    {
        static const char* const kinds[] = {"INSERT", "UPDATE", "DELETE"};
        // rows is the number of rows the statement changed, so a DELETE of two rows ends in "2".
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(write.alias, QString::fromLatin1(kinds[static_cast<int>(write.kind)]), write.table)
                     .arg(write.rows);
        // Keeps the last write whole, so names, values and database can be checked afterwards.
        last = write;
    }

    QStringList lines;
    RowWrite last;
};

class WriteObserverTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // TINTAS starts with codes 1 and 2, and ORCPARGER has the row the number allocator
        // updates.
        db->exec("CREATE TABLE TINTAS (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
        db->exec("INSERT INTO TINTAS VALUES (1, 'Azul'), (2, 'Verde')");
        db->exec("CREATE TABLE ORCPARGER (CODIGO INTEGER NOT NULL PRIMARY KEY, ORCNRO1 INTEGER)");
        db->exec("INSERT INTO ORCPARGER VALUES (1, 0)");
    }
};
KV_ENGINE_SUITE(WriteObserverTest);

struct Case {
    const char* label;
    std::function<void(Connection&)> run;
    QStringList told;
};

TEST_P(WriteObserverTest, EveryStoredWriteIsToldWithItsTableAndRows)
{
    const Case cases[] = {
        {"uma escrita fora de transação",
         [](Connection& c) {
             c.exec("UPDATE TINTAS SET NOME = :N WHERE CODIGO = 1", {{"N", "Roxo"}});
         },
         {"TESTE UPDATE TINTAS 1"}},
        {"nenhuma linha mudada", [](Connection& c) { c.exec("DELETE FROM TINTAS WHERE CODIGO = 99"); }, {}},
        {"uma leitura", [](Connection& c) { c.query("SELECT * FROM TINTAS"); }, {}},
        {"comentário, nome entre aspas e WITH",
         [](Connection& c) {
             // The comment, the semicolon inside the literal and the quoted lowercase name must
             // not confuse the kind or the table. The table is told as TINTAS.
             c.exec("/* ; */ -- DELETE FROM X\nINSERT INTO \"tintas\" (CODIGO, NOME) VALUES (3, 'a;b''c')");
             c.exec("WITH V AS (SELECT 2 AS C) DELETE FROM TINTAS WHERE CODIGO IN (SELECT C FROM V)");
         },
         {"TESTE INSERT TINTAS 1", "TESTE DELETE TINTAS 1"}},
        {"uma transação gravada",
         [](Connection& c) {
             Transaction transaction(c);
             c.exec("INSERT INTO TINTAS VALUES (5, 'Cinza')");
             // A single DELETE of codes 1 and 2 is told once, with 2 rows.
             c.exec("DELETE FROM TINTAS WHERE CODIGO <= 2");
             transaction.commit();
         },
         {"TESTE INSERT TINTAS 1", "TESTE DELETE TINTAS 2"}},
        {"uma transação desfeita",
         [](Connection& c) {
             // The transaction ends without a commit and is rolled back, so nothing is told.
             Transaction transaction(c);
             c.exec("INSERT INTO TINTAS VALUES (5, 'Cinza')");
         },
         {}},
        {"um ponto de retorno desfeito dentro da transação gravada",
         [](Connection& c) {
             Transaction transaction(c);
             c.exec("INSERT INTO TINTAS VALUES (5, 'Cinza')");
             {
                 // The inner transaction is not committed, so only the outer insert is told at the
                 // commit.
                 Transaction inner(c);
                 c.exec("INSERT INTO TINTAS VALUES (6, 'Preto')");
             }
             transaction.commit();
         },
         {"TESTE INSERT TINTAS 1"}},
        {"uma escrita recusada",
         [](Connection& c) { EXPECT_THROW(c.exec("INSERT INTO TINTAS VALUES (1, 'Dupla')"), DbError); },
         {}},
        {"um número de documento",
         [](Connection& c) {
             Transaction transaction(c);
             // Allocating a number updates ORCPARGER's row once.
             NumberAllocator(c).next(
                 {QStringLiteral("ORCPARGER"), QStringLiteral("ORCNRO1"), QStringLiteral("CODIGO = 1"), {}});
             transaction.commit();
         },
         {"TESTE UPDATE ORCPARGER 1"}},
        {"um conjunto de dados gravado",
         [](Connection& c) {
             Dataset dataset;
             // A shared_ptr with a no-op deleter, because the fixture owns the connection.
             dataset.setConnection(std::shared_ptr<Connection>(&c, [](Connection*) {}));
             dataset.setSql(QStringLiteral("SELECT * FROM TINTAS ORDER BY CODIGO"));
             dataset.setMode(DatasetMode::Cached);
             dataset.setUpdateStatements(UpdateStatements::forTable(QStringLiteral("TINTAS"),
                                                                    {QStringLiteral("CODIGO"), QStringLiteral("NOME")},
                                                                    {QStringLiteral("CODIGO")}));
             dataset.open();
             dataset.edit();
             dataset.setValue("NOME", QStringLiteral("Ocre"));
             dataset.post();
             dataset.append();
             dataset.setValue("CODIGO", 7);
             dataset.post();
             // applyUpdates writes the edit and the append, told as one UPDATE and one INSERT.
             dataset.applyUpdates();
         },
         {"TESTE UPDATE TINTAS 1", "TESTE INSERT TINTAS 1"}},
        {"linhas em bloco",
         [](Connection& c) {
             // The bulk insert of two rows is told as a single write of 2 rows.
             insertRows(c, QStringLiteral("TINTAS"), {QStringLiteral("CODIGO"), QStringLiteral("NOME")},
                        {{8, QStringLiteral("a")}, {9, QStringLiteral("b")}});
         },
         {"TESTE INSERT TINTAS 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case starts from codes 1 and 2, since earlier cases changed the table.
        db->exec("DELETE FROM TINTAS");
        db->exec("INSERT INTO TINTAS VALUES (1, 'Azul'), (2, 'Verde')");
        Writes writes;
        c.run(*db);
        EXPECT_EQ(writes.lines, c.told);
    }
}

// A transaction's writes are told at its commit, each with its values under
// their names, and a connection to another database is told as its own.
TEST_P(WriteObserverTest, WritesWaitForTheCommitAndCarryTheirValues)
{
    // A second scratch database, opened under alias OUTRA.
    kv::test::ScratchDatabase otherDatabase(GetParam(), QStringLiteral("outra"));
    auto other = otherDatabase.open(QStringLiteral("OUTRA"));
    other->exec("CREATE TABLE ORCPARGER (CODIGO INTEGER NOT NULL PRIMARY KEY, ORCNRO1 INTEGER)");
    Writes writes;
    Transaction transaction(*db);
    db->exec("UPDATE TINTAS SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO", {{"NOME", "Roxo"}, {"OLD_CODIGO", 2}});
    // Inside the open transaction the update is not told yet.
    EXPECT_TRUE(writes.lines.isEmpty());
    other->exec("INSERT INTO ORCPARGER VALUES (2, 0)");
    // The other connection has no transaction open, so its insert is told at once.
    EXPECT_EQ(writes.lines, QStringList{"OUTRA INSERT ORCPARGER 1"});
    transaction.commit();
    // At the commit the held update is told after the other connection's insert.
    EXPECT_EQ(writes.lines, (QStringList{"OUTRA INSERT ORCPARGER 1", "TESTE UPDATE TINTAS 1"}));
    // Names and values come in the order the parameters were bound.
    EXPECT_EQ(writes.last.names, (QStringList{"NOME", "OLD_CODIGO"}));
    ASSERT_EQ(writes.last.values.size(), 2u);
    EXPECT_EQ(writes.last.values[0].toString(), QStringLiteral("Roxo"));
    EXPECT_EQ(writes.last.values[1].toInt(), 2);
    EXPECT_FALSE(writes.last.database.isEmpty());
}

} // namespace
