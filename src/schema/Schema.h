#pragma once

#include "platform/db/Connection.h"
#include "platform/db/FieldDef.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace kv::schema {

// The four databases of an installation: the general one and, per company,
// the application, invoicing and accounting databases.
enum class Database { General, Application, Invoicing, Accounting };

const std::vector<Database>& allDatabases();
QString databaseKey(Database database); // "general", "application", "invoicing", "accounting"

struct Column {
    QString name;
    kv::db::FieldType type = kv::db::FieldType::Text;
    int size = 0; // declared characters of a Text column
    bool key = false; // part of the primary key
    // A float column's digits and the decimals among them ("float 7 4"),
    // 0 when undeclared: what the forms accept, the engine storing a double.
    int digits = 0;
    int decimals = 0;
    // The version step that adds the column to a table made before it ("step
    // 5"), 0 for a column the table was made with.
    int step = 0;
};

// A secondary index: the lookups that filter and order on its columns read
// only the rows they show.
struct Index {
    QString name;
    QStringList columns;
};

struct Table {
    QString name;
    Database database = Database::Application;
    QString subsystem; // the definition file it comes from ("costing", "shell", ...)
    std::vector<Column> columns;
    std::vector<Index> indexes;
    // The version step that creates the table ("table NAME step 4"), 0 for a
    // table every new installation is made with.
    int step = 0;

    const Column* column(const QString& name) const; // without regard to case
    QStringList keyColumns() const;
};

// Which installations hold a row set: every one, or only demo installations,
// either once or once per working year (its rows then name the year "${ANO}").
enum class RowScope { Installation, Demo, DemoYear };

// Rows that a fresh installation holds. Values are text as written in the
// definition; "${NAME}" takes the value of a placeholder and NULL is null.
struct RowSet {
    QString table;
    Database database = Database::Application;
    QStringList columns;
    std::vector<QStringList> values;
    QString origin; // file and line, for messages
    RowScope scope = RowScope::Installation;
    // The version step that adds the rows ("rows T (A, B) step 4"), after
    // its units' code, 0 for rows every new installation is made with.
    int step = 0;
};

// A definition that cannot be read, or rows that do not fit their table.
class SchemaError : public std::runtime_error {
public:
    explicit SchemaError(const QString& text);
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The one schema definition of the system, written in a neutral form (the
// *.ddl files of ddl/<database>/, one per owning subsystem) and turned into
// each engine's DDL.
//
//   table PAPEIS                 -- comments run from "--" to the end of the line,
//                                -- except on a row's values, where only whole lines are comments
//     CODIGO     int16 key
//     DESIGNACAO text 40
//     PRECO      float
//     index PAPEIS_NOME (DESIGNACAO, CODIGO)     -- a secondary index
//   rows TIPOTAB (CODIGO, DESIGNACAO)
//     1 | Máquinas
//   demo rows UTILIZADORES (NRO, PASSWOR)        -- demo installations only
//     ${UTIL} | ${PASSWOR}
//   demo yearly rows ENCPARGER (ANO, ENCNRO1)    -- and once per working year
//     ${ANO} | 0
//
//   table SUBCONTRATO step 4     -- made by version step 4, with its columns
//     CODIGO int32 key
//   table WORKORDFAB
//     PLCOMPRI2 float step 5      -- added by version step 5
//   rows TIPOTAB (CODIGO, DESIGNACAO) step 4   -- added by version step 4
//
// Types: text N, memo, int16, int32, int64, float (or "float DIGITS
// DECIMALS": the digits a value may have, decimals among them), datetime, blob. Values
// are separated by "|"; a date-time is written 2024-02-29 or 2024-02-29T10:30.
//
// What a version step adds carries its step: a new installation is made
// without it, and every company database, new or older, gets it when that
// step runs; rows of a table or column a step adds wait for it. The tables
// the company's other applications keep (the invoicing and accounting
// databases') are made as those applications make them today: a new
// installation has every column, and a column's step says which version step
// adds it to an older company's table, where that table exists.
//
// Row blocks are most of the text and only building an installation or a
// version step wants them: they are read and checked the first time rows are
// wanted, and their faults are reported then, with their file and line.
class Schema {
public:
    // The definition compiled into the program (its tables made by the
    // build, see CompiledSchema).
    static const Schema& standard();

    Schema() = default;
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;
    // Adds the definition text of one subsystem's file; throws SchemaError
    // for its tables at once, for its rows when rows are first wanted.
    void addDefinition(Database database, const QString& subsystem, const QString& text, const QString& origin = {});

    std::vector<const Table*> tables(Database database) const;
    const Table* table(Database database, const QString& name) const;
    // The highest version step the definition names (1 at least): the
    // version its tables and columns are at.
    int lastStep() const;
    // The text of the version a step reaches: 4 -> "01.004".
    static QString versionText(int step);
    std::vector<const RowSet*> rows(Database database) const;
    std::vector<const RowSet*> rows(Database database, RowScope scope) const;

    // CREATE TABLE statements of a database, each followed by its table's
    // CREATE INDEX statements, in definition order.
    // A new installation's: without what version steps add to this
    // program's own tables.
    QStringList createStatements(Database database, kv::db::Dialect dialect) const;
    // The table as a new installation makes it: this program's own without
    // what version steps add, the other applications' whole.
    QString createStatement(const Table& table, kv::db::Dialect dialect) const;
    // The table as version step `step` leaves it: with the columns of that
    // step and the ones before.
    QString createStatement(const Table& table, kv::db::Dialect dialect, int step) const;
    // CREATE INDEX statements of one table.
    QStringList indexStatements(const Table& table) const;

    // Creates the tables of `database` and inserts the rows of every
    // installation, and with `demo` those of demo installations too (not the
    // yearly ones), all in one transaction; placeholders fill "${NAME}"
    // values. Throws SchemaError for rows that do not fit and
    // kv::db::DbError for what the engine refuses.
    void create(kv::db::Connection& connection, Database database, const QHash<QString, QVariant>& placeholders = {},
                bool demo = false) const;

    // Inserts the rows of `scope` whose key `database` does not hold yet, in
    // one transaction; rows already there are left as they are, and so are
    // the rows of a table or column the database does not have yet. With
    // `tables`, only the rows of those tables.
    void addMissingRows(kv::db::Connection& connection, Database database, RowScope scope,
                        const QHash<QString, QVariant>& placeholders, const QStringList& tables = {}) const;

    // Throws SchemaError when a row set cannot be read or names a table or
    // column that no definition has.
    void checkRows() const;

    // True for rows a version step adds, or of a table or column a step adds
    // to this program's own tables: a new installation is made without them,
    // the step brings them.
    bool waitsForStep(const RowSet& rows) const;
    // True for the tables of the company's other applications: those of the
    // invoicing and accounting databases.
    static bool keptByOtherApplications(const Table& table);

    // Inserts the rows that version step `step` adds to `database` whose key
    // the database does not hold yet, in one transaction.
    void addStepRows(kv::db::Connection& connection, Database database, int step) const;

private:
    // A row block as written: its definition's text (shared, not copied)
    // from the header line up to the next block.
    struct WrittenRows {
        Database database = Database::Application;
        QString text;
        QString source;
        int headerLine = 0; // counted from 0
        qsizetype begin = 0;
        qsizetype end = 0;
        // Where the text is read from when it is first wanted, when the
        // block came from the definition compiled by the build.
        QString resource;
    };
    friend class CompiledSchema;

    void insertRows(kv::db::Connection& connection, const RowSet& rows, const QHash<QString, QVariant>& placeholders,
                    bool skipExisting) const;
    // Reads and checks the row blocks not read yet; throws SchemaError and
    // then keeps them unread.
    void readRows() const;

    std::vector<Table> m_tables;
    mutable std::mutex m_rowsLock; // held while row blocks are read
    mutable std::vector<WrittenRows> m_written;
    mutable std::vector<RowSet> m_rows;
};

// Column type of a field type on an engine; text types carry the collation
// that makes them compare without regard to case.
QString sqlType(kv::db::FieldType type, int size, kv::db::Dialect dialect);

} // namespace kv::schema
