#include "platform/db/engine/NativeConnection.h"

#include "platform/db/DbError.h"
#include "platform/db/engine/PgApi.h"
#include "platform/db/engine/PgConnection.h"
#include "platform/db/engine/SqliteConnection.h"

#include <QDateTime>
#include <algorithm>
#include <dlfcn.h>
#include <sqlite3.h>

namespace kv::db {

long long NativeStatement::execute(const std::vector<QVariant>& values)
{
    m_connection.ensureConnected();
    m_connection.finishReaders();
    const long long rows = run(values);
    if (writeObserver())
        m_connection.ran(m_sql, values, rows, false);
    return rows;
}

long long NativeConnection::exec(const NamedSql& sql, const std::vector<QVariant>& values)
{
    ensureConnected();
    finishReaders();
    const long long rows = doExec(sql, values);
    if (writeObserver())
        ran(sql, values, rows, false);
    return rows;
}

QueryResult NativeConnection::query(const NamedSql& sql, const std::vector<QVariant>& values)
{
    ensureConnected();
    if (readBlocksConnection())
        finishReaders();
    QueryResult result = doQuery(sql, values);
    if (writeObserver())
        ran(sql, values, static_cast<long long>(result.rows.size()), true);
    return result;
}

std::unique_ptr<NativeStatement> NativeConnection::prepare(const NamedSql& sql)
{
    ensureConnected();
    finishReaders();
    std::unique_ptr<NativeStatement> statement = doPrepare(sql);
    statement->m_sql = sql;
    return statement;
}

std::unique_ptr<NativeCursor> NativeConnection::openCursor(const NamedSql& sql, const std::vector<QVariant>& values)
{
    ensureConnected();
    if (readBlocksConnection())
        finishReaders();
    return doOpenCursor(sql, values);
}

void NativeConnection::addReader(PendingReader* reader)
{
    if (std::find(m_readers.begin(), m_readers.end(), reader) == m_readers.end())
        m_readers.push_back(reader);
}

void NativeConnection::removeReader(PendingReader* reader)
{
    m_readers.erase(std::remove(m_readers.begin(), m_readers.end(), reader), m_readers.end());
}

void NativeConnection::finishReaders()
{
    while (!m_readers.empty()) {
        PendingReader* reader = m_readers.back();
        m_readers.pop_back();
        reader->finishReading();
    }
}

void NativeConnection::fail(DbError::Kind kind, const QString& driverText, const QString& sql, Rule rule,
                            const QString& raised, Fault fault) const
{
    QString text;
    if (fault == Fault::Damaged) {
        // %1 stays the alias's place; the file's name goes in now.
        text = QStringLiteral("A base de dados «%1» está danificada: o ficheiro «%2» não tem o que devia.\n"
                              "Reponha-o a partir de uma cópia de segurança ou contacte o seu Gestor de Sistema.")
                   .arg(QStringLiteral("%1"), file());
    } else if (fault == Fault::ReadOnly) {
        text = QStringLiteral("A base de dados «%1» só pode ser lida: não há permissão para escrever no seu "
                              "ficheiro ou na pasta onde está.");
    } else if (fault == Fault::NoPermission) {
        text = QStringLiteral("A base de dados «%1» não pode ser aberta: falta o seu ficheiro ou não há permissão "
                              "para chegar a ele ou à pasta onde está.");
    } else if (fault == Fault::DiskFull) {
        text = QStringLiteral("A base de dados «%1» não pôde gravar: o disco está cheio.");
    } else if (fault == Fault::InputOutput) {
        text = QStringLiteral("A base de dados «%1» não pôde ler ou escrever o seu ficheiro (erro do disco).");
    } else if (rule == Rule::Raised && !raised.trimmed().isEmpty()) {
        text = QStringLiteral("A base de dados «%1» recusou a alteração: ") + raised.trimmed();
    } else if (kind == DbError::Kind::Constraint) {
        switch (rule) {
        case Rule::UniqueKey:
            text = QStringLiteral("A base de dados «%1» recusou a alteração: já existe um registo com a mesma chave.");
            break;
        case Rule::Required:
            text = QStringLiteral("A base de dados «%1» recusou a alteração: falta um valor obrigatório.");
            break;
        case Rule::Reference:
            text = QStringLiteral("A base de dados «%1» recusou a alteração: o registo está ligado a outros registos.");
            break;
        case Rule::Check:
            text = QStringLiteral("A base de dados «%1» recusou a alteração: um dos valores não é aceite.");
            break;
        default: text = QStringLiteral("A base de dados «%1» recusou a alteração."); break;
        }
    } else if (kind == DbError::Kind::Busy) {
        text = QStringLiteral("Os dados estão a ser usados noutro posto de trabalho (base de dados «%1»).\n"
                              "Tente de novo dentro de momentos.");
    } else {
        text = QStringLiteral("A instrução não pôde ser executada na base de dados «%1».");
    }
    QString detail = driverText.trimmed();
    if (!sql.isEmpty())
        detail += QStringLiteral("\n") + sql.simplified().left(400);
    throw DbError(kind, text.replace(QLatin1String("%1"), m_alias), detail);
}

namespace {

// Why the engine refused, in the user's words: its own message (often
// English) goes to the log only.
QString refusalReason(const ConnectionSettings& settings, const QString& driverText)
{
    const auto says = [&](const char* words) { return driverText.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (says("password authentication failed") || says("no password supplied") || says("authentication failed"))
        return QStringLiteral("O utilizador ou a palavra-passe da base de dados não foram aceites.");
    if (says("role") && says("does not exist"))
        return QStringLiteral("O utilizador «%1» não existe no servidor de base de dados.").arg(settings.user);
    if (says("database") && says("does not exist"))
        return QStringLiteral("A base de dados «%1» não existe no servidor.").arg(settings.database);
    // A server stopped, starting or going down answers no one yet.
    if (says("could not connect") || says("connection refused") || says("could not translate host")
        || says("timeout expired") || says("no route to host") || says("server closed the connection")
        || says("is the server running") || says("the database system is shutting down")
        || says("the database system is starting up") || says("not yet accepting connections")
        || says("the database system is in recovery mode"))
        return QStringLiteral("O servidor de base de dados «%1» não responde.").arg(settings.host);
    if (says("unable to open database file"))
        return QStringLiteral("O ficheiro «%1» não pôde ser aberto.").arg(settings.database);
    return {};
}

} // namespace

QString connectionRefusal(const ConnectionSettings& settings, const QString& driverText)
{
    QString text = QStringLiteral("Não foi possível ligar à base de dados «%1».").arg(settings.alias);
    const QString reason = refusalReason(settings, driverText);
    if (!reason.isEmpty())
        text += QStringLiteral("\n") + reason;
    return text;
}

bool isNullValue(const QVariant& value)
{
    if (value.isNull())
        return true;
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: return !value.toDateTime().isValid();
    case QMetaType::QDate: return !value.toDate().isValid();
    default: return false;
    }
}

QByteArray boundText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong: return QByteArray::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return QByteArray::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: return QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // By hand: QDateTime::toString costs more than the insert it feeds.
        const bool dateOnly = value.metaType().id() == QMetaType::QDate;
        const QDateTime dt = dateOnly ? QDateTime() : value.toDateTime();
        const QDate date = dateOnly ? value.toDate() : dt.date();
        const QTime time = dateOnly ? QTime(0, 0) : dt.time();
        char buffer[24];
        auto put = [&buffer](int at, int number, int width) {
            for (int i = width - 1; i >= 0; --i, number /= 10)
                buffer[at + i] = char('0' + number % 10);
        };
        int year = 0, month = 0, day = 0;
        date.getDate(&year, &month, &day);
        put(0, year, 4);
        buffer[4] = '-';
        put(5, month, 2);
        buffer[7] = '-';
        put(8, day, 2);
        buffer[10] = ' ';
        put(11, time.hour(), 2);
        buffer[13] = ':';
        put(14, time.minute(), 2);
        buffer[16] = ':';
        put(17, time.second(), 2);
        int n = 19;
        if (time.msec()) {
            buffer[19] = '.';
            put(20, time.msec(), 3);
            n = 23;
        }
        return QByteArray(buffer, n);
    }
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("hh:mm:ss")).toUtf8();
    case QMetaType::QByteArray: return value.toByteArray();
    default: return value.toString().toUtf8();
    }
}

namespace {

[[noreturn]] void foreignDriver(const QString& alias, const QString& detail)
{
    throw DbError(DbError::Kind::Connection,
                  QStringLiteral("Não foi possível ligar à base de dados «%1».\n"
                                 "O controlador de base de dados instalado neste computador não é o que o programa "
                                 "usa; contacte o seu Gestor de Sistema.")
                      .arg(alias),
                  detail);
}

} // namespace

std::unique_ptr<NativeConnection> NativeConnection::create(Dialect dialect, const QVariant& handle,
                                                           const QString& alias)
{
    // The driver's handle is used through the engine's own API: a handle of
    // any other type would be read as the wrong structure.
    // The type's name as the driver declared it: libpq's structure is known
    // by its typedef or by its tag.
    const QByteArray given = handle.typeName();
    const bool engines = dialect == Dialect::Sqlite ? given == "sqlite3*" : given == "PGconn*" || given == "pg_conn*";
    if (!engines)
        foreignDriver(alias, QStringLiteral("The driver's handle is of type %1, not the %2 connection's.")
                                 .arg(given.isEmpty() ? QStringLiteral("(none)") : QString::fromLatin1(given),
                                      dialect == Dialect::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("libpq")));
    if (dialect == Dialect::Sqlite) {
        sqlite3* const sqlite = *static_cast<sqlite3* const*>(handle.constData());
        if (!sqlite)
            foreignDriver(alias, QStringLiteral("The driver's handle is null."));
        return std::make_unique<SqliteConnection>(sqlite, alias);
    }
    PGconn* const pg = *static_cast<PGconn* const*>(handle.constData());
    if (!pg)
        foreignDriver(alias, QStringLiteral("The driver's handle is null."));
    return std::make_unique<PgConnection>(pg, alias);
}

void NativeConnection::checkDriverLibrary(Dialect dialect, const void* driver, const QString& alias)
{
    // A driver built with an engine of its own (a Qt with its own SQLite)
    // hands a handle of the right type that only its own copy of the engine
    // may touch: called through this program's copy, it would corrupt memory
    // instead of failing. The driver's class lives in its plugin, which says
    // which library it calls the engine in; it must be the one this program
    // calls.
    Dl_info plugin{};
    if (!dladdr(*static_cast<const void* const*>(driver), &plugin) || !plugin.dli_fname)
        return; // a driver linked into the program: no plugin of its own
    void* object = dlopen(plugin.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!object)
        return;
    const char* const symbol = dialect == Dialect::Sqlite ? "sqlite3_libversion" : "PQexec";
    const void* const theirs = dlsym(object, symbol);
    dlclose(object);
    // Data of this program's engine library, never an address the program's
    // own linking may have put in front of it.
    const void* const ours = dialect == Dialect::Sqlite ? static_cast<const void*>(sqlite3_libversion())
                                                        : reinterpret_cast<const void*>(pq().PQexec);
    Dl_info theirLibrary{};
    Dl_info ourLibrary{};
    if (!theirs || !dladdr(theirs, &theirLibrary) || !dladdr(ours, &ourLibrary)
        || theirLibrary.dli_fbase != ourLibrary.dli_fbase)
        foreignDriver(alias, QStringLiteral("The driver %1 does not call the engine library %2.")
                                 .arg(QString::fromLocal8Bit(plugin.dli_fname),
                                      QString::fromLocal8Bit(ourLibrary.dli_fname ? ourLibrary.dli_fname : "?")));
}

} // namespace kv::db
