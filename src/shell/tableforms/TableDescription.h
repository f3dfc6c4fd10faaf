#pragma once

#include "platform/report/FieldFormat.h"
#include "platform/text/FieldRule.h"
#include "shell/AccessRights.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace kv::db {
class Dataset;
}

namespace kv::report {
class Report;
class ReportRegistry;
class RowView;
} // namespace kv::report
namespace kv::shell {
class FormContext;
}

namespace kv::tableforms {

class DescribedTableForm;
class KeyEntry;
class TableBehaviour;

// An entry of a field's popup menu, also reached by its key while the field
// has the focus ("Procurar" on Insert).
struct FieldAction {
    QString text;
    QKeySequence key;
    std::function<void(DescribedTableForm&)> run;
};

// A field whose value is chosen from another table's list ("Seleccione"),
// with the side door beside it that opens that table's own form.
struct LookupSpec {
    QString dataset; // "DTTABELAS.REGIOES"
    QString column; // the list's column written into the field's column
    QString title; // the list's column title: "REGIÃO"
    QString sideDoor; // the button: "BotRegiao"
    QString form; // "TFACF006"
    QString rightsProgram; // "Regioes": no row, or ACEDER "N", hides the button
    // A plain edit whose Insert key (popup "&Procurar") chooses from the
    // list's columns, in place of the list field with its button.
    bool byInsertKey = false;
    std::vector<std::pair<QString, QString>> listColumns = {}; // column, title
    std::vector<int> listWidths = {}; // characters, per list column
};

// The kind of figure a column of a table holds. Each kind is written with
// its own decimals on every row, in the grid as on the list: "1" beside
// "0,94" in one column reads as two kinds of figure.
enum class Figure {
    AsStored, // texts, codes and whole numbers, as they stand
    Money, // euros with their cents: "1.234,50 €"
    Percentage, // a percentage or a rate in percent, to the hundredth: "2,50"
    Grams, // grams per square metre, to the thousandth the tables keep: "0,600"
    ExchangeRate, // a rate of exchange, to the six decimals it is kept with: "0,940000"
    Hours // a time in hours, to the hundredth: "0,75"
};

// A data edit of a described table form, after the key in tab order.
struct FieldDescription {
    QString name; // "Edit_Localidade"
    QString column; // "LOCALIDADE"
    QString caption; // "Localidade : "
    QString suffix; // "%"
    QString hint; // tooltip: "DIGITE [C ; L ; T ; D ; V ; M]"
    kv::text::FieldRule rule; // the check made on leaving it, and before every apply
    QString warnIfEmpty; // left empty: a beep and this message, and the focus goes on
    bool upperCase = false;
    // Leaving it forward (Enter, Tab) with a value that passed gives the grid
    // the focus, which saves the row; a click into another field does not.
    bool savesRow = false;
    // Disabled with the key edit for a user without INSERIR.
    bool needsInsertRight = false;
    // On the line of the field before it.
    bool besidePrevious = false;
    int width = 0; // characters; 0: the column's size
    std::optional<LookupSpec> lookup;
    // The page of the member's tabs the field is on; empty: above them.
    QString page;
    // A framed panel shown only while the field has the focus.
    QString helpPanel;
    QString helpTitle;
    QStringList helpLines;
    // The right-hand column of the form (0: the left one).
    int formColumn = 0;
    // A title line above the field.
    QString heading;
    // A read-only companion after the field (and its side door): what its code names.
    QString companion; // "Edit_Localidade"
    int companionWidth = 0; // characters
    QString companionSuffix; // "%"
    // Shown only: not in the tab order, no checks.
    bool readOnly = false;
    // Not bound to the column: the member's hooks show the row in it and
    // write what passed its check. Emptied by Inserir; as wide as its column
    // unless given a width.
    bool bound = true;
    // A label beside the field that the member's hooks fill ("Label_Tipopap").
    QString nameLabel;
    std::vector<FieldAction> actions;
    // After the grid in tab order: Enter on the field before returns to the
    // grid and saves, and this one is reached with the mouse.
    bool afterGrid = false;
    // False: its caption keeps the form colour on a member whose captions light up.
    bool labelLightsUp = true;
    // Behaviour beyond the rule: on entry, and once the rule passed (false:
    // refused, the hook having told the user through refuse).
    std::function<void(DescribedTableForm&)> onEnter = {};
    std::function<bool(DescribedTableForm&)> onExit = {};
    // The kind of figure of a field the grid does not show (a field the grid
    // shows is written as its column); AsStored: as the value stands.
    Figure figure = Figure::AsStored;
};

// How a figure of that kind is written; AsStored: numbers as plain text.
kv::report::FieldFormat figureFormat(Figure kind);
// The display format of a field of that kind (DbEdit::setDisplayFormat): the
// figure as its grid column writes it but for the unit, so that what the
// field shows can be typed over; empty for AsStored.
QString figureFieldFormat(Figure kind);

// A column of the form's grid.
struct GridColumnDescription {
    QString column;
    QString title;
    int width = 0; // characters; 0: the column's size
    Figure figure = Figure::AsStored;
};

// A column of the list report.
struct ListColumn {
    QString title;
    QString column;
    double width = 30.0; // millimetres
    Qt::Alignment alignment = Qt::AlignLeft;
    // A value worked out from the row before the line prints.
    std::function<QString(const kv::report::RowView&)> text = {};
    // How the column's value is written (money with its two decimals); the default: as it stands.
    kv::report::FieldFormat format = {};
};

struct ListReportSpec {
    QString reportClass; // "TFACFPR008"
    QString reportTitle; // the print job's and the preview's name
    QString pageTitle; // the title printed on every page
    std::vector<ListColumn> columns;
    // A list that is not a line per row, or is built from an input of its
    // own, registers itself under the class (its form previewing it with
    // that input); empty: TableListReport.
    std::function<void(const ListReportSpec&, kv::report::ReportRegistry&)> registerList = {};
};

// Where the return to the grid applies the pending changes.
enum class ApplyOnReturn {
    Always,
    UnlessSkipped, // not after Cancelar, a refused duplicate or Eliminar (the apply-skip flag)
    UnlessCancelled, // not after Cancelar
    WhileEditing // only while a row is being edited or inserted; no re-positioning
};

// Where the focus goes: a control's name; these two are kept apart.
inline const QString StayForEnter = QStringLiteral("<stay>"); // unchanged, Enter moves on
inline const QString SaveRow = QStringLiteral("DBGrid1"); // the grid: the row is saved

// What a member does at the engine's moments beyond its data (all optional).
struct TableHooks {
    // at activation before the table opens; false closes the form.
    std::function<bool(DescribedTableForm&)> beforeOpen;
    // whenever another row becomes current, not while a key is typed.
    std::function<void(DescribedTableForm&)> rowShown;
    // when Inserir is clicked, before the key is offered or typed.
    std::function<void(DescribedTableForm&)> insertStarted;
    // when a new row has its key, before the focus moves on from the key.
    std::function<void(DescribedTableForm&)> rowStarted;
    // on return to the grid, before an apply; false keeps the row being edited.
    std::function<bool(DescribedTableForm&)> beforeSave;
    // at close, after the table's dataset.
    std::function<void(DescribedTableForm&)> closed;
    // Eliminar, after the question: deletes the current row itself, with the
    // rows that hang on it; the form re-reads the table afterwards.
    std::function<void(DescribedTableForm&)> deleteRow;
};

struct TableDescription;

// A form of a table family that adds controls and behaviour of its own to
// the engine's (the VAT codes' purchase rows, the banks' accounts).
using OwnForm = std::function<QDialog*(const TableDescription&, kv::shell::FormContext&, QWidget*)>;

// A behaviour a member plugs into the engine, made for each opening of its form.
using Behaviour = std::function<std::unique_ptr<TableBehaviour>(DescribedTableForm&)>;
using KeyEntryOf = std::function<std::unique_ptr<KeyEntry>(DescribedTableForm&)>;

template <class Form>
OwnForm formOf()
{
    return [](const TableDescription& member, kv::shell::FormContext& context, QWidget* parent) -> QDialog* {
        return new Form(member, context, parent);
    };
}

// A code table kept in the described table form: everything in which one
// member differs from another.
struct TableDescription {
    QString formClass; // "TFACF008"
    // The family's own form over the engine; empty: the described table form itself.
    OwnForm form;
    QString caption; // the window title; empty: its list's title (report.reportTitle)
    QString dataset; // "DTTABELAS.CODPOSTAL"
    // Rows of the form's own in place of the data module's dataset, made for
    // each opening (a table read in parts, with its own update statements).
    std::function<std::unique_ptr<kv::db::Dataset>(kv::shell::FormContext&)> ownRows;
    // Further datasets opened before the member's own and closed after it.
    QStringList lookupDatasets;
    QString keyColumn; // "CODPOSTAL"
    QString keyEdit; // "Edit_CodPostal" (its mirror: the same name + "1")
    QString keyCaption; // "Cód.Postal : "
    bool numericKey = false;
    // Numeric keys: proposed as the last key + 1 by Inserir; typed otherwise.
    bool proposeKey = false;
    // The proposed key is taken at once: the key edit cannot be typed into.
    bool keyTakenAtOnce = false;
    qint64 low = 1;
    qint64 high = 999;
    QString rangeMessage;
    QString duplicateMessage;
    // The key's characters kept (the currencies keep three); 0: the column's size.
    int keyLength = 0;
    // Rows of the working year only: ANO = WAno is part of every key.
    bool workingYearKey = false;
    // Columns every row of the form shares besides the working year, with
    // their values (the part of the table it was opened on): set on every new row.
    std::vector<std::pair<QString, QVariant>> fixedKey;
    QString rightsProgram;
    QString rightsChapter = QStringLiteral("Tabelas"); // the file forms': "Ficheiros Base"
    kv::shell::RightsVariant rights = kv::shell::RightsVariant::R1;
    // The rights never disable the key edit (they only hide the buttons).
    bool keyAlwaysEnabled = false;
    // Without INSERIR leaving the grid starts no edit: the focus stays in the grid.
    bool editNeedsInsertRight = false;
    // Refuses to open, with this message, when the check says the working
    // year has no general parameters row.
    QString workingYearMessage;
    std::function<bool(const kv::shell::FormContext&)> workingYearFound;

    // --- the variants ---
    bool keyDisabledOnGridExit = false;
    bool keyDisabledOnlyWhenCodeNotZero = false;
    QString focusAfterGridExit; // a field name, keyEdit, or StayForEnter
    QString focusAfterNewKey; // a field name, SaveRow, or StayForEnter
    ApplyOnReturn applyOnReturn = ApplyOnReturn::Always;
    // The re-read after an apply starts at the first row, not at the key last edited or typed.
    bool returnsToFirstRow = false;
    bool deletionAtOnce = true;
    bool deletionKeepsFocus = false;
    bool applyOnCloseWhileEditing = false;
    bool keyEnabledOnReturn = false;
    // Cancelar and Eliminar set the apply-skip flag (and a refused duplicate).
    bool skipsApplyAfterDelete = false;
    // Apply on close: never. Closing drops a row not saved by a return to the grid.
    bool discardOnClose = false;
    // Text keys: the text typed must lie between these, compared as text (an
    // empty one too gets the range message); empty: any text.
    QString textKeyLow;
    QString textKeyHigh;
    // The panels of the status bar (the maker tag stands in the last).
    int statusPanels = 2;
    // The maker tag stands in panel 0 instead, put back after every control's
    // exit empties that panel (the member's hints are tooltips then).
    bool makerTagInFirstPanel = false;
    // The rights worked out at opening in place of the base module's chapter.
    std::function<kv::shell::FormRights(const kv::shell::FormContext&)> formRights;
    // False: the maker tag shows only once the member's print has put it there.
    bool makerTagOnOpen = true;
    // The key edit's width in characters. Set, the key takes any length: its
    // entry checks what was typed. 0: the key's own length.
    int keyWidth = 0;
    // A label beside the key that the member's hooks fill, and the key's own searches.
    QString keyNameLabel;
    std::vector<FieldAction> keyActions;
    // The captions turn light yellow while their field has the focus.
    bool labelsLightUp = false;
    // The fields' hints stand in status panel 0 while they have the focus; otherwise they are tooltips.
    bool hintsOnStatusBar = false;
    // Characters between a field and the caption of the field beside it (length x width).
    int besideGap = 0;
    // A fixed text under the fields (how the table's codes are applied).
    QString note;
    // The statement the table is read with at every opening (its order);
    // empty: the dataset's own, and an open dataset is kept as it is.
    QString statement;
    // Leaving the grid of an empty table starts Inserir, for a user who may insert.
    bool emptyTableInserts = false;

    std::vector<FieldDescription> fields;
    QString pagesName; // the tabs of the fields' pages: "TabControl"
    // Pixels between the lines of a page (pages sharing the grid's room
    // stand close); -1: the style's.
    int pageLineSpacing = -1;
    // The tabs stand between the last field and the grid in tab order, so
    // that a field hidden with its page does not send the focus on to the
    // grid, which would save. False: the last field's Enter saves.
    bool tabsBeforeGrid = true;
    std::vector<GridColumnDescription> grid;
    // Values a new row starts with besides its key: column, value.
    std::vector<std::pair<QString, QString>> newRowDefaults;
    ListReportSpec report;

    // What the member does at the form's moments.
    TableHooks hooks;
    // Imprimir, in place of the list preview (a print dialog of the member's own).
    std::function<void(DescribedTableForm&)> print;
    // The key entry in place of the engine's (its proposal, range and duplicate checks).
    KeyEntryOf keyEntry;
    std::vector<Behaviour> behaviours;

    const FieldDescription* field(const QString& name) const;
};

} // namespace kv::tableforms
