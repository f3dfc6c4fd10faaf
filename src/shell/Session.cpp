/*
 * Runs one program session: activate reads the workstation files into the login state, login opens
 * the general database and then the company, and shutDown undoes both. login runs its steps in a
 * fixed order: company and data modules, version update, user check, costing parameters, menu
 * rights, then the login row. It turns any Stop, DbError or other exception into a stopped
 * LoginResult whose message the sink has already shown. The LoginState held here is shared by
 * reference with the data modules and the form context, so values openCompany writes reach their
 * aliases and filters. m_loginRowWritten records whether this run wrote the PARAMTMP row, and
 * shutDown deletes that row only then.
 */
#include "shell/Session.h"
#include "platform/ui/PendingWorkMessages.h"

#include "shell/DatabaseCheck.h"
#include "shell/WorkstationFiles.h"

#include "platform/db/NamedRows.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordClaims.h"
#include "platform/db/SqlDialect.h"
#include "platform/install/Installation.h"
#include "schema/Schema.h"

#include <QLoggingCategory>

namespace kv::shell {
namespace {

// The alias openCompany opens the general database with, using the user name and password the
// login gives.
const QString GeneralAlias = QStringLiteral("QXRGERAL");

Q_LOGGING_CATEGORY(shellLog, "kv.shell")

// A failure the login has no words for: its own goes to the log, the user
// reads that the login stopped and where the reason is.
QString unexpected(const std::exception& error)
{
    qCCritical(shellLog).noquote() << "Entrada interrompida:" << error.what();
    // None of error.what() reaches the user; that text goes only to the shellLog category.
    return QStringLiteral("A entrada no programa foi interrompida por um erro interno.\n"
                          "O motivo ficou no registo do programa; contacte o seu Gestor de Sistema.");
}

QString text(const db::NamedRows& result, const char* column)
{
    // Reads the column from the result's first row through firstOrNulls and converts it to a
    // string; a null value converts to an empty string.
    return result.firstOrNulls()[QString::fromLatin1(column)].toString();
}

} // namespace

// m_formContext receives *m_modules, so it must be built after m_modules; the member order in the
// header, with m_modules and m_twoDatabaseKinds declared before m_formContext, is what guarantees
// this.
Session::Session(const install::Installation& installation, notify::MessageSink& messages)
    : m_installation(installation), m_messages(messages),
      m_modules(std::make_unique<ShellDataModules>(m_state, installation)),
      m_formContext(m_state, *m_modules, installation, m_twoDatabaseKinds)
{
}

Session::~Session() = default;

void Session::setUpdateErrorHandler(db::UpdateErrorHandler handler) { m_errorHandler = std::move(handler); }

// A null view falls back to the silent view, so m_versionView is never null when
// updateDatabaseVersion calls show.
void Session::setVersionUpdateView(VersionUpdateView* view) { m_versionView = view ? view : &m_silentView; }

// A null checker falls back to m_noUpdates, so m_updates is never null when testUpdates or
// checkForUpdates call it.
void Session::setUpdateCheck(UpdateCheck* updates) { m_updates = updates ? updates : &m_noUpdates; }

Activation Session::activate()
{
    // The fixed values are set on every activation, before the workstation files are read.
    m_state.setFixedValues();
    const WorkstationReading workstation =
        WorkstationFiles::read(m_installation.workstationFile(), m_installation.workstationTypeFile());
    // When the files cannot be read, the sink shows the reading's stop message and the main window
    // ends the program.
    if (!workstation.ok()) {
        m_messages.fail(workstation.stopMessage);
        return Activation::Stop;
    }
    m_state.WComputador = workstation.name;
    m_state.WTipoComputador = workstation.type;
    // The counter moves only on a successful read, because a failure returns before it: the first
    // success makes it 1 and asks for the login, and the second makes it 2 and continues.
    return ++m_activations == 1 ? Activation::Login : Activation::Continue;
}

LoginResult Session::stop(const QString& message)
{
    m_messages.fail(message);
    LoginResult result;
    result.stopMessage = message;
    return result;
}

LoginResult Session::login(const GeneralCredentials& credentials, const QDate& today)
{
    LoginResult result;
    // The form context is cleared before anything else, so no form returns to a key of an earlier
    // login, even when this login stops.
    m_formContext.forgetLoginSession();
    try {
        // These steps depend on their order: checkUser reads m_users, which openCompany creates,
        // and the DELETE below uses the WAno and WEmpNro that openCompany filled.
        openCompany(credentials);
        updateDatabaseVersion();
        checkUser();
        // The invoicing program's login rows of this company and year go.
        m_general->exec(
            QStringLiteral("DELETE FROM PARAMUTIL WHERE APLICACAO = :APLICACAO "
                           "AND ANO = :WAno AND EMPNRO = :WEmpNro"),
            {{"APLICACAO", QStringLiteral("FACTURACAO")}, {"WAno", m_state.WAno}, {"WEmpNro", m_state.WEmpNro}});
        readCostingParameters();
        result.menu = rights().menuRights();
        createParamTmp();
    } catch (const Stop& s) {
        return stop(s.message);
    } catch (const db::DbError& error) {
        return stop(error.fullText());
    } catch (const std::exception& error) {
        return stop(unexpected(error));
    }

    // The working year follows the working date from here on.
    m_state.WAno = QStringLiteral("%1").arg(m_state.WData.year(), 4, 10, QLatin1Char('0'));
    // Only the years are compared: a working date on the last day of one year, with today on the
    // first day of the next, turns the panel red.
    result.dateOutsideCurrentYear = m_state.WData.year() != today.year();

    try {
        // A false result means the user has no row in the user table. The login then stops, but
        // the login row is already written, so shutDown still deletes it.
        if (!testUpdates(result))
            return stop(QStringLiteral("Utilizador Inexistente (Teste Actualização) : ") + m_state.WUtil);
    } catch (const db::DbError& error) {
        return stop(error.fullText());
    } catch (const std::exception& error) {
        return stop(unexpected(error));
    }
    // loggedIn is set before the pending work and the claims, so failures from here on are only
    // reported and never stop the login.
    result.loggedIn = true;
    // Logged in: what is left is told, and the program goes on.
    try {
        finishPendingWork();
    } catch (const db::DbError& error) {
        m_messages.error(error.fullText());
    } catch (const std::exception& error) {
        m_messages.error(unexpected(error));
    }
    // Runs whatever the pending work did, since that step's exceptions are caught above.
    releaseStoppedClaims();
    return result;
}

void Session::openCompany(const GeneralCredentials& credentials)
{
    m_general =
        db::Connection::open(m_installation.alias(GeneralAlias, QStringLiteral("USER NAME=") + credentials.userName,
                                                  QStringLiteral("PASSWORD=") + credentials.password));
    // The general database is checked before the first query reads it.
    DatabaseCheck::beforeLogin(*m_general, schema::Database::General);

    const kv::db::NamedRows workstation(m_general->query(
        QStringLiteral("SELECT * FROM PARAMUTIL WHERE APLICACAO = :APLICACAO AND COMP_NAME = :XCompStr"),
        {{"APLICACAO", m_state.WAplicacao}, {"XCompStr", m_state.WComputador}}));
    // Without a login row for this workstation the company number falls to 0, and the company
    // lookup below runs with it.
    const int empNro = workstation.isEmpty() ? 0 : workstation[0][QStringLiteral("EMPNRO")].toInt();
    const db::NamedRows company(
        m_general->query(QStringLiteral("SELECT * FROM EMPRESAS WHERE EMPNRO = :EMPNRO"), {{"EMPNRO", empNro}}));
    if (company.isEmpty())
        throw Stop{QStringLiteral("Empresa Inexistente : %1").arg(empNro)};

    m_state.WUtil = text(workstation, "UTIL");
    m_state.WData = workstation[0][QStringLiteral("DATA")].toDateTime().date();
    // left(4) keeps at most the first four characters of ANO.
    m_state.WAno = text(workstation, "ANO").left(4);
    m_workstationPassword = text(workstation, "PASSWOR");
    m_state.WEmpNom = text(company, "NOME");
    m_state.WEmpNro = empNro;
    m_state.WPathFotosLogo = text(company, "PATHFOTOSLOGO");
    m_state.WFicTec = text(company, "FICTEC");
    // The three database names are trimmed, so a name made only of blanks counts as missing. The
    // checks below run in the order invoicing, accounting, application, and report only the first
    // name missing.
    m_state.WBdFactura = text(company, "BDFACTURA").trimmed();
    m_state.WBdContab = text(company, "BDCONTAB").trimmed();
    m_state.WBdEspecif01 = text(company, "BDESPECIF01").trimmed();
    if (m_state.WBdFactura.isEmpty())
        throw Stop{QStringLiteral("BASE DE DADOS DE FACTURAÇÃO INEXISTENTE")};
    if (m_state.WBdContab.isEmpty())
        throw Stop{QStringLiteral("BASE DE DADOS DE CONTABILIDADE INEXISTENTE")};
    if (m_state.WBdEspecif01.isEmpty())
        throw Stop{QStringLiteral("BASE DE DADOS DE KAVORIMETAS INEXISTENTE")};

    // The user's own login to the company's databases; the user code is
    // matched exactly, as everywhere else.
    const kv::db::NamedRows logins(
        m_general->query(QStringLiteral("SELECT * FROM UTILPASSWORD WHERE UTIL = :WUtil AND EMPRESA = :WEmpNro"),
                         {{"WUtil", m_state.WUtil}, {"WEmpNro", m_state.WEmpNro}}));
    QString userName;
    QString password;
    // Only the first matching row is used. An empty BDUSERNAME in it stops the login just as a
    // missing row does.
    for (std::size_t row = 0; row < logins.size(); ++row) {
        if (logins[row][QStringLiteral("UTIL")].toString() == m_state.WUtil) {
            userName = logins[row][QStringLiteral("BDUSERNAME")].toString();
            password = logins[row][QStringLiteral("BDPASSWORD")].toString();
            break;
        }
    }
    if (userName.isEmpty())
        throw Stop{QStringLiteral("Problemas com o acesso à empresa !! Contacte o seu Gestor de Sistema")};
    // Kept as "USER NAME=" and "PASSWORD=" lines, the same form alias() receives for the general
    // database above.
    m_state.WParamUserName = QStringLiteral("USER NAME=") + userName;
    m_state.WParamPassword = QStringLiteral("PASSWORD=") + password;

    // Cleared before the modules are made, so a login that stops from here on leaves shutDown no
    // row to delete.
    m_loginRowWritten = false;
    // The user table was built over the previous application connection, which create frees, so it
    // is dropped first.
    m_users.reset();
    // The same modules object for the whole session: forms registered before
    // the login hold it, so it is filled again, never replaced.
    m_modules->setUpdateErrorHandler(m_errorHandler);
    m_modules->create();
    // Built only after create, because it reads through the new application connection.
    m_users = std::make_unique<UserTable>(m_modules->connections().DbKavorime);
}

void Session::updateDatabaseVersion()
{
    const CompanyConnections& company = m_modules->connections();
    // The application database records the version; the invoicing and accounting databases are
    // added as the other databases the plan covers.
    VersionUpdate update(*company.DbKavorime, m_state);
    update.addCompanyDatabase(schema::Database::Invoicing, *company.DbFacturacao);
    update.addCompanyDatabase(schema::Database::Accounting, *company.DbContab);
    update.readRecordedVersion();
    const VersionPlan plan = update.plan();
    // A database newer than the program, or a version the plan cannot place, stops the login with
    // the update's refusal text.
    if (plan.kind == VersionPlan::Kind::Newer || plan.kind == VersionPlan::Kind::Unknown)
        throw Stop{update.refusal()};
    // Only a chain of steps shows the view. A non-empty string from it is the failure that stops
    // the login.
    if (plan.kind == VersionPlan::Kind::Chain) {
        const QString failure = m_versionView->show(update);
        if (!failure.isEmpty())
            throw Stop{failure};
        // The steps may have changed the tables, so every dataset's update statements are written
        // again to match.
        m_modules->refreshUpdateStatements();
    }
    // Every step has run: each of the company's databases holds what this version has.
    DatabaseCheck::atProgramVersion(*company.DbKavorime, schema::Database::Application, m_state.WVersao);
    DatabaseCheck::atProgramVersion(*company.DbFacturacao, schema::Database::Invoicing, m_state.WVersao);
    DatabaseCheck::atProgramVersion(*company.DbContab, schema::Database::Accounting, m_state.WVersao);
    // The rights catalogue is added last, once every database is at the program's version.
    update.addRightsCatalogue();
}

void Session::checkUser()
{
    // nullopt means the user has no row. A row whose password differs from the one on the
    // workstation's login row stops the login as an invalid password.
    const std::optional<QString> password = m_users->password(m_state.WUtil);
    if (!password)
        throw Stop{QStringLiteral("Utilizador Inexistente : ") + m_state.WUtil};
    if (*password != m_workstationPassword)
        throw Stop{QStringLiteral("Palavra-passe Inválida")};
}

void Session::readCostingParameters()
{
    // PARGRUPOS stays open until shutDown closes it.
    m_modules->dataset(QStringLiteral("DTTABELAS.PARGRUPOS")).open();
    db::Dataset& parameters = m_modules->dataset(QStringLiteral("ZURIVAVEZA.ORCPARGER"));
    parameters.open();
    // The general parameters are the row with CODIGO 1. Without that row, or without a TIPOORCAM,
    // the dataset is closed again before the login stops.
    if (!parameters.locate(QStringLiteral("CODIGO"), 1)) {
        parameters.close();
        throw Stop{QStringLiteral("Parâmetros Gerais Inexistentes !!")};
    }
    const QString layout = parameters.value(QStringLiteral("TIPOORCAM")).toString();
    if (layout.isEmpty()) {
        parameters.close();
        throw Stop{QStringLiteral("Tipo de Impressão não Definido !!")};
    }
    // Only the first character of each type is kept, so "ABC" gives "A". An empty TIPOORDFAB gives
    // an empty WTipoOrdFab without stopping the login.
    m_state.WTipoOrcam = layout.left(1);
    m_state.WTipoOrdFab = parameters.value(QStringLiteral("TIPOORDFAB")).toString().left(1);
}

void Session::createParamTmp()
{
    db::Dataset& rows = m_modules->dataset(QStringLiteral("DTEMPRESAS.PARAMTMP"));
    db::Connection& application = *m_modules->connections().DbKavorime;
    // One statement writes the row or brings it up to date (so the reports
    // never print another company's name): programs of one user starting at
    // once would otherwise each find no row and each add one.
    application.exec(db::sql::upsert(application.dialect(), QStringLiteral("PARAMTMP"),
                                     {QStringLiteral("UTIL"), QStringLiteral("APLICACAO")},
                                     {QStringLiteral("EMPNRO"), QStringLiteral("EMPNOM"), QStringLiteral("DATA")}),
                     {{"UTIL", m_state.WUtil},
                      {"APLICACAO", m_state.WAplicacao},
                      {"EMPNRO", m_state.WEmpNro},
                      {"EMPNOM", m_state.WEmpNom},
                      {"DATA", QDateTime(m_state.WData, QTime(0, 0))}});
    // Set only once the statement has succeeded, so a failure above leaves shutDown nothing to
    // delete.
    m_loginRowWritten = true;
    // The dataset is refreshed so it sees the row written through the connection, and locate then
    // puts its cursor on this user's row.
    rows.refresh();
    rows.locate({QStringLiteral("UTIL"), QStringLiteral("APLICACAO")}, {m_state.WUtil, m_state.WAplicacao});
}

bool Session::testUpdates(LoginResult& result)
{
    const std::optional<QString> license = m_users->upgradeLicense(m_state.WUtil);
    if (!license)
        return false;
    // Exactly "S" allows upgrading; any other value, even a lower-case "s", keeps the update
    // buttons hidden.
    const bool mayUpgrade = *license == QLatin1String("S");
    result.updateButtonsVisible = mayUpgrade;
    m_updates->check({UpdateCheck::infoFileFor(m_state.WTipoComputador), !mayUpgrade});
    return true;
}

void Session::checkForUpdates() { m_updates->check({UpdateCheck::infoFileFor(m_state.WTipoComputador), false, true}); }

// Delegated to the form context, which received m_twoDatabaseKinds at construction.
db::TwoDatabaseWork Session::twoDatabaseWork() const { return m_formContext.twoDatabaseWork(); }

void Session::finishPendingWork() { ui::tellPendingWork(twoDatabaseWork().finishPending(), m_messages); }

// Records this workstation began to create before it stopped (a new
// customer's number) are free again.
void Session::releaseStoppedClaims()
{
    // Without an invoicing connection the modules were never created, so there is nothing to
    // release.
    const std::shared_ptr<db::Connection> invoicing = m_modules->connections().DbFacturacao;
    if (!invoicing)
        return;
    // A database error is reported but not thrown, so login still returns its result.
    try {
        db::RecordClaims::releaseWorkstation(*invoicing, m_state.WComputador);
    } catch (const db::DbError& error) {
        m_messages.error(error.fullText());
    }
}

AccessRights Session::rights()
{
    // A new AccessRights is built on each call, over the APLICACAODET dataset that DTEMPRESAS
    // keeps open.
    return AccessRights(m_modules->dataset(QStringLiteral("DTEMPRESAS.APLICACAODET")), m_state);
}

bool Session::changePassword(const QString& newPassword)
{
    // Returns false before any login, when no user table exists yet.
    return m_users && m_users->changePassword(m_state.WUtil, newPassword);
}

void Session::shutDown()
{
    // Without modules, because no login got as far as creating them, only the general connection
    // is dropped.
    if (m_modules->exists()) {
        try {
            db::Dataset& rows = m_modules->dataset(QStringLiteral("DTEMPRESAS.PARAMTMP"));
            // Only a row this run wrote is ours to delete: a login that
            // stopped leaves the user's other sessions alone. The user's
            // programs share the row, so another one closing may have taken
            // it already: one statement, and a row already gone is no fault.
            rows.close();
            if (m_loginRowWritten)
                m_modules->connections().DbKavorime->exec(
                    QStringLiteral("DELETE FROM PARAMTMP WHERE UTIL = :UTIL AND APLICACAO = :APLICACAO"),
                    {{"UTIL", m_state.WUtil}, {"APLICACAO", m_state.WAplicacao}});
            // PARGRUPOS was opened by readCostingParameters.
            m_modules->dataset(QStringLiteral("DTTABELAS.PARGRUPOS")).close();
        } catch (const db::DbError& error) {
            // A database error here is reported as a failure, and the user table and the modules
            // are still freed after it.
            m_messages.fail(error.fullText());
        }
        m_users.reset();
        // Frees only the modules on the shutdown list; the others go when m_modules is destroyed.
        m_modules->freeAtShutdown();
    }
    // Cleared even when no modules exist, so loggedIn() reports false after shutDown.
    m_loginRowWritten = false;
    m_general.reset();
}

} // namespace kv::shell
