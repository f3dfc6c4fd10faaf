#pragma once

#include "costing/core/ArticleLists.h"
#include "costing/core/CodeKey.h"
#include "costing/core/ListStatement.h"
#include "platform/text/FieldRule.h"
#include "shell/tableforms/TableDescription.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace kv::report {
class Report;
class ReportContext;
class RowView;
} // namespace kv::report

namespace kv::costing {

struct CodeListInputs;
using kv::tableforms::DescribedTableForm;
using kv::text::FieldRule;

// How a value is written in a grid and a list report.
enum class ValueFormat { Plain, Money };

// A column of the form's grid.
struct GridColumnSpec {
    QString column;
    QString title;
    int width = 0; // characters; 0: the column's size
    ValueFormat format = ValueFormat::Plain;
};

// The fields and their popup entries are the described table form's.
using kv::tableforms::FieldAction;
using FieldSpec = kv::tableforms::FieldDescription;

// The link of a table whose rows name a stock article (column ARTIGO): the
// article lists of the form with their condition, the lookups on Insert and
// Ctrl+Insert, the check on leaving the field and the columns a new row takes
// from its article.
struct ArticleLinkSpec {
    QString field = QStringLiteral("Edit_Artigo");
    ArticleListSpec lists;
    std::vector<CopiedColumn> copied;
};

// A column of a list report: a title over a value of each row.
struct ReportColumnSpec {
    QString title;
    QString column; // the row's column; empty when `text` writes it
    double width = 20.0; // millimetres
    ValueFormat format = ValueFormat::Plain;
    Qt::Alignment alignment = Qt::AlignLeft;
    // The printed text worked out from the row before its line prints.
    std::function<QString(const kv::report::RowView&)> text = {};
};

// The list print dialog and list report of a member.
struct ListPrintSpec {
    QString dialogClass; // "TORCFSPR002"
    QString dialogCaption; // "Tabela de Tintas"
    QString reportClass; // "TORCFPR002"
    QString reportTitle; // "Tabela de Tintas"
    QString reportCaption; // the report's caption on its preview; empty: the title
    // With a range of article codes (tables linked to stock articles): the
    // numeric order is the article code's. Without: the order choice alone.
    bool articleRange = true;
    QStringList numericOrder{QStringLiteral("CODIGO")}; // rangeless members
    QStringList alphabeticOrder{QStringLiteral("DESIGNACAO")}; // rangeless members
    std::vector<ReportColumnSpec> columns;
    // Without: the dialog offers no order and lists the table in the form's own order.
    bool orderChoice = true;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Members whose report is not a line per row lay their detail out here,
    // from what their list's inputs carry.
    std::function<void(kv::report::Report&, const CodeListInputs&)> customise;
    // What the member's form hands its list besides the rows (the machines
    // form: the names of its cost centres and glues); what the inputs point
    // to must live as long as the form.
    std::function<void(DescribedTableForm&, CodeListInputs&)> handOver;
};

// A costing reference table: everything in which one member differs from
// another, in costing's terms (the table and its order, the key's bounds, the
// stock article link, the list print), kept in the described table form
// through the description it gives. The inks table is the reference member.
struct CodeTableDescription {
    QString formClass; // "TORCF002"
    QString caption; // "Tabela de Tintas"
    QString table; // "TINTAS"
    QString dataset; // "ZURIVAVEZA.TINTAS"
    QStringList order{QStringLiteral("CODIGO")}; // of the grid, restored after printing
    QString keyColumn = QStringLiteral("CODIGO");
    QString keyCaption = QStringLiteral("Código : ");
    KeyBounds keyBounds;
    // Members whose key is typed without a proposal: Inserir empties the key
    // and starts no row until a free key has been typed.
    bool proposeKey = true;
    // The member's own check of a typed key; empty: checkKey over keyBounds.
    std::function<KeyCheck(DescribedTableForm& form, const QString& text, const std::function<bool(qint64)>& exists)>
        keyCheck;
    // The key field's own searches, and a label beside it that the member's hooks fill.
    std::vector<FieldAction> keyActions;
    QString keyNameLabel;
    // Where a free key sends the focus; empty: the first field.
    QString afterKeyField;
    QString rightsProgram; // "Tintas", chapter "Tabelas Orcamentos"
    std::vector<FieldSpec> fields;
    QString firstField; // where editing starts; empty: the first field
    std::vector<GridColumnSpec> grid;
    std::optional<ArticleLinkSpec> article;
    std::optional<ListPrintSpec> print;
    // A fixed text under the fields (how the table's codes are applied).
    QString note;
    // False: the status bar shows the maker tag only from the first Imprimir on.
    bool makerTagOnOpen = true;
    // False: the field hints are tooltips, not status panel 0's.
    bool hintsOnStatusBar = true;
    // The maker tag in status panel 0, where the hints would stand, not in the last.
    bool makerTagInFirstPanel = false;
    // False: no label of the form, the key's included, lights up on entry.
    bool labelsLightUp = true;

    // What the member does at the form's moments (all optional).
    kv::tableforms::TableHooks hooks;
    // When a free key has started a new row, before the focus moves on.
    std::function<void(DescribedTableForm&)> rowStarted;

    // The described table form's description of the member: its layout,
    // rights, key entry, article link, hooks and list print. Its key entry,
    // article link and print refer to this description, which must outlive it.
    kv::tableforms::TableDescription described() const;
};

} // namespace kv::costing
