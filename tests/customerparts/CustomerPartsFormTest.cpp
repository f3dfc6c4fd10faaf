#include "customers/forms/CustomerForms.h"
#include "customers/forms/CustomerForm.h"
#include "platform/db/Dataset.h"
#include "platform/db/NamedRows.h"
#include "platform/text/NumberText.h"
#include "shell/Session.h"
#include "shell/ShellDataModules.h"
#include "support/RefusedWrites.h"
#include "support/Scenario.h"
#include "support/ScriptedMessages.h"
#include "support/TableRows.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

using kv::customers::CustomerForm;
using kv::test::Engine;
using kv::test::FormDriver;

namespace {

// A company linked to its accounting in automatic mode, with treasury, and a
// notes folder; customer 10 has contacts and receivables.
struct Company {
    explicit Company(Engine engine) : session(scenario.login(engine))
    {
        kv::customers::registerCustomerForms(session, scenario.forms());
        inv = scenario.invoicingDatabase();
        notes = scenario.tempPath("informacoes");
        QDir().mkpath(notes);
        const QString year = session.state().WAno;
        kv::test::insertRows(*inv, "PARGER", {"ANO", "CONTABILIDADE", "CONTABAUTO", "TESOURARIA", "PATHINFCLIENTES"},
                             {{year, "S", "S", "S", notes}});
        kv::test::insertRows(*inv, "PAISES", {"PAIS", "SIGLA", "MERCADO", "CLICONTA1", "CLIDIG1", "CLIOPEN1"},
                             {{"PORTUGAL", "PT", "N", "211", 6, "S"}});
        kv::test::insertRows(*inv, "CODPOSTAL", {"CODPOSTAL", "LOCALIDADE", "PAIS"},
                             {{"4000-123", "PORTO", "PORTUGAL"}});
        kv::test::insertRows(*inv, "VENDEDORES", {"CODIGO", "NOME"}, {{7, "Rui"}});
        kv::test::insertRows(*inv, "CNDPGT", {"CODIGO", "NRDIAS", "DESCRI"}, {{1, 30.0, "30 dias"}});
        kv::test::insertRows(*inv, "CLIENTES", {"CODIGO", "NOME", "NIF", "CODPOSTAL", "SIGLA", "CONTA1"},
                             {{10, "Zulmira Lda", "500100200", "4000-123", "ZUL", ""}});
        kv::test::insertRows(*inv, "CONTACTOS", {"TIPOENT", "ENTIDADE", "DESCRICAO", "CONTACTO", "EMAIL"},
                             {{"C", 10, "Comercial", "Ana", "ana@exemplo.pt"}});
        kv::test::insertRows(*inv, "CLIVALCOB", {"CODIGO", "DEB0", "DEB30", "TITULOS"}, {{10, 10.0, 5.0, 7.0}});
        kv::test::insertRows(*scenario.accountingDatabase(), "PLANOIDENT", {"ANO", "CONTA", "NOME", "TIPO", "GRAU"},
                             {{year, "211", "Clientes c/c", "I", 2}});
        scenario.applicationDatabase()->exec(
            "INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, INSERIR, ALTERAR, "
            "ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) VALUES (:A, 'Ficheiros Base', 'Clientes', 1, "
            ":U, 'S', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'N')",
            {{"A", session.state().WModuloBase}, {"U", session.state().WUtil}});
        kv::db::Dataset& rights = session.dataModules().dataset("DTEMPRESAS.APLICACAODET");
        rights.close();
        rights.open();
    }
    ~Company()
    {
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

    QVariant value(const QString& sql) { return inv->scalar(sql); }

    // The customer file as the approval opens it for a quote without a customer.
    FormDriver open() { return scenario.show(kv::customers::newCustomerForm(session.formContext(), request, nullptr)); }

    kv::test::Scenario scenario;
    kv::shell::Session& session;
    kv::customers::CustomerRequest request{
        kv::customers::QuotedCustomer{"Nova Embalagem", "Rua Direita 1", {}, "4000-123", 1, 7}};
    std::shared_ptr<kv::db::Connection> inv;
    QString notes;
};

class CustomerParts : public ::testing::TestWithParam<Engine> {};

TEST_P(CustomerParts, DisplayShowsContactsAndViews)
{
    KV_SKIP_WITHOUT(GetParam());
    Company c(GetParam());
    FormDriver form = c.open();
    EXPECT_EQ(form.text("Edit_ComContacto"), "Ana");
    EXPECT_EQ(form.text("Edit_GerContacto"), "");
    EXPECT_EQ(form.text("Figura1"), kv::text::money(10, 2));
    EXPECT_EQ(form.text("Figura9"), kv::text::money(15, 2)); // bills not counted
    auto* views = form.find<QTabWidget>("TBCons");
    const auto turnTo = [&](int page) {
        views->setCurrentIndex(page);
        c.scenario.settle();
    };
    turnTo(0);
    EXPECT_TRUE(form.isVisible("ChartCorrente"));
    EXPECT_FALSE(form.isVisible("Label_SemContaCorrente"));

    // A new customer has nothing yet: its empty chart says so, as its lists.
    form.click("BotInserir");
    turnTo(0);
    EXPECT_EQ(form.text("Figura1"), "0.00");
    EXPECT_TRUE(form.isVisible("ChartCorrente"));
    EXPECT_TRUE(form.isVisible("Label_SemContaCorrente"));
    turnTo(3);
    EXPECT_TRUE(form.gridPaintsBelowRows("GridVendMes"));
    if (const QString pictures = qEnvironmentVariable("KV_SCREENS_DIR"); !pictures.isEmpty()) {
        turnTo(0);
        form.screenshot(pictures + QStringLiteral("/Torcf032cli-cliente-novo.png"));
    }

    // Given up: customer 10's figures again, with no line over them.
    form.click("BotCancelar");
    turnTo(0);
    EXPECT_EQ(form.text("Figura1"), kv::text::money(10, 2));
    EXPECT_FALSE(form.isVisible("Label_SemContaCorrente"));
}

TEST_P(CustomerParts, NewCustomerGetsContactsAndAccountsWithItsRow)
{
    KV_SKIP_WITHOUT(GetParam());
    Company c(GetParam());
    FormDriver form = c.open();
    form.click("BotInserir");
    EXPECT_EQ(form.text("Edit_Codigo"), "11");
    form.focus("NOME");
    // Nothing of the new customer is written before its save.
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM CONTACTOS WHERE TIPOENT = 'C' AND ENTIDADE = 11").toInt(), 0);
    form.type("SIGLA", "NOVA");
    form.type("Edit_GerContacto", "Gestor com um nome muito comprido de mais para a coluna");
    form.type("Edit_GerTelefone", "2212345678901");
    form.find<QTabWidget>("NB")->setCurrentIndex(CustomerForm::Goods);
    form.type("NIF", "500100300");
    form.focus("SIGLA");
    form.focus("DBGrid1");
    ASSERT_FALSE(form.isOpen()) << c.scenario.messages().transcript().join(" | ").toStdString();
    ASSERT_TRUE(qobject_cast<CustomerForm*>(form.window())->chosen());
    EXPECT_EQ(qobject_cast<CustomerForm*>(form.window())->chosen()->number, 11);
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM CONTACTOS WHERE TIPOENT = 'C' AND ENTIDADE = 11").toInt(), 6);
    EXPECT_EQ(c.value("SELECT CONTACTO FROM CONTACTOS WHERE ENTIDADE = 11 AND DESCRICAO = 'Gerencia'").toString(),
              QStringLiteral("Gestor com um nome muito comprido de mais para a coluna").left(40));
    EXPECT_EQ(c.value("SELECT TELEFONE FROM CONTACTOS WHERE ENTIDADE = 11 AND DESCRICAO = 'Gerencia'").toString(),
              "221234567");
    // The automatic account opened at the save and stored in the row.
    EXPECT_EQ(c.value("SELECT CONTA1 FROM CLIENTES WHERE CODIGO = 11").toString(), "211000011");
    EXPECT_EQ(
        c.scenario.accountingDatabase()->scalar("SELECT NOME FROM PLANOIDENT WHERE CONTA = '211000011'").toString(),
        "Nova Embalagem");
}

// A new customer's account is written with the customer's save, not as its
// page opens: one given up on "Cancelar" after the page leaves no account,
// and the next new customer, given the same number, gets the account with
// its own name and taxpayer number (and its recap) as saved. Before, the
// page wrote the account at once, under the name typed then and without the
// taxpayer number typed afterwards, and the next customer was tied to it.
TEST_P(CustomerParts, ANewCustomersAccountIsWrittenWithItsSave)
{
    KV_SKIP_WITHOUT(GetParam());
    Company c(GetParam());
    const auto chart = [&](const char* column) {
        return c.scenario.accountingDatabase()
            ->scalar(
                QStringLiteral("SELECT %1 FROM PLANOIDENT WHERE CONTA = '211000011'").arg(QString::fromLatin1(column)))
            .toString();
    };
    const auto charted = [&] {
        return c.scenario.accountingDatabase()
            ->scalar("SELECT COUNT(*) FROM PLANOIDENT WHERE CONTA = '211000011'")
            .toInt();
    };
    FormDriver form = c.open();
    auto* customer = qobject_cast<CustomerForm*>(form.window());
    form.click("BotInserir");
    form.focus("NOME");
    form.type("NOME", "Quiosque Ria Azul, Lda");
    form.focus("SIGLA");
    customer->showPage(CustomerForm::Accounts);
    EXPECT_EQ(form.text("CONTA1"), "211000011");
    EXPECT_EQ(charted(), 0);
    form.click("BotCancelar");
    EXPECT_EQ(charted(), 0);

    form.click("BotInserir");
    EXPECT_EQ(form.text("Edit_Codigo"), "11");
    form.focus("NOME");
    form.type("NOME", "Papelaria Outro Nome, Lda");
    form.type("SIGLA", "PAPEL");
    customer->showPage(CustomerForm::Accounts);
    EXPECT_EQ(charted(), 0);
    customer->showPage(CustomerForm::Goods);
    form.type("NIF", "500100300");
    form.focus("DBGrid1");
    ASSERT_FALSE(form.isOpen()) << c.scenario.messages().transcript().join(" | ").toStdString();
    EXPECT_EQ(c.value("SELECT CONTA1 FROM CLIENTES WHERE CODIGO = 11").toString(), "211000011");
    EXPECT_EQ(charted(), 1);
    EXPECT_EQ(chart("NOME"), "Papelaria Outro Nome, Lda");
    EXPECT_EQ(chart("CONTRIB"), "500100300");
    EXPECT_EQ(chart("CODIGOCC"), "11");
    EXPECT_EQ(
        c.scenario.accountingDatabase()->scalar("SELECT NOME FROM RECAPCLIMAS WHERE CONTRIB = '500100300'").toString(),
        "Papelaria Outro Nome, Lda");
}

// An account already in the chart for a new customer's number (one an
// earlier run left behind) takes the customer as saved, and stays one.
TEST_P(CustomerParts, AnAccountLeftInTheChartTakesTheNewCustomerAsSaved)
{
    KV_SKIP_WITHOUT(GetParam());
    Company c(GetParam());
    kv::test::insertRows(*c.scenario.accountingDatabase(), "PLANOIDENT",
                         {"ANO", "CONTA", "NOME", "TIPO", "GRAU", "CODIGOCC"},
                         {{c.session.state().WAno, "211000011", "Quiosque Ria Azul, Lda", "L", 3, 11}});
    FormDriver form = c.open();
    form.click("BotInserir");
    form.focus("NOME");
    form.type("NOME", "Papelaria Outro Nome, Lda");
    form.type("SIGLA", "PAPEL");
    qobject_cast<CustomerForm*>(form.window())->showPage(CustomerForm::Goods);
    form.type("NIF", "500100300");
    form.focus("DBGrid1");
    ASSERT_FALSE(form.isOpen()) << c.scenario.messages().transcript().join(" | ").toStdString();
    const kv::db::NamedRows rows(
        c.scenario.accountingDatabase()->query("SELECT NOME, CONTRIB, PAIS FROM PLANOIDENT WHERE CONTA = '211000011'"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["NOME"].toString().trimmed(), "Papelaria Outro Nome, Lda");
    EXPECT_EQ(rows[0]["CONTRIB"].toString().trimmed(), "500100300");
    EXPECT_EQ(rows[0]["PAIS"].toString().trimmed(), "PORTUGAL");
}

// "Abrir" on a stored customer gives it the account; the chart has it once
// the customer is saved, and a "Cancelar" before gives both up. Before, the
// button wrote the account at once and "Cancelar" left it behind.
TEST_P(CustomerParts, AnAccountOpenedByItsButtonIsWrittenWithTheSave)
{
    KV_SKIP_WITHOUT(GetParam());
    Company c(GetParam());
    const auto charted = [&] {
        return c.scenario.accountingDatabase()
            ->scalar("SELECT COUNT(*) FROM PLANOIDENT WHERE CONTA = '211000010'")
            .toInt();
    };
    c.inv->exec("UPDATE CLIENTES SET VENDEDOR = 7");
    FormDriver form = c.open();
    auto* customer = qobject_cast<CustomerForm*>(form.window());
    ASSERT_EQ(form.text("Edit_Codigo"), "10");
    form.focus("NOME");
    customer->showPage(CustomerForm::Accounts);
    form.click("BotConta1");
    EXPECT_EQ(form.text("CONTA1"), "211000010");
    EXPECT_EQ(charted(), 0);
    form.click("BotCancelar");
    EXPECT_EQ(charted(), 0);
    EXPECT_EQ(c.value("SELECT CONTA1 FROM CLIENTES WHERE CODIGO = 10").toString().trimmed(), "");

    form.focus("NOME");
    customer->showPage(CustomerForm::Accounts);
    form.click("BotConta1");
    form.focus("DBGrid1");
    EXPECT_EQ(c.value("SELECT CONTA1 FROM CLIENTES WHERE CODIGO = 10").toString(), "211000010");
    EXPECT_EQ(charted(), 1);
    EXPECT_EQ(
        c.scenario.accountingDatabase()->scalar("SELECT CONTRIB FROM PLANOIDENT WHERE CONTA = '211000010'").toString(),
        "500100200");
}

// Going through a stored customer with nothing typed writes nothing: its
// country, market and taxpayer prefix (which follow its postal code) and its
// agent stay as read, even where they differ from what the postal code
// gives. A postal code typed still brings its country's. Before, every save
// set them from the postal code, so a click back into the list rewrote the
// row with nothing typed.
TEST_P(CustomerParts, PassingThroughACustomerWritesOnlyWhatWasTyped)
{
    KV_SKIP_WITHOUT(GetParam());
    struct PassingCase {
        const char* label;
        const char* postalCode; // typed; empty: nothing typed
        QStringList country; // PAIS, MERCADO, SIGLANIF afterwards; empty: the row as it was
    };
    const PassingCase cases[] = {
        {"nothing typed", "", {}},
        {"another postal code", "28001", {"ESPANHA", "E", "ES"}},
    };
    for (const PassingCase& t : cases) {
        SCOPED_TRACE(t.label);
        Company c(GetParam());
        kv::test::insertRows(*c.inv, "PAISES", {"PAIS", "SIGLA", "MERCADO"}, {{"ESPANHA", "ES", "E"}});
        kv::test::insertRows(*c.inv, "CODPOSTAL", {"CODPOSTAL", "LOCALIDADE", "PAIS"},
                             {{"28001", "MADRID", "ESPANHA"}});
        // Stored before its country had a market of its own, with no agent.
        c.inv->exec("UPDATE CLIENTES SET VENDEDOR = 7, PAIS = 'PORTUGAL', MERCADO = 'E', SIGLANIF = NULL, "
                    "AGENTE = NULL WHERE CODIGO = 10");
        const auto row = [&] { return c.inv->query("SELECT * FROM CLIENTES WHERE CODIGO = 10").rows; };
        const auto before = row();
        FormDriver form = c.open();
        ASSERT_EQ(form.text("Edit_Codigo"), "10");
        for (int pass = 0; pass < 2; ++pass) {
            form.focus("NOME");
            if (*t.postalCode && pass == 0)
                form.type("CODPOSTAL", QString::fromLatin1(t.postalCode));
            form.focus("DBGrid1");
        }
        ASSERT_TRUE(form.isOpen()) << c.scenario.messages().transcript().join(" | ").toStdString();
        if (t.country.isEmpty()) {
            EXPECT_EQ(row(), before) << c.scenario.messages().transcript().join(" | ").toStdString();
            continue;
        }
        const kv::db::NamedRows stored(c.inv->query("SELECT PAIS, MERCADO, SIGLANIF FROM CLIENTES WHERE CODIGO = 10"));
        EXPECT_EQ((QStringList{stored[0]["PAIS"].toString().trimmed(), stored[0]["MERCADO"].toString().trimmed(),
                               stored[0]["SIGLANIF"].toString().trimmed()}),
                  t.country);
    }
}

// A new customer's account 4, which the automatic creation refused on the
// accounts page (the country's root one level too high for it): the refusal
// is told once, on the page, and the save that follows opens the accounts
// that could be built without telling it again. Before, the save told the
// same refusal a second time.
TEST_P(CustomerParts, AnAccountRefusedOnItsPageIsToldOnce)
{
    KV_SKIP_WITHOUT(GetParam());
    Company c(GetParam());
    c.inv->exec("UPDATE PAISES SET CLICONTA4 = '212', CLIDIG4 = 6, CLIOPEN4 = 'S' WHERE PAIS = 'PORTUGAL'");
    kv::test::insertRows(*c.scenario.accountingDatabase(), "PLANOIDENT", {"ANO", "CONTA", "NOME", "TIPO", "GRAU"},
                         {{c.session.state().WAno, "212", "Clientes títulos", "I", 2}});
    const QString refusal = QString::fromUtf8("GRAU DE CONTA INVÁLIDO = 3");
    const auto told = [&] { return c.scenario.messages().transcript().filter(refusal).size(); };
    FormDriver form = c.open();
    auto* customer = qobject_cast<CustomerForm*>(form.window());
    form.click("BotInserir");
    form.focus("NOME");
    form.type("NOME", "Papelaria Outro Nome, Lda");
    form.type("SIGLA", "PAPEL");
    customer->showPage(CustomerForm::Goods);
    form.type("NIF", "500100300");
    // The page's creation refuses account 4 and gives the focus to the list, which saves.
    customer->showPage(CustomerForm::Accounts);
    ASSERT_FALSE(form.isOpen()) << c.scenario.messages().transcript().join(" | ").toStdString();
    EXPECT_EQ(told(), 1) << c.scenario.messages().transcript().join(" | ").toStdString();
    EXPECT_EQ(c.value("SELECT CONTA1 FROM CLIENTES WHERE CODIGO = 11").toString(), "211000011");
    EXPECT_TRUE(c.value("SELECT CONTA4 FROM CLIENTES WHERE CODIGO = 11").toString().trimmed().isEmpty());
}

// A new customer's account 4, refused on the accounts page: the save the
// refusal leads to stores the customer with the accounts that could be built
// (the new customer goes back to the approval). Shown again, the stored
// customer's account 4 is opened with "Abrir", whose minimum level it meets,
// and stored with the next save. The refusal is told once, on the page:
// neither save tells it again.
TEST_P(CustomerParts, AnAccountRefusedOnItsPageIsOpenedByItsButtonAfterwards)
{
    KV_SKIP_WITHOUT(GetParam());
    Company c(GetParam());
    c.inv->exec("UPDATE PAISES SET CLICONTA4 = '212', CLIDIG4 = 6, CLIOPEN4 = 'S' WHERE PAIS = 'PORTUGAL'");
    const auto accounting = c.scenario.accountingDatabase();
    kv::test::insertRows(*accounting, "PLANOIDENT", {"ANO", "CONTA", "NOME", "TIPO", "GRAU"},
                         {{c.session.state().WAno, "212", "Clientes títulos", "I", 2}});
    const QString refusal = QString::fromUtf8("GRAU DE CONTA INVÁLIDO = 3");
    const auto told = [&] { return c.scenario.messages().transcript().filter(refusal).size(); };
    const auto transcript = [&] { return c.scenario.messages().transcript().join(" | ").toStdString(); };
    const auto clickTab = [](FormDriver& form, int page) {
        QTabBar* tabs = form.find<QTabWidget>("NB")->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(page).center());
    };
    {
        FormDriver form = c.open();
        form.click("BotInserir");
        form.focus("NOME");
        form.type("NOME", "Papelaria Outro Nome, Lda");
        form.type("SIGLA", "PAPEL");
        form.find<QTabWidget>("NB")->setCurrentIndex(CustomerForm::Goods);
        form.type("NIF", "500100300");
        clickTab(form, CustomerForm::Accounts);
        c.scenario.settle();
        ASSERT_FALSE(form.isOpen()) << transcript();
    }
    EXPECT_EQ(told(), 1) << transcript();
    ASSERT_TRUE(c.value("SELECT CONTA4 FROM CLIENTES WHERE CODIGO = 11").toString().trimmed().isEmpty());
    FormDriver form = c.open();
    form.clickRow("DBGrid1", 1);
    ASSERT_EQ(form.text("Edit_Codigo"), "11");
    form.focus("NOME");
    clickTab(form, CustomerForm::Accounts);
    c.scenario.settle();
    ASSERT_TRUE(form.isEnabled("BotConta4")) << transcript();
    form.click("BotConta4");
    EXPECT_EQ(form.text("CONTA4"), "212000011");
    form.focus("DBGrid1");
    EXPECT_EQ(told(), 1) << transcript();
    EXPECT_EQ(c.value("SELECT CONTA4 FROM CLIENTES WHERE CODIGO = 11").toString().trimmed(), "212000011");
    for (const char* account : {"211000011", "212000011"})
        EXPECT_EQ(accounting->scalar("SELECT COUNT(*) FROM PLANOIDENT WHERE CONTA = :C", {{"C", account}}).toInt(), 1)
            << account;
}

TEST_P(CustomerParts, CancelledNewCustomerLeavesNoContacts)
{
    KV_SKIP_WITHOUT(GetParam());
    Company c(GetParam());
    FormDriver form = c.open();
    form.click("BotInserir");
    form.focus("NOME");
    form.type("Edit_GerContacto", "Alguém");
    form.focus("SIGLA");
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM CONTACTOS WHERE ENTIDADE = 11").toInt(), 0);
    form.click("BotCancelar");
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM CONTACTOS WHERE ENTIDADE = 11").toInt(), 0);
}

TEST_P(CustomerParts, NotesOpenOnTheirPageAndAskBeforeTheListSaves)
{
    KV_SKIP_WITHOUT(GetParam());
    Company c(GetParam());
    FormDriver form = c.open();
    qobject_cast<CustomerForm*>(form.window())->showPage(CustomerForm::Notes);
    EXPECT_TRUE(QFile::exists(c.notes + "/CLI10.Rtf"));
    auto* editor = form.find<QTextEdit>("RichEditInform");
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    form.enter(); // a new paragraph, not the next field
    EXPECT_EQ(form.focused(), "RichEditInform");
    editor->insertPlainText("Só entregas de manhã");
    c.scenario.messages().answer(true);
    form.focus("DBGrid1");
    EXPECT_EQ(c.scenario.messages().texts().value(0), "DESEJA GRAVAR ALTERAÇÕES DAS INFORMAÇÕES !!! Confirma ?");
    QFile file(c.notes + "/CLI10.Rtf");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("entregas de manh\\'e3"));
}

// A new customer typed in full, up to the return to the list that saves it.
void typeNewCustomer(FormDriver& form)
{
    form.click("BotInserir");
    form.focus("NOME"); // the number proposed, 11, accepted
    form.type("SIGLA", "NOVA");
    form.find<QTabWidget>("NB")->setCurrentIndex(CustomerForm::Goods);
    form.type("NIF", "500100300");
    form.focus("SIGLA");
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The notes of a new customer are written for good with its save only:
// given up, it leaves no notes file behind, which the next customer given
// its number would show as its own; stored, the notes are its.
TEST_P(CustomerParts, TheNotesOfANewCustomerGoWithItsSave)
{
    KV_SKIP_WITHOUT(GetParam());
    for (const bool stored : {false, true}) {
        Company c(GetParam());
        FormDriver form = c.open();
        typeNewCustomer(form);
        auto* customer = qobject_cast<CustomerForm*>(form.window());
        customer->showPage(CustomerForm::Notes);
        const QString file = c.notes + "/CLI11.Rtf";
        ASSERT_TRUE(QFile::exists(file));
        form.find<QTextEdit>("RichEditInform")->insertPlainText("Cliente novo");
        c.scenario.messages().answer(true); // "DESEJA GRAVAR ALTERAÇÕES DAS INFORMAÇÕES !!! Confirma ?"
        customer->showPage(CustomerForm::Identification);
        ASSERT_TRUE(contents(file).contains("Cliente novo"));
        if (stored) {
            form.focus("DBGrid1");
            ASSERT_FALSE(form.isOpen()) << c.scenario.messages().transcript().join(" | ").toStdString();
            EXPECT_TRUE(contents(file).contains("Cliente novo"));
        } else {
            form.click("BotCancelar");
            EXPECT_FALSE(QFile::exists(file));
        }
    }
}

// A new customer whose save cannot be committed (the invoicing database
// refuses the record of its accounts' operation) stays on the form as
// typed and unsaved; the same save, once the database takes it, stores it.
TEST_P(CustomerParts, ANewCustomerWhoseSaveFailsStaysAsTyped)
{
    KV_SKIP_WITHOUT(GetParam());
    Company c(GetParam());
    FormDriver form = c.open();
    typeNewCustomer(form);
    {
        kv::test::RefusedWrites refused(*c.inv, "OPERPENDENTE", "Sem espaço para a operação");
        form.focus("DBGrid1");
        c.scenario.settle();
    }
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 11").toInt(), 0);
    EXPECT_NE(form.focused(), "DBGrid1");
    EXPECT_EQ(form.text("Edit_Codigo"), "11");
    EXPECT_EQ(form.text("SIGLA"), "NOVA");

    c.scenario.messages().clear();
    form.focus("DBGrid1");
    EXPECT_FALSE(form.isOpen()) << c.scenario.messages().transcript().join(" | ").toStdString();
    EXPECT_EQ(c.value("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 11 AND SIGLA = 'NOVA'").toInt(), 1);
    EXPECT_EQ(c.value("SELECT CONTA1 FROM CLIENTES WHERE CODIGO = 11").toString(), "211000011");
}

TEST_P(CustomerParts, BulkRunOpensAccountsAndTheListIsReadAgain)
{
    KV_SKIP_WITHOUT(GetParam());
    Company c(GetParam());
    FormDriver form = c.open();
    ASSERT_TRUE(form.isVisible("BotContab"));
    c.scenario.messages().answer(true);
    form.click("BotContab");
    EXPECT_EQ(c.value("SELECT CONTA1 FROM CLIENTES WHERE CODIGO = 10").toString(), "211000010");
    // The row on show is the one just written: a later save keeps the account.
    EXPECT_EQ(form.text("CONTA1"), "211000010");
}

KV_ENGINE_SUITE(CustomerParts);

} // namespace
