// Two workstations of one plant logged in through the program at once, on
// the demo installation, working one quote: both open quote 2 on the
// worksheet and go to its totals; the first closes it at its prices, the
// second closing is told what the first stored and writes nothing over it.
#include "support/Scenario.h"

#include "platform/db/NamedRows.h"
#include "platform/ui/MessageServiceSink.h"
#include "program/MainProgram.h"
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

KV_ENGINE_SUITE(TwoWorkstationsJourney);

} // namespace
