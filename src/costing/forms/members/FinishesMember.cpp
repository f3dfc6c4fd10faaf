/*
 * Describes two costing tables, finishes (ACABAMENTO) and cutting operations (OPERCORTE). Both use
 * unitField for a U-or-M unit with its help panel. In finishes the unit is tied to the fixed cost:
 * the fixed cost's exit enables or disables the unit and empties UNIDADE, rowShown sets the unit
 * from the row shown, and beforeSave refuses an edited row whose fixed cost and unit
 * finishUnitAccepted rejects. Cutting operations has no such tie.
 */
#include "costing/core/CodeMeanings.h"
#include "shell/tableforms/DescribedTableForm.h"
#include "costing/forms/members/MemberDescriptions.h"
#include "costing/forms/members/MemberParts.h"

#include "platform/db/DbError.h"
#include "platform/db/StoredValue.h"
#include "platform/ui/MessageService.h"
#include "platform/report/RowSource.h"

namespace kv::costing {

namespace {

const QString UnitField = QStringLiteral("Edit_Unidade");
// This one message serves two purposes: it is the unit rule's message in finishes, and the error
// shown when a save is refused.
const QString FinishUnitMessage = QStringLiteral("INSIRA A UNIDADE PARA CÁLCULO DE CUSTO");

// The unit a cost is given in, with its help panel.
FieldDescription unitField(const QString& message, const QStringList& helpLines)
{
    // The rule accepts only U or M and shows `message` for anything else.
    FieldDescription unit = editField(UnitField, QStringLiteral("UNIDADE"), QStringLiteral("Unidade : "),
                                      FieldRule::oneOf({QStringLiteral("U"), QStringLiteral("M")}, message));
    unit.helpPanel = QStringLiteral("Panel_Unidade");
    unit.helpLines = helpLines;
    return unit;
}

} // namespace

TableDescription finishesMember()
{
    const QString table = QStringLiteral("ACABAMENTO");
    TableDescription m = costingTable(QStringLiteral("TORCF007"), QStringLiteral("Tabela de Acabamentos"), table,
                                      QStringLiteral("Acabamentos"));

    // Only a fixed cost has a unit: without one the unit is emptied and
    // cannot be typed.
    FieldDescription fixedCost =
        editField(QStringLiteral("Edit_CustoFixo"), QStringLiteral("CUSTOFIXO"), QStringLiteral("Custo Fixo : "));
    fixedCost.onExit = [](DescribedTableForm& form) {
        QWidget* unit = form.control(UnitField);
        const bool hasCost = !fieldText(form, QStringLiteral("Edit_CustoFixo")).isEmpty();
        // The state is read before the change, so focus jumps to the unit only when it has just
        // been unlocked, and never during the check before a save.
        const bool wasEnabled = unit->isEnabled();
        unit->setEnabled(hasCost);
        if (hasCost) {
            // A cost just given asks for its unit next.
            if (!wasEnabled && !form.checkingBeforeSave())
                form.moveFocus(UnitField);
            return true;
        }
        // Writing to the row can throw DbError. The error text is shown through refuse and the
        // exit fails.
        try {
            // A unit already empty is left as it is: passing the field with
            // nothing typed changes nothing of the row.
            if (!kv::db::sameStored(form.table().value(QStringLiteral("UNIDADE")), QVariant()))
                form.table().setValue(QStringLiteral("UNIDADE"), QVariant());
        } catch (const kv::db::DbError& error) {
            form.refuse(error.text());
            return false;
        }
        return true;
    };
    FieldDescription costType =
        editField(QStringLiteral("Edit_TipoCusto"), QStringLiteral("TIPOCUSTO"), QStringLiteral("Tipo de Custo : "),
                  FieldRule::oneOf(codesOf(finishCostTypes()), QStringLiteral("Tipo de Custo Inválido Inválido !!!")));
    costType.helpPanel = QStringLiteral("Panel_TipoCusto");
    costType.helpLines = {QStringLiteral("(1) - Mão de Obra"), QStringLiteral("(2) - Embalagem")};

    m.fields = {
        designationField(), fixedCost,
        unitField(FinishUnitMessage, {QStringLiteral("(U) - Unidades"), QStringLiteral("(M) - Milhares")}),
        editField(QStringLiteral("Edit_Perc"), QStringLiteral("PERC"), QStringLiteral("( % ) Incid.Orçamento : ")),
        costType};
    m.focusAfterGridExit = QStringLiteral("Edit_Designacao");
    // The unit field follows the fixed cost of the row shown, so that a row
    // with a fixed cost never finds its unit locked by the row before.
    m.hooks.rowShown = [](DescribedTableForm& form) {
        const bool hasRow = form.table().isOpen() && !form.table().isEmpty();
        // With no row (an empty or closed table), the unit stays enabled. Otherwise it is enabled
        // exactly when the stored CUSTOFIXO is not null; for example, a row with a null fixed cost
        // shows its unit locked.
        form.control(UnitField)->setEnabled(!hasRow || !form.table().value(QStringLiteral("CUSTOFIXO")).isNull());
    };

    // A fixed cost reached the grid without passing the unit field (a click
    // past it): the row would be costed without knowing per what.
    m.hooks.beforeSave = [](DescribedTableForm& form) {
        // In Browse state nothing is being edited, so the save passes. Otherwise
        // finishUnitAccepted judges the texts of the two edits.
        if (form.table().state() == kv::db::DatasetState::Browse
            || finishUnitAccepted(fieldText(form, QStringLiteral("Edit_CustoFixo")), fieldText(form, UnitField)))
            return true;
        // The unit is enabled before focus is moved, so the focus can land in it.
        form.control(UnitField)->setEnabled(true);
        kv::ui::messages().beep();
        kv::ui::messages().error(FinishUnitMessage);
        form.moveFocus(UnitField);
        return false;
    };

    m.grid = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 6},
              {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40},
              {QStringLiteral("CUSTOFIXO"), QStringLiteral("Custo Fixo"), 12, Figure::Money},
              {QStringLiteral("PERC"), QStringLiteral("( % ) Incid."), 10, Figure::Percentage},
              {QStringLiteral("TIPOCUSTO"), QStringLiteral("Tipo Custo"), 10}};

    printOrderOnly(m, QStringLiteral("007"), table,
                   {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 15, Qt::AlignRight},
                    {QStringLiteral("Designação do artigo"), QStringLiteral("DESIGNACAO"), 80},
                    ListColumn{QStringLiteral("Custo Fixo"), QStringLiteral("CUSTOFIXO"), 30, Qt::AlignRight},
                    {QStringLiteral("(%) Incid.Orçam."), QStringLiteral("PERC"), 30, Qt::AlignRight},
                    {QStringLiteral("Tipo de Custo"), {}, 35, Qt::AlignLeft, [](const kv::report::RowView& row) {
                         return meaningOf(finishCostTypes(), row.value(QStringLiteral("TIPOCUSTO")).toString());
                     }}});
    return m;
}

// Unlike finishes, the unit here has no tie to the cost, and the maker tag is not shown when the
// form opens.
TableDescription cuttingOperationsMember()
{
    const QString table = QStringLiteral("OPERCORTE");
    TableDescription m = costingTable(QStringLiteral("TORCF008"), QStringLiteral("Tabela de Operações de Corte"), table,
                                      QStringLiteral("Operacoes de Corte"));
    m.fields = {
        designationField(),
        editField(QStringLiteral("Edit_CustoPPlano"), QStringLiteral("CUSTOPPLANO"), QStringLiteral("Custo : ")),
        unitField(QStringLiteral("INSIRA A UNIDADE DE CUSTO - (U) - (M) !!"),
                  {QStringLiteral("(U) - P/Plano"), QStringLiteral("(M) - P/Mil Planos")})};
    m.focusAfterGridExit = QStringLiteral("Edit_Designacao");
    m.makerTagOnOpen = false;

    m.grid = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 6},
              {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40},
              {QStringLiteral("CUSTOPPLANO"), QStringLiteral("Custo "), 12, Figure::Money},
              {QStringLiteral("UNIDADE"), QStringLiteral("Un."), 3}};

    // The last column has an empty heading, so the unit prints beside the cost.
    printOrderOnly(m, QStringLiteral("008"), table,
                   {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 15, Qt::AlignRight},
                    {QStringLiteral("Designação do artigo"), QStringLiteral("DESIGNACAO"), 80},
                    ListColumn{QStringLiteral("Custo "), QStringLiteral("CUSTOPPLANO"), 30, Qt::AlignRight},
                    {QString(), QStringLiteral("UNIDADE"), 10}});
    return m;
}

} // namespace kv::costing
