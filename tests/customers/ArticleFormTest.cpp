// The article form opened by the quote approval, driven as a user would:
// the new article pre-filled from the quote row and the approved price, the
// field checks, the customisation fields of the type's group, the save when
// it closes (refused, failed, retried, two workstations), the pictures and
// the notes of the article.
#include "platform/db/NamedRows.h"
#include "customers/articleforms/ArticleForms.h"
#include "customers/articleforms/ArticleSessionState.h"
#include "customers/articleforms/ArticleForm.h"
#include "customers/articles/ArticleFile.h"
#include "customers/coding/forms/ArticleCodingForms.h"
#include "imaging/forms/PictureBox.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/QtMessageService.h"
#include "shell/Session.h"
#include "shell/ShellDataModules.h"
#include "support/LayoutCheck.h"
#include "support/Scenario.h"
#include "support/ScriptedMessages.h"
#include "support/ServerAway.h"
#include "support/TableRows.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QAction>

#include <functional>
#include <vector>

using kv::test::Engine;
using kv::test::FormDriver;

namespace {

const QString Beep = QStringLiteral("<beep>");

// Closes every window a test left open; an article form left with a code
// asks its save question, answered No.
void closeForms(kv::test::Scenario& scenario)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("ORCF032ART") && window->isVisible())
            if (auto* code = window->findChild<QLineEdit*>("Edit_Codigo"); code && !code->text().isEmpty())
                scenario.messages().answer(false);
    QList<QPointer<QDialog>> dialogs;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialogs.append(dialog);
    for (const QPointer<QDialog>& dialog : dialogs)
        if (dialog) {
            dialog->close();
            delete dialog.data();
        }
    scenario.forms().clear();
}

// The article form as the approval opens it, proposing the approved price
// and filled from the quote of `request`.
FormDriver openArticle(kv::test::Scenario& scenario, kv::shell::Session& session,
                       kv::customers::ArticleSessionState& state, const kv::customers::ArticleRequest& request)
{
    return scenario.show(
        new kv::customers::ArticleForm(session.formContext(), state, &session.installation(), request));
}

// The code the form handed back, empty for none.
QString savedCode(const FormDriver& form)
{
    return qobject_cast<kv::customers::ArticleForm*>(form.window())->savedCode().value_or(QString());
}

struct Approval {
    explicit Approval(Engine engine) : session(scenario.login(engine))
    {
        state = kv::customers::registerArticleForms(session, scenario.forms());
        inv = scenario.invoicingDatabase();
        pictures = scenario.tempPath("fotos");
        notes = scenario.tempPath("notas");
        QDir().mkpath(pictures);
        QDir().mkpath(notes);
        const QString year = session.state().WAno;
        kv::test::insertRows(*inv, "PARGER",
                             {"ANO", "COMARTIGO", "STOCKS", "CONTABILIDADE", "PATHFOTO", "PATHINFARTIGOS"},
                             {{year, "S", "N", "S", pictures, notes}});
        kv::test::insertRows(*inv, "PARCUSTOM", {"CODIGO", "GRUPOTIPO1", "GRUPOTIPO2", "REFARTIGO"},
                             {{"1", "C", "D", "N"}});
        kv::test::insertRows(
            *inv, "PARGRUPOS", {"TABGRUPO", "TABCOD", "TABNOM"},
            {{"C", "1", "Estilo"}, {"C", "2", "Cartão"}, {"C", "4", "Impressão"}, {"D", "1", "Forma"}});
        kv::test::insertRows(*inv, "CUSTARTG", {"TABGRUPO", "PAIS", "TABCOD", "CODIGO", "DESIGNACAO"},
                             {{"C", "PORTUGAL", "1", 10, "Americana"}, {"C", "PORTUGAL", "4", 3, "Offset"}});
        kv::test::insertRows(*inv, "FAMILIAS", {"FAMILIA", "CCUSTO"}, {{"CAIXAS", "PROD"}, {"TOTAIS", "TOTAL"}});
        kv::test::insertRows(*scenario.accountingDatabase(), "CCUSTO", {"ANO", "CODIGO", "DESIGN", "TIPO"},
                             {{year, "PROD", "Produção", "L"}, {year, "TOTAL", "Total", "T"}});
        kv::test::insertRows(*inv, "IVA", {"CODIGO", "PRCIVA"}, {{2, 23.0}});
        kv::test::insertRows(*inv, "COMISSOES", {"CODIGO", "PRCCOM"}, {{1, 5.0}});
        kv::test::insertRows(*inv, "ARTGCOMP", {"CODIGO", "DESIGNACAO"}, {{1, "Kraft"}});
        kv::test::insertRows(*inv, "PPAUTAL", {"CODIGO", "DESIGN"}, {{"4819", "Caixas de cartão"}});
        kv::test::insertRows(*inv, "ARTIGOSCLS", {"CODIGO", "DESIGNACAO", "ROTURA"}, {{"A1", "Caixa antiga", "S"}});
    }
    ~Approval() { closeForms(scenario); }

    void grant(const QString& chapter, const QString& program, const QString& scanner = "N")
    {
        grantIn(session.state().WAplicacao, chapter, program, scanner);
    }
    void grantIn(const QString& application, const QString& chapter, const QString& program,
                 const QString& scanner = "N")
    {
        scenario.applicationDatabase()->exec(
            "INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, INSERIR, ALTERAR, "
            "ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) VALUES (:A, :C, :P, 1, :U, 'S', 'S', 'S', 'N', "
            "'N', 'N', 'N', 'N', :S)",
            {{"A", application}, {"C", chapter}, {"P", program}, {"U", session.state().WUtil}, {"S", scanner}});
        kv::db::Dataset& rights = session.dataModules().dataset("DTEMPRESAS.APLICACAODET");
        rights.close();
        rights.open();
    }

    // The article form as the approval opens it for a quote without an
    // article, proposing the approved price.
    FormDriver open()
    {
        return openArticle(
            scenario, session, *state,
            {12.5, kv::customers::QuotedArticle{"Caixa vinho 3 garrafas", "REF-77", "MIL", 300.0, 200.5, 100.0, 2}});
    }
    int count(const QString& sql) { return inv->scalar(sql).toInt(); }
    QString article(const char* column, const char* code)
    {
        return inv
            ->scalar(QStringLiteral("SELECT %1 FROM ARTIGOSCLS WHERE CODIGO = :C").arg(QLatin1String(column)),
                     {{"C", QString::fromLatin1(code)}})
            .toString();
    }
    void showPage(FormDriver& form, int page) { form.find<QTabWidget>("TabControl")->setCurrentIndex(page); }
    // Types a code and leaves the field, as the user does.
    void acceptCode(FormDriver& form, const QString& code)
    {
        form.type("Edit_Codigo", code);
        form.enter();
    }
    // The family every article needs, typed and never left.
    void giveFamily(FormDriver& form)
    {
        showPage(form, 0);
        form.type("Edit_Familia", "CAIXAS");
    }
    // "Terminar", answered "Sim".
    void saveArticle(FormDriver& form)
    {
        scenario.messages().answer(true);
        form.click("BitTerminar");
    }
    // The form opened with the code NOVO1 accepted, on `page`, nothing said yet.
    FormDriver openAccepted(int page)
    {
        FormDriver form = open();
        acceptCode(form, "NOVO1");
        showPage(form, page);
        scenario.messages().clear();
        return form;
    }

    kv::test::Scenario scenario;
    kv::shell::Session& session;
    std::shared_ptr<kv::customers::ArticleSessionState> state;
    std::shared_ptr<kv::db::Connection> inv;
    QString pictures;
    QString notes;
};

class ArticleFormTest : public ::testing::TestWithParam<Engine> {};

TEST_P(ArticleFormTest, OpensPrefilledFromTheQuoteRowAndThePrice)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    EXPECT_EQ(form.caption(), "Abertura de Artigo");
    EXPECT_EQ(form.focused(), "Edit_Codigo");
    const std::pair<const char*, const char*> expected[] = {
        {"Edit_Codigo", ""},
        {"Edit_Design", "Caixa vinho 3 garrafas"},
        {"Edit_VosRef", "REF-77"},
        {"Edit_TipoArtigo", "1"},
        {"Edit_FactConv", "1"},
        {"Edit_UnConv", "MIL"},
        {"Edit_UnVenda", "MIL"},
        {"Edit_UnCompra", "UND"},
        {"Edit_Compri", "300"},
        {"Edit_Largur", "200,5"},
        {"Edit_Altura", "100"},
        {"Edit_Codiva", "2"},
        {"Edit_Preco1", "12,5"},
        {"Edit_ArtDescont1", "N"},
        {"Edit_Comissao", ""},
        {"Label_Design", ""},
        // The proposed designation shows its length; the empty one its design text.
        {"LabelTam1", "22"},
        {"LabelTam2", "00"},
    };
    for (const auto& [field, value] : expected)
        EXPECT_EQ(form.text(field), QString::fromUtf8(value)) << field;
    // The type list names eleven types; the one the field refuses is greyed.
    const QList<QLabel*> types = form.find("PanelTipoArtigo")->findChildren<QLabel*>();
    ASSERT_EQ(types.size(), 11);
    for (const QLabel* type : types)
        EXPECT_EQ(type->isEnabled(), !type->text().startsWith(QStringLiteral("11 "))) << type->text().toStdString();
    // The group of the type in the field gives the captions from the start.
    EXPECT_EQ(form.text("LabelArtigo1"), "Estilo");
    EXPECT_EQ(form.text("LabelArtigo4"), "Impressão");
    EXPECT_TRUE(form.text("LabelArtigo3").isEmpty());
    EXPECT_TRUE(form.isEnabled("Edit_Custom4"));
    EXPECT_FALSE(form.isEnabled("Edit_Custom3"));
    // A table the group lacks shows no row: no code box without a caption.
    EXPECT_FALSE(form.find("Edit_NomeCustom4")->isHidden());
    for (const char* part : {"LabelArtigo3", "Edit_Custom3", "Edit_NomeCustom3"})
        EXPECT_TRUE(form.find(QString::fromLatin1(part))->isHidden()) << part;
    EXPECT_EQ(a.state->WArtTabGrupo, "C");
}

struct MissingRow {
    const char* label;
    const char* sql;
    const char* message;
};

class ArticleFormWithout : public ::testing::TestWithParam<std::tuple<MissingRow, Engine>> {};

TEST_P(ArticleFormWithout, ParameterRowsClosesAndHandsNothingBack)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Approval a(engine);
    a.inv->exec(QString::fromLatin1(c.sql));
    FormDriver form = a.open();
    a.scenario.settle();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(a.scenario.messages().lastText(), QString::fromUtf8(c.message));
    EXPECT_TRUE(savedCode(form).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Articles, ArticleFormWithout,
    ::testing::Combine(::testing::Values(MissingRow{"customisation", "DELETE FROM PARCUSTOM",
                                                    "PARAMETROS DE CUSTOMIZAÇÃO DE ARTIGOS INEXISTENTES !!!"},
                                         MissingRow{"year", "DELETE FROM PARGER", "PARAMETROS GERAIS INEXISTENTES"}),
                       ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<MissingRow>);

struct FieldCase {
    const char* label;
    int page;
    const char* field;
    const char* typed;
    QStringList transcript; // what leaving the field says
    bool refused; // the focus stays in the field
    const char* saved = nullptr; // what the save says of it, when not what leaving said
};

class ArticleFields : public ::testing::TestWithParam<std::tuple<FieldCase, Engine>> {};

TEST_P(ArticleFields, AreCheckedOnLeaving)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Approval a(engine);
    FormDriver form = a.openAccepted(c.page);
    form.type(c.field, QString::fromUtf8(c.typed));
    form.tab();
    EXPECT_EQ(a.scenario.messages().transcript(), c.transcript);
    EXPECT_EQ(form.focused() == QLatin1String(c.field), c.refused) << form.focused().toStdString();
}

// Refused on leaving, then "Terminar" answered "Sim": the save refuses it
// again, says why and keeps the form on the article as typed, in the field.
TEST_P(ArticleFields, AreCheckedAgainByTheSave)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    if (!c.refused || QLatin1String(c.field) == QLatin1String("Edit_Codigo"))
        GTEST_SKIP() << "accepted, or the code's own check";
    Approval a(engine);
    FormDriver form = a.openAccepted(0);
    form.type("Edit_Familia", "CAIXAS");
    form.tab();
    a.showPage(form, c.page);
    form.type(c.field, QString::fromUtf8(c.typed));
    form.tab();
    ASSERT_EQ(form.focused(), QLatin1String(c.field));
    const QString typed = form.text(c.field);
    a.scenario.messages().clear();
    a.saveArticle(form);
    const QString said = c.saved ? QString::fromUtf8(c.saved) : c.transcript.last();
    EXPECT_EQ(a.scenario.messages().transcript(), (QStringList{"GRAVAÇÃO DE ARTIGO !!! Confirma ?", Beep, said}));
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(form.focused(), QLatin1String(c.field));
    EXPECT_EQ(form.find<QTabWidget>("TabControl")->currentIndex(), c.page);
    EXPECT_EQ(form.text(c.field), typed);
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM ARTIGOSCLS WHERE CODIGO = 'NOVO1'"), 0);
    EXPECT_TRUE(savedCode(form).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Articles, ArticleFields,
    ::testing::Combine(
        ::testing::Values(
            FieldCase{"empty_code", 0, "Edit_Codigo", "", {Beep, "ARTIGO INVALIDO ... <ENTER>"}, true},
            FieldCase{"stored_code", 0, "Edit_Codigo", "A1", {Beep, "ARTIGO JÁ FOI ABERTO ... <ENTER>"}, true},
            FieldCase{"empty_designation", 0, "Edit_Design", "", {Beep, "Indique a Designação do Artigo !!!"}, true},
            FieldCase{"type_11", 0, "Edit_TipoArtigo", "11", {Beep, "DIGITE DE [1] A [10] PARA TIPO DE ARTIGO"}, true},
            FieldCase{"type_2", 0, "Edit_TipoArtigo", "2", {}, false},
            FieldCase{"unknown_tariff", 0, "Edit_PosPautal", "9999", {Beep, "Posição Pautal Inválida ..."}, true},
            FieldCase{"tariff", 0, "Edit_PosPautal", "4819", {}, false},
            FieldCase{"unknown_family", 0, "Edit_Familia", "XPTO", {Beep, "Família Inexistente !!!"}, true},
            FieldCase{"empty_family", 0, "Edit_Familia", "", {Beep, "Indique a Família de Artigos !!!"}, true},
            FieldCase{"summary_centre", 0, "Edit_CCusto", "TOTAL", {Beep, "CENTRO DE CUSTO INEXISTENTE !!!"}, true},
            FieldCase{"posting_centre", 0, "Edit_CCusto", "PROD", {}, false},
            FieldCase{"unknown_composition", 0, "Edit_Composicao", "9", {Beep, "Composição Inexistente!!!"}, true},
            FieldCase{"custom_too_large",
                      0,
                      "Edit_Custom1",
                      "40000",
                      {Beep, "O valor «40000» está fora dos limites de \"Custom 1\" (-32768 a 32767)."},
                      true},
            FieldCase{"weight_not_number",
                      0,
                      "Edit_Peso",
                      "dois",
                      {Beep, "«dois» não é um número válido para \"Peso (Kgs)\"."},
                      true},
            FieldCase{"price_not_number",
                      1,
                      "Edit_Preco2",
                      "doze",
                      {Beep, "«doze» não é um número válido para \"Preço Venda (2)\"."},
                      true},
            // What the column cannot hold as typed is refused, never stored rounded.
            FieldCase{"price_too_large",
                      1,
                      "Edit_Preco2",
                      "1e308",
                      {Beep, "O valor «1e308» não cabe em \"Preço Venda (2)\": no máximo 8 algarismos antes da "
                             "vírgula e 4 decimais."},
                      true},
            FieldCase{"stock_with_too_many_decimals",
                      1,
                      "Edit_StkMin",
                      "0,0000001",
                      {Beep, "O valor «0,0000001» não cabe em \"Stock Mínimo\": no máximo 9 algarismos antes da "
                             "vírgula e 3 decimais."},
                      true},
            // Leaving an unknown VAT code empties it: the save asks for one.
            FieldCase{"unknown_vat",
                      1,
                      "Edit_Codiva",
                      "7",
                      {Beep, "Código IVA Inexistente"},
                      true,
                      "Indique o Código IVA !!!"},
            FieldCase{"empty_vat", 1, "Edit_Codiva", "", {Beep, "Indique o Código IVA !!!"}, true},
            FieldCase{
                "unknown_commission", 1, "Edit_Comissao", "4", {Beep, "Código de Comissão Inexistente !!!"}, true},
            FieldCase{"lower_case_flag", 1, "Edit_ArtDescont1", "s", {Beep, "DIGITE [S] ou [N]"}, true}),
        ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<FieldCase>);

// The rate beside the VAT code is the rate of whatever code the field holds,
// however the code got there.
struct VatCase {
    const char* label;
    void (*change)(Approval&, FormDriver&);
    const char* code;
    const char* rate;
};

class ArticleVatRate : public ::testing::TestWithParam<std::tuple<VatCase, Engine>> {};

TEST_P(ArticleVatRate, FollowsEveryChangeOfTheCode)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Approval a(engine);
    kv::test::insertRows(*a.inv, "IVA", {"CODIGO", "PRCIVA"}, {{6, 6.5}});
    a.grant("Tabelas", "I.V.A.");
    // The VAT table kept through the side door: code 2 gets another rate, code 6 goes.
    a.scenario.forms().add("TFACF003", [&a](QWidget* parent) -> QDialog* {
        auto* dialog = new QDialog(parent);
        QObject::connect(dialog, &QDialog::finished, [&a] {
            a.inv->exec("UPDATE IVA SET PRCIVA = 13 WHERE CODIGO = 2");
            a.inv->exec("DELETE FROM IVA WHERE CODIGO = 6");
        });
        return dialog;
    });
    FormDriver form = a.open();
    a.acceptCode(form, "NOVO1");
    a.showPage(form, 1);
    EXPECT_EQ(form.text("Edit_PrcIva"), "23,00"); // the quote's code 2
    a.scenario.messages().clear();
    c.change(a, form);
    EXPECT_EQ(form.text("Edit_Codiva"), QString::fromLatin1(c.code));
    EXPECT_EQ(form.text("Edit_PrcIva"), QString::fromLatin1(c.rate));
}

void chooseSecondRow(Approval& a, FormDriver& form)
{
    form.focus("Edit_Codiva");
    a.scenario.onDialog([](FormDriver& lookup) {
        lookup.clickRow("Grid", 1);
        lookup.click("OKBtn");
    });
    form.insert();
}

void keepVatTable(Approval& a, FormDriver& form)
{
    a.scenario.onDialog([](FormDriver& table) { table.close(); });
    form.click("BotIva");
}

INSTANTIATE_TEST_SUITE_P(
    Articles, ArticleVatRate,
    ::testing::Combine(
        ::testing::Values(
            VatCase{"typed", [](Approval&, FormDriver& f) { f.type("Edit_Codiva", "6"); }, "6", "6,50"},
            VatCase{"typed_unknown", [](Approval&, FormDriver& f) { f.type("Edit_Codiva", "7"); }, "7", ""},
            VatCase{"typed_empty", [](Approval&, FormDriver& f) { f.type("Edit_Codiva", ""); }, "", ""},
            VatCase{"typed_and_left",
                    [](Approval&, FormDriver& f) {
                        f.type("Edit_Codiva", "6");
                        f.tab();
                    },
                    "6", "6,50"},
            VatCase{"unknown_left",
                    [](Approval&, FormDriver& f) {
                        f.type("Edit_Codiva", "7");
                        f.tab();
                    },
                    "", ""},
            VatCase{"chosen_in_the_lookup", chooseSecondRow, "6", "6,50"},
            VatCase{"rate_changed_by_the_side_door", keepVatTable, "2", "13,00"},
            VatCase{"code_removed_by_the_side_door",
                    [](Approval& a, FormDriver& f) {
                        f.type("Edit_Codiva", "6");
                        keepVatTable(a, f);
                    },
                    "", ""}),
        ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<VatCase>);

// The VAT table out of reach (as with the server lost) when the billing page
// is chosen or a VAT code is typed: the error is told in Portuguese and the
// form goes on, a code typed once the table is back showing its rate.
// Before, the error went out of the form through the event loop.
struct VatOutOfReachCase {
    const char* label;
    int page; // shown before the table goes
    void (*make)(Approval&, FormDriver&);
};

class ArticleVatOutOfReach : public ::testing::TestWithParam<std::tuple<VatOutOfReachCase, Engine>> {};

TEST_P(ArticleVatOutOfReach, IsToldAndTheFormGoesOn)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Approval a(engine);
    FormDriver form = a.openAccepted(c.page);
    a.inv->exec("ALTER TABLE IVA RENAME TO IVA_FORA");
    EXPECT_NO_THROW({
        c.make(a, form);
        a.scenario.settle();
    });
    a.inv->exec("ALTER TABLE IVA_FORA RENAME TO IVA");
    EXPECT_FALSE(a.scenario.messages().transcript().isEmpty());
    ASSERT_TRUE(form.isOpen());
    a.showPage(form, 1);
    form.type("Edit_Codiva", "2");
    EXPECT_EQ(form.text("Edit_PrcIva"), "23,00");
}

INSTANTIATE_TEST_SUITE_P(Articles, ArticleVatOutOfReach,
                         ::testing::Combine(::testing::Values(VatOutOfReachCase{"billing_page_chosen", 0,
                                                                                [](Approval& a, FormDriver& f) {
                                                                                    a.showPage(f, 1);
                                                                                }},
                                                              VatOutOfReachCase{"code_typed", 1,
                                                                                [](Approval&, FormDriver& f) {
                                                                                    f.type("Edit_Codiva", "6");
                                                                                }}),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<VatOutOfReachCase>);

TEST_P(ArticleFormTest, TheFamilyProposesItsCostCentreUntilACodeIsRefused)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    a.acceptCode(form, "NOVO1");
    form.type("Edit_Familia", "CAIXAS");
    form.tab();
    EXPECT_EQ(form.text("Edit_CCusto"), "PROD");
    EXPECT_EQ(form.text("Label_CCustoNome"), "Produção");
    // A refused code: from then on the family proposes nothing.
    a.scenario.messages().clear();
    form.type("Edit_Codigo", "A1");
    form.enter();
    EXPECT_EQ(a.scenario.messages().lastText(), QStringLiteral("ARTIGO JÁ FOI ABERTO ... <ENTER>"));
    a.acceptCode(form, "NOVO1");
    form.type("Edit_CCusto", "");
    form.type("Edit_Familia", "TOTAIS");
    form.tab();
    EXPECT_TRUE(form.text("Edit_CCusto").isEmpty());
}

TEST_P(ArticleFormTest, TheYearsSwitchesCloseTheCommissionAndTheCostCentre)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    a.inv->exec("UPDATE PARGER SET COMARTIGO = 'N', CONTABILIDADE = 'N'");
    FormDriver form = a.open();
    EXPECT_FALSE(form.isEnabled("Edit_Comissao"));
    EXPECT_FALSE(form.isEnabled("Edit_CCusto"));
    a.acceptCode(form, "NOVO1");
    form.type("Edit_Familia", "CAIXAS");
    form.tab();
    EXPECT_TRUE(form.text("Edit_CCusto").isEmpty());
}

TEST_P(ArticleFormTest, ALookupCancelledChangesNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    a.acceptCode(form, "NOVO1");
    form.type("Edit_Familia", "TOTAIS");
    a.scenario.onDialog([](FormDriver& lookup) {
        lookup.clickRow("Grid", 0);
        lookup.click("CancelBtn");
    });
    form.insert();
    EXPECT_EQ(form.text("Edit_Familia"), "TOTAIS");
    a.scenario.onDialog([](FormDriver& lookup) {
        lookup.clickRow("Grid", 0);
        lookup.click("OKBtn");
    });
    form.insert();
    EXPECT_EQ(form.text("Edit_Familia"), "CAIXAS");
    // A customisation value chosen shows its name.
    form.focus("Edit_Custom1");
    a.scenario.onDialog([](FormDriver& lookup) {
        lookup.clickRow("Grid", 0);
        lookup.click("OKBtn");
    });
    form.insert();
    EXPECT_EQ(form.text("Edit_Custom1"), "10");
    EXPECT_EQ(form.text("Edit_NomeCustom1"), "Americana");
}

// A code typed and left by a click on another field is accepted and the
// click lands; left by Enter, the designation is next, as always.
TEST_P(ArticleFormTest, ACodeLeftByAClickLetsTheClickLand)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    form.type("Edit_Codigo", "NOVO1");
    form.focus("Edit_Familia");
    EXPECT_EQ(form.focused(), "Edit_Familia");
    form.typeText("CAIXAS");
    EXPECT_EQ(form.text("Edit_Familia"), "CAIXAS");
    EXPECT_EQ(form.text("Edit_Design"), "Caixa vinho 3 garrafas");
    EXPECT_TRUE(a.scenario.messages().transcript().isEmpty());
    form.focus("Edit_Codigo");
    form.enter();
    EXPECT_EQ(form.focused(), "Edit_Design");
}

TEST_P(ArticleFormTest, TheDesignationsAreCutTo40WithTheirLength)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    a.acceptCode(form, "NOVO1");
    a.scenario.messages().clear();
    form.type("Edit_Design", QString(45, QLatin1Char('d')));
    form.tab();
    EXPECT_EQ(a.scenario.messages().transcript(),
              (QStringList{Beep, "Excedeu o tamanho de Designação ... [40 caracteres] ..."}));
    EXPECT_EQ(form.text("LabelTam1"), "45");
    EXPECT_EQ(form.text("Edit_Design"), QString(40, QLatin1Char('d')));
}

// Characters, not UTF-16 units: forty with an emoji among them are forty.
TEST_P(ArticleFormTest, TheDesignationsCountCharacters)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    a.acceptCode(form, "NOVO1");
    a.scenario.messages().clear();
    const QString forty = QString(39, QLatin1Char('d')) + QString::fromUtf8("\xF0\x9F\x93\xA6");
    form.type("Edit_Design", forty);
    form.tab();
    EXPECT_TRUE(a.scenario.messages().transcript().isEmpty())
        << a.scenario.messages().transcript().join(" | ").toStdString();
    EXPECT_EQ(form.text("LabelTam1"), "40");
    EXPECT_EQ(form.text("Edit_Design"), forty);
}

TEST_P(ArticleFormTest, CustomisationFieldsFollowTheGroupOfTheType)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    a.acceptCode(form, "NOVO1");
    auto* tabs = form.find<QTabWidget>("TabControl");
    // Leaving field 2 does not leave the page: table 4 follows.
    form.type("Edit_Custom2", "5");
    form.tab();
    EXPECT_EQ(tabs->currentIndex(), 0);
    form.type("Edit_Custom4", "3");
    EXPECT_EQ(form.text("Edit_NomeCustom4"), "Offset");
    form.tab();
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(form.focused(), "Edit_Preco1");
    // An unknown value is kept with no name.
    a.showPage(form, 0);
    form.type("Edit_Custom1", "99");
    EXPECT_TRUE(form.text("Edit_NomeCustom1").isEmpty());
    // Another type, another group.
    form.type("Edit_TipoArtigo", "2");
    form.tab();
    EXPECT_EQ(a.state->WArtTabGrupo, "D");
    EXPECT_EQ(form.text("LabelArtigo1"), "Forma");
    EXPECT_FALSE(form.isEnabled("Edit_Custom4"));
}

TEST_P(ArticleFormTest, ATableButtonShowsWithItsCaptionAndItsRight)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    for (const char* program : {"Custom. Artigos 1", "Custom. Artigos 3"})
        a.grant("Tabelas", program);
    FormDriver form = a.open();
    // Table 1: caption and right; 2 and 4: no right; 3: no table in the group.
    const std::pair<const char*, bool> shown[] = {
        {"BotCustom1", true}, {"BotCustom2", false}, {"BotCustom3", false}, {"BotCustom4", false}};
    for (const auto& [name, visible] : shown)
        EXPECT_EQ(form.isVisible(name), visible) << name;
}

// The table buttons are the article form's: they follow its rights rows
// (WAplicacao, the table's number). The table they open keeps its values
// under the base module's rows (WModuloBase, the group).
struct TableRight {
    bool articleForm; // the row is the article form's application's, else the base module's
    const char* program;
};

struct TableRightsCase {
    const char* label;
    std::vector<TableRight> rights;
    bool button; // BotCustom1 shows and opens the table
    bool insert; // the table opened lets values be added
};

class ArticleTableRights : public ::testing::TestWithParam<std::tuple<TableRightsCase, Engine>> {};

TEST_P(ArticleTableRights, ButtonAndTableFollowTheirOwnRows)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Approval a(engine);
    a.inv->exec("UPDATE PARGRUPOS SET PAIS = 'N' WHERE TABGRUPO = 'C' AND TABCOD = '1'");
    for (const TableRight& right : c.rights)
        a.grantIn(right.articleForm ? a.session.state().WAplicacao : a.session.state().WModuloBase, "Tabelas",
                  QString::fromLatin1(right.program));
    FormDriver form = a.open();
    EXPECT_EQ(form.isVisible("BotCustom1"), c.button);
    if (!c.button)
        return;
    QString opened;
    bool insert = false;
    a.scenario.onDialog([&](FormDriver& table) {
        opened = table.caption();
        insert = table.isVisible("BotInserir");
        table.close();
    });
    form.click("BotCustom1");
    EXPECT_FALSE(opened.isEmpty());
    EXPECT_EQ(insert, c.insert);
}

INSTANTIATE_TEST_SUITE_P(
    Articles, ArticleTableRights,
    ::testing::Combine(::testing::Values(TableRightsCase{"no_rows", {}, false, false},
                                         TableRightsCase{"button_only", {{true, "Custom. Artigos 1"}}, true, false},
                                         TableRightsCase{"button_and_table",
                                                         {{true, "Custom. Artigos 1"}, {false, "Custom. Artigos C"}},
                                                         true,
                                                         true},
                                         TableRightsCase{"button_under_the_base_module",
                                                         {{false, "Custom. Artigos 1"}, {false, "Custom. Artigos C"}},
                                                         false,
                                                         false},
                                         TableRightsCase{"table_under_the_article_form",
                                                         {{true, "Custom. Artigos 1"}, {true, "Custom. Artigos C"}},
                                                         true,
                                                         false}),
                       ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<TableRightsCase>);

TEST_P(ArticleFormTest, CountriesAreRefusedUntilACodeIsAccepted)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    kv::test::insertRows(*a.inv, "PAISES", {"PAIS"}, {{"PORTUGAL"}, {"ESPANHA"}});
    FormDriver form = a.open();
    form.type("Edit_Codigo", "NOVO1"); // typed, never left
    a.scenario.messages().clear();
    form.click("BotDesignPais");
    EXPECT_EQ(a.scenario.messages().transcript(), (QStringList{Beep, "ARTIGO INVALIDO ... <ENTER>"}));
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM ARTIGOSPAIS"), 0);
}

// --- save -------------------------------------------------------------------------------

TEST_P(ArticleFormTest, AnsweringNoSavesNothingAndFreesTheCode)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    a.acceptCode(form, "NOVO1");
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE = 'NOVO1'"), 1);
    a.scenario.messages().answer(false);
    form.click("BitTerminar");
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(a.scenario.messages().lastText(), QStringLiteral("GRAVAÇÃO DE ARTIGO !!! Confirma ?"));
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM ARTIGOSCLS WHERE CODIGO = 'NOVO1'"), 0);
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS"), 0);
    EXPECT_TRUE(savedCode(form).isEmpty());
}

TEST_P(ArticleFormTest, YesStoresTheArticleAndHandsItsCodeBack)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    a.acceptCode(form, "NOVO1");
    a.giveFamily(form);
    // A designation never left is cut at the save.
    form.type("Edit_Design", QString(45, QLatin1Char('d')));
    a.showPage(form, 1);
    form.type("Edit_ArtDescont1", "S");
    a.scenario.messages().answer(true);
    form.click("BitTerminar");
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(savedCode(form), "NOVO1");
    EXPECT_EQ(a.article("DESIGNACAO", "NOVO1"), QString(40, QLatin1Char('d')));
    EXPECT_EQ(a.article("DESCONTINUADO", "NOVO1"), "N");
    EXPECT_EQ(a.article("UNVENDA", "NOVO1"), "MIL");
    EXPECT_DOUBLE_EQ(a.article("PRECO1", "NOVO1").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(a.article("LARGURA", "NOVO1").toDouble(), 200.5);
    EXPECT_EQ(a.article("CODIVA", "NOVO1").toInt(), 2);
    EXPECT_EQ(a.article("PESO", "NOVO1").toDouble(), 0.0);
    EXPECT_EQ(a.article("FAMILIA", "NOVO1"), "CAIXAS");
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS"), 0);
}

// The save question on the program's own box: only "Não" gives the article
// up; the box closed without an answer saves as "Sim" does.
struct QuestionCase {
    const char* label;
    void (*answer)(FormDriver& box);
    bool saved;
};

class ArticleSaveQuestion : public ::testing::TestWithParam<std::tuple<QuestionCase, Engine>> {};

TEST_P(ArticleSaveQuestion, OnlyNoGivesTheArticleUp)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Approval a(engine);
    FormDriver form = a.open();
    a.acceptCode(form, "NOVO1");
    a.giveFamily(form);
    auto previous = kv::ui::MessageService::install(std::make_shared<kv::ui::QtMessageService>());
    QString asked;
    a.scenario.onDialog([&](FormDriver& box) {
        asked = box.window()->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
        c.answer(box);
    });
    form.click("BitTerminar");
    a.scenario.settle();
    kv::ui::MessageService::install(previous);
    EXPECT_EQ(asked, QStringLiteral("GRAVAÇÃO DE ARTIGO !!! Confirma ?"));
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM ARTIGOSCLS WHERE CODIGO = 'NOVO1'"), c.saved ? 1 : 0);
    EXPECT_EQ(savedCode(form), c.saved ? QStringLiteral("NOVO1") : QString());
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Articles, ArticleSaveQuestion,
    ::testing::Combine(
        ::testing::Values(QuestionCase{"yes", [](FormDriver& box) { box.clickButton(QStringLiteral("Sim")); }, true},
                          QuestionCase{"no", [](FormDriver& box) { box.clickButton(QStringLiteral("Não")); }, false},
                          QuestionCase{"escape", [](FormDriver& box) { box.escape(); }, true},
                          QuestionCase{"close_box", [](FormDriver& box) { box.close(); }, true}),
        ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<QuestionCase>);

TEST_P(ArticleFormTest, AStoredCodeTypedAndNeverLeftIsNotWrittenOver)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    a.acceptCode(form, "NOVO1");
    form.type("Edit_Codigo", "A1");
    a.scenario.messages().answer(true);
    form.click("BitTerminar");
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(a.scenario.messages().lastText(), QStringLiteral("ARTIGO JÁ FOI ABERTO ... <ENTER>"));
    EXPECT_EQ(form.focused(), "Edit_Codigo");
    EXPECT_EQ(a.article("DESIGNACAO", "A1"), "Caixa antiga");
    EXPECT_EQ(a.article("ROTURA", "A1"), "S");
    EXPECT_TRUE(savedCode(form).isEmpty());
}

// A code typed over the one accepted and never left, then the close box's
// save, which its checks refuse (no family): the code typed holds no claim, the one accepted keeps
// its own; once the save stores the article, no claim is left. Before, the
// refused save had claimed the code typed. A code another workstation is
// opening, typed and never left, is refused by the save without a claim of
// this one's.
TEST_P(ArticleFormTest, ASaveRefusedClaimsNoCode)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    kv::customers::ArticleFile other(a.inv, "OUTRO-POSTO", "RUI");
    ASSERT_EQ(other.acceptCode("OUTRO1"), kv::customers::ArticleCodeCheck::Accepted);
    FormDriver form = a.open();
    // The close box leaves no field: the code typed last is the save's to check.
    const auto closeAnsweringYes = [&] {
        a.scenario.messages().answer(true);
        form.close();
    };
    a.acceptCode(form, "NOVO1");
    form.type("Edit_Codigo", "NOVO2");
    closeAnsweringYes();
    EXPECT_EQ(a.scenario.messages().lastText(), QStringLiteral("Indique a Família de Artigos !!!"));
    ASSERT_TRUE(form.isOpen());
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE = 'NOVO2'"), 0);
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE = 'NOVO1'"), 1);
    a.giveFamily(form);
    form.type("Edit_Codigo", "OUTRO1");
    closeAnsweringYes();
    EXPECT_EQ(a.scenario.messages().lastText(), QStringLiteral("ARTIGO JÁ FOI ABERTO ... <ENTER>"));
    ASSERT_TRUE(form.isOpen());
    EXPECT_EQ(form.focused(), "Edit_Codigo");
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE = 'OUTRO1' AND POSTO = 'OUTRO-POSTO'"), 1);
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE = 'OUTRO1'"), 1);
    form.type("Edit_Codigo", "NOVO2");
    closeAnsweringYes();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(savedCode(form), "NOVO2");
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE <> 'OUTRO1'"), 0);
}

TEST_P(ArticleFormTest, AFailedSaveLeavesNoRowAndClosingAgainRetries)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    a.acceptCode(form, "NOVO1");
    a.giveFamily(form);
    // The database refuses the row: a column the save writes is missing.
    a.inv->exec("ALTER TABLE ARTIGOSCLS RENAME COLUMN VOLUME TO VOLUME_X");
    a.scenario.messages().answer(true);
    form.click("BitTerminar");
    EXPECT_TRUE(form.isOpen());
    EXPECT_FALSE(a.scenario.messages().lastText().isEmpty());
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM ARTIGOSCLS WHERE CODIGO = 'NOVO1'"), 0);
    EXPECT_TRUE(savedCode(form).isEmpty());
    a.inv->exec("ALTER TABLE ARTIGOSCLS RENAME COLUMN VOLUME_X TO VOLUME");
    a.scenario.messages().answer(true);
    form.click("BitTerminar");
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM ARTIGOSCLS WHERE CODIGO = 'NOVO1'"), 1);
    EXPECT_EQ(savedCode(form), "NOVO1");
}

// A field the user never went to is checked by the save all the same, on its
// page, as it stands: the VAT code of the quote that the VAT table no longer
// has is neither stored nor dropped.
TEST_P(ArticleFormTest, AFieldNeverVisitedIsCheckedByTheSaveOnItsPage)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    a.inv->exec("DELETE FROM IVA WHERE CODIGO = 2");
    FormDriver form = a.open();
    a.acceptCode(form, "NOVO1");
    a.giveFamily(form);
    a.scenario.messages().clear();
    // The window's close box saves as "Terminar" does, with the same checks.
    a.scenario.messages().answer(true);
    form.close();
    EXPECT_EQ(a.scenario.messages().lastText(), QStringLiteral("Código IVA Inexistente"));
    ASSERT_TRUE(form.isOpen());
    EXPECT_EQ(form.find<QTabWidget>("TabControl")->currentIndex(), 1);
    EXPECT_EQ(form.focused(), "Edit_Codiva");
    EXPECT_EQ(form.text("Edit_Codiva"), "2");
    EXPECT_EQ(form.text("Edit_Familia"), "CAIXAS");
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM ARTIGOSCLS WHERE CODIGO = 'NOVO1'"), 0);
    // The rate back in the table, the same gesture stores the article.
    kv::test::insertRows(*a.inv, "IVA", {"CODIGO", "PRCIVA"}, {{2, 23.0}});
    a.saveArticle(form);
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(a.article("CODIVA", "NOVO1").toInt(), 2);
    EXPECT_EQ(savedCode(form), "NOVO1");
}

TEST_P(ArticleFormTest, ACodeOpenedOnAnotherWorkstationIsRefused)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    kv::customers::ArticleFile other(a.inv, "OUTRO-POSTO", "RUI");
    ASSERT_EQ(other.acceptCode("NOVO1"), kv::customers::ArticleCodeCheck::Accepted);
    FormDriver form = a.open();
    form.type("Edit_Codigo", "NOVO1");
    form.enter();
    EXPECT_EQ(a.scenario.messages().lastText(), QStringLiteral("ARTIGO JÁ FOI ABERTO ... <ENTER>"));
    EXPECT_EQ(form.focused(), "Edit_Codigo");
}

TEST_P(ArticleFormTest, TheYearParametersStandOnTheWorkingYearAfterTheFamilyDoor)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    a.grant("Tabelas", "Familias de Artigos");
    // The family form closes the shared year parameters when it closes.
    a.scenario.forms().add("TFACF011", [&a](QWidget* parent) -> QDialog* {
        auto* dialog = new QDialog(parent);
        QObject::connect(dialog, &QDialog::finished,
                         [&a] { a.session.dataModules().dataset("DTTABELAS.FACPARGER").close(); });
        return dialog;
    });
    FormDriver form = a.open();
    a.scenario.onDialog([](FormDriver& family) { family.close(); });
    form.click("BotFamilia");
    kv::db::Dataset& year = a.session.dataModules().dataset("DTTABELAS.FACPARGER");
    EXPECT_TRUE(year.isOpen());
    EXPECT_EQ(year.value("ANO").toString(), a.session.state().WAno);
    // The pages that need the year's folders still open.
    a.acceptCode(form, "NOVO1");
    a.showPage(form, 2);
    EXPECT_EQ(form.find<QTabWidget>("TabControl")->currentIndex(), 2);
}

// --- pictures and notes ---------------------------------------------------------------

struct Pictures : Approval {
    explicit Pictures(Engine engine) : Approval(engine)
    {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        source = scenario.tempPath("escolhida.bmp");
        image.save(source, "BMP");
    }
    QString file(const QString& name) const { return pictures + QLatin1Char('/') + name; }
    // The first half of the source picture written to `path`: a bitmap short
    // of its pixels.
    QString cutCopy(const QString& path) const
    {
        QFile whole(source);
        EXPECT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        QFile half(path);
        EXPECT_TRUE(half.open(QIODevice::WriteOnly));
        half.write(bytes.left(bytes.size() / 2));
        return path;
    }
    // SANE's test device through a private configuration: an 80 x 100 mm page
    // at 50 dpi. SANE reads it once per process: every test of this file that
    // scans sets the same.
    void useSaneTestDevice()
    {
        const QString sane = scenario.tempPath("sane");
        QDir().mkpath(sane);
        for (const auto& [name, text] :
             {std::pair{"dll.conf", "test\n"},
              std::pair{"test.conf",
                        "number_of_devices 1\nresolution 50.0\ntl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n"}}) {
            QFile file(sane + QLatin1Char('/') + QString::fromLatin1(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        qputenv("SANE_CONFIG_DIR", sane.toUtf8());
    }
    void choose(const QString& path)
    {
        scenario.onDialog([path](FormDriver& dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog.window());
            ASSERT_NE(files, nullptr);
            // Every picture the control reads, all of them offered first.
            const QStringList filters = files->nameFilters();
            ASSERT_FALSE(filters.isEmpty());
            EXPECT_TRUE(filters[0].startsWith(QStringLiteral("Todas as imagens ("))) << filters[0].toStdString();
            EXPECT_EQ(files->selectedNameFilter(), QStringLiteral("Todas as imagens")); // its patterns hidden
            for (const char* pattern : {"*.bmp", "*.Bmp", "*.BMP", "*.png", "*.pcx", "*.eps", "*.wmf", "*.dxf"}) {
                EXPECT_TRUE(filters[0].contains(QLatin1String(pattern))) << pattern;
                EXPECT_EQ(filters.filter(QLatin1String(pattern)).size(), 2) << pattern; // and its format's own
            }
            // Typed, as a user picks a file by name.
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(path);
            static_cast<QDialog*>(files)->accept();
        });
    }
    QString source;
};

class ArticlePictures : public ::testing::TestWithParam<Engine> {};

TEST_P(ArticlePictures, AnImportWritesThePictureOfTheNumberChosen)
{
    KV_SKIP_WITHOUT(GetParam());
    Pictures p(GetParam());
    p.grant("Ficheiros Base", "Artigos", "S");
    FormDriver form = p.open();
    p.acceptCode(form, "N1");
    p.showPage(form, 2);
    form.find<QSpinBox>("Edit_NextPage")->setValue(2);
    p.choose(p.source);
    form.click("BotLocalizar");
    EXPECT_EQ(form.find<kv::imaging::PictureBox>("ML2")->text(), QStringLiteral("(02)"));
    EXPECT_EQ(form.find<kv::imaging::PictureBox>("M1")->text(), QStringLiteral("PÁGINA (02)"));
    EXPECT_EQ(form.find<kv::imaging::PictureBox>("M1")->picture().size(), QSize(8, 6));

    // Over an existing picture, answered Yes: the chosen one replaces it.
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString second = p.scenario.tempPath("azul.BMP"); // an upper-case extension
    blue.save(second, "BMP");
    p.scenario.messages().answer(true);
    p.choose(second);
    form.click("BotLocalizar");
    EXPECT_EQ(p.scenario.messages().texts().last(), QStringLiteral("ESTA FOTOGRAFIA JÁ EXISTE !!! Deseja Continuar ?"));
    EXPECT_EQ(form.find<kv::imaging::PictureBox>("M1")->picture().size(), QSize(4, 4));

    // Cancelled: nothing copied.
    form.find<QSpinBox>("Edit_NextPage")->setValue(3);
    p.scenario.onDialog([](FormDriver& dialog) { qobject_cast<QDialog*>(dialog.window())->reject(); });
    form.click("BotLocalizar");
    EXPECT_TRUE(form.find<kv::imaging::PictureBox>("ML3")->text().isEmpty());

    // The pictures are the article's once it is stored, and not before.
    EXPECT_FALSE(QFile::exists(p.file("N12.Bmp")));
    p.giveFamily(form);
    p.saveArticle(form);
    ASSERT_FALSE(form.isOpen());
    EXPECT_EQ(QImage(p.file("N12.Bmp")).size(), QSize(4, 4));
    EXPECT_FALSE(QFile::exists(p.file("N13.Bmp")));
    EXPECT_EQ(QDir(p.pictures).entryList(QDir::Files), QStringList("N12.Bmp"));
}

// A picture imported or scanned for an article that is then not stored
// never reaches the picture folder: the picture there stays as it was, and
// the next article given the code shows nothing of the one given up.
// Before, the file was written at once and outlived the article.
struct GivenUpCase {
    const char* label;
    bool existing; // N11.Bmp is there before (another program's, or an older article's)
    bool scanned; // else imported
    void (*giveUp)(Pictures&, FormDriver&);
};

class ArticlePicturesGivenUp : public ::testing::TestWithParam<std::tuple<GivenUpCase, Engine>> {};

TEST_P(ArticlePicturesGivenUp, LeaveNothingInThePictureFolder)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Pictures p(engine);
    p.grant("Ficheiros Base", "Artigos", "S");
    if (c.existing) {
        ASSERT_TRUE(QFile::copy(p.source, p.file("N11.Bmp")));
    }
    if (c.scanned)
        p.useSaneTestDevice();
    {
        FormDriver form = p.open();
        p.acceptCode(form, "N1");
        p.showPage(form, 2);
        if (c.scanned) {
            form.click("BotScan");
        } else {
            if (c.existing)
                p.scenario.messages().answer(true); // "ESTA FOTOGRAFIA JÁ EXISTE !!! Deseja Continuar ?"
            QImage green(6, 4, QImage::Format_RGB32);
            green.fill(Qt::green);
            const QString other = p.scenario.tempPath("verde.bmp");
            ASSERT_TRUE(green.save(other, "BMP"));
            p.choose(other);
            form.click("BotLocalizar");
        }
        ASSERT_TRUE(form.find<kv::imaging::PictureBox>("M1")->hasPicture());
        EXPECT_NE(form.find<kv::imaging::PictureBox>("M1")->picture().size(), QSize(8, 6));
        c.giveUp(p, form);
        EXPECT_FALSE(form.isOpen());
    }
    qunsetenv("SANE_CONFIG_DIR");
    EXPECT_EQ(QDir(p.pictures).entryList(QDir::Files), c.existing ? QStringList("N11.Bmp") : QStringList());
    if (c.existing) {
        EXPECT_EQ(QImage(p.file("N11.Bmp")).size(), QSize(8, 6));
    }
    // The next article given the code shows only what was there.
    FormDriver next = p.open();
    p.acceptCode(next, "N1");
    p.showPage(next, 2);
    EXPECT_EQ(next.find<kv::imaging::PictureBox>("ML1")->text(), c.existing ? QStringLiteral("(01)") : QString());
    EXPECT_EQ(next.find<kv::imaging::PictureBox>("M1")->hasPicture(), c.existing);
}

void answerNo(Pictures& p, FormDriver& form)
{
    p.scenario.messages().answer(false);
    form.click("BitTerminar");
}

void closeBoxNo(Pictures& p, FormDriver& form)
{
    p.scenario.messages().answer(false);
    form.close();
}

INSTANTIATE_TEST_SUITE_P(
    Articles, ArticlePicturesGivenUp,
    ::testing::Combine(::testing::Values(GivenUpCase{"imported_no", false, false, answerNo},
                                         GivenUpCase{"imported_close_box_no", false, false, closeBoxNo},
                                         GivenUpCase{"imported_over_a_picture_no", true, false, answerNo},
                                         GivenUpCase{"scanned_over_a_picture_no", true, true, closeBoxNo}),
                       ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<GivenUpCase>);

namespace {

// A metafile 6 x 4 points at 72 an inch, as a drawing program writes one:
// a green rectangle under a green pen over all of it.
QByteArray greenMetafile()
{
    QByteArray bytes;
    const auto put = [&bytes](std::initializer_list<int> words) {
        for (const int w : words) {
            bytes.append(char(w & 0xFF));
            bytes.append(char((w >> 8) & 0xFF));
        }
    };
    put({0xCDD7, 0x9AC6, 0, 0, 0, 6, 4, 72, 0, 0});
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= quint16(uchar(bytes[2 * i]) | uchar(bytes[2 * i + 1]) << 8);
    put({sum});
    put({1, 9, 0x0300, 9 + 7 + 8 + 4 + 4 + 7 + 3, 0, 2, 8, 0, 0});
    put({7, 0, 0x02FC, 0, 0xFF00, 0, 0}); // a green brush
    put({8, 0, 0x02FA, 0, 0, 0, 0xFF00, 0}); // a green pen
    put({4, 0, 0x012D, 0});
    put({4, 0, 0x012D, 1});
    put({7, 0, 0x041B, 4, 6, 0, 0});
    put({3, 0, 0});
    return bytes;
}

} // namespace

TEST_P(ArticlePictures, AnyPictureTheControlReadsIsImported)
{
    KV_SKIP_WITHOUT(GetParam());
    QImage green(6, 4, QImage::Format_RGB32);
    green.fill(Qt::green);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    ASSERT_TRUE(green.save(&png, "PNG"));
    const struct {
        const char* file;
        QByteArray bytes;
    } cases[] = {{"verde.png", png.data()}, {"verde.wmf", greenMetafile()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Pictures p(GetParam());
        p.grant("Ficheiros Base", "Artigos", "S");
        const QString source = p.scenario.tempPath(QLatin1String(c.file));
        QFile out(source);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(c.bytes) == c.bytes.size());
        out.close();
        FormDriver form = p.open();
        p.acceptCode(form, "N1");
        p.showPage(form, 2);
        p.choose(source);
        form.click("BotLocalizar");
        auto* large = form.find<kv::imaging::PictureBox>("M1");
        ASSERT_TRUE(large->hasPicture()) << p.scenario.messages().lastText().toStdString();
        EXPECT_EQ(large->picture().size(), QSize(6, 4));
        EXPECT_EQ(large->picture().pixel(3, 2), qRgb(0, 255, 0));
        // Kept under the article's picture name as it was; the content
        // decides how it is read.
        p.giveFamily(form);
        p.saveArticle(form);
        ASSERT_FALSE(form.isOpen());
        QFile kept(p.file("N11.Bmp"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);
    }
}

// A picture file that cannot be shown is told once, by the large view that
// shows it; its thumbnail says so in its place.
TEST_P(ArticlePictures, ADamagedPictureIsToldOnceAndItsThumbnailSaysSo)
{
    KV_SKIP_WITHOUT(GetParam());
    Pictures p(GetParam());
    p.cutCopy(p.file("N11.Bmp")); // put there by another program
    FormDriver form = p.open();
    p.acceptCode(form, "N1");
    p.scenario.messages().clear();
    p.showPage(form, 2);
    EXPECT_EQ(p.scenario.messages().texts(),
              QStringList(QStringLiteral("A imagem «%1» não pode ser mostrada: o ficheiro está danificado ou não é uma "
                                         "imagem do seu tipo.")
                              .arg(QDir::toNativeSeparators(p.file("N11.Bmp")))));
    EXPECT_TRUE(form.find<QLabel>("M1Vazia")->isVisible());
    EXPECT_EQ(form.find<QLabel>("ML1Vazia")->text(), QStringLiteral("Imagem ilegível"));
    EXPECT_TRUE(form.find<kv::imaging::PictureBox>("ML1")->toolTip().contains(QStringLiteral("danificado")));
}

// The file chosen is read before anything is written: one that cannot be
// shown is named as the user chose it, and the picture it was to replace, or
// the place it was to take, stays as it was.
TEST_P(ArticlePictures, ADamagedFileChosenReplacesNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    Pictures p(GetParam());
    p.grant("Ficheiros Base", "Artigos", "S");
    const QString cut = p.cutCopy(p.scenario.tempPath("cortada.bmp"));
    ASSERT_TRUE(QFile::copy(p.source, p.file("N11.Bmp")));
    FormDriver form = p.open();
    p.acceptCode(form, "N1");
    p.showPage(form, 2);
    const QString refused = QStringLiteral("A fotografia «%1» não pode ser importada: o ficheiro está danificado ou "
                                           "não é uma imagem do seu tipo.")
                                .arg(QDir::toNativeSeparators(cut));

    p.scenario.messages().clear();
    p.scenario.messages().answer(true);
    p.choose(cut);
    form.click("BotLocalizar");
    EXPECT_EQ(p.scenario.messages().texts(),
              QStringList({QStringLiteral("ESTA FOTOGRAFIA JÁ EXISTE !!! Deseja Continuar ?"), refused}));
    EXPECT_EQ(QImage(p.file("N11.Bmp")).size(), QSize(8, 6));
    auto* large = form.find<kv::imaging::PictureBox>("M1");
    EXPECT_TRUE(large->hasPicture());
    EXPECT_EQ(large->getImageName(), p.file("N11.Bmp"));
    EXPECT_EQ(form.find<kv::imaging::PictureBox>("ML1")->text(), QStringLiteral("(01)"));

    // A picture number still free stays free.
    form.find<QSpinBox>("Edit_NextPage")->setValue(2);
    p.scenario.messages().clear();
    p.choose(cut);
    form.click("BotLocalizar");
    EXPECT_EQ(p.scenario.messages().texts(), QStringList(refused));
    EXPECT_FALSE(QFile::exists(p.file("N12.Bmp")));
    EXPECT_TRUE(form.find<kv::imaging::PictureBox>("ML2")->text().isEmpty());
}

// The scanner choice is the program's: in Portuguese, and a cancelled one
// says nothing (no scanner at all: ArticleScannerTest.cpp, whose process
// starts SANE without one).
TEST_P(ArticlePictures, ACancelledScannerChoiceSaysNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    Pictures p(GetParam());
    p.grant("Ficheiros Base", "Artigos", "S");
    p.useSaneTestDevice();
    qputenv("KAVORIMETAS_IMAGING_SETTINGS", p.scenario.tempPath().toUtf8());
    FormDriver form = p.open();
    p.acceptCode(form, "N1");
    p.showPage(form, 2);
    p.scenario.messages().clear();
    QString title;
    QStringList faults;
    p.scenario.onDialog([&title, &faults](FormDriver& dialog) {
        title = dialog.window()->windowTitle();
        faults = kv::test::layoutFaults(dialog.window()); // its title whole on the bar among them
        dialog.clickButton(QStringLiteral("Cancelar"));
    });
    form.click("BotScanSelect");
    qunsetenv("SANE_CONFIG_DIR");
    qunsetenv("KAVORIMETAS_IMAGING_SETTINGS");
    EXPECT_EQ(title, QStringLiteral("Seleccionar Scanner"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    EXPECT_TRUE(p.scenario.messages().texts().isEmpty()) << p.scenario.messages().texts().join('|').toStdString();
}

TEST_P(ArticlePictures, AScanReplacesThePictureOfTheNumberWithoutAQuestion)
{
    KV_SKIP_WITHOUT(GetParam());
    Pictures p(GetParam());
    p.grant("Ficheiros Base", "Artigos", "S");
    p.useSaneTestDevice();
    QFile::copy(p.source, p.file("N13.Bmp"));
    FormDriver form = p.open();
    p.acceptCode(form, "N1");
    p.showPage(form, 2);
    form.find<QSpinBox>("Edit_NextPage")->setValue(3);
    p.scenario.messages().clear();
    form.click("BotScan");
    qunsetenv("SANE_CONFIG_DIR");
    EXPECT_TRUE(p.scenario.messages().texts().isEmpty()) << p.scenario.messages().texts().join('|').toStdString();
    auto* thumbnail = form.find<kv::imaging::PictureBox>("ML3");
    auto* large = form.find<kv::imaging::PictureBox>("M1");
    EXPECT_EQ(thumbnail->getImageName(), large->getImageName());
    ASSERT_TRUE(large->hasPicture());
    EXPECT_EQ(large->picture().size(), QSize(157, 196));
    // The article's file takes the scan with the article's save.
    EXPECT_EQ(QImage(p.file("N13.Bmp")).size(), QSize(8, 6));
    p.giveFamily(form);
    p.saveArticle(form);
    ASSERT_FALSE(form.isOpen());
    EXPECT_EQ(QImage(p.file("N13.Bmp")).size(), QSize(157, 196));
}

TEST_P(ArticlePictures, ExistingPicturesShowAtTheFirstVisitAndOnlyTheirsAreDeleted)
{
    KV_SKIP_WITHOUT(GetParam());
    Pictures p(GetParam());
    QFile::copy(p.source, p.file("n11.BMP"));
    QFile::copy(p.source, p.file("N14.Bmp"));
    FormDriver form = p.open();
    p.acceptCode(form, "N1");
    p.showPage(form, 2);
    auto* large = form.find<kv::imaging::PictureBox>("M1");
    EXPECT_EQ(large->getImageName(), p.file("n11.BMP"));
    EXPECT_EQ(large->text(), QStringLiteral("PÁGINA (01)"));
    EXPECT_EQ(form.find<kv::imaging::PictureBox>("ML4")->text(), QStringLiteral("(04)"));
    EXPECT_TRUE(form.find<kv::imaging::PictureBox>("ML2")->text().isEmpty());
    // An empty thumbnail says so; one with its picture says nothing over it.
    auto* empty = form.find<QLabel>("ML2Vazia");
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("Sem fotografia"));
    EXPECT_FALSE(form.find<QLabel>("ML4Vazia")->isVisible());

    p.scenario.messages().answer(true);
    form.click("BotDeleteImage");
    EXPECT_TRUE(large->getImageName().isEmpty());
    EXPECT_TRUE(form.find<kv::imaging::PictureBox>("ML1")->text().isEmpty());
    EXPECT_EQ(form.find<kv::imaging::PictureBox>("ML4")->text(), QStringLiteral("(04)"));
    // Nothing shown: nothing deleted.
    p.scenario.messages().answer(true);
    form.click("BotDeleteImage");
    EXPECT_EQ(p.scenario.messages().lastText(), QStringLiteral("Ficheiro : , Não foi encontrado"));
    // The file goes with the article's save, and only the one deleted.
    EXPECT_TRUE(QFile::exists(p.file("n11.BMP")));
    p.giveFamily(form);
    p.saveArticle(form);
    ASSERT_FALSE(form.isOpen());
    EXPECT_FALSE(QFile::exists(p.file("n11.BMP")));
    EXPECT_TRUE(QFile::exists(p.file("N14.Bmp")));
}

TEST_P(ArticlePictures, ACodeWithAPathSeparatorGetsNoFile)
{
    KV_SKIP_WITHOUT(GetParam());
    Pictures p(GetParam());
    p.grant("Ficheiros Base", "Artigos", "S");
    FormDriver form = p.open();
    p.acceptCode(form, "../N1");
    p.showPage(form, 2);
    p.scenario.messages().clear();
    form.click("BotLocalizar");
    EXPECT_EQ(form.statusPanel(0), QStringLiteral("O ARTIGO AINDA NÃO FOI REFERENCIADO !!!"));
    EXPECT_EQ(p.scenario.messages().transcript(), QStringList{Beep});
    // Nor a notes file: the notes page does not open.
    p.showPage(form, 3);
    EXPECT_EQ(form.find<QTabWidget>("TabControl")->currentIndex(), 0);
    EXPECT_TRUE(QDir(p.notes).entryList(QDir::Files).isEmpty());
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(QFile::exists(p.scenario.tempPath(QStringLiteral("N1%1.Bmp").arg(n))));
}

TEST_P(ArticlePictures, TheScannerButtonsFollowTheScannerRight)
{
    KV_SKIP_WITHOUT(GetParam());
    struct Case {
        bool row;
        const char* scanner;
        bool shown;
    };
    for (const Case& c : {Case{false, "S", false}, Case{true, "N", false}, Case{true, "S", true}}) {
        Pictures p(GetParam());
        if (c.row)
            p.grant("Ficheiros Base", "Artigos", c.scanner);
        FormDriver form = p.open();
        p.acceptCode(form, "N1");
        p.showPage(form, 2);
        for (const char* name : {"BotScan", "BotScanSelect", "BotLocalizar"})
            EXPECT_EQ(form.isVisible(name), c.shown) << name << " " << c.scanner;
        p.scenario.messages().answer(false);
        form.close();
    }
}

TEST_P(ArticlePictures, TheNotesFileIsCreatedForTheCode)
{
    KV_SKIP_WITHOUT(GetParam());
    Pictures p(GetParam());
    FormDriver form = p.open();
    p.acceptCode(form, "N1");
    p.showPage(form, 3);
    EXPECT_EQ(form.find<QTabWidget>("TabControl")->currentIndex(), 3);
    EXPECT_TRUE(QFile::exists(p.notes + "/ARTGN1.Rtf"));
    // The toolbar follows the caret and the text's changes as they happen.
    auto* editor = form.find<QTextEdit>("RichEditInform");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCursor cursor(editor->document());
    cursor.insertText(QStringLiteral("normal "));
    cursor.insertText(QStringLiteral("negrito"), bold);
    auto* boldButton = form.window()->findChild<QAction*>("BotBold");
    ASSERT_NE(boldButton, nullptr);
    cursor.setPosition(3);
    editor->setTextCursor(cursor);
    EXPECT_FALSE(boldButton->isChecked());
    cursor.setPosition(10);
    editor->setTextCursor(cursor);
    EXPECT_TRUE(boldButton->isChecked());
    EXPECT_EQ(form.statusPanel(1), QStringLiteral("Alterado"));
    // Leaving the page asks to keep the changes.
    p.scenario.messages().answer(true);
    p.showPage(form, 0);
    EXPECT_EQ(p.scenario.messages().lastText(),
              QStringLiteral("DESEJA GRAVAR ALTERAÇÕES DAS INFORMAÇÕES !!! Confirma ?"));
    QFile saved(p.notes + "/ARTGN1.Rtf");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("negrito"));
}

// The notes written for an article that is then not stored are put back as
// they were: none, or those already there. Before, the file stayed and the
// next article given the code showed it.
TEST_P(ArticlePictures, TheNotesOfAnArticleGivenUpAreLeftAsTheyWere)
{
    KV_SKIP_WITHOUT(GetParam());
    for (const bool existing : {false, true}) {
        Pictures p(GetParam());
        const QString file = p.notes + "/ARTGN1.Rtf";
        QByteArray before;
        if (existing) {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("{\\rtf1 antigas}");
            before = "{\\rtf1 antigas}";
        }
        FormDriver form = p.open();
        p.acceptCode(form, "N1");
        p.showPage(form, 3);
        QTextCursor(form.find<QTextEdit>("RichEditInform")->document()).insertText(QStringLiteral("notas novas"));
        p.scenario.messages().answer(true); // "DESEJA GRAVAR ALTERAÇÕES DAS INFORMAÇÕES !!! Confirma ?"
        p.showPage(form, 0);
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().contains("notas novas"));
        written.close();
        p.scenario.messages().answer(false); // "GRAVAÇÃO DE ARTIGO !!! Confirma ?"
        form.click("BitTerminar");
        ASSERT_FALSE(form.isOpen());
        EXPECT_EQ(QFile::exists(file), existing);
        QFile after(file);
        if (existing && after.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(after.readAll(), before);
        }
    }
}

// Stored, the article keeps the notes written for it.
TEST_P(ArticlePictures, TheNotesOfAStoredArticleStay)
{
    KV_SKIP_WITHOUT(GetParam());
    Pictures p(GetParam());
    FormDriver form = p.open();
    p.acceptCode(form, "N1");
    p.showPage(form, 3);
    QTextCursor(form.find<QTextEdit>("RichEditInform")->document()).insertText(QStringLiteral("notas novas"));
    p.scenario.messages().answer(true);
    p.showPage(form, 0);
    p.giveFamily(form);
    p.saveArticle(form);
    ASSERT_FALSE(form.isOpen());
    QFile written(p.notes + "/ARTGN1.Rtf");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("notas novas"));
}

KV_ENGINE_SUITE(ArticleFormTest);
KV_ENGINE_SUITE(ArticlePictures);

// --- the demo company, which codes its articles automatically ------------------------

struct DemoApproval {
    explicit DemoApproval(Engine engine) : session(scenario.login(engine, kv::test::Company::Demo))
    {
        kv::customers::registerArticleCodingForms(session, scenario.forms());
        state = kv::customers::registerArticleForms(session, scenario.forms());
    }
    ~DemoApproval() { closeForms(scenario); }

    // The article form as the approval of the demo quote 2, stored without
    // an article code, opens it.
    FormDriver open()
    {
        const kv::db::QueryResult quote = scenario.applicationDatabase()->query(
            "SELECT DESIGN1, VOSREF, UNDVND, COMPRIM, LARGURA, ALTURA, CODIVA FROM ORCMAS "
            "WHERE CODIGO = 2 AND SUBCODIGO = 99");
        const kv::db::NamedRows read(quote);
        const auto value = [&read](const char* column) { return read[0][QString::fromLatin1(column)]; };
        return openArticle(scenario, session, *state,
                           {0.55, kv::customers::QuotedArticle{value("DESIGN1").toString(), value("VOSREF").toString(),
                                                               value("UNDVND").toString(), value("COMPRIM").toDouble(),
                                                               value("LARGURA").toDouble(), value("ALTURA").toDouble(),
                                                               value("CODIVA").toInt()}});
    }

    kv::test::Scenario scenario;
    kv::shell::Session& session;
    std::shared_ptr<kv::customers::ArticleSessionState> state;
};

class ArticleCodingFlow : public ::testing::TestWithParam<Engine> {};

// The coding form as a user fills it for a product (type 1): the values of
// its tables in order, then "Terminar".
std::function<void(FormDriver&)> codeAProduct(std::vector<const char*> values)
{
    return [values](FormDriver& coding) {
        coding.type("Edit_RefTipArt", "1");
        coding.tab();
        int n = 1;
        for (const char* value : values) {
            coding.type(QStringLiteral("Edit_RefCustom%1").arg(n++), QString::fromLatin1(value));
            coding.tab();
        }
        coding.click("BitTerminar");
    };
}

TEST_P(ArticleCodingFlow, ACodeBuiltByTheCodingIsSavedAndReachesTheApproval)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoApproval a(GetParam());
    a.scenario.onDialog(codeAProduct({"1", "1", "3", "2"}));
    FormDriver form = a.open();
    const QString code = form.text("Edit_Codigo");
    EXPECT_FALSE(code.isEmpty());
    EXPECT_EQ(form.text("Edit_Design"), form.text("Label_Design"));
    EXPECT_FALSE(form.text("Label_Design").isEmpty());
    EXPECT_EQ(form.text("Edit_TipoArtigo"), "1");
    for (const auto& [field, value] : {std::pair{"Edit_Custom1", "1"}, std::pair{"Edit_Custom3", "3"},
                                       std::pair{"Edit_Custom4", "2"}, std::pair{"Edit_Custom5", ""}})
        EXPECT_EQ(form.text(field), QString::fromLatin1(value)) << field;
    EXPECT_FALSE(form.text("Edit_NomeCustom1").isEmpty());
    // The quote's other values stay.
    EXPECT_EQ(form.text("Edit_Preco1"), QStringLiteral("0,55"));

    form.enter(); // the code accepted, on to the designation
    form.type("Edit_Familia", QStringLiteral("CAIXAS CANELADO"));
    a.scenario.messages().answer(true);
    form.click("BitTerminar");
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(savedCode(form), code);
    auto inv = a.scenario.invoicingDatabase();
    EXPECT_EQ(inv->scalar("SELECT CUSTOM4 FROM ARTIGOSCLS WHERE CODIGO = :C", {{"C", code}}).toInt(), 2);
    EXPECT_EQ(inv->scalar("SELECT DESIGNACAO1 FROM ARTIGOSCLS WHERE CODIGO = :C", {{"C", code}}).toString(),
              form.text("Label_Design"));
    EXPECT_EQ(inv->scalar("SELECT COUNT(*) FROM RESERVAS").toInt(), 0);
}

// Right after the form opens, a click on the family takes the focus there:
// what is typed is the family, and the designation keeps what it holds.
TEST_P(ArticleCodingFlow, AClickFromTheCodeLandsWhereItWasAimed)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoApproval a(GetParam());
    a.scenario.onDialog(codeAProduct({"1", "1", "3", "2"}));
    FormDriver form = a.open();
    ASSERT_EQ(form.focused(), "Edit_Codigo");
    ASSERT_FALSE(form.text("Edit_Codigo").isEmpty());
    const QString designation = form.text("Edit_Design");
    form.focus("Edit_Familia");
    EXPECT_EQ(form.focused(), "Edit_Familia");
    form.typeText("CAIXAS CANELADO");
    EXPECT_EQ(form.text("Edit_Familia"), "CAIXAS CANELADO");
    EXPECT_EQ(form.text("Edit_Design"), designation);
    EXPECT_TRUE(a.scenario.messages().transcript().isEmpty());
}

// The coding writes its designations in capitals: forty of them show whole
// in the designation and in the label designation, which cannot scroll.
TEST_P(ArticleCodingFlow, FortyCapitalsOfTheCodingShowWhole)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoApproval a(GetParam());
    a.scenario.onDialog(codeAProduct({"2", "3", "3", "1"}));
    FormDriver form = a.open();
    ASSERT_EQ(form.text("Label_Design"), "CAIXA F.AUTOMATICO CARTOLINA 4 CORES PEQ");
    EXPECT_EQ(form.text("LabelTam1"), "40");
    QStringList faults;
    for (const QString& fault : kv::test::layoutFaults(form.window()))
        if (fault.contains(QStringLiteral("Design")) || fault.contains(QStringLiteral("LabelTam")))
            faults << fault;
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

TEST_P(ArticleCodingFlow, TheCodingClosedHandsNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoApproval a(GetParam());
    a.scenario.onDialog([](FormDriver& coding) { coding.close(); });
    FormDriver form = a.open();
    EXPECT_TRUE(form.text("Edit_Codigo").isEmpty());
    EXPECT_TRUE(form.text("Label_Design").isEmpty());
    EXPECT_EQ(form.text("Edit_Design"), QStringLiteral("Caixa de ovos moles com janela"));
}

// The customisation parameters gone, or out of reach, while the coding was
// open: the article form cannot work and closes, and the code the coding
// claimed for it is free again for every workstation.
struct ParametersGone {
    const char* label;
    const char* meanwhile;
    const char* after; // puts back what `meanwhile` took away
};
class ArticleCodingParametersGone : public ::testing::TestWithParam<std::tuple<ParametersGone, Engine>> {};

TEST_P(ArticleCodingParametersGone, TheArticleThatCannotOpenLeavesNoClaim)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    DemoApproval a(engine);
    auto inv = a.scenario.invoicingDatabase();
    const auto coding = codeAProduct({"1", "1", "3", "2"});
    a.scenario.onDialog([&](FormDriver& form) {
        inv->exec(QString::fromLatin1(c.meanwhile));
        coding(form);
    });
    FormDriver form = a.open();
    a.scenario.settle();
    if (*c.after)
        inv->exec(QString::fromLatin1(c.after));
    EXPECT_FALSE(form.isOpen());
    EXPECT_FALSE(a.scenario.messages().texts().isEmpty());
    EXPECT_EQ(inv->scalar("SELECT COUNT(*) FROM RESERVAS").toInt(), 0);
}

const ParametersGone parametersGone[] = {
    {"deleted", "DELETE FROM PARCUSTOM", ""},
    {"out_of_reach", "ALTER TABLE PARCUSTOM RENAME TO PARCUSTOM_FORA",
     "ALTER TABLE PARCUSTOM_FORA RENAME TO PARCUSTOM"},
};
INSTANTIATE_TEST_SUITE_P(Article, ArticleCodingParametersGone,
                         ::testing::Combine(::testing::ValuesIn(parametersGone),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<ParametersGone>);

// The approval's article coded automatically, its family refused on leaving:
// "Terminar", answered "Sim", refuses it again and stores nothing, so the
// approval gets no code to go on with.
TEST_P(ArticleCodingFlow, ARefusedFamilyIsNotStoredByTerminar)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoApproval a(GetParam());
    a.scenario.onDialog(codeAProduct({"1", "1", "3", "2"}));
    FormDriver form = a.open();
    const QString code = form.text("Edit_Codigo");
    ASSERT_FALSE(code.isEmpty());
    form.enter(); // the code accepted, on to the designation
    form.type("Edit_Familia", "XXX");
    form.tab();
    EXPECT_EQ(a.scenario.messages().lastText(), QStringLiteral("Família Inexistente !!!"));
    a.scenario.messages().clear();
    a.scenario.messages().answer(true);
    form.click("BitTerminar");
    EXPECT_EQ(a.scenario.messages().texts(),
              (QStringList{"GRAVAÇÃO DE ARTIGO !!! Confirma ?", QStringLiteral("Família Inexistente !!!")}));
    ASSERT_TRUE(form.isOpen());
    EXPECT_EQ(form.focused(), "Edit_Familia");
    EXPECT_EQ(form.text("Edit_Familia"), "XXX");
    EXPECT_TRUE(savedCode(form).isEmpty());
    EXPECT_EQ(a.scenario.invoicingDatabase()
                  ->scalar("SELECT COUNT(*) FROM ARTIGOSCLS WHERE CODIGO = :C", {{"C", code}})
                  .toInt(),
              0);
}

KV_ENGINE_SUITE(ArticleCodingFlow);

} // namespace

// A price refused by its field, then the close, whose save refuses the family
// missing: the form turns to the family's page and the focus goes there,
// the price not judged again on the way. The countries' dialog opened then
// and closed with Gravar says nothing as the focus comes back. Before, the
// price's check ran again as its page hid, kept the focus on it (a page no
// longer shown) and refused it once more at every window closing over it.
TEST_P(ArticleFormTest, ARefusedSaveSendsTheFocusToItsFieldWithoutJudgingTheFieldLeft)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    kv::test::insertRows(*a.inv, "PAISES", {"PAIS"}, {{"PORTUGAL"}, {"ESPANHA"}});
    FormDriver form = a.openAccepted(kv::customers::ArticleForm::Billing);
    form.type("Edit_Preco1", "ZZZ");
    form.enter();
    EXPECT_EQ(form.focused(), "Edit_Preco1");
    a.scenario.messages().clear();
    a.scenario.messages().answer(true);
    form.close();
    ASSERT_TRUE(form.isOpen());
    EXPECT_EQ(a.scenario.messages().transcript(),
              (QStringList{"GRAVAÇÃO DE ARTIGO !!! Confirma ?", Beep, "Indique a Família de Artigos !!!"}));
    EXPECT_EQ(form.find<QTabWidget>("TabControl")->currentIndex(), kv::customers::ArticleForm::Identification);
    EXPECT_EQ(form.focused(), "Edit_Familia");
    EXPECT_EQ(form.text("Edit_Preco1"), "ZZZ");
    a.scenario.messages().clear();
    a.scenario.onDialog([](FormDriver& countries) { countries.click("BotGravar"); });
    form.click("BotDesignPais");
    EXPECT_EQ(a.scenario.pendingDialogHandlers(), 0);
    EXPECT_EQ(a.scenario.messages().transcript(), QStringList());
    EXPECT_EQ(form.focused(), "Edit_Familia");
}

// What the workstation does once the server is back, after closing the form
// with a new code accepted while the server was away.
struct AfterTheServerIsBack {
    const char* name;
    std::function<void(Approval&)> goOn;
};

class ArticleClaimGivenUpInAnOutage : public ::testing::TestWithParam<AfterTheServerIsBack> {};

// A new code accepted, its rows per country written, the form closed while
// the server is away (its release fails). Once the server is back the
// workstation goes on working: the code is free again for everyone, its rows
// per country gone, without a new login. Before, the claim stayed until this
// workstation logged in again and kept the code from every other.
TEST_P(ArticleClaimGivenUpInAnOutage, TheCodeIsFreeOnceTheWorkstationGoesOn)
{
    KV_SKIP_WITHOUT(Engine::Postgres);
    Approval a(Engine::Postgres);
    FormDriver form = a.open();
    a.acceptCode(form, "NOVO1");
    ASSERT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE = 'NOVO1'"), 1);
    kv::test::insertRows(*a.inv, "ARTIGOSPAIS", {"ARTIGO", "PAIS", "DESIGNACAO"}, {{"NOVO1", "ESPANHA", "Caja vino"}});
    {
        kv::test::ServerAway away(*a.inv);
        a.scenario.messages().answer(false);
        form.close();
        a.scenario.settle();
    }
    EXPECT_FALSE(form.isOpen());
    GetParam().goOn(a);
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE = 'NOVO1'"), 0);
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM ARTIGOSPAIS WHERE ARTIGO = 'NOVO1'"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Articles, ArticleClaimGivenUpInAnOutage,
    ::testing::Values(AfterTheServerIsBack{"anotherCodeClaimed",
                                           [](Approval& a) {
                                               FormDriver again = a.open();
                                               a.acceptCode(again, "NOVO2");
                                               EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE = 'NOVO2'"),
                                                         1);
                                           }},
                      AfterTheServerIsBack{"theSameCodeClaimedAgain",
                                           [](Approval& a) {
                                               FormDriver again = a.open();
                                               a.acceptCode(again, "NOVO1");
                                               EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE = 'NOVO1'"),
                                                         1);
                                               a.scenario.messages().answer(false);
                                               again.close();
                                           }},
                      AfterTheServerIsBack{"pendingWorkFinished",
                                           [](Approval& a) {
                                               a.scenario.messages().clear();
                                               a.session.finishPendingWork();
                                               EXPECT_EQ(a.scenario.messages().transcript(), QStringList());
                                           }}),
    [](const auto& test) { return std::string(test.param.name); });
