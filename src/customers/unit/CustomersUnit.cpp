/*
 * Builds the customers subsystem unit: its dataset declarations over the invoicing database, the
 * version steps tied to database versions, the chapters and programs it offers under the base
 * module, and the callback that registers its forms. customerDatasets appends each declaration
 * through a small lambda that returns the stored element, so a field can be set on it in place.
 * After every dataset is added, it links the two document datasets to their masters by CODIGO.
 * customersUnit only fills a SubsystemUnit value and returns it.
 */
#include "customers/unit/CustomersUnit.h"

#include "customers/articleforms/ArticleForms.h"
#include "customers/coding/forms/ArticleCodingForms.h"
#include "customers/forms/CustomerForms.h"
#include "customers/unit/ArticleFileStep.h"
#include "customers/unit/CustomerFileStep.h"

namespace kv::customers {
namespace {

using kv::shell::CompanyDatabase;
using kv::shell::DatasetDeclaration;
using kv::shell::declareDataset;
using kv::shell::linkToMaster;

// The customers, articles and their side files (DTFILES) and the receivables
// (DTGTS).
std::vector<DatasetDeclaration> customerDatasets()
{
    constexpr auto Inv = CompanyDatabase::Invoicing;
    std::vector<DatasetDeclaration> c;
    // Returns a reference to the copy held in the vector, not to the argument, so a field set on
    // the result lands in c. The reference is used only before the next push_back, which may
    // reallocate.
    auto add = [&c](DatasetDeclaration d) -> DatasetDeclaration& {
        c.push_back(std::move(d));
        return c.back();
    };
    // Every declaration in this group names DTFILES first and the invoicing database second. The
    // key lists and the filters with their parameters are passed as they stand.
    const char* F = "DTFILES";
    // Only CLIENTES, CLIFACAUTO and ARTIGOSCLS are declared without markUnused; every other
    // dataset in both groups goes through it.
    add(declareDataset(F, Inv, "CLIENTES", "CLIENTES", 'C', "CODIGO"));
    add(markUnused(declareDataset(F, Inv, "LOCDESCARGA", "LOCDESCARGA", 'C', "CLINRO,CODIGO")));
    // ARTIGOSCOR has no key list, and its column list is written on the stored declaration through
    // the reference that add returns.
    add(markUnused(declareDataset(F, Inv, "ARTIGOSCOR", "ARTIGOSCOR", 'R'))).columns =
        QStringLiteral("Artigo, SeqNro, Codigo, Cor");
    add(markUnused(declareDataset(F, Inv, "LOCCARGA", "LOCCARGA", 'C', "CODIGO")));
    // ARTIGOSMOE and ARTIGOSPAIS filter ARTIGO on the same parameter, :WMoeArtigo.
    add(markUnused(declareDataset(F, Inv, "ARTIGOSMOE", "ARTIGOSMOE", 'C', "ARTIGO,MOEDA", "ARTIGO = :WMoeArtigo")));
    add(markUnused(declareDataset(F, Inv, "FACTORING", "FACTORING", 'N', "CODIGO")));
    add(markUnused(declareDataset(F, Inv, "WORKTAM", "WORKTAM", 'R')));
    add(markUnused(declareDataset(F, Inv, "ARTGVNDCOM", "ARTGVNDCOM", 'N', "ARTIGO,VENDEDOR")));
    add(markUnused(declareDataset(F, Inv, "ARTIGOSPAIS", "ARTIGOSPAIS", 'N', "ARTIGO,PAIS", "ARTIGO = :WMoeArtigo")));
    add(markUnused(declareDataset(F, Inv, "FACVALCLI", "FACVALCLI", 'R', "CODIGO,ANO")));
    add(markUnused(declareDataset(F, Inv, "ENTIDADES", "ENTIDADES", 'C', "CODIGO")));
    add(markUnused(declareDataset(F, Inv, "WORKEMAIL", "WORKEMAIL", 'R', "UTIL,TIPO,CODIGO", "UTIL = :WUtil")));
    // The contacts are filtered on two parameters at once, the entity type and the entity code.
    add(markUnused(declareDataset(F, Inv, "CONTACTOS", "CONTACTOS", 'C', "TIPOENT,ENTIDADE",
                                  "TIPOENT = :WTipoEnt AND ENTIDADE = :WCodigo")));
    add(declareDataset(F, Inv, "CLIFACAUTO", "CLIFACAUTO", 'C', "CODIGO,DETAIL", "CODIGO = :WCliNro"));
    add(declareDataset(F, Inv, "ARTIGOSCLS", "ARTIGOSCLS", 'N', "CODIGO"));
    add(markUnused(
        declareDataset(F, Inv, "CLIENTESDOCS", "CLIENTESDOCS", 'N', "CODIGO,DATA,HORA", "CODIGO = :CODIGO")));
    add(markUnused(declareDataset(F, Inv, "ARTIGOSDOCS", "ARTIGOSDOCS", 'N', "CODIGO,DATA,HORA", "CODIGO = :CODIGO")));

    // The DTGTS group also lives in the invoicing database. Most of its entries have no key list,
    // and SALDOS is the only one with a filter.
    const char* G = "DTGTS";
    add(markUnused(declareDataset(G, Inv, "CCDOCPARAM", "CCDOCPARAM", 'C')));
    add(markUnused(declareDataset(G, Inv, "CLICOBDET", "CLICOBDET", 'C')));
    add(markUnused(declareDataset(G, Inv, "GTSPARGER", "GTSPARGER", 'C')));
    add(markUnused(declareDataset(G, Inv, "GTSFRNPARGER", "GTSFRNPARGER", 'C')));
    add(markUnused(declareDataset(G, Inv, "FCDOCPARAM", "FCDOCPARAM", 'C')));
    add(markUnused(declareDataset(G, Inv, "FLIQDOCPARAM", "FLIQDOCPARAM", 'C')));
    add(markUnused(declareDataset(G, Inv, "FRNCOBMAS", "FRNCOBMAS", 'C')));
    add(markUnused(declareDataset(G, Inv, "FRNVALCOB", "FRNVALCOB", 'C')));
    add(markUnused(declareDataset(G, Inv, "FRNCOBDET", "FRNCOBDET", 'C')));
    add(markUnused(declareDataset(G, Inv, "FRNAVISOPAG", "FRNAVISOPAG", 'C')));
    add(markUnused(declareDataset(G, Inv, "AVISOOBS", "AVISOOBS", 'C')));
    add(markUnused(declareDataset(G, Inv, "CLICOBMAS", "CLICOBMAS", 'C', "CLIENTE")));
    add(markUnused(declareDataset(G, Inv, "CLICOBREC", "CLICOBREC", 'C', "RECIBO")));
    add(markUnused(declareDataset(G, Inv, "LIQDOCPARAM", "LIQDOCPARAM", 'C', "CODIGO")));
    add(markUnused(declareDataset(G, Inv, "CLIVALCOB", "CLIVALCOB", 'C', "CODIGO")));
    add(markUnused(declareDataset(G, Inv, "RECCOBMAS", "RECCOBMAS", 'C', "RECIBO")));
    add(markUnused(declareDataset(G, Inv, "RECCOBDET", "RECCOBDET", 'C', "CLIENTE,TIPDOC,DOCNRO")));
    add(markUnused(declareDataset(G, Inv, "SALDOS", "SALDOS", 'R', "UTIL,FRNCLI,SEQUENCIA",
                                  "UTIL = :WUtil AND FRNCLI = :WFrnCli")));

    // The links run after every add, when both the detail names and the master names already
    // appear in c. Each link pairs the detail's CODIGO with the master's CODIGO.
    const auto codigo = std::vector<std::pair<QString, QString>>{{"CODIGO", "CODIGO"}};
    linkToMaster(c, "CLIENTESDOCS", "CLIENTES", codigo);
    linkToMaster(c, "ARTIGOSDOCS", "ARTIGOSCLS", codigo);
    return c;
}

} // namespace

kv::shell::SubsystemUnit customersUnit()
{
    kv::shell::SubsystemUnit unit;
    unit.name = QStringLiteral("customers");
    unit.datasets = customerDatasets();
    // Each step carries a version number, the unit's name and a callable. Two steps share version
    // 10 and are listed in the order written, and version 11 passes an empty callable.
    unit.versionSteps = {{9, unit.name, addCustomerFileTables},
                         {10, unit.name, addArticleFileColumns},
                         {10, unit.name, keyInvoicingLines},
                         // The loading places' address, which purchase orders deliver to, declared.
                         {11, unit.name, {}}};
    // The customer file and the article customisation tables in the base
    // module's chapters.
    using kv::shell::BaseModuleKey;
    // These chapter titles are reused word for word as the keys of the offerPrograms calls below.
    unit.offerChapter(BaseModuleKey, "Tabelas");
    unit.offerChapter(BaseModuleKey, "Ficheiros Base");
    // Nine numbered article customisation programs go under Tabelas, and only Clientes goes under
    // Ficheiros Base.
    unit.offerPrograms(BaseModuleKey, "Tabelas",
                       {"Custom. Artigos 1", "Custom. Artigos 2", "Custom. Artigos 3", "Custom. Artigos 4",
                        "Custom. Artigos 5", "Custom. Artigos 6", "Custom. Artigos 7", "Custom. Artigos 8",
                        "Custom. Artigos 9"});
    unit.offerPrograms(BaseModuleKey, "Ficheiros Base", {"Clientes"});
    // The callback captures nothing and registers the three form groups in a fixed order:
    // customers, then articles, then article coding.
    unit.registerForms = [](kv::shell::Session& session, kv::ui::FormRegistry& forms) {
        registerCustomerForms(session, forms);
        registerArticleForms(session, forms);
        registerArticleCodingForms(session, forms);
    };
    return unit;
}

} // namespace kv::customers
