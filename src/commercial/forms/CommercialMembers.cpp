/*
 * Describes each commercial table member as a TableDescription: its dataset and key, its focus and
 * save behaviour, its fields with their rules, its grid and the list report registered under its
 * report class. Small builders (field, lookupField, codeField, nameList, numbered) fill the shared
 * parts, and each member then overrides what differs. Several lookups open other members defined
 * here through side doors, naming the form class and rights program of those members, so these
 * strings must stay in step. commercialTableMembers builds the whole list once into a static
 * vector and returns the same instances on every call.
 */
#include "commercial/forms/CommercialMembers.h"

#include "commercial/forms/FieldRefusals.h"

#include "commercial/core/TransportModes.h"
#include "commercial/core/WorkingYear.h"
#include "commercial/forms/CountryTableForm.h"
#include "commercial/forms/FamilyListReport.h"
#include "commercial/forms/FamilyTableForm.h"
#include "commercial/forms/SalesmanTableForm.h"
#include "commercial/forms/VatTableForm.h"
#include "shell/FormContext.h"

#include "platform/report/RowSource.h"

namespace kv::commercial {

using kv::tableforms::ApplyOnReturn;
using kv::tableforms::FieldDescription;
using kv::tableforms::Figure;
using kv::tableforms::ListColumn;
using kv::tableforms::LookupSpec;
using kv::tableforms::SaveRow;
using kv::tableforms::StayForEnter;
using kv::tableforms::TableDescription;

using kv::text::FieldRule;

namespace {

// Asks, through the invoicing connection, whether the login's working year WAno exists. The VAT,
// country and family members take this function as their workingYearFound, each together with its
// own workingYearMessage.
bool workingYearFound(const kv::shell::FormContext& context)
{
    return workingYearExists(*context.invoicing(), context.state().WAno);
}

// Decodes the literal as UTF-8 so that accented captions such as "Região" keep their characters.
QString S(const char* text) { return QString::fromUtf8(text); }

FieldDescription field(const char* name, const char* column, const char* caption)
{
    // Sets only the name, the column and the caption; everything else keeps FieldDescription's
    // defaults until the caller sets it.
    FieldDescription f;
    f.name = S(name);
    f.column = S(column);
    f.caption = S(caption);
    return f;
}

FieldDescription lookupField(const char* name, const char* column, const char* caption, const char* dataset,
                             const char* title, const char* sideDoor, const char* form, const char* program)
{
    FieldDescription f = field(name, column, caption);
    // The lookup reads the field's own column. For example, Edit_Pais looks PAIS up in
    // DTTABELAS.PAISES, titled "PAÍS", and its side door BotPaises opens TFACF005 under the rights
    // program "Paises".
    f.lookup = LookupSpec{S(dataset), S(column), S(title), S(sideDoor), S(form), S(program)};
    f.needsInsertRight = true;
    return f;
}

ListColumn reportColumn(const char* title, const char* column, double width, Qt::Alignment alignment = Qt::AlignLeft)
{
    // The alignment defaults to left, so only centred or right-aligned columns name one.
    return {S(title), S(column), width, alignment};
}

// The members whose only column is their name: a new name is saved as soon
// as it is accepted.
TableDescription nameList(const char* formClass, const char* table, const char* keyEdit, const char* caption,
                          const char* gridTitle, const char* duplicate, const char* program)
{
    TableDescription m;
    m.formClass = S(formClass);
    m.dataset = S("DTTABELAS.") + S(table);
    // The table name serves as the dataset suffix, the key column and the only grid column. For
    // example, "ZONAGEOGRAF" gives DTTABELAS.ZONAGEOGRAF, keyed and shown by ZONAGEOGRAF. A member
    // whose column differs from its table name must override both.
    m.keyColumn = S(table);
    m.keyEdit = S(keyEdit);
    m.keyCaption = S(caption);
    m.duplicateMessage = S(duplicate);
    m.rightsProgram = S(program);
    // After the grid, the focus goes back to the key edit itself, because the name is the member's
    // only field.
    m.focusAfterGridExit = m.keyEdit;
    m.focusAfterNewKey = SaveRow;
    m.grid = {{S(table), S(gridTitle), 0}};
    return m;
}

TableDescription postalCodes()
{
    TableDescription m;
    m.formClass = S("TFACF008");
    m.dataset = S("DTTABELAS.CODPOSTAL");
    // These are the datasets read by the four lookup fields below: country, region, province and
    // zone.
    m.lookupDatasets = {S("DTTABELAS.PAISES"), S("DTTABELAS.REGIOES"), S("DTTABELAS.PROVINCIAS"),
                        S("DTTABELAS.ZONAGEOGRAF")};
    m.keyColumn = S("CODPOSTAL");
    m.keyEdit = S("Edit_CodPostal");
    m.keyCaption = S("Cód.Postal : ");
    m.keyLength = 8;
    m.duplicateMessage = S("CÓDIGO POSTAL JÁ EXISTE ... <ENTER>");
    m.rightsProgram = S("Codigos Postais");
    m.focusAfterGridExit = S("Edit_Localidade");
    m.focusAfterNewKey = S("Edit_Localidade");
    FieldDescription locality = field("Edit_Localidade", "LOCALIDADE", "Localidade : ");
    locality.rule = FieldRule::notEmpty(S("Insira a Localidade !!!"));
    // quietExit comes after notEmpty, since assigning the rule replaces any flag that was set
    // before it.
    locality.rule.quietExit = true;
    locality.needsInsertRight = true;
    // Each side door names the form class and rights program of the member that keeps that table:
    // TFACF005/"Paises" for countries, TFACF006/"Regioes", TFACF007/"Provincias" and
    // TFACF007A/"Zonas Geograficas", all defined further down.
    m.fields = {
        locality,
        lookupField("Edit_Pais", "PAIS", "País : ", "DTTABELAS.PAISES", "PAÍS", "BotPaises", "TFACF005", "Paises"),
        lookupField("Edit_Regiao", "REGIAO", "Região : ", "DTTABELAS.REGIOES", "REGIÃO", "BotRegiao", "TFACF006",
                    "Regioes"),
        lookupField("Edit_Provincia", "PROVINCIA", "Província : ", "DTTABELAS.PROVINCIAS", "PROVÍNCIA", "BotProvincia",
                    "TFACF007", "Provincias"),
        lookupField("Edit_ZonaGeograf", "ZONAGEOGRAF", "Zona Geográfica : ", "DTTABELAS.ZONAGEOGRAF", "ZONA GEOGRÁFICA",
                    "BotZonaGeograf", "TFACF007A", "Zonas Geograficas"),
        field("DBEdit1", "TELCODZONA", "Indicativo (TEL) : ")};
    m.grid = {{S("CODPOSTAL"), S("Cód.Postal"), 0},
              {S("LOCALIDADE"), S("Localidade"), 0},
              {S("ZONAGEOGRAF"), S("Zona Geográfica"), 0},
              {S("REGIAO"), S("Região"), 0}};
    // The list is registered as TFACFPR008 with seven columns; only the zone's phone code is
    // centred.
    m.report = {S("TFACFPR008"),
                S("Tabela de Códigos Postais"),
                S("Códigos Postais"),
                {reportColumn("Cód.Postal", "CODPOSTAL", 18), reportColumn("Localidade", "LOCALIDADE", 42),
                 reportColumn("Indic..Zona (Tel)", "TELCODZONA", 22, Qt::AlignHCenter),
                 reportColumn("Zona Geográfica", "ZONAGEOGRAF", 27), reportColumn("Província", "PROVINCIA", 27),
                 reportColumn("Região", "REGIAO", 27), reportColumn("País", "PAIS", 27)}};
    return m;
}

TableDescription regions()
{
    TableDescription m = nameList("TFACF006", "REGIOES", "Edit_Regiao", "Região : ", "Região",
                                  "REGIÃO JÁ FOI ABERTA ... <ENTER>", "Regioes");
    // nameList made "REGIOES" the key column, but the rows hold REGIAO, so the key is reset here.
    // The grid's single entry is reset too, so that it shows the same column.
    m.keyColumn = S("REGIAO");
    m.grid.front().column = m.keyColumn;
    // The focus stays for Enter instead of returning to the key edit, and regions are the only
    // member here that turns deletionAtOnce off.
    m.focusAfterGridExit = StayForEnter;
    m.deletionAtOnce = false;
    m.report = {S("TFACFPR006"), S("Tabela de Regiões"), S("Regiões"), {reportColumn("Região", "REGIAO", 60)}};
    return m;
}

TableDescription provinces()
{
    TableDescription m = nameList("TFACF007", "PROVINCIAS", "Edit_Provincia", "Provincia : ", "Província",
                                  "PROVÍNCIA JÁ FOI ABERTA ... <ENTER>", "Provincias");
    // As with regions, the table "PROVINCIAS" holds its names in PROVINCIA, so the key and the
    // grid column are reset together.
    m.keyColumn = S("PROVINCIA");
    m.grid.front().column = m.keyColumn;
    m.report = {
        S("TFACFPR007"), S("Tabela de Províncias"), S("Províncias"), {reportColumn("Província", "PROVINCIA", 60)}};
    return m;
}

TableDescription zones()
{
    // Zones keep the table name as their column, so nothing is overridden except the report.
    TableDescription m = nameList("TFACF007A", "ZONAGEOGRAF", "Edit_ZonaGeo", "Zona Geográfica : ", "Zona Geográfica",
                                  "Zona Geográfica já Existe ... <ENTER>", "Zonas Geograficas");
    m.report = {S("TFACFPR007A"),
                S("Tabela de Zonas Geográficas"),
                S("Zonas Geográficas"),
                {reportColumn("Zona Geografica", "ZONAGEOGRAF", 60)}};
    return m;
}

TableDescription businessSectors()
{
    TableDescription m =
        nameList("TFACF004A", "RAMOACTIV", "Edit_RamoActiv", "Ramo de Actividade : ", "Ramo de Actividade",
                 "Ramo de Actividade já Existe ... <ENTER>", "Ramo de Actividade");
    // Business sectors are the only name list here that sets a caption; the others leave it at its
    // default.
    m.caption = S("Tabela de Ramos de Actividade");
    m.report = {S("TFACFPR004A"),
                S("Tabela de Ramos de Actividade"),
                S("Ramos de Actividade"),
                {reportColumn("Ramos de Actividade", "RAMOACTIV", 60)}};
    return m;
}

// The numbered members whose Inserir proposes the last number + 1.
TableDescription numbered(const char* formClass, const char* table, qint64 high, const char* range,
                          const char* duplicate, const char* program)
{
    TableDescription m;
    m.formClass = S(formClass);
    m.dataset = S("DTTABELAS.") + S(table);
    // The key is CODIGO in Edit_Codigo, bounded by high. The range text is passed in so that it
    // can quote the same bound, as with 9999 for the payment conditions.
    m.keyColumn = S("CODIGO");
    m.keyEdit = S("Edit_Codigo");
    m.keyCaption = S("Código :");
    m.numericKey = true;
    m.proposeKey = true;
    m.high = high;
    m.rangeMessage = S(range);
    m.duplicateMessage = S(duplicate);
    m.rightsProgram = S(program);
    return m;
}

TableDescription paymentConditions()
{
    // Codes run up to 9999; the range message repeats that bound.
    TableDescription m = numbered("TFACF003A", "CNDPGT", 9999, "CÓDIGO DE REGISTO INVÁLIDO... DIGITE DE [1] a [9999]",
                                  "REGISTO JÁ FOI ABERTO ... <ENTER>", "Condicoes de Pagamento");
    // A return applies the row unless it is skipped, no apply follows a delete, and closing while
    // editing applies the row.
    m.applyOnReturn = ApplyOnReturn::UnlessSkipped;
    m.skipsApplyAfterDelete = true;
    m.applyOnCloseWhileEditing = true;
    m.keyDisabledOnGridExit = true;
    m.keyEnabledOnReturn = true;
    m.focusAfterGridExit = S("Edit_NrDias");
    m.focusAfterNewKey = S("Edit_NrDias");
    // A new condition starts with TIPDOC "C" and VENCDOC "F". Each is a letter that its field's
    // oneOf rule below accepts, so the defaults pass those rules.
    m.newRowDefaults = {{S("TIPDOC"), S("C")}, {S("VENCDOC"), S("F")}};
    FieldDescription settlement = field("Edit_TipDoc", "TIPDOC", "Tipo Liquidação :");
    settlement.upperCase = true;
    settlement.hint = S("DIGITE [C ; L ; T ; D ; V ; M]");
    // The hint doubles as the rule's message, so a refused letter shows the same six letters that
    // the hint lists.
    settlement.rule = FieldRule::oneOf({S("C"), S("L"), S("T"), S("D"), S("V"), S("M")}, settlement.hint);
    FieldDescription due = field("Edit_VencDoc", "VENCDOC", "Venc. s/ Documento :");
    due.upperCase = true;
    due.hint = S("DIGITE [F ; V ; P ; R ; G]");
    // The due field works the same way as the settlement field: the hint naming F, V, P, R and G
    // is also the refusal message.
    due.rule = FieldRule::oneOf({S("F"), S("V"), S("P"), S("R"), S("G")}, due.hint);
    // A condition without its designation would be an empty line in every list that offers it.
    FieldDescription designation = field("DBEdit4", "DESCRI", "Designação :");
    designation.rule = FieldRule::notEmpty(S("Insira a Designação !!!"));
    FieldDescription discount = field("Edit_PrcDesc", "PRCDESC", "Desconto :");
    discount.suffix = S("%");
    FieldDescription commercialCost = field("DBEdit1", "PERCCOM", "C.Comercial : ");
    commercialCost.suffix = S("%");
    // Edit_NrDias comes first, and it is the target of both focusAfterGridExit and
    // focusAfterNewKey above.
    m.fields = {field("Edit_NrDias", "NRDIAS", "Nº de Dias :"), settlement, designation, due, discount, commercialCost};
    m.grid = {{S("CODIGO"), S("Código"), 0},
              {S("NRDIAS"), S("Nº Dias"), 0},
              {S("TIPDOC"), S("Tipo Doc."), 0},
              {S("VENCDOC"), S("Venc.S/ Tipo Doc."), 0},
              {S("DESCRI"), S("Designação"), 0},
              {S("PRCDESC"), S("% Descto"), 0, Figure::Percentage},
              {S("PERCCOM"), S("C.Comercial"), 0, Figure::Percentage}};
    m.report = {S("TFACFPR003A"),
                S("Tabela de Condições de Pagamento"),
                S("Condições de Pagamento"),
                {reportColumn("Código", "CODIGO", 15), reportColumn("Doc.Liq.", "TIPDOC", 18, Qt::AlignHCenter),
                 reportColumn("Doc.Vencc.", "VENCDOC", 20, Qt::AlignHCenter), reportColumn("Designação", "DESCRI", 55),
                 reportColumn("% Desconto", "PRCDESC", 25, Qt::AlignRight),
                 reportColumn("% C.Comercial", "PERCCOM", 28, Qt::AlignRight)}};
    return m;
}

TableDescription transportConditions()
{
    TableDescription m;
    m.formClass = S("TFACF003B");
    m.caption = S("Condições de Transporte");
    m.dataset = S("DTTABELAS.FORMAS");
    m.keyColumn = S("FORMA");
    m.keyEdit = S("Edit_Forma");
    m.keyCaption = S("Código :");
    // The key is a free text of at most five characters, not a number.
    m.keyLength = 5;
    m.duplicateMessage = S("REGISTO JÁ FOI ABERTO ... <ENTER>");
    m.rightsProgram = S("Condicoes de Transporte");
    m.keyDisabledOnGridExit = true;
    m.keyEnabledOnReturn = true;
    m.focusAfterGridExit = S("Edit_DesignForma");
    m.focusAfterNewKey = S("Edit_DesignForma");
    // WhileEditing applies on return only during an edit, whereas payment conditions use
    // UnlessSkipped.
    m.applyOnReturn = ApplyOnReturn::WhileEditing;
    m.applyOnCloseWhileEditing = true;
    m.deletionKeepsFocus = true;
    // The place edit has no caption of its own and sits beside the form edit, whose caption
    // "Forma/Localid. :" names both.
    FieldDescription place = field("Edit_DesignLocalidade", "DESIGNLOCALIDADE", "");
    place.besidePrevious = true;
    FieldDescription commercialCost = field("DBEdit1", "PERCCOM", "C.Comercial : ");
    commercialCost.suffix = S("%");
    // A condition is known by its form of transport: without it the code names nothing.
    FieldDescription form = field("Edit_DesignForma", "DESIGNFORMA", "Forma/Localid. :");
    form.rule = FieldRule::notEmpty(S("Insira a Forma de Transporte !!!"));
    m.fields = {form, place, commercialCost};
    m.grid = {{S("FORMA"), S("Código"), 0},
              {S("DESIGNFORMA"), S("Forma"), 0},
              {S("DESIGNLOCALIDADE"), S("Localidade"), 0},
              {S("PERCCOM"), S("C.Comercial"), 0, Figure::Percentage}};
    m.report = {S("TFACFPR003B"),
                S("Tabela de Condições de Transporte"),
                S("Condições de Transporte"),
                {reportColumn("Código", "FORMA", 18), reportColumn("Forma", "DESIGNFORMA", 60),
                 reportColumn("Localidade", "DESIGNLOCALIDADE", 40),
                 reportColumn("% C.Comercial", "PERCCOM", 28, Qt::AlignHCenter)}};
    return m;
}

TableDescription shippingMethods()
{
    TableDescription m;
    m.formClass = S("TFACF017");
    m.caption = S("Tabela de Metodos de Expedição");
    m.dataset = S("DTTABELAS.METEXPEDICAO");
    m.keyColumn = S("METEXPEDICAO");
    m.keyEdit = S("Edit_MetExp");
    m.keyCaption = S("Mét.Expedição : ");
    m.duplicateMessage = S("MÉT.EXPEDIÇÃO JÁ EXISTE ... <ENTER>");
    m.rightsProgram = S("Metodos Expedicao");
    // Uses R3; a new key keeps the focus for Enter instead of moving on to the mode.
    m.rights = kv::shell::RightsVariant::R3;
    m.keyDisabledOnGridExit = true;
    m.keyEnabledOnReturn = true;
    m.focusAfterGridExit = S("Edit_tipo");
    m.focusAfterNewKey = StayForEnter;
    FieldDescription mode = field("Edit_tipo", "TIPO", "Modo Transporte : ");
    // The accepted codes and the help panel both come from the transport-mode table, so the rule
    // and the panel list the same modes. Each help line reads "( code ) name".
    mode.rule = FieldRule::oneOf(transportModeCodes(), S("Modo de Transporte Inválido !!!"));
    mode.helpPanel = S("Panel_ModoTransporte");
    mode.helpTitle = S("Modo de Transporte");
    for (const auto& [code, name] : transportModes())
        mode.helpLines << QStringLiteral("( %1 ) %2").arg(code, name);
    FieldDescription cost = field("Edit_Custo", "PERCUSTO", "(%) Custo : ");
    // The cost field is the last one and is marked savesRow; the mode field before it is not.
    cost.savesRow = true;
    m.fields = {mode, cost};
    m.grid = {{S("METEXPEDICAO"), S("Met.Expedição"), 0},
              {S("TIPO"), S("Tipo"), 0},
              {S("PERCUSTO"), S("(%) Custo"), 0, Figure::Percentage}};
    // This report column has no dataset column. Its text is the name of the mode whose code is in
    // the row's TIPO, so the list prints the name instead of the code.
    ListColumn modeName = reportColumn("Modo de Transporte", "", 60);
    modeName.text = [](const kv::report::RowView& row) {
        return transportModeName(row.value(QStringLiteral("TIPO")).toString());
    };
    m.report = {S("TFACFPR017"),
                S("Tabela de Métodos de Expedição"),
                S("Métodos de Expedição"),
                {reportColumn("Mét.Expedição", "METEXPEDICAO", 50), modeName,
                 reportColumn("(%) Custo", "PERCUSTO", 25, Qt::AlignRight)}};
    return m;
}

TableDescription goodsDiscounts()
{
    // Codes run up to 999, and the member uses rights R2 instead of numbered's default.
    TableDescription m = numbered("TFACF002", "DESCMERC", 999, "DIGITE DE [1] a [999]",
                                  "CÓDIGO DE DESCONTO JÁ EXISTE ... <ENTER>", "Descontos de Mercadorias");
    m.caption = S("Descontos de Mercadoria");
    m.rights = kv::shell::RightsVariant::R2;
    m.focusAfterGridExit = S("Edit_Desc01");
    m.focusAfterNewKey = S("Edit_Desc01");
    FieldDescription first = field("Edit_Desc01", "DESC01", "% Desconto :");
    first.rule = FieldRule::notEmpty(S("% DE DESCONTO INVÁLIDA ..."));
    first.needsInsertRight = true;
    m.fields = {first};
    // Adds three more rates beside the first one, taking each column from the last two characters
    // of the edit's name: "Edit_Desc03" gives DESC03.
    for (const char* name : {"Edit_Desc02", "Edit_Desc03", "Edit_Desc04"}) {
        FieldDescription more = field(name, "", "+");
        more.column = QStringLiteral("DESC") + more.name.right(2);
        more.besidePrevious = true;
        more.needsInsertRight = true;
        m.fields.push_back(more);
    }
    FieldDescription description = field("Edit_Descri", "DESCRI", "Descrição :");
    // The description uses warnIfEmpty instead of a rule, unlike the first rate.
    description.warnIfEmpty = S("DESIGNAÇÃO INVÁLIDA");
    description.needsInsertRight = true;
    m.fields.push_back(description);
    m.grid = {{S("CODIGO"), S("Código"), 0},
              {S("DESCRI"), S("Descrição"), 0},
              {S("DESC01"), S("Descto - 1"), 0, Figure::Percentage},
              {S("DESC02"), S("Descto - 2"), 0, Figure::Percentage},
              {S("DESC03"), S("Descto - 3"), 0, Figure::Percentage},
              {S("DESC04"), S("Descto - 4"), 0, Figure::Percentage}};
    m.report = {S("TFACFPR002"),
                S("Tabela de Descontos de Mercadorias"),
                S("Tabela de Descontos de Mercadorias"),
                {reportColumn("Código", "CODIGO", 15), reportColumn("% DESC.01", "DESC01", 22, Qt::AlignRight),
                 reportColumn("% DESC.02", "DESC02", 22, Qt::AlignRight),
                 reportColumn("% DESC.03", "DESC03", 22, Qt::AlignRight),
                 reportColumn("% DESC.04", "DESC04", 22, Qt::AlignRight), reportColumn("Descritivo", "DESCRI", 45)}};
    return m;
}

TableDescription compositions()
{
    TableDescription m = numbered("TFACF026", "ARTGCOMP", 9999, "DIGITE DE [1] a [9999]",
                                  "CÓDIGO DE COMPOSIÇÃO JÁ EXISTE ... <ENTER>", "Composicoes de Artigos");
    m.caption = S("Tabela de Composições de Artigos");
    m.rights = kv::shell::RightsVariant::R3;
    // The proposed code is taken at once, which is why the name rule below is needed. The key is
    // disabled after the grid only when the code is not zero.
    m.keyTakenAtOnce = true;
    m.keyDisabledOnGridExit = true;
    m.keyDisabledOnlyWhenCodeNotZero = true;
    m.keyEnabledOnReturn = true;
    m.focusAfterGridExit = S("Edit_Design");
    m.focusAfterNewKey = S("Edit_Design");
    // The two lines below reach these fields by position: 0 is the designation and 1 the reduced
    // code. Reordering this list means changing those indices too.
    m.fields = {field("Edit_Design", "DESIGNACAO", "Composição :"),
                field("Edit_ReduzCodigo", "REDUZCODIGO", "Desc.ReduzCódigo :"),
                field("Edit_ReduzDesign", "REDUZDESIGN", "Desc.Reduz.Designação :")};
    // Inserir takes the proposed code at once: without its name a composition
    // would be stored blank by any gesture that saves.
    m.fields[0].rule = FieldRule::notEmpty(S("Insira a Composição !!!"));
    // The reduced code is six capitals ("MICROE"), wider than six average characters.
    m.fields[1].width = 8;
    m.grid = {{S("CODIGO"), S("Código"), 0},
              {S("DESIGNACAO"), S("Composição"), 0},
              {S("REDUZCODIGO"), S("Desc.Redz.Cód."), 0},
              {S("REDUZDESIGN"), S("Desc.Reduz.Design."), 0}};
    m.report = {S("TFACFPR026"),
                S("Tabela de Composições de Artigos"),
                S("Tabela de Composições de artigos"),
                {reportColumn("Código", "CODIGO", 15), reportColumn("Composição", "DESIGNACAO", 60),
                 reportColumn("Desc.Reduz.Código", "REDUZCODIGO", 30),
                 reportColumn("Desc.Reduz.Designação", "REDUZDESIGN", 60)}};
    return m;
}

TableDescription tariffPositions()
{
    TableDescription m;
    m.formClass = S("TFACF019");
    m.caption = S("Tabela de Posição Pautal");
    m.dataset = S("DTTABELAS.PPAUTAL");
    m.keyColumn = S("CODIGO");
    m.keyEdit = S("Edit_PPautal");
    m.keyCaption = S("Pos.Pautal : ");
    // The tariff position is an 18-character text kept in CODIGO, typed into Edit_PPautal.
    m.keyLength = 18;
    m.duplicateMessage = S("CÓDIGO JÁ FOI ABERTO ... <ENTER>");
    m.rightsProgram = S("Posicoes Pautais");
    m.keyDisabledOnGridExit = true;
    m.keyEnabledOnReturn = true;
    m.focusAfterGridExit = S("Edit_Design");
    m.focusAfterNewKey = StayForEnter;
    FieldDescription designation = field("Edit_Design", "DESIGN", "Designação : ");
    designation.rule = FieldRule::notEmpty(S("Insira a Designação !!!"));
    FieldDescription netMass = field("Edit_ML", "MLIQUIDA", "Massa Liquida : ");
    // This is a one-letter S/N flag. It is the last field and is marked savesRow.
    netMass.suffix = S("( S/N )");
    netMass.rule = FieldRule::oneOf({S("S"), S("N")}, yesOrNoMessage());
    netMass.rule.quietExit = true;
    netMass.savesRow = true;
    m.fields = {designation, netMass};
    m.grid = {{S("CODIGO"), S("Código"), 0}, {S("DESIGN"), S("Designação"), 0}, {S("MLIQUIDA"), S("M.L."), 0}};
    // The report prints only the code and the designation; the M.L. flag appears only in the grid.
    m.report = {S("TFACFPR019"),
                S("Tabela de Posicões Pautais"),
                S("Tabela de Posicões Pautais"),
                {reportColumn("P.Pautal", "CODIGO", 40), reportColumn("Designação", "DESIGN", 90)}};
    return m;
}

TableDescription currencies()
{
    TableDescription m;
    m.formClass = S("TFACF009");
    m.caption = S("Tabela de Moedas");
    m.dataset = S("DTTABELAS.MOEDAS");
    // A currency is keyed by its name, DESCRI, at most three characters. workingYearKey marks the
    // key as tied to the working year.
    m.keyColumn = S("DESCRI");
    m.keyEdit = S("Edit_Moeda");
    m.keyCaption = S("Moeda : ");
    m.keyLength = 3;
    m.workingYearKey = true;
    m.duplicateMessage = S("MOEDA JÁ FOI ABERTA ... <ENTER>");
    m.rightsProgram = S("Moedas");
    m.applyOnReturn = ApplyOnReturn::UnlessSkipped;
    m.focusAfterGridExit = S("Edit_CambEuro");
    m.focusAfterNewKey = StayForEnter;
    m.keyEnabledOnReturn = true;
    // The only field is the euro value, which the grid shows as an exchange rate.
    m.fields = {field("Edit_CambEuro", "CAMBEURO", "Valor Euro : ")};
    m.grid = {{S("DESCRI"), S("Moeda"), 0}, {S("CAMBEURO"), S("Taxa Conversão"), 0, Figure::ExchangeRate}};
    m.report = {S("TFACFPR009"),
                S("Tabela de Moedas"),
                S("Tabela de Moedas"),
                {reportColumn("Moeda", "DESCRI", 20), ListColumn{S("Valor Euro"), S("CAMBEURO"), 30, Qt::AlignRight}}};
    return m;
}

TableDescription vatCodes()
{
    TableDescription m;
    m.formClass = S("TFACF003");
    // Opens in VatTableForm and reads DTTABELAS.IVACOMPRAS as a lookup dataset.
    m.form = kv::tableforms::formOf<VatTableForm>();
    m.caption = S("Tabela do IVA");
    m.dataset = S("DTTABELAS.IVA");
    m.lookupDatasets = {S("DTTABELAS.IVACOMPRAS")};
    m.keyColumn = S("CODIGO");
    m.keyEdit = S("Edit_Codigo");
    m.keyCaption = S("Código : ");
    m.numericKey = true;
    m.proposeKey = true;
    m.high = 999;
    m.rangeMessage = S("Digite de [1...999]");
    m.duplicateMessage = S("CÓDIGO DE IVA JÁ EXISTE ... <ENTER>");
    m.rightsProgram = S("I.V.A.");
    m.rights = kv::shell::RightsVariant::R3;
    m.workingYearMessage = S("PARAMETROS GERAIS INEXISTENTES");
    // The working-year check and its message apply here as for countries and families.
    m.workingYearFound = workingYearFound;
    m.keyDisabledOnGridExit = true;
    m.keyEnabledOnReturn = true;
    m.focusAfterGridExit = S("Edit_PrcIva");
    m.focusAfterNewKey = S("Edit_PrcIva");
    // Built member by member instead of with field(); the result equals field() followed by the
    // rule, the insert right and width 8.
    FieldDescription rate;
    rate.name = S("Edit_PrcIva");
    rate.column = S("PRCIVA");
    rate.caption = S("Taxa do I.V.A. : ");
    rate.rule = kv::text::FieldRule::notEmpty(S("Taxo do IVA Inválida ..."));
    rate.needsInsertRight = true;
    rate.width = 8;
    m.fields = {rate};
    // Only PRCIVA is a described field. The grid also shows CODIVA, CODIVA_MC, CODIVA_OU and the
    // two account columns, which no field in this description edits.
    m.grid = {{S("CODIGO"), S("Código"), 0},
              {S("PRCIVA"), S("Taxa"), 8, Figure::Percentage},
              {S("CODIVA"), S("Nac"), 4},
              {S("CODIVA_MC"), S("Com"), 4},
              {S("CODIVA_OU"), S("Out"), 4},
              {S("CONTAVENDAS"), S("Conta IVA Vendas"), 0},
              {S("CONTADEVOLUC"), S("Conta IVA Devoluc"), 0}};
    m.report = {S("TFACFPR003"),
                S("Tabela do I.V.A."),
                S("Tabela do I.V.A."),
                {{S("Código"), S("CODIGO"), 20, Qt::AlignRight}, {S("Taxa"), S("PRCIVA"), 30, Qt::AlignRight}}};
    // The list holds only the code and the rate, both right-aligned.
    return m;
}

TableDescription countries()
{
    TableDescription m;
    m.formClass = S("TFACF005");
    // Opens in CountryTableForm; PAIS is a text key with no length or range set here.
    m.form = kv::tableforms::formOf<CountryTableForm>();
    m.dataset = S("DTTABELAS.PAISES");
    m.keyColumn = S("PAIS");
    m.keyEdit = S("Edit_Pais");
    m.keyCaption = S("País : ");
    m.duplicateMessage = S("País já foi Aberto ...");
    m.rightsProgram = S("Paises");
    m.workingYearMessage = S("PARAMETROS GERAIS INEXISTENTES");
    m.workingYearFound = workingYearFound;
    m.keyDisabledOnGridExit = true;
    m.keyEnabledOnReturn = true;
    m.focusAfterGridExit = StayForEnter;
    // A new key moves on to the abbreviation, while leaving the grid keeps the focus for Enter.
    m.focusAfterNewKey = S("Edit_Sigla");
    // The first root of each group opens with a new customer or supplier; the others on request.
    for (const char* group : {"CLIOPEN", "FRNOPEN", "FRNOPENI", "FRNOPENA", "FRNOPENO"})
        for (int row = 1; row <= 5; ++row)
            m.newRowDefaults.emplace_back(S(group) + QString::number(row), row == 1 ? S("S") : S("N"));
    const QString identification = S("Identificação");
    FieldDescription abbreviation = field("Edit_Sigla", "SIGLA", "Sigla :");
    abbreviation.page = identification;
    FieldDescription dialling = field("Edit_Indicativo", "TELCODPAIS", "Indicativo (TEL) :");
    dialling.page = identification;
    FieldDescription market = field("Edit_Mercado", "MERCADO", "Mercado : ");
    market.page = identification;
    market.upperCase = true;
    // Only N, E or O is accepted; the help panel lists one line for each of those letters.
    market.rule = FieldRule::oneOf({S("N"), S("E"), S("O")}, S("DIGITE [N];[E];[O]"));
    market.helpPanel = S("PanelMercado");
    market.helpLines = {S("(N) - Nacional"), S("(E) - Comunidade Europeia"), S("(O) - Outros Paises")};
    m.fields = {abbreviation, dialling, market};
    m.pagesName = S("TabControl");
    m.grid = {{S("PAIS"), S("Páis"), 0},
              {S("SIGLA"), S("Sigla"), 5},
              {S("TELCODPAIS"), S("Indic.País"), 8},
              {S("MERCADO"), S("Mercado"), 7}};
    m.report = {S("TFACFPR005"),
                S("Tabela de Países"),
                S("Paises"),
                {reportColumn("País", "PAIS", 50), reportColumn("Sigla", "SIGLA", 20),
                 reportColumn("Indicativo (Tel.)", "TELCODPAIS", 30, Qt::AlignHCenter),
                 reportColumn("Mercado", "MERCADO", 20, Qt::AlignHCenter)}};
    return m;
}

TableDescription families()
{
    TableDescription m;
    m.formClass = S("TFACF011");
    // Opens in FamilyTableForm. No fields are described here, and the grid shows only FAMILIA.
    m.form = kv::tableforms::formOf<FamilyTableForm>();
    m.caption = S("Tabela de Famílias de Artigos");
    m.dataset = S("DTTABELAS.FAMILIAS");
    m.keyColumn = S("FAMILIA");
    m.keyEdit = S("Edit_Familia");
    m.keyCaption = S("Família : ");
    m.duplicateMessage = S("FAMÍLIA JÁ FOI ABERTA ... <ENTER>");
    m.rightsProgram = S("Familias de Artigos");
    m.workingYearMessage = S("Parâmetros Gerais Inexistentes ...");
    m.workingYearFound = workingYearFound;
    m.keyDisabledOnGridExit = true;
    m.keyEnabledOnReturn = true;
    m.focusAfterGridExit = StayForEnter;
    m.focusAfterNewKey = StayForEnter;
    m.grid = {{S("FAMILIA"), S("Familia"), 0}};
    // This is the only member here whose report passes a fourth part,
    // FamilyListReport::registerList; the columns that come before it carry titles only.
    m.report = {S("TFACFPR011"),
                S("Tabela de Famílias de Artigos"),
                S("Tabela de Familia de Artigos"),
                // Titles only: the families' list lays its lines out itself.
                {reportColumn("Família", "", 38), reportColumn("C/Custo", "", 16), reportColumn("T.A.", "", 14),
                 reportColumn("Mercado Nacional", "", 40), reportColumn("Mercado Intracom.", "", 40),
                 reportColumn("Outros Mercados", "", 40)},
                FamilyListReport::registerList};
    return m;
}

TableDescription commissionRates()
{
    // Codes run up to 999. The key caption is reset to the same text as numbered's, plus a
    // trailing space.
    TableDescription m = numbered("TFACF004", "COMISSOES", 999, "DIGITE DE [1] a [999]",
                                  "CÓDIGO DE COMISSÃO JÁ EXISTE ... <ENTER>", "Comissoes");
    m.caption = S("Tabela de Comissões");
    m.keyCaption = S("Código : ");
    m.keyDisabledOnGridExit = true;
    m.keyDisabledOnlyWhenCodeNotZero = true;
    m.keyEnabledOnReturn = true;
    // Commission rates are the only member here that sets editNeedsInsertRight.
    m.editNeedsInsertRight = true;
    m.focusAfterGridExit = S("Edit_PrcCom");
    m.focusAfterNewKey = S("Edit_PrcCom");
    FieldDescription rate = field("Edit_PrcCom", "PRCCOM", "% Comissão : ");
    rate.rule = FieldRule::notEmpty(S("% COMISSÃO INVÁLIDA INVÁLIDA ..."));
    rate.needsInsertRight = true;
    rate.width = 9;
    m.fields = {rate};
    m.grid = {{S("CODIGO"), S("Código"), 0}, {S("PRCCOM"), S("(%) Comiss."), 0, Figure::Percentage}};
    m.report = {S("TFACFPR004"),
                S("Tabela de Comissoes"),
                S("Comissões"),
                {reportColumn("Código", "CODIGO", 20, Qt::AlignHCenter),
                 reportColumn("COMISSÃO", "PRCCOM", 30, Qt::AlignRight)}};
    return m;
}

// A code of another table typed or chosen with the Insert key, its side
// door beside it and what the code names after them.
FieldDescription codeField(const char* name, const char* column, const char* caption, const char* dataset,
                           const char* listColumn, std::vector<std::pair<QString, QString>> list,
                           std::vector<int> widths, const char* sideDoor, const char* form, const char* program,
                           const char* companion, int companionWidth)
{
    // Unlike lookupField, the lookup uses listColumn instead of the field's column and has an
    // empty title. listColumns pairs each dataset column with its heading, and listWidths gives
    // their widths in the same order; for example, the commission code lists CODIGO at 5 and
    // PRCCOM at 9.
    FieldDescription f = field(name, column, caption);
    f.lookup = LookupSpec{S(dataset), S(listColumn), {}, S(sideDoor), S(form), S(program)};
    // lookup was assigned on the line above, so the arrow reaches that LookupSpec.
    f.lookup->byInsertKey = true;
    f.lookup->listColumns = std::move(list);
    f.lookup->listWidths = std::move(widths);
    f.hint = S("Tecla <Insert>, Procurar");
    f.companion = S(companion);
    f.companionWidth = companionWidth;
    return f;
}

TableDescription salesmen()
{
    TableDescription m;
    m.formClass = S("TFACF030");
    // Opens in SalesmanTableForm. Salesmen are the only member here that sets a rights chapter,
    // "Ficheiros Base".
    m.form = kv::tableforms::formOf<SalesmanTableForm>();
    m.caption = S("Ficheiro de Vendedores");
    m.dataset = S("DTFILES.VENDEDORES");
    m.lookupDatasets = {S("DTTABELAS.COMISSOES"), S("DTTABELAS.CODPOSTAL")};
    m.keyColumn = S("CODIGO");
    m.keyEdit = S("Edit_Codigo");
    m.keyCaption = S("Código :");
    m.numericKey = true;
    m.high = 99999;
    m.rangeMessage = S("Digite de [1] a [99999]");
    m.duplicateMessage = S("Vendedor já foi aberto ... <ENTER>");
    m.rightsProgram = S("Vendedores");
    m.rightsChapter = S("Ficheiros Base");
    m.keyAlwaysEnabled = true;
    m.applyOnReturn = ApplyOnReturn::UnlessSkipped;
    m.deletionKeepsFocus = true;
    m.focusAfterGridExit = S("Edit_Nome");
    m.focusAfterNewKey = S("Edit_Nome");
    // Both defaults are "N", a value the flag rule below accepts.
    m.newRowDefaults = {{S("CHEFE"), S("N")}, {S("REDCOMISSAO"), S("N")}};
    // Each flag is an upper-case S/N field with a "( S/N )" suffix and a quiet-exit oneOf rule.
    auto flag = [](const char* name, const char* column, const char* caption) {
        FieldDescription f = field(name, column, caption);
        f.upperCase = true;
        f.suffix = S("( S/N )");
        f.rule = FieldRule::oneOf({S("S"), S("N")}, yesOrNoMessage());
        f.rule.quietExit = true;
        return f;
    };
    auto beside = [](FieldDescription f) {
        f.besidePrevious = true;
        return f;
    };
    auto right = [](FieldDescription f) {
        // Column 1 places the field in the form's second column; every phone, mail and scale field
        // below uses it.
        f.formColumn = 1;
        return f;
    };
    // The side door opens TFACF004 under "Comissoes", which are the commission rates member's
    // class and rights program. Edit_PrcCom beside it is 7 wide, with a "%" suffix.
    FieldDescription rateCode = codeField("Edit_Comissao", "COMISSAO", "% Comissão :", "DTTABELAS.COMISSOES", "CODIGO",
                                          {{S("CODIGO"), S("CÓDIGO")}, {S("PRCCOM"), S("% COMISSÃO")}}, {5, 9},
                                          "BotComissao", "TFACF004", "Comissoes", "Edit_PrcCom", 7);
    rateCode.companionSuffix = S("%");
    m.fields = {field("Edit_Nome", "NOME", "Nome :"),
                field("Edit_Morada1", "MORADA1", "Morada 1 :"),
                field("Edit_Morada2", "MORADA2", "Morada 2 :"),
                codeField("Edit_CodPostal", "CODPOSTAL", "Código Postal :", "DTTABELAS.CODPOSTAL", "CODPOSTAL",
                          {{S("CODPOSTAL"), S("COD.POSTAL")}, {S("LOCALIDADE"), S("LOCALIDADE")}}, {7, 30},
                          "BotCodPostal", "TFACF008", "Codigos Postais", "Edit_Localidade", 24),
                field("Edit_SiglaNif", "SIGLANIF", "N.I.F. :"),
                beside(field("Edit_Nif", "NIF", "")),
                field("Edit_Contacto", "CONTACTO", "Contacto :"),
                flag("Edit_Chefe", "CHEFE", "Chefe de Vendas ?"),
                field("Edit_ChefeNro", "CHEFENRO", "Nº Chefe Vendas :"),
                rateCode,
                flag("Edit_RedComissao", "REDCOMISSAO", "Red.Comissão :"),
                field("Edit_RedComFixa", "REDCOMFIXA", "% Red.Comissão :"),
                right(field("Edit_TelCodZona", "TELCODZONA", "Zona (TEL) :")),
                right(field("Edit_Telefone", "TELEFONE", "Telefone - 1 :")),
                right(field("Edit_Telefone2", "TELEFONE2", "Telefone - 2 :")),
                right(field("Edit_RedeMovel", "REDEMOVEL", "Telemóvel :")),
                beside(right(field("Edit_TeleMovel", "TELEMOVEL", ""))),
                right(field("Edit_Bip", "BIP", "Bip :")),
                right(field("Edit_Fax", "FAX", "Fax :")),
                right(field("Edit_Email", "EMAIL", "EMail :"))};
    // Adds five rows, each a sales bound with its commission rate. For example, scale 3 gives
    // Edit_EscVendas3 on ESCVENDAS3, captioned "3º Escalão :", with Edit_EscComissao3 on
    // ESCCOMISSAO3 beside it. Only scale 1 carries the heading.
    for (int scale = 1; scale <= 5; ++scale) {
        // Starts from an empty field because the name, column and caption all carry the scale
        // number and are set just below.
        FieldDescription sales = right(field("", "", ""));
        sales.name = QStringLiteral("Edit_EscVendas%1").arg(scale);
        sales.column = QStringLiteral("ESCVENDAS%1").arg(scale);
        sales.caption = QStringLiteral("%1º Escalão :").arg(scale);
        sales.width = 12;
        if (scale == 1)
            sales.heading = S("Escalões de Vendas ( € e %)");
        // The commission has no caption; it sits beside its sales bound in the right column, 6
        // wide with a "%" suffix.
        FieldDescription commission = beside(right(field("", "", "")));
        commission.name = QStringLiteral("Edit_EscComissao%1").arg(scale);
        commission.column = QStringLiteral("ESCCOMISSAO%1").arg(scale);
        commission.width = 6;
        commission.suffix = S("%");
        m.fields.push_back(sales);
        m.fields.push_back(commission);
    }
    m.grid = {{S("CODIGO"), S("Vend.Nº"), 0},
              {S("NOME"), S("Nome do vendedor"), 0},
              {S("CHEFE"), S("Chefe ?"), 0},
              {S("CHEFENRO"), S("Chefe Nº"), 0},
              {S("TELEFONE"), S("Telefone - 1"), 0}};
    return m;
}

} // namespace

const std::vector<TableDescription>& commercialTableMembers()
{
    // The list is built once, on the first call, in this order, and every call returns the same
    // vector, so forms and reports are registered from the same descriptions.
    static const std::vector<TableDescription> members{
        postalCodes(),         regions(),         provinces(),      zones(),           paymentConditions(),
        transportConditions(), shippingMethods(), goodsDiscounts(), businessSectors(), compositions(),
        tariffPositions(),     currencies(),      vatCodes(),       countries(),       families(),
        commissionRates(),     salesmen()};
    return members;
}

} // namespace kv::commercial
