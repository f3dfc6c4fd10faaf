// The inks form TORCF002, the reference member of the costing tables,
// driven as a user would: keys, field checks, article lookups, saving on the
// return to the grid, Cancelar, Eliminar, closing and reopening, rights.
#include "costing/FormFixtures.h"
#include "support/RefusedWrites.h"
#include "support/TableRows.h"

#include "shell/tableforms/DescribedTableForm.h"
#include "platform/report/ReportRegistry.h"
#include "platform/ui/FormRegistry.h"
#include "shell/MainMenu.h"
#include "support/QtPrinters.h"

#include <QApplication>

using namespace kv::costing;
using namespace kv::costing::test;
using kv::test::FormDriver;

namespace {

using kv::costing::test::operator<<;

// ------------------------------------------------------------------ menu

// The menu entries of the general parameters and of the inks open forms
// that are registered, and the inks' list report is in the report registry.
TEST(CostingMenu, OpensRegisteredForms)
{
    kv::test::Scenario scenario;
    CostingSession session(scenario, Engine::Sqlite);
    const kv::ui::FormRegistry& registry = scenario.forms();
    // Each menu entry is only resolved into its FormOpening with the session's state, and no form
    // is opened. Only the form name it yields is looked up in the scenario's registry.
    for (const char* item : {"TABORC000", "TABORC002"}) {
        const kv::shell::FormOpening opening = kv::shell::MainMenu::opening(item, session.state());
        EXPECT_TRUE(registry.contains(opening.form)) << item;
    }
    EXPECT_TRUE(kv::report::ReportRegistry::program().contains(QStringLiteral("TORCFPR002")));
}

// ------------------------------------------------------------------ Inserir

struct ProposalCase {
    const char* label;
    // True deletes every TINTAS row before the form opens, so there is no highest code to start
    // from.
    bool emptyTable;
    QString proposed;
};

// Each parameter pairs a case with an engine, so every case runs once for each engine that
// engines() yields.
class Proposal : public ::testing::TestWithParam<std::tuple<ProposalCase, Engine>> {};

TEST_P(Proposal, IsTheHighestCodePlusOne)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Inks inks(engine);
    // The table is emptied before open(), so the first proposal the form computes comes from no
    // rows at all.
    if (c.emptyTable)
        inks.session.application()->exec("DELETE FROM TINTAS");
    FormDriver form = inks.open();
    form.click("BotInserir");
    // With the fixture's codes 10, 20 and 40 the highest is 40, so 41 is proposed although 1 to 9
    // are free. On an empty table the proposal is 1.
    EXPECT_EQ(form.text("Edit_Codigo"), c.proposed);
    EXPECT_EQ(form.focused(), "Edit_Codigo");
    // The new row is the grid's last, after the highest code, where its code belongs.
    EXPECT_EQ(form.gridCurrentRow("DBGrid1"), form.gridRowCount("DBGrid1") - 1);
    // The proposal is only text: any free code may be typed over it.
    form.type("Edit_Codigo", "7");
    // 7 is below the proposal and unused, so Enter passes the key check and the focus moves on to
    // the article field.
    form.enter();
    EXPECT_EQ(form.focused(), "Edit_Artigo");
}

INSTANTIATE_TEST_SUITE_P(Costing, Proposal,
                         ::testing::Combine(::testing::Values(ProposalCase{"empty table", true, "1"},
                                                              ProposalCase{"lower codes free", false, "41"}),
                                            ::testing::ValuesIn(engines())),
                         caseName<ProposalCase>);

struct KeyCase {
    const char* label;
    QString typed;
    // Expected messages in order, with a beep appearing as the "<beep>" entry.
    QStringList transcript;
    QString focus;
    QString gridCode; // the row the grid stands on afterwards, "" when the key field keeps the focus
};

class TypedKey : public ::testing::TestWithParam<std::tuple<KeyCase, Engine>> {};

TEST_P(TypedKey, IsCheckedWhenTheKeyFieldIsLeft)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Inks inks(engine);
    FormDriver form = inks.open();
    form.click("BotInserir");
    form.type("Edit_Codigo", c.typed);
    form.enter();
    // The key check runs on leaving the field, so the transcript and the focus are read only after
    // the scenario waits.
    inks.scenario.wait();
    EXPECT_EQ(inks.scenario.messages().transcript(), c.transcript);
    EXPECT_EQ(form.focused(), c.focus);
    // Only the used code moves the grid: it stands on the existing row 20. The count stays at the
    // fixture's 3, so no new row is kept.
    if (!c.gridCode.isEmpty()) {
        EXPECT_EQ(inks.currentCode(form), c.gridCode);
        EXPECT_EQ(form.gridRowCount("DBGrid1"), 3);
    }
}

// Shared by every refused code except the empty one, which only beeps, and the used one, which has
// its own message.
const QStringList Invalid{"<beep>", "Codigo Inválido ... <ENTER>"};

// 32767 passes while 32768 is refused, so the key is bounded at the largest signed 16-bit value.
// "4O" ends in the letter O and is refused as not a whole number.
INSTANTIATE_TEST_SUITE_P(
    Costing, TypedKey,
    ::testing::Combine(
        ::testing::Values(
            KeyCase{"empty", "", {"<beep>"}, "Edit_Codigo", ""}, KeyCase{"zero", "0", Invalid, "Edit_Codigo", ""},
            KeyCase{"above the bounds", "1000000", Invalid, "Edit_Codigo", ""},
            KeyCase{"above a 16-bit key", "32768", Invalid, "Edit_Codigo", ""},
            KeyCase{"not a whole number", "4O", Invalid, "Edit_Codigo", ""},
            KeyCase{"already used", "20", {"<beep>", "REGISTO JÁ FOI ABERTO ... <ENTER>"}, "DBGrid1", "20"},
            KeyCase{"highest a 16-bit key holds", "32767", {}, "Edit_Artigo", ""}),
        ::testing::ValuesIn(engines())),
    caseName<KeyCase>);

// ------------------------------------------------------------------ field checks

struct FieldCase {
    const char* label;
    QString field;
    QString typed;
    QStringList transcript; // empty: the field is left
};

class FieldCheck : public ::testing::TestWithParam<std::tuple<FieldCase, Engine>> {};

TEST_P(FieldCheck, KeepsTheFocusUntilTheTextPasses)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Inks inks(engine);
    FormDriver form = inks.open();
    // Row 0 is the ink with code 10, stored with article TI-CIA01 and designation Ciano Processo.
    inks.editRow(form, 0);
    form.focus(c.field);
    form.type(c.field, c.typed);
    // Tab leaves the field, which is what runs its check.
    form.tab();
    inks.scenario.wait();
    EXPECT_EQ(inks.scenario.messages().transcript(), c.transcript);
    // Without a message the focus must have moved on. With one it must have been sent back to the
    // same field.
    if (c.transcript.isEmpty())
        EXPECT_NE(form.focused(), c.field);
    else
        EXPECT_EQ(form.focused(), c.field);
}

// The message ends with the text as typed, so an empty article gives only the message and its
// trailing space.
QStringList unknownArticle(const QString& typed) { return {"<beep>", "Artigo Inexistente ou Inválido !!! " + typed}; }

// The lookup is exact: "ti-cia01" is refused although row 0 stores TI-CIA01, and SV-001 is refused
// while TI-OUR01 passes. An empty consumption is refused but 0 passes.
INSTANTIATE_TEST_SUITE_P(
    Costing, FieldCheck,
    ::testing::Combine(
        ::testing::Values(FieldCase{"unknown article", "Edit_Artigo", "XPTO", unknownArticle("XPTO")},
                          FieldCase{"no article", "Edit_Artigo", "", unknownArticle("")},
                          FieldCase{"a service is no ink", "Edit_Artigo", "SV-001", unknownArticle("SV-001")},
                          FieldCase{"article in another case", "Edit_Artigo", "ti-cia01", unknownArticle("ti-cia01")},
                          FieldCase{"article of type 11", "Edit_Artigo", "TI-OUR01", {}},
                          FieldCase{"no designation", "Edit_Designacao", "", {"<beep>", "Designação Inválida !!!"}},
                          FieldCase{"no consumption", "Edit_Gramagem", "", {"<beep>", "Gramagem Inválida !!!"}},
                          FieldCase{"consumption zero", "Edit_Gramagem", "0", {}},
                          FieldCase{"no price", "Edit_Preco", "", {"<beep>", "Preco Inválido !!!"}}),
        ::testing::ValuesIn(engines())),
    caseName<FieldCase>);

// ------------------------------------------------------------------ new rows

struct NewRowCase {
    const char* label;
    // The designation and the price of the new ink are expected to be copied from this article.
    QString article;
    QString designation;
    double price;
};

class NewRow : public ::testing::TestWithParam<std::tuple<NewRowCase, Engine>> {};

TEST_P(NewRow, TakesItsArticlesDataAndIsSavedOnTheReturnToTheGrid)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Inks inks(engine);
    FormDriver form = inks.open();
    form.click("BotInserir");
    // 50 is above every fixture code, so it is free and passes the key check.
    form.type("Edit_Codigo", "50");
    form.enter();
    form.type("Edit_Artigo", c.article);
    form.enter();
    inks.scenario.wait();
    // The article check fills the designation and hands the focus to it.
    EXPECT_EQ(form.focused(), "Edit_Designacao");
    EXPECT_EQ(form.text("Edit_Designacao"), c.designation);
    form.enter();
    // The comma is the decimal separator the field takes: "1,4" is stored as 1.4.
    form.type("Edit_Gramagem", "1,4");
    form.enter();
    form.enter(); // the price taken from the article, left as it is
    inks.scenario.wait();

    // On failure, the last message shown is printed to tell which check stopped the row.
    EXPECT_TRUE(inks.scenario.messages().transcript().isEmpty()) << inks.scenario.messages().lastText().toStdString();
    EXPECT_EQ(form.focused(), "DBGrid1");
    EXPECT_EQ(inks.currentCode(form), "50");
    // The row is read straight from the database. No save button was pressed, so it can only have
    // been written when the last Enter returned the focus to the grid.
    const auto rows =
        inks.session.application()->query("SELECT ARTIGO, DESIGNACAO, GRAMAGEM, PRECO FROM TINTAS WHERE CODIGO = 50");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0].toString(), c.article);
    EXPECT_EQ(rows.rows[0][1].toString(), c.designation);
    EXPECT_DOUBLE_EQ(rows.rows[0][2].toDouble(), 1.4);
    // TI-OUR01, labelled with an average cost, expects 32.0. TI-PRE01, labelled without one,
    // expects 6.85.
    EXPECT_DOUBLE_EQ(rows.rows[0][3].toDouble(), c.price);
}

INSTANTIATE_TEST_SUITE_P(
    Costing, NewRow,
    ::testing::Combine(::testing::Values(NewRowCase{"average cost", "TI-OUR01", "Tinta Metalizada Ouro", 32.0},
                                         NewRowCase{"no average cost", "TI-PRE01", "Tinta Offset Preto", 6.85}),
                       ::testing::ValuesIn(engines())),
    caseName<NewRowCase>);

// Tests that need only the engine as parameter; they are instantiated for every engine at the end
// of the file.
class InksForm : public ::testing::TestWithParam<Engine> {};

TEST_P(InksForm, KeepsItsSizeWhileTheKeyHintsComeAndGo)
{
    SKIP_WITHOUT(GetParam());
    Inks inks(GetParam());
    FormDriver form = inks.open();
    // The size is captured before any edit, so the status hint shown while a row is edited can be
    // checked not to resize the window.
    const QSize opened = form.window()->size();
    inks.editRow(form, 0);
    // Editing fills the first status panel with the lookup key hints, whose text the lookup test
    // checks.
    EXPECT_FALSE(form.statusPanel(0).isEmpty());
    EXPECT_EQ(form.window()->size(), opened);
    form.focus("DBGrid1");
    EXPECT_EQ(form.window()->size(), opened);
}

TEST_P(InksForm, ChangingAnArticleKeepsTheRowsDesignationAndPrice)
{
    SKIP_WITHOUT(GetParam());
    Inks inks(GetParam());
    FormDriver form = inks.open();
    inks.editRow(form, 0);
    // An existing row that changes article keeps what it stored. The designation stays Ciano
    // Processo rather than Tinta Metalizada Ouro, and the price stays 8.95 rather than 32.0.
    form.type("Edit_Artigo", "TI-OUR01");
    form.enter();
    EXPECT_EQ(form.text("Edit_Designacao"), "Ciano Processo");
    // Moving the focus to the grid is what saves the row.
    form.focus("DBGrid1");
    // The stored rows come in the grid's order, so index 0 is code 10, 1 is 20 and 2 is 40.
    const auto rows = inks.stored("ARTIGO, DESIGNACAO, PRECO");
    EXPECT_EQ(rows.rows[0][0].toString(), "TI-OUR01");
    EXPECT_EQ(rows.rows[0][1].toString(), "Ciano Processo");
    EXPECT_DOUBLE_EQ(rows.rows[0][2].toDouble(), 8.95);
}

// ------------------------------------------------------------------ saving, closing, reopening

TEST_P(InksForm, EnterOnTheLastFieldSavesAndStaysOnTheRow)
{
    SKIP_WITHOUT(GetParam());
    Inks inks(GetParam());
    FormDriver form = inks.open();
    inks.editRow(form, 1);
    form.focus("Edit_Preco");
    form.type("Edit_Preco", "7,5");
    // Enter on the last field both leaves the row and saves "7,5" as 7.5, and the grid stays on
    // code 20.
    form.enter();
    inks.scenario.wait();
    EXPECT_EQ(form.focused(), "DBGrid1");
    EXPECT_EQ(inks.currentCode(form), "20");
    EXPECT_DOUBLE_EQ(inks.stored("PRECO").rows[1][0].toDouble(), 7.5);
}

TEST_P(InksForm, ClosingTheWindowDiscardsTheRowBeingEdited)
{
    SKIP_WITHOUT(GetParam());
    Inks inks(GetParam());
    FormDriver form = inks.open();
    inks.editRow(form, 0);
    form.focus("Edit_Designacao");
    form.type("Edit_Designacao", "Ciano Alterado");
    // No message is answered, so closing with an edited existing row must close at once and write
    // nothing.
    form.close();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(inks.stored("DESIGNACAO").rows[0][0].toString(), "Ciano Processo");
    // Closing the form also closes the dataset it used for TINTAS.
    EXPECT_FALSE(inks.session.dataset("ZURIVAVEZA.TINTAS").isOpen());
}

TEST_P(InksForm, ReopensOnTheRowLastEdited)
{
    SKIP_WITHOUT(GetParam());
    Inks inks(GetParam());
    {
        // This form lives only in the block, so it is closed and destroyed before the form opens
        // again.
        FormDriver form = inks.open();
        inks.editRow(form, 2);
        form.focus("DBGrid1");
        form.close();
    }
    FormDriver again = inks.open();
    // Row 2, code 40, was the last edited, so the reopened grid starts there.
    EXPECT_EQ(inks.currentCode(again), "40");
    again.close();

    // A row that is gone leaves the grid on the first row.
    inks.session.application()->exec("DELETE FROM TINTAS WHERE CODIGO = 40");
    FormDriver third = inks.open();
    // With code 40 deleted, the remembered row cannot be found and the grid starts on code 10.
    EXPECT_EQ(inks.currentCode(third), "10");
}

// The row a form returns to is the session's: the next login starts afresh.
TEST_P(InksForm, ANewSessionStartsOnTheFirstRow)
{
    SKIP_WITHOUT(GetParam());
    {
        // This Inks, and its session, ends with the block. The second Inks below logs in afresh on
        // the same engine.
        Inks finished(GetParam());
        FormDriver form = finished.open();
        finished.editRow(form, 2);
        form.focus("DBGrid1");
        form.close();
    }
    Inks inks(GetParam());
    FormDriver form = inks.open();
    EXPECT_EQ(inks.currentCode(form), "10");
}

TEST_P(InksForm, WithoutTheInsertRightRowsAreStillChanged)
{
    SKIP_WITHOUT(GetParam());
    // The second argument gives the insert right as "N".
    Inks inks(GetParam(), "N");
    FormDriver form = inks.open();
    // Without the insert right, Inserir and Cancelar are hidden while Eliminar and the print
    // button stay.
    EXPECT_FALSE(form.isVisible("BotInserir"));
    EXPECT_FALSE(form.isVisible("BotCancelar"));
    EXPECT_TRUE(form.isVisible("BotDelete"));
    EXPECT_TRUE(form.isVisible("BotPrint"));
    inks.editRow(form, 2);
    form.focus("Edit_Gramagem");
    form.type("Edit_Gramagem", "1,3");
    // Leaving the row still saves it, because the missing right stops only new rows.
    form.focus("DBGrid1");
    EXPECT_DOUBLE_EQ(inks.stored("GRAMAGEM").rows[2][0].toDouble(), 1.3);
}

TEST_P(InksForm, AnEmptyTableWithoutTheInsertRightStaysInTheGrid)
{
    SKIP_WITHOUT(GetParam());
    Inks inks(GetParam(), "N");
    // The table is emptied before open, so the form starts with no row to edit and no way to add
    // one.
    inks.session.application()->exec("DELETE FROM TINTAS");
    FormDriver form = inks.open();
    form.focus("Edit_Designacao");
    inks.scenario.wait();
    // Focusing a field is refused here, and once the scenario waits, the grid has the focus again.
    EXPECT_EQ(form.focused(), "DBGrid1");
    // BitTerminar still closes the form from this state, and the table stays empty.
    form.click("BitTerminar");
    EXPECT_FALSE(form.isOpen());
    EXPECT_TRUE(inks.stored().isEmpty());
}

// ------------------------------------------------------------------ lookups

struct LookupCase {
    const char* label;
    bool alphabetic;
    int row; // the list row the user moves to
    // Object name of the dialog button pressed: OKBtn or CancelBtn.
    const char* answer;
    QString code; // the row's article afterwards
};

class ArticleLookup : public ::testing::TestWithParam<std::tuple<LookupCase, Engine>> {};

TEST_P(ArticleLookup, OkTakesTheRowChosenAndCancelChangesNothing)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Inks inks(engine);
    FormDriver form = inks.open();
    inks.editRow(form, 0);
    EXPECT_EQ(form.statusPanel(0), "Teclas <Insert> - Procura Numérica <Ctrl-Insert> Procura Alfabética");
    QString caption;
    // The handler is registered before the key that opens the Localizar dialog. It records the
    // caption, picks a row and answers the dialog.
    inks.scenario.onDialog([&](FormDriver& dialog) {
        caption = dialog.caption();
        dialog.clickRow("Grid", c.row);
        dialog.click(c.answer);
    });
    // Insert opens the numeric search and Ctrl-Insert the alphabetic one, as the status hint says.
    if (c.alphabetic)
        form.ctrlInsert();
    else
        form.insert();
    inks.scenario.wait();
    EXPECT_EQ(caption, "Localizar");
    // OK takes the article at the chosen row: TI-OUR01 at row 2 of the numeric list, or TI-PRE01
    // at row 3 of the alphabetic one. Cancel leaves row 0's TI-CIA01.
    EXPECT_EQ(form.text("Edit_Artigo"), c.code);
    EXPECT_EQ(form.focused(), "Edit_Artigo");
    // Returning to the grid saves whatever article the lookup left in the field.
    form.focus("DBGrid1");
    EXPECT_EQ(inks.stored("ARTIGO").rows[0][0].toString(), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Costing, ArticleLookup,
    ::testing::Combine(::testing::Values(LookupCase{"numericOk", false, 2, "OKBtn", "TI-OUR01"},
                                         LookupCase{"alphabeticOk", true, 3, "OKBtn", "TI-PRE01"},
                                         LookupCase{"numericCancel", false, 2, "CancelBtn", "TI-CIA01"},
                                         LookupCase{"alphabeticCancel", true, 3, "CancelBtn", "TI-CIA01"}),
                       ::testing::ValuesIn(engines())),
    caseName<LookupCase>);

// ------------------------------------------------------------------ Cancelar, Eliminar

TEST_P(InksForm, CancelarDiscardsANewRowWithoutCheckingItsFields)
{
    SKIP_WITHOUT(GetParam());
    Inks inks(GetParam());
    FormDriver form = inks.open();
    form.click("BotInserir");
    form.type("Edit_Codigo", "50");
    form.enter();
    // The article is still empty, which its check refuses. No message appears, so Cancelar drops
    // the row without running the field checks.
    form.click("BotCancelar");
    inks.scenario.wait();
    EXPECT_TRUE(inks.scenario.messages().transcript().isEmpty());
    EXPECT_EQ(form.focused(), "DBGrid1");
    // Both the grid and the table are back at the fixture's three rows: code 50 was never written.
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 3);
    EXPECT_EQ(inks.stored().rows.size(), 3u);
}

// Cancelar pressed while the grid had the focus once made the next edit be lost.
TEST_P(InksForm, CancelarInTheGridLosesNoLaterEdit)
{
    SKIP_WITHOUT(GetParam());
    Inks inks(GetParam());
    FormDriver form = inks.open();
    // Cancelar is pressed while the grid has the focus and no row is being edited. The edit of row
    // 1 that follows must still reach the table.
    form.click("BotCancelar");
    inks.editRow(form, 1);
    form.focus("Edit_Designacao");
    form.type("Edit_Designacao", "Magenta Alterado");
    form.focus("DBGrid1");
    EXPECT_EQ(inks.stored("DESIGNACAO").rows[1][0].toString(), "Magenta Alterado");
}

struct DeleteCase {
    const char* label;
    bool confirm;
    // Rows expected afterwards, both in the table and in the grid.
    int rowsLeft;
};

class Eliminar : public ::testing::TestWithParam<std::tuple<DeleteCase, Engine>> {};

TEST_P(Eliminar, AsksAndAppliesAtOnce)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Inks inks(engine);
    FormDriver form = inks.open();
    form.clickRow("DBGrid1", 1);
    // The answer is set before the click because the question is asked during it.
    inks.scenario.messages().answer(c.confirm);
    form.click("BotDelete");
    EXPECT_EQ(inks.scenario.messages().texts(), QStringList{"ELIMINAÇÃO !!! Confirma ?"});
    EXPECT_EQ(static_cast<int>(inks.stored().rows.size()), c.rowsLeft);
    EXPECT_EQ(form.gridRowCount("DBGrid1"), c.rowsLeft);
}

// A confirmed delete of code 20 leaves 2 of the 3 fixture rows; a refused one leaves all 3.
INSTANTIATE_TEST_SUITE_P(Costing, Eliminar,
                         ::testing::Combine(::testing::Values(DeleteCase{"confirmed", true, 2},
                                                              DeleteCase{"refused", false, 3}),
                                            ::testing::ValuesIn(engines())),
                         caseName<DeleteCase>);

// Eliminar on an empty table asks nothing and changes nothing.
TEST_P(InksForm, EliminarOnAnEmptyTableDoesNothing)
{
    SKIP_WITHOUT(GetParam());
    Inks inks(GetParam());
    inks.session.application()->exec("DELETE FROM TINTAS");
    FormDriver form = inks.open();
    form.click("BotDelete");
    // Not even a beep is given, and the form stays open.
    EXPECT_TRUE(inks.scenario.messages().transcript().isEmpty());
    EXPECT_TRUE(form.isOpen());
}

// ------------------------------------------------------------------ a save the database refuses

enum class Back { Enter, ClickAnotherRow };
// Back is how the user leaves the refused row for the grid. Then is what follows once the database
// takes writes again.
enum class Then { SaveAgain, Cancelar, CloseBox };

struct RefusedCase {
    const char* label;
    bool newRow;
    Back back;
    Then then;
};

class RefusedSave : public ::testing::TestWithParam<std::tuple<RefusedCase, Engine>> {};

// "Preço Kg" typed as 19,75 (over the magenta's 9,40, or on a new ink 50)
// and the database refuses the save: the row goes on being edited as typed,
// never shown as stored, and no click on another line moves off it; once the
// database takes it the next return to the grid writes it, Cancelar shows
// what is stored, and the close box asks before it drops it.
TEST_P(RefusedSave, KeepsTheRowBeingEditedAsTyped)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Inks inks(engine);
    // 50 for a new ink, else 20, the magenta on grid row 1.
    const QString code = c.newRow ? "50" : "20";
    // Reads the stored price straight from the database; a null value means the code has no row.
    auto storedPrice = [&] {
        return inks.session.application()->scalar("SELECT PRECO FROM TINTAS WHERE CODIGO = :C", {{"C", code.toInt()}});
    };
    // What the database holds of the row: 9,40 of the magenta, nothing of the new ink.
    auto storedAsBefore = [&] { return c.newRow ? storedPrice().isNull() : storedPrice().toDouble() == 9.40; };
    FormDriver form = inks.open();
    // A new ink gets an article and a consumption first, so that its earlier field checks pass
    // before the price.
    if (c.newRow) {
        form.click("BotInserir");
        form.type("Edit_Codigo", code);
        form.enter();
        form.type("Edit_Artigo", "TI-OUR01");
        form.enter();
        form.type("Edit_Gramagem", "1,5");
    } else {
        inks.editRow(form, 1);
    }
    form.type("Edit_Preco", "19,75");
    // The field's own text is kept, so later checks compare against what the form shows rather
    // than the literal typed.
    const QString typed = form.text("Edit_Preco");
    {
        // Writes to TINTAS are refused with this message while the guard lives, which is this
        // block only. The update-error window carrying the same message is answered with Abort.
        kv::test::RefusedWrites refused(*inks.session.application(), "TINTAS", "Tabela de tintas bloqueada");
        inks.scenario.onUpdateErrorAbort("Tabela de tintas bloqueada");
        if (c.back == Back::Enter)
            form.enter();
        else
            form.clickRow("DBGrid1", 0);
        inks.scenario.settle();
        // Two passes: one after the refused save, then one after a click on row 2 while the
        // database still refuses, which must leave everything as it was.
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            EXPECT_TRUE(storedAsBefore());
            EXPECT_EQ(form.focused(), "Edit_Preco");
            EXPECT_EQ(form.text("Edit_Preco"), typed);
            EXPECT_EQ(inks.currentCode(form), code);
            // While the row stays unsaved, closing, inserting, deleting and moving to the first
            // row are disabled. Cancelar is left as the way out.
            for (const char* button : {"BitTerminar", "BotInserir", "BotDelete", "BotNavig/First"})
                EXPECT_FALSE(form.isEnabled(button)) << button;
            EXPECT_TRUE(form.isEnabled("BotCancelar"));
            // Another click on a line while the database still refuses: the same.
            form.clickRow("DBGrid1", 2);
        }
    }
    // The guard is gone here, so the database takes writes again.
    switch (c.then) {
    case Then::SaveAgain:
        // Enter on the price now writes 19.75. The grid stands on the same row, and Terminar is
        // enabled again.
        form.focus("Edit_Preco");
        form.enter();
        inks.scenario.settle();
        EXPECT_DOUBLE_EQ(storedPrice().toDouble(), 19.75);
        EXPECT_EQ(form.focused(), "DBGrid1");
        EXPECT_EQ(inks.currentCode(form), code);
        EXPECT_TRUE(form.isEnabled("BitTerminar"));
        break;
    case Then::Cancelar:
        // Cancelar drops what was typed. The grid lists 10, 20 and 40, so a new ink 50 is gone,
        // and the price field no longer shows the typed text.
        form.click("BotCancelar");
        inks.scenario.settle();
        EXPECT_EQ(form.focused(), "DBGrid1");
        EXPECT_EQ(form.gridRowCount("DBGrid1"), 3);
        EXPECT_EQ(form.gridColumn("DBGrid1", 0), (QStringList{"10", "20", "40"}));
        EXPECT_NE(form.text("Edit_Preco"), typed);
        // The next save writes nothing of what was given up.
        inks.editRow(form, 0);
        // Another row is edited and left, so a save runs. It must write neither the dropped price
        // nor the new ink.
        form.focus("DBGrid1");
        EXPECT_TRUE(storedAsBefore());
        EXPECT_EQ(inks.stored().rows.size(), 3u);
        break;
    case Then::CloseBox:
        // The first close is answered no and keeps the form open with the typed price. The second,
        // answered yes, closes it. The question is asked both times, and the table keeps the old
        // price.
        inks.scenario.messages().answer(false);
        form.close();
        EXPECT_TRUE(form.isOpen());
        EXPECT_EQ(form.text("Edit_Preco"), typed);
        inks.scenario.messages().answer(true);
        form.close();
        EXPECT_FALSE(form.isOpen());
        EXPECT_EQ(inks.scenario.messages().texts(),
                  QStringList(2, QStringLiteral("REGISTO NÃO GRAVADO !!! Fechar sem gravar ?")));
        EXPECT_TRUE(storedAsBefore());
        break;
    }
}

// Five of the Back and Then combinations; CloseBox is run only on the magenta.
INSTANTIATE_TEST_SUITE_P(
    Costing, RefusedSave,
    ::testing::Combine(::testing::Values(RefusedCase{"enterThenSaveAgain", false, Back::Enter, Then::SaveAgain},
                                         RefusedCase{"clickThenCancelar", false, Back::ClickAnotherRow, Then::Cancelar},
                                         RefusedCase{"enterThenCloseBox", false, Back::Enter, Then::CloseBox},
                                         RefusedCase{"newRowThenSaveAgain", true, Back::Enter, Then::SaveAgain},
                                         RefusedCase{"newRowClickThenCancelar", true, Back::ClickAnotherRow,
                                                     Then::Cancelar}),
                       ::testing::ValuesIn(engines())),
    caseName<RefusedCase>);

// "Preço Kg" changed and the save refused through the program's real
// update-error window, on a platform that gives the form its activation back
// only after the form sent the focus back into the row (the user, or a slow
// window manager, activating another window first): Cancelar then gives back
// what is stored and the list's buttons with it.
TEST_P(InksForm, CancelarAfterARefusedSaveAndALateActivationGivesTheButtonsBack)
{
    SKIP_WITHOUT(GetParam());
    Inks inks(GetParam());
    // A second window that takes the activation away from the form while the update-error window
    // is answered.
    auto* elsewhere = new QWidget;
    elsewhere->setObjectName(QStringLiteral("Elsewhere"));
    inks.scenario.show(elsewhere);
    FormDriver form = inks.open();
    inks.editRow(form, 1);
    form.type("Edit_Preco", "19,75");
    {
        kv::test::RefusedWrites refused(*inks.session.application(), "TINTAS", "Tabela de tintas bloqueada");
        inks.scenario.onDialog([&](FormDriver& dialog) {
            EXPECT_EQ(dialog.caption(), QStringLiteral("Erro de actualização no Servidor"));
            // Behind the message the row is still the one being edited, not a stored one.
            for (const char* button : {"BotInserir", "BotDelete", "BitTerminar"})
                EXPECT_FALSE(form.isEnabled(QString::fromLatin1(button))) << button;
            dialog.click(QStringLiteral("AbortButton"));
            // The other window is activated right after Abort and its events are processed. The
            // form's activation then comes back only after it has sent the focus into the row.
            elsewhere->activateWindow();
            QApplication::processEvents();
        });
        form.enter();
        inks.scenario.settle();
        // The late activation of the form: the focus must still be on the price, and Terminar
        // still disabled. ASSERT stops the test if the focus was lost.
        form.window()->activateWindow();
        inks.scenario.settle();
        ASSERT_EQ(form.focused(), "Edit_Preco");
        EXPECT_FALSE(form.isEnabled("BitTerminar"));
    }
    // With the guard gone, Cancelar restores the stored 9.40 and enables every listed button,
    // including the first-row navigation.
    form.click("BotCancelar");
    inks.scenario.settle();
    EXPECT_EQ(form.focused(), "DBGrid1");
    EXPECT_DOUBLE_EQ(inks.stored("PRECO").rows[1][0].toDouble(), 9.40);
    for (const char* button : {"BotInserir", "BotDelete", "BotPrint", "BitTerminar", "BotNavig/First"})
        EXPECT_TRUE(form.isEnabled(QString::fromLatin1(button))) << button;
}

// Eliminar refused by the database: the row is shown as it is stored, not gone.
TEST_P(InksForm, EliminarRefusedLeavesTheRowShown)
{
    SKIP_WITHOUT(GetParam());
    Inks inks(GetParam());
    FormDriver form = inks.open();
    form.clickRow("DBGrid1", 1);
    auto& db = *inks.session.application();
    // The refusal comes from a trigger that raises an error on delete. SQLite's RAISE(ABORT) is
    // used here; any other dialect gets a PL/pgSQL function and trigger.
    if (db.dialect() == kv::db::Dialect::Sqlite) {
        db.exec("CREATE TRIGGER KV_GUARDA BEFORE DELETE ON TINTAS BEGIN SELECT RAISE(ABORT, 'Tinta em uso'); END");
    } else {
        db.exec("CREATE FUNCTION KV_GUARDA() RETURNS TRIGGER AS $$ BEGIN RAISE EXCEPTION 'Tinta em uso'; END $$ "
                "LANGUAGE plpgsql");
        db.exec("CREATE TRIGGER KV_GUARDA BEFORE DELETE ON TINTAS FOR EACH ROW EXECUTE FUNCTION KV_GUARDA()");
    }
    inks.scenario.onUpdateErrorAbort("Tinta em uso");
    // Answered yes, so the delete reaches the database and is refused there.
    inks.scenario.messages().answer(true);
    form.click("BotDelete");
    inks.scenario.settle();
    EXPECT_EQ(inks.stored().rows.size(), 3u);
    EXPECT_EQ(form.gridColumn("DBGrid1", 0), (QStringList{"10", "20", "40"}));
}

// ------------------------------------------------------------------ members without an article link

// A help panel beside a field shows only while the field has the focus,
// also when its check sends the focus back.
class MemberWithoutArticle : public ::testing::TestWithParam<Engine> {};

TEST_P(MemberWithoutArticle, ShowsAHelpPanelWhileItsFieldHasTheFocus)
{
    SKIP_WITHOUT(GetParam());
    kv::test::Scenario scenario;
    CostingSession session(scenario, GetParam());
    // The right named "Operacoes de Corte" is granted as "S" before TORCF008 is opened by name.
    session.grant("Operacoes de Corte", "S");
    kv::test::insertRows(*session.application(), "OPERCORTE", {"CODIGO", "DESIGNACAO", "CUSTOPPLANO", "UNIDADE"},
                         {{1, "Vincar", 0.02, "U"}});
    FormDriver form = scenario.open("TORCF008");
    scenario.wait();
    // While the grid has the focus, the unit's panel is hidden.
    EXPECT_FALSE(form.isVisible("Panel_Unidade"));
    form.focus("Edit_Designacao"); // leaves the grid: the row is edited from its designation
    scenario.wait();
    EXPECT_EQ(form.focused(), "Edit_Designacao");
    form.focus("Edit_Unidade");
    EXPECT_TRUE(form.isVisible("Panel_Unidade"));
    // Lower-case "u" is refused, and the message names only U and M.
    form.type("Edit_Unidade", "u");
    form.tab();
    scenario.wait();
    EXPECT_EQ(scenario.messages().transcript(), (QStringList{"<beep>", "INSIRA A UNIDADE DE CUSTO - (U) - (M) !!"}));
    EXPECT_EQ(form.focused(), "Edit_Unidade");
    EXPECT_TRUE(form.isVisible("Panel_Unidade"));
    form.type("Edit_Unidade", "M");
    form.tab();
    scenario.wait();
    // M is accepted, the field is left, the panel hides, and the row is saved on the return to the
    // grid.
    EXPECT_FALSE(form.isVisible("Panel_Unidade"));
    EXPECT_EQ(form.focused(), "DBGrid1");
    EXPECT_EQ(session.application()->scalar("SELECT UNIDADE FROM OPERCORTE").toString(), "M");
}

INSTANTIATE_TEST_SUITE_P(Costing, MemberWithoutArticle, ::testing::ValuesIn(engines()), kv::test::engineTestName);

INSTANTIATE_TEST_SUITE_P(Costing, InksForm, ::testing::ValuesIn(engines()), kv::test::engineTestName);

} // namespace
