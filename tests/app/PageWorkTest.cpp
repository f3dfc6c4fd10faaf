// A page of a notebook whose form has work of its own for each page (the
// customer file's page change, the machines' page rule) runs that work
// however the user asks for it: a tab clicked, Ctrl+Tab or Ctrl+Shift+Tab
// typed in a field of the page shown, the arrow keys on the tabs. Before,
// only the click ran it: any other way turned the notebook by itself, the
// focus left on the tabs and the page's work undone.

#include "shell/forms/MainWindow.h"
#include "support/Scenario.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <ostream>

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

// How the page is asked for, from where `stand` left the user.
enum class Way { Click, CtrlTab, CtrlShiftTab, LeftOnTheTabs };

struct PageCase {
    const char* label;
    const char* form;
    const char* notebook;
    // Readies the company before the form opens (none: as the demo has it).
    std::function<void(Scenario&)> ready;
    // Brings the user where the page is asked for from.
    std::function<void(Scenario&, FormDriver&)> stand;
    Way way;
    int clicked; // the tab clicked (Way::Click)
    int shown; // the page shown after the page's work
    const char* focused; // where that work put the focus
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.label; }

class PageWork : public ::testing::TestWithParam<std::tuple<PageCase, Engine>> {};

TEST_P(PageWork, RunsHoweverThePageIsAskedFor)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Scenario scenario;
    scenario.login(engine, Company::Demo);
    if (c.ready)
        c.ready(scenario);
    FormDriver form = scenario.show(scenario.forms().create(QString::fromLatin1(c.form), &scenario.mainWindow()));
    scenario.settle();
    ASSERT_GE(form.gridRowCount(QStringLiteral("DBGrid1")), 1);
    form.clickRow(QStringLiteral("DBGrid1"), 0);
    c.stand(scenario, form);
    scenario.messages().clear();
    switch (c.way) {
    case Way::Click: clickTab(scenario, form, c.notebook, c.clicked); break;
    case Way::CtrlTab: form.press(Qt::Key_Tab, Qt::ControlModifier); break;
    case Way::CtrlShiftTab: form.press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); break;
    case Way::LeftOnTheTabs: form.press(Qt::Key_Left); break;
    }
    scenario.settle();
    EXPECT_EQ(form.find<QTabWidget>(QString::fromLatin1(c.notebook))->currentIndex(), c.shown);
    EXPECT_EQ(form.focused(), QString::fromLatin1(c.focused));
    EXPECT_EQ(scenario.messages().transcript(), QStringList{});
    form.close();
}

// The customer file's pages: 0 identification (its work focuses the name),
// 1 classification (the business sector), 2 goods (the taxpayer number),
// 3 treasury (only shown).
void onTelephone(Scenario& scenario, FormDriver& form)
{
    clickTab(scenario, form, "NB", 0);
    form.focus(QStringLiteral("TELEFONE"));
    scenario.settle();
}

void onSector(Scenario& scenario, FormDriver& form) { clickTab(scenario, form, "NB", 1); }

// Treasury shown, the user tabbed onto the tabs.
void onTreasuryTabs(Scenario& scenario, FormDriver& form)
{
    clickTab(scenario, form, "NB", 3);
    form.find<QTabWidget>(QStringLiteral("NB"))->tabBar()->setFocus(Qt::TabFocusReason);
    scenario.settle();
}

// The machines' pages: 0 production, 1 glue, 2 make-ready. A printing
// machine has no glue: its glue page asked for leads on to the make-ready
// page, whose first field takes the focus.
void everyMachinePrints(Scenario& scenario)
{
    scenario.applicationDatabase()->exec(QStringLiteral("UPDATE MAQUINAS SET TIPOMAQUINA = 1"));
}

void onFirstFactor(Scenario& scenario, FormDriver& form)
{
    form.focus(QStringLiteral("Edit_Factor1"));
    scenario.settle();
}

INSTANTIATE_TEST_SUITE_P(
    Forms, PageWork,
    ::testing::Combine(
        ::testing::Values(
            PageCase{"customer_goods_clicked", "Torcf032cli", "NB", {}, onTelephone, Way::Click, 2, 2, "NIF"},
            PageCase{"customer_next_by_ctrl_tab", "Torcf032cli", "NB", {}, onSector, Way::CtrlTab, -1, 2, "NIF"},
            PageCase{"customer_previous_by_ctrl_shift_tab",
                     "Torcf032cli",
                     "NB",
                     {},
                     onSector,
                     Way::CtrlShiftTab,
                     -1,
                     0,
                     "NOME"},
            PageCase{
                "customer_left_on_the_tabs", "Torcf032cli", "NB", {}, onTreasuryTabs, Way::LeftOnTheTabs, -1, 2, "NIF"},
            PageCase{"machine_glue_clicked", "TORCF009", "Tb", everyMachinePrints, onFirstFactor, Way::Click, 1, 2,
                     "Edit_AceMaqMin"},
            PageCase{"machine_glue_by_ctrl_tab", "TORCF009", "Tb", everyMachinePrints, onFirstFactor, Way::CtrlTab, -1,
                     2, "Edit_AceMaqMin"}),
        ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<PageCase>);

} // namespace
