// The procedures TORCF013 and their lines TORCF014: the line numbers, a line
// added by each kind of table search with the names it records, a search
// dismissed, the checks of the line fields, a procedure deleted with its
// lines, the statements given back at close and the list of procedures.
#include "costing/FormFixtures.h"
#include "support/TableRows.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Dataset.h"
#include "platform/report/PreviewWindow.h"
#include "costing/core/MachineRules.h"
#include "costing/core/ProcedureLines.h"

#include <QTest>
#include <set>
#include <thread>

using namespace kv::costing;
using namespace kv::costing::test;
using kv::test::FormDriver;

namespace {

using kv::costing::test::operator<<;

// Two procedures, the first with lines 1 to 3, and a row in each table the
// tests search (the version step's type names 11 and 99, made at the login, included).
struct Procedures {
    // Declared before session so that it is constructed first: members are built in declaration
    // order, and the session's constructor is handed this scenario, so swapping the two fields
    // would pass it an unconstructed object.
    kv::test::Scenario scenario;
    CostingSession session;

    // Every test builds its own Procedures, so each starts from these same rows; the search cases'
    // move counts and expected codes depend on the row orders set up here.
    explicit Procedures(Engine engine) : session(scenario, engine)
    {
        session.grant("Parametrizacao de Procedimentos", "S");
        session.grant("Procedimentos", "S");
        auto app = session.application();
        kv::test::insertRows(*app, "PROCMAS", {"CODIGO", "DESIGNACAO"},
                             {{1, "Caixa impressa e cortada"}, {2, "Caixa com janela"}});
        // Procedure 1 gets lines DETAIL 1 to 3, each of table type 1 with CODTAB equal to its
        // DETAIL and named 'Linha'; the print test expects exactly these three after the
        // procedure's own row.
        for (int detail = 1; detail <= 3; ++detail)
            app->exec("INSERT INTO PROCDET (CODIGO, DETAIL, TIPOTABELA, CODTAB, NOMETABELA, DESTAB) "
                      "VALUES (1, :D, 1, :D, 'Máquinas', 'Linha')",
                      {{"D", detail}});
        // Procedure 2 starts with a single line, DETAIL 1, so a line added to it by the form
        // becomes DETAIL 2 and sits at index 1 of lines(2).
        app->exec("INSERT INTO PROCDET (CODIGO, DETAIL, TIPOTABELA, CODTAB, NOMETABELA, DESTAB) "
                  "VALUES (2, 1, 2, 4, 'Tintas', 'Preto Processo')");
        // Machine 2's designation is longer than 30 characters; the long-name search case expects
        // it stored cut to "Cortante Automático Grande For".
        kv::test::insertRows(*app, "MAQUINAS", {"CODIGO", "DESIGNACAO", "TIPOMAQUINA"},
                             {{1, "Offset 4 Cores", 1}, {2, "Cortante Automático Grande Formato", 2}});
        // Ink code 4 is the CODTAB of procedure 2's seeded line and the code the ink search case
        // expects.
        session.addInk(4, "TI-PRE01", "Preto Processo", 1.1, 6.85);
        kv::test::insertRows(*app, "ACABAMENTO", {"CODIGO", "DESIGNACAO", "CUSTOFIXO"},
                             {{3, "Plastificação Brilho", 25}});
        // Code order and name order differ here: by name "Dourado a Quente" (code 2) comes before
        // "Serigrafia" (code 1), which the alphabetic subcontract case relies on.
        kv::test::insertRows(*app, "SUBCONTRATO", {"CODIGO", "DESIGNACAO", "PRECO"},
                             {{1, "Serigrafia", 40}, {2, "Dourado a Quente", 55}});
        // By code Braga (5) comes first; by PAIS, REGIAO, PROVINCIA Aveiro (6) comes first, since
        // both rows share the country and "Centro" sorts before "Norte". The two transport cases
        // pick those first rows.
        kv::test::insertRows(
            *app, "CUSTRANSP", {"CODIGO", "PAIS", "REGIAO", "PROVINCIA", "PRCORCAM", "CUSTOKM"},
            {{5, "Portugal", "Norte", "Braga", 60, 0.9}, {6, "Portugal", "Centro", "Aveiro", 45, 0.8}});
    }

    // TORCF014 is the lines form and the default; TORCF013 is passed only by the procedure tests.
    // The wait comes before the driver is returned, so the caller's first action comes after it.
    FormDriver open(const char* form = "TORCF014")
    {
        FormDriver driver = scenario.open(form);
        scenario.wait();
        return driver;
    }

    // A procedure chosen, Inserir from its lines, then the table type typed and left.
    void startLine(FormDriver& form, int procedureRow, const QString& type)
    {
        // procedureRow indexes DBGrid2: row 0 is procedure 1 and row 1 is procedure 2, as the
        // checks on lines(1) and lines(2) after each choice show.
        form.clickRow("DBGrid2", procedureRow);
        scenario.wait();
        // Focusing DBGrid1 first means Inserir is pressed from the line grid; the ChosenLine cases
        // with fromLineGrid false cover pressing it without this step.
        form.focus("DBGrid1");
        scenario.wait();
        form.click("BotInserir");
        scenario.wait();
        // Enter leaves Edit_TipoTab. For a known type the tests then expect focus in Edit_CodTab;
        // for an unknown type they expect a beep, a message and focus kept in Edit_TipoTab.
        form.type("Edit_TipoTab", type);
        form.enter();
        scenario.wait();
    }

    // Ordered by DETAIL, so index 0 is the lowest line number. Tests read the result through
    // NamedRows or count its rows.
    kv::db::QueryResult lines(int procedure)
    {
        return session.application()->query(
            "SELECT DETAIL, TIPOTABELA, CODTAB, NOMETABELA, DESTAB FROM PROCDET WHERE CODIGO = :P ORDER BY DETAIL",
            {{"P", procedure}});
    }
};

// ------------------------------------------------------------------ searches

struct SearchCase {
    const char* label;
    // The table type as typed into Edit_TipoTab; it is also compared with the stored TIPOTABELA
    // read back as text.
    QString type;
    // True presses Ctrl+Insert, the alphabetic search; false presses Insert, the numeric one.
    bool alphabetic;
    int moves; // rows moved down in the list before OK
    // CODTAB expected on the new line, and the text expected in column 2 of the line grid.
    qint64 code;
    QString tableName;
    // DESTAB expected, already cut to 30 characters where the row's name is longer.
    QString designation;
};

// Each SearchCase is combined with every engine from engines().
class LineSearch : public ::testing::TestWithParam<std::tuple<SearchCase, Engine>> {};

TEST_P(LineSearch, RecordsTheNamesOfTheRowChosen)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Procedures p(engine);
    FormDriver form = p.open();
    // Row 1 is procedure 2, whose one seeded line puts the new line at DETAIL 2.
    p.startLine(form, 1, c.type);
    ASSERT_EQ(form.focused(), "Edit_CodTab");
    EXPECT_EQ(form.statusPanel(0), "Tecla <INSERT> Busca Numérica -- <CTRL-INSERT> Busca Alfabética");
    QString caption;
    // Registered before the key press that opens the search window. It records the window's
    // caption and moves down c.moves rows before OK; one move picks machine 2 in the long-name
    // case.
    p.scenario.onDialog([&](FormDriver& lookup) {
        caption = lookup.caption();
        for (int i = 0; i < c.moves; ++i)
            lookup.press(Qt::Key_Down);
        lookup.clickButton("OK");
    });
    // The key chosen decides the order of the list, and so which row is first; e.g. transport code
    // 5 by code, code 6 by place.
    if (c.alphabetic)
        form.ctrlInsert();
    else
        form.insert();
    p.scenario.wait();
    EXPECT_EQ(caption, "Localiar");
    // Focus is back on the line grid straight after OK, with no Enter in the code field: choosing
    // a row is enough to save the line.
    EXPECT_EQ(form.focused(), "DBGrid1");
    // Two lines are expected: the seeded DETAIL 1 and the new one at index 1.
    const kv::db::NamedRows lines(p.lines(2));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["DETAIL"].toInt(), 2);
    EXPECT_EQ(lines[1]["TIPOTABELA"].toString(), c.type);
    EXPECT_EQ(lines[1]["CODTAB"].toLongLong(), c.code);
    EXPECT_EQ(lines[1]["NOMETABELA"].toString(), c.tableName);
    EXPECT_EQ(lines[1]["DESTAB"].toString(), c.designation);
    // The grid stands on the new line.
    EXPECT_EQ(form.gridCell("DBGrid1", form.gridCurrentRow("DBGrid1"), 2), QString::number(c.code));
}

// For the transport cases DESTAB holds the province, Aveiro or Braga, not a designation column.
// Only the long machine case moves down a row; every other case takes the first row of its list
// order.
INSTANTIATE_TEST_SUITE_P(
    Costing, LineSearch,
    ::testing::Combine(
        ::testing::Values(SearchCase{"machine", "1", false, 0, 1, "Máquinas", "Offset 4 Cores"},
                          // A designation longer than the line keeps its first 30 characters.
                          SearchCase{"long machine name", "1", false, 1, 2, "Máquinas",
                                     "Cortante Automático Grande For"},
                          SearchCase{"ink", "2", false, 0, 4, "Tintas", "Preto Processo"},
                          SearchCase{"finish", "7", true, 0, 3, "Acabamentos", "Plastificação Brilho"},
                          // By name: "Dourado a Quente" before "Serigrafia".
                          SearchCase{"subcontract by name", "11", true, 0, 2, "Subcontratação", "Dourado a Quente"},
                          SearchCase{"transport by place", "99", true, 0, 6, "Custos de Transporte", "Aveiro"},
                          SearchCase{"transport by code", "99", false, 0, 5, "Custos de Transporte", "Braga"}),
        ::testing::ValuesIn(engines())),
    caseName<SearchCase>);

// However the table type was left and the row chosen, the line chosen is
// saved at once, shown in the grid, and the form is back to browsing.
struct ChosenCase {
    const char* label;
    bool fromLineGrid; // Inserir pressed with the line grid focused, else the procedure grid
    const char* leaveType; // "enter", "tab", "click", "list" (chosen from its list, then Enter)
    const char* answer; // "ok", "enter", "late" (another window active meanwhile), "new" (a procedure without lines)
};

class ChosenLine : public ::testing::TestWithParam<std::tuple<ChosenCase, Engine>> {};

TEST_P(ChosenLine, IsSavedAndShown)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Procedures p(engine);
    FormDriver form = p.open();
    // The answer string drives three separate steps: the setup for "new", the key used in the
    // search window and the window switch for "late".
    const QString answer = QString::fromLatin1(c.answer);
    // The line is deleted in the database and the form is closed and opened again, so it is shown
    // procedure 2 with no lines and the line added below is its first.
    if (answer == "new") {
        p.session.application()->exec("DELETE FROM PROCDET WHERE CODIGO = 2");
        form.click("BitTerminar");
        form = p.open();
    }
    form.clickRow("DBGrid2", 1);
    p.scenario.wait();
    if (c.fromLineGrid) {
        form.focus("DBGrid1");
        p.scenario.wait();
    }
    form.click("BotInserir");
    p.scenario.wait();
    ASSERT_EQ(form.focused(), "Edit_TipoTab");
    const QString leave = QString::fromLatin1(c.leaveType);
    // For "list" the table type is not typed: its own search window opens on Insert and OK takes
    // the row it starts on. The checks below expect machine 2, so that row must be table type 1.
    if (leave == "list") {
        p.scenario.onDialog([](FormDriver& lookup) { lookup.clickButton("OK"); });
        form.insert();
        p.scenario.wait();
    } else {
        form.typeText("1");
    }
    // "click" leaves the type only by moving focus into the code field, with no key pressed in
    // Edit_TipoTab.
    if (leave == "enter" || leave == "list")
        form.enter();
    else if (leave == "tab")
        form.tab();
    else
        form.focus("Edit_CodTab");
    p.scenario.wait();
    ASSERT_EQ(form.focused(), "Edit_CodTab");
    // A plain top-level widget, used only in the "late" case to take activation away from the form
    // while the search window closes.
    QWidget elsewhere;
    // Grid row 1 is machine 2, which matches the CODTAB 2 and the cut designation checked below in
    // every case.
    p.scenario.onDialog([&](FormDriver& lookup) {
        lookup.clickRow("Grid", 1);
        if (answer == "enter")
            lookup.enter();
        else
            lookup.clickButton("OK");
        if (answer == "late") {
            elsewhere.show();
            elsewhere.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        }
    });
    form.insert();
    p.scenario.wait();
    // Activation goes back to the form's window only after the search is over, and the wait after
    // it lets the form react before the checks.
    if (answer == "late") {
        elsewhere.hide();
        QWidget* window = form.find<QWidget>("DBGrid1")->window();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        p.scenario.wait();
    }
    // "new" has no line left before this one, so the new line is at index 0; otherwise it follows
    // the seeded line at index 1.
    const std::size_t before = answer == "new" ? 0 : 1;
    const kv::db::NamedRows lines(p.lines(2));
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines[before]["CODTAB"].toLongLong(), 2);
    EXPECT_EQ(lines[before]["DESTAB"].toString(), "Cortante Automático Grande For");
    EXPECT_EQ(form.focused(), "DBGrid1");
    EXPECT_EQ(form.gridRowCount("DBGrid1"), int(before + 1));
    EXPECT_EQ(form.gridCell("DBGrid1", form.gridCurrentRow("DBGrid1"), 2), "2");
    // All three enabled means the form is back to browsing, not still editing the line.
    for (const char* button : {"BotInserir", "BotDelete", "BitTerminar"})
        EXPECT_TRUE(form.isEnabled(button)) << button;
    // An empty transcript: no beep and no message anywhere on the way.
    EXPECT_TRUE(p.scenario.messages().transcript().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Costing, ChosenLine,
    ::testing::Combine(::testing::Values(ChosenCase{"from the line grid", true, "enter", "ok"},
                                         ChosenCase{"from the procedure grid", false, "enter", "ok"},
                                         ChosenCase{"type left by tab", false, "tab", "ok"},
                                         ChosenCase{"code field clicked", false, "click", "ok"},
                                         ChosenCase{"chosen by enter", false, "enter", "enter"},
                                         ChosenCase{"type by its list", false, "list", "ok"},
                                         // The window system gives the form its focus back only once the
                                         // search is over, as a desktop does while it activates windows.
                                         ChosenCase{"focus given back late", true, "enter", "late"},
                                         ChosenCase{"new procedure", false, "enter", "new"}),
                       ::testing::ValuesIn(engines())),
    caseName<ChosenCase>);

// A line whose save the database refuses stays as typed, with the error
// shown and the form out of browsing (nothing to insert over it, no closing):
// saved again it is stored once; given another table type it needs a row of
// that type, never the old row's code under the new type.
struct RefusedCase {
    const char* label;
    const char* then; // "save again", "other type", "close box"
};

class RefusedLine : public ::testing::TestWithParam<std::tuple<RefusedCase, Engine>> {};

// Each case first leaves the form holding a refused line, then takes the follow-up named by
// c.then.
TEST_P(RefusedLine, StaysAsTyped)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Procedures p(engine);
    FormDriver form = p.open();
    // Procedure 2 with type 1 (machines), so the search below offers the machine rows.
    p.startLine(form, 1, "1");
    auto app = p.session.application();
    // With PROCDET renamed away, the database refuses the save of the chosen line. The name is
    // restored straight after the search, so the later saves and the lines() queries reach the
    // table again.
    app->exec("ALTER TABLE PROCDET RENAME TO PROCDET_FORA");
    p.scenario.onDialog([](FormDriver& lookup) {
        // Row 1 is machine 2 again.
        lookup.clickRow("Grid", 1);
        lookup.clickButton("OK");
    });
    form.insert();
    p.scenario.wait();
    app->exec("ALTER TABLE PROCDET_FORA RENAME TO PROCDET");
    // Exactly two entries: the beep, then the database error text.
    const QStringList refusal = p.scenario.messages().transcript();
    ASSERT_EQ(refusal.size(), 2);
    EXPECT_EQ(refusal[0], "<beep>");
    EXPECT_TRUE(refusal[1].startsWith("A instrução não pôde ser executada")) << refusal[1].toStdString();
    EXPECT_EQ(form.focused(), "Edit_CodTab");
    EXPECT_EQ(form.text("Edit_TipoTab"), "1");
    EXPECT_EQ(form.text("Edit_CodTab"), "2");
    // The edit shows the full designation, while the same name is stored cut to 30 characters once
    // a save succeeds.
    EXPECT_EQ(form.text("Edit_DesTab"), "Cortante Automático Grande Formato");
    // Insert, delete and close are disabled while the refused line is pending; only Cancelar is
    // left.
    for (const char* button : {"BotInserir", "BotDelete", "BitTerminar"})
        EXPECT_FALSE(form.isEnabled(button)) << button;
    EXPECT_TRUE(form.isEnabled("BotCancelar"));
    // Cleared so that each branch below sees only its own messages.
    p.scenario.messages().clear();

    if (QString::fromLatin1(c.then) == "close box") {
        // Answering no to the close question keeps the form open with the line as typed.
        p.scenario.messages().answer(false);
        form.close();
        p.scenario.wait();
        EXPECT_EQ(p.scenario.messages().texts(), QStringList{"REGISTO NÃO GRAVADO !!! Fechar sem gravar ?"});
        ASSERT_TRUE(form.isOpen());
        EXPECT_EQ(form.text("Edit_CodTab"), "2");
        form.enter(); // stored now
        p.scenario.wait();
        // Two rows: the seeded line and this one, stored once.
        EXPECT_EQ(p.lines(2).rows.size(), 2u);
        p.scenario.messages().clear();
        form.close();
        p.scenario.wait();
        EXPECT_FALSE(form.isOpen());
        EXPECT_TRUE(p.scenario.messages().texts().isEmpty());
    } else if (QString::fromLatin1(c.then) == "save again") {
        form.enter();
        p.scenario.wait();
        const kv::db::QueryResult lines = p.lines(2);
        ASSERT_EQ(lines.rows.size(), 2u);
        // Table type 1 and code 2: the line is stored with what was chosen before the refusal.
        EXPECT_EQ(kv::db::NamedRows(lines)[1]["TIPOTABELA"].toInt(), 1);
        EXPECT_EQ(kv::db::NamedRows(lines)[1]["CODTAB"].toLongLong(), 2);
        EXPECT_EQ(form.focused(), "DBGrid1");
        EXPECT_EQ(form.gridRowCount("DBGrid1"), 2);
        EXPECT_TRUE(form.isEnabled("BotInserir"));
        EXPECT_TRUE(p.scenario.messages().transcript().isEmpty());
        // Back in the fields and in the grid again: nothing stored twice.
        form.focus("Edit_TipoTab");
        form.focus("DBGrid1");
        p.scenario.wait();
        EXPECT_EQ(p.lines(2).rows.size(), 2u);
    } else {
        // Typing type 2 (Tintas) clears the code and designation, so the Enter in the code field
        // that follows is refused with the search hint. Machine 2's code is not stored under type
        // 2, and procedure 2 keeps its single line.
        form.focus("Edit_TipoTab");
        form.type("Edit_TipoTab", "2");
        form.enter();
        p.scenario.wait();
        EXPECT_EQ(form.text("Edit_NomeTabela"), "Tintas");
        EXPECT_TRUE(form.text("Edit_CodTab").isEmpty());
        EXPECT_TRUE(form.text("Edit_DesTab").isEmpty());
        form.enter();
        p.scenario.wait();
        EXPECT_EQ(p.scenario.messages().transcript(),
                  (QStringList{"<beep>", "Prima <Ins> Busca numérica ; <Crtl>+<Ins> Busca Alfabética"}));
        EXPECT_EQ(form.focused(), "Edit_CodTab");
        EXPECT_EQ(p.lines(2).rows.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Costing, RefusedLine,
                         ::testing::Combine(::testing::Values(RefusedCase{"saved again", "save again"},
                                                              RefusedCase{"another type", "other type"},
                                                              RefusedCase{"kept from the close box", "close box"}),
                                            ::testing::ValuesIn(engines())),
                         caseName<RefusedCase>);

TEST(LineSearchColumns, TheTransportListShowsTheColumnsTheTableHas)
{
    // Runs on SQLite only; it checks the search window's columns, not stored data.
    Procedures p(Engine::Sqlite);
    FormDriver form = p.open();
    // Row 0 is procedure 1; type 99 opens the transport table's search.
    p.startLine(form, 0, "99");
    QStringList titles;
    QString firstCell;
    p.scenario.onDialog([&](FormDriver& lookup) {
        titles = lookup.gridTitles("Grid");
        // Column 3 is Província. With Insert the list is in code order, so row 0 is code 5, Braga.
        firstCell = lookup.gridCell("Grid", 0, 3);
        lookup.clickButton("OK");
    });
    form.insert();
    p.scenario.wait();
    EXPECT_EQ(titles, (QStringList{"Código", "País", "Região", "Província", "Preço P/Orçam.", "Custo P/Km"}));
    EXPECT_EQ(firstCell, "Braga");
}

TEST(LineSearchCancel, ADismissedSearchAddsNoLine)
{
    Procedures p(Engine::Sqlite);
    FormDriver form = p.open();
    p.startLine(form, 1, "1");
    p.scenario.onDialog([](FormDriver& lookup) { lookup.clickButton("Cancelar"); });
    form.insert();
    p.scenario.wait();
    // Cancelar in the search window leaves focus in the code field with no code filled in.
    EXPECT_EQ(form.focused(), "Edit_CodTab");
    EXPECT_TRUE(form.text("Edit_CodTab").isEmpty());
    form.click("BotCancelar");
    p.scenario.wait();
    // Cancelar on the form drops the pending line; procedure 2 still has its single line and no
    // message is shown.
    EXPECT_EQ(p.lines(2).rows.size(), 1u);
    EXPECT_TRUE(p.scenario.messages().transcript().isEmpty());
}

// ------------------------------------------------------------------ field checks

struct FieldCase {
    const char* label;
    // Emptying PROCMAS leaves its PROCDET rows in place, so the line counts checked at the end
    // still hold in that case.
    int procedureRow; // -1: no procedure at all
    QString type;
    bool leaveCode; // Enter in the code field without a search
    // Beeps appear in the transcript as "<beep>", followed by the message text.
    QStringList transcript;
    // Object name of the widget expected to hold focus at the end.
    QString focus;
};

class LineFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(LineFields, AreChecked)
{
    const FieldCase& c = GetParam();
    Procedures p(Engine::Sqlite);
    // Done before opening, so the form starts with no procedure in its grid.
    if (c.procedureRow < 0)
        p.session.application()->exec("DELETE FROM PROCMAS");
    FormDriver form = p.open();
    if (c.procedureRow < 0) {
        // Inserir with no procedure current; the message names procedure number 0.
        form.click("BotInserir");
        p.scenario.wait();
    } else {
        p.startLine(form, c.procedureRow, c.type);
        if (c.leaveCode) {
            form.enter();
            p.scenario.wait();
        }
    }
    // Every case ends with procedures 1 and 2 still holding 3 and 1 lines: none of these paths
    // stores a line.
    EXPECT_EQ(p.scenario.messages().transcript(), c.transcript);
    EXPECT_EQ(form.focused(), c.focus);
    EXPECT_EQ(p.lines(1).rows.size(), 3u);
    EXPECT_EQ(p.lines(2).rows.size(), 1u);
}

// The label is used directly as the test name, which is why these labels use underscores. Type 9
// is accepted and 12 refused by the form.
INSTANTIATE_TEST_SUITE_P(
    Costing, LineFields,
    ::testing::Values(
        FieldCase{"no_procedure", -1, "", false, {"<beep>", "procedimento Inválido c/ o Nº 0"}, "DBGrid1"},
        FieldCase{"unknown_type", 0, "12", false, {"<beep>", "Tipo de Tabela Inválida"}, "Edit_TipoTab"},
        FieldCase{"known_type", 0, "9", false, {}, "Edit_CodTab"},
        FieldCase{"code_without_search",
                  0,
                  "1",
                  true,
                  {"<beep>", "Prima <Ins> Busca numérica ; <Crtl>+<Ins> Busca Alfabética"},
                  "Edit_CodTab"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// ------------------------------------------------------------------ line numbers

struct NumberCase {
    const char* label;
    int procedure;
    QList<int> deleted; // lines deleted first
    // Number expected from the first add; the second add is expected at next + 1.
    int next;
};

class LineNumbers : public ::testing::TestWithParam<std::tuple<NumberCase, Engine>> {};

TEST_P(LineNumbers, NeverCollide)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Procedures p(engine);
    auto app = p.session.application();
    // Procedure 3 exists with no lines, for the first-line case.
    app->exec("INSERT INTO PROCMAS (CODIGO, DESIGNACAO) VALUES (3, 'Caixa plastificada')");
    for (int detail : c.deleted)
        deleteProcedureLine(*app, c.procedure, detail);
    const ProcedureLine line{.tableType = 1, .tableCode = 1, .tableName = "Máquinas", .designation = "Offset 4 Cores"};
    EXPECT_EQ(addProcedureLine(*app, c.procedure, line), c.next);
    EXPECT_EQ(addProcedureLine(*app, c.procedure, line), c.next + 1);
}

INSTANTIATE_TEST_SUITE_P(Costing, LineNumbers,
                         ::testing::Combine(::testing::Values(NumberCase{"first line", 3, {}, 1},
                                                              NumberCase{"after three lines", 1, {}, 4},
                                                              NumberCase{"line 2 deleted", 1, {2}, 4},
                                                              NumberCase{"line 3 deleted", 1, {3}, 3},
                                                              NumberCase{"every line deleted", 1, {1, 2, 3}, 1}),
                                            ::testing::ValuesIn(engines())),
                         caseName<NumberCase>);

class LinesTogether : public ::testing::TestWithParam<Engine> {};

// Two workstations adding lines to one procedure at the same moment: every
// line is stored, each under a number of its own.
TEST_P(LinesTogether, TwoWorkstationsAddingLinesAtOnceBothSucceed)
{
    SKIP_WITHOUT(GetParam());
    Procedures p(GetParam());
    constexpr int Lines = 40;
    // Each workstation gets its own application connection, so the two threads never share one.
    std::shared_ptr<kv::db::Connection> workstations[2] = {p.session.newApplicationConnection(),
                                                           p.session.newApplicationConnection()};
    // One vector and one string per thread, indexed by which, so the threads write to separate
    // objects.
    std::vector<int> numbers[2];
    std::string failures[2];
    // A DbError ends that thread's loop at the first failure and keeps its full text for the
    // checks after the join.
    auto add = [&](int which) {
        try {
            for (int i = 0; i < Lines; ++i)
                numbers[which].push_back(addProcedureLine(
                    *workstations[which], 1,
                    {.tableType = 1, .tableCode = 1, .tableName = "Máquinas", .designation = "Linha"}));
        } catch (const kv::db::DbError& e) {
            failures[which] = e.fullText().toStdString();
        }
    };
    // Both threads start before either is joined, so their adds can interleave on procedure 1.
    std::thread first(add, 0), second(add, 1);
    first.join();
    second.join();
    // An empty string means that thread never caught a DbError.
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    // Merged into a set: 80 distinct numbers means no number was given twice.
    std::set<int> all(numbers[0].begin(), numbers[0].end());
    all.insert(numbers[1].begin(), numbers[1].end());
    EXPECT_EQ(all.size(), std::size_t(2 * Lines));
    // The 3 seeded lines plus 40 from each workstation.
    EXPECT_EQ(p.lines(1).rows.size(), std::size_t(3 + 2 * Lines));
}

INSTANTIATE_TEST_SUITE_P(Costing, LinesTogether, ::testing::ValuesIn(engines()),
                         [](const auto& testInfo) { return engineName(testInfo.param); });

TEST(LineDelete, DeletesTheLineChosenAndTheNextLineTakesTheHighestNumber)
{
    Procedures p(Engine::Sqlite);
    FormDriver form = p.open();
    form.clickRow("DBGrid2", 0);
    p.scenario.wait();
    // Row 1 of the line grid is DETAIL 2; answering yes confirms the delete.
    form.clickRow("DBGrid1", 1);
    p.scenario.messages().answer(true);
    form.click("BotDelete");
    p.scenario.wait();
    const kv::db::NamedRows lines(p.lines(1));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["DETAIL"].toInt(), 1);
    EXPECT_EQ(lines[1]["DETAIL"].toInt(), 3);

    // Inserir from the line grid adds to the same procedure.
    form.click("BotInserir");
    form.type("Edit_TipoTab", "1");
    form.enter();
    p.scenario.wait();
    // OK takes the first row of the machine list.
    p.scenario.onDialog([](FormDriver& lookup) { lookup.clickButton("OK"); });
    form.insert();
    p.scenario.wait();
    const kv::db::NamedRows added(p.lines(1));
    ASSERT_EQ(added.size(), 3u);
    // 4, the highest remaining (3) plus one; number 2, freed by the delete, is not reused.
    EXPECT_EQ(added[2]["DETAIL"].toInt(), 4);
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 3);
}

// Inserir straight from the procedures list leaves Eliminar within reach
// while the new line is typed. Eliminar then concerns that line: Sim gives
// it up as Cancelar does, Não leaves it being typed; no stored line goes.
struct AddedLineCase {
    const char* label;
    bool confirmed;
    QString typeShown; // in Edit_TipoTab afterwards
};

class AddedLineDelete : public ::testing::TestWithParam<std::tuple<AddedLineCase, Engine>> {};

TEST_P(AddedLineDelete, ConcernsTheLineBeingAdded)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Procedures p(engine);
    FormDriver form = p.open();
    form.clickRow("DBGrid2", 0);
    p.scenario.wait();
    // Inserir with the procedure grid focused, not the line grid.
    form.click("BotInserir");
    p.scenario.wait();
    // Type 9 is typed but not left, so the line is still being entered when Eliminar is pressed.
    form.type("Edit_TipoTab", "9");
    p.scenario.messages().answer(c.confirmed);
    form.click("BotDelete");
    p.scenario.wait();
    EXPECT_EQ(p.lines(1).rows.size(), 3u);
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 3);
    // Confirmed shows "1", the type of procedure 1's stored lines, since the typed line was given
    // up; answered no keeps the typed "9".
    EXPECT_EQ(form.text("Edit_TipoTab"), c.typeShown);
    // Closing after either answer stores nothing: both procedures keep their seeded line counts.
    form.click("BitTerminar");
    p.scenario.wait();
    EXPECT_EQ(p.lines(1).rows.size(), 3u);
    EXPECT_EQ(p.lines(2).rows.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Costing, AddedLineDelete,
                         ::testing::Combine(::testing::Values(AddedLineCase{"confirmed", true, "1"},
                                                              AddedLineCase{"answered no", false, "9"}),
                                            ::testing::ValuesIn(engines())),
                         caseName<AddedLineCase>);

// ------------------------------------------------------------------ procedures

struct DeleteCase {
    const char* label;
    bool confirmed;
    int procedures; // left in the grid
    std::size_t lines; // lines of procedure 1 left
};

class ProcedureDelete : public ::testing::TestWithParam<std::tuple<DeleteCase, Engine>> {};

TEST_P(ProcedureDelete, TakesItsLinesWithIt)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Procedures p(engine);
    {
        // The procedures form, TORCF013, in its own block, so its driver goes out of scope before
        // the lines are counted.
        FormDriver form = p.open("TORCF013");
        // Row 0 is procedure 1, which has the three seeded lines.
        form.clickRow("DBGrid1", 0);
        p.scenario.messages().answer(c.confirmed);
        form.click("BotDelete");
        p.scenario.wait();
        EXPECT_EQ(form.gridRowCount("DBGrid1"), c.procedures);
        form.click("BitTerminar");
    }
    // Confirmed leaves procedure 1 with no lines; answered no keeps all three. Procedure 2 is
    // untouched either way.
    EXPECT_EQ(p.lines(1).rows.size(), c.lines);
    EXPECT_EQ(p.lines(2).rows.size(), 1u);
    if (!c.confirmed)
        return;
    // A new procedure with the same number starts without lines.
    p.session.application()->exec("INSERT INTO PROCMAS (CODIGO, DESIGNACAO) VALUES (1, 'Caixa nova')");
    FormDriver lines = p.open();
    lines.clickRow("DBGrid2", 0);
    p.scenario.wait();
    EXPECT_EQ(lines.gridRowCount("DBGrid1"), 0);
}

INSTANTIATE_TEST_SUITE_P(Costing, ProcedureDelete,
                         ::testing::Combine(::testing::Values(DeleteCase{"confirmed", true, 1, 0},
                                                              DeleteCase{"answered no", false, 2, 3}),
                                            ::testing::ValuesIn(engines())),
                         caseName<DeleteCase>);

TEST(ProcedureName, AnEmptyNameIsRefused)
{
    Procedures p(Engine::Sqlite);
    FormDriver form = p.open("TORCF013");
    form.click("BotInserir");
    // The first Enter leaves the first field; the assert pins focus on the name field before the
    // empty name is tried.
    form.enter();
    p.scenario.wait();
    ASSERT_EQ(form.focused(), "Edit_Designacao");
    // Enter with the name still empty is refused with a beep and focus is kept.
    form.enter();
    p.scenario.wait();
    EXPECT_EQ(p.scenario.messages().transcript(), (QStringList{"<beep>", "Designação Inválida !!!"}));
    EXPECT_EQ(form.focused(), "Edit_Designacao");
}

// ------------------------------------------------------------------ close and report

TEST(LineFormClose, GivesTheTablesTheirOwnStatementsBack)
{
    Procedures p(Engine::Sqlite);
    {
        FormDriver form = p.open();
        // Each pass starts a line on procedure 2 and runs an alphabetic search, OK on its first
        // row, on the subcontract (11) and transport (99) tables.
        for (const char* type : {"11", "99"}) {
            p.startLine(form, 1, type);
            p.scenario.onDialog([](FormDriver& lookup) { lookup.clickButton("OK"); });
            form.ctrlInsert();
            p.scenario.wait();
        }
        form.click("BitTerminar");
    }
    // After the form closes, each dataset must again select its table in these orders, whatever
    // the alphabetic searches used while it was open.
    EXPECT_EQ(p.session.dataset("ZURIVAVEZA.SUBCONT").sql(), "Select * From SUBCONTRATO Order By CODIGO");
    EXPECT_EQ(p.session.dataset("ZURIVAVEZA.CUSTRANSP").sql(),
              "Select * From CUSTRANSP Order By PAIS,REGIAO,PROVINCIA");
    // The subcontract dataset is also left closed.
    EXPECT_FALSE(p.session.dataset("ZURIVAVEZA.SUBCONT").isOpen());
}

TEST(ProcedureList, PrintsEachProcedureFollowedByItsLines)
{
    Procedures p(Engine::Sqlite);
    FormDriver form = p.open();
    kv::report::Document document;
    // The preview's document is copied out before the window is closed, so the checks below read
    // it after the print has finished.
    p.scenario.onDialog([&](FormDriver& preview) {
        document = qobject_cast<kv::report::PreviewWindow*>(preview.window())->document();
        preview.close();
    });
    form.click("BotPrint");
    p.scenario.wait();
    QStringList printed;
    // Only detail and sub-detail bands count; empty items and the two heading texts are skipped,
    // leaving each procedure's number and name followed by each of its lines' table name, code and
    // designation.
    for (const auto& page : document.pages)
        for (const auto& band : page.bands)
            if (band.kind == kv::report::BandKind::Detail || band.kind == kv::report::BandKind::SubDetail)
                for (const auto& item : band.items)
                    if (!item.text.isEmpty() && item.text != "Proc.Nº" && item.text != "Procedimento")
                        printed << item.text;
    EXPECT_EQ(printed,
              (QStringList{"1", "Caixa impressa e cortada", "Máquinas", "1", "Linha", "Máquinas", "2", "Linha",
                           "Máquinas", "3", "Linha", "2", "Caixa com janela", "Tintas", "4", "Preto Processo"}));
}

} // namespace

namespace {

// The demo company's tables as the quote engine will read them: machines it
// can price, bands in code order, procedure lines naming existing rows by
// the names those rows have.
TEST(DemoTables, MachinesBandsAndProceduresHoldTogether)
{
    kv::test::Scenario scenario;
    CostingSession session(scenario, Engine::Sqlite, true);
    auto app = session.application();
    const kv::db::NamedRows machines(
        app->query("SELECT CODIGO, TIPOMAQUINA, NROCORES, FACTOR1, UNDPROD, CODIGOCOLA FROM MAQUINAS"));
    ASSERT_FALSE(machines.isEmpty());
    QSet<int> types;
    // Every machine must pass the factor, colours-per-pass and production-unit checks, and
    // collects its TIPOMAQUINA for the check after the loop.
    for (std::size_t i = 0; i < machines.size(); ++i) {
        types << machines[i]["TIPOMAQUINA"].toInt();
        EXPECT_TRUE(validFactor(machines[i]["FACTOR1"])) << i;
        EXPECT_TRUE(validColoursPerPass(machines[i]["TIPOMAQUINA"], machines[i]["NROCORES"])) << i;
        EXPECT_TRUE(validProductionUnit(machines[i]["UNDPROD"].toString())) << i;
        const int glue = machines[i]["CODIGOCOLA"].toInt();
        // A machine whose type uses glue must name a glue code that exists exactly once in COLAS.
        if (usesGlue(machines[i]["TIPOMAQUINA"].toInt())) {
            EXPECT_EQ(app->scalar("SELECT COUNT(*) FROM COLAS WHERE CODIGO = :G", {{"G", glue}}).toInt(), 1) << i;
        }
    }
    // Machine types 1 to 4 each occur, and no other type does.
    EXPECT_EQ(types, (QSet<int>{1, 2, 3, 4}));
    // Every machine's cost centre is one of the demo accounting's in each year it has.
    auto accounting = session.context().modules().connections().DbContab;
    const kv::db::QueryResult years = accounting->query("SELECT DISTINCT ANO FROM CCUSTO");
    // Each distinct cost centre on MAQUINAS is checked against each year found in CCUSTO,
    // expecting exactly one row per pair.
    for (const auto& year : years.rows)
        for (const auto& centre : app->query("SELECT DISTINCT CCUSTO FROM MAQUINAS").rows)
            EXPECT_EQ(accounting
                          ->scalar("SELECT COUNT(*) FROM CCUSTO WHERE ANO = :A AND CODIGO = :C",
                                   {{"A", year.front()}, {"C", centre.front()}})
                          .toInt(),
                      1);
    EXPECT_GT(app->scalar("SELECT COUNT(*) FROM TIRAGLIQ").toInt(), 0);
    EXPECT_EQ(app->scalar("SELECT COUNT(*) FROM PROCMAS").toInt(), 3);

    const kv::db::NamedRows lines(app->query("SELECT TIPOTABELA, CODTAB, NOMETABELA, DESTAB FROM PROCDET"));
    ASSERT_FALSE(lines.isEmpty());
    // Every line's table type must have a tableSearch. The line's code is then looked up in that
    // search's table and designation column, using the same names the form searches.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TableSearch* search = tableSearch(lines[i]["TIPOTABELA"].toInt());
        ASSERT_NE(search, nullptr) << i;
        const QVariant name =
            app->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE CODIGO = :C").arg(search->designation, search->table),
                        {{"C", lines[i]["CODTAB"]}});
        // Cut to 30 characters, the same cut the form applies when it stores DESTAB.
        EXPECT_EQ(name.toString().left(30), lines[i]["DESTAB"].toString()) << i;
        EXPECT_EQ(app->scalar("SELECT DESIGNACAO FROM TIPOTAB WHERE CODIGO = :T", {{"T", search->type}}).toString(),
                  lines[i]["NOMETABELA"].toString())
            << i;
    }
    // The quote's board is added by its printing machine and a gluer adds its
    // own glue: a procedure naming either again prices it twice.
    EXPECT_EQ(app->scalar("SELECT COUNT(*) FROM PROCDET WHERE TIPOTABELA = 8").toInt(), 0);
    // Counts type 4 lines whose CODTAB equals the CODIGOCOLA of a machine named by a type 1 line
    // of the same procedure; zero means no procedure names that machine's glue a second time.
    EXPECT_EQ(app->scalar("SELECT COUNT(*) FROM PROCDET G WHERE G.TIPOTABELA = 4 AND EXISTS (SELECT 1 FROM PROCDET M "
                          "JOIN MAQUINAS ON MAQUINAS.CODIGO = M.CODTAB WHERE M.CODIGO = G.CODIGO AND M.TIPOTABELA = 1 "
                          "AND MAQUINAS.CODIGOCOLA = G.CODTAB)")
                  .toInt(),
              0);
}

} // namespace
