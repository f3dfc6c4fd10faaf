/*
 * Provides the builders that units use to declare menu entries and what they open, and answers the
 * main window from Subsystems' tables. Each builder method returns *this, so a unit can chain
 * menuFunction(...).onPage(...).rights(...).separator(). rights and openToEveryUser both set the
 * access kind, so the later call wins. Pages, the start page, drawings and openings are worked out
 * by scanning Subsystems on each call.
 */
#include "shell/MainMenu.h"

#include "shell/Subsystems.h"

namespace kv::shell {

MenuFunction menuFunction(const char* item, const char* caption)
{
    MenuFunction function;
    function.item = QString::fromLatin1(item);
    function.caption = QString::fromUtf8(caption);
    return function;
}

MenuFunction& MenuFunction::onPage(const char* pageTitle, const char* buttonName, const char* buttonHint,
                                   const char* iconName, const char* badgeName)
{
    page = QString::fromUtf8(pageTitle);
    button = QString::fromLatin1(buttonName);
    hint = QString::fromUtf8(buttonHint);
    icon = QString::fromLatin1(iconName);
    badge = QString::fromLatin1(badgeName);
    return *this;
}

MenuFunction& MenuFunction::rights(const char* chapterName, const char* programName)
{
    // The condition is left as it is, so onlyWhen combines with either access kind.
    access.kind = MenuAccess::Kind::Row;
    access.chapter = QString::fromLatin1(chapterName);
    access.program = QString::fromLatin1(programName);
    return *this;
}

MenuFunction& MenuFunction::openToEveryUser()
{
    access.kind = MenuAccess::Kind::Open;
    return *this;
}

MenuFunction& MenuFunction::onlyWhen(LoginCondition condition)
{
    access.condition = std::move(condition);
    return *this;
}

MenuFunction& MenuFunction::separator()
{
    separatorAfter = true;
    return *this;
}

MenuOpening menuOpening(const char* item, const char* form, MenuOpening::Condition condition)
{
    return MenuOpening{QString::fromLatin1(item), QString::fromLatin1(form), std::move(condition)};
}

FormOpening MenuOpening::opening() const { return FormOpening{form}; }

std::vector<const MenuFunction*> MainMenu::Menu::allFunctions() const
{
    std::vector<const MenuFunction*> all;
    // The menu order is the direct entries, then the submenu's, then the entries after the
    // submenu.
    for (const auto* list : {&functions, &submenuFunctions, &afterSubmenu})
        for (const MenuFunction& f : *list)
            all.push_back(&f);
    return all;
}

const std::vector<MainMenu::Menu>& MainMenu::menus() { return Subsystems::menus(); }

QStringList MainMenu::pages()
{
    QStringList pages;
    for (const Menu& m : menus())
        for (const MenuFunction* f : m.allFunctions())
            if (!f->page.isEmpty() && !pages.contains(f->page))
                pages << f->page;
    return pages;
}

QString MainMenu::startPage()
{
    // The first declared page marked as start wins; otherwise the first page the menus name;
    // otherwise an empty string.
    for (const MenuPage& page : Subsystems::pages())
        if (page.start)
            return page.title;
    const QStringList all = pages();
    return all.isEmpty() ? QString() : all.first();
}

std::vector<PageThing> MainMenu::drawingOf(const QString& page)
{
    for (const MenuPage& declared : Subsystems::pages())
        if (declared.title == page)
            return declared.drawing;
    // A page that no unit declares gets a single folding box.
    return {PageThing::FoldingBox};
}

FormOpening MainMenu::opening(const QString& item, const LoginState& state)
{
    // Rows are scanned in Subsystems' order across the units, and the first that matches opens;
    // with no match the empty form means the entry opens nothing.
    for (const MenuOpening& row : Subsystems::menuOpenings())
        if (row.opensFor(item, state))
            return row.opening();
    return {};
}

} // namespace kv::shell
