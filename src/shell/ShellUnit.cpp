#include "shell/ShellUnit.h"

#include "shell/VersionStepContext.h"

namespace kv::shell {
namespace {

// The users, their rights and their login rows (DTEMPRESAS); the subsystems
// declare the datasets of the tables they own.
std::vector<DatasetDeclaration> shellDatasets()
{
    constexpr auto App = CompanyDatabase::Application;
    const char* E = "DTEMPRESAS";
    return {declareDataset(E, App, "UTIL", "UTILIZADORES", 'R'),
            declareDataset(E, App, "APLICACAOCAP", "APLICACAOCAP", 'R'),
            declareDataset(E, App, "APLICACAOMST", "APLICACAOMST", 'R'),
            declareDataset(E, App, "APLICACAODET", "APLICACAODET", 'R'),
            declareDataset(E, App, "PARAMTMP", "PARAMTMP", 'N')};
}

// Users get the update permission (the column is the step's), without
// taking back one already given.
void addUpgradeLicence(VersionStepContext& step)
{
    step.db().exec(QStringLiteral("UPDATE UTILIZADORES SET UPGRADE_LICENSE = 'N' "
                                  "WHERE UPGRADE_LICENSE IS NULL"));
}

} // namespace

namespace {

// The pending records and journal of work that spans two databases, in every
// company database.
void addTwoDatabaseWorkTables(VersionStepContext& context)
{
    context.createMissingTables({QStringLiteral("OPERPENDENTE"), QStringLiteral("OPERDIARIO")});
}

} // namespace

SubsystemUnit shellUnit()
{
    SubsystemUnit unit;
    unit.name = QStringLiteral("shell");
    unit.datasets = shellDatasets();
    unit.versionSteps = {{2, unit.name, addUpgradeLicence}, {7, unit.name, addTwoDatabaseWorkTables}};
    MainMenu::Menu general;
    general.title = QStringLiteral("&A - Geral");
    // Never disabled: no rights row stands for them.
    general.functions = {menuFunction("GERALPDF", "&C -Informação s/ últimas alterações").openToEveryUser().separator(),
                         menuFunction("GERALSAIR", "&C - Sair").openToEveryUser()};
    unit.menus = {general};
    return unit;
}

} // namespace kv::shell
