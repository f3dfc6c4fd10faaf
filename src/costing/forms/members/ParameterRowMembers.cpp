/*
 * Builds the table descriptions of two costing forms, fixed costs and subcontracts, on top of
 * costingTable. Both go through parameterRowMember, which names the form "TORCF" plus a
 * three-digit number and installs a beforeOpen hook that refuses to open the form until the
 * general costing parameters are defined. Each member function fills in fields, grid columns and
 * printed-list columns on the description and returns it by value. The hooks, field rules and
 * onExit lambdas stored in the description run later, when the form is used.
 */
#include "costing/forms/members/ParameterRowMembers.h"

#include "shell/tableforms/DescribedTableForm.h"
#include "costing/forms/members/MemberParts.h"

#include "costing/core/CostTableChecks.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

namespace kv::costing {

namespace {

// The beforeOpen hook shared by both forms reads the ORCPARGER dataset through
// generalParametersDefined. When the guarded call does not complete, the hook returns false
// without a message of its own. When it completes but the parameters are not defined, the user
// gets parametersUndefinedMessage before the hook returns false.
bool parametersDefined(DescribedTableForm& form)
{
    bool defined = false;
    const bool done = kv::ui::guarded(
        [&] { defined = generalParametersDefined(form.context().dataset(QStringLiteral("ZURIVAVEZA.ORCPARGER"))); });
    if (!done)
        return false;
    if (!defined)
        kv::ui::messages().fail(parametersUndefinedMessage());
    return defined;
}

// Builds the shared part of both descriptions. For example, number "012" gives the form class
// "TORCF012". Leaving the grid puts the focus on the designation edit, and every form built here
// gets the parameters check as its beforeOpen hook.
TableDescription parameterRowMember(const QString& number, const QString& caption, const QString& table,
                                    const QString& rightsProgram)
{
    TableDescription m = costingTable(QStringLiteral("TORCF") + number, caption, table, rightsProgram);
    m.focusAfterGridExit = QStringLiteral("Edit_Designacao");
    m.hooks.beforeOpen = parametersDefined;
    return m;
}

// Turns the Latin-1 control and column names into QStrings. When the caller passes no rule, the
// field gets a default-constructed FieldRule.
FieldDescription field(const char* name, const char* column, const QString& caption, FieldRule rule = {})
{
    return editField(QString::fromLatin1(name), QString::fromLatin1(column), caption, std::move(rule));
}

} // namespace

// Fixed costs. The order of m.fields matters, because the loop below selects the page fields by
// index.
TableDescription fixedCostsMember()
{
    const QString table = QStringLiteral("CUSTFIXOS");
    TableDescription m = parameterRowMember(QStringLiteral("012"), QStringLiteral("Tabela de Custos Fixos"), table,
                                            QStringLiteral("Custos Fixos"));
    // One rule, built once, serves every cost class flag that is restricted to the yes/no values.
    const FieldRule flag = FieldRule::oneOf(yesNo(), fixedCostFlagMessage());
    // Stored in LUCROBRUTO, despite the caption, and placed at index 3 so that the page loop below
    // leaves it on the main part of the form.
    FieldDescription repeats = field("DBEdit1", "LUCROBRUTO", QStringLiteral("Excluido em Repetições ? : "));
    repeats.labelLightsUp = false;
    m.fields = {designationField(),
                field("Edit_CustoFixo", "PRECO", QStringLiteral("Preço : ")),
                field("Edit_ServTerc", "SERVTERC", QStringLiteral("Serv.Terceiros? : "), flag),
                repeats,
                field("Edit_MatPrima", "MATPRIMA", QStringLiteral("Matérias Primas : "), flag),
                field("Edit_Embalagem", "EMBALAGEM", QStringLiteral("Embalagem : "), flag),
                field("Edit_MaoObra", "MAOOBRA", QStringLiteral("Mão de Obra : "), flag),
                field("Edit_ProdSubsid", "PRODSUBSID", QStringLiteral("Mat.Subsidiárias : "), flag)};
    // The cost class flags stand in their own frame after the grid: Enter on
    // "Excluido em Repetições ?" saves the row, the flags are reached with the mouse.
    for (std::size_t i = 4; i < m.fields.size(); ++i) {
        // Indices 4 to 7 are MATPRIMA, EMBALAGEM, MAOOBRA and PRODSUBSID. SERVTERC at index 2 and
        // the repeats field at index 3 are not moved to this page. Inserting a field earlier in
        // the list would shift which fields land here.
        m.fields[i].page = QStringLiteral("Grupo de Custo");
        m.fields[i].afterGrid = true;
    }
    // Each grid entry gives a column, its caption, its width and, for PRECO, the Money figure
    // format.
    m.grid = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 6},
              {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40},
              {QStringLiteral("PRECO"), QStringLiteral("Preço"), 12, Figure::Money}};
    // The printed list offers only its order choice for form "012". Its entries give caption,
    // column, width and alignment, with the yes/no flags centred.
    printOrderOnly(m, QStringLiteral("012"), table,
                   {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 13, Qt::AlignRight},
                    {QStringLiteral("Designação do artigo"), QStringLiteral("DESIGNACAO"), 56},
                    ListColumn{QStringLiteral("Preco"), QStringLiteral("PRECO"), 22, Qt::AlignRight},
                    {QStringLiteral("Serv.Terc."), QStringLiteral("SERVTERC"), 15, Qt::AlignHCenter},
                    {QStringLiteral("Mát.Prima"), QStringLiteral("MATPRIMA"), 15, Qt::AlignHCenter},
                    {QStringLiteral("Embalagem"), QStringLiteral("EMBALAGEM"), 17, Qt::AlignHCenter},
                    {QStringLiteral("Mão Obra"), QStringLiteral("MAOOBRA"), 14, Qt::AlignHCenter},
                    {QStringLiteral("Prod.Subsid."), QStringLiteral("PRODSUBSID"), 20, Qt::AlignHCenter},
                    {QStringLiteral("Exc.Repetições "), QStringLiteral("LUCROBRUTO"), 24, Qt::AlignHCenter}});
    return m;
}

// Subcontracts. Unlike fixed costs, the dataset name differs from the table name, so it is set
// explicitly after parameterRowMember.
TableDescription subcontractsMember()
{
    const QString table = QStringLiteral("SUBCONTRATO");
    TableDescription m = parameterRowMember(QStringLiteral("016"), QStringLiteral("Tabela de Subcontratos"), table,
                                            QStringLiteral("Subcontratos"));
    // The data module names its dataset SUBCONT, not after the table.
    m.dataset = QStringLiteral("ZURIVAVEZA.SUBCONT");
    // Accepts only the yes/no values. The "( S/N )" suffix and the unlit label are set on the copy
    // before it goes into m.fields.
    FieldDescription accessory = field("Edit_Acessorio", "ACESSORIO", QStringLiteral("Acessório ? :"),
                                       FieldRule::oneOf(yesNo(), accessoryFlagMessage()));
    accessory.suffix = QStringLiteral("( S/N )");
    accessory.labelLightsUp = false;
    // Consumption in grams per square metre. It has no rule of its own and is checked only
    // together with the unit, when the unit field is left.
    FieldDescription grams = field("Edit_GrsM2", "GRS_M2", QStringLiteral("Consumo p/ M2 : "));
    grams.suffix = QStringLiteral("( Grs )");
    grams.labelLightsUp = false;
    // The help panel lists the unit codes the user may type. The actual check of the typed unit
    // happens in onExit.
    FieldDescription unit = field("Edit_UndCalc", "UNIDADE", QStringLiteral("Un.Cálculo : "));
    unit.helpPanel = QStringLiteral("Panel_UndCalc");
    unit.helpLines = {QStringLiteral("Unidade de Cálculo"), QStringLiteral("UN - Custo Fixo"),
                      QStringLiteral("UND - P/ Embalagem"), QStringLiteral("MIL - P/ Milheiro"),
                      QStringLiteral("M2 - P/ m2"),         QStringLiteral("KG - P/ Kg")};
    // The unit's messages come without a beep; "KG" sends the user back to
    // the consumption, which comes before the unit.
    unit.onExit = [](DescribedTableForm& form) {
        // Judges the unit against the consumption text read from the form at exit time. A unit
        // that needs a consumption when GRS_M2 is empty yields NoConsumption. Every verdict other
        // than Accepted returns false.
        const UnitVerdict verdict = checkSubcontractUnit(fieldText(form, QStringLiteral("Edit_UndCalc")),
                                                         fieldText(form, QStringLiteral("Edit_GrsM2")));
        if (verdict == UnitVerdict::Accepted)
            return true;
        form.refuse(unitVerdictMessage(verdict), false);
        if (verdict == UnitVerdict::NoConsumption)
            form.moveFocus(QStringLiteral("Edit_GrsM2"));
        return false;
    };
    // The consumption comes before the unit in this list, which is what lets the unit's exit send
    // the user back to it.
    m.fields = {designationField(), accessory, field("Edit_CustoFixo", "PRECO", QStringLiteral("Preço : ")), grams,
                unit};
    // The code column here is 8 wide, against 6 on fixed costs. The designation and price columns
    // match those of fixed costs.
    m.grid = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 8},
              {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40},
              {QStringLiteral("PRECO"), QStringLiteral("Preço"), 12, Figure::Money}};
    printOrderOnly(m, QStringLiteral("016"), table,
                   {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 15, Qt::AlignRight},
                    {QStringLiteral("Designação do artigo"), QStringLiteral("DESIGNACAO"), 75},
                    ListColumn{QStringLiteral("Preco"), QStringLiteral("PRECO"), 25, Qt::AlignRight},
                    {QStringLiteral("Un"), QStringLiteral("UNIDADE"), 12, Qt::AlignHCenter},
                    {QStringLiteral("Consumo Grs/M2"), QStringLiteral("GRS_M2"), 28, Qt::AlignRight},
                    {QStringLiteral("Acessório"), QStringLiteral("ACESSORIO"), 20, Qt::AlignHCenter}});
    return m;
}

} // namespace kv::costing
