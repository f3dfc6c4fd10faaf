#include "production/unit/ProductionUnit.h"

#include "production/core/ProductionClosing.h"
#include "production/forms/ProductionForms.h"
#include "production/unit/ProductionRecordsStep.h"
#include "production/unit/StockPostingStep.h"
#include "shell/Session.h"
#include "shell/VersionStepContext.h"

namespace kv::production {
namespace {

using kv::shell::CompanyDatabase;
using kv::shell::DatasetDeclaration;
using kv::shell::declareDataset;
using kv::shell::menuFunction;
using kv::shell::MenuOpening;
using kv::shell::menuOpening;

// The suppliers (DTFILES), the stock (DTSTKPRD) and the production orders
// with their planned consumption (ZURIVAVEZA).
std::vector<DatasetDeclaration> productionDatasets()
{
    constexpr auto Inv = CompanyDatabase::Invoicing;
    constexpr auto App = CompanyDatabase::Application;
    std::vector<DatasetDeclaration> c;
    auto add = [&c](DatasetDeclaration d) -> DatasetDeclaration& {
        c.push_back(std::move(d));
        return c.back();
    };
    const char* F = "DTFILES";
    add(markUnused(declareDataset(F, Inv, "FORNECEDORES", "FORNECEDORES", 'C', "CODIGO")));
    add(markUnused(declareDataset(F, Inv, "STKARTGFORN", "STKARTGFORN", 'N', "CODARTG,CODFORN", "CODARTG = :CODARTG")));
    add(markUnused(declareDataset(F, Inv, "FRNLOCDESCARGA", "FRNLOCDESCARGA", 'C', "FRNNRO,CODIGO")));
    add(markUnused(
        declareDataset(F, Inv, "FORNECEDORESDOCS", "FORNECEDORESDOCS", 'N', "CODIGO,DATA,HORA", "CODIGO = :CODIGO")));

    const char* S = "DTSTKPRD";
    add(declareDataset(S, Inv, "STKTRS", "STKTRS", 'C', "TRSCOD"));
    add(declareDataset(S, Inv, "STKARMZ", "STKARMAZEM", 'C', "CODIGO"));
    add(markUnused(declareDataset(S, Inv, "STKMOVIM", "STKMOV", 'C', "DOCNRO,DETAIL")));
    add(markUnused(declareDataset(S, Inv, "STKMOVARTG", "STKMOV", 'C', "ARTNRO,DATMOV")));
    add(markUnused(declareDataset(S, Inv, "STKARTGARMZ", "STKARTGARMZ", 'R', "ARTIGO,ANO,CODIGO", "ANO = :WAno")))
        .columns = QStringLiteral("ARTIGO, ANO, CODIGO, EXIQTD00, EXIVAL00, EXIQTD, EXIVAL");
    add(markUnused(declareDataset(S, Inv, "STKTIPDOC", "STKTIPDOC", 'N', "TIPDOC")));
    add(markUnused(declareDataset(S, Inv, "ARTIGOSMES", "ARTIGOSMES", 'N', "ARTIGO,ANO,MES")));
    add(markUnused(declareDataset(S, Inv, "SERVICOS", "SERVICOS", 'N')));
    add(markUnused(declareDataset(S, Inv, "STKPARGER", "STKPARGER", 'N')));
    add(markUnused(declareDataset(S, Inv, "STKEXIST", "STKEXIST", 'N', "CODIGO")));
    add(markUnused(declareDataset(S, Inv, "STKARTGEXIST", "STKARTGEXIST", 'N', "CODIGO,ARTIGO,ANO,ARMAZEM,DESCRI",
                                  "ANO = :WANO")));
    add(markUnused(declareDataset(S, Inv, "LOCTERMINAL", "LOCTERMINAL", 'N', "Codigo")));
    add(markUnused(
        declareDataset(S, Inv, "STKENCEXIST", "STKENCEXIST", 'N', "ANO,ENCNRO,ARTIGO,EXTRA", "ANO = :WANO")));
    add(markUnused(declareDataset(S, Inv, "DEP_COMPRAS", "DEP_COMPRAS", 'N', "Departamento")));
    add(markUnused(declareDataset(S, Inv, "DEP_COMPRASDET", "DEP_COMPRASDET", 'N', "Departamento,Ano", "Ano = :WAno")));
    add(markUnused(declareDataset(S, Inv, "STKTIPOCUSTO", "STKTIPOCUSTO", 'N', "TipoCusto")));
    add(markUnused(declareDataset(S, Inv, "STKCCUSTO", "STKCCUSTO", 'R', "ANO,CODIGO", "ANO = :WAno")));
    add(markUnused(declareDataset(S, Inv, "STKDESCRI", "STKDESCRI", 'N', "Pais")));

    add(markUnused(declareDataset("ZURIVAVEZA", App, "ORDFABDET", "ORDFABDET", 'R', "ANO,SEMANA,ORDNRO")));
    add(markUnused(declareDataset("ZURIVAVEZA", App, "ORCCONSUMOS", "ORCCONSUMOS", 'R', "CODIGO,SUBCODIGO,DETAIL")));
    kv::shell::linkToMaster(c, "FORNECEDORESDOCS", "FORNECEDORES", {{"CODIGO", "CODIGO"}});
    return c;
}

// The production-order model "T" has forms of its own.
std::vector<MenuOpening> planningOpenings()
{
    using kv::shell::LoginState;
    const auto modelT = [](const LoginState& s) { return s.productionModelT(); };
    return {
        menuOpening("PLANO001", "TORCF100"), menuOpening("PLANO002", "TORCF105", modelT),
        menuOpening("PLANO002", "TORCF101"), menuOpening("PLANO003", "TORCF106", modelT),
        menuOpening("PLANO003", "TORCF102"), menuOpening("PLANO006", "TORCF107"),
        menuOpening("PLANO004", "TORCF104"), menuOpening("PLANO005", "TORCF040"),
        menuOpening("PLANO009", "TORCF041"), menuOpening("PLANO010", "TORCF108"),
        menuOpening("PLANO008", "TORCF110"),
    };
}

// The rights chapter of the planning entries, and the program of the
// closing entries (which the rights catalogue offers).
const char* const kPlanningChapter = "Planeamento";
const char* const kClosingProgram = "Finalizacao Producao";

// The planning entries are subject to their programs' rights in the
// planning chapter. A production order closes by the company's model: the
// "T" model through "Fecho Ord.Fabrico", the others through the two entries
// of the materials submenu, and all three only for the users who may finish
// production. The requirements and the stock map are open to every user.
kv::shell::MainMenu::Menu planningMenu()
{
    using kv::shell::LoginState;
    const char* Planeamento = "Planeamento";
    const char* Stock = "Gestão Stock Materiais";
    const auto modelT = [](const LoginState& s) { return s.productionModelT(); };
    const auto otherModels = [](const LoginState& s) { return !s.productionModelT(); };
    kv::shell::MainMenu::Menu menu;
    menu.title = QStringLiteral("&D - Planeamento");
    menu.functions = {menuFunction("PLANO001", "&A -Geração Ordens de Fabrico")
                          .rights(kPlanningChapter, "Geracao de Ordens de Fabrico")
                          .onPage(Planeamento, "BotGeraOf", "Geração de O.F.", "document-new"),
                      menuFunction("PLANO002", "&B - Consulta Ordens de Fabrico")
                          .rights(kPlanningChapter, "Consulta/Alteracao OF(s)")
                          .onPage(Planeamento, "BotConsOf", "Consulta de O.Fabrico", "system-search"),
                      menuFunction("PLANO003", "&C - Emissão Ordens de Fabrico")
                          .rights(kPlanningChapter, "Emissao Ordens de Fabrico")
                          .separator(),
                      menuFunction("PLANO006", "&D - Fecho Ord.Fabrico")
                          .rights(kPlanningChapter, kClosingProgram)
                          .onlyWhen(modelT)
                          .onPage(Planeamento, "BotFecho", "Fecho de Ordem de Fabrico", "system-log-out")
                          .separator(),
                      menuFunction("PLANO004", "&E - Mapa de Previsão de Consumos")
                          .rights(kPlanningChapter, "Mapa de Consumos")
                          .separator(),
                      menuFunction("PLANO005", "&F - Cálculo de Necessidades").openToEveryUser().separator()};
    menu.submenu = QStringLiteral("&G - Gestão do Stock de Materiais");
    menu.submenuFunctions = {
        menuFunction("PLANO009", "&1 - Necessidades para Fabrico")
            .rights(kPlanningChapter, kClosingProgram)
            .onlyWhen(otherModels)
            .onPage(Stock, "BotCalc", "", "accessories-calculator"),
        menuFunction("PLANO010", "&2 - Fecho de O.F. ( registo de consumos )")
            .rights(kPlanningChapter, kClosingProgram)
            .onlyWhen(otherModels)
            .onPage(Stock, "BotFechoOf", "Fecho de O.F. ( registo de consumos )", "document-save")};
    menu.separatorAfterSubmenu = true;
    menu.afterSubmenu = {menuFunction("PLANO008", "&H - Mapa de Existências por Cliente").openToEveryUser()};
    return menu;
}

} // namespace

kv::shell::SubsystemUnit productionUnit()
{
    using kv::shell::VersionStepContext;
    kv::shell::SubsystemUnit unit;
    unit.name = QStringLiteral("production");
    unit.datasets = productionDatasets();
    unit.versionSteps = {
        // The production order's second sheet format, declared.
        {5, unit.name, {}},
        // The order's material lines, and what a planned consumption used, declared.
        {6, unit.name, {}},
        // The production-order records and their generation.
        {11, unit.name, addProductionRecords},
        // Stock posting and the closing of production orders.
        {11, unit.name, addStockPostingTables},
        // The closing lists name each order by its whole key and keep the
        // produced quantity they found. Their rows last one listing, so an
        // older company's tables are made again with the new key.
        {11, unit.name,
         [](VersionStepContext& step) {
             for (const char* table : {"WORKORDFAB", "WORKORDFABDET"})
                 step.db().exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QString::fromLatin1(table)));
             step.createTable(QStringLiteral("WORKORDFAB"));
             step.createTable(QStringLiteral("WORKORDFABDET"));
         }},
        // Materials requirements: the users' work tables, the requisitions,
        // purchase orders and their print queue, and the production orders'
        // print queue, where the invoicing application has none (the order's
        // observation lines that older purchase-order headers lack are
        // declared).
        {11, unit.name, [](VersionStepContext& step) {
             step.createMissingTables({QStringLiteral("ORDFABIMPR"), QStringLiteral("LOGSELENC"),
                                       QStringLiteral("LOGARTIGOS"), QStringLiteral("LOGFRNENC"),
                                       QStringLiteral("LOGARTGFORN"), QStringLiteral("FRNREQMAS"),
                                       QStringLiteral("FRNREQDET"), QStringLiteral("FRNENCMAS"),
                                       QStringLiteral("FRNENCDET"), QStringLiteral("FRNENCIMPR")});
         }}};
    unit.menus = {planningMenu()};
    unit.menuOpenings = planningOpenings();
    using kv::shell::PageThing;
    unit.pages = {{QStringLiteral("Planeamento"), {PageThing::Calendar, PageThing::Pallet}},
                  {QStringLiteral("Gestão Stock Materiais"), {PageThing::CorrugatedBoard, PageThing::Pallet}}};
    unit.offerPrograms(kv::shell::ApplicationKey, kPlanningChapter, {kClosingProgram});
    unit.registerForms = [](kv::shell::Session& session, kv::ui::FormRegistry& forms) {
        registerProductionForms(session, forms);
        // A later process finishes a closing this one left half-written.
        session.twoDatabaseKinds().add(ProductionClosing::kind());
    };
    return unit;
}

} // namespace kv::production
