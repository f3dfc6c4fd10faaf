/*
 * Tests the user-maintenance form "TKAVFUTIL001" on each database engine that is available,
 * skipping the rest. A UserFileDriver opens a test company, then opens and settles the form. The
 * tests drive the form through FormDriver and compare the scenario's message transcript with what
 * is expected. They then read UTILIZADORES and APLICACAODET through the company to check what was
 * written. A new or changed row is only stored once the grid takes the focus again, so most tests
 * end by focusing "DBGrid1" or by closing the form.
 */
#include "useradmin/AdminTestCompany.h"
#include "platform/db/NamedRows.h"

#include "useradmin/core/UserFile.h"

#include "shell/UserTable.h"

#include "platform/ui/DbGrid.h"
#include "platform/ui/FormColours.h"

#include <QHeaderView>
#include <QLineEdit>

using namespace kv::useradmin;
using namespace kv::useradmin::test;
using kv::test::FormDriver;
using kv::test::Scenario;

namespace {

// The scenario is declared before the company, so it is built first and the company's constructor
// gets a built scenario; swapping the two fields would break that.
class UserFileDriver {
public:
    // The company is opened here, so every test starts from the company the tests rely on: one
    // user ANA whose password is SEGREDO and whose NOM is empty.
    explicit UserFileDriver(Engine engine) : company(scenario, engine) { company.openCompany(); }

    FormDriver open()
    {
        FormDriver form = scenario.open("TKAVFUTIL001");
        // Settling lets the form finish opening before a test reads which control has the focus.
        scenario.settle();
        return form;
    }

    // "Inserir", a new code and a name: the start every insertion test shares.
    void beginUser(FormDriver& form, const QString& code, const QString& name)
    {
        form.click("BotInserir");
        // Each wait lets the form finish handling the click or the code's Enter, so that the next
        // keys reach the field that follows.
        scenario.wait();
        form.typeText(code);
        form.enter();
        scenario.wait();
        form.typeText(name);
    }

    // A new user RUI with a name, the password and the super-user flag never
    // entered, and a click on the list, which holds it back.
    FormDriver userWithoutPassword()
    {
        FormDriver form = open();
        beginUser(form, "RUI", "Rui Sem Senha");
        // Moving the focus to the grid is what tries to store the new row; here that fails because
        // the password is missing.
        form.focus("DBGrid1");
        scenario.wait();
        return form;
    }

    int users(const QString& code)
    {
        // The code is bound as :NRO, so the count shows whether that exact code was stored.
        return company.count("SELECT COUNT(*) FROM UTILIZADORES WHERE NRO = :NRO", {{"NRO", code}});
    }

    Scenario scenario;
    AdminTestCompany company;
};

// ---------------------------------------------------------------- a new user's code

struct CodeCase {
    const char* label;
    // The text entered into Edit_UtilNro before Enter.
    QString typed;
    // The expected messages, in order; an empty list means the code was taken silently.
    QStringList transcript;
    QString focus; // where the focus is afterwards
    QString stored; // the new row's NRO when accepted
};

// Lets gtest name a failing case by its label instead of dumping the struct.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.label; }

class NewCode : public ::testing::TestWithParam<std::tuple<CodeCase, Engine>> {};

TEST_P(NewCode, IsCheckedAsItWillBeStored)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_UNLESS_AVAILABLE(engine);
    UserFileDriver t(engine);
    // This 15-character code makes two stored users with ANA, and it is what "colliding after the
    // cut" runs into: "ABCDEFGHIJKLMNOPQ" cut to fifteen is "ABCDEFGHIJKLMNO".
    t.company.addUser("ABCDEFGHIJKLMNO", "X");
    FormDriver form = t.open();
    // The grid has the focus when the form opens, so BotInserir is the first gesture.
    ASSERT_EQ(form.focused(), "DBGrid1");
    form.click("BotInserir");
    t.scenario.wait();
    EXPECT_EQ(form.focused(), "Edit_UtilNro");
    EXPECT_EQ(form.text("Edit_UtilNro"), "");
    form.typeText(c.typed);
    form.enter();
    t.scenario.wait();
    EXPECT_EQ(t.scenario.messages().transcript(), c.transcript);
    EXPECT_EQ(form.focused(), c.focus);
    // Only an accepted code has a stored value to compare: "MARIA-DA-SILVA-COSTA" (20 characters)
    // keeps its first 15, "MARIA-DA-SILVA-".
    if (!c.stored.isEmpty()) {
        EXPECT_EQ(form.text("Edit_UtilNro"), c.stored);
        // A new row starts with the upgrade flag at N.
        EXPECT_EQ(form.text("Edit_UpgradeLicense"), "N");
    }
    // Nothing is written before the grid takes the focus again.
    EXPECT_EQ(t.company.count("SELECT COUNT(*) FROM UTILIZADORES"), 2);
    // A refused code gives the new row up; an empty one keeps it waiting for a code.
    EXPECT_EQ(form.gridRowCount("DBGrid1"), c.focus == "DBGrid1" ? 2 : 3);
}

// Runs every code case on every engine, naming each run from the case label and the engine.
INSTANTIATE_TEST_SUITE_P(
    UserAdmin, NewCode,
    ::testing::Combine(
        ::testing::Values(
            CodeCase{"empty", "", {"<beep>"}, "Edit_UtilNro", ""},
            CodeCase{"existing", "ANA", {"<beep>", "UTILIZADOR JÁ FOI ABERTO ... <ENTER>"}, "DBGrid1", ""},
            CodeCase{
                "existing in other case", "ana", {"<beep>", "UTILIZADOR JÁ FOI ABERTO ... <ENTER>"}, "DBGrid1", ""},
            CodeCase{"colliding after the cut",
                     "ABCDEFGHIJKLMNOPQ",
                     {"<beep>", "UTILIZADOR JÁ FOI ABERTO ... <ENTER>"},
                     "DBGrid1",
                     ""},
            CodeCase{"new, cut to fifteen", "MARIA-DA-SILVA-COSTA", {}, "Edit_Nome", "MARIA-DA-SILVA-"}),
        ::testing::ValuesIn(engines())),
    engineCaseName<CodeCase>);

// Why a code differing only in letter case is refused at once: the key does
// not tell it apart, so accepting it would end in the database refusing the
// save.
TEST(UserCodeKey, IgnoresLetterCaseOnBothEngines)
{
    // Loops over the engines inside one test, and skips with continue those that cannot be
    // reached; SCOPED_TRACE names the engine of a failure.
    for (Engine engine : engines()) {
        if (!AdminTestCompany::available(engine))
            continue;
        SCOPED_TRACE(kv::test::engineName(engine));
        Scenario scenario;
        AdminTestCompany company(scenario, engine);
        // ANA already exists, so inserting "ana" must fail in the database, and checkNewCode must
        // report the same clash before any save.
        EXPECT_THROW(company.addUser("ana", "X"), kv::db::DbError);
        EXPECT_EQ(UserFile::checkNewCode(*company.application(), "ana"), UserFile::CodeCheck::Exists);
    }
}

// ---------------------------------------------------------------- creating, changing, checks

class UserFile : public ::testing::TestWithParam<Engine> {};

TEST_P(UserFile, ANewUserIsWrittenWithItsValuesWhenTheGridTakesTheFocus)
{
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    UserFileDriver t(GetParam());
    FormDriver form = t.open();
    // The header shows the editing-label colour at rest and the form colour while a row is
    // inserted.
    auto* header = form.find<kv::ui::DbGrid>("DBGrid1")->horizontalHeader();
    EXPECT_EQ(header->palette().color(QPalette::Button), kv::ui::editingLabelColour());
    EXPECT_EQ(form.gridTitles("DBGrid1"),
              (QStringList{"Utilizador", "Título", "Nome do Utilizador", "Super Util.", "Exec.Actual.?"}));

    // Both limits are one second out, so that a creation time stored without fractions of a second
    // still falls between them.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    form.click("BotInserir");
    t.scenario.wait();
    EXPECT_FALSE(form.isEnabled("BotInserir"));
    EXPECT_EQ(header->palette().color(QPalette::Button), kv::ui::formColour());
    // The code keeps the case it was typed in ("maria" is stored as "maria"); the password is
    // stored in capitals.
    form.typeText("maria");
    form.enter();
    t.scenario.wait();
    form.typeText("Maria Costa"); // Nome
    // Four Returns leave Nome, both Morada fields and Localidade, which lands on the password.
    for (int i = 0; i < 4; ++i)
        form.enter(); // Morada, Morada, Localidade -> Palavra Passe
    EXPECT_EQ(form.focused(), "Edit_Password");
    form.typeText("segredo");
    form.enter();
    form.enter(); // Título
    // A lower-case "s" is stored as S.
    form.typeText("s"); // Super Utilizador
    form.focus("DBGrid1");
    t.scenario.wait();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    EXPECT_TRUE(t.scenario.messages().transcript().isEmpty())
        << t.scenario.messages().transcript().join('|').toStdString();
    // NamedRows gives access to the result's columns by name.
    const kv::db::NamedRows rows(t.scenario.rows(t.company.application(),
                                                 "SELECT NRO, NOM, PASSWOR, SUPUTIL, UPGRADE_LICENSE, DATABERT "
                                                 "FROM UTILIZADORES WHERE NRO = 'maria'"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["NRO"].toString(), "maria");
    EXPECT_EQ(rows[0]["NOM"].toString(), "Maria Costa");
    EXPECT_EQ(rows[0]["PASSWOR"].toString(), "SEGREDO");
    EXPECT_EQ(rows[0]["SUPUTIL"].toString(), "S");
    EXPECT_EQ(rows[0]["UPGRADE_LICENSE"].toString(), "N");
    const QDateTime created = rows[0]["DATABERT"].toDateTime();
    EXPECT_TRUE(created >= before && created <= after) << created.toString().toStdString();
    // Reopened, insert mode off: the code field follows the grid again.
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 2);
    // Once insert mode ends, the code field shows column 0 of the grid's current row.
    EXPECT_EQ(form.text("Edit_UtilNro"), form.gridCell("DBGrid1", form.gridCurrentRow("DBGrid1"), 0));
    EXPECT_TRUE(form.isEnabled("BotInserir"));
}

TEST_P(UserFile, ChangesReachTheUserWhenTheGridTakesTheFocus)
{
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    UserFileDriver t(GetParam());
    FormDriver form = t.open();
    // Typing over ANA's name puts the row into edit, which disables the code field and Terminar.
    form.type("Edit_Nome", "Ana Ribeiro");
    EXPECT_FALSE(form.isEnabled("Edit_UtilNro"));
    EXPECT_FALSE(form.isEnabled("BitTerminar"));
    form.type("Edit_UpgradeLicense", "s");
    form.focus("DBGrid1");
    t.scenario.wait();
    EXPECT_EQ(t.company.value("SELECT NOM FROM UTILIZADORES WHERE NRO = 'ANA'"), "Ana Ribeiro");
    EXPECT_EQ(t.company.value("SELECT UPGRADE_LICENSE FROM UTILIZADORES WHERE NRO = 'ANA'"), "S");
    // The password was not touched, so the stored one is still SEGREDO.
    EXPECT_EQ(t.company.value("SELECT PASSWOR FROM UTILIZADORES WHERE NRO = 'ANA'"), "SEGREDO");
}

// The user changes the password in the main program while the manager has
// the same user's row open here.
struct ConcurrentCase {
    const char* label;
    // The name of the field the manager types into before the other program's change.
    const char* field; // what the manager types into
    QString typed;
    QStringList transcript; // at the return to the grid
    QString password; // PASSWOR afterwards
    QString name; // NOM afterwards
};

TEST_P(UserFile, AChangeNeverPutsBackOrOverwritesAnotherWorkstationsChange)
{
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    // In the first case both changes are kept. In the second the form's password is refused, so
    // NOVA stays and NOM stays empty.
    const ConcurrentCase cases[] = {
        {"another column", "Edit_Nome", "Ana Ribeiro", {}, "NOVA", "Ana Ribeiro"},
        {"the same column",
         "Edit_Password",
         "minha",
         // Told what changed there, but never the password stored.
         {"<beep>",
          "O registo foi alterado por outro utilizador.\nGravado no outro posto : Palavra Passe (não mostrado)\n"
          "Nada foi gravado neste posto."},
         "NOVA",
         ""},
    };
    for (const ConcurrentCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own driver and form.
        UserFileDriver t(GetParam());
        FormDriver form = t.open();
        form.type(c.field, c.typed);
        // UserTable writes ANA's password after the form read the row and before the grid takes
        // the focus, as a second program would.
        kv::shell::UserTable mainProgram(t.company.application());
        ASSERT_TRUE(mainProgram.changePassword("ANA", "NOVA"));
        form.focus("DBGrid1");
        t.scenario.wait();
        EXPECT_EQ(t.scenario.messages().transcript(), c.transcript);
        EXPECT_EQ(t.company.value("SELECT PASSWOR FROM UTILIZADORES WHERE NRO = 'ANA'"), c.password);
        EXPECT_EQ(t.company.value("SELECT COALESCE(NOM, '') FROM UTILIZADORES WHERE NRO = 'ANA'"), c.name);
        // A refused change is not offered again: the form closes and writes nothing more.
        t.scenario.messages().clear();
        form.close();
        t.scenario.wait();
        EXPECT_FALSE(form.isOpen());
        EXPECT_TRUE(t.scenario.messages().transcript().isEmpty());
        EXPECT_EQ(t.company.value("SELECT PASSWOR FROM UTILIZADORES WHERE NRO = 'ANA'"), c.password);
    }
}

struct FieldCase {
    const char* field;
    QString typed;
    QStringList transcript; // none: accepted, shown in capitals
};

TEST_P(UserFile, FieldChecksKeepTheFocusAndTakeLowerCaseLetters)
{
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    // The refused entries come first. After each one the field is given "S" so the focus can
    // leave, and the accepted entries then overwrite it.
    const FieldCase cases[] = {
        {"Edit_Password", "", {"<beep>"}},
        {"Edit_SupUtil", "x", {"DIGITE [S] ou [N]"}},
        {"Edit_UpgradeLicense", "x", {"<beep>", "Digite [S ... N] ..."}},
        {"Edit_Password", "nova", {}},
        {"Edit_SupUtil", "n", {}},
        {"Edit_UpgradeLicense", "s", {}},
    };
    UserFileDriver t(GetParam());
    FormDriver form = t.open();
    for (const FieldCase& c : cases) {
        form.type(c.field, c.typed);
        form.tab();
        t.scenario.wait();
        EXPECT_EQ(t.scenario.messages().transcript(), c.transcript) << c.field << " " << c.typed.toStdString();
        if (c.transcript.isEmpty()) {
            // Accepted text is shown in capitals: "nova" becomes "NOVA".
            EXPECT_EQ(form.find<QLineEdit>(c.field)->text(), c.typed.toUpper()) << c.field;
        } else {
            EXPECT_EQ(form.focused(), c.field);
            form.type(c.field, "S"); // put right before the next case
            form.tab();
            t.scenario.wait();
        }
        // Cleared so that each case is compared only with its own messages.
        t.scenario.messages().clear();
    }
}

const QString MissingPassword =
    QStringLiteral("O utilizador RUI não pode ser gravado sem Palavra Passe: digite-a, ou prima Cancelar para "
                   "desistir dele.");

// Fields never entered are not checked, but a user is never written without
// a password: skipping the field would let an empty password in.
TEST_P(UserFile, ARowIsRefusedAtApplyOnlyForAnEmptyPassword)
{
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    UserFileDriver t(GetParam());
    FormDriver form = t.userWithoutPassword();
    // Leaving the new row for the grid gives one beep and the message, and writes nothing.
    EXPECT_EQ(t.scenario.messages().transcript(), (QStringList{"<beep>", MissingPassword}));
    EXPECT_EQ(form.focused(), "Edit_Password");
    EXPECT_EQ(t.users("RUI"), 0);

    // Closing is refused the same way; with a password the row is written,
    // the super-user flag left as it was never typed.
    form.close();
    t.scenario.wait();
    EXPECT_TRUE(form.isOpen());
    // The transcript was not cleared, so the close's beep and message follow those of the grid.
    EXPECT_EQ(t.scenario.messages().transcript(), (QStringList{"<beep>", MissingPassword, "<beep>", MissingPassword}));
    EXPECT_EQ(t.users("RUI"), 0);
    t.scenario.messages().clear();
    // The focus is still on Edit_Password, so "abc" goes there and is stored as "ABC".
    form.typeText("abc");
    form.close();
    t.scenario.wait();
    EXPECT_FALSE(form.isOpen());
    EXPECT_TRUE(t.scenario.messages().transcript().isEmpty());
    EXPECT_EQ(t.company.value("SELECT PASSWOR FROM UTILIZADORES WHERE NRO = 'RUI'"), "ABC");
    // SUPUTIL was never entered, so it stays NULL, read here as an empty string.
    EXPECT_EQ(t.company.value("SELECT COALESCE(SUPUTIL, '') FROM UTILIZADORES WHERE NRO = 'RUI'"), "");
    EXPECT_EQ(t.company.value("SELECT UPGRADE_LICENSE FROM UTILIZADORES WHERE NRO = 'RUI'"), "N");
}

// The user held back for its password is given up by Cancelar, the way the
// message names: the list and its buttons answer again, nothing is stored.
TEST_P(UserFile, AUserHeldBackForItsPasswordIsGivenUpByCancelar)
{
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    UserFileDriver t(GetParam());
    FormDriver form = t.userWithoutPassword();
    ASSERT_EQ(t.scenario.messages().transcript(), (QStringList{"<beep>", MissingPassword}));
    t.scenario.messages().clear();
    // Cancelar gives up the held row and returns the focus to the list.
    form.click("BotCancelar");
    t.scenario.wait();
    EXPECT_EQ(form.focused(), "DBGrid1");
    for (const char* button : {"BotInserir", "BotDelete", "BitTerminar"})
        EXPECT_TRUE(form.isEnabled(button)) << button;
    form.click("BitTerminar");
    t.scenario.wait();
    EXPECT_FALSE(form.isOpen());
    EXPECT_TRUE(t.scenario.messages().transcript().isEmpty());
    EXPECT_EQ(t.users("RUI"), 0);
}

TEST_P(UserFile, CancelarGivesUpAnInsertionOrAChange)
{
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    UserFileDriver t(GetParam());
    FormDriver form = t.open();
    // After Cancelar only ANA is listed, and the code field follows it again.
    t.beginUser(form, "RUI", "Rui");
    form.click("BotCancelar");
    t.scenario.wait();
    EXPECT_EQ(form.focused(), "DBGrid1");
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 1);
    EXPECT_EQ(form.text("Edit_UtilNro"), "ANA");
    EXPECT_TRUE(form.isEnabled("BotInserir"));

    // An edit to ANA's name that is cancelled leaves NOM as it was, still empty, once the form
    // closes.
    form.type("Edit_Nome", "Outro Nome");
    form.click("BotCancelar");
    t.scenario.wait();
    form.close();
    t.scenario.wait();
    EXPECT_EQ(t.company.value("SELECT COALESCE(NOM, '') FROM UTILIZADORES WHERE NRO = 'ANA'"), "");
    EXPECT_EQ(t.users("RUI"), 0);
    EXPECT_TRUE(t.scenario.messages().transcript().isEmpty());
}

TEST_P(UserFile, DeletingAUserTakesItsRightsInEveryCompanyAndKey)
{
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    UserFileDriver t(GetParam());
    t.company.addUser("RUI", "X");
    // RUI gets two keys in companies 1 and 2, which makes four rights rows. ANA's single row must
    // survive the deletion.
    for (int company : {1, 2}) {
        t.company.addRight("KAVORIMETAS", "Tabelas Orcamentos", "Tintas", company, "RUI");
        t.company.addRight("MODULO BASE", "Tabelas", "Paises", company, "RUI");
    }
    t.company.addRight("KAVORIMETAS", "Tabelas Orcamentos", "Tintas", 1, "ANA");
    FormDriver form = t.open();
    // The second row is RUI, after ANA, which the assertion makes sure of.
    form.clickRow("DBGrid1", 1);
    ASSERT_EQ(form.text("Edit_UtilNro"), "RUI");

    // The confirmation is answered no, so RUI and all four of its rights remain.
    t.scenario.messages().answer(false);
    form.click("BotDelete");
    t.scenario.wait();
    EXPECT_EQ(t.users("RUI"), 1);
    EXPECT_EQ(t.company.count("SELECT COUNT(*) FROM APLICACAODET WHERE UTIL = 'RUI'"), 4);

    t.scenario.messages().answer(true);
    form.click("BotDelete");
    t.scenario.wait();
    // The confirmation was asked once for each click.
    EXPECT_EQ(t.scenario.messages().texts(), (QStringList{"ELIMINAÇÃO !!! Confirma ?", "ELIMINAÇÃO !!! Confirma ?"}));
    EXPECT_EQ(t.users("RUI"), 0);
    EXPECT_EQ(t.company.count("SELECT COUNT(*) FROM APLICACAODET WHERE UTIL = 'RUI'"), 0);
    EXPECT_EQ(t.company.count("SELECT COUNT(*) FROM APLICACAODET WHERE UTIL = 'ANA'"), 1);
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 1);
    EXPECT_EQ(form.focused(), "DBGrid1");
}

TEST_P(UserFile, AFailedDeleteChangesNothing)
{
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    UserFileDriver t(GetParam());
    // ANA's right shows whether the rights deletion is undone when the user's own deletion fails.
    t.company.addRight("KAVORIMETAS", "Tabelas Orcamentos", "Tintas", 1, "ANA");
    auto db = t.company.application();
    // The user's row is refused after the rights rows went.
    if (GetParam() == Engine::Sqlite) {
        db->exec("CREATE TRIGGER RECUSA BEFORE DELETE ON UTILIZADORES "
                 "BEGIN SELECT RAISE(ABORT, 'utilizador protegido'); END");
    } else {
        db->exec("CREATE FUNCTION RECUSA() RETURNS trigger AS $$ BEGIN "
                 "RAISE EXCEPTION 'utilizador protegido'; END $$ LANGUAGE plpgsql");
        db->exec("CREATE TRIGGER RECUSA BEFORE DELETE ON UTILIZADORES FOR EACH ROW EXECUTE FUNCTION RECUSA()");
    }
    FormDriver form = t.open();
    t.scenario.messages().answer(true);
    form.click("BotDelete");
    t.scenario.wait();
    const QStringList transcript = t.scenario.messages().transcript();
    ASSERT_EQ(transcript.size(), 3);
    // The third entry carries the trigger's text.
    EXPECT_TRUE(transcript[2].contains("utilizador protegido"));
    EXPECT_EQ(t.users("ANA"), 1);
    // The right is still there, so the rights deletion was undone together with the refused user
    // deletion.
    EXPECT_EQ(t.company.count("SELECT COUNT(*) FROM APLICACAODET WHERE UTIL = 'ANA'"), 1);
}

TEST_P(UserFile, APasswordSetHereIsTheOneTheMainProgramAccepts)
{
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    UserFileDriver t(GetParam());
    FormDriver form = t.open();
    // "nova1" is stored as NOVA1, so the old SEGREDO no longer logs in and NOVA1 does.
    form.type("Edit_Password", "nova1");
    form.focus("DBGrid1");
    t.scenario.wait();
    form.close();
    t.scenario.wait();

    // Collects what the login showed the user.
    QStringList said;
    EXPECT_FALSE(t.company.mainProgramLogin("ANA", "SEGREDO", &said).loggedIn);
    EXPECT_EQ(said, QStringList{"Palavra-passe Inválida"});
    EXPECT_TRUE(t.company.mainProgramLogin("ANA", "NOVA1", &said).loggedIn) << said.join('\n').toStdString();
}

// Runs each UserFile test once per engine, named after it.
INSTANTIATE_TEST_SUITE_P(UserAdmin, UserFile, ::testing::ValuesIn(engines()), engineName);

} // namespace
