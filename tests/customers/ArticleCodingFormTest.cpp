// The automatic coding, the customisation tables and the per-country grid
// driven as a user would on the demo company: a product coded from its
// classification with the next number of its series, the typed number of
// the goods, a stored or too long code, the tables kept per country with
// their lists, and the designations and prices per country.
#include "customers/coding/forms/ArticleCodingForms.h"
#include "customers/coding/forms/CustomisationListReport.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/ReportRegistry.h"
#include "customers/coding/forms/CustomisationTableForm.h"
#include "customers/coding/forms/ArticleCodingForm.h"
#include "customers/coding/forms/ArticleCountriesForm.h"
#include "customers/coding/forms/CustomisationListDialog.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbGrid.h"
#include "shell/Session.h"
#include "shell/ShellDataModules.h"
#include "support/Scenario.h"
#include "support/RefusedWrites.h"
#include "support/ScriptedMessages.h"
#include "support/TableRows.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QTest>
#include <QScrollBar>

using kv::customers::CustomisationOpener;
using kv::customers::CustomisationTableForm;
using kv::test::Engine;
using kv::test::FormDriver;

namespace {

const QString Beep = QStringLiteral("<beep>");

struct Demo {
    explicit Demo(Engine engine) : session(scenario.login(engine, kv::test::Company::Demo))
    {
        kv::customers::registerArticleCodingForms(session, scenario.forms());
        inv = scenario.invoicingDatabase();
    }
    kv::shell::FormContext& context() const { return session.formContext(); }
    int count(const QString& sql) { return inv->scalar(sql).toInt(); }

    // The coding form with the type typed and left.
    FormDriver coding(const QString& type)
    {
        FormDriver form = scenario.open(QStringLiteral("TORCF032CODIF"));
        form.type(QStringLiteral("Edit_RefTipArt"), type);
        form.tab();
        return form;
    }
    void values(FormDriver& form, std::initializer_list<const char*> values)
    {
        int n = 1;
        for (const char* value : values) {
            form.type(QStringLiteral("Edit_RefCustom%1").arg(n++), QString::fromLatin1(value));
            form.tab();
        }
    }
    static const kv::customers::CodingResult& result(const FormDriver& form)
    {
        return static_cast<kv::customers::ArticleCodingForm*>(form.window())->result();
    }

    kv::test::Scenario scenario;
    kv::shell::Session& session;
    std::shared_ptr<kv::db::Connection> inv;
};

class Coding : public ::testing::TestWithParam<Engine> {};

TEST_P(Coding, AProductGetsTheNextNumberOfItsSeries)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    FormDriver form = demo.coding("1");
    EXPECT_EQ(static_cast<kv::customers::ArticleCodingForm*>(form.window())->group(), "1");
    EXPECT_EQ(form.text("Label_RefTab1"), "Estilo");
    EXPECT_EQ(form.text("Label_RefTab4"), "Tamanho");
    EXPECT_FALSE(form.isEnabled("Edit_RefCustom5"));
    EXPECT_FALSE(form.isVisible("Edit_ReferNum"));
    EXPECT_FALSE(form.isEnabled("BitTerminar"));

    demo.values(form, {"1", "1", "3", "2"});
    EXPECT_EQ(form.text("Edit_RefTab1"), "Caixa Americana");
    EXPECT_EQ(form.text("Edit_RefTab3"), "Quatro Cores");
    // Leaving the last table moves to the code, built on arrival.
    EXPECT_EQ(form.focused(), "Edit_RefCodigo");
    EXPECT_EQ(form.text("Edit_RefCodigo"), "CXA002MC4CM");
    EXPECT_EQ(form.text("Edit_Design"), "CAIXA MICRO 4 CORES MED");
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 1); // the series it followed: CXA001MC4CM
    EXPECT_TRUE(form.isEnabled("BitTerminar"));

    form.click("BitTerminar");
    EXPECT_FALSE(form.isOpen());
    const auto& result = Demo::result(form);
    EXPECT_TRUE(result.generated);
    EXPECT_EQ(result.code, "CXA002MC4CM");
    EXPECT_EQ(result.designation, "CAIXA MICRO 4 CORES MED");
    EXPECT_EQ(result.labelDesignation, result.designation);
    EXPECT_EQ(result.articleType, "1");
    EXPECT_EQ(result.custom, (std::array<int, 9>{1, 1, 3, 2, 0, 0, 0, 0, 0}));
    // The code is this workstation's until the article is saved or given up.
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE = 'CXA002MC4CM'"), 1);
}

// Before a type names its group, no table row shows and a line says what
// to do first; a group shows only its tables' rows; the form cleared after a
// refused code hides them again.
TEST_P(Coding, OnlyTheRowsOfTheGroupsTablesShow)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    FormDriver form = demo.scenario.open(QStringLiteral("TORCF032CODIF"));
    auto shownRows = [&form] {
        QList<int> shown;
        for (int n = 1; n <= 9; ++n) {
            const bool row = form.isVisible(QStringLiteral("Edit_RefCustom%1").arg(n));
            EXPECT_EQ(form.isVisible(QStringLiteral("Label_RefTab%1").arg(n)), row) << n;
            EXPECT_EQ(form.isVisible(QStringLiteral("Edit_RefTab%1").arg(n)), row) << n;
            if (row)
                shown << n;
        }
        return shown;
    };
    EXPECT_EQ(shownRows(), QList<int>{});
    EXPECT_TRUE(form.isVisible("Label_Indicacao"));
    EXPECT_TRUE(form.text("Label_Indicacao").startsWith("Indique primeiro o tipo de artigo"));

    form.type(QStringLiteral("Edit_RefTipArt"), QStringLiteral("1"));
    form.tab();
    EXPECT_EQ(shownRows(), (QList<int>{1, 2, 3, 4}));
    EXPECT_FALSE(form.isVisible("Label_Indicacao"));
    for (int n = 5; n <= 9; ++n)
        EXPECT_FALSE(form.isVisible(QStringLiteral("BotRefCustom%1").arg(n))) << n;

    form.click("BotCancelar");
    EXPECT_EQ(shownRows(), QList<int>{});
    EXPECT_TRUE(form.isVisible("Label_Indicacao"));
    EXPECT_EQ(form.focused(), "Edit_RefTipArt");
}

// A series longer than the window of rows the grid reads: a row chosen at
// the window's edge, or the scroll bar taken to an end, reads on, so that
// every article of the series can be reached.
TEST_P(Coding, TheSeriesGridReachesEveryArticleOfALongSeries)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    std::vector<QVariantList> rows;
    for (int n = 2; n <= 300; ++n)
        rows.push_back({QStringLiteral("CXA%1MC4CM").arg(n, 3, 10, QLatin1Char('0')), "CAIXA MICRO 4 CORES MED", "N", 1,
                        1, 3, 2, 0, 0, 0, 0, 0});
    kv::test::insertRows(*demo.inv, "ARTIGOSCLS",
                         {"CODIGO", "DESIGNACAO", "GRELHA", "CUSTOM1", "CUSTOM2", "CUSTOM3", "CUSTOM4", "CUSTOM5",
                          "CUSTOM6", "CUSTOM7", "CUSTOM8", "CUSTOM9"},
                         rows);
    FormDriver form = demo.coding("1");
    demo.values(form, {"1", "1", "3", "2"});
    EXPECT_EQ(form.text("Edit_RefCodigo"), "CXA301MC4CM");
    const auto lastCell = [&form] { return form.gridCell("DBGrid1", form.gridRowCount("DBGrid1") - 1, 0); };
    EXPECT_EQ(form.gridCell("DBGrid1", 0, 0), "CXA001MC4CM");
    EXPECT_LT(form.gridRowCount("DBGrid1"), 300);
    EXPECT_NE(lastCell(), "CXA300MC4CM");

    // The last row read, chosen: the rows after it follow.
    form.clickRow("DBGrid1", form.gridRowCount("DBGrid1") - 1);
    demo.scenario.settle();
    EXPECT_EQ(lastCell(), "CXA300MC4CM");
    // The scroll bar taken to the top goes back to the first; to the bottom, to the last again.
    auto* bar = form.find<kv::ui::DbGrid>("DBGrid1")->verticalScrollBar();
    const auto scrollTo = [&](QAbstractSlider::SliderAction end) {
        for (int i = 0; i < 2; ++i) {
            bar->triggerAction(end);
            demo.scenario.settle();
        }
    };
    scrollTo(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(form.gridCell("DBGrid1", 0, 0), "CXA001MC4CM");
    scrollTo(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(lastCell(), "CXA300MC4CM");
    EXPECT_EQ(demo.scenario.messages().transcript(), QStringList{});
}

TEST_P(Coding, ATableButtonShowsForACaptionedTableTheUserMayKeep)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    FormDriver form = demo.coding("1");
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(form.isVisible(QStringLiteral("BotRefCustom%1").arg(n)), n <= 4) << n;

    form.close();
    demo.scenario.applicationDatabase()->exec(
        "DELETE FROM APLICACAODET WHERE APLICACAO = :A AND PROGRAMA = 'Custom. Artigos 1'",
        {{"A", demo.session.state().WModuloBase}});
    kv::db::Dataset& rights = demo.session.dataModules().dataset("DTEMPRESAS.APLICACAODET");
    rights.close();
    rights.open();
    form = demo.coding("1");
    for (int n = 1; n <= 9; ++n)
        EXPECT_FALSE(form.isVisible(QStringLiteral("BotRefCustom%1").arg(n))) << n;
}

TEST_P(Coding, TypesOutsideOneToTenAreRefused)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    for (const char* type : {"11", "0", "X"}) {
        demo.scenario.messages().clear();
        FormDriver form = demo.coding(QString::fromLatin1(type));
        EXPECT_EQ(demo.scenario.messages().transcript(),
                  QStringList({Beep, "DIGITE DE [1] A [10] PARA TIPO DE ARTIGO"}))
            << type;
        EXPECT_EQ(form.focused(), "Edit_RefTipArt") << type;
        // The list names eleven types; the one the field refuses is greyed.
        const auto* list = form.find<QListWidget>("PanelTipoArtigo");
        ASSERT_EQ(list->count(), 11);
        for (int row = 0; row < 11; ++row)
            EXPECT_EQ(bool(list->item(row)->flags() & Qt::ItemIsEnabled), row < 10)
                << list->item(row)->text().toStdString();
        form.close();
    }
}

TEST_P(Coding, GoodsTakeATypedNumberOfTheGroupsWidth)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    FormDriver form = demo.coding("2");
    EXPECT_TRUE(form.isVisible("Edit_ReferNum"));
    EXPECT_EQ(form.focused(), "Edit_ReferNum");
    form.type("Edit_ReferNum", "42");
    form.tab();
    EXPECT_EQ(demo.scenario.messages().lastText(), "Nº de Dígitos Inválido !!!");
    EXPECT_EQ(form.focused(), "Edit_ReferNum");
    form.type("Edit_ReferNum", "");
    form.tab();
    EXPECT_EQ(demo.scenario.messages().lastText(), "Referenciação Inválida !!!");
    form.type("Edit_ReferNum", "0042");
    form.tab();
    EXPECT_EQ(form.focused(), "Edit_RefCustom1");
    demo.values(form, {"1", "2"});
    // Table 2 has no part in the code.
    EXPECT_EQ(form.text("Edit_RefCodigo"), "0042ETQ");
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 0);
}

TEST_P(Coding, AStoredCodeIsRefusedAndTheFormCleared)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    kv::test::insertRows(*demo.inv, "ARTIGOSCLS", {"CODIGO", "DESIGNACAO", "GRELHA"}, {{"DIV", "Diversos", "S"}});
    FormDriver form = demo.coding("3");
    demo.values(form, {"1"});
    EXPECT_EQ(form.text("Edit_RefCodigo"), "DIV");
    form.click("BitTerminar");
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(demo.scenario.messages().transcript().mid(demo.scenario.messages().transcript().size() - 2),
              QStringList({Beep, "ARTIGO JÁ FOI ABERTO ... <ENTER>"}));
    EXPECT_EQ(form.text("Edit_RefCodigo"), "");
    EXPECT_EQ(form.text("Edit_RefCustom1"), "");
    EXPECT_EQ(form.text("Label_RefTab1"), "");
    EXPECT_EQ(form.focused(), "Edit_RefTipArt");
    EXPECT_FALSE(Demo::result(form).generated);
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM RESERVAS"), 0);
}

TEST_P(Coding, ACodeLongerThanAnArticleHoldsIsRefused)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    kv::test::insertRows(
        *demo.inv, "CUSTARTG", {"TABGRUPO", "PAIS", "TABCOD", "CODIGO", "DESIGNACAO", "REDUZCODIGO", "REDUZDESIGN"},
        {{"1", "PORTUGAL", "2", 9, "Longo", "LLLLLL", "LONGO"}, {"1", "PORTUGAL", "3", 9, "Longa", "MMMMMM", "LONGA"}});
    FormDriver form = demo.coding("1");
    demo.values(form, {"1", "9", "9", "1"});
    EXPECT_EQ(form.text("Edit_RefCodigo"), "CXA001LLLLLLMMMMMMP");
    form.click("BitTerminar");
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(demo.scenario.messages().lastText(), "O CÓDIGO DO ARTIGO TEM MAIS DE 16 CARACTERES !!!");
    EXPECT_FALSE(Demo::result(form).generated);
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM RESERVAS"), 0);
}

TEST_P(Coding, ClosingWithoutConfirmationHandsNothingBack)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    FormDriver form = demo.coding("1");
    demo.values(form, {"1", "1", "3", "2"});
    form.close();
    EXPECT_FALSE(Demo::result(form).generated);
    EXPECT_EQ(Demo::result(form).code, "");
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM RESERVAS"), 0);
}

// A classification typed with a letter in it, or past what its column holds,
// is kept as typed and never read as a number or as 0: Tab and "&Terminar"
// refuse it by its caption and keep the focus there; the close box hands
// nothing back. No code is taken.
enum class Leaving { Tab, Terminar, CloseBox };

struct TypedFigureCase {
    const char* label;
    const char* typed;
    Leaving leaving;
    const char* message; // none: the form closes
};

class CodingTypedFigure : public ::testing::TestWithParam<std::tuple<TypedFigureCase, Engine>> {};

TEST_P(CodingTypedFigure, IsRefusedAndNeverTaken)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Demo demo(engine);
    FormDriver form = demo.coding("1");
    demo.values(form, {"1", "1", "3", "2"});
    ASSERT_TRUE(form.isEnabled("BitTerminar"));
    form.type("Edit_RefCustom1", QString::fromUtf8(c.typed));
    EXPECT_EQ(form.text("Edit_RefCustom1"), QString::fromUtf8(c.typed));
    demo.scenario.messages().clear();
    switch (c.leaving) {
    case Leaving::Tab: form.tab(); break;
    case Leaving::Terminar: form.click("BitTerminar"); break;
    case Leaving::CloseBox: form.close(); break;
    }
    demo.scenario.settle();
    if (c.message) {
        EXPECT_EQ(demo.scenario.messages().transcript(), (QStringList{Beep, QString::fromUtf8(c.message)}));
        EXPECT_TRUE(form.isOpen());
        EXPECT_EQ(form.focused(), "Edit_RefCustom1");
    } else {
        EXPECT_FALSE(form.isOpen());
    }
    EXPECT_FALSE(Demo::result(form).generated);
    EXPECT_EQ(Demo::result(form).code, "");
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM RESERVAS"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Coding, CodingTypedFigure,
    ::testing::Combine(
        ::testing::Values(TypedFigureCase{"letter left by Tab", "12a", Leaving::Tab,
                                          "«12a» não é um número inteiro válido para \"Estilo\"."},
                          TypedFigureCase{"letter left by Terminar", "x5", Leaving::Terminar,
                                          "«x5» não é um número inteiro válido para \"Estilo\"."},
                          TypedFigureCase{"past the column left by Terminar", "40000", Leaving::Terminar,
                                          "O valor «40000» está fora dos limites de \"Estilo\" (0 a 32767)."},
                          TypedFigureCase{"letter left by the close box", "12a", Leaving::CloseBox, nullptr}),
        ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<TypedFigureCase>);

// "&Cancelar" with something typed and not left: the form is cleared back
// to the type and nothing of what was typed is judged or acted on. Before,
// the focus going back to the type ran the exit of the typed number: one of
// the wrong width said "Nº de Dígitos Inválido !!!" and kept the focus there,
// one of the right width built the code and sent the focus on to it. The
// tables' rows close before the focus moves, and stay unjudged too.
struct CancelTypedCase {
    const char* label;
    const char* type;
    std::vector<const char*> values; // tables typed and left first
    const char* field;
    const char* typed;
};

class CodingCancelTyped : public ::testing::TestWithParam<std::tuple<CancelTypedCase, Engine>> {};

TEST_P(CodingCancelTyped, ClearsTheFormWithoutJudgingIt)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Demo demo(engine);
    FormDriver form = demo.coding(QString::fromLatin1(c.type));
    int n = 1;
    for (const char* value : c.values) {
        form.type(QStringLiteral("Edit_RefCustom%1").arg(n++), QString::fromLatin1(value));
        form.tab();
    }
    ASSERT_EQ(form.focused(), c.field);
    form.type(QString::fromLatin1(c.field), QString::fromLatin1(c.typed));
    demo.scenario.messages().clear();
    form.click("BotCancelar");
    demo.scenario.settle();
    EXPECT_EQ(demo.scenario.messages().transcript(), QStringList{});
    EXPECT_EQ(form.focused(), "Edit_RefTipArt");
    EXPECT_EQ(form.text("Edit_RefCodigo"), "");
    EXPECT_FALSE(form.isVisible("Edit_RefCustom1"));
    EXPECT_FALSE(Demo::result(form).generated);
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM RESERVAS"), 0);
}

const CancelTypedCase kCancelTyped[] = {
    {"numberOfTheWrongWidth", "2", {}, "Edit_ReferNum", "42"},
    {"numberEmpty", "2", {}, "Edit_ReferNum", ""},
    {"numberOfTheGroupsWidth", "2", {}, "Edit_ReferNum", "0042"},
    {"lastTable", "1", {"1", "1", "3"}, "Edit_RefCustom4", "2"},
    {"letterInATable", "1", {}, "Edit_RefCustom1", "12a"},
};
INSTANTIATE_TEST_SUITE_P(Coding, CodingCancelTyped,
                         ::testing::Combine(::testing::ValuesIn(kCancelTyped),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<CancelTypedCase>);

TEST_P(Coding, TheValueLookupCancelledChangesNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    FormDriver form = demo.coding("1");
    form.type("Edit_RefCustom1", "2");
    demo.scenario.onDialog([](FormDriver& lookup) { lookup.click("CancelBtn"); });
    form.insert();
    EXPECT_EQ(form.text("Edit_RefCustom1"), "2");
    demo.scenario.onDialog([](FormDriver& lookup) {
        lookup.clickRow("Grid", 2);
        lookup.click("OKBtn");
    });
    form.insert();
    EXPECT_EQ(form.text("Edit_RefCustom1"), "3");
    EXPECT_EQ(form.text("Edit_RefTab1"), "Cartonagem Farmac.");
}

TEST_P(Coding, WithoutParametersTheFormCloses)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    demo.inv->exec("DELETE FROM PARCUSTOM");
    FormDriver form = demo.scenario.open(QStringLiteral("TORCF032CODIF"));
    demo.scenario.settle();
    EXPECT_EQ(demo.scenario.messages().lastText(), "VERIFIQUE A PARAMETRIZAÇÃO!!");
    EXPECT_FALSE(form.isOpen());
}

KV_ENGINE_SUITE(Coding);

// ------------------------------------------------------------------ customisation tables

class Tables : public ::testing::TestWithParam<Engine> {};

FormDriver openTable(Demo& demo, CustomisationOpener opener, const char* group, const char* table)
{
    return demo.scenario.show(
        new CustomisationTableForm(demo.context(), opener, QString::fromLatin1(group), QString::fromLatin1(table)));
}

TEST_P(Tables, ATableOfOneSetOfValuesOpensOnPortugal)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    FormDriver form = openTable(demo, CustomisationOpener::ArticleForm, "1", "2");
    EXPECT_FALSE(form.isVisible("Panel2"));
    EXPECT_EQ(form.text("Edit_TabPais"), "PORTUGAL");
    EXPECT_EQ(form.text("Label_Titulo"), QStringLiteral("TABELA DE CARTÃO (ARTIGOS)"));
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 3);
    EXPECT_EQ(form.focused(), "DBGrid1");

    // Inserir proposes the country's last number + 1.
    form.click("BotInserir");
    EXPECT_EQ(form.text("Edit_Codigo"), "4");
    form.tab();
    EXPECT_EQ(form.focused(), "Edit_Design");
    form.typeText("Canal C");
    form.tab();
    form.type("Edit_RedCod", "CC");
    form.tab();
    form.type("Edit_redDescri", "CANAL C");
    form.focus("DBGrid1");
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM CUSTARTG WHERE TABGRUPO = '1' AND TABCOD = '2' AND CODIGO = 4 AND "
                         "PAIS = 'PORTUGAL' AND REDUZCODIGO = 'CC'"),
              1);
}

TEST_P(Tables, TheProposalFollowsTheCountrysLastNumber)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    demo.inv->exec("DELETE FROM CUSTARTG WHERE TABGRUPO = '1' AND TABCOD = '2'");
    const auto proposal = [&demo] {
        FormDriver form = openTable(demo, CustomisationOpener::ArticleForm, "1", "2");
        form.click("BotInserir");
        const QString key = form.text("Edit_Codigo");
        form.close();
        return key;
    };
    EXPECT_EQ(proposal(), "1");
    // Another country's numbers are not this country's.
    kv::test::insertRows(*demo.inv, "CUSTARTG",
                         {"TABGRUPO", "PAIS", "TABCOD", "CODIGO", "DESIGNACAO", "REDUZCODIGO", "REDUZDESIGN"},
                         {{"1", "PORTUGAL", "2", 3, "Tres", "T", "TRES"},
                          {"1", "PORTUGAL", "2", 12, "Doze", "D", "DOZE"},
                          {"1", "ESPANHA", "2", 40, "Cuarenta", "C", "CUARENTA"}});
    EXPECT_EQ(proposal(), "13");
}

struct ReturnCase {
    const char* label;
    CustomisationOpener opener;
    bool staysOnTheRow; // else the grid starts again at the first row once the edit is written
};

class ReturningTables : public ::testing::TestWithParam<std::tuple<ReturnCase, Engine>> {};

TEST_P(ReturningTables, AnEditIsWrittenOnTheReturnToTheGrid)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Demo demo(engine);
    FormDriver form = openTable(demo, c.opener, "1", "2");
    form.clickRow("DBGrid1", 1);
    const QString edited = form.text("Edit_Codigo");
    form.tab();
    form.type("Edit_Design", "Canal X");
    // Back to the grid by the keyboard: a click would choose its row.
    for (const char* next : {"Edit_RedCod", "Edit_redDescri", "DBGrid1"}) {
        form.tab();
        ASSERT_EQ(form.focused(), next);
    }
    EXPECT_EQ(demo.count(QStringLiteral("SELECT COUNT(*) FROM CUSTARTG WHERE TABGRUPO = '1' AND TABCOD = '2' AND "
                                        "DESIGNACAO = 'Canal X' AND CODIGO = ")
                         + edited),
              1);
    EXPECT_EQ(form.text("Edit_Codigo"), c.staysOnTheRow ? edited : form.gridCell("DBGrid1", 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Tables, ReturningTables,
                         ::testing::Combine(::testing::Values(ReturnCase{"article_form_stays_on_the_row",
                                                                         CustomisationOpener::ArticleForm, true},
                                                              ReturnCase{"coding_form_starts_again",
                                                                         CustomisationOpener::CodingForm, false}),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<ReturnCase>);

struct KeyCase {
    const char* label;
    const char* key;
    QStringList transcript;
    const char* focus;
};

class TableKeys : public ::testing::TestWithParam<std::tuple<KeyCase, Engine>> {};

TEST_P(TableKeys, ANewValuesNumberIsChecked)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Demo demo(engine);
    FormDriver form = openTable(demo, CustomisationOpener::CodingForm, "1", "2");
    form.click("BotInserir");
    EXPECT_EQ(form.text("Edit_Codigo"), ""); // no proposal from the coding form
    demo.scenario.messages().clear();
    form.type("Edit_Codigo", QString::fromLatin1(c.key));
    form.tab();
    EXPECT_EQ(demo.scenario.messages().transcript(), c.transcript);
    EXPECT_EQ(form.focused(), QString::fromLatin1(c.focus));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TableKeys,
    ::testing::Combine(::testing::Values(KeyCase{"empty", "", {Beep}, "Edit_Codigo"},
                                         KeyCase{"zero", "0", {Beep}, "Edit_Codigo"},
                                         // Beyond what an article's classification column holds.
                                         KeyCase{"too_big", "32768", {Beep}, "Edit_Codigo"},
                                         KeyCase{"duplicate", "2", {Beep, "REGISTO JÁ EXISTE ... <ENTER>"}, "DBGrid1"},
                                         KeyCase{"new", "32767", {}, "Edit_Design"}),
                       ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<KeyCase>);

TEST_P(Tables, ANewCountryIsSeededFromTheBase)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    FormDriver form = openTable(demo, CustomisationOpener::ArticleForm, "1", "1");
    EXPECT_TRUE(form.isVisible("Panel2"));
    EXPECT_EQ(form.focused(), "Edit_Pais");
    EXPECT_EQ(form.text("Edit_PaisBase"), "PORTUGAL");
    // While a country is chosen one Terminar shows, the panel's, which
    // closes; the rows' buttons wait with the rows.
    auto oneTerminar = [&form](bool choosing) {
        EXPECT_EQ(form.isVisible("BitFim"), choosing);
        EXPECT_EQ(form.isVisible("BitTerminar"), !choosing);
        for (const char* button : {"BotInserir", "BotCancelar", "BotDelete", "BotPrint"})
            EXPECT_EQ(form.isEnabled(button), !choosing) << button;
    };
    oneTerminar(true);

    form.tab();
    EXPECT_EQ(demo.scenario.messages().lastText(), "TEM QUE INDICAR O PAÍS !!!");
    form.type("Edit_Pais", "FRANCA");
    form.tab();
    EXPECT_EQ(form.focused(), "Edit_PaisBase");
    form.tab();
    EXPECT_FALSE(form.isVisible("Panel2"));
    EXPECT_EQ(form.text("Edit_TabPais"), "FRANCA");
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 3);
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM CUSTARTG WHERE PAIS = 'FRANCA' AND DESIGNACAO = 'Caixa Americana'"), 1);
    oneTerminar(false);

    // Terminar returns to the country panel; a country with rows opens at once.
    form.click("BitTerminar");
    EXPECT_TRUE(form.isVisible("Panel2"));
    oneTerminar(true);
    form.type("Edit_Pais", "ESPANHA");
    form.tab();
    EXPECT_EQ(form.text("Edit_TabPais"), "ESPANHA");
    EXPECT_EQ(form.gridCell("DBGrid1", 0, 1), "Caja Americana");
    form.click("BitTerminar");
    form.click("BitFim");
    EXPECT_FALSE(form.isOpen());
}

// A country just seeded from its base takes new values numbered on from the
// seeded ones: a number it holds is refused, the proposal is kept and saved.
TEST_P(Tables, ASeededCountryNumbersItsNewValuesOn)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    FormDriver form = openTable(demo, CustomisationOpener::ArticleForm, "1", "1");
    form.type("Edit_Pais", "FRANCA");
    form.enter();
    ASSERT_EQ(form.focused(), "Edit_PaisBase");
    form.enter();
    ASSERT_EQ(form.focused(), "DBGrid1");
    ASSERT_EQ(form.gridRowCount("DBGrid1"), 3);
    demo.scenario.messages().clear();

    form.click("BotInserir");
    EXPECT_EQ(form.focused(), "Edit_Codigo");
    EXPECT_EQ(form.text("Edit_Codigo"), "4");
    form.type("Edit_Codigo", "2");
    form.enter();
    EXPECT_EQ(demo.scenario.messages().transcript(), QStringList({Beep, "REGISTO JÁ EXISTE ... <ENTER>"}));
    EXPECT_EQ(form.focused(), "DBGrid1");
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 3);
    EXPECT_FALSE(form.isVisible("Panel2"));

    demo.scenario.messages().clear();
    form.click("BotInserir");
    EXPECT_EQ(form.text("Edit_Codigo"), "4");
    form.enter();
    EXPECT_EQ(form.focused(), "Edit_Design");
    EXPECT_EQ(form.text("Edit_Codigo"), "4");
    form.typeText("Boite Pliante");
    for (const char* next : {"Edit_RedCod", "Edit_redDescri", "DBGrid1"}) {
        form.enter();
        ASSERT_EQ(form.focused(), next);
    }
    EXPECT_TRUE(demo.scenario.messages().transcript().isEmpty());
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM CUSTARTG WHERE TABGRUPO = '1' AND TABCOD = '1' AND PAIS = 'FRANCA'"), 4);
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM CUSTARTG WHERE TABGRUPO = '1' AND TABCOD = '1' AND PAIS = 'FRANCA' "
                         "AND CODIGO = 4 AND DESIGNACAO = 'Boite Pliante'"),
              1);
    EXPECT_EQ(form.text("Edit_TabPais"), "FRANCA");
    EXPECT_EQ(form.text("Edit_Codigo"), "4");
}

TEST_P(Tables, ADeletionIsAskedAndWrittenAtOnce)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    FormDriver form = openTable(demo, CustomisationOpener::ArticleForm, "1", "4");
    demo.scenario.messages().answer(true);
    form.click("BotDelete");
    EXPECT_EQ(demo.scenario.messages().lastText(), QStringLiteral("ELIMINAÇÃO !!! Confirma ?"));
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM CUSTARTG WHERE TABGRUPO = '1' AND TABCOD = '4'"), 2);
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 2);
}

// An emptied designation is refused: with a beep as the field is left, with
// the reason as the close would write it.
TEST_P(Tables, AnEmptyDesignationSaysWhy)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    FormDriver form = openTable(demo, CustomisationOpener::CodingForm, "1", "4");
    form.tab(); // the first row into edit
    form.type("Edit_Design", "");
    form.enter();
    EXPECT_EQ(demo.scenario.messages().transcript(), QStringList{Beep});
    EXPECT_EQ(form.focused(), "Edit_Design");
    form.close();
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(demo.scenario.messages().transcript(),
              (QStringList{Beep, Beep, QString::fromUtf8("Insira a Designação !!!")}));
    EXPECT_EQ(demo.inv->scalar("SELECT DESIGNACAO FROM CUSTARTG WHERE TABGRUPO = '1' AND TABCOD = '4' AND CODIGO = 1")
                  .toString(),
              QStringLiteral("Pequeno"));
    form.click("BotCancelar");
}

struct CloseCase {
    const char* label;
    CustomisationOpener opener;
    const char* stored;
};

class ClosingTables : public ::testing::TestWithParam<std::tuple<CloseCase, Engine>> {};

TEST_P(ClosingTables, PendingEditsAtClose)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Demo demo(engine);
    FormDriver form = openTable(demo, c.opener, "1", "4");
    form.tab(); // the first row into edit
    form.type("Edit_Design", "Mini");
    form.close();
    EXPECT_EQ(demo.inv->scalar("SELECT DESIGNACAO FROM CUSTARTG WHERE TABGRUPO = '1' AND TABCOD = '4' AND CODIGO = 1")
                  .toString(),
              QString::fromUtf8(c.stored));
}

INSTANTIATE_TEST_SUITE_P(Tables, ClosingTables,
                         ::testing::Combine(::testing::Values(CloseCase{"article_form_discards",
                                                                        CustomisationOpener::ArticleForm, "Pequeno"},
                                                              CloseCase{"coding_form_writes",
                                                                        CustomisationOpener::CodingForm, "Mini"}),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<CloseCase>);

// A country seeded from a base without rows is kept empty; a designation
// typed there starts a row that has no number yet: the return to the grid
// beeps, sends the focus to the number and writes nothing (never a row the
// database refuses), whichever form opened the table.
class EmptyCountryTables : public ::testing::TestWithParam<std::tuple<CustomisationOpener, Engine>> {};

TEST_P(EmptyCountryTables, ARowWithoutItsNumberIsRefused)
{
    const auto& [opener, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Demo demo(engine);
    const int before = demo.count("SELECT COUNT(*) FROM CUSTARTG");
    FormDriver form = openTable(demo, opener, "1", "1");
    form.type("Edit_Pais", "FRANCA");
    form.tab();
    form.type("Edit_PaisBase", "SUECIA");
    form.tab();
    ASSERT_EQ(form.text("Edit_TabPais"), "FRANCA");
    ASSERT_EQ(form.gridRowCount("DBGrid1"), 0);
    form.type("Edit_Design", "Caixa Nova");
    demo.scenario.messages().clear();
    form.focus("DBGrid1");
    EXPECT_EQ(demo.scenario.messages().transcript(), QStringList({Beep}));
    EXPECT_EQ(form.focused(), "Edit_Codigo");
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM CUSTARTG"), before);
}

INSTANTIATE_TEST_SUITE_P(Tables, EmptyCountryTables,
                         ::testing::Combine(::testing::Values(CustomisationOpener::ArticleForm,
                                                              CustomisationOpener::CodingForm),
                                            ::testing::ValuesIn(kv::test::engines())));

TEST_P(Tables, TheListsShowTheirRows)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    // TORCFPR032CUSTARTG: the country the form shows.
    kv::db::Dataset rows(QStringLiteral("CUSTARTG"));
    rows.setConnection(demo.inv);
    rows.setSql(kv::customers::CustomisationTables::valuesSql(kv::customers::CustomisationTables::Rows::OneCountry));
    rows.setParam("WTabGrupo", "1");
    rows.setParam("WTabCod", "1");
    rows.setParam("TabPais", "ESPANHA");
    rows.open();
    const auto list = kv::customers::CustomisationListReport::articleFormList("TABELA DE ESTILO (ARTIGOS)");
    kv::report::ReportRegistry reports;
    kv::customers::CustomisationListReport::registerReports(reports);
    kv::report::DatasetRowSource source(rows);
    const auto render = [&] {
        return reports.render(kv::customers::CustomisationListReport::key(list), list,
                              kv::report::ReportContext().withRows(source));
    };
    EXPECT_EQ(render().pageCount(), 1);

    // TORCFSPR032CUSTCOD: every country, in the orientation chosen.
    FormDriver dialog = demo.scenario.show(
        new kv::customers::CustomisationListDialog(demo.context(), "1", "1", "TABELA DE ESTILO (ARTIGOS)"));
    EXPECT_TRUE(dialog.isChecked("RadNormal"));
    EXPECT_TRUE(dialog.isChecked("RadVertical"));
    EXPECT_TRUE(dialog.isChecked("CheckImpressora"));
    dialog.click("RadHorizontal");
    dialog.click("RadQualidade");
    auto* print = static_cast<kv::customers::CustomisationListDialog*>(dialog.window());
    const kv::report::Document document = print->render();
    ASSERT_EQ(document.pageCount(), 1);
    EXPECT_EQ(document.pages.front().setup.layout().orientation(), QPageLayout::Landscape);
    // Its footer as every list's: the company and the login's footer text.
    QStringList footer;
    for (const kv::report::RenderedBand& band : document.pages.front().bands)
        if (band.kind == kv::report::BandKind::PageFooter)
            for (const kv::report::RenderedItem& item : band.items)
                footer << item.text;
    ASSERT_FALSE(demo.context().state().WRodape.isEmpty());
    EXPECT_TRUE(footer.contains(demo.context().state().WRodape)) << footer.join(" | ").toStdString();

    // An empty table prints nothing.
    rows.close();
    rows.setParam("TabPais", "ITALIA");
    rows.open();
    EXPECT_EQ(render().pageCount(), 0);
}

KV_ENGINE_SUITE(Tables);

// ------------------------------------------------------------------ per country

class Countries : public ::testing::TestWithParam<Engine> {};

TEST_P(Countries, DesignationsAndPricesPerCountry)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    const int countries = demo.count("SELECT COUNT(*) FROM PAISES");
    ASSERT_GT(countries, 1);
    // "&Paises" twice: the rows are added once.
    demo.scenario.onDialog([](FormDriver& grid) { grid.click("BotGravar"); });
    EXPECT_TRUE(kv::customers::runArticleCountries(demo.context(), nullptr, "CXA001MC4CM"));
    demo.scenario.onDialog([](FormDriver& grid) { grid.close(); });
    EXPECT_TRUE(kv::customers::runArticleCountries(demo.context(), nullptr, "CXA001MC4CM"));
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM ARTIGOSPAIS WHERE ARTIGO = 'CXA001MC4CM'"), countries);
    EXPECT_FALSE(kv::customers::runArticleCountries(demo.context(), nullptr, ""));

    // Typed in the grid: the country stays, a designation goes down with the arrow.
    FormDriver form = demo.scenario.show(new kv::customers::ArticleCountriesForm(demo.context(), "CXA001MC4CM"));
    auto* grid = form.find<kv::ui::DbGrid>("DbgridPais");
    auto* model = grid->model();
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    const QString country = form.gridCell("DbgridPais", 0, 0);
    ASSERT_TRUE(model->setData(model->index(0, 1), "Caja 4 colores"));
    ASSERT_TRUE(model->setData(model->index(0, 2), "1,5"));
    form.focus("DbgridPais");
    form.press(Qt::Key_Down);
    EXPECT_EQ(
        demo.inv
            ->scalar("SELECT DESIGNACAO FROM ARTIGOSPAIS WHERE ARTIGO = 'CXA001MC4CM' AND PAIS = :P", {{"P", country}})
            .toString(),
        "Caja 4 colores");
    // Closing without Gravar still writes the row being typed.
    ASSERT_TRUE(model->setData(model->index(1, 1), "Boîte"));
    form.close();
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM ARTIGOSPAIS WHERE ARTIGO = 'CXA001MC4CM' AND DESIGNACAO = 'Boîte'"), 1);
    EXPECT_DOUBLE_EQ(
        demo.inv->scalar("SELECT PRECO1 FROM ARTIGOSPAIS WHERE ARTIGO = 'CXA001MC4CM' AND PAIS = :P", {{"P", country}})
            .toDouble(),
        1.5);
}

// A designation typed into its cell with control characters pasted among
// the letters (from another program's clipboard) is stored without them.
TEST_P(Countries, ControlCharactersTypedIntoACellAreNeverStored)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    demo.scenario.onDialog([](FormDriver& grid) { grid.click("BotGravar"); });
    ASSERT_TRUE(kv::customers::runArticleCountries(demo.context(), nullptr, "CXA001MC4CM"));
    FormDriver form = demo.scenario.show(new kv::customers::ArticleCountriesForm(demo.context(), "CXA001MC4CM"));
    const QString country = form.gridCell("DbgridPais", 0, 0);
    form.focus("DbgridPais");
    form.find<kv::ui::DbGrid>("DbgridPais")->setCurrentField("DESIGNACAO");
    form.press(Qt::Key_F2);
    form.typeText("A");
    QGuiApplication::clipboard()->setText(QStringLiteral("\x01\x1b"
                                                         "B"));
    form.press(Qt::Key_V, Qt::ControlModifier);
    // Down as a keyboard gives it: pressed in the cell's editor, released on
    // the grid the editor closed into.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Down);
    demo.scenario.settle();
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Down);
    demo.scenario.settle();
    EXPECT_EQ(
        demo.inv
            ->scalar("SELECT DESIGNACAO FROM ARTIGOSPAIS WHERE ARTIGO = 'CXA001MC4CM' AND PAIS = :P", {{"P", country}})
            .toString(),
        "AB");
}

// A price too large for its cell is refused by the title the grid shows
// over it, quoting what was typed, not the column's name and the number
// written again.
TEST_P(Countries, ATooLargePriceIsRefusedByItsTitleAsTyped)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    demo.scenario.onDialog([](FormDriver& grid) { grid.click("BotGravar"); });
    ASSERT_TRUE(kv::customers::runArticleCountries(demo.context(), nullptr, "CXA001MC4CM"));
    FormDriver form = demo.scenario.show(new kv::customers::ArticleCountriesForm(demo.context(), "CXA001MC4CM"));
    auto* model = form.find<kv::ui::DbGrid>("DbgridPais")->model();
    EXPECT_FALSE(model->setData(model->index(0, 2), "1e308"));
    EXPECT_EQ(demo.scenario.messages().lastText(),
              "O valor «1e308» não cabe em \"Preço I\": no máximo 8 algarismos antes da vírgula e 4 decimais.");
}

// No price of an article in a country is below 0: each price column refuses
// a sign by its title, the row kept as it was.
TEST_P(Countries, ANegativePriceIsRefusedByItsTitle)
{
    KV_SKIP_WITHOUT(GetParam());
    Demo demo(GetParam());
    demo.scenario.onDialog([](FormDriver& grid) { grid.click("BotGravar"); });
    ASSERT_TRUE(kv::customers::runArticleCountries(demo.context(), nullptr, "CXA001MC4CM"));
    FormDriver form = demo.scenario.show(new kv::customers::ArticleCountriesForm(demo.context(), "CXA001MC4CM"));
    auto* grid = form.find<kv::ui::DbGrid>("DbgridPais");
    const struct {
        const char* field;
        const char* title;
    } prices[] = {{"PRECO1", "Preço I"}, {"PRECO2", "Preco II"}, {"PRECO3", "Preço III"}, {"PRECO4", "Preço IV"}};
    for (const auto& price : prices) {
        SCOPED_TRACE(price.field);
        const QVariant before = grid->dataset()->value(QString::fromLatin1(price.field));
        demo.scenario.messages().clear();
        EXPECT_FALSE(grid->model()->setData(grid->model()->index(0, grid->columnOf(price.field)), "-2"));
        EXPECT_EQ(
            demo.scenario.messages().texts(),
            QStringList{
                QStringLiteral("O valor «-2» não pode ser negativo em \"%1\".").arg(QString::fromUtf8(price.title))});
        EXPECT_EQ(grid->dataset()->value(QString::fromLatin1(price.field)), before);
    }
}

enum class AfterRefusal { SaveAgain, CloseBox };

struct RefusedCountryCase {
    const char* label;
    AfterRefusal then;
};

class RefusedCountrySave : public ::testing::TestWithParam<std::tuple<RefusedCountryCase, Engine>> {};

// A designation the database refuses to write as the cursor goes down: the
// grid stays on its row, in edit as typed, and no arrow or click moves it
// while the refusal lasts. Leaving it once the cause is gone writes it;
// the close box asks before dropping it.
TEST_P(RefusedCountrySave, TheRowStaysInEditAsTyped)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Demo demo(engine);
    demo.scenario.onDialog([](FormDriver& grid) { grid.click("BotGravar"); });
    ASSERT_TRUE(kv::customers::runArticleCountries(demo.context(), nullptr, "CXA001MC4CM"));
    FormDriver form = demo.scenario.show(new kv::customers::ArticleCountriesForm(demo.context(), "CXA001MC4CM"));
    auto* grid = form.find<kv::ui::DbGrid>("DbgridPais");
    ASSERT_GE(form.gridRowCount("DbgridPais"), 3);
    const QString country = form.gridCell("DbgridPais", 0, 0);
    const auto stored = [&] {
        return demo.inv
            ->scalar("SELECT DESIGNACAO FROM ARTIGOSPAIS WHERE ARTIGO = 'CXA001MC4CM' AND PAIS = :P", {{"P", country}})
            .toString();
    };
    const QString before = stored();
    form.focus("DbgridPais");
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, 1), "Caja bloqueada"));
    {
        kv::test::RefusedWrites refused(*demo.inv, "ARTIGOSPAIS", "Países bloqueados");
        demo.scenario.onUpdateErrorAbort("Países bloqueados");
        form.press(Qt::Key_Down);
        demo.scenario.settle();
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            EXPECT_EQ(stored(), before);
            EXPECT_EQ(form.gridCurrentRow("DbgridPais"), 0);
            EXPECT_EQ(form.gridCell("DbgridPais", 0, 1), "Caja bloqueada");
            EXPECT_EQ(grid->dataset()->state(), kv::db::DatasetState::Edit);
            // Another line clicked while the database still refuses: the same.
            form.clickRow("DbgridPais", 2);
            demo.scenario.settle();
        }
    }
    switch (c.then) {
    case AfterRefusal::SaveAgain:
        form.focus("DbgridPais");
        form.press(Qt::Key_Down);
        EXPECT_EQ(stored(), "Caja bloqueada");
        EXPECT_EQ(form.gridCurrentRow("DbgridPais"), 1);
        break;
    case AfterRefusal::CloseBox: {
        kv::test::RefusedWrites refused(*demo.inv, "ARTIGOSPAIS", "Países bloqueados");
        demo.scenario.messages().clear();
        demo.scenario.messages().answer(false);
        form.close();
        EXPECT_TRUE(form.isOpen());
        EXPECT_EQ(form.gridCell("DbgridPais", 0, 1), "Caja bloqueada");
        demo.scenario.messages().answer(true);
        form.close();
        EXPECT_FALSE(form.isOpen());
        EXPECT_EQ(demo.scenario.messages().texts(),
                  QStringList(2, QStringLiteral("REGISTO NÃO GRAVADO !!! Fechar sem gravar ?")));
        EXPECT_EQ(stored(), before);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Countries, RefusedCountrySave,
                         ::testing::Combine(::testing::Values(RefusedCountryCase{"saveAgain", AfterRefusal::SaveAgain},
                                                              RefusedCountryCase{"closeBox", AfterRefusal::CloseBox}),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<RefusedCountryCase>);

KV_ENGINE_SUITE(Countries);

} // namespace

// A new country chosen with an empty base opens empty; Terminar gives the
// panel back with the base in its field. The coding form's panel keeps the
// country, which Enter and Enter then seed from that base: its rows copied
// under the country the panel shows, nothing else. The article form's
// clears the country as it is entered, and Enter with no country stores
// nothing.
struct KeptCountryCase {
    const char* label;
    CustomisationOpener opener;
    int seeded; // rows of the country after Enter, Enter
    const char* message;
};
class KeptCountryTables : public ::testing::TestWithParam<std::tuple<KeptCountryCase, Engine>> {};

TEST_P(KeptCountryTables, EnterAndEnterSeedWhatThePanelShows)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Demo demo(engine);
    const QString ofCountry = QStringLiteral("SELECT COUNT(*) FROM CUSTARTG WHERE PAIS = 'Caixa Nova'");
    const int others = demo.count("SELECT COUNT(*) FROM CUSTARTG WHERE PAIS <> 'Caixa Nova'");
    const auto values = [&demo](const char* country) {
        QStringList lines;
        for (const auto& row : demo.scenario.rows(
                 demo.inv, QStringLiteral("SELECT CODIGO, DESIGNACAO, REDUZCODIGO, REDUZDESIGN FROM CUSTARTG WHERE "
                                          "TABGRUPO = '1' AND TABCOD = '1' AND PAIS = '%1' ORDER BY CODIGO")
                               .arg(QString::fromUtf8(country)))) {
            QStringList line;
            for (const QVariant& value : row.values())
                line << value.toString().trimmed();
            lines << line.join(QLatin1Char('|'));
        }
        return lines;
    };
    const QStringList base = values("PORTUGAL");
    FormDriver form = openTable(demo, c.opener, "1", "1");
    form.type("Edit_Pais", "Caixa Nova");
    form.tab();
    form.type("Edit_PaisBase", "");
    form.enter();
    ASSERT_EQ(form.text("Edit_TabPais"), "Caixa Nova");
    ASSERT_EQ(demo.count(ofCountry), 0);
    form.click("BitTerminar");
    ASSERT_TRUE(form.isVisible("Panel2"));
    EXPECT_EQ(form.text("Edit_PaisBase"), "PORTUGAL");
    demo.scenario.messages().clear();
    form.enter();
    form.enter();
    EXPECT_EQ(demo.scenario.messages().lastText(), QString::fromUtf8(c.message));
    EXPECT_EQ(demo.count(ofCountry), c.seeded);
    if (c.seeded) {
        EXPECT_EQ(values("Caixa Nova"), base);
    }
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM CUSTARTG WHERE PAIS <> 'Caixa Nova'"), others);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, KeptCountryTables,
    ::testing::Combine(::testing::Values(KeptCountryCase{"coding_form_seeds", CustomisationOpener::CodingForm, 3, ""},
                                         KeptCountryCase{"article_form_asks", CustomisationOpener::ArticleForm, 0,
                                                         "TEM QUE INDICAR O PAÍS !!!"}),
                       ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<KeptCountryCase>);

// Going back from the base to the country, to change it, takes no country:
// nothing is copied, the panel stays, and the country typed instead is the
// one kept.
class CountryChangedTables : public ::testing::TestWithParam<std::tuple<CustomisationOpener, Engine>> {};

TEST_P(CountryChangedTables, GoingBackFromTheBaseCopiesNothing)
{
    const auto& [opener, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Demo demo(engine);
    const int before = demo.count("SELECT COUNT(*) FROM CUSTARTG");
    FormDriver form = openTable(demo, opener, "1", "1");
    form.type("Edit_Pais", "FRANCA");
    form.tab();
    ASSERT_EQ(form.focused(), "Edit_PaisBase");
    form.click("Edit_Pais");
    EXPECT_EQ(form.focused(), "Edit_Pais");
    EXPECT_TRUE(form.isVisible("Panel2"));
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM CUSTARTG"), before);
    form.type("Edit_Pais", "ESPANHA");
    form.tab();
    EXPECT_EQ(form.text("Edit_TabPais"), "ESPANHA");
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM CUSTARTG"), before);
}

INSTANTIATE_TEST_SUITE_P(Tables, CountryChangedTables,
                         ::testing::Combine(::testing::Values(CustomisationOpener::ArticleForm,
                                                              CustomisationOpener::CodingForm),
                                            ::testing::ValuesIn(kv::test::engines())));
