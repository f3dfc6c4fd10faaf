#include "platform/db/DbTestFixture.h"
#include "platform/db/NamedRows.h"

#include <stdexcept>

using namespace kv::db;
using kv::db::test::EngineTest;

namespace {

// The cores read joined statements by the bare column name (`D.ARTIGO` as
// "ARTIGO", a PostgreSQL result naming it in lower case) and give a name of
// their own to a column two tables share; the reads must find them so on
// both engines.
class NamedRowsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        db->exec(QStringLiteral("CREATE TABLE LINHAS (ENCNRO INTEGER NOT NULL, DETAIL INTEGER NOT NULL, "
                                "ARTIGO VARCHAR(16), QUANTID FLOAT, PRIMARY KEY (ENCNRO, DETAIL))"));
        db->exec(QStringLiteral("CREATE TABLE ARTIGOS (CODIGO VARCHAR(16) NOT NULL PRIMARY KEY, "
                                "DESIGNACAO VARCHAR(40))"));
        db->exec(QStringLiteral("INSERT INTO LINHAS VALUES (7, 1, 'CX1', 12.5), (7, 2, 'NOVO', NULL)"));
        db->exec(QStringLiteral("INSERT INTO ARTIGOS VALUES ('CX1', 'Caixa')"));
    }
};
KV_ENGINE_SUITE(NamedRowsTest);

TEST_P(NamedRowsTest, QualifiedAndAliasedColumnsAreReadByName)
{
    const QueryResult result = db->query(
        QStringLiteral("SELECT A.DESIGNACAO, L.QUANTID, L.ARTIGO, A.CODIGO AS ARTIGOLIDO, L.DETAIL FROM LINHAS L "
                       "LEFT JOIN ARTIGOS A ON A.CODIGO = L.ARTIGO ORDER BY L.DETAIL"));
    const NamedRows rows(result);
    const Column article = rows.column(QStringLiteral("ARTIGO"));
    const Column known = rows.column(QStringLiteral("ARTIGOLIDO"));
    const Column quantity = rows.column(QStringLiteral("QUANTID"));
    const Column designation = rows.column(QStringLiteral("DESIGNACAO"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][article].toString(), QStringLiteral("CX1"));
    EXPECT_EQ(rows[0][designation].toString(), QStringLiteral("Caixa"));
    EXPECT_DOUBLE_EQ(rows[0].number(quantity), 12.5);
    EXPECT_EQ(rows[1][article].toString(), QStringLiteral("NOVO"));
    EXPECT_TRUE(rows[1][known].isNull());
    EXPECT_DOUBLE_EQ(rows[1].number(quantity), 0.0); // a null reads as 0
    int seen = 0;
    for (const auto row : rows)
        seen += row[rows.column(QStringLiteral("detail"))].toInt(); // any letter case
    EXPECT_EQ(seen, 3);
}

// A column the statement does not give is the reader's mistake: it stops
// the read and names what the statement gives, never reads another column.
TEST_P(NamedRowsTest, AMissingColumnIsRefusedByName)
{
    const QueryResult result = db->query(QStringLiteral("SELECT ENCNRO, DETAIL FROM LINHAS"));
    const NamedRows rows(result);
    try {
        rows.column(QStringLiteral("QUANTID"));
        FAIL() << "a missing column was given a position";
    } catch (const std::out_of_range& error) {
        const QString text = QString::fromStdString(error.what());
        EXPECT_TRUE(text.contains(QStringLiteral("QUANTID"))) << error.what();
        EXPECT_TRUE(text.contains(QStringLiteral("DETAIL"), Qt::CaseInsensitive)) << error.what();
    }
}

// A single-row read by name: a result the reader keeps, a row past the
// last refused instead of read out of bounds, a parameters row the company
// lacks read as nulls, and a column an older table lacks found as absent.
TEST_P(NamedRowsTest, SingleRowsAreReadByNameAndAnAbsentRowIsNeverReadPastItsEnd)
{
    const NamedRows one(db->query(QStringLiteral("SELECT ARTIGO, QUANTID FROM LINHAS WHERE DETAIL = 1")));
    EXPECT_EQ(one[0][QStringLiteral("artigo")].toString(), QStringLiteral("CX1"));
    EXPECT_DOUBLE_EQ(one.firstOrNulls().number(QStringLiteral("QUANTID")), 12.5);
    EXPECT_THROW(static_cast<void>(one[1]), std::out_of_range);
    EXPECT_THROW(static_cast<void>(one[0][QStringLiteral("DESIGNACAO")]), std::out_of_range);
    EXPECT_FALSE(one.findColumn(QStringLiteral("DESIGNACAO")).has_value());
    EXPECT_EQ(one.findColumn(QStringLiteral("quantid"))->index, 1u);

    const NamedRows none(db->query(QStringLiteral("SELECT ARTIGO, QUANTID FROM LINHAS WHERE DETAIL = 9")));
    EXPECT_THROW(static_cast<void>(none[0]), std::out_of_range);
    EXPECT_TRUE(none.firstOrNulls()[QStringLiteral("ARTIGO")].isNull());
    EXPECT_DOUBLE_EQ(none.firstOrNulls().number(QStringLiteral("QUANTID")), 0.0);
    EXPECT_THROW(static_cast<void>(none.firstOrNulls()[QStringLiteral("DESIGNACAO")]), std::out_of_range);
}

} // namespace
