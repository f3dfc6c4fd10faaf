/*
 * Exercises the version update on SQLite and PostgreSQL: choosing a plan from a recorded version
 * text, running chains of steps, rolling back a failing step, reporting a lock, rerunning without
 * harm, matching the schema definition, and deriving the program version from the subsystem units.
 * Most tests build an installation for company 1, call readRecordedVersion once so the version row
 * exists, overwrite its VERSAO, then have a fresh VersionUpdate read it and run. The required
 * order is readRecordedVersion, then any addCompanyDatabase calls, then run. An empty string from
 * run means every step succeeded.
 */
#include "shell/ShellTestInstallation.h"

#include "platform/db/DbError.h"
#include "shell/Subsystems.h"
#include "shell/VersionUpdate.h"

#include <QDate>
#include <QSet>
#include <algorithm>

using namespace kv::shell;
using namespace kv::shell::test;

namespace {

class VersionFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // Comes before the installation is built, so an engine that is skipped gets no
        // installation.
        KV_SKIP_WITHOUT(GetParam());
        install = std::make_unique<ShellTestInstallation>(GetParam());
        db = install->application();
        // The fixed WData is what a successful step records as the update date, so the date can be
        // checked exactly.
        state.setFixedValues();
        state.WEmpNro = 1;
        state.WData = QDate(2024, 5, 17);
    }

    // Records a version for company 1 as an earlier program would have.
    void record(const QString& version)
    {
        // Reading first creates company 1's version row if it is missing; the UPDATE then replaces
        // the version the row holds.
        VersionUpdate(*db, state).readRecordedVersion();
        db->exec("UPDATE ACTUAL_VERSAO SET VERSAO = :V", {{"V", version}});
    }

    // With a failure pointer the result of run is handed back for the caller to check; without one
    // it must be empty. Returns each version text the progress callback was given, in order.
    QStringList runFrom(const QString& version, QString* failure = nullptr)
    {
        record(version);
        VersionUpdate update(*db, state);
        update.readRecordedVersion();
        QStringList seen;
        // The callback gets the version text of each step as it runs; VersionChains checks that
        // these are the steps after the recorded one, up to the last.
        const QString result = update.run([&seen](const QString& v) { seen << v; });
        if (failure)
            *failure = result;
        else
            EXPECT_TRUE(result.isEmpty()) << result.toStdString();
        return seen;
    }

    QString recorded() { return db->scalar("SELECT VERSAO FROM ACTUAL_VERSAO WHERE EMPRESA = 1").toString(); }

    std::unique_ptr<ShellTestInstallation> install;
    std::shared_ptr<kv::db::Connection> db;
    LoginState state;
};

// ---------------------------------------------------------------- chains

struct ChainCase {
    // Zero starts from the program's own last step, so no step runs and the progress list stays
    // empty.
    int from; // the step of the recorded version; 0: the program's own
    bool step2Ran; // UTILIZADORES.UPGRADE_LICENSE added
    bool step4Ran; // SUBCONTRATO created
};

class VersionChains : public ::testing::TestWithParam<std::tuple<Engine, ChainCase>> {};

TEST_P(VersionChains, RunTheStepsFromTheRecordedVersion)
{
    const auto& [engine, c] = GetParam();
    KV_SKIP_WITHOUT(engine);
    // Worked example: with from = 8 the expected progress is versionText(9) through
    // versionText(last); with from = 0 the loop starts past last and yields nothing.
    const int last = VersionUpdate::lastStep();
    const QString from = VersionUpdate::versionText(c.from > 0 ? c.from : last);
    QStringList steps; // the versions the progress shows
    for (int step = (c.from > 0 ? c.from : last) + 1; step <= last; ++step)
        steps << VersionUpdate::versionText(step);
    ShellTestInstallation install(engine);
    auto db = install.application();
    LoginState state;
    state.setFixedValues();
    state.WEmpNro = 1;
    state.WData = QDate(2024, 5, 17);
    // The same as the fixture's record(), done inline because this suite is parameterised on a
    // tuple and cannot use the fixture.
    VersionUpdate(*db, state).readRecordedVersion();
    db->exec("UPDATE ACTUAL_VERSAO SET VERSAO = :V", {{"V", from}});

    VersionUpdate update(*db, state);
    update.readRecordedVersion();
    // readRecordedVersion copies the recorded text into state.WVersaoBd, and a successful run
    // raises it to the program's version.
    EXPECT_EQ(state.WVersaoBd, from);
    QStringList seen;
    ASSERT_TRUE(update.run([&seen](const QString& v) { seen << v; }).isEmpty());
    EXPECT_EQ(seen, steps);
    EXPECT_EQ(state.WVersaoBd, kv::shell::programVersion());
    EXPECT_EQ(db->scalar("SELECT VERSAO FROM ACTUAL_VERSAO").toString(), kv::shell::programVersion());
    // DATULTACT is written only by a step that ran, so it is checked only when the chain had
    // steps.
    if (!steps.isEmpty()) {
        EXPECT_EQ(db->scalar("SELECT DATULTACT FROM ACTUAL_VERSAO").toDateTime().date(), QDate(2024, 5, 17));
    }
    // Only a chain that starts at 1 runs step 2; chains starting at 1 or 2 run step 4, and one
    // recorded at 4 already has it.
    EXPECT_EQ(db->columnExists("UTILIZADORES", "UPGRADE_LICENSE"), c.step2Ran);
    EXPECT_EQ(db->tableExists("SUBCONTRATO"), c.step4Ran);
    if (c.step4Ran) { // a company that is not the demo gets no demo subcontracts
        EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM SUBCONTRATO").toInt(), 0);
    }
    // The subcontracts' and the transport costs' table types, the rows of step 4.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM TIPOTAB WHERE CODIGO IN (11, 99)").toInt(), c.step4Ran ? 2 : 0);
    // The progress contains 01.006 only for chains starting below 6, which are cases 1, 2 and 4.
    if (steps.contains(QStringLiteral("01.006"))) { // steps 005 and 006 ran
        EXPECT_TRUE(db->columnExists("WORKORDFAB", "PLCOMPRI2"));
        EXPECT_TRUE(db->columnExists("WORKORDFAB", "PLLARGUR2"));
        EXPECT_TRUE(db->tableExists("WORKORDFABDET"));
        EXPECT_TRUE(db->columnExists("ORCCONSUMOS", "CONSUMIDO"));
    }
}

// Two engines times seven cases gives fourteen tests, named for example Sqlite_008 or
// Postgres_Current.
INSTANTIATE_TEST_SUITE_P(Version, VersionChains,
                         ::testing::Combine(::testing::Values(Engine::Sqlite, Engine::Postgres),
                                            ::testing::Values(ChainCase{1, true, true}, ChainCase{2, false, true},
                                                              ChainCase{4, false, false}, ChainCase{8, false, false},
                                                              ChainCase{9, false, false}, ChainCase{10, false, false},
                                                              ChainCase{0, false, false})),
                         [](const auto& testInfo) {
                             const int from = std::get<1>(testInfo.param).from;
                             return std::string(std::get<0>(testInfo.param) == Engine::Sqlite ? "Sqlite_" : "Postgres_")
                                    + (from > 0 ? QStringLiteral("%1").arg(from, 3, 10, QLatin1Char('0')).toStdString()
                                                : std::string("Current"));
                         });

// ---------------------------------------------------------------- plans

struct PlanCase {
    QString recorded;
    VersionPlan::Kind kind;
    int firstStep;
};

class VersionPlans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(VersionPlans, FromTheRecordedVersion)
{
    const PlanCase& c = GetParam();
    // planFor needs only the two version texts and no database.
    const VersionPlan plan = VersionUpdate::planFor(c.recorded, kv::shell::programVersion());
    EXPECT_EQ(plan.kind, c.kind);
    // firstStep has meaning only for a chain, so it is not checked for the other kinds.
    if (c.kind == VersionPlan::Kind::Chain) {
        EXPECT_EQ(plan.firstStep, c.firstStep);
    }
}

// A recorded "01.005" starts the chain at step 6. "02.000" comes from a newer program. "01.000",
// the empty text and "1.3" are all Unknown, not chains.
INSTANTIATE_TEST_SUITE_P(
    Version, VersionPlans,
    ::testing::Values(PlanCase{"01.010", VersionPlan::Kind::Chain, 11},
                      PlanCase{"01.009", VersionPlan::Kind::Chain, 10}, PlanCase{"01.007", VersionPlan::Kind::Chain, 8},
                      PlanCase{"01.001", VersionPlan::Kind::Chain, 2}, PlanCase{"01.005", VersionPlan::Kind::Chain, 6},
                      PlanCase{"02.000", VersionPlan::Kind::Newer, 0},
                      PlanCase{"01.000", VersionPlan::Kind::Unknown, 0}, PlanCase{"", VersionPlan::Kind::Unknown, 0},
                      PlanCase{"1.3", VersionPlan::Kind::Unknown, 0}));

// The program's own version is up to date, the one after it a newer
// program's, the one before it one step away.
TEST(VersionPlansAroundTheProgram, FollowTheProgramsVersion)
{
    const int last = VersionUpdate::lastStep();
    const QString program = kv::shell::programVersion();
    // The last step's own version is up to date, one past it is Newer, and one before it is a
    // chain of exactly one step, from last to last.
    EXPECT_EQ(VersionUpdate::planFor(VersionUpdate::versionText(last), program).kind, VersionPlan::Kind::UpToDate);
    EXPECT_EQ(VersionUpdate::planFor(VersionUpdate::versionText(last + 1), program).kind, VersionPlan::Kind::Newer);
    const VersionPlan previous = VersionUpdate::planFor(VersionUpdate::versionText(last - 1), program);
    EXPECT_EQ(previous.kind, VersionPlan::Kind::Chain);
    EXPECT_EQ(previous.firstStep, last);
    EXPECT_EQ(previous.lastStep, last);
}

// ---------------------------------------------------------------- program version

TEST(ProgramVersion, NamesTheStepItsVersionTextHas)
{
    // The step is padded to three digits after "01.", so 37 gives "01.037" and 120 gives "01.120".
    for (const auto& [step, text] :
         {std::pair{1, "01.001"}, std::pair{4, "01.004"}, std::pair{37, "01.037"}, std::pair{120, "01.120"}})
        EXPECT_EQ(VersionUpdate::versionText(step), QLatin1String(text)) << step;
}

// The program's version is the one its units' last step reaches, and a
// unit's new step raises it (in what the login shows and records too)
// without the shell being edited.
TEST(ProgramVersion, IsTheVersionTheLastStepOfTheUnitsReaches)
{
    // The expected version is that of the highest step number declared by any unit.
    const std::vector<SubsystemUnit> program = Subsystems::units();
    int last = 0;
    for (const SubsystemUnit& unit : program)
        for (const VersionStep& step : unit.versionSteps)
            last = std::max(last, step.step);
    EXPECT_EQ(kv::shell::programVersion(), VersionUpdate::versionText(last));

    SubsystemUnit later;
    later.name = QStringLiteral("later");
    // A step that changes nothing, enough to raise the highest step number by one.
    later.versionSteps = {{last + 1, later.name, [](VersionStepContext&) {}}};
    std::vector<SubsystemUnit> raised = program;
    raised.push_back(later);
    // assemble replaces the global unit set, and programVersion follows whatever set is current.
    Subsystems::assemble(raised);
    const QString raisedVersion = kv::shell::programVersion();
    // setFixedValues runs while the raised set is assembled, so WVersao takes the raised version.
    LoginState state;
    state.setFixedValues();
    // Restored before the checks so the later tests see the program's own units whatever these
    // checks find.
    Subsystems::assemble(program);
    EXPECT_EQ(raisedVersion, VersionUpdate::versionText(last + 1));
    // After the restore WVersao still holds the raised text: the state keeps the value it was
    // given, not a live lookup.
    EXPECT_EQ(state.WVersao, raisedVersion);
    EXPECT_EQ(kv::shell::programVersion(), VersionUpdate::versionText(last));
}

// ---------------------------------------------------------------- behaviour

class Version : public VersionFixture {};

TEST_P(Version, NewerVersionChangesNothing)
{
    // One step past the program's last, which planFor treats as a newer program's version.
    const QString newer = VersionUpdate::versionText(VersionUpdate::lastStep() + 1);
    record(newer);
    VersionUpdate update(*db, state);
    update.readRecordedVersion();
    EXPECT_EQ(update.plan().kind, VersionPlan::Kind::Newer);
    // A Newer plan runs nothing and reports no failure; the reason is in refusal(), which names
    // the recorded version.
    EXPECT_TRUE(update.run().isEmpty());
    EXPECT_EQ(recorded(), newer);
    // The column that step 2 adds is still absent, showing that no step ran.
    EXPECT_FALSE(db->columnExists("UTILIZADORES", "UPGRADE_LICENSE"));
    EXPECT_TRUE(update.refusal().contains(newer));
}

TEST_P(Version, FailingStepIsRolledBackAndTheLaterStepsDoNotRun)
{
    // Step 006 creates WORKORDFABDET, then adds a column to ORCCONSUMOS,
    // which is missing here: the table it created must go again.
    db->exec("DROP TABLE ORCCONSUMOS");
    QString failure;
    // From 01.004 steps 5 and 6 run. Step 5 commits, so PLCOMPRI2 exists and 01.005 is recorded.
    // Step 6 fails, its table is removed again, and the failure text names it.
    runFrom("01.004", &failure);
    EXPECT_TRUE(failure.contains("01.006")) << failure.toStdString();
    EXPECT_EQ(recorded(), "01.005");
    EXPECT_EQ(state.WVersaoBd, "01.005");
    EXPECT_FALSE(db->tableExists("WORKORDFABDET"));
    EXPECT_TRUE(db->columnExists("WORKORDFAB", "PLCOMPRI2"));
}

// SQLite is held as a whole, and waited for before the update names any
// table: the refusal names the database and its file.
TEST_P(Version, ADatabaseHeldByAnotherWorkstationIsNamed)
{
    // Only SQLite locks the whole database file, so the other engine has nothing to show here.
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "PostgreSQL holds tables, not the database: the login test names the table";
    auto other = install->application();
    // An open transaction on a second connection holds the SQLite database for as long as this
    // scope lasts.
    kv::db::Transaction held(*other);
    kv::test::ShortLockWait shortWait;
    auto waiting = install->application();
    // Reading the version has to throw while the database is held; returning normally fails the
    // test.
    try {
        VersionUpdate(*waiting, state).readRecordedVersion();
        FAIL() << "the version was read past the other workstation's lock";
    } catch (const kv::db::DbError& error) {
        EXPECT_EQ(error.kind(), kv::db::DbError::Kind::Busy);
        // The message names both the connection's alias and the database file from its settings.
        EXPECT_EQ(error.text(), QStringLiteral("Outro posto de trabalho está a usar a base de dados «%1» (o ficheiro "
                                               "«%2»): a base de dados não pode ser actualizada agora. Entre de "
                                               "novo quando esse posto sair do programa.")
                                    .arg(waiting->alias(), waiting->settings().database));
    }
}

TEST_P(Version, StepsOnAnUpgradedDatabaseKeepItsData)
{
    // A second company whose row is new runs the whole chain on a database
    // that is already at the program's version.
    db->exec("INSERT INTO ORCDET (CODIGO, SUBCODIGO, DETAIL, TIPOTABELA) VALUES (1, 0, 1, 11)");
    // The chain for company 1 turns its ORCDET row from table type 11 into 99. The row for company
    // 2 is inserted afterwards, so the second chain must leave it at 11.
    runFrom("01.001");
    EXPECT_EQ(db->scalar("SELECT TIPOTABELA FROM ORCDET").toInt(), 99);
    db->exec("INSERT INTO ORCDET (CODIGO, SUBCODIGO, DETAIL, TIPOTABELA) VALUES (2, 0, 1, 11)");
    db->exec("UPDATE UTILIZADORES SET UPGRADE_LICENSE = 'S'");

    // Switching the company makes readRecordedVersion create and read company 2's own row, which
    // starts at 01.001.
    state.WEmpNro = 2;
    VersionUpdate second(*db, state);
    second.readRecordedVersion();
    EXPECT_EQ(state.WVersaoBd, "01.001");
    ASSERT_TRUE(second.run().isEmpty());
    EXPECT_EQ(db->scalar("SELECT TIPOTABELA FROM ORCDET WHERE CODIGO = 2").toInt(), 11);
    EXPECT_EQ(db->scalar("SELECT UPGRADE_LICENSE FROM UTILIZADORES").toString(), "S");
    // The step that adds the table types finds them already present and adds no duplicates.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM TIPOTAB WHERE CODIGO IN (11, 99)").toInt(), 2);
    EXPECT_EQ(db->scalar("SELECT DESIGNACAO FROM TIPOTAB WHERE CODIGO = 11").toString(), "Subcontratação");
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM ACTUAL_VERSAO").toInt(), 2);
}

TEST_P(Version, TwoDatabaseWorkTablesComeToEveryCompanyDatabase)
{
    // A company whose databases were made before the tables existed.
    auto invoicing = install->invoicing();
    auto accounting = install->accounting();
    // Removes both work tables from the application, invoicing and accounting databases, as in a
    // company made before they existed.
    for (kv::db::Connection* c : {db.get(), invoicing.get(), accounting.get()})
        for (const char* table : {"OPERPENDENTE", "OPERDIARIO"})
            c->exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
    record("01.006");
    VersionUpdate update(*db, state);
    update.readRecordedVersion();
    // Without these calls the steps would reach only the application database, and the checks
    // below on the other two would fail.
    update.addCompanyDatabase(kv::schema::Database::Invoicing, *invoicing);
    update.addCompanyDatabase(kv::schema::Database::Accounting, *accounting);
    ASSERT_TRUE(update.run().isEmpty());
    EXPECT_EQ(recorded(), kv::shell::programVersion());
    for (kv::db::Connection* c : {db.get(), invoicing.get(), accounting.get()}) {
        EXPECT_TRUE(c->columnExists("OPERPENDENTE", "DADOS")) << c->alias().toStdString();
        EXPECT_TRUE(c->columnExists("OPERDIARIO", "ESTADO")) << c->alias().toStdString();
    }
}

TEST_P(Version, QuoteLookupIndexesComeToAnOlderCompany)
{
    // Made before the quote lookups read on indexes: the step adds them once,
    // and a second run finds them there.
    for (const char* index : {"ORCMAS_SUBCODIGO", "ORCMAS_NOME"})
        db->exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
    // The second run starts at the same version and must succeed with the indexes already in
    // place.
    runFrom("01.007");
    runFrom("01.007");
    EXPECT_EQ(recorded(), kv::shell::programVersion());
    // Creating an index under a name already taken is refused on both engines.
    for (const char* index : {"ORCMAS_SUBCODIGO", "ORCMAS_NOME"})
        EXPECT_THROW(db->exec(QStringLiteral("CREATE INDEX %1 ON ORCMAS (CODIGO)").arg(QLatin1String(index))),
                     kv::db::DbError)
            << index;
}

TEST_P(Version, QuoteIssueQueueAndSelectionIndexesComeToAnOlderCompany)
{
    // Drops the issue queue table and the four selection indexes, then runs from 01.008 so the
    // steps that add them run again.
    db->exec(QStringLiteral("DROP TABLE ORCAMIMPR"));
    for (const char* index : {"ORCMAS_DATEMI", "ORCMAS_CLINRO", "ORCMAS_VNDNRO", "ORCMAS_NOSREF"})
        db->exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
    runFrom("01.008");
    EXPECT_EQ(recorded(), kv::shell::programVersion());
    EXPECT_TRUE(db->columnExists("ORCAMIMPR", "VIA"));
    for (const char* index : {"ORCMAS_DATEMI", "ORCMAS_CLINRO", "ORCMAS_VNDNRO", "ORCMAS_NOSREF"})
        EXPECT_THROW(db->exec(QStringLiteral("CREATE INDEX %1 ON ORCMAS (CODIGO)").arg(QLatin1String(index))),
                     kv::db::DbError)
            << index;
}

TEST_P(Version, LookupIndexesComeToAnOlderCompanysInvoicing)
{
    // The worksheet's customer and article lookups read in name and
    // designation order, the automatic coding on the customisation values,
    // on these indexes of the invoicing database.
    auto invoicing = install->invoicing();
    struct IndexCase {
        const char* from;
        const char* index;
        const char* table;
    };
    // Each case is recorded at the version just before the step that adds its index.
    const IndexCase cases[] = {{"01.008", "CLIENTES_NOME", "CLIENTES"},
                               {"01.008", "ARTIGOSCLS_DESIGNACAO", "ARTIGOSCLS"},
                               {"01.009", "ARTIGOSCLS_CUSTOM", "ARTIGOSCLS"}};
    // Every case uses a new VersionUpdate; the invoicing connection is reused and re-attached each
    // time.
    for (const IndexCase& c : cases) {
        invoicing->exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(c.index)));
        record(c.from);
        VersionUpdate update(*db, state);
        update.readRecordedVersion();
        update.addCompanyDatabase(kv::schema::Database::Invoicing, *invoicing);
        ASSERT_TRUE(update.run().isEmpty()) << c.index;
        EXPECT_EQ(recorded(), kv::shell::programVersion());
        // Creating an index under a name already taken is refused on both engines.
        EXPECT_THROW(
            invoicing->exec(
                QStringLiteral("CREATE INDEX %1 ON %2 (CODIGO)").arg(QLatin1String(c.index), QLatin1String(c.table))),
            kv::db::DbError)
            << c.index;
    }
}

// A company made by the first program, brought up by every step, holds
// exactly the tables and columns the definition gives a company at the
// program's version, in each of its databases.
TEST_P(Version, EveryStepLeavesTheDefinitionsTablesAndColumns)
{
    auto invoicing = install->invoicing();
    auto accounting = install->accounting();
    // versionText(1) is the first program's version, so every later step runs.
    record(VersionUpdate::versionText(1));
    VersionUpdate update(*db, state);
    update.readRecordedVersion();
    update.addCompanyDatabase(kv::schema::Database::Invoicing, *invoicing);
    update.addCompanyDatabase(kv::schema::Database::Accounting, *accounting);
    ASSERT_TRUE(update.run().isEmpty());
    const std::pair<kv::schema::Database, kv::db::Connection*> databases[] = {
        {kv::schema::Database::Application, db.get()},
        {kv::schema::Database::Invoicing, invoicing.get()},
        {kv::schema::Database::Accounting, accounting.get()}};
    for (const auto& [database, connection] : databases) {
        // For each database, maps each table name in the definition to its column names.
        QHash<QString, QStringList> wanted;
        for (const kv::schema::Table* table : kv::schema::Schema::standard().tables(database)) {
            QStringList names;
            for (const kv::schema::Column& column : table->columns)
                names << column.name;
            wanted.insert(table->name, names);
        }
        QHash<QString, QStringList> present;
        // Names are uppercased so the comparison ignores the case in which each engine reports
        // them.
        const QHash<QString, QStringList> found = connection->tableColumns();
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            QStringList columns;
            for (const QString& column : it.value())
                columns << column.toUpper();
            present.insert(it.key().toUpper(), columns);
        }
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
            QStringList expected = it.value();
            // A table missing from the database gives an empty list, which then fails against the
            // expected columns.
            QStringList columns = present.value(it.key());
            // Both lists are sorted so the order of the columns does not matter.
            expected.sort();
            columns.sort();
            EXPECT_EQ(columns, expected) << connection->alias().toStdString() << "." << it.key().toStdString();
        }
        // The reverse check: the database holds no table that the definition lacks.
        for (auto it = present.cbegin(); it != present.cend(); ++it)
            EXPECT_TRUE(wanted.contains(it.key()))
                << connection->alias().toStdString() << ": " << it.key().toStdString() << " is not in the definition";
    }
}

// An older company's invoicing tables, as the invoicing application kept them
// before the program's steps, get the columns the steps declare for them; a
// table the company does not have is left to its application, not made.
TEST_P(Version, DeclaredColumnsComeToTheOtherApplicationsTablesThatExist)
{
    auto invoicing = install->invoicing();
    const kv::schema::Schema& definition = kv::schema::Schema::standard();
    struct Older {
        const char* table;
        // The table is rebuilt as it stood at this step, so the columns listed for it are absent.
        int before; // the step before the one adding its columns
        std::vector<const char*> columns;
    };
    const Older older[] = {{"PARGER", 9, {"DECIMAISQTD"}},
                           {"PARCUSTOM", 9, {"REFARTIGO", "PAISBASE"}},
                           {"FRNENCMAS", 10, {"OBSERV1", "OBSERV2"}}};
    for (const Older& o : older) {
        const kv::schema::Table* table = definition.table(kv::schema::Database::Invoicing, o.table);
        ASSERT_NE(table, nullptr) << o.table;
        invoicing->exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(o.table)));
        // createStatement with a step limit builds the table without the columns declared by later
        // steps.
        invoicing->exec(definition.createStatement(*table, invoicing->dialect(), o.before));
        for (const char* column : o.columns)
            ASSERT_FALSE(invoicing->columnExists(o.table, column)) << o.table << "." << column;
    }
    // A row whose value must still be there after the columns are added.
    invoicing->exec("INSERT INTO PARGER (ANO, PRC_DECIMAIS) VALUES ('2024', 3)");
    // LOCCARGA is left to the invoicing application; the steps must not create it.
    invoicing->exec("DROP TABLE LOCCARGA");

    // The second pass starts from 01.009 again and must find the columns already present.
    for (int run = 0; run < 2; ++run) { // a second run finds them there
        record("01.009");
        VersionUpdate update(*db, state);
        update.readRecordedVersion();
        update.addCompanyDatabase(kv::schema::Database::Invoicing, *invoicing);
        // Comparing with an empty QString prints the failure text when the run fails.
        ASSERT_EQ(update.run(), QString()) << run;
        EXPECT_EQ(recorded(), kv::shell::programVersion());
    }
    for (const Older& o : older)
        for (const char* column : o.columns)
            EXPECT_TRUE(invoicing->columnExists(o.table, column)) << o.table << "." << column;
    EXPECT_EQ(invoicing->scalar("SELECT PRC_DECIMAIS FROM PARGER WHERE ANO = '2024'").toInt(), 3);
    EXPECT_FALSE(invoicing->tableExists("LOCCARGA"));
}

// What the definition says a step adds is added only by that step: each
// declared step is one its subsystem's unit names, so it runs.
TEST(VersionDeclarations, EveryDeclaredStepIsAUnitsStep)
{
    // Every (subsystem, step) pair that some unit declares, so it can be looked up.
    QSet<QPair<QString, int>> named;
    for (const SubsystemUnit& unit : Subsystems::units())
        for (const VersionStep& step : unit.versionSteps)
            named.insert({step.subsystem, step.step});
    const kv::schema::Schema& definition = kv::schema::Schema::standard();
    for (kv::schema::Database database : kv::schema::allDatabases())
        for (const kv::schema::Table* table : definition.tables(database)) {
            // A table's own step together with the step of each of its columns.
            QList<int> steps{table->step};
            for (const kv::schema::Column& column : table->columns)
                steps << column.step;
            // Step 1 is the version table's own, made when the version is first read.
            for (int step : steps)
                if (step > 1) {
                    EXPECT_TRUE(named.contains({table->subsystem, step}))
                        << table->name.toStdString() << ": step " << step << " of " << table->subsystem.toStdString();
                }
        }
    for (kv::schema::Database database : kv::schema::allDatabases())
        for (const kv::schema::RowSet* rows : definition.rows(database))
            if (rows->step > 0) {
                const QString subsystem = definition.table(database, rows->table)->subsystem;
                EXPECT_TRUE(named.contains({subsystem, rows->step}))
                    << rows->origin.toStdString() << ": step " << rows->step << " of " << subsystem.toStdString();
            }
}

TEST_P(Version, NewUsersGetNoUpgradeRight)
{
    runFrom("01.001");
    // Users who existed before step 2 receive 'N' in the column that step adds.
    EXPECT_EQ(db->scalar("SELECT UPGRADE_LICENSE FROM UTILIZADORES WHERE NRO = 'ANA'").toString(), "N");
}

TEST_P(Version, OneVersionRowPerCompanyAndProgram)
{
    VersionUpdate(*db, state).readRecordedVersion();
    // A second read finds the row and does not add one.
    VersionUpdate(*db, state).readRecordedVersion();
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM ACTUAL_VERSAO").toInt(), 1);
    // A second row for the same company and program is refused by the database itself.
    EXPECT_THROW(db->exec("INSERT INTO ACTUAL_VERSAO (EMPRESA, PROGRAMA, VERSAO) "
                          "VALUES (1, 'KAVORIME', '01.001')"),
                 kv::db::DbError);
}

TEST_P(Version, RightsCatalogueTwiceLeavesOneRowPerKey)
{
    VersionUpdate update(*db, state);
    update.addRightsCatalogue();
    const int chapters = db->scalar("SELECT COUNT(*) FROM APLICACAOCAP").toInt();
    const int programs = db->scalar("SELECT COUNT(*) FROM APLICACAOMST").toInt();
    // A second call leaves the number of chapters and programs unchanged, and each sample key is
    // present exactly once.
    update.addRightsCatalogue();
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM APLICACAOCAP").toInt(), chapters);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM APLICACAOMST").toInt(), programs);
    for (const auto& [chapter, program] :
         {std::pair{"Tabelas", "Custom. Artigos 9"}, std::pair{"Ficheiros Base", "Clientes"}})
        EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM APLICACAOMST WHERE APLICACAO = 'MODULO BASE' "
                             "AND CAPITULO = :C AND PROGRAMA = :P",
                             {{"C", chapter}, {"P", program}})
                      .toInt(),
                  1);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM APLICACAOMST WHERE PROGRAMA = 'Finalizacao Producao'").toInt(), 1);
}

// engineTestName gives each engine its own name in the test names.
INSTANTIATE_TEST_SUITE_P(Engines, Version, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         kv::test::engineTestName);

} // namespace
