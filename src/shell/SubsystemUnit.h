#pragma once

#include "shell/DatasetCatalog.h"
#include "shell/MainMenu.h"

#include "schema/Schema.h"

#include <QString>
#include <functional>
#include <initializer_list>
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

// A chapter, or a program of a chapter, that the user administration
// program offers for rights rows; every login adds the ones missing.
struct RightsCatalogueEntry {
    QString application; // ApplicationKey or BaseModuleKey
    QString chapter;
    QString program; // empty for a chapter
};

// Everything a subsystem brings into the program, so that the shell knows no
// subsystem by name: the shared datasets it declares in the data modules, its
// version steps, the menus and toolbar entries it contributes (each with its
// rights, its button's picture and page) with the table of what each entry
// opens, the toolbar pages it fills, the rights chapters and programs it
// offers, and the registration of its forms. Each subsystem provides one
// function returning its unit; the program's main (and the test kit) list the
// units in order.
struct SubsystemUnit {
    QString name; // "costing"
    std::vector<DatasetDeclaration> datasets; // in creation order within their module
    std::vector<VersionStep> versionSteps;
    std::vector<MainMenu::Menu> menus; // in menu-bar order
    // What the entries of the unit's menus open, row by row; an entry
    // without a row opens nothing.
    std::vector<MenuOpening> menuOpenings;
    // The toolbar pages its buttons stand on, with their drawings.
    std::vector<MenuPage> pages;
    // Its chapters and programs of the rights catalogue, in the order a
    // login adds them.
    std::vector<RightsCatalogueEntry> rightsChapters;
    std::vector<RightsCatalogueEntry> rightsPrograms;
    // Adds to the catalogue, the names written as they stand (the source
    // check of the shell reads them).
    void offerChapter(const char* application, const char* chapter)
    {
        rightsChapters.push_back({QString::fromLatin1(application), QString::fromLatin1(chapter), {}});
    }
    void offerPrograms(const char* application, const char* chapter, std::initializer_list<const char*> programs)
    {
        for (const char* program : programs)
            rightsPrograms.push_back(
                {QString::fromLatin1(application), QString::fromLatin1(chapter), QString::fromLatin1(program)});
    }
    // Adds the unit's forms to a session's registry.
    std::function<void(Session& session, ui::FormRegistry& forms)> registerForms;
};

} // namespace kv::shell
