/*
 * Tests the main program's updater against a local HTTP server. Each test announces a version in
 * the info file UKavorimetas.txt, runs MainProgramUpdater::check and spins the event loop until
 * something visible happens. It then inspects what the view recorded, the .uTMP files left in the
 * fixture's app folder, and what a fake installation script wrote. Before each test the fixture
 * points TMPDIR and UPDHELPER_RECORD into its own temporary folder and writes that script, so a
 * started installation shows up as the file record/args. FakeView turns each view call into a line
 * of text and answers from flags; WindowsAnsweringYes drives the real UpdaterWindows; LateAnswers
 * holds a question open in its own event loop, as a modal box would.
 */
#include "updater/core/TupAutoUpdater.h"
#include "updater/forms/MainProgramUpdater.h"
#include "updater/forms/TupAutoUpdaterWizardForm.h"
#include "updater/forms/UpdaterWindows.h"

#include "platform/ui/MessageService.h"
#include "shell/VersionUpdate.h"

#include "updater/LocalHttpServer.h"
#include "updater/UpdaterTestApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kv::updater;
using kv::test::LocalHttpServer;
using R = kv::test::LocalHttpServer::Response;

namespace {

// Records what the updater shows and answers from the test's script.
class FakeView final : public UpdaterView {
public:
    // Each view call becomes one line here, in order: the texts the tests compare against, or
    // markers such as "wizard", the counter text, "finished" and "wizard closed".
    QStringList shown;
    bool answerUpgrade = true;
    bool answerQuestion = false;
    bool answerPassword = true;
    // Passed to wizardClosed when the wizard finishes. true makes the updater abort as if the user
    // had closed the wizard.
    bool abortAtFinish = false;
    // Set only by closeApplication. The tests expect it after a complete download and never after
    // an abort.
    bool closed = false;

    void message(Icon, const QString& text, const QString& caption) override
    {
        shown << QStringLiteral("message [%1] %2").arg(caption, text);
    }
    bool question(Icon, const QString& text, const QString& caption) override
    {
        shown << QStringLiteral("question [%1] %2").arg(caption, text);
        return answerQuestion;
    }
    bool askUpgrade(TupAutoUpdater&, const QString& text) override
    {
        shown << QStringLiteral("upgrade? %1").arg(text);
        return answerUpgrade;
    }
    bool askPassword(TupAutoUpdater& updater, const QString& text) override
    {
        shown << QStringLiteral("password? %1").arg(text);
        // Sets the user and password that the protected file in ProtectedFilesAskForCredentials
        // accepts ("ana:pw"), before answering.
        updater.HTTPUsername = QStringLiteral("ana");
        updater.HTTPPassword = QStringLiteral("pw");
        return answerPassword;
    }
    void showWizard(TupAutoUpdater& updater) override
    {
        // Kept so that wizardFinished can report back to this updater. m_updater starts null, so
        // wizardFinished needs showWizard to have run first.
        m_updater = &updater;
        shown << QStringLiteral("wizard");
    }
    // Only the counter text is recorded, e.g. the "Transferir 1 de 2" line expected in
    // DownloadsEverythingThenStartsTheInstallationProgram.
    void wizardFile(const QString&, const QString& counter) override { shown << counter; }
    void wizardSize(const QString&) override {}
    void wizardProgress(const TupProgress&, int) override {}
    void wizardFinished() override
    {
        shown << QStringLiteral("finished");
        // Ends the wizard at once, as if the user pressed Finish (abortAtFinish false) or closed
        // it (true).
        m_updater->wizardClosed(abortAtFinish);
    }
    void closeWizard() override { shown << QStringLiteral("wizard closed"); }
    void openURL(const QString& url) override { shown << QStringLiteral("browser ") + url; }
    void closeApplication() override { closed = true; }

private:
    TupAutoUpdater* m_updater = nullptr;
};

// The program's own windows, the upgrade question answered yes.
class WindowsAnsweringYes final : public UpdaterView {
public:
    // The real dialogs. Every call except askUpgrade, openURL and closeApplication is forwarded to
    // them.
    UpdaterWindows windows;
    // Counts how often the upgrade was offered, so a test can tell whether a later check reached
    // the offer again.
    int upgradeQuestions = 0;
    bool answerUpgrade = true;

    void message(Icon icon, const QString& text, const QString& caption) override
    {
        windows.message(icon, text, caption);
    }
    bool question(Icon icon, const QString& text, const QString& caption) override
    {
        return windows.question(icon, text, caption);
    }
    bool askUpgrade(TupAutoUpdater&, const QString&) override
    {
        ++upgradeQuestions;
        return answerUpgrade;
    }
    bool askPassword(TupAutoUpdater& updater, const QString& text) override
    {
        return windows.askPassword(updater, text);
    }
    void showWizard(TupAutoUpdater& updater) override { windows.showWizard(updater); }
    void wizardFile(const QString& url, const QString& counter) override { windows.wizardFile(url, counter); }
    void wizardSize(const QString& line) override { windows.wizardSize(line); }
    void wizardProgress(const TupProgress& p, int total) override { windows.wizardProgress(p, total); }
    void wizardFinished() override { windows.wizardFinished(); }
    void closeWizard() override { windows.closeWizard(); }
    // Does nothing: no browser is opened.
    void openURL(const QString&) override {}
    // Does nothing: the test's own process is never closed.
    void closeApplication() override {}
};

// A user who answers a question only once something has happened meanwhile:
// the box's own loop runs until then, as a modal box's does.
class LateAnswers final : public kv::ui::MessageService {
public:
    // Polled every 10 ms while a question is open. The question's loop is quit the first time it
    // yields true.
    std::function<bool()> answerWhen;
    // Run at most once in all, since stuck is never reset.
    std::function<void()> unstick; // what frees a loop that waits above the box's
    QStringList texts;
    // Set when the box's loop was quit yet question() has still not returned 3 s later. That can
    // only happen while another loop runs above it.
    bool stuck = false;

    void beep() override {}
    void message(Kind, const QString& text, const QString&) override { texts << text; }
    // The answer is always true (Sim), whatever the text; only the moment of answering is
    // scripted.
    bool question(const QString& text, const QString&) override
    {
        texts << text;
        QEventLoop box;
        QTimer poll;
        QElapsedTimer since;
        bool answered = false;
        // Before the answer, each tick asks answerWhen. After it, each tick checks whether the
        // box's loop has still not returned.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!answered && answerWhen()) {
                answered = true;
                since.start();
                box.quit();
            } else if (answered && !stuck && since.elapsed() > 3000) {
                // Answered, yet the box cannot return: a wait was started above it.
                stuck = true;
                unstick();
            }
        });
        // 10 ms between checks. box.exec() returns only after box.quit() from the timer.
        poll.start(10);
        box.exec();
        return true;
    }
};

// A repeatable payload of `size` bytes cycling through seven values from `seed`: bytes(9, 'a')
// gives "abcdefgab". Two seeds give different contents of the same size, which
// LostFileQuestionAndSizeSkip relies on.
QByteArray bytes(int size, char seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(seed + i % 7);
    return b;
}

} // namespace

class AutoUpdaterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kv::test::ensureApplication(); }

    void SetUp() override
    {
        // Temporary files of the updater (its installation program and
        // queue) go to the test's own folder.
        qputenv("TMPDIR", QFile::encodeName(temp()));
        // The fake script writes its records into this folder, read from the environment it
        // inherits. It also reads UPDHELPER_QUEUE and UPDHELPER_PARENT_PID, which
        // DownloadsEverythingThenStartsTheInstallationProgram checks.
        qputenv("UPDHELPER_RECORD", QFile::encodeName(dir.filePath(QStringLiteral("record"))));
        QDir().mkpath(appFolder());
        QDir().mkpath(temp());
        QDir().mkpath(dir.filePath(QStringLiteral("record")));
        // A stand-in installation program: records what it was given.
        const QString helper = dir.filePath(QStringLiteral("fake-helper.sh"));
        QFile script(helper);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The arguments go to a temporary file that is then moved into place, so a test polling
        // for record/args never reads it half written. The script has no stop on error, so a
        // failed queue copy still lets it write args.
        script.write("#!/bin/sh\n"
                     "cp \"$UPDHELPER_QUEUE\" \"$UPDHELPER_RECORD/queue\" 2>/dev/null\n"
                     "echo \"$UPDHELPER_PARENT_PID\" > \"$UPDHELPER_RECORD/pid\"\n"
                     "printf '%s\\n' \"$@\" > \"$UPDHELPER_RECORD/args.tmp\"\n"
                     "mv \"$UPDHELPER_RECORD/args.tmp\" \"$UPDHELPER_RECORD/args\"\n");
        script.close();
    }
    void TearDown() override
    {
        // The variables are process-wide, so each test removes them again when it ends.
        qunsetenv("TMPDIR");
        qunsetenv("UPDHELPER_RECORD");
    }

    QString temp() const { return dir.filePath(QStringLiteral("tmp")); }
    QString appFolder() const { return dir.filePath(QStringLiteral("app")); }
    // The program file given to the updater. The fake script receives it as its first argument.
    QString appFile() const { return appFolder() + QStringLiteral("/kavorimetas"); }
    QString record(const QString& name) const { return dir.filePath(QStringLiteral("record/") + name); }

    // The main program's updater over the test server's folder "/upd/".
    std::unique_ptr<MainProgramUpdater> mainProgram(const QString& folder = QString())
    {
        // A null folder means the fixture's server. An empty but non-null QString("") is passed as
        // it stands, and the tests use it for "no server configured".
        auto updates = std::make_unique<MainProgramUpdater>(
            UpdateServer{folder.isNull() ? server.url(QStringLiteral("/upd/")) : folder, {}}, &view, appFile());
        // The updater starts the fake script instead of a real installation program.
        updates->updater().HelperSource = dir.filePath(QStringLiteral("fake-helper.sh"));
        return updates;
    }
    // "#version=INSTALLED" announces the program's own version, "#version=NEWER" the one after it.
    void announce(QByteArray info)
    {
        // With lastStep() = N, INSTALLED becomes versionText(N) and NEWER becomes versionText(N +
        // 1).
        const int installed = kv::shell::VersionUpdate::lastStep();
        info.replace("#version=INSTALLED", "#version=" + kv::shell::VersionUpdate::versionText(installed).toLatin1());
        info.replace("#version=NEWER", "#version=" + kv::shell::VersionUpdate::versionText(installed + 1).toLatin1());
        // Each call serves a new info file under the same path. The loop in
        // ComparesWithTheInstalledVersion relies on the last one being the one served.
        server.serve(QStringLiteral("/upd/UKavorimetas.txt"), R{200, info});
    }

    QStringList leftovers() const
    {
        QStringList found;
        // Any .uTMP left in the app folder counts as a leftover, hidden or in subfolders such as
        // lib/.
        QDirIterator it(appFolder(), {QStringLiteral("*.uTMP")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    QTemporaryDir dir;
    LocalHttpServer server;
    FakeView view;
};

TEST_F(AutoUpdaterTest, ComparesWithTheInstalledVersion)
{
    struct Case {
        const char* version;
        bool silent;
        bool found;
        bool asked;
    };
    const Case cases[] = {
        {"INSTALLED", false, false, false}, // the installed version: nothing newer
        {"01.004", false, false, false},
        {"NEWER", true, true, false}, // silent: found, nothing offered
        {"NEWER", false, true, true},
    };
    for (const Case& c : cases) {
        view.shown.clear();
        // Each case gets a fresh info file and a fresh updater. The offer is declined, so nothing
        // is downloaded.
        view.answerUpgrade = false;
        announce("#version=" + QByteArray(c.version) + "\r\n#url=" + server.url("/f/setup").toUtf8() + "\r\n");
        auto updates = mainProgram();
        updates->check({QStringLiteral("UKavorimetas.txt"), c.silent});
        // Read right after check(): a silent check must already have its answer when check()
        // returns.
        const bool found = updates->updater().UpdateFound();
        // Only a check that is not silent is waited for.
        if (!c.silent)
            kv::test::spinUntil([&] { return !updates->updater().Busy() && !updates->updater().TransferRunning(); });
        EXPECT_EQ(updates->updater().UpdateFound(), c.found) << c.version;
        if (c.silent) {
            EXPECT_EQ(found, c.found);
        }
        // "asked" means the view got any call at all; the first call must then be the upgrade
        // offer.
        EXPECT_EQ(!view.shown.isEmpty(), c.asked) << c.version << " " << view.shown.join('|').toStdString();
        if (c.asked) {
            EXPECT_EQ(view.shown.value(0), QStringLiteral("upgrade? Existe uma nova versão do Kavorimetas.\n\n"
                                                          "Deseja actualizar a nova versão?"));
        }
    }
}

TEST_F(AutoUpdaterTest, DownloadsEverythingThenStartsTheInstallationProgram)
{
    const QByteArray setup = bytes(70000, 'a');
    const QByteArray library = bytes(5000, 'k');
    server.serve(QStringLiteral("/f/SetupKavorimetas"), R{200, setup});
    server.serve(QStringLiteral("/f/lib.so"), R{200, library});
    // Three entries: the setup at #url, the library at #url2 mapped to %current%\lib\lib.so, and
    // #url3 naming the same entry in capitals. The counters expected below say 2 files, so #url3
    // must merge with #url2.
    announce("#version=NEWER\r\n#method=1\r\n#message={Nova versão}\r\n"
             "#url="
             + server.url("/f/SetupKavorimetas").toUtf8()
             + "\r\n"
               "#url2="
             + server.url("/f/lib.so").toUtf8()
             + "=%current%\\lib\\lib.so\r\n"
               "#url3="
             + server.url("/f/LIB.SO").toUtf8() + "=%CURRENT%\\LIB\\LIB.SO\r\n"); // the same entry
    // A leftover of an earlier upgrade is never installed with this one.
    QFile stale(appFolder() + QStringLiteral("/old.bin.uTMP"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    auto updates = mainProgram();
    updates->check({QStringLiteral("UKavorimetas.txt"), false});
    // record/args appears only once the fake script has run, after the downloads and the start of
    // the installation program.
    ASSERT_TRUE(kv::test::spinUntil([&] { return QFile::exists(record(QStringLiteral("args"))); }))
        << view.shown.join('|').toStdString();

    EXPECT_TRUE(view.closed);
    EXPECT_EQ(view.shown,
              (QStringList{
                  "upgrade? Existe uma nova versão do Kavorimetas.\n\nNova versão\n\nDeseja actualizar a nova versão?",
                  "wizard", "Transferir 1 de 2", "Transferir 2 de 2", "finished"}));
    // Downloads land beside their targets with a .uTMP suffix, %current% standing for the app
    // folder and backslashes for subfolders.
    QFile setupFile(appFolder() + QStringLiteral("/SetupKavorimetas.uTMP"));
    ASSERT_TRUE(setupFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(setupFile.readAll(), setup);
    QFile libraryFile(appFolder() + QStringLiteral("/lib/lib.so.uTMP"));
    ASSERT_TRUE(libraryFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(libraryFile.readAll(), library);
    EXPECT_FALSE(stale.exists());

    QFile args(record(QStringLiteral("args")));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // One argument per line: the program file, then "+" joined with the restart parameters (here
    // /VerySilent) and the digit of #method=1.
    EXPECT_EQ(args.readAll(), appFile().toUtf8() + "\n+/VerySilent1\n");
    QFile queue(record(QStringLiteral("queue")));
    ASSERT_TRUE(queue.open(QIODevice::ReadOnly));
    // Only the library is queued, under its target path without .uTMP and ended by CRLF; the setup
    // program is not in the queue.
    EXPECT_EQ(queue.readAll(), appFolder().toUtf8() + "/lib/lib.so\r\n");
    QFile pid(record(QStringLiteral("pid")));
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    // The script received this test process's pid through UPDHELPER_PARENT_PID.
    EXPECT_EQ(pid.readAll().trimmed().toLongLong(), QCoreApplication::applicationPid());
}

TEST_F(AutoUpdaterTest, ABrokenTransferLeavesNothingAndSaysSo)
{
    server.serve(QStringLiteral("/f/a.bin"), R{200, bytes(4000, 'a')});
    // Served with R::ShortBody. The first case expects the updater to report it as a lost
    // connection.
    server.serve(QStringLiteral("/f/b.bin"), R{200, bytes(8000, 'b'), R::ShortBody});
    server.serve(QStringLiteral("/f/c.bin"), R{404, "gone"});
    struct Case {
        const char* second;
        const char* shown;
    };
    const Case cases[] = {
        {"/f/b.bin", "message [Actualização do Software] A ligação ao servidor foi perdida.\n\n"
                     "Refaça a ligação e continue com a actualização do software."},
        {"/f/c.bin", "wizard closed"}, // a lost file aborts the upgrade with the program's settings
    };
    // In each case a.bin comes in whole and then the second entry fails; either way nothing of the
    // first file may remain.
    for (const Case& c : cases) {
        view.shown.clear();
        announce("#version=NEWER\r\n#url1=" + server.url("/f/a.bin").toUtf8()
                 + "=a.bin\r\n#url2=" + server.url(QLatin1String(c.second)).toUtf8() + "=sub\\b.bin\r\n");
        auto updates = mainProgram();
        bool aborted = false;
        updates->updater().OnAborted = [&] { aborted = true; };
        updates->check({QStringLiteral("UKavorimetas.txt"), false});
        ASSERT_TRUE(kv::test::spinUntil([&] { return view.shown.contains(QString::fromUtf8(c.shown)); }))
            << view.shown.join('|').toStdString();
        // Waited for so that no file is still being written when leftovers are counted.
        kv::test::spinUntil([&] { return !updates->updater().TransferRunning(); });
        EXPECT_EQ(leftovers(), QStringList()) << c.second;
        EXPECT_FALSE(view.closed);
        EXPECT_FALSE(QFile::exists(record(QStringLiteral("args"))));
        // Only the 404 aborts through OnAborted. The cut transfer is told by a message alone.
        EXPECT_EQ(aborted, QLatin1String(c.second) == QLatin1String("/f/c.bin"));
        // The wizard, which stays on top, is gone before anything is said.
        const auto shownAt = [&](const QString& entry) { return view.shown.indexOf(entry); };
        EXPECT_GE(shownAt(QStringLiteral("wizard closed")), 0);
        EXPECT_LE(shownAt(QStringLiteral("wizard closed")), shownAt(QString::fromUtf8(c.shown)));
    }
}

TEST_F(AutoUpdaterTest, LostFileQuestionAndSizeSkip)
{
    server.serve(QStringLiteral("/f/a.bin"), R{200, bytes(4000, 'a')});
    server.serve(QStringLiteral("/f/same.bin"), R{200, bytes(300, 's')});
    // Three entries: one the server does not have (404), one whose local copy already has the same
    // size (300 bytes), and one to download.
    announce("#version=NEWER\r\n#url1=" + server.url("/f/missing.bin").toUtf8()
             + "=missing.bin\r\n#url2=" + server.url("/f/same.bin").toUtf8()
             + "=same.bin\r\n#url3=" + server.url("/f/a.bin").toUtf8() + "=a.bin\r\n");
    QFile same(appFolder() + QStringLiteral("/same.bin"));
    ASSERT_TRUE(same.open(QIODevice::WriteOnly));
    // Different bytes but the same size. With mfuOnlyIfSizeDifferent only the size is compared, so
    // same.bin is not downloaded.
    same.write(bytes(300, 'x'));
    same.close();

    auto updates = mainProgram();
    TupAutoUpdater& u = updates->updater();
    // With mLostFile set, a 404 raises a question instead of closing the wizard as in
    // ABrokenTransferLeavesNothingAndSaysSo.
    u.ShowMessages |= mLostFile;
    u.MiscFilesUpgrade = TupMiscFilesUpgrade::mfuOnlyIfSizeDifferent;
    view.answerQuestion = true; // skip the missing file
    updates->check({QStringLiteral("UKavorimetas.txt"), false});
    ASSERT_TRUE(kv::test::spinUntil([&] { return QFile::exists(record(QStringLiteral("args"))); }))
        << view.shown.join('|').toStdString();
    EXPECT_TRUE(view.shown.contains(
        QStringLiteral("question [Erro #404] O ficheiro missing.bin não foi encontrado ou está inacessível.\n\n"
                       "Tente não actualizar este ficheiro e continuar com a actualização?")));
    // Only what came in whole is installed: neither the missing file nor the skipped one.
    QFile queue(record(QStringLiteral("queue")));
    ASSERT_TRUE(queue.open(QIODevice::ReadOnly));
    EXPECT_EQ(queue.readAll(), appFolder().toUtf8() + "/a.bin\r\n");
    EXPECT_FALSE(QFile::exists(appFolder() + QStringLiteral("/same.bin.uTMP")));
}

TEST_F(AutoUpdaterTest, ProtectedFilesAskForCredentials)
{
    // Served with basic authentication for "ana:pw", the credentials FakeView::askPassword puts on
    // the updater before answering.
    R protectedFile{200, bytes(1000, 'p'), R::Basic};
    protectedFile.realm = "Updates";
    protectedFile.credentials = "ana:pw";
    server.serve(QStringLiteral("/f/p.bin"), protectedFile);
    announce("#version=NEWER\r\n#url=" + server.url("/f/p.bin").toUtf8() + "=p.bin\r\n");
    auto updates = mainProgram();
    updates->check({QStringLiteral("UKavorimetas.txt"), false});
    ASSERT_TRUE(kv::test::spinUntil([&] { return QFile::exists(record(QStringLiteral("args"))); }))
        << view.shown.join('|').toStdString();
    EXPECT_TRUE(view.shown.contains(QStringLiteral(
        "password? O acesso a certos ficheiros \"p.bin\" está protegido por palavra-passe.\n\n"
        "Por favor introduza a sua password (recebida depois de registado) para continuar o upgrade do software.")));
    // All 1000 bytes arrived, so the request made after the password question carried the
    // credentials.
    EXPECT_EQ(QFileInfo(appFolder() + QStringLiteral("/p.bin.uTMP")).size(), 1000);
}

TEST_F(AutoUpdaterTest, AbortsWhenTheWizardIsClosedOrTheHelperCannotStart)
{
    server.serve(QStringLiteral("/f/a.bin"), R{200, bytes(4000, 'a')});
    announce("#version=NEWER\r\n#url1=" + server.url("/f/a.bin").toUtf8() + "=a.bin\r\n");
    struct Case {
        bool closeWizard;
        bool brokenHelper;
        bool missingHelper;
    };
    // Three cases with one fault each: the wizard closed at its end, a helper that is no program,
    // and a helper source that does not exist.
    const Case cases[] = {{true, false, false}, {false, true, false}, {false, false, true}};
    for (const Case& c : cases) {
        view.shown.clear();
        view.abortAtFinish = c.closeWizard;
        auto updates = mainProgram();
        bool aborted = false;
        updates->updater().OnAborted = [&] { aborted = true; };
        if (c.brokenHelper) {
            // Not a program: it cannot be started.
            const QString broken = dir.filePath(QStringLiteral("broken"));
            QFile f(broken);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("\x7f"
                    "ELFnot really");
            f.close();
            updates->updater().HelperSource = broken;
        }
        if (c.missingHelper) {
            // An old helper of someone else's in the temporary folder is never run instead.
            QFile old(temp() + QStringLiteral("/UpdHelper"));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("#!/bin/sh\ntouch \"$UPDHELPER_RECORD/args\"\n");
            old.close();
            old.setPermissions(old.permissions() | QFileDevice::ExeOwner);
            // The helper source is missing while an executable UpdHelper sits in TMPDIR. Had that
            // one run, record/args would exist, and the checks below rule that out.
            updates->updater().HelperSource = dir.filePath(QStringLiteral("no-such-helper"));
        }
        updates->check({QStringLiteral("UKavorimetas.txt"), false});
        // Each case must end in OnAborted; the no-leftovers and no-args checks follow.
        ASSERT_TRUE(kv::test::spinUntil([&] { return aborted; })) << view.shown.join('|').toStdString();
        EXPECT_EQ(leftovers(), QStringList());
        EXPECT_FALSE(view.closed);
        EXPECT_FALSE(QFile::exists(record(QStringLiteral("args"))));
        if (c.brokenHelper || c.missingHelper) {
            EXPECT_TRUE(view.shown.contains(QStringLiteral(
                "message [Actualização do Software] Não foi possível iniciar o programa de instalação da "
                "actualização.\n\nA actualização foi interrompida.")));
        }
    }
}

// "Sim" to the abort question given after the last file came in: the
// upgrade is abandoned, its files go, the user is told, and "Actualizar"
// asks the server again (only when pressed).
TEST_F(AutoUpdaterTest, AbandonedAfterTheFilesCameInLeavesNothingAndChecksAgainLater)
{
    // R::Slow keeps the transfer going long enough for the Cancel click to come before the file is
    // in.
    server.serve(QStringLiteral("/f/a.bin"), R{200, bytes(1280, 'a'), R::Slow});
    announce("#version=NEWER\r\n#url1=" + server.url("/f/a.bin").toUtf8() + "=a.bin\r\n");
    auto answers = std::make_shared<LateAnswers>();
    // install returns the service it replaces, which is put back at the end of the test.
    const auto previous = kv::ui::MessageService::install(answers);
    WindowsAnsweringYes windowsView;
    auto updates = std::make_unique<MainProgramUpdater>(UpdateServer{server.url(QStringLiteral("/upd/")), {}},
                                                        &windowsView, appFile());
    TupAutoUpdater& updater = updates->updater();
    updater.HelperSource = dir.filePath(QStringLiteral("fake-helper.sh"));
    QPointer<TupAutoUpdaterWizardForm> wizard;
    // The abort question is answered only when the wizard's Finish button is enabled, i.e. once
    // the last file is in.
    answers->answerWhen = [&] { return wizard && wizard->FinishBtn->isEnabled(); };
    // If the answered question cannot return, the wizard is closed as aborted so the test does not
    // hang; stuck records that it happened.
    answers->unstick = [&] { updater.wizardClosed(true); };
    const auto infoRequests = [&] {
        return server.requests().filter(QStringLiteral("GET /upd/UKavorimetas.txt")).size();
    };

    updates->check({QStringLiteral("UKavorimetas.txt"), false});
    ASSERT_TRUE(kv::test::spinUntil([&] { return (wizard = windowsView.windows.wizard()) != nullptr; }));
    wizard->CancelBtn->click(); // asked while the file comes in, answered once it is in
    // click() runs the Cancel handler, question and loop included, before it returns.
    EXPECT_FALSE(answers->stuck);
    ASSERT_TRUE(kv::test::spinUntil([&] { return wizard.isNull(); }));
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_FALSE(QFile::exists(record(QStringLiteral("args"))));
    EXPECT_EQ(answers->texts,
              QStringList({QStringLiteral("A actualização não está completa.\n\nDeseja interromper a actualização?"),
                           QStringLiteral("A actualização foi abandonada: nada foi instalado e os ficheiros "
                                          "transferidos foram apagados.")}));

    // Nothing offers it again by itself...
    const int requests = infoRequests();
    // A predicate that is never true just spins the events for 300 ms, time enough for a re-check
    // of its own to show up.
    kv::test::spinUntil([] { return false; }, 300);
    EXPECT_EQ(infoRequests(), requests);
    EXPECT_EQ(windowsView.upgradeQuestions, 1);
    // ... and "Actualizar" asks the server again.
    windowsView.answerUpgrade = false;
    updates->check({QStringLiteral("UKavorimetas.txt"), false});
    EXPECT_TRUE(kv::test::spinUntil([&] { return windowsView.upgradeQuestions == 2; }));
    EXPECT_EQ(infoRequests(), requests + 1);
    kv::ui::MessageService::install(previous);
}

TEST_F(AutoUpdaterTest, SilentCheckNeverHoldsTheLoginUp)
{
    server.serve(QStringLiteral("/upd/UKavorimetas_MP.txt"), R{200, {}, R::NeverAnswer});
    // The program gives a server that never answers ten seconds in all; the
    // case of such a server runs on a second of its own, the same limit
    // holding it as it holds the program's ten.
    {
        // The program's own limits for the info file: at most 10 s in all, and the connection part
        // no longer than the total.
        const TransferTimeouts program = mainProgram()->updater().InfoFileTimeouts;
        EXPECT_GT(program.totalSeconds, 0);
        EXPECT_LE(program.totalSeconds, 10);
        EXPECT_LE(program.connectSeconds, program.totalSeconds);
    }
    struct Case {
        QString folder;
        long totalSeconds; // 0: the program's own limits
    };
    const Case cases[] = {
        {QString(""), 0}, // no server configured: nothing asked of any
        {QStringLiteral("http://127.0.0.1:1/"), 0}, // nobody listening
        {server.url(QStringLiteral("/upd/")), 1}, // a server that never answers
    };
    // Well below the program's ten seconds: a check held up by a server that never answers fails
    // the case.
    constexpr qint64 LimitMs = 6000; // the login goes on within a few seconds
    for (const Case& c : cases) {
        view.shown.clear();
        auto updates = mainProgram(c.folder);
        if (c.totalSeconds > 0)
            updates->updater().InfoFileTimeouts = {c.totalSeconds, c.totalSeconds, 1, c.totalSeconds};
        QElapsedTimer clock;
        clock.start();
        updates->check({QStringLiteral("UKavorimetas_MP.txt"), true});
        EXPECT_LT(clock.elapsed(), LimitMs) << c.folder.toStdString();
        EXPECT_FALSE(updates->updater().UpdateFound());
        EXPECT_EQ(view.shown, QStringList()) << c.folder.toStdString();
        // With no server configured, not one request may reach the local server.
        if (c.folder.isEmpty()) {
            EXPECT_EQ(server.requests(), QStringList());
        }
    }
}

// A server nobody answers at: the login's checks, silent or not, pass over it;
// "Actualizar", which the user pressed, says so, naming the server as it was
// asked (https stays https), and says so too when no server is set at all.
TEST_F(AutoUpdaterTest, OnlyTheCheckTheUserAskedForTellsAServerThatDoesNotAnswer)
{
    struct Case {
        const char* label;
        QString folder;
        kv::shell::UpdateCheckRequest request;
        QString told; // empty: nothing shown
    };
    const QString unreachable =
        QStringLiteral("Erro na ligação da Internet a %1.\n\nPor favor verifique a sua ligação à "
                       "Internet.\nOu tente fazer a actualização deste software mais tarde.");
    // Port 1 on the loopback address, where nothing is expected to listen.
    const QString http = QStringLiteral("http://127.0.0.1:1/");
    // The request's third field is true only for the user's own "Actualizar". The message must
    // name the scheme and host as configured, without the port.
    const Case cases[] = {
        {"login, only finding out", http, {QStringLiteral("UKavorimetas_MP.txt"), true, false}, {}},
        {"login, may offer an upgrade", http, {QStringLiteral("UKavorimetas.txt"), false, false}, {}},
        {"Actualizar", http, {QStringLiteral("UKavorimetas.txt"), false, true}, unreachable.arg("http://127.0.0.1")},
        {"Actualizar, https",
         QStringLiteral("https://127.0.0.1:1/"),
         {QStringLiteral("UKavorimetas.txt"), false, true},
         unreachable.arg("https://127.0.0.1")},
        {"Actualizar, no server",
         QString(""),
         {QStringLiteral("UKavorimetas.txt"), false, true},
         QStringLiteral("Não há servidor de actualizações definido nesta instalação")},
        {"login, no server", QString(""), {QStringLiteral("UKavorimetas.txt"), false, false}, {}},
    };
    for (const Case& c : cases) {
        view.shown.clear();
        auto updates = mainProgram(c.folder);
        bool unanswered = false;
        updates->updater().OnHostUnreachable = [&unanswered](const QString&, const QString&) { unanswered = true; };
        updates->check(c.request);
        // Only a configured server can be unreachable; with none, OnHostUnreachable is not waited
        // for.
        if (!c.folder.isEmpty()) {
            ASSERT_TRUE(kv::test::spinUntil([&] { return unanswered; })) << c.label;
        }
        kv::test::spinUntil([&] { return !updates->updater().Busy() && !updates->updater().TransferRunning(); });
        if (!c.told.isEmpty()) {
            ASSERT_EQ(view.shown.size(), 1) << c.label;
            EXPECT_TRUE(view.shown[0].contains(c.told)) << c.label << ": " << view.shown[0].toStdString();
        } else {
            EXPECT_EQ(view.shown, QStringList()) << c.label;
        }
    }
}

// HTTP's library is loaded at the first check: one that cannot be loaded is
// said when the user asks, not taken for a server that does not answer.
TEST_F(AutoUpdaterTest, SaysSoWhenTheHttpLibraryCannotBeLoaded)
{
    constexpr const char* Child = "KV_UPDATER_TEST_WITHOUT_CURL";
    // In the parent run the test only starts and judges the child; the checks further down run in
    // the child, where the variable is set.
    if (!qEnvironmentVariableIsSet(Child)) {
        // The library path is read when a process starts: this test runs
        // again in a process that finds a "libcurl.so.4" that is no library.
        QTemporaryDir libraries;
        QFile fake(libraries.filePath(QStringLiteral("libcurl.so.4")));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write("not a library");
        fake.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString path = environment.value(QStringLiteral("LD_LIBRARY_PATH"));
        // The fake folder goes first, so the dynamic loader finds the fake libcurl.so.4 before any
        // real one.
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                           libraries.path() + (path.isEmpty() ? QString() : QStringLiteral(":") + path));
        environment.insert(QString::fromLatin1(Child), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The child runs only this test, through the gtest filter, and its output must report that
        // one test passed.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=AutoUpdaterTest.SaysSoWhenTheHttpLibraryCannotBeLoaded")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    announce("#version=NEWER\r\n#url=" + server.url("/f/setup").toUtf8() + "\r\n");
    // Silent, the failure shows nothing; asked for, it shows one message naming the library.
    for (const bool silent : {true, false}) {
        view.shown.clear();
        auto updates = mainProgram();
        updates->check({QStringLiteral("UKavorimetas.txt"), silent});
        kv::test::spinUntil([&] { return !updates->updater().Busy() && !updates->updater().TransferRunning(); });
        EXPECT_FALSE(updates->updater().UpdateFound());
        if (silent) {
            EXPECT_EQ(view.shown, QStringList());
        } else {
            ASSERT_EQ(view.shown.size(), 1) << view.shown.join('|').toStdString();
            EXPECT_TRUE(view.shown[0].contains(
                QStringLiteral("Não foi possível carregar a biblioteca de HTTP (libcurl.so.4): ")))
                << view.shown[0].toStdString();
        }
    }
}

TEST_F(AutoUpdaterTest, RedirectMethodOpensTheBrowser)
{
    announce("#version=NEWER\r\n#method=2\r\n#url=pagename\r\n");
    auto updates = mainProgram();
    updates->check({QStringLiteral("UKavorimetas.txt"), false});
    ASSERT_TRUE(kv::test::spinUntil([&] { return view.shown.size() == 2; }));
    EXPECT_EQ(view.shown.value(1), QStringLiteral("browser http://pagename"));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(AutoUpdaterTest, RestartParameters)
{
    struct Case {
        QString set;
        QString stored;
        QStringList arguments;
        bool afterRestart;
    };
    // An empty text is stored as a single space. OnAfterRestart is raised only when the arguments
    // hold the stored text exactly, case included: "/verysilent" does not match "/VerySilent".
    const Case cases[] = {
        {QStringLiteral("/VerySilent"), QStringLiteral("/VerySilent"), {"kavorimetas", "/VerySilent"}, true},
        {QStringLiteral("/VerySilent"), QStringLiteral("/VerySilent"), {"kavorimetas", "/verysilent"}, false},
        {QString(), QStringLiteral(" "), {"kavorimetas", " "}, true},
        {QString(), QStringLiteral(" "), {"kavorimetas"}, false},
    };
    for (const Case& c : cases) {
        // Built with no view (nullptr), for the parameter handling alone.
        TupAutoUpdater updater(nullptr, appFile());
        updater.SetRestartParams(c.set);
        EXPECT_EQ(updater.RestartParams, c.stored);
        bool raised = false;
        updater.OnAfterRestart = [&] { raised = true; };
        updater.Loaded(c.arguments);
        EXPECT_EQ(raised, c.afterRestart) << c.arguments.join(' ').toStdString();
    }

    // An empty restart text reaches the installation program as "+ " and the method digit.
    server.serve(QStringLiteral("/f/a.bin"), R{200, bytes(100, 'a')});
    announce("#version=NEWER\r\n#url1=" + server.url("/f/a.bin").toUtf8() + "=a.bin\r\n");
    auto updates = mainProgram();
    // Set in OnEndUpgrade, before the script is started, so the empty text set here is what the
    // script receives.
    updates->updater().OnEndUpgrade = [&](bool&) { updates->updater().SetRestartParams(QString()); };
    updates->check({QStringLiteral("UKavorimetas.txt"), false});
    ASSERT_TRUE(kv::test::spinUntil([&] { return QFile::exists(record(QStringLiteral("args"))); }));
    QFile args(record(QStringLiteral("args")));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // A single space after "+", then digit 0, since this info file announces no #method.
    EXPECT_EQ(args.readAll(), appFile().toUtf8() + "\n+ 0\n");
}

TEST_F(AutoUpdaterTest, FileTimesComeFromTheServerAndNeverCarryOver)
{
    server.serve(QStringLiteral("/f/a.bin"),
                 R{200, bytes(1000, 'a'), R::Normal, "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n"});
    const QString local = dir.filePath(QStringLiteral("local.bin"));
    QFile source(local);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(bytes(500, 'l'));
    source.close();
    announce("#version=NEWER\r\n#url1=" + server.url("/f/a.bin").toUtf8() + "=a.bin\r\n#url2=file://" + local.toUtf8()
             + "=b.bin\r\n");
    auto updates = mainProgram();
    QStringList started;
    updates->updater().OnFileStart = [&](const QString& url, qint64 size, const QDateTime& time, bool&) {
        started
            << QStringLiteral("%1 %2 %3").arg(FileNameFromURL(url)).arg(size).arg(time.toUTC().toString(Qt::ISODate));
    };
    // Five seconds back, so a b.bin stamped at download time is still later than this.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-5);
    updates->check({QStringLiteral("UKavorimetas.txt"), false});
    ASSERT_TRUE(kv::test::spinUntil([&] { return QFile::exists(record(QStringLiteral("args"))); }));
    // A file read from disk has no headers: no start event, and not the time of the file before it.
    EXPECT_EQ(started, QStringList{"a.bin 1000 1994-11-06T08:49:37Z"});
    EXPECT_EQ(QFileInfo(appFolder() + QStringLiteral("/a.bin.uTMP")).lastModified().toUTC(),
              QDateTime(QDate(1994, 11, 6), QTime(8, 49, 36), Qt::UTC)); // to two seconds
    EXPECT_GT(QFileInfo(appFolder() + QStringLiteral("/b.bin.uTMP")).lastModified().toUTC(), before);
}
