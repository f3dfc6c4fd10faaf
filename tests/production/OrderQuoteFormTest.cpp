// The quote view of a production order on the demo company: entry by right,
// the information and values of the order's quote, the chart slices per
// quantity, the classification, a missing salesman and the zoom buttons.
#include "imaging/forms/PictureBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "production/forms/ProductionForms.h"
#include "production/forms/OrderFormOpener.h"
#include "quotes/reading/ChartRows.h"
#include "support/Scenario.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QTabWidget>

#include <gtest/gtest.h>

using kv::test::Engine;
using kv::test::FormDriver;

namespace {

struct QuoteView {
    kv::test::Scenario scenario;
    std::shared_ptr<kv::db::Connection> app;
    std::shared_ptr<kv::db::Connection> inv;

    explicit QuoteView(Engine engine)
    {
        scenario.login(engine, kv::test::Company::Demo);
        app = scenario.session().dataModules().connections().DbKavorime;
        inv = scenario.session().dataModules().connections().DbFacturacao;
        kv::production::registerProductionForms(scenario.session(), scenario.forms());
        // Article PRV-9 of type 1 in group "G": table 1 "Cor" with value 4 "Azul", table 4 "Forma" left empty.
        inv->exec("DELETE FROM PARCUSTOM");
        // Article type 1 is tied to group 'G', so both the names of the custom tables (PARGRUPOS)
        // and the named values (CUSTARTG) are looked up under 'G'.
        inv->exec("INSERT INTO PARCUSTOM (CODIGO, GRUPOTIPO1) VALUES ('1', 'G')");
        inv->exec("INSERT INTO PARGRUPOS (TABGRUPO, TABCOD, TABNOM) VALUES ('G', '1', 'Cor'), ('G', '4', 'Forma')");
        // CUSTOM1 4 matches the 'Azul' row of table 1, while CUSTOM4 0 matches no row because
        // table 4 only has value 1, so its name stays empty on the view.
        inv->exec("INSERT INTO CUSTARTG (TABGRUPO, PAIS, TABCOD, CODIGO, DESIGNACAO) VALUES ('G', 'PORTUGAL', '1', 4, "
                  "'Azul'), ('G', 'PORTUGAL', '4', 1, 'Redonda')");
        // The quote's NOSREF below is this article's code; the tests expect the article's family
        // CAIXAS and its custom values on the view.
        inv->exec("INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO, CUSTOPADRAO, FAMILIA, CUSTOM1, CUSTOM4) "
                  "VALUES ('PRV-9', 'Caixa de prova', '1', 2.5, 'CAIXAS', 4, 0)");
        // Salesman 999 is not in the salesman file.
        app->exec("INSERT INTO ORCMAS (CODIGO, SUBCODIGO, DATEMI, CLINRO, NOME, VNDNRO, NOSREF, DESIGN1, APROVADO, "
                  "DATADJUD, QTDORC1, QTDORC2, QTDORC3, VALMP1, VALCM1, VALPS1, VALEM1, VALMO1, VALSUB1, VALTR1, "
                  "VALCOM1A, VALCOM2A, VALCOM3A, MARGEMLIQ1, VALMP2, VALCOM3B, MARGEMLIQ2, VALMP3, MARGEMVALOR, "
                  "MARGEMPRC1, MARGEMPRC, PRCCOM3, PRECOORC1, PRECOCLI1, UNIDADE) VALUES (9101, 99, :D, 101, "
                  "'Cliente', 999, 'PRV-9', 'Caixa', 'S', :A, 1000, 2000, 3000, 100.5, 50.25, 1, 2, 3, 500, 10, 5, "
                  "4, 33, 20, 180, 44, 40, 250, 55, 12.5, 15.5, 99, 0.1858, 0.19, 'M')",
                  {{"D", QDate(2024, 3, 1)}, {"A", QDate(2024, 3, 8)}});
        // Clearing here leaves the transcript with only the messages of each test's own steps,
        // which EntryNeedsTheRightToAccess compares in full.
        scenario.messages().clear();
    }

    // Shows the view for quote 9101 and settles, so the returned driver reads labels after
    // loading; a refused entry gives a driver whose isOpen is false.
    FormDriver open()
    {
        // The quote of the order the consultation hands the view.
        kv::production::SelectedOrder order;
        // Only the quote number is filled in; the other SelectedOrder fields keep their defaults.
        order.quoteNumber = 9101;
        FormDriver form = scenario.show(kv::production::newQuoteView(scenario.session().formContext(), order, nullptr));
        scenario.settle();
        return form;
    }
    // Reads the chart rows kept for the logged-in user under "ORCP101" in the Saldos table, which
    // the chart buttons fill.
    std::vector<kv::quotes::ChartRows::Slice> slices()
    {
        return kv::quotes::ChartRows(*app, kv::quotes::ChartRows::Table::Saldos, scenario.session().state().WUtil,
                                     "ORCP101")
            .slices();
    }
    // The user's row of the quote consultation with ACEDER as given; none for "".
    void setAccess(const char* aceder)
    {
        const kv::shell::LoginState& s = scenario.session().state();
        // Removing the user's row first makes the insert below the only one, and with "" leaves
        // none at all.
        app->exec("DELETE FROM APLICACAODET WHERE CAPITULO = 'Orcamentos' AND PROGRAMA = 'Consulta de Orcamentos' "
                  "AND UTIL = :U",
                  {{"U", s.WUtil}});
        // The new row reuses the lowest company number among the user's remaining rights rows;
        // with no such row the value is NULL.
        const QVariant company = app->scalar("SELECT MIN(EMPNRO) FROM APLICACAODET WHERE UTIL = :U", {{"U", s.WUtil}});
        // An empty aceder ends at its first character, so "" inserts nothing.
        if (*aceder)
            app->exec("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, INSERIR, "
                      "ALTERAR, ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) VALUES (:A, 'Orcamentos', "
                      "'Consulta de Orcamentos', :E, :U, :X, 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N')",
                      {{"A", s.WAplicacao}, {"E", company}, {"U", s.WUtil}, {"X", QLatin1String(aceder)}});
        // An already open rights dataset is refreshed, so the view's check does not run on rows
        // read before the change.
        if (kv::db::Dataset& rights = scenario.session().dataModules().dataset("DTEMPRESAS.APLICACAODET");
            rights.isOpen())
            rights.refresh();
    }
};

class QuoteViewForm : public ::testing::TestWithParam<Engine> {};

TEST_P(QuoteViewForm, EntryNeedsTheRightToAccess)
{
    KV_SKIP_WITHOUT(GetParam());
    // "N" is a row that refuses entry and "" is no row at all; each gets a fresh fixture and must
    // give the same beep and message with no view left open.
    for (const char* aceder : {"N", ""}) {
        QuoteView t(GetParam());
        t.setAccess(aceder);
        FormDriver form = t.open();
        EXPECT_FALSE(form.isOpen()) << aceder;
        EXPECT_EQ(t.scenario.messages().transcript(), (QStringList{"<beep>", "Não pode aceder a este Programa"}))
            << aceder;
    }
}

TEST_P(QuoteViewForm, ShowsTheQuoteWithoutTheMissingSalesman)
{
    KV_SKIP_WITHOUT(GetParam());
    QuoteView t(GetParam());
    FormDriver form = t.open();
    ASSERT_TRUE(form.isOpen());
    // Salesman 999 has no row, so only its number shows and the name is empty; BotChart2 carries
    // QTDORC2 2000, APROVADO 'S' reads "Sim" and DATADJUD is written day/month/year.
    const std::pair<const char*, const char*> shown[] = {
        {"Label_OrcNro", "9101"},    {"Label_VndNro", "999"},   {"Label_VndNome", ""},
        {"Label_NosRef", "PRV-9"},   {"Label_Aprovado", "Sim"}, {"Label_DatAdjud", "08/03/2024"},
        {"Label_Familia", "CAIXAS"}, {"LabelArtigo1", "Cor"},   {"Label_NomeCustom1", "Azul"},
        {"LabelArtigo4", "Forma"},   {"Label_NomeCustom4", ""}, // CUSTOM4 0: no value named
        {"BotChart2", "2000"},
    };
    for (const auto& [name, text] : shown)
        EXPECT_EQ(form.text(QLatin1String(name)), QString::fromUtf8(text)) << name;
}

TEST_P(QuoteViewForm, ValuesLeaveOutSubcontractsAndTakeTheirOwnMargin)
{
    KV_SKIP_WITHOUT(GetParam());
    QuoteView t(GetParam());
    FormDriver form = t.open();
    // Base cost 100.5 + 50.25 + 1 + 2 + 3, the 500 of subcontracts left out.
    EXPECT_EQ(form.text("Label_Valor7_1"), "156,75 €");
    EXPECT_FALSE(form.isVisible("Label_Valor6_1"));
    EXPECT_EQ(form.text("Label_Valor11_1"), "19,00 €"); // commercial cost 10 + 5 + 4
    EXPECT_EQ(form.text("Label_Valor14_1"), "0,19 €"); // the quoted price in currency decimals
    EXPECT_EQ(form.text("Label_Valor16_1"), "195,75 €"); // total 156.75 + 19 + 20
    // The margin label takes MARGEMPRC 15.5, not MARGEMPRC1 12.5.
    EXPECT_EQ(form.text("Label_Margem"), "15,5");
    // Expected empty even though UNIDADE is 'M'.
    EXPECT_TRUE(form.text("Label_Unidade").isEmpty());
}

TEST_P(QuoteViewForm, EachChartButtonWritesItsQuantitysSlices)
{
    KV_SKIP_WITHOUT(GetParam());
    QuoteView t(GetParam());
    FormDriver form = t.open();
    // Tab 1 holds the chart buttons; settling lets the switch finish before the clicks.
    form.find<QTabWidget>("TB")->setCurrentIndex(1);
    t.scenario.settle();
    const struct {
        const char* button;
        double base;
        double commercial;
        double margin;
    } charts[] = {{"BotChart2", 180, 0, 44}, {"BotChart3", 250, 0, 55}, {"BotChart1", 156.75, 19, 33}};
    for (const auto& c : charts) {
        form.click(QLatin1String(c.button));
        t.scenario.settle();
        const auto slices = t.slices();
        // Three slices after every click shows each button replaces the rows the previous one
        // wrote rather than adding to them.
        ASSERT_EQ(slices.size(), 3u) << c.button;
        EXPECT_EQ(slices[0].label, "Cust.Base") << c.button;
        EXPECT_DOUBLE_EQ(slices[0].value, c.base) << c.button;
        EXPECT_DOUBLE_EQ(slices[1].value, c.commercial) << c.button;
        EXPECT_EQ(slices[2].label, "Margem") << c.button;
        EXPECT_DOUBLE_EQ(slices[2].value, c.margin) << c.button;
    }
}

TEST_P(QuoteViewForm, ZoomPlusEnlargesAndZoomMinusReduces)
{
    KV_SKIP_WITHOUT(GetParam());
    QuoteView t(GetParam());
    // The picture folder is stored per year in PARGER as a Windows path and mapped to the local
    // installation before use.
    const QString stored =
        t.inv->scalar("SELECT PATHFOTO FROM PARGER WHERE ANO = :A", {{"A", t.scenario.session().state().WAno}})
            .toString();
    const QString folder = t.scenario.installation().mapWindowsPath(stored);
    QDir().mkpath(folder);
    // A solid dark green 40 x 30 picture saved as PRV-91.bmp; drawnWidth counts only that colour,
    // so a positive width shows the view found and drew this file.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/PRV-91.bmp"), "BMP"));
    FormDriver form = t.open();
    form.find<QTabWidget>("TB")->setCurrentIndex(2);
    t.scenario.settle();
    // The large picture box on tab 2.
    auto* large = form.find<kv::imaging::PictureBox>("M1");
    // How wide the picture is drawn, seen without the stretch.
    large->setStretch(false);
    // Counts the dark green pixels along the top row of a grab of the box, which equals the drawn
    // picture's width when the picture reaches that row.
    const auto drawnWidth = [large] {
        const QImage shot = large->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int width = 0;
        for (int x = 0; x < shot.width(); ++x)
            width += shot.pixel(x, 0) == QColor(Qt::darkGreen).rgb() ? 1 : 0;
        return width;
    };
    const int before = drawnWidth();
    ASSERT_GT(before, 0);
    // One zoom in, then two zoom outs, so the last width must end below the first.
    form.click("BitZoomMais");
    t.scenario.settle();
    EXPECT_GT(drawnWidth(), before);
    form.click("BitZoomMenos");
    form.click("BitZoomMenos");
    t.scenario.settle();
    EXPECT_LT(drawnWidth(), before);
}

TEST_P(QuoteViewForm, EveryActivationShowsTheQuoteAsItStandsNow)
{
    KV_SKIP_WITHOUT(GetParam());
    QuoteView t(GetParam());
    FormDriver form = t.open();
    EXPECT_EQ(form.text("Label_Design1"), "Caixa");
    t.app->exec("UPDATE ORCMAS SET DESIGN1 = 'Caixa revista' WHERE CODIGO = 9101");
    // Activation is sent straight to the form's window; the label must then show the description
    // changed after opening, not the one loaded at open.
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form.window(), &activation);
    t.scenario.settle();
    EXPECT_EQ(form.text("Label_Design1"), "Caixa revista");
}

KV_ENGINE_SUITE(QuoteViewForm);

} // namespace
