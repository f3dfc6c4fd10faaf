// The approval list TORCF032 on a logged-in demo company: activation and
// rights, the list opened by the limit fields with its kind filter and
// orders, the row display (values, chart sets, article, stock, customer
// figures with the order book), "&Aprovar" through a scripted approval form,
// the internal print with the approved page and the customer order print.
#include "quotes/forms/QuoteForms.h"
#include "quotes/forms/ApprovalListForm.h"

#include "support/LayoutCheck.h"
#include "support/Scenario.h"
#include "support/ServerAway.h"
#include "support/TableRows.h"

#include "platform/db/Dataset.h"
#include "platform/report/PreviewWindow.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"
#include "quotes/reading/ChartRows.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using kv::test::Company;
using kv::test::Engine;
using kv::test::FormDriver;
using namespace kv::quotes;

namespace {

struct QuoteSpec {
    int number;
    int dayOffset; // from the working date
    int customer;
    int salesman;
    const char* article;
    const char* origin;
    int order; // ENCNRO
};

// Quotes of the working date: 9001 and 9003 of article PRV-1 (in the file),
// 9002 of an article that is not, 9003 automatic; 9004 of another customer
// with its order 8801; 9005 the day before.
const QuoteSpec Quotes[] = {{9001, 0, 501, 2, "PRV-1", "M", 0},
                            {9002, 0, 502, 1, "NAO-EXISTE", "M", 0},
                            {9003, 0, 501, 1, "PRV-0", "A", 0},
                            {9004, 0, 503, 3, "PRV-1", "M", 8801},
                            {9005, -1, 501, 1, "PRV-1", "M", 0}};

struct ApprovalList {
    kv::test::Scenario scenario;
    std::shared_ptr<kv::db::Connection> app;
    std::shared_ptr<kv::db::Connection> inv;
    QDate today;
    QString user;
    std::vector<approval::ApprovalContext> approvals; // what the scripted approval form was given
    std::optional<approval::ApprovalOutcome> outcome;
    std::function<void()> whileApproving; // run by the scripted approval form, when set

    explicit ApprovalList(Engine engine, Company company = Company::Demo)
    {
        kv::shell::Session& session = scenario.login(engine, company);
        kv::ui::FormRegistry& forms = scenario.forms();
        registerQuoteForms(session.formContext(), forms, [this](const approval::ApprovalContext& context, QWidget*) {
            approvals.push_back(context);
            if (whileApproving)
                whileApproving();
            return outcome;
        });
        app = session.dataModules().connections().DbKavorime;
        inv = session.dataModules().connections().DbFacturacao;
        today = session.state().WData;
        user = session.state().WUtil;
        if (company == Company::Demo) {
            inv->exec("DELETE FROM PARCUSTOM");
            inv->exec("INSERT INTO PARCUSTOM (CODIGO, GRUPOTIPO1) VALUES ('1', 'G')");
        }
        scenario.messages().clear();
    }

    void addQuotes()
    {
        // the demo's own quotes are out of the day's selection
        app->exec("UPDATE ORCMAS SET DATEMI = :D WHERE CODIGO < 9000", {{"D", QDateTime(QDate(1990, 1, 1), QTime())}});
        for (const QuoteSpec& q : Quotes)
            app->exec("INSERT INTO ORCMAS (CODIGO, SUBCODIGO, DATEMI, CLINRO, NOME, VNDNRO, NOSREF, DESIGN1, "
                      "MANUAL_AUTO, APROVADO, ENCNRO, QTDORC1, QTDORC2, QTDORC3, VALMP1, VALCM1, VALTR1, VALCOM1A, "
                      "MARGEMVALOR, PRECOADJUD, QTDADJUD, MARGEMPRC, UNIDADE, VALORADJUD) VALUES (:C, 99, :D, :Cli, "
                      "'Cliente', "
                      ":Vnd, :Art, 'Caixa', :M, 'N', :Enc, 1000, 2000, 0, 100.5, 50.25, 10, 5, 20, 0.25, 4000, 12.5, "
                      "'M', 1234.5)",
                      {{"C", q.number},
                       // a minute apart, so that no two quotes tie in any order
                       {"D", QDateTime(today.addDays(q.dayOffset), QTime(9, q.number % 10))},
                       {"Cli", q.customer},
                       {"Vnd", q.salesman},
                       {"Art", QString::fromLatin1(q.article)},
                       {"M", QString::fromLatin1(q.origin)},
                       {"Enc", q.order}});
    }

    // Article PRV-1 of type 1 classified in group "G", with its stock; PRV-0
    // of type 1 without a classification.
    void addArticles()
    {
        inv->exec("INSERT INTO PARGRUPOS (TABGRUPO, TABCOD, TABNOM) VALUES ('G', '1', 'Cor')");
        inv->exec("INSERT INTO CUSTARTG (TABGRUPO, PAIS, TABCOD, CODIGO, DESIGNACAO) VALUES ('G', 'PORTUGAL', '1', 4, "
                  "'Azul')");
        kv::test::insertRows(
            *inv, "ARTIGOSCLS",
            {"CODIGO", "DESIGNACAO", "TIPOARTIGO", "FAMILIA", "PRECO1", "CUSTOM1", "EXIQTD", "UNVENDA"},
            {{"PRV-1", "Caixa de prova", "1", "CAIXAS", 0.3, 4, 12.5, "UN"},
             {"PRV-0", "Caixa simples", "1", "CAIXAS", 0.1, 0, 0.0, "MLH"}});
        kv::test::insertRows(*inv, "STKARTGARMZ", {"ARTIGO", "ANO", "CODIGO", "EXIQTD", "EXIVAL"},
                             {{"PRV-1", scenario.session().state().WAno, 1, 12.5, 125.0}});
    }

    // Customer 503: receivables, and its order 8801 with open lines in two
    // delivery months.
    void addCustomerFigures()
    {
        inv->exec("DELETE FROM CLIVALCOB WHERE CODIGO = 503");
        inv->exec("DELETE FROM CLIENTES WHERE CODIGO IN (501, 502, 503)");
        kv::test::insertRows(*inv, "CLIENTES", {"CODIGO", "NOME"}, {{501, "Um"}, {502, "Dois"}, {503, "Tres"}});
        kv::test::insertRows(*inv, "CLIVALCOB", {"CODIGO", "DEB0", "DEB30", "TITULOS", "PREDAT"},
                             {{503, 100.0, 50.0, 1000.0, 500.0}});
        kv::test::insertRows(*inv, "ENCCLIMAS",
                             {"ENCNRO", "CLINRO", "DATEMI", "CLINOM", "VALMERC", "VALDESC", "VALLIQUIDO"},
                             {{8801, 503, QDateTime(today, QTime()), "Tres", 300.0, 0.0, 300.0}});
        for (int line = 1; line <= 3; ++line)
            kv::test::insertRows(
                *inv, "ENCCLIDET",
                {"ENCNRO", "DETAIL", "CLINRO", "DATEMI", "DATAENTRG", "ARTIGO", "DESIGNACAO", "QUANTID", "VALLIQUIDO",
                 "VALLIQCAR", "QTDCAR", "TOTENT"},
                {{8801, line, 503, QDateTime(today, QTime()), QDateTime(QDate(2030, line == 3 ? 2 : 1, 10), QTime()),
                  "PRV-1", "Caixa", 1000.0, 100.0, 100.0, 1000.0, "N"}});
    }

    FormDriver open()
    {
        FormDriver form = scenario.open("TORCF032");
        scenario.settle();
        return form;
    }
    // The form over the day's quotes, their articles and customer 503's figures.
    FormDriver openOnEveryFigure()
    {
        addQuotes();
        addArticles();
        addCustomerFigures();
        return open();
    }
    // Leaving the second customer field opens the list.
    void openList(FormDriver& form)
    {
        form.focus("Edit_CliNro2");
        form.enter();
        scenario.settle();
    }
    static ApprovalListForm* list(FormDriver& form) { return qobject_cast<ApprovalListForm*>(form.window()); }
    static QList<int> listed(FormDriver& form)
    {
        QList<int> out;
        for (const QString& number : form.gridColumn("DBGrid1", 0))
            out << number.toInt();
        return out;
    }
    void showRow(FormDriver& form, int row)
    {
        form.clickRow("DBGrid1", row);
        scenario.settle();
    }
};

struct ActivationCase {
    std::string label;
    Company company;
    const char* statement; // on the invoicing database
    const char* message;
};

class ApprovalListActivation : public ::testing::TestWithParam<std::tuple<ActivationCase, Engine>> {};

TEST_P(ApprovalListActivation, closesWithItsMessage)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ApprovalList t(engine, c.company);
    if (*c.statement)
        t.inv->exec(QString::fromLatin1(c.statement));
    FormDriver form = t.open();
    EXPECT_EQ(t.scenario.messages().texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_FALSE(form.isOpen());
}

const ActivationCase kActivation[] = {
    {"noRightsRow", Company::Plain, "", "Não pode aceder a este Programa"},
    {"noYearParameters", Company::Demo, "DELETE FROM PARGER", "PARAMETROS GERAIS, Inexistentes"}};
INSTANTIATE_TEST_SUITE_P(Cases, ApprovalListActivation,
                         ::testing::Combine(::testing::ValuesIn(kActivation), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<ActivationCase>);

class ApprovalListFormTest : public ::testing::TestWithParam<Engine> {};

TEST_P(ApprovalListFormTest, startsEmptyAndTheSecondCustomerFieldOpensTheDaysQuotes)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalList t(GetParam());
    t.addQuotes();
    FormDriver form = t.open();
    EXPECT_EQ(form.focused(), "Edit_CliNro1");
    EXPECT_EQ(form.text("Edit_CliNro1"), "");
    EXPECT_EQ(form.text("Edit_CliNro2"), "999999999");
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 0);
    EXPECT_FALSE(form.isVisible("TBCons"));
    t.openList(form);
    EXPECT_EQ(ApprovalList::listed(form), (QList<int>{9001, 9002, 9003, 9004}));
    EXPECT_TRUE(form.isVisible("TBCons"));
    // The approved price with the price decimals, not as the number happens to end.
    EXPECT_EQ(form.gridCell("DBGrid1", 0, 8), "0,25");
    // Entering the first customer field closes the list again.
    form.focus("Edit_CliNro1");
    t.scenario.settle();
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 0);
    EXPECT_FALSE(form.isVisible("TBCons"));
}

// Where no quote is there to show, the detail box says what to do: open the
// list, or change limits that hold none. The chart stands beside the values
// pages, and only over a quote.
TEST_P(ApprovalListFormTest, anEmptyListSaysWhatToDoAndTheChartWaitsForAQuote)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalList t(GetParam());
    t.addQuotes();
    FormDriver form = t.open();
    EXPECT_TRUE(form.isVisible("Label_Indicacao"));
    EXPECT_TRUE(form.text("Label_Indicacao").startsWith("Indique os limites da selecção"));
    EXPECT_FALSE(form.isVisible("Label_VndNro"));

    form.type("Edit_CliNro2", "1");
    t.openList(form);
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 0);
    EXPECT_TRUE(form.isVisible("Label_Indicacao"));
    EXPECT_TRUE(form.text("Label_Indicacao").startsWith("Nenhum orçamento dentro dos limites"));
    auto* sheets = form.find<QTabWidget>("NBFICTEC");
    form.find<QTabWidget>("NBOrcam")->setCurrentIndex(1);
    sheets->setCurrentIndex(ApprovalListForm::CommercialCost);
    t.scenario.settle();
    // The values page waits for a quote, saying so, with its chart.
    EXPECT_TRUE(form.isVisible("Label_IndicacaoCComercial"));
    EXPECT_FALSE(form.isVisible("Label_Valor7_1"));
    EXPECT_FALSE(form.isVisible("DBChart1"));

    form.focus("Edit_CliNro1");
    form.type("Edit_CliNro2", "999999999");
    t.openList(form);
    t.showRow(form, 0);
    EXPECT_FALSE(form.isVisible("Label_Indicacao"));
    EXPECT_TRUE(form.isVisible("Label_VndNro"));
    form.find<QTabWidget>("NBOrcam")->setCurrentIndex(1);
    sheets->setCurrentIndex(ApprovalListForm::CommercialCost);
    t.scenario.settle();
    EXPECT_TRUE(form.isVisible("DBChart1"));
    sheets->setCurrentIndex(ApprovalListForm::Information);
    t.scenario.settle();
    EXPECT_FALSE(form.isVisible("DBChart1"));
}

// Each page of the technical sheet that shows a quote says, until one is
// chosen, what to do rather than a grid of empty boxes under blank heads;
// over a quote it shows the quote, and again the line once the list closes.
TEST_P(ApprovalListFormTest, technicalSheetPagesSayWhatToDoUntilAQuoteIsChosen)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalList t(GetParam());
    t.addQuotes();
    t.addArticles();
    FormDriver form = t.open();
    const struct {
        int page;
        const char* guide;
        const char* content; // a part of the page over a quote
        const char* says;
    } pages[] = {
        {ApprovalListForm::Information, "Label_IndicacaoInformacao", "Label_OrcNro", "o seu número, data, artigo"},
        {ApprovalListForm::TechnicalSheets, "Label_IndicacaoFicTecnicas", "DBGridFicTec", "as matérias-primas"},
        {ApprovalListForm::BaseCost, "Label_IndicacaoCustoBase", "BotChart1", "o gráfico do custo base"},
        {ApprovalListForm::CommercialCost, "Label_IndicacaoCComercial", "BotChart1", "o gráfico do custo comercial"},
        {ApprovalListForm::OrderTotal, "Label_IndicacaoTotEncom", "BotChart1", "o gráfico do total da encomenda"},
    };
    auto* sheets = form.find<QTabWidget>("NBFICTEC");
    auto showEach = [&](bool quote) {
        form.find<QTabWidget>("NBOrcam")->setCurrentIndex(1);
        for (const auto& p : pages) {
            sheets->setCurrentIndex(p.page);
            t.scenario.settle();
            EXPECT_EQ(form.isVisible(p.guide), !quote) << p.guide;
            EXPECT_EQ(form.isVisible(p.content), quote) << p.guide;
            if (!quote) {
                EXPECT_TRUE(form.text(p.guide).startsWith("Escolha na lista um orçamento: ")) << p.guide;
                EXPECT_TRUE(form.text(p.guide).contains(QString::fromUtf8(p.says))) << p.guide;
            }
        }
        form.find<QTabWidget>("NBOrcam")->setCurrentIndex(0);
        t.scenario.settle();
    };
    showEach(false);
    t.openList(form);
    t.showRow(form, 0);
    showEach(true);
    EXPECT_EQ(form.text("BotChart2"), "2000"); // the heads carry the quantities
    form.focus("Edit_CliNro1");
    t.scenario.settle();
    showEach(false);
}

// The window opens as wide as the customer's figures and the chart will
// need: choosing a quote, turning to "Ficha Técnica" and its value pages
// neither widens nor moves it, and the chart's legend names every slice whole.
TEST_P(ApprovalListFormTest, theWindowKeepsItsPlaceFromOpeningToTheChart)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalList t(GetParam());
    FormDriver form = t.openOnEveryFigure();
    const QRect opened = form.window()->geometry();
    t.openList(form);
    t.showRow(form, 3); // the customer with figures
    EXPECT_EQ(form.window()->geometry(), opened);
    // The figures take the width their tabs need, the list the rest: its columns whole.
    EXPECT_FALSE(form.find<QAbstractScrollArea>("DBGrid1")->horizontalScrollBar()->isVisible());
    EXPECT_EQ(form.find<QWidget>("TBCons")->width(), form.find<QWidget>("TBCons")->minimumSizeHint().width());
    form.find<QTabWidget>("NBOrcam")->setCurrentIndex(1);
    for (const int page : {ApprovalListForm::Information, ApprovalListForm::CommercialCost, ApprovalListForm::BaseCost,
                           ApprovalListForm::OrderTotal}) {
        form.find<QTabWidget>("NBFICTEC")->setCurrentIndex(page);
        t.scenario.settle();
        EXPECT_EQ(form.window()->geometry(), opened) << page;
    }
    EXPECT_TRUE(form.isVisible("DBChart1"));
    EXPECT_TRUE(form.isVisible("TBCons"));
    // Nothing cut or scrolled but, on the busiest pie, a slice's percentage.
    static const QRegularExpression cutFigure(QStringLiteral("DBChart1: texto \"[0-9,.%]+(\\.\\.\\.|\u2026)\""));
    QStringList faults = kv::test::layoutFaults(form.window());
    faults.removeIf([](const QString& fault) { return cutFigure.match(fault).hasMatch(); });
    EXPECT_EQ(faults, QStringList{});
    if (const QString pictures = qEnvironmentVariable("KV_SCREENS_DIR"); !pictures.isEmpty())
        kv::test::savePages(form.window(), pictures, QStringLiteral("TORCF032-orcamento"));
}

struct ListCase {
    std::string label;
    std::function<void(FormDriver&)> change; // before the list opens
    QList<int> expected;
};

class ApprovalListFilters : public ::testing::TestWithParam<std::tuple<ListCase, Engine>> {};

TEST_P(ApprovalListFilters, limitsKindAndOrder)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ApprovalList t(engine);
    t.addQuotes();
    FormDriver form = t.open();
    c.change(form);
    t.scenario.settle();
    t.openList(form);
    EXPECT_EQ(ApprovalList::listed(form), c.expected);
}

void chooseKind(FormDriver& form, int index)
{
    auto* kind = form.find<QComboBox>("Edit_TipOrc");
    kind->setCurrentIndex(index);
    emit kind->activated(index);
}

const ListCase kLists[] = {
    {"defaultsByDate", [](FormDriver&) {}, {9001, 9002, 9003, 9004}},
    {"manualOnly", [](FormDriver& f) { chooseKind(f, 0); }, {9001, 9002, 9004}},
    {"automaticOnly", [](FormDriver& f) { chooseKind(f, 1); }, {9003}},
    {"byArticle", [](FormDriver& f) { f.click("RadArtigo"); }, {9002, 9003, 9001, 9004}},
    {"bySalesman", [](FormDriver& f) { f.click("RadVendedor"); }, {9002, 9003, 9001, 9004}},
    {"oneCustomer",
     [](FormDriver& f) {
         f.type("Edit_CliNro1", "503");
         f.enter();
         f.type("Edit_CliNro2", "503");
     },
     {9004}},
    {"secondCustomerBelowTheFirstIsAcceptedAndEmpty",
     [](FormDriver& f) {
         f.type("Edit_CliNro1", "503");
         f.enter();
         f.type("Edit_CliNro2", "502");
     },
     {}},
    {"fromTheDayBefore",
     [](FormDriver& f) {
         f.type("Edit_Data1", kv::text::date(kv::text::parseDate(f.text("Edit_Data2"))->addDays(-1)));
         f.enter();
     },
     {9005, 9001, 9002, 9003, 9004}},
};
INSTANTIATE_TEST_SUITE_P(Cases, ApprovalListFilters,
                         ::testing::Combine(::testing::ValuesIn(kLists), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<ListCase>);

TEST_P(ApprovalListFormTest, aSecondDateBeforeTheFirstIsRefusedAndTheListStaysClosed)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalList t(GetParam());
    t.addQuotes();
    FormDriver form = t.open();
    form.type("Edit_Data2", kv::text::date(t.today.addDays(-1)));
    form.enter();
    t.scenario.settle();
    EXPECT_EQ(t.scenario.messages().texts(), QStringList{"LIMITE DE DATAS INVÁLIDO"});
    EXPECT_EQ(form.focused(), "Edit_Data1");
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 0);
}

// The customer pages that say the customer has nothing to show there, each
// page turned to as a user would.
QStringList customerPagesSaying(ApprovalList& t, FormDriver& form)
{
    auto* pages = form.find<QTabWidget>("TBCons");
    const int shown = pages->currentIndex();
    const std::pair<const char*, QStringList> lines[] = {{"C/Corrente ", {}},
                                                         {"Vendas ", {"GridVendMes", "GridVendAno"}},
                                                         {"Recebim.", {"GridRecMes", "GridRecAno"}},
                                                         {"Cart.Encom.", {"GridCarteira"}}};
    QStringList saying;
    for (const auto& [caption, grids] : lines) {
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == QString::fromUtf8(caption))
                pages->setCurrentIndex(i);
        t.scenario.settle();
        bool says = grids.isEmpty() ? form.isVisible("Label_SemContaCorrente") : true;
        for (const QString& grid : grids)
            says = says && form.gridPaintsBelowRows(grid);
        if (says)
            saying << QString::fromUtf8(caption);
    }
    pages->setCurrentIndex(shown);
    t.scenario.settle();
    return saying;
}

TEST_P(ApprovalListFormTest, rowDisplayShowsTheQuoteArticleStockAndCustomer)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalList t(GetParam());
    FormDriver form = t.openOnEveryFigure();
    const QSize opened = form.window()->size();
    t.openList(form);
    form.find<QTabWidget>("NB")->setCurrentIndex(1);
    t.showRow(form, 3); // 9004, customer 503
    // The customer's figures appear in the room the window opened with.
    EXPECT_EQ(form.window()->size(), opened);
    EXPECT_EQ(form.text("Label_OrcNro"), "9004");
    EXPECT_EQ(form.text("Label_Familia"), "CAIXAS");
    // Money with the decimals of its kind, quantities and money grouped.
    EXPECT_EQ(form.text("Label_QtdAdjud"), "4.000");
    EXPECT_EQ(form.text("Label_PrecoAdjud"), "0,25");
    EXPECT_EQ(form.text("Label_ValorAdjud"), "1.234,50"); // an amount, as the grid's amounts read
    EXPECT_EQ(form.text("Label_Preco1"), "0,30");
    EXPECT_EQ(form.text("Label_Valor7_1"), "150,75 €");
    EXPECT_EQ(form.text("BotChart2"), "2000");
    EXPECT_EQ(form.text("LabelArtigo1"), "Cor");
    EXPECT_EQ(form.text("Label_NomeCustom1"), "Azul");
    EXPECT_EQ(form.text("Label_ExiQtd"), kv::text::number(12.5, 2));
    EXPECT_EQ(form.text("Label_UnVenda"), "UN");
    EXPECT_EQ(form.find<QTableWidget>("DBGridArmazens")->rowCount(), 1);
    EXPECT_EQ(form.find<QTableWidget>("DBGridArmazens")->item(0, 2)->text(), "125,00");
    EXPECT_EQ(form.text("Figura9"), kv::text::money(150, 2)); // bills and post-dated amounts left out
    auto* book = form.find<QTableWidget>("GridCarteira");
    ASSERT_EQ(book->rowCount(), 2);
    EXPECT_EQ(book->item(0, 1)->text(), "2"); // the newest delivery month first
    EXPECT_EQ(book->item(1, 3)->text(), kv::text::money(200, 2));
    // Receivables and open orders shown; no sales: that page says so.
    EXPECT_EQ(customerPagesSaying(t, form), (QStringList{"Vendas ", "Recebim."}));

    // The quote of an article that is not in the file: nothing of 9004 stays.
    t.showRow(form, 1);
    EXPECT_EQ(form.text("Label_OrcNro"), "9002");
    EXPECT_EQ(form.text("Label_Familia"), "");
    EXPECT_EQ(form.text("LabelArtigo1"), "");
    EXPECT_EQ(form.text("Label_ExiQtd"), "");
    EXPECT_EQ(form.find<QTableWidget>("DBGridArmazens")->rowCount(), 0);
    EXPECT_EQ(form.find<QTableWidget>("GridCarteira")->rowCount(), 0);
    // A customer without a receivables row: the figures' first text, no chart.
    EXPECT_EQ(form.text("Figura1"), "0.00");
    EXPECT_EQ(form.text("Figura9"), "0.00");
    EXPECT_TRUE(form.find<QWidget>("ChartCorrente")->isHidden());
    // In its place the line saying why, as on every other page.
    EXPECT_EQ(customerPagesSaying(t, form), (QStringList{"C/Corrente ", "Vendas ", "Recebim.", "Cart.Encom."}));
    // scripts/screens shows the list open on a customer with movements; this is the other.
    if (const QString pictures = qEnvironmentVariable("KV_SCREENS_DIR"); !pictures.isEmpty())
        kv::test::savePages(form.window(), pictures, QStringLiteral("TORCF032-cliente-sem-movimentos"));

    // Back to 9004: its chart and orders, no line left over them.
    t.showRow(form, 3);
    EXPECT_FALSE(form.find<QWidget>("ChartCorrente")->isHidden());
    EXPECT_EQ(form.find<QTableWidget>("GridCarteira")->rowCount(), 2);
    EXPECT_EQ(customerPagesSaying(t, form), (QStringList{"Vendas ", "Recebim."}));
}

// A move from an approved quote to one not approved, made while the quotes
// cannot be read (`lose` makes them so and gives them back when its result
// goes): the list stands on the quote moved to, so nothing of the quote read
// before may stay beside it, its approval least of all. Before, the failed
// read left the approved price, quantity and value of the previous quote
// under the quote now selected. Once the quotes are back, its own.
void checkARowThatCannotBeReadShowsNothingOfTheQuoteBefore(ApprovalList& t,
                                                           const std::function<std::shared_ptr<void>()>& lose)
{
    FormDriver form = t.openOnEveryFigure();
    t.app->exec("UPDATE ORCMAS SET PRECOADJUD = NULL, QTDADJUD = NULL, VALORADJUD = NULL WHERE CODIGO = 9002");
    t.openList(form);
    form.find<QTabWidget>("NB")->setCurrentIndex(1);
    t.showRow(form, 3); // 9004, approved
    ASSERT_EQ(form.text("Label_PrecoAdjud"), "0,25");
    ASSERT_EQ(form.text("Label_ExiQtd"), kv::text::number(12.5, 2));
    t.scenario.messages().clear();
    {
        const std::shared_ptr<void> lost = lose();
        t.showRow(form, 1); // 9002, not approved
    }
    EXPECT_FALSE(t.scenario.messages().texts().isEmpty()); // the failed read was told
    EXPECT_EQ(form.gridCurrentRow("DBGrid1"), 1);
    for (const char* label :
         {"Label_OrcNro", "Label_NosRef", "Label_PrecoAdjud", "Label_QtdAdjud", "Label_ValorAdjud", "Label_VndNro",
          "Label_Familia", "Label_Preco1", "Label_ExiQtd", "Label_Valor7_1", "LabelArtigo1"})
        EXPECT_EQ(form.text(QString::fromLatin1(label)), "") << label;
    EXPECT_EQ(form.find<QTableWidget>("DBGridArmazens")->rowCount(), 0);
    EXPECT_FALSE(form.isVisible("TBCons"));

    // Back: the quote moved to, as stored.
    t.showRow(form, 3);
    t.showRow(form, 1);
    EXPECT_EQ(form.text("Label_OrcNro"), "9002");
    EXPECT_EQ(form.text("Label_PrecoAdjud"), "");
    EXPECT_EQ(form.text("Label_QtdAdjud"), "");
    EXPECT_TRUE(form.isVisible("TBCons"));
    t.showRow(form, 3);
    EXPECT_EQ(form.text("Label_PrecoAdjud"), "0,25");
}

TEST_P(ApprovalListFormTest, aRowThatCannotBeReadShowsNothingOfTheQuoteBefore)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalList t(GetParam());
    checkARowThatCannotBeReadShowsNothingOfTheQuoteBefore(t, [&] {
        t.app->exec("ALTER TABLE ORCMAS RENAME TO ORCMAS_FORA");
        return std::shared_ptr<void>(nullptr, [&](void*) { t.app->exec("ALTER TABLE ORCMAS_FORA RENAME TO ORCMAS"); });
    });
}

// The same with the server gone as the list moves.
TEST(ApprovalListServerAway, aRowReadAsTheServerGoesShowsNothingOfTheQuoteBefore)
{
    KV_SKIP_WITHOUT(Engine::Postgres);
    ApprovalList t(Engine::Postgres);
    checkARowThatCannotBeReadShowsNothingOfTheQuoteBefore(
        t, [&] { return std::make_shared<kv::test::ServerAway>(*t.scenario.applicationDatabase()); });
}

TEST_P(ApprovalListFormTest, costPagesRefillTheirChartSets)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalList t(GetParam());
    t.addQuotes();
    FormDriver form = t.open();
    t.openList(form);
    t.showRow(form, 0);
    form.find<QTabWidget>("NBOrcam")->setCurrentIndex(1);
    t.scenario.settle();
    ChartRows chart(*t.app, ChartRows::Table::Saldos1, t.user, "ORCP032");
    const std::pair<int, std::size_t> pages[] = {
        {ApprovalListForm::BaseCost, 6u}, {ApprovalListForm::CommercialCost, 3u}, {ApprovalListForm::OrderTotal, 10u}};
    for (const auto& [page, slices] : pages) {
        form.find<QTabWidget>("NBFICTEC")->setCurrentIndex(page);
        t.scenario.settle();
        EXPECT_EQ(chart.slices().size(), slices) << page;
        EXPECT_TRUE(form.isVisible("Label_Valor7_1")) << page;
        // Up to ten slices, each named whole in the legend of a narrow chart
        // (a cut legend entry is a cut word; the percentages are figures).
        // Nor a tab cut or scrolled away, the customer's beside the chart included.
        QStringList cutNames;
        static const QRegularExpression cutWord(QStringLiteral("DBChart1: texto \"[^\"]*\\p{L}|separador .* cortado"));
        for (const QString& fault : kv::test::layoutFaults(form.window()))
            if (cutWord.match(fault).hasMatch())
                cutNames << fault;
        EXPECT_EQ(cutNames, QStringList{}) << page;
    }
    EXPECT_DOUBLE_EQ(chart.slices().back().value, 20.0); // the margin
}

// The order total's pie is the quote's in the list: its costs of the first
// quantity and the quote's margin value. Turning from demo quote 3 (closed,
// not approved: the margin is its first quantity's, as the column beside
// the pie shows it) to demo quote 5 (approved at its third quantity: the
// approval's margin, 1.060,55, beside a column of 294,33) and back, the pie
// follows the row shown.
TEST_P(ApprovalListFormTest, orderTotalPieShowsTheQuotesMarginValue)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalList t(GetParam());
    FormDriver form = t.open();
    t.openList(form);
    const QStringList numbers = form.gridColumn("DBGrid1", 0);
    t.showRow(form, static_cast<int>(numbers.indexOf("3")));
    form.find<QTabWidget>("NBOrcam")->setCurrentIndex(1);
    form.find<QTabWidget>("NBFICTEC")->setCurrentIndex(ApprovalListForm::OrderTotal);
    t.scenario.settle();
    struct Shown {
        const char* quote;
        const char* margin;
        const char* column;
    };
    for (const Shown& q : {Shown{"5", "1.060,55 €", "294,33 €"}, Shown{"3", "294,33 €", "294,33 €"}}) {
        t.showRow(form, static_cast<int>(numbers.indexOf(QString::fromLatin1(q.quote))));
        const auto slices = ChartRows(*t.app, ChartRows::Table::Saldos1, t.user, "ORCP032").slices();
        ASSERT_EQ(slices.size(), 10u) << q.quote;
        EXPECT_EQ(slices.back().label, "Margem");
        EXPECT_EQ(kv::text::money(slices.back().value, 2), QString::fromUtf8(q.margin)) << q.quote;
        EXPECT_EQ(form.text("Label_Valor12_1"), QString::fromUtf8(q.column)) << q.quote;
    }
}

TEST_P(ApprovalListFormTest, approvalRebuildsTheOrderValuesAndStandsOnTheLastRow)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalList t(GetParam());
    t.addQuotes();
    t.addCustomerFigures();
    t.inv->exec("DELETE FROM ENCVALCLI");
    FormDriver form = t.open();
    t.openList(form);
    t.showRow(form, 1);
    t.outcome = approval::ApprovalOutcome{};
    form.click("BotAprova");
    t.scenario.settle();
    ASSERT_EQ(t.approvals.size(), 1u);
    EXPECT_EQ(t.approvals[0].quoteNumber, 9002);
    EXPECT_EQ(t.approvals[0].summary.customer, 502);
    EXPECT_EQ(form.gridCurrentRow("DBGrid1"), 3);
    EXPECT_EQ(form.focused(), "DBGrid1");
    EXPECT_EQ(
        t.inv->scalar("SELECT ENCOME13 FROM ENCVALCLI WHERE UTIL = :U AND CODIGO = 503", {{"U", t.user}}).toDouble(),
        300.0);
    EXPECT_EQ(form.statusPanel(0), "");

    // An approval form closed without approving writes no order values.
    t.inv->exec("DELETE FROM ENCVALCLI");
    t.outcome.reset();
    form.click("BotAprova");
    t.scenario.settle();
    EXPECT_EQ(t.approvals.size(), 2u);
    EXPECT_EQ(t.inv->scalar("SELECT COUNT(*) FROM ENCVALCLI").toInt(), 0);
}

// The list read again after an approval while the quotes are out of reach
// (the server lost as the approval form closed): told once, in the words of
// a list that cannot be read; before, a second message named the dataset as
// "not open" as the form went to the list's last row.
TEST_P(ApprovalListFormTest, aListThatCannotBeReadAfterAnApprovalIsToldOnce)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalList t(GetParam());
    t.addQuotes();
    FormDriver form = t.open();
    t.openList(form);
    t.showRow(form, 1);
    t.whileApproving = [&] { t.app->exec("ALTER TABLE ORCMAS RENAME TO ORCMAS_FORA"); };
    t.scenario.messages().clear();
    form.click("BotAprova");
    t.scenario.settle();
    t.app->exec("ALTER TABLE ORCMAS_FORA RENAME TO ORCMAS");
    ASSERT_EQ(t.approvals.size(), 1u);
    EXPECT_EQ(t.scenario.messages().texts().size(), 1) << t.scenario.messages().texts().join("\n").toStdString();
    EXPECT_TRUE(form.isOpen());
}

TEST_P(ApprovalListFormTest, printPreviewsTwoPagesThenTheApprovedPageAndTheLookupsStillWork)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalList t(GetParam());
    t.addQuotes();
    // a demo quote with its sub-quotes, in the day's selection
    t.app->exec("UPDATE ORCMAS SET DATEMI = :D, PRECOADJUD = 0.25, MARGEMPRC = 12.5, MANUAL_AUTO = 'M', VNDNRO = 1, "
                "CLINRO = 501, NOSREF = 'PRV-1' WHERE CODIGO = 1",
                {{"D", QDateTime(t.today, QTime(8, 0))}});
    FormDriver form = t.open();
    t.openList(form);
    ASSERT_EQ(ApprovalList::listed(form).value(0), 1) << ApprovalList::listed(form).size();
    QStringList titles;
    QStringList lastPage;
    for (int i = 0; i < 3; ++i)
        t.scenario.onDialog([&](FormDriver& window) {
            titles << window.caption();
            lastPage.clear();
            for (const auto& page : qobject_cast<kv::report::PreviewWindow*>(window.window())->document().pages)
                for (const auto& band : page.bands)
                    for (const auto& item : band.items)
                        lastPage << item.text;
            window.close();
        });
    ApprovalList::list(form)->previewTechnicalSheet();
    t.scenario.settle();
    EXPECT_EQ(titles.size(), 3);
    EXPECT_TRUE(lastPage.contains("PREÇO APROVADO :"));
    EXPECT_TRUE(lastPage.contains("12,5 %"));
    EXPECT_EQ(ChartRows(*t.app, ChartRows::Table::Saldos1, t.user, "ORCP032").slices().size(), 6u);

    // The salesman lookup after a print.
    int listedSalesmen = -1;
    t.scenario.onDialog([&](FormDriver& lookup) {
        listedSalesmen = lookup.gridRowCount("Grid");
        lookup.escape();
    });
    form.focus("Edit_VndNro1");
    form.insert();
    t.scenario.settle();
    EXPECT_GT(listedSalesmen, 0);
}

TEST_P(ApprovalListFormTest, orderPrintOfTheApprovedQuoteAndNothingWithoutAnOrder)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalList t(GetParam());
    t.addQuotes();
    t.addCustomerFigures();
    FormDriver form = t.open();
    t.openList(form);
    t.showRow(form, 0); // 9001 has no order
    form.click("BitPrintEnc");
    t.scenario.settle();
    EXPECT_EQ(t.scenario.pendingDialogHandlers(), 0);

    QStringList printed;
    t.scenario.onDialog([&](FormDriver& window) {
        printed << window.caption();
        for (const auto& page : qobject_cast<kv::report::PreviewWindow*>(window.window())->document().pages)
            for (const auto& band : page.bands)
                for (const auto& item : band.items)
                    printed << item.text;
        window.close();
    });
    t.showRow(form, 3); // 9004, order 8801
    form.click("BitPrintEnc");
    t.scenario.settle();
    EXPECT_EQ(printed.value(0), "Emissão de N/ Encomenda");
    EXPECT_TRUE(printed.contains("8801"));
    EXPECT_TRUE(printed.contains("Total da Encomenda : "));
    EXPECT_EQ(t.inv->scalar("SELECT COUNT(*) FROM ENCCLIIMPR WHERE UTIL = :U", {{"U", t.user}}).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ApprovalListFormTest, ::testing::ValuesIn(kv::test::engines()),
                         kv::test::engineTestName);

} // namespace
