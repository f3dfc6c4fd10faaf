/*
 * Gives a unit's version step the additions it may make to a company's databases, each checking
 * what exists first, so running a step again adds nothing already present. Tables, their indexes,
 * their columns and their rows come from the standard schema definition. A table is created with
 * its create statement at the context's step, then each of its index statements. Before each
 * change the table's name is written to tableBeingChanged, when given, so a refusal can name it.
 * The application database is m_db, and the others are the pairs given at construction; the
 * methods that walk every database visit the others first and the application database last.
 */
#include "shell/VersionStepContext.h"

#include "shell/Subsystems.h"

#include "schema/DemoInstallation.h"

namespace kv::shell {

VersionStepContext::VersionStepContext(db::Connection& application, const LoginState& state, int step,
                                       QString* tableBeingChanged, OtherDatabases otherDatabases)
    : m_db(application), m_state(state), m_step(step), m_tableBeingChanged(tableBeingChanged),
      m_otherDatabases(std::move(otherDatabases))
{
}

// Looks only in the application database's definition: a name it lacks, or a table already there,
// does nothing and names no table.
void VersionStepContext::createTable(const QString& name)
{
    const schema::Schema& definition = schema::Schema::standard();
    const schema::Table* table = definition.table(schema::Database::Application, name);
    if (!table || m_db.tableExists(name))
        return;
    if (m_tableBeingChanged)
        *m_tableBeingChanged = name;
    m_db.exec(definition.createStatement(*table, m_db.dialect(), m_step));
    for (const QString& index : definition.indexStatements(*table))
        m_db.exec(index);
}

void VersionStepContext::addDeclaredAdditions()
{
    const schema::Schema& definition = schema::Schema::standard();
    // The pairs are copied and the application database appended, so the others are handled first
    // and the application database last.
    std::vector<std::pair<schema::Database, db::Connection*>> databases = m_otherDatabases;
    databases.emplace_back(schema::Database::Application, &m_db);
    for (const auto& [database, connection] : databases) {
        QStringList created;
        // First pass: only tables whose own step is this one. A table declared at step 4 is
        // created while running step 4, with its columns up to 4, and is left alone at any other
        // step.
        for (const schema::Table* table : definition.tables(database))
            if (table->step == m_step && !connection->tableExists(table->name)) {
                if (m_tableBeingChanged)
                    *m_tableBeingChanged = table->name;
                connection->exec(definition.createStatement(*table, connection->dialect(), m_step));
                for (const QString& index : definition.indexStatements(*table))
                    connection->exec(index);
                // Only the tables this pass made are listed, and demo rows go only to these.
                created << table->name;
            }
        // A table the company's other applications keep may be one an older
        // company lacks: it gets the column where it has the table (a step
        // that makes such a table makes it with the column).
        for (const schema::Table* table : definition.tables(database))
            if (table->step < m_step
                && (!schema::Schema::keptByOtherApplications(*table) || connection->tableExists(table->name)))
                for (const schema::Column& column : table->columns)
                    if (column.step == m_step)
                        addColumn(database, table->name, column.name, column.type, column.size);
        // The demo company finds its reference rows in what the step made,
        // as a new demo installation finds them in what it was made with.
        if (!created.isEmpty() && demoCompany()) {
            // Demo reference rows for the tables just created, and only in a company whose users
            // include the demo user.
            definition.addMissingRows(*connection, database, schema::RowScope::Demo, {}, created);
            // Year rows need a valid login date; its year is written as four digits padded with
            // zeros, so year 987 gives ANO "0987" and 2024 gives "2024".
            if (m_state.WData.isValid())
                definition.addMissingRows(
                    *connection, database, schema::RowScope::DemoYear,
                    {{QStringLiteral("ANO"), QStringLiteral("%1").arg(m_state.WData.year(), 4, 10, QLatin1Char('0'))}},
                    created);
        }
    }
}

void VersionStepContext::addDeclaredRows()
{
    const schema::Schema& definition = schema::Schema::standard();
    std::vector<std::pair<schema::Database, db::Connection*>> databases = m_otherDatabases;
    databases.emplace_back(schema::Database::Application, &m_db);
    for (const auto& [database, connection] : databases)
        definition.addStepRows(*connection, database, m_step);
}

bool VersionStepContext::rowExists(const QString& table, const QString& keyColumn, const QVariant& key)
{
    // Table and column names are put into the statement text and the key is bound as :KEY; any
    // count above zero means the row is there.
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :KEY").arg(table, keyColumn), {{"KEY", key}})
               .toInt()
           > 0;
}

bool VersionStepContext::demoCompany()
{
    // Asks the application database only, whatever other databases the context holds.
    return rowExists(QStringLiteral("UTILIZADORES"), QStringLiteral("NRO"), schema::DemoInstallation::user());
}

void VersionStepContext::createMissingTables(const QStringList& names)
{
    const schema::Schema& definition = schema::Schema::standard();
    // One list may mix tables of different databases: a name is created only where that database's
    // definition has it and the table is missing.
    auto create = [&](db::Connection& connection, schema::Database database) {
        for (const QString& name : names)
            if (definition.table(database, name) && !connection.tableExists(name)) {
                if (m_tableBeingChanged)
                    *m_tableBeingChanged = name;
                const schema::Table& table = *definition.table(database, name);
                connection.exec(definition.createStatement(table, connection.dialect(), m_step));
                for (const QString& index : definition.indexStatements(table))
                    connection.exec(index);
            }
    };
    // Other databases first, then the application database, the same order as the declared
    // additions.
    for (const auto& [database, connection] : m_otherDatabases)
        create(*connection, database);
    create(m_db, schema::Database::Application);
}

db::Connection* VersionStepContext::companyDatabase(schema::Database database)
{
    // The application database is always available; another is the first pair given for it, and
    // nullptr when none was given.
    if (database == schema::Database::Application)
        return &m_db;
    for (const auto& [given, connection] : m_otherDatabases)
        if (given == database)
            return connection;
    return nullptr;
}

bool VersionStepContext::addColumn(schema::Database database, const QString& table, const QString& column,
                                   db::FieldType type, int size)
{
    db::Connection* connection = companyDatabase(database);
    // Returns false without naming a table when the database was not given or the column exists;
    // the column type text comes from schema::sqlType for the connection's dialect and the given
    // size.
    if (!connection || connection->columnExists(table, column))
        return false;
    if (m_tableBeingChanged)
        *m_tableBeingChanged = table;
    connection->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                         .arg(table, column, schema::sqlType(type, size, connection->dialect())));
    return true;
}

void VersionStepContext::createMissingIndexes(const QString& name)
{
    const schema::Schema& definition = schema::Schema::standard();
    const schema::Table* table = definition.table(schema::Database::Application, name);
    // Only for a table the definition knows and the application database already holds; a missing
    // table is left to createTable, which adds its indexes itself.
    if (!table || !m_db.tableExists(name))
        return;
    if (m_tableBeingChanged)
        *m_tableBeingChanged = name;
    for (const QString& index : definition.indexStatements(*table))
        m_db.exec(index);
}

} // namespace kv::shell
