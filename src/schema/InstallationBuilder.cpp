/*
 * Creates a new installation in a folder that is new or empty. The Builder first checks the
 * options, the folder and, with PostgreSQL, the server. It then writes the workstation,
 * workstation type, alias and credentials files, and creates the four databases with the schema's
 * tables and rows. The Builder keeps what undo needs: whether it made the root folder, which
 * server databases it created, and which existing empty ones it filled. A failure after the checks
 * undoes that work and throws an InstallationError that carries the text of the first error. Each
 * create call uses a new Builder, so each installation gets its own date and state.
 */
#include "schema/InstallationBuilder.h"

#include "schema/ChangesDocument.h"
#include "schema/DemoInstallation.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

namespace kv::schema {

using kv::db::Connection;
using kv::db::ConnectionSettings;
using kv::db::DbError;
using kv::db::Dialect;
using kv::install::Installation;

namespace {

// Pairs a schema database with its alias. The alias names the database's section in the alias file
// and is the base of its SQLite file name or server database name.
struct Target {
    Database database;
    QString alias;
};

// Picks the fullest text the error type offers: fullText for DbError, text for SchemaError, and
// otherwise what() decoded as local 8-bit.
QString errorText(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->fullText();
    if (const auto* schema = dynamic_cast<const SchemaError*>(&e))
        return schema->text();
    return QString::fromLocal8Bit(e.what());
}

// NewOnly makes the open fail when the file exists, so nothing present is overwritten. A failed
// open, write or flush throws with Qt's error string.
void writeText(const QString& path, const QString& text, QFileDevice::Permissions permissions)
{
    QFile file(path);
    // Created with its permissions from the start, so a secret is never readable by others.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Text, permissions)
        || file.write(text.toUtf8()) < 0 || !file.flush())
        throw InstallationError(
            QStringLiteral("Não foi possível escrever o ficheiro %1: %2").arg(path, file.errorString()));
}

// Draws 20 characters from the system generator over a 57-character alphabet, which has no I, O,
// l, 0 or 1.
QString randomSecret()
{
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString secret;
    for (int i = 0; i < 20; ++i)
        secret += alphabet.at(QRandomGenerator::system()->bounded(alphabet.size()));
    return secret;
}

// One run per instance. It holds the options and the schema by reference, so both must outlive it,
// as they do inside InstallationBuilder::create.
class Builder {
public:
    Builder(const InstallationOptions& options, const Schema& schema, const QString& folder)
        : m_options(options), m_schema(schema), m_installation(folder)
    {
        // The three company aliases depend on the company number, while the general alias is the
        // same for every company. The order of m_targets is the order in which databases are
        // created and written to the alias file.
        const CompanyAliases aliases = CompanyAliases::forCompany(options.companyNumber);
        m_targets = {{Database::General, InstallationBuilder::generalAlias()},
                     {Database::Application, aliases.application},
                     {Database::Invoicing, aliases.invoicing},
                     {Database::Accounting, aliases.accounting}};
        // An empty typed name falls back to the host name, upper-cased and cut to 30 characters,
        // and then to "PC". Only a typed name can therefore fail the 30-character check.
        m_workstation = options.workstation.trimmed();
        if (m_workstation.isEmpty())
            m_workstation = QSysInfo::machineHostName().toUpper().left(30);
        if (m_workstation.isEmpty())
            m_workstation = QStringLiteral("PC");
    }

    // The order matters. checkOptions writes nothing, so a refused option leaves the disk
    // untouched. checkFolder creates the root. checkServer runs outside the try, so it removes the
    // folder itself when it fails.
    Installation run()
    {
        checkOptions();
        checkFolder();
        if (m_options.postgres)
            checkServer();
        try {
            writeFiles();
            for (const Target& target : m_targets)
                createDatabase(target);
        } catch (const std::exception& e) {
            // The text is taken before undo, so the message reports the first failure. Undo
            // swallows its own server errors.
            const QString text = errorText(e);
            undo();
            throw InstallationError(QStringLiteral("A instalação não foi criada: %1").arg(text));
        }
        return m_installation;
    }

private:
    // Company numbers 1 to 99 keep the alias suffix at two digits. The prefix and the lower-cased
    // alias are put unquoted into CREATE and DROP DATABASE text, so only this identifier shape is
    // accepted for the prefix.
    void checkOptions() const
    {
        if (m_workstation.size() > 30)
            throw InstallationError(
                QStringLiteral("O nome do computador \"%1\" tem mais de 30 caracteres.").arg(m_workstation));
        if (m_options.workstationType.size() != 1)
            throw InstallationError(QStringLiteral("O tipo de computador deve ser um só carácter."));
        if (m_options.companyNumber < 1 || m_options.companyNumber > 99)
            throw InstallationError(QStringLiteral("O número da empresa deve estar entre 1 e 99."));
        if (m_options.postgres) {
            static const QRegularExpression safe(QStringLiteral("^[a-z_][a-z0-9_]*$"));
            if (!safe.match(m_options.postgres->databasePrefix).hasMatch())
                throw InstallationError(QStringLiteral("Prefixo de base de dados inválido: \"%1\".")
                                            .arg(m_options.postgres->databasePrefix));
            if (m_options.postgres->host.isEmpty())
                throw InstallationError(QStringLiteral("Falta o servidor PostgreSQL (host=)."));
        }
    }

    // Hidden and system entries count when deciding whether the folder is empty. m_createdRoot
    // tells undoFolder whether to remove the root itself or only what was put in it.
    void checkFolder()
    {
        const QString root = m_installation.root();
        const QFileInfo info(root);
        if (info.exists() && !info.isDir())
            throw InstallationError(QStringLiteral("%1 existe e não é uma pasta.").arg(root));
        if (info.exists() && !QDir(root).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            throw InstallationError(
                QStringLiteral("A pasta %1 não está vazia: escolha uma pasta nova ou vazia.").arg(root));
        m_createdRoot = !info.exists();
        if (!QDir().mkpath(root))
            throw InstallationError(QStringLiteral("Não foi possível criar a pasta %1.").arg(root));
    }

    // The database name is also used as the connection alias.
    ConnectionSettings serverSettings(const QString& database) const
    {
        ConnectionSettings s;
        s.alias = database;
        s.dialect = Dialect::Postgres;
        s.host = m_options.postgres->host;
        s.port = m_options.postgres->port;
        s.user = m_options.postgres->user;
        s.password = m_options.postgres->password;
        s.database = database;
        return s;
    }

    // Connects to the server's "postgres" database, which is used to look up, create and drop the
    // installation's databases.
    std::shared_ptr<Connection> server() const { return Connection::open(serverSettings(QStringLiteral("postgres"))); }

    static bool serverHas(Connection& server, const QString& database)
    {
        // A non-null scalar means pg_database has a row with that name.
        return !server
                    .scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :name"),
                            {{QStringLiteral("name"), database}})
                    .isNull();
    }

    // For example, prefix "kv_" and alias "PRDXFACTUR07" give "kv_prdxfactur07".
    QString serverDatabase(const QString& alias) const { return m_options.postgres->databasePrefix + alias.toLower(); }

    // Refuses, before anything is written, a server whose databases of this
    // installation already hold tables.
    void checkServer()
    {
        try {
            auto maintenance = server();
            for (const Target& target : m_targets) {
                const QString name = serverDatabase(target.alias);
                // A database that does not exist yet passes here and is created later.
                if (!serverHas(*maintenance, name))
                    continue;
                auto existing = Connection::open(serverSettings(name));
                // Only tables in the connection's current schema are counted. An existing database
                // with none is accepted and filled.
                const qlonglong tables = existing
                                             ->scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                                                     "WHERE table_schema = current_schema()"))
                                             .toLongLong();
                if (tables > 0)
                    throw InstallationError(QStringLiteral("A base de dados %1 do servidor %2 já tem tabelas.")
                                                .arg(name, m_options.postgres->host));
            }
        } catch (const InstallationError&) {
            undoFolder();
            throw;
        } catch (const std::exception& e) {
            undoFolder();
            throw InstallationError(QStringLiteral("A instalação não foi criada: %1").arg(errorText(e)));
        }
    }

    // Subfolders are made before any file is written into them. The alias and credentials files
    // are written only after the data folder has been restricted to its owner.
    void writeFiles()
    {
        for (const QString& folder : {QFileInfo(m_installation.workstationFile()).path(), m_installation.pdfFolder(),
                                      m_installation.dataFolder()})
            if (!QDir().mkpath(folder))
                throw InstallationError(QStringLiteral("Não foi possível criar a pasta %1.").arg(folder));
        // The demo carries the document of this version's changes.
        if (m_options.demo && !ChangesDocument::write(m_installation.pdfFolder()))
            throw InstallationError(QStringLiteral("Não foi possível escrever %1 na pasta %2.")
                                        .arg(ChangesDocument::fileName(), m_installation.pdfFolder()));
        // The database files hold what the credentials file guards, the users'
        // passwords included: owner only, as it is.
        if (!QFile::setPermissions(m_installation.dataFolder(),
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            throw InstallationError(
                QStringLiteral("Não foi possível restringir o acesso à pasta %1.").arg(m_installation.dataFolder()));

        // Owner read-write, group and others read only. This is used for files that hold no
        // secret.
        const auto normal =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        writeText(m_installation.workstationFile(), m_workstation + QLatin1Char('\n'), normal);
        writeText(m_installation.workstationTypeFile(), m_options.workstationType + QLatin1Char('\n'), normal);

        // An INI-style file with one section per target, in the order of m_targets.
        QString aliases = QStringLiteral("; Onde está cada base de dados desta instalação.\n");
        for (const Target& target : m_targets) {
            aliases += QStringLiteral("\n[%1]\n").arg(target.alias);
            // The server entries name host, port and database but carry no user or password. Those
            // come from the credentials file.
            if (m_options.postgres)
                aliases += QStringLiteral("driver = postgres\nhost = %1\nport = %2\ndatabase = %3\n")
                               .arg(m_options.postgres->host)
                               .arg(m_options.postgres->port)
                               .arg(serverDatabase(target.alias));
            else
                aliases += QStringLiteral("driver = sqlite\nfile = %1.sqlite\n").arg(target.alias.toLower());
        }
        aliases +=
            QStringLiteral("\n; Caminhos Windows guardados nos dados -> pastas locais (relativas a esta pasta).\n"
                           "[%1]\nX: = .\nC:\\Palvexworks = .\n")
                .arg(Installation::drivesGroup());
        writeText(m_installation.aliasFile(), aliases, normal);

        // With PostgreSQL the login is the server's user and password. With SQLite it is a fixed
        // name and a fresh random password. It must be set before createDatabase, because the
        // BDUSERNAME and BDPASSWORD placeholders read it.
        m_login = {m_options.postgres ? m_options.postgres->user : QStringLiteral("kavorimetas"),
                   m_options.postgres ? m_options.postgres->password : randomSecret()};
        writeText(m_installation.credentialsFile(),
                  m_login.first + QLatin1Char('\n') + m_login.second + QLatin1Char('\n'),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void createDatabase(const Target& target)
    {
        // mustExist is cleared because the database is created by this method.
        ConnectionSettings settings = m_installation.alias(target.alias);
        settings.mustExist = false; // made here
        if (!m_options.postgres) {
            // Created owner-only before SQLite opens it; its journal files take the same mode.
            QFile file(settings.database);
            // NewOnly refuses a file that already exists.
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                throw InstallationError(QStringLiteral("Não foi possível criar o ficheiro %1: %2")
                                            .arg(settings.database, file.errorString()));
        }
        if (m_options.postgres) {
            // Set here because the alias file carries no credentials.
            settings.user = m_options.postgres->user;
            settings.password = m_options.postgres->password;
            auto maintenance = server();
            if (!serverHas(*maintenance, settings.database)) {
                // The name is the checked prefix and a built-in alias: nothing typed reaches it unchecked.
                maintenance->exec(
                    QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(settings.database));
                m_createdDatabases << settings.database;
            } else {
                // A database that existed empty is recorded so that undo drops its tables instead
                // of the database.
                m_filledDatabases.push_back({target.database, settings.database});
            }
        }
        auto connection = Connection::open(settings);
        kv::db::Transaction transaction(*connection);
        // The tables, the installation rows and, for a demo, the demo rows are added and committed
        // over one connection. The demo year is m_today's year, the same date the placeholders
        // carry.
        m_schema.create(*connection, target.database, placeholders(), m_options.demo);
        if (m_options.demo)
            DemoInstallation::addYear(*connection, target.database, m_today.year(), m_schema);
        transaction.commit();
    }

    // Values for ${NAME} in the definition's rows. SEMANA and MES are padded to two digits, so
    // week 5 gives "05".
    QHash<QString, QVariant> placeholders() const
    {
        const CompanyAliases aliases = CompanyAliases::forCompany(m_options.companyNumber);
        return {
            {QStringLiteral("EMPNRO"), m_options.companyNumber},
            {QStringLiteral("EMPNOM"), m_options.companyName},
            {QStringLiteral("BDESPECIF01"), aliases.application},
            {QStringLiteral("BDFACTURA"), aliases.invoicing},
            {QStringLiteral("BDCONTAB"), aliases.accounting},
            {QStringLiteral("COMPUTADOR"), m_workstation},
            {QStringLiteral("TIPOCOMPUTADOR"), m_options.workstationType},
            {QStringLiteral("ANO"), QString::number(m_today.year())},
            {QStringLiteral("DATA"), m_today.startOfDay()},
            // The week and month of that day, as the calendar and the orders
            // dated that day hold them.
            {QStringLiteral("SEMANA"), QStringLiteral("%1").arg(m_today.weekNumber(), 2, 10, QLatin1Char('0'))},
            {QStringLiteral("MES"), QStringLiteral("%1").arg(m_today.month(), 2, 10, QLatin1Char('0'))},
            // The demo user logs in to the company's databases with the
            // installation's own login.
            {QStringLiteral("UTIL"), DemoInstallation::user()},
            {QStringLiteral("PASSWOR"), DemoInstallation::password()},
            {QStringLiteral("BDUSERNAME"), m_login.first},
            {QStringLiteral("BDPASSWORD"), m_login.second},
        };
    }

    // Drops the server databases this run created and empties those it filled, then clears the
    // folder. Any server error is swallowed so that the caller's message stays the first failure.
    void undo()
    {
        if (m_options.postgres) {
            try {
                auto maintenance = server();
                for (const QString& name : m_createdDatabases)
                    maintenance->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
                // Databases that existed empty get their emptiness back.
                for (const auto& [database, name] : m_filledDatabases) {
                    auto connection = Connection::open(serverSettings(name));
                    for (const Table* table : m_schema.tables(database))
                        connection->exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table->name));
                }
            } catch (const std::exception&) {
                // The original failure is what the user must see; a database left behind is refused by the next try.
            }
        }
        undoFolder();
    }

    // Entries that are links to folders are removed as links and not followed, so what they point
    // to outside the installation stays.
    void undoFolder()
    {
        QDir root(m_installation.root());
        if (m_createdRoot) {
            root.removeRecursively();
            return;
        }
        // The folder was empty before: take away what was put in it.
        for (const QFileInfo& entry :
             root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(entry.absoluteFilePath());
        }
    }

    const InstallationOptions& m_options;
    const Schema& m_schema;
    Installation m_installation;
    std::vector<Target> m_targets;
    QString m_workstation;
    const QDate m_today = QDate::currentDate(); // one date for every row, also across midnight
    std::pair<QString, QString> m_login; // the general database's login name and password
    // Set in checkFolder: true only when the root did not exist before the run.
    bool m_createdRoot = false;
    // Names of server databases made by CREATE DATABASE in this run. Undo drops them.
    QStringList m_createdDatabases;
    // Existing empty server databases that this run filled, with their schema database. Undo drops
    // the schema's tables from them.
    std::vector<std::pair<Database, QString>> m_filledDatabases;
};

} // namespace

CompanyAliases CompanyAliases::forCompany(int number)
{
    // For example, company 7 gives the suffix "07" and the aliases PRDXKAVORIME07, PRDXFACTUR07
    // and PRDXCONTAB07.
    const QString suffix = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    return {QStringLiteral("PRDXKAVORIME") + suffix, QStringLiteral("PRDXFACTUR") + suffix,
            QStringLiteral("PRDXCONTAB") + suffix};
}

InstallationBuilder::InstallationBuilder(InstallationOptions options, const Schema& schema)
    : m_options(std::move(options)), m_schema(schema)
{
}

// Each call builds a fresh Builder, so one InstallationBuilder can create several installations,
// each with its own date.
Installation InstallationBuilder::create(const QString& folder) { return Builder(m_options, m_schema, folder).run(); }

} // namespace kv::schema
