// The test kit's login goes through the shell's own login: what it leaves is
// what the main program has after its first activation.
#include "schema/DemoInstallation.h"
#include "shell/forms/MainWindow.h"
#include "support/DatabaseLog.h"
#include "support/Scenario.h"

#include <QAction>
#include <QDate>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QPaintEvent>
#include <QScreen>
#include <QSemaphore>

#include <thread>

using kv::test::Company;
using kv::test::Engine;
using kv::test::Scenario;

namespace {

struct LoginCase {
    std::string label;
    Company company;
    QString user;
    QString companyName;
    QDate date; // invalid: today
};

std::ostream& operator<<(std::ostream& os, const LoginCase& c) { return os << c.label; }

class ScenarioLogin : public ::testing::TestWithParam<std::tuple<LoginCase, Engine>> {};

TEST_P(ScenarioLogin, LeavesTheCompanyOpenAsTheProgramDoes)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Scenario scenario;
    kv::shell::Session& session = scenario.login(engine, c.company);

    ASSERT_TRUE(session.loggedIn());
    EXPECT_EQ(session.state().WUtil, c.user);
    EXPECT_EQ(session.state().WEmpNro, 1);
    EXPECT_EQ(session.state().WEmpNom, c.companyName);
    const QDate date = c.date.isValid() ? c.date : QDate::currentDate();
    EXPECT_EQ(session.state().WData, date);
    EXPECT_EQ(session.state().WAno, QString::number(date.year()));
    EXPECT_TRUE(scenario.messages().texts().isEmpty()) << scenario.messages().texts().join(" / ").toStdString();
    // The login row is written, so reports name the company; the version update ran once, before the copy.
    auto application = scenario.connect(session.state().WBdEspecif01);
    EXPECT_EQ(scenario.rows(application, "SELECT EMPNOM FROM PARAMTMP WHERE UTIL = :U", {{"U", c.user}})[0]["EMPNOM"]
                  .toString(),
              c.companyName);
    EXPECT_TRUE(application->tableExists("SUBCONTRATO"));
}

TEST_P(ScenarioLogin, EachCaseGetsItsOwnCopy)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    for (int round = 0; round < 2; ++round) {
        Scenario scenario;
        kv::shell::Session& session = scenario.login(engine, c.company);
        auto application = scenario.connect(session.state().WBdEspecif01);
        EXPECT_EQ(application->scalar("SELECT COUNT(*) FROM TINTAS WHERE CODIGO = 999").toInt(), 0);
        application->exec("INSERT INTO TINTAS (CODIGO, DESIGNACAO) VALUES (999, 'Só deste caso')");
    }
}

// Libraries a start has no use for, each paid for by every start that loads
// it: HTTP is the update check's alone (libcurl and the two dozen libraries it
// brings), the spreadsheet library the spreadsheet export's; Qt's image format
// plugins and theirs all load when Qt is left to find a picture file's format,
// while the start's pictures are PNG files and, on a screen with room for
// large tiles, SVG files read by that one plugin.
class ProgramStart : public ::testing::TestWithParam<Engine> {};

TEST_P(ProgramStart, LoadsNoLibraryItHasNoUseForUpToTheLoggedInMainWindow)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    ASSERT_TRUE(scenario.login(GetParam(), Company::Demo).loggedIn());
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    for (const QByteArray& line : maps.readAll().split('\n')) {
        for (const char* library : {"libcurl", "libxlsxwriter"})
            EXPECT_FALSE(line.contains(library)) << line.constData();
        if (line.contains("/imageformats/")) {
            EXPECT_TRUE(line.contains("/libqsvg.so")) << line.constData();
        }
    }
}

// What the main window put on the screen each time it was drawn, recorded
// on the window's thread as it paints and read by another thread.
class DrawnFrames : public QObject {
public:
    struct Frame {
        QString widget; // the window, or its wait line
        QSize painted; // the part drawn
        QSize window;
        QString line; // the wait line, when shown
        QStringList offered; // the user's buttons shown, the functions enabled
    };

    explicit DrawnFrames(kv::shell::MainWindow& window) : m_window(window)
    {
        m_line = window.findChild<QLabel*>(QStringLiteral("Label_Sessao"));
        window.installEventFilter(this);
        if (m_line)
            m_line->installEventFilter(this);
    }

    bool hasLine() const { return m_line != nullptr; }

    std::vector<Frame> frames() const
    {
        QMutexLocker lock(&m_mutex);
        return m_frames;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            Frame frame{
                watched->objectName(), static_cast<QPaintEvent*>(event)->rect().size(), m_window.size(), {}, {}};
            if (m_line && m_line->isVisible())
                frame.line = m_line->text();
            for (const char* name : {"BotPassord", "BotBusca", "BotPdf", "BotTintas"}) {
                const auto* button = m_window.findChild<QWidget*>(QLatin1String(name));
                if (button && button->isVisible() && button->isEnabled())
                    frame.offered << QLatin1String(name);
            }
            if (m_window.findChild<QAction*>(QStringLiteral("TABORC002"))->isEnabled())
                frame.offered << QStringLiteral("TABORC002");
            QMutexLocker lock(&m_mutex);
            m_frames.push_back(frame);
        }
        return false;
    }

private:
    kv::shell::MainWindow& m_window;
    QLabel* m_line = nullptr;
    mutable QMutex m_mutex;
    std::vector<Frame> m_frames;
};

// The login waits while another workstation holds the general database
// (here the invoicing program's login rows, which the login clears). Nothing
// is drawn during that wait, so what stands on the screen is what was drawn
// before it: the whole window at the size it keeps, saying it waits, without
// the user's buttons or any function the user's rights have not given yet.
class LoginWait : public ::testing::TestWithParam<Engine> {};

TEST_P(LoginWait, TheMainWindowStandsDrawnWholeSayingItWaits)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    kv::shell::MainWindow& window = scenario.startProgram(GetParam(), Company::Demo);
    DrawnFrames drawn(window);
    ASSERT_TRUE(drawn.hasLine());

    auto general = scenario.generalDatabase();
    general->exec("INSERT INTO PARAMUTIL (COMP_NAME, APLICACAO, UTIL, EMPNRO, ANO) "
                  "SELECT COMP_NAME, 'FACTURACAO', UTIL, EMPNRO, ANO FROM PARAMUTIL WHERE APLICACAO = 'KAVORIMETAS'");
    const kv::db::ConnectionSettings settings = general->settings();
    kv::test::DatabaseLog log; // from before the login: SQLite's wait is logged
    QSemaphore held;
    bool waited = false;
    std::string failure;
    std::vector<DrawnFrames::Frame> atTheWait;
    std::thread otherWorkstation([&] {
        bool released = false;
        try {
            auto database = kv::db::Connection::open(settings);
            kv::db::Transaction holding(*database);
            database->exec("UPDATE PARAMUTIL SET UTIL = UTIL WHERE APLICACAO = 'FACTURACAO'");
            held.release();
            released = true;
            waited = kv::test::waitUntilAnotherWaitsForALock(log, *database);
            atTheWait = drawn.frames();
            holding.commit();
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (!released)
            held.release();
    });
    held.acquire();
    scenario.showMainWindow();
    otherWorkstation.join();
    ASSERT_EQ(failure, "");
    ASSERT_TRUE(waited);
    ASSERT_TRUE(window.loggedIn());

    // The window stands maximised as the login leaves it.
    const QRect screen = window.screen()->geometry();
    EXPECT_EQ(window.frameGeometry().size(), QSize(screen.width(), screen.height() - 30));
    std::optional<DrawnFrames::Frame> lastWhole;
    QStringList linesDrawn;
    for (const DrawnFrames::Frame& frame : atTheWait) {
        if (frame.widget == window.objectName() && frame.painted == frame.window)
            lastWhole = frame;
        if (frame.widget == QLatin1String("Label_Sessao"))
            linesDrawn << frame.line;
    }
    ASSERT_TRUE(lastWhole) << "nothing drawn whole before the wait";
    EXPECT_EQ(lastWhole->window, window.size());
    EXPECT_EQ(lastWhole->line, "A iniciar a sessão: aguarde, por favor.");
    EXPECT_EQ(lastWhole->offered, QStringList{});
    linesDrawn.removeDuplicates();
    EXPECT_EQ(linesDrawn, QStringList{"A iniciar a sessão: aguarde, por favor."});

    // The login over, its line goes and the user's button and functions come.
    const auto* line = window.findChild<QLabel*>(QStringLiteral("Label_Sessao"));
    EXPECT_FALSE(line->isVisible());
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("BotPassord"))->isVisible());
    EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("TABORC002"))->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Shell, LoginWait, ::testing::ValuesIn(kv::test::engines()), kv::test::engineTestName);

INSTANTIATE_TEST_SUITE_P(Shell, ProgramStart, ::testing::ValuesIn(kv::test::engines()), kv::test::engineTestName);

// The database server restarted while the program runs (every session of
// the company's databases ended by it): the next form opened reads its rows
// as before, on connections the program makes again by itself.
TEST(ServerRestart, TheFormOpenedNextReadsAsBefore)
{
    KV_SKIP_WITHOUT(Engine::Postgres);
    Scenario scenario;
    kv::shell::Session& session = scenario.login(Engine::Postgres, Company::Demo);
    QStringList databases;
    for (const QString& alias : {QStringLiteral("QXRGERAL"), session.state().WBdFactura, session.state().WBdContab,
                                 session.state().WBdEspecif01})
        databases << scenario.installation().alias(alias).database;
    auto server = kv::db::Connection::open(kv::test::serverSettings(QStringLiteral("postgres")));
    const int ended = server
                          ->scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_terminate_backend(pid, 60000) FROM "
                                                  "pg_stat_activity WHERE datname = ANY(string_to_array(:NAMES, ','))) "
                                                  "AS ended"),
                                   {{"NAMES", databases.join(QLatin1Char(','))}})
                          .toInt();
    EXPECT_GE(ended, 4);
    kv::test::FormDriver form = scenario.open(QStringLiteral("TORCF002"));
    EXPECT_TRUE(scenario.messages().texts().isEmpty()) << scenario.messages().texts().join(" / ").toStdString();
    EXPECT_GT(form.gridRowCount(QStringLiteral("DBGrid1")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ScenarioLogin,
    ::testing::Combine(
        ::testing::Values(
            LoginCase{"plain", Company::Plain, "ANA", "Cartonagem do Vale, Lda", QDate(2024, 3, 15)},
            LoginCase{"demo", Company::Demo, kv::schema::DemoInstallation::user(), "Empresa de Demonstração", {}}),
        ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<LoginCase>);

} // namespace
