/*
 * Checks how NamedSql rewrites :name markers into numbered placeholders, ?N for SQLite and $N for
 * PostgreSQL, one number per distinct name in order of first use. Names match without regard to
 * case, and the first spelling is kept. Markers inside quoted strings, quoted identifiers,
 * comments and dollar-quoted bodies are left as written, as are PostgreSQL :: casts. Binding
 * without a value for a name fails with a Statement error that names it.
 */
#include "platform/db/NamedSql.h"

#include "platform/db/DbError.h"

#include <gtest/gtest.h>

using namespace kv::db;

namespace {

// text is the expected rewritten statement; names lists the distinct names in placeholder order.
struct ParseCase {
    const char* sql;
    Dialect dialect;
    const char* text;
    QStringList names;
};

class NamedSqlParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(NamedSqlParse, TurnsNamesIntoPlaceholders)
{
    const ParseCase& c = GetParam();
    const NamedSql parsed(QString::fromUtf8(c.sql), c.dialect);
    EXPECT_EQ(parsed.text().toStdString(), std::string(c.text));
    EXPECT_EQ(parsed.names(), c.names);
}

// In the second case, :A, :OLD_CODIGO and :a become $1, $2, $1, and a adds no name. In the third,
// the name keeps its inner dots but not the final one.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedSqlParse,
    ::testing::Values(
        ParseCase{"SELECT * FROM T WHERE ANO = :WAno", Dialect::Sqlite, "SELECT * FROM T WHERE ANO = ?1", {"WAno"}},
        ParseCase{"UPDATE T SET A = :A WHERE CODIGO = :OLD_CODIGO AND B = :a",
                  Dialect::Postgres,
                  "UPDATE T SET A = $1 WHERE CODIGO = $2 AND B = $1",
                  {"A", "OLD_CODIGO"}},
        ParseCase{"SELECT * FROM A WHERE C = :Edit_Artigo1.Text.",
                  Dialect::Sqlite,
                  "SELECT * FROM A WHERE C = ?1.",
                  {"Edit_Artigo1.Text"}},
        ParseCase{"SELECT ':X', \"a:b\" FROM T -- :Y\nWHERE Z = :Z /* :W */",
                  Dialect::Sqlite,
                  "SELECT ':X', \"a:b\" FROM T -- :Y\nWHERE Z = ?1 /* :W */",
                  {"Z"}},
        ParseCase{"SELECT 'it''s :no', X::int FROM T WHERE D = :D",
                  Dialect::Postgres,
                  "SELECT 'it''s :no', X::int FROM T WHERE D = $1",
                  {"D"}},
        ParseCase{"DO $body$ BEGIN PERFORM :nada; END $body$; SELECT :P",
                  Dialect::Postgres,
                  "DO $body$ BEGIN PERFORM :nada; END $body$; SELECT $1",
                  {"P"}},
        ParseCase{"SELECT 1 WHERE 'x' = ':'", Dialect::Sqlite, "SELECT 1 WHERE 'x' = ':'", {}}));

// A batch of many keys: each name keeps its one number however many came
// before it, a repeat in another case too.
TEST(NamedSqlParseMany, RepeatedNamesKeepTheirNumber)
{
    QStringList markers;
    QStringList names;
    for (int k = 0; k < 40; ++k) {
        markers << QStringLiteral(":K%1").arg(k);
        names << QStringLiteral("K%1").arg(k);
    }
    const NamedSql parsed(
        QStringLiteral("SELECT * FROM T WHERE C IN (%1) OR D = :k3 OR E = :K39").arg(markers.join(QLatin1Char(','))),
        Dialect::Postgres);
    EXPECT_EQ(parsed.names(), names);
    // The 40 distinct names take $1 to $40. Then :k3 reuses K3's $4 and :K39 its $40, so two-digit
    // numbers must not be confused with one-digit ones.
    EXPECT_TRUE(parsed.text().endsWith(",$40) OR D = $4 OR E = $40")) << parsed.text().toStdString();
}

TEST(NamedSqlBind, MissingValueIsRefusedByName)
{
    const NamedSql parsed(QStringLiteral("SELECT * FROM T WHERE A = :A AND B = :B"), Dialect::Sqlite);
    try {
        // Only a value for a is given; the error must name B.
        parsed.bind({{QStringLiteral("a"), 1}});
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Statement);
        EXPECT_TRUE(e.text().contains(QStringLiteral("«B»"))) << e.text().toStdString();
    }
}

} // namespace
