#include "costing/forms/CodeTableDescription.h"

#include "costing/forms/ArticleLink.h"
#include "costing/forms/CodeKeyEntry.h"
#include "costing/forms/CostingRights.h"
#include "costing/forms/ListPrintDialog.h"
#include "shell/tableforms/DescribedTableForm.h"

#include "platform/ui/Guarded.h"
#include "platform/text/NumberText.h"

namespace kv::costing {

using kv::tableforms::TableDescription;

namespace {

std::function<QString(const QVariant&)> gridFormat(ValueFormat format)
{
    if (format != ValueFormat::Money)
        return {};
    return [](const QVariant& value) { return value.isNull() ? QString() : kv::text::money(value.toDouble(), 2); };
}

// The list print dialog over the table's shared dataset, whose statement it
// rewrites: the table is read again in the form's order once it has closed.
void printList(const CodeTableDescription& member, DescribedTableForm& form)
{
    if (!member.print)
        return;
    kv::shell::FormContext& environment = form.environment();
    form.showMakerTag();
    {
        CodeListInputs handOver;
        if (member.print->handOver)
            member.print->handOver(form, handOver);
        ListPrintDialog dialog(member, environment, handOver, &form);
        dialog.setMakerTag(environment.state().WMarca);
        dialog.exec();
    }
    kv::ui::guarded([&] {
        form.table().close();
        form.table().setSql(form.member().statement);
        form.table().open();
    });
}

} // namespace

TableDescription CodeTableDescription::described() const
{
    TableDescription d;
    d.formClass = formClass;
    d.caption = caption;
    d.dataset = dataset;
    d.statement = tableStatement(table, order);
    d.keyColumn = keyColumn;
    d.keyEdit = QStringLiteral("Edit_Codigo");
    d.keyCaption = keyCaption;
    d.keyWidth = static_cast<int>(QString::number(keyBounds.maximum).size()) + 1;
    d.keyNameLabel = keyNameLabel;
    d.keyActions = keyActions;
    d.keyAlwaysEnabled = true;
    d.keyEntry = [this](DescribedTableForm& form) { return std::make_unique<CodeKeyEntry>(form, *this); };
    d.rightsProgram = rightsProgram;
    d.formRights = [program = rightsProgram](const kv::shell::FormContext& context) {
        return costingRights(context, kv::shell::RightsVariant::R1, program);
    };
    d.makerTagOnOpen = makerTagOnOpen;
    d.labelsLightUp = labelsLightUp;
    d.hintsOnStatusBar = hintsOnStatusBar;
    d.makerTagInFirstPanel = makerTagInFirstPanel;

    // Editing starts in the member's first field; the focus stays where
    // Eliminar left it; Cancelar skips the apply; closing applies nothing: a
    // row still being edited goes with the cache; Enter on the last field
    // before the grid saves.
    d.fields = fields;
    d.focusAfterGridExit = firstField;
    for (const FieldSpec& spec : fields)
        if (d.focusAfterGridExit.isEmpty() && !spec.readOnly)
            d.focusAfterGridExit = spec.name;
    d.applyOnReturn = kv::tableforms::ApplyOnReturn::UnlessCancelled;
    d.deletionKeepsFocus = true;
    d.discardOnClose = true;
    d.recheckBeforeApply = false;
    d.emptyTableInserts = true;
    d.besideGap = 2;
    d.pagesName = QStringLiteral("Tb");
    d.pageLineSpacing = 2;
    d.tabsBeforeGrid = false;
    d.note = note;
    for (const GridColumnSpec& column : grid)
        d.grid.push_back({column.column, column.title, column.width, gridFormat(column.format)});

    if (article)
        d.behaviours.push_back([this](DescribedTableForm& form) -> std::unique_ptr<kv::tableforms::TableBehaviour> {
            return std::make_unique<ArticleLink>(form, *article);
        });
    d.hooks = hooks;
    d.print = [this](DescribedTableForm& form) { printList(*this, form); };
    return d;
}

} // namespace kv::costing
