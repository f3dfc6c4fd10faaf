// The test kit's login goes through the shell's own login: what it leaves is
// what the main program has after its first activation.
#include "schema/DemoInstallation.h"
#include "support/Scenario.h"

#include <QDate>
#include <QFile>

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
