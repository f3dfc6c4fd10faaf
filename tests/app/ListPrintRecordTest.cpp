// A list printed from the rows a form shows walks those rows to the last
// one; once the preview is closed the form stands again on the record the
// user stood on (its lines with it), on every form that prints its own
// list, on the demo company as the program composes it.

#include "support/Scenario.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using kv::test::Company;
using kv::test::Engine;
using kv::test::FormDriver;
using kv::test::Scenario;

namespace {

void clickTab(Scenario& scenario, FormDriver& form, const char* notebook, int index)
{
    QTabBar* bar = form.find<QTabWidget>(QString::fromLatin1(notebook))->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    scenario.settle();
}

struct PrintCase {
    const char* label;
    const char* form;
    // What brings the rows on screen once the form is open (none: they show at once).
    std::function<void(Scenario&, FormDriver&)> list;
    // The grids clicked in this order, each on its row, a master before its lines.
    std::vector<std::pair<const char*, int>> standOn;
    const char* print;
};

void PrintTo(const PrintCase& c, std::ostream* out) { *out << c.label; }

class ListPrintRecord : public ::testing::TestWithParam<std::tuple<PrintCase, Engine>> {};

TEST_P(ListPrintRecord, LeavesTheFormOnTheRecordTheUserStoodOn)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Scenario scenario;
    scenario.login(engine, Company::Demo);
    FormDriver form = scenario.open(QString::fromLatin1(c.form));
    scenario.settle();
    if (c.list)
        c.list(scenario, form);
    QStringList stoodOn;
    for (const auto& [grid, row] : c.standOn) {
        // A row after it, where the print ends.
        ASSERT_GT(form.gridRowCount(grid), row + 1)
            << grid << ": " << scenario.messages().transcript().join('|').toStdString();
        form.clickRow(grid, row);
        scenario.settle();
        stoodOn << form.gridCell(grid, row, 0);
    }
    scenario.messages().clear();

    bool previewed = false;
    scenario.onDialog([&](FormDriver& preview) {
        previewed = true;
        preview.close();
    });
    form.click(QString::fromLatin1(c.print));
    scenario.settle();

    EXPECT_TRUE(previewed);
    EXPECT_EQ(scenario.messages().transcript(), QStringList{});
    QStringList standing;
    for (const auto& [grid, row] : c.standOn) {
        EXPECT_EQ(form.gridCurrentRow(grid), row) << grid;
        standing << form.gridCell(grid, form.gridCurrentRow(grid), 0);
    }
    EXPECT_EQ(standing, stoodOn);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ListPrintRecord,
    ::testing::Combine(
        ::testing::Values(
            // A table form described by its table: the regions' list.
            PrintCase{"regions", "TFACF006", {}, {{"DBGrid1", 1}}, "BotPrint"},
            // The day's quotes (3 and 4).
            PrintCase{"quotes", "TORCF031", {}, {{"DBGrid1", 0}}, "BotImprimir"},
            // A procedure and one of its lines: the list prints every
            // procedure with its lines.
            PrintCase{"procedure lines", "TORCF014", {}, {{"DBGrid2", 0}, {"DBGrid1", 1}}, "BotPrint"},
            // The materials the open orders need.
            PrintCase{"requirements",
                      "TORCF041",
                      [](Scenario& scenario, FormDriver& form) {
                          // The demo's order needs one board, in stock: the
                          // second sub-order takes another, and neither is stocked.
                          scenario.applicationDatabase()->exec(
                              "UPDATE ORCCONSUMOS SET ARTIGO = 'CT-CAR02' WHERE SUBCODIGO = 1 AND TIPOTABELA = 8");
                          scenario.invoicingDatabase()->exec(
                              "UPDATE ARTIGOSCLS SET EXIQTD = 0 WHERE CODIGO IN ('CT-CAR01', 'CT-CAR02')");
                          form.type("Edit_DatEnt2", "31/12/2099");
                          form.tab();
                          scenario.settle();
                          form.focus("Edit_ArtNro2");
                          form.tab();
                          scenario.settle();
                          form.click("BotBegin");
                          scenario.settle();
                      },
                      {{"DBGridConsumos", 0}},
                      "BitPrint"},
            // The consumptions of the production orders listed (leaving the
            // customer to-limit lists them) once processed.
            PrintCase{"order consumptions",
                      "TORCF101",
                      [](Scenario& scenario, FormDriver& form) {
                          form.type("Edit_CliNro2", "99999999");
                          form.enter();
                          scenario.settle();
                          form.click("BotProcessar");
                          scenario.settle();
                          clickTab(scenario, form, "TB", 3);
                      },
                      {{"DBGridConsumos", 0}},
                      "BotImprimirConsumos"}),
        ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<PrintCase>);

} // namespace
