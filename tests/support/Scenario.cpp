/*
 * Test harness built around one process-wide QApplication on the offscreen platform, and Scenario
 * objects that each own a temporary installation (made by cloneInstallation, on SQLite or on the
 * PostgreSQL test server), optionally a running main program, connections opened by alias, and the
 * windows a test opens. A Scenario swaps in scripted messages and watches every dialog shown,
 * handing modal ones it did not open itself to handlers queued with onDialog, to the update-error
 * handler, or to an unqueued handler. Only one installation may be made per scenario, by
 * createInstallation or by startProgram/login; session() and mainWindow() need the program to be
 * started. The destructor closes windows, logs out, turns leftover expectations into failures,
 * restores the previous message service and drops the PostgreSQL databases it recorded.
 */
#include "support/Scenario.h"

#include "support/InstallationClones.h"

#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalActivation.h"
#include "platform/ui/ProgramStyle.h"
#include "program/MainProgram.h"
#include "schema/DemoInstallation.h"
#include "platform/ui/MessageServiceSink.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <atomic>

#include <gtest/gtest.h>

namespace kv::test {

using kv::db::Connection;
using kv::db::ConnectionSettings;
using kv::db::Dialect;

QApplication& application()
{
    // Built on first call and never deleted, so every test in the process shares one application;
    // the function-local static makes construction happen only once.
    static QApplication* app = [] {
        // Offscreen, on the smallest screen the program serves, with a large
        // one beside it (see LayoutCheck.h).
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        // The screen configuration KV_TEST_SCREENS is added only when no platform or plain
        // "offscreen" is chosen; any other platform set in the environment is left untouched.
        if (platform.isEmpty() || platform == "offscreen")
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KV_TEST_SCREENS);
        // argc and argv are static because QApplication keeps references to them for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "kv-test";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Empty when postgresAvailable() is false; otherwise host, port and user come from the settings of
// the "postgres" maintenance database.
std::optional<kv::schema::PostgresServer> testServer()
{
    if (!postgresAvailable())
        return std::nullopt;
    const ConnectionSettings settings = serverSettings(QStringLiteral("postgres"));
    kv::schema::PostgresServer server;
    server.host = settings.host;
    server.port = settings.port;
    server.user = settings.user;
    return server;
}

namespace {

// Every test program that links the harness has its application object
// before the first test, whether or not the test opens a scenario.
class ApplicationEnvironment : public ::testing::Environment {
public:
    // Runs before the first test, so the application object exists even in tests that never build
    // a Scenario.
    void SetUp() override { application(); }
};
[[maybe_unused]] ::testing::Environment* const applicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// Gives database-name prefixes such as "kvt_4321_12345678_0_": process id, milliseconds modulo
// 100000000, and a per-process counter, so scenarios in one process, or in processes run side by
// side, get different names.
QString uniquePrefix()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("kvt_%1_%2_%3_")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch() % 100000000)
        .arg(counter++);
}

// What a login that must not fail says, kept to tell why it failed.
class RecordingSink : public kv::notify::MessageSink {
public:
    void beep() override {}
    // Errors and information both land in texts, which firstLogin joins into its exception
    // message.
    void error(const QString& text) override { texts << text; }
    void information(const QString& text) override { texts << text; }
    QStringList texts;
};

// The login to the general database that the credentials library gives the
// programs, read from the installation's credentials file.
kv::shell::GeneralCredentials credentialsOf(const kv::install::Installation& installation)
{
    // The first line of the file is the user name and the second the password, each trimmed; a
    // missing line gives an empty string through QStringList::value. An unreadable file yields
    // credentials carrying only the error text.
    QFile file(installation.credentialsFile());
    kv::shell::GeneralCredentials credentials;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        credentials.error = file.errorString();
        return credentials;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    credentials.userName = lines.value(0).trimmed();
    credentials.password = lines.value(1).trimmed();
    return credentials;
}

// startProgram gives the installation this same workstation, so the PARAMUTIL row written by
// addPlainUser belongs to it.
const QDate plainWorkingDate(2024, 3, 15);
const QString plainWorkstation = QStringLiteral("POSTO-TESTE");

// The plain company's user, login row and costing parameters.
void addPlainUser(const kv::install::Installation& installation, const QString& databaseUser)
{
    using kv::db::Connection;
    // Connects to company 1's general and application databases as databaseUser with an empty
    // password, then adds user ANA's login row, the mapping from ANA to the database user, the
    // application user and one costing-parameters row.
    const auto company = kv::schema::CompanyAliases::forCompany(1);
    auto general =
        Connection::open(installation.alias(kv::schema::InstallationBuilder::generalAlias(),
                                            QStringLiteral("USER NAME=") + databaseUser, QStringLiteral("PASSWORD=")));
    general->exec(QStringLiteral("INSERT INTO PARAMUTIL (COMP_NAME, APLICACAO, UTIL, EMPNRO, ANO, DATA, PASSWOR) "
                                 "VALUES (:C, 'KAVORIMETAS', 'ANA', 1, :ANO, :DATA, 'SEGREDO')"),
                  {{QStringLiteral("C"), plainWorkstation},
                   {QStringLiteral("ANO"), QString::number(plainWorkingDate.year())},
                   {QStringLiteral("DATA"), plainWorkingDate.startOfDay()}});
    general->exec(QStringLiteral("INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME, BDPASSWORD) "
                                 "VALUES ('ANA', 1, :U, '')"),
                  {{QStringLiteral("U"), databaseUser}});
    auto application = Connection::open(installation.alias(
        company.application, QStringLiteral("USER NAME=") + databaseUser, QStringLiteral("PASSWORD=")));
    application->exec(
        QStringLiteral("INSERT INTO UTILIZADORES (NRO, PASSWOR, SUPUTIL) VALUES ('ANA', 'SEGREDO', 'N')"));
    application->exec(QStringLiteral("INSERT INTO ORCPARGER (CODIGO, TIPOORCAM, TIPOORDFAB) VALUES (1, '1', 'M')"));
}

// Logs in and out once, so the version update has run and recorded the
// program's version: the copies log in without running it again.
void firstLogin(const kv::install::Installation& installation)
{
    RecordingSink sink;
    kv::shell::Session session(installation, sink);
    // A login is tried only when activation asks for one; otherwise the default-constructed result
    // is checked, and a failed login throws with every recorded message joined by " / ".
    const kv::shell::LoginResult result = session.activate() == kv::shell::Activation::Login
                                              ? session.login(credentialsOf(installation))
                                              : kv::shell::LoginResult{};
    if (!result.loggedIn)
        throw std::runtime_error("first login failed: " + sink.texts.join(QStringLiteral(" / ")).toStdString());
    session.shutDown();
}

} // namespace

// Sees every dialog shown while the scenario lives and hands the modal ones
// that the scenario did not open itself to the queued handlers.
class Scenario::DialogWatcher : public QObject {
public:
    explicit DialogWatcher(Scenario& scenario) : m_scenario(scenario) {}

protected:
    // Only Show events of top-level QDialogs are passed on; returning false lets every event still
    // reach its target, so the filter only observes.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow())
                m_scenario.dialogShown(dialog);
        }
        return false;
    }

private:
    Scenario& m_scenario;
};

Scenario::Scenario()
{
    application();
    m_messages = std::make_shared<ScriptedMessages>();
    // The replaced message service is kept and put back by the destructor.
    m_previousMessages = kv::ui::MessageService::install(m_messages);
    // As the programs do.
    kv::ui::ModalActivation::install();
    kv::ui::ProgramStyle::install();
    m_watcher = new DialogWatcher(*this);
    // A filter on the application object sees every object's events, so every dialog's Show event
    // reaches dialogShown.
    qApp->installEventFilter(m_watcher);
    m_databasePrefix = uniquePrefix();
}

Scenario::~Scenario()
{
    // Windows close in reverse order of opening; QPointer entries whose window is already
    // destroyed are null and skipped.
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
        if (*it) {
            (*it)->close();
            delete it->data();
        }
    }
    m_windows.clear();
    // Lets the consequences of the closes run before the program is torn down.
    QCoreApplication::processEvents();
    if (m_program) {
        // Forms the test opened by other ways still edit the session's datasets.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // Only dialogs are deleted here; the main window is left for the close below.
            if (qobject_cast<QDialog*>(window)) {
                window->close();
                delete window;
            }
        }
        // Closing the main window logs out, as the user's program does.
        m_program->mainWindow().close();
        QCoreApplication::processEvents();
        // The program is destroyed only after the events of the logout have been processed.
        m_program.reset();
    }
    qApp->removeEventFilter(m_watcher);
    delete m_watcher;
    // Expectations never met become failures: queued handlers no dialog used, an update-error
    // dialog expected but never shown, scripted answers never asked for.
    if (!m_dialogHandlers.empty())
        ADD_FAILURE() << m_dialogHandlers.size() << " diálogo(s) esperado(s) não abriram";
    if (m_updateErrorHandler && m_updateErrorsShown == 0)
        ADD_FAILURE() << "o diálogo de erro de actualização esperado não abriu";
    if (m_messages->pendingAnswers() > 0)
        ADD_FAILURE() << m_messages->pendingAnswers() << " resposta(s) preparada(s) sem pergunta";
    kv::ui::MessageService::install(m_previousMessages);

    // Connections are released first; the DROP's FORCE option also ends any other session still
    // attached. A failure is reported, not thrown, since this runs in a destructor.
    m_connections.clear();
    if (auto server = testServer(); server && !m_postgresDatabases.empty()) {
        try {
            auto maintenance = Connection::open(serverSettings(QStringLiteral("postgres")));
            for (const QString& name : m_postgresDatabases)
                maintenance->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        } catch (const kv::db::DbError& e) {
            ADD_FAILURE() << "Não foi possível apagar as bases de dados do teste: " << e.fullText().toStdString();
        }
    }
}

// An empty name gives the temporary directory itself.
QString Scenario::tempPath(const QString& name) const { return name.isEmpty() ? m_temp.path() : m_temp.filePath(name); }

kv::install::Installation& Scenario::createInstallation(kv::schema::InstallationOptions options)
{
    return createInstallation(usesPostgres() ? Engine::Postgres : Engine::Sqlite, std::move(options));
}

kv::install::Installation& Scenario::createInstallation(Engine engine, kv::schema::InstallationOptions options)
{
    if (m_installation)
        throw std::logic_error("Scenario: installation already created");
    // A server the caller gave is kept; otherwise the test server is used with this scenario's
    // prefix, so its database names do not collide with other scenarios'.
    if (engine == Engine::Postgres && !options.postgres) {
        auto server = testServer();
        if (!server)
            throw std::logic_error("Scenario: no PostgreSQL test server (KV_TEST_PG_HOST)");
        server->databasePrefix = m_databasePrefix;
        options.postgres = *server;
    }
    if (options.workstation.isEmpty())
        options.workstation = QStringLiteral("POSTO-TESTE");
    m_installation = cloneInstallation(options, tempPath(QStringLiteral("instalacao")));
    // The four databases of the company (general, application, invoicing, accounting) are recorded
    // so the destructor drops them.
    if (options.postgres) {
        const auto company = kv::schema::CompanyAliases::forCompany(options.companyNumber);
        for (const QString& alias : {kv::schema::InstallationBuilder::generalAlias(), company.application,
                                     company.invoicing, company.accounting})
            m_postgresDatabases.push_back(m_installation->alias(alias).database);
    }
    return *m_installation;
}

// startProgram on its own lets a test act before the main window is shown; login does both steps.
kv::shell::Session& Scenario::login(Engine engine, Company company)
{
    startProgram(engine, company);
    return showMainWindow();
}

kv::shell::MainWindow& Scenario::startProgram(Engine engine, Company company)
{
    if (m_program)
        throw std::logic_error("Scenario: already logged in");
    kv::schema::InstallationOptions options;
    options.workstation = plainWorkstation;
    if (engine == Engine::Postgres) {
        auto server = testServer();
        if (!server)
            throw std::logic_error("Scenario: no PostgreSQL test server (KV_TEST_PG_HOST)");
        server->databasePrefix = m_databasePrefix;
        options.postgres = *server;
    }
    // The preparation pairs a label with a function run on the installation: firstLogin alone for
    // the demo companies; for the plain company, addPlainUser first and then firstLogin.
    Preparation preparation;
    if (company == Company::Demo || company == Company::DemoEstimator) {
        options.demo = true;
        preparation = {QStringLiteral("demo login"), firstLogin};
    } else {
        options.companyName = QStringLiteral("Cartonagem do Vale, Lda");
        // On PostgreSQL the plain user's database login is the server's user; on SQLite it is the
        // fixed name ana_bd.
        const QString databaseUser = options.postgres ? options.postgres->user : QStringLiteral("ana_bd");
        preparation = {QStringLiteral("plain login"), [databaseUser](const kv::install::Installation& installation) {
                           addPlainUser(installation, databaseUser);
                           firstLogin(installation);
                       }};
    }
    // Checked before cloning, so a second installation is never built over the first.
    if (m_installation)
        throw std::logic_error("Scenario: installation already created");
    m_installation = cloneInstallation(options, tempPath(QStringLiteral("instalacao")), preparation);
    if (company == Company::DemoEstimator) {
        // The machine made his workstation, as the README's "echo" does.
        QFile workstation(m_installation->workstationFile());
        // The estimator's name plus a newline replaces the file's content; if the file cannot be
        // opened or written, an exception is thrown.
        if (!workstation.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || workstation.write(kv::schema::DemoInstallation::estimator().toUtf8() + '\n') < 0)
            throw std::runtime_error("Scenario: the workstation file cannot be written");
    }
    if (options.postgres) {
        const auto aliases = kv::schema::CompanyAliases::forCompany(options.companyNumber);
        for (const QString& alias : {kv::schema::InstallationBuilder::generalAlias(), aliases.application,
                                     aliases.invoicing, aliases.accounting})
            m_postgresDatabases.push_back(m_installation->alias(alias).database);
    }

    m_sink = std::make_unique<kv::ui::MessageServiceSink>();
    // The program gets the message sink and the credentials read from the clone's own credentials
    // file.
    m_program = std::make_unique<kv::program::MainProgram>(*m_installation, *m_sink, credentialsOf(*m_installation));
    return m_program->mainWindow();
}

kv::shell::Session& Scenario::showMainWindow()
{
    kv::shell::MainWindow& window = mainWindow();
    // As the program starts: shown, then activated, which logs in.
    window.show();
    window.activateWindow();
    // Waits up to 10 seconds for a login or for the window to hide; without a login it fails with
    // the scripted messages' texts, but still returns the session.
    if (!QTest::qWaitFor([&window] { return window.loggedIn() || !window.isVisible(); }, 10000) || !window.loggedIn())
        ADD_FAILURE() << "O login não entrou: " << m_messages->texts().join(QStringLiteral(" / ")).toStdString();
    return m_program->session();
}

kv::shell::Session& Scenario::session()
{
    if (!m_program)
        throw std::logic_error("Scenario: not logged in; call login() first");
    return m_program->session();
}

kv::shell::MainWindow& Scenario::mainWindow()
{
    if (!m_program)
        throw std::logic_error("Scenario: not logged in; call login() first");
    return m_program->mainWindow();
}

// Before a program exists, forms come from the scenario's own registry; afterwards from the main
// window's.
kv::ui::FormRegistry& Scenario::forms() { return m_program ? m_program->mainWindow().forms() : m_forms; }

kv::install::Installation& Scenario::installation()
{
    if (!m_installation)
        throw std::logic_error("Scenario: no installation; call createInstallation() first");
    return *m_installation;
}

std::shared_ptr<Connection> Scenario::connect(const QString& alias)
{
    // Each alias is opened once; later calls return the same cached connection.
    for (const auto& [name, connection] : m_connections) {
        if (name == alias)
            return connection;
    }
    ConnectionSettings settings = installation().alias(alias);
    // The program logs in with the user's own lines; the tests use the test server's login.
    if (auto server = testServer(); server && settings.dialect == Dialect::Postgres && settings.user.isEmpty()) {
        settings.user = server->user;
        settings.password = server->password;
    }
    auto connection = Connection::open(settings);
    m_connections.emplace_back(alias, connection);
    return connection;
}

kv::schema::CompanyAliases Scenario::companyAliases() const { return kv::schema::CompanyAliases::forCompany(1); }

std::shared_ptr<Connection> Scenario::generalDatabase()
{
    return connect(kv::schema::InstallationBuilder::generalAlias());
}

std::shared_ptr<Connection> Scenario::applicationDatabase() { return connect(companyAliases().application); }

std::shared_ptr<Connection> Scenario::invoicingDatabase() { return connect(companyAliases().invoicing); }

std::shared_ptr<Connection> Scenario::accountingDatabase() { return connect(companyAliases().accounting); }

std::shared_ptr<Connection> Scenario::emptyDatabase(const QString& name)
{
    // The "vazia:" key prefix keeps these entries apart from installation aliases in the same
    // cache.
    const QString key = QStringLiteral("vazia:") + name;
    for (const auto& [alias, connection] : m_connections) {
        if (alias == key)
            return connection;
    }
    auto connection = openDatabase(name);
    m_connections.emplace_back(key, connection);
    return connection;
}

std::shared_ptr<Connection> Scenario::openDatabase(const QString& name)
{
    if (auto server = testServer()) {
        // With a server, the name is prefixed and lowercased ("Teste" becomes "kvt_…_teste"),
        // created through the maintenance connection and recorded for dropping; without one, a
        // SQLite file name.sqlite is opened in the temporary directory.
        const QString database = (m_databasePrefix + name).toLower();
        auto maintenance = Connection::open(serverSettings(QStringLiteral("postgres")));
        createServerDatabase(*maintenance, database);
        m_postgresDatabases.push_back(database);
        return Connection::open(serverSettings(database));
    }
    ConnectionSettings settings;
    settings.alias = name;
    settings.dialect = Dialect::Sqlite;
    settings.database = tempPath(name + QStringLiteral(".sqlite"));
    return Connection::open(settings);
}

kv::db::NamedRows Scenario::rows(const std::shared_ptr<Connection>& connection, const QString& sql,
                                 const kv::db::Params& params)
{
    return kv::db::NamedRows(connection->query(sql, params));
}

FormDriver Scenario::open(const QString& className)
{
    QDialog* form = forms().create(className);
    // An unregistered class name gives a failure and an empty FormDriver.
    if (!form) {
        ADD_FAILURE() << "Formulário não registado: " << className.toStdString();
        return FormDriver();
    }
    return show(form);
}

FormDriver Scenario::show(QWidget* window)
{
    // Recorded before show, so dialogShown recognises the window as the scenario's own and does
    // not route it to a handler.
    m_windows.emplace_back(window);
    window->show();
    window->activateWindow();
    // A window that is not active within 2 seconds is reported, but the driver is still returned.
    if (!QTest::qWaitForWindowActive(window, 2000))
        ADD_FAILURE() << "A janela não ficou activa: " << window->objectName().toStdString();
    QCoreApplication::processEvents();
    return FormDriver(window);
}

// Queued handlers are used first in, first out, one per modal dialog shown.
void Scenario::onDialog(std::function<void(FormDriver&)> handler) { m_dialogHandlers.push_back(std::move(handler)); }

void Scenario::onUpdateErrorAbort(const QString& message, bool ignore)
{
    // Unlike queued handlers, this one is not used up: it serves every update-error dialog, and
    // the count lets the destructor see whether any appeared.
    m_updateErrorsShown = 0;
    m_updateErrorHandler = [message, ignore](FormDriver& dialog) {
        EXPECT_EQ(dialog.caption(), QStringLiteral("Erro de actualização no Servidor"));
        const QString shown = dialog.text(QStringLiteral("ErrorText"));
        EXPECT_TRUE(shown.contains(message)) << shown.toStdString();
        for (const char* engineWord : {"INSERT", "UPDATE", "DELETE", "constraint", "UNIQUE", "ERROR"})
            EXPECT_FALSE(shown.contains(QLatin1String(engineWord))) << shown.toStdString();
        dialog.click(ignore ? QStringLiteral("IgnoreButton") : QStringLiteral("AbortButton"));
    };
}

void Scenario::dialogShown(QDialog* dialog)
{
    for (const auto& window : m_windows) {
        if (window == dialog)
            return;
    }
    // Only a dialog that is neither modal nor has window modality is ignored.
    if (!dialog->isModal() && dialog->windowModality() == Qt::NonModal)
        return;
    QPointer<QDialog> shown(dialog);
    // When the dialog is gone, the window under it becomes active again, as
    // a window manager does.
    QPointer<QWidget> under = QApplication::activeWindow();
    // The single-shot connection fires on the first finish only; the zero timer defers
    // reactivation until the dialog has closed, and checks that the window under it still exists
    // and is visible.
    QObject::connect(
        dialog, &QDialog::finished, dialog,
        [under] {
            if (under)
                QTimer::singleShot(0, under, [under] {
                    if (under && under->isVisible())
                        under->activateWindow();
                });
        },
        Qt::SingleShotConnection);
    // Update-error dialogs are recognised by object name, and only while an update-error handler
    // is set.
    const bool updateError = m_updateErrorHandler && dialog->objectName() == QLatin1String("UpdateErrorForm");
    // The unqueued handler applies only when no handler is queued and the dialog is not an update
    // error; if it leaves the dialog open, the dialog is rejected without a failure.
    if (m_dialogHandlers.empty() && !updateError && m_unqueuedHandler) {
        // Handlers run from the event loop, not inside the Show event, so the dialog has finished
        // showing before it is driven; the QPointer skips a dialog already destroyed.
        QTimer::singleShot(0, dialog, [shown, handler = m_unqueuedHandler] {
            if (!shown)
                return;
            shown->activateWindow();
            (void)QTest::qWaitFor(
                [&] { return !shown || !shown->isVisible() || QApplication::activeWindow() == shown; }, 2000);
            FormDriver driver(shown.data());
            handler(driver);
            if (shown && shown->isVisible())
                shown->reject();
        });
        return;
    }
    // With no handler of any kind, the dialog counts as unexpected: a failure, then a deferred
    // reject so the test is not blocked.
    if (m_dialogHandlers.empty() && !updateError) {
        ADD_FAILURE() << "Diálogo inesperado: \"" << dialog->windowTitle().toStdString() << "\"";
        QTimer::singleShot(0, dialog, [shown] {
            if (shown)
                shown->reject();
        });
        return;
    }
    std::function<void(FormDriver&)> handler;
    if (updateError) {
        handler = m_updateErrorHandler;
        ++m_updateErrorsShown;
    } else {
        // Queued handlers are consumed; the update-error handler stays set.
        handler = std::move(m_dialogHandlers.front());
        m_dialogHandlers.pop_front();
    }
    QTimer::singleShot(0, dialog, [shown, handler = std::move(handler)] {
        if (!shown)
            return;
        shown->activateWindow();
        // A dialog that does its work on activation may close itself meanwhile.
        (void)QTest::qWaitFor([&] { return !shown || !shown->isVisible() || QApplication::activeWindow() == shown; },
                              2000);
        FormDriver driver(shown.data());
        handler(driver);
        // A handler that left the dialog open would block the test.
        if (shown && shown->isVisible()) {
            ADD_FAILURE() << "O diálogo \"" << shown->windowTitle().toStdString() << "\" ficou aberto";
            shown->reject();
        }
    });
}

void Scenario::settle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Two quiet rounds in a row: work that queues more work is followed.
    for (int round = 0, quiet = 0; quiet < 2 && round < 1000; ++round) {
        // Objects scheduled with deleteLater are deleted each round, which a plain processEvents
        // call leaves pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool worked = dispatcher->processEvents(QEventLoop::AllEvents);
        quiet = worked ? 0 : quiet + 1;
    }
}

void Scenario::wait(int ms)
{
    // Zero or a negative time makes one pass over pending events without waiting.
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QTest::qWait(ms);
}

} // namespace kv::test
