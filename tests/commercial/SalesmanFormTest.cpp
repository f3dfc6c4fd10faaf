// The commission rates and the salesmen file driven as a user would: keys,
// field checks with what they name and copy, the stamp of a change, the
// checks before an apply, the Insert lookups and the objectives' button.
#include "commercial/SalesForce.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "support/ScriptedMessages.h"

using namespace kv::commercial::test;
using kv::test::FormDriver;

namespace {

// ------------------------------------------------------------------ keys

struct KeyCase {
    // The label is passed to kv::test::caseName along with the case; none of the expectations
    // below read it.
    const char* label;
    // The form is the class given to scenario.open: TFACF004 holds the commission rates and
    // TFACF030 the salesmen in the cases below.
    const char* form;
    // The typed text goes into Edit_Codigo of a row just begun. It may be empty, out of range or
    // not a whole number such as 2,5.
    QString typed;
    // The transcript is compared whole, so an empty list asserts that no message and no beep was
    // recorded.
    QStringList transcript;
    // The control expected to hold the focus after Enter: the grid when the key is taken, the key
    // edit when the value is refused, and the next field when the key is free.
    QString focus;
};

// Each key case runs once per engine, crossed with kv::test::engines() by the Combine below.
class SalesKey : public ::testing::TestWithParam<std::tuple<KeyCase, Engine>> {};

TEST_P(SalesKey, IsCheckedWhenTheKeyEditIsLeft)
{
    // c is the key case and engine the database engine the SalesForce is built on.
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    SalesForce s(engine);
    FormDriver form = s.scenario.open(c.form);
    // A new row is begun first, so Enter checks the typed text as a new key; the click must come
    // before the typing.
    form.click("BotInserir");
    form.type("Edit_Codigo", c.typed);
    form.enter();
    // Every expectation is read only after settle, once leaving the key edit has been fully
    // processed.
    s.scenario.settle();
    EXPECT_EQ(s.scenario.messages().transcript(), c.transcript);
    EXPECT_EQ(form.focused(), c.focus);
}

// According to the expected messages, rates take 1 to 999 and salesmen 1 to 99999: 1000 is refused
// for a rate, while 99999 is accepted for a salesman.
INSTANTIATE_TEST_SUITE_P(
    SalesForce, SalesKey,
    ::testing::Combine(
        ::testing::Values(
            KeyCase{"rate taken", "TFACF004", "1", refused("CÓDIGO DE COMISSÃO JÁ EXISTE ... <ENTER>"), "DBGrid1"},
            KeyCase{"rate above its range", "TFACF004", "1000", refused("DIGITE DE [1] a [999]"), "Edit_Codigo"},
            KeyCase{"rate not a whole number", "TFACF004", "2,5", refused("DIGITE DE [1] a [999]"), "Edit_Codigo"},
            KeyCase{"rate free", "TFACF004", "7", {}, "Edit_PrcCom"},
            KeyCase{"salesman empty", "TFACF030", "", {Beep}, "Edit_Codigo"},
            KeyCase{"salesman zero", "TFACF030", "0", refused("Digite de [1] a [99999]"), "Edit_Codigo"},
            KeyCase{"salesman above its range", "TFACF030", "100000", refused("Digite de [1] a [99999]"),
                    "Edit_Codigo"},
            KeyCase{"salesman taken", "TFACF030", "1", refused("Vendedor já foi aberto ... <ENTER>"), "DBGrid1"},
            KeyCase{"salesman free", "TFACF030", "99999", {}, "Edit_Nome"}),
        ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<KeyCase>);

// Runs per engine through KV_ENGINE_SUITE further down.
class CommissionRates : public ::testing::TestWithParam<Engine> {};

TEST_P(CommissionRates, AreProposedFromTheLastCode)
{
    KV_SKIP_WITHOUT(GetParam());
    SalesForce s(GetParam());
    FormDriver form = s.scenario.open("TFACF004");
    form.click("BotInserir");
    s.scenario.settle();
    // With rates 1 and 2 in the data (the count of 2 below), the code proposed is the last code
    // plus one: 2 + 1 = 3.
    EXPECT_EQ(form.text("Edit_Codigo"), "3");
    // A duplicate leaves no new row behind.
    form.type("Edit_Codigo", "2");
    // Code 2 is taken, so Enter refuses it, and the row begun by BotInserir must not survive.
    form.enter();
    s.scenario.settle();
    // The count is taken only after close and settle, so a row still pending from the refused key
    // would already have been written.
    form.close();
    s.scenario.settle();
    // Still 2: codes 1 and 2, with nothing for the refused duplicate.
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM COMISSOES"), 2);
}

TEST_P(CommissionRates, CannotBeLeftWithoutAPercentage)
{
    KV_SKIP_WITHOUT(GetParam());
    SalesForce s(GetParam());
    FormDriver form = s.scenario.open("TFACF004");
    form.click("BotInserir");
    form.type("Edit_Codigo", "7");
    form.enter();
    // An empty percentage is the invalid value under test; Enter must refuse it and keep the focus
    // in the field.
    form.type("Edit_PrcCom", "");
    form.enter();
    s.scenario.settle();
    EXPECT_EQ(s.scenario.messages().transcript(), refused("% COMISSÃO INVÁLIDA INVÁLIDA ..."));
    EXPECT_EQ(form.focused(), "Edit_PrcCom");
    // The percentage is typed with a decimal comma; the stored PRCCOM must read 4.5.
    form.type("Edit_PrcCom", "4,5");
    form.enter();
    s.scenario.settle();
    // Leaving the percentage sends the focus to the grid, and row 7 is then found in the table
    // without closing the form.
    EXPECT_EQ(form.focused(), "DBGrid1");
    EXPECT_DOUBLE_EQ(s.value("SELECT PRCCOM FROM COMISSOES WHERE CODIGO = 7").toDouble(), 4.5);
}

// Without the right to insert nothing can be typed, and leaving the grid
// starts no edit: the grid keeps the focus.
TEST_P(CommissionRates, AreOnlyViewedWithoutTheRightToInsert)
{
    KV_SKIP_WITHOUT(GetParam());
    SalesForce s(GetParam());
    // With these three flags for Tabelas/Comissoes, insert, cancel and print are hidden while
    // Eliminar stays visible, as the checks below show.
    s.grant(QStringLiteral("Tabelas"), QStringLiteral("Comissoes"), QStringLiteral("N"), QStringLiteral("S"),
            QStringLiteral("N"));
    FormDriver form = s.scenario.open("TFACF004");
    s.scenario.settle();
    EXPECT_FALSE(form.isVisible("BotInserir"));
    EXPECT_FALSE(form.isVisible("BotCancelar"));
    EXPECT_FALSE(form.isVisible("BotPrint"));
    EXPECT_TRUE(form.isVisible("BotDelete"));
    EXPECT_FALSE(form.isEnabled("Edit_Codigo"));
    EXPECT_FALSE(form.isEnabled("Edit_PrcCom"));
    // The grid is focused directly and Enter is pressed on it, the path that otherwise opens the
    // current row for editing.
    form.focus("DBGrid1");
    form.enter();
    s.scenario.settle();
    EXPECT_EQ(form.focused(), "DBGrid1");
    // No message or beep accompanies the edit that was not started.
    EXPECT_TRUE(s.scenario.messages().transcript().isEmpty());
}

// A rate the salesmen still name is deleted all the same; the salesman then
// shows no percentage beside its code.
TEST_P(CommissionRates, StillNamedBySalesmenAreDeleted)
{
    KV_SKIP_WITHOUT(GetParam());
    SalesForce s(GetParam());
    FormDriver rates = s.scenario.open("TFACF004");
    // The confirmation answer is scripted before the click that raises the question.
    s.scenario.messages().answer(true);
    rates.click("BotDelete");
    s.scenario.settle();
    rates.close();
    s.scenario.settle();
    // Code 1 is gone even though salesman 1 still names it, as the salesmen file opened next
    // shows.
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM COMISSOES WHERE CODIGO = 1"), 0);
    FormDriver salesmen = s.scenario.open("TFACF030");
    s.scenario.settle();
    // The salesman keeps the deleted code 1 in Edit_Comissao; only the percentage, which comes
    // from the rate, is blank.
    EXPECT_EQ(salesmen.text("Edit_Comissao"), "1");
    EXPECT_EQ(salesmen.text("Edit_PrcCom"), "");
}

KV_ENGINE_SUITE(CommissionRates);

// ------------------------------------------------------------------ salesmen's fields

// The salesmen file with a new salesman 5 begun: the focus in his name.
FormDriver newSalesman(SalesForce& s)
{
    FormDriver form = s.scenario.open("TFACF030");
    form.click("BotInserir");
    // Salesman 5 is free in this data, so Enter accepts the key and, as in the "salesman free" key
    // case, moves the focus on.
    form.type("Edit_Codigo", "5");
    form.enter();
    s.scenario.settle();
    // The driver is returned after one settle; callers settle again before they read anything.
    return form;
}

struct FieldCase {
    const char* label;
    std::vector<std::pair<QString, QString>> typed; // after key 5 and the name; each left with Enter
    // Compared whole, so {Beep} means a single beep with no text.
    QStringList transcript;
    // The control expected to hold the focus after the last pair has been left.
    QString focus;
    std::vector<std::pair<QString, QString>> shown; // control, text
};

class SalesmanField : public ::testing::TestWithParam<std::tuple<FieldCase, Engine>> {};

TEST_P(SalesmanField, IsCheckedAndNamed)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    SalesForce s(engine);
    // Key 5 has already been accepted, so every case starts from the name field.
    FormDriver form = newSalesman(s);
    s.scenario.settle();
    // Pairs are typed, left with Enter and settled strictly in order; the name comes first because
    // the key cases move the focus there.
    for (const auto& [field, text] : c.typed) {
        form.type(field, text);
        form.enter();
        s.scenario.settle();
    }
    EXPECT_EQ(s.scenario.messages().transcript(), c.transcript);
    EXPECT_EQ(form.focused(), c.focus);
    for (const auto& [control, text] : c.shown)
        EXPECT_EQ(form.text(control), text) << control.toStdString();
}

// Examples: 3800-160 fills AVEIRO and zone 234, then moves on to Edit_SiglaNif. 9999-999 beeps and
// blanks both the code and the locality. The manager flag takes s as S, but X is refused. Rate 2
// shows 5,00, 9 beeps, and an empty rate passes with no percentage.
INSTANTIATE_TEST_SUITE_P(
    SalesForce, SalesmanField,
    ::testing::Combine(
        ::testing::Values(
            FieldCase{"name empty", {{"Edit_Nome", ""}}, {Beep}, "Edit_Nome", {}},
            FieldCase{"postal code unknown",
                      {{"Edit_Nome", "Ana"}, {"Edit_CodPostal", "9999-999"}},
                      {Beep},
                      "Edit_CodPostal",
                      {{"Edit_CodPostal", ""}, {"Edit_Localidade", ""}}},
            FieldCase{
                "postal code empty", {{"Edit_Nome", "Ana"}, {"Edit_CodPostal", ""}}, {Beep}, "Edit_CodPostal", {}},
            FieldCase{"postal code with its area",
                      {{"Edit_Nome", "Ana"}, {"Edit_CodPostal", "3800-160"}},
                      {},
                      "Edit_SiglaNif",
                      {{"Edit_Localidade", "AVEIRO"}, {"Edit_TelCodZona", "234"}}},
            FieldCase{"manager flag refused", {{"Edit_Nome", "Ana"}, {"Edit_Chefe", "X"}}, {Beep}, "Edit_Chefe", {}},
            FieldCase{"manager flag made capital",
                      {{"Edit_Nome", "Ana"}, {"Edit_Chefe", "s"}},
                      {},
                      "Edit_ChefeNro",
                      {{"Edit_Chefe", "S"}}},
            FieldCase{"rate empty",
                      {{"Edit_Nome", "Ana"}, {"Edit_Comissao", ""}},
                      {},
                      "Edit_RedComissao",
                      {{"Edit_PrcCom", ""}}},
            FieldCase{"rate unknown",
                      {{"Edit_Nome", "Ana"}, {"Edit_Comissao", "9"}},
                      {Beep},
                      "Edit_Comissao",
                      {{"Edit_PrcCom", ""}}},
            FieldCase{"rate with its percentage",
                      {{"Edit_Nome", "Ana"}, {"Edit_Comissao", "2"}},
                      {},
                      "Edit_RedComissao",
                      {{"Edit_PrcCom", "5,00"}}}),
        ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<FieldCase>);

class Salesmen : public ::testing::TestWithParam<Engine> {};

TEST_P(Salesmen, NewOneHasDefaultsAndNoStamp)
{
    KV_SKIP_WITHOUT(GetParam());
    SalesForce s(GetParam());
    FormDriver form = s.scenario.open("TFACF030");
    // Unlike a new rate, a new salesman gets no proposed code: Edit_Codigo starts empty.
    form.click("BotInserir");
    EXPECT_EQ(form.text("Edit_Codigo"), "");
    form.type("Edit_Codigo", "5");
    form.enter();
    form.type("Edit_Nome", "Ana");
    // 3800-160 is the postal code whose area 234 must reach TELCODZONA.
    form.type("Edit_CodPostal", "3800-160");
    form.enter();
    // Not a click, which would pick the line under the mouse.
    form.find<QWidget>("DBGrid1")->setFocus();
    s.scenario.settle();
    EXPECT_TRUE(s.scenario.messages().transcript().isEmpty());
    // NamedRows lets the columns be read by name below.
    const kv::db::NamedRows rows(s.scenario.rows(
        s.session.invoicing(), "SELECT CHEFE, REDCOMISSAO, TELCODZONA, DATAABERTURA, DTULTALTER, UTILALTER "
                               "FROM VENDEDORES WHERE CODIGO = 5"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["CHEFE"].toString(), "N");
    EXPECT_EQ(rows[0]["REDCOMISSAO"].toString(), "N");
    EXPECT_EQ(rows[0]["TELCODZONA"].toString(), "234");
    // An insert stamps the opening date with today's date, while both change stamps stay null: a
    // new salesman is not a change.
    EXPECT_EQ(rows[0]["DATAABERTURA"].toDateTime().date(), QDate::currentDate());
    EXPECT_TRUE(rows[0]["DTULTALTER"].isNull());
    EXPECT_TRUE(rows[0]["UTILALTER"].isNull());
    // The grid stands on him.
    EXPECT_EQ(form.text("Edit_Codigo"), "5");
}

// The grid left for a salesman's fields and taken again: only a salesman
// changed there is written, stamped with the moment and the user. Before,
// mere entry stamped him, a click that saved nothing writing his row (over
// what another workstation may have stored meanwhile).
TEST_P(Salesmen, AreStampedOnlyWhenChanged)
{
    KV_SKIP_WITHOUT(GetParam());
    // Each pass builds its own SalesForce, so both start from the same unchanged salesman 1.
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "name typed over" : "mere entry");
        SalesForce s(GetParam());
        // Read before the form opens, so the mere-entry pass can compare the name exactly as
        // stored; the typed pass compares it trimmed.
        const QString name = s.value("SELECT NOME FROM VENDEDORES WHERE CODIGO = 1").toString();
        FormDriver form = s.scenario.open("TFACF030");
        form.focus("DBGrid1");
        // Enter on the grid opens salesman 1 for editing, with the focus in Edit_Nome.
        form.enter();
        s.scenario.settle();
        EXPECT_EQ(form.focused(), "Edit_Nome");
        if (typed)
            form.type("Edit_Nome", "Outro Nome");
        form.focus("DBGrid1");
        s.scenario.settle();
        EXPECT_TRUE(s.scenario.messages().transcript().isEmpty());
        const kv::db::NamedRows rows(s.scenario.rows(
            s.session.invoicing(), "SELECT NOME, DTULTALTER, UTILALTER FROM VENDEDORES WHERE CODIGO = 1"));
        ASSERT_EQ(rows.size(), 1u);
        if (typed) {
            EXPECT_EQ(rows[0]["NOME"].toString().trimmed(), "Outro Nome");
            // The user stamp is the session's WUtil, and the time stamp falls on today.
            EXPECT_EQ(rows[0]["UTILALTER"].toString(), s.session.state().WUtil);
            EXPECT_EQ(rows[0]["DTULTALTER"].toDateTime().date(), QDate::currentDate());
        } else {
            EXPECT_EQ(rows[0]["NOME"].toString(), name);
            // toString gives empty text for a null value as well, so this accepts either null or
            // blank.
            EXPECT_TRUE(rows[0]["UTILALTER"].toString().isEmpty());
            EXPECT_TRUE(rows[0]["DTULTALTER"].isNull());
        }
        // Each pass closes its own form before its SalesForce goes out of scope.
        form.close();
    }
}

// Cancelar leaves an empty name unchecked, and nothing is written.
TEST_P(Salesmen, CancelledLeaveNoCheckAndNoRow)
{
    KV_SKIP_WITHOUT(GetParam());
    SalesForce s(GetParam());
    FormDriver form = newSalesman(s);
    s.scenario.settle();
    // The objectives button is disabled while a salesman is being entered, and must come back once
    // the entry is cancelled.
    EXPECT_FALSE(form.isEnabled("BotComVend"));
    form.click("BotCancelar");
    s.scenario.settle();
    EXPECT_TRUE(s.scenario.messages().transcript().isEmpty());
    EXPECT_EQ(form.focused(), "DBGrid1");
    EXPECT_TRUE(form.isEnabled("BotComVend"));
    form.close();
    s.scenario.settle();
    // One row, the salesman already in the data: the cancelled salesman 5 wrote nothing.
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM VENDEDORES"), 1);
}

// A row is not applied past a field it was never checked in: not by a
// return to the grid, not by the close box.
TEST_P(Salesmen, UncheckedAreNotApplied)
{
    KV_SKIP_WITHOUT(GetParam());
    SalesForce s(GetParam());
    FormDriver form = newSalesman(s);
    form.type("Edit_Nome", "Ana");
    // The name is typed but the postal code was never entered, so going back to the grid stops at
    // that unchecked field.
    form.focus("DBGrid1");
    s.scenario.settle();
    EXPECT_EQ(s.scenario.messages().transcript(), refused("Código Postal Inexistente !!!"));
    EXPECT_EQ(form.focused(), "Edit_CodPostal");
    form.close();
    s.scenario.settle();
    // The close is refused as well: the form stays open and the row stays unapplied.
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(s.count("SELECT COUNT(*) FROM VENDEDORES"), 1);
}

// Without the right to insert, existing salesmen can still be changed.
TEST_P(Salesmen, AreChangedWithoutTheRightToInsert)
{
    KV_SKIP_WITHOUT(GetParam());
    SalesForce s(GetParam());
    // With all three flags N for Ficheiros Base/Vendedores, insert and delete are hidden, yet the
    // key edit stays enabled and BotComVend stays visible.
    s.grant(QStringLiteral("Ficheiros Base"), QStringLiteral("Vendedores"), QStringLiteral("N"), QStringLiteral("N"),
            QStringLiteral("N"));
    FormDriver form = s.scenario.open("TFACF030");
    s.scenario.settle();
    EXPECT_FALSE(form.isVisible("BotInserir"));
    EXPECT_FALSE(form.isVisible("BotDelete"));
    EXPECT_TRUE(form.isEnabled("Edit_Codigo"));
    EXPECT_TRUE(form.isVisible("BotComVend"));
    form.focus("DBGrid1");
    form.enter();
    form.type("Edit_Nome", "Rui Marques");
    form.focus("DBGrid1");
    s.scenario.settle();
    // The change reaches the table on leaving for the grid, without any close.
    EXPECT_EQ(s.value("SELECT NOME FROM VENDEDORES WHERE CODIGO = 1").toString(), "Rui Marques");
}

KV_ENGINE_SUITE(Salesmen);

// The Insert key's lists: OK takes the row chosen, Cancel changes nothing.
struct LookupCase {
    const char* label;
    // The edit whose Insert key opens the list; the companion control shows what the chosen code
    // brings with it.
    const char* field;
    const char* search;
    // The lookup button pressed: OK or Cancelar.
    const char* button;
    const char* companion;
    // code and named are the texts expected in the field and its companion once the list has
    // closed.
    QString code;
    QString named;
};

class SalesmanLookup : public ::testing::TestWithParam<std::tuple<LookupCase, Engine>> {};

TEST_P(SalesmanLookup, TakesOnlyWhatIsChosen)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    SalesForce s(engine);
    FormDriver form = s.scenario.open("TFACF030");
    form.focus("DBGrid1");
    form.enter();
    form.focus(c.field);
    s.scenario.settle();
    // The handler is registered before Insert is pressed, so it drives the list as soon as the
    // list opens.
    s.scenario.onDialog([&](FormDriver& lookup) {
        lookup.type("SearchText", c.search);
        lookup.clickButton(c.button);
    });
    form.insert();
    s.scenario.settle();
    EXPECT_EQ(form.text(c.field), c.code);
    EXPECT_EQ(form.text(c.companion), c.named);
}

// The cancel cases expect salesman 1's stored values to remain, 4000-123 PORTO and rate 1 at 2,50.
// The chosen cases expect 3800-160 AVEIRO and rate 2 at 5,00.
INSTANTIATE_TEST_SUITE_P(
    SalesForce, SalesmanLookup,
    ::testing::Combine(
        ::testing::Values(LookupCase{"postal code chosen", "Edit_CodPostal", "3800", "OK", "Edit_Localidade",
                                     "3800-160", "AVEIRO"},
                          LookupCase{"postal code cancelled", "Edit_CodPostal", "3800", "Cancelar", "Edit_Localidade",
                                     "4000-123", "PORTO"},
                          LookupCase{"rate chosen", "Edit_Comissao", "2", "OK", "Edit_PrcCom", "2", "5,00"},
                          LookupCase{"rate cancelled", "Edit_Comissao", "2", "Cancelar", "Edit_PrcCom", "1", "2,50"}),
        ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<LookupCase>);

// "&Quota Anual" opens the objectives of the salesman the grid stands on.
class SalesmanObjectives : public ::testing::TestWithParam<Engine> {};

TEST_P(SalesmanObjectives, AreOpenedForTheCurrentSalesman)
{
    KV_SKIP_WITHOUT(GetParam());
    SalesForce s(GetParam());
    FormDriver form = s.scenario.open("TFACF030");
    s.scenario.settle();
    EXPECT_FALSE(form.isVisible("BotPrint")); // a file without a list report
    // Captured by reference, because the objectives form can be read only inside the handler while
    // it is open.
    QString code, name, heading;
    s.scenario.onDialog([&](FormDriver& objectives) {
        // The objectives form is settled first, so its fields are filled before they are read.
        s.scenario.settle();
        code = objectives.text("Edit_VndNro");
        name = objectives.text("Label_VndNome");
        heading = objectives.text("Label_Objectivo");
        // Closing it returns control to the click on BotComVend.
        objectives.close();
    });
    form.click("BotComVend");
    s.scenario.settle();
    EXPECT_EQ(code, "1");
    EXPECT_EQ(name, "Rui");
    // The heading's year comes from the session's WAno.
    EXPECT_EQ(heading, "Objectivo Mensal de Vendas para o Ano " + s.session.state().WAno);
    // The commission-rate dataset must still be open after the objectives have closed.
    EXPECT_TRUE(s.session.dataset(QStringLiteral("DTTABELAS.COMISSOES")).isOpen());
    // Back from the objectives the file is as it was left: on the grid, no
    // salesman in edit, every button usable.
    EXPECT_EQ(form.focused(), "DBGrid1");
    // Browse means that no salesman was left in edit or insert.
    EXPECT_EQ(s.session.dataset(QStringLiteral("DTFILES.VENDEDORES")).state(), kv::db::DatasetState::Browse);
    for (const char* button : {"BotInserir", "BotDelete", "BitTerminar", "BotComVend"})
        EXPECT_TRUE(form.isEnabled(button)) << button;
    // BitTerminar must close the file, which the last check confirms.
    form.click("BitTerminar");
    s.scenario.settle();
    EXPECT_FALSE(form.isOpen());
}

KV_ENGINE_SUITE(SalesmanObjectives);

} // namespace
