// A salesman's monthly objectives: the rules of leaving each field, F1 and
// Insert, the import, the buttons and what a saved row holds.
#include "commercial/SalesForce.h"

#include "commercial/forms/SalesObjectivesForm.h"
#include "platform/db/Connection.h"
#include "platform/text/NumberText.h"
#include "support/LayoutCheck.h"
#include "support/ScriptedMessages.h"
#include "support/TableRows.h"

using namespace kv::commercial;
using namespace kv::commercial::test;
using kv::test::FormDriver;

namespace {

// Message a tier gets when its objective is not above the tier below it; the transcripts list it
// as it stands, while every other expected message goes through refused().
const QString NotRising = QStringLiteral("O VALOR DO OBJECTIVO TERÁ DE SER SUPERIOR AO ANTERIOR");

// Salesman 2 "Sofia" has this year's row: January's first tier 500 at rate 2.
struct Objectives : SalesForce {
    // Every test starts with one stored row, Sofia's for the working year, so rows() reads 1
    // before anything is saved. Salesman 1, Rui, has no row and opens on an empty form.
    explicit Objectives(Engine engine) : SalesForce(engine)
    {
        kv::test::insertRows(*session.invoicing(), "VENDEDORES", {"CODIGO", "NOME"}, {{2, "Sofia"}});
        // January's first tier 500 at rate code 2; the tests expect rate 2 to show as 5,00 and
        // rate 1 as 2,50.
        kv::test::insertRows(*session.invoicing(), "VNDQUOTAS", {"ANO", "CODIGO", "NOME", "VAL1MES1", "COM1MES1"},
                             {{session.state().WAno, 2, "Sofia", 500.0, 2}});
    }

    // Settles before returning so the form's loading and first focus are done; tests check focus
    // and field texts straight after opening.
    FormDriver open(int salesman, const QString& name)
    {
        FormDriver form = scenario.show(new SalesObjectivesForm(session.context(), salesman, name));
        scenario.settle();
        return form;
    }

    // The column name is spliced in with arg() because it picks the column, while year and
    // salesman are bound. The tests read a null result both as a null column and as no row at all,
    // as after the delete in the changed-elsewhere cases.
    QVariant stored(const char* column, int salesman = 1)
    {
        return value(
            QStringLiteral("SELECT %1 FROM VNDQUOTAS WHERE ANO = :ANO AND CODIGO = :CODIGO").arg(QLatin1String(column)),
            {{"ANO", session.state().WAno}, {"CODIGO", salesman}});
    }

    // Counts the whole table, whatever the year or salesman, so a row Rui never saved keeps it at
    // 1.
    int rows() { return count(QStringLiteral("SELECT COUNT(*) FROM VNDQUOTAS")); }
};

// January's first tier 100 at rate 1, left from its rate code without a
// check that moves the focus: the form is ready for any field.
void fillJanuary(FormDriver& form)
{
    form.type("Edit_Val1Mes1", "100");
    // Enter leaves the objective, so its checks run and the focus moves to the rate code.
    form.enter();
    // The rate is typed but not left. Its check never runs and its percentage label stays empty
    // until something leaves the field.
    form.type("Edit_Com1Mes1", "1");
}

// ------------------------------------------------------------------ leaving the fields

struct RuleCase {
    const char* label;
    // Each field is typed in by moving to it, which leaves the one before and runs that one's
    // rule. The test leaves the last field with Enter.
    std::vector<std::pair<QString, QString>> typed; // after January; the last one left with Enter
    // Every message the scenario holds since the form opened, January's filling included, since
    // nothing clears it. An empty list means no message at all.
    QStringList transcript;
    QString focus;
    // Pairs of control name and expected text, checked after the last field is left.
    std::vector<std::pair<QString, QString>> shown; // control, text
};

class ObjectiveRule : public ::testing::TestWithParam<std::tuple<RuleCase, Engine>> {};

TEST_P(ObjectiveRule, IsAppliedOnLeavingTheField)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Objectives o(engine);
    FormDriver form = o.open(1, "Rui");
    fillJanuary(form);
    // Moved on by clicks: an empty objective left would send the focus to the next month.
    for (const auto& [field, text] : c.typed) {
        form.type(field, text);
        o.scenario.settle();
    }
    // Enter on the last typed field is what runs the rule this case tests.
    form.enter();
    o.scenario.settle();
    // A full match, so a case with no expected messages also fails on any extra warning.
    EXPECT_EQ(o.scenario.messages().transcript(), c.transcript);
    EXPECT_EQ(form.focused(), c.focus);
    for (const auto& [control, text] : c.shown)
        EXPECT_EQ(form.text(control), text) << control.toStdString();
}

// Three rising tiers for March, 100, 200 and 300, at rates 1, 2 and 1. The cases that change one
// tier after the others are filled start from these.
const std::vector<std::pair<QString, QString>> MarchThreeTiers = {{"Edit_Val1Mes3", "100"}, {"Edit_Com1Mes3", "1"},
                                                                  {"Edit_Val2Mes3", "200"}, {"Edit_Com2Mes3", "2"},
                                                                  {"Edit_Val3Mes3", "300"}, {"Edit_Com3Mes3", "1"}};

// Takes the extra pairs by value and appends them after March's tiers, so the last of them is the
// field left with Enter.
std::vector<std::pair<QString, QString>> afterMarch(std::vector<std::pair<QString, QString>> more)
{
    std::vector<std::pair<QString, QString>> typed = MarchThreeTiers;
    typed.insert(typed.end(), more.begin(), more.end());
    return typed;
}

// Worked examples. With March at 100, 200 and 300, raising tier 2 to 400 passes because only tier
// 1 below it is compared. Emptying tier 2 zeroes tiers 2 and 3 and their rates, blanks their
// percentages, keeps tier 1 at 100,00 with 2,50, and moves the focus to April. Typing "0" in tier
// 1 counts as emptying the month. Emptying December's first tier sends the focus to January. Rate
// 2 shows 5,00 and the focus moves to tier 2.
INSTANTIATE_TEST_SUITE_P(
    SalesForce, ObjectiveRule,
    ::testing::Combine(
        ::testing::Values(
            RuleCase{"tier equal to the one below",
                     {{"Edit_Val1Mes3", "100"}, {"Edit_Com1Mes3", "1"}, {"Edit_Val2Mes3", "100"}},
                     {NotRising},
                     "Edit_Val2Mes3",
                     {}},
            RuleCase{"tier above the one below",
                     {{"Edit_Val1Mes3", "100"}, {"Edit_Com1Mes3", "1"}, {"Edit_Val2Mes3", "150"}},
                     {},
                     "Edit_Com2Mes3",
                     {}},
            RuleCase{"tier over an empty one", {{"Edit_Val2Mes3", "50"}}, {}, "Edit_Com2Mes3", {}},
            // Each tier is compared only with the one below it.
            RuleCase{
                "tier raised above the one over it", afterMarch({{"Edit_Val2Mes3", "400"}}), {}, "Edit_Com2Mes3", {}},
            RuleCase{"tier emptied clears those above",
                     afterMarch({{"Edit_Val2Mes3", ""}}),
                     {},
                     "Edit_Val1Mes4",
                     {{"Edit_Val1Mes3", "100,00"},
                      {"Edit_Val2Mes3", "0,00"},
                      {"Edit_Com2Mes3", "0"},
                      {"Edit_Val3Mes3", "0,00"},
                      {"Edit_Com3Mes3", "0"},
                      {"Label_Prc2Mes3", ""},
                      {"Label_Prc1Mes3", "2,50"}}},
            RuleCase{"first tier emptied clears the month",
                     afterMarch({{"Edit_Val1Mes3", "0"}}),
                     {},
                     "Edit_Val1Mes4",
                     {{"Edit_Val1Mes3", "0,00"}, {"Edit_Com1Mes3", "0"}, {"Label_Prc1Mes3", ""}}},
            RuleCase{
                "December wraps to January", {{"Edit_Val1Mes12", ""}}, {}, "Edit_Val1Mes1", {{"Edit_Com4Mes12", "0"}}},
            RuleCase{"rate empty",
                     {{"Edit_Val1Mes3", "100"}, {"Edit_Com1Mes3", ""}},
                     refused("Insira o Código de Comissão para este Objectivo de Vendas"),
                     "Edit_Com1Mes3",
                     {}},
            RuleCase{"rate zero",
                     {{"Edit_Val1Mes3", "100"}, {"Edit_Com1Mes3", "0"}},
                     refused("Insira o Código de Comissão para este Objectivo de Vendas"),
                     "Edit_Com1Mes3",
                     {}},
            RuleCase{"rate unknown",
                     {{"Edit_Val1Mes3", "100"}, {"Edit_Com1Mes3", "9"}},
                     refused("Código de Comissão Inexistente !!!"),
                     "Edit_Com1Mes3",
                     {}},
            RuleCase{"rate with its percentage",
                     {{"Edit_Val1Mes3", "100"}, {"Edit_Com1Mes3", "2"}},
                     {},
                     "Edit_Val2Mes3",
                     {{"Label_Prc1Mes3", "5,00"}}},
            RuleCase{"objective that is no number",
                     {{"Edit_Val1Mes3", "1,2,3"}},
                     refused("«1,2,3» não é um número válido para \"Março, 1º Escalão\"."),
                     "Edit_Val1Mes3",
                     {}}),
        ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<RuleCase>);

class ObjectivesForm : public ::testing::TestWithParam<Engine> {};

TEST_P(ObjectivesForm, MonthLabelLightsUpUntilTheMonthIsCleared)
{
    KV_SKIP_WITHOUT(GetParam());
    Objectives o(GetParam());
    FormDriver form = o.open(1, "Rui");
    // Colour read before anything is typed; it is the colour the label must go back to.
    const QColor panel = form.colour("Label_Mes3");
    fillJanuary(form);
    form.type("Edit_Val1Mes3", "100");
    o.scenario.settle();
    EXPECT_NE(form.colour("Label_Mes3"), panel);
    form.enter();
    form.type("Edit_Com1Mes3", "1");
    o.scenario.settle();
    EXPECT_NE(form.colour("Label_Mes3"), panel);
    // Emptying the first tier and leaving it clears the month, and with it the highlight.
    form.type("Edit_Val1Mes3", "");
    form.enter();
    o.scenario.settle();
    EXPECT_EQ(form.colour("Label_Mes3"), panel);
}

TEST_P(ObjectivesForm, RepeatsThePreviousMonthWithF1)
{
    KV_SKIP_WITHOUT(GetParam());
    Objectives o(GetParam());
    FormDriver form = o.open(1, "Rui");
    fillJanuary(form);
    // Leaving the first rate code here accepts rate 1, then the second tier, 40000, goes above
    // 100.
    form.enter();
    form.type("Edit_Val2Mes1", "40000");
    form.enter();
    form.type("Edit_Com2Mes1", "2");
    // Moving to February's first tier leaves January's second rate code, so January is complete
    // before F1.
    form.focus("Edit_Val1Mes2");
    o.scenario.settle();
    form.press(Qt::Key_F1);
    o.scenario.settle();
    // Amounts and percentages written as everywhere else: cents, thousands grouped.
    EXPECT_EQ(form.text("Edit_Val1Mes2"), "100,00");
    EXPECT_EQ(form.text("Edit_Val2Mes2"), "40.000,00");
    EXPECT_EQ(form.text("Edit_Com2Mes2"), "2");
    EXPECT_EQ(form.text("Label_Prc2Mes2"), "5,00");
    // January had no third tier, so February's stays empty rather than showing zero.
    EXPECT_EQ(form.text("Edit_Val3Mes2"), "");
}

// The lookup button this case presses and the text the focused rate code must then hold.
struct RateLookupCase {
    const char* label;
    const char* button;
    QString code;
};

class ObjectiveRateLookup : public ::testing::TestWithParam<std::tuple<RateLookupCase, Engine>> {};

// Insert fills the rate code the focus stands on; Cancel changes nothing.
TEST_P(ObjectiveRateLookup, FillsTheFocusedRateCode)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Objectives o(engine);
    FormDriver form = o.open(1, "Rui");
    fillJanuary(form);
    form.enter();
    form.type("Edit_Val2Mes1", "200");
    form.enter();
    o.scenario.settle();
    // Enter after a tier above the first moves the focus to that tier's rate code, the field
    // Insert works on.
    EXPECT_EQ(form.focused(), "Edit_Com2Mes1");
    o.scenario.onDialog([&](FormDriver& lookup) {
        // Types "2" in the lookup's search box, then presses this case's button.
        lookup.type("SearchText", "2");
        lookup.clickButton(c.button);
    });
    // Insert opens the rate lookup, and its handler runs while the lookup is shown.
    form.insert();
    o.scenario.settle();
    EXPECT_EQ(form.text("Edit_Com2Mes1"), c.code);
    // Only the focused field is filled: January's first rate code keeps the 1 typed before.
    EXPECT_EQ(form.text("Edit_Com1Mes1"), "1");
}

// Choosing fills the code searched for, "2"; cancelling leaves the field empty, as it was.
INSTANTIATE_TEST_SUITE_P(SalesForce, ObjectiveRateLookup,
                         ::testing::Combine(::testing::Values(RateLookupCase{"chosen", "OK", "2"},
                                                              RateLookupCase{"cancelled", "Cancelar", ""}),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<RateLookupCase>);

// ------------------------------------------------------------------ buttons

TEST_P(ObjectivesForm, NewRowIsNotKeptWithoutGravar)
{
    KV_SKIP_WITHOUT(GetParam());
    Objectives o(GetParam());
    FormDriver form = o.open(1, "Rui");
    // Rui has no stored row, so there is nothing to delete yet, and the form starts at January's
    // first tier.
    EXPECT_FALSE(form.isEnabled("BotDelete"));
    EXPECT_EQ(form.focused(), "Edit_Val1Mes1");
    fillJanuary(form);
    form.close();
    o.scenario.settle();
    // Only Sofia's row remains: closing without Gravar stored nothing for Rui.
    EXPECT_EQ(o.rows(), 1);
}

// Months never visited stay null; a cleared month stores 0 in its eight columns.
TEST_P(ObjectivesForm, GravarKeepsNullApartFromZero)
{
    KV_SKIP_WITHOUT(GetParam());
    Objectives o(GetParam());
    FormDriver form = o.open(1, "Rui");
    fillJanuary(form);
    // March is visited and emptied, which the save must tell apart from a month never touched.
    form.type("Edit_Val1Mes3", "");
    form.enter();
    o.scenario.settle();
    form.click("BotGravar");
    o.scenario.settle();
    EXPECT_TRUE(o.scenario.messages().transcript().isEmpty());
    // January's first tier and rate are stored as typed, although the rate was never left.
    EXPECT_DOUBLE_EQ(o.stored("VAL1MES1").toDouble(), 100.0);
    EXPECT_EQ(o.stored("COM1MES1").toInt(), 1);
    EXPECT_EQ(o.stored("NOME").toString(), "Rui");
    // January's second tier was never typed in, so it stays null instead of 0.
    EXPECT_TRUE(o.stored("VAL2MES1").isNull());
    // Four of March's eight columns are sampled, across tiers 1 and 4; each must hold 0, not null.
    for (const char* column : {"VAL1MES3", "COM1MES3", "VAL4MES3", "COM4MES3"}) {
        EXPECT_FALSE(o.stored(column).isNull()) << column;
        EXPECT_EQ(o.stored(column).toDouble(), 0.0) << column;
    }
    // May was never visited, so both its sampled columns stay null.
    EXPECT_TRUE(o.stored("VAL1MES5").isNull());
    EXPECT_TRUE(o.stored("COM1MES5").isNull());
    // Shown again as saved, now deletable.
    EXPECT_TRUE(form.isEnabled("BotDelete"));
    // After saving, the row is shown again with rate 1's percentage, which was empty while the
    // rate code was not left.
    EXPECT_EQ(form.text("Label_Prc1Mes1"), "2,50");
}

struct SaveCheckCase {
    const char* label;
    std::vector<std::pair<QString, QString>> typed; // the last one is not left
    // Every field but the last is left with Enter. The last one still holds the focus when Gravar
    // is pressed, so Gravar must check it itself.
    QStringList transcript;
    QString focus;
};

class ObjectivesSaveCheck : public ::testing::TestWithParam<std::tuple<SaveCheckCase, Engine>> {};

// "&Gravar" checks the whole row, the field still being typed in too.
TEST_P(ObjectivesSaveCheck, RefusesARowItsFieldsWouldRefuse)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Objectives o(engine);
    FormDriver form = o.open(1, "Rui");
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
        form.type(c.typed[i].first, c.typed[i].second);
        // No Enter after the last field, so the only check that can catch it is Gravar's.
        if (i + 1 < c.typed.size())
            form.enter();
        o.scenario.settle();
    }
    // Cleared so only the messages Gravar gives are compared.
    o.scenario.messages().clear();
    form.click("BotGravar");
    o.scenario.settle();
    EXPECT_EQ(o.scenario.messages().transcript(), c.transcript);
    EXPECT_EQ(form.focused(), c.focus);
    // Each refusal leaves Rui without a stored row, so the table still counts Sofia's row alone.
    EXPECT_EQ(o.rows(), 1);
}

// In the third case, tier 2 at 50 against tier 1 at 100 is still being typed when Gravar runs, and
// Gravar refuses it with the same message as leaving the field.
INSTANTIATE_TEST_SUITE_P(
    SalesForce, ObjectivesSaveCheck,
    ::testing::Combine(
        ::testing::Values(SaveCheckCase{"objective without a rate",
                                        {{"Edit_Val1Mes1", "100"}},
                                        refused("Insira o Código de Comissão para este Objectivo de Vendas"),
                                        "Edit_Com1Mes1"},
                          SaveCheckCase{"unknown rate",
                                        {{"Edit_Val1Mes1", "100"}, {"Edit_Com1Mes1", "9"}},
                                        refused("Código de Comissão Inexistente !!!"),
                                        "Edit_Com1Mes1"},
                          SaveCheckCase{"tier not rising",
                                        {{"Edit_Val1Mes1", "100"}, {"Edit_Com1Mes1", "1"}, {"Edit_Val2Mes1", "50"}},
                                        {NotRising},
                                        "Edit_Val2Mes1"}),
        ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<SaveCheckCase>);

// An objective or a rate typed with a letter in it is kept as typed, never
// read as the number before the letter nor as nothing: Tab and "&Gravar"
// refuse it by its caption and keep the focus there, and the close box, which
// stores nothing, leaves Sofia's January as stored.
enum class Leaving { Tab, Gravar, CloseBox };

struct TypedFigureCase {
    const char* label;
    const char* field;
    const char* typed;
    Leaving leaving;
    // Null means the close-box case: no message is expected and the form must be gone.
    const char* message; // none: the form closes
};

class ObjectiveTypedFigure : public ::testing::TestWithParam<std::tuple<TypedFigureCase, Engine>> {};

TEST_P(ObjectiveTypedFigure, IsRefusedAndNeverStored)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Objectives o(engine);
    // Sofia's stored January, 500 at rate 2, is what every case must find unchanged at the end.
    FormDriver form = o.open(2, "Sofia");
    const QString field = QLatin1String(c.field);
    form.type(field, QString::fromUtf8(c.typed));
    // The letter is kept in the text while it is typed, before any leaving runs.
    EXPECT_EQ(form.text(field), QString::fromUtf8(c.typed));
    // Cleared so the transcript holds only what the chosen way of leaving caused.
    o.scenario.messages().clear();
    switch (c.leaving) {
    case Leaving::Tab: form.tab(); break;
    case Leaving::Gravar: form.click("BotGravar"); break;
    case Leaving::CloseBox: form.close(); break;
    }
    o.scenario.settle();
    // When refused, the form stays open with the focus and the typed text both left as they were.
    if (c.message) {
        EXPECT_EQ(o.scenario.messages().transcript(), refused(c.message));
        EXPECT_TRUE(form.isOpen());
        EXPECT_EQ(form.focused(), field);
        EXPECT_EQ(form.text(field), QString::fromUtf8(c.typed));
    } else {
        EXPECT_FALSE(form.isOpen());
    }
    // Checked in every case, including the close box, which closes the form without storing.
    EXPECT_DOUBLE_EQ(o.stored("VAL1MES1", 2).toDouble(), 500.0);
    EXPECT_EQ(o.stored("COM1MES1", 2).toInt(), 2);
}

// Objectives are refused as no valid number, while rate codes are refused as no valid whole
// number, with "Comissão" put before the field's caption. The close box gets no message at all.
INSTANTIATE_TEST_SUITE_P(
    SalesForce, ObjectiveTypedFigure,
    ::testing::Combine(
        ::testing::Values(
            TypedFigureCase{"objective left by Tab", "Edit_Val1Mes1", "12a", Leaving::Tab,
                            "«12a» não é um número válido para \"Janeiro, 1º Escalão\"."},
            TypedFigureCase{"objective left by Gravar", "Edit_Val1Mes1", "x5", Leaving::Gravar,
                            "«x5» não é um número válido para \"Janeiro, 1º Escalão\"."},
            TypedFigureCase{"objective left by the close box", "Edit_Val1Mes1", "12a", Leaving::CloseBox, nullptr},
            TypedFigureCase{"rate left by Tab", "Edit_Com1Mes1", "x5", Leaving::Tab,
                            "«x5» não é um número inteiro válido para \"Comissão, Janeiro, 1º Escalão\"."},
            TypedFigureCase{"rate left by Gravar", "Edit_Com1Mes1", "12a", Leaving::Gravar,
                            "«12a» não é um número inteiro válido para \"Comissão, Janeiro, 1º Escalão\"."}),
        ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<TypedFigureCase>);

TEST_P(ObjectivesForm, CancelarShowsTheStoredRowAgain)
{
    KV_SKIP_WITHOUT(GetParam());
    Objectives o(GetParam());
    FormDriver form = o.open(2, "Sofia");
    // Sofia's stored rate 2 is shown with its 5,00 percentage as soon as the form opens.
    EXPECT_EQ(form.text("Label_Prc1Mes1"), "5,00");
    // Typed but not left; Cancelar must throw it away without it being checked.
    form.type("Edit_Val1Mes1", "900");
    form.click("BotCancelar");
    o.scenario.settle();
    // The stored 500 shows again, formatted with cents.
    EXPECT_EQ(form.text("Edit_Val1Mes1"), "500,00");
    EXPECT_DOUBLE_EQ(o.stored("VAL1MES1", 2).toDouble(), 500.0);
}

TEST_P(ObjectivesForm, EliminarDeletesWithoutAQuestion)
{
    KV_SKIP_WITHOUT(GetParam());
    Objectives o(GetParam());
    FormDriver form = o.open(2, "Sofia");
    EXPECT_TRUE(form.isEnabled("BotDelete"));
    // No question is scripted, and the empty transcript below shows none was asked.
    form.click("BotDelete");
    o.scenario.settle();
    EXPECT_EQ(o.rows(), 0);
    // The form is blanked, and with no stored row left the delete button turns off again.
    EXPECT_EQ(form.text("Edit_Val1Mes1"), "");
    EXPECT_FALSE(form.isEnabled("BotDelete"));
    EXPECT_TRUE(o.scenario.messages().transcript().isEmpty());
}

// Sofia's year with the focus in February's rate code, empty and never left:
// Gravar, Cancelar and Eliminar go through and the row shown again starts
// at January's first tier, nothing refused. Before, the rate code was
// checked as the focus left it, "Insira o Código..." said and the focus
// kept there, as if the button had been refused.
struct ReshownCase {
    const char* label;
    const char* button;
    // Rows expected afterwards: Gravar updates Sofia's row and Cancelar stores nothing, both
    // leaving 1, while Eliminar leaves 0.
    int rowsAfter;
};

class ObjectivesReshown : public ::testing::TestWithParam<std::tuple<ReshownCase, Engine>> {};

TEST_P(ObjectivesReshown, StartAtJanuaryWithNothingRefused)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Objectives o(engine);
    FormDriver form = o.open(2, "Sofia");
    // Focus put into February's empty rate code and never left before the button is pressed.
    form.focus("Edit_Com1Mes2");
    o.scenario.settle();
    // Cleared after the focus settles, so only what the button causes is compared.
    o.scenario.messages().clear();
    form.click(QString::fromLatin1(c.button));
    o.scenario.settle();
    EXPECT_EQ(o.scenario.messages().transcript(), QStringList{});
    EXPECT_EQ(form.focused(), "Edit_Val1Mes1");
    EXPECT_EQ(o.rows(), c.rowsAfter);
}

INSTANTIATE_TEST_SUITE_P(SalesForce, ObjectivesReshown,
                         ::testing::Combine(::testing::Values(ReshownCase{"Gravar", "BotGravar", 1},
                                                              ReshownCase{"Cancelar", "BotCancelar", 1},
                                                              ReshownCase{"Eliminar", "BotDelete", 0}),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<ReshownCase>);

// Sofia's year while it cannot be read (as with the server lost), at the
// opening or at a Cancelar: the error is told and Gravar refuses the empty
// grid shown, so the stored year stays; once the table is back, Cancelar
// reads it again and Gravar takes it. Before, the empty grid was saved over
// the stored year.
struct UnreadCase {
    const char* label;
    bool atOpening; // else at a Cancelar after a good opening
};

class ObjectivesUnread : public ::testing::TestWithParam<std::tuple<UnreadCase, Engine>> {};

TEST_P(ObjectivesUnread, AreNeverSavedOverTheStoredYear)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Objectives o(engine);
    kv::db::Connection& invoicing = *o.session.invoicing();
    // Renaming the table makes every read of VNDQUOTAS fail until it is renamed back.
    const auto away = [&] { invoicing.exec(QStringLiteral("ALTER TABLE VNDQUOTAS RENAME TO VNDQUOTAS_FORA")); };
    if (c.atOpening)
        away();
    FormDriver form = o.open(2, "Sofia");
    // In the Cancelar case the first read succeeds; the table goes only before Cancelar reads it
    // again.
    if (!c.atOpening) {
        ASSERT_EQ(form.text("Edit_Val1Mes1"), "500,00");
        away();
        form.click("BotCancelar");
        o.scenario.settle();
    }
    // The table is back before anything is checked, so a refused save below comes from the form,
    // not from the missing table.
    invoicing.exec(QStringLiteral("ALTER TABLE VNDQUOTAS_FORA RENAME TO VNDQUOTAS"));
    // The failed read must be told to the user by some message.
    EXPECT_FALSE(o.scenario.messages().transcript().isEmpty());
    EXPECT_FALSE(form.isEnabled("BotGravar"));
    // The Alt+G shortcut is tried as well, so a save started from the keyboard must not store the
    // empty grid either.
    form.press(Qt::Key_G, Qt::AltModifier);
    o.scenario.settle();
    // Still 500 at rate 2: nothing was written over the stored year.
    EXPECT_DOUBLE_EQ(o.stored("VAL1MES1", 2).toDouble(), 500.0);
    EXPECT_EQ(o.stored("COM1MES1", 2).toInt(), 2);

    // With the table back, Cancelar reads the year and Gravar is enabled again.
    form.click("BotCancelar");
    o.scenario.settle();
    EXPECT_EQ(form.text("Edit_Val1Mes1"), "500,00");
    ASSERT_TRUE(form.isEnabled("BotGravar"));
    form.type("Edit_Val1Mes2", "700");
    // Typed but not left; Gravar checks it and stores it.
    form.type("Edit_Com1Mes2", "1");
    form.click("BotGravar");
    o.scenario.settle();
    EXPECT_DOUBLE_EQ(o.stored("VAL1MES2", 2).toDouble(), 700.0);
    // February's 700 is added while January keeps its 500, so the row was updated and not replaced
    // by a blank one.
    EXPECT_DOUBLE_EQ(o.stored("VAL1MES1", 2).toDouble(), 500.0);
}

INSTANTIATE_TEST_SUITE_P(SalesForce, ObjectivesUnread,
                         ::testing::Combine(::testing::Values(UnreadCase{"atOpening", true},
                                                              UnreadCase{"atCancelar", false}),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<UnreadCase>);

// Another workstation stores the year (or deletes it) while the form shows
// it: Gravar writes nothing over it and says so; the year read again, Gravar
// takes the row. Before, the later save won silently.
struct ElsewhereCase {
    const char* label;
    int salesman;
    // Run as another workstation's statement, with :ANO bound to the working year.
    const char* change; // the other workstation's statement; :ANO the working year
    // Expected message, with %1 filled by the working year before it is looked for.
    QString told;
    double kept; // VAL1MES1 the other stored, kept by the save after Cancelar; 0: none
};

class ObjectivesChangedElsewhere : public ::testing::TestWithParam<std::tuple<ElsewhereCase, Engine>> {};

TEST_P(ObjectivesChangedElsewhere, AreNeverSavedOver)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Objectives o(engine);
    // Sofia, salesman 2, already has a stored row; Rui, salesman 1, does not.
    FormDriver form = o.open(c.salesman, c.salesman == 2 ? "Sofia" : "Rui");
    const kv::db::Params year{{"ANO", o.session.state().WAno}};
    // The change is made after the form has read the year, so the form still shows the earlier
    // state.
    o.session.invoicing()->exec(QString::fromUtf8(c.change), year);
    form.type("Edit_Val1Mes2", "700");
    form.type("Edit_Com1Mes2", "1");
    form.click("BotGravar");
    o.scenario.settle();
    EXPECT_TRUE(o.scenario.messages().transcript().contains(c.told.arg(o.session.state().WAno)))
        << o.scenario.messages().transcript().join(" | ").toStdString();
    // Null here covers both a changed row without February and a row that no longer exists.
    EXPECT_TRUE(o.stored("VAL1MES2", c.salesman).isNull());

    // Closing and opening again gives a form that reads the year as the other workstation left it.
    form.close();
    o.scenario.settle();
    FormDriver again = o.open(c.salesman, c.salesman == 2 ? "Sofia" : "Rui");
    again.type("Edit_Val1Mes2", "700");
    again.type("Edit_Com1Mes2", "1");
    again.click("BotGravar");
    o.scenario.settle();
    EXPECT_DOUBLE_EQ(o.stored("VAL1MES2", c.salesman).toDouble(), 700.0)
        << o.scenario.messages().transcript().join(" | ").toStdString();
    // The other workstation's January survives the new save: 800 after the change, 300 after Rui's
    // row was stored first.
    EXPECT_DOUBLE_EQ(o.stored("VAL1MES1", c.salesman).toDouble(), c.kept);
}

// In the changed case the message names the column and the value the other workstation stored,
// VAL1MES1 800. The storedFirst case has another workstation insert Rui's first row while his form
// shows it as new.
INSTANTIATE_TEST_SUITE_P(
    SalesForce, ObjectivesChangedElsewhere,
    ::testing::Combine(
        ::testing::Values(
            ElsewhereCase{"changed", 2, "UPDATE VNDQUOTAS SET VAL1MES1 = 800 WHERE ANO = :ANO AND CODIGO = 2",
                          "Os objectivos do vendedor 2 para o ano %1 foram alterados noutro posto.\nGravado no "
                          "outro posto : VAL1MES1 800\nNada foi gravado neste posto. Cancele para os ler como estão "
                          "gravados.",
                          800},
            ElsewhereCase{"deleted", 2, "DELETE FROM VNDQUOTAS WHERE ANO = :ANO AND CODIGO = 2",
                          "Os objectivos do vendedor 2 para o ano %1 foram eliminados noutro posto.\nNada foi "
                          "gravado neste posto. Cancele para os ler como estão gravados.",
                          0},
            ElsewhereCase{
                "storedFirst", 1,
                "INSERT INTO VNDQUOTAS (ANO, CODIGO, NOME, VAL1MES1, COM1MES1) VALUES (:ANO, 1, 'Rui', 300, 1)",
                "Os objectivos do vendedor 1 para o ano %1 foram gravados noutro posto.\nNada foi "
                "gravado neste posto. Cancele para os ler como estão gravados.",
                300}),
        ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<ElsewhereCase>);

struct ImportCase {
    const char* label;
    const char* button;
    QString january;
    // Expected January objective and percentage after the import dialog is closed.
    QString percent;
};

class ObjectivesImport : public ::testing::TestWithParam<std::tuple<ImportCase, Engine>> {};

// The import replaces every pair and keeps the salesman's own name; Cancel changes nothing.
TEST_P(ObjectivesImport, TakesAnotherSalesmansYear)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Objectives o(engine);
    FormDriver form = o.open(1, "Rui");
    fillJanuary(form);
    o.scenario.settle();
    o.scenario.onDialog([&](FormDriver& list) {
        // With only Sofia's year stored, the list must hold a single row.
        EXPECT_EQ(list.gridRowCount("Grid"), 1);
        list.clickButton(c.button);
    });
    form.click("BotImportar");
    o.scenario.settle();
    // Cancelled leaves Rui's "100" exactly as typed. Its percentage stays empty because
    // fillJanuary never leaves the rate code.
    EXPECT_EQ(form.text("Edit_Val1Mes1"), c.january);
    EXPECT_EQ(form.text("Label_Prc1Mes1"), c.percent);
    form.click("BotGravar");
    o.scenario.settle();
    // The salesman's own name is stored even when another salesman's year was imported.
    EXPECT_EQ(o.stored("NOME").toString(), "Rui");
    // "500,00" parses to 500 and "100" to 100. The -1 fallback makes an expected text that cannot
    // be parsed fail instead of matching 0.
    EXPECT_DOUBLE_EQ(o.stored("VAL1MES1").toDouble(), kv::text::parseNumber(c.january).value_or(-1));
}

INSTANTIATE_TEST_SUITE_P(SalesForce, ObjectivesImport,
                         ::testing::Combine(::testing::Values(ImportCase{"chosen", "OK", "500,00", "5,00"},
                                                              ImportCase{"cancelled", "Cancelar", "100", ""}),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<ImportCase>);

TEST_P(ObjectivesForm, ImportWithoutOtherSalesmenChangesNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    Objectives o(GetParam());
    FormDriver form = o.open(2, "Sofia");
    // OK is pressed if any list shows, but Sofia's is the only year stored, so there is nothing to
    // import.
    o.scenario.onDialog([](FormDriver& list) { list.clickButton("OK"); });
    form.click("BotImportar");
    o.scenario.settle();
    EXPECT_EQ(form.text("Edit_Val1Mes1"), "500,00");
}

// Not in the registry (the salesmen file creates it), so checked here.
TEST_P(ObjectivesForm, FitsTheSmallestScreen)
{
    KV_SKIP_WITHOUT(GetParam());
    Objectives o(GetParam());
    // Built directly, not through open(), so it can be placed on the small screen before it is
    // shown.
    auto* window = new SalesObjectivesForm(o.session.context(), 2, QStringLiteral("Sofia"));
    kv::test::placeOn(window, kv::test::screenOfSize(kv::test::smallScreen()));
    FormDriver form = o.scenario.show(window);
    o.scenario.settle();
    const QStringList faults = kv::test::layoutFaults(window);
    // Each layout fault found goes into the failure message, one per line.
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    const QString pictures = qEnvironmentVariable("KV_SCREENS_DIR");
    // Page pictures are saved only when KV_SCREENS_DIR names a directory.
    if (!pictures.isEmpty())
        kv::test::savePages(window, pictures, QStringLiteral("TFACF030b"));
}

KV_ENGINE_SUITE(ObjectivesForm);

} // namespace
