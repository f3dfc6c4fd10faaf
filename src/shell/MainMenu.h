#pragma once

#include "shell/LoginState.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kv::shell {

// What a menu entry opens: the function's form.
struct FormOpening {
    QString form; // empty: the entry opens no form
};

// A condition on the login (its production-order model, its quote layout).
using LoginCondition = std::function<bool(const LoginState& state)>;

// Who may use a menu entry. An entry says it: the user's rights row of a
// chapter and program (under the application key), or open to every user.
// An entry that says neither is refused to every user: a function is never
// open to all because its rights were forgotten.
struct MenuAccess {
    enum class Kind {
        Undeclared, // refused
        Row, // enabled when the user's row exists and its ACEDER is not "N"
        Open // not subject to rights: keeps its state
    };
    Kind kind = Kind::Undeclared;
    QString chapter;
    QString program;
    // The login must also meet this, when given (the closing entries of a
    // production-order model); the entry is disabled otherwise.
    LoginCondition condition;
};

// One function of the main menu with its toolbar button.
struct MenuFunction {
    QString item; // menu item object name
    QString caption; // menu text
    QString button; // toolbar button, empty when none
    QString page; // toolbar page of the button
    QString hint; // the button's hint and caption label
    QString icon; // the button's picture, by its name in the desktop's icon theme
    QString badge; // a picture drawn over the lower right of the icon, when the icon alone says another thing
    bool separatorAfter = false;
    MenuAccess access;

    // The entry's toolbar button on `page`; its caption is the hint, or the
    // menu text without its letter when the hint is empty.
    MenuFunction& onPage(const char* pageTitle, const char* buttonName, const char* buttonHint, const char* iconName,
                         const char* badgeName = "");
    // Subject to the user's rights row of the program in the chapter.
    MenuFunction& rights(const char* chapterName, const char* programName);
    // Not subject to rights.
    MenuFunction& openToEveryUser();
    // Enabled only for the logins that meet `condition`.
    MenuFunction& onlyWhen(LoginCondition condition);
    MenuFunction& separator();
};

// A menu entry as the units declare it: the item and its menu text, then
// its page, rights and separator.
MenuFunction menuFunction(const char* item, const char* caption);

// What the drawing at the foot of a toolbar page shows: things of a
// packaging plant.
enum class PageThing {
    CorrugatedBoard, // a stack of sheets, the flute between the liners on their edge
    FoldingBox, // a box with its top flaps open
    QuoteSheet, // a priced sheet with its lines and its total
    Calendar, // a wall calendar with one week marked
    Pallet, // boxes stacked and strapped on a pallet
};

// A toolbar page a unit's buttons stand on: its title, what its drawing
// shows, and whether the main window opens on it.
struct MenuPage {
    QString title;
    std::vector<PageThing> drawing;
    bool start = false;
};

// One row of a unit's table of what its menu entries open. An entry may
// have several rows: the first whose condition the login meets opens.
struct MenuOpening {
    using Condition = LoginCondition;

    QString item; // menu item object name ("PLANO003")
    QString form;
    Condition condition; // empty: every login

    bool opensFor(const QString& entry, const LoginState& state) const
    {
        return item == entry && (!condition || condition(state));
    }
    FormOpening opening() const;
};

// A row as the units write them.
MenuOpening menuOpening(const char* item, const char* form, MenuOpening::Condition condition = {});

// The menus of the main window, their functions and what each opens, as the
// subsystems contribute them (Subsystems).
class MainMenu {
public:
    struct Menu {
        QString title;
        std::vector<MenuFunction> functions;
        QString submenu; // title of the submenu holding the entries below
        std::vector<MenuFunction> submenuFunctions;
        bool separatorAfterSubmenu = false;
        std::vector<MenuFunction> afterSubmenu;

        // Every function of the menu, its submenu's included, in menu order.
        std::vector<const MenuFunction*> allFunctions() const;
    };

    static const std::vector<Menu>& menus();
    static QStringList pages(); // toolbar pages, in the order the menus first name them
    // The page the main window opens on: the one a unit declares its start
    // page, else the first.
    static QString startPage();
    // The drawing of a page, as the unit that declares the page gives it;
    // a box for a page no unit declares.
    static std::vector<PageThing> drawingOf(const QString& page);

    // The forms an entry opens, by the quote letter layout and the
    // production-order model of the login: the first of the units' rows
    // for the entry that the login meets; an empty form when none does.
    static FormOpening opening(const QString& item, const LoginState& state);
};

} // namespace kv::shell
