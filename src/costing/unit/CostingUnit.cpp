/*
 * Assembles the costing subsystem unit, the bundle the shell reads to set the subsystem up. It
 * declares the costing datasets and one version step, numbered 4, that moves the old table type
 * code from subcontracts to transport. It also provides the tables menu with its rights and page
 * buttons, the menu-to-form openings, the Tabelas page pictures, and the rights chapter and
 * programs the unit offers. Forms are registered through registerCostingForms when the shell calls
 * unit.registerForms.
 */
#include "costing/unit/CostingUnit.h"

#include "costing/forms/CostingForms.h"

#include "domain/TableType.h"
#include "shell/VersionStepContext.h"

namespace kv::costing {
namespace {

using kv::shell::CompanyDatabase;
using kv::shell::DatasetDeclaration;
using kv::shell::declareDataset;
using kv::shell::menuFunction;
using kv::shell::MenuOpening;

// The rights chapter of the costing tables' menu entries and forms.
const char* const kCostingChapter = "Tabelas Orcamentos";

// Declares every dataset in the ZURIVAVEZA module on the application database. Each declaration
// gives a name, a table, a one-character flag and its key columns. The first fourteen carry 'C'
// and the last four 'N'. SUBCONT is the one dataset whose name differs from its table,
// SUBCONTRATO. PROCDET takes a CODIGO parameter.
std::vector<DatasetDeclaration> costingDatasets()
{
    constexpr auto App = CompanyDatabase::Application;
    const char* Z = "ZURIVAVEZA";
    std::vector<DatasetDeclaration> c;
    // The general costing parameters, which the login reads.
    c.push_back(declareDataset(Z, App, "ORCPARGER", "ORCPARGER", 'C', "CODIGO"));
    c.push_back(declareDataset(Z, App, "PAPEIS", "PAPEIS", 'C', "CODIGO"));
    c.push_back(declareDataset(Z, App, "TINTAS", "TINTAS", 'C', "CODIGO"));
    c.push_back(declareDataset(Z, App, "VERNIZES", "VERNIZES", 'C', "CODIGO"));
    c.push_back(declareDataset(Z, App, "COLAS", "COLAS", 'C', "CODIGO"));
    c.push_back(declareDataset(Z, App, "FILMEPLAS", "FILMEPLAS", 'C', "CODIGO"));
    c.push_back(declareDataset(Z, App, "PVC", "PVC", 'C', "CODIGO"));
    c.push_back(declareDataset(Z, App, "ACABAMENTO", "ACABAMENTO", 'C', "CODIGO"));
    c.push_back(declareDataset(Z, App, "OPERCORTE", "OPERCORTE", 'C', "CODIGO"));
    c.push_back(declareDataset(Z, App, "MAQUINAS", "MAQUINAS", 'C', "CODIGO"));
    c.push_back(declareDataset(Z, App, "TIRAGLIQ", "TIRAGLIQ", 'C', "CODIGO"));
    c.push_back(declareDataset(Z, App, "CUSTFIXOS", "CUSTFIXOS", 'C', "CODIGO"));
    c.push_back(declareDataset(Z, App, "CUSTRANSP", "CUSTRANSP", 'C', "PAIS,REGIAO,PROVINCIA"));
    c.push_back(declareDataset(Z, App, "SUBCONT", "SUBCONTRATO", 'C', "CODIGO"));
    c.push_back(declareDataset(Z, App, "PROCMAS", "PROCMAS", 'N', "CODIGO"));
    c.push_back(declareDataset(Z, App, "TIPOTAB", "TIPOTAB", 'N', "CODIGO"));
    c.push_back(declareDataset(Z, App, "PROCDET", "PROCDET", 'N', "CODIGO", "CODIGO = :CODIGO"));
    c.push_back(declareDataset(Z, App, "PLN_FICTEC", "PLN_FICTEC", 'N', "CLIENTE,ARTIGO"));
    // Makes PROCDET a detail of PROCMAS on CODIGO. It comes after both declarations are in the
    // vector, since it names them.
    kv::shell::linkToMaster(c, "PROCDET", "PROCMAS", {{"CODIGO", "CODIGO"}});
    return c;
}

// Subcontracts become table type 11, transport costs move to 99. The
// subcontracts table (and the demo company's subcontracts) and the two
// types' rows are the step's declarations; the rows come after this code.
void addSubcontracts(kv::shell::VersionStepContext& step)
{
    using kv::domain::TableType;
    using kv::domain::typeCode;
    // The early return makes the step harmless when it runs again. Once a TIPOTAB row with the
    // Transport code exists, the detail lines have already been moved and must not be touched.
    // Otherwise the old row with the Subcontract code is deleted, and every ORCDET, ORCCONSUMOS
    // and PROCDET line carrying that code is moved to the Transport code.
    kv::db::Connection& db = step.db();
    // Type 11 becomes 99 once only: after the step, 11 means subcontracts,
    // and lines of that type must keep it.
    if (step.rowExists(QStringLiteral("TIPOTAB"), QStringLiteral("CODIGO"), typeCode(TableType::Transport)))
        return;
    // The table name cannot be a bound parameter, so it is spliced into the text. The codes
    // themselves stay bound as :NEW and :OLD.
    db.exec(QStringLiteral("DELETE FROM TIPOTAB WHERE CODIGO = :OLD"), {{"OLD", typeCode(TableType::Subcontract)}});
    for (const char* table : {"ORCDET", "ORCCONSUMOS", "PROCDET"})
        db.exec(QStringLiteral("UPDATE %1 SET TIPOTABELA = :NEW WHERE TIPOTABELA = :OLD").arg(QLatin1String(table)),
                {{"NEW", typeCode(TableType::Transport)}, {"OLD", typeCode(TableType::Subcontract)}});
}

// Each table is subject to its program's rights in the chapter of the
// costing tables; the raw material per customer article is open to every
// user. The pictures: a concrete thing per table (the boards' carton, the
// varnishes' shine, the destinations' globe), none two alike even greyed out.
kv::shell::MainMenu::Menu tablesMenu()
{
    // Every entry except TABORC000 and TABORC015 also gets a button on the Tabelas page. TABORC015
    // has no rights row and is open to every user. Subcontracts (TABORC016) sits between 012 and
    // 013, so the accelerator letters follow the display order, not the number.
    const char* Tabelas = "Tabelas";
    kv::shell::MainMenu::Menu menu;
    menu.title = QStringLiteral("&B - Tabelas");
    const char* Chapter = kCostingChapter;
    menu.functions = {
        menuFunction("TABORC000", "&A - Parâmetros Gerais").rights(Chapter, "Parametros Gerais").separator(),
        menuFunction("TABORC001", "&B - Micro; Canal B; Placa; Cartolinas")
            .rights(Chapter, "Micro; Canal B; Placa; Cartolinas")
            .onPage(Tabelas, "BotPapeis", "Micro; Canal B; Placa; Cartolinas", "package-x-generic"),
        menuFunction("TABORC002", "&C - Tintas")
            .rights(Chapter, "Tintas")
            .onPage(Tabelas, "BotTintas", "Tintas", "applications-graphics"),
        menuFunction("TABORC003", "&D - Vernizes")
            .rights(Chapter, "Vernizes")
            .onPage(Tabelas, "BotVernizes", "Vernizes", "weather-clear"),
        menuFunction("TABORC004", "&E - Colas")
            .rights(Chapter, "Colas")
            .onPage(Tabelas, "BotColas", "Colas", "edit-paste"),
        menuFunction("TABORC005", "&F -  Filme de Plasticizar")
            .rights(Chapter, "Filme de Plasticizar")
            .onPage(Tabelas, "BotFilme", "Filme de Plasticizar", "x-office-presentation"),
        menuFunction("TABORC006", "&G - P.V.C. ( Janelas )")
            .rights(Chapter, "PVC Janelas")
            .onPage(Tabelas, "BotPVC", "P.V.C. ( Janelas )", "window-new"),
        menuFunction("TABORC007", "&H - Acabamentos")
            .rights(Chapter, "Acabamentos")
            .onPage(Tabelas, "BotAcabamentos", "Acabamentos", "applications-accessories"),
        menuFunction("TABORC008", "&I - Operações de Corte")
            .rights(Chapter, "Operacoes de Corte")
            .onPage(Tabelas, "BotOperCorte", "Operações de Corte", "edit-cut"),
        menuFunction("TABORC009", "&J - Máquinas")
            .rights(Chapter, "Maquinas")
            .onPage(Tabelas, "BotMaquinas", "Máquinas", "applications-system"),
        menuFunction("TABORC010", "&K - Tiragem Líquida")
            .rights(Chapter, "Tiragem Liquida")
            .onPage(Tabelas, "BotTiragemLiq", "Tiragem Líquida", "x-office-spreadsheet"),
        menuFunction("TABORC011", "&L - Custos de Transporte")
            .rights(Chapter, "Custos de Transporte")
            .onPage(Tabelas, "BotCustosTransp", "Custos de Transporte", "applications-internet"),
        menuFunction("TABORC012", "&M - Custos Fixos")
            .rights(Chapter, "Custos Fixos")
            .onPage(Tabelas, "BotCustosFixos", "Custos Fixos", "x-office-calendar"),
        menuFunction("TABORC016", "&N- Subcontratos")
            .rights(Chapter, "Subcontratos")
            .onPage(Tabelas, "BotSubCont", "Subcontratos", "system-users"),
        menuFunction("TABORC013", "&O - Procedimentos")
            .rights(Chapter, "Procedimentos")
            .onPage(Tabelas, "BotProcedim", "Procedimentos", "applications-development"),
        menuFunction("TABORC014", "&P - Parametrização de Procedimentos")
            .rights(Chapter, "Parametrizacao de Procedimentos")
            .onPage(Tabelas, "BotParProcedim", "Parametrização de Procedimentos", "preferences-system")
            .separator(),
        menuFunction("TABORC015", "&Q - Artigo / Mat.Prima p/ Cliente").openToEveryUser()};
    return menu;
}

// Each table entry opens its form.
std::vector<MenuOpening> tablesOpenings()
{
    // TABORC000 comes from menuOpening. Every other entry is built by padding n to three digits,
    // so n = 7 gives "007" and TABORC007 opens TORCF007. The list follows the menu order, with 16
    // before 13.
    std::vector<MenuOpening> rows{kv::shell::menuOpening("TABORC000", "TORCF000")};
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 13, 14, 15}) {
        const QString number = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        rows.push_back(MenuOpening{QStringLiteral("TABORC") + number, QStringLiteral("TORCF") + number, {}});
    }
    return rows;
}

} // namespace

kv::shell::SubsystemUnit costingUnit()
{
    // The single version step, numbered 4, runs addSubcontracts. Besides the chapter, the only
    // program offered is "Subcontratos". Forms are registered when the shell calls the lambda with
    // its session and registry.
    kv::shell::SubsystemUnit unit;
    unit.name = QStringLiteral("costing");
    unit.datasets = costingDatasets();
    unit.versionSteps = {{4, unit.name, addSubcontracts}};
    unit.menus = {tablesMenu()};
    unit.menuOpenings = tablesOpenings();
    using kv::shell::PageThing;
    unit.pages = {{QStringLiteral("Tabelas"), {PageThing::CorrugatedBoard, PageThing::FoldingBox}}};
    unit.offerChapter(kv::shell::ApplicationKey, kCostingChapter);
    unit.offerPrograms(kv::shell::ApplicationKey, kCostingChapter, {"Subcontratos"});
    unit.registerForms = [](kv::shell::Session& session, kv::ui::FormRegistry& forms) {
        registerCostingForms(session, forms);
    };
    return unit;
}

} // namespace kv::costing
