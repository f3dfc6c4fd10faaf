/*
 * Checks how AccessRights reads rights rows from APLICACAODET and turns them into form, lookup,
 * side-door and menu decisions, with each test run on both Sqlite and Postgres. The fixture adds
 * rows for user ANA in company 1 and then builds an AccessRights over a fresh read of the rows
 * together with a LoginState. Tests later change that same state and expect the next lookup to
 * follow. The table-driven tests list one RightsVariant or production model per case, each with
 * the flags it should produce. The menu tests expect entries that are not subject to rights to
 * keep their state.
 */
#include "shell/ShellTestInstallation.h"

#include "shell/AccessRights.h"
#include "platform/db/Dataset.h"

#include <optional>

using namespace kv::shell;
using namespace kv::shell::test;

namespace {

// The five flag values of one inserted row, in the order addRow binds them to the ACEDER, INSERIR,
// ELIMINAR, IMPRIMIR and IMPORTAR columns.
struct Flags {
    const char* aceder;
    const char* inserir;
    const char* eliminar;
    const char* imprimir;
    const char* importar;
};

class RightsFixture : public ::testing::TestWithParam<Engine> {
protected:
    // The engine is skipped before any installation is made. User ANA and company 1 match what
    // addRow writes by default, so added rows are visible unless a test changes them.
    void SetUp() override
    {
        KV_SKIP_WITHOUT(GetParam());
        install = std::make_unique<ShellTestInstallation>(GetParam());
        state.setFixedValues();
        state.WUtil = "ANA";
        state.WEmpNro = 1;
    }

    // Every row is for application KAVORIMETAS and user ANA. The company defaults to 1, matching
    // state.WEmpNro, and the chapter defaults to "Capitulo", which most lookups in these tests
    // use.
    void addRow(const QString& program, const Flags& f, int company = 1, const QString& chapter = "Capitulo")
    {
        install->execApplication(
            "INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, INSERIR, "
            "ELIMINAR, IMPRIMIR, IMPORTAR) VALUES ('KAVORIMETAS', :C, :P, :E, 'ANA', :A, :I, :D, "
            ":PR, :IM)",
            {{"C", chapter},
             {"P", program},
             {"E", company},
             {"A", f.aceder},
             {"I", f.inserir},
             {"D", f.eliminar},
             {"PR", f.imprimir},
             {"IM", f.importar}});
    }

    // Rows are reread on each call, so only rows added before it count. Tests then reuse access
    // directly when they need no new read.
    AccessRights& rights()
    {
        rows = install->rightsRows();
        access = std::make_unique<AccessRights>(*rows, state);
        return *access;
    }

    std::unique_ptr<ShellTestInstallation> install;
    // The state given to AccessRights in rights(). OnlyTheOpenCompanysRowCounts changes WEmpNro
    // afterwards and expects the next lookup to follow it.
    LoginState state;
    std::unique_ptr<kv::db::Dataset> rows;
    // Declared after rows, so it is destroyed before the dataset it was built over.
    std::unique_ptr<AccessRights> access;
};

// ---------------------------------------------------------------- variants

struct VariantCase {
    // The label is what PrintTo shows for the case. A row of nullopt means no row is inserted
    // before reading.
    const char* label;
    RightsVariant variant;
    std::optional<Flags> row;
    // expected
    QString aceder, inserir, eliminar, imprimir, importar;
    // showInserir is also the expected value of showCancelar and enableFields.
    bool showInserir, showDelete, showPrint;
    QString message;
    bool beep, close;
};

// Lets gtest print a failing case by its label instead of the raw bytes of the struct.
void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.label; }

class RightsVariants : public ::testing::TestWithParam<std::tuple<Engine, VariantCase>> {};

// The parameter is a tuple, so this test builds its own installation and state rather than using
// RightsFixture. The state here gets no setFixedValues.
TEST_P(RightsVariants, ReadAndApply)
{
    const auto& [engine, c] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ShellTestInstallation install(engine);
    // The row uses chapter 'Cap' and program 'Prog', the same keys that readForm asks for below.
    if (c.row)
        install.execApplication(
            "INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, INSERIR, "
            "ELIMINAR, IMPRIMIR, IMPORTAR) VALUES ('KAVORIMETAS', 'Cap', 'Prog', 1, 'ANA', :A, :I, "
            ":D, :PR, :IM)",
            {{"A", c.row->aceder},
             {"I", c.row->inserir},
             {"D", c.row->eliminar},
             {"PR", c.row->imprimir},
             {"IM", c.row->importar}});
    auto rows = install.rightsRows();
    LoginState state;
    state.WUtil = "ANA";
    state.WEmpNro = 1;
    AccessRights access(*rows, state);
    const FormRights f = access.readForm(c.variant, "KAVORIMETAS", "Cap", "Prog");
    EXPECT_EQ(f.rights.ACEDER, c.aceder);
    EXPECT_EQ(f.rights.INSERIR, c.inserir);
    EXPECT_EQ(f.rights.ELIMINAR, c.eliminar);
    EXPECT_EQ(f.rights.IMPRIMIR, c.imprimir);
    EXPECT_EQ(f.rights.IMPORTAR, c.importar);
    EXPECT_EQ(f.showInserir, c.showInserir);
    EXPECT_EQ(f.showCancelar, c.showInserir);
    EXPECT_EQ(f.enableFields, c.showInserir);
    EXPECT_EQ(f.showDelete, c.showDelete);
    EXPECT_EQ(f.showPrint, c.showPrint);
    EXPECT_EQ(f.message, c.message);
    EXPECT_EQ(f.beep, c.beep);
    EXPECT_EQ(f.closeForm, c.close);
}

// All allows every flag. InsertOnly leaves ACEDER and INSERIR only.
constexpr Flags All{"S", "S", "S", "S", "S"};
constexpr Flags InsertOnly{"S", "S", "N", "N", "N"};

// Each variant reshapes the row's flags. R3 turns IMPORTAR to "N" even on an all-"S" row. R4 keeps
// only ACEDER and IMPRIMIR, so only showPrint is set. R2 reports "INVALID KEY" when no row exists.
// R5 closes the form with a beep and a message only when the row is missing, even if every flag in
// an existing row is "N". R6 with IMPRIMIR "N" leaves only ACEDER set.
const VariantCase VariantTable[] = {
    {"R1 all", RightsVariant::R1, All, "S", "S", "S", "S", "S", true, true, true, "", false, false},
    {"R1 insert only", RightsVariant::R1, InsertOnly, "S", "S", "N", "N", "N", true, false, false, "", false, false},
    {"R1 no row", RightsVariant::R1, std::nullopt, "N", "N", "N", "N", "N", false, false, false, "", false, false},
    {"R2 no row", RightsVariant::R2, std::nullopt, "N", "N", "N", "N", "N", false, false, false, "INVALID KEY", false,
     false},
    {"R2 row", RightsVariant::R2, All, "S", "S", "S", "S", "S", true, true, true, "", false, false},
    {"R3 keeps no import", RightsVariant::R3, All, "S", "S", "S", "S", "N", true, true, true, "", false, false},
    {"R4 print only", RightsVariant::R4, All, "S", "N", "N", "S", "N", false, false, true, "", false, false},
    {"R4 no row", RightsVariant::R4, std::nullopt, "N", "N", "N", "N", "N", false, false, false, "", false, false},
    {"R5 any row opens", RightsVariant::R5, Flags{"N", "N", "N", "N", "N"}, "N", "N", "N", "N", "N", false, false,
     false, "", false, false},
    {"R5 no row closes", RightsVariant::R5, std::nullopt, "N", "N", "N", "N", "N", false, false, false,
     "Não pode aceder a este Programa", true, true},
    {"R6 print refused", RightsVariant::R6, Flags{"S", "S", "S", "N", "S"}, "S", "N", "N", "N", "N", false, false,
     false, "", false, false},
    {"R6 print allowed", RightsVariant::R6, All, "S", "N", "N", "S", "N", false, false, true, "", false, false},
};

// Every table case runs on both engines; engineCaseName builds the test names from the engine and
// the case.
INSTANTIATE_TEST_SUITE_P(Rights, RightsVariants,
                         ::testing::Combine(::testing::Values(Engine::Sqlite, Engine::Postgres),
                                            ::testing::ValuesIn(VariantTable)),
                         engineCaseName<VariantCase>);

// ---------------------------------------------------------------- lookup

class Rights : public RightsFixture {};

// "Noutra" exists only in company 2, so it is not found while WEmpNro is 1. "Recusado" has ACEDER
// "N" in company 1 and "S" in company 2. Switching WEmpNro to 2 gives "S" without rereading the
// rows.
TEST_P(Rights, OnlyTheOpenCompanysRowCounts)
{
    addRow("Noutra", All, 2);
    addRow("Recusado", Flags{"N", "N", "N", "N", "N"}, 1);
    addRow("Recusado", All, 2);
    EXPECT_FALSE(rights().lookup("KAVORIMETAS", "Capitulo", "Noutra").found);
    EXPECT_EQ(access->lookup("KAVORIMETAS", "Capitulo", "Recusado").ACEDER, "N");
    state.WEmpNro = 2;
    EXPECT_EQ(access->lookup("KAVORIMETAS", "Capitulo", "Recusado").ACEDER, "S");
}

// Application, chapter, program and user must each match exactly, letter case included. "TINTAS",
// "capitulo", "MODULO BASE" and user "ana" all miss the row.
TEST_P(Rights, LookupIsExactIncludingLetterCase)
{
    addRow("Tintas", All);
    EXPECT_TRUE(rights().lookup("KAVORIMETAS", "Capitulo", "Tintas").found);
    EXPECT_FALSE(access->lookup("KAVORIMETAS", "Capitulo", "TINTAS").found);
    EXPECT_FALSE(access->lookup("KAVORIMETAS", "capitulo", "Tintas").found);
    EXPECT_FALSE(access->lookup("MODULO BASE", "Capitulo", "Tintas").found);
    state.WUtil = "ana";
    EXPECT_FALSE(access->lookup("KAVORIMETAS", "Capitulo", "Tintas").found);
}

TEST_P(Rights, SideDoorButtons)
{
    // A blank ACEDER counts as visible, a missing row hides the button, and ACEDER "N" hides it
    // unless the fourth argument is false.
    addRow("Aberta", Flags{"", "N", "N", "N", "N"}, 1, "Tabelas");
    addRow("Fechada", Flags{"N", "S", "S", "S", "S"}, 1, "Ficheiros Base");
    AccessRights& a = rights();
    EXPECT_TRUE(a.sideDoorVisible("KAVORIMETAS", "Tabelas", "Aberta"));
    EXPECT_FALSE(a.sideDoorVisible("KAVORIMETAS", "Tabelas", "Ausente"));
    EXPECT_FALSE(a.sideDoorVisible("KAVORIMETAS", "Ficheiros Base", "Fechada"));
    // The families form hides a side door only when its row is missing.
    EXPECT_TRUE(a.sideDoorVisible("KAVORIMETAS", "Ficheiros Base", "Fechada", false));
}

// ---------------------------------------------------------------- menu

// A unit's entries as it declares them: an entry is enabled only by its
// declared rights row, or by being open to every user; one that declares
// no rights is refused, never open to all. Its button goes with it.
TEST_P(Rights, MenuEntriesFollowWhatTheirUnitDeclares)
{
    // Three rows: one allowed, one with ACEDER "N" but every other flag "S", and one with a blank
    // ACEDER, which the EMBRANCO case expects to be enabled.
    addRow("Permitido", All);
    addRow("Recusado", Flags{"N", "S", "S", "S", "S"});
    addRow("Em branco", Flags{"", "N", "N", "N", "N"});
    const auto always = [](const LoginState&) { return true; };
    const auto never = [](const LoginState&) { return false; };
    struct Case {
        MenuFunction function;
        std::optional<bool> enabled; // nullopt: not subject to rights, keeps its state
    };
    const Case cases[] = {
        {menuFunction("SEMDIREITOS", "&A - Sem direitos declarados").onPage("Pagina", "BotSem", "", ""), false},
        {menuFunction("PERMITIDO", "&B").rights("Capitulo", "Permitido").onPage("Pagina", "BotPermitido", "", ""),
         true},
        {menuFunction("SEMLINHA", "&C").rights("Capitulo", "Sem Linha").onPage("Pagina", "BotSemLinha", "", ""), false},
        {menuFunction("RECUSADO", "&D").rights("Capitulo", "Recusado"), false},
        {menuFunction("EMBRANCO", "&E").rights("Capitulo", "Em branco"), true},
        {menuFunction("NOUTROCAP", "&F").rights("Outro", "Permitido"), false},
        {menuFunction("ABERTO", "&G").openToEveryUser().onPage("Pagina", "BotAberto", "", ""), std::nullopt},
        {menuFunction("MODELO", "&H").rights("Capitulo", "Permitido").onlyWhen(always), true},
        {menuFunction("OUTROMODELO", "&I").rights("Capitulo", "Permitido").onlyWhen(never), false},
        {menuFunction("ABERTONOUTRO", "&J").openToEveryUser().onlyWhen(never), false},
    };
    // All cases go into one menu, so a single menuRights call decides them all.
    MainMenu::Menu menu;
    menu.title = "&Z - Teste";
    for (const Case& c : cases)
        menu.functions.push_back(c.function);
    const MenuRights result = rights().menuRights({menu});
    for (const Case& c : cases) {
        const QString item = c.function.item;
        // An entry outside the rights is absent from result.enabled, yet isEnabled still reports
        // it as true.
        if (!c.enabled) {
            EXPECT_FALSE(result.enabled.contains(item)) << item.toStdString();
            EXPECT_TRUE(result.isEnabled(item)) << item.toStdString();
            continue;
        }
        EXPECT_EQ(result.isEnabled(item), *c.enabled) << item.toStdString();
        // Only entries placed on a page with onPage have a button, and that button must follow its
        // entry.
        if (!c.function.button.isEmpty()) {
            EXPECT_EQ(result.isEnabled(c.function.button), *c.enabled) << c.function.button.toStdString();
        }
    }
}

struct MenuCase {
    const char* label;
    const char* model;
    // The expectations read per model: "T" with "S" enables the PLANO006 group only. "M" or an
    // empty model with "S" enables the PLANO009 group. "N", or no row at all, enables neither
    // group.
    const char* finalizacao; // ACEDER of "Finalizacao Producao"; nullptr: no row
    bool plano006; // PLANO006 and BotFecho
    bool plano009; // PLANO009, PLANO010, BotCalc, BotFechoOf
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.label; }

class MenuRightsCases : public ::testing::TestWithParam<std::tuple<Engine, MenuCase>> {};

TEST_P(MenuRightsCases, ClosingEntriesFollowTheProductionModel)
{
    const auto& [engine, c] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ShellTestInstallation install(engine);
    // Clearing both programs lets each case decide whether the Finalizacao row exists. Without a
    // row for Aprovacao de Orcamentos, ORC004 and BotAprova are expected to be off.
    install.execApplication("DELETE FROM APLICACAODET WHERE PROGRAMA IN ('Finalizacao Producao', "
                            "'Aprovacao de Orcamentos')");
    if (c.finalizacao)
        install.setRights("KAVORIMETAS", "Planeamento", "Finalizacao Producao", c.finalizacao);
    // ACEDER "N" on Tintas is expected to disable TABORC002 and BotTintas. The blank ACEDER on
    // Colas is expected to leave TABORC004 and BotColas enabled.
    install.execApplication("UPDATE APLICACAODET SET ACEDER = 'N' WHERE PROGRAMA = 'Tintas'");
    install.execApplication("UPDATE APLICACAODET SET ACEDER = '' WHERE PROGRAMA = 'Colas'");

    auto rows = install.rightsRows();
    LoginState state;
    state.setFixedValues();
    state.WUtil = "ANA";
    state.WEmpNro = 1;
    // The production model is the only thing that differs between cases besides the Finalizacao
    // row.
    state.WTipoOrdFab = c.model;
    const MenuRights menu = AccessRights(*rows, state).menuRights();

    for (const char* name : {"PLANO006", "BotFecho"})
        EXPECT_EQ(menu.isEnabled(name), c.plano006) << name;
    for (const char* name : {"PLANO009", "PLANO010", "BotCalc", "BotFechoOf"})
        EXPECT_EQ(menu.isEnabled(name), c.plano009) << name;
    // The rest of the menu does not depend on the model.
    for (const char* name :
         {"TABORC001", "BotPapeis", "ORC001", "BotOrcam", "PLANO001", "BotGeraOf", "TABORC004", "BotColas"})
        EXPECT_TRUE(menu.isEnabled(name)) << name;
    for (const char* name : {"TABORC002", "BotTintas", "ORC004", "BotAprova"})
        EXPECT_FALSE(menu.isEnabled(name)) << name;
    // Entries outside the rights keep their state.
    for (const char* name : {"TABORC015", "PLANO005", "PLANO008"})
        EXPECT_FALSE(menu.enabled.contains(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Rights, MenuRightsCases,
                         ::testing::Combine(::testing::Values(Engine::Sqlite, Engine::Postgres),
                                            ::testing::Values(MenuCase{"T allowed", "T", "S", true, false},
                                                              MenuCase{"M allowed", "M", "S", false, true},
                                                              MenuCase{"no model allowed", "", "S", false, true},
                                                              MenuCase{"T refused", "T", "N", false, false},
                                                              MenuCase{"M without row", "M", nullptr, false, false})),
                         engineCaseName<MenuCase>);

// Runs the Rights fixture tests on both engines.
INSTANTIATE_TEST_SUITE_P(Engines, Rights, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         kv::test::engineTestName);

} // namespace
