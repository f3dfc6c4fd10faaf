#include "quotes/unit/QuotesUnit.h"

#include "quotes/approval/core/QuoteApproval.h"
#include "quotes/forms/QuoteForms.h"
#include "quotes/unit/ApprovalTablesStep.h"

#include "shell/Session.h"
#include "shell/VersionStepContext.h"

namespace kv::quotes {
namespace {

using kv::shell::CompanyDatabase;
using kv::shell::DatasetDeclaration;
using kv::shell::declareDataset;
using kv::shell::menuFunction;
using kv::shell::MenuOpening;
using kv::shell::menuOpening;

std::vector<DatasetDeclaration> quoteDatasets()
{
    constexpr auto App = CompanyDatabase::Application;
    const char* Z = "ZURIVAVEZA";
    std::vector<DatasetDeclaration> c;
    c.push_back(markUnused(declareDataset(Z, App, "ORCMAS", "ORCMAS", 'C', "CODIGO,SUBCODIGO")));
    c.push_back(markUnused(declareDataset(Z, App, "ORCDET", "ORCDET", 'C', "Codigo,SubCodigo,Detail",
                                          "Codigo = :Codigo AND SubCodigo = :SubCodigo")));
    c.push_back(markUnused(declareDataset(Z, App, "PROCMASTEMP", "PROCMASTEMP", 'X', "UTIL,CODIGO", "UTIL = :WUtil")));
    c.push_back(markUnused(declareDataset(Z, App, "SALDOS", "SALDOS", 'R', "Util,Programa,Sequencia",
                                          "Util = :WUtil AND Programa = :WProg")));
    c.push_back(markUnused(declareDataset(Z, App, "SALDOS1", "SALDOS1", 'R', "Util,Programa,Sequencia",
                                          "Util = :WUtil AND Programa = :WProg")));
    c.push_back(markUnused(declareDataset(Z, App, "SALDOS2", "SALDOS2", 'R', "Util,Programa,Sequencia",
                                          "Util = :WUtil AND Programa = :WProg")));
    kv::shell::linkToMaster(c, "ORCDET", "ORCMAS", {{"Codigo", "CODIGO"}, {"SubCodigo", "SUBCODIGO"}});
    return c;
}

// The quote lookups read a window of rows on these indexes; without them an
// older company's lookup would scan the whole quote table at every key typed.
void addQuoteLookupIndexes(kv::shell::VersionStepContext& step) { step.createMissingIndexes(QStringLiteral("ORCMAS")); }

// The quote letters' print queue, and the indexes of the issue's and the
// consultation's selections.
void addQuoteIssueTables(kv::shell::VersionStepContext& step)
{
    step.createMissingTables({QStringLiteral("ORCAMIMPR")});
    step.createMissingIndexes(QStringLiteral("ORCMAS"));
}

// Every entry is subject to its program's rights in the quotes' chapter.
// The approved quote's picture is the quote's sheet with the desktop's tick
// of a thing done: the sheet alone would say the worksheet's function.
kv::shell::MainMenu::Menu quotesMenu()
{
    const char* Orcamentos = "Orçamentos";
    const char* Chapter = "Orcamentos";
    kv::shell::MainMenu::Menu menu;
    menu.title = QStringLiteral("&C - Orçamentos");
    menu.functions = {
        menuFunction("ORC001", "&A - Elaboração de Orçamentos")
            .rights(Chapter, "Elaboracao de Orcamentos")
            .onPage(Orcamentos, "BotOrcam", "Elaboração de Orçamentos", "accessories-text-editor")
            .separator(),
        menuFunction("ORC002", "&B - Emissão Orçamento Cliente").rights(Chapter, "Emissao Orc.Cliente"),
        menuFunction("ORC003", "&C - Consulta de Orçamentos")
            .rights(Chapter, "Consulta de Orcamentos")
            .onPage(Orcamentos, "BotConsOrc", "Consulta de Orçamentos", "folder-saved-search")
            .separator(),
        menuFunction("ORC004", "&D - Aprovação de Orçamentos")
            .rights(Chapter, "Aprovacao de Orcamentos")
            .onPage(Orcamentos, "BotAprova", "Aprovação de Orçamentos", "x-office-document", "emblem-default")};
    return menu;
}

// The forms choose the reports they print (the customer's letter by the
// login's quote layout) themselves.
std::vector<MenuOpening> quotesOpenings()
{
    return {menuOpening("ORC001", "TORCF021"), menuOpening("ORC002", "TORCF022"), menuOpening("ORC003", "TORCF031"),
            menuOpening("ORC004", "TORCF032")};
}

} // namespace

kv::shell::SubsystemUnit quotesUnit()
{
    kv::shell::SubsystemUnit unit;
    unit.name = QStringLiteral("quotes");
    unit.datasets = quoteDatasets();
    // Step 4 brings the subcontracts' totals of the quote row, all declared.
    unit.versionSteps = {{4, unit.name, {}},
                         {8, unit.name, addQuoteLookupIndexes},
                         {9, unit.name, addQuoteIssueTables},
                         {10, unit.name, addApprovalTables}};
    unit.menus = {quotesMenu()};
    unit.menuOpenings = quotesOpenings();
    // The estimator's page, where the main window opens.
    using kv::shell::PageThing;
    unit.pages = {{QStringLiteral("Orçamentos"), {PageThing::QuoteSheet, PageThing::FoldingBox}, true}};
    unit.registerForms = [](kv::shell::Session& session, kv::ui::FormRegistry& forms) {
        registerQuoteForms(session, forms);
        // A later process finishes an approval this one left half-written.
        session.twoDatabaseKinds().add(approval::approvalKind());
    };
    return unit;
}

} // namespace kv::quotes
