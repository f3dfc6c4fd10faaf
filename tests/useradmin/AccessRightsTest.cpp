/*
 * Exercises the access-rights editor forms against a real application database on each available
 * engine. The RightsEditor fixture builds a plain company with user ANA and opens company 1. It
 * then reads APLICACAODET back through the test's own connection, so each check compares what the
 * grid shows with what was stored. Forms are driven through FormDriver, and each step that may
 * write is followed by scenario.wait() or settle() before the database is read. DemoRights repeats
 * the user selection on the demo installation and checks that the rights already present stay as
 * they were.
 */
#include "useradmin/AdminTestCompany.h"

#include "useradmin/core/RightsRows.h"

#include "schema/DemoInstallation.h"

#include "platform/ui/DbGrid.h"

#include <QAbstractItemModel>

using namespace kv::useradmin;
using namespace kv::useradmin::test;
using kv::test::FormDriver;
using kv::test::Scenario;

namespace {

// The application key whose programs the default editor TKAVFUTIL002 lists; flag() has the same
// value written into its SQL.
const QString Kavorimetas = QStringLiteral("KAVORIMETAS");

class RightsEditor : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // Skips rather than fails when the engine is not configured, so the company must not be
        // built before this check.
        if (!AdminTestCompany::available(GetParam()))
            GTEST_SKIP() << "KV_TEST_PG_HOST não definido";
        company = std::make_unique<AdminTestCompany>(scenario, GetParam());
        // Opening company 1 connects the session's application database, which the editor forms
        // need before open() is called.
        company->openCompany();
    }
    void TearDown() override { company.reset(); }

    // Counts the rights rows of one key, company number and user; compared with programs(), it
    // shows whether each catalogue program got exactly one row.
    int rows(const QString& key, int empresa, const QString& user = "ANA")
    {
        return company->count("SELECT COUNT(*) FROM APLICACAODET WHERE APLICACAO = :A AND EMPNRO = :E AND UTIL = :U",
                              {{"A", key}, {"E", empresa}, {"U", user}});
    }
    int programs(const QString& key)
    {
        return company->count("SELECT COUNT(*) FROM APLICACAOMST WHERE APLICACAO = :A", {{"A", key}});
    }
    // The column name is spliced in with arg() because SQL parameters bind values only, not
    // identifiers; the key and the user are fixed to KAVORIMETAS and ANA.
    QString flag(const QString& column, const QString& program, int empresa = 1)
    {
        return company->value(QStringLiteral("SELECT %1 FROM APLICACAODET WHERE APLICACAO = 'KAVORIMETAS' "
                                             "AND PROGRAMA = :P AND EMPNRO = :E AND UTIL = 'ANA'")
                                  .arg(column),
                              {{"P", program}, {"E", empresa}});
    }
    FormDriver open(const char* form = "TKAVFUTIL002")
    {
        // settle() lets the form finish opening, including creating any missing rows, before the
        // test reads grids or the database.
        FormDriver driver = scenario.open(form);
        scenario.settle();
        return driver;
    }
    // Row `row` of the rights grid: its program and its five boxes ("S"/"N").
    static QStringList line(FormDriver& form, int row)
    {
        // Column 0 is read as text; columns 1 to 5 are check boxes, read through CheckStateRole
        // and turned into "S" or "N" to match the stored flags.
        QStringList cells{form.gridCell("DBGridWorkDet", row, 0)};
        const QAbstractItemModel* model = form.find<kv::ui::DbGrid>("DBGridWorkDet")->model();
        for (int column = 1; column < 6; ++column)
            cells << (model->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked ? "S" : "N");
        return cells;
    }
    // Ticks or clears one box with the space bar, as the manager would.
    void toggle(FormDriver& form, int row, int column)
    {
        form.focus("DBGridWorkDet");
        auto* grid = form.find<kv::ui::DbGrid>("DBGridWorkDet");
        // Setting the current index first makes the space bar act on that exact cell and column.
        grid->setCurrentIndex(grid->model()->index(row, column));
        form.press(Qt::Key_Space);
        scenario.wait();
    }

    Scenario scenario;
    std::unique_ptr<AdminTestCompany> company;
};

TEST_P(RightsEditor, TheFirstSelectionCreatesEveryProgramsRowOnce)
{
    company->addRight(Kavorimetas, "Tabelas Orcamentos", "Tintas", 1, "ANA", "N");
    FormDriver form = open();
    EXPECT_EQ(form.caption(), "Acessos (Industrias de Kavorimeta)");
    EXPECT_EQ(form.gridTitles("DBGridWorkDet"),
              (QStringList{"Programa", "Aceder", "Inserir", "Eliminar", "Imprimir", "Scanner"}));
    // One row per program of the key: the hand-added "Tintas" row counts among them, so opening
    // added only the missing ones.
    EXPECT_EQ(rows(Kavorimetas, 1), programs(Kavorimetas));
    // Only the key the form edits is filled; the other key gets no rows for this user and company.
    EXPECT_EQ(rows("MODULO BASE", 1), 0);
    // The pre-existing row is left as it was.
    EXPECT_EQ(flag("ACEDER", "Tintas"), "N");
    EXPECT_EQ(flag("ALTERAR", "Tintas"), "N");
    // A row the form created holds "S" in its flags, including flags the grid does not show, such
    // as MAIL.
    EXPECT_EQ(flag("MAIL", "Vernizes"), "S");

    // The first chapter, alphabetically, shows its programs ticked.
    EXPECT_EQ(form.gridCell("DBGrid4", 0, 0), "Ficheiros Base");
    ASSERT_GE(form.gridRowCount("DBGridWorkDet"), 1);
    // "Vendedores" is the catalogue's program under "Ficheiros Base", and a created row shows
    // every box ticked.
    EXPECT_EQ(line(form, 0), (QStringList{"Vendedores", "S", "S", "S", "S", "S"}));
    EXPECT_EQ(form.statusPanel(0), AdminSession::makerTag());
    form.close();
    scenario.wait();

    // Opened again: nothing more.
    FormDriver again = open();
    again.close();
    EXPECT_EQ(rows(Kavorimetas, 1), programs(Kavorimetas));
    // A second opening creates nothing and shows no message.
    EXPECT_TRUE(scenario.messages().transcript().isEmpty());
}

TEST_P(RightsEditor, RightsAreKeptPerCompanyAndKey)
{
    // Opening and closing the default editor first fills company 1's KAVORIMETAS rows, so the
    // later counts can show that company 2 and the other key stay separate.
    open().close();
    company->addCompany(2, "Segunda Empresa", company->applicationAlias());
    company->openCompany(2);
    // TKAVFUTIL003 edits the "MODULO BASE" key, as its caption shows.
    FormDriver form = open("TKAVFUTIL003");
    EXPECT_EQ(form.caption(), "Acessos (Módulo Base)");
    form.close();
    EXPECT_EQ(rows(Kavorimetas, 1), programs(Kavorimetas));
    EXPECT_EQ(rows(Kavorimetas, 2), 0);
    EXPECT_EQ(rows("MODULO BASE", 2), programs("MODULO BASE"));
    EXPECT_EQ(rows("MODULO BASE", 1), 0);
}

TEST_P(RightsEditor, AProgramNoLongerListedStillShows)
{
    company->addRight(Kavorimetas, "Ficheiros Base", "Antigo Programa", 1, "ANA", "N");
    FormDriver form = open();
    ASSERT_EQ(form.gridCell("DBGrid4", 0, 0), "Ficheiros Base");
    // The stored row of a program absent from the catalogue is listed beside "Vendedores". It is
    // row 0 and shows its stored flags, all "N", because ACEDER was passed as "N" and addRight
    // sets the rest to "N".
    EXPECT_EQ(form.gridRowCount("DBGridWorkDet"), 2);
    EXPECT_EQ(line(form, 0), (QStringList{"Antigo Programa", "N", "N", "N", "N", "N"}));
}

TEST_P(RightsEditor, AClearedTickReachesTheDatabaseWhenTheFormCloses)
{
    FormDriver form = open();
    // Chapter "Tabelas Orcamentos", its program "Tintas".
    int chapter = -1;
    // The chapter's row is found by name rather than by a fixed index, so the test does not depend
    // on how long the chapter list is.
    for (int i = 0; i < form.gridRowCount("DBGrid4"); ++i)
        if (form.gridCell("DBGrid4", i, 0) == "Tabelas Orcamentos")
            chapter = i;
    ASSERT_GE(chapter, 0);
    form.clickRow("DBGrid4", chapter);
    scenario.wait();
    int tintas = -1;
    for (int i = 0; i < form.gridRowCount("DBGridWorkDet"); ++i)
        if (form.gridCell("DBGridWorkDet", i, 0) == "Tintas")
            tintas = i;
    ASSERT_GE(tintas, 0);
    // Columns 1 and 5 are "Aceder" and "Scanner"; the three boxes between them stay ticked, as
    // line() then shows.
    toggle(form, tintas, 1); // Aceder
    toggle(form, tintas, 5); // Scanner
    EXPECT_EQ(line(form, tintas), (QStringList{"Tintas", "N", "S", "S", "S", "N"}));
    // The database still holds "S": a tick is written only when the grid is left or the form
    // closes.
    EXPECT_EQ(flag("ACEDER", "Tintas"), "S"); // pending until the grid is left
    form.close();
    scenario.wait();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(flag("ACEDER", "Tintas"), "N");
    EXPECT_EQ(flag("SCANNER", "Tintas"), "N");
    // Flags the grid does not show keep their values when the two shown boxes are written.
    for (const char* untouched : {"INSERIR", "ALTERAR", "IMPORTAR", "ARQUIVAR", "MAIL"})
        EXPECT_EQ(flag(untouched, "Tintas"), "S") << untouched;

    // The main program's next login of the user no longer offers "Tintas".
    QStringList said;
    // The main program reads the rights at login: with "Aceder" cleared for "Tintas", the test
    // expects TABORC002 disabled and TABORC003 still enabled.
    const kv::shell::LoginResult login = company->mainProgramLogin("ANA", "SEGREDO", &said);
    ASSERT_TRUE(login.loggedIn) << said.join('\n').toStdString();
    EXPECT_FALSE(login.menu.isEnabled("TABORC002"));
    EXPECT_TRUE(login.menu.isEnabled("TABORC003"));
}

TEST_P(RightsEditor, LeavingTheRightsGridWritesAndAnotherUserHasRowsOfItsOwn)
{
    company->addUser("RUI", "X");
    FormDriver form = open();
    toggle(form, 0, 2); // Vendedores, Inserir
    // Moving focus to the users grid leaves the rights grid, which writes the pending change
    // before another user is chosen.
    form.focus("DBGrid1");
    scenario.wait();
    EXPECT_EQ(flag("INSERIR", "Vendedores"), "N");
    // Row 1 of the users grid is RUI, added above; choosing him creates a full set of rows of his
    // own.
    form.clickRow("DBGrid1", 1);
    scenario.wait();
    EXPECT_EQ(rows(Kavorimetas, 1, "RUI"), programs(Kavorimetas));
    // RUI's rows are new, so "Vendedores" shows every box ticked although ANA's "Inserir" was
    // cleared; the chapter grid is back on its first row.
    EXPECT_EQ(line(form, 0), (QStringList{"Vendedores", "S", "S", "S", "S", "S"}));
    EXPECT_EQ(form.gridCurrentRow("DBGrid4"), 0);
}

// Another manager changes the same user's row of "Vendedores" while its
// "Inserir" box is being cleared here.
TEST_P(RightsEditor, ATickNeverPutsBackOrOverwritesAnotherManagersChange)
{
    // Each case gives what the other manager writes meanwhile, the messages expected, and the
    // INSERIR and ELIMINAR flags afterwards.
    struct Case {
        const char* label;
        const char* meanwhile;
        QStringList transcript;
        QString inserir, eliminar; // afterwards
    };
    const Case cases[] = {
        {"another flag", "ELIMINAR = 'N'", {}, "N", "N"},
        {"the same flag",
         "INSERIR = 'N', ELIMINAR = 'N'",
         {"<beep>", "O registo foi alterado por outro utilizador.\nGravado no outro posto : Inserir N\n"
                    "Nada foi gravado neste posto."},
         "N",
         "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts without rights rows, so open() creates them fresh with every flag "S".
        company->application()->exec("DELETE FROM APLICACAODET");
        scenario.messages().clear();
        FormDriver form = open();
        ASSERT_EQ(line(form, 0), (QStringList{"Vendedores", "S", "S", "S", "S", "S"}));
        toggle(form, 0, 2); // Inserir
        // The other change is applied straight to the database after the local tick and before the
        // grid is left, so the form's write meets a row that no longer matches what it read.
        company->application()->exec(QStringLiteral("UPDATE APLICACAODET SET %1 WHERE PROGRAMA = 'Vendedores' "
                                                    "AND UTIL = 'ANA'")
                                         .arg(QLatin1String(c.meanwhile)));
        form.focus("DBGrid1");
        scenario.wait();
        // When only another flag changed, there is no message and both changes stand. When the
        // same flag changed, a beep and a refusal follow, and nothing from this form is written.
        EXPECT_EQ(scenario.messages().transcript(), c.transcript);
        EXPECT_EQ(flag("INSERIR", "Vendedores"), c.inserir);
        EXPECT_EQ(flag("ELIMINAR", "Vendedores"), c.eliminar);
        EXPECT_EQ(flag("ACEDER", "Vendedores"), "S");
        // Refused, the rows are shown as they now stand; closing writes nothing more.
        if (!c.transcript.isEmpty()) {
            // After the refusal the grid shows the row as the other manager left it, with
            // "Inserir" and "Eliminar" both "N".
            EXPECT_EQ(line(form, 0), (QStringList{"Vendedores", "S", "N", "N", "S", "S"}));
        }
        form.close();
        scenario.wait();
        EXPECT_FALSE(form.isOpen());
        // The transcript does not change on closing, so closing does not try the refused write
        // again.
        EXPECT_EQ(scenario.messages().transcript(), c.transcript);
    }
}

TEST_P(RightsEditor, EscapeAndTerminarCloseTheWindowWritingTheTicks)
{
    for (const char* way : {"Escape", "Terminar"}) {
        SCOPED_TRACE(way);
        company->application()->exec("DELETE FROM APLICACAODET");
        FormDriver form = open();
        toggle(form, 0, 1); // Vendedores, Aceder
        // Escape goes through the form's key handling and "BitTerminar" through its button; both
        // must write the pending tick.
        if (QLatin1String(way) == QLatin1String("Escape"))
            form.escape();
        else
            form.click("BitTerminar");
        scenario.wait();
        EXPECT_FALSE(form.isOpen());
        EXPECT_EQ(flag("ACEDER", "Vendedores"), "N");
    }
    EXPECT_TRUE(scenario.messages().transcript().isEmpty());
}

TEST_P(RightsEditor, AnEmptyChapterListStillCreatesTheRows)
{
    // With no chapters both grids stay empty, yet opening still creates a row for each program of
    // the key.
    company->application()->exec("DELETE FROM APLICACAOCAP WHERE APLICACAO = 'KAVORIMETAS'");
    FormDriver form = open();
    EXPECT_EQ(form.gridRowCount("DBGrid4"), 0);
    EXPECT_EQ(form.gridRowCount("DBGridWorkDet"), 0);
    EXPECT_EQ(rows(Kavorimetas, 1), programs(Kavorimetas));
}

TEST_P(RightsEditor, ACompanyWithoutUsersGetsNoRows)
{
    // Without users there is nobody to create rows for: no rows and no messages.
    company->application()->exec("DELETE FROM UTILIZADORES");
    FormDriver form = open();
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 0);
    EXPECT_EQ(company->count("SELECT COUNT(*) FROM APLICACAODET"), 0);
    EXPECT_TRUE(scenario.messages().transcript().isEmpty());
}

TEST_P(RightsEditor, MissingRowsAreCreatedAgainstTheKeyNotItsLetterCase)
{
    // A row written by hand in other letters is the same key: no second row.
    company->addRight(Kavorimetas, "TABELAS ORCAMENTOS", "tintas", 1, "ANA", "N");
    // Called directly, it returns how many rows it added. The hand-written row differs from the
    // catalogue only in letter case, so it counts as present: for N programs it adds N - 1.
    const int created = RightsRows::createMissingRows(company->application(), Kavorimetas, 1, "ANA");
    EXPECT_EQ(created, programs(Kavorimetas) - 1);
    // A repeated call adds nothing, and an empty user name adds nothing either.
    EXPECT_EQ(RightsRows::createMissingRows(company->application(), Kavorimetas, 1, "ANA"), 0);
    EXPECT_EQ(RightsRows::createMissingRows(company->application(), Kavorimetas, 1, ""), 0);
}

INSTANTIATE_TEST_SUITE_P(UserAdmin, RightsEditor, ::testing::ValuesIn(engines()), engineName);

class DemoRights : public ::testing::TestWithParam<Engine> {};

// The demo's estimator has a row of his own for every program of both keys:
// choosing him in either editor, as the README suggests, creates none with
// every right and changes none of those the demo gave him.
TEST_P(DemoRights, ChoosingTheEstimatorLeavesTheRightsTheDemoGaveHim)
{
    // Skips when the engine is not configured, as the fixture's SetUp does.
    KV_SKIP_UNLESS_AVAILABLE(GetParam());
    Scenario scenario;
    AdminTestCompany demo(scenario, GetParam(), AdminTestCompany::Kind::Demo);
    demo.openCompany();
    const QString estimator = kv::schema::DemoInstallation::estimator();
    // Each row becomes its values joined by "|", in a fixed order. Two snapshots are then equal
    // only if no row was added, removed or changed.
    const auto rightsRows = [&] {
        QStringList rows;
        const kv::db::QueryResult result = demo.application()->query(
            "SELECT * FROM APLICACAODET WHERE UTIL = :U ORDER BY APLICACAO, CAPITULO, PROGRAMA, EMPNRO",
            {{"U", estimator}});
        for (const auto& row : result.rows) {
            QStringList values;
            for (const QVariant& value : row)
                values << value.toString();
            rows << values.join('|');
        }
        return rows;
    };
    const QStringList given = rightsRows();
    // Precondition: every catalogue program already has a company-1 row for the estimator, so the
    // editors have nothing to create and any change would show in the final comparison.
    EXPECT_EQ(demo.count("SELECT COUNT(*) FROM APLICACAOMST M WHERE NOT EXISTS (SELECT 1 FROM APLICACAODET D "
                         "WHERE D.APLICACAO = M.APLICACAO AND D.CAPITULO = M.CAPITULO AND D.PROGRAMA = M.PROGRAMA "
                         "AND D.EMPNRO = 1 AND D.UTIL = :U)",
                         {{"U", estimator}}),
              0);

    for (const char* editor : {"TKAVFUTIL002", "TKAVFUTIL003"}) {
        SCOPED_TRACE(editor);
        FormDriver form = scenario.open(editor);
        scenario.settle();
        int row = -1;
        // The estimator is found by name in the users grid, since his row index depends on the
        // demo's user list.
        for (int i = 0; i < form.gridRowCount("DBGrid1"); ++i)
            if (form.gridCell("DBGrid1", i, 0) == estimator)
                row = i;
        ASSERT_GE(row, 0);
        form.clickRow("DBGrid1", row);
        scenario.settle();
        // The rights grid must have been filled, showing that the selection really loaded his
        // rows.
        EXPECT_GT(form.gridRowCount("DBGridWorkDet"), 0);
        form.close();
        scenario.settle();
    }
    // The rows match the first snapshot, and no message was shown.
    EXPECT_EQ(rightsRows(), given);
    EXPECT_TRUE(scenario.messages().transcript().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(UserAdmin, DemoRights, ::testing::ValuesIn(engines()), engineName);

} // namespace
