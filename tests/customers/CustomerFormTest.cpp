// The customer form opened by the quote approval, driven as a user would: a
// new customer pre-filled from the quote it is asked for and saved (or refused), a
// number already used, choosing an existing customer, the name search.
#include "customers/forms/CustomerForms.h"
#include "customers/forms/CustomerForm.h"
#include "platform/db/NamedRows.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/QtMessageService.h"
#include "shell/Session.h"
#include "shell/ShellDataModules.h"
#include "support/DatabaseLog.h"
#include "support/LayoutCheck.h"
#include "support/Scenario.h"
#include "support/ScriptedMessages.h"
#include "support/ServerAway.h"
#include "support/TableRows.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QScrollBar>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

using kv::test::Engine;
using kv::test::FormDriver;

namespace {

const QString Beep = QStringLiteral("<beep>");

struct Approval {
    explicit Approval(Engine engine) : session(scenario.login(engine))
    {
        kv::customers::registerCustomerForms(session, scenario.forms());
        inv = scenario.invoicingDatabase();
        kv::test::insertRows(*inv, "PARGER", {"ANO", "CONTABILIDADE", "CONTABAUTO", "TESOURARIA", "CUSTCLI1"},
                             {{session.state().WAno, "N", "N", "N", "Sector"}});
        kv::test::insertRows(*inv, "PAISES", {"PAIS", "SIGLA", "MERCADO", "TELCODPAIS"},
                             {{"PORTUGAL", "PT", "N", "351"}});
        kv::test::insertRows(*inv, "CODPOSTAL", {"CODPOSTAL", "LOCALIDADE", "PAIS", "REGIAO", "TELCODZONA"},
                             {{"4000-123", "PORTO", "PORTUGAL", "NORTE", "22"}});
        kv::test::insertRows(*inv, "VENDEDORES", {"CODIGO", "NOME"}, {{7, "Rui"}});
        kv::test::insertRows(*inv, "CNDPGT", {"CODIGO", "NRDIAS", "DESCRI"}, {{1, 30.0, "30 dias"}});
        kv::test::insertRows(*inv, "CLIENTES", {"CODIGO", "NOME", "NIF", "CODPOSTAL", "VENDEDOR", "SIGLA"},
                             {{10, "Zulmira Lda", "500100200", "4000-123", 7, "ZUL"},
                              {40, "Alfa SA", "500100300", "4000-123", 7, "ALFA"}});
        scenario.applicationDatabase()->exec(
            "INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, INSERIR, ALTERAR, "
            "ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) VALUES (:A, 'Ficheiros Base', 'Clientes', 1, "
            ":U, 'S', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'N')",
            {{"A", session.state().WModuloBase}, {"U", session.state().WUtil}});
        kv::db::Dataset& rights = session.dataModules().dataset("DTEMPRESAS.APLICACAODET");
        rights.close();
        rights.open();
    }
    ~Approval()
    {
        // Deleting a dialog deletes the popups it owns, which are windows too.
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

    int count(const QString& sql) { return inv->scalar(sql).toInt(); }
    // A column of a customer as stored.
    QString stored(int customer, const char* column)
    {
        return inv
            ->scalar(QStringLiteral("SELECT %1 FROM CLIENTES WHERE CODIGO = :C").arg(QString::fromLatin1(column)),
                     {{QStringLiteral("C"), customer}})
            .toString()
            .trimmed();
    }

    // The customer file as the approval opens it for a quote without a customer.
    FormDriver open() { return scenario.show(kv::customers::newCustomerForm(session.formContext(), request, nullptr)); }

    kv::test::Scenario scenario;
    kv::shell::Session& session;
    kv::customers::CustomerRequest request{
        kv::customers::QuotedCustomer{"Quinta Nova", "Rua Direita 1", {}, "4000-123", 1, 7}};
    std::shared_ptr<kv::db::Connection> inv;
};

// A click on a line or a title of the customer list, where the window system delivers it.
void clickList(FormDriver& form, int row, bool twice)
{
    auto* grid = form.find<kv::ui::DbGrid>("DBGrid1");
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (twice)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

void clickTitle(FormDriver& form, int column)
{
    QHeaderView* titles = form.find<kv::ui::DbGrid>("DBGrid1")->horizontalHeader();
    const QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2, titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

// The customer the form hands back: its number, 0 for none.
int handedBack(const FormDriver& form)
{
    const auto& chosen = qobject_cast<kv::customers::CustomerForm*>(form.window())->chosen();
    return chosen ? chosen->number : 0;
}

// The name handed back with it, which must be that customer's own.
QString handedBackName(const FormDriver& form)
{
    const auto& chosen = qobject_cast<kv::customers::CustomerForm*>(form.window())->chosen();
    return chosen ? chosen->name : QString();
}

class CustomerFormTest : public ::testing::TestWithParam<Engine> {};

TEST_P(CustomerFormTest, ANewCustomerFromTheQuoteRowIsSavedAndHandedBack)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 2);
    form.click("BotInserir");
    // The highest number plus one.
    EXPECT_EQ(form.text("Edit_Codigo"), "41");
    form.focus("NOME");
    EXPECT_EQ(form.text("NOME"), "Quinta Nova");
    EXPECT_EQ(form.text("MORADA1"), "Rua Direita 1");
    EXPECT_EQ(form.text("CODPOSTAL"), "4000-123");
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE = '41'"), 1);

    form.find<QTabWidget>("NB")->setCurrentIndex(2);
    form.type("NIF", "500100200"); // another customer's
    form.focus("SIGLA");
    EXPECT_EQ(a.scenario.messages().lastText(), "Já existe um Cliente c/ este Nº de Contribuinte : 10");
    a.scenario.messages().clear();

    // At the save the warning, then the checks in their order: the short name is missing.
    form.focus("DBGrid1");
    EXPECT_EQ(a.scenario.messages().transcript(),
              (QStringList{Beep, "Já existe um Cliente c/ este Nº de Contribuinte : 10", Beep, "Sigla Inválida !!!"}));
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(handedBack(form), 0);

    form.type("SIGLA", "QNOVA");
    a.scenario.messages().clear();
    form.focus("DBGrid1");
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(a.scenario.messages().transcript(),
              (QStringList{Beep, "Já existe um Cliente c/ este Nº de Contribuinte : 10"}));
    EXPECT_EQ(handedBack(form), 41);
    EXPECT_EQ(handedBackName(form), "Quinta Nova");
    const kv::db::NamedRows row(a.scenario.rows(a.inv, "SELECT * FROM CLIENTES WHERE CODIGO = 41"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0]["VENDEDOR"].toInt(), 7);
    EXPECT_EQ(row[0]["CNDPGT"].toInt(), 1);
    EXPECT_EQ(row[0]["PAIS"].toString().trimmed(), "PORTUGAL");
    EXPECT_EQ(row[0]["MERCADO"].toString().trimmed(), "N");
    EXPECT_EQ(row[0]["SIGLANIF"].toString().trimmed(), "PT");
    EXPECT_EQ(row[0]["CODPRC"].toString().trimmed(), "1");
    for (const char* flag : {"IMPPRC", "ISEIVA", "CONTENCIOSO", "IMPARTIGO"})
        EXPECT_EQ(row[0][flag].toString().trimmed(), "N") << flag;
    EXPECT_EQ(row[0]["GRP_FAC"].toInt(), 9);
    EXPECT_FALSE(row[0]["DATAABERTURA"].isNull());
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS"), 0);
}

TEST_P(CustomerFormTest, ANumberInUseReturnsToTheListAndHandsNothingBack)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    form.click("BotInserir");
    form.type("Edit_Codigo", "40");
    form.focus("NOME");
    EXPECT_EQ(a.scenario.messages().transcript(), (QStringList{Beep, "Cliente já foi aberto ..."}));
    a.scenario.settle();
    EXPECT_EQ(form.focused(), "DBGrid1");
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(handedBack(form), 0);
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM CLIENTES"), 2);
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS"), 0);
}

// "&Inserir" shows nothing of the customer on display, neither while the new
// number is typed nor once it is left; "&Cancelar" then comes back to that
// customer whole: its number, fields, displays and receivables.
TEST_P(CustomerFormTest, InsertThenCancelShowsOneCustomerAtATime)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    // The customer on display differs from the quote in salesman, postal
    // code and transport condition, and has receivables.
    a.inv->exec("UPDATE PARGER SET TESOURARIA = 'S'");
    kv::test::insertRows(*a.inv, "VENDEDORES", {"CODIGO", "NOME"}, {{8, "Ana"}});
    kv::test::insertRows(*a.inv, "CODPOSTAL", {"CODPOSTAL", "LOCALIDADE", "PAIS"}, {{"4470-000", "MAIA", "PORTUGAL"}});
    kv::test::insertRows(*a.inv, "FORMAS", {"FORMA", "DESIGNFORMA", "DESIGNLOCALIDADE"},
                         {{"F1", "Porte pago", "Armazém"}});
    kv::test::insertRows(*a.inv, "CLIVALCOB", {"CODIGO", "DEB0"}, {{10, 500.0}});
    a.inv->exec("UPDATE CLIENTES SET VENDEDOR = 8, CODPOSTAL = '4470-000', FORMA = 'F1' WHERE CODIGO = 10");
    FormDriver form = a.open();
    const auto shown = [&form] {
        QStringList texts;
        for (const char* name : {"Edit_Codigo", "NOME", "CODPOSTAL", "Localidade", "VENDEDOR", "VENDEDOR_NOME", "FORMA",
                                 "FORMA_DESIGNFORMA", "FORMA_DESIGNLOCALIDADE", "Figura1"})
            texts << form.text(QString::fromLatin1(name)).trimmed();
        return texts;
    };
    const QStringList customer10{"10",  "Zulmira Lda", "4470-000",   "MAIA",    "8",
                                 "Ana", "F1",          "Porte pago", "Armazém", "500,00 €"};
    ASSERT_EQ(shown(), customer10);

    form.click("BotInserir");
    a.scenario.settle();
    EXPECT_EQ(shown(), (QStringList{"41", "", "", "", "", "", "", "", "", "0.00"}));
    form.focus("NOME"); // the proposed number left: the row from the quote
    a.scenario.settle();
    EXPECT_EQ(shown(), (QStringList{"41", "Quinta Nova", "4000-123", "PORTO", "7", "Rui", "", "", "", "0.00"}));

    form.click("BotCancelar");
    a.scenario.settle();
    EXPECT_EQ(shown(), customer10);
    EXPECT_EQ(form.focused(), "DBGrid1");
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM CLIENTES"), 2);
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS"), 0);
    EXPECT_EQ(a.scenario.messages().transcript(), QStringList{});
}

// A new customer given up while the server is away, with an invoicing line
// typed under its number: once the server is back and the workstation goes
// on, the number is free and its line gone with the claim. Before, the line
// stayed, and the number's next customer found it as its own.
TEST(CustomerFormOutage, ANewCustomerGivenUpTakesItsLinesWithItsNumber)
{
    KV_SKIP_WITHOUT(Engine::Postgres);
    Approval a(Engine::Postgres);
    FormDriver form = a.open();
    form.click("BotInserir");
    a.scenario.settle();
    ASSERT_EQ(form.text("Edit_Codigo"), "41");
    form.focus("NOME");
    a.scenario.settle();
    ASSERT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE = '41'"), 1);
    kv::test::insertRows(*a.inv, "CLIFACAUTO", {"CODIGO", "DETAIL", "POSICAO", "ARTIGO", "DESIGN"},
                         {{41, 1, 1, "A1", "Linha do novo cliente"}});
    {
        kv::test::ServerAway away(*a.inv);
        form.click("BotCancelar");
        a.scenario.settle();
    }
    a.scenario.messages().clear();
    form.close();
    FormDriver again = a.open();
    again.click("BotInserir");
    a.scenario.settle();
    EXPECT_EQ(again.text("Edit_Codigo"), "41");
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM CLIFACAUTO WHERE CODIGO = 41"), 0);
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE = '41'"), 0);
}

TEST_P(CustomerFormTest, ANumberOutOfBoundsKeepsTheFocus)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    form.click("BotInserir");
    for (const char* typed : {"0", "1000000000", "abc"}) {
        a.scenario.messages().clear();
        form.type("Edit_Codigo", typed);
        form.focus("NOME");
        a.scenario.settle();
        EXPECT_EQ(form.focused(), "Edit_Codigo") << typed;
        EXPECT_EQ(a.scenario.messages().transcript(),
                  (QStringList{Beep, "Código de Cliente Inválido ... DIGITE DE [1] a [999999999]"}))
            << typed;
    }
    // Cancel drops the new customer and its claim.
    form.type("Edit_Codigo", "999999999");
    form.focus("NOME");
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS"), 1);
    form.click("BotCancelar");
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS"), 0);
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM CLIENTES"), 2);
    EXPECT_EQ(handedBack(form), 0);
    EXPECT_TRUE(form.isOpen());
}

// With the program's real message boxes, on a platform that gives the form
// no activation back when a box closes (no window manager): after the box of
// a refused number the number is checked again at the next Tab, the new
// customer is filled from the quote, and "Cancelar" gives the list's buttons
// back.
TEST_P(CustomerFormTest, AfterARealBoxOfARefusedNumberTheChecksAndButtonsGoOn)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    auto previous = kv::ui::MessageService::install(std::make_shared<kv::ui::QtMessageService>());
    auto* elsewhere = new QWidget;
    elsewhere->setObjectName(QStringLiteral("Elsewhere"));
    a.scenario.show(elsewhere);
    FormDriver form = a.open();
    form.window()->activateWindow();
    a.scenario.settle();
    form.click("BotInserir");
    a.scenario.settle();
    QString shown;
    a.scenario.onDialog([&](FormDriver& box) {
        shown = box.window()->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
        box.clickButton(QStringLiteral("OK"));
        elsewhere->activateWindow();
        QApplication::processEvents();
    });
    form.type("Edit_Codigo", "0");
    form.tab();
    a.scenario.settle();
    EXPECT_EQ(shown, "Código de Cliente Inválido ... DIGITE DE [1] a [999999999]");
    EXPECT_TRUE(form.window()->isActiveWindow());
    EXPECT_EQ(form.focused(), "Edit_Codigo");

    form.typeText(QStringLiteral("41"));
    form.tab();
    a.scenario.settle();
    EXPECT_EQ(form.focused(), "NOME");
    EXPECT_EQ(form.text("NOME"), "Quinta Nova");

    form.click("BotCancelar");
    a.scenario.settle();
    kv::ui::MessageService::install(previous);
    for (const char* button : {"BotInserir", "BotProcNum", "BotProcAlfa", "BotTerminar"})
        EXPECT_TRUE(form.isEnabled(QString::fromLatin1(button))) << button;
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS"), 0);
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM CLIENTES"), 2);
}

TEST_P(CustomerFormTest, AnInsertRefusedByTheDatabaseKeepsTheFormOpenAndHandsNothingBack)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    form.click("BotInserir");
    form.focus("NOME");
    form.type("SIGLA", "QNOVA");
    form.find<QTabWidget>("NB")->setCurrentIndex(2);
    form.type("NIF", "123456789");
    // Another program stores the number meanwhile, past the claim.
    kv::test::insertRows(*a.inv, "CLIENTES", {"CODIGO", "NOME"}, {{41, "Outro"}});
    a.scenario.onUpdateErrorAbort(QStringLiteral("já existe um registo com a mesma chave"));
    form.focus("DBGrid1");
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(handedBack(form), 0);
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM CLIENTES WHERE NOME = 'Quinta Nova'"), 0);
    // The row stays the one being inserted: a click on another customer
    // tries the save again and moves nothing.
    clickList(form, 0, false);
    a.scenario.settle();
    EXPECT_EQ(form.focused(), "NOME");
    EXPECT_EQ(form.text("Edit_Codigo"), "41");
    EXPECT_EQ(form.text("NOME"), "Quinta Nova");
    EXPECT_EQ(form.text("SIGLA"), "QNOVA");
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM CLIENTES WHERE NOME = 'Quinta Nova'"), 0);
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 10 AND SIGLA = 'ZUL'"), 1);
}

TEST_P(CustomerFormTest, ALookupLeftWithCancelChangesNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    kv::test::insertRows(*a.inv, "VENDEDORES", {"CODIGO", "NOME"}, {{8, "Sara"}});
    FormDriver form = a.open();
    form.find<QTabWidget>("NB")->setCurrentIndex(2);
    form.focus("VENDEDOR");
    a.scenario.onDialog([](FormDriver& lookup) {
        lookup.clickRow("Grid", 1);
        lookup.click("CancelBtn");
    });
    form.insert();
    EXPECT_EQ(form.text("VENDEDOR"), "7");
    a.scenario.onDialog([](FormDriver& lookup) {
        lookup.clickRow("Grid", 1);
        lookup.click("OKBtn");
    });
    form.insert();
    EXPECT_EQ(form.text("VENDEDOR"), "8");
    EXPECT_EQ(form.text("VENDEDOR_NOME"), "Sara");
}

// Manual accounts: "Procurar" (Insert) on an account lists the year's
// posting customer accounts by name; OK puts the one chosen into the
// customer's account, Cancel leaves it as it was.
TEST_P(CustomerFormTest, ManualModePicksAnAccountFromTheChart)
{
    KV_SKIP_WITHOUT(GetParam());
    const struct {
        const char* label;
        bool ok;
        const char* stored; // CONTA2 of customer 10 after the return to the list
    } cases[] = {{"chosen", true, "211000010"}, {"cancelled", false, "2119"}};
    for (const auto& c : cases) {
        Approval a(GetParam());
        a.inv->exec("UPDATE PARGER SET CONTABILIDADE = 'S', CONTABAUTO = 'N'");
        a.inv->exec("UPDATE CLIENTES SET CONTA2 = '2119' WHERE CODIGO = 10");
        kv::test::insertRows(*a.scenario.accountingDatabase(), "PLANOIDENT", {"ANO", "CONTA", "NOME", "TIPO"},
                             {{a.session.state().WAno, "21", "Clientes", "R"},
                              {a.session.state().WAno, "211000010", "Zulmira Lda", "L"},
                              {a.session.state().WAno, "211000040", "Alfa SA", "L"}});
        FormDriver form = a.open();
        ASSERT_EQ(form.gridCell("DBGrid1", 0, 0), "10") << c.label;
        auto* pages = form.find<QTabWidget>("NB");
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == QLatin1String("Contabilidade"))
                QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier,
                                  pages->tabBar()->tabRect(i).center());
        a.scenario.settle();
        EXPECT_FALSE(form.isVisible("BotConta2")) << c.label;
        form.focus("CONTA2");
        QStringList listed;
        a.scenario.onDialog([&](FormDriver& lookup) {
            listed = lookup.gridColumn("Grid", 1);
            lookup.clickRow("Grid", 1); // by name: Alfa SA, Zulmira Lda
            lookup.click(c.ok ? "OKBtn" : "CancelBtn");
        });
        form.insert();
        EXPECT_EQ(listed, (QStringList{"211000040", "211000010"})) << c.label;
        form.focus("DBGrid1");
        a.scenario.settle();
        EXPECT_EQ(a.inv->scalar("SELECT CONTA2 FROM CLIENTES WHERE CODIGO = 10").toString(),
                  QString::fromLatin1(c.stored))
            << c.label;
    }
}

// The list holds a window of the customers read at a time: walking it with
// the arrow keys, or taking the scroll bar to its end, goes on past the
// window's edge to the customers beyond, and back.
TEST_P(CustomerFormTest, TheListScrollsPastItsWindow)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    std::vector<QVariantList> rows;
    for (int code = 100; code < 400; ++code)
        rows.push_back({code, QStringLiteral("Cliente %1").arg(code), "4000-123", 7});
    kv::test::insertRows(*a.inv, "CLIENTES", {"CODIGO", "NOME", "CODPOSTAL", "VENDEDOR"}, rows);
    FormDriver form = a.open();
    form.focus("DBGrid1");
    // Codes 10, 40, then 100 to 399: 260 moves down stand on 358.
    for (int i = 0; i < 260; ++i)
        form.press(Qt::Key_Down);
    a.scenario.settle();
    EXPECT_EQ(form.text("Edit_Codigo"), "358");
    EXPECT_LE(form.gridRowCount("DBGrid1"), 220);
    for (int i = 0; i < 259; ++i)
        form.press(Qt::Key_Up);
    a.scenario.settle();
    EXPECT_EQ(form.text("Edit_Codigo"), "40");
    // The scroll bar taken to its end again reaches the last customer.
    auto* grid = form.find<kv::ui::DbGrid>("DBGrid1");
    for (int i = 0; i < 2; ++i) {
        grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        a.scenario.settle();
    }
    EXPECT_EQ(form.gridCell("DBGrid1", form.gridRowCount("DBGrid1") - 1, 0), "399");
    EXPECT_EQ(a.scenario.messages().transcript(), QStringList{});
}

// The approval gets an existing customer only by a double click and its
// confirmation: the focus leaving the list and coming back (an Enter too
// many, a message box closed) chooses nothing, nor does a customer changed
// and saved; the status bar says how to choose, and "&Terminar" hands
// nothing back.
TEST_P(CustomerFormTest, OnlyADoubleClickChoosesAnExistingCustomer)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    const QString hint = "Click 2x no Cliente para o seleccionar ... <Inserir> Novo Cliente";
    EXPECT_EQ(form.statusPanel(0), hint);
    form.focus("NOME");
    form.focus("DBGrid1");
    a.scenario.settle();
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(handedBack(form), 0);

    form.type("TELEFONE", "229 000 000");
    form.focus("DBGrid1");
    a.scenario.settle();
    EXPECT_EQ(a.scenario.rows(a.inv, "SELECT TELEFONE FROM CLIENTES WHERE CODIGO = 10")[0]["TELEFONE"].toString(),
              "229 000 000");
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(handedBack(form), 0);
    EXPECT_EQ(form.statusPanel(0), hint);
    EXPECT_EQ(a.scenario.messages().transcript(), QStringList{});

    form.click("BotTerminar");
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(handedBack(form), 0);
}

struct ChoiceCase {
    const char* label;
    bool yes;
    int handedBack;
    const char* name; // handed back with the number
};

class Choice : public ::testing::TestWithParam<std::tuple<ChoiceCase, Engine>> {};

TEST_P(Choice, ADoubleClickAsksForConfirmation)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Approval a(engine);
    FormDriver form = a.open();
    a.scenario.messages().answer(c.yes);
    clickList(form, 0, true);
    EXPECT_EQ(a.scenario.messages().texts(), (QStringList{"Confirma Cliente Zulmira Lda ?"}));
    EXPECT_EQ(handedBack(form), c.handedBack);
    EXPECT_EQ(handedBackName(form), QString::fromUtf8(c.name));
    EXPECT_EQ(form.isOpen(), !c.yes);
}

INSTANTIATE_TEST_SUITE_P(Choices, Choice,
                         ::testing::Combine(::testing::Values(ChoiceCase{"yes", true, 10, "Zulmira Lda"},
                                                              ChoiceCase{"no", false, 0, ""}),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<ChoiceCase>);

// A new customer whose save a check refuses stays the row being inserted
// whatever gesture on the list carried the save: the click, the double click
// and the title click that entered the list are refused with it. Nothing is
// written, no other customer comes under the fields (nor gets what is typed
// next), and once typed in full the new customer alone is stored and handed
// back.
struct RefusedSaveCase {
    const char* label;
    std::function<void(FormDriver&)> gesture;
};

class RefusedSave : public ::testing::TestWithParam<std::tuple<RefusedSaveCase, Engine>> {};

TEST_P(RefusedSave, KeepsTheNewCustomerWhereItIs)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Approval a(engine);
    FormDriver form = a.open();
    form.click("BotInserir");
    form.enter(); // the number proposed, the row filled from the quote
    a.scenario.settle();
    ASSERT_EQ(form.focused(), "NOME");
    a.scenario.messages().clear();

    c.gesture(form); // on customer 10's line ("Zulmira Lda")
    a.scenario.settle();
    EXPECT_TRUE(a.scenario.messages().texts().contains("Sigla Inválida !!!"))
        << a.scenario.messages().texts().join("; ").toStdString();
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(handedBack(form), 0);
    EXPECT_EQ(form.focused(), "SIGLA");
    EXPECT_EQ(form.text("Edit_Codigo"), "41");
    EXPECT_EQ(form.text("NOME"), "Quinta Nova");
    EXPECT_EQ(form.text("MORADA1"), "Rua Direita 1");
    EXPECT_EQ(form.text("SIGLA"), "");
    EXPECT_EQ(a.count("SELECT COUNT(*) FROM CLIENTES"), 2);

    form.type("SIGLA", "QNOVA");
    form.find<QTabWidget>("NB")->setCurrentIndex(2);
    form.type("NIF", "509999999");
    a.scenario.messages().clear();
    form.focus("DBGrid1");
    EXPECT_EQ(a.scenario.messages().transcript(), QStringList{});
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(handedBack(form), 41);
    EXPECT_EQ(handedBackName(form), "Quinta Nova");
    const kv::db::NamedRows rows(
        a.scenario.rows(a.inv, "SELECT CODIGO, NOME, SIGLA, NIF FROM CLIENTES ORDER BY CODIGO"));
    ASSERT_EQ(rows.size(), 3u);
    const auto row = [&rows](std::size_t r) {
        return QStringList{rows[r]["CODIGO"].toString(), rows[r]["NOME"].toString().trimmed(),
                           rows[r]["SIGLA"].toString().trimmed(), rows[r]["NIF"].toString().trimmed()};
    };
    EXPECT_EQ(row(0), (QStringList{"10", "Zulmira Lda", "ZUL", "500100200"}));
    EXPECT_EQ(row(1), (QStringList{"40", "Alfa SA", "ALFA", "500100300"}));
    EXPECT_EQ(row(2), (QStringList{"41", "Quinta Nova", "QNOVA", "509999999"}));
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, RefusedSave,
    ::testing::Combine(
        ::testing::Values(RefusedSaveCase{"click on another line", [](FormDriver& form) { clickList(form, 0, false); }},
                          RefusedSaveCase{"double click on another line",
                                          [](FormDriver& form) { clickList(form, 0, true); }},
                          RefusedSaveCase{"click on the name title", [](FormDriver& form) { clickTitle(form, 1); }}),
        ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<RefusedSaveCase>);

TEST_P(CustomerFormTest, TheNameSearchPositionsTheList)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    a.scenario.onDialog([](FormDriver& search) {
        EXPECT_EQ(search.caption(), "Localizar");
        EXPECT_EQ(search.text("Edit_NomeCli"), "%");
        search.type("Edit_NomeCli", "Zu%");
        search.click("BitSelect");
        EXPECT_EQ(search.gridRowCount("DBGrid1"), 1);
        search.close();
    });
    form.click("BotLocalizar");
    EXPECT_EQ(form.text("Edit_Codigo"), "10");
    EXPECT_EQ(form.text("NOME"), "Zulmira Lda");

    // Nothing found: the list stands on its first row.
    a.scenario.onDialog([](FormDriver& search) {
        search.type("Edit_NomeCli", "Nada%");
        search.click("BitSelect");
        EXPECT_EQ(search.gridRowCount("DBGrid1"), 0);
        search.close();
    });
    form.click("BotLocalizar");
    EXPECT_EQ(form.text("Edit_Codigo"), "10");
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 2);
}

TEST_P(CustomerFormTest, InvoicingLinesTypedOnTheirPageAreWrittenInPosition)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    FormDriver form = a.open();
    auto* notebook = form.find<QTabWidget>("NB");
    QTest::mouseClick(notebook->tabBar(), Qt::LeftButton, Qt::NoModifier, notebook->tabBar()->tabRect(6).center());
    QApplication::processEvents();
    for (int line = 1; line <= 2; ++line) {
        form.click("BotLinha1");
        form.type("EditFactNro", "1");
        form.focus("EditDesign");
        if (line == 2) {
            // The invoice's settings are taken over from its first line.
            EXPECT_EQ(form.text("EditPeriod"), "T");
            EXPECT_EQ(form.text("EditDia"), "5");
        }
        form.type("EditDesign", QStringLiteral("Avença %1").arg(line));
        form.type("EditPeriod", "T");
        form.type("EditDia", "5");
        form.type("EditDatIni", "01012024");
        form.type("EditDatFim", "31122024");
        form.focus("GridFactAuto");
    }
    EXPECT_TRUE(a.scenario.messages().transcript().isEmpty())
        << a.scenario.messages().transcript().join('|').toStdString();
    const kv::db::NamedRows rows(
        a.scenario.rows(a.inv, "SELECT DETAIL, POSICAO, DESIGN, PERIOD, DIA FROM CLIFACAUTO WHERE CODIGO = 10 "
                               "ORDER BY POSICAO"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["POSICAO"].toInt(), 1);
    EXPECT_EQ(rows[1]["POSICAO"].toInt(), 2);
    EXPECT_EQ(rows[1]["DESIGN"].toString().trimmed(), "Avença 2");
    EXPECT_EQ(form.gridRowCount("GridFactAuto"), 2);
}

// A line changed on the page after another workstation stored a price in it
// is refused, telling that price, and kept; cancelled and changed again, the
// line is read as stored and the change is written over it. Before, the
// change was written over the other workstation's price without a word.
TEST_P(CustomerFormTest, AnInvoicingLineChangedElsewhereIsToldAndKept)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    kv::test::insertRows(*a.inv, "CLIFACAUTO",
                         {"CODIGO", "DETAIL", "POSICAO", "ARTIGO", "DESIGN", "QUANTID", "PRECO", "PERIOD", "DIA",
                          "DATINICONTRACTO", "DATFIMCONTRACTO"},
                         {{10, 1, 1, "", "Avença", 0.0, 0.0, "T", 5, QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
                           QDateTime(QDate(2024, 12, 31), QTime(0, 0))}});
    FormDriver form = a.open();
    auto* notebook = form.find<QTabWidget>("NB");
    QTest::mouseClick(notebook->tabBar(), Qt::LeftButton, Qt::NoModifier, notebook->tabBar()->tabRect(6).center());
    QApplication::processEvents();
    const auto change = [&](const QString& designation) {
        form.click("BotLinha3");
        form.type("EditDesign", designation);
        form.focus("EditPeriod");
        form.focus("EditDatFim");
        form.focus("GridFactAuto");
    };
    form.focus("GridFactAuto");
    a.inv->exec("UPDATE CLIFACAUTO SET DIA = 20 WHERE CODIGO = 10");
    change("Avença anual");
    const QStringList said = a.scenario.messages().transcript();
    ASSERT_FALSE(said.filter("Gravado no outro posto : DIA 20").isEmpty()) << said.join('|').toStdString();
    EXPECT_EQ(a.inv->scalar("SELECT DIA FROM CLIFACAUTO WHERE CODIGO = 10").toInt(), 20);
    EXPECT_EQ(a.inv->scalar("SELECT DESIGN FROM CLIFACAUTO WHERE CODIGO = 10").toString().trimmed(), "Avença");

    form.click("BotLinha2");
    a.scenario.messages().clear();
    change("Avença anual");
    EXPECT_TRUE(a.scenario.messages().transcript().isEmpty())
        << a.scenario.messages().transcript().join('|').toStdString();
    EXPECT_EQ(a.inv->scalar("SELECT DESIGN FROM CLIFACAUTO WHERE CODIGO = 10").toString().trimmed(), "Avença anual");
    EXPECT_EQ(a.inv->scalar("SELECT DIA FROM CLIFACAUTO WHERE CODIGO = 10").toInt(), 20);
}

// A line is changed over the line as the page read it: a contract end
// another program stored with a time is no change made elsewhere, and the
// time stays with the day shown; a line deleted elsewhere is told in the
// words every rewrite of a row gone uses. Before, the line was rebuilt from
// the page's days and found "changed elsewhere" at every change, and the
// deleted line was told "O registo já não existe ...".
struct InvoicingLineReadCase {
    const char* label;
    QTime contractEndTime; // as another program stored it
    bool deletedElsewhere; // after the page read it
    const char* told; // null: written
};

class InvoicingLineAsRead : public ::testing::TestWithParam<std::tuple<InvoicingLineReadCase, Engine>> {};

TEST_P(InvoicingLineAsRead, IsChangedOverWhatThePageRead)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Approval a(engine);
    const QDateTime contractEnd(QDate(2024, 12, 31), c.contractEndTime);
    kv::test::insertRows(
        *a.inv, "CLIFACAUTO",
        {"CODIGO", "DETAIL", "POSICAO", "ARTIGO", "DESIGN", "QUANTID", "PRECO", "PERIOD", "DIA", "DATINICONTRACTO",
         "DATFIMCONTRACTO"},
        {{10, 1, 1, "", "Avença", 0.0, 0.0, "T", 5, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), contractEnd}});
    FormDriver form = a.open();
    auto* notebook = form.find<QTabWidget>("NB");
    QTest::mouseClick(notebook->tabBar(), Qt::LeftButton, Qt::NoModifier, notebook->tabBar()->tabRect(6).center());
    QApplication::processEvents();
    form.focus("GridFactAuto");
    form.click("BotLinha3");
    if (c.deletedElsewhere)
        a.inv->exec("DELETE FROM CLIFACAUTO WHERE CODIGO = 10");
    a.scenario.messages().clear();
    form.type("EditDesign", "Avença anual");
    form.focus("EditPeriod");
    form.focus("EditDatFim");
    form.focus("GridFactAuto");
    const QStringList said = a.scenario.messages().texts();
    if (c.told) {
        EXPECT_EQ(said, QStringList{QString::fromUtf8(c.told)});
        EXPECT_EQ(a.count("SELECT COUNT(*) FROM CLIFACAUTO WHERE CODIGO = 10"), 0);
        return;
    }
    EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
    const kv::db::NamedRows now(
        a.scenario.rows(a.inv, "SELECT DESIGN, DATFIMCONTRACTO FROM CLIFACAUTO WHERE CODIGO = 10"));
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0]["DESIGN"].toString().trimmed(), "Avença anual");
    EXPECT_EQ(now[0]["DATFIMCONTRACTO"].toDateTime(), contractEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvoicingLineAsRead,
    ::testing::Combine(::testing::Values(InvoicingLineReadCase{"contractEndAtMidnight", QTime(0, 0), false, nullptr},
                                         InvoicingLineReadCase{"contractEndWithATime", QTime(10, 30), false, nullptr},
                                         InvoicingLineReadCase{"deletedElsewhere", QTime(0, 0), true,
                                                               "O registo já não existe na base de dados como foi "
                                                               "lido: outro utilizador alterou-o ou eliminou-o."}),
                       ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<InvoicingLineReadCase>);

// Invoicing lines typed for a new customer that is then cancelled, or whose
// form is closed, go with it; another customer's lines stay.
TEST_P(CustomerFormTest, InvoicingLinesOfACancelledNewCustomerGoWithIt)
{
    KV_SKIP_WITHOUT(GetParam());
    for (const bool byClosing : {false, true}) {
        SCOPED_TRACE(byClosing ? "closed" : "cancelled");
        Approval a(GetParam());
        kv::test::insertRows(*a.inv, "CLIFACAUTO", {"CODIGO", "DETAIL", "POSICAO", "ARTIGO", "DESIGN", "PERIOD"},
                             {{10, 1, 1, "", "Avença de Zulmira", "M"}});
        FormDriver form = a.open();
        form.click("BotInserir");
        form.focus("NOME"); // the proposed number 41 left
        a.scenario.settle();
        auto* notebook = form.find<QTabWidget>("NB");
        QTest::mouseClick(notebook->tabBar(), Qt::LeftButton, Qt::NoModifier, notebook->tabBar()->tabRect(6).center());
        QApplication::processEvents();
        form.click("BotLinha1");
        form.type("EditFactNro", "1");
        form.focus("EditDesign");
        form.type("EditDesign", "Avença nova");
        form.type("EditPeriod", "M");
        form.type("EditDia", "5");
        form.type("EditDatIni", "01012024");
        form.type("EditDatFim", "31122024");
        form.focus("GridFactAuto");
        ASSERT_EQ(a.count("SELECT COUNT(*) FROM CLIFACAUTO WHERE CODIGO = 41"), 1);
        if (byClosing)
            form.close();
        else
            form.click("BotCancelar");
        a.scenario.settle();
        EXPECT_EQ(a.count("SELECT COUNT(*) FROM CLIFACAUTO WHERE CODIGO = 41"), 0);
        EXPECT_EQ(a.count("SELECT COUNT(*) FROM CLIFACAUTO WHERE CODIGO = 10"), 1);
        EXPECT_EQ(a.count("SELECT COUNT(*) FROM CONTACTOS WHERE ENTIDADE = 41"), 0);
        EXPECT_EQ(a.count("SELECT COUNT(*) FROM RESERVAS"), 0);
        EXPECT_EQ(a.count("SELECT COUNT(*) FROM CLIENTES"), 2);
        EXPECT_TRUE(a.scenario.messages().transcript().isEmpty())
            << a.scenario.messages().transcript().join('|').toStdString();
    }
}

// Clicks the tab of the notebook `NB` whose caption is `caption`, as the mouse does.
void clickPage(FormDriver& form, const QString& caption)
{
    auto* pages = form.find<QTabWidget>("NB");
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == caption) {
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, pages->tabBar()->tabRect(i).center());
            QApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no page " << caption.toStdString();
}

// The currencies are the accounting database's (CNTPMOEDA): opening the form
// and moving between customers read them there without a word, a currency
// of the working year is accepted, one of another year or unknown is refused
// with a beep and its reason, and keeps the focus as typed.
TEST_P(CustomerFormTest, TheCurrencyIsCheckedAgainstTheAccountingDatabasesYear)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    kv::test::insertRows(*a.scenario.accountingDatabase(), "CNTPMOEDA", {"ANO", "DESCRI", "CAMBEURO"},
                         {{a.session.state().WAno, "EUR", 1.0}, {"1999", "USD", 1.1}});
    a.inv->exec("UPDATE CLIENTES SET MOEDA = 'EUR'");
    FormDriver form = a.open();
    form.click("BotNavig/Next");
    EXPECT_EQ(form.text("Edit_Codigo"), "40");
    form.click("BotNavig/First");
    EXPECT_EQ(a.scenario.messages().transcript(), QStringList{});

    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {{"EUR", true}, {"USD", false}, {"XYZ", false}, {"", true}};
    for (const auto& c : cases) {
        a.scenario.messages().clear();
        form.find<QTabWidget>("NB")->setCurrentIndex(2);
        form.type("MOEDA", QString::fromLatin1(c.typed));
        form.focus("METEXPEDICAO");
        a.scenario.settle();
        EXPECT_EQ(form.focused(), c.accepted ? "METEXPEDICAO" : "MOEDA") << c.typed;
        EXPECT_EQ(form.text("MOEDA"), QString::fromLatin1(c.typed)) << c.typed;
        EXPECT_EQ(a.scenario.messages().transcript(),
                  (c.accepted ? QStringList{} : QStringList{Beep, "Moeda Inexistente !!!"}))
            << c.typed;
    }
}

// A code of another table refused as it is left stays as typed: the click on
// the list that would save refuses it again and stores nothing, and the
// customer keeps its own code. Emptied, the refused code passed that save and
// the customer was stored without it.
TEST_P(CustomerFormTest, ARefusedCodeIsNeverStored)
{
    KV_SKIP_WITHOUT(GetParam());
    const struct {
        const char* page;
        const char* column;
        const char* typed;
        const char* next; // where the focus is taken
        const char* message;
        const char* stored; // the customer's own code
    } cases[] = {
        {"Classificação", "RAMOACTIV", "XX", "CUSTOM1", "Ramo de Actividade Inexistente !!!", "IND"},
        {"Mercadorias", "MOEDA", "XYZ", "COMISSAOFIXA", "Moeda Inexistente !!!", "EUR"},
        {"Mercadorias", "METEXPEDICAO", "XX", "COMISSAOFIXA", "Método de Expedição Inexistente !!!", "CTT"},
        {"Mercadorias", "CODDES", "99", "COMISSAOFIXA", "Código de Desconto Inexistente !!!", "1"},
    };
    Approval a(GetParam());
    kv::test::insertRows(*a.inv, "RAMOACTIV", {"RAMOACTIV"}, {{"IND"}});
    kv::test::insertRows(*a.inv, "METEXPEDICAO", {"METEXPEDICAO"}, {{"CTT"}});
    kv::test::insertRows(*a.inv, "DESCMERC", {"CODIGO", "DESCRI"}, {{1, "Revenda"}});
    kv::test::insertRows(*a.scenario.accountingDatabase(), "CNTPMOEDA", {"ANO", "DESCRI", "CAMBEURO"},
                         {{a.session.state().WAno, "EUR", 1.0}});
    a.inv->exec("UPDATE CLIENTES SET RAMOACTIV = 'IND', MOEDA = 'EUR', METEXPEDICAO = 'CTT', CODDES = 1, "
                "DESFIX = NULL, CNDPGT = 1");
    FormDriver form = a.open();
    ASSERT_EQ(form.text("Edit_Codigo"), "10");
    for (const auto& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        clickPage(form, QString::fromUtf8(c.page));
        form.type(column, QString::fromLatin1(c.typed));
        form.focus(QString::fromLatin1(c.next));
        a.scenario.settle();
        EXPECT_EQ(form.focused(), column) << c.column;
        EXPECT_EQ(form.text(column), QString::fromLatin1(c.typed)) << c.column;
        a.scenario.messages().clear();
        clickList(form, 1, false);
        a.scenario.settle();
        EXPECT_EQ(form.focused(), column) << c.column;
        EXPECT_EQ(a.scenario.messages().transcript(), (QStringList{Beep, QString::fromUtf8(c.message)})) << c.column;
        EXPECT_EQ(a.count(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 10 AND %1 = '%2'")
                              .arg(column, QString::fromLatin1(c.stored))),
                  1)
            << c.column;
        form.type(column, QString::fromLatin1(c.stored));
        form.focus(QString::fromLatin1(c.next));
        a.scenario.settle();
    }
}

// A field refused as it is left says why besides the beep, and keeps the
// focus: a code of another table that is not there ("Vendedor" 99), a name
// or taxpayer number left empty. Before, each was refused by a beep alone.
TEST_P(CustomerFormTest, ARefusedFieldSaysWhy)
{
    KV_SKIP_WITHOUT(GetParam());
    const struct {
        const char* page; // empty: the header beside the pages
        const char* column;
        const char* typed;
        const char* next; // where the focus is taken
        const char* message;
        const char* corrected; // typed back, so the next case can leave it
    } cases[] = {
        {"Mercadorias", "VENDEDOR", "99", "AGENTE", "Vendedor Inválido !!!", "7"},
        {"Mercadorias", "AGENTE", "99", "COMISSAOFIXA", "Agente Inexistente !!!", "0"},
        {"Mercadorias", "CODDES", "99", "COMISSAOFIXA", "Código de Desconto Inexistente !!!", ""},
        {"Mercadorias", "FORMA", "XX", "COMISSAOFIXA", "Condição de Transporte Inexistente !!!", ""},
        {"Mercadorias", "METEXPEDICAO", "XX", "COMISSAOFIXA", "Método de Expedição Inexistente !!!", ""},
        {"Mercadorias", "MOEDA", "XYZ", "COMISSAOFIXA", "Moeda Inexistente !!!", ""},
        {"Mercadorias", "NIF", "", "COMISSAOFIXA", "Nº Contribuinte Inválido !!!", "500100200"},
        {"Tesouraria", "CNDPGT", "99", "EMPFACTORING", "Condição de Pagamento Inexistente !!!", "1"},
        {"Tesouraria", "CNDPGT", "", "EMPFACTORING", "Condição de Pagamento Inexistente !!!", "1"},
        {"Tesouraria", "BANCO", "99", "EMPFACTORING", "Banco Inexistente !!!", ""},
        {"Classificação", "RAMOACTIV", "XX", "CUSTOM1", "Ramo de Actividade Inexistente !!!", ""},
        {"", "NOME", "", "SIGLA", "Nome Inválido !!!", "Zulmira Lda"},
        {"", "CODPOSTAL", "9999-999", "MORADA1", "Código Postal Inexistente !!!", "4000-123"},
    };
    Approval a(GetParam());
    a.inv->exec("UPDATE CLIENTES SET CNDPGT = 1, AGENTE = 0, DESFIX = NULL");
    FormDriver form = a.open();
    ASSERT_EQ(form.text("Edit_Codigo"), "10");
    for (const auto& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        if (*c.page)
            clickPage(form, QString::fromUtf8(c.page));
        form.type(column, QString::fromLatin1(c.typed));
        a.scenario.messages().clear();
        form.focus(QString::fromLatin1(c.next));
        a.scenario.settle();
        EXPECT_EQ(form.focused(), column) << c.column << " " << c.typed;
        EXPECT_EQ(a.scenario.messages().transcript(), (QStringList{Beep, QString::fromUtf8(c.message)}))
            << c.column << " " << c.typed;
        form.type(column, QString::fromLatin1(c.corrected));
    }
    // Each corrected, the last leaves as a good postal code does: for the telephone.
    a.scenario.messages().clear();
    form.focus("MORADA2");
    a.scenario.settle();
    EXPECT_EQ(form.focused(), "TELEFONE");
    EXPECT_EQ(a.scenario.messages().transcript(), QStringList{});
}

// The header shows what the customer's row holds, market included, and a
// save stores that customer only: what showing another customer wrote into
// its row (its country, taken from its postal code) is not stored with it.
// The save itself stores the market of the customer's own country.
TEST_P(CustomerFormTest, ASaveStoresTheCustomerShownOnly)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    a.inv->exec("UPDATE CLIENTES SET MERCADO = 'C', PAIS = 'ESPANHA' WHERE CODIGO = 40");
    const auto stored = [&](const char* column) { return a.stored(40, column); };
    FormDriver form = a.open();
    form.click("BotNavig/Next");
    ASSERT_EQ(form.text("Edit_Codigo"), "40");
    EXPECT_EQ(form.text("MERCADO"), "C");
    form.click("BotNavig/First");
    ASSERT_EQ(form.text("Edit_Codigo"), "10");
    form.type("TELEFONE", "220000000");
    form.focus("DBGrid1");
    EXPECT_EQ(a.inv->scalar("SELECT TELEFONE FROM CLIENTES WHERE CODIGO = 10").toString().trimmed(), "220000000");
    EXPECT_EQ(stored("PAIS"), "ESPANHA");
    EXPECT_EQ(stored("MERCADO"), "C");

    // Customer 40 saved: its country's market, shown as stored.
    form.click("BotNavig/Next");
    ASSERT_EQ(form.text("Edit_Codigo"), "40");
    form.type("TELEFONE", "220000040");
    form.focus("DBGrid1");
    EXPECT_EQ(stored("PAIS"), "PORTUGAL");
    EXPECT_EQ(stored("MERCADO"), "N");
    EXPECT_EQ(form.text("MERCADO"), "N");
}

// A postal code passed with nothing typed leaves the customer as stored,
// though its table now gives other prefixes; a code changed takes them.
TEST_P(CustomerFormTest, APostalCodePassedUnchangedRewritesNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    kv::test::insertRows(*a.inv, "CODPOSTAL", {"CODPOSTAL", "LOCALIDADE", "PAIS", "REGIAO", "TELCODZONA"},
                         {{"4100-001", "PORTO", "PORTUGAL", "NORTE", "23"}});
    a.inv->exec("UPDATE CLIENTES SET TELCODZONA = '22', REGIAO = 'NORTE' WHERE CODIGO = 10");
    a.inv->exec("UPDATE CODPOSTAL SET TELCODZONA = '21', REGIAO = 'LITORAL' WHERE CODPOSTAL = '4000-123'");
    const auto stored = [&](const char* column) { return a.stored(10, column); };
    FormDriver form = a.open();
    form.click("BotNavig/First");
    ASSERT_EQ(form.text("Edit_Codigo"), "10");
    form.focus("CODPOSTAL");
    form.focus("TELEFONE");
    form.focus("DBGrid1");
    EXPECT_EQ(stored("TELCODZONA"), "22");
    EXPECT_EQ(stored("REGIAO"), "NORTE");

    form.type("CODPOSTAL", "4100-001");
    form.focus("TELEFONE");
    form.focus("DBGrid1");
    EXPECT_EQ(stored("TELCODZONA"), "23");
}

// A discount code its table lost is emptied as the customer is shown; left
// by a move in the list, the customer keeps it stored (its own save would
// refuse its country), whatever the next customer's save writes.
TEST_P(CustomerFormTest, WhatShowingACustomerChangedIsStoredByItsOwnSaveOnly)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    kv::test::insertRows(*a.inv, "CODPOSTAL", {"CODPOSTAL", "LOCALIDADE", "PAIS"},
                         {{"9999-999", "NENHURES", "ATLANTIDA"}});
    a.inv->exec("UPDATE CLIENTES SET CODDES = 5, CODPOSTAL = '9999-999' WHERE CODIGO = 10");
    FormDriver form = a.open();
    form.click("BotNavig/First");
    ASSERT_EQ(form.text("Edit_Codigo"), "10");
    EXPECT_EQ(form.text("CODDES"), "");
    clickList(form, 1, false);
    ASSERT_EQ(form.text("Edit_Codigo"), "40");
    form.type("TELEFONE", "220000040");
    form.focus("DBGrid1");
    EXPECT_EQ(a.inv->scalar("SELECT TELEFONE FROM CLIENTES WHERE CODIGO = 40").toString().trimmed(), "220000040");
    EXPECT_EQ(a.inv->scalar("SELECT CODDES FROM CLIENTES WHERE CODIGO = 10").toInt(), 5);
    clickList(form, 0, false);
    EXPECT_EQ(form.text("Edit_Codigo"), "10");
    EXPECT_EQ(form.text("CODDES"), "");
}

// The S/N flags: the price print and the VAT exemption take an upper-case
// "S" or "N" only (a lower-case letter is refused and keeps the focus); the
// reference print and the litigation flag turn what is typed to upper case.
TEST_P(CustomerFormTest, FlagsRefuseOrRaiseLowerCaseAsEachIsMarked)
{
    KV_SKIP_WITHOUT(GetParam());
    const struct {
        const char* column;
        const char* typed;
        const char* next; // the field the focus is taken to
        const char* shown; // the text the field holds afterwards
        QStringList messages;
    } cases[] = {
        {"IMPPRC", "s", "IMPARTIGO", "s", {Beep, "DIGITE [S] ou [N]"}},
        {"IMPPRC", "S", "IMPARTIGO", "S", {}},
        {"IMPARTIGO", "s", "IMPPRC", "S", {}},
        {"CONTENCIOSO", "s", "PLAFOND", "S", {}},
        {"ISEIVA", "n", "IMPARTIGO", "n", {Beep, "DIGITE [S] ou [N]"}},
    };
    Approval a(GetParam());
    a.inv->exec("UPDATE CLIENTES SET IMPPRC = 'N', ISEIVA = 'N', IMPARTIGO = 'N', CONTENCIOSO = 'N', CODPRC = '1', "
                "CNDPGT = 1");
    FormDriver form = a.open();
    for (const auto& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        clickPage(form, column == QLatin1String("CONTENCIOSO") ? QStringLiteral("Tesouraria")
                                                               : QStringLiteral("Mercadorias"));
        form.type(column, QString::fromLatin1(c.typed));
        a.scenario.messages().clear();
        form.focus(QString::fromLatin1(c.next));
        a.scenario.settle();
        const bool refused = !c.messages.isEmpty();
        EXPECT_EQ(form.focused(), refused ? column : QString::fromLatin1(c.next)) << c.column << c.typed;
        EXPECT_EQ(form.text(column), QString::fromLatin1(c.shown)) << c.column << c.typed;
        EXPECT_EQ(a.scenario.messages().transcript(), c.messages) << c.column << c.typed;
        if (refused)
            form.type(column, QStringLiteral("N")); // corrected, so the next case can leave it
    }
}

// The credit limits are amounts: each shown grouped to the cent, as every
// amount reads; one typed plain reads so once left, and is kept as typed.
TEST_P(CustomerFormTest, CreditLimitsReadAsAmounts)
{
    KV_SKIP_WITHOUT(GetParam());
    const struct {
        const char* column;
        const char* shown; // as the form opens on the customer
        const char* typed;
        const char* left; // once the field is left
        double kept;
    } cases[] = {
        {"PLAFOND", "50.000,00", "75000", "75.000,00", 75000},
        {"PLAFOND_FACT", "1.234,50", "1.250,5", "1.250,50", 1250.5},
        {"PLAFOND_OUT", "", "0", "0,00", 0},
        {"PLAFOND", "75.000,00", "1234567,89", "1.234.567,89", 1234567.89},
    };
    Approval a(GetParam());
    a.inv->exec("UPDATE CLIENTES SET PLAFOND = 50000, PLAFOND_FACT = 1234.5, PLAFOND_OUT = NULL WHERE CODIGO = 10");
    FormDriver form = a.open();
    ASSERT_EQ(form.gridCell("DBGrid1", 0, 0), "10");
    clickPage(form, QStringLiteral("Tesouraria"));
    kv::db::Dataset& customers = a.session.dataModules().dataset("DTFILES.CLIENTES");
    for (const auto& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        EXPECT_EQ(form.text(column), QString::fromUtf8(c.shown)) << c.column;
        form.type(column, QString::fromLatin1(c.typed));
        form.focus("DIAPAG");
        a.scenario.settle();
        EXPECT_EQ(form.focused(), "DIAPAG") << c.column;
        EXPECT_EQ(form.text(column), QString::fromUtf8(c.left)) << c.column;
        EXPECT_DOUBLE_EQ(customers.value(column).toDouble(), c.kept) << c.column;
    }
    EXPECT_TRUE(a.scenario.messages().transcript().isEmpty());
}

// A new customer opened from the quote: clicking the pages "Tesouraria" and
// "Contabilidade" shows them and saves nothing; the form stays open on the
// customer being typed, which is saved on the return to the list.
TEST_P(CustomerFormTest, AClickOnAPageOfANewCustomerOnlyShowsThePage)
{
    KV_SKIP_WITHOUT(GetParam());
    const struct {
        const char* label;
        const char* accounts; // PARGER.CONTABILIDADE, CONTABAUTO
        const char* automatic;
        const char* from; // the field the focus is in when the tab is clicked
    } cases[] = {{"noAccountsFromName", "N", "N", "NOME"},
                 {"noAccountsFromTaxpayer", "N", "N", "NIF"},
                 {"manualAccountsFromTaxpayer", "S", "N", "NIF"},
                 {"manualAccountsFromName", "S", "N", "NOME"}};
    for (const auto& c : cases) {
        Approval a(GetParam());
        a.inv->exec("UPDATE PARGER SET CONTABILIDADE = :C, CONTABAUTO = :A", {{"C", c.accounts}, {"A", c.automatic}});
        FormDriver form = a.open();
        form.click("BotInserir");
        form.focus("NOME");
        form.type("SIGLA", "QNOVA");
        if (QLatin1String(c.from) == QLatin1String("NIF")) {
            form.find<QTabWidget>("NB")->setCurrentIndex(2);
            form.type("NIF", "123456789");
        }
        form.focus(QString::fromLatin1(c.from));
        a.scenario.messages().clear();
        for (const char* page : {"Tesouraria", "Contabilidade", "Tesouraria"}) {
            clickPage(form, QString::fromLatin1(page));
            a.scenario.settle();
            ASSERT_TRUE(form.isOpen()) << c.label << " " << page;
            EXPECT_EQ(a.count("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 41"), 0) << c.label << " " << page;
            EXPECT_EQ(handedBack(form), 0) << c.label << " " << page;
            const bool accountsShown = QLatin1String(page) == QLatin1String("Contabilidade")
                                       && QLatin1String(c.accounts) == QLatin1String("S");
            EXPECT_EQ(form.find<QTabWidget>("NB")->currentIndex(),
                      QLatin1String(page) == QLatin1String("Tesouraria") ? 3 : (accountsShown ? 4 : 0))
                << c.label << " " << page;
            EXPECT_NE(form.focused(), "DBGrid1") << c.label << " " << page;
        }
        EXPECT_EQ(a.scenario.messages().transcript(), QStringList{}) << c.label;
        // The save stays where it is: the return to the list.
        form.find<QTabWidget>("NB")->setCurrentIndex(2);
        form.type("NIF", "123456789");
        form.focus("DBGrid1");
        EXPECT_FALSE(form.isOpen()) << c.label;
        EXPECT_EQ(handedBack(form), 41) << c.label;
        EXPECT_EQ(a.count("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 41"), 1) << c.label;
    }
}

// Going from page to page of the customer takes nothing from the list
// beside it: it kept losing two pixels of height at each change.
TEST_P(CustomerFormTest, ThePageChangesLeaveTheListItsHeight)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    // On the smallest screen served, where the form takes the screen's height.
    QDialog* opened = a.scenario.forms().create("Torcf032cli");
    kv::test::placeOn(opened, kv::test::screenOfSize(kv::test::smallScreen()));
    FormDriver form = a.scenario.show(opened);
    a.scenario.settle();
    auto* list = form.find<kv::ui::DbGrid>("DBGrid1");
    const int height = list->height();
    const QSize window = form.window()->size();
    for (const char* page : {"Classificação", "Mercadorias", "Tesouraria", "Informações", "Identificação",
                             "Classificação", "Identificação"}) {
        clickPage(form, QString::fromUtf8(page));
        a.scenario.settle();
        EXPECT_EQ(list->height(), height) << page;
    }
    auto* views = form.find<QTabWidget>("TBCons");
    for (int page = views->count() - 1; page >= 0; --page) {
        QTest::mouseClick(views->tabBar(), Qt::LeftButton, Qt::NoModifier, views->tabBar()->tabRect(page).center());
        a.scenario.settle();
        EXPECT_EQ(list->height(), height) << views->tabText(page).toStdString();
    }
    EXPECT_EQ(form.window()->size(), window);
}

// A database error while the form works (here a table the installation
// lost) reaches the user in the form's words, Portuguese and without the
// statement; the engine's text is in the log.
TEST_P(CustomerFormTest, ADatabaseErrorIsShownWithoutTheStatement)
{
    KV_SKIP_WITHOUT(GetParam());
    Approval a(GetParam());
    a.inv->exec("UPDATE CLIENTES SET FORMA = 'CIF'");
    a.inv->exec("DROP TABLE FORMAS");
    kv::test::DatabaseLog log;
    FormDriver form = a.open();
    const QStringList shown = a.scenario.messages().texts();
    ASSERT_FALSE(shown.isEmpty());
    for (const QString& text : shown) {
        EXPECT_TRUE(text.startsWith(QStringLiteral("A instrução não pôde ser executada na base de dados «")))
            << text.toStdString();
        for (const char* hidden : {"SELECT", "FORMAS", "no such table", "does not exist"})
            EXPECT_FALSE(text.contains(QLatin1String(hidden), Qt::CaseInsensitive)) << text.toStdString();
    }
    EXPECT_TRUE(log.contains(QStringLiteral("FORMAS"))) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(form.isOpen());
}

KV_ENGINE_SUITE(CustomerFormTest);

} // namespace
