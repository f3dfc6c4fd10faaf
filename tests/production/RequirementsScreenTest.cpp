// The requirements screen as TORCF040 runs it: the limits' messages and
// focus moves, the empty selection, the pre-selection, the calculation and
// proposal pages, and the requisition written from the proposal.
#include "production/RequirementsFixture.h"

#include "production/forms/ProductionForms.h"

#include "platform/db/Dataset.h"
#include "platform/report/PreviewWindow.h"
#include "platform/ui/DbGrid.h"
#include "support/RefusedWrites.h"
#include "support/Scenario.h"
#include "support/TableRows.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using kv::test::Engine;
using kv::test::FormDriver;
using kv::test::insertRows;

namespace {

// The plain company of the requirements fixture, ready for the screen: its
// purchasing department, the user in the invoicing users, supplier 7 with
// a price list row of the board.
struct ReqScreen : kv::production::test::RequirementsFixture {
    // Builds the plain company for the screen. It names the purchasing department, enters the
    // logged user as an invoicing user with series 1, and adds supplier 7, the 2024 general and
    // stock parameters, and one price-list row of MP-1 at 2.5 with a PRCDESC of 10. The proposal
    // and requisition tests rely on each of these rows.
    explicit ReqScreen(Engine engine) : RequirementsFixture(engine)
    {
        // MissingPurchasingDepartmentClosesTheForm blanks this same field to make the form refuse
        // to open, so every other test depends on it being filled here.
        app().exec("UPDATE ORCPARGER SET DEPARTAMENTO = 'COMPRAS' WHERE CODIGO = 1");
        // The logged user's number from the session state;
        // UserMissingFromTheInvoicingUsersGetsNoProposal deletes this row to have the proposal
        // page refused.
        insertRows(inv(), "UTILIZADORES", {"NRO", "SERIEFRN", "SERIEREQ"}, {{session.state().WUtil, "1", "1"}});
        addSupplier(7, "Papeleira Sete");
        insertRows(inv(), "PARGER", {"ANO", "CORESTAMANHOS"}, {{"2024", "S"}});
        // REQVIA1 is the copy name the requisition preview is expected to show ("ORIGINAL" in
        // RequisitionWriteTest).
        insertRows(inv(), "STKPARGER", {"ANO", "REQVIA1", "PRC_DECIMAIS"}, {{"2024", "ORIGINAL", 2}});
        // The only price-list row of MP-1, so the proposal comes out as supplier 7 at 2.5. A
        // requisition of 500 at this price gives the VALMERC of 1250 checked later, and 1250 less
        // 10 % gives the 1125 VALTOT of the manufacture order.
        insertRows(inv(), "STKARTGFORN", {"CODARTG", "CODFORN", "NOME", "PRECO", "PRCDESC", "VOSREF"},
                   {{"MP-1", 7, "Papeleira Sete", 2.5, 10, "P7-MP1"}});
        // The production forms must be registered with the scenario before open() can find
        // "TORCF040" or "TORCF041" by name.
        kv::production::registerProductionForms(session, scenario.forms());
        // Cleared so that no message raised while building the company shows up in a test's
        // transcript.
        scenario.messages().clear();
    }

    // Opens the requirements form and lets its start-up work finish, so the caller drives a form
    // that has already placed its focus and run its opening checks.
    FormDriver open()
    {
        FormDriver form = scenario.open("TORCF040");
        scenario.settle();
        return form;
    }

    // Leaves every limit at its first value, up to the article "to" edit.
    void selectAll(FormDriver& form)
    {
        // Tab out of the article "to" edit runs the pre-selection. After this call the tests
        // expect rows in LOGSELENC and the focus on DBGrid1, or the "no orders" message when no
        // line falls inside the limits.
        form.focus("Edit_ArtNro2");
        form.tab();
        scenario.settle();
    }

    // Clicks a tab of one of the form's notebooks, as the user would.
    void clickTab(FormDriver& form, const char* notebook, int index)
    {
        // The click goes to the centre of the tab's rectangle on the tab bar rather than setting
        // the index directly, so the page change passes through the same mouse handling a user's
        // click would.
        QTabBar* bar = form.find<QTabWidget>(notebook)->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        scenario.settle();
    }

    // Pre-selects everything, calculates and shows the proposal.
    void calculateAndPropose(FormDriver& form)
    {
        selectAll(form);
        // BotBegin runs the calculation, which fills LOGARTIGOS and, per the other tests, moves
        // PageControl1 to page 1.
        form.click("BotBegin");
        scenario.settle();
        // Page 2 of PageProcessamento is the proposal ("Encomendar" in TORCF041). Turning to it is
        // what builds the LOGARTGFORN rows.
        clickTab(form, "PageProcessamento", 2);
    }

    // The texts of the next preview, which is closed at once.
    void capturePreview(QStringList& printed)
    {
        // Registered before the action that opens the preview, so it handles that preview. It
        // gathers each item's text from every band of every page into the caller's list, which
        // must outlive the dialog because the lambda captures it by reference.
        scenario.onDialog([&printed](FormDriver& preview) {
            for (const auto& page : qobject_cast<kv::report::PreviewWindow*>(preview.window())->document().pages)
                for (const auto& band : page.bands)
                    for (const auto& item : band.items)
                        printed << item.text;
            // Closed from inside the handler so the test goes on without anyone closing the
            // preview by hand.
            preview.close();
        });
    }

    // Counts requisition headers in the invoicing database; every test starts from zero, so a
    // count of 1 means exactly one requisition was written.
    int requisitions() { return count(inv(), "SELECT COUNT(*) FROM FRNREQMAS"); }
};

// Parameterised only by the database engine; KV_ENGINE_SUITE at the end of the file supplies the
// engines.
class RequirementsScreenTest : public ::testing::TestWithParam<Engine> {};

// One limit value the screen must refuse, with the message expected after the beep and the edit
// that must hold the focus afterwards. The label becomes part of the test name.
struct LimitCase {
    const char* label;
    const char* field;
    const char* text;
    const char* message;
    const char* focus; // where the focus is afterwards
};

// Order refusals send the focus back to the order "from" edit whichever order edit was typed into.
// The date, customer and article refusals keep the focus on the edit that was typed into.
const LimitCase LimitCases[] = {
    {"order_from_empty", "Edit_EncNro1", "", "LIMITE DE ENCOMENDAS INVÁLIDO!!!", "Edit_EncNro1"},
    {"order_to_below_from", "Edit_EncNro2", "0", "LIMITE DE ENCOMENDAS INVÁLIDO!!!", "Edit_EncNro1"},
    {"order_to_empty", "Edit_EncNro2", "", "LIMITE DE ENCOMENDAS INVÁLIDO!!!", "Edit_EncNro1"},
    {"date_from_empty", "Edit_DatEnt1", "", "Data Inválida ...", "Edit_DatEnt1"},
    {"date_to_before_from", "Edit_DatEnt2", "14032024", "Limite de Datas Inválido ...", "Edit_DatEnt2"},
    {"customer_to_empty", "Edit_CliNro2", "", "Limite de Clientes Inválido ...", "Edit_CliNro2"},
    {"customer_to_below_from", "Edit_CliNro2", "0", "Limite de Clientes Inválido ...", "Edit_CliNro2"},
    {"article_to_empty", "Edit_ArtNro2", "", "LIMITE DE ARTIGOS INVÁLIDO!!!", "Edit_ArtNro2"},
    {"article_to_before_from", "Edit_ArtNro2", "A", "LIMITE DE ARTIGOS INVÁLIDO!!!", "Edit_ArtNro2"},
};

// Each limit case is crossed with each engine through Combine.
class RequirementLimitTest : public ::testing::TestWithParam<std::tuple<LimitCase, Engine>> {};

TEST_P(RequirementLimitTest, RefusedLimitWarnsAndMovesTheFocus)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ReqScreen f(engine);
    FormDriver form = f.open();
    // For article_to_before_from the "from" limit is first set to "B", so that "A" in the "to"
    // edit falls below it; left at its first value, "from" might not sort above "A".
    if (QLatin1String(c.field) == QLatin1String("Edit_ArtNro2") && QLatin1String(c.text) == QLatin1String("A")) {
        form.type("Edit_ArtNro1", "B");
        form.tab();
    }
    form.type(c.field, c.text);
    form.tab();
    f.scenario.settle();
    // The transcript records the beep as "<beep>" ahead of the message text, so this also checks
    // that exactly one beep and one message were produced.
    EXPECT_EQ(f.scenario.messages().transcript(), (QStringList{"<beep>", QString::fromUtf8(c.message)}));
    EXPECT_EQ(form.focused(), c.focus);
    // A refused order limit empties both order edits, not just the one typed into.
    if (QLatin1String(c.field) == QLatin1String("Edit_EncNro2")) {
        EXPECT_EQ(form.text("Edit_EncNro1"), "");
        EXPECT_EQ(form.text("Edit_EncNro2"), "");
    }
    // A refused limit never reaches the pre-selection, so its work table stays empty.
    EXPECT_EQ(f.count(f.app(), "SELECT COUNT(*) FROM LOGSELENC"), 0);
}

// caseName builds each name from the case's label and the engine.
INSTANTIATE_TEST_SUITE_P(Cases, RequirementLimitTest,
                         ::testing::Combine(::testing::ValuesIn(LimitCases), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<LimitCase>);

// The fixture's only order line belongs to order 100 (PreselectionShowsTheCustomerAndItsOpenLines
// updates ENCNRO = 100). A "from" of 500 leaves it outside the limits, so the pre-selection warns,
// returns the focus to the orders and keeps BotBegin disabled.
TEST_P(RequirementsScreenTest, NoOpenLineInsideTheLimitsStartsAgainAtTheOrders)
{
    KV_SKIP_WITHOUT(GetParam());
    ReqScreen f(GetParam());
    FormDriver form = f.open();
    form.type("Edit_EncNro1", "500");
    form.tab();
    f.selectAll(form);
    EXPECT_EQ(f.scenario.messages().transcript(),
              (QStringList{"<beep>", "NÃO EXISTEM ENCOMENDAS DENTRO DOS LIMITES SELECCIONADOS !!!"}));
    EXPECT_EQ(form.focused(), "Edit_EncNro1");
    EXPECT_FALSE(form.isEnabled("BotBegin"));
}

// With a second order line whose customer has no record, the pre-selection lists two customers.
// Only the first resolves to a name; the other shows the placeholder text.
TEST_P(RequirementsScreenTest, PreselectionShowsTheCustomerAndItsOpenLines)
{
    KV_SKIP_WITHOUT(GetParam());
    ReqScreen f(GetParam());
    // A second customer missing from the customer file.
    f.addOrderLine(200, 1, "CX-A", 50, 1, 99);
    FormDriver form = f.open();
    f.selectAll(form);
    EXPECT_TRUE(f.scenario.messages().texts().isEmpty()) << f.scenario.messages().texts().join('|').toStdString();
    // One row per customer with open lines. ASSERT stops the test here because the row clicks
    // below need both rows.
    ASSERT_EQ(form.gridRowCount("DBGrid1"), 2);
    EXPECT_EQ(form.focused(), "DBGrid1");
    EXPECT_TRUE(form.isEnabled("BotBegin"));
    form.clickRow("DBGrid1", 0);
    EXPECT_EQ(form.text("Label_CliNome"), "Quinta Nova, Lda");
    EXPECT_EQ(form.gridRowCount("DBGrid2"), 1);
    // Column 1 of the detail grid holds the order number of the first customer's one open line.
    EXPECT_EQ(form.gridCell("DBGrid2", 0, 1), "100");
    // The order's price and value as money: the price to its 4 decimals, the
    // value to the cent, both grouped.
    f.inv().exec("UPDATE ENCCLIDET SET PRECOVENDA = 620, VALLIQCAR = 3720 WHERE ENCNRO = 100");
    // The detail grid was filled before the UPDATE above. Moving to row 1 and back to row 0 makes
    // it read the new price and value.
    form.clickRow("DBGrid1", 1);
    form.clickRow("DBGrid1", 0);
    // 620 is shown with four decimals and a comma, and 3720 as "3.720,00": point for thousands,
    // comma for decimals, two places.
    EXPECT_EQ(form.gridCell("DBGrid2", 0, 6), "620,0000");
    EXPECT_EQ(form.gridCell("DBGrid2", 0, 8), "3.720,00");
    form.clickRow("DBGrid1", 1);
    EXPECT_EQ(form.text("Label_CliNome"), "CLIENTE INEXISTENTE ...");
}

TEST_P(RequirementsScreenTest, CalculationShowsConsumptionAndProposal)
{
    KV_SKIP_WITHOUT(GetParam());
    ReqScreen f(GetParam());
    // Picture 1 of the finished article only, in the year's picture folder.
    f.inv().exec("UPDATE PARGER SET PATHFOTO = 'X:\\Fotos'");
    const QString folder = f.scenario.installation().mapWindowsPath(QStringLiteral("X:\\Fotos"));
    QDir().mkpath(folder);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/cx-a1.bmp"), "BMP"));
    FormDriver form = f.open();
    f.selectAll(form);
    // After the pre-selection the current article is the finished one, whose picture 1 was just
    // saved, so the caption reads "(01)".
    EXPECT_EQ(form.text("PictureCaption"), "(01)");
    form.click("BotBegin");
    f.scenario.settle();
    // The first status panel is left empty once the calculation has finished.
    EXPECT_EQ(form.statusPanel(0), "");
    ASSERT_EQ(form.gridRowCount("DBGridConsumos"), 1);
    EXPECT_EQ(form.gridCell("DBGridConsumos", 0, 0), "MP-1");
    // After the calculation the current article is the board MP-1, for which no picture file
    // exists.
    EXPECT_EQ(form.text("PictureCaption"), ""); // the board has no picture
    // The values streamed after the check are only printed on failure: the LOGARTIGOS count, the
    // QUANTIDADE, the grid cell and the messages.
    EXPECT_EQ(f.requirement("MP-1", "TOTCONSUMO").toDouble(), 500)
        << f.count(f.app(), "SELECT COUNT(*) FROM LOGARTIGOS") << " " << f.requirement("MP-1", "QUANTIDADE").toDouble()
        << form.gridCell("DBGridConsumos", 0, 7).toStdString()
        << f.scenario.messages().texts().join(QChar(124)).toStdString();
    f.clickTab(form, "PageProcessamento", 2);
    // Turning to the proposal page writes one LOGARTGFORN row, one per supplier price row of MP-1.
    EXPECT_EQ(f.count(f.app(), "SELECT COUNT(*) FROM LOGARTGFORN"), 1)
        << f.scenario.messages().texts().join('|').toStdString();
    ASSERT_EQ(form.gridRowCount("DBGridArtgForn"), 1);
    // Columns 3 to 5 of the proposal are the supplier number, its name and the price, shown with
    // four decimals.
    EXPECT_EQ(form.gridCell("DBGridArtgForn", 0, 3), "7");
    EXPECT_EQ(form.gridCell("DBGridArtgForn", 0, 4), "Papeleira Sete");
    EXPECT_EQ(form.gridCell("DBGridArtgForn", 0, 5), "2,5000"); // every row of the column alike
}

// A button pressed while a limit is being typed leaves the limit first, as
// Tab would: a limit it refuses stops the button, and the work tables stay
// as they were (no calculation on the limits last taken, no requisition).
struct HeldLimitCase {
    // Names the generated test.
    const char* label;
    // How far the screen is taken before the limit is typed: pre-selected only, calculated, or
    // calculated with the proposal shown.
    enum Stage { Preselected, Calculated, Proposed } stage;
    const char* field;
    const char* text;
    const char* button;
    const char* message;
};

// Each held-limit case is run on each engine.
class HeldLimitTest : public ::testing::TestWithParam<std::tuple<HeldLimitCase, Engine>> {};

TEST_P(HeldLimitTest, RefusedLimitStopsTheButton)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ReqScreen f(engine);
    FormDriver form = f.open();
    // The proposal stage needs the calculation and the proposal page. The other two stages stop
    // after the pre-selection, or after the calculation.
    if (c.stage == HeldLimitCase::Proposed) {
        f.calculateAndPropose(form);
    } else {
        f.selectAll(form);
        if (c.stage == HeldLimitCase::Calculated) {
            form.click("BotBegin");
            f.scenario.settle();
        }
    }
    // A mark on the requirement rows that only a new calculation removes.
    f.app().exec("UPDATE LOGARTIGOS SET TOTCONSUMO = 42");
    // Snapshot of the work tables and of the main page, compared after the refused button.
    const int requirements = f.count(f.app(), "SELECT COUNT(*) FROM LOGARTIGOS");
    const int preselected = f.count(f.app(), "SELECT COUNT(*) FROM LOGSELENC");
    const int mainPage = form.find<QTabWidget>("PageControl1")->currentIndex();
    // Typed without Tab, so the limit is still being edited when the button is clicked.
    form.type(c.field, c.text);
    // Cleared after typing, so only what the button produces is compared.
    f.scenario.messages().clear();
    form.click(c.button);
    f.scenario.settle();
    EXPECT_EQ(f.scenario.messages().transcript(), (QStringList{"<beep>", QString::fromUtf8(c.message)}));
    // The focus goes back to the edit holding the refused text so it can be corrected.
    EXPECT_EQ(form.focused(), c.field);
    EXPECT_EQ(f.count(f.app(), "SELECT COUNT(*) FROM LOGARTIGOS"), requirements);
    EXPECT_EQ(f.count(f.app(), "SELECT COUNT(*) FROM LOGARTIGOS WHERE TOTCONSUMO = 42"), requirements);
    EXPECT_EQ(f.count(f.app(), "SELECT COUNT(*) FROM LOGSELENC"), preselected);
    EXPECT_EQ(form.find<QTabWidget>("PageControl1")->currentIndex(), mainPage);
    EXPECT_EQ(f.requisitions(), 0);
}

// The date edit takes "31132024" as digits and the message quotes it as "31/13/2024". Month 13
// makes it no date. A "to" customer of 0 falls below the "from" one.
const HeldLimitCase HeldLimitCases[] = {
    {"calculation_customer_not_a_number", HeldLimitCase::Preselected, "Edit_CliNro1", "Caixa Nova", "BotBegin",
     "«Caixa Nova» não é um número inteiro válido para \"Lim.Clientes\"."},
    {"calculation_date_not_a_date", HeldLimitCase::Preselected, "Edit_DatEnt1", "31132024", "BotBegin",
     "«31/13/2024» não é uma data válida para \"Lim.Data Entrega\"."},
    {"refresh_customers_reversed", HeldLimitCase::Calculated, "Edit_CliNro2", "0", "BotRefresh",
     "Limite de Clientes Inválido ..."},
    {"requisition_customer_not_a_number", HeldLimitCase::Proposed, "Edit_CliNro1", "Caixa Nova", "BotProcessar",
     "«Caixa Nova» não é um número inteiro válido para \"Lim.Clientes\"."},
};

INSTANTIATE_TEST_SUITE_P(Cases, HeldLimitTest,
                         ::testing::Combine(::testing::ValuesIn(HeldLimitCases),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<HeldLimitCase>);

// The calculation runs on the limits the screen shows: one typed and not
// yet left is taken first.
TEST_P(RequirementsScreenTest, CalculationTakesTheLimitBeingTyped)
{
    // A customer "from" of 11 is typed but not left. The calculation must use it instead of the
    // limits taken at the pre-selection.
    KV_SKIP_WITHOUT(GetParam());
    ReqScreen f(GetParam());
    FormDriver form = f.open();
    f.selectAll(form);
    // The pre-selection holds exactly one line, so the count of requirement rows afterwards
    // depends only on whether the typed limit was used.
    ASSERT_EQ(f.count(f.app(), "SELECT COUNT(*) FROM LOGSELENC"), 1);
    // The only order line is customer 10's.
    form.type("Edit_CliNro1", "11");
    form.click("BotBegin");
    f.scenario.settle();
    EXPECT_TRUE(f.scenario.messages().texts().isEmpty()) << f.scenario.messages().texts().join('|').toStdString();
    EXPECT_EQ(form.find<QTabWidget>("PageControl1")->currentIndex(), 1);
    // With customer 10's only line outside the new limits, the calculation runs without a message,
    // moves to page 1 and writes no requirement rows.
    EXPECT_EQ(f.count(f.app(), "SELECT COUNT(*) FROM LOGARTIGOS"), 0);
}

// What the requisition button leaves behind, by the answer to the print
// question and the state of the proposal.
struct WriteCase {
    // Names the generated test.
    const char* label;
    bool print; // the answer to "Deseja Imprimir ?" (when asked)
    QDate delivery; // the proposal row's delivery date; invalid: as proposed
    // When set, PROCESSAR of the proposal row is set to "N", so the row is not to be
    // requisitioned.
    bool untick;
    // The number of FRNREQMAS rows expected; 0 means the button is refused before anything is
    // written.
    int requisitions;
    const char* printed; // PRINTE of the requisition written
    double requested; // QTDREQINT of the board afterwards
    QStringList messages;
};

class RequisitionWriteTest : public ::testing::TestWithParam<std::tuple<WriteCase, Engine>> {};

// The proposal is shown, its one row is adjusted as the case asks, and the requisition button is
// pressed. The test then checks what was written, what was queued for printing, and the
// requirement's requisitioned quantity.
TEST_P(RequisitionWriteTest, WritesFromTheProposal)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ReqScreen f(engine);
    FormDriver form = f.open();
    f.calculateAndPropose(form);
    // LOGARTGFORN1 is the dataset behind the proposal grid. The test must stop if it is missing or
    // empty, since the edits below need its one row.
    auto* proposal = form.window()->findChild<kv::db::Dataset*>("LOGARTGFORN1");
    ASSERT_TRUE(proposal && !proposal->isEmpty());
    // The row goes through edit and post only when the case changes it, so the other cases keep
    // the proposal exactly as calculated.
    if (c.delivery.isValid() || c.untick) {
        proposal->edit();
        if (c.delivery.isValid())
            proposal->setValue("DATAENTRG", c.delivery.startOfDay());
        if (c.untick)
            proposal->setValue("PROCESSAR", "N");
        proposal->post();
    }
    f.scenario.messages().clear();
    // The print question is only asked once a requisition is written. The refused cases queue no
    // answer.
    if (c.requisitions > 0)
        f.scenario.messages().answer(c.print);
    QStringList printed; // the preview's texts
    // The preview handler is set only for the printing case; in the others no preview is expected.
    if (c.print)
        f.capturePreview(printed);
    form.click("BotProcessar");
    f.scenario.settle();
    if (c.print) {
        EXPECT_TRUE(printed.contains("ORIGINAL"));
        EXPECT_TRUE(printed.contains("Desc MP-1") || printed.contains("Cartão Micro E"));
    }
    EXPECT_EQ(f.requisitions(), c.requisitions);
    if (c.requisitions > 0) {
        EXPECT_EQ(f.inv().scalar("SELECT PRINTE FROM FRNREQMAS").toString(), c.printed);
        // VALMERC of 1250 matches the 500 required at the price of 2.5 from the fixture's
        // price-list row.
        EXPECT_EQ(f.inv().scalar("SELECT VALMERC FROM FRNREQMAS").toDouble(), 1250);
        EXPECT_EQ(f.count(f.inv(), "SELECT COUNT(*) FROM FRNREQDET"), 1);
    }
    // FRNENCIMPR holds rows while a preview is open (EachNamedCopyIsQueuedAndPrinted counts three)
    // and must be empty once the button has finished, whatever the case.
    EXPECT_EQ(f.count(f.inv(), "SELECT COUNT(*) FROM FRNENCIMPR"), 0);
    // Only the printed case is followed by a recalculation that reads the requisitioned 500 back
    // into the requirement. In the other cases QTDREQINT stays 0.
    EXPECT_EQ(f.requirement("MP-1", "QTDREQINT").toDouble(), c.requested);
    for (const QString& text : c.messages)
        EXPECT_TRUE(f.scenario.messages().texts().join('|').contains(text))
            << f.scenario.messages().texts().join('|').toStdString();
}

// 16 March 2024 is a Saturday. The other two dates are refused as earlier than the working date
// and as absent from the calendar. Every refused case writes no requisition and leaves QTDREQINT
// at 0.
const WriteCase WriteCases[] = {
    {"printed_and_recalculated", true, {}, false, 1, "S", 500, {"Deseja Imprimir ?"}},
    {"no_to_the_print", false, {}, false, 1, "N", 0, {"Deseja Imprimir ?"}},
    {"nothing_ticked", false, {}, true, 0, "", 0, {"Não Existem Artigos a Requisitar !!"}},
    {"delivery_on_a_saturday", false, QDate(2024, 3, 16), false, 0, "", 0, {"Intoduza a Data de um Dia Útil !!!"}},
    {"delivery_before_the_working_date",
     false,
     QDate(2024, 3, 14),
     false,
     0,
     "",
     0,
     {"A DATA DE ENTREGA NÃO PODE SER INFERIOR À DATA DA ENCOMENDA!!!"}},
    {"delivery_missing_from_the_calendar",
     false,
     QDate(2024, 3, 20),
     false,
     0,
     "",
     0,
     {"Data inexistente no Calendário !!! "}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RequisitionWriteTest,
                         ::testing::Combine(::testing::ValuesIn(WriteCases), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<WriteCase>);

// Leaving an editor of the proposal grid after typing into it, by Tab or by
// Return: either way the exit rule runs and the work stays where it was.
struct ExitCase {
    // Names the generated test.
    const char* label;
    int column; // of the proposal grid
    const char* text;
    QStringList messages;
    // The proposal row's FORNECEDOR expected after the exit.
    int supplier;
    const char* name;
    double price;
    // PROCESSAR expected afterwards, "S" or "N".
    const char* ticked;
    int focusColumn; // the grid's column afterwards
};

// Each exit case runs once leaving by Tab and once by Return, on each engine.
class ProposalExitTest : public ::testing::TestWithParam<std::tuple<ExitCase, Qt::Key, Engine>> {};

TEST_P(ProposalExitTest, EditorExitRules)
{
    const auto& [c, key, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ReqScreen f(engine);
    // Supplier 8 exists but has no price-list row for MP-1, which is why choosing it keeps the
    // price of 2.5.
    f.addSupplier(8, "Cartonagem Oito");
    FormDriver form = f.open();
    f.calculateAndPropose(form);
    auto* grid = form.find<kv::ui::DbGrid>("DBGridArtgForn");
    form.focus("DBGridArtgForn");
    // The current cell is put on the case's column of the proposal's only row before typing, so
    // the typed text goes into that column's editor.
    grid->setCurrentIndex(grid->model()->index(0, c.column));
    f.scenario.messages().clear();
    // Messages were cleared just before, so the comparison below sees only what typing and leaving
    // the editor produce.
    form.typeText(c.text);
    form.press(key);
    f.scenario.settle();
    // Compared as a whole list, so an empty list means the exit rule raised no message at all.
    EXPECT_EQ(f.scenario.messages().texts(), c.messages);
    // Still on the proposal, in its grid: the selection was not entered again,
    // which would have emptied the work tables.
    QWidget* focus = QApplication::focusWidget();
    // The focus may sit on the grid itself or on an editor inside it; either counts as staying in
    // the proposal grid.
    EXPECT_TRUE(focus == grid || grid->isAncestorOf(focus)) << form.focused().toStdString();
    EXPECT_EQ(form.find<QTabWidget>("PageControl1")->currentIndex(), 1);
    // Still one proposal row: the exit rule neither rebuilt nor emptied LOGARTGFORN.
    EXPECT_EQ(f.count(f.app(), "SELECT COUNT(*) FROM LOGARTGFORN"), 1);
    auto* proposal = form.window()->findChild<kv::db::Dataset*>("LOGARTGFORN1");
    EXPECT_EQ(proposal->value("FORNECEDOR").toInt(), c.supplier);
    EXPECT_EQ(proposal->value("NOME").toString(), c.name);
    EXPECT_DOUBLE_EQ(proposal->value("PRECO").toDouble(), c.price);
    EXPECT_EQ(proposal->value("PROCESSAR").toString(), c.ticked);
    // A focusColumn of -1 leaves the column unchecked, for cases where the exit rule moves on
    // freely.
    if (c.focusColumn >= 0) {
        EXPECT_EQ(grid->currentIndex().column(), c.focusColumn);
    }
}

// An unknown supplier clears the supplier, name and price, unticks the row and keeps column 3.
// Supplier 0 clears the same without a message. A price of 0 is refused and the focus goes to
// column 3. "3,25" uses the comma as decimal separator and ticks the row.
const ExitCase ExitCases[] = {
    {"unknown_supplier", 3, "99", {"FORNECEDOR INEXISTENTE !!!"}, 0, "", 0, "N", 3},
    {"no_supplier", 3, "0", {}, 0, "", 0, "N", -1},
    {"known_supplier_keeps_the_price", 3, "8", {}, 8, "Cartonagem Oito", 2.5, "S", -1},
    {"supplier_without_price", 5, "0", {"INSIRA O PREÇO PARA ESTE ARTIGO !!!"}, 7, "Papeleira Sete", 0, "S", 3},
    {"new_price_ticks", 5, "3,25", {}, 7, "Papeleira Sete", 3.25, "S", -1},
    {"delivery_on_a_saturday",
     6,
     "16/03/2024",
     {"Intoduza a Data de um Dia Útil !!!"},
     7,
     "Papeleira Sete",
     2.5,
     "S",
     6},
};

// Builds names such as "unknown_supplier_tab_" followed by the engine name, so the Tab and Return
// runs of one case stay apart.
std::string exitCaseName(const ::testing::TestParamInfo<ProposalExitTest::ParamType>& info)
{
    const ExitCase& c = std::get<0>(info.param);
    const bool tab = std::get<1>(info.param) == Qt::Key_Tab;
    return std::string(c.label) + (tab ? "_tab_" : "_return_") + kv::test::engineName(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProposalExitTest,
                         ::testing::Combine(::testing::ValuesIn(ExitCases),
                                            ::testing::Values(Qt::Key_Tab, Qt::Key_Return),
                                            ::testing::ValuesIn(kv::test::engines())),
                         exitCaseName);

// A figure a cell of the pre-selection's "A Processar" or of the proposal
// cannot hold is refused by the column's title, quoting it, the editor kept
// open on it as typed and the row as it was; no exit rule of the proposal
// runs on the refused text.
struct RefusedCellCase {
    // Names the generated test.
    const char* label;
    const char* grid;
    // The object name of the dataset behind the grid, used to read the field before and after.
    const char* dataset;
    int column;
    const char* field;
    const char* text;
    const char* message;
};

class RefusedCellTest : public ::testing::TestWithParam<std::tuple<RefusedCellCase, Qt::Key, Engine>> {};

// The refusal must come from the cell itself. The message names the column, the dataset keeps its
// value, and the editor stays open with the text as typed, on the same column.
TEST_P(RefusedCellTest, ToldByItsColumnAndKeptAsTyped)
{
    const auto& [c, key, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ReqScreen f(engine);
    FormDriver form = f.open();
    // Proposal cases need the calculation and the proposal page; pre-selection cases only need the
    // pre-selection.
    const bool proposal = QLatin1String(c.grid) == QLatin1String("DBGridArtgForn");
    if (proposal)
        f.calculateAndPropose(form);
    else
        f.selectAll(form);
    auto* grid = form.find<kv::ui::DbGrid>(c.grid);
    auto* rows = form.window()->findChild<kv::db::Dataset*>(c.dataset);
    form.focus(c.grid);
    grid->setCurrentIndex(grid->model()->index(0, c.column));
    // Read before typing, to show that the refused text never reached the dataset.
    const QVariant before = rows->value(c.field);
    if (!proposal) {
        // The pre-selection's editor opened on the cell's value, typed over
        // (F1 to F3 are the proposal's look-ups).
        form.press(Qt::Key_F2);
        auto* opened = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(opened, nullptr);
        opened->selectAll();
    }
    f.scenario.messages().clear();
    form.typeText(c.text);
    form.press(key);
    f.scenario.settle();
    // Exactly one message: the column's own refusal, with nothing from an exit rule.
    EXPECT_EQ(f.scenario.messages().texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(rows->value(c.field), before);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << form.focused().toStdString();
    EXPECT_TRUE(grid->isAncestorOf(editor));
    // The editor keeps the refused text as typed so the user can correct it.
    EXPECT_EQ(editor->text(), c.text);
    EXPECT_EQ(grid->currentIndex().column(), c.column);
}

// Column 8 of the pre-selection is QUANTIDADE, titled "A Processar". Both a negative figure and a
// figure with a letter are refused.
const RefusedCellCase PreselectionCells[] = {
    {"quantity_to_process_negative", "DBGrid1", "LOGSELENC1", 8, "QUANTIDADE", "-3",
     "O valor «-3» não pode ser negativo em \"A Processar\"."},
    {"quantity_to_process_with_a_letter", "DBGrid1", "LOGSELENC1", 8, "QUANTIDADE", "5x",
     "«5x» não é um número válido para \"A Processar\"."},
};

// 1e308 is a valid double, yet it is refused for having more than the 15 digits before the comma
// that the price column can show.
const RefusedCellCase ProposalCells[] = {
    {"price_past_what_the_column_shows", "DBGridArtgForn", "LOGARTGFORN1", 5, "PRECO", "1e308",
     "O valor «1e308» não cabe em \"Preço €\": no máximo 15 algarismos antes da vírgula."},
    {"proposal_quantity_negative", "DBGridArtgForn", "LOGARTGFORN1", 2, "QUANTIDADE", "-1",
     "O valor «-1» não pode ser negativo em \"Quantidade\"."},
};

// Same naming scheme as exitCaseName: label, key and engine.
std::string refusedCellName(const ::testing::TestParamInfo<RefusedCellTest::ParamType>& info)
{
    const bool tab = std::get<1>(info.param) == Qt::Key_Tab;
    return std::string(std::get<0>(info.param).label) + (tab ? "_tab_" : "_return_")
           + kv::test::engineName(std::get<2>(info.param));
}

// Return on the pre-selection's grid confirms the cell and keeps the grid.
INSTANTIATE_TEST_SUITE_P(Preselection, RefusedCellTest,
                         ::testing::Combine(::testing::ValuesIn(PreselectionCells),
                                            ::testing::Values(Qt::Key_Tab, Qt::Key_Return),
                                            ::testing::ValuesIn(kv::test::engines())),
                         refusedCellName);
// The proposal cells go through the same test, leaving by both keys on each engine.
INSTANTIATE_TEST_SUITE_P(Proposal, RefusedCellTest,
                         ::testing::Combine(::testing::ValuesIn(ProposalCells),
                                            ::testing::Values(Qt::Key_Tab, Qt::Key_Return),
                                            ::testing::ValuesIn(kv::test::engines())),
                         refusedCellName);

// A quantity typed into the pre-selection or the proposal, then the gesture
// that writes the grid's rows while the database does not take them: the
// refusal is told, nothing is written, the row goes on being edited as
// typed (nothing on the grid passes for stored) and whatever the gesture
// was to do after it does not happen. Once the database takes the row, the
// same gesture writes it.
struct TypedRowsCase {
    // Names the generated test.
    const char* label;
    // TORCF040 for the requisition screen, TORCF041 for the manufacture one.
    const char* form;
    const char* grid;
    const char* dataset;
    // The work table read directly by SQL, to tell what was stored from what the dataset holds.
    const char* table;
    // Column 8 on the pre-selection and 2 on the proposal.
    int column; // the quantity's
    // What is attempted with the typed row: leaving for a limit edit, running the calculation, or
    // writing the requisition.
    enum Gesture { LeaveForALimit, Calculate, WriteRequisition } gesture;
    bool cellLeftOpen = false; // the gesture made with the cell's editor still open
};

class TypedRowsRefusedTest : public ::testing::TestWithParam<std::tuple<TypedRowsCase, Engine>> {};

// 345 is typed into a quantity and the gesture is made while writes to the work table are refused.
// It is then made again once they are accepted, and must write the row.
TEST_P(TypedRowsRefusedTest, StayInEditAsTypedUntilWritten)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ReqScreen f(engine);
    // Opened by name so the same cases cover TORCF040 and TORCF041.
    FormDriver form = f.scenario.open(c.form);
    f.scenario.settle();
    const bool proposal = QLatin1String(c.grid) == QLatin1String("DBGridArtgForn");
    if (proposal)
        f.calculateAndPropose(form);
    else
        f.selectAll(form);
    auto* grid = form.find<kv::ui::DbGrid>(c.grid);
    auto* rows = form.window()->findChild<kv::db::Dataset*>(c.dataset);
    const QString storedSql = QStringLiteral("SELECT QUANTIDADE FROM %1").arg(QLatin1String(c.table));
    const double before = f.app().scalar(storedSql).toDouble();
    // 345 must differ from the stored quantity, or an unchanged table would not show that nothing
    // was written.
    ASSERT_NE(before, 345);
    form.focus(c.grid);
    grid->setCurrentIndex(grid->model()->index(0, c.column));
    // Typed over the value the cell's editor opens on.
    grid->edit(grid->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    form.typeText("345");
    // Enter closes the editor and leaves 345 pending in the row. When cellLeftOpen is set, the
    // gesture is made with the editor still open.
    if (!c.cellLeftOpen)
        form.enter();
    f.scenario.settle();
    // The same gesture is made twice: once while writes are refused, then once after the refusal
    // is lifted.
    const auto gesture = [&] {
        switch (c.gesture) {
        case TypedRowsCase::LeaveForALimit: form.focus("Edit_CliNro1"); break;
        case TypedRowsCase::Calculate: form.click("BotBegin"); break;
        case TypedRowsCase::WriteRequisition: form.click("BotProcessar"); break;
        }
        f.scenario.settle();
    };
    // Both notebooks' pages are noted so the refused gesture can be shown to have changed no page.
    const int mainPage = form.find<QTabWidget>("PageControl1")->currentIndex();
    const int processingPage = form.find<QTabWidget>("PageProcessamento")->currentIndex();
    {
        // Lives until the closing brace. Within it, writes to the work table fail with the text
        // "Quantidades bloqueadas", which the transcript must then contain.
        kv::test::RefusedWrites refused(f.app(), c.table, "Quantidades bloqueadas");
        f.scenario.messages().clear();
        gesture();
        EXPECT_TRUE(f.scenario.messages().texts().join('|').contains("Quantidades bloqueadas"))
            << f.scenario.messages().texts().join('|').toStdString();
        EXPECT_DOUBLE_EQ(f.app().scalar(storedSql).toDouble(), before);
        // After the refusal the dataset is still in Edit with 345, so nothing on the grid passes
        // for stored.
        EXPECT_EQ(rows->state(), kv::db::DatasetState::Edit);
        EXPECT_DOUBLE_EQ(rows->value("QUANTIDADE").toDouble(), 345);
        EXPECT_EQ(form.find<QTabWidget>("PageControl1")->currentIndex(), mainPage);
        EXPECT_EQ(form.find<QTabWidget>("PageProcessamento")->currentIndex(), processingPage);
        EXPECT_EQ(f.requisitions(), 0);
        // Leaving for a limit is undone: the focus stays in the grid, on the cell itself or on its
        // editor.
        if (c.gesture == TypedRowsCase::LeaveForALimit) {
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus == grid || grid->isAncestorOf(focus)) << form.focused().toStdString();
        }
    }
    f.scenario.messages().clear();
    // The first attempt kept the focus in the grid. For the second attempt the grid is focused
    // again so the gesture moves the focus out once more.
    if (c.gesture == TypedRowsCase::LeaveForALimit)
        form.focus(c.grid);
    // Written, the requisition asks whether to print it.
    if (c.gesture == TypedRowsCase::WriteRequisition)
        f.scenario.messages().answer(false);
    gesture();
    EXPECT_DOUBLE_EQ(f.app().scalar(storedSql).toDouble(), 345);
    // The row has been written and no change remains pending in the dataset.
    EXPECT_FALSE(rows->hasPendingChanges());
    if (c.gesture == TypedRowsCase::Calculate) {
        EXPECT_EQ(form.find<QTabWidget>("PageControl1")->currentIndex(), 1);
    }
    if (c.gesture == TypedRowsCase::WriteRequisition) {
        EXPECT_EQ(f.requisitions(), 1);
    }
}

// The TORCF041 cases check that the manufacture screen shares the same behaviour on both grids.
// The last two leave with the cell's editor still open.
const TypedRowsCase TypedRowsCases[] = {
    {"preselection_left", "TORCF040", "DBGrid1", "LOGSELENC1", "LOGSELENC", 8, TypedRowsCase::LeaveForALimit},
    {"preselection_calculated", "TORCF040", "DBGrid1", "LOGSELENC1", "LOGSELENC", 8, TypedRowsCase::Calculate},
    {"manufacture_preselection_calculated", "TORCF041", "DBGrid1", "LOGSELENC1", "LOGSELENC", 8,
     TypedRowsCase::Calculate},
    {"proposal_requisition", "TORCF040", "DBGridArtgForn", "LOGARTGFORN1", "LOGARTGFORN", 2,
     TypedRowsCase::WriteRequisition},
    {"manufacture_proposal_left", "TORCF041", "DBGridArtgForn", "LOGARTGFORN1", "LOGARTGFORN", 2,
     TypedRowsCase::LeaveForALimit},
    {"preselection_left_with_the_cell_open", "TORCF040", "DBGrid1", "LOGSELENC1", "LOGSELENC", 8,
     TypedRowsCase::LeaveForALimit, true},
    {"manufacture_proposal_left_with_the_cell_open", "TORCF041", "DBGridArtgForn", "LOGARTGFORN1", "LOGARTGFORN", 2,
     TypedRowsCase::LeaveForALimit, true},
};

// Each typed-rows case is run on each engine.
INSTANTIATE_TEST_SUITE_P(Cases, TypedRowsRefusedTest,
                         ::testing::Combine(::testing::ValuesIn(TypedRowsCases),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<TypedRowsCase>);

// A text the cell refuses, its editor left open for another field: said
// once (the grid's exit writes the cell before the editor's own write), and
// the focus kept on the cell to be corrected.
TEST(CellLeftOpenTest, ARefusedTextIsToldOnce)
{
    // Runs on SQLite only, with no engine parameter.
    ReqScreen f(Engine::Sqlite);
    FormDriver form = f.scenario.open("TORCF040");
    f.scenario.settle();
    f.selectAll(form);
    auto* grid = form.find<kv::ui::DbGrid>("DBGrid1");
    form.focus("DBGrid1");
    grid->setCurrentIndex(grid->model()->index(0, 8));
    grid->edit(grid->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // "12x" is refused by the quantity column. It is left typed in the open editor when the focus
    // moves away.
    form.typeText("12x");
    f.scenario.messages().clear();
    // Moving straight to a limit edit with the editor open: the grid's exit and the editor's own
    // write both handle the text, and the test expects a single refusal.
    form.focus("Edit_CliNro1");
    f.scenario.settle();
    EXPECT_EQ(f.scenario.messages().texts(),
              QStringList{QString::fromUtf8("«12x» não é um número válido para \"A Processar\".")});
    // The focus returns into the grid so the refused cell can be corrected.
    EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget())) << form.focused().toStdString();
}

TEST_P(RequirementsScreenTest, PriceListLookupAppliesTheQuantityTier)
{
    KV_SKIP_WITHOUT(GetParam());
    ReqScreen f(GetParam());
    // The board's second price-list row, with tiers (100, 5 %) and (600, 8 %) over a base of 2 %.
    insertRows(f.inv(), "STKARTGFORN",
               {"CODARTG", "CODFORN", "NOME", "PRECO", "PRCDESC", "DESCQTD1", "DESCPRCDESC1", "DESCQTD2",
                "DESCPRCDESC2", "VOSREF"},
               {{"MP-1", 9, "Papeleira Nove", 1.23456, 2, 100, 5, 600, 8, "P9"}});
    FormDriver form = f.open();
    f.calculateAndPropose(form);
    form.focus("DBGridArtgForn");
    f.scenario.onDialog([](FormDriver& lookup) {
        lookup.clickRow("Grid", 1);
        lookup.click("OKBtn");
    });
    // F1 opens the price-list look-up on the proposal. The handler registered just above picks row
    // 1 and confirms with OK.
    form.press(Qt::Key_F1);
    f.scenario.settle();
    auto* proposal = form.window()->findChild<kv::db::Dataset*>("LOGARTGFORN1");
    // The chosen price-list row replaces supplier, name, price, discount and reference, and ticks
    // the row.
    EXPECT_EQ(proposal->value("FORNECEDOR").toInt(), 9);
    EXPECT_EQ(proposal->value("NOME").toString(), "Papeleira Nove");
    EXPECT_DOUBLE_EQ(proposal->value("PRECO").toDouble(), 1.23456); // not rounded
    EXPECT_DOUBLE_EQ(proposal->value("DESCTO").toDouble(), 8); // 500 reaches the second tier only
    EXPECT_EQ(proposal->value("VOSREF").toString(), "P9");
    EXPECT_EQ(proposal->value("PROCESSAR").toString(), "S");
}

TEST_P(RequirementsScreenTest, EachNamedCopyIsQueuedAndPrinted)
{
    KV_SKIP_WITHOUT(GetParam());
    ReqScreen f(GetParam());
    // Three copy names are set, in the first, third and eighth slots. Each is expected to be
    // queued and printed once.
    f.inv().exec("UPDATE STKPARGER SET REQVIA1 = 'ORIGINAL', REQVIA3 = 'ARQUIVO', REQVIA8 = 'DUPLICADO'");
    FormDriver form = f.open();
    f.calculateAndPropose(form);
    f.scenario.messages().answer(true);
    int queued = -1;
    QStringList printed;
    // The queue is counted while the preview is open, because it is empty again once the button
    // has finished.
    f.scenario.onDialog([&](FormDriver& preview) {
        queued = f.count(f.inv(), "SELECT COUNT(*) FROM FRNENCIMPR");
        for (const auto& page : qobject_cast<kv::report::PreviewWindow*>(preview.window())->document().pages)
            for (const auto& band : page.bands)
                for (const auto& item : band.items)
                    printed << item.text;
        preview.close();
    });
    form.click("BotProcessar");
    f.scenario.settle();
    // One queued row per named copy.
    EXPECT_EQ(queued, 3);
    QStringList copies;
    for (const QString& text : printed)
        if (text == "ORIGINAL" || text == "ARQUIVO" || text == "DUPLICADO")
            copies << text;
    // The order in which the copy names appear in the preview's texts.
    EXPECT_EQ(copies, (QStringList{"ARQUIVO", "DUPLICADO", "ORIGINAL"}));
    EXPECT_EQ(f.count(f.inv(), "SELECT COUNT(*) FROM FRNENCIMPR"), 0);
    EXPECT_EQ(f.inv().scalar("SELECT PRINTE FROM FRNREQMAS").toString(), "S");
    // Back from the preview: the proposal of the recalculation, with the requisition counted.
    EXPECT_EQ(form.find<QTabWidget>("PageProcessamento")->currentIndex(), 2);
    EXPECT_EQ(form.gridRowCount("DBGridArtgForn"), 1);
    EXPECT_EQ(f.requirement("MP-1", "TOTCONSUMO").toDouble(), 0);
}

TEST_P(RequirementsScreenTest, SupplierOrdersOfTheArticleAndTheOrderView)
{
    KV_SKIP_WITHOUT(GetParam());
    ReqScreen f(GetParam());
    // The postal code and payment condition that the supplier order view resolves into its labels.
    insertRows(f.inv(), "CODPOSTAL", {"CODPOSTAL", "LOCALIDADE", "PAIS"}, {{"4470-000", "Maia", "PORTUGAL"}});
    insertRows(f.inv(), "CNDPGT", {"CODIGO", "NRDIAS", "TIPDOC", "DESCRI", "PRCDESC"}, {{1, 30, "F", "Factura", 2}});
    // Supplier order 500 of supplier 7, with its postal code and payment condition 1.
    insertRows(f.inv(), "FRNENCMAS",
               {"ENCNRO", "DATEMI", "FRNNRO", "FRNNOM", "CODPOSTAL", "CNDPGT", "VALMERC", "VALMERC_EST", "TOTQTD"},
               {{500, QDate(2024, 3, 1).startOfDay(), 7, "Papeleira Sete", "4470-000", 1, 375, 0, 150}});
    // One line bought for order 100 (inside the order limits), one for order 900 (outside).
    insertRows(f.inv(), "FRNENCDET",
               {"ENCNRO", "DETAIL", "ARTIGO", "DESIGNACAO", "TIPOREG", "TOTENT", "QUANTID", "QTDCAR", "ENCCLINRO"},
               {{500, 1, "MP-1", "Cartão Micro E", "A", "N", 100, 100, 100},
                {500, 2, "MP-1", "Cartão Micro E", "A", "N", 60, 50, 900}});
    FormDriver form = f.open();
    // Widening the order "to" limit to 500 keeps the fixture's order 100 inside while order 900
    // stays outside.
    form.type("Edit_EncNro2", "500");
    form.tab();
    f.selectAll(form);
    form.click("BotBegin");
    f.scenario.settle();
    // 150 is the QTDCAR of both undelivered lines, 100 plus 50, whichever customer order they were
    // bought for.
    EXPECT_EQ(form.gridCell("DBGridConsumos", 0, 5), "150,0000"); // every undelivered line
    f.clickTab(form, "PageProcessamento", 1);
    EXPECT_EQ(form.gridRowCount("DBGridFrnEnc"), 2);
    // The total counts only the line bought for order 100, shown with three decimals.
    EXPECT_EQ(form.text("Label_TotEnc"), "100,000"); // only lines for orders inside the limits
    // Page 1 of the supplier-order notebook shows the current supplier order's header and lines.
    f.clickTab(form, "PageEncFornecedores", 1);
    EXPECT_EQ(form.text("Label_Enc1"), "7");
    // The postal code followed by its locality from CODPOSTAL.
    EXPECT_EQ(form.text("Label_Enc4"), "4470-000 Maia");
    // The payment condition's code, days, document type and description, then its discount with a
    // percent sign.
    EXPECT_EQ(form.text("Label_Enc8"), "1 30 F Factura 2%");
    EXPECT_EQ(form.gridRowCount("DBGridFrnEncDet"), 2);
}

TEST_P(RequirementsScreenTest, MissingPurchasingDepartmentClosesTheForm)
{
    KV_SKIP_WITHOUT(GetParam());
    ReqScreen f(GetParam());
    // With the department blank, opening the form shows the parameter message alone and the form
    // does not stay open.
    f.app().exec("UPDATE ORCPARGER SET DEPARTAMENTO = '' WHERE CODIGO = 1");
    FormDriver form = f.open();
    EXPECT_EQ(f.scenario.messages().transcript(), QStringList{"Departamento de Compras não está parametrizado ... !"});
    EXPECT_FALSE(form.isOpen());
}

TEST_P(RequirementsScreenTest, UserMissingFromTheInvoicingUsersGetsNoProposal)
{
    KV_SKIP_WITHOUT(GetParam());
    ReqScreen f(GetParam());
    // With no invoicing user, the calculation still runs, but turning to the proposal is refused.
    f.inv().exec("DELETE FROM UTILIZADORES");
    FormDriver form = f.open();
    f.selectAll(form);
    form.click("BotBegin");
    f.scenario.settle();
    f.scenario.messages().clear();
    f.clickTab(form, "PageProcessamento", 2);
    EXPECT_EQ(f.scenario.messages().texts(), QStringList{"UTILIZADOR INEXISTENTE !!!"});
    // The proposal page is not kept. PageProcessamento returns to page 0 and no proposal rows are
    // written.
    EXPECT_EQ(form.find<QTabWidget>("PageProcessamento")->currentIndex(), 0);
    EXPECT_EQ(f.count(f.app(), "SELECT COUNT(*) FROM LOGARTGFORN"), 0);
}

// The proposal's page turned to while the invoicing users cannot be read (as
// with the server lost): told in Portuguese, no proposal, and the screen stays
// open. Before, the error went out of the form through the event loop.
TEST_P(RequirementsScreenTest, AProposalThatCannotReadItsUserIsToldAndTheScreenGoesOn)
{
    KV_SKIP_WITHOUT(GetParam());
    ReqScreen f(GetParam());
    FormDriver form = f.open();
    f.selectAll(form);
    form.click("BotBegin");
    f.scenario.settle();
    f.scenario.messages().clear();
    // Renaming the table makes reading the invoicing users fail during the page change. It is
    // renamed back right after, so the later counts run against the normal schema.
    f.inv().exec("ALTER TABLE UTILIZADORES RENAME TO UTILIZADORES_FORA");
    EXPECT_NO_THROW(f.clickTab(form, "PageProcessamento", 2));
    f.inv().exec("ALTER TABLE UTILIZADORES_FORA RENAME TO UTILIZADORES");
    // Only the number of messages is checked here, not their wording.
    EXPECT_EQ(f.scenario.messages().texts().size(), 1);
    EXPECT_EQ(f.count(f.app(), "SELECT COUNT(*) FROM LOGARTGFORN"), 0);
    EXPECT_TRUE(form.isOpen());
}

// TORCF041 on the same company: delivery place 1 with its postal code, the
// purchase-order series 1 counter at 0 and the copy name "ORIGINAL".
class ManufactureScreenTest : public ::testing::TestWithParam<std::tuple<bool, Engine>> {};

TEST_P(ManufactureScreenTest, OrdersWrittenFromTheProposalThenBackToThePreselection)
{
    // Whether the user answers Yes to printing, crossed with the engine.
    const auto& [printIt, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ReqScreen f(engine);
    insertRows(f.inv(), "CODPOSTAL", {"CODPOSTAL", "LOCALIDADE", "PAIS"}, {{"4470-000", "Maia", "PORTUGAL"}});
    insertRows(f.inv(), "LOCCARGA", {"CODIGO", "MORADA1", "MORADA2", "CODPOSTAL"},
               {{1, "Armazém", "Lote 3", "4470-000"}});
    // The counter at 0 makes the first order written number 1, the number the checks below look
    // up. EFVIA1 is the copy name and NENCOBSERV1 the closing text expected on the print.
    f.inv().exec("UPDATE STKPARGER SET EFNRO1 = 0, EFVIA1 = 'ORIGINAL', NENCOBSERV1 = 'Entregas das 8h às 17h'");
    // Another year's closing texts are not this year's.
    insertRows(f.inv(), "STKPARGER", {"ANO", "NENCOBSERV1"}, {{"2023", "Texto de 2023"}});
    FormDriver form = f.scenario.open("TORCF041");
    f.scenario.settle();
    f.calculateAndPropose(form);
    // On TORCF041 the proposal page is titled "Encomendar".
    EXPECT_EQ(form.find<QTabWidget>("PageProcessamento")->tabText(2), "Encomendar");
    ASSERT_EQ(form.gridRowCount("DBGridArtgForn"), 1);
    f.scenario.messages().clear();
    f.scenario.messages().answer(printIt);
    QStringList printed;
    if (printIt)
        f.capturePreview(printed);
    form.click("BotProcessar");
    f.scenario.settle();
    EXPECT_EQ(f.count(f.inv(), "SELECT COUNT(*) FROM FRNENCMAS WHERE ENCNRO = 1"), 1);
    EXPECT_DOUBLE_EQ(f.inv().scalar("SELECT VALMERC FROM FRNENCMAS WHERE ENCNRO = 1").toDouble(), 1250);
    // VALTOT is VALMERC of 1250 less the 10 % discount from the price-list row, which gives 1125.
    EXPECT_DOUBLE_EQ(f.inv().scalar("SELECT VALTOT FROM FRNENCMAS WHERE ENCNRO = 1").toDouble(), 1125);
    EXPECT_EQ(f.inv().scalar("SELECT PRINTE FROM FRNENCMAS WHERE ENCNRO = 1").toString(), printIt ? "S" : "N");
    EXPECT_EQ(f.count(f.inv(), "SELECT COUNT(*) FROM FRNENCIMPR"), 0);
    if (printIt) {
        EXPECT_TRUE(printed.contains("ORIGINAL"));
        EXPECT_TRUE(printed.contains("Papeleira Sete"));
        EXPECT_TRUE(printed.contains("Entregas das 8h às 17h"));
        EXPECT_FALSE(printed.contains("Texto de 2023"));
        EXPECT_FALSE(printed.join('|').contains("A TRANSPORTAR"));
        // The recalculation counts the order: nothing left to buy, so no requirement row.
        EXPECT_FALSE(f.requirement("MP-1", "TOTCONSUMO").isValid());
        EXPECT_EQ(form.find<QTabWidget>("PageProcessamento")->currentIndex(), 2);
    } else {
        // Without printing there is no recalculation: the screen returns to the first main page,
        // the pre-selection.
        EXPECT_EQ(form.find<QTabWidget>("PageControl1")->currentIndex(), 0);
    }
}

// Names read "printed_" or "not_printed_" followed by the engine name.
INSTANTIATE_TEST_SUITE_P(Print, ManufactureScreenTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kv::test::engines())),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param) ? "printed_" : "not_printed_")
                                    + kv::test::engineName(std::get<1>(param.param));
                         });

// The manufacture proposal keeps its current row in edit while the user
// enters the grid and moves between its columns, by Enter or by the mouse.
TEST_P(RequirementsScreenTest, ManufactureProposalRowStaysInEditAcrossColumns)
{
    KV_SKIP_WITHOUT(GetParam());
    ReqScreen f(GetParam());
    FormDriver form = f.scenario.open("TORCF041");
    f.scenario.settle();
    f.calculateAndPropose(form);
    auto* grid = form.find<kv::ui::DbGrid>("DBGridArtgForn");
    auto* proposal = form.window()->findChild<kv::db::Dataset*>("LOGARTGFORN1");
    // Once the proposal is shown, the grid holds the focus and its current row is already in edit.
    ASSERT_EQ(form.focused(), "DBGridArtgForn");
    EXPECT_EQ(proposal->state(), kv::db::DatasetState::Edit);
    const int column = grid->currentIndex().column();

    // The row is posted before each move, so finding it in Edit again shows that the move itself
    // reopened it.
    proposal->post();
    form.enter();
    f.scenario.settle();
    // Enter moves the current cell one column to the right.
    EXPECT_EQ(grid->currentIndex().column(), column + 1);
    EXPECT_EQ(proposal->state(), kv::db::DatasetState::Edit);

    proposal->post();
    // Changing the current cell directly, as a mouse click would, also puts the row back in edit.
    grid->setCurrentIndex(grid->model()->index(0, 5));
    f.scenario.settle();
    EXPECT_EQ(proposal->state(), kv::db::DatasetState::Edit);

    // Leaving the grid applies what was typed.
    proposal->setValue("QUANTIDADE", 321);
    f.clickTab(form, "PageProcessamento", 0);
    ASSERT_NE(form.focused(), "DBGridArtgForn");
    EXPECT_FALSE(proposal->hasPendingChanges());
    EXPECT_DOUBLE_EQ(f.app().scalar("SELECT QUANTIDADE FROM LOGARTGFORN").toDouble(), 321);
}

// The order look-ups of the order edits: OK writes the order chosen into the
// edit entered last, Cancel changes nothing.
struct OrderLookupCase {
    const char* label;
    const char* field;
    bool ok;
    const char* expected;
};

class OrderLookupTest : public ::testing::TestWithParam<std::tuple<OrderLookupCase, Engine>> {};

TEST_P(OrderLookupTest, ChosenOrderGoesIntoTheEditEntered)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ReqScreen f(engine);
    // A second order header, so the look-up's row 1 is order 300.
    insertRows(f.inv(), "ENCCLIMAS", {"ENCNRO", "CLINRO", "CLINOM", "TOTENT"}, {{300, 10, "Quinta Nova, Lda", "N"}});
    FormDriver form = f.open();
    form.focus(c.field);
    const QString before = form.text(c.field);
    // Registered before the key that opens the look-up. The handler checks the caption, picks
    // order 300 and closes with OK or Cancel as the case says.
    f.scenario.onDialog([&c](FormDriver& lookup) {
        EXPECT_EQ(lookup.caption(), "Localizar");
        lookup.clickRow("Grid", 1); // order 300
        lookup.click(c.ok ? "OKBtn" : "CancelBtn");
    });
    // The look-up is opened from the edit that has the focus.
    form.insert();
    f.scenario.settle();
    // An empty expected text means the edit keeps the text it had before the look-up.
    EXPECT_EQ(form.text(c.field), *c.expected ? QString::fromLatin1(c.expected) : before);
}

// Both order edits take the chosen order on OK. Cancel is checked on the "from" edit.
const OrderLookupCase OrderLookupCases[] = {
    {"from_ok", "Edit_EncNro1", true, "300"},
    {"to_ok", "Edit_EncNro2", true, "300"},
    {"from_cancel", "Edit_EncNro1", false, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, OrderLookupTest,
                         ::testing::Combine(::testing::ValuesIn(OrderLookupCases),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<OrderLookupCase>);

// The demo company opens both requirement forms without a parameter message.
TEST_P(RequirementsScreenTest, DemoCompanyOpensBothForms)
{
    KV_SKIP_WITHOUT(GetParam());
    // Logs into the demo company through its own scenario instead of the fixture, so none of the
    // fixture's parameter rows are present.
    kv::test::Scenario scenario;
    kv::shell::Session& session = scenario.login(GetParam(), kv::test::Company::Demo);
    kv::production::registerProductionForms(session, scenario.forms());
    // Each form is opened on its own, checked and closed before the next, with messages cleared
    // per form.
    for (const char* name : {"TORCF040", "TORCF041"}) {
        scenario.messages().clear();
        FormDriver form = scenario.open(name);
        scenario.settle();
        EXPECT_TRUE(form.isOpen()) << name;
        EXPECT_TRUE(scenario.messages().texts().isEmpty()) << scenario.messages().texts().join('|').toStdString();
        // Both forms start with the focus on the order "from" edit.
        EXPECT_EQ(form.focused(), "Edit_EncNro1");
        form.close();
        scenario.settle();
    }
}

// Gives every TEST_P of RequirementsScreenTest its engine parameters; without an instantiation
// those tests would not run.
KV_ENGINE_SUITE(RequirementsScreenTest);

} // namespace
