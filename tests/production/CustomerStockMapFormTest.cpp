// The stock map per customer driven as a user does: the map built on
// opening, the grids, the range messages, and a print after a change read
// back from the preview's PDF.
#include "production/StockMapTestSupport.h"
#include "imaging/forms/PictureBox.h"
#include "platform/report/PreviewWindow.h"
#include "production/forms/ProductionForms.h"
#include "production/forms/CustomerStockMapForm.h"
#include "support/CompanySession.h"
#include "support/TableRows.h"

#include <QDir>
#include <QGroupBox>
#include <QImage>

using kv::test::Engine;
using kv::test::FormDriver;

namespace {

// A plain company session set up for the stock map per customer: the production forms are
// registered and planning rights granted, and the technical-sheet, article stock and order tables
// are emptied and refilled so the grids show only the rows below.
class CustomerMapSession : public kv::test::CompanySession {
public:
    // The last right granted is the print right: the default "S" gives it, and "N" withholds it,
    // as the last test does to hide both print buttons.
    CustomerMapSession(kv::test::Scenario& scenario, Engine engine, const char* imprimir = "S")
        : CompanySession(scenario, engine, kv::test::Company::Plain)
    {
        kv::production::registerProductionForms(session(), scenario.forms());
        grantRights(state().WAplicacao, "Planeamento", "Emissao Ordens de Fabrico", "S", "N", "N", imprimir);
        auto app = application();
        auto inv = invoicing();
        app->exec("DELETE FROM PLN_FICTEC");
        inv->exec("DELETE FROM ENCCLIDET");
        // Customer 100 has two articles made from the same raw material PL-1; customer 200's only
        // article has no raw material, stored as nulls. The apostrophe in "O'Neil, Lda" has to
        // come out intact in the grid and in the printed map.
        kv::test::insertRows(*app, "PLN_FICTEC", {"CLIENTE", "ARTIGO", "DESIGNACAO", "MATPRIMA", "MATDESCRI", "NOME"},
                             {{100, "CX-A", "CAIXA A", "PL-1", "Plano 1", "O'Neil, Lda"},
                              {100, "CX-B", "CAIXA B", "PL-1", "Plano 1", "O'Neil, Lda"},
                              {200, "ETQ-1", "ETIQUETA", QVariant(), QVariant(), "Beta SA"}});
        kv::test::addArticles(*inv, {{"CX-A", "Caixa A", "1"}, {"CX-B", "Caixa B", "1"}, {"PL-1", "Plano", "6"}});
        // Stocks are 500 for CX-A, 80 for CX-B and 2000 for PL-1. The preview test expects the
        // first and last as "500,0000" and "2.000,0000".
        for (auto [code, stock] : {std::pair{"CX-A", 500.0}, std::pair{"CX-B", 80.0}, std::pair{"PL-1", 2000.0}})
            inv->exec("UPDATE ARTIGOSCLS SET EXIQTD = :Q WHERE CODIGO = :C", {{"Q", stock}, {"C", code}});
        // Two order lines for CX-A, 300 and 400. Their sum, 700, is printed as "700,0000" in the
        // preview test.
        kv::test::insertRows(*inv, "ENCCLIDET", {"ENCNRO", "DETAIL", "CLINRO", "ARTIGO", "QTDCAR"},
                             {{950, 1, 100, "CX-A", 300.0}, {950, 2, 100, "CX-A", 400.0}});
    }
    ~CustomerMapSession() override { closeForms(); }

private:
};

// Empty fixture parameterised by engine; each test builds its own scenario and session, so no
// state is shared between tests.
class CustomerMapForm : public ::testing::TestWithParam<Engine> {};

TEST_P(CustomerMapForm, OpeningBuildsTheMapPerCustomer)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario scenario;
    CustomerMapSession company(scenario, GetParam());
    FormDriver form = scenario.open("TORCF110");
    // The limits open wide: customers 1 to 99999999, articles up to the Z-filled code, and any
    // designation ("%").
    EXPECT_EQ(form.text("Edit_CliNro1"), "1");
    EXPECT_EQ(form.text("Edit_CliNro2"), "99999999");
    EXPECT_EQ(form.text("Edit_ArtNro2"), "ZZZZZZZZZZZZZZZZ");
    EXPECT_EQ(form.text("Edit_Design"), "%");
    EXPECT_EQ(form.focused(), "Edit_CliNro1");
    EXPECT_EQ(form.gridColumn("DBGrid1", 0), (QStringList{"100", "200"}));
    // The articles grid follows the current row of the customers grid, so it starts with customer
    // 100's two articles.
    EXPECT_EQ(form.gridColumn("DBGrid2", 0), (QStringList{"CX-A", "CX-B"}));
    EXPECT_EQ(form.gridColumn("DBGrid2", 3), (QStringList{"Plano 1", "Plano 1"}));
    // Selecting row 1 moves to customer 200; settle lets the articles grid follow before it is
    // read.
    form.clickRow("DBGrid1", 1);
    scenario.settle();
    EXPECT_EQ(form.gridColumn("DBGrid2", 0), (QStringList{"ETQ-1"}));
    // An emptied pattern becomes "%" and the map is built again.
    form.type("Edit_NomeCli", "beta%");
    form.tab();
    scenario.settle();
    EXPECT_EQ(form.gridColumn("DBGrid1", 0), (QStringList{"200"}));
    form.type("Edit_NomeCli", "");
    form.tab();
    scenario.settle();
    EXPECT_EQ(form.text("Edit_NomeCli"), "%");
    EXPECT_EQ(form.gridColumn("DBGrid1", 0), (QStringList{"100", "200"}));
}

TEST_P(CustomerMapForm, InvertedRangesAreRefused)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario scenario;
    CustomerMapSession company(scenario, GetParam());
    FormDriver form = scenario.open("TORCF110");
    // An article range from CX-B down to CX-A is refused when the second limit is left, and the
    // focus goes back to the first limit.
    form.type("Edit_ArtNro1", "CX-B");
    form.tab();
    form.type("Edit_ArtNro2", "CX-A");
    form.tab();
    scenario.settle();
    EXPECT_EQ(scenario.messages().lastText(), "Limite de Artigos Inválido");
    EXPECT_EQ(form.focused(), "Edit_ArtNro1");
    scenario.messages().clear();
    // The customers' order is checked when printing: nothing is previewed.
    form.type("Edit_CliNro1", "300");
    form.tab();
    form.type("Edit_CliNro2", "200");
    form.tab();
    scenario.settle();
    form.click("BitPreview");
    scenario.settle();
    EXPECT_EQ(scenario.messages().lastText(), "LIMITE DE CLIENTES INVÁLIDO");
    // The refusal beeps exactly once as well as showing its message.
    EXPECT_EQ(scenario.messages().beeps(), 1);
    EXPECT_EQ(form.focused(), "Edit_CliNro1");
}

// A pattern typed and not left still counts: the preview rebuilds the map
// from the fields, so the figures match the limits printed above them.
TEST_P(CustomerMapForm, PreviewAfterAChangePrintsTheFieldsAsTheyStand)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario scenario;
    CustomerMapSession company(scenario, GetParam());
    FormDriver form = scenario.open("TORCF110");
    // The pattern is typed but not left, so no focus-out rebuild has run before the preview.
    form.type("Edit_Design", "caixa a%");
    kv::report::Document preview;
    // The handler keeps the preview's document and closes the window so settle can return; the PDF
    // is read afterwards.
    scenario.onDialog([&](FormDriver& window) {
        preview = qobject_cast<kv::report::PreviewWindow*>(window.window())->document();
        window.close();
    });
    // The click of a mouse that takes no focus: the field is never left.
    qobject_cast<kv::production::CustomerStockMapForm*>(form.window())->previewMap();
    scenario.settle();
    EXPECT_EQ(form.focused(), "Edit_Design");
    ASSERT_EQ(preview.pageCount(), 1) << scenario.messages().transcript().join('\n').toStdString();
    // Renders the previewed document to a temporary PDF and reads its text back, so the assertions
    // check what would actually print.
    const QString text = stockMapPdfText(preview, scenario.tempPath("existencias.pdf"));
    // The heading repeats the limits as typed ("caixa a%"), and the figures are only those of CX-A
    // and its raw material.
    for (const char* expected :
         {"Mapa de Existências por Cliente", "Designação : caixa a%", "Do Cliente : 1", "ao Cliente : 99999999",
          "Cliente Nº :", "O'Neil, Lda", "Exist.Prod.Acabado", "CX-A", "500,0000", "2.000,0000", "700,0000",
          "1.800,0000", "Empresa : Cartonagem do Vale, Lda"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("CX-B"));
    EXPECT_FALSE(text.contains("ETQ-1"));
}

// Insert on a customer field: the chosen customer's number goes into the
// field; Cancel changes nothing.
TEST_P(CustomerMapForm, CustomerLookupTakesTheChosenNumber)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario scenario;
    CustomerMapSession company(scenario, GetParam());
    // The lookup dialog lists customers from the invoicing database, so both customers are added
    // there.
    kv::test::addCustomers(*company.invoicing(), {{100, "O'Neil, Lda"}, {200, "Beta SA"}});
    FormDriver form = scenario.open("TORCF110");
    // Insert looks up a customer for the focused field, so the second limit is focused first.
    form.focus("Edit_CliNro2");
    // The first lookup is cancelled: the field must keep its default of 99999999.
    scenario.onDialog([](FormDriver& dialog) { dialog.click("CancelBtn"); });
    form.insert();
    scenario.settle();
    EXPECT_EQ(form.text("Edit_CliNro2"), "99999999");
    scenario.onDialog([](FormDriver& dialog) {
        EXPECT_EQ(dialog.gridTitles("Grid"), (QStringList{"CÓDIGO", "NOME", "PAÍS"}));
        // The row is found by its code rather than by a fixed index, since the test does not
        // assert the dialog's row order.
        dialog.clickRow("Grid", static_cast<int>(dialog.gridColumn("Grid", 0).indexOf("200")));
        dialog.click("OKBtn");
    });
    form.insert();
    scenario.settle();
    EXPECT_EQ(form.text("Edit_CliNro2"), "200");
}

// The current article's first picture from the year's folder (X:\Fotos of
// the demo company), and none for an article without one.
TEST_P(CustomerMapForm, CurrentArticleShowsItsFirstPicture)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario scenario;
    // Uses the demo company rather than CustomerMapSession; its picture folder is "Fotos" under
    // the installation root.
    kv::test::CompanySession company(scenario, GetParam(), kv::test::Company::Demo);
    kv::production::registerProductionForms(company.session(), scenario.forms());
    company.application()->exec(
        "INSERT INTO PLN_FICTEC (CLIENTE, ARTIGO, DESIGNACAO, MATPRIMA, NOME) "
        "VALUES (1, 'A-FOTO', 'CAIXA', '', 'Primeiro'), (1, 'SEM-FOTO', 'CAIXA', '', 'Primeiro')");
    const QString folder = scenario.installation().root() + QStringLiteral("/Fotos");
    QDir().mkpath(folder);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The picture file is named after the article code followed by "1", which the box shows as
    // "(01)".
    ASSERT_TRUE(image.save(folder + QStringLiteral("/A-FOTO1.Bmp"), "BMP"));
    FormDriver form = scenario.open("TORCF110");
    auto* picture = form.find<kv::imaging::PictureBox>("ML1");
    ASSERT_EQ(form.gridColumn("DBGrid2", 0), (QStringList{"A-FOTO", "SEM-FOTO"}));
    EXPECT_TRUE(picture->hasPicture());
    EXPECT_EQ(picture->text(), "(01)");
    EXPECT_EQ(form.find<QGroupBox>("ML1Frame")->title(), "Fotografia");
    EXPECT_EQ(form.text("ML1Vazia"), "");
    // Row 1 is SEM-FOTO, which has no file, so the box empties and its caption reports that.
    form.clickRow("DBGrid2", 1);
    scenario.settle();
    EXPECT_FALSE(picture->hasPicture());
    // An empty box says so rather than look unfinished.
    EXPECT_EQ(form.text("ML1Vazia"), "Sem fotografia");
}

TEST_P(CustomerMapForm, WithoutThePrintRightNeitherButtonShows)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario scenario;
    // Passing "N" withholds the print right.
    CustomerMapSession company(scenario, GetParam(), "N");
    FormDriver form = scenario.open("TORCF110");
    EXPECT_FALSE(form.isVisible("BitPreview"));
    EXPECT_FALSE(form.isVisible("BitPrint"));
}

KV_ENGINE_SUITE(CustomerMapForm);

} // namespace
