/*
 * Drives the updater's windows through UpdaterWindows and a TupAutoUpdater set up in a temporary
 * folder, with each message box answered by a scripted service installed for every test. The tests
 * feed the wizard file names, sizes and progress, click its buttons, and check the labels, the
 * abort question, the OnAborted callback and the messages shown, all in Portuguese. Some save
 * screenshots of the windows beside the tests. TearDown restores the previous message service and
 * fails if a scripted answer was left unused.
 */
#include "updater/core/TupAutoUpdater.h"
#include "updater/forms/TupAutoUpdaterPasswordForm.h"
#include "updater/forms/TupAutoUpdaterUpgradeMessageForm.h"
#include "updater/forms/TupAutoUpdaterWizardForm.h"
#include "updater/forms/UpdaterWindows.h"

#include "support/ScriptedMessages.h"
#include "updater/UpdaterTestApp.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace kv::updater;

class UpdaterWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kv::test::ensureApplication(); }
    void SetUp() override
    {
        messages = std::make_shared<kv::test::ScriptedMessages>();
        // install returns the service in place, kept so TearDown can put it back.
        previous = kv::ui::MessageService::install(messages);
    }
    void TearDown() override
    {
        kv::ui::MessageService::install(previous);
        // A leftover answer means a question the test expected was never asked.
        EXPECT_EQ(messages->pendingAnswers(), 0);
    }
    // Where a look at the windows is kept (build folder, beside the tests).
    static QString picture(const char* name) { return QStringLiteral("updater-%1.png").arg(QLatin1String(name)); }

    std::shared_ptr<kv::test::ScriptedMessages> messages;
    std::shared_ptr<kv::ui::MessageService> previous;
    // Declared before updater, since members initialize in declaration order and updater's folder
    // path is built from dir.
    QTemporaryDir dir;
    UpdaterWindows windows;
    TupAutoUpdater updater{&windows, dir.filePath(QStringLiteral("kavorimetas"))};
};

TEST_F(UpdaterWindowsTest, WizardAsksBeforeAbandoningTheUpgrade)
{
    bool aborted = false;
    updater.OnAborted = [&] { aborted = true; };
    windows.showWizard(updater);
    TupAutoUpdaterWizardForm* wizard = windows.wizard();
    ASSERT_TRUE(wizard);
    windows.wizardFile(QStringLiteral("https://updates.example.pt/kavorimetas/SetupKavorimetas"),
                       updater.messages().format(9, 1, 2));
    windows.wizardSize(updater.messages().format(6, 2048.0));
    TupProgress p;
    p.TotalSize = 2048 * 1024;
    p.BytesRead = 512 * 1024;
    p.PercentsDone = 25;
    p.ElapsedTime = 4;
    p.EstimatedTimeLeft = 12;
    p.TransferRate = 128;
    // Progress with 512 of 2048 Kb read and 12 s left; the label writes the 12 s as 0:00:12.
    windows.wizardProgress(p, 12);
    EXPECT_EQ(wizard->LEstimatedTime->text(), QStringLiteral("Tempo estimado: 0:00:12"));
    EXPECT_EQ(wizard->AllDownloading->text(), QStringLiteral("Transferir 1 de 2"));
    EXPECT_TRUE(wizard->grab().save(picture("wizard")));

    // Without a known length there is no estimate: the line keeps its "A Preparar".
    windows.wizardFile(QStringLiteral("https://updates.example.pt/x"), updater.messages().format(9, 2, 2));
    // A -1 estimate with a zero total stands for a download of unknown length.
    p.EstimatedTimeLeft = -1;
    p.TotalSize = 0;
    windows.wizardProgress(p, 60);
    EXPECT_EQ(wizard->LEstimatedTime->text(), QStringLiteral("A Preparar. . ."));

    // Answers are used in order: the first No keeps the wizard open, the second Yes aborts.
    messages->answer(false); // keep downloading
    wizard->CancelBtn->click();
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_FALSE(aborted);
    messages->answer(true);
    wizard->CancelBtn->click();
    EXPECT_TRUE(aborted);
    // Both clicks ask the same question; only the Yes is followed by the notice that the upgrade
    // was abandoned.
    const QString question = QStringLiteral("A actualização não está completa.\n\nDeseja interromper a actualização?");
    EXPECT_EQ(messages->texts(),
              QStringList({question, question,
                           QStringLiteral("A actualização foi abandonada: nada foi instalado e os ficheiros "
                                          "transferidos foram apagados.")}));
}

// A message service that looks at the screen whenever a message is shown.
class WatchedMessages final : public kv::test::ScriptedMessages {
public:
    std::function<void()> onMessage;
    // Runs the probe before delegating, so it sees the windows as they stand when the message
    // appears.
    void message(MessageService::Kind kind, const QString& text, const QString& caption) override
    {
        if (onMessage)
            onMessage();
        ScriptedMessages::message(kind, text, caption);
    }
};

// "Sim" to the abort question while a file comes in, or once every file is in:
// the wizard, which stays on top of every window, is gone before the user is
// told that the upgrade was abandoned, so nothing stands over that message.
TEST_F(UpdaterWindowsTest, AnAbandonedUpgradeIsToldOnceTheWizardIsGone)
{
    auto watched = std::make_shared<WatchedMessages>();
    // Replaces the fixture's service for this test; the fixture's one is put back at the end so
    // TearDown checks its answers.
    kv::ui::MessageService::install(watched);
    QStringList coveringWhenTold;
    watched->onMessage = [&] {
        // Records visible stay-on-top windows at each message; the test expects none while the
        // abandon notice shows.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                coveringWhenTold << window->objectName();
    };
    // Both passes share one updater and windows object, so each pass reopens the wizard.
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "after the download" : "while downloading");
        coveringWhenTold.clear();
        bool aborted = false;
        updater.OnAborted = [&] { aborted = true; };
        windows.showWizard(updater);
        QPointer<TupAutoUpdaterWizardForm> wizard = windows.wizard();
        ASSERT_TRUE(wizard);
        ASSERT_TRUE(wizard->isVisible());
        // One Yes per pass, taken by the abort question.
        watched->answer(true);
        if (finished) {
            windows.wizardFinished();
            wizard->close(); // its close box: "Cancelar" is disabled by then
        } else {
            TupProgress p;
            p.TotalSize = 1000;
            p.BytesRead = 350;
            p.PercentsDone = 35;
            windows.wizardProgress(p, 35);
            wizard->CancelBtn->click();
        }
        EXPECT_TRUE(aborted);
        EXPECT_EQ(watched->lastText(), QStringLiteral("A actualização foi abandonada: nada foi instalado e os "
                                                      "ficheiros transferidos foram apagados."));
        EXPECT_EQ(coveringWhenTold, QStringList());
        // Runs pending deferred deletes, so the QPointer shows whether the wizard was deleted and
        // not only hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(wizard.isNull());
    }
    kv::ui::MessageService::install(messages);
}

TEST_F(UpdaterWindowsTest, FinishedWizardClosesWithOk)
{
    // Hides the URL lines; after wizardFinished, Cancel is disabled and OK closes without aborting
    // or any message.
    updater.Wizard.HideFileLocation = true;
    windows.showWizard(updater);
    TupAutoUpdaterWizardForm* wizard = windows.wizard();
    ASSERT_TRUE(wizard);
    EXPECT_FALSE(wizard->FileURL->isVisible());
    EXPECT_FALSE(wizard->LDownloadingFileFrom->isVisible());
    windows.wizardFinished();
    EXPECT_EQ(wizard->WizardTitle->text(), QStringLiteral("Actualização concluída!"));
    EXPECT_FALSE(wizard->LCurrentFile->isVisible());
    EXPECT_FALSE(wizard->CancelBtn->isEnabled());
    EXPECT_EQ(wizard->FinishBtn->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(wizard->grab().save(picture("wizard-finished")));
    bool aborted = false;
    updater.OnAborted = [&] { aborted = true; };
    wizard->FinishBtn->click();
    EXPECT_FALSE(aborted);
    EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(UpdaterWindowsTest, QuestionAndCredentialsWindows)
{
    // format 23 with the program name and a release note builds the question text.
    TupAutoUpdaterUpgradeMessageForm question(
        updater.messages(),
        updater.messages().format(23, QStringLiteral("Kavorimetas"), QStringLiteral("\nNova versão\n")));
    question.show();
    EXPECT_EQ(question.YesBtn->text(), QStringLiteral("&Sim"));
    EXPECT_EQ(question.LaterBtn->text(), QStringLiteral("&Não"));
    EXPECT_EQ(question.windowTitle(), QStringLiteral("Actualização do Software"));
    EXPECT_TRUE(question.grab().save(picture("question")));

    updater.HTTPUsername = QStringLiteral("ana");
    updater.HTTPPassword = QStringLiteral("old");
    TupAutoUpdaterPasswordForm password(updater, updater.messages().format(29, QStringLiteral("setup.exe")));
    password.show();
    EXPECT_EQ(password.UsernameEdit->text(), QStringLiteral("ana"));
    // The stored user name is prefilled but the password starts empty; OK writes the typed
    // password back into the updater and accepts the dialog.
    EXPECT_EQ(password.PasswordEdit->text(), QString());
    EXPECT_TRUE(password.grab().save(picture("password")));
    password.PasswordEdit->setText(QStringLiteral("new"));
    password.OKBtn->click();
    EXPECT_EQ(updater.HTTPPassword, QStringLiteral("new"));
    EXPECT_EQ(password.result(), QDialog::Accepted);
}
