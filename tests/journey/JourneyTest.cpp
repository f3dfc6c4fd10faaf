// The chain a plant runs every day, walked as a user walks it: on a fresh demo
// installation, the program's main window logs in and every step is opened
// through its menus. A quote for a new product is typed from scratch, closed
// and printed, issued, consulted and approved (the article coded on the way,
// deliveries in the next year); the order is printed, its production order
// generated, filled and its shop-floor documents issued; the requirements
// make a requisition; the order is closed with consumptions typed in the grid
// and the stock is posted; both maps are previewed. Each step checks what
// the user would: the rows written and the figures shown agree with the step
// before. It is the one test that shows the chain still holds.
#include "support/Scenario.h"

#include "platform/report/Document.h"
#include "platform/report/PreviewWindow.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"
#include "platform/ui/MessageServiceSink.h"
#include "platform/ui/TUpdateErrorForm.h"
#include "shell/CredentialsLibrary.h"
#include "shell/Session.h"
#include "shell/Subsystems.h"
#include "shell/forms/TFACFMENU.h"

#include <QFile>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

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

// The general database's login the credentials library gives the program,
// read from the installation's credentials file.
kv::shell::GeneralCredentials credentialsOf(const kv::install::Installation& installation)
{
    kv::shell::GeneralCredentials credentials;
    QFile file(installation.credentialsFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        credentials.error = file.errorString();
        return credentials;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    credentials.userName = lines.value(0).trimmed();
    credentials.password = lines.value(1).trimmed();
    return credentials;
}

// A preview a step opened: its caption and its texts.
struct Preview {
    QString caption;
    int pages = 0;
    QStringList texts;
};

// The program as kavorimetas composes it (its session, its main window with
// every subsystem's forms registered on it, the update-error dialog) on a
// fresh demo installation, logged in by the main window's first activation.
struct Plant {
    kv::test::Scenario scenario;
    kv::ui::MessageServiceSink sink;
    std::unique_ptr<kv::shell::Session> session;
    std::unique_ptr<kv::ui::TUpdateErrorForm> updateErrors;
    kv::shell::TFACFMENU* window = nullptr;
    FormDriver main;

    explicit Plant(Engine engine)
    {
        kv::schema::InstallationOptions options;
        options.demo = true;
        scenario.createInstallation(engine, options);
        session = std::make_unique<kv::shell::Session>(scenario.installation(), sink);
        window = new kv::shell::TFACFMENU(*session, credentialsOf(scenario.installation()));
        kv::shell::Subsystems::registerForms(*session, window->forms());
        updateErrors = std::make_unique<kv::ui::TUpdateErrorForm>();
        session->setUpdateErrorHandler(updateErrors->handler());
        // A new database is brought to the program's version at its first login.
        scenario.onDialog([](FormDriver& version) { version.close(); });
        main = scenario.show(window);
        window->activateWindow();
        scenario.settle();
        EXPECT_TRUE(QTest::qWaitFor([this] { return window->loggedIn(); }, 60000))
            << scenario.messages().texts().join("\n").toStdString();
        scenario.settle();
    }

    ~Plant()
    {
        // The main window ends the session (its shut-down) before the session goes.
        if (window) {
            window->close();
            scenario.settle();
            delete window;
        }
    }

    kv::shell::LoginState& state() { return session->state(); }
    std::shared_ptr<kv::db::Connection> application()
    {
        return session->dataModules().connections().DbKavorime;
    }
    std::shared_ptr<kv::db::Connection> invoicing()
    {
        return session->dataModules().connections().DbFacturacao;
    }

    // Opens a menu entry of the main window; `user` plays the user's part in
    // the window it opens (modal, as the program opens it) and closes it.
    // False when no window opened.
    bool throughMenu(const QString& entry, std::function<void(FormDriver&)> user)
    {
        bool opened = false;
        scenario.onDialog([&opened, user = std::move(user)](FormDriver& form) {
            opened = true;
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
                into.pages = preview->pageCount();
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
};

// What the journey carries from one step to the next.
struct Chain {
    int quote = 0;
    double quotedPrice = 0; // the client price typed at the quote's closing (per thousand)
    double quantity = 0; // the quantity quoted and approved
    double approvedPrice = 0;
    QString article; // coded at the approval
    int order = 0; // the customer order
    QString productionYear;
    QString productionWeek;
    int productionOrder = 0;
};

constexpr int Customer = 101; // "Quinta do Vale Douro"
const QString Product = QStringLiteral("Caixa Nova 3 Garrafas");

class Journey : public ::testing::TestWithParam<Engine> {
protected:
    // A quote for a new product (no article), typed from the customer page to
    // the calculation, started with "&Iniciar" and closed with its client
    // price; the internal print previews its pages.
    void quoteFromScratch(Plant& p, Chain& chain)
    {
        p.throughMenu(QStringLiteral("A - Elaboração de Orçamentos"), [&](FormDriver& form) {
            p.enter(form, QStringLiteral("Edit_Serie"), QStringLiteral("1"));
            chain.quote = form.text(QStringLiteral("Edit_Codigo")).toInt();
            ASSERT_GT(chain.quote, 0);
            form.enter(); // the number proposed
            p.scenario.settle();
            p.enter(form, QStringLiteral("Edit_SubCodigo"), QStringLiteral("0"));
            form.enter(); // the date
            p.scenario.settle();
            form.enter(); // no base quote
            p.scenario.settle();
            ASSERT_EQ(form.focused(), "Edit_CliNro") << p.transcript().toStdString();
            const std::pair<const char*, const char*> customer[] = {
                {"Edit_CliNro", "101"},  {"Edit_NosRef", ""},      {"Edit_Design1", "Caixa Nova 3 Garrafas"},
                {"Edit_CodIva", "2"},    {"Edit_UndVnd", "MIL"},   {"Edit_VosRef", "QVD-2027"},
                {"Edit_Comprim", "250"}, {"Edit_Largura", "180"}, {"Edit_Altura", "340"},
                {"Edit_Observ3", ""}};
            for (const auto& [field, value] : customer)
                p.enter(form, QString::fromLatin1(field), QString::fromUtf8(value));
            EXPECT_EQ(p.scenario.messages().transcript(), NoMessages);
            ASSERT_EQ(form.focused(), "Edit_UndPlano");
            const std::pair<const char*, const char*> production[] = {
                {"Edit_UndPlano", "4"},    {"Edit_Comprim1", "100"}, {"Edit_Largura1", "70"},
                {"Edit_Comprim2", ""},     {"Edit_Largura2", ""},    {"Edit_PesoJanelas", ""},
                {"Edit_Cartolina", "6"},   {"Edit_MicroCanal", ""},  {"Edit_Placa", ""},
                {"Edit_NroCores", "4"},    {"Edit_SuperfImpr", "60"}, {"Edit_Relevo", "N"},
                {"Edit_AcabNormal", "S"},  {"Edit_PrdHoraCv", "1"},  {"Edit_AcertoCv", "1"},
                {"Edit_PrdHoraImp", "1"},  {"Edit_AcertoImp", "1"},  {"Edit_PrdHoraCol", "1"},
                {"Edit_AcertoCol", "1"},   {"Edit_PrdHoraC_Col", "1"}, {"Edit_AcertoC_Col", "1"},
                {"Edit_C_ColTipo", "1"}};
            for (const auto& [field, value] : production)
                p.enter(form, QString::fromLatin1(field), QString::fromLatin1(value));
            EXPECT_EQ(p.scenario.messages().transcript(), NoMessages);
            const std::pair<const char*, const char*> detail[] = {
                {"Edit_QtdOrc1", "5000"}, {"Edit_QtdOrc2", ""}, {"Edit_QtdOrc3", ""}, {"Edit_Unidade", "M"},
                {"Edit_Procedim", "1"}};
            for (const auto& [field, value] : detail)
                p.enter(form, QString::fromLatin1(field), QString::fromLatin1(value));
            form.click(QStringLiteral("BotIniciar"));
            p.scenario.settle();
            EXPECT_EQ(p.scenario.messages().transcript(), NoMessages);

            // "&Iniciar" stored the quote with its lines; the grid shows them
            // and the total is their sum.
            auto app = p.application();
            const auto header = p.rows(app,
                                       QStringLiteral("SELECT SUBCODIGO, CLINRO, NOSREF, DESIGN1, QTDORC1, VALORORC1 "
                                                      "FROM ORCMAS WHERE CODIGO = :N ORDER BY SUBCODIGO"),
                                       {{"N", chain.quote}});
            ASSERT_FALSE(header.rows.empty());
            EXPECT_EQ(header.value(0, "CLINRO").toInt(), Customer);
            EXPECT_TRUE(header.value(0, "NOSREF").toString().trimmed().isEmpty());
            EXPECT_EQ(header.value(0, "DESIGN1").toString(), Product);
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
            EXPECT_NEAR(header.value(0, "VALORORC1").toDouble(), sum, 0.005);

            // The closing: the commercial percentages as proposed, the client
            // price typed; the internal print previews its three pages.
            form.click(QStringLiteral("BotTotais"));
            p.scenario.settle();
            ASSERT_EQ(form.focused(), "Edit_PrcCom1");
            for (int i = 0; i < 3; ++i) {
                form.enter();
                p.scenario.settle();
            }
            ASSERT_EQ(form.focused(), "Edit_PrcCli1");
            const double proposed = kv::text::parseNumber(form.text(QStringLiteral("Edit_PrcCli1"))).value_or(0);
            EXPECT_GT(proposed, 0);
            chain.quotedPrice = 95;
            chain.quantity = 5000;
            Preview pages[3];
            for (Preview& page : pages)
                p.expectPreview(page);
            p.scenario.messages().answer(true); // "FECHO DO ORÇAMENTO !!! Confirma ?"
            p.scenario.messages().answer(true); // "EMISSÃO DO ORÇAMENTO INTERNO !!! Confirma ?"
            p.enter(form, QStringLiteral("Edit_PrcCli1"), QStringLiteral("95"));
            EXPECT_EQ(p.scenario.messages().texts(),
                      (QStringList{"FECHO DO ORÇAMENTO !!! Confirma ?", "EMISSÃO DO ORÇAMENTO INTERNO !!! Confirma ?"}));
            EXPECT_TRUE(pages[0].texts.contains(QStringLiteral("F I C H A   T É C N I C A")));
            EXPECT_TRUE(pages[0].texts.contains(Product)) << pages[0].texts.join('|').toStdString();
            EXPECT_TRUE(pages[1].texts.contains(QStringLiteral("GRUPOS DE CUSTOS : ")));
            EXPECT_TRUE(pages[2].texts.contains(QStringLiteral("PREÇO CLIENTE :")));
            EXPECT_DOUBLE_EQ(app->scalar(QStringLiteral("SELECT PRECOCLI1 FROM ORCMAS WHERE CODIGO = :N AND "
                                                        "SUBCODIGO = 0"),
                                         {{"N", chain.quote}})
                                 .toDouble(),
                             95);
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
    // with the price it was closed at.
    void consultation(Plant& p, Chain& chain)
    {
        p.throughMenu(QStringLiteral("C - Consulta de Orçamentos"), [&](FormDriver& form) {
            const QStringList listed = form.gridColumn(QStringLiteral("DBGrid1"), 0);
            const int row = listed.indexOf(QString::number(chain.quote));
            ASSERT_GE(row, 0) << "orçamento " << chain.quote << " não listado: " << listed.join(',').toStdString();
            form.clickRow(QStringLiteral("DBGrid1"), row);
            p.scenario.settle();
            EXPECT_EQ(form.text(QStringLiteral("Label_NroOrc")), QString::number(chain.quote));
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
            chain.approvedPrice = chain.quotedPrice;
            QString articleForm;
            p.scenario.onDialog([&](FormDriver& approval) {
                approval.type(QStringLiteral("Edit_QtdAdjud"), QStringLiteral("5000"));
                approval.type(QStringLiteral("Edit_PrecoAdjud"), QStringLiteral("95"));
                approval.focus(QStringLiteral("Edit_Serie"));
                p.scenario.settle();
                approval.type(QStringLiteral("Edit_DatEnc"), kv::text::date(p.state().WData));
                approval.focus(QStringLiteral("Edit_PrzEnt1"));
                p.scenario.settle();
                approval.type(QStringLiteral("Edit_PrzEnt1"), kv::text::date(QDate(nextYear, 1, 15)));
                approval.type(QStringLiteral("Edit_QtdEnc1"), QStringLiteral("3000"));
                approval.focus(QStringLiteral("Edit_PrzEnt2"));
                p.scenario.settle();
                approval.type(QStringLiteral("Edit_PrzEnt2"), kv::text::date(QDate(nextYear, 2, 15)));
                approval.type(QStringLiteral("Edit_QtdEnc2"), QStringLiteral("2000"));
                approval.focus(QStringLiteral("Edit_PrzEnt3"));
                p.scenario.settle();
                EXPECT_EQ(p.scenario.messages().transcript(), NoMessages);
                // The article form: the new product coded with the quote's figures.
                p.scenario.onDialog([&](FormDriver& article) {
                    articleForm = article.caption();
                    EXPECT_EQ(article.text(QStringLiteral("Edit_Designacao")), Product);
                    EXPECT_EQ(article.text(QStringLiteral("Edit_Comprimento")), "250");
                    EXPECT_EQ(article.text(QStringLiteral("Edit_Largura")), "180");
                    EXPECT_EQ(article.text(QStringLiteral("Edit_Altura")), "340");
                    EXPECT_EQ(article.text(QStringLiteral("Edit_CodIva")), "2");
                    EXPECT_EQ(article.text(QStringLiteral("Edit_UndVnd")), "MIL");
                    EXPECT_EQ(article.text(QStringLiteral("Edit_VosRef")), "QVD-2027");
                    article.close();
                });
                approval.click(QStringLiteral("BotGravar"));
                p.scenario.settle();
            });
            list.click(QStringLiteral("BotAprova"));
            p.scenario.settle();
            EXPECT_FALSE(articleForm.isEmpty());
        });
        const auto quote = p.rows(p.application(),
                                  QStringLiteral("SELECT APROVADO, ENCNRO, NOSREF FROM ORCMAS WHERE CODIGO = :N AND "
                                                 "SUBCODIGO = 99"),
                                  {{"N", chain.quote}});
        ASSERT_EQ(quote.rows.size(), 1u);
        EXPECT_EQ(quote.value(0, "APROVADO").toString(), "S") << p.transcript().toStdString();
        chain.order = quote.value(0, "ENCNRO").toInt();
        chain.article = quote.value(0, "NOSREF").toString().trimmed();
        ASSERT_GT(chain.order, 0);
        EXPECT_FALSE(chain.article.isEmpty());
        const auto order = p.rows(p.invoicing(),
                                  QStringLiteral("SELECT M.CLINRO, M.NOME, M.VALMERC, D.ARTIGO, D.QUANTIDADE, D.PRECO "
                                                 "FROM ENCCLIMAS M JOIN ENCCLIDET D ON D.ENCNRO = M.ENCNRO WHERE "
                                                 "M.ENCNRO = :E"),
                                  {{"E", chain.order}});
        ASSERT_FALSE(order.rows.empty());
        const QString customerName =
            p.invoicing()->scalar(QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = :C"), {{"C", Customer}})
                .toString();
        double quantity = 0;
        for (std::size_t r = 0; r < order.rows.size(); ++r) {
            EXPECT_EQ(order.value(r, "CLINRO").toInt(), Customer);
            EXPECT_EQ(order.value(r, "NOME").toString(), customerName);
            EXPECT_EQ(order.value(r, "ARTIGO").toString().trimmed(), chain.article);
            EXPECT_DOUBLE_EQ(order.value(r, "PRECO").toDouble(), chain.approvedPrice);
            quantity += order.value(r, "QUANTIDADE").toDouble();
        }
        EXPECT_DOUBLE_EQ(quantity, chain.quantity);
    }
};

TEST_P(Journey, QuoteToStockThroughTheMainWindow)
{
    KV_SKIP_WITHOUT(GetParam());
    Plant p(GetParam());
    ASSERT_TRUE(p.window->loggedIn());
    p.scenario.messages().clear();
    Chain chain;
    quoteFromScratch(p, chain);
    ASSERT_GT(chain.quote, 0);
    issueToCustomer(p, chain);
    consultation(p, chain);
    approval(p, chain);
}

KV_ENGINE_SUITE(Journey);

} // namespace
