#include "shell/DatabaseCheck.h"

#include "platform/db/DbError.h"

#include <QSet>

namespace kv::shell {
namespace {

// The application database's tables the login reads at every version.
const QStringList& loginTables()
{
    static const QStringList tables{"UTILIZADORES", "APLICACAOCAP", "APLICACAOMST",
                                    "APLICACAODET", "PARAMTMP",     "ORCPARGER"};
    return tables;
}

// The tables and views by their upper-case names: the names alone, as the
// login needs no column and reading every table's columns costs it time.
QSet<QString> tablesOf(db::Connection& connection)
{
    const QString sql = connection.dialect() == db::Dialect::Sqlite
                            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')")
                            : QStringLiteral("SELECT table_name FROM information_schema.tables "
                                             "WHERE table_schema = current_schema()");
    QSet<QString> names;
    for (const std::vector<QVariant>& row : connection.query(sql).rows)
        names.insert(row[0].toString().toUpper());
    return names;
}

// Logged with where the database is, as every refusal of a database is.
[[noreturn]] void damaged(const db::Connection& connection, const QString& what)
{
    throw db::DbError(
        db::DbError::Kind::Connection,
        QStringLiteral("A base de dados «%1» está danificada: %2 %3.\n"
                       "Reponha-a a partir de uma cópia de segurança ou contacte o seu Gestor de Sistema.")
            .arg(connection.alias(), DatabaseCheck::where(connection), what),
        DatabaseCheck::where(connection) + QStringLiteral(": ") + what);
}

QStringList missing(const QSet<QString>& present, const QStringList& wanted)
{
    QStringList absent;
    for (const QString& table : wanted)
        if (!present.contains(table.toUpper()))
            absent << table;
    return absent;
}

QStringList definitionTables(schema::Database database)
{
    QStringList names;
    for (const schema::Table* table : schema::Schema::standard().tables(database))
        names << table->name;
    return names;
}

// A company database the program cannot write in now stops the login: a
// program that went on would fail at the first form that saves.
void checkWritable(db::Connection& connection)
{
    if (connection.dialect() == db::Dialect::Postgres) {
        if (connection.scalar(QStringLiteral("SHOW transaction_read_only")).toString() == QLatin1String("on"))
            throw db::DbError(db::DbError::Kind::Connection,
                              QStringLiteral("A base de dados «%1» só pode ser lida: %2 não aceita alterações.")
                                  .arg(connection.alias(), DatabaseCheck::where(connection)),
                              DatabaseCheck::where(connection) + QStringLiteral(": transaction_read_only"));
        return;
    }
    // The write lock, taken and given back: another program that keeps it
    // (a transaction left open, an exclusive lock) is waited for as long as
    // any write would wait, then named.
    try {
        db::Transaction probe(connection, db::TransactionMode::Write);
        probe.rollback();
    } catch (const db::DbError& error) {
        if (error.kind() != db::DbError::Kind::Busy)
            throw;
        throw db::DbError(db::DbError::Kind::Busy,
                          QStringLiteral("A base de dados «%1» está bloqueada por outro programa ou posto de trabalho, "
                                         "que não deixa gravar nela (%2). Tente de novo quando esse programa "
                                         "terminar o que está a fazer.")
                              .arg(connection.alias(), DatabaseCheck::where(connection)),
                          error.driverText());
    }
}

} // namespace

QString DatabaseCheck::where(const db::Connection& connection)
{
    const db::ConnectionSettings& s = connection.settings();
    if (s.dialect == db::Dialect::Sqlite)
        return QStringLiteral("o ficheiro «%1»").arg(s.database);
    return QStringLiteral("a base de dados «%1» do servidor «%2»").arg(s.database, s.host);
}

void DatabaseCheck::beforeLogin(db::Connection& connection, schema::Database database)
{
    // A file damaged in the middle opens and reads as any other until a form
    // reads the damaged table: its pages are looked at first, within a time
    // that a large file does not make the login wait past.
    connection.checkFile(FileCheckMs);
    const QSet<QString> present = tablesOf(connection);
    const QStringList definition = definitionTables(database);
    if (missing(present, definition).size() == definition.size())
        damaged(connection, QStringLiteral("não tem as tabelas desta base de dados"));
    QStringList needed;
    if (database == schema::Database::General)
        needed = definition;
    else if (database == schema::Database::Application)
        needed = loginTables();
    const QStringList absent = missing(present, needed);
    if (!absent.isEmpty())
        damaged(connection, QStringLiteral("não tem as tabelas %1").arg(absent.join(QStringLiteral(", "))));
    if (database != schema::Database::General)
        checkWritable(connection);
}

void DatabaseCheck::atProgramVersion(db::Connection& connection, schema::Database database, const QString& version)
{
    const QStringList absent = missing(tablesOf(connection), definitionTables(database));
    if (!absent.isEmpty())
        damaged(connection, QStringLiteral("não tem as tabelas %1, que a versão %2 tem")
                                .arg(absent.join(QStringLiteral(", ")), version));
}

} // namespace kv::shell
