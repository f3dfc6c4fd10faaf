/*
 * Checks the shell's main menu table through MainMenu's static accessors. The parametrised cases
 * copy two login fields into a LoginState and check which form MainMenu::opening picks for an
 * item. The other tests walk every function of MainMenu::menus() to check that item names are
 * unique, that each button has a page and an icon, and that each entry declares its access. The
 * last test compares the rights each entry follows against a fixed table, and the pages used
 * against those Subsystems declares.
 */
#include "shell/MainMenu.h"
#include "shell/Subsystems.h"

#include <QMap>

#include <gtest/gtest.h>

using kv::shell::LoginState;
using kv::shell::MainMenu;

namespace {

// One row of the opening table: a menu item, the two login values to put in LoginState, and the
// form expected to open; an empty form means the item is expected to open none, as for GERALSAIR.
struct OpeningCase {
    const char* item;
    const char* letterLayout; // WTipoOrcam
    const char* productionModel; // WTipoOrdFab
    QString form;
};

// Named PrintTo so gtest finds it by argument-dependent lookup and shows a failing case as the
// item and its two login values.
void PrintTo(const OpeningCase& c, std::ostream* os)
{
    *os << c.item << " " << c.letterLayout << "/" << c.productionModel;
}

class MenuOpenings : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(MenuOpenings, TheFormOfTheLogin)
{
    const OpeningCase& c = GetParam();
    LoginState state;
    state.WTipoOrcam = c.letterLayout;
    state.WTipoOrdFab = c.productionModel;
    // Only the form of the result is compared; the rest of what opening returns is left unchecked
    // here.
    const auto opening = MainMenu::opening(c.item, state);
    EXPECT_EQ(opening.form, c.form);
}

// PLANO003 expects TORCF106 with model "T" but TORCF102 with "M" or an empty model, so an empty
// model must take the same form as "M". ORC002 expects TORCF022 with layout "1" and with "X", so
// the layout does not change that item's form.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuOpenings,
    ::testing::Values(OpeningCase{"ORC002", "1", "M", "TORCF022"}, OpeningCase{"ORC002", "X", "M", "TORCF022"},
                      OpeningCase{"PLANO002", "1", "T", "TORCF105"}, OpeningCase{"PLANO002", "1", "M", "TORCF101"},
                      OpeningCase{"PLANO003", "1", "T", "TORCF106"}, OpeningCase{"PLANO003", "1", "M", "TORCF102"},
                      OpeningCase{"PLANO003", "1", "", "TORCF102"}, OpeningCase{"ORC004", "1", "M", "TORCF032"},
                      OpeningCase{"PLANO009", "1", "M", "TORCF041"}, OpeningCase{"TABORC016", "1", "M", "TORCF016"},
                      OpeningCase{"TABORC000", "1", "M", "TORCF000"}, OpeningCase{"ORC003", "1", "M", "TORCF031"},
                      OpeningCase{"PLANO008", "1", "T", "TORCF110"}, OpeningCase{"GERALSAIR", "1", "M", ""}));

// Every function with a toolbar button sits on one of the four pages, and
// every item name is used once.
TEST(MainMenu, ItemsAreUniqueAndButtonsHaveAPage)
{
    QStringList items;
    // All three lists of every menu feed one list, so a name repeated across lists or menus fails,
    // not only one repeated within a list.
    for (const auto& menu : MainMenu::menus())
        for (const auto* list : {&menu.functions, &menu.submenuFunctions, &menu.afterSubmenu})
            for (const auto& f : *list) {
                EXPECT_FALSE(items.contains(f.item)) << f.item.toStdString();
                items << f.item;
                // Functions without a button are not required to name a page.
                if (!f.button.isEmpty()) {
                    EXPECT_TRUE(MainMenu::pages().contains(f.page)) << f.item.toStdString();
                }
            }
    // The page the window starts on must itself be one of the menu's pages.
    EXPECT_TRUE(MainMenu::pages().contains(MainMenu::startPage()));
}

// Each entry of the program says who may use it, and each button has its
// picture; the pages are their units', the estimator's the one the window
// opens on.
TEST(MainMenu, UnitsDeclareEveryEntrysRightsPictureAndPage)
{
    using kv::shell::MenuAccess;
    using kv::shell::MenuFunction;
    using kv::shell::Subsystems;
    for (const auto& menu : MainMenu::menus())
        for (const MenuFunction* f : menu.allFunctions()) {
            EXPECT_NE(f->access.kind, MenuAccess::Kind::Undeclared) << f->item.toStdString();
            if (f->access.kind == MenuAccess::Kind::Row) {
                // A Row entry needs both chapter and program, since together they name the rights
                // row it follows.
                EXPECT_FALSE(f->access.chapter.isEmpty() || f->access.program.isEmpty()) << f->item.toStdString();
            }
            if (!f->button.isEmpty()) {
                EXPECT_FALSE(f->icon.isEmpty()) << f->button.toStdString();
            }
        }
    QStringList declared;
    // Page titles declared by Subsystems must be unique and each carry a drawing; every page
    // MainMenu uses must be among them.
    for (const auto& page : Subsystems::pages()) {
        EXPECT_FALSE(declared.contains(page.title)) << page.title.toStdString();
        EXPECT_FALSE(page.drawing.empty()) << page.title.toStdString();
        declared << page.title;
    }
    for (const QString& page : MainMenu::pages())
        EXPECT_TRUE(declared.contains(page)) << page.toStdString();
    EXPECT_EQ(MainMenu::startPage(), QStringLiteral("Orçamentos"));
}

// The rights the login reads for each entry: which entries follow a rights
// row, of which program, and which are open to every user.
TEST(MainMenu, EntriesFollowTheRightsOfTheirPrograms)
{
    using kv::shell::MenuAccess;
    using kv::shell::MenuFunction;
    // Chapter and program are joined with "|" so one map comparison checks both; PLANO006,
    // PLANO009 and PLANO010 all expect "Planeamento|Finalizacao Producao", sharing one rights row.
    QMap<QString, QString> rows; // item -> "chapter|program"
    QStringList open;
    for (const auto& menu : MainMenu::menus())
        for (const MenuFunction* f : menu.allFunctions()) {
            // An entry of any other kind lands in neither collection, so it would only show up as
            // missing from the expected table or list.
            if (f->access.kind == MenuAccess::Kind::Row)
                rows.insert(f->item, f->access.chapter + "|" + f->access.program);
            else if (f->access.kind == MenuAccess::Kind::Open)
                open << f->item;
        }
    const QMap<QString, QString> expected{
        {"TABORC000", "Tabelas Orcamentos|Parametros Gerais"},
        {"TABORC001", "Tabelas Orcamentos|Micro; Canal B; Placa; Cartolinas"},
        {"TABORC002", "Tabelas Orcamentos|Tintas"},
        {"TABORC003", "Tabelas Orcamentos|Vernizes"},
        {"TABORC004", "Tabelas Orcamentos|Colas"},
        {"TABORC005", "Tabelas Orcamentos|Filme de Plasticizar"},
        {"TABORC006", "Tabelas Orcamentos|PVC Janelas"},
        {"TABORC007", "Tabelas Orcamentos|Acabamentos"},
        {"TABORC008", "Tabelas Orcamentos|Operacoes de Corte"},
        {"TABORC009", "Tabelas Orcamentos|Maquinas"},
        {"TABORC010", "Tabelas Orcamentos|Tiragem Liquida"},
        {"TABORC011", "Tabelas Orcamentos|Custos de Transporte"},
        {"TABORC012", "Tabelas Orcamentos|Custos Fixos"},
        {"TABORC013", "Tabelas Orcamentos|Procedimentos"},
        {"TABORC014", "Tabelas Orcamentos|Parametrizacao de Procedimentos"},
        {"TABORC016", "Tabelas Orcamentos|Subcontratos"},
        {"ORC001", "Orcamentos|Elaboracao de Orcamentos"},
        {"ORC002", "Orcamentos|Emissao Orc.Cliente"},
        {"ORC003", "Orcamentos|Consulta de Orcamentos"},
        {"ORC004", "Orcamentos|Aprovacao de Orcamentos"},
        {"PLANO001", "Planeamento|Geracao de Ordens de Fabrico"},
        {"PLANO002", "Planeamento|Consulta/Alteracao OF(s)"},
        {"PLANO003", "Planeamento|Emissao Ordens de Fabrico"},
        {"PLANO004", "Planeamento|Mapa de Consumos"},
        {"PLANO006", "Planeamento|Finalizacao Producao"},
        {"PLANO009", "Planeamento|Finalizacao Producao"},
        {"PLANO010", "Planeamento|Finalizacao Producao"},
    };
    // Map equality fails both when an expected item is not a Row entry with that pair and when a
    // Row entry is not expected.
    EXPECT_EQ(rows, expected);
    // Sorted so the comparison does not depend on the order the menus list their functions.
    open.sort();
    EXPECT_EQ(open, QStringList({"GERALPDF", "GERALSAIR", "PLANO005", "PLANO008", "TABORC015"}));
}

} // namespace
