/*
 * Tests choosing a company in the user administration program. The "Ok" rule is checked on its own
 * through CompanySelection::check. The selection window is then driven through the main window;
 * each choice is answered by a handler that openMainWindow or scenario.onDialog registers before
 * the dialog appears. The checks cover which rows are accepted, what the close box and "Sair" do,
 * and that the general database is released once the window is gone. They also cover how a refused
 * connection shows, that the windows look alike, and how the server's login prompt behaves on each
 * engine.
 */
#include "useradmin/AdminTestCompany.h"

#include "useradmin/core/CompanySelection.h"
#include "useradmin/forms/DatabaseLoginDialog.h"
#include "useradmin/forms/CompanyChoiceDialog.h"

#include "platform/db/Dataset.h"
#include "platform/ui/DbGrid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>

using namespace kv::useradmin;
using namespace kv::useradmin::test;
using kv::test::FormDriver;
using kv::test::Scenario;

namespace {

// The general database as the selection window's company list reads it:
// gone once nothing holds it any more.
std::weak_ptr<kv::db::Connection> listedFrom(FormDriver& selection)
{
    // The company grid's dataset holds the general connection; a weak pointer lets the test watch
    // it expire without keeping it alive.
    return selection.find<kv::ui::DbGrid>("DBGrid1")->dataset()->connection();
}

bool isGeneral(const std::weak_ptr<kv::db::Connection>& connection)
{
    // Locking fails once the connection is gone, and that counts as not general.
    const auto held = connection.lock();
    return held && held->alias() == AdminSession::GeneralAlias;
}

// ---------------------------------------------------------------- the "Ok" rule

struct CheckCase {
    const char* label;
    QVariant number;
    QString alias;
    bool accepted;
    bool beep;
    QString message;
};

// Names a failing case by its label in the test output.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.label; }

class CompanyCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CompanyCheck, AcceptsOnlyNumbersInRangeWithAnApplicationDatabase)
{
    const CheckCase& c = GetParam();
    // "Empresa" is the name passed to the check; when the check accepts, the returned company
    // carries the chosen number.
    const SelectionCheck check = CompanySelection::check(c.number, "Empresa", c.alias);
    EXPECT_EQ(check.accepted, c.accepted);
    EXPECT_EQ(check.beep, c.beep);
    EXPECT_EQ(check.message, c.message);
    if (c.accepted) {
        EXPECT_EQ(check.company.number, c.number.toInt());
    }
}

// Numbers 1 to 9999 are accepted. The numbers just outside, 0 and 10000, are refused with a
// message and no beep, and so is a null number from an empty list. An alias made only of spaces
// counts as none and is refused with a beep.
INSTANTIATE_TEST_SUITE_P(
    UserAdmin, CompanyCheck,
    ::testing::Values(CheckCase{"first", 1, "KAVOR01", true, false, ""},
                      CheckCase{"last", 9999, "KAVOR01", true, false, ""},
                      CheckCase{"zero", 0, "KAVOR01", false, false, "Seleccione a Empresa !!!"},
                      CheckCase{"beyond", 10000, "KAVOR01", false, false, "Seleccione a Empresa !!!"},
                      CheckCase{"empty list", QVariant(), "", false, false, "Seleccione a Empresa !!!"},
                      CheckCase{"no alias", 5, "  ", false, true, "BASE DE DADOS INEXISTENTE"}));

// ---------------------------------------------------------------- the selection window

// Company rows by EMPNRO: 0, 1, 5 (no alias), 9999, 10000.
struct PickCase {
    const char* label;
    // Index in the company grid, which lists EMPNRO 0, 1, 5, 9999 and 10000 in that order; row 3,
    // for example, is company 9999.
    int row;
    QStringList transcript; // after "Ok"
    QString company; // the label afterwards; "" when refused
};

void PrintTo(const PickCase& c, std::ostream* os) { *os << c.label; }

class Selection : public ::testing::TestWithParam<std::tuple<PickCase, Engine>> {};

TEST_P(Selection, OkOpensOnlyAValidCompany)
{
    // Each case runs on each engine; an engine without a configured server is skipped.
    const auto& [c, engine] = GetParam();
    KV_SKIP_UNLESS_AVAILABLE(engine);
    Scenario scenario;
    AdminTestCompany company(scenario, engine);
    // Company 1 comes with the installation. These rows add the numbers around the limits, all but
    // company 5 sharing company 1's database.
    company.addCompany(0, "Empresa Zero", company.applicationAlias());
    company.addCompany(5, "Sem Base de Dados", "");
    company.addCompany(9999, "Última Empresa", company.applicationAlias());
    company.addCompany(10000, "Fora do Limite", company.applicationAlias());

    bool ended = false;
    std::weak_ptr<kv::db::Connection> general;
    bool generalWhileOpen = false;
    UserAdminWindow* window = company.openMainWindow(
        [&, row = c.row, refused = c.company.isEmpty()](FormDriver& selection) {
            general = listedFrom(selection);
            generalWhileOpen = isGeneral(general);
            EXPECT_EQ(selection.gridTitles("DBGrid1"), (QStringList{"Emp. Nº", "Nome da Empresa"}));
            selection.clickRow("DBGrid1", row);
            selection.click("BotSelect");
            if (refused) {
                EXPECT_TRUE(selection.isOpen());
                selection.click("BitTerminar");
            }
        },
        &ended);
    scenario.settle();
    EXPECT_TRUE(generalWhileOpen);
    // Once the selection window is gone, nothing holds the general connection.
    EXPECT_TRUE(general.expired());
    EXPECT_EQ(scenario.messages().transcript(), c.transcript);
    if (c.company.isEmpty()) {
        EXPECT_TRUE(ended);
        EXPECT_EQ(company.session().application(), nullptr);
    } else {
        EXPECT_FALSE(ended);
        EXPECT_EQ(window->findChild<QLabel*>("Panel_EmpNome")->text(), c.company);
        ASSERT_NE(company.session().application(), nullptr);
        // The connected database is company 1's, which holds only the user ANA.
        EXPECT_EQ(company.session().application()->scalar("SELECT COUNT(*) FROM UTILIZADORES").toInt(), 1);
    }
    if (engine == Engine::Postgres) {
        // On a server, the first prompt proposes the test server's user.
        EXPECT_EQ(company.login().prefilled.value(0), kv::test::testServer()->user);
    }
}

// Rows follow the grid order: row 1 is company 1, row 3 is 9999, row 0 is company 0, row 4 is
// 10000 and row 2 is company 5, which has no alias.
INSTANTIATE_TEST_SUITE_P(
    UserAdmin, Selection,
    ::testing::Combine(::testing::Values(PickCase{"number 1", 1, {}, "Empresa de Demonstração"},
                                         PickCase{"number 9999", 3, {}, "Última Empresa"},
                                         PickCase{"number 0", 0, {"Seleccione a Empresa !!!"}, ""},
                                         PickCase{"number 10000", 4, {"Seleccione a Empresa !!!"}, ""},
                                         PickCase{"without alias", 2, {"<beep>", "BASE DE DADOS INEXISTENTE"}, ""}),
                       ::testing::ValuesIn(engines())),
    engineCaseName<PickCase>);

class SelectionLifecycle : public ::testing::TestWithParam<Engine> {};

// The selection window with no company to choose: "Ok" is refused, "Sair" ends.
void okOnAnEmptyListThenSair(FormDriver& selection)
{
    EXPECT_EQ(selection.gridRowCount("DBGrid1"), 0);
    selection.click("BotSelect");
    selection.click("BitTerminar");
}

TEST_P(SelectionLifecycle, AnEmptyListRefusesOk)
{
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    Scenario scenario;
    AdminTestCompany company(scenario, GetParam());
    // With EMPRESAS empty, the grid has no rows.
    company.general()->exec("DELETE FROM EMPRESAS");
    bool ended = false;
    company.openMainWindow(okOnAnEmptyListThenSair, &ended);
    // Only the refusal of "Ok" is shown; "Sair" then ends the program.
    EXPECT_EQ(scenario.messages().transcript(), QStringList{"Seleccione a Empresa !!!"});
    EXPECT_TRUE(ended);
}

TEST_P(SelectionLifecycle, ChangeOfCompanySairAndCloseBox)
{
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    Scenario scenario;
    AdminTestCompany company(scenario, GetParam());
    // Company 2 comes second in the list, after company 1.
    company.addCompany(2, "Segunda Empresa", company.applicationAlias());
    bool ended = false;
    UserAdminWindow* window = company.openMainWindow(
        [](FormDriver& selection) {
            selection.clickRow("DBGrid1", 0);
            selection.click("BotSelect");
        },
        &ended);
    auto* label = window->findChild<QLabel*>("Panel_EmpNome");
    EXPECT_EQ(label->text(), "Empresa de Demonstração");

    // A change to the second company: its name and number from then on.
    scenario.onDialog([](FormDriver& selection) {
        selection.clickRow("DBGrid1", 1);
        selection.click("BotSelect");
    });
    // changeCompany returns true when a company stays open afterwards.
    EXPECT_TRUE(window->changeCompany());
    EXPECT_EQ(label->text(), "Segunda Empresa");
    EXPECT_EQ(company.session().company().number, 2);
    EXPECT_NE(company.session().application(), nullptr);

    // The close box after a first selection goes back to the company that was open.
    std::weak_ptr<kv::db::Connection> general;
    // The handler clicks row 0 and then uses the close box; company 2 stays chosen, so a click
    // alone does not choose.
    scenario.onDialog([&general](FormDriver& selection) {
        general = listedFrom(selection);
        EXPECT_TRUE(isGeneral(general));
        selection.clickRow("DBGrid1", 0);
        selection.close();
    });
    EXPECT_TRUE(window->changeCompany());
    EXPECT_FALSE(ended);
    EXPECT_EQ(label->text(), "Segunda Empresa");
    EXPECT_EQ(company.session().company().number, 2);
    EXPECT_NE(company.session().application(), nullptr);
    // Here too the general connection is released once the dialog closes.
    EXPECT_TRUE(general.expired());

    // "Sair" ends the program although a company is open.
    scenario.onDialog([](FormDriver& selection) { selection.click("BitTerminar"); });
    // false means the program ended, and the application connection is dropped.
    EXPECT_FALSE(window->changeCompany());
    EXPECT_TRUE(ended);
    EXPECT_EQ(company.session().application(), nullptr);
    EXPECT_TRUE(scenario.messages().transcript().isEmpty());
}

TEST_P(SelectionLifecycle, TheCloseBoxAtTheFirstSelectionEndsTheProgram)
{
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    Scenario scenario;
    AdminTestCompany company(scenario, GetParam());
    bool ended = false;
    company.openMainWindow([](FormDriver& selection) { selection.close(); }, &ended);
    EXPECT_TRUE(ended);
    EXPECT_EQ(company.session().application(), nullptr);
}

TEST_P(SelectionLifecycle, ARefusedConnectionIsReportedAndTheFormsDoNotOpen)
{
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    Scenario scenario;
    AdminTestCompany company(scenario, GetParam());
    // Row 1 is company 3, whose alias names no known database.
    company.addCompany(3, "Alias Desconhecido", "NAOEXISTE");
    bool ended = false;
    UserAdminWindow* window = company.openMainWindow(
        [](FormDriver& selection) {
            selection.clickRow("DBGrid1", 1);
            selection.click("BotSelect");
        },
        &ended);
    EXPECT_FALSE(ended);
    // The company's name is shown although its database could not be connected.
    EXPECT_EQ(window->findChild<QLabel*>("Panel_EmpNome")->text(), "Alias Desconhecido");
    EXPECT_EQ(company.session().application(), nullptr);
    ASSERT_EQ(scenario.messages().transcript().size(), 2);
    // The second message names the unknown alias.
    EXPECT_TRUE(scenario.messages().transcript()[1].contains("NAOEXISTE"));

    // Every working form says so and closes.
    for (const char* form : {"TKAVFUTIL001", "TKAVFUTIL002"}) {
        scenario.messages().clear();
        FormDriver driver = scenario.open(form);
        scenario.settle();
        EXPECT_FALSE(driver.isOpen()) << form;
        // Each form beeps once and is already closed after settling.
        EXPECT_EQ(scenario.messages().beeps(), 1) << form;
    }
}

TEST_P(SelectionLifecycle, AnActivationAfterOkChangesNothing)
{
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    Scenario scenario;
    AdminTestCompany company(scenario, GetParam());
    bool ended = false;
    std::weak_ptr<kv::db::Connection> general;
    bool connectedAgain = false;
    UserAdminWindow* window = company.openMainWindow(
        [&](FormDriver& selection) {
            general = listedFrom(selection);
            selection.clickRow("DBGrid1", 0);
            selection.click("BotSelect");
            // The window system activates the window once more after "Ok" closed it.
            QPointer<QWidget> closed = selection.window();
            // The activation is sent to the closed window only if it still exists, as the window
            // system may do.
            QEvent activate(QEvent::WindowActivate);
            if (closed) {
                QCoreApplication::sendEvent(closed, &activate);
                // Reading the list's connection again shows whether the activation reconnected the
                // general database; the test expects it not to.
                connectedAgain = listedFrom(selection).lock() != nullptr;
            }
        },
        &ended);
    scenario.settle();
    EXPECT_FALSE(ended);
    EXPECT_EQ(window->findChild<QLabel*>("Panel_EmpNome")->text(), "Empresa de Demonstração");
    EXPECT_NE(company.session().application(), nullptr);
    EXPECT_TRUE(general.expired());
    EXPECT_FALSE(connectedAgain);
    EXPECT_TRUE(scenario.messages().transcript().isEmpty());
    // One login for each database on a server, none on files.
    EXPECT_EQ(company.login().asked,
              GetParam() == Engine::Postgres
                  ? (QStringList{AdminSession::GeneralDatabaseName, AdminSession::ApplicationDatabaseName})
                  : QStringList{});
}

// The program's windows look and speak alike: the maker tag alone in a
// status bar of one panel, the company choice's "Ok" in every dialog, and
// the main window's buttons of one width, evenly spaced, the heading over
// the two rights buttons.
TEST_P(SelectionLifecycle, TheWindowsLookAndSpeakAlike)
{
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    Scenario scenario;
    AdminTestCompany company(scenario, GetParam());
    // Each window's status bar must show the maker tag in panel 0 and must have no second panel
    // named "Panel1".
    const auto alone = [](FormDriver& form, const char* name) {
        EXPECT_EQ(form.statusPanel(0), AdminSession::makerTag()) << name;
        EXPECT_EQ(form.window()->findChild<QLabel*>("Panel1"), nullptr) << name;
    };
    UserAdminWindow* window = company.openMainWindow([&](FormDriver& selection) {
        EXPECT_EQ(selection.text("BotSelect"), "&Ok");
        EXPECT_EQ(selection.text("BitTerminar"), "&Sair");
        alone(selection, "TKAVMDUTILEMPR");
        selection.clickRow("DBGrid1", 0);
        selection.click("BotSelect");
    });
    scenario.settle();

    QList<QWidget*> buttons;
    for (const char* name : {"ToolbarButton975", "BitAcessos", "BitModBase", "BitTerminar"})
        buttons << window->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_FALSE(buttons.contains(nullptr));
    for (QWidget* button : buttons)
        EXPECT_EQ(button->width(), buttons[0]->width()) << button->objectName().toStdString();
    // QRect::right() is x + width - 1, so the gap is one more than the blank pixels between two
    // buttons. For example, a button at x 10 with width 80 has right 89, and a next button at x 96
    // gives a gap of 7. Every neighbouring pair must give the same gap.
    const int gap = buttons[1]->x() - buttons[0]->geometry().right();
    for (int i = 2; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->x() - buttons[i - 1]->geometry().right(), gap) << i;
    const QRect heading = window->findChild<QLabel*>("Label1")->geometry();
    // The heading must reach from the left edge of BitAcessos to the right edge of BitModBase.
    EXPECT_LE(heading.left(), buttons[1]->x());
    EXPECT_GE(heading.right(), buttons[2]->geometry().right());

    for (const char* form : {"ToolbarButton975", "BitAcessos", "BitModBase"}) {
        // Each button's dialog is checked and closed by its handler before the next button is
        // clicked.
        scenario.onDialog([&](FormDriver& opened) {
            alone(opened, form);
            opened.close();
        });
        FormDriver(window).click(QString::fromLatin1(form));
        scenario.settle();
    }
    scenario.onDialog([](FormDriver& login) {
        EXPECT_EQ(login.text("BotOk"), "&Ok");
        login.click("BotCancelar");
    });
    QString user = QStringLiteral("GESTOR");
    QString password;
    // The login dialog is run on its own, and its handler cancels it.
    DatabaseLoginDialog().ask(QStringLiteral("BDDADOSKAVORIME"), user, password);
    // No pending handler left means every dialog the test expected actually opened.
    EXPECT_EQ(scenario.pendingDialogHandlers(), 0);
}

INSTANTIATE_TEST_SUITE_P(UserAdmin, SelectionLifecycle, ::testing::ValuesIn(engines()), engineName);

// ---------------------------------------------------------------- the server's login prompt

TEST(ServerLogin, AnsweredConnectsAndCancelledIsAConnectionError)
{
    KV_SKIP_UNLESS_AVAILABLE(Engine::Postgres);
    Scenario scenario;
    AdminTestCompany company(scenario, Engine::Postgres);
    DatabaseLoginDialog dialog;
    const QString user = kv::test::testServer()->user;
    // The session gets the real dialog rather than ScriptedLogin, so its prompts go through the
    // handlers below.
    AdminSession session(company.installation(), user, "", dialog);

    // The general database: the user comes from the general line; the application
    // database's prompt proposes the same user, so that a plain Return connects.
    scenario.onDialog([&](FormDriver& login) {
        EXPECT_EQ(login.text("Edit_Utilizador"), user);
        EXPECT_TRUE(login.text("Label_BaseDados").contains("QXRGERAL"));
        login.click("BotOk");
    });
    // The first prompt, for the general database, already holds the session's user, and "Ok"
    // connects.
    EXPECT_NE(session.connectGeneral(), nullptr);
    session.setCompany({1, "Empresa", company.applicationAlias()});
    scenario.onDialog([&](FormDriver& login) {
        EXPECT_EQ(login.text("Edit_Utilizador"), user);
        EXPECT_TRUE(login.text("Label_BaseDados").contains("BDDADOSKAVORIME"));
        // The password field has focus, so typing and then Return connects without a click.
        EXPECT_EQ(login.focused(), "Edit_Password");
        login.typeText(kv::test::testServer()->password);
        login.enter();
    });
    session.connectApplication();
    EXPECT_NE(session.application(), nullptr);

    // Cancelling the next prompt must throw a connection error that names the alias and must leave
    // no application connection.
    scenario.onDialog([](FormDriver& login) { login.click("BotCancelar"); });
    try {
        session.connectApplication();
        ADD_FAILURE() << "a cancelled login connected";
    } catch (const kv::db::DbError& error) {
        EXPECT_EQ(error.kind(), kv::db::DbError::Kind::Connection);
        EXPECT_TRUE(error.text().contains(company.applicationAlias()));
    }
    EXPECT_EQ(session.application(), nullptr);
}

TEST(ServerLogin, CancelledAtTheGeneralDatabaseLeavesTheListEmpty)
{
    KV_SKIP_UNLESS_AVAILABLE(Engine::Postgres);
    Scenario scenario;
    AdminTestCompany company(scenario, Engine::Postgres);
    // ScriptedLogin refuses every prompt, so the general database never connects and the company
    // list stays empty.
    company.login().cancel = true;
    bool ended = false;
    company.openMainWindow(okOnAnEmptyListThenSair, &ended);
    const QStringList transcript = scenario.messages().transcript();
    // Three messages: the second names the general database, and the third refuses "Ok" on the
    // empty list.
    ASSERT_EQ(transcript.size(), 3);
    EXPECT_TRUE(transcript[1].contains("QXRGERAL"));
    EXPECT_EQ(transcript[2], "Seleccione a Empresa !!!");
    EXPECT_TRUE(ended);
}

TEST(SqliteLogin, FileDatabasesConnectWithoutAPrompt)
{
    Scenario scenario;
    AdminTestCompany company(scenario, Engine::Sqlite);
    company.openMainWindow([](FormDriver& selection) {
        selection.clickRow("DBGrid1", 0);
        selection.click("BotSelect");
    });
    EXPECT_NE(company.session().application(), nullptr);
    // File databases never call the login handler.
    EXPECT_TRUE(company.login().asked.isEmpty());
}

} // namespace
