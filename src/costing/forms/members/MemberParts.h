#pragma once

#include "platform/text/FieldRule.h"
#include "costing/forms/CodeListReport.h"
#include "shell/tableforms/TableDescription.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace kv::tableforms {
class DescribedTableForm;
}

namespace kv::costing {

// Pieces the costing table members are put together from.

using kv::tableforms::DescribedTableForm;
using kv::tableforms::FieldAction;
using kv::tableforms::FieldDescription;
using kv::tableforms::Figure;
using kv::tableforms::ListColumn;
using kv::tableforms::TableDescription;
using kv::text::FieldRule;

// A member over table `table` in the given order, kept in its dataset of
// ZURIVAVEZA, as every costing table is: its numeric key from 1 to 999999
// offered by the costing key entry, its rights in the chapter "Tabelas
// Orcamentos"; editing goes from the grid to `focusAfterGridExit` (which the
// member names); the focus stays where Eliminar left it; Cancelar skips the
// apply; closing applies nothing (a row still being edited goes with the
// cache); Enter on the last field before the grid saves; the fields' labels
// light up and their hints stand on the status bar.
TableDescription costingTable(const QString& formClass, const QString& caption, const QString& table,
                              const QString& rightsProgram, const QStringList& order = {QStringLiteral("CODIGO")});

// The width of the key edit for keys up to `high`, which the costing key entry checks.
void setKeyHigh(TableDescription& member, qint64 high);

// A bound edit field after the key.
FieldDescription editField(const QString& name, const QString& column, const QString& caption, FieldRule rule = {});
// The article reference and the designation every article-linked member opens with.
FieldDescription articleField();
FieldDescription designationField();

// The list print of a member without an article link, which offers the
// order choice alone: dialog TORCFSPR<number> over `table`, report
// TORCFPR<number> of these columns titled with the member's caption.
void printOrderOnly(TableDescription& member, const QString& number, const QString& table,
                    std::vector<ListColumn> columns);
// Its options alone, for a member that changes them (orders, page) before `setListPrint`.
ListPrintOptions orderOnlyOptions(const QString& number, const QString& table);

// The text of one of the form's fields, and the text of one of its labels.
QString fieldText(const DescribedTableForm& form, const QString& field);
void setLabel(const DescribedTableForm& form, const QString& label, const QString& text);

} // namespace kv::costing
