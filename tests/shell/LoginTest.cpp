/*
 * Tests the shell's login against SQLite and PostgreSQL. Each test builds a fresh
 * ShellTestInstallation, changes its databases or files, then drives a Session through activate()
 * and login(). It checks the LoginResult, the messages and beeps a RecordingSink collected, and
 * the PARAMTMP and PARAMUTIL rows left behind. Parameterised suites cover logins that stop with a
 * message, the update check's requests and damaged company databases; the plain Login tests cover
 * success, shut-down, password change, simultaneous starts, locks and missing files. A session has
 * to answer activate() with Activation::Login before login() is called.
 */
#include "shell/ShellTestInstallation.h"

#include "platform/db/DataModule.h"
#include "shell/DatasetCatalog.h"
#include "platform/db/DbError.h"
#include "shell/DatabaseCheck.h"
#include "shell/Session.h"
#include "shell/VersionUpdate.h"
#include "schema/InstallationBuilder.h"
#include "schema/Schema.h"
#include "support/DatabaseLog.h"
#include "support/PermissionsObeyed.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <functional>
#include <thread>

using namespace kv::shell;
using namespace kv::shell::test;

namespace {

// Keeps every request passed to check() and acts on none of them. Tests can then count the
// requests a login or checkForUpdates() made and read their silent, infoFile and askedByUser
// fields.
class RecordingUpdateCheck : public UpdateCheck {
public:
    void check(const UpdateCheckRequest& request) override { requests.push_back(request); }
    // In call order: a login adds one, and each checkForUpdates() after it adds one more.
    std::vector<UpdateCheckRequest> requests;
};

// Reads the first value of a scalar query as an int; every caller passes a COUNT(*) query, so the
// result is a row count.
int count(kv::db::Connection& db, const QString& sql, const kv::db::Params& params = {})
{
    return db.scalar(sql, params).toInt();
}

// Parameterised on the engine. Every session that newSession() opens shares the fixture's sink and
// update check, so messages from two sessions in one test land in the same list.
class LoginFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // The skip comes before the installation is built, so no installation is made for an
        // engine the macro rejects.
        KV_SKIP_WITHOUT(GetParam());
        install = std::make_unique<ShellTestInstallation>(GetParam());
    }

    // A session that has read its workstation files, ready to log in.
    std::unique_ptr<Session> newSession()
    {
        // Each call makes a new session over the same installation; the returned pointer owns it.
        auto session = std::make_unique<Session>(install->installation(), sink);
        session->setUpdateCheck(&updates);
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions
        // returning void; a session that fails to reach Login is still returned with the failure
        // recorded.
        EXPECT_EQ(session->activate(), Activation::Login);
        return session;
    }

    // Counts every PARAMTMP row in the application database, whatever its user or program.
    int paramTmpRows() { return count(*install->application(), "SELECT COUNT(*) FROM PARAMTMP"); }

    std::unique_ptr<ShellTestInstallation> install;
    // Collects the text of each message and the number of beeps from every session of the test.
    RecordingSink sink;
    RecordingUpdateCheck updates;
};

// ---------------------------------------------------------------- stops

struct StopCase {
    // Printed by PrintTo in place of the whole case.
    const char* label;
    // Changes the fresh installation so that the login stops; it runs before the session exists.
    std::function<void(ShellTestInstallation&)> prepare;
    // May hold ${PROGRAM} and ${NEWER}, which the test replaces with version texts before
    // comparing.
    QString message;
    bool startsWith = false; // the rest is the database's own text
};

// Without this gtest would try to print the std::function member; with it the case shows as its
// label.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.label; }

// Parameterised on engine and stop case; each test builds its own sink and session, because the
// case's prepare must run first.
class LoginStopCases : public ::testing::TestWithParam<std::tuple<Engine, StopCase>> {
protected:
    void SetUp() override
    {
        KV_SKIP_WITHOUT(std::get<0>(GetParam()));
        install = std::make_unique<ShellTestInstallation>(std::get<0>(GetParam()));
    }
    std::unique_ptr<ShellTestInstallation> install;
};

// For every stop case, the login fails, the stop message is the only message shown, there is
// exactly one beep, and no PARAMTMP row is left after shutDown().
TEST_P(LoginStopCases, ShowsItsMessageAndWritesNoLoginRow)
{
    // ${NEWER} becomes the version text of lastStep() + 1, one step beyond anything the program
    // knows.
    const StopCase& c = std::get<1>(GetParam());
    // The versions a message names follow the program's.
    const QString message =
        QString(c.message)
            .replace(QStringLiteral("${PROGRAM}"), programVersion())
            .replace(QStringLiteral("${NEWER}"), VersionUpdate::versionText(VersionUpdate::lastStep() + 1));
    // Applied before the Session is built, so both activate() and login() see the changed
    // installation.
    c.prepare(*install);
    RecordingSink sink;
    Session session(install->installation(), sink);
    // ASSERT: every stop case has to get past activation and fail only in login().
    ASSERT_EQ(session.activate(), Activation::Login);
    const LoginResult result = session.login(install->credentials());
    EXPECT_FALSE(result.loggedIn);
    // Only the version-step case sets startsWith: the message begins with the fixed text and ends
    // with whatever error the database gave.
    if (c.startsWith) {
        EXPECT_TRUE(result.stopMessage.startsWith(message)) << result.stopMessage.toStdString();
    } else {
        EXPECT_EQ(result.stopMessage, message);
    }
    // Exactly one message, the stop message itself, so nothing else was reported before the login
    // stopped.
    EXPECT_EQ(sink.messages, QStringList{result.stopMessage});
    EXPECT_EQ(sink.beeps, 1);
    session.shutDown();
    // A fresh application connection sees no row: the failed login either wrote none, or
    // shutDown() took it away.
    EXPECT_EQ(count(*install->application(), "SELECT COUNT(*) FROM PARAMTMP"), 0);
}

// Runs SQL on the general database; execA below runs it on the application database. They keep
// each case in the table on one line.
void execG(ShellTestInstallation& i, const char* sql) { i.execGeneral(sql); }
void execA(ShellTestInstallation& i, const char* sql) { i.execApplication(sql); }

// Each case breaks one thing. Worked examples: deleting PARAMUTIL leaves no company number and
// yields "Empresa Inexistente : 0", while setting EMPNRO to 7 yields "Empresa Inexistente : 7".
// Missing aliases are tried both as '' (invoicing, application) and as NULL (accounting), so both
// count as missing. Dropping WORKORDFAB makes the step to 01.005 fail.
const StopCase StopCasesTable[] = {
    {"no login row for the workstation", [](auto& i) { execG(i, "DELETE FROM PARAMUTIL"); }, "Empresa Inexistente : 0"},
    {"unknown company", [](auto& i) { execG(i, "UPDATE PARAMUTIL SET EMPNRO = 7"); }, "Empresa Inexistente : 7"},
    {"no invoicing alias", [](auto& i) { execG(i, "UPDATE EMPRESAS SET BDFACTURA = ''"); },
     "BASE DE DADOS DE FACTURAÇÃO INEXISTENTE"},
    {"no accounting alias", [](auto& i) { execG(i, "UPDATE EMPRESAS SET BDCONTAB = NULL"); },
     "BASE DE DADOS DE CONTABILIDADE INEXISTENTE"},
    {"no application alias", [](auto& i) { execG(i, "UPDATE EMPRESAS SET BDESPECIF01 = ''"); },
     "BASE DE DADOS DE KAVORIMETAS INEXISTENTE"},
    {"no database login", [](auto& i) { execG(i, "DELETE FROM UTILPASSWORD"); },
     "Problemas com o acesso à empresa !! Contacte o seu Gestor de Sistema"},
    {"empty database login name",
     [](auto& i) { execG(i, "UPDATE UTILPASSWORD SET BDUSERNAME = '', BDPASSWORD = 'x'"); },
     "Problemas com o acesso à empresa !! Contacte o seu Gestor de Sistema"},
    {"user missing", [](auto& i) { execA(i, "DELETE FROM UTILIZADORES"); }, "Utilizador Inexistente : ANA"},
    {"password differs in letter case", [](auto& i) { execA(i, "UPDATE UTILIZADORES SET PASSWOR = 'segredo'"); },
     "Palavra-passe Inválida"},
    {"no general costing parameters", [](auto& i) { execA(i, "DELETE FROM ORCPARGER"); },
     "Parâmetros Gerais Inexistentes !!"},
    {"no letter layout", [](auto& i) { execA(i, "UPDATE ORCPARGER SET TIPOORCAM = ''"); },
     "Tipo de Impressão não Definido !!"},
    {"database of a newer program",
     [](auto& i) {
         // Brings the database to the program's version first, so ACTUAL_VERSAO holds a row for
         // the UPDATE below to change.
         i.bringToProgramVersion();
         // Sets the version to one step past lastStep(), the same text ${NEWER} expands to, so the
         // expected message names it.
         i.execApplication("UPDATE ACTUAL_VERSAO SET VERSAO = :V",
                           {{"V", VersionUpdate::versionText(VersionUpdate::lastStep() + 1)}});
     },
     "A base de dados da empresa está na versão ${NEWER}, mais recente do que a deste programa "
     "(${PROGRAM}). Instale a versão actual do programa."},
    {"failing version step", [](auto& i) { execA(i, "DROP TABLE WORKORDFAB"); },
     "Erro na actualização da base de dados para a versão 01.005:", true},
};

// Every stop case runs on both engines; engineCaseName receives the printable StopCase for the
// test's name.
INSTANTIATE_TEST_SUITE_P(Login, LoginStopCases,
                         ::testing::Combine(::testing::Values(Engine::Sqlite, Engine::Postgres),
                                            ::testing::ValuesIn(StopCasesTable)),
                         engineCaseName<StopCase>);

// ---------------------------------------------------------------- success

class Login : public LoginFixture {};

// A full login: the session state is filled, the right invoicing login rows of the general
// database are cleaned, one PARAMTMP row is written, and only six datasets stay open.
TEST_P(Login, OpensTheCompanyAndWritesTheLoginRow)
{
    // The invoicing program's login rows of this company and year go; others stay.
    const QString year = QString::number(QDate::currentDate().year());
    // Of these three rows, only PC-F1 (company 1, this year) should go. PC-F2 is another year and
    // PC-F3 another company, which leaves the two FACTURACAO rows counted below.
    install->addInvoicingLogin("PC-F1", year, 1);
    install->addInvoicingLogin("PC-F2", "1999", 1);
    install->addInvoicingLogin("PC-F3", year, 2);
    auto session = newSession();
    const LoginResult result = session->login(install->credentials());
    ASSERT_TRUE(result.loggedIn) << result.stopMessage.toStdString();
    EXPECT_TRUE(sink.messages.isEmpty());

    // WParamUserName carries the database user behind "USER NAME=", and WAno is the current year
    // as text.
    const LoginState& s = session->state();
    EXPECT_EQ(s.WUtil, "ANA");
    EXPECT_EQ(s.WEmpNro, 1);
    EXPECT_FALSE(s.WEmpNom.isEmpty());
    EXPECT_EQ(s.WComputador, "PC-TESTE");
    EXPECT_EQ(s.WTipoOrcam, "1");
    EXPECT_EQ(s.WTipoOrdFab, "M");
    EXPECT_EQ(s.WVersaoBd, kv::shell::programVersion());
    EXPECT_EQ(s.WParamUserName, "USER NAME=" + install->databaseUser());
    EXPECT_EQ(s.WAno, year);

    auto general = install->general();
    EXPECT_EQ(count(*general, "SELECT COUNT(*) FROM PARAMUTIL WHERE APLICACAO = 'FACTURACAO'"), 2);
    EXPECT_EQ(count(*general, "SELECT COUNT(*) FROM PARAMUTIL WHERE COMP_NAME = 'PC-F1'"), 0);

    auto app = install->application();
    // Exactly one row for ANA in KAVORIMETAS with company 1, holding the company name the state
    // read.
    EXPECT_EQ(count(*app,
                    "SELECT COUNT(*) FROM PARAMTMP WHERE UTIL = 'ANA' AND APLICACAO = "
                    "'KAVORIMETAS' AND EMPNRO = 1 AND EMPNOM = :N",
                    {{"N", s.WEmpNom}}),
              1);

    // Only the rights rows, the login row and what the login read stay open.
    QStringList open;
    // Unused declarations are skipped, and each dataset is named module.name to match the expected
    // list.
    for (const DatasetDeclaration& d : datasetCatalog())
        if (!d.unused && session->dataModules().dataset(d.module + "." + d.name).isOpen())
            open << d.module + "." + d.name;
    // Sorted so that the comparison does not depend on the catalog's order.
    open.sort();
    EXPECT_EQ(open, (QStringList{"DTEMPRESAS.APLICACAOCAP", "DTEMPRESAS.APLICACAODET", "DTEMPRESAS.APLICACAOMST",
                                 "DTEMPRESAS.PARAMTMP", "DTTABELAS.PARGRUPOS", "ZURIVAVEZA.ORCPARGER"}));
}

// PARAMUTIL says year 2008 but dates 2009-03-02. The clean-up removes the 2008 invoicing row (2008
// is the stored year). The working year then becomes 2009, from DATA, and the 2009 row stays. The
// login date 2025-06-01 lies outside 2009, so dateOutsideCurrentYear is set.
TEST_P(Login, WorkingYearFollowsTheDateAfterTheCleanUp)
{
    install->execGeneral("UPDATE PARAMUTIL SET ANO = '2008', DATA = :D",
                         {{"D", QDateTime(QDate(2009, 3, 2), QTime(0, 0))}});
    for (const char* year : {"2008", "2009"})
        install->addInvoicingLogin(QString("PC-") + year, year, 1);
    auto session = newSession();
    const LoginResult result = session->login(install->credentials(), QDate(2025, 6, 1));
    ASSERT_TRUE(result.loggedIn) << result.stopMessage.toStdString();
    EXPECT_EQ(session->state().WAno, "2009");
    EXPECT_EQ(session->state().WData, QDate(2009, 3, 2));
    EXPECT_TRUE(result.dateOutsideCurrentYear);
    auto general = install->general();
    EXPECT_EQ(count(*general, "SELECT COUNT(*) FROM PARAMUTIL WHERE APLICACAO = 'FACTURACAO' AND ANO = '2008'"), 0);
    EXPECT_EQ(count(*general, "SELECT COUNT(*) FROM PARAMUTIL WHERE APLICACAO = 'FACTURACAO' AND ANO = '2009'"), 1);

    // A second login dated 2009-12-31 falls inside the working year 2009, so the flag stays false.
    const LoginResult sameYear = newSession()->login(install->credentials(), QDate(2009, 12, 31));
    EXPECT_FALSE(sameYear.dateOutsideCurrentYear);
}

// A NULL TIPOORDFAB reads as an empty string, and an empty model does not count as model T.
TEST_P(Login, EmptyProductionModelIsNotT)
{
    install->execApplication("UPDATE ORCPARGER SET TIPOORDFAB = NULL");
    auto session = newSession();
    ASSERT_TRUE(session->login(install->credentials()).loggedIn);
    EXPECT_EQ(session->state().WTipoOrdFab, "");
    EXPECT_FALSE(session->state().productionModelT());
}

// A leftover row for ANA names company 9 and "Outra Empresa". After the login there is still only
// one row, now with company 1 and the state's name, so the row is taken over rather than added to.
TEST_P(Login, ExistingLoginRowTakesTheOpenCompany)
{
    install->execApplication("INSERT INTO PARAMTMP (UTIL, APLICACAO, EMPNRO, EMPNOM) "
                             "VALUES ('ANA', 'KAVORIMETAS', 9, 'Outra Empresa')");
    auto session = newSession();
    ASSERT_TRUE(session->login(install->credentials()).loggedIn);
    auto app = install->application();
    EXPECT_EQ(count(*app, "SELECT COUNT(*) FROM PARAMTMP"), 1);
    EXPECT_EQ(app->scalar("SELECT EMPNOM FROM PARAMTMP").toString(), session->state().WEmpNom);
    EXPECT_EQ(app->scalar("SELECT EMPNRO FROM PARAMTMP").toInt(), 1);
}

// RUI's KAVORIMETAS row and ANA's FACTURACAO row are not this session's. The count goes 3 after
// the login, 2 after shutDown(), and the session drops its general database.
TEST_P(Login, ShutDownDeletesOnlyThisUsersRow)
{
    install->execApplication("INSERT INTO PARAMTMP (UTIL, APLICACAO, EMPNRO, EMPNOM) VALUES "
                             "('RUI', 'KAVORIMETAS', 1, 'E'), ('ANA', 'FACTURACAO', 1, 'E')");
    auto session = newSession();
    ASSERT_TRUE(session->login(install->credentials()).loggedIn);
    EXPECT_EQ(paramTmpRows(), 3);
    session->shutDown();
    auto app = install->application();
    EXPECT_EQ(count(*app, "SELECT COUNT(*) FROM PARAMTMP WHERE UTIL = 'ANA' AND APLICACAO = 'KAVORIMETAS'"), 0);
    EXPECT_EQ(paramTmpRows(), 2);
    EXPECT_EQ(session->generalDatabase(), nullptr);
}

// The same user's two programs share one login row: the one that closes
// second finds it gone, even when the other took it while this one closed.
TEST_P(Login, ALoginRowAlreadyGoneAtShutDownIsNothingToReport)
{
    // Both sessions log in as the same user in the same program, so the second takes over the
    // first's row and only one row exists.
    auto first = newSession();
    ASSERT_TRUE(first->login(install->credentials()).loggedIn);
    auto second = newSession();
    ASSERT_TRUE(second->login(install->credentials()).loggedIn);
    ASSERT_EQ(paramTmpRows(), 1);
    // Guards the first session against a second shutDown(): either the signal or the call after it
    // runs it, never both.
    bool firstClosed = false;
    auto closeFirst = [&] {
        if (!firstClosed) {
            firstClosed = true;
            first->shutDown();
        }
    };
    // The other program closes just as this one reads the row for its shut-down.
    kv::db::Dataset& rows = second->dataModules().dataset(QStringLiteral("DTEMPRESAS.PARAMTMP"));
    // Fires when the second session opens PARAMTMP during its own shutDown(). The first shuts down
    // right then and deletes the shared row between the second's read and its delete.
    QObject::connect(&rows, &kv::db::Dataset::opened, closeFirst);
    second->shutDown();
    // Shuts the first down in case the signal never fired; after the signal this does nothing.
    closeFirst();
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join('\n').toStdString();
    EXPECT_EQ(sink.beeps, 0);
    EXPECT_EQ(paramTmpRows(), 0);
}

// A failed login for ANA followed by shutDown() must not delete the PARAMTMP row that ANA's other
// running session holds.
TEST_P(Login, StoppedLoginLeavesTheUsersOtherSessionAlone)
{
    install->execApplication("INSERT INTO PARAMTMP (UTIL, APLICACAO, EMPNRO, EMPNOM) "
                             "VALUES ('ANA', 'KAVORIMETAS', 1, 'E')");
    install->execApplication("UPDATE UTILIZADORES SET PASSWOR = 'OUTRA'");
    auto session = newSession();
    ASSERT_FALSE(session->login(install->credentials()).loggedIn);
    session->shutDown();
    EXPECT_EQ(paramTmpRows(), 1);
}

// Two pending operations left by RUI. Only TESTE.DIARIO is registered with the session before the
// login, so it is finished; OUTRO.PROGRAMA stays pending and is reported.
TEST_P(Login, PendingTwoDatabaseWorkIsFinishedOrReportedAfterTheLogin)
{
    install->bringToProgramVersion();
    for (const char* kind : {"TESTE.DIARIO", "OUTRO.PROGRAMA"})
        install->execApplication("INSERT INTO OPERPENDENTE (OPERID, TIPO, DESCRICAO, DADOS, UTIL) "
                                 "VALUES (:ID, :TIPO, :D, '{}', 'RUI')",
                                 {{"ID", QStringLiteral("op-") + QLatin1String(kind)},
                                  {"TIPO", QLatin1String(kind)},
                                  {"D", QStringLiteral("Operação ") + QLatin1String(kind)}});
    auto session = newSession();
    kv::db::TwoDatabaseKind journalOnly;
    journalOnly.name = QStringLiteral("TESTE.DIARIO");
    journalOnly.first = kv::db::role::application();
    journalOnly.second = kv::db::role::invoicing();
    // An empty second step; finishing the operation depends only on the kind being registered.
    journalOnly.secondStep = [](kv::db::Connection&, const kv::db::TwoDatabaseOperation&) {};
    session->twoDatabaseKinds().add(journalOnly);

    ASSERT_TRUE(session->login(install->credentials()).loggedIn);
    // One OPERDIARIO row for the finished operation in the invoicing database, and only the
    // unknown kind's row left in OPERPENDENTE.
    EXPECT_EQ(count(*install->invoicing(), "SELECT COUNT(*) FROM OPERDIARIO WHERE OPERID = 'op-TESTE.DIARIO'"), 1);
    EXPECT_EQ(count(*install->application(), "SELECT COUNT(*) FROM OPERPENDENTE"), 1);
    // What could not be finished, then what was finished, naming it.
    ASSERT_EQ(sink.messages.size(), 2) << sink.messages.join('\n').toStdString();
    EXPECT_TRUE(sink.messages[0].startsWith("A operação «Operação OUTRO.PROGRAMA» ficou pendente"))
        << sink.messages[0].toStdString();
    EXPECT_EQ(sink.messages[1], "A operação «Operação TESTE.DIARIO», que tinha ficado pendente, foi concluída.");
}

// Logging in again on the same session destroys the DTFILES module of the first login and builds
// the datasets anew.
TEST_P(Login, SecondLoginRecreatesTheModules)
{
    auto session = newSession();
    ASSERT_TRUE(session->login(install->credentials()).loggedIn);
    QObject* first = session->dataModules().module("DTFILES");
    bool freed = false;
    QObject::connect(first, &QObject::destroyed, [&freed] { freed = true; });
    ASSERT_TRUE(session->login(install->credentials()).loggedIn);
    EXPECT_TRUE(freed);
    EXPECT_TRUE(session->dataModules().dataset("DTEMPRESAS.APLICACAODET").isOpen());
}

// The program registers its forms before the login, each holding the
// session's data modules: they are one object from the start, filled at the
// login, and before it a module asked for is an error that names it.
TEST_P(Login, DataModulesHeldBeforeTheLoginReachTheCompany)
{
    // Before the login the data modules object already exists. Asking it for a dataset throws a
    // DbError whose text names the module DTEMPRESAS.
    auto session = newSession();
    ShellDataModules& held = session->dataModules();
    try {
        held.dataset("DTEMPRESAS.APLICACAODET");
        ADD_FAILURE() << "sem erro antes do login";
    } catch (const kv::db::DbError& error) {
        EXPECT_TRUE(error.fullText().contains("DTEMPRESAS")) << error.fullText().toStdString();
    }
    ASSERT_TRUE(session->login(install->credentials()).loggedIn);
    // The login fills the same object instead of replacing it, so references taken before the
    // login stay valid.
    EXPECT_EQ(&session->dataModules(), &held);
    EXPECT_TRUE(held.dataset("DTEMPRESAS.APLICACAODET").isOpen());
}

// newSession() has already spent the first activation on Login. Later ones return Continue without
// logging in, but still read the workstation file: once it is removed the next activation stops
// with the Pc_Name message.
TEST_P(Login, LaterActivationsDoNotLogInAgain)
{
    auto session = newSession();
    EXPECT_EQ(session->activate(), Activation::Continue);
    EXPECT_EQ(session->state().WVersao, kv::shell::programVersion());
    QFile::remove(install->installation().workstationFile());
    EXPECT_EQ(session->activate(), Activation::Stop);
    EXPECT_EQ(sink.messages, QStringList{"Parâmetros de Pc_Name não definidos ..."});
}

// ---------------------------------------------------------------- update check

struct UpdateCase {
    // Written to UTILIZADORES.UPGRADE_LICENSE before the login.
    const char* license;
    // Written as the single line of the workstation type file.
    const char* workstationType;
    // Whether the login's own update request is silent; the update buttons show only when it is
    // not.
    bool silent;
    // The info file the request should name.
    QString infoFile;
};

class LoginUpdateCheck : public ::testing::TestWithParam<std::tuple<Engine, UpdateCase>> {};

TEST_P(LoginUpdateCheck, LicenseDecidesSilentAndButtons)
{
    // Unpacks the engine and the case; the skip comes before anything is built.
    const auto& [engine, c] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ShellTestInstallation install(engine);
    install.bringToProgramVersion();
    install.execApplication("UPDATE UTILIZADORES SET UPGRADE_LICENSE = :L", {{"L", c.license}});
    // The file holds one line, the type followed by a newline.
    QFile type(install.installation().workstationTypeFile());
    ASSERT_TRUE(type.open(QIODevice::WriteOnly));
    type.write(QByteArray(c.workstationType) + "\n");
    type.close();

    RecordingSink sink;
    RecordingUpdateCheck updates;
    Session session(install.installation(), sink);
    session.setUpdateCheck(&updates);
    ASSERT_EQ(session.activate(), Activation::Login);
    const LoginResult result = session.login(install.credentials());
    ASSERT_TRUE(result.loggedIn) << result.stopMessage.toStdString();
    // The login itself makes exactly one request, never marked as asked by the user.
    ASSERT_EQ(updates.requests.size(), 1u);
    EXPECT_EQ(updates.requests[0].silent, c.silent);
    EXPECT_EQ(updates.requests[0].infoFile, c.infoFile);
    EXPECT_FALSE(updates.requests[0].askedByUser);
    EXPECT_EQ(result.updateButtonsVisible, !c.silent);

    // A user's check always asks with silent off, whatever the license.
    session.checkForUpdates();
    ASSERT_EQ(updates.requests.size(), 2u);
    EXPECT_FALSE(updates.requests[1].silent);
    EXPECT_TRUE(updates.requests[1].askedByUser);
}

// License "S" gives a visible check, "N" a silent one. Type "M" switches the info file to
// UKavorimetas_MP.txt, while type "S" keeps UKavorimetas.txt.
INSTANTIATE_TEST_SUITE_P(Login, LoginUpdateCheck,
                         ::testing::Combine(::testing::Values(Engine::Sqlite, Engine::Postgres),
                                            ::testing::Values(UpdateCase{"S", "S", false, "UKavorimetas.txt"},
                                                              UpdateCase{"N", "S", true, "UKavorimetas.txt"},
                                                              UpdateCase{"N", "M", true, "UKavorimetas_MP.txt"})),
                         engineCaseName<UpdateCase>);

// ---------------------------------------------------------------- password

TEST_P(Login, NewPasswordIsStoredAndCheckedAtTheNextLogin)
{
    // changePassword stores NOVA1 in UTILIZADORES, but PARAMUTIL keeps the old password, so the
    // next login fails. Once PARAMUTIL's PASSWOR is set to NOVA1 the login passes, so that row's
    // password is what gets compared.
    auto session = newSession();
    ASSERT_TRUE(session->login(install->credentials()).loggedIn);
    ASSERT_TRUE(session->changePassword("NOVA1"));
    EXPECT_EQ(install->application()->scalar("SELECT PASSWOR FROM UTILIZADORES").toString(), "NOVA1");
    session->shutDown();

    // The workstation row still carries the old password.
    EXPECT_EQ(newSession()->login(install->credentials()).stopMessage, "Palavra-passe Inválida");
    install->execGeneral("UPDATE PARAMUTIL SET PASSWOR = 'NOVA1'");
    EXPECT_TRUE(newSession()->login(install->credentials()).loggedIn);
}

// ---------------------------------------------------------------- several workstations

// Three programs started at once on a new installation: its version table,
// its version steps and the user's login row are made by whichever comes
// first, and all three log in.
TEST_P(Login, ThreeProgramsStartingAtOnceAllLogIn)
{
    // Credentials and root are read on the main thread. Each thread then builds its own
    // Installation, sink, update check and Session from them, sharing nothing else but the outcome
    // slots and the counter.
    const GeneralCredentials credentials = install->credentials();
    const QString root = install->installation().root();
    constexpr int Programs = 3;
    // One slot per thread, each written only by its own thread and read after the joins; empty
    // means logged in.
    std::string outcome[Programs];
    std::atomic<int> ready{0};
    auto program = [&](int which) {
        const kv::install::Installation installation(root);
        RecordingSink messages;
        RecordingUpdateCheck checks;
        Session session(installation, messages);
        session.setUpdateCheck(&checks);
        if (session.activate() != Activation::Login) {
            outcome[which] = "no login";
            return;
        }
        // A spin barrier: no thread calls login() until all three have finished activating, so the
        // logins start together.
        ++ready;
        while (ready < Programs)
            std::this_thread::yield();
        const LoginResult result = session.login(credentials);
        outcome[which] = result.loggedIn ? "" : result.stopMessage.toStdString();
    };
    std::vector<std::thread> programs;
    for (int i = 0; i < Programs; ++i)
        programs.emplace_back(program, i);
    for (std::thread& t : programs)
        t.join();
    for (const std::string& o : outcome)
        EXPECT_EQ(o, "");
    auto app = install->application();
    // Exactly one version row, at the program's version: the simultaneous starts did not create it
    // twice.
    EXPECT_EQ(count(*app, "SELECT COUNT(*) FROM ACTUAL_VERSAO"), 1);
    EXPECT_EQ(app->scalar("SELECT VERSAO FROM ACTUAL_VERSAO").toString(), kv::shell::programVersion());
}

// A table change of the version update never waits without limit for a
// workstation that keeps the table in use: the login stops and says so.
TEST_P(Login, VersionUpdateStopsWhenAnotherWorkstationKeepsTheTableInUse)
{
    // Only PostgreSQL: with SQLite the lock is on the whole file, which the busy timeout already
    // covers.
    if (GetParam() != Engine::Postgres)
        GTEST_SKIP() << "SQLite locks the whole file: the busy timeout covers it";
    install->bringToProgramVersion();
    // Dropping the column and setting the version back to 01.004 means the version update has to
    // change WORKORDFAB.
    install->execApplication("ALTER TABLE WORKORDFAB DROP COLUMN PLCOMPRI2");
    install->execApplication("UPDATE ACTUAL_VERSAO SET VERSAO = '01.004'");
    auto other = install->application();
    // The open transaction and the read in it keep WORKORDFAB in use on another connection until
    // the end of the test.
    kv::db::Transaction inUse(*other);
    other->query("SELECT * FROM WORKORDFAB");

    kv::test::ShortLockWait shortWait;
    const LoginResult result = newSession()->login(install->credentials());
    EXPECT_FALSE(result.loggedIn);
    EXPECT_EQ(result.stopMessage,
              "Outro posto de trabalho está a usar a tabela WORKORDFAB: a base de dados não pode ser actualizada "
              "agora. Entre de novo quando esse posto sair do programa.");
}

// A database file that is gone is reported with the alias and the file;
// no empty database takes its place.
TEST_P(Login, MissingDatabaseFileStopsTheLogin)
{
    // Only SQLite, where an alias maps to a file that can be deleted.
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "a PostgreSQL database is not a file";
    // The alias is trimmed before use, and the alias settings map it to the file that is then
    // removed.
    const QString alias =
        install->general()->scalar("SELECT BDCONTAB FROM EMPRESAS WHERE EMPNRO = 1").toString().trimmed();
    const QString file = install->installation().alias(alias).database;
    ASSERT_TRUE(QFile::remove(file));
    const LoginResult result = newSession()->login(install->credentials());
    EXPECT_FALSE(result.loggedIn);
    EXPECT_TRUE(result.stopMessage.startsWith(
        QStringLiteral("A base de dados «%1» não existe: falta o ficheiro «%2».").arg(alias, file)))
        << result.stopMessage.toStdString();
    // The failed login did not create an empty file in place of the missing one.
    EXPECT_FALSE(QFile::exists(file));
}

// Without the alias file the login says the file is missing, not an alias.
TEST_P(Login, MissingAliasFileStopsTheLoginNamingTheFile)
{
    // The message names the alias file's full path and asks for the system manager.
    const QString file = install->installation().aliasFile();
    ASSERT_TRUE(QFile::remove(file));
    const LoginResult result = newSession()->login(install->credentials());
    EXPECT_FALSE(result.loggedIn);
    EXPECT_EQ(result.stopMessage, QStringLiteral("Falta o ficheiro dos aliases das bases de dados, «%1»: sem ele o "
                                                 "programa não sabe onde estão as bases de dados.\nContacte o seu "
                                                 "Gestor de Sistema.")
                                      .arg(file));
    EXPECT_EQ(sink.messages, QStringList{result.stopMessage});
}

// ---------------------------------------------------------------- damaged, read-only, locked

const QString Restore =
    QStringLiteral("\nReponha-a a partir de uma cópia de segurança ou contacte o seu Gestor de Sistema.");

// Where the test installation keeps a database, as the messages name it.
QString whereIs(ShellTestInstallation& install, const QString& alias)
{
    // SQLite settings name a file; any other dialect names a database on a server host, as the
    // messages do.
    const kv::db::ConnectionSettings s = install.installation().alias(alias);
    return s.dialect == kv::db::Dialect::Sqlite
               ? QStringLiteral("o ficheiro «%1»").arg(s.database)
               : QStringLiteral("a base de dados «%1» do servidor «%2»").arg(s.database, s.host);
}

// Drops every table the standard schema lists for this database, then any table still reported by
// tableColumns(), so that tables outside the schema go too.
void dropAllTables(kv::db::Connection& db, kv::schema::Database database)
{
    for (const kv::schema::Table* table : kv::schema::Schema::standard().tables(database))
        db.exec(QStringLiteral("DROP TABLE %1").arg(table->name));
    for (const QString& table : db.tableColumns().keys())
        db.exec(QStringLiteral("DROP TABLE %1").arg(table));
}

// SQLite only: the file cut to nothing, or 8 KB of garbage in its middle.
enum class FileDamage { None, Empty, Middle };

struct DamageCase {
    // Printed by PrintTo as the case's name.
    const char* label;
    // When set, the version is put back to 01.004, so a refused login can be seen not to have run
    // a step.
    bool olderVersion; // the company is not yet at the program's version
    // Only the SQLite cases use a value other than None; SetUp skips them on PostgreSQL.
    FileDamage file;
    // When null and no file damage is set, every table goes; a file-damage case drops no table.
    const char* table; // nullptr: every table goes
    // Picks the accounting database and alias; false picks the invoicing ones.
    bool accounting; // else the invoicing database
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.label; }

// Parameterised on engine and damage case; file damage on PostgreSQL is skipped before an
// installation is built.
class DamagedDatabases : public ::testing::TestWithParam<std::tuple<Engine, DamageCase>> {
protected:
    void SetUp() override
    {
        KV_SKIP_WITHOUT(std::get<0>(GetParam()));
        if (std::get<1>(GetParam()).file != FileDamage::None && std::get<0>(GetParam()) != Engine::Sqlite)
            GTEST_SKIP() << "a PostgreSQL database is not a file";
        install = std::make_unique<ShellTestInstallation>(std::get<0>(GetParam()));
    }
    std::unique_ptr<ShellTestInstallation> install;
};

// A company database that is empty, damaged in its middle, not a database, or
// without its tables is refused before anything is created or written in it,
// a version update included.
TEST_P(DamagedDatabases, AreRefusedAtLoginAndLeftAsTheyWere)
{
    const DamageCase& c = std::get<1>(GetParam());
    // Company 1's aliases; the case chooses the accounting or the invoicing one, along with the
    // matching schema database.
    const kv::schema::CompanyAliases aliases = kv::schema::CompanyAliases::forCompany(1);
    const QString alias = c.accounting ? aliases.accounting : aliases.invoicing;
    const kv::schema::Database database =
        c.accounting ? kv::schema::Database::Accounting : kv::schema::Database::Invoicing;
    // Starts at the program's version, so older-version cases differ only by the version row set
    // just after.
    install->bringToProgramVersion();
    if (c.olderVersion)
        install->execApplication("UPDATE ACTUAL_VERSAO SET VERSAO = '01.004'");
    const QString file = install->installation().alias(alias).database;
    QString expected;
    {
        // The connection lives only in this block, so it is closed before the file is cut or
        // overwritten.
        auto db = c.accounting ? install->accounting() : install->invoicing();
        if (c.table)
            db->exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(c.table)));
        else if (c.file == FileDamage::None)
            dropAllTables(*db, database);
        else if (c.file == FileDamage::Middle) {
            // The customers fill most of the file: its middle is theirs, a
            // table the login never reads. No free page for the garbage to
            // fall on, every page in the file itself.
            db->exec(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 50000) "
                                    "INSERT INTO CLIENTES (CODIGO, NOME, MORADA1, MORADA2) SELECT I, 'Cliente ' || I "
                                    "|| ' de um nome comprido', 'Rua número ' || I, 'Lugar do cliente ' || I FROM N"));
            // VACUUM removes free pages, so the overwritten bytes fall on pages in use.
            db->exec(QStringLiteral("VACUUM"));
            // Moves what the write-ahead log holds into the main file and empties the log, so the
            // file on disk holds every row before it is damaged.
            db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
    }
    QByteArray before;
    if (c.file == FileDamage::Middle) {
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        // Seeks to the middle, rounded down to a multiple of 4096. For example, a size of
        // 10,000,000 gives 5,000,000, then 1220 × 4096 = 4,997,120.
        ASSERT_TRUE(damaged.seek(damaged.size() / 2 / 4096 * 4096));
        // Writes 8192 bytes, two blocks of 4096, over what the customer rows filled.
        damaged.write(QByteArray(8192, '\xA5'));
        damaged.close();
        // The whole damaged file is kept as a snapshot, so that any later write to it can be
        // detected.
        ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
        before = damaged.readAll();
        expected =
            QStringLiteral("A base de dados «%1» está danificada: o ficheiro «%2» não tem o que devia.\nReponha-o "
                           "a partir de uma cópia de segurança ou contacte o seu Gestor de Sistema.")
                .arg(alias, file);
    } else if (c.file == FileDamage::Empty) {
        QFile cut(file);
        // Cuts the file to zero bytes; the expected message then says the file is empty.
        ASSERT_TRUE(cut.resize(0));
        expected = QStringLiteral("A base de dados «%1» está danificada: o ficheiro «%2» está vazio.\nReponha-o a "
                                  "partir de uma cópia de segurança ou contacte o seu Gestor de Sistema.")
                       .arg(alias, file);
    } else if (c.table) {
        // One table missing: the message names the table and the program's version, then adds the
        // Restore text.
        expected =
            QStringLiteral("A base de dados «%1» está danificada: %2 não tem as tabelas %3, que a versão %4 tem.")
                .arg(alias, whereIs(*install, alias), QLatin1String(c.table), programVersion())
            + Restore;
    } else {
        expected = QStringLiteral("A base de dados «%1» está danificada: %2 não tem as tabelas desta base de dados.")
                       .arg(alias, whereIs(*install, alias))
                   + Restore;
    }

    RecordingSink sink;
    Session session(install->installation(), sink);
    ASSERT_EQ(session.activate(), Activation::Login);
    // Created just before the login, so it collects what the login writes to the database log.
    kv::test::DatabaseLog log;
    const LoginResult result = session.login(install->credentials());
    EXPECT_FALSE(result.loggedIn);
    EXPECT_EQ(result.stopMessage, expected);
    // Logged with where the database is, whatever the damage.
    EXPECT_TRUE(log.contains(whereIs(*install, alias))) << log.lines().join('\n').toStdString();
    // Shut down before the files are compared, so that nothing the session holds can still change
    // them.
    session.shutDown();

    // Each damage has to be found as it was: the empty file still empty, the damaged file byte for
    // byte the same, and a database without tables still without any.
    if (c.file == FileDamage::Empty) {
        EXPECT_EQ(QFileInfo(file).size(), 0);
    } else if (c.file == FileDamage::Middle) {
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
        EXPECT_TRUE(damaged.readAll() == before) << "the damaged file was written";
    } else if (!c.table) {
        EXPECT_TRUE((c.accounting ? install->accounting() : install->invoicing())->tableColumns().isEmpty());
    }
    // The version stays at 01.004: the refusal came before any update step.
    if (c.olderVersion) { // no step ran
        EXPECT_EQ(install->application()->scalar("SELECT VERSAO FROM ACTUAL_VERSAO").toString(), "01.004");
    }
}

// Seven cases. On PostgreSQL the four with file damage are skipped, leaving the three that drop
// tables.
const DamageCase DamageCases[] = {
    {"accounting without tables", false, FileDamage::None, nullptr, true},
    {"invoicing without tables, older version", true, FileDamage::None, nullptr, false},
    {"accounting missing one table", false, FileDamage::None, "PLANOIDENT", true},
    {"empty accounting file", false, FileDamage::Empty, nullptr, true},
    {"empty invoicing file, older version", true, FileDamage::Empty, nullptr, false},
    {"invoicing file damaged in the middle", false, FileDamage::Middle, nullptr, false},
    {"invoicing file damaged in the middle, older version", true, FileDamage::Middle, nullptr, false},
};

INSTANTIATE_TEST_SUITE_P(Login, DamagedDatabases,
                         ::testing::Combine(::testing::Values(Engine::Sqlite, Engine::Postgres),
                                            ::testing::ValuesIn(DamageCases)),
                         engineCaseName<DamageCase>);

// The check reads the tables' names, never their columns: a view left over a
// table dropped since (whose columns SQLite cannot read) does not stop it.
TEST(DatabaseCheckTest, ReadsTheTablesByNameOnly)
{
    // The view is left over a table it can no longer read; neither check should throw because of
    // it.
    ShellTestInstallation install(Engine::Sqlite);
    install.bringToProgramVersion();
    auto db = install.accounting();
    db->exec("CREATE TABLE OBSOLETA (CODIGO INTEGER)");
    db->exec("CREATE VIEW VOBSOLETA AS SELECT CODIGO FROM OBSOLETA");
    db->exec("DROP TABLE OBSOLETA");
    EXPECT_NO_THROW(kv::shell::DatabaseCheck::beforeLogin(*db, kv::schema::Database::Accounting));
    EXPECT_NO_THROW(
        kv::shell::DatabaseCheck::atProgramVersion(*db, kv::schema::Database::Accounting, programVersion()));
}

// The program cannot go on with an invoicing database it may not write in:
// the login stops, as for the application's.
TEST_P(Login, ReadOnlyInvoicingDatabaseStopsTheLogin)
{
    // Company 1's invoicing alias and where it lives; the database name doubles as the file path
    // on SQLite.
    const QString alias = kv::schema::CompanyAliases::forCompany(1).invoicing;
    const kv::db::ConnectionSettings where = install->installation().alias(alias);
    QString expected;
    if (GetParam() == Engine::Sqlite) {
        // On SQLite the file is made readable but not writable by its owner.
        ASSERT_TRUE(QFile::setPermissions(where.database, QFileDevice::ReadOwner));
        expected = QStringLiteral("A base de dados «%1» só pode ser lida: não há permissão para escrever no ficheiro "
                                  "«%2».")
                       .arg(alias, where.database);
    } else {
        // On PostgreSQL a connection to the postgres database makes transactions in the invoicing
        // database read-only by default.
        kv::db::Connection::open(kv::test::serverSettings(QStringLiteral("postgres")))
            ->exec(QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(where.database));
        expected = QStringLiteral("A base de dados «%1» só pode ser lida: %2 não aceita alterações.")
                       .arg(alias, whereIs(*install, alias));
    }
    LoginResult result;
    {
        // Only while obeyed exists are file permissions enforced; when that cannot be arranged the
        // test is skipped.
        kv::test::PermissionsObeyed obeyed;
        if (!obeyed.holds())
            GTEST_SKIP() << "root's permission override could not be taken away";
        result = newSession()->login(install->credentials());
    }
    // Gives the owner write access back whatever happened in the login.
    QFile::setPermissions(where.database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(result.loggedIn);
    EXPECT_EQ(result.stopMessage, expected);
    // The stop message is also the one message the sink received.
    EXPECT_EQ(sink.messages, QStringList{expected});
}

// Another program keeping the invoicing database's write lock stops the
// login (after the wait any write has), naming the database.
TEST_P(Login, InvoicingDatabaseLockedByAnotherProgramStopsTheLogin)
{
    // Only SQLite, which locks the database as a whole.
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "a PostgreSQL database has no lock of its own as a whole: its tables' locks are waited for "
                        "by the statements that need them";
    const QString alias = kv::schema::CompanyAliases::forCompany(1).invoicing;
    install->bringToProgramVersion();
    auto other = install->invoicing();
    // An open transaction on another connection holds the invoicing database; the login must stop
    // and name it.
    kv::db::Transaction held(*other);
    kv::test::ShortLockWait shortWait;
    const LoginResult result = newSession()->login(install->credentials());
    EXPECT_FALSE(result.loggedIn);
    EXPECT_EQ(result.stopMessage,
              QStringLiteral("A base de dados «%1» está bloqueada por outro programa ou posto de trabalho, que não "
                             "deixa gravar nela (%2). Tente de novo quando esse programa terminar o que está a fazer.")
                  .arg(alias, whereIs(*install, alias)));
}

// Runs every Login test on both engines.
INSTANTIATE_TEST_SUITE_P(Engines, Login, ::testing::Values(Engine::Sqlite, Engine::Postgres), kv::test::engineTestName);

} // namespace
