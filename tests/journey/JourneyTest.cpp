// The chain a plant runs every day, walked as a user walks it: on a fresh demo
// installation, the program's main window logs in and every step is opened
// through its menus. A quote for a new product is typed from scratch, closed
// and printed, issued, consulted and approved (the article coded on the way,
// deliveries in the next year); the order is printed, its production order
// generated, filled and its shop-floor documents issued; the requirements
// make a requisition; the order is closed with consumptions typed in the grid
// and the stock is posted; both maps are previewed. A second quote, for
// someone not yet a customer, is approved too: the customer is created at
// the approval and the order is written for it. Each step checks what
// the user would: the rows written and the figures shown agree with the step
// before. It is the one test that shows the chain still holds.
#include "support/Scenario.h"
#include "platform/db/NamedRows.h"
#include "support/WorksheetFields.h"

#include "platform/report/Document.h"
#include "platform/report/PreviewWindow.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"
#include "shell/Session.h"
#include "shell/forms/MainWindow.h"

#include <QAbstractItemView>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using kv::test::Engine;
using kv::test::FormDriver;

namespace {

const QStringList NoMessages;

// Every text of a previewed document, page after page.
QStringList documentTexts(const kv::report::Document& document)
{
    QStringList all;
    for (const auto& page : document.pages)
        for (const auto& band : page.bands)
            for (const auto& item : band.items)
                if (!item.text.isEmpty())
                    all << item.text;
    return all;
}

// A preview a step opened: its caption and its texts.
struct Preview {
    QString caption;
    int pages = 0;
    QStringList texts;
};

// The program as kavorimetas composes it (the test kit's login starts it:
// its session, update check, update-error dialog and main window with every
// subsystem's forms registered before the login) on a fresh demo
// installation, logged in by the main window's first activation.
struct Plant {
    kv::test::Scenario scenario;
    kv::shell::Session* session = nullptr;
    FormDriver main;

    explicit Plant(Engine engine)
    {
        session = &scenario.login(engine, kv::test::Company::Demo);
        main = FormDriver(&scenario.mainWindow());
        scenario.settle();
    }

    kv::shell::LoginState& state() { return session->state(); }
    bool loggedIn() { return scenario.mainWindow().loggedIn(); }
    std::shared_ptr<kv::db::Connection> application() { return session->dataModules().connections().DbKavorime; }
    std::shared_ptr<kv::db::Connection> invoicing() { return session->dataModules().connections().DbFacturacao; }

    // Opens a menu entry of the main window; `user` plays the user's part in
    // the window it opens (modal, as the program opens it) and closes it.
    // False when no window opened.
    bool throughMenu(const QString& entry, std::function<void(FormDriver&)> user)
    {
        bool opened = false;
        scenario.messages().clear();
        scenario.onDialog([this, &opened, entry, user = std::move(user)](FormDriver& form) {
            opened = true;
            // A window opens without greeting the user with a message.
            EXPECT_EQ(scenario.messages().transcript(), NoMessages) << entry.toStdString();
            scenario.messages().clear();
            user(form);
            if (form.isOpen())
                form.close();
        });
        main.triggerMenu(entry);
        scenario.settle();
        if (!opened)
            ADD_FAILURE() << "A entrada de menu não abriu janela: " << entry.toStdString();
        return opened;
    }

    // The next preview a step opens: what it shows is kept, then it is closed.
    void expectPreview(Preview& into)
    {
        scenario.onDialog([&into](FormDriver& shown) {
            into.caption = shown.caption();
            if (auto* preview = qobject_cast<kv::report::PreviewWindow*>(shown.window())) {
                into.pages = preview->document().pageCount();
                into.texts = documentTexts(preview->document());
            }
            shown.close();
        });
    }

    void enter(FormDriver& form, const QString& field, const QString& text)
    {
        form.type(field, text);
        form.enter();
        scenario.settle();
    }

    kv::db::QueryResult rows(const std::shared_ptr<kv::db::Connection>& db, const QString& sql,
                             const kv::db::Params& params = {})
    {
        return db->query(sql, params);
    }

    QString transcript() { return scenario.messages().transcript().join(QStringLiteral(" | ")); }

    // The first working day of the calendar on or after `from`: the dates a
    // user types, whatever day of the week the journey runs on.
    QDate workingDay(QDate from)
    {
        return invoicing()
            ->scalar(QStringLiteral("SELECT MIN(DATA) FROM CALENDARIO WHERE DATA >= :D AND TIPODIA = 'TB'"),
                     {{"D", from.startOfDay()}})
            .toDateTime()
            .date();
    }
};

// What the journey carries from one step to the next.
struct Chain {
    int quote = 0;
    double quotedPrice = 0; // the client price typed at the quote's closing (per thousand)
    double quantity = 0; // the quantity quoted and approved
    double approvedPrice = 0;
    double quotedMargin = 0; // the net margin % the worksheet showed at the closing
    QString article; // coded at the approval
    QString designation; // the coded article's
    int order = 0; // the customer order
    int productionOrder = 0;
    QDate ordered; // the order's date, the first working day from the working date
    QDate delivery1, delivery2; // in the next year
    QString board; // the board article of the quote, the product's raw material
    QString material; // the consumption typed at the closing
    double boardStock = 0; // the board's stock after the closing
};

constexpr int Customer = 101; // "Quinta do Vale Douro"
const QString Product = QStringLiteral("Caixa Nova 3 Garrafas");

using Fields = kv::test::FieldValues;

// The product's fields after the customer's, as the worksheet asks them.
const Fields ProductFields = {{"Edit_NosRef", ""},         {"Edit_Design1", "Caixa Nova 3 Garrafas"},
                              {"Edit_CodIva", "2"},        {"Edit_UndVnd", "MIL"},
                              {"Edit_VosRef", "QVD-2027"}, {"Edit_Comprim", "250"},
                              {"Edit_Largura", "180"},     {"Edit_Altura", "340"},
                              {"Edit_Observ3", ""}};
const Fields DetailFields = {
    {"Edit_QtdOrc1", "5"}, {"Edit_QtdOrc2", ""}, {"Edit_QtdOrc3", ""}, {"Edit_Unidade", "M"}, {"Edit_Procedim", "1"}};

// A quote typed for someone not yet a customer.
struct NewCustomerQuote {
    int quote = 0;
    double price = 0; // the client price typed at the closing
    QString name = QStringLiteral("Adega Nova do Sado, Lda");
    QString postalCode; // an existing customer's, so that the new one has a country
};

class Journey : public ::testing::TestWithParam<Engine> {
protected:
    // The worksheet's header of a new quote of series 1: the number proposed,
    // sub-quote 0, the working date, no base quote. The quote's number.
    int startQuote(Plant& p, FormDriver& form)
    {
        p.enter(form, QStringLiteral("Edit_Serie"), QStringLiteral("1"));
        const int number = form.text(QStringLiteral("Edit_Codigo")).toInt();
        form.enter(); // the number proposed
        p.scenario.settle();
        p.enter(form, QStringLiteral("Edit_SubCodigo"), QStringLiteral("0"));
        form.enter(); // the date
        p.scenario.settle();
        form.enter(); // no base quote
        p.scenario.settle();
        EXPECT_EQ(form.focused(), "Edit_CliNro") << p.transcript().toStdString();
        return number;
    }

    void typeFields(Plant& p, FormDriver& form, const Fields& fields)
    {
        for (const auto& [field, value] : fields)
            p.enter(form, QString::fromLatin1(field), QString::fromUtf8(value));
    }

    // The new product, its production and its quantities typed after the
    // customer, then started with "&Iniciar".
    void typeQuote(Plant& p, FormDriver& form)
    {
        typeFields(p, form, ProductFields);
        EXPECT_EQ(p.scenario.messages().transcript(), NoMessages);
        ASSERT_EQ(form.focused(), "Edit_UndPlano");
        typeFields(p, form, kv::test::demoProductionPage());
        EXPECT_EQ(p.scenario.messages().transcript(), NoMessages);
        typeFields(p, form, DetailFields);
        form.click(QStringLiteral("BotIniciar"));
        p.scenario.settle();
    }

    // The closing: the commercial percentages as proposed, the client price
    // the proposal rounded up to a whole euro per thousand; the internal
    // print's three pages kept in `pages`. The price typed.
    double closeQuote(Plant& p, FormDriver& form, Preview (&pages)[3])
    {
        form.click(QStringLiteral("BotTotais"));
        p.scenario.settle();
        EXPECT_EQ(form.focused(), "Edit_PrcCom1");
        EXPECT_EQ(form.text(QStringLiteral("Label_Quant1")), "5,00");
        for (int i = 0; i < 3; ++i) {
            form.enter();
            p.scenario.settle();
        }
        EXPECT_EQ(form.focused(), "Edit_PrcCli1");
        const double proposed = kv::text::parseNumber(form.text(QStringLiteral("Edit_PrcCli1"))).value_or(0);
        EXPECT_GT(proposed, 0);
        const double price = std::ceil(proposed);
        for (Preview& page : pages)
            p.expectPreview(page);
        p.scenario.messages().answer(true); // "FECHO DO ORÇAMENTO !!! Confirma ?"
        p.scenario.messages().answer(true); // "EMISSÃO DO ORÇAMENTO INTERNO !!! Confirma ?"
        p.enter(form, QStringLiteral("Edit_PrcCli1"), QString::number(price));
        return price;
    }

    // The parts of the new product's code typed in the automatic coding: type
    // 1 and its four customisation values.
    static void typeArticleParts(FormDriver& coding)
    {
        coding.type(QStringLiteral("Edit_RefTipArt"), QStringLiteral("1"));
        coding.tab();
        int n = 1;
        for (const char* value : {"1", "1", "3", "2"}) {
            coding.type(QStringLiteral("Edit_RefCustom%1").arg(n++), QString::fromLatin1(value));
            coding.tab();
        }
    }

    // A quote for a new product (no article), typed from the customer page to
    // the calculation, started with "&Iniciar" and closed with its client
    // price; the internal print previews its pages.
    void quoteFromScratch(Plant& p, Chain& chain)
    {
        p.throughMenu(QStringLiteral("A - Elaboração de Orçamentos"), [&](FormDriver& form) {
            chain.quote = startQuote(p, form);
            ASSERT_GT(chain.quote, 0);
            typeFields(p, form, Fields{{"Edit_CliNro", "101"}});
            typeQuote(p, form);
            EXPECT_EQ(p.scenario.messages().transcript(), NoMessages);

            // "&Iniciar" stored the quote with its lines; the grid shows them
            // and the total is their sum.
            auto app = p.application();
            const kv::db::NamedRows header(
                p.rows(app,
                       QStringLiteral("SELECT SUBCODIGO, CLINRO, NOSREF, DESIGN1, QTDORC1, VALORORC1 "
                                      "FROM ORCMAS WHERE CODIGO = :N ORDER BY SUBCODIGO"),
                       {{"N", chain.quote}}));
            ASSERT_FALSE(header.isEmpty());
            EXPECT_EQ(header[0]["CLINRO"].toInt(), Customer);
            EXPECT_TRUE(header[0]["NOSREF"].toString().trimmed().isEmpty());
            EXPECT_EQ(header[0]["DESIGN1"].toString(), Product);
            const int lines = app->scalar(QStringLiteral("SELECT COUNT(*) FROM ORCDET WHERE CODIGO = :N AND "
                                                         "SUBCODIGO = 0"),
                                          {{"N", chain.quote}})
                                  .toInt();
            EXPECT_GT(lines, 0);
            EXPECT_EQ(form.gridRowCount(QStringLiteral("DBGrid1")), lines);
            const double sum = app->scalar(QStringLiteral("SELECT SUM(VALQTD1) FROM ORCDET WHERE CODIGO = :N AND "
                                                          "SUBCODIGO = 0"),
                                           {{"N", chain.quote}})
                                   .toDouble();
            EXPECT_NEAR(header[0]["VALORORC1"].toDouble(), sum, 0.005);

            // The closing: the commercial percentages as proposed, the client
            // price typed; the internal print previews its three pages.
            Preview pages[3];
            chain.quotedPrice = closeQuote(p, form, pages);
            chain.quantity = 5;
            EXPECT_EQ(p.scenario.messages().texts(), (QStringList{"FECHO DO ORÇAMENTO !!! Confirma ?",
                                                                  "EMISSÃO DO ORÇAMENTO INTERNO !!! Confirma ?"}));
            EXPECT_TRUE(pages[0].texts.contains(QStringLiteral("F I C H A   T É C N I C A")));
            EXPECT_TRUE(pages[0].texts.contains(Product)) << pages[0].texts.join('|').toStdString();
            EXPECT_TRUE(pages[1].texts.contains(QStringLiteral("GRUPOS DE CUSTOS : ")));
            EXPECT_TRUE(pages[2].texts.contains(QStringLiteral("PREÇO CLIENTE :")));
            EXPECT_DOUBLE_EQ(app->scalar(QStringLiteral("SELECT PRECOCLI1 FROM ORCMAS WHERE CODIGO = :N AND "
                                                        "SUBCODIGO = 0"),
                                         {{"N", chain.quote}})
                                 .toDouble(),
                             chain.quotedPrice);
            // The client value of the quantity: 5 thousand at the price per thousand.
            EXPECT_DOUBLE_EQ(app->scalar(QStringLiteral("SELECT VALORCLI1 FROM ORCMAS WHERE CODIGO = :N AND "
                                                        "SUBCODIGO = 99"),
                                         {{"N", chain.quote}})
                                 .toDouble(),
                             5 * chain.quotedPrice);
            chain.quotedMargin = kv::text::parseNumber(form.text(QStringLiteral("LabelMargLiq1"))).value_or(-1);
            EXPECT_EQ(form.focused(), "Edit_Serie");
            p.scenario.messages().clear();
            form.click(QStringLiteral("BitTerminar"));
            p.scenario.settle();
        });
    }

    // The quote issued to the customer: the day's unissued quotes are
    // offered, the new one among them; printing previews its letter and
    // marks it issued.
    void issueToCustomer(Plant& p, Chain& chain)
    {
        p.throughMenu(QStringLiteral("B - Emissão Orçamento Cliente"), [&](FormDriver& form) {
            EXPECT_TRUE(form.gridColumn(QStringLiteral("DBGrid1"), 0).contains(QString::number(chain.quote)))
                << form.gridColumn(QStringLiteral("DBGrid1"), 0).join(',').toStdString();
            p.enter(form, QStringLiteral("Edit_OrcNro1"), QString::number(chain.quote));
            p.enter(form, QStringLiteral("Edit_OrcNro2"), QString::number(chain.quote));
            Preview letter;
            p.expectPreview(letter);
            form.click(QStringLiteral("BitPrint"));
            p.scenario.settle();
            EXPECT_GT(letter.pages, 0);
            // The customer reads the quantity in thousands at the price the quote was closed at.
            const int quantities = letter.texts.indexOf(QStringLiteral("Quantidades (Mil)"));
            ASSERT_GE(quantities, 0) << letter.texts.join('|').toStdString();
            EXPECT_EQ(letter.texts.mid(quantities + 2, 2),
                      (QStringList{QStringLiteral("5,000"), kv::text::money(chain.quotedPrice, 2)}));
            EXPECT_TRUE(letter.texts.join('|').contains(Product)) << letter.texts.join('|').toStdString();
            EXPECT_EQ(p.application()
                          ->scalar(QStringLiteral("SELECT PRINTE FROM ORCMAS WHERE CODIGO = :C AND SUBCODIGO = 99"),
                                   {{"C", chain.quote}})
                          .toString(),
                      "S");
            form.click(QStringLiteral("BitTerminar"));
            p.scenario.settle();
        });
    }

    // The consultation lists the day's quotes: the new product's is there,
    // with its designation, not yet approved.
    void consultation(Plant& p, Chain& chain)
    {
        p.throughMenu(QStringLiteral("C - Consulta de Orçamentos"), [&](FormDriver& form) {
            const QStringList listed = form.gridColumn(QStringLiteral("DBGrid1"), 0);
            const int row = listed.indexOf(QString::number(chain.quote));
            ASSERT_GE(row, 0) << "orçamento " << chain.quote << " não listado: " << listed.join(',').toStdString();
            form.clickRow(QStringLiteral("DBGrid1"), row);
            p.scenario.settle();
            const QStringList titles = form.gridTitles(QStringLiteral("DBGrid1"));
            const int design = titles.indexOf(QStringLiteral("Designação Artigo"));
            EXPECT_EQ(form.gridCell(QStringLiteral("DBGrid1"), row, design), Product) << titles.join('|').toStdString();
            EXPECT_EQ(form.gridCell(QStringLiteral("DBGrid1"), row, titles.indexOf(QStringLiteral("Sit"))), "N");
        });
    }

    // The approval: the list offers the quote; "&Aprovar" opens the approval,
    // the approved quantity and price are typed with deliveries in the next
    // year; the article form opens to code the new product with the quote's
    // figures, and the order is written for the quote's customer.
    void approval(Plant& p, Chain& chain)
    {
        p.throughMenu(QStringLiteral("D - Aprovação de Orçamentos"), [&](FormDriver& list) {
            list.focus(QStringLiteral("Edit_CliNro2"));
            list.enter();
            p.scenario.settle();
            const QStringList listed = list.gridColumn(QStringLiteral("DBGrid1"), 0);
            const int row = listed.indexOf(QString::number(chain.quote));
            ASSERT_GE(row, 0) << "orçamento " << chain.quote << " não listado: " << listed.join(',').toStdString();
            list.clickRow(QStringLiteral("DBGrid1"), row);
            p.scenario.settle();

            const int nextYear = p.state().WData.year() + 1;
            chain.ordered = p.workingDay(p.state().WData);
            chain.delivery1 = p.workingDay(QDate(nextYear, 1, 15));
            chain.delivery2 = p.workingDay(QDate(nextYear, 2, 15));
            ASSERT_TRUE(chain.ordered.isValid() && chain.delivery1.isValid() && chain.delivery2.isValid());
            chain.approvedPrice = chain.quotedPrice;
            QString articleForm;
            QString designation;
            p.scenario.onDialog([&](FormDriver& approval) {
                // The quote as it was closed, for its customer; the new product has no article yet.
                EXPECT_EQ(approval.text(QStringLiteral("LabelOrcNro")), QString::number(chain.quote));
                EXPECT_EQ(approval.text(QStringLiteral("LabelCliNro")), QString::number(Customer));
                EXPECT_EQ(approval.text(QStringLiteral("LabelCliNome")),
                          p.invoicing()
                              ->scalar(QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = :C"), {{"C", Customer}})
                              .toString());
                EXPECT_EQ(approval.text(QStringLiteral("LabelArtNro")), "");
                EXPECT_EQ(approval.text(QStringLiteral("Label_Qtd1")), "5,00");
                approval.type(QStringLiteral("Edit_QtdAdjud"), QStringLiteral("5"));
                approval.type(QStringLiteral("Edit_PrecoAdjud"), QString::number(chain.approvedPrice));
                approval.focus(QStringLiteral("Edit_Serie"));
                p.scenario.settle();
                // Nothing changed since the closing: the approval's margin is the worksheet's.
                EXPECT_EQ(approval.text(QStringLiteral("Label_MargemFinal")), kv::text::number(chain.quotedMargin, 1));
                approval.type(QStringLiteral("Edit_DatEnc"), kv::text::date(chain.ordered));
                approval.focus(QStringLiteral("Edit_PrzEnt1"));
                p.scenario.settle();
                approval.type(QStringLiteral("Edit_PrzEnt1"), kv::text::date(chain.delivery1));
                approval.type(QStringLiteral("Edit_QtdEnc1"), QStringLiteral("3"));
                approval.focus(QStringLiteral("Edit_PrzEnt2"));
                p.scenario.settle();
                approval.type(QStringLiteral("Edit_PrzEnt2"), kv::text::date(chain.delivery2));
                approval.type(QStringLiteral("Edit_QtdEnc2"), QStringLiteral("2"));
                approval.focus(QStringLiteral("Edit_PrzEnt3"));
                p.scenario.settle();
                EXPECT_EQ(p.scenario.messages().transcript(), NoMessages);
                // The article form opens to code the new product: the coding
                // builds its code from the customisation tables, the quote
                // gives the rest of its figures.
                p.scenario.onDialog([&](FormDriver& article) {
                    articleForm = article.caption();
                    EXPECT_EQ(article.text(QStringLiteral("Edit_Codigo")), chain.article);
                    const std::pair<const char*, const char*> fromQuote[] = {
                        {"Edit_Compri", "250"}, {"Edit_Largur", "180"},  {"Edit_Altura", "340"},
                        {"Edit_Codiva", "2"},   {"Edit_UnVenda", "Mil"}, {"Edit_VosRef", "QVD-2027"}};
                    for (const auto& [field, value] : fromQuote)
                        EXPECT_EQ(article.text(QString::fromLatin1(field)), QString::fromUtf8(value)) << field;
                    EXPECT_EQ(article.text(QStringLiteral("Edit_Preco1")), QString::number(chain.approvedPrice));
                    designation = article.text(QStringLiteral("Edit_Design"));
                    // Every article belongs to a family.
                    article.enter(); // the code accepted, on to the designation
                    article.type(QStringLiteral("Edit_Familia"), QStringLiteral("CAIXAS CANELADO"));
                    p.scenario.messages().answer(true); // "GRAVAÇÃO DE ARTIGO !!! Confirma ?"
                    article.close();
                });
                p.scenario.onDialog([&](FormDriver& coding) {
                    EXPECT_EQ(coding.caption(), "Codificação Automática do Artigo");
                    typeArticleParts(coding);
                    chain.article = coding.text(QStringLiteral("Edit_RefCodigo"));
                    EXPECT_FALSE(chain.article.isEmpty());
                    coding.click(QStringLiteral("BitTerminar"));
                });
                approval.click(QStringLiteral("BotGravar"));
                p.scenario.settle();
            });
            list.click(QStringLiteral("BotAprova"));
            p.scenario.settle();
            EXPECT_FALSE(articleForm.isEmpty());
            EXPECT_FALSE(designation.isEmpty());
            chain.designation = designation;
        });
        const kv::db::NamedRows quote(
            p.rows(p.application(),
                   QStringLiteral("SELECT APROVADO, ENCNRO, NOSREF FROM ORCMAS WHERE CODIGO = :N AND "
                                  "SUBCODIGO = 99"),
                   {{"N", chain.quote}}));
        ASSERT_EQ(quote.size(), 1u);
        EXPECT_EQ(quote[0]["APROVADO"].toString(), "S") << p.transcript().toStdString();
        chain.order = quote[0]["ENCNRO"].toInt();
        chain.article = quote[0]["NOSREF"].toString().trimmed();
        ASSERT_GT(chain.order, 0);
        EXPECT_FALSE(chain.article.isEmpty());
        // The order: the quote's customer (number and name), the coded
        // article, the approved price on every delivery line, the deliveries
        // in the next year adding up to the approved quantity.
        const kv::db::NamedRows header(
            p.rows(p.invoicing(), QStringLiteral("SELECT CLINRO, CLINOM, VALMERC FROM ENCCLIMAS WHERE ENCNRO = :E"),
                   {{"E", chain.order}}));
        ASSERT_EQ(header.size(), 1u);
        const QString customerName =
            p.invoicing()
                ->scalar(QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = :C"), {{"C", Customer}})
                .toString();
        EXPECT_EQ(header[0]["CLINRO"].toInt(), Customer);
        EXPECT_EQ(header[0]["CLINOM"].toString(), customerName);
        const kv::db::NamedRows lines(
            p.rows(p.invoicing(),
                   QStringLiteral("SELECT DATAENTRG, CLINRO, ARTIGO, QUANTID, PRECOVENDA, VALLIQUIDO, ORCNRO "
                                  "FROM ENCCLIDET WHERE ENCNRO = :E ORDER BY DETAIL"),
                   {{"E", chain.order}}));
        ASSERT_EQ(lines.size(), 2u);
        double quantity = 0;
        double value = 0;
        for (std::size_t r = 0; r < lines.size(); ++r) {
            EXPECT_EQ(lines[r]["DATAENTRG"].toDateTime().date().year(), p.state().WData.year() + 1);
            EXPECT_EQ(lines[r]["CLINRO"].toInt(), Customer);
            EXPECT_EQ(lines[r]["ARTIGO"].toString().trimmed(), chain.article);
            EXPECT_EQ(lines[r]["ORCNRO"].toInt(), chain.quote);
            EXPECT_DOUBLE_EQ(lines[r]["PRECOVENDA"].toDouble(), chain.approvedPrice);
            quantity += lines[r]["QUANTID"].toDouble();
            value += lines[r]["VALLIQUIDO"].toDouble();
        }
        EXPECT_DOUBLE_EQ(quantity, chain.quantity);
        EXPECT_NEAR(header[0]["VALMERC"].toDouble(), value, 0.005);
        // The article coded at the approval carries the quote's figures.
        const kv::db::NamedRows article(
            p.rows(p.invoicing(),
                   QStringLiteral("SELECT DESIGNACAO, COMPRIM, LARGURA, ALTURA, CODIVA, UNVENDA, VOSREF, "
                                  "PRECO1 FROM ARTIGOSCLS WHERE CODIGO = :A"),
                   {{"A", chain.article}}));
        ASSERT_EQ(article.size(), 1u);
        EXPECT_EQ(article[0]["DESIGNACAO"].toString(), chain.designation);
        EXPECT_DOUBLE_EQ(article[0]["COMPRIM"].toDouble(), 250);
        EXPECT_DOUBLE_EQ(article[0]["LARGURA"].toDouble(), 180);
        EXPECT_DOUBLE_EQ(article[0]["ALTURA"].toDouble(), 340);
        EXPECT_EQ(article[0]["CODIVA"].toInt(), 2);
        EXPECT_EQ(article[0]["UNVENDA"].toString(), "Mil");
        EXPECT_EQ(article[0]["VOSREF"].toString(), "QVD-2027");
        EXPECT_DOUBLE_EQ(article[0]["PRECO1"].toDouble(), chain.approvedPrice);
    }

    // A quote for someone not yet a customer, typed in the worksheet with a
    // name and an address and no customer number, and closed.
    NewCustomerQuote quoteForNewCustomer(Plant& p)
    {
        NewCustomerQuote q;
        const kv::db::NamedRows known(
            p.rows(p.invoicing(), QStringLiteral("SELECT CODPOSTAL, CNDPGT, VENDEDOR FROM CLIENTES WHERE CODIGO = :C"),
                   {{"C", Customer}}));
        EXPECT_EQ(known.size(), 1u);
        if (known.size() != 1)
            return q;
        q.postalCode = known[0]["CODPOSTAL"].toString().trimmed();
        p.throughMenu(QStringLiteral("A - Elaboração de Orçamentos"), [&](FormDriver& form) {
            q.quote = startQuote(p, form);
            p.enter(form, QStringLiteral("Edit_CliNro"), QString());
            EXPECT_EQ(form.focused(), "Edit_Nome");
            p.enter(form, QStringLiteral("Edit_Nome"), q.name);
            p.enter(form, QStringLiteral("Edit_Morada1"), QStringLiteral("Rua do Sado, 7"));
            p.enter(form, QStringLiteral("Edit_Morada2"), QString());
            p.enter(form, QStringLiteral("Edit_CodPostal"), q.postalCode);
            p.enter(form, QStringLiteral("Edit_CndPgt"), QString::number(known[0]["CNDPGT"].toInt()));
            p.enter(form, QStringLiteral("Edit_VndNro"), QString::number(known[0]["VENDEDOR"].toInt()));
            typeQuote(p, form);
            EXPECT_EQ(p.scenario.messages().transcript(), NoMessages);
            Preview pages[3];
            q.price = closeQuote(p, form, pages);
            p.scenario.messages().clear();
            form.click(QStringLiteral("BitTerminar"));
            p.scenario.settle();
        });
        // Customer 0 on every row of the quote: no customer yet.
        const kv::db::NamedRows stored(
            p.rows(p.application(), QStringLiteral("SELECT SUBCODIGO, CLINRO, NOME FROM ORCMAS WHERE CODIGO = :N"),
                   {{"N", q.quote}}));
        EXPECT_EQ(stored.size(), 2u);
        for (std::size_t r = 0; r < stored.size(); ++r) {
            EXPECT_FALSE(stored[r]["CLINRO"].isNull());
            EXPECT_EQ(stored[r]["CLINRO"].toInt(), 0);
            EXPECT_EQ(stored[r]["NOME"].toString().trimmed(), q.name);
        }
        return q;
    }

    // "D - Aprovação de Orçamentos": the list finds the quote from its empty
    // customer limit, "&Aprovar" opens the approval, which is filled (5 at
    // the quoted price, ordered on the first working day, delivered in the
    // next year) and confirmed. The article form and its coding come first
    // when the quote has no article yet; `customers` plays the user's part
    // in the customer form that follows.
    void approveFromList(Plant& p, const NewCustomerQuote& q, bool codesArticle,
                         const std::function<void(FormDriver&)>& customers)
    {
        const QDate ordered = p.workingDay(p.state().WData);
        const QDate delivery = p.workingDay(QDate(p.state().WData.year() + 1, 3, 15));
        p.throughMenu(QStringLiteral("D - Aprovação de Orçamentos"), [&](FormDriver& list) {
            // The list opens from an empty customer limit: the quote is there.
            EXPECT_EQ(list.text(QStringLiteral("Edit_CliNro1")), "");
            list.focus(QStringLiteral("Edit_CliNro2"));
            list.enter();
            p.scenario.settle();
            const QStringList listed = list.gridColumn(QStringLiteral("DBGrid1"), 0);
            const int row = listed.indexOf(QString::number(q.quote));
            ASSERT_GE(row, 0) << "orçamento " << q.quote << " não listado: " << listed.join(',').toStdString();
            list.clickRow(QStringLiteral("DBGrid1"), row);
            p.scenario.settle();
            p.scenario.onDialog([&](FormDriver& approval) {
                approval.type(QStringLiteral("Edit_QtdAdjud"), QStringLiteral("5"));
                approval.type(QStringLiteral("Edit_PrecoAdjud"), QString::number(q.price));
                approval.focus(QStringLiteral("Edit_Serie"));
                p.scenario.settle();
                approval.type(QStringLiteral("Edit_DatEnc"), kv::text::date(ordered));
                approval.focus(QStringLiteral("Edit_PrzEnt1"));
                p.scenario.settle();
                approval.type(QStringLiteral("Edit_PrzEnt1"), kv::text::date(delivery));
                approval.type(QStringLiteral("Edit_QtdEnc1"), QStringLiteral("5"));
                approval.focus(QStringLiteral("Edit_PrzEnt2"));
                p.scenario.settle();
                EXPECT_EQ(p.scenario.messages().transcript(), NoMessages);
                if (codesArticle) {
                    // First the article of the new product, coded as before.
                    p.scenario.onDialog([&](FormDriver& article) {
                        article.enter(); // the code accepted, on to the designation
                        article.type(QStringLiteral("Edit_Familia"), QStringLiteral("CAIXAS CANELADO"));
                        p.scenario.messages().answer(true); // "GRAVAÇÃO DE ARTIGO !!! Confirma ?"
                        article.close();
                    });
                    p.scenario.onDialog([&](FormDriver& coding) {
                        typeArticleParts(coding);
                        coding.click(QStringLiteral("BitTerminar"));
                    });
                }
                p.scenario.onDialog([&](FormDriver& form) {
                    EXPECT_EQ(form.caption(), "Clientes");
                    customers(form);
                });
                approval.click(QStringLiteral("BotGravar"));
                p.scenario.settle();
            });
            list.click(QStringLiteral("BotAprova"));
            p.scenario.settle();
        });
    }

    // The branch of a quote for someone not yet a customer: the worksheet
    // takes a name and an address without a customer number; the approval
    // list finds the quote from its empty customer limit; the approval codes
    // the new product's article, then the customer form creates the
    // customer, filled from the quote; the order and the quote carry it.
    void newCustomerApproval(Plant& p)
    {
        const NewCustomerQuote q = quoteForNewCustomer(p);
        ASSERT_GT(q.quote, 0);
        const QString& name = q.name;
        const QString& postalCode = q.postalCode;
        const int quote = q.quote;
        int created = 0;
        QStringList filled;
        // A new customer, filled from the quote, given its short name and
        // taxpayer number and saved by the return to the list.
        approveFromList(p, q, true, [&](FormDriver& customers) {
            customers.click(QStringLiteral("BotInserir"));
            p.scenario.settle();
            created = customers.text(QStringLiteral("Edit_Codigo")).toInt();
            customers.focus(QStringLiteral("NOME"));
            p.scenario.settle();
            for (const char* column : {"NOME", "MORADA1", "CODPOSTAL"})
                filled << customers.text(QString::fromLatin1(column)).trimmed();
            customers.type(QStringLiteral("SIGLA"), QStringLiteral("ADEGANOVA"));
            customers.find<QTabWidget>(QStringLiteral("NB"))->setCurrentIndex(2);
            customers.type(QStringLiteral("NIF"), QStringLiteral("509876543"));
            customers.focus(QStringLiteral("DBGrid1"));
            p.scenario.settle();
            EXPECT_FALSE(customers.isOpen()) << p.transcript().toStdString();
        });
        EXPECT_EQ(filled, (QStringList{name, QStringLiteral("Rua do Sado, 7"), postalCode}));
        ASSERT_GT(created, 0);
        EXPECT_EQ(p.invoicing()
                      ->scalar(QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = :C"), {{"C", created}})
                      .toString()
                      .trimmed(),
                  name);
        const kv::db::NamedRows approved(p.rows(
            p.application(),
            QStringLiteral("SELECT CLINRO, NOSREF, APROVADO, ENCNRO FROM ORCMAS WHERE CODIGO = :N AND SUBCODIGO = 99"),
            {{"N", quote}}));
        ASSERT_EQ(approved.size(), 1u);
        EXPECT_EQ(approved[0]["APROVADO"].toString(), "S") << p.transcript().toStdString();
        EXPECT_EQ(approved[0]["CLINRO"].toInt(), created);
        const QString article = approved[0]["NOSREF"].toString().trimmed();
        EXPECT_FALSE(article.isEmpty());
        const kv::db::NamedRows order(p.rows(p.invoicing(),
                                             QStringLiteral("SELECT CLINRO, CLINOM FROM ENCCLIMAS WHERE ENCNRO = :E"),
                                             {{"E", approved[0]["ENCNRO"].toInt()}}));
        ASSERT_EQ(order.size(), 1u);
        EXPECT_EQ(order[0]["CLINRO"].toInt(), created);
        EXPECT_EQ(order[0]["CLINOM"].toString().trimmed(), name);
        EXPECT_EQ(p.invoicing()
                      ->scalar(QStringLiteral("SELECT COUNT(*) FROM ENCCLIDET WHERE ENCNRO = :E AND CLINRO = :C AND "
                                              "ARTIGO = :A"),
                               {{"E", approved[0]["ENCNRO"].toInt()}, {"C", created}, {"A", article}})
                      .toInt(),
                  1);
    }

    // The new product's technical sheet: the customer, the article coded at
    // the approval and the board it is printed on (the quote's board).
    void technicalSheet(Plant& p, Chain& chain)
    {
        chain.board =
            p.application()->scalar(QStringLiteral("SELECT ARTIGO FROM PAPEIS WHERE CODIGO = 6")).toString().trimmed();
        ASSERT_FALSE(chain.board.isEmpty());
        p.throughMenu(QStringLiteral("Q - Artigo / Mat.Prima p/ Cliente"), [&](FormDriver& form) {
            form.click(QStringLiteral("BotInserir"));
            p.scenario.settle();
            p.enter(form, QStringLiteral("Edit_Codigo"), QString::number(Customer));
            p.enter(form, QStringLiteral("Edit_Artigo"), chain.article);
            p.enter(form, QStringLiteral("Edit_MatPrm"), chain.board);
            EXPECT_EQ(p.scenario.messages().transcript(), NoMessages);
            EXPECT_EQ(form.focused(), "DBGrid1");
        });
        const kv::db::NamedRows sheet(p.rows(
            p.application(), QStringLiteral("SELECT MATPRIMA FROM PLN_FICTEC WHERE CLIENTE = :C AND ARTIGO = :A"),
            {{"C", Customer}, {"A", chain.article}}));
        ASSERT_EQ(sheet.size(), 1u);
        EXPECT_EQ(sheet[0]["MATPRIMA"].toString().trimmed(), chain.board);
    }

    // The order printed from the approval list: its number, the article and
    // the approved price.
    void orderPrint(Plant& p, Chain& chain)
    {
        p.throughMenu(QStringLiteral("D - Aprovação de Orçamentos"), [&](FormDriver& list) {
            list.focus(QStringLiteral("Edit_CliNro2"));
            list.enter();
            p.scenario.settle();
            const QStringList listed = list.gridColumn(QStringLiteral("DBGrid1"), 0);
            const int row = listed.indexOf(QString::number(chain.quote));
            ASSERT_GE(row, 0) << "orçamento aprovado " << chain.quote
                              << " não listado: " << listed.join(',').toStdString();
            list.clickRow(QStringLiteral("DBGrid1"), row);
            p.scenario.settle();
            // The list shows the quote approved, with its article, price and margin.
            const QStringList titles = list.gridTitles(QStringLiteral("DBGrid1"));
            const auto cell = [&](const char* title) {
                return list.gridCell(QStringLiteral("DBGrid1"), row, titles.indexOf(QString::fromUtf8(title)));
            };
            EXPECT_EQ(cell("Sit"), "S");
            EXPECT_EQ(cell("N/Referência"), chain.article);
            EXPECT_EQ(kv::text::parseNumber(cell("Prç. Aprov")), chain.approvedPrice);
            EXPECT_EQ(cell("%Marg."), kv::text::number(chain.quotedMargin, kv::text::PercentDecimals));
            Preview order;
            p.expectPreview(order);
            list.click(QStringLiteral("BitPrintEnc"));
            p.scenario.settle();
            EXPECT_EQ(order.caption, "Emissão de N/ Encomenda");
            EXPECT_TRUE(order.texts.contains(QString::number(chain.order))) << order.texts.join('|').toStdString();
            const QString all = order.texts.join('|');
            EXPECT_TRUE(all.contains(chain.article)) << all.toStdString();
            // The line as the approval wrote it: the article's measures, the
            // quantity of each delivery, the approved price.
            const QStringList lines = order.texts;
            const int first = lines.indexOf(chain.article);
            ASSERT_GE(first, 0);
            EXPECT_EQ(lines.mid(first, 10),
                      (QStringList{chain.article, Product, "250", "180", "340", kv::text::date(chain.delivery1), "3",
                                   "Mil", "0", kv::text::money(chain.approvedPrice, 2)}))
                << all.toStdString();
        });
    }

    // The production order generated from the order's lines: the quote's
    // article for its customer, delivered in the next year, for the whole
    // approved quantity.
    void generation(Plant& p, Chain& chain)
    {
        p.throughMenu(QStringLiteral("A -Geração Ordens de Fabrico"), [&](FormDriver& form) {
            EXPECT_EQ(p.scenario.messages().transcript(), NoMessages);
            p.scenario.messages().answer(true);
            form.click(QStringLiteral("BitIniciar"));
            p.scenario.settle();
            ASSERT_TRUE(form.isVisible(QStringLiteral("DBGrid2"))) << p.transcript().toStdString();
            EXPECT_GE(form.gridRowCount(QStringLiteral("DBGrid2")), 1);
            p.scenario.messages().clear();
            p.scenario.messages().answer(true);
            form.click(QStringLiteral("BitCriar"));
            p.scenario.settle();
            EXPECT_TRUE(p.scenario.messages().lastText().startsWith(QStringLiteral("Foram Criadas ")))
                << p.transcript().toStdString();
        });
        const kv::db::NamedRows orders(
            p.rows(p.application(),
                   QStringLiteral("SELECT ANO, SEMANA, ORDNRO, SUBORC, DETAIL, ARTIGO, CLINRO, "
                                  "QUANTIDADE, ORCNRO, DATAENT FROM ORDFABDET WHERE ENCNRO = :E AND SUBORC = 0 "
                                  "ORDER BY ANO, SEMANA, DETAIL"),
                   {{"E", chain.order}}));
        ASSERT_FALSE(orders.isEmpty()) << p.transcript().toStdString();
        double quantity = 0;
        for (std::size_t r = 0; r < orders.size(); ++r) {
            EXPECT_EQ(orders[r]["DATAENT"].toDateTime().date().year(), p.state().WData.year() + 1);
            EXPECT_EQ(orders[r]["ARTIGO"].toString().trimmed(), chain.article);
            EXPECT_EQ(orders[r]["CLINRO"].toInt(), Customer);
            EXPECT_EQ(orders[r]["ORCNRO"].toInt(), chain.quote);
            quantity += orders[r]["QUANTIDADE"].toDouble();
        }
        EXPECT_DOUBLE_EQ(quantity, chain.quantity);
        chain.productionOrder = orders[0]["ORDNRO"].toInt();
    }

    // The row of the production order of the journey in the consultation's list.
    static int orderRow(FormDriver& form, const Chain& chain)
    {
        const QStringList articles = form.gridColumn(QStringLiteral("DBGrid1"), 6);
        const QStringList subQuotes = form.gridColumn(QStringLiteral("DBGrid1"), 3);
        for (int row = 0; row < articles.size(); ++row)
            if (articles[row].trimmed() == chain.article && subQuotes.value(row).trimmed() == "0")
                return row;
        return -1;
    }

    // The consultation lists the new production order; "Alterar" opens its
    // filling, where the packing is filled and saved.
    void filling(Plant& p, Chain& chain)
    {
        p.throughMenu(QStringLiteral("B - Consulta Ordens de Fabrico"), [&](FormDriver& form) {
            p.enter(form, QStringLiteral("Edit_CliNro2"), QStringLiteral("99999999"));
            const int row = orderRow(form, chain);
            ASSERT_GE(row, 0) << form.gridColumn(QStringLiteral("DBGrid1"), 6).join(',').toStdString();
            form.clickRow(QStringLiteral("DBGrid1"), row);
            bool filled = false;
            p.scenario.onDialog([&](FormDriver& fill) {
                filled = true;
                EXPECT_EQ(fill.caption(), "Preenchimento O.F.");
                fill.type(QStringLiteral("Edit_MAQUETA"), QStringLiteral("Nova, aprovada pelo cliente"));
                fill.find<QTabWidget>(QStringLiteral("TabControl"))->setCurrentIndex(1);
                p.scenario.settle();
                // The order's two deliveries are one production order of the
                // whole quantity, in thousands; packed in boxes of 500.
                EXPECT_EQ(fill.text(QStringLiteral("Edit_QUANTFINAL")), "5");
                fill.type(QStringLiteral("Edit_QTDEXT1A"), QStringLiteral("10"));
                fill.type(QStringLiteral("Edit_QTDEXT1B"), QStringLiteral("500"));
                fill.type(QStringLiteral("Edit_OBSERV1"), QStringLiteral("Paletes de 500 caixas"));
                fill.click(QStringLiteral("BitBtn_Gravar"));
                p.scenario.settle();
                EXPECT_EQ(p.scenario.messages().transcript(), NoMessages);
                EXPECT_FALSE(fill.isOpen());
            });
            form.click(QStringLiteral("BotAlterar"));
            p.scenario.settle();
            EXPECT_TRUE(filled);
        });
        const kv::db::NamedRows filledRow(
            p.rows(p.application(),
                   QStringLiteral("SELECT MAQUETA, OBSERV1 FROM ORDFABDET WHERE ENCNRO = :E AND "
                                  "SUBORC = 0 ORDER BY ANO, SEMANA, DETAIL"),
                   {{"E", chain.order}}));
        ASSERT_FALSE(filledRow.isEmpty());
        EXPECT_EQ(filledRow[0]["MAQUETA"].toString(), "Nova, aprovada pelo cliente");
        EXPECT_EQ(filledRow[0]["OBSERV1"].toString(), "Paletes de 500 caixas");
    }

    // The shop-floor documents of the new production order: listed among the
    // orders not yet issued, previewed with the article and its measures,
    // and marked issued.
    void shopFloorDocuments(Plant& p, Chain& chain)
    {
        p.throughMenu(QStringLiteral("C - Emissão Ordens de Fabrico"), [&](FormDriver& form) {
            const QString until = kv::text::date(QDate(p.state().WData.year() + 1, 2, 28));
            for (const char* field : {"Edit_DatEnt2", "Edit_DatProd2"}) {
                form.type(QString::fromLatin1(field), until);
                form.tab();
                p.scenario.settle();
            }
            form.focus(QStringLiteral("Edit_ArtNro2"));
            form.tab();
            p.scenario.settle();
            const QStringList listed = form.gridColumn(QStringLiteral("DBGrid1"), 2);
            EXPECT_TRUE(listed.contains(QString::number(chain.productionOrder)))
                << listed.join(',').toStdString() << form.gridTitles(QStringLiteral("DBGrid1")).join('|').toStdString();
            Preview documents;
            p.expectPreview(documents);
            form.click(QStringLiteral("BitPreview"));
            p.scenario.settle();
            EXPECT_GT(documents.pages, 0);
            const QString all = documents.texts.join('|');
            EXPECT_TRUE(all.contains(chain.article)) << all.toStdString();
            // What the filling gave the shop floor: the packing and its instructions.
            EXPECT_TRUE(all.contains(QStringLiteral("|10| a |500| = |5.000|"))) << all.toStdString();
            EXPECT_TRUE(all.contains(QStringLiteral("Paletes de 500 caixas"))) << all.toStdString();
            // The order's figures: its measures and its two deliveries.
            EXPECT_TRUE(all.contains(QStringLiteral("MEDIDAS (CxLxA) : |250x180x340"))) << all.toStdString();
            EXPECT_TRUE(all.contains(QStringLiteral("QUANTIDADE TOTAL |5|PLANO DE ENTREGAS|QUANTIDADE|PRAZO ENT.|3|")
                                     + kv::text::date(chain.delivery1) + QStringLiteral("|2|")
                                     + kv::text::date(chain.delivery2)))
                << all.toStdString();
        });
        EXPECT_EQ(p.application()
                      ->scalar(QStringLiteral("SELECT COUNT(*) FROM ORDFABDET WHERE ENCNRO = :E AND IMPR <> 'S'"),
                               {{"E", chain.order}})
                      .toInt(),
                  0);
    }

    // The materials the production order plans to consume, by article.
    static QStringList plannedMaterials(Plant& p, const Chain& chain)
    {
        QStringList codes;
        for (const auto& row : p.rows(p.application(),
                                      QStringLiteral("SELECT DISTINCT ARTIGO FROM ORCCONSUMOS WHERE CODIGO = :N AND "
                                                     "ARTIGO IS NOT NULL ORDER BY ARTIGO"),
                                      {{"N", chain.productionOrder}})
                                   .rows)
            if (!row[0].toString().trimmed().isEmpty())
                codes << row[0].toString().trimmed();
        return codes;
    }

    static void clickTab(Plant& p, FormDriver& form, const char* notebook, int index)
    {
        QTabBar* bar = form.find<QTabWidget>(QString::fromLatin1(notebook))->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        p.scenario.settle();
    }

    // A click into one cell of a grid, as the mouse does.
    static void clickCell(Plant& p, FormDriver& form, const char* grid, int row, int column)
    {
        auto* view = form.find<QAbstractItemView>(QString::fromLatin1(grid));
        ASSERT_TRUE(view);
        const QModelIndex index = view->model()->index(row, column);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        p.scenario.settle();
    }

    // The requirements of the open orders: the new order's materials are
    // among the consumptions; the proposal makes a requisition, printed.
    void requirements(Plant& p, Chain& chain)
    {
        const QStringList materials = plannedMaterials(p, chain);
        EXPECT_FALSE(materials.isEmpty());
        const int before = p.invoicing()->scalar(QStringLiteral("SELECT COUNT(*) FROM FRNREQMAS")).toInt();
        double proposed = 0;
        int supplier = 0;
        // The open orders delivered up to the end of next February need the
        // board their planned consumption names: the new order's sheets among them.
        const QDate until(p.state().WData.year() + 1, 2, 28);
        const double newOrderBoard =
            p.application()
                ->scalar(QStringLiteral("SELECT SUM(CONSUMO) FROM ORCCONSUMOS WHERE CODIGO = :N AND ARTIGO = :A"),
                         {{"N", chain.productionOrder}, {"A", chain.board}})
                .toDouble();
        EXPECT_GT(newOrderBoard, 0);
        const double boardNeeded =
            p.application()
                ->scalar(QStringLiteral("SELECT SUM(CONSUMO) FROM ORCCONSUMOS WHERE ARTIGO = :A AND DATAENT < :D"),
                         {{"A", chain.board}, {"D", until.addDays(1).startOfDay()}})
                .toDouble();
        p.throughMenu(QStringLiteral("F - Cálculo de Necessidades"), [&](FormDriver& form) {
            form.type(QStringLiteral("Edit_DatEnt2"), kv::text::date(until));
            form.tab();
            p.scenario.settle();
            form.focus(QStringLiteral("Edit_ArtNro2"));
            form.tab();
            p.scenario.settle();
            form.click(QStringLiteral("BotBegin"));
            p.scenario.settle();
            EXPECT_EQ(p.scenario.messages().transcript(), NoMessages);
            const QStringList consumed = form.gridColumn(QStringLiteral("DBGridConsumos"), 0);
            for (const QString& material : materials)
                EXPECT_TRUE(consumed.contains(material))
                    << material.toStdString() << " em " << consumed.join(',').toStdString();
            const int board = consumed.indexOf(chain.board);
            ASSERT_GE(board, 0);
            EXPECT_DOUBLE_EQ(
                kv::text::parseNumber(form.gridCell(QStringLiteral("DBGridConsumos"), board, 3)).value_or(0),
                boardNeeded);
            clickTab(p, form, "PageProcessamento", 2);
            // The proposal of the board: what is missing, from its supplier.
            const int boardRow = form.gridColumn(QStringLiteral("DBGridArtgForn"), 0).indexOf(chain.board);
            ASSERT_GE(boardRow, 0) << form.gridColumn(QStringLiteral("DBGridArtgForn"), 0).join(',').toStdString();
            proposed = kv::text::parseNumber(form.gridCell(QStringLiteral("DBGridArtgForn"), boardRow, 2)).value_or(0);
            supplier = form.gridCell(QStringLiteral("DBGridArtgForn"), boardRow, 3).toInt();
            EXPECT_GT(proposed, 0);
            EXPECT_GT(supplier, 0);
            // The delivery asked for: the proposal offers the working date, the
            // user types a working day into its cell and confirms it with Return.
            auto* grid = form.find<QAbstractItemView>(QStringLiteral("DBGridArtgForn"));
            form.focus(QStringLiteral("DBGridArtgForn"));
            grid->setCurrentIndex(grid->model()->index(boardRow, 6));
            form.typeText(kv::text::date(chain.ordered));
            form.enter();
            p.scenario.settle();
            EXPECT_EQ(p.scenario.messages().transcript(), NoMessages);
            EXPECT_EQ(form.gridCell(QStringLiteral("DBGridArtgForn"), boardRow, 6), kv::text::date(chain.ordered));
            p.scenario.messages().answer(true); // "Deseja Imprimir ?"
            Preview requisition;
            p.expectPreview(requisition);
            form.click(QStringLiteral("BotProcessar"));
            p.scenario.settle();
            EXPECT_GT(requisition.pages, 0) << p.transcript().toStdString();
            EXPECT_TRUE(requisition.texts.join('|').contains(chain.board)) << requisition.texts.join('|').toStdString();
        });
        EXPECT_GT(p.invoicing()->scalar(QStringLiteral("SELECT COUNT(*) FROM FRNREQMAS")).toInt(), before);
        // The requisition asks the board's supplier for the quantity proposed.
        const kv::db::NamedRows requested(
            p.rows(p.invoicing(), QStringLiteral("SELECT FRNNRO, QUANTID FROM FRNREQDET WHERE ARTIGO = :A"),
                   {{"A", chain.board}}));
        ASSERT_EQ(requested.size(), 1u);
        EXPECT_EQ(requested[0]["FRNNRO"].toInt(), supplier);
        EXPECT_DOUBLE_EQ(requested[0]["QUANTID"].toDouble(), proposed);
    }

    // The closing with consumptions: the produced quantity typed and ticked,
    // the board's consumption typed in its grid and confirmed with Return,
    // the order confirmed; the stock movement is the typed one.
    void closing(Plant& p, Chain& chain)
    {
        const int movementsBefore = p.invoicing()->scalar(QStringLiteral("SELECT COUNT(*) FROM STKMOV")).toInt();
        const auto boardStock = [&p, &chain] {
            return p.invoicing()
                ->scalar(QStringLiteral("SELECT COALESCE(EXIQTD, 0) FROM ARTIGOSCLS WHERE CODIGO = :A"),
                         {{"A", chain.board}})
                .toDouble();
        };
        const double stockBefore = boardStock();
        QString material;
        p.throughMenu(QStringLiteral("2 - Fecho de O.F. ( registo de consumos )"), [&](FormDriver& form) {
            form.type(QStringLiteral("Edit_OfNro1"), QString::number(chain.productionOrder));
            form.focus(QStringLiteral("Edit_OfNro2"));
            form.type(QStringLiteral("Edit_OfNro2"), QString::number(chain.productionOrder));
            form.tab();
            p.scenario.settle();
            const QStringList orders = form.gridColumn(QStringLiteral("DbGrid1"), 0);
            const QStringList subQuotes = form.gridColumn(QStringLiteral("DbGrid1"), 1);
            int row = -1;
            for (int r = 0; r < orders.size(); ++r)
                if (orders[r] == QString::number(chain.productionOrder) && subQuotes.value(r) == "0")
                    row = r;
            ASSERT_GE(row, 0) << orders.join(',').toStdString();
            EXPECT_EQ(form.gridCell(QStringLiteral("DbGrid1"), row, 3), chain.article);
            EXPECT_EQ(form.gridCell(QStringLiteral("DbGrid1"), row, 8), "5");
            // The produced quantity, typed and confirmed with Return; the tick.
            clickCell(p, form, "DbGrid1", row, 9);
            form.typeText(QStringLiteral("5"));
            form.enter();
            p.scenario.settle();
            clickCell(p, form, "DbGrid1", row, 10);
            form.press(Qt::Key_Space);
            p.scenario.settle();
            EXPECT_EQ(form.gridCell(QStringLiteral("DbGrid1"), row, 9), "5");
            // The consumptions of the order: the board's typed, Return.
            form.focus(QStringLiteral("DbGrid1"));
            form.press(Qt::Key_F1);
            p.scenario.settle();
            ASSERT_GT(form.gridRowCount(QStringLiteral("DBGrid3")), 0);
            const int boardRow = form.gridColumn(QStringLiteral("DBGrid3"), 0).indexOf(chain.board);
            ASSERT_GE(boardRow, 0) << form.gridColumn(QStringLiteral("DBGrid3"), 0).join(',').toStdString();
            material = chain.board;
            clickCell(p, form, "DBGrid3", boardRow, 2);
            form.typeText(QStringLiteral("1300"));
            form.enter();
            p.scenario.settle();
            EXPECT_EQ(form.gridCell(QStringLiteral("DBGrid3"), boardRow, 2), "1300") << p.transcript().toStdString();
            // Back on the orders, "Confirmar" (Insert) posts the stock.
            form.focus(QStringLiteral("DbGrid1"));
            p.scenario.messages().answer(true); // "Geração de  Movimentos em Stock !!! Confirma ?"
            form.insert();
            p.scenario.settle();
            EXPECT_TRUE(p.scenario.messages().texts().contains(
                QStringLiteral("Geração de  Movimentos em Stock !!! Confirma ?")))
                << p.transcript().toStdString();
        });
        const kv::db::NamedRows order(
            p.rows(p.application(),
                   QStringLiteral("SELECT PRODUZ, QTDPROD FROM ORDFABDET WHERE ORDNRO = :N AND "
                                  "SUBORC = 0 AND ENCNRO = :E"),
                   {{"N", chain.productionOrder}, {"E", chain.order}}));
        ASSERT_FALSE(order.isEmpty());
        EXPECT_EQ(order[0]["PRODUZ"].toString(), "S");
        EXPECT_DOUBLE_EQ(order[0]["QTDPROD"].toDouble(), 5);
        // The stock posted: one issue of the typed consumption of the material.
        const kv::db::NamedRows movements(p.rows(
            p.invoicing(), QStringLiteral("SELECT ARTNRO, QUANTIDADE, ORDFAB, CLINRO FROM STKMOV WHERE ARTNRO = :A"),
            {{"A", material}}));
        EXPECT_EQ(p.invoicing()->scalar(QStringLiteral("SELECT COUNT(*) FROM STKMOV")).toInt(), movementsBefore + 1);
        ASSERT_EQ(movements.size(), 1u) << material.toStdString();
        EXPECT_DOUBLE_EQ(movements[0]["QUANTIDADE"].toDouble(), 1300);
        EXPECT_EQ(movements[0]["ORDFAB"].toInt(), chain.productionOrder);
        EXPECT_EQ(movements[0]["CLINRO"].toInt(), Customer);
        EXPECT_DOUBLE_EQ(p.application()
                             ->scalar(QStringLiteral("SELECT SUM(CONSUMIDO) FROM ORCCONSUMOS WHERE CODIGO = :N AND "
                                                     "ARTIGO = :A"),
                                      {{"N", chain.productionOrder}, {"A", material}})
                             .toDouble(),
                         1300);
        chain.material = material;
        // The board's stock is down by the consumption.
        chain.boardStock = boardStock();
        EXPECT_DOUBLE_EQ(chain.boardStock, stockBefore - 1300);
    }

    // Both maps previewed: the consumption forecast of the order's delivery
    // dates shows its materials; the customer's stock map shows the article.
    void maps(Plant& p, Chain& chain)
    {
        const QDate until(p.state().WData.year() + 1, 2, 28);
        const double boardPlanned =
            p.application()
                ->scalar(
                    QStringLiteral("SELECT SUM(CONSUMO) FROM ORCCONSUMOS WHERE ARTIGO = :A AND DATAENT >= :D1 "
                                   "AND DATAENT < :D2"),
                    {{"A", chain.board}, {"D1", p.state().WData.startOfDay()}, {"D2", until.addDays(1).startOfDay()}})
                .toDouble();
        p.throughMenu(QStringLiteral("E - Mapa de Previsão de Consumos"), [&](FormDriver& form) {
            form.type(QStringLiteral("Edit_DatEnt1"), kv::text::date(p.state().WData));
            form.tab();
            form.type(QStringLiteral("Edit_DatEnt2"), kv::text::date(until));
            form.tab();
            p.scenario.settle();
            Preview forecast;
            p.expectPreview(forecast);
            form.click(QStringLiteral("BitPreview"));
            p.scenario.settle();
            EXPECT_GT(forecast.pages, 0) << p.transcript().toStdString();
            // The board's line: the planned consumption of the deliveries in
            // the range, the new order's among them, and the stock the closing left.
            const int at = forecast.texts.indexOf(chain.board);
            ASSERT_GE(at, 0) << forecast.texts.join('|').toStdString();
            EXPECT_EQ(forecast.texts.mid(at + 3, 2),
                      (QStringList{kv::text::number(boardPlanned, 4), kv::text::number(chain.boardStock, 4)}))
                << forecast.texts.mid(at, 6).join('|').toStdString();
        });
        p.throughMenu(QStringLiteral("H - Mapa de Existências por Cliente"), [&](FormDriver& form) {
            const int row = form.gridColumn(QStringLiteral("DBGrid1"), 0).indexOf(QString::number(Customer));
            ASSERT_GE(row, 0) << form.gridColumn(QStringLiteral("DBGrid1"), 0).join(',').toStdString();
            form.clickRow(QStringLiteral("DBGrid1"), row);
            EXPECT_TRUE(form.gridColumn(QStringLiteral("DBGrid2"), 0).contains(chain.article))
                << form.gridColumn(QStringLiteral("DBGrid2"), 0).join(',').toStdString();
            Preview stock;
            p.expectPreview(stock);
            form.click(QStringLiteral("BitPreview"));
            p.scenario.settle();
            EXPECT_GT(stock.pages, 0) << p.transcript().toStdString();
            const int at = stock.texts.indexOf(chain.article);
            ASSERT_GE(at, 0) << stock.texts.join('|').toStdString();
            // Code, designation, finished stock, the board's stock, ordered, difference.
            EXPECT_EQ(stock.texts.value(at + 3), kv::text::number(chain.boardStock, 4))
                << stock.texts.mid(at, 6).join('|').toStdString();
        });
    }
};

TEST_P(Journey, QuoteToStockThroughTheMainWindow)
{
    KV_SKIP_WITHOUT(GetParam());
    Plant p(GetParam());
    ASSERT_TRUE(p.loggedIn());
    p.scenario.messages().clear();
    Chain chain;
    quoteFromScratch(p, chain);
    ASSERT_GT(chain.quote, 0);
    issueToCustomer(p, chain);
    consultation(p, chain);
    approval(p, chain);
    ASSERT_GT(chain.order, 0);
    orderPrint(p, chain);
    technicalSheet(p, chain);
    generation(p, chain);
    ASSERT_GT(chain.productionOrder, 0);
    filling(p, chain);
    shopFloorDocuments(p, chain);
    requirements(p, chain);
    closing(p, chain);
    maps(p, chain);
    newCustomerApproval(p);

    // The day ends: closing the main window ends the session without a word
    // and takes the user's login row with it.
    const QString user = p.state().WUtil;
    p.scenario.messages().clear();
    p.main.close();
    p.scenario.settle();
    EXPECT_EQ(p.scenario.messages().transcript(), NoMessages);
    EXPECT_EQ(p.scenario.applicationDatabase()
                  ->scalar(QStringLiteral("SELECT COUNT(*) FROM PARAMTMP WHERE UTIL = :U"), {{"U", user}})
                  .toInt(),
              0);
}

KV_ENGINE_SUITE(Journey);

// The customer form the approval opens for a quote without a customer,
// walked as its user does: "&Inserir", Return through the number proposed,
// then a click on a line of the list, the way the form saves. The save's
// checks refuse the new customer: the click goes nowhere, no other customer
// comes under the fields or gets what is typed next, and closed there the
// form hands nothing back and the approval stops with nothing written. The
// next approval saves the customer, once complete, and the order and the
// quote carry it alone.
class ApprovalCustomer : public Journey {};

TEST_P(ApprovalCustomer, ARefusedNewCustomerNeverTakesAnotherCustomersRow)
{
    KV_SKIP_WITHOUT(GetParam());
    Plant p(GetParam());
    ASSERT_TRUE(p.loggedIn());
    const NewCustomerQuote q = quoteForNewCustomer(p);
    ASSERT_GT(q.quote, 0);
    const QString customers = QStringLiteral("SELECT CODIGO, NOME, SIGLA, NIF, MORADA1 FROM CLIENTES ORDER BY CODIGO");
    const kv::db::QueryResult before = p.rows(p.invoicing(), customers);
    const auto orders = [&p] {
        return p.invoicing()->scalar(QStringLiteral("SELECT COUNT(*) FROM ENCCLIMAS")).toInt();
    };
    const int ordersBefore = orders();

    // Inserir, Return, a click on the first line: refused, and held.
    int created = 0;
    const auto insertAndClick = [&](FormDriver& form) {
        form.click(QStringLiteral("BotInserir"));
        p.scenario.settle();
        created = form.text(QStringLiteral("Edit_Codigo")).toInt();
        form.enter();
        p.scenario.settle();
        EXPECT_EQ(form.focused(), "NOME");
        p.scenario.messages().clear();
        form.clickRow(QStringLiteral("DBGrid1"), 0);
        EXPECT_EQ(p.scenario.messages().lastText(), "Sigla Inválida !!!");
        EXPECT_TRUE(form.isOpen());
        EXPECT_EQ(form.focused(), "SIGLA");
        EXPECT_EQ(form.text(QStringLiteral("Edit_Codigo")).toInt(), created);
        EXPECT_EQ(form.text(QStringLiteral("NOME")), q.name);
        EXPECT_EQ(form.text(QStringLiteral("MORADA1")), "Rua do Sado, 7");
        EXPECT_EQ(form.text(QStringLiteral("SIGLA")), "");
    };

    // Closed there, nothing is handed back: the approval stops, nothing written.
    approveFromList(p, q, true, [&](FormDriver& form) {
        insertAndClick(form);
        form.close();
    });
    EXPECT_EQ(p.scenario.messages().lastText(),
              "Aprovação de Orçamento não viável p/falta de codificação de Cliente!!!");
    EXPECT_EQ(p.rows(p.invoicing(), customers).rows, before.rows);
    EXPECT_EQ(orders(), ordersBefore);
    EXPECT_EQ(
        p.application()
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM ORCMAS WHERE CODIGO = :N AND CLINRO <> 0"), {{"N", q.quote}})
            .toInt(),
        0);

    // Again: the short name typed, Tab, a click on the new customer's own
    // line; the taxpayer number still missing refuses it; typed, it saves.
    approveFromList(p, q, false, [&](FormDriver& form) {
        insertAndClick(form);
        form.type(QStringLiteral("SIGLA"), QStringLiteral("ADEGANOVA"));
        form.tab();
        p.scenario.settle();
        p.scenario.messages().clear();
        form.clickRow(QStringLiteral("DBGrid1"), form.gridRowCount(QStringLiteral("DBGrid1")) - 1);
        EXPECT_EQ(p.scenario.messages().lastText(), "Nº Contribuinte Inválido !!!");
        EXPECT_EQ(form.text(QStringLiteral("NOME")), q.name);
        EXPECT_EQ(form.text(QStringLiteral("SIGLA")), "ADEGANOVA");
        form.type(QStringLiteral("NIF"), QStringLiteral("509876543"));
        form.focus(QStringLiteral("DBGrid1"));
        p.scenario.settle();
        EXPECT_FALSE(form.isOpen()) << p.transcript().toStdString();
    });
    ASSERT_GT(created, 0);
    // Every customer as it was, and the new one as typed.
    kv::db::QueryResult after = p.rows(p.invoicing(), customers);
    const kv::db::NamedRows added(p.rows(
        p.invoicing(), QStringLiteral("SELECT NOME, SIGLA, NIF FROM CLIENTES WHERE CODIGO = :C"), {{"C", created}}));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]["NOME"].toString().trimmed(), q.name);
    EXPECT_EQ(added[0]["SIGLA"].toString().trimmed(), "ADEGANOVA");
    EXPECT_EQ(added[0]["NIF"].toString().trimmed(), "509876543");
    after.rows.erase(std::remove_if(after.rows.begin(), after.rows.end(),
                                    [created](const auto& row) { return row.at(0).toInt() == created; }),
                     after.rows.end());
    EXPECT_EQ(after.rows, before.rows);
    // The order and every row of the quote carry the new customer.
    const QVariant orderNumber = p.application()->scalar(
        QStringLiteral("SELECT ENCNRO FROM ORCMAS WHERE CODIGO = :N AND SUBCODIGO = 99"), {{"N", q.quote}});
    const kv::db::NamedRows order(p.rows(
        p.invoicing(), QStringLiteral("SELECT CLINRO, CLINOM FROM ENCCLIMAS WHERE ENCNRO = :E"), {{"E", orderNumber}}));
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0]["CLINRO"].toInt(), created);
    EXPECT_EQ(order[0]["CLINOM"].toString().trimmed(), q.name);
    const kv::db::NamedRows quote(
        p.rows(p.application(), QStringLiteral("SELECT CLINRO, NOME FROM ORCMAS WHERE CODIGO = :N"), {{"N", q.quote}}));
    ASSERT_EQ(quote.size(), 2u);
    for (std::size_t r = 0; r < quote.size(); ++r) {
        EXPECT_EQ(quote[r]["CLINRO"].toInt(), created);
        EXPECT_EQ(quote[r]["NOME"].toString().trimmed(), q.name);
    }
}

KV_ENGINE_SUITE(ApprovalCustomer);

} // namespace
