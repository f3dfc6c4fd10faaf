// A keyed set moved between two databases: every row and value arrives,
// in batches, inside the target's transaction, into a work table that joins
// the target's own tables.
#include "platform/db/NamedRows.h"
#include "platform/db/DbTestFixture.h"

#include "platform/db/BulkTransfer.h"
#include "platform/db/DbError.h"

#include <algorithm>

using namespace kv::db;
using kv::db::test::EngineTest;

namespace {

// Per engine, the inherited db holds ORIGEM with Rows rows and target is a second scratch database
// holding ARTIGOS with one key; every transfer reads from db and writes into target.
class BulkTransferTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the inherited setup skipped this engine, no database is filled.
        if (IsSkipped())
            return;
        // m_other holds the second database and must outlive target, so TearDown resets target
        // first.
        m_other = std::make_unique<kv::test::ScratchDatabase>(GetParam(), QStringLiteral("destino"));
        target = m_other->open(QStringLiteral("DESTINO"));
        db->exec(
            QStringLiteral("CREATE TABLE ORIGEM (CODIGO INTEGER NOT NULL PRIMARY KEY, ARTIGO VARCHAR(16) COLLATE %1, "
                           "QTD DOUBLE PRECISION, DATA TIMESTAMP)")
                .arg(sql::textCollation(dialect())));
        // All rows commit together; row i gets QTD i*0.25 (row 3: 0.75), a null ARTIGO only for
        // row 7, and a date of 2024-01-01 plus i%300 days.
        Transaction transaction(*db);
        for (int i = 1; i <= Rows; ++i)
            db->exec("INSERT INTO ORIGEM VALUES (:C, :A, :Q, :D)",
                     {{"C", i},
                      {"A", i == 7 ? QVariant() : QVariant(QStringLiteral("Cartão-%1").arg(i))},
                      {"Q", i * 0.25},
                      {"D", QDate(2024, 1, 1).addDays(i % 300).startOfDay()}});
        transaction.commit();
        target->exec(QStringLiteral("CREATE TABLE ARTIGOS (CODIGO VARCHAR(16) COLLATE %1 NOT NULL PRIMARY KEY)")
                         .arg(sql::textCollation(dialect())));
        // Upper case on purpose: it matches the source's 'Cartão-5' only under the text collation,
        // which the join check below relies on.
        target->exec("INSERT INTO ARTIGOS VALUES ('CARTÃO-5')");
    }
    void TearDown() override
    {
        // The connection closes before the scratch database it points at is dropped.
        target.reset();
        m_other.reset();
        EngineTest::TearDown();
    }
    void prepare()
    {
        // Makes the work table with columns matching ORIGEM's types; a second call empties it, as
        // PreparingAgainEmptiesTheWorkTable checks.
        prepareWorkTable(*target, "KV_TRANSFERIDOS",
                         {{"CODIGO", FieldType::Int32},
                          {"ARTIGO", FieldType::Text, 16},
                          {"QTD", FieldType::Float},
                          {"DATA", FieldType::DateTime}});
    }

    // More than the rows of several batches, and not a whole number of them.
    static constexpr int Rows = 2503;
    std::unique_ptr<kv::test::ScratchDatabase> m_other;
    std::shared_ptr<Connection> target;
};

TEST_P(BulkTransferTest, EveryRowAndValueArrives)
{
    prepare();
    // FROM = 3 leaves out codes 1 and 2, so 2503 - 2 = 2501 rows must arrive, across several
    // batches with a partial last one.
    const long long moved = transferRows(*db, "SELECT CODIGO, ARTIGO, QTD, DATA FROM ORIGEM WHERE CODIGO >= :FROM",
                                         {{"FROM", 3}}, *target, "KV_TRANSFERIDOS");
    EXPECT_EQ(moved, Rows - 2);
    EXPECT_EQ(target->scalar("SELECT COUNT(*) FROM KV_TRANSFERIDOS").toInt(), Rows - 2);
    EXPECT_DOUBLE_EQ(target->scalar("SELECT SUM(QTD) FROM KV_TRANSFERIDOS").toDouble(),
                     db->scalar("SELECT SUM(QTD) FROM ORIGEM WHERE CODIGO >= 3").toDouble());
    // A null source value stays null rather than becoming an empty text.
    EXPECT_TRUE(target->scalar("SELECT ARTIGO FROM KV_TRANSFERIDOS WHERE CODIGO = 7").isNull());
    // Code 301 gives 301 % 300 = 1 day after 2024-01-01.
    EXPECT_EQ(target->scalar("SELECT DATA FROM KV_TRANSFERIDOS WHERE CODIGO = 301").toDateTime(),
              QDate(2024, 1, 2).startOfDay());
    // the work table's text joins the target's table under its collation
    EXPECT_EQ(target->scalar("SELECT T.CODIGO FROM KV_TRANSFERIDOS T JOIN ARTIGOS A ON A.CODIGO = T.ARTIGO").toInt(),
              5);
}

TEST_P(BulkTransferTest, RunsInsideTheTargetsTransaction)
{
    prepare();
    {
        Transaction transaction(*target);
        // The transfer opens no commit of its own: the rollback below removes all 2503 rows.
        transferRows(*db, "SELECT CODIGO, ARTIGO FROM ORIGEM", {}, *target, "KV_TRANSFERIDOS");
        EXPECT_EQ(target->scalar("SELECT COUNT(*) FROM KV_TRANSFERIDOS").toInt(), Rows);
        transaction.rollback();
    }
    EXPECT_EQ(target->scalar("SELECT COUNT(*) FROM KV_TRANSFERIDOS").toInt(), 0);
}

TEST_P(BulkTransferTest, PreparingAgainEmptiesTheWorkTable)
{
    prepare();
    // Codes 1 to 9 land in the table before it is prepared again.
    transferRows(*db, "SELECT CODIGO FROM ORIGEM WHERE CODIGO < 10", {}, *target, "KV_TRANSFERIDOS");
    prepare();
    EXPECT_EQ(target->scalar("SELECT COUNT(*) FROM KV_TRANSFERIDOS").toInt(), 0);
    // A selection with no rows moves none and returns 0.
    EXPECT_EQ(transferRows(*db, "SELECT CODIGO FROM ORIGEM WHERE CODIGO < 0", {}, *target, "KV_TRANSFERIDOS"), 0);
}

// Keys read a batch at a time: every key's row, from every batch, and none
// for a key the table lacks; a statement with a parameter of its own is
// refused, not run with it unbound.
TEST_P(BulkTransferTest, RowsReadByKeysInBatches)
{
    // Keys Cartão-10 to Cartão-110, plus Cartão-0, which no row has, and a second Cartão-20.
    QStringList keys;
    for (int k = 1; k <= 11; ++k)
        keys << QStringLiteral("Cartão-%1").arg(k * 10);
    keys << QStringLiteral("Cartão-0") << QStringLiteral("Cartão-20");
    // With batches of 4, the 13 keys split 4, 4, 4, 1; Cartão-20 sits in the first and last batch,
    // so code 20 is read twice.
    const QueryResult read = queryByKeys(*db, "SELECT CODIGO FROM ORIGEM WHERE ARTIGO IN (%1)", keys, 4);
    std::vector<int> codes;
    for (const auto& row : read.rows)
        codes.push_back(row.at(0).toInt());
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{10, 20, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110}));
    EXPECT_NO_THROW(kv::db::NamedRows(read).column(QStringLiteral("CODIGO")));
    // An empty key list runs nothing and yields no rows.
    EXPECT_TRUE(queryByKeys(*db, "SELECT CODIGO FROM ORIGEM WHERE ARTIGO IN (%1)", {}).rows.empty());
    // The :C parameter is refused with DbError, not run unbound.
    EXPECT_THROW(queryByKeys(*db, "SELECT CODIGO FROM ORIGEM WHERE ARTIGO IN (%1) AND CODIGO > :C", keys), DbError);
}

KV_ENGINE_SUITE(BulkTransferTest);

} // namespace
