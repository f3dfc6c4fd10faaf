/*
 * Tests that InstallationBuilder creates an installation folder with its databases on SQLite and
 * PostgreSQL, and that on bad input it refuses or undoes its work, leaving the folder and the
 * server as they were. It also tests that the admin program answers each command with its exit
 * code and message, and that DemoInstallation fills its rows and moves them to a new working date.
 * The parameterized suites run each engine test once per Dialect, and the PostgreSQL runs skip
 * when postgresAvailable() is false. EngineOptions gives a test its own database prefix and drops
 * those databases when it is destroyed. BuiltInstallation builds a whole installation and opens
 * its four databases through their aliases, and snapshot compares a folder tree before and after a
 * refused run.
 */
#include "support/Engines.h"
#include "platform/db/NamedRows.h"

#include "schema/DemoInstallation.h"
#include "schema/InstallationBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kv::db::Connection;
using kv::db::Dialect;
using kv::install::Installation;
using kv::schema::CompanyAliases;
using kv::schema::InstallationBuilder;
using kv::schema::InstallationError;
using kv::schema::InstallationOptions;
using kv::schema::PostgresServer;
using namespace kv::test;

namespace {

// Returns the whole file decoded as UTF-8, or an empty string when the file cannot be opened, so a
// file that is absent reads the same as one that is empty.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every file and folder under `dir` with the content of the files.
QStringList snapshot(const QString& dir)
{
    QStringList entries;
    // Hidden includes dot files, NoDotAndDotDot leaves out the entries for the folder itself and
    // its parent, and Subdirectories walks the whole tree.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries << path + "=" + readAll(path);
    }
    // The iterator gives no fixed order, so sorting makes two snapshots of the same tree compare
    // equal.
    entries.sort();
    return entries;
}

// Options for one engine; on PostgreSQL the databases carry a prefix of
// their own and are dropped when the test ends.
struct EngineOptions {
    InstallationOptions options;
    QString prefix;
    explicit EngineOptions(Dialect dialect)
    {
        // The workstation name that IsCreatedAndReopenedThroughItsAliases expects to find in the
        // workstation file.
        options.workstation = "PC-TESTE";
        if (dialect == Dialect::Postgres) {
            const auto s = serverSettings("postgres");
            // A unique name plus an underscore, so every database this test makes on the shared
            // server has a name no other test uses.
            prefix = uniqueDatabaseName("inst") + "_";
            // The fourth field is left empty, and the prefix is passed last so the builder puts it
            // before each database name.
            options.postgres = PostgresServer{s.host, s.port, s.user, {}, prefix};
        }
    }
    ~EngineOptions()
    {
        // On SQLite the prefix stays empty and there is nothing on the server to drop.
        if (prefix.isEmpty())
            return;
        const CompanyAliases a = CompanyAliases::forCompany(1);
        // Drops the general database and the three databases of company 1, which are all the
        // databases a test here creates on the server.
        for (const QString& alias : {InstallationBuilder::generalAlias(), a.application, a.invoicing, a.accounting}) {
            // Exceptions are swallowed, so a database that was never created does not stop the
            // other drops and nothing is thrown out of the destructor.
            try {
                dropServerDatabase(prefix + alias.toLower());
            } catch (...) {
            }
        }
    }
    // The server name the builder should give an alias: the prefix plus the lowercased alias, so
    // "Abc" becomes prefix + "abc".
    QString database(const QString& alias) const { return prefix + alias.toLower(); }
};

class FreshInstallation : public ::testing::TestWithParam<Dialect> {
protected:
    void SetUp() override
    {
        // Skipping in SetUp covers every parameterized test of this fixture and of
        // DemoInstallationOn, which derives from it.
        if (GetParam() == Dialect::Postgres && !postgresAvailable())
            GTEST_SKIP() << "KV_TEST_PG_HOST não definido";
    }
};

TEST_P(FreshInstallation, IsCreatedAndReopenedThroughItsAliases)
{
    QTemporaryDir dir;
    EngineOptions engine(GetParam());
    // The folder does not exist yet, so create() has to make it.
    const QString folder = dir.path() + "/nova";
    const Installation inst = InstallationBuilder(engine.options).create(folder);

    EXPECT_EQ(inst.root(), folder);
    EXPECT_EQ(readAll(inst.workstationFile()), "PC-TESTE\n");
    EXPECT_EQ(readAll(inst.workstationTypeFile()), "S\n");
    EXPECT_TRUE(QFileInfo(inst.pdfFolder()).isDir());
    // The Windows drive path has to map to the same local folder that pdfFolder() reports.
    EXPECT_EQ(inst.mapWindowsPath("X:\\Programas\\Pdf"), inst.pdfFolder());

    const CompanyAliases company = CompanyAliases::forCompany(1);
    // The login's connection lines; the server of the tests knows its user, SQLite ignores it.
    const QString userLine = "USER NAME=" + (engine.options.postgres ? engine.options.postgres->user : QString());
    // Opens an alias the way a login would. On PostgreSQL it first checks that the alias resolves
    // to the prefixed, lowercased database name.
    const auto open = [&](const QString& alias) {
        const auto settings = inst.alias(alias, userLine, "PASSWORD=");
        if (engine.options.postgres) {
            EXPECT_EQ(settings.database, engine.database(alias));
        }
        return Connection::open(settings);
    };
    auto general = open(InstallationBuilder::generalAlias());
    // The general database's EMPRESAS must hold exactly one company, number 1, and that row names
    // the aliases of its three databases.
    const kv::db::NamedRows row(general->query("SELECT EMPNRO, NOME, BDFACTURA, BDCONTAB, BDESPECIF01 FROM EMPRESAS"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0]["EMPNRO"].toInt(), 1);
    EXPECT_EQ(row[0]["BDFACTURA"].toString(), company.invoicing);
    EXPECT_EQ(row[0]["BDCONTAB"].toString(), company.accounting);
    EXPECT_EQ(row[0]["BDESPECIF01"].toString(), company.application);

    // Each alias that EMPRESAS names leads to its database with its tables.
    const std::vector<std::pair<QString, QString>> expectations = {{row[0]["BDESPECIF01"].toString(), "TIPOTAB"},
                                                                   {row[0]["BDFACTURA"].toString(), "CLIENTES"},
                                                                   {row[0]["BDCONTAB"].toString(), "CNTPMOEDA"}};
    for (const auto& [alias, table] : expectations)
        EXPECT_TRUE(open(alias)->tableExists(table)) << alias.toStdString() << " " << table.toStdString();
    auto application = open(company.application);
    // A fresh installation already holds the 10 rows of TIPOTAB, and code 1 has its fixed
    // designation.
    EXPECT_EQ(application->scalar("SELECT COUNT(*) FROM TIPOTAB").toInt(), 10);
    EXPECT_EQ(application->scalar("SELECT DESIGNACAO FROM TIPOTAB WHERE CODIGO = 1").toString(), "Máquinas");
}

TEST_P(FreshInstallation, KeepsTheCredentialsOwnerOnly)
{
    QTemporaryDir dir;
    EngineOptions engine(GetParam());
    const Installation inst = InstallationBuilder(engine.options).create(dir.path() + "/nova");
    const QFileInfo info(inst.credentialsFile());
    ASSERT_TRUE(info.exists());
    // ReadUser and WriteUser describe whoever runs the test, so they are masked out. What remains
    // must be exactly owner read and write, with no execute bit and no group or other bits.
    EXPECT_EQ(info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QStringList lines = readAll(inst.credentialsFile()).split('\n');
    // Splitting "a\nb\n" on the newline gives three items, the last one empty.
    ASSERT_EQ(lines.size(), 3) << "two lines and the final newline";
    EXPECT_FALSE(lines[0].isEmpty());
    // On PostgreSQL the first line is the server user. On SQLite the second line must be at least
    // 16 characters long.
    if (engine.options.postgres) {
        EXPECT_EQ(lines[0], engine.options.postgres->user);
    } else {
        EXPECT_GE(lines[1].size(), 16) << "a real secret, not a placeholder";
    }
}

// The database files hold the users' passwords as the credentials do: the
// data folder and every file in it are owner-only, also the journal files
// a program leaves next to them.
TEST_P(FreshInstallation, KeepsTheDataFolderOwnerOnly)
{
    QTemporaryDir dir;
    EngineOptions engine(GetParam());
    const Installation inst = InstallationBuilder(engine.options).create(dir.path() + "/nova");
    // The execute bits are allowed because the folder has to be entered. Masking with the
    // complement leaves only group and other bits, which must all be clear.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                           | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    const QFileInfo folder(inst.dataFolder());
    ASSERT_TRUE(folder.isDir());
    EXPECT_EQ(folder.permissions() & ~ownerOnly, QFileDevice::Permissions());
    // Only the SQLite run checks the files inside the data folder.
    if (engine.options.postgres)
        return;
    {
        // A program at work: SQLite's journal files appear beside the database.
        auto general = kv::db::Connection::open(inst.alias(InstallationBuilder::generalAlias()));
        // The write goes through a connection that stays open until the end of the block, so any
        // files SQLite keeps beside a database exist while they are listed.
        general->exec("CREATE TABLE PROVA (N INTEGER)");
        const QStringList files = QDir(inst.dataFolder()).entryList(QDir::Files);
        // There are at least four files, as there are four aliases: general, application,
        // invoicing and accounting.
        EXPECT_GE(files.size(), 4) << files.join(' ').toStdString();
        for (const QString& name : files)
            EXPECT_EQ(QFileInfo(inst.dataFolder() + "/" + name).permissions() & ~ownerOnly, QFileDevice::Permissions())
                << name.toStdString();
    }
}

TEST_P(FreshInstallation, RefusesAFolderThatIsNotEmptyWithoutHarmingIt)
{
    QTemporaryDir dir;
    EngineOptions engine(GetParam());
    // A nested file makes the folder non-empty, and the snapshot below takes the whole temporary
    // tree.
    QDir().mkpath(dir.path() + "/usada/dados");
    QFile keep(dir.path() + "/usada/dados/importante.sqlite");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("não tocar");
    keep.close();
    const QStringList before = snapshot(dir.path());

    try {
        InstallationBuilder(engine.options).create(dir.path() + "/usada");
        // Reached only if create() returned instead of throwing.
        FAIL() << "a non-empty folder was accepted";
    } catch (const InstallationError& e) {
        EXPECT_TRUE(e.text().contains("não está vazia")) << e.text().toStdString();
    }
    // The refusal must leave every file and folder, with its content, exactly as it was.
    EXPECT_EQ(snapshot(dir.path()), before);
    if (engine.options.postgres) {
        auto server = Connection::open(serverSettings("postgres"));
        // scalar() gives null when the query finds no row, which means the general database was
        // never created on the server.
        EXPECT_TRUE(server
                        ->scalar("SELECT 1 FROM pg_database WHERE datname = :N",
                                 {{"N", engine.database(InstallationBuilder::generalAlias())}})
                        .isNull());
    }
}

// engineTestName gives each instantiation a name built from its Dialect.
INSTANTIATE_TEST_SUITE_P(Engines, FreshInstallation, ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         engineTestName);

TEST(FreshInstallation, AcceptsAnEmptyExistingFolderAndUndoesAFailureInside)
{
    QTemporaryDir dir;
    InstallationOptions options;
    // 31 characters, and create() must throw before it leaves anything inside the folder.
    options.workstation = QString(31, 'P'); // one character too long for a workstation name
    EXPECT_THROW(InstallationBuilder(options).create(dir.path()), InstallationError);
    // The folder existed before the call, so after the failure it is emptied but not removed.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    options.workstation = "PC1";
    // The same empty folder, which already exists, is accepted once the name is valid.
    EXPECT_NO_THROW(InstallationBuilder(options).create(dir.path()));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/aliases.ini"));
}

TEST(FreshInstallation, FailingDatabaseLeavesNothingBehind)
{
    QTemporaryDir dir;
    kv::schema::Schema broken;
    // A minimal schema: the general database only needs EMPRESAS, and the accounting database is
    // the one that fails.
    broken.addDefinition(kv::schema::Database::General, "shell", "table EMPRESAS\n  EMPNRO int32 key\n");
    // The value 70000 does not fit an int16 key, whose range ends at 32767, so loading the rows of
    // T fails after the other databases have been made.
    broken.addDefinition(kv::schema::Database::Accounting, "teste", "table T\n  A int16 key\nrows T (A)\n  70000\n");
    const QString folder = dir.path() + "/nova";
    try {
        // Default options and the broken schema, so the failure happens partway through the build.
        InstallationBuilder({}, broken).create(folder);
        FAIL() << "a failing database was accepted";
    } catch (const InstallationError& e) {
        EXPECT_TRUE(e.text().startsWith("A instalação não foi criada")) << e.text().toStdString();
    }
    // The folder the builder created itself is removed completely, unlike the folder that existed
    // before in the test above.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(FreshInstallation, OnPostgresRefusesDatabasesThatAlreadyHoldTables)
{
    if (!postgresAvailable())
        GTEST_SKIP() << "KV_TEST_PG_HOST não definido";
    QTemporaryDir dir;
    EngineOptions engine(Dialect::Postgres);
    const QString taken = engine.database(CompanyAliases::forCompany(1).invoicing);
    // Takes the invoicing database's name before the builder runs and puts a table in it.
    Connection::open(serverSettings("postgres"))
        ->exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(taken));
    Connection::open(serverSettings(taken))->exec("CREATE TABLE CLIENTES (CODIGO INTEGER PRIMARY KEY)");

    EXPECT_THROW(InstallationBuilder(engine.options).create(dir.path() + "/nova"), InstallationError);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/nova"));
    auto server = Connection::open(serverSettings("postgres"));
    // The general database, which would have been made before the refusal or alongside it, is not
    // left on the server.
    EXPECT_TRUE(server
                    ->scalar("SELECT 1 FROM pg_database WHERE datname = :N",
                             {{"N", engine.database(InstallationBuilder::generalAlias())}})
                    .isNull());
    // The database that was already there keeps its table: the builder did not empty it. The
    // EngineOptions destructor drops it when the test ends.
    EXPECT_TRUE(Connection::open(serverSettings(taken))->tableExists("CLIENTES"));
}

// The administration program as a user runs it.
struct AdminRun {
    // The program's exit code, or -1 when it did not end normally.
    int exitCode;
    QString out;
    QString err;
};

AdminRun runAdmin(const QStringList& args)
{
    QProcess process;
    // KV_ADMIN_PROGRAM is a macro that holds the path of the program under test.
    process.start(QStringLiteral(KV_ADMIN_PROGRAM), args);
    // A run that did not end by itself has no exit code to compare: -1.
    const bool finished = process.waitForFinished(300000);
    if (!finished) {
        // The process is killed and then waited for again, so it has ended before its output is
        // read.
        process.kill();
        process.waitForFinished();
    }
    // A crash counts as an abnormal end just as a timeout does.
    const bool normal = finished && process.exitStatus() == QProcess::NormalExit;
    QString err = QString::fromUtf8(process.readAllStandardError());
    if (!normal)
        err += finished ? QStringLiteral("\n(terminado à força)") : QStringLiteral("\n(não terminou a tempo)");
    // The output is read only after the process has ended, so it holds everything the program
    // wrote.
    return {normal ? process.exitCode() : -1, QString::fromUtf8(process.readAllStandardOutput()), err};
}

struct AdminCase {
    const char* what;
    // Each argument is copied and its "<dir>" is replaced in the copy, so the shared case list is
    // never changed.
    QStringList args; // "<dir>" stands for the test folder
    int exitCode;
    // The message may appear on standard output or on standard error.
    const char* message; // part of what the program says
};

class AdminProgram : public ::testing::TestWithParam<AdminCase> {};

TEST_P(AdminProgram, AnswersInPortugueseWithItsExitCode)
{
    const AdminCase& c = GetParam();
    QTemporaryDir dir;
    // The "usada" folder holds one file, so it is non-empty for the cases that point at it.
    QFile keep(dir.path() + "/usada/ficheiro.txt");
    QDir().mkpath(dir.path() + "/usada");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("conteúdo");
    keep.close();
    const QStringList before = snapshot(dir.path() + "/usada");

    QStringList args;
    for (const QString& a : c.args)
        args << QString(a).replace("<dir>", dir.path());
    const AdminRun run = runAdmin(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err.toStdString();
    // Both streams are joined, because the program may print a message on either one.
    EXPECT_TRUE((run.out + run.err).contains(QString::fromUtf8(c.message))) << c.what << "\n"
                                                                            << (run.out + run.err).toStdString();
    // No case may touch "usada", including the cases that create "nova" beside it.
    EXPECT_EQ(snapshot(dir.path() + "/usada"), before) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Admin, AdminProgram,
    ::testing::Values(
        AdminCase{
            "fresh folder", {"create-installation", "<dir>/nova", "--workstation", "DEMO"}, 0, "Instalação criada"},
        AdminCase{"non-empty folder", {"create-installation", "<dir>/usada"}, 1, "não está vazia"},
        AdminCase{"no folder", {"create-installation"}, 2, "Falta a pasta"},
        AdminCase{"unknown command", {"apagar"}, 2, "Comando desconhecido"},
        AdminCase{"unknown option", {"create-installation", "<dir>/nova", "--rapido"}, 2, "Opção desconhecida"},
        AdminCase{
            "postgres without host", {"create-installation", "<dir>/nova", "--postgres", "port=5432"}, 2, "host="},
        AdminCase{
            "bad port", {"create-installation", "<dir>/nova", "--postgres", "host=h", "port=x"}, 2, "Porta inválida"},
        AdminCase{"workstation too long",
                  {"create-installation", "<dir>/nova", "--workstation", QString(31, 'W')},
                  1,
                  "mais de 30"},
        AdminCase{"fresh demo",
                  {"create-installation", "<dir>/nova", "--workstation", "DEMO", "--demo"},
                  0,
                  "Instalação criada"},
        AdminCase{
            "demo date of a folder that is no installation", {"demo-today", "<dir>/usada"}, 1, "não é uma instalação"},
        AdminCase{"demo date without a folder", {"demo-today"}, 2, "Indique só a pasta"}));

// ---------------------------------------------------------------- demo installation

using kv::schema::Database;
using kv::schema::DemoInstallation;

// An installation of one engine, demo or not, and its databases.
struct BuiltInstallation {
    // dir and engine are declared before installation, so they are built first. The lambda below
    // uses both, and on destruction the databases are dropped before the folder is removed.
    QTemporaryDir dir;
    EngineOptions engine;
    Installation installation;
    BuiltInstallation(Dialect dialect, bool demo)
        : engine(dialect), installation([&] {
              engine.options.demo = demo;
              engine.options.workstation = "DEMO";
              return InstallationBuilder(engine.options).create(dir.path() + "/inst");
          }())
    {
    }
    // Any Database value other than General, Application or Invoicing falls through to the
    // accounting alias.
    std::shared_ptr<Connection> open(Database database) const
    {
        const CompanyAliases company = CompanyAliases::forCompany(1);
        const QString alias = database == Database::General       ? InstallationBuilder::generalAlias()
                              : database == Database::Application ? company.application
                              : database == Database::Invoicing   ? company.invoicing
                                                                  : company.accounting;
        const QString user = engine.options.postgres ? engine.options.postgres->user : QString();
        return Connection::open(installation.alias(alias, "USER NAME=" + user, "PASSWORD="));
    }
    // Returns the first column of the first row as an int, so it is also used to read a single
    // value such as ENCNRO1, not only counts.
    int count(Database database, const QString& sql, const kv::db::Params& params = {}) const
    {
        return open(database)->scalar(sql, params).toInt();
    }
};

// Inherits the SetUp that skips the PostgreSQL runs when no server is set.
class DemoInstallationOn : public FreshInstallation {};

// What the demo user needs to log in and work, and what a real installation
// must not get from the demo.
TEST_P(DemoInstallationOn, HoldsItsRowsWhereAnInstallationThatIsNoDemoHasNone)
{
    const struct {
        Database database;
        const char* table;
    } demoTables[] = {
        {Database::General, "PARAMUTIL"},        {Database::General, "UTILPASSWORD"},
        {Database::Application, "UTILIZADORES"}, {Database::Application, "APLICACAODET"},
        {Database::Application, "ORCPARGER"},    {Database::Invoicing, "PARGER"},
        {Database::Invoicing, "FACTURAOBS"},     {Database::Invoicing, "ENCPARGER"},
        {Database::Invoicing, "CALENDARIO"},
    };
    // A plain installation and a demo installation are built on the same engine, so the same table
    // can be compared between them.
    const BuiltInstallation plain(GetParam(), false);
    const BuiltInstallation demo(GetParam(), true);
    for (const auto& t : demoTables) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.table);
        EXPECT_EQ(plain.count(t.database, sql), 0) << t.table;
        EXPECT_GT(demo.count(t.database, sql), 0) << t.table;
    }
    // Both hold the rows every installation has.
    EXPECT_EQ(plain.count(Database::Application, "SELECT COUNT(*) FROM TIPOTAB"),
              demo.count(Database::Application, "SELECT COUNT(*) FROM TIPOTAB"));

    const QDate today = QDate::currentDate();
    // The demo user's workstation, and the estimator's beside it.
    const kv::db::NamedRows login(demo.open(Database::General)->query("SELECT * FROM PARAMUTIL ORDER BY COMP_NAME"));
    ASSERT_EQ(login.size(), 2u);
    const std::pair<QString, QString> logins[] = {{"DEMO", DemoInstallation::user()},
                                                  {"ORCAM", DemoInstallation::estimator()}};
    for (std::size_t row = 0; row < 2; ++row) {
        EXPECT_EQ(login[row]["COMP_NAME"].toString(), logins[row].first);
        EXPECT_EQ(login[row]["UTIL"].toString(), logins[row].second);
        // The login row carries the day the demo was made as its working date, and that day's year
        // as text.
        EXPECT_EQ(login[row]["DATA"].toDateTime().date(), today);
        EXPECT_EQ(login[row]["ANO"].toString(), QString::number(today.year()));
    }
    EXPECT_EQ(login[0]["PASSWOR"].toString(), DemoInstallation::password());
    // The estimator logs in with the password stored for that user in the application database.
    EXPECT_EQ(login[1]["PASSWOR"].toString(),
              demo.open(Database::Application)
                  ->scalar("SELECT PASSWOR FROM UTILIZADORES WHERE NRO = :U", {{"U", DemoInstallation::estimator()}})
                  .toString());
    EXPECT_EQ(demo.count(Database::General, "SELECT COUNT(*) FROM UTILPASSWORD"), 2);
    const QString year = QString::number(today.year());
    // Each of these tables holds exactly one row for the current year.
    for (const char* table : {"PARGER", "FACTURAOBS", "ENCPARGER"})
        EXPECT_EQ(demo.count(Database::Invoicing, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ANO = :A").arg(table),
                             {{"A", year}}),
                  1)
            << table;
    // The calendar holds one row per day, and the day of the year of December 31 is the number of
    // days in the year: 366 for 2024, 365 for 2026.
    EXPECT_EQ(demo.count(Database::Invoicing, "SELECT COUNT(*) FROM CALENDARIO WHERE ANO = :A", {{"A", year}}),
              QDate(today.year(), 12, 31).dayOfYear());
    // Orders are delivered into the next year: its calendar is there too.
    EXPECT_EQ(demo.count(Database::Invoicing, "SELECT COUNT(*) FROM CALENDARIO WHERE ANO = :A",
                         {{"A", QString::number(today.year() + 1)}}),
              QDate(today.year() + 1, 12, 31).dayOfYear());
}

// Every user of the demo's application database has its row where the
// programs look the user up in the invoicing database (stock documents,
// requisitions, purchase orders), each numbering its own stock documents.
TEST_P(DemoInstallationOn, KnowsEachUserInTheInvoicingDatabase)
{
    const BuiltInstallation demo(GetParam(), true);
    // The demo has two users, and each must have one matching row in the invoicing database.
    const kv::db::NamedRows users(demo.open(Database::Application)->query("SELECT NRO FROM UTILIZADORES ORDER BY NRO"));
    ASSERT_EQ(users.size(), 2u);
    QSet<int> counters;
    for (const auto& user : users) {
        const QString code = user["NRO"].toString();
        const kv::db::NamedRows row(
            demo.open(Database::Invoicing)
                ->query("SELECT SERIEFRN, SERIEREQ, STKMTPDOCNRO FROM UTILIZADORES WHERE NRO = :U", {{"U", code}}));
        ASSERT_EQ(row.size(), 1u) << code.toStdString();
        EXPECT_EQ(row[0]["SERIEFRN"].toString(), "1") << code.toStdString();
        EXPECT_EQ(row[0]["SERIEREQ"].toString(), "1") << code.toStdString();
        counters.insert(row[0]["STKMTPDOCNRO"].toInt());
    }
    // Two different STKMTPDOCNRO values fill the set to 2, which means no two users share a
    // counter.
    EXPECT_EQ(counters.size(), 2);
}

// A demo customer's market is its country's, one of the three letters a
// market is (N, E, O): the customer form sets it from the postal code's
// country at a save that changes the customer.
TEST_P(DemoInstallationOn, GivesEachCustomerItsCountrysMarket)
{
    const BuiltInstallation demo(GetParam(), true);
    // With a LEFT JOIN, a customer whose country is missing from PAISES gets a null PAISMERCADO
    // and fails the check below.
    const kv::db::NamedRows customers(
        demo.open(Database::Invoicing)
            ->query("SELECT C.CODIGO, C.MERCADO, P.MERCADO AS PAISMERCADO FROM CLIENTES C "
                    "LEFT JOIN PAISES P ON P.PAIS = C.PAIS ORDER BY C.CODIGO"));
    ASSERT_FALSE(customers.isEmpty());
    for (const auto& customer : customers) {
        const QString market = customer["MERCADO"].toString();
        EXPECT_TRUE(QStringList({"N", "E", "O"}).contains(market)) << customer["CODIGO"].toInt();
        EXPECT_EQ(market, customer["PAISMERCADO"].toString()) << customer["CODIGO"].toInt();
    }
}

struct CalendarCase {
    QDate date;
    const char* weekday;
    const char* dayType;
    int week;
};

TEST_P(DemoInstallationOn, CalendarGivesEachDayItsWeekdayWorkingDayAndIsoWeek)
{
    // The 2024-12-30 case checks that SEMANA follows ISO weeks while ANO stays the calendar year.
    // The year 2026 starts on a Thursday, so it has 53 weeks, and 2027-01-01 still belongs to week
    // 53 of 2026.
    const CalendarCase cases[] = {
        {QDate(2024, 2, 29), "Qui", "TB", 9},
        {QDate(2024, 12, 30), "Seg", "TB", 1}, // the first week of the next year
        {QDate(2027, 1, 1), "Sex", "TB", 53}, // the last week of the year before
        {QDate(2026, 2, 21), "Sáb", "FS", 8},
        {QDate(2026, 2, 22), "Dom", "FS", 8},
        {QDate(2026, 12, 31), "Qui", "TB", 53},
    };
    // An empty database of the engine, so the calendar is tested without building an installation.
    ScratchDatabase scratch(GetParam());
    auto invoicing = scratch.open();
    kv::schema::Schema::standard().create(*invoicing, Database::Invoicing);
    // The year 2024 is added twice, and its count of 366 below proves that adding a year again
    // adds no rows.
    for (int year : {2024, 2026, 2027, 2024})
        DemoInstallation::addYear(*invoicing, Database::Invoicing, year);
    for (const auto& [year, days] : {std::pair{"2024", 366}, std::pair{"2026", 365}, std::pair{"2027", 365}})
        EXPECT_EQ(invoicing->scalar("SELECT COUNT(*) FROM CALENDARIO WHERE ANO = :A", {{"A", year}}).toInt(), days)
            << year;
    for (const CalendarCase& c : cases) {
        const kv::db::NamedRows row(invoicing->query(
            "SELECT ANO, DIASEM, TIPODIA, SEMANA FROM CALENDARIO WHERE DATA = :D", {{"D", c.date.startOfDay()}}));
        ASSERT_EQ(row.size(), 1u) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(row[0]["ANO"].toString(), QString::number(c.date.year()));
        EXPECT_EQ(row[0]["DIASEM"].toString(), QString::fromUtf8(c.weekday));
        EXPECT_EQ(row[0]["TIPODIA"].toString(), c.dayType);
        EXPECT_EQ(row[0]["SEMANA"].toInt(), c.week) << c.date.toString(Qt::ISODate).toStdString();
    }
}

// The demo's orders are dated the day the demo is made: their week and month
// are that day's, as the calendar gives them, in every table that repeats them.
TEST_P(DemoInstallationOn, OrdersCarryTheWeekAndMonthOfTheirDate)
{
    const BuiltInstallation demo(GetParam(), true);
    auto invoicing = demo.open(Database::Invoicing);
    auto application = demo.open(Database::Application);
    // Looks up a day's week in the calendar, so the expected week comes from the same table the
    // demo used.
    const auto weekOf = [&](const QVariant& day) {
        return invoicing->scalar("SELECT SEMANA FROM CALENDARIO WHERE DATA = :D", {{"D", day.toDateTime()}}).toInt();
    };
    const kv::db::NamedRows headers(invoicing->query("SELECT ENCNRO, DATEMI, MES FROM ENCCLIMAS"));
    ASSERT_FALSE(headers.isEmpty());
    for (std::size_t r = 0; r < headers.size(); ++r)
        EXPECT_EQ(headers[r]["MES"].toInt(), headers[r]["DATEMI"].toDate().month()) << headers[r]["ENCNRO"].toInt();
    const struct {
        std::shared_ptr<Connection> db;
        const char* sql;
    } weeks[] = {
        // The orders of the production demo (the others are the demo quotes' history).
        {invoicing, "SELECT SEMANA, DATAENTRG AS DIA FROM ENCCLIDET WHERE ENCNRO IN (10, 11, 12)"},
        {application, "SELECT SEMANA, DATAEMI AS DIA FROM ORDFABDET"},
        {application, "SELECT SEMANAPROD AS SEMANA, DATAPROD AS DIA FROM ORDFABDET"},
        {application, "SELECT E.SEMANA, D.DATAEMI AS DIA FROM ORDFABENC E JOIN ORDFABDET D ON D.ANO = E.ANO "
                      "AND D.SEMANA = E.SEMANA AND D.ORDNRO = E.ORDNRO AND D.DETAIL = E.DETAIL"},
    };
    // Each query names its week column SEMANA and its date DIA, so one loop checks them all.
    for (const auto& w : weeks) {
        const kv::db::NamedRows rows(w.db->query(w.sql));
        ASSERT_FALSE(rows.isEmpty()) << w.sql;
        for (std::size_t r = 0; r < rows.size(); ++r)
            EXPECT_EQ(rows[r]["SEMANA"].toInt(), weekOf(rows[r]["DIA"])) << w.sql;
    }
}

// A demo made in one year and started in the next: its login row moves to
// the new date only with the new year's rows in place, and what the user
// changed stays.
TEST_P(DemoInstallationOn, MovesToANewYearWithThatYearsRows)
{
    const BuiltInstallation demo(GetParam(), true);
    const int year = QDate::currentDate().year();
    // A change the user made in the current year's row, which the move must keep.
    demo.open(Database::Invoicing)->exec("UPDATE ENCPARGER SET ENCNRO1 = 7");
    // The password changed in the program is the one the workstation logs in with.
    demo.open(Database::Application)->exec("UPDATE UTILIZADORES SET PASSWOR = 'NOVA'");
    // A date in the next year, after the demo's own year.
    const QDate january(year + 1, 1, 4);
    ASSERT_TRUE(DemoInstallation::moveToDate(demo.installation, january));
    // A second move to the same date must add no rows, which the exact counts below rely on.
    ASSERT_TRUE(DemoInstallation::moveToDate(demo.installation, january)); // twice adds nothing

    // Both workstations, the demo user's and the estimator's.
    const kv::db::NamedRows login(demo.open(Database::General)->query("SELECT DATA, ANO, PASSWOR FROM PARAMUTIL"));
    ASSERT_EQ(login.size(), 2u);
    for (std::size_t row = 0; row < login.size(); ++row) {
        // Both login rows move to the new date, and they keep the changed password.
        EXPECT_EQ(login[row]["DATA"].toDateTime().date(), january);
        EXPECT_EQ(login[row]["PASSWOR"].toString(), "NOVA");
        EXPECT_EQ(login[row]["ANO"].toString(), QString::number(year + 1));
    }
    // Two rows per table, one for the old year and one for the new year.
    for (const char* table : {"PARGER", "FACTURAOBS", "ENCPARGER"})
        EXPECT_EQ(demo.count(Database::Invoicing, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 2) << table;
    // The calendar covers the new year and the year after it, because orders are delivered into
    // the next year.
    for (const int calendarYear : {year + 1, year + 2})
        EXPECT_EQ(demo.count(Database::Invoicing, "SELECT COUNT(*) FROM CALENDARIO WHERE ANO = :A",
                             {{"A", QString::number(calendarYear)}}),
                  QDate(calendarYear, 12, 31).dayOfYear())
            << calendarYear;
    // count() reads ENCNRO1 here: the old year's row keeps the user's 7, and the new year's row
    // starts at 0.
    EXPECT_EQ(
        demo.count(Database::Invoicing, "SELECT ENCNRO1 FROM ENCPARGER WHERE ANO = :A", {{"A", QString::number(year)}}),
        7);
    EXPECT_EQ(demo.count(Database::Invoicing, "SELECT ENCNRO1 FROM ENCPARGER WHERE ANO = :A",
                         {{"A", QString::number(year + 1)}}),
              0);
}

// The first demo agent's notes are in the year's agents' folder, mapped
// through the drive map; notes already there are kept as the user left them.
TEST_P(DemoInstallationOn, GivesTheFirstAgentItsNotes)
{
    const BuiltInstallation demo(GetParam(), true);
    const QDate today = QDate::currentDate();
    ASSERT_TRUE(DemoInstallation::moveToDate(demo.installation, today));
    const QString stored =
        demo.open(Database::Invoicing)
            ->scalar("SELECT PATHINFAGENTES FROM PARGER WHERE ANO = :A", {{"A", QString::number(today.year())}})
            .toString();
    // PARGER stores a Windows path, which the installation maps to a local folder before the file
    // is looked up.
    const QString notes = QDir(demo.installation.mapWindowsPath(stored)).filePath("AGT1.Rtf");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file starts with the RTF header, so the notes are in RTF.
    EXPECT_TRUE(file.readAll().startsWith("{\\rtf1"));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("mudado");
    file.close();
    // Moving to the next day must not overwrite notes that are already there.
    ASSERT_TRUE(DemoInstallation::moveToDate(demo.installation, today.addDays(1)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "mudado");
}

TEST_P(DemoInstallationOn, LeavesAnInstallationThatIsNoDemoAsItIs)
{
    const BuiltInstallation plain(GetParam(), false);
    // moveToDate returns false for an installation that is no demo, and its tables stay empty.
    EXPECT_FALSE(DemoInstallation::moveToDate(plain.installation, QDate::currentDate().addYears(1)));
    for (const char* table : {"PARGER", "FACTURAOBS", "ENCPARGER", "CALENDARIO"})
        EXPECT_EQ(plain.count(Database::Invoicing, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoInstallationOn, ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         engineTestName);

// Both runs end with 0: an installation that is no demo only gets a message. A folder that is no
// installation at all ends with 1 in the AdminProgram cases.
TEST(AdminDemoToday, MovesTheDemoAndSaysWhenTheInstallationIsNoDemo)
{
    const BuiltInstallation demo(Dialect::Sqlite, true);
    const BuiltInstallation plain(Dialect::Sqlite, false);
    const struct {
        const Installation& installation;
        const char* message;
    } cases[] = {{demo.installation, "com a data de trabalho"}, {plain.installation, "não é de demonstração"}};
    for (const auto& c : cases) {
        const AdminRun run = runAdmin({"demo-today", c.installation.root()});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.message))) << run.out.toStdString();
    }
}

} // namespace
