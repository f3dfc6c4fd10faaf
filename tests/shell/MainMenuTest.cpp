#include "shell/MainMenu.h"

#include <gtest/gtest.h>

using kv::shell::LoginState;
using kv::shell::MainMenu;

namespace {

struct OpeningCase {
    const char* item;
    const char* letterLayout; // WTipoOrcam
    const char* productionModel; // WTipoOrdFab
    QString form;
};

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
    const auto opening = MainMenu::opening(c.item, state);
    EXPECT_EQ(opening.form, c.form);
}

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
    for (const auto& menu : MainMenu::menus())
        for (const auto* list : {&menu.functions, &menu.submenuFunctions, &menu.afterSubmenu})
            for (const auto& f : *list) {
                EXPECT_FALSE(items.contains(f.item)) << f.item.toStdString();
                items << f.item;
                if (!f.button.isEmpty()) {
                    EXPECT_TRUE(MainMenu::pages().contains(f.page)) << f.item.toStdString();
                }
            }
    EXPECT_TRUE(MainMenu::pages().contains(MainMenu::startPage()));
}

} // namespace
