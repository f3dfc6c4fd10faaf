/*
 * Provides the pieces every costing table member is built from. costingTable sets the shared
 * defaults, and each member then overrides fields on the returned description. The field helpers
 * build FieldDescriptions, and the print helpers derive dialog and report names from a table
 * number. fieldText and setLabel reach the form's widgets by name.
 */
#include "costing/forms/members/MemberParts.h"

#include "costing/core/ListStatement.h"
#include "costing/forms/CodeKeyEntry.h"
#include "costing/forms/CostingRights.h"
#include "costing/forms/ListPrintDialog.h"
#include "platform/report/FieldFormat.h"
#include "shell/tableforms/DescribedTableForm.h"

#include <QLabel>

namespace kv::costing {

TableDescription costingTable(const QString& formClass, const QString& caption, const QString& table,
                              const QString& rightsProgram, const QStringList& order)
{
    TableDescription m;
    m.formClass = formClass;
    m.caption = caption;
    // The dataset name is the table qualified with ZURIVAVEZA; the statement uses the bare table
    // name.
    m.dataset = QStringLiteral("ZURIVAVEZA.") + table;
    m.statement = tableStatement(table, order);
    m.keyColumn = QStringLiteral("CODIGO");
    m.keyEdit = QStringLiteral("Edit_Codigo");
    m.keyCaption = QStringLiteral("Código : ");
    m.proposeKey = true;
    // Sets the key range to 1..999999 and sizes the key edit to match.
    setKeyHigh(m, 999999);
    m.keyAlwaysEnabled = true;
    m.keyEntry = codeKeyEntry();
    m.rightsProgram = rightsProgram;
    // rightsProgram is captured by value, so the lambda keeps working after this function returns.
    m.formRights = [rightsProgram](const kv::shell::FormContext& context) {
        return costingRights(context, kv::shell::RightsVariant::R1, rightsProgram);
    };
    m.labelsLightUp = true;
    m.hintsOnStatusBar = true;
    m.applyOnReturn = kv::tableforms::ApplyOnReturn::UnlessCancelled;
    m.deletionKeepsFocus = true;
    m.discardOnClose = true;
    m.emptyTableInserts = true;
    m.besideGap = 2;
    m.pagesName = QStringLiteral("Tb");
    m.pageLineSpacing = 2;
    m.tabsBeforeGrid = false;
    return m;
}

void setKeyHigh(TableDescription& member, qint64 high)
{
    member.low = 1;
    member.high = high;
    // The width is the number of digits in `high` plus one. For example, 999999 has six digits,
    // giving a width of 7. The low bound is always 1.
    member.keyWidth = static_cast<int>(QString::number(high).size()) + 1;
}

FieldDescription editField(const QString& name, const QString& column, const QString& caption, FieldRule rule)
{
    FieldDescription field;
    field.name = name;
    field.column = column;
    field.caption = caption;
    field.rule = std::move(rule);
    return field;
}

FieldDescription articleField()
{
    return editField(QStringLiteral("Edit_Artigo"), QStringLiteral("ARTIGO"), QStringLiteral("Referência Artigo : "));
}

FieldDescription designationField()
{
    return editField(QStringLiteral("Edit_Designacao"), QStringLiteral("DESIGNACAO"), QStringLiteral("Designação : "),
                     FieldRule::notEmpty(QStringLiteral("Designação Inválida !!!")));
}

ListPrintOptions orderOnlyOptions(const QString& number, const QString& table)
{
    // The number is appended to the prefix, so "007" gives dialog TORCFSPR007.
    ListPrintOptions options{QStringLiteral("TORCFSPR") + number, table};
    options.articleRange = false;
    return options;
}

void printOrderOnly(TableDescription& member, const QString& number, const QString& table,
                    std::vector<ListColumn> columns)
{
    // The report is named TORCFPR plus the number, for example TORCFPR008. The member's caption
    // serves as both its titles.
    member.report = {QStringLiteral("TORCFPR") + number, member.caption, member.caption, std::move(columns)};
    setListPrint(member, orderOnlyOptions(number, table));
}

QString fieldText(const DescribedTableForm& form, const QString& field)
{
    auto* edit = qobject_cast<QLineEdit*>(form.control(field));
    // Returns an empty string when the control is missing or is not a QLineEdit, so callers cannot
    // tell that case from an empty edit.
    return edit ? edit->text() : QString();
}

void setLabel(const DescribedTableForm& form, const QString& label, const QString& text)
{
    // A missing control, or one that is not a QLabel, is skipped without notice.
    if (auto* widget = qobject_cast<QLabel*>(form.control(label)))
        widget->setText(text);
}

} // namespace kv::costing
