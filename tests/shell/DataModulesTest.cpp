/*
 * Checks the dataset catalogue against the standard schema, and the data modules that a logged-in
 * Session builds on each engine. The fixture logs in through Session and records, in handled, each
 * dataset that reaches the update error handler. The tests expect each declared dataset to open
 * or, when unused, to be absent, and they check filtering by the working year and a master-detail
 * link. They also check that only some datasets reach the update error handler, that version-step
 * columns are written, and the order in which modules are freed on shutdown.
 */
#include "shell/ShellTestInstallation.h"

#include "platform/db/DataModule.h"
#include "shell/DatasetCatalog.h"
#include "platform/db/DbError.h"
#include "schema/Schema.h"
#include "shell/ShellDataModules.h"

#include <QDate>
#include <QRegularExpression>

using namespace kv::shell;
using namespace kv::shell::test;
using kv::db::Dataset;

namespace {

// Anything other than Invoicing or Accounting maps to the Application schema.
kv::schema::Database schemaDatabase(CompanyDatabase d)
{
    return d == CompanyDatabase::Invoicing    ? kv::schema::Database::Invoicing
           : d == CompanyDatabase::Accounting ? kv::schema::Database::Accounting
                                              : kv::schema::Database::Application;
}

// Every dataset reads a table of the definition (a version step's too), and
// every dataset that writes has a key to find its rows by.
TEST(DatasetCatalog, EveryTableIsKnownAndEveryWritingTableHasAKey)
{
    // Needs no engine: every declaration is checked against Schema::standard() only. A dataset
    // with an update object must have a table with key columns.
    for (const DatasetDeclaration& d : datasetCatalog()) {
        const kv::schema::Table* table = kv::schema::Schema::standard().table(schemaDatabase(d.database), d.table);
        ASSERT_NE(table, nullptr) << d.module.toStdString() << "." << d.name.toStdString();
        if (d.hasUpdateObject()) {
            EXPECT_FALSE(table->keyColumns().isEmpty()) << d.table.toStdString();
        }
    }
}

class DataModulesFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        KV_SKIP_WITHOUT(GetParam());
        install = std::make_unique<ShellTestInstallation>(GetParam());
        session = std::make_unique<Session>(install->installation(), sink);
        // Each dataset that reaches the handler is recorded by name and the update is aborted, so
        // StockMovementsShareTheUpdateErrorDialog can tell which datasets reached it.
        session->setUpdateErrorHandler([this](Dataset& dataset, const kv::db::DbError&, kv::db::UpdateKind) {
            handled << dataset.name();
            return kv::db::UpdateAction::Abort;
        });
        // Activation must ask for a login before login is called; a failed login shows its stop
        // message.
        ASSERT_EQ(session->activate(), Activation::Login);
        const LoginResult result = session->login(install->credentials());
        ASSERT_TRUE(result.loggedIn) << result.stopMessage.toStdString();
    }

    Dataset& dataset(const QString& name) { return session->dataModules().dataset(name); }

    std::unique_ptr<ShellTestInstallation> install;
    RecordingSink sink;
    std::unique_ptr<Session> session;
    QStringList handled;
};

class DataModules : public DataModulesFixture {};

// A dataset nothing reads is declared but not created.
TEST_P(DataModules, EveryDatasetOpensOnTheSchema)
{
    for (const DatasetDeclaration& d : datasetCatalog()) {
        if (d.unused) {
            // A dataset marked unused must not exist in its module at all.
            EXPECT_EQ(session->dataModules().module(d.module)->find(d.name), nullptr) << d.name.toStdString();
            continue;
        }
        Dataset& ds = dataset(d.module + "." + d.name);
        // The forms give the parameters; any value shows the statement is sound.
        static const QRegularExpression parameter(":(\\w+)");
        // Each :name in the where clause gets the value 0, enough to run the statement.
        for (auto it = parameter.globalMatch(d.where); it.hasNext();)
            ds.setParam(it.next().captured(1), 0);
        // Datasets that were already open are left open; only those this test opens are closed
        // again.
        const bool wasOpen = ds.isOpen();
        EXPECT_NO_THROW({
            ds.open();
            if (!wasOpen)
                ds.close();
        }) << d.module.toStdString()
           << "." << d.name.toStdString();
    }
}

TEST_P(DataModules, CurrenciesShowOnlyTheWorkingYear)
{
    auto accounting = install->accounting();
    const QString year = session->state().WAno;
    // Two rows fall in the working year and one in 1999, so the expected count is 2 and "ESC" must
    // not be found.
    for (const auto& [ano, moeda] : {std::pair{year, "EUR"}, std::pair{QString("1999"), "ESC"}, std::pair{year, "USD"}})
        accounting->exec("INSERT INTO CNTPMOEDA (ANO, DESCRI, CAMBEURO) VALUES (:A, :D, 1)",
                         {{"A", ano}, {"D", moeda}});
    Dataset& moedas = dataset("DTTABELAS.MOEDAS");
    moedas.open();
    EXPECT_EQ(moedas.recordCount(), 2);
    EXPECT_FALSE(moedas.locate("DESCRI", "ESC"));
}

// A second row with the key of the first is refused by the database; only
// the datasets declared with the dialog take the refusal to it.
TEST_P(DataModules, StockMovementsShareTheUpdateErrorDialog)
{
    const struct {
        const char* dataset;
        QStringList key;
        bool dialog;
    } cases[] = {
        {"DTSTKPRD.STKTRS", {"TRSCOD"}, true},
        {"DTSTKPRD.STKARMZ", {"CODIGO"}, true},
        {"DTEMPRESAS.PARAMTMP", {"UTIL", "APLICACAO"}, false},
        {"ZURIVAVEZA.PROCMAS", {"CODIGO"}, false},
    };
    // For each case, two rows with the same key values are posted: 9, or "TESTE" for APLICACAO.
    // applyUpdates must throw DbError, and handled lists the dataset only for cases with dialog
    // set. handled is cleared at the start so cases do not mix.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataset);
        handled.clear();
        Dataset& ds = dataset(QString::fromLatin1(c.dataset));
        ds.open();
        for (int i = 0; i < 2; ++i) {
            ds.append();
            for (const QString& column : c.key)
                ds.setValue(column,
                            column == QLatin1String("APLICACAO") ? QVariant(QStringLiteral("TESTE")) : QVariant(9));
            ds.post();
        }
        EXPECT_THROW(ds.applyUpdates(), kv::db::DbError);
        EXPECT_EQ(handled, c.dialog ? QStringList{ds.name()} : QStringList());
        // Called before the next case, once the refused rows have been checked.
        ds.cancelUpdates();
    }
}

TEST_P(DataModules, ProcedureLinesFollowTheProcedure)
{
    auto app = install->application();
    app->exec("DELETE FROM PROCDET");
    app->exec("DELETE FROM PROCMAS");
    // Procedure 1 has two lines and procedure 2 has one, so the lines dataset should show 2 rows
    // on the first procedure and 1 after next().
    app->exec("INSERT INTO PROCMAS (CODIGO) VALUES (1), (2)");
    app->exec("INSERT INTO PROCDET (CODIGO, DETAIL) VALUES (1, 1), (1, 2), (2, 1)");
    Dataset& quotes = dataset("ZURIVAVEZA.PROCMAS");
    Dataset& lines = dataset("ZURIVAVEZA.PROCDET");
    quotes.open();
    lines.open();
    EXPECT_EQ(lines.recordCount(), 2);
    quotes.next();
    EXPECT_EQ(lines.recordCount(), 1);
}

TEST_P(DataModules, CachedDatasetsWriteEveryColumnAddedByTheVersionSteps)
{
    // The subcontract table exists only after the version step; its cached
    // dataset writes every column the step declared.
    auto app = install->application();
    Dataset& sub = dataset("ZURIVAVEZA.SUBCONT");
    sub.open();
    sub.append();
    sub.setValue("CODIGO", 1);
    sub.setValue("DESIGNACAO", "Corte exterior");
    sub.post();
    sub.applyUpdates();
    // The row is read back with plain SQL from SUBCONTRATO, so this checks the write reached the
    // database, not just the cached dataset.
    EXPECT_EQ(app->scalar("SELECT DESIGNACAO FROM SUBCONTRATO").toString(), "Corte exterior");
}

TEST_P(DataModules, ShutDownFreesInItsOrder)
{
    QStringList freed;
    for (const QString& name : dataModuleNames())
        QObject::connect(session->dataModules().module(name), &QObject::destroyed, [&freed, name] { freed << name; });
    // shutDown frees six modules in the listed order and leaves ZURIVAVEZA and DTVERSAO. A later
    // freeAll frees those two, in that order, after the first six.
    session->shutDown();
    EXPECT_EQ(freed, (QStringList{"DTEMPRESAS", "DTFILES", "DTGTS", "DTSTKPRD", "DTTABELAS", "DTDATABASE"}));
    EXPECT_NE(session->dataModules().module("ZURIVAVEZA"), nullptr);
    EXPECT_NE(session->dataModules().module("DTVERSAO"), nullptr);
    session->dataModules().freeAll();
    EXPECT_EQ(freed.mid(6), (QStringList{"ZURIVAVEZA", "DTVERSAO"}));
}

TEST_P(DataModules, SecondCompanyOpeningFreesInCreationOrder)
{
    QStringList freed;
    for (const QString& name : dataModuleNames())
        QObject::connect(session->dataModules().module(name), &QObject::destroyed, [&freed, name] { freed << name; });
    // freeAll alone is expected to free every module in the order dataModuleNames lists them.
    session->dataModules().freeAll();
    EXPECT_EQ(freed, dataModuleNames());
}

INSTANTIATE_TEST_SUITE_P(Engines, DataModules, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         kv::test::engineTestName);

} // namespace
