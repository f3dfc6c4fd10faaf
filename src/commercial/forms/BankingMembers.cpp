/*
 * Builds the table descriptions of the three banking members (the one-digit account kinds, the
 * banks and the agents) from small helpers that fill a FieldDescription or TableDescription, after
 * which each member overrides what differs. bankingMembers builds them once, in that order, into a
 * static list. The banks' member reads the account kinds' dataset among its lookups, and the
 * agents' member reads the banks' dataset, so those dataset names must stay in step with the
 * members that own them.
 */
#include "commercial/forms/BankingMembers.h"

#include "commercial/forms/AgentFileForm.h"
#include "commercial/forms/BankFileForm.h"
#include "commercial/forms/FieldRefusals.h"

namespace kv::commercial {

using kv::tableforms::ApplyOnReturn;
using kv::tableforms::FieldDescription;
using kv::tableforms::TableDescription;

using kv::text::FieldRule;

namespace {

// Decodes the literal as UTF-8 so that accented captions such as "Agência" keep their characters
// in the QString.
QString U(const char* text) { return QString::fromUtf8(text); }

// A plain edit of a banking form; on a page when one is given.
FieldDescription edit(const char* name, const char* column, const char* caption, const QString& page = {})
{
    FieldDescription f;
    f.name = U(name);
    f.column = U(column);
    f.caption = U(caption);
    // The page argument passes straight through; the bank's name and abbreviation use the empty
    // default.
    f.page = page;
    return f;
}

FieldDescription beside(FieldDescription f)
{
    // Takes and returns a copy, so it can wrap a call such as required(edit(...)) without touching
    // a stored description.
    f.besidePrevious = true;
    return f;
}

// A required text: leaving it empty beeps and keeps the focus; a save refused so says what is missing.
FieldDescription required(FieldDescription f, const QString& message)
{
    f.rule = FieldRule::notEmpty(message);
    // quietExit is set after notEmpty because assigning the rule replaces the whole rule, flags
    // included.
    f.rule.quietExit = true;
    return f;
}

TableDescription accountKinds()
{
    TableDescription m;
    m.formClass = U("TFACF023");
    m.caption = U("Contas Bancárias");
    m.dataset = U("DTTABELAS.BANCOSTABSALDOS");
    m.keyColumn = U("CLASSIF");
    m.keyEdit = U("Edit_Classif");
    m.keyCaption = U("Código : ");
    // A single character bounded by the text keys "0" and "9": each kind is one digit, so there
    // can be ten kinds at most, matching the bank form's ten kind buttons.
    m.keyLength = 1;
    m.textKeyLow = U("0");
    m.textKeyHigh = U("9");
    m.rangeMessage = U("Digite de [0] a [9]");
    m.duplicateMessage = U("Registo já Existe ... <ENTER>");
    m.rightsProgram = U("Contas Bancarias");
    // Account kinds use R2, while both files built by file() below use R3.
    m.rights = kv::shell::RightsVariant::R2;
    m.keyDisabledOnGridExit = true;
    m.keyEnabledOnReturn = true;
    m.focusAfterGridExit = U("Edit_Descri");
    m.focusAfterNewKey = U("Edit_Descri");
    m.discardOnClose = true;
    FieldDescription description = edit("Edit_Descri", "SALDO_DESCRI", "Descrição : ");
    description.rule = FieldRule::notEmpty(U("DDesignação Inválida"));
    description.needsInsertRight = true;
    m.fields = {description};
    // The widths are given here, 6 and 18, whereas the bank and agent grids pass 0 for every
    // column.
    m.grid = {{U("CLASSIF"), U("Código"), 6}, {U("SALDO_DESCRI"), U("Descrição"), 18}};
    // The list is registered under TFACFPR023, with the code centred at width 20 and the
    // description at 60.
    m.report = {U("TFACFPR023"),
                U("Contas Bancárias"),
                U("Contas Bancárias"),
                {{U("Código"), U("CLASSIF"), 20, Qt::AlignHCenter}, {U("Descrição"), U("SALDO_DESCRI"), 60}}};
    return m;
}

// The files kept as commercial table members: a code from 1 to 99999 typed
// (or proposed), the name first after it, rights under "Ficheiros Base".
TableDescription file(const char* formClass, kv::tableforms::OwnForm form, const char* caption, const char* dataset,
                      const char* keyCaption, const char* duplicate, const char* program)
{
    TableDescription m;
    m.formClass = U(formClass);
    m.form = std::move(form);
    m.caption = U(caption);
    m.dataset = U(dataset);
    m.keyColumn = U("CODIGO");
    m.keyEdit = U("Edit_Codigo");
    m.keyCaption = U(keyCaption);
    // A numeric key whose upper bound is 99999; the range message quotes that same bound, so the
    // two must change together.
    m.numericKey = true;
    m.high = 99999;
    m.rangeMessage = U("DIGITE DE [1] a [99999]");
    m.duplicateMessage = U(duplicate);
    m.rightsProgram = U(program);
    m.rights = kv::shell::RightsVariant::R3;
    m.keyDisabledOnGridExit = true;
    // Both leaving the grid and accepting a new key send the focus to Edit_Nome, the first field
    // of each member built here.
    m.focusAfterGridExit = U("Edit_Nome");
    m.focusAfterNewKey = U("Edit_Nome");
    return m;
}

TableDescription banks()
{
    // The banks open in BankFileForm, which extends the described form with the accounts page; the
    // other settings come from file().
    TableDescription m = file("TFACF030A", kv::tableforms::formOf<BankFileForm>(), "Ficheiro de Bancos",
                              "DTFILES.BANCOS", "Cód. Banco : ", "BANCO JÁ FOI ABERTO ... <ENTER>", "Bancos");
    // The account kinds' dataset is read here because the bank form offers one account per kind
    // defined there; the country and postal code tables follow.
    m.lookupDatasets = {U("DTTABELAS.BANCOSTABSALDOS"), U("DTTABELAS.PAISES"), U("DTTABELAS.CODPOSTAL")};
    // Every address and phone field below names this page; the name and abbreviation pass none.
    const QString a = U("&A - Identificação ");
    // Only the name and the abbreviation are required. The name's message comes from
    // missingNameMessage, which the agents share.
    m.fields = {required(edit("Edit_Nome", "NOME", "Nome : "), missingNameMessage()),
                beside(required(edit("Edit_Sigla", "SIGLA", "Sigla : "), U("Insira a Sigla !!!"))),
                edit("Edit_Agencia", "AGENCIA", "Agência : ", a),
                edit("Edit_Morada1", "MORADA1", "Morada 1 : ", a),
                edit("Edit_Morada2", "MORADA2", "Morada 2 : ", a),
                edit("Edit_CodPostal", "CODPOSTAL", "Código Postal : ", a),
                edit("Edit_Pais", "PAIS", "País : ", a),
                beside(edit("Edit_TelCodPais", "TELCODPAIS", "Indicativos : ", a)),
                beside(edit("Edit_TelCodZona", "TELCODZONA", "", a)),
                edit("Edit_Telefone1", "TELEFONE1", "Telefone : ", a),
                beside(edit("Edit_Telefone2", "TELEFONE2", "", a)),
                edit("Edit_Fax", "FAX", "Fax : ", a),
                edit("Edit_SaldoRecon", "SALDO_RECON", "Saldo Reconciliado : ", a)};
    m.pagesName = U("PageControl1");
    m.grid = {{U("CODIGO"), U("Cód.Banco"), 0},
              {U("NOME"), U("Instituição Bancária"), 0},
              {U("TELEFONE1"), U("Telefone"), 0},
              {U("AGENCIA"), U("Agência"), 0}};
    return m;
}

TableDescription agents()
{
    // The agents open in AgentFileForm over DTFILES.AGENTES, with their code typed the same way as
    // a bank's through file().
    TableDescription m = file("TFACF031", kv::tableforms::formOf<AgentFileForm>(), "Ficheiro de Agentes",
                              "DTFILES.AGENTES", "Código : ", "AGENTE JÁ FOI ABERTO ... <ENTER>", "Agentes");
    // DTFILES.BANCOS, the banks member's own dataset, is among these lookups; it serves the BANCO
    // field on the business page.
    m.lookupDatasets = {U("DTTABELAS.COMISSOES"), U("DTTABELAS.PAISES"), U("DTFILES.BANCOS"), U("DTTABELAS.CODPOSTAL")};
    // The banks leave proposeKey off; the agents set it, together with their own return, delete
    // and status settings.
    m.proposeKey = true;
    m.applyOnReturn = ApplyOnReturn::UnlessSkipped;
    m.skipsApplyAfterDelete = true;
    m.statusPanels = 3;
    const QString office = U("Expediente");
    const QString business = U("Inf.Comerciais");
    // Here only the name is required: the abbreviation, which the banks require, is a plain edit.
    // The fields before Edit_TelCodPais have no page.
    m.fields = {required(edit("Edit_Nome", "NOME", "Nome : "), missingNameMessage()),
                beside(edit("Edit_Sigla", "SIGLA", "Sigla : ")),
                edit("Edit_Morada1", "MORADA1", "Morada : "),
                edit("Edit_Morada2", "MORADA2", ""),
                edit("Edit_CodPostal", "CODPOSTAL", "Código Postal :"),
                edit("Edit_DataAbertura", "DATAABERTURA", "Abertura : "),
                edit("Edit_TelCodPais", "TELCODPAIS", "Pais/Zona (TEL) :", office),
                beside(edit("Edit_TelCodZona", "TELCODZONA", "", office)),
                edit("Edit_Telefone", "TELEFONE", "Telefone(s) :", office),
                beside(edit("Edit_Telefone2", "TELEFONE2", "", office)),
                edit("Edit_Fax", "FAX", "Telefax :", office),
                edit("Edit_SiglaNif", "SIGLANIF", "N.I.F. :", business),
                beside(edit("Edit_Nif", "NIF", "", business)),
                edit("Edit_Banco", "BANCO", "Banco :", business),
                edit("Edit_Comissao", "COMISSAO", "Comissão :", business)};
    m.pagesName = U("TabControl");
    m.grid = {{U("CODIGO"), U("Agente Nº"), 0},      {U("NOME"), U("Nome do Agente"), 0},
              {U("TELCODPAIS"), U("Cod.pais"), 0},   {U("TELCODZONA"), U("Cod.Zona"), 0},
              {U("TELEFONE"), U("Telefone - 1"), 0}, {U("FAX"), U("Telefax"), 0}};
    return m;
}

} // namespace

// The list is built once, on the first call, in the order kinds, banks, agents. Every later call
// returns the same vector, so form registration and report registration read the same
// descriptions.
const std::vector<TableDescription>& bankingMembers()
{
    static const std::vector<TableDescription> members{accountKinds(), banks(), agents()};
    return members;
}

} // namespace kv::commercial
