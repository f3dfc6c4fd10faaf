// The general costing parameters form TORCF000: the row created when
// missing, the field checks of its pages, rights variant R2, saving only
// through Terminar, and the counters another workstation raised meanwhile.
#include "costing/FormFixtures.h"

#include "support/QtPrinters.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace kv::costing;
using namespace kv::costing::test;
using kv::test::FormDriver;

namespace {

using kv::costing::test::operator<<;

// A company with its parameters, two warehouses, an entry and an issue
// transaction, and the rights row of "Parametros Gerais".
struct Parameters {
    // `scenario` is declared before `session`, so it is already constructed when the session's
    // constructor receives it.
    kv::test::Scenario scenario;
    CostingSession session;

    // Passing false for withRights leaves out the "Parametros Gerais" grant;
    // WithoutRightsTheRowIsOnlyShown depends on this.
    explicit Parameters(Engine engine, bool withRights = true) : session(scenario, engine)
    {
        if (withRights)
            session.grant("Parametros Gerais", "S");
        // Removing any existing parameter row first makes the INSERT below the only row with
        // CODIGO 1, so every test starts from the same stored values.
        session.removeParameterRow();
        // The tests read these values back. TRANSPORTE 'Por nossa conta', ORCNRO2 40 and TIPINCID1
        // 'P' are the untouched values. ARM_ENTRADA 1 and ARM_SAIDA 2 name the warehouses inserted
        // below, and TRS_ENTRADA 10 and TRS_SAIDA 20 name the two transactions.
        session.application()->exec(
            "INSERT INTO ORCPARGER (CODIGO, TRANSPORTE, ORCNRO1, ORCNRO2, OFNRO1, TIPOORCAM, TIPOORDFAB, "
            "DESIGNCOM1, TIPINCID1, TIPINCID2, TIPINCID3, TRS_ENTRADA, TRS_SAIDA, ARM_ENTRADA, ARM_SAIDA) "
            "VALUES (1, 'Por nossa conta', 1250, 40, 830, '1', 'M', 'Comissão Vendedor', 'P', 'P', 'C', 10, 20, 1, "
            "2)");
        // Warehouses, transactions and departments go in through the invoicing connection. The
        // name labels and lookups on the form show these rows.
        auto stock = session.invoicing();
        stock->exec("INSERT INTO STKARMAZEM (CODIGO, NOME) VALUES (1, 'Produto Acabado'), (2, 'Matérias Primas')");
        // TRSTIP 'E' on 10 and 'S' on 20 are what the transaction checks test: 20 is refused as
        // the entry transaction, and 10 is refused as the issue transaction.
        stock->exec("INSERT INTO STKTRS (TRSCOD, TRSNOM, TRSTIP) VALUES (10, 'Entrada de Fabrico', 'E'), "
                    "(20, 'Consumo de Fabrico', 'S')");
        // Two departments give the lookup test a second grid row to choose.
        stock->exec("INSERT INTO DEP_COMPRAS (DEPARTAMENTO) VALUES ('Compras'), ('Manutenção')");
    }

    FormDriver open()
    {
        FormDriver form = scenario.open("TORCF000");
        // Waiting first means that typing, focusing and reading only begin once the form is fully
        // open.
        scenario.wait();
        return form;
    }

    QVariant stored(const QString& column)
    {
        // The column name is spliced into the SQL text. The row read is always CODIGO 1, the one
        // the constructor inserted.
        return session.application()->scalar(QStringLiteral("SELECT %1 FROM ORCPARGER WHERE CODIGO = 1").arg(column));
    }
};

// Selects a page of the Tb tab widget by index: 0 holds incidences, commissions and the
// department, 1 holds counters and order copies, and 2 holds the stock link.
void showPage(FormDriver& form, int page) { form.find<QTabWidget>("Tb")->setCurrentIndex(page); }

// One field check: the page to show, the field and what is typed into it, the messages expected on
// leaving it, and optionally the name label beside it with the text it should show.
struct CheckCase {
    const char* label;
    int page;
    QString field;
    QString typed;
    QStringList transcript; // empty: accepted
    QString nameLabel; // the label beside a stock field, and what it shows afterwards
    QString name;
};

// Each case is combined with every engine that engines() returns.
class ParameterCheck : public ::testing::TestWithParam<std::tuple<CheckCase, Engine>> {};

TEST_P(ParameterCheck, RefusesWhatThePageCannotTake)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Parameters parameters(engine);
    FormDriver form = parameters.open();
    showPage(form, c.page);
    // Focusing before typing makes the Tab below leave this very field, so its exit check is the
    // one that runs.
    form.focus(c.field);
    form.type(c.field, c.typed);
    form.tab();
    // Waiting lets the exit check and any message it raises finish before the transcript is read.
    parameters.scenario.wait();
    EXPECT_EQ(parameters.scenario.messages().transcript(), c.transcript);
    // An accepted value lets focus move on, while a refused one keeps focus in the field. The
    // focus check therefore follows from whether any message is expected.
    if (c.transcript.isEmpty())
        EXPECT_NE(form.focused(), c.field);
    else
        EXPECT_EQ(form.focused(), c.field);
    // Only the stock fields have a name label; an empty nameLabel skips this check.
    if (!c.nameLabel.isEmpty()) {
        EXPECT_EQ(form.text(c.nameLabel), c.name);
    }
}

// The cases show the limits. Lower-case "c" and a department missing from the list are accepted.
// For a warehouse, "0" or an empty field is accepted with a blank name, but "0" for a transaction
// is refused. Transaction 20 passes only as the issue transaction.
INSTANTIATE_TEST_SUITE_P(
    Costing, ParameterCheck,
    ::testing::Combine(
        ::testing::Values(
            CheckCase{"incidence other than P or C", 0, "Edit_TipIncid1", "X", {"<beep>"}, "", ""},
            CheckCase{"incidence empty", 0, "Edit_TipIncid2", "", {"<beep>"}, "", ""},
            CheckCase{"incidence typed in lower case", 0, "Edit_TipIncid3", "c", {}, "", ""},
            CheckCase{"department not in the list", 0, "Edit_Depart", "Armazém", {}, "", ""},
            // A percentage is named by its cost's designation, the heading over it being "( % )".
            CheckCase{"commission not a number",
                      0,
                      "Edit_Comissao1",
                      "12,345,6",
                      {"<beep>", "«12,345,6» não é um número válido para \"Comissão Vendedor (%)\"."},
                      "",
                      ""},
            CheckCase{"commission past its digits",
                      0,
                      "Edit_Comissao2",
                      "1234",
                      {"<beep>",
                       "O valor «1234» não cabe em \"Custo Comercial 2 (%)\": no máximo 3 algarismos antes da vírgula "
                       "e 4 decimais."},
                      "",
                      ""},
            CheckCase{"no finished goods warehouse", 2, "Edit_ArmEnt", "0", {}, "Label_ArmEnt", ""},
            CheckCase{"empty raw material warehouse", 2, "Edit_ArmSai", "", {}, "Label_ArmSai", ""},
            CheckCase{
                "unknown warehouse", 2, "Edit_ArmEnt", "7", {"<beep>", "ARMAZÉM INEXISTENTE !!!"}, "Label_ArmEnt", ""},
            CheckCase{"known warehouse", 2, "Edit_ArmSai", "1", {}, "Label_ArmSai", "Produto Acabado"},
            CheckCase{"transaction zero",
                      2,
                      "Edit_TrsEnt",
                      "0",
                      {"<beep>", "Transacção Inexistente ..."},
                      "Label_TrsEnt",
                      ""},
            CheckCase{"issue transaction as entry",
                      2,
                      "Edit_TrsEnt",
                      "20",
                      {"<beep>", "Esta transacção não é de entrada em armazém..."},
                      "Label_TrsEnt",
                      ""},
            CheckCase{"issue transaction as issue", 2, "Edit_TrsSai", "20", {}, "Label_TrsSai", "Consumo de Fabrico"},
            CheckCase{"entry transaction as issue",
                      2,
                      "Edit_TrsSai",
                      "10",
                      {"<beep>", "Esta transacção não é de saída de armazém..."},
                      "Label_TrsSai",
                      ""}),
        ::testing::ValuesIn(engines())),
    caseName<CheckCase>);

// An incidence other than P or C stops whatever leaves it; Tab only beeps
// with the hint back in the status bar, a page or Terminar says it. The hint
// reads as written, its "<P>" and "<C>" included, and nothing is stored.
enum class IncidenceLeaving { Tab, PageClick, Terminar };

// How the edit is left, and the messages expected when it is.
struct IncidenceCase {
    const char* label;
    IncidenceLeaving leaving;
    QStringList transcript;
};

class IncidenceRefusal : public ::testing::TestWithParam<std::tuple<IncidenceCase, Engine>> {};

// The hint must match exactly, angle brackets included. It is checked in status panel 0 and, for
// page clicks and Terminar, in the transcript too.
const QString IncidenceHint = QStringLiteral("Digite <P> Para P.V.P ---  <C> para Preço Custo");

TEST_P(IncidenceRefusal, SaysWhyWhereAGestureStops)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Parameters parameters(engine);
    FormDriver form = parameters.open();
    form.type("Edit_TipIncid1", "X");
    // Clearing after typing keeps only the messages that leaving the field raises.
    parameters.scenario.messages().clear();
    switch (c.leaving) {
    case IncidenceLeaving::Tab: form.tab(); break;
    case IncidenceLeaving::PageClick: {
        // A real mouse click at the centre of tab 1, unlike showPage, goes through the tab bar as
        // a user gesture. The test then expects page 0 to still be current.
        QTabBar* tabs = form.find<QTabWidget>("Tb")->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        break;
    }
    case IncidenceLeaving::Terminar: form.click("BitTerminar"); break;
    }
    // Waiting lets the refusal and any message box finish before the state is checked.
    parameters.scenario.wait();
    EXPECT_EQ(parameters.scenario.messages().transcript(), c.transcript);
    // Whichever gesture was used, the form stays open on page 0 with focus in the refused field.
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(form.focused(), "Edit_TipIncid1");
    EXPECT_EQ(form.find<QTabWidget>("Tb")->currentIndex(), 0);
    EXPECT_EQ(form.statusPanel(0), IncidenceHint);
    const auto* panel = form.find<QLabel>("Panel0");
    ASSERT_NE(panel, nullptr);
    // The hint's "<P>" and "<C>" could be taken for tags. The label must therefore be plain text,
    // or AutoText whose text Qt::mightBeRichText does not detect as rich, so that the brackets
    // show as typed.
    EXPECT_TRUE(panel->textFormat() == Qt::PlainText
                || (panel->textFormat() == Qt::AutoText && !Qt::mightBeRichText(panel->text())))
        << "drawn as rich text";
    // The fixture stored 'P'; finding 'P' still there proves that the refused "X" was never saved.
    EXPECT_EQ(parameters.stored("TIPINCID1").toString(), "P");
}

INSTANTIATE_TEST_SUITE_P(
    Costing, IncidenceRefusal,
    ::testing::Combine(
        ::testing::Values(IncidenceCase{"Tab", IncidenceLeaving::Tab, {"<beep>"}},
                          IncidenceCase{"page click", IncidenceLeaving::PageClick, {"<beep>", IncidenceHint}},
                          IncidenceCase{"Terminar", IncidenceLeaving::Terminar, {"<beep>", IncidenceHint}}),
        ::testing::ValuesIn(engines())),
    caseName<IncidenceCase>);

// This holds the single-engine tests of the form; it is instantiated at the end of the file.
class ParametersForm : public ::testing::TestWithParam<Engine> {};

TEST_P(ParametersForm, ShowsTheNamesOfTheStockLinkOnItsPage)
{
    SKIP_WITHOUT(GetParam());
    Parameters parameters(GetParam());
    FormDriver form = parameters.open();
    // Status panel 1 must show the session state's WMarca as it stands.
    EXPECT_EQ(form.statusPanel(1), parameters.session.state().WMarca);
    // Page 2 holds the stock link. Each label there shows the name of the code the fixture stored:
    // transactions 10 and 20, and warehouses 1 and 2.
    showPage(form, 2);
    EXPECT_EQ(form.text("Label_TrsEnt"), "Entrada de Fabrico");
    EXPECT_EQ(form.text("Label_TrsSai"), "Consumo de Fabrico");
    EXPECT_EQ(form.text("Label_ArmEnt"), "Produto Acabado");
    EXPECT_EQ(form.text("Label_ArmSai"), "Matérias Primas");
}

TEST_P(ParametersForm, CreatesTheMissingRowEmpty)
{
    SKIP_WITHOUT(GetParam());
    Parameters parameters(GetParam());
    // Deleting the fixture's row leaves none, so opening the form has to create one.
    parameters.session.application()->exec("DELETE FROM ORCPARGER");
    FormDriver form = parameters.open();
    // The row is created silently and exactly once. TIPOORCAM is null rather than the deleted
    // row's '1', so the new row starts empty, and the dataset is left in Edit state.
    EXPECT_TRUE(parameters.scenario.messages().transcript().isEmpty());
    EXPECT_EQ(parameters.session.application()->scalar("SELECT COUNT(*) FROM ORCPARGER").toInt(), 1);
    EXPECT_TRUE(parameters.stored("TIPOORCAM").isNull());
    EXPECT_EQ(form.text("Edit_Transporte"), "");
    EXPECT_EQ(parameters.session.dataset("ZURIVAVEZA.ORCPARGER").state(), kv::db::DatasetState::Edit);
}

TEST_P(ParametersForm, WithoutRightsTheRowIsOnlyShown)
{
    SKIP_WITHOUT(GetParam());
    Parameters parameters(GetParam(), false);
    FormDriver form = parameters.open();
    // Without the grant, "INVALID KEY" is the only message raised on opening.
    EXPECT_EQ(parameters.scenario.messages().transcript(), QStringList{"INVALID KEY"});
    // The body panel and Terminar are both disabled, yet the stored transport is still shown.
    EXPECT_FALSE(form.isEnabled("Body/Panel1"));
    EXPECT_FALSE(form.isEnabled("BitTerminar"));
    EXPECT_EQ(form.text("Edit_Transporte"), "Por nossa conta");
}

struct CloseCase {
    const char* label;
    bool terminar;
    QString stored;
};

class ParametersClose : public ::testing::TestWithParam<std::tuple<CloseCase, Engine>> {};

TEST_P(ParametersClose, SavesOnlyThroughTerminar)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Parameters parameters(engine);
    FormDriver form = parameters.open();
    form.type("Edit_Transporte", "Cliente levanta");
    // Terminar stores the typed transport, while the close box leaves the fixture's 'Por nossa
    // conta'.
    if (c.terminar)
        form.click("BitTerminar");
    else
        form.close();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(parameters.stored("TRANSPORTE").toString(), c.stored);
    // Either way of closing also closes the form's dataset.
    EXPECT_FALSE(parameters.session.dataset("ZURIVAVEZA.ORCPARGER").isOpen());
}

INSTANTIATE_TEST_SUITE_P(Costing, ParametersClose,
                         ::testing::Combine(::testing::Values(CloseCase{"Terminar", true, "Cliente levanta"},
                                                              CloseCase{"close box", false, "Por nossa conta"}),
                                            ::testing::ValuesIn(engines())),
                         caseName<CloseCase>);

// While the form is open another workstation numbers a quote and types a
// production-order series; Terminar writes the user's change and keeps them.
TEST_P(ParametersForm, TerminarKeepsTheCountersRaisedElsewhere)
{
    SKIP_WITHOUT(GetParam());
    Parameters parameters(GetParam());
    FormDriver form = parameters.open();
    auto other = parameters.session.application();
    // Another connection raises the quote counter from 1250 to 1251 and the order series from 830
    // to 831 after the form has read them.
    other->exec("UPDATE ORCPARGER SET ORCNRO1 = 1251, OFNRO1 = 831 WHERE CODIGO = 1");
    form.type("Edit_Transporte", "Cliente levanta");
    showPage(form, 1);
    // ORCNRO2 is raised here from the 40 the form read to 45, a change that conflicts with
    // nothing.
    form.type("Edit_OrcNro2", "45");
    form.click("BitTerminar");
    // On failure, the last message's text is streamed so it can be seen.
    EXPECT_TRUE(parameters.scenario.messages().transcript().isEmpty())
        << parameters.scenario.messages().lastText().toStdString();
    EXPECT_FALSE(form.isOpen());
    // The counters raised elsewhere keep their new values, while the two columns changed here are
    // written.
    EXPECT_EQ(parameters.stored("ORCNRO1").toInt(), 1251);
    EXPECT_EQ(parameters.stored("OFNRO1").toInt(), 831);
    EXPECT_EQ(parameters.stored("ORCNRO2").toInt(), 45);
    EXPECT_EQ(parameters.stored("TRANSPORTE").toString(), "Cliente levanta");
}

// The user typed a quote number that another workstation has meanwhile
// passed: the higher number stays, and Terminar says so.
TEST_P(ParametersForm, TerminarTellsOfACounterPassedElsewhere)
{
    SKIP_WITHOUT(GetParam());
    Parameters parameters(GetParam());
    FormDriver form = parameters.open();
    // The other workstation moves ORCNRO2 from 40 to 60, past the 45 that the user then types.
    parameters.session.application()->exec("UPDATE ORCPARGER SET ORCNRO2 = 60 WHERE CODIGO = 1");
    showPage(form, 1);
    form.type("Edit_OrcNro2", "45");
    form.click("BitTerminar");
    EXPECT_EQ(parameters.scenario.messages().transcript(),
              QStringList{"Outro posto de trabalho já deu o número 60 do contador ORCNRO2: o contador fica em 60 "
                          "e não em 45."});
    EXPECT_FALSE(form.isOpen());
    // Passing a counter is reported, but it does not stop the save: the form closes and 60 stays.
    EXPECT_EQ(parameters.stored("ORCNRO2").toInt(), 60);
}

// Another workstation changed the transport since the form read it:
// Terminar writes nothing over it and says what that workstation stored; the
// form stays open as typed, and opened again it reads the row as stored.
TEST_P(ParametersForm, TerminarNeverWritesOverAChangeMadeElsewhere)
{
    SKIP_WITHOUT(GetParam());
    Parameters parameters(GetParam());
    FormDriver form = parameters.open();
    // TRANSPORTE is changed elsewhere, and the user then types a different value, so the two
    // changes conflict.
    parameters.session.application()->exec("UPDATE ORCPARGER SET TRANSPORTE = 'Cliente levanta' WHERE CODIGO = 1");
    form.type("Edit_Transporte", "Por conta do cliente");
    showPage(form, 1);
    form.type("Edit_OrcNro2", "45");
    form.click("BitTerminar");
    EXPECT_EQ(parameters.scenario.messages().transcript(),
              (QStringList{"<beep>", "OS PARÂMETROS GERAIS FORAM ALTERADOS NOUTRO POSTO !!!\n"
                                     "Gravado no outro posto : Transporte Cliente levanta\n"
                                     "Nada foi gravado neste posto. Feche a janela e abra-a de novo para os ler "
                                     "como estão gravados."}));
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(form.text("Edit_Transporte"), "Por conta do cliente");
    EXPECT_EQ(parameters.stored("TRANSPORTE").toString(), "Cliente levanta");
    // ORCNRO2 is still 40, so nothing from this save was written, not even the counter that had no
    // conflict.
    EXPECT_EQ(parameters.stored("ORCNRO2").toInt(), 40);

    // Reopening reads the row afresh and shows the other workstation's value.
    form.close();
    FormDriver again = parameters.open();
    EXPECT_EQ(again.text("Edit_Transporte"), "Cliente levanta");
}

// One column changed both here and elsewhere: the field to change on its page, the SQL value
// stored elsewhere, and the caption and value the message must give.
struct ElsewhereCase {
    const char* label;
    int page;
    QString field;
    QString typed; // a check box is clicked instead
    QString column;
    QString elsewhere; // what the other workstation stores, as SQL
    QString told; // how the message names the column and what it stored
};

class ChangedElsewhere : public ::testing::TestWithParam<std::tuple<ElsewhereCase, Engine>> {};

// A column the user changed that another workstation changed meanwhile is
// named by what the form shows for it: its box, its caption and its line.
TEST_P(ChangedElsewhere, TerminarNamesTheColumnAsThePageShowsIt)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    Parameters parameters(engine);
    FormDriver form = parameters.open();
    // Both the column and its value are spliced into the SQL. String values therefore carry their
    // own quotes, and NULL is passed bare.
    parameters.session.application()->exec(
        QStringLiteral("UPDATE ORCPARGER SET %1 = %2 WHERE CODIGO = 1").arg(c.column, c.elsewhere));
    showPage(form, c.page);
    // A "Check_" field is toggled by a click, and its `typed` is left empty.
    if (c.field.startsWith("Check_"))
        form.click(c.field);
    else
        form.type(c.field, c.typed);
    form.click("BitTerminar");
    // The message names the column by the page's wording (box, caption and line) followed by the
    // stored value. For example, 4.5 shows as "4,5" and NULL as "(vazio)".
    EXPECT_EQ(parameters.scenario.messages().transcript(),
              (QStringList{"<beep>",
                           "OS PARÂMETROS GERAIS FORAM ALTERADOS NOUTRO POSTO !!!\nGravado no outro posto : " + c.told
                               + "\nNada foi gravado neste posto. Feche a janela e abra-a de novo para os "
                                 "ler como estão gravados."}));
    EXPECT_TRUE(form.isOpen());
}

// Emptying Edit_TrsEnt, which held 10, still counts as a change here, and it conflicts with the 30
// stored elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Costing, ChangedElsewhere,
    ::testing::Combine(
        ::testing::Values(
            ElsewhereCase{"payment line", 0, "Edit_CndPgt2", "30 dias", "CNDPGT2", "'60 dias'",
                          "Condições Pagamento 2 60 dias"},
            ElsewhereCase{"commercial cost percentage", 0, "Edit_Comissao1", "5", "COMISSAO1", "4.5",
                          "Custos Comerciais ( % ) 1 4,5"},
            ElsewhereCase{"incidence emptied elsewhere", 0, "Edit_TipIncid1", "C", "TIPINCID1", "NULL",
                          "Custos Comerciais Incidência 1 (vazio)"},
            ElsewhereCase{"subsidiary materials", 0, "Check_CompS1", "", "COMPS1", "'N'", "Matérias Subsidiárias N"},
            ElsewhereCase{"department", 0, "Edit_Depart", "Compras", "DEPARTAMENTO", "'Manutenção'",
                          "Departamento Manutenção"},
            ElsewhereCase{"order copies", 1, "Edit_OfVia8", "2", "OFVIA8", "'3'", "Vias do O.Fabrico 8 3"},
            // Nothing gives production orders these numbers: a series is
            // only typed, so one typed elsewhere is not a counter raised.
            ElsewhereCase{"order series typed higher here", 1, "Edit_OfNro2", "26", "OFNRO2", "1",
                          "Ordens de Fabrico Séries 2 1"},
            ElsewhereCase{"order series typed lower here", 1, "Edit_OfNro1", "5", "OFNRO1", "900",
                          "Ordens de Fabrico Séries 1 900"},
            ElsewhereCase{"order print type", 1, "Edit_TipoOrdFab", "A", "TIPOORDFAB", "'B'",
                          "Ordens de Fabrico Tipo Impressão B"},
            ElsewhereCase{"print page", 1, "Check_PrintPag2", "", "PRINTPAG2", "'N'", "Páginas de Impressão 2 N"},
            ElsewhereCase{"raw material warehouse", 2, "Edit_ArmSai", "1", "ARM_SAIDA", "3", "Matéria Prima Armazém 3"},
            ElsewhereCase{"finished goods transaction", 2, "Edit_TrsEnt", "", "TRS_ENTRADA", "30",
                          "Produto Acabado Cod. Transacção 30"}),
        ::testing::ValuesIn(engines())),
    caseName<ElsewhereCase>);

TEST_P(ParametersForm, LookupsTakeTheRowChosenWithOkAndNothingOnCancel)
{
    SKIP_WITHOUT(GetParam());
    Parameters parameters(GetParam());
    FormDriver form = parameters.open();
    form.focus("Edit_Depart");
    // Focusing the department field puts its lookup hint in status panel 0.
    EXPECT_EQ(form.statusPanel(0), "Tecla <INS> Localizar Departamento");
    // The value is kept so that the cancelled lookup can be shown to have left it unchanged.
    const QString before = form.text("Edit_Depart");
    // This handler answers the lookup that Insert opens: it picks grid row 1 and then cancels.
    parameters.scenario.onDialog([](FormDriver& dialog) {
        dialog.clickRow("Grid", 1);
        dialog.click("CancelBtn");
    });
    // Insert opens the lookup, and waiting lets the handler run before the field is read.
    form.insert();
    parameters.scenario.wait();
    EXPECT_EQ(form.text("Edit_Depart"), before);
    // The same row is chosen again, this time with OK.
    parameters.scenario.onDialog([](FormDriver& dialog) {
        dialog.clickRow("Grid", 1);
        dialog.click("OKBtn");
    });
    form.insert();
    parameters.scenario.wait();
    EXPECT_EQ(form.text("Edit_Depart"), "Manutenção");

    showPage(form, 2);
    form.focus("Edit_ArmEnt");
    parameters.scenario.onDialog([](FormDriver& dialog) {
        dialog.clickRow("Grid", 1);
        dialog.click("OKBtn");
    });
    form.insert();
    parameters.scenario.wait();
    // The warehouse chosen is 2, and its name label follows the new code.
    EXPECT_EQ(form.text("Edit_ArmEnt"), "2");
    EXPECT_EQ(form.text("Label_ArmEnt"), "Matérias Primas");
    // Terminar writes the values both lookups took.
    form.click("BitTerminar");
    EXPECT_EQ(parameters.stored("DEPARTAMENTO").toString(), "Manutenção");
    EXPECT_EQ(parameters.stored("ARM_ENTRADA").toInt(), 2);
}

// engineTestName names each instance after its engine.
INSTANTIATE_TEST_SUITE_P(Costing, ParametersForm, ::testing::ValuesIn(engines()), kv::test::engineTestName);

} // namespace
