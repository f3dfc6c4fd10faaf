/*
 * Builds the program's make-up once from the units the caller lists and serves it to the shell.
 * assemble copies each unit's datasets, menus, menu openings, pages and rights entries into flat
 * lists in unit order. It also records the highest version step, then replaces the whole
 * process-wide assembly in one move. Every accessor, including runVersionStep and registerForms
 * through units(), goes through assembled(), so all of them throw std::logic_error until assemble
 * has run.
 */
#include "shell/Subsystems.h"

#include "shell/Session.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace kv::shell {
namespace {

// The flat lists keep unit order, so an entry of an earlier unit comes first; lastStep starts at
// 1, which is what a program whose units declare no steps reports.
struct Assembly {
    std::vector<SubsystemUnit> units;
    std::vector<DatasetDeclaration> datasets;
    std::vector<MainMenu::Menu> menus;
    std::vector<MenuOpening> menuOpenings;
    std::vector<MenuPage> pages;
    std::vector<RightsCatalogueEntry> rightsChapters;
    std::vector<RightsCatalogueEntry> rightsPrograms;
    int lastStep = 1;
};

std::optional<Assembly>& assembly()
{
    // A function-local static, built empty on first use and filled only by assemble.
    static std::optional<Assembly> assembled;
    return assembled;
}

const Assembly& assembled()
{
    if (!assembly())
        throw std::logic_error("The program's subsystems were not assembled before the shell used them");
    return *assembly();
}

} // namespace

void Subsystems::assemble(std::vector<SubsystemUnit> units)
{
    Assembly a;
    a.units = std::move(units);
    // Units with empty lists add nothing but keep their place in units.
    for (const SubsystemUnit& unit : a.units) {
        a.datasets.insert(a.datasets.end(), unit.datasets.begin(), unit.datasets.end());
        a.menus.insert(a.menus.end(), unit.menus.begin(), unit.menus.end());
        a.menuOpenings.insert(a.menuOpenings.end(), unit.menuOpenings.begin(), unit.menuOpenings.end());
        a.pages.insert(a.pages.end(), unit.pages.begin(), unit.pages.end());
        a.rightsChapters.insert(a.rightsChapters.end(), unit.rightsChapters.begin(), unit.rightsChapters.end());
        a.rightsPrograms.insert(a.rightsPrograms.end(), unit.rightsPrograms.begin(), unit.rightsPrograms.end());
        // Example: the shell's steps 2 and 7 alone give lastStep 7; a unit with only step 1 leaves
        // it at 1.
        for (const VersionStep& step : unit.versionSteps)
            a.lastStep = std::max(a.lastStep, step.step);
    }
    // The assembly is built apart and moved in whole, so a second assemble replaces, and never
    // appends to, the first.
    assembly() = std::move(a);
}

const std::vector<SubsystemUnit>& Subsystems::units() { return assembled().units; }

const std::vector<DatasetDeclaration>& Subsystems::datasets() { return assembled().datasets; }

int Subsystems::lastVersionStep() { return assembled().lastStep; }

void Subsystems::runVersionStep(int step, VersionStepContext& context)
{
    // Steps declared without a run (those only adding what the definition declares) are skipped;
    // the declared part is done by VersionStepContext, not here.
    for (const SubsystemUnit& unit : units())
        for (const VersionStep& s : unit.versionSteps)
            if (s.step == step && s.run)
                s.run(context);
}

const std::vector<MainMenu::Menu>& Subsystems::menus() { return assembled().menus; }

const std::vector<MenuOpening>& Subsystems::menuOpenings() { return assembled().menuOpenings; }

const std::vector<MenuPage>& Subsystems::pages() { return assembled().pages; }

const std::vector<RightsCatalogueEntry>& Subsystems::rightsChapters() { return assembled().rightsChapters; }

const std::vector<RightsCatalogueEntry>& Subsystems::rightsPrograms() { return assembled().rightsPrograms; }

void Subsystems::registerForms(Session& session, ui::FormRegistry& forms)
{
    // The form context is attached to the registry before any unit registers its forms; units with
    // an empty registerForms are passed over.
    session.formContext().attachForms(forms);
    for (const SubsystemUnit& unit : units())
        if (unit.registerForms)
            unit.registerForms(session, forms);
}

} // namespace kv::shell
