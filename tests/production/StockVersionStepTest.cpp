// A company of the previous version gets the closing's tables and the stock
// movements' indexes.

#include "production/StockFixture.h"

#include "platform/db/NamedRows.h"
#include "platform/db/DbError.h"
#include "shell/ShellDataModules.h"
#include "shell/VersionUpdate.h"
#include "support/Engines.h"

#include <gtest/gtest.h>

namespace kv::production::test {
namespace {

// Engine-only parameter, as in the posting tests.
class StockVersionStepTest : public ::testing::TestWithParam<kv::test::Engine> {};

TEST_P(StockVersionStepTest, TablesAndIndexesComeToAnOlderCompany)
{
    KV_SKIP_WITHOUT(GetParam());
    StockFixture f(GetParam());
    kv::db::Connection& app = f.application();
    kv::db::Connection& inv = f.invoicing();
    // Dropping these tables from the application database and these indexes from the invoicing
    // database makes the company look like the previous version.
    const char* const tables[] = {"ACTUALFECHOOF", "IMPCONSUMOS", "WORKRELCXA"};
    const char* const indexes[] = {"STKMOV_ARTNRO_DATMOV", "STKMOV_ANO_MES_ARTNRO"};
    for (const char* table : tables)
        app.exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
    for (const char* index : indexes)
        inv.exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));

    kv::shell::LoginState state = f.session.state();
    kv::shell::VersionUpdate(app, state).readRecordedVersion();
    // The recorded version is set back so that the update's steps after 01.010 run for this
    // company.
    app.exec("UPDATE ACTUAL_VERSAO SET VERSAO = '01.010'");
    for (int run = 0; run < 2; ++run) { // a second run finds everything there
        kv::shell::VersionUpdate update(app, state);
        update.readRecordedVersion();
        update.addCompanyDatabase(kv::schema::Database::Invoicing, inv);
        // run() gives back a list of problems; empty means every step succeeded, on both runs.
        ASSERT_TRUE(update.run().isEmpty());
    }
    // One column of each recreated table is checked to show it came back with its full structure.
    EXPECT_TRUE(app.columnExists("ACTUALFECHOOF", "ERRO"));
    EXPECT_TRUE(app.columnExists("IMPCONSUMOS", "QTDENC"));
    EXPECT_TRUE(app.columnExists("WORKRELCXA", "QTD_DIF"));
    // Creating an index under a name already taken is refused on both engines.
    for (const char* index : indexes)
        EXPECT_THROW(inv.exec(QStringLiteral("CREATE INDEX %1 ON STKMOV (DOCNRO)").arg(QLatin1String(index))),
                     kv::db::DbError)
            << index;
}

KV_ENGINE_SUITE(StockVersionStepTest);

} // namespace
} // namespace kv::production::test

namespace kv::production::test {
namespace {

// The demo company posts a closing at once: its parameters name transactions
// and warehouses that exist, its boards, glues and inks are in stock, and the
// demo user's documents start at 901.
class DemoStockTest : public ::testing::TestWithParam<kv::test::Engine> {};

// Uses the shipped demo company instead of the stock fixture, so the checks hold for whatever data
// that company ships with.
TEST_P(DemoStockTest, TheDemoCompanyPostsItsFirstDocument)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario scenario;
    kv::shell::Session& session = scenario.login(GetParam(), kv::test::Company::Demo);
    const auto connections = session.dataModules().connections();
    kv::db::Connection& app = *connections.DbKavorime;
    kv::db::Connection& inv = *connections.DbFacturacao;
    const kv::db::NamedRows parameters(
        app.query("SELECT TRS_SAIDA, ARM_SAIDA, TRS_ENTRADA, ARM_ENTRADA FROM ORCPARGER WHERE CODIGO = 1"));
    ASSERT_FALSE(parameters.isEmpty());
    const QString year = QString::number(session.state().WData.year());
    // The cost method is read from the invoicing database for the working year, as a form would
    // do.
    StockPosting posting(inv, session.state().WUtil, year, StockPosting::costMethodOf(inv, year));
    ASSERT_TRUE(posting.transaction(parameters[0]["TRS_SAIDA"].toInt()));
    ASSERT_TRUE(posting.transaction(parameters[0]["TRS_ENTRADA"].toInt()));
    EXPECT_TRUE(posting.warehouseExists(parameters[0]["ARM_SAIDA"].toInt()));
    EXPECT_TRUE(posting.warehouseExists(parameters[0]["ARM_ENTRADA"].toInt()));
    for (const char* material : {"CT-CAR01", "CO-AMI01", "TI-CIA01"}) {
        const auto article = posting.article(material);
        ASSERT_TRUE(article) << material;
        EXPECT_GT(article->quantity, 0) << material;
        EXPECT_GT(article->value, 0) << material;
    }
    // CO-AMI01 has 400 units in warehouse 1 for the working year.
    EXPECT_DOUBLE_EQ(inv.scalar("SELECT EXIQTD FROM STKARTGARMZ WHERE ARTIGO = 'CO-AMI01' AND ANO = :A AND CODIGO = 1",
                                {{"A", year}})
                         .toDouble(),
                     400);

    kv::db::Transaction transaction(inv);
    const int document = posting.takeDocument();
    // Posts 10 units of CO-AMI01 out through the exit transaction and warehouse, with 0 for the
    // two numbers that follow them.
    posting.post(document, posting.nextLine(document),
                 {"CO-AMI01", 10, parameters[0]["TRS_SAIDA"].toInt(), parameters[0]["ARM_SAIDA"].toInt(), 0, 0,
                  session.state().WData});
    transaction.commit();
    EXPECT_EQ(document, 901);
    // The article's stock after those 10 units leave.
    EXPECT_DOUBLE_EQ(inv.scalar("SELECT EXIQTD FROM ARTIGOSCLS WHERE CODIGO = 'CO-AMI01'").toDouble(), 390);
}

KV_ENGINE_SUITE(DemoStockTest);

} // namespace
} // namespace kv::production::test
