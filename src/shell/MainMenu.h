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

// One function of the main menu with its toolbar button.
struct MenuFunction {
    QString item; // menu item object name ("TABORC001")
    QString caption; // menu text ("&B - Micro; Canal B; Placa; Cartolinas")
    QString button; // toolbar button ("BotPapeis"), empty when none
    QString page; // toolbar page of the button
    QString hint; // the button's hint and caption label
    bool separatorAfter = false;
};

// One row of a unit's table of what its menu entries open. An entry may
// have several rows: the first whose condition the login meets opens.
struct MenuOpening {
    using Condition = std::function<bool(const LoginState& state)>;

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

// A menu function as the units declare it.
MenuFunction menuFunction(const char* item, const char* caption, const char* button = "", const char* page = "",
                          const char* hint = "", bool separatorAfter = false);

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
    };

    static const std::vector<Menu>& menus();
    static QStringList pages(); // toolbar pages, in the order the menus first name them
    static QString startPage() { return QStringLiteral("Orçamentos"); }

    // The forms an entry opens, by the quote letter layout and the
    // production-order model of the login: the first of the units' rows
    // for the entry that the login meets; an empty form when none does.
    static FormOpening opening(const QString& item, const LoginState& state);
};

} // namespace kv::shell
