// Faults the form walk found, each replayed as the user met it.

#include "support/RefusedWrites.h"
#include "support/Scenario.h"
#include "support/ServerAway.h"

#include "customers/coding/forms/CustomisationTableForm.h"

#include "platform/db/Dataset.h"
#include "platform/db/NamedRows.h"
#include "platform/db/Params.h"
#include "platform/db/WriteObserver.h"
#include "platform/text/NumberText.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "production/forms/OrderFormOpener.h"
#include "shell/FormContext.h"
#include "shell/forms/MainWindow.h"

#include <functional>
#include <memory>
#include <optional>

#include <QApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using kv::test::Company;
using kv::test::Engine;
using kv::test::FormDriver;
using kv::test::Scenario;

namespace {

class WalkFindings : public ::testing::TestWithParam<Engine> {};

// The tables every statement that changed rows wrote to, while it lives,
// but the user's work tables a display fills again (WORKVENDASMES, ...).
struct WritesSeen final : kv::db::WriteObserver {
    WritesSeen() { kv::db::observeWrites(this); }
    ~WritesSeen() { kv::db::observeWrites(nullptr); }
    WritesSeen(const WritesSeen&) = delete;
    WritesSeen& operator=(const WritesSeen&) = delete;
    void written(const kv::db::RowWrite& write) override
    {
        if (!write.table.startsWith(QLatin1String("WORK")))
            tables << write.table;
    }
    QStringList tables;
};

// Every line a statement reads, its values trimmed and joined, in one order
// whatever the database's, so that two reads compare line by line.
QStringList storedLines(Scenario& scenario, const std::shared_ptr<kv::db::Connection>& database, const QString& sql)
{
    QStringList lines;
    for (const auto& row : scenario.rows(database, sql)) {
        QStringList values;
        for (const QVariant& value : row.values())
            values << value.toString().trimmed();
        lines << values.join(QLatin1Char('|'));
    }
    lines.sort();
    return lines;
}

// What a replay typed, and where.
struct Typed {
    QString field;
    QString text;
};

// How most replays end: Cancelar, then what it leaves (`leaves` checks it:
// what is stored unchanged, mostly), the typed text gone from its field, and
// the form closed.
void cancelAndClose(Scenario& scenario, FormDriver& form, const std::function<void()>& leaves = {},
                    const std::optional<Typed>& typed = std::nullopt)
{
    form.click(QStringLiteral("BotCancelar"));
    scenario.settle();
    if (leaves)
        leaves();
    if (typed) {
        EXPECT_NE(form.text(typed->field), typed->text) << typed->field.toStdString();
    }
    form.close();
    EXPECT_FALSE(form.isOpen());
}

// A cost table (cutting operations): the unit emptied, then a click on another
// line of the list. The empty unit is refused and the click goes no further:
// the line stays, the refused value is never posted into the record, and
// after Cancelar every line shows what is stored.
TEST_P(WalkFindings, AClickOnAnotherLineAfterARefusedFieldMovesNoRecord)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    FormDriver form = scenario.open(QStringLiteral("TORCF008"));
    auto* grid = form.find<kv::ui::DbGrid>(QStringLiteral("DBGrid1"));
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(form.gridRowCount(QStringLiteral("DBGrid1")), 2);
    form.clickRow(QStringLiteral("DBGrid1"), 1);
    form.type(QStringLiteral("Edit_Unidade"), QString());
    form.clickRow(QStringLiteral("DBGrid1"), 0);
    EXPECT_EQ(scenario.messages().lastText(), QStringLiteral("INSIRA A UNIDADE DE CUSTO - (U) - (M) !!"));
    EXPECT_EQ(form.gridCurrentRow(QStringLiteral("DBGrid1")), 1);
    EXPECT_EQ(form.focused(), QStringLiteral("Edit_Unidade"));
    cancelAndClose(scenario, form, [&] {
        kv::db::Dataset& table = *grid->dataset();
        const kv::db::NamedRows stored(
            scenario.rows(scenario.applicationDatabase(), QStringLiteral("SELECT CODIGO, UNIDADE FROM OPERCORTE")));
        const int unit = table.fieldIndex(QStringLiteral("UNIDADE"));
        const int code = table.fieldIndex(QStringLiteral("CODIGO"));
        for (int row = 0; row < table.fetchedCount(); ++row) {
            for (const auto& line : stored) {
                if (line["CODIGO"].toString() == table.valueAt(row, code).toString()) {
                    EXPECT_EQ(table.valueAt(row, unit).toString(), line["UNIDADE"].toString())
                        << "operação " << line["CODIGO"].toString().toStdString();
                }
            }
        }
    });
}

// A commercial table (payment conditions): a new condition whose code passed
// its check is stored meanwhile by another workstation under the same code,
// so the database refuses it as the close box applies it. Cancelar then
// gives back what is stored and the form closes; before, the refused row
// stayed pending, on the list as if stored, and every close tried it again.
TEST_P(WalkFindings, CancelarAfterARefusedApplyLeavesWhatIsStoredAndTheFormCloses)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    FormDriver form = scenario.open(QStringLiteral("TFACF003A"));
    const int rows = form.gridRowCount(QStringLiteral("DBGrid1"));
    form.click(QStringLiteral("BotInserir"));
    form.type(QStringLiteral("Edit_Codigo"), QStringLiteral("9876"));
    form.tab();
    ASSERT_EQ(form.focused(), QStringLiteral("Edit_NrDias")) << scenario.messages().lastText().toStdString();
    scenario.invoicingDatabase()->exec(
        QStringLiteral("INSERT INTO CNDPGT (CODIGO, DESCRI) VALUES (9876, 'DO OUTRO POSTO')"));
    form.type(QStringLiteral("DBEdit4"), QStringLiteral("A PRONTO"));
    scenario.onUpdateErrorAbort(QString());
    form.close();
    ASSERT_TRUE(form.isOpen());
    form.click(QStringLiteral("BotCancelar"));
    EXPECT_EQ(form.gridRowCount(QStringLiteral("DBGrid1")), rows);
    form.close();
    EXPECT_FALSE(form.isOpen());
}

// A tariff position (TFACF019): its designation typed over, Tab to the net
// mass, the last field, then a click back into the designation to type it
// again. Only leaving the net mass forward saves the row: the click goes on
// editing it, nothing written, and Cancelar leaves what is stored.
TEST_P(WalkFindings, AClickBackFromTheLastFieldWritesNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    const auto stored = [&] {
        return storedLines(scenario, scenario.invoicingDatabase(),
                           QStringLiteral("SELECT CODIGO, DESIGN, MLIQUIDA FROM PPAUTAL"));
    };
    const QStringList before = stored();
    FormDriver form = scenario.open(QStringLiteral("TFACF019"));
    form.type(QStringLiteral("Edit_Design"), QStringLiteral("XPTO"));
    form.tab();
    EXPECT_EQ(form.focused(), QStringLiteral("Edit_ML"));
    form.type(QStringLiteral("Edit_Design"), QStringLiteral("XPTO"));
    scenario.settle();
    EXPECT_EQ(form.focused(), QStringLiteral("Edit_Design"));
    EXPECT_EQ(form.text(QStringLiteral("Edit_Design")), QStringLiteral("XPTO"));
    EXPECT_EQ(stored(), before);
    cancelAndClose(
        scenario, form, [&] { EXPECT_EQ(stored(), before); },
        Typed{QStringLiteral("Edit_Design"), QStringLiteral("XPTO")});
}

// The agents' and the banks' files show the postal code's locality as the
// code is typed. A read of it that fails (the postal codes out of reach, as
// with the server lost) is told in Portuguese and the form goes on: before,
// the database error went out through the keystroke and the walk with it.
TEST_P(WalkFindings, ALocalityThatCannotBeReadIsToldAndTheFileFormGoesOn)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    for (const QString& file : {QStringLiteral("TFACF031"), QStringLiteral("TFACF030A")}) {
        SCOPED_TRACE(file.toStdString());
        FormDriver form = scenario.open(file);
        scenario.invoicingDatabase()->exec(QStringLiteral("ALTER TABLE CODPOSTAL RENAME TO CODPOSTAL_FORA"));
        scenario.messages().clear();
        EXPECT_NO_THROW(form.type(QStringLiteral("Edit_CodPostal"), QStringLiteral("4000")));
        scenario.invoicingDatabase()->exec(QStringLiteral("ALTER TABLE CODPOSTAL_FORA RENAME TO CODPOSTAL"));
        ASSERT_FALSE(scenario.messages().texts().isEmpty());
        EXPECT_FALSE(scenario.messages().lastText().contains(QLatin1String("CODPOSTAL_FORA")));
        EXPECT_EQ(form.text(QStringLiteral("Edit_CodPostal")), QStringLiteral("4000"));
        cancelAndClose(scenario, form, {}, Typed{QStringLiteral("Edit_CodPostal"), QStringLiteral("4000")});
    }
}

// A row holding what its field's exit would not write the same: values
// copied from another table that changed there since (a postal code's
// prefixes, a material's designation), or a formula text another
// workstation typed over its rule's. The field left with Return and a click
// on another line, nothing typed: nothing is written, the row keeps what it
// was stored with. Before, leaving the field (the agents and the banks:
// also the save's check) wrote the untouched row.
TEST_P(WalkFindings, AMoveWithNothingTypedWritesNothingCopiedFromARowChangedSince)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    const QString zone = QStringLiteral("UPDATE CODPOSTAL SET TELCODZONA = '%1' WHERE CODPOSTAL = '4050-123'");
    const QString material = QStringLiteral("UPDATE ARTIGOSCLS SET DESIGNACAO = '%1' WHERE CODIGO = 'CT-CAR01'");
    const QString formula = QStringLiteral("UPDATE COLAS SET TIPOCALCDES = '%1' WHERE CODIGO = 1");
    const struct {
        const char* form;
        const char* table;
        bool application; // the table's database
        const char* stored;
        int row; // the one whose exit would write
        const char* field;
        bool changeInApplication; // else in the invoicing database
        QString change;
        QString changeBack;
    } files[] = {{"TFACF031", "AGENTES", false, "SELECT CODIGO, TELCODPAIS, TELCODZONA, PAIS, SIGLANIF FROM AGENTES", 0,
                  "Edit_CodPostal", false, zone.arg("99"), zone.arg("22")},
                 {"TFACF030A", "BANCOS", false, "SELECT CODIGO, TELCODPAIS, TELCODZONA, PAIS FROM BANCOS", 0,
                  "Edit_CodPostal", false, zone.arg("99"), zone.arg("22")},
                 {"TFACF030", "VENDEDORES", false, "SELECT CODIGO, TELCODZONA, DTULTALTER FROM VENDEDORES", 2,
                  "Edit_CodPostal", false, zone.arg("99"), zone.arg("22")},
                 {"TORCF015", "PLN_FICTEC", true, "SELECT CLIENTE, ARTIGO, MATPRIMA, MATDESCRI FROM PLN_FICTEC", 0,
                  "Edit_MatPrm", false, material.arg("Cartolina de outro nome"),
                  material.arg("Cartolina GC1 Branca 300g")},
                 {"TORCF004", "COLAS", true, "SELECT CODIGO, TIPOCALC, TIPOCALCDES FROM COLAS", 0, "Edit_TipoCalc",
                  true, formula.arg("Fórmula do outro posto"), formula.arg("Área x Consumo(Gr) x Nº Planos x Preço")}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.form);
        const auto stored = [&] {
            return storedLines(scenario,
                               file.application ? scenario.applicationDatabase() : scenario.invoicingDatabase(),
                               QString::fromLatin1(file.stored));
        };
        const auto changed = file.changeInApplication ? scenario.applicationDatabase() : scenario.invoicingDatabase();
        changed->exec(file.change);
        const QStringList before = stored();
        FormDriver form = scenario.open(QString::fromLatin1(file.form));
        ASSERT_GT(form.gridRowCount(QStringLiteral("DBGrid1")), std::max(file.row, 1));
        form.clickRow(QStringLiteral("DBGrid1"), file.row);
        WritesSeen writes;
        form.focus(QString::fromLatin1(file.field));
        form.press(Qt::Key_Return);
        form.clickRow(QStringLiteral("DBGrid1"), file.row == 0 ? 1 : 0);
        scenario.settle();
        EXPECT_FALSE(writes.tables.contains(QLatin1String(file.table))) << writes.tables.join(u',').toStdString();
        EXPECT_EQ(stored(), before);
        changed->exec(file.changeBack);
        form.close();
        EXPECT_FALSE(form.isOpen());
    }
}

// The countries: a "Sigla" typed over, its save failed (the table out of
// reach, as with the server lost), then a click on the first line of the list. The row
// stays in edit as typed, nothing written; Cancelar gives back what is stored.
TEST_P(WalkFindings, AClickAfterARefusedSaveKeepsTheRowAsTyped)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    const auto stored = [&] {
        return storedLines(scenario, scenario.invoicingDatabase(), QStringLiteral("SELECT PAIS, SIGLA FROM PAISES"));
    };
    const QStringList before = stored();
    FormDriver form = scenario.open(QStringLiteral("TFACF005"));
    const QStringList names = form.gridColumn(QStringLiteral("DBGrid1"), 0);
    const int portugal = static_cast<int>(names.indexOf(QStringLiteral("PORTUGAL")));
    ASSERT_GT(portugal, 0) << names.join(QLatin1Char(',')).toStdString();
    form.clickRow(QStringLiteral("DBGrid1"), portugal);
    form.type(QStringLiteral("Edit_Sigla"), QStringLiteral("ABC"));
    // The countries out of reach, as with the server lost.
    scenario.invoicingDatabase()->exec(QStringLiteral("ALTER TABLE PAISES RENAME TO PAISES_FORA"));
    scenario.onUpdateErrorAbort(QString());
    form.enter();
    scenario.settle();
    form.clickRow(QStringLiteral("DBGrid1"), 0);
    scenario.settle();
    scenario.invoicingDatabase()->exec(QStringLiteral("ALTER TABLE PAISES_FORA RENAME TO PAISES"));
    EXPECT_EQ(stored(), before);
    EXPECT_NE(form.focused(), QStringLiteral("DBGrid1"));
    EXPECT_EQ(form.gridCurrentRow(QStringLiteral("DBGrid1")), portugal);
    EXPECT_EQ(form.text(QStringLiteral("Edit_Sigla")), QStringLiteral("ABC"));
    cancelAndClose(
        scenario, form, [&] { EXPECT_EQ(stored(), before); },
        Typed{QStringLiteral("Edit_Sigla"), QStringLiteral("ABC")});
}

// The countries with the server away (PostgreSQL seed 82008): a dialling
// code typed over on a country, its market left for the account roots' page,
// a root's digits typed, then a click on another line, whose save fails as
// the server has gone. The row goes on being edited as typed, back on the
// page of its fields; before, the focus stayed in the list, the click posted
// the row and the list showed the dialling code as if stored. Once the
// server is back, Cancelar gives back what is stored and the list's buttons.
TEST(WalkFindingsServerAway, ACountrySavedAsTheServerGoesStaysInEditAsTyped)
{
    KV_SKIP_WITHOUT(Engine::Postgres);
    Scenario scenario;
    scenario.login(Engine::Postgres, Company::Demo);
    const auto stored = [&] {
        return storedLines(scenario, scenario.invoicingDatabase(),
                           QStringLiteral("SELECT PAIS, TELCODPAIS, CLIDIG1 FROM PAISES"));
    };
    const QStringList before = stored();
    FormDriver form = scenario.open(QStringLiteral("TFACF005"));
    const QStringList names = form.gridColumn(QStringLiteral("DBGrid1"), 0);
    const int france = static_cast<int>(names.indexOf(QStringLiteral("FRANÇA")));
    ASSERT_GE(france, 0) << names.join(QLatin1Char(',')).toStdString();
    form.clickRow(QStringLiteral("DBGrid1"), france);
    form.type(QStringLiteral("Edit_Indicativo"), QStringLiteral("ZZZZZZ"));
    form.tab();
    form.type(QStringLiteral("Edit_Mercado"), QStringLiteral("E"));
    form.enter();
    ASSERT_EQ(form.focused(), QStringLiteral("Edit_CliConta1"));
    form.type(QStringLiteral("Edit_CliDig1"), QStringLiteral("5"));
    {
        kv::test::ServerAway away(*scenario.invoicingDatabase());
        form.clickRow(QStringLiteral("DBGrid1"), france == 0 ? 1 : 0);
        scenario.settle();
        EXPECT_EQ(scenario.messages().lastText().section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("Não foi possível ligar à base de dados «PRDXFACTUR01»."));
    }
    auto* grid = form.find<kv::ui::DbGrid>(QStringLiteral("DBGrid1"));
    EXPECT_EQ(grid->dataset()->state(), kv::db::DatasetState::Edit);
    EXPECT_EQ(form.gridCurrentRow(QStringLiteral("DBGrid1")), france);
    EXPECT_NE(form.focused(), QStringLiteral("DBGrid1"));
    EXPECT_TRUE(form.isVisible(form.focused()));
    EXPECT_EQ(form.text(QStringLiteral("Edit_Indicativo")), QStringLiteral("ZZZZZZ"));
    EXPECT_EQ(stored(), before);
    cancelAndClose(scenario, form, [&] {
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(form.gridCell(QStringLiteral("DBGrid1"), france, 2), QStringLiteral("33"));
        for (const char* button : {"BotInserir", "BitTerminar"})
            EXPECT_TRUE(form.isEnabled(QString::fromLatin1(button))) << button;
    });
}

// The agents (PostgreSQL seed 99602), every one deleted: a telephone typed
// into the empty list starts a new agent without Inserir. Cancelar, then a
// telephone typed again and, the server lost, a click on the list: a return
// after Cancelar writes nothing, yet it posted the new agent, with no code,
// among the changes the close then wrote unchecked (shown as stored meanwhile).
// Now the return checks the row as a save would: the code is asked for, the
// agent goes on being typed, and Cancelar leaves the list empty.
TEST(WalkFindingsServerAway, ANewRowTypedIntoAnEmptyTableIsNeverPostedWithoutItsKey)
{
    KV_SKIP_WITHOUT(Engine::Postgres);
    Scenario scenario;
    scenario.login(Engine::Postgres, Company::Demo);
    scenario.invoicingDatabase()->exec(QStringLiteral("DELETE FROM AGENTES"));
    FormDriver form = scenario.open(QStringLiteral("TFACF031"));
    kv::db::Dataset& rows = *form.find<kv::ui::DbGrid>(QStringLiteral("DBGrid1"))->dataset();
    ASSERT_EQ(form.gridRowCount(QStringLiteral("DBGrid1")), 0);
    form.type(QStringLiteral("Edit_Telefone2"), QStringLiteral("ABC"));
    form.clickRow(QStringLiteral("DBGrid1"), 0);
    EXPECT_EQ(scenario.messages().lastText(), QStringLiteral("DIGITE DE [1] a [99999]"));
    form.click(QStringLiteral("BotCancelar"));
    scenario.settle();
    ASSERT_EQ(rows.state(), kv::db::DatasetState::Browse);
    form.type(QStringLiteral("Edit_Telefone2"), QStringLiteral("ABC"));
    scenario.messages().clear();
    {
        kv::test::ServerAway away(*scenario.invoicingDatabase());
        form.type(QStringLiteral("Edit_Telefone2"), QStringLiteral("XPTO"));
        form.clickRow(QStringLiteral("DBGrid1"), 0);
        scenario.settle();
    }
    EXPECT_TRUE(scenario.messages().texts().contains(QStringLiteral("DIGITE DE [1] a [99999]")))
        << scenario.messages().texts().join(u'|').toStdString();
    EXPECT_EQ(rows.state(), kv::db::DatasetState::Insert);
    EXPECT_FALSE(form.isEnabled(QStringLiteral("BitTerminar")));
    cancelAndClose(scenario, form, [&] {
        EXPECT_EQ(form.gridRowCount(QStringLiteral("DBGrid1")), 0);
        EXPECT_FALSE(rows.hasPendingChanges());
    });
    EXPECT_EQ(scenario.rows(scenario.invoicingDatabase(), QStringLiteral("SELECT CODIGO FROM AGENTES")).size(), 0);
}

// The VAT codes (PostgreSQL seed 191901), one code without its purchase row
// (another workstation deleted it): a purchase account typed for it, its
// save by a click on the list failed as the server went, Cancelar. Nothing
// of the account given up is stored once the server is back; the code
// entered again, with nothing typed, and the list clicked, gets its missing
// purchase row, empty, as the form makes it for every code edited without
// one: that row and no other write. (The walk took that row for a write
// nobody asked for.)
TEST(WalkFindingsServerAway, ACodeGivenUpInAnOutageGetsOnlyItsEmptyPurchaseRowWhenEditedAgain)
{
    KV_SKIP_WITHOUT(Engine::Postgres);
    Scenario scenario;
    scenario.login(Engine::Postgres, Company::Demo);
    kv::db::Connection& invoicing = *scenario.invoicingDatabase();
    const auto stored = [&](const QString& sql) { return storedLines(scenario, scenario.invoicingDatabase(), sql); };
    const QString codes = QStringLiteral("SELECT * FROM IVA");
    const QStringList codesBefore = stored(codes);
    invoicing.exec(QStringLiteral("DELETE FROM IVACOMPRAS WHERE CODIVA = 3"));
    const QString purchases = QStringLiteral("SELECT * FROM IVACOMPRAS");
    const QStringList purchasesBefore = stored(purchases);
    FormDriver form = scenario.open(QStringLiteral("TFACF003"));
    const QStringList shown = form.gridColumn(QStringLiteral("DBGrid1"), 0);
    const int row = static_cast<int>(shown.indexOf(QStringLiteral("3")));
    ASSERT_GE(row, 0) << shown.join(QLatin1Char(',')).toStdString();
    const int other = row == 0 ? 1 : 0;
    form.clickRow(QStringLiteral("DBGrid1"), row);
    form.find<QTabWidget>(QStringLiteral("NB"))->setCurrentIndex(1);
    scenario.settle();
    form.type(QStringLiteral("Edit_MN_Exi"), QStringLiteral("24321"));
    {
        kv::test::ServerAway away(invoicing);
        form.clickRow(QStringLiteral("DBGrid1"), other);
        scenario.settle();
        form.click(QStringLiteral("BotCancelar"));
        scenario.settle();
    }
    EXPECT_EQ(stored(purchases), purchasesBefore);
    form.clickRow(QStringLiteral("DBGrid1"), row);
    scenario.settle();
    ASSERT_EQ(form.text(QStringLiteral("Edit_Codigo")), QStringLiteral("3"));
    scenario.messages().clear();
    WritesSeen seen;
    form.focus(QStringLiteral("Edit_PrcIva"));
    form.clickRow(QStringLiteral("DBGrid1"), other);
    scenario.settle();
    EXPECT_EQ(scenario.messages().texts(), QStringList{});
    EXPECT_EQ(seen.tables, QStringList{QStringLiteral("IVACOMPRAS")});
    EXPECT_EQ(stored(codes), codesBefore);
    EXPECT_EQ(stored(QStringLiteral("SELECT * FROM IVACOMPRAS WHERE CODIVA = 3")),
              QStringList{QStringLiteral("3||||||||||")});
    form.close();
    EXPECT_FALSE(form.isOpen());
}

// A customisation table (PostgreSQL seed 99701): a new value typed on a
// country's rows, its save by a click on the list failed as the server went,
// the close box answered No. Once the server is back, Cancelar gives up the
// value and gives back the rows' buttons with their Terminar, which goes back
// to the countries, whose own Terminar closes the form. (The walk took the
// countries' Terminar, hidden while rows are shown, for a dead end.)
TEST(WalkFindingsServerAway, CancelarAfterACustomisationSaveTheServerStoppedGivesBackTheWayOut)
{
    KV_SKIP_WITHOUT(Engine::Postgres);
    Scenario scenario;
    scenario.login(Engine::Postgres, Company::Demo);
    const kv::db::NamedRows tables(
        scenario.rows(scenario.invoicingDatabase(),
                      QStringLiteral("SELECT TABGRUPO, TABCOD FROM PARGRUPOS WHERE TRIM(COALESCE(TABNOM, '')) <> '' "
                                     "ORDER BY TABGRUPO, TABCOD")));
    ASSERT_FALSE(tables.isEmpty());
    const auto stored = [&] {
        return storedLines(scenario, scenario.invoicingDatabase(),
                           QStringLiteral("SELECT TABGRUPO, PAIS, TABCOD, CODIGO, DESIGNACAO FROM CUSTARTG"));
    };
    const QStringList before = stored();
    FormDriver form = scenario.show(new kv::customers::CustomisationTableForm(
        scenario.session().formContext(), kv::customers::CustomisationOpener::ArticleForm,
        tables[0][QStringLiteral("TABGRUPO")].toString().trimmed(),
        tables[0][QStringLiteral("TABCOD")].toString().trimmed()));
    scenario.settle();
    form.type(QStringLiteral("Edit_Pais"), QStringLiteral("PORTUGAL"));
    form.tab();
    scenario.settle();
    ASSERT_TRUE(form.isVisible(QStringLiteral("BitTerminar")));
    form.click(QStringLiteral("BotInserir"));
    form.tab();
    form.type(QStringLiteral("Edit_Design"), QStringLiteral("TESTE"));
    {
        kv::test::ServerAway away(*scenario.invoicingDatabase());
        form.clickRow(QStringLiteral("DBGrid1"), 0);
        scenario.settle();
        scenario.messages().answer(false);
        form.close();
        scenario.settle();
    }
    EXPECT_EQ(scenario.messages().lastText(), QStringLiteral("REGISTO NÃO GRAVADO !!! Fechar sem gravar ?"));
    form.click(QStringLiteral("BotCancelar"));
    scenario.settle();
    EXPECT_EQ(stored(), before);
    for (const char* button : {"BotInserir", "BitTerminar"})
        EXPECT_TRUE(form.isEnabled(QString::fromLatin1(button)) && form.isVisible(QString::fromLatin1(button)))
            << button;
    form.click(QStringLiteral("BitTerminar"));
    scenario.settle();
    ASSERT_TRUE(form.isVisible(QStringLiteral("BitFim")));
    form.click(QStringLiteral("BitFim"));
    scenario.settle();
    EXPECT_FALSE(form.isOpen());
}

// The general costing parameters: a commission typed, the save of Terminar
// failed (the parameters out of reach, as with the server lost). The row goes
// on being edited as typed, nothing claimed stored; once the parameters are
// back, Terminar saves it and the form closes.
TEST_P(WalkFindings, AFailedTerminarKeepsTheParametersInEditUntilTheyCanBeSaved)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    const auto stored = [&] {
        return scenario.applicationDatabase()->scalar(
            QStringLiteral("SELECT COMISSAO3 FROM ORCPARGER WHERE CODIGO = 1"));
    };
    const QVariant before = stored();
    FormDriver form = scenario.open(QStringLiteral("TORCF000"));
    scenario.settle();
    auto* pages = form.find<QTabWidget>(QStringLiteral("Tb"));
    auto* commission = form.find<kv::ui::DbEdit>(QStringLiteral("Edit_Comissao3"));
    for (int page = 0; page < pages->count(); ++page)
        if (pages->widget(page)->isAncestorOf(commission))
            pages->setCurrentIndex(page);
    form.type(QStringLiteral("Edit_Comissao3"), QStringLiteral("26,5"));
    scenario.applicationDatabase()->exec(QStringLiteral("ALTER TABLE ORCPARGER RENAME TO ORCPARGER_FORA"));
    scenario.messages().clear();
    form.enter();
    form.click(QStringLiteral("BitTerminar"));
    scenario.settle();
    scenario.applicationDatabase()->exec(QStringLiteral("ALTER TABLE ORCPARGER_FORA RENAME TO ORCPARGER"));
    ASSERT_TRUE(form.isOpen());
    EXPECT_FALSE(scenario.messages().texts().isEmpty());
    EXPECT_EQ(stored().toDouble(), before.toDouble());
    EXPECT_EQ(commission->dataset()->state(), kv::db::DatasetState::Edit);
    // The figure typed stays in its field, written as the percentages are.
    EXPECT_EQ(kv::text::parseNumber(form.text(QStringLiteral("Edit_Comissao3"))), 26.5);
    form.click(QStringLiteral("BitTerminar"));
    scenario.settle();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(stored().toDouble(), 26.5);
}

// A table form whose table could not be read again after a save (the server
// lost then) finds it closed. A gesture while it still cannot be read tells
// so and leaves the form on its list; once it can, the next gesture reads it
// again and edits its row, instead of working on a closed table.
TEST_P(WalkFindings, ATableLeftClosedIsReadAgainByTheNextGesture)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    FormDriver form = scenario.open(QStringLiteral("TORCF008"));
    kv::db::Dataset& table = *form.find<kv::ui::DbGrid>(QStringLiteral("DBGrid1"))->dataset();
    const int rows = form.gridRowCount(QStringLiteral("DBGrid1"));
    ASSERT_GE(rows, 2);
    table.close();
    scenario.applicationDatabase()->exec(QStringLiteral("ALTER TABLE OPERCORTE RENAME TO OPERCORTE_FORA"));
    scenario.messages().clear();
    form.focus(QStringLiteral("Edit_Unidade"));
    scenario.settle();
    scenario.applicationDatabase()->exec(QStringLiteral("ALTER TABLE OPERCORTE_FORA RENAME TO OPERCORTE"));
    ASSERT_EQ(scenario.messages().texts().size(), 1);
    EXPECT_FALSE(scenario.messages().lastText().contains(QLatin1String("não está aberto")));
    EXPECT_EQ(form.focused(), QStringLiteral("DBGrid1"));
    form.focus(QStringLiteral("Edit_Unidade"));
    scenario.settle();
    EXPECT_EQ(scenario.messages().texts().size(), 1);
    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.state(), kv::db::DatasetState::Edit);
    EXPECT_EQ(form.gridRowCount(QStringLiteral("DBGrid1")), rows);
    cancelAndClose(scenario, form);
}

// The banks: a fax typed over, then a click on another line of the list
// while the postal codes cannot be read (as with the server lost), so the
// save's check of the postal code cannot be made. Told, the bank stays in
// edit as typed on its line, nothing written and nothing shown as stored,
// and the close box keeps the form open; Cancelar then shows what is stored.
// Before, the click posted the row and the close box let the error out.
TEST_P(WalkFindings, ASaveWhoseCheckCannotReadKeepsTheRowInEditAsTyped)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    const auto stored = [&] {
        return storedLines(scenario, scenario.invoicingDatabase(), QStringLiteral("SELECT CODIGO, FAX FROM BANCOS"));
    };
    const QStringList before = stored();
    FormDriver form = scenario.open(QStringLiteral("TFACF030A"));
    ASSERT_GE(form.gridRowCount(QStringLiteral("DBGrid1")), 2);
    kv::db::Dataset& banks = *form.find<kv::ui::DbGrid>(QStringLiteral("DBGrid1"))->dataset();
    form.clickRow(QStringLiteral("DBGrid1"), 0);
    form.type(QStringLiteral("Edit_Fax"), QStringLiteral("ABC"));
    scenario.invoicingDatabase()->exec(QStringLiteral("ALTER TABLE CODPOSTAL RENAME TO CODPOSTAL_FORA"));
    scenario.messages().clear();
    form.clickRow(QStringLiteral("DBGrid1"), 1);
    scenario.settle();
    EXPECT_FALSE(scenario.messages().texts().isEmpty());
    EXPECT_EQ(banks.state(), kv::db::DatasetState::Edit);
    EXPECT_EQ(form.gridCurrentRow(QStringLiteral("DBGrid1")), 0);
    // The close box's save cannot check either: told, the form stays open.
    scenario.messages().clear();
    EXPECT_NO_THROW(form.close());
    scenario.invoicingDatabase()->exec(QStringLiteral("ALTER TABLE CODPOSTAL_FORA RENAME TO CODPOSTAL"));
    ASSERT_TRUE(form.isOpen());
    EXPECT_FALSE(scenario.messages().texts().isEmpty());
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(banks.state(), kv::db::DatasetState::Edit);
    EXPECT_EQ(form.text(QStringLiteral("Edit_Fax")), QStringLiteral("ABC"));
    cancelAndClose(
        scenario, form, [&] { EXPECT_EQ(stored(), before); }, Typed{QStringLiteral("Edit_Fax"), QStringLiteral("ABC")});
}

// The customer file (Torcf032cli): an address typed over, then a click on
// another line of the list, which saves, while the save cannot be made (as
// with the server lost): either its checks cannot read the salesmen or the
// database refuses the row. Told, the customer stays in edit as typed on its
// line, nothing written and nothing shown as stored; once the database is
// back the form saves, or cancels back to what is stored, and closes.
// Before, the failed check let the click move on and the row was posted as
// if stored; the refused row was left posted, shown as stored.
TEST_P(WalkFindings, ACustomerWhoseSaveFailsStaysInEditAsTyped)
{
    KV_SKIP_WITHOUT(GetParam());
    struct Case {
        const char* label;
        bool checkCannotRead; // else the database refuses the write
        bool saveOnceBack; // else Cancelar
    };
    for (const Case& c : {Case{"verificação sem leitura", true, false}, Case{"escrita recusada", false, true}}) {
        SCOPED_TRACE(c.label);
        Scenario scenario;
        scenario.login(GetParam(), Company::Demo);
        const std::shared_ptr<kv::db::Connection> database = scenario.invoicingDatabase();
        kv::db::Connection& invoicing = *database;
        const auto address = [&](const QString& customer) {
            QString text;
            for (const auto& row : kv::db::NamedRows(
                     scenario.rows(database, QStringLiteral("SELECT MORADA1 FROM CLIENTES WHERE CODIGO = :C"),
                                   {{QStringLiteral("C"), customer.toInt()}})))
                text = row["MORADA1"].toString().trimmed();
            return text;
        };
        FormDriver form = scenario.show(scenario.forms().create(QStringLiteral("Torcf032cli"), &scenario.mainWindow()));
        scenario.settle();
        ASSERT_GE(form.gridRowCount(QStringLiteral("DBGrid1")), 2);
        kv::db::Dataset& customers = *form.find<kv::ui::DbGrid>(QStringLiteral("DBGrid1"))->dataset();
        form.clickRow(QStringLiteral("DBGrid1"), 0);
        const QString customer = customers.value(QStringLiteral("CODIGO")).toString();
        const QString stored = address(customer);
        ASSERT_NE(stored, QStringLiteral("ABC"));
        form.type(QStringLiteral("MORADA1"), QStringLiteral("ABC"));
        std::unique_ptr<kv::test::RefusedWrites> refused;
        if (c.checkCannotRead) {
            invoicing.exec(QStringLiteral("ALTER TABLE VENDEDORES RENAME TO VENDEDORES_FORA"));
        } else {
            refused = std::make_unique<kv::test::RefusedWrites>(invoicing, QStringLiteral("CLIENTES"),
                                                                QStringLiteral("Cliente recusado"));
            scenario.onUpdateErrorAbort(QStringLiteral("Cliente recusado"));
        }
        scenario.messages().clear();
        form.clickRow(QStringLiteral("DBGrid1"), 1);
        scenario.settle();
        if (c.checkCannotRead)
            invoicing.exec(QStringLiteral("ALTER TABLE VENDEDORES_FORA RENAME TO VENDEDORES"));
        refused.reset();
        if (c.checkCannotRead) {
            EXPECT_FALSE(scenario.messages().texts().isEmpty());
        }
        EXPECT_EQ(customers.state(), kv::db::DatasetState::Edit);
        EXPECT_EQ(form.gridCurrentRow(QStringLiteral("DBGrid1")), 0);
        EXPECT_EQ(customers.value(QStringLiteral("CODIGO")).toString(), customer);
        EXPECT_EQ(form.text(QStringLiteral("MORADA1")), QStringLiteral("ABC"));
        EXPECT_EQ(address(customer), stored);
        if (c.saveOnceBack) {
            form.clickRow(QStringLiteral("DBGrid1"), 1);
            scenario.settle();
            EXPECT_EQ(address(customer), QStringLiteral("ABC"));
            form.close();
            EXPECT_FALSE(form.isOpen());
        } else {
            cancelAndClose(scenario, form, [&] {
                EXPECT_EQ(address(customer), stored);
                EXPECT_EQ(form.text(QStringLiteral("MORADA1")), stored);
            });
        }
    }
}

// The customer file: "Inserir" whose new number cannot be read (the server
// lost, in the release program on PostgreSQL). Told, and the form goes on
// browsing the customer shown; a name then typed on it and a click on another
// line save that customer as the edit it is. Before, the form was left half
// inserting on the customer shown: the click saved it as the new customer,
// and from the approval handed it back with the quote's order.
TEST_P(WalkFindings, AnInserirWhoseNumberCannotBeReadLeavesTheFormBrowsing)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    const std::shared_ptr<kv::db::Connection> database = scenario.invoicingDatabase();
    const auto customers = [&] {
        return storedLines(scenario, database, QStringLiteral("SELECT CODIGO, NOME FROM CLIENTES"));
    };
    FormDriver form = scenario.show(scenario.forms().create(QStringLiteral("Torcf032cli"), &scenario.mainWindow()));
    scenario.settle();
    ASSERT_GE(form.gridRowCount(QStringLiteral("DBGrid1")), 2);
    kv::db::Dataset& list = *form.find<kv::ui::DbGrid>(QStringLiteral("DBGrid1"))->dataset();
    form.clickRow(QStringLiteral("DBGrid1"), 0);
    const QString customer = list.value(QStringLiteral("CODIGO")).toString();
    const QString name = form.text(QStringLiteral("NOME"));
    QStringList before = customers();
    database->exec(QStringLiteral("ALTER TABLE RESERVAS RENAME TO RESERVAS_FORA"));
    scenario.messages().clear();
    form.click(QStringLiteral("BotInserir"));
    scenario.settle();
    database->exec(QStringLiteral("ALTER TABLE RESERVAS_FORA RENAME TO RESERVAS"));
    EXPECT_FALSE(scenario.messages().texts().isEmpty());
    EXPECT_TRUE(form.isEnabled(QStringLiteral("BotInserir")));
    EXPECT_NE(list.state(), kv::db::DatasetState::Insert);
    EXPECT_EQ(list.value(QStringLiteral("CODIGO")).toString(), customer);
    EXPECT_EQ(form.text(QStringLiteral("NOME")), name);
    form.type(QStringLiteral("NOME"), name + QStringLiteral(" X"));
    form.tab();
    form.clickRow(QStringLiteral("DBGrid1"), 1);
    scenario.settle();
    ASSERT_TRUE(form.isOpen());
    EXPECT_EQ(form.gridCurrentRow(QStringLiteral("DBGrid1")), 1);
    before.replaceInStrings(QRegularExpression(QStringLiteral("^%1\\|.*$").arg(customer)),
                            customer + QStringLiteral("|") + name + QStringLiteral(" X"));
    before.sort();
    EXPECT_EQ(customers(), before);
    form.close();
    EXPECT_FALSE(form.isOpen());
}

// The customer file: a department's e-mail being typed when Cancelar goes
// back to the list. The list keeps the focus and its buttons; before, the
// next department's tabs took the focus the moment the e-mail was left, so
// the list was left again and "Inserir" and "Terminar" stayed greyed.
TEST_P(WalkFindings, CancelarFromAContactsEmailLeavesTheListUsable)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    FormDriver form = scenario.show(scenario.forms().create(QStringLiteral("Torcf032cli"), &scenario.mainWindow()));
    scenario.settle();
    form.type(QStringLiteral("Edit_GerEMail"), QStringLiteral("x@y.pt"));
    cancelAndClose(
        scenario, form,
        [&] {
            EXPECT_EQ(form.focused(), QStringLiteral("DBGrid1"));
            for (const char* button : {"BotInserir", "BotTerminar"})
                EXPECT_TRUE(form.find<QWidget>(QString::fromLatin1(button))->isEnabled()) << button;
        },
        Typed{QStringLiteral("Edit_GerEMail"), QStringLiteral("x@y.pt")});
}

// The customer file: a name typed, then Cancelar while the customers cannot
// be read (as with the server lost). The list read again fails: told once,
// and the form goes on; before, the error went out through the button.
TEST_P(WalkFindings, CancelarOnCustomersThatCannotBeReadIsToldAndTheFormGoesOn)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    FormDriver form = scenario.show(scenario.forms().create(QStringLiteral("Torcf032cli"), &scenario.mainWindow()));
    scenario.settle();
    ASSERT_GE(form.gridRowCount(QStringLiteral("DBGrid1")), 1);
    form.clickRow(QStringLiteral("DBGrid1"), 0);
    form.type(QStringLiteral("MORADA1"), QStringLiteral("ABC"));
    scenario.invoicingDatabase()->exec(QStringLiteral("ALTER TABLE CLIENTES RENAME TO CLIENTES_FORA"));
    scenario.messages().clear();
    EXPECT_NO_THROW({
        form.click(QStringLiteral("BotCancelar"));
        scenario.settle();
    });
    scenario.invoicingDatabase()->exec(QStringLiteral("ALTER TABLE CLIENTES_FORA RENAME TO CLIENTES"));
    EXPECT_FALSE(scenario.messages().texts().isEmpty());
    EXPECT_TRUE(form.isOpen());
    form.close();
    EXPECT_FALSE(form.isOpen());
}

// The requirements screen (TORCF040): a look-up or a button whose work the
// database fails (the orders out of reach, as with the server lost) tells
// so and the screen goes on; before, the error went out through the key.
TEST_P(WalkFindings, ARequirementsLookupThatCannotReadIsToldAndTheScreenGoesOn)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    FormDriver form = scenario.open(QStringLiteral("TORCF040"));
    form.focus(QStringLiteral("Edit_EncNro1"));
    scenario.settle();
    scenario.invoicingDatabase()->exec(QStringLiteral("ALTER TABLE ENCCLIMAS RENAME TO ENCCLIMAS_FORA"));
    scenario.messages().clear();
    EXPECT_NO_THROW({
        form.insert();
        scenario.settle();
    });
    scenario.invoicingDatabase()->exec(QStringLiteral("ALTER TABLE ENCCLIMAS_FORA RENAME TO ENCCLIMAS"));
    ASSERT_FALSE(scenario.messages().texts().isEmpty());
    EXPECT_FALSE(scenario.messages().lastText().contains(QLatin1String("ENCCLIMAS_FORA")));
    EXPECT_TRUE(form.isOpen());
    form.close();
    EXPECT_FALSE(form.isOpen());
}

// The goods discounts (TFACF002): a description typed, then Cancelar while
// the discounts cannot be read (as with the server lost), so the list is not
// read again and the table stays closed. Inserir then reads it again: while
// it cannot, told once and nothing inserted; once it can, the new code
// follows the last one stored. Eliminar on a closed table reads it again
// and asks nothing. Before, the closed table's error went out through the
// button.
TEST_P(WalkFindings, InserirReadsAgainATableACancelarLeftClosed)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    const auto stored = [&] {
        return scenario.invoicingDatabase()->scalar(QStringLiteral("SELECT COUNT(*) FROM DESCMERC")).toInt();
    };
    const int before = stored();
    const qint64 last =
        scenario.invoicingDatabase()->scalar(QStringLiteral("SELECT MAX(CODIGO) FROM DESCMERC")).toLongLong();
    FormDriver form = scenario.open(QStringLiteral("TFACF002"));
    kv::db::Dataset& table = *form.find<kv::ui::DbGrid>(QStringLiteral("DBGrid1"))->dataset();
    ASSERT_GE(form.gridRowCount(QStringLiteral("DBGrid1")), 1);
    form.clickRow(QStringLiteral("DBGrid1"), 0);
    form.type(QStringLiteral("Edit_Descri"), QStringLiteral("PASSEIO"));
    scenario.invoicingDatabase()->exec(QStringLiteral("ALTER TABLE DESCMERC RENAME TO DESCMERC_FORA"));
    EXPECT_NO_THROW({
        form.click(QStringLiteral("BotCancelar"));
        scenario.settle();
    });
    ASSERT_FALSE(table.isOpen());
    scenario.messages().clear();
    EXPECT_NO_THROW({
        form.click(QStringLiteral("BotInserir"));
        scenario.settle();
    });
    EXPECT_EQ(scenario.messages().texts().size(), 1);
    EXPECT_FALSE(scenario.messages().lastText().contains(QLatin1String("não está aberto")));
    scenario.invoicingDatabase()->exec(QStringLiteral("ALTER TABLE DESCMERC_FORA RENAME TO DESCMERC"));
    EXPECT_EQ(stored(), before);
    scenario.messages().clear();
    EXPECT_NO_THROW({
        form.click(QStringLiteral("BotInserir"));
        scenario.settle();
    });
    EXPECT_TRUE(scenario.messages().texts().isEmpty()) << scenario.messages().lastText().toStdString();
    ASSERT_TRUE(table.isOpen());
    EXPECT_EQ(table.state(), kv::db::DatasetState::Insert);
    EXPECT_EQ(form.text(QStringLiteral("Edit_Codigo")), QString::number(last + 1));
    form.click(QStringLiteral("BotCancelar"));
    scenario.settle();
    // Eliminar on a table left closed reads it again and deletes nothing unseen.
    table.close();
    scenario.messages().clear();
    EXPECT_NO_THROW(form.click(QStringLiteral("BotDelete")));
    scenario.settle();
    EXPECT_TRUE(table.isOpen());
    EXPECT_TRUE(scenario.messages().texts().isEmpty()) << scenario.messages().lastText().toStdString();
    form.close();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(stored(), before);
}

// The customer file: the gestures that reach the form outside its fields and
// buttons (the postal codes' side door closed, a navigator move, a title of
// the list clicked), each while a table it reads is out of reach (as with
// the server lost), one after the other on the same form. Each is told in
// Portuguese and the form goes on: the list read again from its start shows
// the customer clicked next. Before,
// the error went out through the gesture, and a navigator move that failed
// left the list showing no customer any more.
TEST_P(WalkFindings, ACustomerFormGestureThatCannotReadIsToldAndTheFormGoesOn)
{
    KV_SKIP_WITHOUT(GetParam());
    struct Gesture {
        const char* name;
        const char* table;
        // Takes the table away (through `away`) and makes the gesture.
        std::function<void(Scenario&, FormDriver&, const std::function<void()>& away)> make;
    };
    const Gesture gestures[] = {
        {"porta dos códigos postais", "CODPOSTAL",
         [](Scenario& scenario, FormDriver& form, const std::function<void()>& away) {
             scenario.onDialog([away](FormDriver& door) {
                 away();
                 door.close();
             });
             form.click(QStringLiteral("DoorCODPOSTAL"));
         }},
        {"navegador", "CLIENTES",
         [](Scenario&, FormDriver& form, const std::function<void()>& away) {
             away();
             form.click(QStringLiteral("Last"));
         }},
        {"título da lista", "CLIENTES",
         [](Scenario&, FormDriver& form, const std::function<void()>& away) {
             away();
             QHeaderView* titles = form.find<kv::ui::DbGrid>(QStringLiteral("DBGrid1"))->horizontalHeader();
             QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                               QPoint(titles->sectionViewportPosition(1) + 4, titles->height() / 2));
         }},
    };
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    auto invoicing = scenario.invoicingDatabase();
    FormDriver form = scenario.show(scenario.forms().create(QStringLiteral("Torcf032cli"), &scenario.mainWindow()));
    scenario.settle();
    for (const Gesture& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        ASSERT_GE(form.gridRowCount(QStringLiteral("DBGrid1")), 2);
        form.clickRow(QStringLiteral("DBGrid1"), 0);
        ASSERT_FALSE(form.text(QStringLiteral("CODPOSTAL")).trimmed().isEmpty());
        const QString table = QString::fromLatin1(gesture.table);
        scenario.messages().clear();
        EXPECT_NO_THROW({
            gesture.make(scenario, form,
                         [&] { invoicing->exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_FORA").arg(table)); });
            scenario.settle();
        });
        invoicing->exec(QStringLiteral("ALTER TABLE %1_FORA RENAME TO %1").arg(table));
        ASSERT_FALSE(scenario.messages().texts().isEmpty());
        EXPECT_FALSE(scenario.messages().lastText().contains(QLatin1String("_FORA")));
        ASSERT_TRUE(form.isOpen());
        // The list read again from its start, then another customer clicked.
        form.click(QStringLiteral("First"));
        scenario.settle();
        ASSERT_GE(form.gridRowCount(QStringLiteral("DBGrid1")), 2);
        form.clickRow(QStringLiteral("DBGrid1"), 1);
        scenario.settle();
        EXPECT_EQ(form.text(QStringLiteral("NOME")).trimmed(),
                  form.gridCell(QStringLiteral("DBGrid1"), 1, 1).trimmed());
    }
    form.close();
    EXPECT_FALSE(form.isOpen());
}

// The closing with consumptions opened and its orders listed, up to order 72.
FormDriver openOrderList(Scenario& scenario)
{
    FormDriver form = scenario.open(QStringLiteral("TORCF108"));
    form.type(QStringLiteral("Edit_OfNro2"), QStringLiteral("72"));
    form.tab();
    return form;
}

// What the closing's order list (WORKORDFAB) holds in `column` for the
// order of the list's row `row`.
QString storedInOrderList(Scenario& scenario, const kv::db::Dataset& list, int row, const QString& column)
{
    const auto key = [&](const char* field) { return list.valueAt(row, list.fieldIndex(QString::fromLatin1(field))); };
    return scenario.applicationDatabase()
        ->scalar(QStringLiteral("SELECT %1 FROM WORKORDFAB WHERE UTIL = :U AND ORDNRO = :O AND SUBORC = :S "
                                "AND DETAIL = :D")
                     .arg(column),
                 {{QStringLiteral("U"), key("UTIL")},
                  {QStringLiteral("O"), key("ORDNRO")},
                  {QStringLiteral("S"), key("SUBORC")},
                  {QStringLiteral("D"), key("DETAIL")}})
        .toString();
}

// The closing with consumptions (TORCF108): "99999999999" typed into the
// "Prod.?" tick of a listed order (the cell takes one character), Enter; then
// a consumption typed and kept, and a refused delivery date. The tick takes S
// or N: anything else is refused and told, and the order grid shows what the
// order list holds throughout. Before, the "9" stayed in the row as if it were
// a flag, shown but never stored, and a stored "9" would have dropped the
// order from the list.
TEST_P(WalkFindings, ATickTypedAsAnythingButSOrNIsRefusedAndTheRowShowsWhatIsStored)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    FormDriver form = openOrderList(scenario);
    auto* orders = form.find<kv::ui::DbGrid>(QStringLiteral("DbGrid1"));
    ASSERT_GE(orders->rowCount(), 2);
    kv::db::Dataset& list = *orders->dataset();
    const auto typeInto = [&](kv::ui::DbGrid* grid, int row, int column, const QString& text) {
        const QModelIndex cell = grid->model()->index(row, column);
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
        scenario.settle();
        ASSERT_EQ(QApplication::focusWidget(), grid);
        QTest::keyClicks(grid, text);
        scenario.settle();
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid);
        QTest::keyClick(editor, Qt::Key_Return);
        scenario.settle();
    };
    // The second order's tick as shown and as the order list holds it.
    const auto expectTickStored = [&] {
        const QString stored = storedInOrderList(scenario, list, 1, QStringLiteral("PRODUZ"));
        EXPECT_EQ(list.valueAt(1, list.fieldIndex(QStringLiteral("PRODUZ"))).toString(), stored);
        EXPECT_EQ(stored, QStringLiteral("N"));
        EXPECT_FALSE(list.hasPendingChanges());
    };
    scenario.messages().clear();
    typeInto(orders, 1, orders->columnOf(QStringLiteral("PRODUZ")), QStringLiteral("99999999999"));
    EXPECT_EQ(scenario.messages().texts(), QStringList{QStringLiteral("«9» não é S nem N para \"Prod.?\".")});
    expectTickStored();
    // The refused cell stays open as typed until corrected or given up.
    QWidget* refused = QApplication::focusWidget();
    ASSERT_TRUE(refused && orders->isAncestorOf(refused));
    QTest::keyClick(refused, Qt::Key_Escape);
    scenario.settle();
    expectTickStored();
    auto* lines = form.find<kv::ui::DbGrid>(QStringLiteral("DBGrid3"));
    if (lines->rowCount() > 0)
        typeInto(lines, 0, lines->columnOf(QStringLiteral("QUANTIDADE")), QStringLiteral("26"));
    form.type(QStringLiteral("Edit_DatEnt2"), QStringLiteral("43"));
    form.clickRow(QStringLiteral("DBGrid3"), 0);
    expectTickStored();
}

// The closing with consumptions (TORCF108), the database refusing the
// order list's writes (as with the server lost): a produced quantity typed
// into an order, Enter, then Confirmar. The write is told and the row shows
// what the list holds again. Before, the typed quantity stayed in the row,
// shown as if kept, while the list held 0.
TEST_P(WalkFindings, AProducedQuantityTheListCannotKeepIsToldAndGoesBack)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    FormDriver form = openOrderList(scenario);
    auto* orders = form.find<kv::ui::DbGrid>(QStringLiteral("DbGrid1"));
    ASSERT_GE(orders->rowCount(), 1);
    kv::db::Dataset& list = *orders->dataset();
    kv::test::RefusedWrites refused(*scenario.applicationDatabase(), QStringLiteral("WORKORDFAB"),
                                    QStringLiteral("Lista de ordens fora de alcance"));
    const QModelIndex cell = orders->model()->index(0, orders->columnOf(QStringLiteral("QTDPROD")));
    QTest::mouseClick(orders->viewport(), Qt::LeftButton, Qt::NoModifier, orders->visualRect(cell).center());
    scenario.settle();
    scenario.messages().clear();
    scenario.messages().answer(false);
    form.typeText(QStringLiteral("6"));
    form.enter();
    form.insert();
    EXPECT_FALSE(scenario.messages().texts().isEmpty());
    EXPECT_FALSE(list.hasPendingChanges());
    const QString stored = storedInOrderList(scenario, list, 0, QStringLiteral("QTDPROD"));
    EXPECT_EQ(list.valueAt(0, list.fieldIndex(QStringLiteral("QTDPROD"))).toString(), stored);
    EXPECT_EQ(orders->cellText(0, orders->columnOf(QStringLiteral("QTDPROD"))).trimmed(), QStringLiteral("0"));
}

// The customer file, on a customer with a discount code and no fixed
// discount: the check allowing one discount only sends the focus from a
// typed fixed discount back to the code, either as the code's field is
// entered, or as a click on the list leaves the fixed discount while the
// database is lost (its tables out of reach) after an agent was typed. Cancelar from there gives back a usable list:
// the focus on it, "Inserir", "Localizar" and "Terminar" enabled, the customer's discounts as shown before, nothing
// written. Before, the check ran again as Cancelar left the field, kept the focus away from the list and changed the
// customer just cancelled, and the buttons, which came back only when the focus entered the list, stayed greyed.
TEST_P(WalkFindings, CancelarFromADiscountSentBackGivesBackAUsableCustomerList)
{
    KV_SKIP_WITHOUT(GetParam());
    struct Case {
        const char* label;
        Typed typed;
        std::function<void(Scenario&, FormDriver&)> make;
    };
    const Case cases[] = {
        {"desconto fixo ao lado do código",
         {QStringLiteral("DESFIX"), QStringLiteral("5")},
         [](Scenario&, FormDriver& form) {
             form.type(QStringLiteral("DESFIX"), QStringLiteral("5"));
             form.focus(QStringLiteral("CODDES"));
         }},
        {"base de dados perdida",
         {QStringLiteral("AGENTE"), QStringLiteral("49")},
         [](Scenario& scenario, FormDriver& form) {
             form.type(QStringLiteral("AGENTE"), QStringLiteral("49"));
             kv::db::Connection& invoicing = *scenario.invoicingDatabase();
             const QStringList tables{QStringLiteral("CLIENTES"), QStringLiteral("AGENTES"), QStringLiteral("DESCMERC"),
                                      QStringLiteral("VENDEDORES")};
             for (const QString& table : tables)
                 invoicing.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_FORA").arg(table));
             form.type(QStringLiteral("DESFIX"), QStringLiteral("5"));
             form.clickRow(QStringLiteral("DBGrid1"), 0);
             scenario.settle();
             for (const QString& table : tables)
                 invoicing.exec(QStringLiteral("ALTER TABLE %1_FORA RENAME TO %1").arg(table));
         }},
    };
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    const auto stored = [&] {
        return storedLines(scenario, scenario.invoicingDatabase(),
                           QStringLiteral("SELECT CODIGO, AGENTE, DESFIX, CODDES FROM CLIENTES"));
    };
    const QStringList before = stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FormDriver form = scenario.show(scenario.forms().create(QStringLiteral("Torcf032cli"), &scenario.mainWindow()));
        scenario.settle();
        kv::db::Dataset& customers = *form.find<kv::ui::DbGrid>(QStringLiteral("DBGrid1"))->dataset();
        int row = -1;
        for (int i = 0; i < form.gridRowCount(QStringLiteral("DBGrid1")) && row < 0; ++i) {
            form.clickRow(QStringLiteral("DBGrid1"), i);
            if (!customers.value(QStringLiteral("CODDES")).toString().trimmed().isEmpty()
                && customers.value(QStringLiteral("DESFIX")).toDouble() == 0)
                row = i;
        }
        ASSERT_EQ(row, 0) << "o primeiro cliente da lista tem código de desconto e nenhum desconto fixo";
        const auto discounts = [&] {
            return QStringList{customers.value(QStringLiteral("DESFIX")).toString(),
                               customers.value(QStringLiteral("CODDES")).toString()};
        };
        const QStringList shown = discounts();
        QTabBar* tabs = form.find<QTabWidget>(QStringLiteral("NB"))->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        scenario.messages().clear();
        c.make(scenario, form);
        scenario.settle();
        const QString sentTo = form.focused();
        ASSERT_TRUE(sentTo == QLatin1String("DESFIX") || sentTo == QLatin1String("CODDES")) << sentTo.toStdString();
        cancelAndClose(
            scenario, form,
            [&] {
                EXPECT_EQ(form.focused(), QStringLiteral("DBGrid1"));
                for (const char* button : {"BotInserir", "BotLocalizar", "BotTerminar"})
                    EXPECT_TRUE(form.isEnabled(QString::fromLatin1(button))) << button;
                EXPECT_EQ(discounts(), shown);
                EXPECT_EQ(stored(), before);
            },
            c.typed);
    }
}

// The customers' and the agents' files: a line of the list shown, the
// focus into a field and out again by a click on another line of the list
// (the save), nothing typed. Nothing is written, and the contacts another
// workstation stored meanwhile stay; before, every department's contacts
// were written again from what the form had read, over that workstation's.
TEST_P(WalkFindings, AMoveWithNothingTypedLeavesTheContactsAnotherWorkstationStored)
{
    KV_SKIP_WITHOUT(GetParam());
    struct Case {
        const char* form;
        const char* kind; // TIPOENT
        const char* field;
    };
    for (const Case& c : {Case{"Torcf032cli", "C", "MORADA1"}, Case{"TFACF031", "A", "Edit_Nome"}}) {
        SCOPED_TRACE(c.form);
        Scenario scenario;
        scenario.login(GetParam(), Company::Demo);
        const std::shared_ptr<kv::db::Connection> database = scenario.invoicingDatabase();
        FormDriver form = scenario.show(scenario.forms().create(QString::fromLatin1(c.form), &scenario.mainWindow()));
        scenario.settle();
        ASSERT_GE(form.gridRowCount(QStringLiteral("DBGrid1")), 2);
        kv::db::Dataset& rows = *form.find<kv::ui::DbGrid>(QStringLiteral("DBGrid1"))->dataset();
        form.clickRow(QStringLiteral("DBGrid1"), 0);
        const int entity = rows.value(QStringLiteral("CODIGO")).toInt();
        const kv::db::Params key{{QStringLiteral("T"), QString::fromLatin1(c.kind)}, {QStringLiteral("E"), entity}};
        database->exec(QStringLiteral("UPDATE CONTACTOS SET CONTACTO = 'Outro posto', TELEFONE = NULL "
                                      "WHERE TIPOENT = :T AND ENTIDADE = :E"),
                       key);
        const auto contacts = [&] {
            QStringList lines;
            for (const auto& row : kv::db::NamedRows(scenario.rows(
                     database,
                     QStringLiteral("SELECT DESCRICAO, CONTACTO, TELEFONE FROM CONTACTOS WHERE TIPOENT = :T AND "
                                    "ENTIDADE = :E ORDER BY DESCRICAO"),
                     key)))
                lines << row["DESCRICAO"].toString().trimmed() + QLatin1Char('|') + row["CONTACTO"].toString().trimmed()
                             + QLatin1Char('|') + (row["TELEFONE"].isNull() ? QStringLiteral("null") : QString());
            return lines;
        };
        const QStringList stored = contacts();
        ASSERT_FALSE(stored.isEmpty());
        scenario.messages().clear();
        {
            WritesSeen writes;
            form.focus(QString::fromLatin1(c.field));
            form.clickRow(QStringLiteral("DBGrid1"), 1);
            scenario.settle();
            EXPECT_EQ(writes.tables, QStringList{});
        }
        EXPECT_EQ(scenario.messages().texts(), QStringList{});
        EXPECT_EQ(contacts(), stored);
        form.close();
        EXPECT_FALSE(form.isOpen());
    }
}

// The customers' and the agents' files: a contact typed and saved by a
// click on another line of the list, then typed over again on the same
// line and saved again. Both saves store what was typed: the second
// compares with what the first stored, not with what was shown before it.
TEST_P(WalkFindings, AContactTypedOverAfterItsSaveIsSavedAgain)
{
    KV_SKIP_WITHOUT(GetParam());
    struct Case {
        const char* form;
        const char* kind; // TIPOENT
    };
    for (const Case& c : {Case{"Torcf032cli", "C"}, Case{"TFACF031", "A"}}) {
        SCOPED_TRACE(c.form);
        Scenario scenario;
        scenario.login(GetParam(), Company::Demo);
        FormDriver form = scenario.show(scenario.forms().create(QString::fromLatin1(c.form), &scenario.mainWindow()));
        scenario.settle();
        ASSERT_GE(form.gridRowCount(QStringLiteral("DBGrid1")), 2);
        kv::db::Dataset& rows = *form.find<kv::ui::DbGrid>(QStringLiteral("DBGrid1"))->dataset();
        form.clickRow(QStringLiteral("DBGrid1"), 0);
        const int entity = rows.value(QStringLiteral("CODIGO")).toInt();
        scenario.messages().clear();
        for (const QString& typed : {QStringLiteral("Primeira"), QStringLiteral("Segunda")}) {
            form.type(QStringLiteral("Edit_GerContacto"), typed);
            form.clickRow(QStringLiteral("DBGrid1"), 1);
            form.clickRow(QStringLiteral("DBGrid1"), 0);
            scenario.settle();
            EXPECT_EQ(scenario.invoicingDatabase()
                          ->scalar(QStringLiteral("SELECT CONTACTO FROM CONTACTOS WHERE TIPOENT = :T AND ENTIDADE = "
                                                  ":E AND DESCRICAO = 'Gerencia'"),
                                   {{QStringLiteral("T"), QString::fromLatin1(c.kind)}, {QStringLiteral("E"), entity}})
                          .toString()
                          .trimmed(),
                      typed);
        }
        EXPECT_EQ(scenario.messages().texts(), QStringList{});
        form.close();
        EXPECT_FALSE(form.isOpen());
    }
}

// The compositions (TFACF026): "Inserir" takes the proposed code at once,
// then the row is left with nothing typed, by each gesture that saves. The
// composition's name is asked for and nothing is stored; before, a blank
// composition was stored under the code. (Terminar waits for the list.)
TEST_P(WalkFindings, ACompositionWithoutItsNameIsNeverStored)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    const auto stored = [&] {
        return storedLines(scenario, scenario.invoicingDatabase(), QStringLiteral("SELECT * FROM ARTGCOMP"));
    };
    const QStringList before = stored();
    const std::vector<std::pair<const char*, std::function<void(FormDriver&)>>> gestures{
        {"a click on the list", [](FormDriver& form) { form.clickRow(QStringLiteral("DBGrid1"), 0); }},
        {"the close box", [](FormDriver& form) { form.close(); }},
    };
    for (const auto& [name, leave] : gestures) {
        SCOPED_TRACE(name);
        FormDriver form = scenario.open(QStringLiteral("TFACF026"));
        form.click(QStringLiteral("BotInserir"));
        scenario.settle();
        scenario.messages().clear();
        leave(form);
        scenario.settle();
        EXPECT_EQ(scenario.messages().lastText(), QStringLiteral("Insira a Composição !!!"));
        EXPECT_TRUE(form.isOpen());
        EXPECT_EQ(form.focused(), QStringLiteral("Edit_Design"));
        EXPECT_EQ(stored(), before);
        cancelAndClose(scenario, form, [&] { EXPECT_EQ(stored(), before); });
    }
}

// The compositions (TFACF026), as the walk met them with a second
// workstation: the other changes the reduced code of the composition on the
// list. A save of it typed over is refused and the other's code stands;
// deleted instead, the composition's code is proposed again by Inserir and
// what the user types there is a new composition, stored as typed.
TEST_P(WalkFindings, ACompositionChangedElsewhereIsNeverWrittenOver)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    const auto db = scenario.invoicingDatabase();
    FormDriver form = scenario.open(QStringLiteral("TFACF026"));
    const int last = form.gridRowCount(QStringLiteral("DBGrid1")) - 1;
    ASSERT_GE(last, 1);
    const QString code = form.gridCell(QStringLiteral("DBGrid1"), last, 0).trimmed();
    const kv::db::Params key{{QStringLiteral("C"), code}};
    const auto stored = [&] {
        return storedLines(scenario, db,
                           QStringLiteral("SELECT DESIGNACAO, REDUZCODIGO FROM ARTGCOMP WHERE CODIGO = %1").arg(code));
    };
    form.clickRow(QStringLiteral("DBGrid1"), last);
    scenario.settle();
    ASSERT_EQ(db->exec(QStringLiteral("UPDATE ARTGCOMP SET REDUZCODIGO = 'OUTRO5' WHERE CODIGO = :C"), key), 1);
    const QStringList changed = stored();

    QString told;
    scenario.onDialog([&](FormDriver& dialog) {
        told = dialog.text(QStringLiteral("ErrorText"));
        dialog.click(QStringLiteral("AbortButton"));
    });
    form.type(QStringLiteral("Edit_ReduzCodigo"), QStringLiteral("PASSEI"));
    form.clickRow(QStringLiteral("DBGrid1"), 0);
    scenario.settle();
    EXPECT_TRUE(
        told.startsWith(QStringLiteral("O registo foi alterado por outro utilizador.\nGravado no outro posto : ")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("OUTRO5"))) << told.toStdString();
    EXPECT_EQ(stored(), changed);
    form.click(QStringLiteral("BotCancelar"));
    scenario.settle();

    form.clickRow(QStringLiteral("DBGrid1"), last);
    scenario.settle();
    scenario.messages().answer(true);
    form.click(QStringLiteral("BotDelete"));
    scenario.settle();
    EXPECT_EQ(stored(), QStringList{});
    told.clear();
    form.click(QStringLiteral("BotInserir"));
    scenario.settle();
    EXPECT_EQ(form.text(QStringLiteral("Edit_Codigo")).trimmed(), code);
    form.type(QStringLiteral("Edit_Design"), QStringLiteral("PASSEIO"));
    form.type(QStringLiteral("Edit_ReduzCodigo"), QStringLiteral("PASSEI"));
    form.clickRow(QStringLiteral("DBGrid1"), 0);
    scenario.settle();
    EXPECT_EQ(told, QString());
    EXPECT_EQ(stored(), QStringList{QStringLiteral("PASSEIO|PASSEI")});
    form.close();
    scenario.settle();
    EXPECT_FALSE(form.isOpen());
}

// The subcontracts (TORCF016): a unit "KG" taken with its consumption, then
// the consumption emptied and a click on another line of the list. The save
// makes the unit's check again: refused, told, the focus on the consumption
// to mend, nothing stored; before, the cost tables saved without their
// fields' checks and the row was stored as costed by weight without one.
TEST_P(WalkFindings, ACostTableSaveMakesEveryFieldsCheck)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    const auto stored = [&] {
        return storedLines(scenario, scenario.applicationDatabase(),
                           QStringLiteral("SELECT CODIGO, UNIDADE, GRS_M2 FROM SUBCONTRATO"));
    };
    const QStringList before = stored();
    FormDriver form = scenario.open(QStringLiteral("TORCF016"));
    ASSERT_GE(form.gridRowCount(QStringLiteral("DBGrid1")), 2);
    form.clickRow(QStringLiteral("DBGrid1"), 0);
    form.type(QStringLiteral("Edit_GrsM2"), QStringLiteral("5"));
    form.type(QStringLiteral("Edit_UndCalc"), QStringLiteral("KG"));
    form.type(QStringLiteral("Edit_GrsM2"), QString());
    scenario.messages().clear();
    form.clickRow(QStringLiteral("DBGrid1"), 1);
    EXPECT_EQ(scenario.messages().lastText(), QStringLiteral("Não inseriu o consumo p/ M2"));
    EXPECT_EQ(form.focused(), QStringLiteral("Edit_GrsM2"));
    EXPECT_EQ(form.gridCurrentRow(QStringLiteral("DBGrid1")), 0);
    EXPECT_EQ(stored(), before);
    cancelAndClose(scenario, form, [&] { EXPECT_EQ(stored(), before); });
}

// The machines (TORCF009): a designation typed over, then a click on another
// line. Every field's check is made for the save, those whose exit turns a
// page and sends the focus on among them: the machine is stored, the list
// keeps the focus and the line clicked, and the page shown stays.
TEST_P(WalkFindings, AMachineSaveMakesItsChecksWithoutMovingTheUser)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    FormDriver form = scenario.open(QStringLiteral("TORCF009"));
    ASSERT_GE(form.gridRowCount(QStringLiteral("DBGrid1")), 2);
    const QString code = form.gridCell(QStringLiteral("DBGrid1"), 0, 0);
    auto* pages = form.find<QTabWidget>(QStringLiteral("Tb"));
    ASSERT_NE(pages, nullptr);
    const int page = pages->currentIndex();
    form.clickRow(QStringLiteral("DBGrid1"), 0);
    form.type(QStringLiteral("Edit_Designacao"), QStringLiteral("PASSEIO"));
    scenario.messages().clear();
    form.clickRow(QStringLiteral("DBGrid1"), 1);
    EXPECT_TRUE(scenario.messages().texts().isEmpty()) << scenario.messages().lastText().toStdString();
    EXPECT_EQ(form.focused(), QStringLiteral("DBGrid1"));
    EXPECT_EQ(pages->currentIndex(), page);
    EXPECT_EQ(scenario.applicationDatabase()
                  ->scalar(QStringLiteral("SELECT DESIGNACAO FROM MAQUINAS WHERE CODIGO = :C"), {{"C", code.toInt()}})
                  .toString()
                  .trimmed(),
              QStringLiteral("PASSEIO"));
    form.close();
    EXPECT_FALSE(form.isOpen());
}

// The banks (TFACF030A) with the demand-deposit kind deleted and a bank
// without its demand-deposit account: its fax typed over, then a click on
// another line of the list. A bank is stored with that account or not at
// all: refused, told, kept as typed; before, the message came and the bank
// was stored without the account.
TEST_P(WalkFindings, ABankIsNeverStoredWithoutItsDemandDepositAccount)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    kv::db::Connection& invoicing = *scenario.invoicingDatabase();
    const int bank = invoicing.scalar(QStringLiteral("SELECT MIN(CODIGO) FROM BANCOS")).toInt();
    invoicing.exec(QStringLiteral("DELETE FROM BANCOSTABSALDOS WHERE CLASSIF = '0'"));
    invoicing.exec(QStringLiteral("DELETE FROM BANCOSSALDOS WHERE CLASSIF = '0' AND CODIGO = :C"), {{"C", bank}});
    const auto banks = [&] {
        return storedLines(scenario, scenario.invoicingDatabase(), QStringLiteral("SELECT * FROM BANCOS"));
    };
    const QStringList before = banks();
    FormDriver form = scenario.open(QStringLiteral("TFACF030A"));
    ASSERT_GE(form.gridRowCount(QStringLiteral("DBGrid1")), 2);
    ASSERT_EQ(form.gridCell(QStringLiteral("DBGrid1"), 0, 0).toInt(), bank);
    form.clickRow(QStringLiteral("DBGrid1"), 0);
    form.type(QStringLiteral("Edit_Fax"), QStringLiteral("229999999"));
    scenario.messages().clear();
    form.clickRow(QStringLiteral("DBGrid1"), 1);
    EXPECT_EQ(scenario.messages().lastText(), QStringLiteral("Código Inválido, Tabela de Saldos - < 0 >"));
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(form.text(QStringLiteral("Edit_Fax")), QStringLiteral("229999999"));
    EXPECT_EQ(banks(), before);
    cancelAndClose(scenario, form, [&] { EXPECT_EQ(banks(), before); });
}

// The banks (TFACF030A) with the demand-deposit kind deleted, every bank
// still holding its demand-deposit account: a bank's fax typed over, then a
// click on another bank of the list. The bank is stored and nothing is said,
// as no account is wanting; before, each bank shown said the kind was invalid,
// so that a save that had stored the bank read as one refused.
TEST_P(WalkFindings, AnUndefinedDemandKindIsNotToldForBanksThatHaveTheirAccount)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    kv::db::Connection& invoicing = *scenario.invoicingDatabase();
    invoicing.exec(QStringLiteral("DELETE FROM BANCOSTABSALDOS WHERE CLASSIF = '0'"));
    const auto accounts = [&] {
        return storedLines(scenario, scenario.invoicingDatabase(), QStringLiteral("SELECT * FROM BANCOSSALDOS"));
    };
    const QStringList before = accounts();
    FormDriver form = scenario.open(QStringLiteral("TFACF030A"));
    ASSERT_GE(form.gridRowCount(QStringLiteral("DBGrid1")), 2);
    const int bank = form.gridCell(QStringLiteral("DBGrid1"), 0, 0).toInt();
    form.clickRow(QStringLiteral("DBGrid1"), 0);
    form.type(QStringLiteral("Edit_Fax"), QStringLiteral("229999999"));
    scenario.messages().clear();
    form.clickRow(QStringLiteral("DBGrid1"), 1);
    scenario.settle();
    EXPECT_EQ(scenario.messages().transcript(), QStringList{});
    EXPECT_EQ(invoicing.scalar(QStringLiteral("SELECT FAX FROM BANCOS WHERE CODIGO = :C"), {{"C", bank}})
                  .toString()
                  .trimmed(),
              QStringLiteral("229999999"));
    EXPECT_EQ(accounts(), before);
    form.close();
    EXPECT_FALSE(form.isOpen());
}

// The article families (TFACF011), "&Artigos" with an article whose family
// is gone: the others take their cost centres and the article left as it was
// is told as a notice of the run, after it; before, it was told as an error,
// before the articles were written anyway.
TEST_P(WalkFindings, TheArticlesRunTellsTheArticlesItLeftAsANotice)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    kv::db::Connection& invoicing = *scenario.invoicingDatabase();
    const QString article =
        invoicing.scalar(QStringLiteral("SELECT MIN(CODIGO) FROM ARTIGOSCLS WHERE FAMILIA IS NOT NULL")).toString();
    invoicing.exec(QStringLiteral("UPDATE ARTIGOSCLS SET FAMILIA = 'SEM TAL FAMILIA' WHERE CODIGO = :C"),
                   {{"C", article}});
    FormDriver form = scenario.open(QStringLiteral("TFACF011"));
    scenario.messages().clear();
    scenario.messages().answer(true);
    form.click(QStringLiteral("BotActualArtigos"));
    scenario.settle();
    const auto& entries = scenario.messages().entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().text, QStringLiteral("Família Inexistente no Artigo : ") + article.trimmed());
    for (const auto& entry : entries) {
        EXPECT_NE(entry.kind, kv::test::ScriptedMessages::Kind::Error) << entry.text.toStdString();
        EXPECT_NE(entry.kind, kv::test::ScriptedMessages::Kind::Beep);
    }
    form.close();
    EXPECT_FALSE(form.isOpen());
}

// The orders' generation (TORCF100): a delivery date before its start typed,
// then "Iniciar" answered "Sim". The limit is refused and keeps the focus,
// and the work list is neither built nor shown; before, the user's work list
// was filled over the refused limits first.
TEST_P(WalkFindings, IniciarOverARefusedDeliveryDateBuildsNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    const auto workList = [&] {
        return storedLines(scenario, scenario.applicationDatabase(), QStringLiteral("SELECT * FROM TEMPENCCLIDET"));
    };
    const QStringList before = workList();
    FormDriver form = scenario.open(QStringLiteral("TORCF100"));
    form.type(QStringLiteral("Edit_DatEnt2"), QStringLiteral("01/01/2000"));
    scenario.messages().clear();
    scenario.messages().answer(true);
    form.click(QStringLiteral("BitIniciar"));
    scenario.settle();
    EXPECT_EQ(scenario.messages().lastText(), QStringLiteral("LIMITE DE DatEntS INVÁLIDO"));
    EXPECT_EQ(form.focused(), QStringLiteral("Edit_DatEnt2"));
    EXPECT_TRUE(form.isVisible(QStringLiteral("BitIniciar")));
    EXPECT_EQ(workList(), before);
    form.close();
    EXPECT_FALSE(form.isOpen());
}

// The banks (TFACF030A), page B shown, the bank's abbreviation emptied: the
// field beeps and keeps the focus. A kind button then leaves that field
// first, which refuses again, this time saying why: no account of the kind
// is made behind the refusal, and the focus stays where the abbreviation is
// typed.
TEST_P(WalkFindings, AKindButtonMakesNoAccountWhileAFieldRefuses)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    const auto accounts = [&] {
        return storedLines(scenario, scenario.invoicingDatabase(), QStringLiteral("SELECT * FROM BANCOSSALDOS"));
    };
    const QStringList before = accounts();
    FormDriver form = scenario.open(QStringLiteral("TFACF030A"));
    form.clickRow(QStringLiteral("DBGrid1"), 0);
    auto* pages = form.find<QTabWidget>(QStringLiteral("PageControl1"));
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, pages->tabBar()->tabRect(1).center());
    scenario.settle();
    form.type(QStringLiteral("Edit_Sigla"), QString());
    form.click(QStringLiteral("Edit_Nome"));
    scenario.settle();
    ASSERT_EQ(form.focused(), QStringLiteral("Edit_Sigla"));
    scenario.messages().clear();
    form.click(QStringLiteral("BotSaldo3"));
    scenario.settle();
    EXPECT_EQ(scenario.messages().transcript(),
              (QStringList{QStringLiteral("<beep>"), QStringLiteral("Insira a Sigla !!!")}));
    EXPECT_EQ(form.focused(), QStringLiteral("Edit_Sigla"));
    EXPECT_EQ(accounts(), before);
    cancelAndClose(scenario, form, [&] { EXPECT_EQ(accounts(), before); });
}

// The last bank deleted, a field typed into starts a new bank in the empty
// list; the kinds' table opened from its page and closed. The kind buttons
// make no account for that bank, which is not stored.
TEST_P(WalkFindings, AKindButtonMakesNoAccountForABankNotStored)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    const auto invoicing = scenario.invoicingDatabase();
    invoicing->exec(QStringLiteral("DELETE FROM BANCOSSALDOS"));
    invoicing->exec(QStringLiteral("DELETE FROM BANCOS"));
    const auto stored = [&](const char* table) {
        return storedLines(scenario, invoicing, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
    };
    FormDriver form = scenario.open(QStringLiteral("TFACF030A"));
    form.type(QStringLiteral("Edit_Fax"), QStringLiteral("123"));
    // The kinds' table opened and closed from the accounts' page.
    auto* pages = form.find<QTabWidget>(QStringLiteral("PageControl1"));
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, pages->tabBar()->tabRect(1).center());
    scenario.settle();
    scenario.onDialog([](FormDriver& kinds) { kinds.close(); });
    form.click(QStringLiteral("BotTabSaldos"));
    scenario.settle();
    for (const char* kind : {"BotSaldo0", "BotSaldo1"}) {
        const QString button = QString::fromLatin1(kind);
        EXPECT_FALSE(form.isEnabled(button)) << kind;
        if (form.isEnabled(button)) {
            form.click(button);
            scenario.settle();
        }
        EXPECT_EQ(stored("BANCOSSALDOS"), QStringList()) << kind;
    }
    cancelAndClose(scenario, form, [&] {
        EXPECT_EQ(stored("BANCOS"), QStringList());
        EXPECT_EQ(stored("BANCOSSALDOS"), QStringList());
    });
}

KV_ENGINE_SUITE(WalkFindings);

// The quote worksheet (TORCF021) while its quotes cannot be read (as with the
// server lost): Eliminar of the quote shown, after "Sim", the quote lookup
// (Insert in the quote's number) and the totals page chosen for the quote
// shown. Each is told in Portuguese, nothing is deleted and the worksheet
// stays open. Before, the error went out of the form through the event loop.
enum class WorksheetGesture { Eliminar, QuoteLookup, TotalsPage };

struct OutOfReachCase {
    const char* label;
    WorksheetGesture gesture;
};

class QuotesOutOfReach : public ::testing::TestWithParam<std::tuple<OutOfReachCase, Engine>> {};

TEST_P(QuotesOutOfReach, AWorksheetGestureIsToldAndTheWorksheetGoesOn)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Scenario scenario;
    scenario.login(engine, Company::Demo);
    kv::db::Connection& db = *scenario.applicationDatabase();
    const auto quotes = [&] { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ORCMAS")).toLongLong(); };
    const long long before = quotes();
    FormDriver form = scenario.open(QStringLiteral("TORCF021"));
    scenario.settle();
    const auto typeAndEnter = [&](const QString& field, const QString& text) {
        form.type(field, text);
        form.enter();
        scenario.settle();
    };
    typeAndEnter(QStringLiteral("Edit_Serie"), QStringLiteral("1"));
    if (c.gesture != WorksheetGesture::QuoteLookup) {
        typeAndEnter(QStringLiteral("Edit_Codigo"), QStringLiteral("1"));
        typeAndEnter(QStringLiteral("Edit_SubCodigo"), QStringLiteral("0"));
    }
    scenario.messages().clear();
    db.exec(QStringLiteral("ALTER TABLE ORCMAS RENAME TO ORCMAS_FORA"));
    EXPECT_NO_THROW({
        switch (c.gesture) {
        case WorksheetGesture::Eliminar:
            scenario.messages().answer(true);
            form.click(QStringLiteral("BotDelete"));
            break;
        case WorksheetGesture::QuoteLookup:
            form.focus(QStringLiteral("Edit_Codigo"));
            form.insert();
            break;
        case WorksheetGesture::TotalsPage: {
            auto* pages = form.find<QTabWidget>(QStringLiteral("Tb"));
            pages->setCurrentIndex(pages->count() - 1);
            break;
        }
        }
        scenario.settle();
    });
    db.exec(QStringLiteral("ALTER TABLE ORCMAS_FORA RENAME TO ORCMAS"));
    ASSERT_FALSE(scenario.messages().lastText().isEmpty());
    EXPECT_NE(scenario.messages().lastText(), QStringLiteral("ELIMINAÇÃO !!! Confirma ?"));
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(quotes(), before);
    form.close();
    EXPECT_FALSE(form.isOpen());
}

// An order's filling (TORCF101A) shown with its consumption lines' table
// types out of reach (PostgreSQL seed 61232: the server stopped, Return in a
// packing quantity, then the page "Mat.Prima / Máquinas"). Showing the page
// let the database's error out of the form; now the current line shows
// without its type's name and the form goes on.
TEST_P(WalkFindings, TheConsumptionPageShowsItsLinesWhenTheirTypesCannotBeRead)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    kv::db::Connection& db = *scenario.applicationDatabase();
    const kv::db::NamedRows orders(
        db.query(QStringLiteral("SELECT ANO, SEMANA, ORDNRO, DETAIL, ORCNRO, SUBORC FROM ORDFABDET "
                                "ORDER BY ANO, ORDNRO, DETAIL, SUBORC")));
    ASSERT_FALSE(orders.isEmpty());
    kv::production::SelectedOrder order;
    order.year = orders[0][QStringLiteral("ANO")].toString();
    order.week = orders[0][QStringLiteral("SEMANA")].toString();
    order.orderNumber = orders[0][QStringLiteral("ORDNRO")].toInt();
    order.detail = orders[0][QStringLiteral("DETAIL")].toInt();
    order.quoteNumber = orders[0][QStringLiteral("ORCNRO")].toInt();
    order.subQuote = orders[0][QStringLiteral("SUBORC")].toInt();
    FormDriver form = scenario.show(kv::production::newFillingForm(
        kv::production::OrderModel::Slots, scenario.session().formContext(), order, &scenario.mainWindow()));
    scenario.settle();
    ASSERT_TRUE(form.isOpen());
    db.exec(QStringLiteral("ALTER TABLE TIPOTAB RENAME TO TIPOTAB_FORA"));
    EXPECT_NO_THROW({
        form.find<QTabWidget>(QStringLiteral("TabControl"))->setCurrentIndex(2);
        scenario.settle();
    });
    db.exec(QStringLiteral("ALTER TABLE TIPOTAB_FORA RENAME TO TIPOTAB"));
    EXPECT_EQ(form.focused(), QStringLiteral("Grid_Consumos"));
    EXPECT_FALSE(form.gridColumn(QStringLiteral("Grid_Consumos"), 0).isEmpty());
    EXPECT_TRUE(form.text(QStringLiteral("Label_NomeTab")).isEmpty());
    EXPECT_TRUE(form.isOpen());
}

// The finishes (TORCF007): a finish without a fixed cost nor unit, Return
// through its fields with nothing typed and past the last one. Nothing is
// written; before, leaving the fixed cost wrote an empty text over the
// missing unit.
TEST_P(WalkFindings, ReturnThroughAFinishWithNothingTypedWritesNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    Scenario scenario;
    scenario.login(GetParam(), Company::Demo);
    FormDriver form = scenario.open(QStringLiteral("TORCF007"));
    const int row = 4;
    ASSERT_EQ(form.gridCell(QStringLiteral("DBGrid1"), row, 0).trimmed(), QStringLiteral("5"));
    form.clickRow(QStringLiteral("DBGrid1"), row);
    form.focus(QStringLiteral("Edit_Designacao"));
    WritesSeen writes;
    for (int field = 0; field < 4; ++field)
        form.press(Qt::Key_Return);
    scenario.settle();
    EXPECT_EQ(form.focused(), QStringLiteral("DBGrid1"));
    EXPECT_EQ(writes.tables, QStringList());
    form.close();
}

INSTANTIATE_TEST_SUITE_P(
    Walk, QuotesOutOfReach,
    ::testing::Combine(::testing::Values(OutOfReachCase{"eliminar", WorksheetGesture::Eliminar},
                                         OutOfReachCase{"quoteLookup", WorksheetGesture::QuoteLookup},
                                         OutOfReachCase{"totalsPage", WorksheetGesture::TotalsPage}),
                       ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<OutOfReachCase>);

} // namespace
