// Two workstations of one plant logged in through the program at once, on
// the demo installation, working one quote: both open quote 2 on the
// worksheet and go to its totals; the first closes it at its prices, the
// second closing is told what the first stored and writes nothing over it.
// Then both approve quote 2 at once: the first makes its customer order, the
// second is told of that order and makes none.
#include "support/Scenario.h"

#include "platform/db/NamedRows.h"
#include "platform/text/DateText.h"
#include "platform/ui/MessageServiceSink.h"
#include "program/MainProgram.h"
#include "quotes/approval/forms/ApprovalOpener.h"
#include "quotes/approval/forms/QuoteApprovalForm.h"
#include "shell/Session.h"
#include "shell/forms/MainWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

using kv::test::Engine;
using kv::test::FormDriver;

namespace {

// A second workstation of the scenario's installation: the main program
// started again over it (a session, connections and main window of its
// own), shown and logged in as the scenario's. It ends first.
class SecondWorkstation {
public:
    explicit SecondWorkstation(kv::test::Scenario& scenario)
        : m_program(scenario.installation(), m_sink, credentials(scenario.installation()))
    {
        kv::shell::MainWindow& window = m_program.mainWindow();
        window.show();
        window.activateWindow();
        if (!QTest::qWaitFor([&window] { return window.loggedIn() || !window.isVisible(); }, 10000))
            ADD_FAILURE() << "O login do segundo posto não entrou: "
                          << scenario.messages().texts().join(QStringLiteral(" / ")).toStdString();
    }
    ~SecondWorkstation()
    {
        // The forms still open go first: they use the sessions' datasets.
        QList<QPointer<QWidget>> forms;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(window))
                forms << window;
        for (const QPointer<QWidget>& form : forms)
            if (form) {
                form->close();
                delete form.data();
            }
        // Closing the main window logs out, as the user's program does.
        m_program.mainWindow().close();
        QCoreApplication::processEvents();
    }

    kv::shell::MainWindow& mainWindow() { return m_program.mainWindow(); }
    kv::shell::Session& session() { return m_program.session(); }

private:
    // The login the credentials library gives the programs.
    static kv::shell::GeneralCredentials credentials(const kv::install::Installation& installation)
    {
        QFile file(installation.credentialsFile());
        kv::shell::GeneralCredentials c;
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            c.error = file.errorString();
            return c;
        }
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        c.userName = lines.value(0).trimmed();
        c.password = lines.value(1).trimmed();
        return c;
    }

    kv::ui::MessageServiceSink m_sink;
    kv::program::MainProgram m_program;
};

constexpr int Quote = 2; // the demo's open quote: customer 102, article "PR-OVOS12", 5 thousand

class TwoWorkstationsJourney : public ::testing::TestWithParam<Engine> {
protected:
    FormDriver open(kv::shell::MainWindow& workstation, const QString& className)
    {
        QDialog* form = workstation.forms().create(className);
        if (!form) {
            ADD_FAILURE() << "Formulário não registado: " << className.toStdString();
            return FormDriver();
        }
        FormDriver driver = scenario.show(form);
        scenario.settle();
        return driver;
    }

    // The user turns to a window of one workstation: the keys go to it.
    void activate(FormDriver& form)
    {
        form.window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.window(), 2000));
        scenario.settle();
    }

    // The worksheet on quote 2's totals, the focus on the first client price.
    FormDriver worksheetOnTotals(kv::shell::MainWindow& workstation)
    {
        FormDriver form = open(workstation, QStringLiteral("TORCF021"));
        for (const auto& [field, text] :
             {std::pair{"Edit_Serie", "1"}, {"Edit_Codigo", "2"}, {"Edit_SubCodigo", "0"}}) {
            form.type(QString::fromLatin1(field), QString::fromLatin1(text));
            form.enter();
            scenario.settle();
        }
        form.enter(); // the date: a stored quote goes on to its customer
        scenario.settle();
        form.find<QTabWidget>(QStringLiteral("Tb"))->setCurrentIndex(2);
        scenario.settle();
        form.click(QStringLiteral("BotTotais"));
        scenario.settle();
        for (int i = 0; i < 3 && form.focused() != QLatin1String("Edit_PrcCli1"); ++i) {
            form.enter();
            scenario.settle();
        }
        EXPECT_EQ(form.focused(), "Edit_PrcCli1");
        return form;
    }

    void typePrices(FormDriver& form, const QStringList& prices)
    {
        activate(form);
        for (int n = 0; n < prices.size(); ++n) {
            form.type(QStringLiteral("Edit_PrcCli%1").arg(n + 1), prices[n]);
            form.enter();
            scenario.settle();
        }
    }

    // The approval form of quote 2 as the session's approval list opens it:
    // the session's hand-over and two-database work, the quote as read now.
    FormDriver approvalOf(kv::shell::Session& session)
    {
        kv::shell::FormContext& context = session.formContext();
        auto* form = new kv::quotes::approval::QuoteApprovalForm(
            context, kv::quotes::approval::approvalHandOver(context),
            kv::quotes::approval::ApprovalContext::read(*context.application(), Quote, 2));
        FormDriver driver = scenario.show(form);
        scenario.settle();
        return driver;
    }

    // The whole quantity approved at a price, ordered on `day` and delivered
    // at once a month later.
    void approveAt(FormDriver& form, const QString& price, QDate day)
    {
        activate(form);
        form.type(QStringLiteral("Edit_QtdAdjud"), QStringLiteral("5"));
        form.type(QStringLiteral("Edit_PrecoAdjud"), price);
        form.focus(QStringLiteral("Edit_Serie"));
        scenario.settle();
        form.type(QStringLiteral("Edit_DatEnc"), kv::text::date(day));
        form.focus(QStringLiteral("Edit_PrzEnt1"));
        scenario.settle();
        form.type(QStringLiteral("Edit_PrzEnt1"), kv::text::date(workingDay(day.addMonths(1))));
        form.type(QStringLiteral("Edit_QtdEnc1"), QStringLiteral("5"));
        form.focus(QStringLiteral("Edit_PrzEnt2"));
        scenario.settle();
    }

    // The first working day of the calendar on or after `from`.
    QDate workingDay(QDate from)
    {
        return scenario.invoicingDatabase()
            ->scalar(QStringLiteral("SELECT MIN(DATA) FROM CALENDARIO WHERE DATA >= :D AND TIPODIA = 'TB'"),
                     {{"D", from.startOfDay()}})
            .toDateTime()
            .date();
    }

    int count(const std::shared_ptr<kv::db::Connection>& db, const QString& sql)
    {
        return (sql.contains(QStringLiteral(":C")) ? db->scalar(sql, {{"C", Quote}}) : db->scalar(sql)).toInt();
    }

    std::shared_ptr<kv::db::Connection> application() { return scenario.applicationDatabase(); }
    QVariant summary(const char* column)
    {
        return application()->scalar(
            QStringLiteral("SELECT %1 FROM ORCMAS WHERE CODIGO = :C AND SUBCODIGO = 99").arg(QLatin1String(column)),
            {{"C", Quote}});
    }

    kv::test::Scenario scenario;
    std::unique_ptr<SecondWorkstation> secondWorkstation;
};

TEST_P(TwoWorkstationsJourney, OneQuoteClosedOnBoth)
{
    KV_SKIP_WITHOUT(GetParam());
    scenario.login(GetParam(), kv::test::Company::Demo);
    kv::shell::MainWindow& first = scenario.mainWindow();
    secondWorkstation = std::make_unique<SecondWorkstation>(scenario);
    kv::shell::MainWindow& second = secondWorkstation->mainWindow();
    ASSERT_TRUE(second.loggedIn());
    scenario.messages().clear();

    // Both on quote 2's totals; the first closes it at its prices.
    FormDriver firstSheet = worksheetOnTotals(first);
    FormDriver secondSheet = worksheetOnTotals(second);
    scenario.messages().answer(true); // "FECHO DO ORÇAMENTO !!! Confirma ?"
    scenario.messages().answer(false); // no internal print
    typePrices(firstSheet, {"610", "560", "540"});
    EXPECT_DOUBLE_EQ(summary("PRECOCLI1").toDouble(), 610);
    scenario.messages().clear();

    // The second closing is told what the first stored, and writes nothing.
    scenario.messages().answer(true); // "FECHO DO ORÇAMENTO !!! Confirma ?"
    typePrices(secondSheet, {"600", "550", "530"});
    const QStringList said = scenario.messages().texts();
    ASSERT_EQ(said.size(), 2) << said.join(" / ").toStdString();
    EXPECT_TRUE(said[1].startsWith("O ORÇAMENTO 2 FOI ALTERADO NOUTRO POSTO !!!\nGravado no outro posto : Preço "
                                   "Cliente 610,00 / 560,00 / 540,00 ; Margem "))
        << said[1].toStdString();
    for (const auto& [column, price] : {std::pair{"PRECOCLI1", 610.0}, {"PRECOCLI2", 560.0}, {"PRECOCLI3", 540.0}})
        EXPECT_DOUBLE_EQ(summary(column).toDouble(), price) << column;
    firstSheet.close();
    secondSheet.close();
    scenario.settle();
}

TEST_P(TwoWorkstationsJourney, OneQuoteApprovedOnBoth)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::shell::Session& firstSession = scenario.login(GetParam(), kv::test::Company::Demo);
    secondWorkstation = std::make_unique<SecondWorkstation>(scenario);
    ASSERT_TRUE(secondWorkstation->mainWindow().loggedIn());
    scenario.messages().clear();
    const QDate day = workingDay(firstSession.state().WData);
    ASSERT_TRUE(day.isValid());
    auto invoicing = scenario.invoicingDatabase();
    const QString year = firstSession.state().WAno;
    const auto counter = [&] {
        return invoicing->scalar(QStringLiteral("SELECT ENCNRO1 FROM ENCPARGER WHERE ANO = :A"), {{"A", year}}).toInt();
    };
    const int counterBefore = counter();
    const int ordersBefore = count(invoicing, QStringLiteral("SELECT COUNT(*) FROM ENCCLIMAS"));

    // Both read quote 2 unapproved and propose the same order number.
    FormDriver firstApproval = approvalOf(firstSession);
    FormDriver secondApproval = approvalOf(secondWorkstation->session());
    approveAt(firstApproval, QStringLiteral("120"), day);
    approveAt(secondApproval, QStringLiteral("125"), day);
    EXPECT_EQ(scenario.messages().transcript(), QStringList())
        << scenario.messages().transcript().join(" / ").toStdString();
    const int order = firstApproval.text(QStringLiteral("Edit_EncNro")).toInt();
    EXPECT_EQ(secondApproval.text(QStringLiteral("Edit_EncNro")).toInt(), order);

    activate(firstApproval);
    firstApproval.click(QStringLiteral("BotGravar"));
    scenario.settle();
    EXPECT_EQ(scenario.messages().transcript(), QStringList())
        << scenario.messages().transcript().join(" / ").toStdString();
    EXPECT_FALSE(firstApproval.isOpen());

    // The second is told of the first's order and writes nothing.
    activate(secondApproval);
    secondApproval.click(QStringLiteral("BotGravar"));
    scenario.settle();
    const QStringList said = scenario.messages().texts();
    ASSERT_EQ(said.size(), 1) << said.join(" / ").toStdString();
    EXPECT_EQ(said[0], QStringLiteral("O ORÇAMENTO 2 JÁ FOI APROVADO NOUTRO POSTO : ENCOMENDA Nº %1 EM %2 !!!\n"
                                      "Nada foi gravado neste posto.")
                           .arg(order)
                           .arg(kv::text::date(firstSession.state().WData)));
    EXPECT_FALSE(secondApproval.isOpen());

    // One order, its number counted once, the quote holding it at the first's price.
    EXPECT_EQ(count(invoicing, QStringLiteral("SELECT COUNT(*) FROM ENCCLIMAS")), ordersBefore + 1);
    EXPECT_EQ(count(invoicing, QStringLiteral("SELECT COUNT(DISTINCT ENCNRO) FROM ENCCLIDET WHERE ORCNRO = :C")), 1);
    EXPECT_EQ(count(invoicing, QStringLiteral("SELECT COUNT(*) FROM ENCCLIDET WHERE ORCNRO = :C")), 1);
    EXPECT_EQ(counter(), std::max(counterBefore, order));
    EXPECT_EQ(count(application(), QStringLiteral("SELECT COUNT(*) FROM ORCMAS WHERE CODIGO = :C AND ENCNRO <> ")
                                       + QString::number(order)),
              0);
    EXPECT_DOUBLE_EQ(summary("PRECOADJUD").toDouble(), 120);
    EXPECT_EQ(summary("APROVADO").toString(), "S");
    EXPECT_EQ(count(application(), QStringLiteral("SELECT COUNT(*) FROM OPERPENDENTE")), 0);
    scenario.settle();
}

KV_ENGINE_SUITE(TwoWorkstationsJourney);

} // namespace
