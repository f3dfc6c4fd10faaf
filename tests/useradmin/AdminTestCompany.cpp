/*
 * Builds the company each user administration test runs on and gives tests direct access to its
 * databases. The constructor creates an installation through the Scenario and prepares it one of
 * two ways. As the demo, its user first logs in through the shell; as a plain company, it is
 * brought to the main program's version and given user ANA. Either way an AdminSession is then
 * created and its forms are registered. The general and application connections open on first use
 * and are cached. mainProgramLogin keeps each shell session it creates, and the destructor tears
 * down open windows, then shell sessions, then the admin session.
 */
#include "useradmin/AdminTestCompany.h"
#include "platform/db/NamedRows.h"

#include "useradmin/forms/UserAdminForms.h"

#include "schema/DemoInstallation.h"
#include "schema/InstallationBuilder.h"
#include "shell/LoginState.h"
#include "platform/notify/MessageSink.h"
#include "shell/VersionUpdate.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QPointer>

namespace kv::useradmin::test {
namespace {

const QString Workstation = QStringLiteral("POSTO-TESTE");

// Collects error and information texts so that a failed login can be reported; beeps are dropped.
class RecordingSink : public notify::MessageSink {
public:
    void beep() override {}
    void error(const QString& text) override { texts << text; }
    void information(const QString& text) override { texts << text; }
    QStringList texts;
};

QString databaseUser()
{
    const auto server = kv::test::testServer();
    // Without a configured test server, the fixed fallback name is returned.
    return server ? server->user : QStringLiteral("ana_bd");
}

} // namespace

bool ScriptedLogin::ask(const QString& databaseName, QString& user, QString& password)
{
    // Both lists are appended before any answer, so a cancelled prompt is still recorded;
    // prefilled keeps the user the caller proposed before it is overwritten.
    asked << databaseName;
    prefilled << user;
    // On cancel, user and password are left as they were passed and false is returned.
    if (cancel)
        return false;
    const auto server = kv::test::testServer();
    user = server ? server->user : QString();
    password = server ? server->password : QString();
    return true;
}

bool AdminTestCompany::available(Engine engine) { return kv::test::engineAvailable(engine); }

AdminTestCompany::AdminTestCompany(kv::test::Scenario& scenario, Engine engine, Kind kind)
    : m_scenario(scenario), m_engine(engine)
{
    schema::InstallationOptions options;
    options.workstation = Workstation;
    options.demo = kind == Kind::Demo;
    // The Scenario owns the installation; only a pointer is kept here.
    m_installation = &scenario.createInstallation(engine, options);
    if (kind == Kind::Demo) {
        QStringList said;
        // The demo user must log in through the shell first; a failure throws with the sink's
        // messages joined by " / ".
        if (!mainProgramLogin(schema::DemoInstallation::user(), schema::DemoInstallation::password(), &said).loggedIn)
            throw std::runtime_error("demo login failed: " + said.join(QStringLiteral(" / ")).toStdString());
        m_session = std::make_unique<AdminSession>(*m_installation, databaseUser(), QString(), m_login);
        registerUserAdminForms(*m_session, m_scenario.forms());
        return;
    }

    // The main program has opened the company once: UPGRADE_LICENSE exists.
    shell::LoginState state;
    // The login state for company 1 on today's date that VersionUpdate works with.
    state.setFixedValues();
    state.WEmpNro = 1;
    state.WData = QDate::currentDate();
    shell::VersionUpdate update(*application(), state);
    // The recorded version is read before run(), which returns an empty string on success and a
    // failure text otherwise.
    update.readRecordedVersion();
    if (const QString failure = update.run(); !failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    // The rights catalogue is added after the upgrade, so it exists before any editor opens.
    update.addRightsCatalogue();

    addUser(QStringLiteral("ANA"), QStringLiteral("SEGREDO"));
    application()->exec(QStringLiteral("INSERT INTO ORCPARGER (CODIGO, TIPOORCAM, TIPOORDFAB) VALUES (1, '1', 'M')"));
    // The session is created only once the database is ready, and it answers server prompts
    // through m_login.
    m_session = std::make_unique<AdminSession>(*m_installation, databaseUser(), QString(), m_login);
    registerUserAdminForms(*m_session, m_scenario.forms());
}

AdminTestCompany::~AdminTestCompany()
{
    // The windows still open work on the session: they go first.
    std::vector<QPointer<QWidget>> windows;
    // Only dialogs and main windows are collected, all before any is deleted, so deleting does not
    // change the list being walked.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(window) || qobject_cast<UserAdminWindow*>(window))
            windows.emplace_back(window);
    for (const QPointer<QWidget>& window : windows) {
        // A QPointer turns null when closing one window has already deleted another; such a window
        // is skipped.
        if (window) {
            window->close();
            delete window.data();
        }
    }
    // Shell sessions are shut down before the admin session is reset.
    for (auto& session : m_shellSessions)
        session->shutDown();
    m_shellSessions.clear();
    m_session.reset();
}

std::shared_ptr<db::Connection> AdminTestCompany::general()
{
    // Opened on first use and reused after that; the connection stays alive while any caller holds
    // the shared pointer.
    if (!m_general)
        m_general = db::Connection::open(m_installation->alias(schema::InstallationBuilder::generalAlias(),
                                                               "USER NAME=" + databaseUser(), "PASSWORD="));
    return m_general;
}

std::shared_ptr<db::Connection> AdminTestCompany::application()
{
    if (!m_application)
        m_application =
            db::Connection::open(m_installation->alias(applicationAlias(), "USER NAME=" + databaseUser(), "PASSWORD="));
    return m_application;
}

// Company 1's alias, which callers pass to addCompany so that other companies share its database.
QString AdminTestCompany::applicationAlias() const { return schema::CompanyAliases::forCompany(1).application; }

void AdminTestCompany::openCompany(int number)
{
    const kv::db::NamedRows row(
        general()->query(QStringLiteral("SELECT NOME, BDESPECIF01 FROM EMPRESAS WHERE EMPNRO = :N"), {{"N", number}}));
    m_session->setCompany({number, row[0]["NOME"].toString(), row[0]["BDESPECIF01"].toString()});
    m_session->connectApplication();
}

void AdminTestCompany::addCompany(int number, const QString& name, const QString& alias)
{
    general()->exec(QStringLiteral("INSERT INTO EMPRESAS (EMPNRO, NOME, BDESPECIF01) VALUES (:N, :NOME, :ALIAS)"),
                    {{"N", number}, {"NOME", name}, {"ALIAS", alias.isEmpty() ? QVariant() : QVariant(alias)}});
}

void AdminTestCompany::addUser(const QString& code, const QString& password)
{
    // New users are not supervisors and get UPGRADE_LICENSE "N".
    application()->exec(QStringLiteral("INSERT INTO UTILIZADORES (NRO, PASSWOR, SUPUTIL, UPGRADE_LICENSE) "
                                       "VALUES (:NRO, :P, 'N', 'N')"),
                        {{"NRO", code}, {"P", password}});
}

void AdminTestCompany::addRight(const QString& key, const QString& chapter, const QString& program, int company,
                                const QString& user, const QString& aceder)
{
    // Only ACEDER comes from the caller; the other eight flags are "N".
    application()->exec(
        QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, INSERIR, "
                       "ALTERAR, ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) VALUES (:A, :C, :P, :E, "
                       ":U, :ACEDER, 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N')"),
        {{"A", key}, {"C", chapter}, {"P", program}, {"E", company}, {"U", user}, {"ACEDER", aceder}});
}

int AdminTestCompany::count(const QString& sql, const db::Params& params)
{
    return application()->scalar(sql, params).toInt();
}

QString AdminTestCompany::value(const QString& sql, const db::Params& params)
{
    return application()->scalar(sql, params).toString();
}

shell::LoginResult AdminTestCompany::mainProgramLogin(const QString& user, const QString& password,
                                                      QStringList* messages)
{
    const QDateTime today = QDate::currentDate().startOfDay();
    // Deleting before inserting leaves one PARAMUTIL row for the test workstation, naming the
    // user, company 1, this year and today.
    general()->exec(QStringLiteral("DELETE FROM PARAMUTIL WHERE COMP_NAME = :C"), {{"C", Workstation}});
    general()->exec(QStringLiteral("INSERT INTO PARAMUTIL (COMP_NAME, APLICACAO, UTIL, EMPNRO, ANO, DATA, PASSWOR) "
                                   "VALUES (:C, 'KAVORIMETAS', :U, 1, :ANO, :DATA, :P)"),
                    {{"C", Workstation},
                     {"U", user},
                     {"ANO", QString::number(today.date().year())},
                     {"DATA", today},
                     {"P", password}});
    // The same is done for the user's UTILPASSWORD row, which points at the test's database user.
    general()->exec(QStringLiteral("DELETE FROM UTILPASSWORD WHERE UTIL = :U"), {{"U", user}});
    general()->exec(QStringLiteral("INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME, BDPASSWORD) "
                                   "VALUES (:U, 1, :BD, '')"),
                    {{"U", user}, {"BD", databaseUser()}});

    // One sink serves every call and is cleared first, so messages holds only this login's texts.
    static RecordingSink sink;
    sink.texts.clear();
    auto session = std::make_unique<shell::Session>(*m_installation, sink);
    shell::GeneralCredentials credentials;
    credentials.userName = databaseUser();
    shell::LoginResult result;
    // login() runs only when activation asks for it; otherwise the default-constructed result is
    // returned.
    if (session->activate() == shell::Activation::Login)
        result = session->login(credentials);
    if (messages)
        *messages = sink.texts;
    // Kept so that the session outlives this call; the destructor shuts it down.
    m_shellSessions.push_back(std::move(session));
    return result;
}

UserAdminWindow* AdminTestCompany::openMainWindow(std::function<void(kv::test::FormDriver&)> selection, bool* ended)
{
    // Registered before the window is shown, so the company selection that appears on showing is
    // answered by this handler.
    m_scenario.onDialog(std::move(selection));
    auto* window = new UserAdminWindow(*m_session);
    if (ended)
        QObject::connect(window, &UserAdminWindow::programEnded, [ended] { *ended = true; });
    m_scenario.show(window);
    window->activateWindow();
    m_scenario.settle();
    return window;
}

} // namespace kv::useradmin::test
