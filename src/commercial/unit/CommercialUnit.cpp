#include "commercial/unit/CommercialUnit.h"

#include "commercial/forms/CommercialForms.h"
#include "commercial/unit/AccountingLinkStep.h"

namespace kv::commercial {
namespace {

using kv::shell::CompanyDatabase;
using kv::shell::DatasetDeclaration;
using kv::shell::DatasetFilter;
using kv::shell::declareDataset;
using kv::shell::linkToMaster;

// The commercial tables (DTTABELAS), the banks and the sales force (DTFILES).
std::vector<DatasetDeclaration> commercialDatasets()
{
    constexpr auto Inv = CompanyDatabase::Invoicing;
    constexpr auto Acc = CompanyDatabase::Accounting;
    std::vector<DatasetDeclaration> c;
    auto add = [&c](DatasetDeclaration d) -> DatasetDeclaration& {
        c.push_back(std::move(d));
        return c.back();
    };
    const char* T = "DTTABELAS";
    add(declareDataset(T, Inv, "FACPARGER", "PARGER", 'C', "ANO"));
    add(declareDataset(T, Inv, "COMISSOES", "COMISSOES", 'C', "CODIGO"));
    add(markUnused(declareDataset(T, Inv, "CUSTARTG", "CUSTARTG", 'C', "TABGRUPO,PAIS,TABCOD,CODIGO",
                                  "TABGRUPO = :WtabGrupo AND TABCOD = :WtabCod")))
        .filter = DatasetFilter::TableCode;
    add(markUnused(declareDataset(T, Inv, "CORES", "CORES", 'C', "CODIGO")));
    add(declareDataset(T, Inv, "DESCMERC", "DESCMERC", 'C', "CODIGO"));
    add(declareDataset(T, Inv, "IVA", "IVA", 'C', "CODIGO"));
    add(markUnused(declareDataset(T, Inv, "CUSTCLI", "CUSTCLI", 'C', "TABCOD,CODIGO"))).filter =
        DatasetFilter::TableCode;
    add(markUnused(declareDataset(T, Inv, "TAMANHOS", "TAMANHOS", 'C', "CODIGO")));
    add(declareDataset(T, Inv, "PAISES", "PAISES", 'C', "PAIS"));
    add(declareDataset(T, Acc, "MOEDAS", "CNTPMOEDA", 'C', "ANO,DESCRI")).filter = DatasetFilter::WorkingYear;
    add(markUnused(declareDataset(T, Inv, "DOCPARAM", "DOCPARAM", 'C')));
    add(markUnused(declareDataset(T, Inv, "CUSTFORN", "CUSTFORN", 'C', "TABCOD,CODIGO"))).filter =
        DatasetFilter::TableCode;
    add(declareDataset(T, Inv, "REGIOES", "REGIOES", 'C', "REGIAO"));
    add(markUnused(declareDataset(T, Inv, "EXTRAS", "EXTRAS", 'C', "CODIGO")));
    add(declareDataset(T, Inv, "CNDPGT", "CNDPGT", 'C', "CODIGO"));
    add(declareDataset(T, Inv, "FORMAS", "FORMAS", 'C', "FORMA"));
    add(markUnused(declareDataset(T, Inv, "EMBALAGEM", "EMBALAGEM", 'C', "TIPOEMBALAGEM")));
    add(markUnused(declareDataset(T, Inv, "CUSTAGENTE", "CUSTAGENTE", 'C', "TABCOD,CODIGO")));
    add(declareDataset(T, Inv, "PROVINCIAS", "PROVINCIAS", 'C', "PROVINCIA"));
    add(markUnused(declareDataset(T, Inv, "VIATURAS", "VIATURAS", 'C', "VIATURA")));
    add(declareDataset(T, Inv, "FAMILIAS", "FAMILIAS", 'C', "FAMILIA"));
    add(declareDataset(T, Inv, "CODPOSTAL", "CODPOSTAL", 'C', "CODPOSTAL"));
    add(declareDataset(T, Inv, "METEXPEDICAO", "METEXPEDICAO", 'C', "METEXPEDICAO"));
    add(declareDataset(T, Inv, "ARTGCOMP", "ARTGCOMP", 'C', "CODIGO"));
    add(markUnused(declareDataset(T, Inv, "FACTURAOBS", "FACTURAOBS", 'N')));
    add(markUnused(declareDataset(T, Inv, "FACDESCRI", "FACDESCRI", 'N')));
    add(markUnused(declareDataset(T, Inv, "FICTAM", "FICTAM", 'N')));
    add(markUnused(declareDataset(T, Inv, "CONTABLIG", "CONTABLIG", 'R')));
    add(markUnused(declareDataset(T, Inv, "PARCUSTOM", "PARCUSTOM", 'N')));
    add(declareDataset(T, Inv, "PARGRUPOS", "PARGRUPOS", 'N', "TABGRUPO,TABCOD"));
    add(declareDataset(T, Inv, "PPAUTAL", "PPAUTAL", 'N'));
    add(declareDataset(T, Inv, "BANCOSTABSALDOS", "BANCOSTABSALDOS", 'N', "CLASSIF"));
    add(markUnused(declareDataset(T, Inv, "NUMERDOCS", "NUMERDOCS", 'N', "ANO")));
    add(markUnused(declareDataset(T, Inv, "GRUPOCREDITO", "GRUPOCREDITO", 'C')));
    add(markUnused(declareDataset(T, Inv, "AVISLANCANX", "AVISLANCANX", 'N', "CODIGO")));
    add(declareDataset(T, Inv, "IVACOMPRAS", "IVACOMPRAS", 'N', "CODIVA"));
    add(declareDataset(T, Inv, "ZONAGEOGRAF", "ZONAGEOGRAF", 'C', "ZONAGEOGRAF"));
    add(declareDataset(T, Inv, "RAMOACTIV", "RAMOACTIV", 'C', "RAMOACTIV"));
    add(markUnused(declareDataset(T, Inv, "CORESBASE", "CORESBASE", 'N', "CODIGO")));
    add(markUnused(declareDataset(T, Inv, "MEDIDAS", "MEDIDAS", 'N', "CODIGO")));
    add(markUnused(declareDataset(T, Inv, "GRAMAGENS", "GRAMAGENS", 'N', "CODIGO")));
    add(markUnused(declareDataset(T, Inv, "TAB_SERVICOS", "TAB_SERVICOS", 'N', "CODIGO")));
    add(markUnused(declareDataset(T, Inv, "CODIGOSSIC", "CODIGOSSIC", 'N', "CODIGO")));

    const char* F = "DTFILES";
    add(declareDataset(F, Inv, "BANCOS", "BANCOS", 'C', "CODIGO"));
    add(declareDataset(F, Inv, "AGENTES", "AGENTES", 'C', "CODIGO"));
    add(declareDataset(F, Inv, "VENDEDORES", "VENDEDORES", 'C', "CODIGO"));
    add(markUnused(declareDataset(F, Inv, "BANCOSSALDOS", "BANCOSSALDOS", 'C', "CODIGO,CLASSIF", "CODIGO = :CODIGO")));
    add(markUnused(declareDataset(F, Inv, "VNDQUOTA", "VNDQUOTAS", 'N', "Ano,Codigo", "Ano = :WAno")));
    linkToMaster(c, "BANCOSSALDOS", "BANCOS", {{"CODIGO", "CODIGO"}});
    return c;
}

// The base module's chapters of the commercial tables and files, and the
// programs of them the user administration program would lack otherwise.
void offerRights(kv::shell::SubsystemUnit& unit)
{
    using kv::shell::BaseModuleKey;
    unit.offerChapter(BaseModuleKey, "Tabelas");
    unit.offerChapter(BaseModuleKey, "Ficheiros Base");
    unit.offerPrograms(BaseModuleKey, "Tabelas",
                       {"Codigos Postais", "Comissoes", "Moedas", "Condicoes de Transporte", "Ramo de Actividade",
                        "Familias de Artigos", "Metodos Expedicao", "Descontos de Mercadorias",
                        "Condicoes de Pagamento"});
    unit.offerPrograms(BaseModuleKey, "Ficheiros Base", {"Bancos", "Vendedores", "Agentes"});
}

} // namespace

kv::shell::SubsystemUnit commercialUnit()
{
    kv::shell::SubsystemUnit unit;
    unit.name = QStringLiteral("commercial");
    unit.datasets = commercialDatasets();
    unit.versionSteps = {{8, unit.name, addAccountingLinkTables},
                         // The quantities' decimals of the year's parameters and the
                         // customisation's article reference and base country, declared.
                         {10, unit.name, {}}};
    offerRights(unit);
    unit.registerForms = [](kv::shell::Session& session, kv::ui::FormRegistry& forms) {
        registerCommercialForms(session, forms);
    };
    return unit;
}

} // namespace kv::commercial
