#pragma once

#include "shell/DatasetCatalog.h"
#include "shell/MainMenu.h"

#include "schema/Schema.h"

#include <QString>
#include <functional>
#include <vector>

namespace kv::ui {
class FormRegistry;
}

namespace kv::shell {

class Session;
class VersionStepContext;

// What a subsystem does to a company's databases to bring them to the
// version `step` reaches (4: "01.004"). The tables and columns a step adds
// are declared in the subsystem's .ddl with the step ("table NAME step 4",
// "COLUMN float step 5"), and come before its `run`, which keeps only what
// cannot be declared: moving data, making a table again under a new key, the
// tables other applications keep that it makes where missing. A step that
// only adds what is declared names itself without a `run`. The steps of one
// version run in the order the units are assembled, in one transaction with
// the recording of the version; each checks what already exists before it
// adds anything.
struct VersionStep {
    int step = 0;
    QString subsystem;
    std::function<void(VersionStepContext&)> run; // may be empty
};

// Everything a subsystem brings into the program, so that the shell knows no
// subsystem by name: the shared datasets it declares in the data modules, its
// version steps, the menus and toolbar
// entries it contributes with the table of what each entry opens, and the registration of
// its forms. Each subsystem provides one function returning its unit; the
// program's main (and the test kit) list the units in order.
struct SubsystemUnit {
    QString name; // "costing"
    std::vector<DatasetDeclaration> datasets; // in creation order within their module
    std::vector<VersionStep> versionSteps;
    std::vector<MainMenu::Menu> menus; // in menu-bar order
    // What the entries of the unit's menus open, row by row; an entry
    // without a row opens nothing.
    std::vector<MenuOpening> menuOpenings;
    // Adds the unit's forms to a session's registry.
    std::function<void(Session& session, ui::FormRegistry& forms)> registerForms;
};

} // namespace kv::shell
