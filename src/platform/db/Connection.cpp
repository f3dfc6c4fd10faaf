#include "platform/db/Connection.h"

#include "platform/db/engine/NativeConnection.h"
#include "platform/db/engine/PgConnection.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::db {

struct Connection::Impl {
    ConnectionSettings settings;
    QString qtName;
    std::unique_ptr<NativeConnection> native;
    int transactionDepth = 0;

    ~Impl()
    {
        native.reset();
        if (!qtName.isEmpty()) {
            {
                QSqlDatabase db = QSqlDatabase::database(qtName, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(qtName);
        }
    }

    long long exec(const QString& sql, const Params& params = {})
    {
        const NamedSql named(sql, settings.dialect);
        return native->exec(named, named.bind(params));
    }

    // Ends the transaction or savepoint whose depth was just given up, its
    // changes undone. A transaction the server lost with the connection has
    // nothing left to undo there: it ends here, and the connection may be
    // made again.
    void rollbackTo(int depth)
    {
        if (native->transactionLost()) {
            if (depth == 0)
                native->forgetLostTransaction();
            return;
        }
        exec(depth == 0 ? QStringLiteral("ROLLBACK")
                        : QStringLiteral("ROLLBACK TO SAVEPOINT kv_sp_%1; RELEASE SAVEPOINT kv_sp_%1").arg(depth));
    }
};

namespace {

// Every refusal of a file reaches the log with the file and what was found,
// whether or not the system said why: the user's box may be long closed when
// someone reads why the program would not open.
[[noreturn]] void refuseFile(const ConnectionSettings& settings, const QString& what, const QString& detail = {})
{
    const QString file = QStringLiteral("ficheiro %1").arg(settings.database);
    throw DbError(DbError::Kind::Connection, QStringLiteral("A base de dados «%1» %2").arg(settings.alias, what),
                  detail.isEmpty() ? file : file + QStringLiteral(": ") + detail);
}

[[noreturn]] void damaged(const ConnectionSettings& settings, const QString& how)
{
    refuseFile(settings,
               QStringLiteral("está danificada: o ficheiro «%1» %2.\n"
                              "Reponha-o a partir de uma cópia de segurança ou contacte o seu Gestor de Sistema.")
                   .arg(settings.database, how));
}

quint32 bigEndian(const unsigned char* bytes, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// An installation's database file as SQLite must find it: SQLite takes an
// empty file for an empty database and writes to it, opens a file it may not
// write read-only without a word, and tells of a damaged or forbidden file
// only at the first statement, in words no user reads. The file is looked at
// first, so the user is told which of these it is.
void checkDatabaseFile(const ConnectionSettings& settings)
{
    const QByteArray path = QFile::encodeName(settings.database);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM)
            refuseFile(settings,
                       QStringLiteral("não pode ser aberta: não há permissão para chegar ao ficheiro «%1» "
                                      "(a pasta onde está não o deixa ler).")
                           .arg(settings.database),
                       QString::fromLocal8Bit(strerror(error)));
        if (error == ENOENT || error == ENOTDIR)
            refuseFile(settings, QStringLiteral("não existe: falta o ficheiro «%1».").arg(settings.database));
        refuseFile(settings,
                   QStringLiteral("não pode ser aberta: o ficheiro «%1» não pôde ser lido.").arg(settings.database),
                   QString::fromLocal8Bit(strerror(error)));
    }
    if (!S_ISREG(info.st_mode))
        damaged(settings, QStringLiteral("não é um ficheiro de base de dados"));

    unsigned char header[100] = {};
    qint64 headerSize = 0;
    {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == EACCES || error == EPERM)
                refuseFile(settings,
                           QStringLiteral("não pode ser aberta: não há permissão para ler o ficheiro «%1».")
                               .arg(settings.database),
                           QString::fromLocal8Bit(strerror(error)));
            refuseFile(settings,
                       QStringLiteral("não pode ser aberta: o ficheiro «%1» não pôde ser lido.").arg(settings.database),
                       QString::fromLocal8Bit(strerror(error)));
        }
        ssize_t got = 0;
        while (headerSize < qint64(sizeof header)
               && (got = ::read(fd, header + headerSize, sizeof header - std::size_t(headerSize))) > 0)
            headerSize += got;
        ::close(fd);
    }
    if (info.st_size == 0)
        damaged(settings, QStringLiteral("está vazio"));
    if (headerSize < qint64(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0)
        damaged(settings, QStringLiteral("não é uma base de dados"));
    const quint32 pageSize = bigEndian(header + 16, 2) == 1 ? 65536 : bigEndian(header + 16, 2);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        damaged(settings, QStringLiteral("não é uma base de dados"));
    // The page count in the header holds when the change counter beside it
    // says so. While another program has the database open its log file may
    // be writing pages back, the header first: the size is then not compared.
    const quint32 pages = bigEndian(header + 28, 4);
    const bool countValid = pages > 0 && bigEndian(header + 24, 4) == bigEndian(header + 92, 4);
    const QFileInfo log(settings.database + QStringLiteral("-wal"));
    const bool logInUse = log.exists() && log.size() > 0;
    if (info.st_size < qint64(pageSize) || (countValid && !logInUse && info.st_size < qint64(pages) * pageSize))
        damaged(settings, QStringLiteral("está incompleto (foi cortado)"));

    // Writing: the file, and its folder for the journal files beside it.
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        refuseFile(
            settings,
            QStringLiteral("só pode ser lida: não há permissão para escrever no ficheiro «%1».").arg(settings.database),
            QString::fromLocal8Bit(strerror(error)));
    }
    ::close(fd);
    const QString folder = QFileInfo(settings.database).absolutePath();
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0
        && (errno == EACCES || errno == EPERM || errno == EROFS))
        refuseFile(settings,
                   QStringLiteral("só pode ser lida: não há permissão para escrever na pasta «%1», onde a base de "
                                  "dados guarda o seu diário.")
                       .arg(folder));
}

[[noreturn]] void refuse(const ConnectionSettings& settings, const QString& driverText)
{
    throw DbError(DbError::Kind::Connection, connectionRefusal(settings, driverText), driverText);
}

} // namespace

int lockWaitMs()
{
    bool ok = false;
    const int configured = qEnvironmentVariableIntValue("KV_DB_LOCK_WAIT_MS", &ok);
    return ok && configured >= 0 ? configured : 10000;
}

std::shared_ptr<Connection> Connection::open(const ConnectionSettings& settings)
{
    static QAtomicInt counter;
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    const bool sqlite = settings.dialect == Dialect::Sqlite;
    if (sqlite && settings.mustExist)
        checkDatabaseFile(settings);

    const QString name = QStringLiteral("kv_db_%1_%2").arg(counter.fetchAndAddRelaxed(1) + 1).arg(settings.alias);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
        impl->qtName = name;
        if (!db.isValid())
            refuse(settings, QStringLiteral("O controlador %1 não está instalado.").arg(db.driverName()));
        db.setDatabaseName(settings.database);
        if (!sqlite) {
            db.setHostName(settings.host);
            db.setPort(settings.port);
            db.setUserName(settings.user);
            db.setPassword(settings.password);
            db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        }
        if (!db.open())
            refuse(settings, db.lastError().text());
        NativeConnection::checkDriverLibrary(settings.dialect, db.driver(), settings.alias);
        impl->native = NativeConnection::create(settings.dialect, db.driver()->handle(), settings.alias);
        impl->native->setDatabaseName(settings.database);
    }

    std::shared_ptr<Connection> connection(new Connection(std::move(impl)));
    try {
        if (sqlite) {
            // Readers do not block writers of other connections under WAL: a
            // dataset still reading on one workstation must not stop another's
            // apply. A file that cannot take it (read-only folder) keeps its journal.
            try {
                connection->query(QStringLiteral("PRAGMA journal_mode = WAL"));
            } catch (const DbError&) {
            }
        } else {
            connection->exec(QStringLiteral("SET client_min_messages = warning"));
            const QString collation = sql::textCollation(Dialect::Postgres);
            if (!connection
                     ->scalar(QStringLiteral("SELECT 1 FROM pg_collation WHERE collname = :NAME"),
                              {{QStringLiteral("NAME"), collation}})
                     .isValid()) {
                try {
                    connection->exec(QStringLiteral("CREATE COLLATION IF NOT EXISTS %1 (provider = icu, "
                                                    "locale = 'pt-PT-u-ks-level2', deterministic = false)")
                                         .arg(collation));
                } catch (const DbError&) {
                    // Without the right to create it the schema cannot use it either;
                    // the DDL that names it reports that clearly.
                }
            }
        }
    } catch (const DbError& e) {
        refuse(settings, e.driverText().isEmpty() ? e.text() : e.driverText());
    }
    connection->d->native->sessionReady();
    return connection;
}

Connection::Connection(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

Connection::~Connection() = default;

const ConnectionSettings& Connection::settings() const { return d->settings; }

long long Connection::exec(const QString& sql, const Params& params) { return d->exec(sql, params); }

QueryResult Connection::query(const QString& sql, const Params& params)
{
    const NamedSql named(sql, d->settings.dialect);
    return d->native->query(named, named.bind(params));
}

QVariant Connection::scalar(const QString& sql, const Params& params)
{
    const QueryResult result = query(sql, params);
    if (result.rows.empty() || result.rows.front().empty())
        return {};
    return result.rows.front().front();
}

bool Connection::tableExists(const QString& table)
{
    const QString sql =
        dialect() == Dialect::Sqlite
            ? QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND name = :T COLLATE NOCASE")
            : QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                             "AND lower(table_name) = lower(:T)");
    return scalar(sql, {{QStringLiteral("T"), table}}).isValid();
}

bool Connection::columnExists(const QString& table, const QString& column)
{
    const QString sql =
        dialect() == Dialect::Sqlite
            ? QStringLiteral("SELECT 1 FROM pragma_table_info(:T) WHERE name = :C COLLATE NOCASE")
            : QStringLiteral("SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
                             "AND lower(table_name) = lower(:T) AND lower(column_name) = lower(:C)");
    return scalar(sql, {{QStringLiteral("T"), table}, {QStringLiteral("C"), column}}).isValid();
}

QHash<QString, QStringList> Connection::tableColumns(const QStringList& only)
{
    const bool postgres = dialect() == Dialect::Postgres;
    if (!postgres && !only.isEmpty()) {
        // One cached statement run for each table: dearer for the engine is
        // the join below over the catalogue with its sort, which every login
        // paid for the few dozen tables its data modules write to.
        QHash<QString, QStringList> tables;
        for (const QString& table : only) {
            QStringList columns;
            for (const std::vector<QVariant>& row :
                 query(QStringLiteral("SELECT name FROM pragma_table_info(:TABLE) ORDER BY cid"), {{"TABLE", table}})
                     .rows)
                columns << row[0].toString();
            if (!columns.isEmpty())
                tables.insert(table.toUpper(), columns);
        }
        return tables;
    }
    QString sql = postgres ? QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                                            "WHERE table_schema = current_schema()")
                           : QStringLiteral("SELECT m.name, c.name FROM sqlite_master m, pragma_table_info(m.name) c "
                                            "WHERE m.type IN ('table', 'view')");
    Params params;
    if (!only.isEmpty()) {
        QStringList names;
        for (int i = 0; i < only.size(); ++i) {
            params.set(QStringLiteral("t%1").arg(i), only[i].toUpper());
            names << QStringLiteral(":t%1").arg(i);
        }
        sql += QStringLiteral(" AND UPPER(%1) IN (%2)")
                   .arg(postgres ? QStringLiteral("table_name") : QStringLiteral("m.name"), names.join(u','));
    }
    sql +=
        postgres ? QStringLiteral(" ORDER BY table_name, ordinal_position") : QStringLiteral(" ORDER BY m.name, c.cid");
    QHash<QString, QStringList> tables;
    for (const std::vector<QVariant>& row : query(sql, params).rows) {
        const QString column = row[1].toString();
        tables[row[0].toString().toUpper()].append(postgres ? pgColumnName(column) : column);
    }
    return tables;
}

bool Connection::inTransaction() const { return d->transactionDepth > 0; }

NativeConnection& Connection::native() { return *d->native; }

// Nested transactions become savepoints, so a write sequence of the core can
// include an apply of cached updates, which opens its own transaction.
// On SQLite a transaction that will write takes the write lock as it begins:
// one that read first and wrote later would fail at once ("database is
// locked") when another workstation committed in between, without the busy
// timeout ever applying; taken up front, workstations wait their turn instead.
Transaction::Transaction(Connection& connection, TransactionMode mode) : m_connection(connection)
{
    auto& d = *connection.d;
    const bool immediate = mode == TransactionMode::Write && d.settings.dialect == Dialect::Sqlite;
    d.exec(d.transactionDepth == 0 ? (immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"))
                                   : QStringLiteral("SAVEPOINT kv_sp_%1").arg(d.transactionDepth));
    ++d.transactionDepth;
    d.native->transactionBegun();
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (!m_open)
        throw DbError(DbError::Kind::State, QStringLiteral("A transação já terminou."));
    auto& d = *m_connection.d;
    m_open = false;
    --d.transactionDepth;
    try {
        d.exec(d.transactionDepth == 0 ? QStringLiteral("COMMIT")
                                       : QStringLiteral("RELEASE SAVEPOINT kv_sp_%1").arg(d.transactionDepth));
    } catch (...) {
        d.native->transactionEnded(false);
        try {
            d.rollbackTo(d.transactionDepth);
        } catch (...) {
        }
        throw;
    }
    d.native->transactionEnded(true);
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    auto& d = *m_connection.d;
    m_open = false;
    --d.transactionDepth;
    d.native->transactionEnded(false);
    d.rollbackTo(d.transactionDepth);
}

void Connection::checkFile(int budgetMs) { d->native->checkFile(budgetMs); }

} // namespace kv::db
