/*
 * Checks the schema definition reader, the built-in standard schema and the making of schemas on
 * SQLite and Postgres. A Schema takes definition text through addDefinition, which reads tables at
 * once; row blocks are read only when rows(), checkRows() or create() first want them. create()
 * then makes tables, indexes and rows on a connection, while addMissingRows and addStepRows add
 * rows later by scope or by version step. Engine tests take a fresh ScratchDatabase each and
 * compare what the engine reports back, through readBack, with what the definition declares,
 * through defined.
 */
#include "support/Engines.h"
#include "platform/db/NamedRows.h"

#include "schema/CompiledSchema.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

#include <thread>

using kv::db::DbError;
using kv::db::Dialect;
using kv::db::FieldType;
using kv::schema::Database;
using kv::schema::Schema;
using kv::schema::SchemaError;
using namespace kv::test;

namespace {

// Column name -> declared type, as the engine reports it back, per table.
using ColumnList = std::vector<std::pair<QString, QString>>;
using TableColumns = std::map<QString, ColumnList>;

// Gives the word the definition uses for a column's type, so that readBack and defined produce
// strings that compare equal; text carries its size, e.g. Text with size 12 gives "text 12".
QString definedType(const kv::schema::Column& c)
{
    switch (c.type) {
    case FieldType::Text: return QStringLiteral("text %1").arg(c.size);
    case FieldType::Memo: return QStringLiteral("memo");
    case FieldType::Int16: return QStringLiteral("int16");
    case FieldType::Int32: return QStringLiteral("int32");
    case FieldType::Int64: return QStringLiteral("int64");
    case FieldType::Float: return QStringLiteral("float");
    case FieldType::DateTime: return QStringLiteral("datetime");
    case FieldType::Blob: return QStringLiteral("blob");
    }
    // Reached only for a type value outside the listed cases; the empty string then shows up as a
    // difference in the comparison.
    return {};
}

// The engine's own description of every table, in the words of the definition.
TableColumns readBack(kv::db::Connection& connection)
{
    TableColumns tables;
    if (connection.dialect() == Dialect::Sqlite) {
        const auto names = connection.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        for (const auto& row : names.rows) {
            // Names are upper-cased on both branches, so the comparison with defined ignores how
            // each engine stores the case of a name.
            const QString table = row[0].toString().toUpper();
            const kv::db::NamedRows info(connection.query(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
            for (std::size_t i = 0; i < info.size(); ++i) {
                const QString decl = info[i][QStringLiteral("type")].toString().toUpper();
                // Declared types are mapped back to the definition's words; an unmatched
                // declaration is kept as it stands, so it appears in the failure output.
                QString type = decl == "SMALLINT"           ? "int16"
                               : decl == "INTEGER"          ? "int32"
                               : decl == "BIGINT"           ? "int64"
                               : decl == "DOUBLE PRECISION" ? "float"
                               : decl == "TIMESTAMP"        ? "datetime"
                               : decl == "TEXT"             ? "memo"
                               : decl == "BLOB"             ? "blob"
                                                            : decl;
                // mid(8) drops the eight characters "VARCHAR(" and chopped(1) drops the closing
                // ")", so "VARCHAR(12)" becomes "text 12".
                if (decl.startsWith("VARCHAR("))
                    type = QStringLiteral("text ") + decl.mid(8).chopped(1);
                tables[table].emplace_back(info[i][QStringLiteral("name")].toString().toUpper(), type);
            }
        }
    } else {
        // Ordering by ordinal_position keeps columns in the order they were created, which the
        // comparison with defined requires, since ColumnList is an ordered vector.
        const kv::db::NamedRows info(connection.query(QStringLiteral(
            "SELECT table_name, column_name, data_type, character_maximum_length FROM information_schema.columns "
            "WHERE table_schema = current_schema() ORDER BY table_name, ordinal_position")));
        for (std::size_t i = 0; i < info.size(); ++i) {
            const QString data = info[i][QStringLiteral("data_type")].toString();
            QString type = data == "smallint"             ? "int16"
                           : data == "integer"            ? "int32"
                           : data == "bigint"             ? "int64"
                           : data == "double precision"   ? "float"
                           : data.startsWith("timestamp") ? "datetime"
                           : data == "text"               ? "memo"
                           : data == "bytea"              ? "blob"
                                                          : data;
            // The catalog reports the length in its own column rather than in data_type, so text
            // gets its size from character_maximum_length.
            if (data == "character varying")
                type = QStringLiteral("text %1").arg(info[i][QStringLiteral("character_maximum_length")].toInt());
            tables[info[i][QStringLiteral("table_name")].toString().toUpper()].emplace_back(
                info[i][QStringLiteral("column_name")].toString().toUpper(), type);
        }
    }
    // The map orders tables by name, so only the column order within each table must match.
    return tables;
}

// What a new installation is made with: without what version steps add to
// the program's own tables; the other applications' tables whole.
TableColumns defined(Database database)
{
    // Only tables that step 0 makes, since a new installation has none of the tables a later step
    // adds.
    TableColumns tables;
    for (const auto* table : Schema::standard().tables(database))
        if (table->step == 0)
            for (const auto& c : table->columns)
                if (c.step == 0 || Schema::keptByOtherApplications(*table))
                    tables[table->name].emplace_back(c.name, definedType(c));
    return tables;
}

// Tables and columns that the program's version steps add, declared with
// their step; a new installation is made without them.
struct Stepped {
    Database database;
    const char* table;
    const char* column; // nullptr: the step makes the whole table
    // The step expected on the table when column is null, otherwise on the column.
    int step;
};

// Each parameter names one table or column that a version step adds; see the instantiation below.
class VersionStepObjects : public ::testing::TestWithParam<Stepped> {};

TEST_P(VersionStepObjects, AreDeclaredWithTheirStep)
{
    const Stepped& a = GetParam();
    const auto* table = Schema::standard().table(a.database, a.table);
    ASSERT_NE(table, nullptr) << a.table;
    // All create statements are joined into one string, so a single contains() search covers every
    // table of the database.
    const QString made = Schema::standard().createStatements(a.database, Dialect::Sqlite).join('\n');
    if (!a.column) {
        EXPECT_EQ(table->step, a.step) << a.table;
        // The trailing space in the pattern keeps a longer table name with the same prefix from
        // matching.
        EXPECT_FALSE(made.contains(QStringLiteral("CREATE TABLE %1 ").arg(a.table))) << a.table;
        return;
    }
    ASSERT_NE(table->column(a.column), nullptr) << a.table << "." << a.column;
    EXPECT_EQ(table->column(a.column)->step, a.step) << a.table << "." << a.column;
    // Without a step argument createStatement gives the new installation's shape; with the step it
    // gives the table as that step leaves it, so only the second has the column.
    EXPECT_FALSE(Schema::standard().createStatement(*table, Dialect::Sqlite).contains(a.column));
    EXPECT_TRUE(Schema::standard().createStatement(*table, Dialect::Sqlite, a.step).contains(a.column));
}

INSTANTIATE_TEST_SUITE_P(Schema, VersionStepObjects,
                         ::testing::Values(Stepped{Database::Application, "ACTUAL_VERSAO", nullptr, 1},
                                           Stepped{Database::Application, "SUBCONTRATO", nullptr, 4},
                                           Stepped{Database::Application, "WORKORDFABDET", nullptr, 6},
                                           Stepped{Database::Application, "UTILIZADORES", "UPGRADE_LICENSE", 2},
                                           Stepped{Database::Application, "ORCMAS", "VALSUB1", 4},
                                           Stepped{Database::Application, "ORCMAS", "VALSUB3", 4},
                                           Stepped{Database::Application, "WORKORDFAB", "PLCOMPRI2", 5},
                                           Stepped{Database::Application, "ORCCONSUMOS", "CONSUMIDO", 6},
                                           Stepped{Database::Application, "WORKORDFAB", "LISTQTDPROD", 11}));

// The subcontracts' digits are the definition's, as every number column's.
TEST(StandardSchema, KnowsTheDigitsOfWhatAStepAdds)
{
    // SUBCONTRATO is a table that step 4 makes, yet its number columns still carry the
    // definition's digits and decimals.
    const auto* subcontracts = Schema::standard().table(Database::Application, "SUBCONTRATO");
    ASSERT_NE(subcontracts, nullptr);
    EXPECT_EQ(subcontracts->column("PRECO")->digits, 12);
    EXPECT_EQ(subcontracts->column("PRECO")->decimals, 4);
    EXPECT_EQ(subcontracts->column("GRS_M2")->digits, 8);
    EXPECT_EQ(subcontracts->column("GRS_M2")->decimals, 3);
}

// Every part of a table and of a row set, in words, so that a difference
// names itself.
QString described(const kv::schema::Table& table)
{
    // Every field goes into the text, so a failing EXPECT_EQ prints both descriptions and shows
    // which part differs.
    QString text = QStringLiteral("%1 %2 step %3:").arg(table.subsystem, table.name).arg(table.step);
    for (const auto& c : table.columns)
        text += QStringLiteral(" %1 %2 key %3 %4/%5 step %6;")
                    .arg(c.name, definedType(c))
                    .arg(c.key)
                    .arg(c.digits)
                    .arg(c.decimals)
                    .arg(c.step);
    for (const auto& index : table.indexes)
        text += QStringLiteral(" index %1 (%2);").arg(index.name, index.columns.join(u','));
    return text;
}

QString described(const kv::schema::RowSet& rows)
{
    // scope is printed as its numeric value, which is enough to show a difference.
    QString text = QStringLiteral("%1 %2 (%3) scope %4 step %5:")
                       .arg(rows.origin, rows.table, rows.columns.join(u','))
                       .arg(int(rows.scope))
                       .arg(rows.step);
    for (const QStringList& values : rows.values)
        text += QStringLiteral(" [%1]").arg(values.join(u'|'));
    return text;
}

// A program makes its schema from what the build read of the definition: it
// is the definition as its files compiled in read now, their rows with the
// lines messages name.
TEST(StandardSchema, IsTheDefinitionItsFilesRead)
{
    using kv::schema::CompiledSchema;
    Schema read;
    // A fresh Schema is filled from the definition files in the ":/schema" resource, to be
    // compared with Schema::standard().
    CompiledSchema::read(read, CompiledSchema::files(QStringLiteral(":/schema"), QStringLiteral(":/schema")));
    const Schema& standard = Schema::standard();
    EXPECT_EQ(standard.lastStep(), read.lastStep());
    for (Database database : kv::schema::allDatabases()) {
        // Tables and row sets are compared by position, so their order must match as well as their
        // content.
        const auto made = standard.tables(database), wanted = read.tables(database);
        ASSERT_EQ(made.size(), wanted.size()) << qPrintable(kv::schema::databaseKey(database));
        // Keeps the comparison from passing vacuously when a database has no tables on either
        // side.
        ASSERT_FALSE(made.empty());
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i]->database, database);
            EXPECT_EQ(described(*made[i]), described(*wanted[i]));
        }
        const auto madeRows = standard.rows(database), wantedRows = read.rows(database);
        ASSERT_EQ(madeRows.size(), wantedRows.size()) << qPrintable(kv::schema::databaseKey(database));
        for (std::size_t i = 0; i < madeRows.size(); ++i)
            EXPECT_EQ(described(*madeRows[i]), described(*wantedRows[i]));
    }
}

// Words are separated by any run of blanks or tabs, types and keywords are
// read without regard to case, and a comment ends a line outside a row.
TEST(Definition, ReadsWordsAcrossBlanksTabsCaseAndComments)
{
    // Mixes tabs, runs of blanks, lower and mixed case, trailing comments and a CRLF line end; the
    // reader must still find three columns and one row.
    Schema schema;
    schema.addDefinition(Database::Application, "teste",
                         "table T -- the table\n"
                         "\tA\tINT32  Key -- the key\n"
                         "  b   Float 7\t4   STEP 3\n"
                         "  C text\t12\r\n"
                         "rows T (A)\n"
                         "  7\n",
                         "teste.ddl");
    // Forces the lazily read row block to be read, so a fault in it would throw here rather than
    // be missed.
    schema.checkRows();
    // The lookup by "t" finds table T, and "b" is read as column B, so names are upper-cased and
    // looked up without regard to case.
    const auto* table = schema.table(Database::Application, "t");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->columns.size(), 3u);
    const kv::schema::Column& a = table->columns[0];
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.type, kv::db::FieldType::Int32);
    EXPECT_TRUE(a.key);
    const kv::schema::Column& b = table->columns[1];
    EXPECT_EQ(b.name, "B");
    EXPECT_EQ(b.type, kv::db::FieldType::Float);
    // "Float 7\t4" reads as 7 digits and 4 decimals, with a tab as the separator.
    EXPECT_EQ(b.digits, 7);
    EXPECT_EQ(b.decimals, 4);
    EXPECT_EQ(b.step, 3);
    EXPECT_EQ(table->columns[2].size, 12);
    ASSERT_EQ(schema.rows(Database::Application).size(), 1u);
    EXPECT_EQ(schema.rows(Database::Application)[0]->values, std::vector<QStringList>{{"7"}});
}

// what labels a failure message; text is a definition the reader must refuse.
struct BadDefinition {
    const char* what;
    const char* text;
};

class DefinitionErrors : public ::testing::TestWithParam<BadDefinition> {};

TEST_P(DefinitionErrors, AreRefusedWithTheirLine)
{
    Schema schema;
    // Both calls sit in the try, so a fault found only when row blocks are read also counts as
    // refused; reaching FAIL means neither call threw.
    try {
        schema.addDefinition(Database::Application, "teste", GetParam().text, "teste.ddl");
        schema.checkRows();
        FAIL() << GetParam().what;
    } catch (const SchemaError& e) {
        // Only the file name that begins the message is checked, since each case's wording
        // differs.
        EXPECT_TRUE(e.text().startsWith("teste.ddl")) << e.text().toStdString();
    }
}

// "size past the integers" uses 4294967336, which is 2^32 + 40, so a size read into 32 bits and
// wrapped would come out as 40 instead of being refused.
INSTANTIATE_TEST_SUITE_P(
    Schema, DefinitionErrors,
    ::testing::Values(
        BadDefinition{"unknown type", "table T\n  A int128 key\n"},
        BadDefinition{"text without size", "table T\n  A text key\n"},
        BadDefinition{"zero size", "table T\n  A text 0\n"},
        BadDefinition{"size past the integers", "table T\n  A text 4294967336\n"},
        BadDefinition{"size with letters", "table T\n  A text 4x\n"},
        BadDefinition{"decimals not a number", "table T\n  A float 9 2,5\n"},
        BadDefinition{"negative size", "table T\n  A text -4\n"},
        BadDefinition{"unknown word", "table T\n  A int32 primary\n"},
        BadDefinition{"duplicate table", "table T\n  A int32 key\ntable t\n  B int32 key\n"},
        BadDefinition{"duplicate column", "table T\n  A int32 key\n  a text 3\n"},
        BadDefinition{"column outside a table", "  A int32 key\n"},
        BadDefinition{"bad table name", "table T-1\n  A int32 key\n"},
        BadDefinition{"bad column name", "table T\n  A;DROP int32\n"},
        BadDefinition{"table without columns", "table T\n"},
        BadDefinition{"rows of an unknown table", "rows X (A)\n  1\n"},
        BadDefinition{"rows of an unknown column", "table T\n  A int32 key\nrows T (B)\n  1\n"},
        BadDefinition{"too few values", "table T\n  A int32 key\n  B text 2\nrows T (A, B)\n  1\n"},
        BadDefinition{"rows without columns", "table T\n  A int32 key\nrows T\n  1\n"},
        BadDefinition{"rows of an unknown kind", "table T\n  A int32 key\ndemo monthly rows T (A)\n  1\n"},
        BadDefinition{"index of an unknown column", "table T\n  A int32 key\n  index T_B (B)\n"},
        BadDefinition{"index without columns", "table T\n  A int32 key\n  index T_A ()\n"},
        BadDefinition{"index without name", "table T\n  A int32 key\n  index (A)\n"},
        BadDefinition{"table step without number", "table T step\n  A int32 key\n"},
        BadDefinition{"table step zero", "table T step 0\n  A int32 key\n"},
        BadDefinition{"column step without number", "table T\n  A int32 key\n  B float step\n"},
        BadDefinition{"column step not a number", "table T\n  A int32 key\n  B float step x\n"},
        BadDefinition{"key column added by a step", "table T\n  A int32 key\n  B int32 key step 3\n"},
        BadDefinition{"column added before its table is made", "table T step 4\n  A int32 key\n  B float step 3\n"}));

// A row block is read when rows are first wanted: its fault does not stop the
// tables being read, and is told then, and at every later want, with its line
// as the editor counts it past comments, blank lines and other blocks.
struct BadRowBlock {
    const char* what;
    const char* rows; // the last block, from line 11
    // Expected exact message, including file and line number.
    const char* error;
};

class RowBlockErrors : public ::testing::TestWithParam<BadRowBlock> {};

TEST_P(RowBlockErrors, AreToldWhenRowsAreFirstWanted)
{
    Schema schema;
    // Must not throw: only the tables are read now, and the faulty row block is left for later.
    ASSERT_NO_THROW(schema.addDefinition(Database::Application, "teste",
                                         QStringLiteral("table T\n  A int32 key\n  B text 2\n"
                                                        "rows T (A, B)\n  1 | a\n-- outra\n\n  2 | b -- c\n"
                                                        "table U\n  X int32 key\n%1")
                                             .arg(GetParam().rows),
                                         "teste.ddl"));
    // Table U comes before the bad block and is still read in full.
    const auto* u = schema.table(Database::Application, "U");
    ASSERT_NE(u, nullptr);
    EXPECT_NE(u->column("X"), nullptr);
    // The same error must be reported on the second want as well, not only the first.
    for (int want = 0; want < 2; ++want) {
        try {
            schema.rows(Database::Application);
            FAIL() << GetParam().what;
        } catch (const SchemaError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(GetParam().error)) << GetParam().what;
        }
    }
    // checkRows reports the same faulty block.
    EXPECT_THROW(schema.checkRows(), SchemaError) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Schema, RowBlockErrors,
    ::testing::Values(BadRowBlock{"too many values", "rows U (X)\n  1\n  2 | 3\n",
                                  "teste.ddl:13: 2 valores para 1 colunas"},
                      BadRowBlock{"unknown kind", "demo monthly rows U (X)\n  1\n",
                                  "teste.ddl:11: \"[demo [yearly]] rows TABELA (COLUNA, ...) [step N]\" esperado"},
                      BadRowBlock{"demo rows of a step", "demo rows U (X) step 2\n  1\n",
                                  "teste.ddl:11: só um bloco \"rows\" chega com um passo (N de 1 em diante)"},
                      BadRowBlock{"rows of step zero", "rows U (X) step 0\n  1\n",
                                  "teste.ddl:11: só um bloco \"rows\" chega com um passo (N de 1 em diante)"},
                      BadRowBlock{"unknown table", "demo rows V (X)\n  1\n", "teste.ddl:11: tabela V desconhecida"},
                      BadRowBlock{"unknown column", "demo yearly rows U (X, Y)\n  1 | 2\n",
                                  "teste.ddl:11: coluna Y desconhecida em U"}));

TEST(Definition, RowBlocksEndAtTheNextBlockAndKeepTheirValuesWhole)
{
    Schema schema;
    // Inside a row "--" is part of the value, while a line that begins with "--" is skipped; the
    // tab and the CR around "2 | c" are stripped.
    schema.addDefinition(Database::Application, "teste",
                         "table T\n  A int32 key\n  B text 9\n"
                         "rows T (A, B)\n  1 | a -- b\n-- outra\n\n\t2 | c\r\n  -- 3 | d\n"
                         "table U\n  X int32 key\n"
                         "demo rows U (X)\n  7");
    // Table U is found, so the row block of T ended at the "table U" line instead of swallowing
    // it.
    ASSERT_NE(schema.table(Database::Application, "U"), nullptr);
    const auto rows = schema.rows(Database::Application);
    // The final "7" has no trailing newline and is still read as a row.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->values, (std::vector<QStringList>{{"1", "a -- b"}, {"2", "c"}}));
    EXPECT_EQ(rows[1]->scope, kv::schema::RowScope::Demo);
    EXPECT_EQ(rows[1]->values, std::vector<QStringList>{{"7"}});
}

// Rows are read once, however many threads want them first.
TEST(Definition, RowsWantedFromManyThreadsAreReadOnce)
{
    Schema schema;
    schema.addDefinition(Database::Application, "teste", "table T\n  A int32 key\nrows T (A)\n  1\n  2\n");
    // Each thread writes only its own slot i, so the threads never write the same element.
    std::vector<std::size_t> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&schema, &seen, i] { seen[i] = schema.rows(Database::Application).size(); });
    for (std::thread& t : threads)
        t.join();
    // Every thread saw exactly one row set, so the block was neither missed nor read twice by
    // racing first readers.
    EXPECT_EQ(seen, std::vector<std::size_t>(8, 1));
    EXPECT_EQ(schema.rows(Database::Application)[0]->values.size(), 2u);
}

// Parameterised on the engine dialect; instantiated at the end of the file for SQLite and
// Postgres.
class SchemaOnEngine : public ::testing::TestWithParam<Dialect> {};

TEST_P(SchemaOnEngine, CreatesEveryTableWithItsColumns)
{
    KV_SKIP_WITHOUT(GetParam());
    for (Database database : kv::schema::allDatabases()) {
        // A fresh scratch database for each Database, so readBack sees only that database's
        // tables.
        ScratchDatabase scratch(GetParam());
        auto connection = scratch.open();
        // Values for the ${...} placeholders that the standard rows use.
        Schema::standard().create(
            *connection, database,
            {{"EMPNRO", 1}, {"EMPNOM", "Empresa"}, {"BDFACTURA", "F"}, {"BDCONTAB", "C"}, {"BDESPECIF01", "K"}});
        // Equality covers table names, column names, column order and each column's type with its
        // size.
        EXPECT_EQ(readBack(*connection), defined(database)) << kv::schema::databaseKey(database).toStdString();
    }
}

TEST_P(SchemaOnEngine, TextSortsAccentAwareWithoutRegardToCase)
{
    KV_SKIP_WITHOUT(GetParam());
    ScratchDatabase scratch(GetParam());
    auto connection = scratch.open();
    Schema schema;
    schema.addDefinition(Database::Application, "teste", "table NOMES\n  ID int32 key\n  NOME text 10\n");
    schema.create(*connection, Database::Application);
    // In byte order these would sort as Zebra, abade, zona, Águeda, árvore, since uppercase ASCII
    // comes first and accented letters last; the expected order ignores both case and accents.
    const QStringList inserted = {"zona", "Zebra", "árvore", "Águeda", "abade"};
    for (int i = 0; i < inserted.size(); ++i)
        connection->exec("INSERT INTO NOMES (ID, NOME) VALUES (:ID, :NOME)", {{"ID", i}, {"NOME", inserted[i]}});
    const auto result = connection->query("SELECT NOME FROM NOMES ORDER BY NOME");
    QStringList order;
    for (const auto& row : result.rows)
        order << row[0].toString();
    EXPECT_EQ(order, QStringList({"abade", "Águeda", "árvore", "Zebra", "zona"})) << order.join(',').toStdString();
}

TEST_P(SchemaOnEngine, SecondaryIndexesAreCreatedWithTheirTable)
{
    KV_SKIP_WITHOUT(GetParam());
    ScratchDatabase scratch(GetParam());
    auto connection = scratch.open();
    Schema::standard().create(*connection, Database::Application);
    // Postgres stores unquoted index names lower-cased, so its name is upper-cased before
    // comparison; sqlite_master keeps the name as created.
    const QString catalog =
        GetParam() == Dialect::Postgres
            ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE UPPER(indexname) = :N")
            : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = :N");
    for (const auto* table : Schema::standard().tables(Database::Application))
        for (const auto& index : table->indexes)
            EXPECT_EQ(connection->scalar(catalog, {{"N", index.name}}).toInt(), 1) << index.name.toStdString();
    // ORCMAS has indexes, so the loop above checked at least one.
    EXPECT_FALSE(Schema::standard().table(Database::Application, "ORCMAS")->indexes.empty());
}

TEST_P(SchemaOnEngine, RowsTakeTypedValuesAndPlaceholders)
{
    KV_SKIP_WITHOUT(GetParam());
    ScratchDatabase scratch(GetParam());
    auto connection = scratch.open();
    Schema schema;
    // Covers each type together with placeholders, a NULL, a leap day and a value with a quote, a
    // semicolon and "--".
    schema.addDefinition(Database::Application, "teste",
                         "table T\n  A int16 key\n  B text 12\n  C float\n  D datetime\n  E memo\n"
                         "rows T (A, B, C, D, E)\n  7 | ${NOME} | 2.5 | 2024-02-29 | NULL\n"
                         "  8 | o'Neil; -- x | ${VALOR} | ${DATA} | Ç\n");
    // ${NOME}, ${VALOR} and ${DATA} take these values; a value of any of these types fills a
    // column of the matching type.
    schema.create(*connection, Database::Application,
                  {{"NOME", "Águeda"}, {"VALOR", 1.25}, {"DATA", QDate(2024, 3, 1).startOfDay()}});
    const kv::db::NamedRows r(connection->query("SELECT A, B, C, D, E FROM T ORDER BY A"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0]["B"].toString(), "Águeda");
    EXPECT_DOUBLE_EQ(r[0]["C"].toDouble(), 2.5);
    EXPECT_EQ(r[0]["D"].toDateTime().date(), QDate(2024, 2, 29));
    EXPECT_TRUE(r[0]["E"].isNull());
    // The quote, semicolon and comment marker arrive unchanged as data.
    EXPECT_EQ(r[1]["B"].toString(), "o'Neil; -- x");
    EXPECT_DOUBLE_EQ(r[1]["C"].toDouble(), 1.25);
    EXPECT_EQ(r[1]["D"].toDateTime().date(), QDate(2024, 3, 1));
}

struct BadRow {
    const char* what;
    const char* row;
};

class RowsThatDoNotFit : public ::testing::TestWithParam<std::tuple<Dialect, BadRow>> {};

// A failing row must leave no table at all, even U, which has no rows, so the tables made before
// the rows are undone as well.
TEST_P(RowsThatDoNotFit, LeaveTheDatabaseWithoutAnyTable)
{
    const auto& [dialect, bad] = GetParam();
    KV_SKIP_WITHOUT(dialect);
    ScratchDatabase scratch(dialect);
    auto connection = scratch.open();
    Schema schema;
    // The first row fits exactly ("abc" fills text 3), so only the row put in at %1 can fail.
    schema.addDefinition(Database::Application, "teste",
                         QStringLiteral("table T\n  A int16 key\n  B text 3\n  C datetime\n"
                                        "table U\n  X int32 key\nrows T (A, B, C)\n  1 | abc | 2024-01-01\n  %1\n")
                             .arg(bad.row));
    EXPECT_THROW(schema.create(*connection, Database::Application), SchemaError) << bad.what;
    EXPECT_FALSE(connection->tableExists("T")) << bad.what;
    EXPECT_FALSE(connection->tableExists("U")) << bad.what;
}

// E.g. "abcd" is four characters for text 3, and 40000 is beyond 32767, the largest 16-bit signed
// value.
INSTANTIATE_TEST_SUITE_P(Schema, RowsThatDoNotFit,
                         ::testing::Combine(::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                                            ::testing::Values(BadRow{"text longer than its column", "2 | abcd | NULL"},
                                                              BadRow{"16-bit integer out of range", "40000 | a | NULL"},
                                                              BadRow{"not a number", "x | a | NULL"},
                                                              BadRow{"not a date", "3 | a | 31/02/2024"},
                                                              BadRow{"unknown placeholder", "4 | ${NADA} | NULL"})));

TEST_P(SchemaOnEngine, KeyRefusesADuplicateAndNothingIsLeft)
{
    KV_SKIP_WITHOUT(GetParam());
    ScratchDatabase scratch(GetParam());
    auto connection = scratch.open();
    Schema schema;
    schema.addDefinition(Database::Application, "teste",
                         "table T\n  A int16 key\n  B text 3 key\nrows T (A, B)\n  1 | a\n  1 | A\n");
    // The key compares text as the collation does: "a" and "A" are one key.
    EXPECT_THROW(schema.create(*connection, Database::Application), DbError);
    // The refused insert also leaves no table behind.
    EXPECT_FALSE(connection->tableExists("T"));
}

// One table of each kind of row set: every installation's, the demo's, and
// the demo's rows of a working year.
const char* const ScopedRows = "table T\n  A int16 key\n  B text 10\n"
                               "table Y\n  ANO text 4 key\n  B text 10\n"
                               "rows T (A, B)\n  1 | todas\n"
                               "demo rows T (A, B)\n  2 | demo\n"
                               "demo yearly rows Y (ANO, B)\n  ${ANO} | ano\n";

// The first column of each row as text, in the query's order.
QStringList column(kv::db::Connection& connection, const QString& sql)
{
    QStringList values;
    for (const auto& row : connection.query(sql).rows)
        values << row[0].toString();
    return values;
}

struct ScopeCase {
    // Passed to create() as the demo flag.
    bool demo;
    // Expected values of T.B ordered by A.
    QStringList rowsOfT;
};

class RowScopes : public ::testing::TestWithParam<std::tuple<Dialect, ScopeCase>> {};

TEST_P(RowScopes, DemoRowsOnlyInDemoInstallationsAndNoYearBeforeItIsAdded)
{
    const auto& [dialect, c] = GetParam();
    KV_SKIP_WITHOUT(dialect);
    ScratchDatabase scratch(dialect);
    auto connection = scratch.open();
    Schema schema;
    schema.addDefinition(Database::Application, "teste", ScopedRows);
    // No placeholder values are given, and Y's ${ANO} row belongs to the demo's yearly rows, so
    // create leaves Y empty either way.
    schema.create(*connection, Database::Application, {}, c.demo);
    EXPECT_EQ(column(*connection, "SELECT B FROM T ORDER BY A"), c.rowsOfT);
    EXPECT_TRUE(column(*connection, "SELECT B FROM Y").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Schema, RowScopes,
                         ::testing::Combine(::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                                            ::testing::Values(ScopeCase{false, {"todas"}},
                                                              ScopeCase{true, {"todas", "demo"}})));

TEST_P(SchemaOnEngine, YearlyRowsAreAddedOncePerYearAndKeepTheirChanges)
{
    KV_SKIP_WITHOUT(GetParam());
    ScratchDatabase scratch(GetParam());
    auto connection = scratch.open();
    Schema schema;
    schema.addDefinition(Database::Application, "teste", ScopedRows);
    schema.create(*connection, Database::Application, {}, true);
    // Adds Y's row for 2026, "2026:ano".
    schema.addMissingRows(*connection, Database::Application, kv::schema::RowScope::DemoYear, {{"ANO", "2026"}});
    connection->exec("UPDATE Y SET B = 'mudado' WHERE ANO = '2026'");
    // The key 2026 is already there, so the changed value "mudado" stays; 2027 is new and gets
    // "ano".
    schema.addMissingRows(*connection, Database::Application, kv::schema::RowScope::DemoYear, {{"ANO", "2026"}});
    schema.addMissingRows(*connection, Database::Application, kv::schema::RowScope::DemoYear, {{"ANO", "2027"}});
    EXPECT_EQ(column(*connection, "SELECT ANO || ':' || B FROM Y ORDER BY ANO"),
              QStringList({"2026:mudado", "2027:ano"}));
    // Only the yearly rows: the demo's other rows are not inserted again.
    EXPECT_EQ(column(*connection, "SELECT B FROM T ORDER BY A"), QStringList({"todas", "demo"}));
}

// A scratch database of a new demo installation of a definition of the
// test's own.
struct MadeFrom {
    // scratch is declared before connection, so it is built first and scratch.open() can be called
    // in the initializer; reordering the members would break this.
    MadeFrom(Dialect dialect, Database database, const char* text) : scratch(dialect), connection(scratch.open())
    {
        schema.addDefinition(database, "teste", QString::fromUtf8(text));
        // The last argument makes it a demo installation, so demo row blocks are inserted too.
        schema.create(*connection, database, {}, true);
    }
    ScratchDatabase scratch;
    std::shared_ptr<kv::db::Connection> connection;
    Schema schema;
};

// A new installation is made without what a step adds, and without the rows
// that wait for it; the step's shape of a table has its columns.
TEST_P(SchemaOnEngine, WhatAStepAddsAndItsRowsWaitForTheStep)
{
    KV_SKIP_WITHOUT(GetParam());
    MadeFrom made(GetParam(), Database::Application,
                  "table T\n  A int32 key\n  B text 5 step 3\n"
                  "table U step 3\n  A int32 key\n"
                  "rows T (A)\n  1\n"
                  "rows T (A, B)\n  2 | nova\n"
                  "demo rows U (A)\n  1\n");
    auto& connection = made.connection;
    const Schema& schema = made.schema;
    EXPECT_EQ(column(*connection, "SELECT A FROM T ORDER BY A"), QStringList({"1"}));
    EXPECT_FALSE(connection->columnExists("T", "B"));
    EXPECT_FALSE(connection->tableExists("U"));
    // The last step is the highest step named in the definition, here 3.
    EXPECT_EQ(schema.lastStep(), 3);
    // rows[1] fills B, which step 3 adds, and rows[2] fills U, which step 3 makes, so both wait;
    // rows[0] needs only A.
    EXPECT_TRUE(schema.waitsForStep(*schema.rows(Database::Application)[1]));
    EXPECT_TRUE(schema.waitsForStep(*schema.rows(Database::Application)[2]));
    EXPECT_FALSE(schema.waitsForStep(*schema.rows(Database::Application)[0]));

    connection->exec("DROP TABLE T");
    // Recreated with step 3, T has the column B that a new installation lacks.
    connection->exec(schema.createStatement(*schema.table(Database::Application, "T"), GetParam(), 3));
    EXPECT_TRUE(connection->columnExists("T", "B"));
}

// Rows a step adds wait for it even in a table every installation has; the
// step adds them, once, and nothing else adds them.
TEST_P(SchemaOnEngine, RowsOfAStepComeOnlyWithTheStep)
{
    KV_SKIP_WITHOUT(GetParam());
    MadeFrom made(GetParam(), Database::Application,
                  "table T\n  A int32 key\n  B text 5\n"
                  "rows T (A, B)\n  1 | velha\n"
                  "rows T (A, B) step 4\n  1 | nova\n  2 | passo\n");
    kv::db::Connection& connection = *made.connection;
    const Schema& schema = made.schema;
    EXPECT_TRUE(schema.waitsForStep(*schema.rows(Database::Application)[1]));
    // Installation rows skip the step 4 block, and key 1 already holds "velha", so nothing
    // changes.
    schema.addMissingRows(connection, Database::Application, kv::schema::RowScope::Installation, {});
    EXPECT_EQ(column(connection, "SELECT B FROM T ORDER BY A"), QStringList({"velha"}));
    // Step 3 has no rows of its own, so nothing is added.
    schema.addStepRows(connection, Database::Application, 3);
    EXPECT_EQ(column(connection, "SELECT B FROM T ORDER BY A"), QStringList({"velha"}));
    // Run twice: the second run finds both keys and adds nothing, so "passo" appears once.
    for (int run = 0; run < 2; ++run)
        schema.addStepRows(connection, Database::Application, 4);
    // A row whose key is there is left as it is.
    EXPECT_EQ(column(connection, "SELECT B FROM T ORDER BY A"), QStringList({"velha", "passo"}));
}

// The invoicing and accounting tables are the other applications': a new
// installation has them whole, and their rows wait for no step; a column's
// step is the version step that adds it to an older company's table.
TEST_P(SchemaOnEngine, OtherApplicationsTablesAreMadeWhole)
{
    KV_SKIP_WITHOUT(GetParam());
    // Invoicing is one of the other applications' databases, so B is made at once despite its step
    // 3.
    MadeFrom made(GetParam(), Database::Invoicing,
                  "table T\n  A int32 key\n  B text 5 step 3\n"
                  "demo rows T (A, B)\n  1 | demo\n");
    const Schema& schema = made.schema;
    EXPECT_TRUE(made.connection->columnExists("T", "B"));
    // The demo rows fill B, yet they do not wait for step 3, since the column is already there.
    EXPECT_FALSE(schema.waitsForStep(*schema.rows(Database::Invoicing)[0]));
    EXPECT_EQ(column(*made.connection, "SELECT B FROM T"), QStringList({"demo"}));
    const auto* table = schema.table(Database::Invoicing, "T");
    // Made alone (a step that makes the table again, a bench's company), as a
    // new installation has it.
    EXPECT_TRUE(schema.createStatement(*table, GetParam()).contains("B "));
    // With step 2, the table is as an older company's before step 3 added B; from step 3 on, B is
    // there.
    EXPECT_FALSE(schema.createStatement(*table, GetParam(), 2).contains("B "));
    EXPECT_TRUE(schema.createStatement(*table, GetParam(), 3).contains("B "));
}

// The final argument names each instance after its engine.
INSTANTIATE_TEST_SUITE_P(Engines, SchemaOnEngine, ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         engineTestName);

} // namespace
