#pragma once

#include "shell/LoginState.h"

#include "platform/db/Connection.h"
#include "platform/db/FieldDef.h"
#include "schema/Schema.h"

#include <utility>
#include <vector>

#include <QString>
#include <QVariant>

namespace kv::shell {

// What a unit's version step works with: the company's application
// database inside the step's transaction, the login, and the additions that
// leave alone what already exists.
class VersionStepContext {
public:
    using OtherDatabases = std::vector<std::pair<schema::Database, db::Connection*>>;

    // `tableBeingChanged`, when given, is told each table a step alters, so a
    // refusal because another workstation holds it can name it.
    // `step` is the version step being run: the tables it creates have the
    // columns the definition gives them up to that step.
    VersionStepContext(db::Connection& application, const LoginState& state, int step,
                       QString* tableBeingChanged = nullptr, OtherDatabases otherDatabases = {});

    db::Connection& db() { return m_db; }
    const LoginState& state() const { return m_state; }
    int step() const { return m_step; }

    // Brings what the definition says this step adds to every company
    // database given: the tables of the step that are missing (with their
    // indexes and, in the demo company, their demo rows), then the step's
    // columns that a table lacks (a table of another application's only
    // where the company has it). Runs before the units' code of the step.
    void addDeclaredAdditions();
    // The rows the definition says this step adds ("rows T (...) step N")
    // whose key a company database given lacks. Runs after the units' code
    // of the step, which may first move what older rows of the table meant.
    void addDeclaredRows();

    // Creates an application table of the definition that is missing.
    void createTable(const QString& name);
    bool rowExists(const QString& table, const QString& keyColumn, const QVariant& key);
    // True for the demo company of a demo installation (its users include the
    // demo user), where a step may add demo rows to what it creates.
    bool demoCompany();
    // Creates the tables of the definition that a company database (the
    // application's and the others given) does not hold yet; a name is
    // looked for only in the databases whose definition has it.
    void createMissingTables(const QStringList& names);
    // Creates the secondary indexes the definition gives an application
    // table that an older version created without them.
    void createMissingIndexes(const QString& table);

    // The company's database `database`: the application's, or one the
    // update was given; nullptr otherwise.
    db::Connection* companyDatabase(schema::Database database);
    // Adds a column to a table of a company database that lacks it; true
    // when it was added, false when it was there (or the database was not given).
    bool addColumn(schema::Database database, const QString& table, const QString& column, db::FieldType type,
                   int size = 0);

private:
    db::Connection& m_db;
    const LoginState& m_state;
    int m_step;
    QString* m_tableBeingChanged;
    OtherDatabases m_otherDatabases;
};

} // namespace kv::shell
