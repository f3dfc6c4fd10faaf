// The quote worksheet TORCF021 on a logged-in company: its activation, the
// rights, the header's fields, the copy, cancel, deletion and the totals page.
#include "calculation/CostTables.h"
#include "quotes/core/CommercialPricing.h"
#include "quotes/core/QuoteEngine.h"
#include "quotes/core/QuoteHeader.h"
#include "quotes/core/QuoteRepository.h"
#include "quotes/core/QuoteSnapshot.h"
#include "quotes/forms/QuoteForms.h"
#include "quotes/forms/QuoteWorksheetForm.h"

#include "support/Engines.h"
#include "support/Scenario.h"
#include "support/ServerAway.h"
#include "support/WorksheetFields.h"

#include "platform/db/Connection.h"
#include "platform/db/RecordClaims.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"
#include "platform/ui/MessageServiceSink.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using kv::test::Company;
using kv::test::Engine;
using kv::test::FormDriver;
using namespace kv::quotes;
using kv::calculation::CostTables;

namespace {

// The demo company (every right, its cost tables and procedures, and its
// closed quotes: 1, a wine box in units with an accessory insert 1; 2, a box
// with a window in thousands, three quantities; 3 to 5 the same for its
// customers' products; series 1 at 5).
struct Worksheet {
    kv::test::Scenario scenario;
    std::shared_ptr<kv::db::Connection> db;

    explicit Worksheet(Engine engine)
    {
        scenario.login(engine, Company::Demo);
        registerQuoteForms(scenario.session(), scenario.forms());
        db = scenario.session().dataModules().connections().DbKavorime;
        scenario.messages().clear();
    }

    FormDriver open()
    {
        FormDriver form = scenario.open("TORCF021");
        scenario.settle();
        return form;
    }

    // Series, number and sub-quote typed as a user does, then Enter.
    void header(FormDriver& form, const QString& series, const QString& number, const QString& subQuote)
    {
        form.type("Edit_Serie", series);
        form.enter();
        scenario.settle();
        form.type("Edit_Codigo", number);
        form.enter();
        scenario.settle();
        form.type("Edit_SubCodigo", subQuote);
        form.enter();
        scenario.settle();
    }

    // A quote's base sub-quote opened and its date passed: a stored quote
    // goes on to its customer, a new one to the base quote.
    void openQuote(FormDriver& form, const char* number)
    {
        header(form, "1", number, "0");
        form.enter(); // the date
        scenario.settle();
    }

    long long rows(int number)
    {
        return db->scalar("SELECT COUNT(*) FROM ORCMAS WHERE CODIGO = :N", {{"N", number}}).toLongLong();
    }
    long long lines(int number)
    {
        return db->scalar("SELECT COUNT(*) FROM ORCDET WHERE CODIGO = :N", {{"N", number}}).toLongLong();
    }
    QVariant stored(int number, int subQuote, const char* column)
    {
        return db->scalar(
            QStringLiteral("SELECT %1 FROM ORCMAS WHERE CODIGO = :N AND SUBCODIGO = :S").arg(QLatin1String(column)),
            {{"N", number}, {"S", subQuote}});
    }
    long long counter() { return db->scalar("SELECT ORCNRO1 FROM ORCPARGER WHERE CODIGO = 1").toLongLong(); }
    QuoteWorksheetForm* worksheet(FormDriver& form) { return qobject_cast<QuoteWorksheetForm*>(form.window()); }
};

class WorksheetForm : public ::testing::TestWithParam<Engine> {};

TEST_P(WorksheetForm, activationProposesTheNextNumberOfSeriesOne)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    FormDriver form = w.open();
    EXPECT_EQ(w.scenario.messages().transcript(), QStringList{});
    EXPECT_EQ(form.text("Edit_Serie"), "1");
    EXPECT_EQ(form.text("Edit_Codigo"), QString::number(w.counter() + 1));
    EXPECT_EQ(form.focused(), "Edit_Serie");
    EXPECT_TRUE(form.isVisible("BotCancelar"));
    EXPECT_TRUE(form.isVisible("BotDelete"));
    // The maker tag is there from the opening, not only once a field is left.
    EXPECT_EQ(w.worksheet(form)->statusText(1), w.scenario.session().state().WMarca);
}

struct MissingCase {
    const char* label;
    const char* statement;
    bool invoicing;
    const char* message;
};

class WorksheetActivation : public ::testing::TestWithParam<std::tuple<MissingCase, Engine>> {};

TEST_P(WorksheetActivation, missingParametersCloseTheForm)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Worksheet w(engine);
    auto db = c.invoicing ? w.scenario.session().dataModules().connections().DbFacturacao : w.db;
    db->exec(QString::fromLatin1(c.statement));
    FormDriver form = w.open();
    EXPECT_EQ(w.scenario.messages().texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_FALSE(form.isOpen());
}

const MissingCase kMissing[] = {
    {"generalParameters", "DELETE FROM ORCPARGER", false, "PARÂMETROS GERAIS NÃO ESTÃO DEFINIDOS !!!"},
    {"workingYear", "DELETE FROM PARGER", true, "PARÂMETROS GERAIS - GESTÃO COMERCIAL - NÃO ESTÃO DEFINIDOS !!!"}};
INSTANTIATE_TEST_SUITE_P(Cases, WorksheetActivation,
                         ::testing::Combine(::testing::ValuesIn(kMissing), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<MissingCase>);

TEST_P(WorksheetForm, withoutInsertRightNoQuoteIsEntered)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    w.db->exec("UPDATE APLICACAODET SET INSERIR = 'N', ELIMINAR = 'N' WHERE PROGRAMA = 'Elaboracao de Orcamentos'");
    w.scenario.session().dataModules().dataset("DTEMPRESAS.APLICACAODET").refresh();
    FormDriver form = w.open();
    EXPECT_FALSE(form.isVisible("BotCancelar"));
    EXPECT_FALSE(form.isVisible("BotDelete"));
    form.type("Edit_Codigo", "1");
    form.enter();
    w.scenario.settle();
    EXPECT_EQ(w.scenario.messages().transcript(),
              (QStringList{"<beep>", "Não tem privilégios para inserir Orçamentos"}));
    EXPECT_EQ(form.focused(), "Edit_Codigo");
}

// Text the header fields cannot take, each with its field's message.
struct FieldCase {
    const char* label;
    const char* field;
    const char* typed;
    const char* message;
};

class WorksheetHeaderField : public ::testing::TestWithParam<std::tuple<FieldCase, Engine>> {};

TEST_P(WorksheetHeaderField, refusesWithItsMessage)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Worksheet w(engine);
    FormDriver form = w.open();
    const QString field = QString::fromLatin1(c.field);
    if (field != "Edit_Serie") {
        form.enter(); // series "1" accepted
        w.scenario.settle();
    }
    if (field == "Edit_SubCodigo") {
        form.enter();
        w.scenario.settle();
    }
    ASSERT_EQ(form.focused(), field);
    form.type(field, QString::fromUtf8(c.typed));
    form.enter();
    w.scenario.settle();
    EXPECT_EQ(w.scenario.messages().transcript(), (QStringList{"<beep>", QString::fromUtf8(c.message)}));
    EXPECT_EQ(form.focused(), field);
}

const FieldCase kFields[] = {
    {"series6", "Edit_Serie", "6", "INSIRA O Nº DA SÉRIE DE ORÇAMENTOS DE 1 A 5 !!!"},
    {"seriesEmpty", "Edit_Serie", "", "INSIRA O Nº DA SÉRIE DE ORÇAMENTOS DE 1 A 5 !!!"},
    {"numberZero", "Edit_Codigo", "0", "Nº de Orçamento Inválido"},
    {"numberSignOnly", "Edit_Codigo", "-", "Nº de Orçamento Inválido"},
    {"subQuote10", "Edit_SubCodigo", "10", "Tipo de Orçamento Inválido"},
    {"subQuoteSignOnly", "Edit_SubCodigo", "-", "Tipo de Orçamento Inválido"},
    {"accessoryWithoutBase", "Edit_SubCodigo", "3", "Orçamento da Caixa Inexistente !!!"},
};
INSTANTIATE_TEST_SUITE_P(Cases, WorksheetHeaderField,
                         ::testing::Combine(::testing::ValuesIn(kFields), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<FieldCase>);

TEST_P(WorksheetForm, seriesProposesItsCounterAndALookupClosingDoesNotResetTheHeader)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    w.db->exec("UPDATE ORCPARGER SET ORCNRO2 = 40 WHERE CODIGO = 1");
    FormDriver form = w.open();
    form.type("Edit_Serie", "2");
    form.enter();
    w.scenario.settle();
    EXPECT_EQ(form.text("Edit_Codigo"), "41");
    w.scenario.onDialog([](FormDriver& dialog) { dialog.click("CancelBtn"); });
    form.insert();
    w.scenario.settle();
    EXPECT_EQ(form.text("Edit_Serie"), "2");
    EXPECT_EQ(form.text("Edit_Codigo"), "41");
    EXPECT_EQ(w.worksheet(form)->worksheet().series, 2);
}

TEST_P(WorksheetForm, newQuoteTakesTheWorkingDateAndIsNotStored)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    FormDriver form = w.open();
    w.header(form, "1", "50", "");
    EXPECT_EQ(w.scenario.messages().transcript(), QStringList{});
    EXPECT_EQ(form.text("Edit_SubCodigo"), "0");
    EXPECT_EQ(form.text("Edit_DatEmi"), kv::text::date(w.scenario.session().state().WData));
    const WorksheetState& state = w.worksheet(form)->worksheet();
    EXPECT_TRUE(state.newQuote);
    EXPECT_EQ(state.mode, WorksheetMode::Settled);
    EXPECT_EQ(w.rows(50), 0);
    EXPECT_TRUE(form.isEnabled("BotCancelar"));
}

TEST_P(WorksheetForm, quoteLookupTakesTheChosenRowAndCancelTakesNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    FormDriver form = w.open();
    form.enter();
    w.scenario.settle();
    const QString proposal = form.text("Edit_Codigo");
    w.scenario.onDialog([](FormDriver& dialog) { dialog.click("CancelBtn"); });
    form.insert();
    w.scenario.settle();
    EXPECT_EQ(form.text("Edit_Codigo"), proposal);
    w.scenario.onDialog([](FormDriver& dialog) {
        EXPECT_EQ(dialog.gridTitles("Grid"),
                  (QStringList{"Orcam.Nº", "Tipo OrÇam.", "Cliente Nº", "Nome Cliente", "N/ Referª"}));
        EXPECT_EQ(dialog.gridRowCount("Grid"),
                  4); // the sub-quotes of the unapproved demo quotes 1 to 3, no summary row
        dialog.clickRow("Grid", 1);
        dialog.click("OKBtn");
    });
    form.insert();
    w.scenario.settle();
    EXPECT_EQ(form.text("Edit_Codigo"), "1");
    EXPECT_EQ(form.text("Edit_SubCodigo"), "1");
}

TEST_P(WorksheetForm, approvedQuoteIsLeftOutOfTheLookupAndRefused)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    w.db->exec("UPDATE ORCMAS SET APROVADO = 'S' WHERE CODIGO = 1 AND SUBCODIGO = 99");
    FormDriver form = w.open();
    form.enter();
    w.scenario.settle();
    w.scenario.onDialog([](FormDriver& dialog) {
        EXPECT_EQ(dialog.gridRowCount("Grid"), 2); // the sub-quotes of quotes 2 and 3 only (4 and 5 came approved)
        dialog.click("CancelBtn");
    });
    form.insert();
    w.scenario.settle();
    form.type("Edit_Codigo", "1");
    form.enter();
    w.scenario.settle();
    form.type("Edit_SubCodigo", "1");
    form.enter();
    w.scenario.settle();
    EXPECT_EQ(w.scenario.messages().texts(),
              QStringList{"Orçamento já foi aprovado !!Não pode alterar! (Orçamento nº 1)"});
    // Every sub-quote of an approved quote is refused: the number is what can change.
    EXPECT_EQ(form.focused(), "Edit_Codigo");
}

TEST_P(WorksheetForm, copyMakesANewQuoteInCopiedModeAndCancelKeepsIt)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    FormDriver form = w.open();
    w.header(form, "1", "6", "0");
    EXPECT_EQ(form.focused(), "Edit_DatEmi");
    form.enter();
    w.scenario.settle();
    ASSERT_EQ(form.focused(), "Edit_OrcBase");
    form.type("Edit_OrcBase", "1");
    form.enter();
    w.scenario.settle();
    EXPECT_EQ(w.scenario.messages().transcript(), QStringList{});
    EXPECT_EQ(w.rows(6), 3);
    EXPECT_EQ(w.lines(6), w.lines(1));
    EXPECT_EQ(w.counter(), 6);
    const WorksheetState& state = w.worksheet(form)->worksheet();
    EXPECT_EQ(state.mode, WorksheetMode::Copied);
    EXPECT_FALSE(state.newQuote);
    EXPECT_EQ(form.focused(), "Edit_CliNro");
    EXPECT_TRUE(state.quoteOpen);
    form.close(); // an open quote keeps the form
    w.scenario.settle();
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(w.scenario.messages().texts(),
              QStringList{"Não pode desligar o Programa sem Fechar ou Cancelar o Orçamento !!!"});
    form.click("BotCancelar");
    w.scenario.settle();
    EXPECT_EQ(w.rows(6), 3);
    EXPECT_EQ(form.focused(), "Edit_Serie");
    EXPECT_TRUE(form.isEnabled("BitTerminar"));
}

TEST_P(WorksheetForm, baseQuoteLookupDismissedStartsNoCopy)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    FormDriver form = w.open();
    w.header(form, "1", "6", "0");
    form.enter();
    w.scenario.settle();
    ASSERT_EQ(form.focused(), "Edit_OrcBase");
    w.scenario.onDialog([](FormDriver& dialog) { dialog.click("CancelBtn"); });
    form.insert();
    w.scenario.settle();
    w.scenario.onDialog([](FormDriver& dialog) { dialog.click("CancelBtn"); });
    form.ctrlInsert();
    w.scenario.settle();
    EXPECT_EQ(form.text("Edit_OrcBase"), "");
    EXPECT_EQ(w.rows(6), 0);
}

// The alphabetic base-quote lookup lists the summary rows by customer; a
// typed name moves the list to it, and OK takes its number.
TEST_P(WorksheetForm, baseQuoteLookupByNameFindsTheTypedCustomer)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    FormDriver form = w.open();
    w.header(form, "1", "6", "0");
    form.enter();
    w.scenario.settle();
    ASSERT_EQ(form.focused(), "Edit_OrcBase");
    w.scenario.onDialog([](FormDriver& dialog) {
        EXPECT_EQ(dialog.gridTitles("Grid"), (QStringList{"Cliente", "Orc.Nrº", "Artigo"}));
        EXPECT_EQ(dialog.gridRowCount("Grid"), 5);
        dialog.type("SearchText", "quinta");
        dialog.click("OKBtn");
    });
    form.ctrlInsert();
    w.scenario.settle();
    EXPECT_EQ(form.text("Edit_OrcBase"), "1");
    EXPECT_EQ(w.rows(6), 0); // the copy runs when the field is left
}

TEST_P(WorksheetForm, missingBaseQuoteIsRefused)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    FormDriver form = w.open();
    w.header(form, "1", "6", "0");
    form.enter();
    w.scenario.settle();
    form.type("Edit_OrcBase", "77");
    form.enter();
    w.scenario.settle();
    EXPECT_EQ(w.scenario.messages().transcript(), (QStringList{"<beep>", "Orçamento Base Inexistente !!!"}));
    EXPECT_EQ(form.focused(), "Edit_OrcBase");
    EXPECT_EQ(w.rows(6), 0);
    EXPECT_EQ(w.counter(), 5);
}

struct DeleteCase {
    const char* label;
    bool answer;
    const char* summaryUpdate; // "" for none
    long long rowsAfter;
    QStringList texts;
};

class WorksheetDeletion : public ::testing::TestWithParam<std::tuple<DeleteCase, Engine>> {};

TEST_P(WorksheetDeletion, asksOnceAndDeletesTheWholeQuote)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Worksheet w(engine);
    if (*c.summaryUpdate)
        w.db->exec(QString::fromLatin1(c.summaryUpdate));
    FormDriver form = w.open();
    w.header(form, "1", "1", "0");
    w.scenario.messages().clear();
    w.scenario.messages().answer(c.answer);
    form.click("BotDelete");
    w.scenario.settle();
    EXPECT_EQ(w.scenario.messages().texts(), c.texts);
    EXPECT_EQ(w.rows(1), c.rowsAfter);
    if (c.rowsAfter == 0) {
        EXPECT_EQ(w.lines(1), 0);
        EXPECT_EQ(form.focused(), "Edit_Serie");
    }
}

const DeleteCase kDeletions[] = {
    {"answeredNo", false, "", 3, {"ELIMINAÇÃO !!! Confirma ?"}},
    {"answeredYes", true, "", 0, {"ELIMINAÇÃO !!! Confirma ?"}},
    {"refusedWithOrder",
     true,
     "UPDATE ORCMAS SET ENCNRO = 12 WHERE CODIGO = 1 AND SUBCODIGO = 99",
     3,
     {"ELIMINAÇÃO !!! Confirma ?", "Orçamento já foi aprovado !!Não pode eliminar! (Orçamento nº 1)"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, WorksheetDeletion,
                         ::testing::Combine(::testing::ValuesIn(kDeletions), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<DeleteCase>);

// A quote deleted from the header, with a base quote typed and not yet
// left: the deletion takes the quote and nothing else. Before, the focus
// going back to the series ran the base quote's exit after the deletion:
// "Orçamento Base Inexistente !!!" said over a deletion that went through,
// or quote 2 copied into a new quote nobody asked for.
struct BaseTypedCase {
    const char* label;
    const char* base;
};

class WorksheetDeletionBaseTyped : public ::testing::TestWithParam<std::tuple<BaseTypedCase, Engine>> {};

TEST_P(WorksheetDeletionBaseTyped, deletesTheQuoteWithoutActingOnTheBase)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Worksheet w(engine);
    FormDriver form = w.open();
    form.type("Edit_Codigo", "1");
    form.type("Edit_OrcBase", c.base);
    w.scenario.settle();
    w.scenario.messages().clear();
    w.scenario.messages().answer(true);
    form.click("BotDelete");
    w.scenario.settle();
    EXPECT_EQ(w.scenario.messages().texts(), QStringList{"ELIMINAÇÃO !!! Confirma ?"});
    EXPECT_EQ(w.rows(1), 0);
    EXPECT_EQ(w.rows(6), 0);
    EXPECT_EQ(w.counter(), 5);
    EXPECT_EQ(form.focused(), "Edit_Serie");
}

const BaseTypedCase kBasesTyped[] = {{"baseNotStored", "52"}, {"baseStored", "2"}};
INSTANTIATE_TEST_SUITE_P(Cases, WorksheetDeletionBaseTyped,
                         ::testing::Combine(::testing::ValuesIn(kBasesTyped), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<BaseTypedCase>);

// Opens demo quote 2 and goes to "Totais" through "&Finalização".
FormDriver toTotals(Worksheet& w)
{
    FormDriver form = w.open();
    w.header(form, "1", "2", "0");
    form.enter(); // the date: a stored quote goes on to the customer
    w.scenario.settle();
    form.find<QTabWidget>("Tb")->setCurrentIndex(2);
    w.scenario.settle();
    form.click("BotTotais");
    w.scenario.settle();
    return form;
}

// From the totals' first field, Enter until the first client price.
void enterToClientPrice(Worksheet& w, FormDriver& form)
{
    for (int i = 0; i < 3 && form.focused() != "Edit_PrcCli1"; ++i) {
        form.enter();
        w.scenario.settle();
    }
    ASSERT_EQ(form.focused(), "Edit_PrcCli1");
}

TEST_P(WorksheetForm, totalsClosedWithClientPricesAndSaved)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    FormDriver form = toTotals(w);
    EXPECT_EQ(form.focused(), "Edit_PrcCom1");
    EXPECT_EQ(form.text("Label_Comiss1"), "Comissão Vendedor");
    EXPECT_EQ(form.text("Label_Quant1"), "5,00");
    EXPECT_EQ(form.text("Edit_PrcCom3"), "12");
    const QString cost = form.text("Label_Custo1");
    // Percentage 1 typed twice: the commercial costs are never added twice.
    for (const char* percentage : {"5", "4"}) {
        form.focus("Edit_PrcCom1");
        form.type("Edit_PrcCom1", QString::fromLatin1(percentage));
        for (int i = 0; i < 3; ++i) {
            form.enter();
            w.scenario.settle();
        }
        EXPECT_EQ(form.focused(), "Edit_PrcCli1");
        EXPECT_EQ(form.text("Label_Custo1"), cost);
    }
    const double proposed = kv::text::parseNumber(form.text("Edit_PrcCli1")).value();
    EXPECT_GT(proposed, 0);
    w.scenario.messages().answer(true); // FECHO
    w.scenario.messages().answer(false); // no internal print
    form.type("Edit_PrcCli1", "300");
    form.enter();
    w.scenario.settle();
    form.type("Edit_PrcCli2", "280");
    form.enter();
    w.scenario.settle();
    form.type("Edit_PrcCli3", "260");
    form.enter();
    w.scenario.settle();
    EXPECT_EQ(w.scenario.messages().texts(),
              (QStringList{"FECHO DO ORÇAMENTO !!! Confirma ?", "EMISSÃO DO ORÇAMENTO INTERNO !!! Confirma ?"}));
    EXPECT_DOUBLE_EQ(w.stored(2, 99, "PRCCOM1").toDouble(), 4);
    EXPECT_DOUBLE_EQ(w.stored(2, 99, "VALORCLI1").toDouble(), 1500);
    EXPECT_DOUBLE_EQ(w.stored(2, 0, "PRECOCLI2").toDouble(), 280);
    EXPECT_FALSE(w.stored(2, 99, "MARGEMLIQ3").isNull());
    EXPECT_EQ(form.focused(), "Edit_Serie");
    EXPECT_FALSE(w.worksheet(form)->worksheet().quoteOpen);
    form.click("BitTerminar");
    w.scenario.settle();
    EXPECT_FALSE(form.isOpen());
}

TEST_P(WorksheetForm, declinedClosingStoresNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    FormDriver form = toTotals(w);
    const QVariant before = w.stored(2, 99, "PRECOCLI1"); // as the totals rebuilt it
    for (int i = 0; i < 3; ++i) {
        form.enter();
        w.scenario.settle();
    }
    w.scenario.messages().answer(false);
    form.type("Edit_PrcCli1", "999");
    for (int i = 0; i < 3; ++i) {
        form.enter();
        w.scenario.settle();
    }
    EXPECT_EQ(w.scenario.messages().texts(), QStringList{"FECHO DO ORÇAMENTO !!! Confirma ?"});
    EXPECT_EQ(form.focused(), "Edit_PrcCom1");
    EXPECT_EQ(w.stored(2, 99, "PRECOCLI1").toDouble(), before.toDouble());
}

TEST_P(WorksheetForm, unnamedCommercialCostIsSkippedAtZero)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    w.db->exec("UPDATE ORCPARGER SET DESIGNCOM2 = '' WHERE CODIGO = 1");
    FormDriver form = toTotals(w);
    EXPECT_FALSE(form.isEnabled("Edit_PrcCom2"));
    EXPECT_EQ(form.text("Edit_PrcCom2"), "0");
    form.enter();
    w.scenario.settle();
    EXPECT_EQ(form.focused(), "Edit_PrcCom3");
}

// The demo quotes are what the engine calculates from the demo cost tables:
// recalculating their sub-quotes changes no line and no total. Their
// printing machine adds the board and each gluer its glue, so no sub-quote
// holds either line twice (a quote, its approval and its production
// documents would count it twice).
TEST_P(WorksheetForm, demoQuotesAreTheEnginesOwn)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    const auto twice = [&w](const char* addedBy) {
        return w.db
            ->query(QStringLiteral("SELECT L.CODIGO, L.SUBCODIGO, L.TIPOTABELA, L.CODTAB FROM ORCDET L "
                                   "WHERE L.CODIGO BETWEEN 1 AND 5 AND EXISTS (SELECT 1 FROM ORCDET M JOIN MAQUINAS "
                                   "ON MAQUINAS.CODIGO = M.CODTAB WHERE M.CODIGO = L.CODIGO AND M.SUBCODIGO = "
                                   "L.SUBCODIGO AND M.TIPOTABELA = 1 AND %1) "
                                   "GROUP BY L.CODIGO, L.SUBCODIGO, L.TIPOTABELA, L.CODTAB HAVING COUNT(*) > 1")
                        .arg(QLatin1String(addedBy)))
            .rows;
    };
    EXPECT_EQ(twice("L.TIPOTABELA = 8 AND MAQUINAS.TIPOMAQUINA = 1").size(), 0u); // the board
    EXPECT_EQ(twice("L.TIPOTABELA = 4 AND MAQUINAS.CODIGOCOLA = L.CODTAB").size(), 0u); // a gluer's glue
    CostTables tables = CostTables::load(*w.db);
    kv::ui::MessageServiceSink sink;
    QuoteSession session;
    session.application = w.db.get();
    session.tables = &tables;
    session.messages = &sink;
    QuoteEngine engine(session);
    const char* lines = "SELECT SUBCODIGO, DETAIL, PRECO, VALQTD1, VALQTD2, VALQTD3 FROM ORCDET WHERE CODIGO = :N "
                        "ORDER BY SUBCODIGO, DETAIL";
    const char* totals = "SELECT SUBCODIGO, VALORORC1, VALORORC2, VALORORC3, NPLANOS1 FROM ORCMAS WHERE CODIGO = :N "
                         "AND SUBCODIGO <> 99 ORDER BY SUBCODIGO";
    const std::vector<std::pair<int, std::vector<int>>> quotes{{1, {0, 1}}, {2, {0}}, {3, {0}}, {4, {0, 1}}, {5, {0}}};
    for (const auto& [number, subQuotes] : quotes) {
        const auto linesBefore = w.db->query(QString::fromLatin1(lines), {{"N", number}}).rows;
        const auto totalsBefore = w.db->query(QString::fromLatin1(totals), {{"N", number}}).rows;
        ASSERT_FALSE(linesBefore.empty());
        for (int subQuote : subQuotes)
            ASSERT_TRUE(engine.recalculate(number, subQuote));
        EXPECT_EQ(w.db->query(QString::fromLatin1(lines), {{"N", number}}).rows, linesBefore) << number;
        EXPECT_EQ(w.db->query(QString::fromLatin1(totals), {{"N", number}}).rows, totalsBefore) << number;
    }
    EXPECT_EQ(w.counter(), 5);
}

// The closing from the first commercial percentage: the proposed costs
// taken, each quoted quantity's client price typed, the quote closed without
// the internal print.
void closeAtTypedPrices(Worksheet& w, FormDriver& form)
{
    ASSERT_EQ(form.focused(), "Edit_PrcCom1");
    for (int i = 0; i < 3 && form.focused() != "Edit_PrcCli1"; ++i) {
        form.enter();
        w.scenario.settle();
    }
    ASSERT_EQ(form.focused(), "Edit_PrcCli1");
    w.scenario.messages().answer(true); // FECHO
    w.scenario.messages().answer(false); // no internal print
    for (int n = 1; n <= 3; ++n) {
        const QString field = QStringLiteral("Edit_PrcCli%1").arg(n);
        if (form.focused() != field)
            break;
        form.type(field, "2");
        form.enter();
        w.scenario.settle();
    }
    EXPECT_EQ(w.scenario.messages().texts(),
              (QStringList{"FECHO DO ORÇAMENTO !!! Confirma ?", "EMISSÃO DO ORÇAMENTO INTERNO !!! Confirma ?"}));
    EXPECT_EQ(form.focused(), "Edit_Serie");
}

// A column as stored: `expected` is the text typed (a number as typed, ""
// for an empty field, which stores nothing).
void expectStored(const QVariant& stored, const char* column, const char* expected)
{
    const QString text = QString::fromUtf8(expected);
    const int at = quoteRowLayout().indexOf(QString::fromLatin1(column));
    ASSERT_GE(at, 0) << column;
    if (quoteRowLayout().columns()[static_cast<std::size_t>(at)].kind == ColumnKind::Text) {
        EXPECT_EQ(stored.toString().trimmed(), text) << column;
        return;
    }
    if (text.isEmpty()) {
        EXPECT_TRUE(stored.isNull() || stored.toDouble() == 0.0) << column;
        return;
    }
    EXPECT_DOUBLE_EQ(stored.toDouble(), kv::text::parseNumber(text).value()) << column;
}

enum class Opening { Copied, Stored, Accessory };

struct StoredColumn {
    const char* column;
    const char* value;
    bool summary; // the summary row carries it too
};

struct TypedCase {
    const char* label;
    Opening opening;
    int page; // the notebook's page the fields are on
    kv::test::FieldValues typed;
    std::vector<StoredColumn> stored;
    bool recalculated; // what the lines are calculated from changed
};

class WorksheetTyped : public ::testing::TestWithParam<std::tuple<TypedCase, Engine>> {};

// What is typed on the pages of a copied quote, of a stored quote opened to
// change and of an accessory, and still shown when the quote is closed, is
// what its rows store: the sub-quote row, sub-quote 0 and the summary row the
// lists, issue and approval read. Fields that the lines are calculated from
// recalculate them.
TEST_P(WorksheetTyped, isStoredWhenTheQuoteIsClosed)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Worksheet w(engine);
    FormDriver form = w.open();
    int number = 3;
    int subQuote = 0;
    switch (c.opening) {
    case Opening::Copied:
        w.header(form, "1", "6", "0");
        form.enter(); // the date
        w.scenario.settle();
        form.type("Edit_OrcBase", "3");
        form.enter();
        w.scenario.settle();
        number = 6;
        break;
    case Opening::Stored:
        w.header(form, "1", "3", "0");
        form.enter();
        w.scenario.settle();
        break;
    case Opening::Accessory:
        w.header(form, "1", "1", "1");
        form.enter();
        w.scenario.settle();
        number = 1;
        subQuote = 1;
        break;
    }
    ASSERT_EQ(form.focused(), "Edit_CliNro");
    const long long sheetsBefore = w.stored(number, subQuote, "NPLANOS1").toLongLong();
    if (c.page != CustomerPage) {
        form.find<QTabWidget>("Tb")->setCurrentIndex(c.page);
        w.scenario.settle();
    }
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
        form.type(QString::fromLatin1(c.typed[i].first), QString::fromUtf8(c.typed[i].second));
        // The last quantity field is left by the notebook's click.
        if (c.page == DetailPage && i + 1 == c.typed.size())
            break;
        form.enter();
        w.scenario.settle();
    }
    ASSERT_EQ(w.scenario.messages().transcript(), QStringList{});
    // "Totais" straight away, without "&Iniciar": a click on its tab.
    QTabBar* tabs = form.find<QTabWidget>("Tb")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TotalsPage).center());
    w.scenario.settle();
    ASSERT_NO_FATAL_FAILURE(closeAtTypedPrices(w, form));
    for (const StoredColumn& s : c.stored) {
        SCOPED_TRACE(s.column);
        expectStored(w.stored(number, subQuote, s.column), s.column, s.value);
        if (!s.summary)
            continue;
        expectStored(w.stored(number, 99, s.column), s.column, s.value);
        if (subQuote != 0)
            expectStored(w.stored(number, 0, s.column), s.column, s.value);
    }
    if (c.recalculated)
        EXPECT_NE(w.stored(number, subQuote, "NPLANOS1").toLongLong(), sheetsBefore);
    else
        EXPECT_EQ(w.stored(number, subQuote, "NPLANOS1").toLongLong(), sheetsBefore);
}

// Quote 3 (customer 102 in Aveiro, 5, 10 and 20 thousand on a 100 x 70 sheet
// of 4) copied into 6 or opened; quote 1's accessory 1.
const kv::test::FieldValues kCustomerProduct = {{"Edit_CliNro", ""},
                                                {"Edit_Nome", "Pastelaria Nova, Lda"},
                                                {"Edit_Morada1", "Rua do Forno, 5"},
                                                {"Edit_Morada2", "Ílhavo"},
                                                {"Edit_CodPostal", "4050-123"},
                                                {"Edit_CndPgt", "4"},
                                                {"Edit_VndNro", "1"},
                                                {"Edit_NosRef", ""},
                                                {"Edit_Design1", "Caixa de pastéis 6 unidades"},
                                                {"Edit_Design2", "com janela"},
                                                {"Edit_CodIva", "3"},
                                                {"Edit_UndVnd", "CX"},
                                                {"Edit_VosRef", "PN-6"},
                                                {"Edit_Comprim", "150"},
                                                {"Edit_Largura", "100"},
                                                {"Edit_Altura", "45"},
                                                {"Edit_Observ1", "Entrega em paletes"},
                                                {"Edit_Observ2", ""},
                                                {"Edit_Observ3", "Urgente"}};
const std::vector<StoredColumn> kCustomerProductStored = {
    {"CLINRO", "0", true},
    {"NOME", "Pastelaria Nova, Lda", true},
    {"MORADA1", "Rua do Forno, 5", true},
    {"MORADA2", "Ílhavo", true},
    {"CODPOSTAL", "4050-123", true},
    {"CNDPGT", "4", true},
    {"VNDNRO", "1", true},
    {"NOSREF", "", true},
    {"DESIGN1", "Caixa de pastéis 6 unidades", true},
    {"DESIGN2", "com janela", true},
    {"CODIVA", "3", true},
    {"UNDVND", "CX", false}, // the summary says "Mil" of a quote in thousands
    {"VOSREF", "PN-6", true},
    {"COMPRIM", "150", true},
    {"LARGURA", "100", true},
    {"ALTURA", "45", true},
    {"OBSERV1", "Entrega em paletes", true},
    {"OBSERV2", "", true},
    {"OBSERV3", "Urgente", true}};
const kv::test::FieldValues kProduction = {
    {"Edit_UndPlano", "2"},    {"Edit_Comprim1", "110"},    {"Edit_Largura1", "80"},   {"Edit_Comprim2", ""},
    {"Edit_Largura2", ""},     {"Edit_PesoJanelas", "0,5"}, {"Edit_Cartolina", "6"},   {"Edit_MicroCanal", ""},
    {"Edit_Placa", ""},        {"Edit_NroCores", "3"},      {"Edit_SuperfImpr", "50"}, {"Edit_Relevo", "S"},
    {"Edit_AcabNormal", "N"},  {"Edit_PrdHoraCv", "2"},     {"Edit_AcertoCv", "3"},    {"Edit_PrdHoraImp", "2"},
    {"Edit_AcertoImp", "2"},   {"Edit_PrdHoraCol", "3"},    {"Edit_AcertoCol", "2"},   {"Edit_PrdHoraC_Col", "2"},
    {"Edit_AcertoC_Col", "2"}, {"Edit_C_ColTipo", "2"}};
const std::vector<StoredColumn> kProductionStored = {
    {"UNDPLANO", "2", false},   {"PLNCOMPRIM1", "110", false}, {"PLNLARGURA1", "80", false},
    {"PLNCOMPRIM2", "", false}, {"PLNLARGURA2", "", false},    {"PESOJANELAS", "0,5", false},
    {"CARTOLINA", "6", false},  {"MICROCANAL", "", false},     {"PLACA", "", false},
    {"NROCORES", "3", false},   {"SUPERFIMPR", "50", false},   {"RELEVO", "S", false},
    {"ACABNORMAL", "N", false}, {"PRDHORACV", "2", false},     {"ACERTOCV", "3", false},
    {"PRDHORAIMP", "2", false}, {"ACERTOIMP", "2", false},     {"PRDHORACOL", "3", false},
    {"ACERTOCOL", "2", false},  {"PRDHORAC_COL", "2", false},  {"ACERTOC_COL", "2", false},
    {"C_COLTIPO", "2", false}};
const kv::test::FieldValues kQuantities = {
    {"Edit_QtdOrc1", "8"}, {"Edit_QtdOrc2", "16"}, {"Edit_QtdOrc3", ""}, {"Edit_Unidade", "M"}};
const std::vector<StoredColumn> kQuantitiesStored = {
    {"QTDORC1", "8", true}, {"QTDORC2", "16", true}, {"QTDORC3", "0", true}, {"UNIDADE", "M", true}};

const TypedCase kTyped[] = {
    {"copiedCustomerAndProduct", Opening::Copied, CustomerPage, kCustomerProduct, kCustomerProductStored, false},
    {"storedCustomerAndProduct", Opening::Stored, CustomerPage, kCustomerProduct, kCustomerProductStored, false},
    {"copiedProduction", Opening::Copied, ProductionPage, kProduction, kProductionStored, true},
    {"storedProduction", Opening::Stored, ProductionPage, kProduction, kProductionStored, true},
    {"copiedQuantities", Opening::Copied, DetailPage, kQuantities, kQuantitiesStored, true},
    {"storedQuantities", Opening::Stored, DetailPage, kQuantities, kQuantitiesStored, true},
    {"accessoryHeader",
     Opening::Accessory,
     CustomerPage,
     {{"Edit_CliNro", "101"}, {"Edit_Nome", "Quinta Nova do Douro, S.A."}, {"Edit_Design1", "Caixa de 6 garrafas"}},
     {{"NOME", "Quinta Nova do Douro, S.A.", true}, {"DESIGN1", "Caixa de 6 garrafas", true}},
     false},
};
INSTANTIATE_TEST_SUITE_P(Cases, WorksheetTyped,
                         ::testing::Combine(::testing::ValuesIn(kTyped), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<TypedCase>);

// A new quote typed as a user does, under the proposed number: the customer
// and product (the customer field entered keeps the form open), the
// production page and the first quantity, up to "&Iniciar".
void openNewQuote(Worksheet& w, FormDriver& form, int number)
{
    w.header(form, "1", QString::number(number), "0");
    form.enter(); // the date
    w.scenario.settle();
    form.enter(); // no base quote
    w.scenario.settle();
    ASSERT_EQ(form.focused(), "Edit_CliNro");
    ASSERT_TRUE(w.worksheet(form)->worksheet().quoteOpen);
    kv::test::FieldValues typed = kCustomerProduct;
    typed.insert(typed.end(), kv::test::demoProductionPage().begin(), kv::test::demoProductionPage().end());
    typed.insert(typed.end(),
                 {{"Edit_QtdOrc1", "1000"}, {"Edit_QtdOrc2", ""}, {"Edit_QtdOrc3", ""}, {"Edit_Unidade", "U"}});
    for (const auto& [field, text] : typed) {
        form.type(QString::fromLatin1(field), QString::fromUtf8(text));
        form.enter();
        w.scenario.settle();
    }
    ASSERT_EQ(w.scenario.messages().transcript(), QStringList{});
    ASSERT_EQ(form.find<QTabWidget>("Tb")->currentIndex(), DetailPage);
}

// "&Iniciar" of a new quote with the server gone stores nothing. The quote
// not stored can still be given up, with the server still away: "&Cancelar",
// or "&Eliminar", which has nothing stored to delete; the form then closes.
// Nothing was written and no number was used. Given up, the form is as
// before the quote, nothing of it left shown (the payment condition's
// and the salesman's names were, with the focus left in the name).
struct GiveUpCase {
    const char* label;
    const char* button;
    bool asks; // "ELIMINAÇÃO !!! Confirma ?"
    bool started; // "&Iniciar" pressed before the server went
};

class WorksheetServerAway : public ::testing::TestWithParam<GiveUpCase> {};

TEST_P(WorksheetServerAway, aNewQuoteNotStoredIsGivenUpAndTheFormCloses)
{
    KV_SKIP_WITHOUT(Engine::Postgres);
    const GiveUpCase& c = GetParam();
    Worksheet w(Engine::Postgres);
    const long long counter = w.counter();
    const int number = static_cast<int>(counter) + 1;
    FormDriver form = w.open();
    ASSERT_NO_FATAL_FAILURE(openNewQuote(w, form, number));
    w.scenario.messages().clear();
    {
        // One server holds both databases: both go.
        kv::test::ServerAway away(*w.db);
        kv::test::ServerAway invoicingAway(*w.scenario.invoicingDatabase());
        if (c.started) {
            form.click("BotIniciar");
            w.scenario.settle();
            ASSERT_EQ(w.scenario.messages().texts().size(), 1)
                << w.scenario.messages().texts().join(" / ").toStdString();
        }
        EXPECT_TRUE(w.worksheet(form)->worksheet().newQuote);
        EXPECT_TRUE(form.isEnabled("BotCancelar"));
        w.scenario.messages().clear();
        if (c.asks)
            w.scenario.messages().answer(true);
        form.click(QString::fromLatin1(c.button));
        w.scenario.settle();
        EXPECT_EQ(w.scenario.messages().texts(), c.asks ? QStringList{"ELIMINAÇÃO !!! Confirma ?"} : QStringList{});
        EXPECT_EQ(form.focused(), "Edit_Serie");
        EXPECT_FALSE(w.worksheet(form)->worksheet().quoteOpen);
        for (const char* shown : {"Label_CndPgt", "Label_Vendedor", "Label_Iva", "Edit_Localidade"})
            EXPECT_EQ(form.text(QString::fromLatin1(shown)), QString()) << shown;
        form.click("BitTerminar");
        w.scenario.settle();
        EXPECT_FALSE(form.isOpen());
    }
    EXPECT_EQ(w.rows(number), 0);
    EXPECT_EQ(w.counter(), counter);
}

const GiveUpCase kGiveUps[] = {{"cancel", "BotCancelar", false, true},
                               {"delete", "BotDelete", true, true},
                               {"cancelBeforeStarting", "BotCancelar", false, false},
                               {"deleteBeforeStarting", "BotDelete", true, false}};
INSTANTIATE_TEST_SUITE_P(Cases, WorksheetServerAway, ::testing::ValuesIn(kGiveUps),
                         [](const auto& test) { return std::string(test.param.label); });

// A new quote typed under `number` and stored by "&Iniciar", with its lines.
void startNewQuote(Worksheet& w, FormDriver& form, int number)
{
    ASSERT_NO_FATAL_FAILURE(openNewQuote(w, form, number));
    form.click("BotIniciar");
    w.scenario.settle();
    ASSERT_EQ(w.rows(number), 1);
    ASSERT_GT(w.lines(number), 0);
    w.scenario.messages().clear();
}

// What the worksheet asks, as it opens, of the one new quote its user
// started and left neither closed nor given up (`how`: what became of it).
QString leftQuestion(Worksheet& w, int number, const QString& how)
{
    const QDateTime started =
        w.db->scalar("SELECT MAX(DATAHORA) FROM OPERPENDENTE WHERE TIPO = 'ORC.NOVO'").toDateTime();
    return QStringLiteral("O orçamento nº %1, iniciado em %2, %3\n\nEliminar o orçamento nº %1 e tudo o que nele foi "
                          "calculado ?\n(Não: o orçamento fica gravado, para o abrir e continuar.)")
        .arg(QString::number(number), kv::text::dateTime(started), how);
}

const QString kLeftOpen = QStringLiteral(
    "ficou por fechar: não foi fechado nem eliminado (o programa pode ter sido interrompido com ele aberto).");
const QString kCancelledAway = QStringLiteral("foi cancelado quando o servidor não respondia e ficou por eliminar.");

// A new quote "&Iniciar" stored, the server gone after: "&Cancelar" leaves
// it all the same, the form cleared and closable, and the user is told he
// will be asked once the server is back; the worksheet opened again then
// asks, saying it was cancelled, and "Sim" removes it.
TEST(WorksheetStartedServerAway, cancelGivesTheQuoteUpOnceTheServerIsBack)
{
    KV_SKIP_WITHOUT(Engine::Postgres);
    Worksheet w(Engine::Postgres);
    const int number = static_cast<int>(w.counter()) + 1;
    FormDriver form = w.open();
    ASSERT_NO_FATAL_FAILURE(startNewQuote(w, form, number));
    {
        kv::test::ServerAway away(*w.db);
        kv::test::ServerAway invoicingAway(*w.scenario.invoicingDatabase());
        EXPECT_TRUE(form.isEnabled("BotCancelar"));
        form.click("BotCancelar");
        w.scenario.settle();
        const QStringList told = w.scenario.messages().texts();
        ASSERT_EQ(told.size(), 1) << told.join(" / ").toStdString();
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("O orçamento nº %1 não foi gravado").arg(number)))
            << told[0].toStdString();
        EXPECT_EQ(form.focused(), "Edit_Serie");
        EXPECT_FALSE(w.worksheet(form)->worksheet().quoteOpen);
        form.click("BitTerminar");
        w.scenario.settle();
        EXPECT_FALSE(form.isOpen());
    }
    EXPECT_EQ(w.rows(number), 1);
    w.scenario.messages().clear();
    const QString question = leftQuestion(w, number, kCancelledAway);
    w.scenario.messages().answer(true);
    FormDriver again = w.open();
    EXPECT_EQ(w.scenario.messages().texts(),
              (QStringList{question, QStringLiteral("O orçamento nº %1 foi eliminado.").arg(number)}));
    EXPECT_EQ(w.rows(number), 0);
    EXPECT_EQ(w.lines(number), 0);
}

// A new quote "&Iniciar" stored and never closed nor given up: the program
// stopped with it open (nothing of the form's own ran). The quote and its
// lines may be work the user wants: the next login's recovery leaves them,
// and the worksheet opened again asks; "Sim" removes the quote, "Não" keeps
// it as stored, and neither is asked again. Where the same user has the
// quote open on another workstation it is left alone until that one's
// next login.
struct LeftQuoteCase {
    const char* label;
    bool openElsewhere;
    bool remove; // the answer
};

class WorksheetLeftQuote : public ::testing::TestWithParam<std::tuple<LeftQuoteCase, Engine>> {};

TEST_P(WorksheetLeftQuote, isRemovedOnlyWhenItsUserSaysSo)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Worksheet w(engine);
    const int number = static_cast<int>(w.counter()) + 1;
    {
        FormDriver form = w.open();
        ASSERT_NO_FATAL_FAILURE(startNewQuote(w, form, number));
        delete w.worksheet(form);
    }
    const long long lines = w.lines(number);
    const QString user = w.scenario.session().state().WUtil;
    auto invoicing = w.scenario.invoicingDatabase();
    if (c.openElsewhere)
        kv::db::RecordClaims(*invoicing, QStringLiteral("PC-OUTRO"), user).takeOver("ORCMAS", number);

    w.scenario.session().finishPendingWork(); // what the next login runs
    EXPECT_EQ(w.scenario.messages().texts(), QStringList{});
    ASSERT_EQ(w.rows(number), 1);
    ASSERT_EQ(w.lines(number), lines);
    if (c.openElsewhere) {
        FormDriver form = w.open();
        EXPECT_EQ(w.scenario.messages().texts(), QStringList{});
        form.click("BitTerminar");
        w.scenario.settle();
        ASSERT_FALSE(form.isOpen());
        EXPECT_EQ(w.rows(number), 1);
        kv::db::RecordClaims::releaseWorkstation(*invoicing, QStringLiteral("PC-OUTRO")); // its next login
    }

    const QString question = leftQuestion(w, number, kLeftOpen);
    w.scenario.messages().answer(c.remove);
    FormDriver form = w.open();
    QStringList said{question};
    if (c.remove)
        said << QStringLiteral("O orçamento nº %1 foi eliminado.").arg(number);
    EXPECT_EQ(w.scenario.messages().texts(), said);
    EXPECT_EQ(w.rows(number), c.remove ? 0 : 1);
    EXPECT_EQ(w.lines(number), c.remove ? 0 : lines);
    form.click("BitTerminar");
    w.scenario.settle();
    ASSERT_FALSE(form.isOpen());

    w.scenario.messages().clear();
    FormDriver again = w.open();
    EXPECT_EQ(w.scenario.messages().texts(), QStringList{});
    EXPECT_EQ(w.rows(number), c.remove ? 0 : 1);
    if (!c.remove) {
        // Kept, it opens as a stored quote.
        w.openQuote(again, QByteArray::number(number).constData());
        EXPECT_TRUE(w.worksheet(again)->worksheet().quoteOpen);
        EXPECT_FALSE(w.worksheet(again)->worksheet().newQuote);
        EXPECT_EQ(w.scenario.messages().texts(), QStringList{});
    }
}

const LeftQuoteCase kLeftQuotes[] = {
    {"answeredNo", false, false}, {"answeredYes", false, true}, {"openElsewhereThenYes", true, true}};
INSTANTIATE_TEST_SUITE_P(Cases, WorksheetLeftQuote,
                         ::testing::Combine(::testing::ValuesIn(kLeftQuotes), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<LeftQuoteCase>);

// A new quote "&Iniciar" stored ends one of three ways, and only its closing
// keeps it: given up with "&Cancelar" (at once where the server answers) or
// deleted, nothing of it stays, and a closed one is never taken for one
// given up when the worksheet opens again.
struct StartedEndCase {
    const char* label;
    void (*end)(Worksheet&, FormDriver&);
    QStringList said;
    bool kept;
};

const StartedEndCase kStartedEnds[] = {
    {"cancelled",
     [](Worksheet& w, FormDriver& form) {
         form.click("BotCancelar");
         w.scenario.settle();
     },
     {},
     false},
    {"deleted",
     [](Worksheet& w, FormDriver& form) {
         w.scenario.messages().answer(true);
         form.click("BotDelete");
         w.scenario.settle();
     },
     {"ELIMINAÇÃO !!! Confirma ?"},
     false},
    {"closed",
     [](Worksheet& w, FormDriver& form) {
         form.click("BotTotais");
         w.scenario.settle();
         closeAtTypedPrices(w, form);
         w.scenario.messages().clear();
     },
     {},
     true},
};

class WorksheetStartedEnd : public ::testing::TestWithParam<std::tuple<StartedEndCase, Engine>> {};

TEST_P(WorksheetStartedEnd, keepsTheQuoteOnlyWhenClosed)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Worksheet w(engine);
    const int number = static_cast<int>(w.counter()) + 1;
    FormDriver form = w.open();
    ASSERT_NO_FATAL_FAILURE(startNewQuote(w, form, number));
    EXPECT_TRUE(form.isEnabled("BotCancelar"));
    c.end(w, form);
    EXPECT_EQ(w.scenario.messages().texts(), c.said);
    EXPECT_EQ(form.focused(), "Edit_Serie");
    EXPECT_EQ(w.rows(number) > 0, c.kept);
    EXPECT_EQ(w.lines(number) > 0, c.kept);
    form.click("BitTerminar");
    w.scenario.settle();
    ASSERT_FALSE(form.isOpen());
    w.scenario.messages().clear();
    FormDriver again = w.open();
    EXPECT_EQ(w.scenario.messages().texts(), QStringList{});
    EXPECT_EQ(w.rows(number) > 0, c.kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorksheetStartedEnd,
                         ::testing::Combine(::testing::ValuesIn(kStartedEnds),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<StartedEndCase>);

// "&Eliminar" of a new quote not stored: its number is only a proposal, which
// another workstation stored a quote under meanwhile. That quote stays.
TEST_P(WorksheetForm, deletingANewQuoteNotStoredLeavesAnotherWorkstationsQuote)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    const int number = static_cast<int>(w.counter()) + 1;
    FormDriver form = w.open();
    ASSERT_NO_FATAL_FAILURE(openNewQuote(w, form, number));
    w.db->exec("INSERT INTO ORCMAS (CODIGO, SUBCODIGO, NOME) VALUES (:N, 0, 'OUTRO POSTO')", {{"N", number}});
    w.scenario.messages().clear();
    w.scenario.messages().answer(true);
    form.click("BotDelete");
    w.scenario.settle();
    EXPECT_EQ(w.scenario.messages().texts(), QStringList{"ELIMINAÇÃO !!! Confirma ?"});
    EXPECT_EQ(w.rows(number), 1);
    EXPECT_EQ(form.focused(), "Edit_Serie");
    form.click("BitTerminar");
    w.scenario.settle();
    EXPECT_FALSE(form.isOpen());
}

// ------------------------------------------------- the quote's own customer

struct OwnCustomerCase {
    const char* label;
    const char* storedName; // typed over the customer's before, stored in 0 and 99; null: the file's
    const char* typedName; // typed now; null: the name field only passed
    const char* expected;
};

class WorksheetOwnCustomer : public ::testing::TestWithParam<std::tuple<OwnCustomerCase, Engine>> {};

// Return through the unchanged "Cliente Nº" of a stored quote keeps the name
// typed over the customer's, and what "&Iniciar" stores of the header reaches
// the summary row the letter, the consultation and the approval read: the
// quote's rows never name two customers.
TEST_P(WorksheetOwnCustomer, keepsTheTypedNameInEveryRow)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Worksheet w(engine);
    if (c.storedName)
        w.db->exec("UPDATE ORCMAS SET NOME = :NOME WHERE CODIGO = 3", {{"NOME", QString::fromUtf8(c.storedName)}});
    FormDriver form = w.open();
    w.openQuote(form, "3");
    ASSERT_EQ(form.focused(), "Edit_CliNro");
    form.enter();
    w.scenario.settle();
    ASSERT_EQ(form.focused(), "Edit_Nome");
    if (c.typedName)
        form.type("Edit_Nome", QString::fromUtf8(c.typedName));
    form.enter();
    w.scenario.settle();
    EXPECT_EQ(form.text("Edit_Nome"), QString::fromUtf8(c.expected));
    form.find<QTabWidget>("Tb")->setCurrentIndex(DetailPage);
    w.scenario.settle();
    form.click("BotIniciar");
    w.scenario.settle();
    EXPECT_EQ(w.scenario.messages().transcript(), QStringList{});
    EXPECT_EQ(w.stored(3, 0, "NOME").toString().trimmed(), QString::fromUtf8(c.expected));
    EXPECT_EQ(w.stored(3, 99, "NOME").toString().trimmed(), QString::fromUtf8(c.expected));
}

const OwnCustomerCase kOwnCustomer[] = {
    {"returnThroughTheCustomer", "Doçaria da Sé (loja)", nullptr, "Doçaria da Sé (loja)"},
    {"nameTypedThenStarted", nullptr, "Doçaria Nova da Sé", "Doçaria Nova da Sé"},
};
INSTANTIATE_TEST_SUITE_P(Cases, WorksheetOwnCustomer,
                         ::testing::Combine(::testing::ValuesIn(kOwnCustomer),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<OwnCustomerCase>);

// "&Cancelar" after the name was typed over: the quote opened again shows
// what is stored.
TEST_P(WorksheetForm, cancelShowsWhatIsStoredWhenOpenedAgain)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    const QString stored = w.stored(3, 0, "NOME").toString().trimmed();
    FormDriver form = w.open();
    w.openQuote(form, "3");
    form.enter();
    w.scenario.settle();
    form.type("Edit_Nome", "Outro Nome, Lda");
    form.enter();
    w.scenario.settle();
    form.click("BotCancelar");
    w.scenario.settle();
    w.header(form, "1", "3", "0");
    EXPECT_EQ(form.text("Edit_Nome"), stored);
    EXPECT_EQ(w.stored(3, 0, "NOME").toString().trimmed(), stored);
    EXPECT_EQ(w.stored(3, 99, "NOME").toString().trimmed(), stored);
}

// ------------------------------------------- a copy given another customer

struct CopiedArticleCase {
    const char* label;
    const char* customer; // typed into "Cliente Nº" of quote 3 copied into 6 (customer 102)
    const char* setUp; // SQL run first, or null
    const char* article; // "N/ Referência" afterwards
    const char* name; // typed for a quote left without a customer, which takes its file's name away
};

class WorksheetCopiedArticle : public ::testing::TestWithParam<std::tuple<CopiedArticleCase, Engine>> {};

// The copy of quote 3 carries its customer's article PR-OVOS12 (the article
// of quotes 2 and 3, both customer 102's). Given another customer the quote
// no longer names it, or its approval would start the new customer's order
// from it; an article the new customer has too stays.
TEST_P(WorksheetCopiedArticle, staysOnlyWithACustomerItIsMadeFor)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Worksheet w(engine);
    if (c.setUp)
        w.db->exec(QString::fromUtf8(c.setUp));
    FormDriver form = w.open();
    w.openQuote(form, "6");
    form.type("Edit_OrcBase", "3");
    form.enter();
    w.scenario.settle();
    ASSERT_EQ(form.focused(), "Edit_CliNro");
    ASSERT_EQ(form.text("Edit_NosRef"), "PR-OVOS12");
    form.type("Edit_CliNro", QString::fromLatin1(c.customer));
    form.enter();
    w.scenario.settle();
    EXPECT_EQ(w.scenario.messages().transcript(), QStringList{});
    EXPECT_EQ(form.text("Edit_NosRef"), QString::fromLatin1(c.article));
    if (*c.name) {
        form.type("Edit_Nome", QString::fromUtf8(c.name));
        form.enter();
        w.scenario.settle();
    }
    // The closing stores the row as the page holds it and the summary row from it.
    QTabBar* tabs = form.find<QTabWidget>("Tb")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TotalsPage).center());
    w.scenario.settle();
    ASSERT_NO_FATAL_FAILURE(closeAtTypedPrices(w, form));
    for (int subQuote : {0, 99})
        EXPECT_EQ(w.stored(6, subQuote, "NOSREF").toString().trimmed(), QString::fromLatin1(c.article)) << subQuote;
}

const CopiedArticleCase kCopiedArticles[] = {
    {"anotherCustomer", "103", nullptr, "", ""},
    {"noCustomer", "", nullptr, "", "Doces da Ria, Lda"},
    {"theSameCustomer", "102", nullptr, "PR-OVOS12", ""},
    {"aCustomerWithItOnItsSheet", "103",
     "INSERT INTO PLN_FICTEC (CLIENTE, ARTIGO, DESIGNACAO) VALUES (103, 'PR-OVOS12', 'Caixa Ovos Moles')", "PR-OVOS12",
     ""},
};
INSTANTIATE_TEST_SUITE_P(Cases, WorksheetCopiedArticle,
                         ::testing::Combine(::testing::ValuesIn(kCopiedArticles),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<CopiedArticleCase>);

// ------------------------------------------------ a closing not stored

struct RefusedClosingCase {
    const char* label;
    bool closeAgain; // once the quote is free: closed again, or cancelled
};

class WorksheetRefusedClosing : public ::testing::TestWithParam<std::tuple<RefusedClosingCase, Engine>> {};

// Another workstation holds quote 2 when its closing is confirmed (refused as
// a server lost under it is): the user is told in Portuguese, nothing of the
// closing is stored, and the page stays in use: the percentages recalculate,
// the question comes again and, the quote free, the closing goes through; or
// "&Cancelar" ends the quote and "&Terminar" closes the form.
TEST_P(WorksheetRefusedClosing, storesNothingAndLeavesThePageInUse)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    kv::test::ShortLockWait noWait(0);
    Worksheet w(engine);
    if (engine == Engine::Postgres)
        w.db->exec("SET lock_timeout = '1ms'");
    FormDriver form = toTotals(w);
    const auto toClientPrice = [&] { enterToClientPrice(w, form); };
    auto typePrices = [&] {
        const std::pair<const char*, const char*> prices[] = {
            {"Edit_PrcCli1", "300"}, {"Edit_PrcCli2", "280"}, {"Edit_PrcCli3", "260"}};
        for (const auto& [field, price] : prices) {
            form.type(QString::fromLatin1(field), QString::fromLatin1(price));
            form.enter();
            w.scenario.settle();
        }
    };
    ASSERT_NO_FATAL_FAILURE(toClientPrice());
    const double summaryPrice = w.stored(2, 99, "PRECOCLI1").toDouble();
    const double rowPrice = w.stored(2, 0, "PRECOCLI1").toDouble();
    auto other = w.scenario.applicationDatabase();
    auto holding = std::make_unique<kv::db::Transaction>(*other);
    other->exec("UPDATE ORCMAS SET PRINTE = PRINTE WHERE CODIGO = 2 AND SUBCODIGO = 99");
    w.scenario.messages().answer(true); // FECHO
    typePrices();
    const QStringList said = w.scenario.messages().texts();
    ASSERT_EQ(said.size(), 2) << said.join(" / ").toStdString();
    EXPECT_EQ(said[0], "FECHO DO ORÇAMENTO !!! Confirma ?");
    EXPECT_TRUE(said[1].startsWith("Os dados estão a ser usados noutro posto de trabalho")) << said[1].toStdString();
    EXPECT_EQ(form.focused(), "Edit_PrcCom1");
    EXPECT_TRUE(w.worksheet(form)->worksheet().quoteOpen);
    holding.reset(); // the other workstation let go, its change undone
    EXPECT_DOUBLE_EQ(w.stored(2, 99, "PRECOCLI1").toDouble(), summaryPrice);
    EXPECT_DOUBLE_EQ(w.stored(2, 0, "PRECOCLI1").toDouble(), rowPrice);
    EXPECT_EQ(form.text("LabelMargLiq1"), "");
    w.scenario.messages().clear();
    if (c.closeAgain) {
        ASSERT_NO_FATAL_FAILURE(toClientPrice());
        EXPECT_GT(kv::text::parseNumber(form.text("Edit_PrcCli1")).value_or(0), 0);
        w.scenario.messages().answer(true); // FECHO
        w.scenario.messages().answer(false); // no internal print
        typePrices();
        EXPECT_EQ(w.scenario.messages().texts(),
                  (QStringList{"FECHO DO ORÇAMENTO !!! Confirma ?", "EMISSÃO DO ORÇAMENTO INTERNO !!! Confirma ?"}));
        EXPECT_DOUBLE_EQ(w.stored(2, 99, "PRECOCLI1").toDouble(), 300);
        EXPECT_DOUBLE_EQ(w.stored(2, 0, "PRECOCLI3").toDouble(), 260);
    } else {
        form.click("BotCancelar");
        w.scenario.settle();
        EXPECT_DOUBLE_EQ(w.stored(2, 99, "PRECOCLI1").toDouble(), summaryPrice);
    }
    EXPECT_EQ(form.focused(), "Edit_Serie");
    form.click("BitTerminar");
    w.scenario.settle();
    EXPECT_FALSE(form.isOpen());
}

// The entry of the quote number clears the workstation's chosen procedures:
// with their table gone from under it, the database stops that handler. The
// failure is told and the page stays in use: once the table is back the quote
// is opened, its totals worked out, closed and saved, and the page cancels
// and closes.
TEST_P(WorksheetForm, aHandlerTheDatabaseStopsLeavesThePageInUse)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    FormDriver form = w.open();
    w.db->exec("ALTER TABLE PROCMASTEMP RENAME TO PROCMASTEMP_FORA");
    form.type("Edit_Serie", "1");
    form.enter();
    w.scenario.settle();
    w.db->exec("ALTER TABLE PROCMASTEMP_FORA RENAME TO PROCMASTEMP");
    const QStringList told = w.scenario.messages().transcript();
    ASSERT_EQ(told.size(), 2) << told.join(" / ").toStdString();
    EXPECT_EQ(told[0], "<beep>");
    EXPECT_FALSE(told[1].contains("PROCMASTEMP")) << told[1].toStdString();
    EXPECT_EQ(form.focused(), "Edit_Codigo");
    w.scenario.messages().clear();

    form.type("Edit_Codigo", "2");
    form.enter();
    w.scenario.settle();
    form.type("Edit_SubCodigo", "0");
    form.enter();
    w.scenario.settle();
    form.enter(); // the date: a stored quote goes on to the customer
    w.scenario.settle();
    form.find<QTabWidget>("Tb")->setCurrentIndex(2);
    w.scenario.settle();
    form.click("BotTotais");
    w.scenario.settle();
    EXPECT_FALSE(form.text("Label_Custo1").isEmpty());
    closeAtTypedPrices(w, form);
    EXPECT_DOUBLE_EQ(w.stored(2, 99, "PRECOCLI1").toDouble(), 2);

    w.openQuote(form, "2");
    form.click("BotCancelar");
    w.scenario.settle();
    EXPECT_EQ(form.focused(), "Edit_Serie");
    form.click("BitTerminar");
    w.scenario.settle();
    EXPECT_FALSE(form.isOpen());
}

// ------------------------------------------- a stored quote only looked at

// Every row of the quote tables and the series counters, as the database
// holds them (a row to text, column by column).
QStringList quoteTables(kv::db::Connection& db)
{
    QStringList out;
    for (const char* sql : {"SELECT * FROM ORCMAS ORDER BY CODIGO, SUBCODIGO",
                            "SELECT * FROM ORCDET ORDER BY CODIGO, "
                            "SUBCODIGO, DETAIL",
                            "SELECT * FROM ORCPARGER ORDER BY CODIGO"}) {
        const auto result = db.query(QString::fromLatin1(sql));
        for (const auto& row : result.rows) {
            QStringList values;
            for (const QVariant& v : row)
                values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << values.join(QLatin1Char('|'));
        }
    }
    return out;
}

// The rows of `after` that are not in `before` and those gone from it.
QStringList changedRows(const QStringList& before, const QStringList& after)
{
    QStringList changed;
    for (const QString& row : after)
        if (!before.contains(row))
            changed << QStringLiteral("+ ") + row;
    for (const QString& row : before)
        if (!after.contains(row))
            changed << QStringLiteral("- ") + row;
    return changed;
}

struct LookedAtCase {
    const char* label;
    bool throughFinalizacao; // "&Finalização" on the detail page, or the tab "Totais" clicked
    bool backToTheLines; // then back to the cost lines and "&Finalização" again
};

class WorksheetLookedAt : public ::testing::TestWithParam<std::tuple<LookedAtCase, Engine>> {};

// Closed quote 3 (its closing's client prices, commercial costs and margins
// in the summary row) opened, paged through to "Totais" and cancelled: the
// page shows the totals worked out again, the database keeps every row as it
// was, and the approval list still shows the quote's margin and state.
TEST_P(WorksheetLookedAt, storesNothingAndCancelKeepsTheClosing)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Worksheet w(engine);
    const QStringList before = quoteTables(*w.db);
    FormDriver form = w.open();
    w.openQuote(form, "3");
    ASSERT_EQ(form.focused(), "Edit_CliNro");
    form.find<QTabWidget>("Tb")->setCurrentIndex(ProductionPage);
    w.scenario.settle();
    if (c.throughFinalizacao) {
        form.find<QTabWidget>("Tb")->setCurrentIndex(DetailPage);
        w.scenario.settle();
        form.click("BotTotais");
    } else {
        QTabBar* tabs = form.find<QTabWidget>("Tb")->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TotalsPage).center());
    }
    w.scenario.settle();
    if (c.backToTheLines) {
        form.find<QTabWidget>("Tb")->setCurrentIndex(DetailPage);
        w.scenario.settle();
        EXPECT_EQ(form.focused(), "DBGrid1");
        form.click("BotTotais");
        w.scenario.settle();
    }
    ASSERT_EQ(form.focused(), "Edit_PrcCom1");
    EXPECT_EQ(w.scenario.messages().transcript(), QStringList{});
    EXPECT_FALSE(form.text("Label_Custo1").isEmpty());
    EXPECT_EQ(changedRows(before, quoteTables(*w.db)), QStringList{});
    form.click("BotCancelar");
    w.scenario.settle();
    EXPECT_EQ(changedRows(before, quoteTables(*w.db)), QStringList{});
    EXPECT_DOUBLE_EQ(w.stored(3, 99, "MARGEMPRC").toDouble(), 9.58);
    EXPECT_DOUBLE_EQ(w.stored(3, 99, "VALCOM3A").toDouble(), 295.07);
    EXPECT_EQ(w.stored(3, 99, "MANUAL_AUTO").toString().trimmed(), "M");
    EXPECT_DOUBLE_EQ(w.stored(3, 0, "PRECOCLI1").toDouble(), 614.3);
    // Opened again, the quote shows what is stored.
    w.header(form, "1", "3", "0");
    EXPECT_EQ(form.text("Edit_Nome"), w.stored(3, 0, "NOME").toString().trimmed());
    form.click("BotCancelar");
    w.scenario.settle();
    form.click("BitTerminar");
    w.scenario.settle();
    EXPECT_FALSE(form.isOpen());

    // The approval list over the quote's day shows its margin and its state.
    FormDriver list = w.scenario.open("TORCF032");
    w.scenario.settle();
    list.focus("Edit_CliNro2");
    list.enter();
    w.scenario.settle();
    const QStringList numbers = list.gridColumn("DBGrid1", 0);
    const auto at = numbers.indexOf(QStringLiteral("3"));
    ASSERT_GE(at, 0) << numbers.join(' ').toStdString();
    EXPECT_EQ(list.gridCell("DBGrid1", static_cast<int>(at), 7),
              "9,58"); // a percentage to the hundredth, as everywhere
    EXPECT_EQ(list.gridCell("DBGrid1", static_cast<int>(at), 9), "N");
    EXPECT_EQ(list.gridCell("DBGrid1", static_cast<int>(at), 10), "M");
}

// Demo quote 3 (5, 10 and 20 thousand) closed again on "Totais" at a price
// under its proposal, one over it and its own: the commissions stay those
// worked out on the proposed prices, and each net margin is the commercial
// margin plus what the typed price adds or takes; the page and the stored
// row show one figure each.
TEST_P(WorksheetForm, theClosingKeepsTheProposedCommissionsAndStoresWhatThePageShows)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    FormDriver form = w.open();
    w.openQuote(form, "3");
    ASSERT_EQ(form.focused(), "Edit_CliNro");
    form.find<QTabWidget>("Tb")->setCurrentIndex(DetailPage);
    w.scenario.settle();
    form.click("BotTotais");
    w.scenario.settle();
    ASSERT_EQ(form.focused(), "Edit_PrcCom1");
    for (int i = 0; i < 3 && form.focused() != "Edit_PrcCli1"; ++i) {
        form.enter();
        w.scenario.settle();
    }
    ASSERT_EQ(form.focused(), "Edit_PrcCli1");
    EXPECT_EQ(form.text("Edit_PrcCli1"), "614,45");
    EXPECT_EQ(form.text("Label_ValCom11"), "92,17");
    w.scenario.messages().answer(true); // FECHO
    w.scenario.messages().answer(false); // no internal print
    const char* const prices[] = {"614,30", "620", "528,90"};
    for (int n = 1; n <= 3; ++n) {
        const QString field = QStringLiteral("Edit_PrcCli%1").arg(n);
        ASSERT_EQ(form.focused(), field);
        form.type(field, QString::fromLatin1(prices[n - 1]));
        form.enter();
        w.scenario.settle();
    }
    EXPECT_EQ(form.focused(), "Edit_Serie");
    struct Stored {
        const char* column;
        double value;
        const char* label; // the page's figure, when it has one
    };
    const Stored stored[] = {
        {"VALORCLI1", 3071.5, "Label_ValCli1"}, {"VALORCLI2", 6200, "Label_ValCli2"},
        {"VALORCLI3", 10578, "Label_ValCli3"},  {"VALCOM1A", 92.17, "Label_ValCom11"},
        {"VALCOM2A", 46.08, "Label_ValCom21"},  {"VALCOM1B", 168.04, "Label_ValCom12"},
        {"VALCOM2B", 84.02, "Label_ValCom22"},  {"VALCOM1C", 317.43, "Label_ValCom13"},
        {"VALCOM2C", 158.71, "Label_ValCom23"}, {"MARGEMLIQ1", 294.33, nullptr},
        {"MARGEMLIQ2", 1152.39, nullptr},       {"MARGEMLIQ3", 1060.42, nullptr},
        {"MARGEMPRC1", 9.58, "LabelMargLiq1"},  {"MARGEMPRC2", 18.59, "LabelMargLiq2"},
        {"MARGEMPRC3", 10.02, "LabelMargLiq3"}, {"MARGEMVALOR", 294.33, nullptr},
    };
    for (const Stored& s : stored) {
        const double value = w.stored(3, 99, s.column).toDouble();
        EXPECT_NEAR(value, s.value, 1e-9) << s.column;
        if (s.label) {
            EXPECT_EQ(form.text(s.label), kv::text::number(value, 2)) << s.label;
        }
    }
}

// ------------------------------------------- two workstations, one quote

// The other workstation's worksheet, which read the quote before this one
// went to "Totais", closes it at its own client prices.
void closeElsewhere(kv::db::Connection& other, QuoteSnapshot& seen, int number)
{
    const CostTables tables = CostTables::load(other);
    kv::ui::MessageServiceSink messages;
    QuoteSession session;
    session.application = &other;
    session.tables = &tables;
    session.messages = &messages;
    session.user = QStringLiteral("ORCAM");
    session.seen = &seen;
    QuoteEngine engine(session);
    QuoteTotalsDraft draft = engine.totals(*QuoteRepository(other).row(number, 0));
    const double prices[] = {600, 550, 530};
    for (int n = 1; n <= 3; ++n)
        CommercialPricing::setClientPrice(*draft.summary, n, prices[n - 1], 2);
    engine.close(*draft.summary, draft);
}

void closedElsewhere(kv::db::Connection& other, QuoteSnapshot& seen) { closeElsewhere(other, seen, 2); }

void approvedElsewhere(kv::db::Connection& other, QuoteSnapshot&)
{
    other.exec("UPDATE ORCMAS SET APROVADO = 'S', ENCNRO = 77, DATADJUD = :D WHERE CODIGO = 2 AND SUBCODIGO = 99",
               {{"D", QDateTime(QDate(2024, 3, 15), QTime(0, 0))}});
}

void deletedElsewhere(kv::db::Connection& other, QuoteSnapshot& seen)
{
    kv::ui::MessageServiceSink messages;
    ASSERT_TRUE(QuoteHeader(other, messages).remove(2, &seen));
}

// "&Cancelar" with a field of the quote typed and not left: the quote is
// given up and the form back on the series, nothing of what was typed judged
// or stored. Before, a client price with a letter in it was refused as the
// focus went back to the series, and the focus kept there.
struct CancelTypedCase {
    const char* label;
    bool totals; // quote 2 on its first client price, else quote 3 on its customer page
    const char* field;
    const char* typed;
};

class WorksheetCancelTyped : public ::testing::TestWithParam<std::tuple<CancelTypedCase, Engine>> {};

TEST_P(WorksheetCancelTyped, givesTheQuoteUpWithoutJudgingIt)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Worksheet w(engine);
    const QStringList stored = quoteTables(*w.db);
    FormDriver form = c.totals ? toTotals(w) : w.open();
    if (c.totals) {
        ASSERT_NO_FATAL_FAILURE(enterToClientPrice(w, form));
    } else {
        w.openQuote(form, "3");
        form.focus(QString::fromLatin1(c.field));
        w.scenario.settle();
    }
    form.type(QString::fromLatin1(c.field), QString::fromUtf8(c.typed));
    w.scenario.messages().clear();
    form.click("BotCancelar");
    w.scenario.settle();
    EXPECT_EQ(w.scenario.messages().transcript(), QStringList{});
    EXPECT_EQ(form.focused(), "Edit_Serie");
    EXPECT_FALSE(form.isEnabled("BotCancelar"));
    EXPECT_EQ(quoteTables(*w.db), stored);
}

const CancelTypedCase kCancelTyped[] = {
    {"letterInALength", false, "Edit_Comprim", "12a"},
    {"customerUnknown", false, "Edit_CliNro", "999999"},
    {"letterInAClientPrice", true, "Edit_PrcCli1", "12a"},
    {"clientPriceTyped", true, "Edit_PrcCli1", "300"},
};
INSTANTIATE_TEST_SUITE_P(Cases, WorksheetCancelTyped,
                         ::testing::Combine(::testing::ValuesIn(kCancelTyped),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<CancelTypedCase>);

struct OtherWorkstationCase {
    const char* label;
    void (*elsewhere)(kv::db::Connection& other, QuoteSnapshot& seen);
    const char* told;
    bool reopened; // the quote opened again as stored; else closed
};

class WorksheetOtherWorkstation : public ::testing::TestWithParam<std::tuple<OtherWorkstationCase, Engine>> {};

// Quote 2 open on "Totais" here and on the other workstation; the other one
// stores first. The closing here ("FECHO ... Sim") writes nothing over it:
// the user is told in Portuguese what the other stored, and the worksheet
// opens the quote again as now stored (on its customer, to be worked and
// closed again), or ends it when it is approved or deleted there.
TEST_P(WorksheetOtherWorkstation, closingHereWritesNothingOverIt)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Worksheet w(engine);
    auto other = w.scenario.applicationDatabase();
    QuoteSnapshot theirs = QuoteSnapshot::read(*other, 2);
    FormDriver form = toTotals(w);
    const auto toClientPrice = [&] { enterToClientPrice(w, form); };
    auto typePrices = [&](const QStringList& prices) {
        for (int n = 0; n < 3; ++n) {
            form.type(QStringLiteral("Edit_PrcCli%1").arg(n + 1), prices[n]);
            form.enter();
            w.scenario.settle();
        }
    };
    ASSERT_NO_FATAL_FAILURE(toClientPrice());
    ASSERT_NO_FATAL_FAILURE(c.elsewhere(*other, theirs));
    const QStringList stored = quoteTables(*w.db);

    w.scenario.messages().answer(true); // FECHO
    typePrices({"610", "560", "540"});
    const QStringList said = w.scenario.messages().texts();
    ASSERT_EQ(said.size(), 2) << said.join(" / ").toStdString();
    EXPECT_EQ(said[0], "FECHO DO ORÇAMENTO !!! Confirma ?");
    EXPECT_TRUE(said[1].startsWith(QString::fromUtf8(c.told))) << said[1].toStdString();
    EXPECT_EQ(changedRows(stored, quoteTables(*w.db)), QStringList{});
    EXPECT_EQ(w.worksheet(form)->worksheet().quoteOpen, c.reopened);
    if (!c.reopened) {
        EXPECT_EQ(form.focused(), "Edit_Serie");
        form.click("BitTerminar");
        w.scenario.settle();
        EXPECT_FALSE(form.isOpen());
        return;
    }
    EXPECT_EQ(form.find<QTabWidget>("Tb")->currentIndex(), CustomerPage);
    EXPECT_EQ(form.focused(), "Edit_CliNro");

    // Worked again from what is stored, the quote closes here.
    w.scenario.messages().clear();
    form.find<QTabWidget>("Tb")->setCurrentIndex(DetailPage);
    w.scenario.settle();
    form.click("BotTotais");
    w.scenario.settle();
    ASSERT_NO_FATAL_FAILURE(toClientPrice());
    w.scenario.messages().answer(true); // FECHO
    w.scenario.messages().answer(false); // no internal print
    typePrices({"610", "560", "540"});
    EXPECT_EQ(w.scenario.messages().texts(),
              (QStringList{"FECHO DO ORÇAMENTO !!! Confirma ?", "EMISSÃO DO ORÇAMENTO INTERNO !!! Confirma ?"}));
    EXPECT_DOUBLE_EQ(w.stored(2, 99, "PRECOCLI1").toDouble(), 610);
    EXPECT_DOUBLE_EQ(w.stored(2, 0, "PRECOCLI3").toDouble(), 540);
    EXPECT_EQ(form.focused(), "Edit_Serie");
}

// A new quote "&Iniciar" stored here and open on "Totais", closed and
// approved on another workstation meanwhile: the closing here is refused,
// and the quote left here is no quote given up. Nothing of it is removed,
// and no one is asked about it.
TEST_P(WorksheetForm, aStartedQuoteApprovedElsewhereStaysWhenLeftHere)
{
    KV_SKIP_WITHOUT(GetParam());
    Worksheet w(GetParam());
    const int number = static_cast<int>(w.counter()) + 1;
    FormDriver form = w.open();
    ASSERT_NO_FATAL_FAILURE(startNewQuote(w, form, number));
    form.click("BotTotais");
    w.scenario.settle();
    ASSERT_NO_FATAL_FAILURE(enterToClientPrice(w, form));
    auto other = w.scenario.applicationDatabase();
    QuoteSnapshot theirs = QuoteSnapshot::read(*other, number);
    ASSERT_NO_FATAL_FAILURE(closeElsewhere(*other, theirs, number));
    other->exec("UPDATE ORCMAS SET APROVADO = 'S', ENCNRO = 77, DATADJUD = :D WHERE CODIGO = :N AND SUBCODIGO = 99",
                {{"D", QDateTime(QDate(2024, 3, 15), QTime(0, 0))}, {"N", number}});
    const QStringList stored = quoteTables(*w.db);

    w.scenario.messages().answer(true); // FECHO
    form.type("Edit_PrcCli1", "610");
    form.enter();
    w.scenario.settle();
    const QStringList said = w.scenario.messages().texts();
    ASSERT_EQ(said.size(), 2) << said.join(" / ").toStdString();
    EXPECT_TRUE(said[1].startsWith(QStringLiteral("O ORÇAMENTO %1 JÁ FOI APROVADO NOUTRO POSTO").arg(number)))
        << said[1].toStdString();
    EXPECT_FALSE(w.worksheet(form)->worksheet().quoteOpen);
    EXPECT_EQ(changedRows(stored, quoteTables(*w.db)), QStringList{});
    form.click("BitTerminar");
    w.scenario.settle();
    ASSERT_FALSE(form.isOpen());

    w.scenario.messages().clear();
    FormDriver again = w.open();
    EXPECT_EQ(w.scenario.messages().texts(), QStringList{});
    EXPECT_EQ(changedRows(stored, quoteTables(*w.db)), QStringList{});
}

const OtherWorkstationCase kOtherWorkstations[] = {
    {"closedThere", closedElsewhere,
     "O ORÇAMENTO 2 FOI ALTERADO NOUTRO POSTO !!!\nGravado no outro posto : Preço Cliente 600,00 / 550,00 / 530,00 ; "
     "Margem ",
     true},
    {"approvedThere", approvedElsewhere,
     "O ORÇAMENTO 2 JÁ FOI APROVADO NOUTRO POSTO : ENCOMENDA Nº 77 EM 15/03/2024 !!!\nNada foi gravado neste posto.",
     false},
    {"deletedThere", deletedElsewhere, "O ORÇAMENTO 2 FOI ELIMINADO NOUTRO POSTO !!!", false},
};
INSTANTIATE_TEST_SUITE_P(Cases, WorksheetOtherWorkstation,
                         ::testing::Combine(::testing::ValuesIn(kOtherWorkstations),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<OtherWorkstationCase>);

const LookedAtCase kLookedAt[] = {
    {"finalizacao", true, false}, {"totalsTab", false, false}, {"backToTheLinesAndAgain", true, true}};
INSTANTIATE_TEST_SUITE_P(Cases, WorksheetLookedAt,
                         ::testing::Combine(::testing::ValuesIn(kLookedAt), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<LookedAtCase>);

const RefusedClosingCase kRefusedClosings[] = {{"closedAgain", true}, {"cancelled", false}};
INSTANTIATE_TEST_SUITE_P(Cases, WorksheetRefusedClosing,
                         ::testing::Combine(::testing::ValuesIn(kRefusedClosings),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<RefusedClosingCase>);

KV_ENGINE_SUITE(WorksheetForm);

} // namespace
