#pragma once

#include "shell/SubsystemUnit.h"

#include <vector>

namespace kv::shell {

// The subsystems of the program, assembled once in the order the program's
// main lists them (the test kit lists the same), before any session starts.
// It is the program's make-up, not a session's state: the shell reads the
// data modules' datasets, the version steps and the menu from it.
class Subsystems {
public:
    static void assemble(std::vector<SubsystemUnit> units);
    // Throws std::logic_error until the units are assembled.
    static const std::vector<SubsystemUnit>& units();

    // Every shared dataset, unit by unit.
    static const std::vector<DatasetDeclaration>& datasets();
    // The highest version step of any unit (1 without any); the program's
    // version names it.
    static int lastVersionStep();
    // Runs the units' steps of one version, in unit order.
    static void runVersionStep(int step, VersionStepContext& context);

    static const std::vector<MainMenu::Menu>& menus();
    // Every unit's rows of what its menu entries open, unit by unit.
    static const std::vector<MenuOpening>& menuOpenings();
    static const std::vector<MenuPage>& pages();
    // The rights catalogue, unit by unit.
    static const std::vector<RightsCatalogueEntry>& rightsChapters();
    static const std::vector<RightsCatalogueEntry>& rightsPrograms();
    static void registerForms(Session& session, ui::FormRegistry& forms);
};

} // namespace kv::shell
