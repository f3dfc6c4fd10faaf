// The raw material per customer article TORCF015: the customer and product
// that key a new row, checked against the invoicing database; one row per
// customer and product; the raw material, the only thing an existing row
// changes; the list by customer number or name.
#include "platform/db/NamedRows.h"
#include "costing/FormFixtures.h"
#include "support/TableRows.h"

using namespace kv::costing;
using namespace kv::costing::test;
using kv::test::FormDriver;

namespace {

using kv::costing::test::operator<<;

// Two customers, two products, a service and two raw materials; customer
// 101 has product PR-A made of MP-1.
struct CustomerArticles {
    // Declared before the session, so the scenario is built first, passed to the session by
    // reference, and destroyed after it.
    kv::test::Scenario scenario;
    CostingSession session;

    // The plain company starts with no rights, so the fixture grants them first.
    explicit CustomerArticles(Engine engine) : session(scenario, engine)
    {
        // The grant passes "S" for insert, and the deletion and print flags take their default "S"
        // too.
        session.grant("Tintas", "S");
        kv::test::addCustomers(*session.invoicing(), {{101, "Zeta Vinhos, S.A."}, {102, "Alfa Doces, Lda"}});
        session.addArticle("PR-A", "Caixa de Vinho", "1", 0, 0);
        session.addArticle("PR-B", "Caixa de Doces", "1", 0, 0);
        session.addArticle("SV-1", "Serviço de Montagem", "3", 0, 0);
        session.addArticle("MP-1", "Canal B Kraft", "6", 0.6, 0.6);
        session.addArticle("MP-2", "Cartolina Branca", "8", 0.2, 0.2);
        // This is the only pre-existing row, customer 101 with PR-A. "the same product twice"
        // collides with it, and it sorts first in stored().
        session.application()->exec(
            "INSERT INTO PLN_FICTEC (CLIENTE, ARTIGO, DESIGNACAO, MATPRIMA, MATDESCRI, NOME) VALUES "
            "(101, 'PR-A', 'Caixa de Vinho', 'MP-1', 'Canal B Kraft', 'Zeta Vinhos, S.A.')");
    }

    FormDriver open()
    {
        FormDriver form = scenario.open("TORCF015");
        // Lets the form finish opening before the test reads or drives its fields.
        scenario.wait();
        return form;
    }

    void typeAndEnter(FormDriver& form, const QString& field, const QString& text)
    {
        // Tests compare the whole transcript, so it is emptied here to hold only what this one
        // entry produced.
        scenario.messages().clear();
        form.type(field, text);
        form.enter();
        scenario.wait();
    }

    kv::db::QueryResult stored()
    {
        // The order by customer then article makes index 0 the seeded 101/PR-A row. A row added
        // for 102 comes after it, as at index 1 in the names test.
        return session.application()->query(
            "SELECT CLIENTE, ARTIGO, DESIGNACAO, MATPRIMA, MATDESCRI, NOME FROM PLN_FICTEC ORDER BY CLIENTE, ARTIGO");
    }
};

// One customer-number entry: the text typed, the messages expected, the field focused afterwards
// and the customer name shown.
struct CustomerCase {
    const char* label;
    QString typed;
    QStringList transcript;
    QString focus;
    QString name; // beside the field
};

// Each case runs once per engine from engines().
class CustomerNumber : public ::testing::TestWithParam<std::tuple<CustomerCase, Engine>> {};

TEST_P(CustomerNumber, IsCheckedAgainstTheCustomers)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    CustomerArticles table(engine);
    FormDriver form = table.open();
    form.click("BotInserir");
    // A new row starts with an empty customer field.
    EXPECT_EQ(form.text("Edit_Codigo"), "");
    table.typeAndEnter(form, "Edit_Codigo", c.typed);
    EXPECT_EQ(table.scenario.messages().transcript(), c.transcript);
    EXPECT_EQ(form.focused(), c.focus);
    EXPECT_EQ(form.text("Label_Nome"), c.name);
}

// Malformed or out-of-range codes give this transcript. A well-formed code with no customer, such
// as 999, gives "Cliente Inexistente" instead, and an empty entry only beeps.
const QStringList CustomerInvalidCode{"<beep>", "Codigo Inválido ... <ENTER>"};

// Only the known customer 102 moves focus on to Edit_Artigo and fills the name label. Every
// rejected entry keeps focus in Edit_Codigo.
INSTANTIATE_TEST_SUITE_P(
    Costing, CustomerNumber,
    ::testing::Combine(
        ::testing::Values(CustomerCase{"empty", "", {"<beep>"}, "Edit_Codigo", ""},
                          CustomerCase{"zero", "0", CustomerInvalidCode, "Edit_Codigo", ""},
                          CustomerCase{"above the bounds", "1000000", CustomerInvalidCode, "Edit_Codigo", ""},
                          CustomerCase{"not a whole number", "12a", CustomerInvalidCode, "Edit_Codigo", ""},
                          CustomerCase{"unknown", "999", {"<beep>", "Cliente Inexistente ... "}, "Edit_Codigo", ""},
                          CustomerCase{"known", "102", {}, "Edit_Artigo", "Alfa Doces, Lda"}),
        ::testing::ValuesIn(engines())),
    caseName<CustomerCase>);

// One attempt at a new row: customer, product and raw material typed in turn, then the messages,
// focus and stored row count expected.
struct ArticleCase {
    const char* label;
    QString customer;
    QString product;
    QString material; // typed when the product passed
    QStringList transcript;
    QString focus;
    int rows; // stored afterwards
};

class CustomerArticle : public ::testing::TestWithParam<std::tuple<ArticleCase, Engine>> {};

TEST_P(CustomerArticle, IsMadeOnceForACustomer)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    CustomerArticles table(engine);
    FormDriver form = table.open();
    form.click("BotInserir");
    table.typeAndEnter(form, "Edit_Codigo", c.customer);
    table.typeAndEnter(form, "Edit_Artigo", c.product);
    // The raw material is typed only when the product was accepted and focus moved on. The cases
    // stopped at the product carry an empty material that is never used.
    if (form.focused() == "Edit_MatPrm")
        table.typeAndEnter(form, "Edit_MatPrm", c.material);
    EXPECT_EQ(table.scenario.messages().transcript(), c.transcript);
    EXPECT_EQ(form.focused(), c.focus);
    // One row means nothing was stored beyond the seeded 101/PR-A row.
    EXPECT_EQ(table.stored().rows.size(), static_cast<std::size_t>(c.rows));
}

// The typed code is appended to the message. An empty code yields the message with nothing after
// it, as in "no raw material".
QStringList customerUnknownArticle(const QString& typed)
{
    return {"<beep>", "Artigo Inexistente ou Inválido !!! " + typed};
}

// PR-A is accepted again for 102, so a row is keyed by customer and product together. A saved row
// leaves focus on DBGrid1 with two rows stored. A duplicate sends focus back to Edit_Codigo.
INSTANTIATE_TEST_SUITE_P(
    Costing, CustomerArticle,
    ::testing::Combine(
        ::testing::Values(
            ArticleCase{"a service is no product", "102", "SV-1", "", customerUnknownArticle("SV-1"), "Edit_Artigo", 1},
            ArticleCase{"a raw material is no product", "102", "MP-1", "", customerUnknownArticle("MP-1"),
                        "Edit_Artigo", 1},
            ArticleCase{"the same product twice",
                        "101",
                        "PR-A",
                        "",
                        {"<beep>", "Este artigo já existe para o cliente !!! "},
                        "Edit_Codigo",
                        1},
            ArticleCase{"a product is no raw material", "102", "PR-A", "PR-B", customerUnknownArticle("PR-B"),
                        "Edit_MatPrm", 1},
            ArticleCase{"no raw material", "102", "PR-A", "", customerUnknownArticle(""), "Edit_MatPrm", 1},
            ArticleCase{"the product for another customer", "102", "PR-A", "MP-2", {}, "DBGrid1", 2},
            ArticleCase{"another product", "101", "PR-B", "MP-1", {}, "DBGrid1", 2}),
        ::testing::ValuesIn(engines())),
    caseName<ArticleCase>);

// A new row takes the names of its customer, product and raw material; an
// existing row changes its raw material only.
TEST(CustomerArticles, RowsTakeTheNamesAndExistingRowsTheirRawMaterialOnly)
{
    // Loops over the engines instead of being parameterised, skipping any engine that is not
    // available.
    for (Engine engine : engines()) {
        if (!CostingSession::available(engine))
            continue;
        CustomerArticles table(engine);
        FormDriver form = table.open();
        form.click("BotInserir");
        table.typeAndEnter(form, "Edit_Codigo", "102");
        table.typeAndEnter(form, "Edit_Artigo", "PR-B");
        table.typeAndEnter(form, "Edit_MatPrm", "MP-2");
        // The new row 102/PR-B sorts after 101, so it is index 1. Its NOME, DESIGNACAO and
        // MATDESCRI were copied from the invoicing customer and articles.
        auto rows = table.stored();
        ASSERT_EQ(rows.rows.size(), 2u) << engineName(engine);
        EXPECT_EQ(kv::db::NamedRows(rows)[1]["CLIENTE"].toInt(), 102);
        EXPECT_EQ(kv::db::NamedRows(rows)[1]["NOME"].toString(), "Alfa Doces, Lda");
        EXPECT_EQ(kv::db::NamedRows(rows)[1]["DESIGNACAO"].toString(), "Caixa de Doces");
        EXPECT_EQ(kv::db::NamedRows(rows)[1]["MATDESCRI"].toString(), "Cartolina Branca");

        // The first row: its product field is shown only.
        form.clickRow("DBGrid1", 0);
        // Selects the seeded row and edits it through its raw material field.
        form.focus("Edit_MatPrm");
        table.scenario.wait();
        EXPECT_EQ(form.text("Edit_Artigo"), "PR-A");
        // A different product is typed and the field is left. The checks below show ARTIGO still
        // PR-A, so only the raw material of an existing row is saved.
        form.type("Edit_Artigo", "PR-B");
        form.tab();
        table.typeAndEnter(form, "Edit_MatPrm", "MP-2");
        rows = table.stored();
        ASSERT_EQ(rows.rows.size(), 2u);
        EXPECT_EQ(kv::db::NamedRows(rows)[0]["ARTIGO"].toString(), "PR-A") << engineName(engine);
        EXPECT_EQ(kv::db::NamedRows(rows)[0]["MATPRIMA"].toString(), "MP-2") << engineName(engine);
        EXPECT_EQ(kv::db::NamedRows(rows)[0]["MATDESCRI"].toString(), "Cartolina Branca") << engineName(engine);
        // The edit saved without any message.
        EXPECT_TRUE(table.scenario.messages().transcript().isEmpty());
    }
}

// A raw material another workstation stored in the row meanwhile is told,
// with what it stored, and kept. Before, the form said only that the row
// had been changed by another user.
TEST(CustomerArticles, ARawMaterialStoredElsewhereIsToldAndKept)
{
    for (Engine engine : engines()) {
        if (!CostingSession::available(engine))
            continue;
        SCOPED_TRACE(engineName(engine));
        CustomerArticles table(engine);
        // MP-3 is added so that the other workstation stores a raw material that exists.
        table.session.addArticle("MP-3", "Canal E Branco", "6", 0.5, 0.5);
        FormDriver form = table.open();
        form.clickRow("DBGrid1", 0);
        form.focus("Edit_MatPrm");
        table.scenario.wait();
        // Changes the row after the form has loaded it and before this entry is saved, as another
        // workstation would.
        table.session.application()->exec(
            "UPDATE PLN_FICTEC SET MATPRIMA = 'MP-3', MATDESCRI = 'Canal E Branco' WHERE CLIENTE = 101");
        table.typeAndEnter(form, "Edit_MatPrm", "MP-2");
        // Named as the form shows them: the raw material by the caption beside
        // its field, its designation, which only the grid shows, by the
        // grid's title, never by the table's columns (MATPRIMA, MATDESCRI).
        EXPECT_TRUE(table.scenario.messages().transcript().contains(
            "O registo foi alterado por outro utilizador.\nGravado no outro posto : Matéria prima MP-3 ; "
            "Designação Canal E Branco\nNada foi gravado neste posto."))
            << table.scenario.messages().transcript().join(" | ").toStdString();
        // The other workstation's value survives, and this entry's MP-2 was not written.
        EXPECT_EQ(kv::db::NamedRows(table.stored())[0]["MATPRIMA"].toString(), "MP-3");
        // Cancelling drops the unsaved edit so the form is left in a settled state.
        form.click("BotCancelar");
        table.scenario.wait();
    }
}

// The maker tag stands in panel 0 from activation on, through every field of
// a new row (whose exits empty that panel) and the print; no hint takes its
// place, and no label lights up on entry.
TEST(CustomerArticles, KeepsTheMakerTagInPanelZeroAndNoLabelLightsUp)
{
    for (Engine engine : engines()) {
        if (!CostingSession::available(engine))
            continue;
        CustomerArticles table(engine);
        FormDriver form = table.open();
        // Asserting the tag is not empty keeps the panel checks from passing on two blank texts.
        const QString tag = table.session.state().WMarca;
        ASSERT_FALSE(tag.isEmpty());
        EXPECT_EQ(form.statusPanel(0), tag) << engineName(engine);
        EXPECT_EQ(form.statusPanel(1), "") << engineName(engine);
        // The caption colour before any entry is the baseline each caption is compared against.
        const QColor normal = form.colour("Label_Codigo");
        form.click("BotInserir");
        table.scenario.wait();
        struct CustomerStep {
            QString field;
            QString caption;
            QString typed;
        };
        // The steps follow the field order. Focus is asserted at the start of each step, so each
        // Enter must hand focus to the next field.
        for (const CustomerStep& step :
             {CustomerStep{"Edit_Codigo", "Label_Codigo", "102"}, CustomerStep{"Edit_Artigo", "Label_Artigo", "PR-B"},
              CustomerStep{"Edit_MatPrm", "Label_MatPrm", "MP-2"}}) {
            ASSERT_EQ(form.focused(), step.field) << engineName(engine);
            EXPECT_EQ(form.colour(step.caption), normal) << step.caption.toStdString();
            EXPECT_EQ(form.statusPanel(0), tag) << step.field.toStdString();
            EXPECT_EQ(form.statusPanel(1), "") << step.field.toStdString();
            table.typeAndEnter(form, step.field, step.typed);
            EXPECT_EQ(form.statusPanel(0), tag) << step.field.toStdString();
            EXPECT_EQ(form.statusPanel(1), "") << step.field.toStdString();
        }
        EXPECT_TRUE(table.scenario.messages().transcript().isEmpty());
        // The third Enter saved the new row beside the seeded one.
        EXPECT_EQ(table.stored().rows.size(), 2u);
        // The raw material's searches are told by the field's tooltip, not on the status bar.
        EXPECT_EQ(form.find("Edit_MatPrm")->toolTip(),
                  "Tecla <Insert> - Procura Numérica, <Ctrl-Insert> - Procura Alfabética");
        // false is the numeric order, the same flag CustomerListCase passes as alphabetic.
        printList(table.scenario, form, false);
        EXPECT_EQ(form.statusPanel(0), tag) << engineName(engine);
        EXPECT_EQ(form.statusPanel(1), "") << engineName(engine);
    }
}

// One list order: whether the print is alphabetic, the customer codes expected in the first column
// of the detail lines, and the order caption expected in the page header.
struct CustomerListCase {
    const char* label;
    bool alphabetic;
    QStringList customers; // first column of each line
    QString orderText;
};

class CustomerArticleList : public ::testing::TestWithParam<std::tuple<CustomerListCase, Engine>> {};

TEST_P(CustomerArticleList, ListsByCustomerNumberOrName)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    CustomerArticles table(engine);
    // A second customer makes the two orders differ. By number it is 101 then 102; by name "Alfa
    // Doces" (102) comes before "Zeta Vinhos" (101).
    table.session.application()->exec(
        "INSERT INTO PLN_FICTEC (CLIENTE, ARTIGO, DESIGNACAO, MATPRIMA, MATDESCRI, NOME) VALUES "
        "(102, 'PR-B', 'Caixa de Doces', 'MP-2', 'Cartolina Branca', 'Alfa Doces, Lda')");
    FormDriver form = table.open();
    const kv::report::Document document = printList(table.scenario, form, c.alphabetic);
    QStringList customers;
    QStringList header;
    for (const auto& page : document.pages)
        for (const auto& band : page.bands) {
            // The first item of each detail band holds the customer code; bands with no items are
            // skipped.
            if (band.kind == kv::report::BandKind::Detail && !band.items.empty())
                customers << band.items.front().text;
            if (band.kind == kv::report::BandKind::PageHeader)
                for (const auto& item : band.items)
                    header << item.text;
        }
    EXPECT_EQ(customers, c.customers);
    EXPECT_TRUE(header.contains(c.orderText));
    EXPECT_TRUE(header.contains("Artigos / Mat.Prima por Cliente"));
    // Even after the alphabetic print, the form's dataset keeps its numeric query.
    EXPECT_EQ(table.session.dataset("ZURIVAVEZA.PLN_FICTEC").sql(), "Select * From PLN_FICTEC Order By CLIENTE,ARTIGO");
}

INSTANTIATE_TEST_SUITE_P(
    Costing, CustomerArticleList,
    ::testing::Combine(::testing::Values(CustomerListCase{"by number", false, {"101", "102"}, "Ord.Numérica"},
                                         CustomerListCase{"by name", true, {"102", "101"}, "Ord.Alfabética"}),
                       ::testing::ValuesIn(engines())),
    caseName<CustomerListCase>);

} // namespace
