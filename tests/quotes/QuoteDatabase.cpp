#include "quotes/QuoteDatabase.h"

#include "schema/Schema.h"

#include <QCoreApplication>

namespace kv::quotes::test {

namespace {

// What the program's version steps add to a new installation's application
// database (the subcontract table, the quote row's subcontract totals, ...),
// as the definition declares it.
void addVersionStepColumns(kv::db::Connection& db)
{
    const kv::schema::Schema& definition = kv::schema::Schema::standard();
    for (const kv::schema::Table* table : definition.tables(kv::schema::Database::Application)) {
        if (table->step > 0) {
            if (!db.tableExists(table->name))
                db.exec(definition.createStatement(*table, db.dialect(), definition.lastStep()));
            continue;
        }
        for (const kv::schema::Column& column : table->columns)
            if (column.step > 0 && !db.columnExists(table->name, column.name))
                db.exec(
                    QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                        .arg(table->name, column.name, kv::schema::sqlType(column.type, column.size, db.dialect())));
    }
}

} // namespace

QuoteDatabase::QuoteDatabase(kv::db::Dialect dialect)
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "kv_quotes_db_tests";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv); // lives for the whole test binary
    }
    if (!kv::test::engineAvailable(dialect))
        return;
    m_database.emplace(dialect, QStringLiteral("quotes"));
    m_connection = m_database->open(QStringLiteral("BDESPECIF01"));
    kv::schema::Schema::standard().create(*m_connection, kv::schema::Database::Application);
    addVersionStepColumns(*m_connection);
}

QuoteDatabase::~QuoteDatabase()
{
    m_connection.reset();
    m_database.reset();
}

} // namespace kv::quotes::test
