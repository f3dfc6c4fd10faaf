/*
 * A modal form that edits the lines of procedures. The upper grid browses PROCMAS, the lower grid
 * browses the PROCDET lines, and four edits hold the line being typed. Adding a line works in
 * three steps: `insertRecord` fixes the procedure and sets `m_adding`. Next, the table type is
 * checked against TIPOTAB, and a search picks a row of that type into `m_line`. Finally, entering
 * the lines grid stores the line through `saveAndBrowse`. `m_adding`, `m_cancelMark`, `m_line` and
 * `m_procedure` carry that state between the handlers. Activation swaps the shared lines dataset's
 * statement, and closing puts it back, together with the statements the searches changed.
 */
#include "costing/forms/ProcedureLinesForm.h"

#include "costing/forms/CostingRights.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/FieldLookup.h"
#include "costing/forms/ProceduresListReport.h"
#include "platform/ui/TableButtons.h"

#include "platform/db/DbError.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/KeptRecord.h"
#include "shell/print/SessionListFooter.h"
#include "platform/report/ReportRegistry.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/GlyphButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace kv::costing {

const QString ProcedureLinesForm::kClassName = QStringLiteral("TORCF014");

using kv::db::DbError;
using kv::ui::GridColumn;

namespace {

// Read-only edits also lose focus, so Tab skips them. The width is given in characters.
QLineEdit* edit(const QString& name, bool readOnly, QWidget* parent, int characters)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    kv::ui::setFieldWidth(e, characters);
    if (readOnly) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

// Turns a search's columns into lookup grid columns with no field format.
std::vector<GridColumn> gridColumns(const std::vector<SearchColumn>& columns)
{
    std::vector<GridColumn> grid;
    for (const SearchColumn& c : columns)
        grid.push_back({c.column, c.title, c.width, {}});
    return grid;
}

const QString Code = QStringLiteral("CODIGO");
const QString Designation = QStringLiteral("DESIGNACAO");

} // namespace

// The three datasets belong to the context and are shared by name; the form only points at them.
ProcedureLinesForm::ProcedureLinesForm(kv::shell::FormContext& context, QWidget* parent)
    : kv::ui::Form(parent), m_context(context), m_procedures(&context.dataset(QStringLiteral("ZURIVAVEZA.PROCMAS"))),
      m_lines(&context.dataset(QStringLiteral("ZURIVAVEZA.PROCDET"))),
      m_types(&context.dataset(QStringLiteral("ZURIVAVEZA.TIPOTAB")))
{
    setObjectName(kClassName);
    setWindowTitle(QStringLiteral("Parametrização de Procedimentos"));
    setModal(true);
    buildLayout();
    attachHandlers();
    // The plain fields show the first line of a procedure whenever its lines
    // are read again, not on every move between lines.
    connect(m_lines, &kv::db::Dataset::reset, this, [this] { showCurrentLine(); });
}

// The lines dataset outlives the form, so its reset is cut off here before this part of the object
// is gone, instead of reaching `showCurrentLine` on a half-destroyed form.
ProcedureLinesForm::~ProcedureLinesForm() { disconnect(m_lines, nullptr, this, nullptr); }

void ProcedureLinesForm::buildLayout()
{
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(new QLabel(QStringLiteral("Procedimentos : "), body()));
    DBGrid2 = new kv::ui::DbGrid(body());
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataset(
        m_procedures, {{Code, QStringLiteral("Proc.Nº"), 8, {}}, {Designation, QStringLiteral("Designação"), 30, {}}});
    // A short list of procedures: the room goes to the lines of the chosen one.
    DBGrid2->setLines(5);
    layout->addWidget(DBGrid2, 1);

    auto* fields = new QGridLayout;
    layout->addLayout(fields);
    auto* typeLabel = new QLabel(QStringLiteral("Tipo de Tabela  : "), body());
    Edit_TipoTab = edit(QStringLiteral("Edit_TipoTab"), false, body(), 3);
    Edit_NomeTabela = edit(QStringLiteral("Edit_NomeTabela"), true, body(), 30);
    auto* codeLabel = new QLabel(QStringLiteral("Código da Tabela : "), body());
    Edit_CodTab = edit(QStringLiteral("Edit_CodTab"), false, body(), 8);
    // Unlike the read-only fields built by `edit`, the code keeps its focus, so it can take the
    // Insert searches and the check on leaving.
    Edit_CodTab->setReadOnly(true); // filled by a search only
    Edit_DesTab = edit(QStringLiteral("Edit_DesTab"), true, body(), 40);
    // The spare width goes to an empty fourth column, so the fields keep their character widths.
    fields->setColumnStretch(3, 1);
    fields->addWidget(typeLabel, 0, 0);
    fields->addWidget(Edit_TipoTab, 0, 1);
    fields->addWidget(Edit_NomeTabela, 0, 2);
    fields->addWidget(codeLabel, 1, 0);
    fields->addWidget(Edit_CodTab, 1, 1);
    fields->addWidget(Edit_DesTab, 1, 2);
    setCaptionLabel(Edit_TipoTab, typeLabel);
    setCaptionLabel(Edit_CodTab, codeLabel);
    setKeyHint(Edit_CodTab, tableCodeHint());
    kv::ui::addFieldAction(Edit_TipoTab, QStringLiteral("Procura Numérica"), QKeySequence(Qt::Key_Insert),
                           [this] { lookUpTableType(); });
    // On the code field, Insert searches by number and Ctrl+Insert searches by name.
    kv::ui::addFieldAction(Edit_CodTab, QStringLiteral("Procura Numérica"), QKeySequence(Qt::Key_Insert),
                           [this] { search(ListOrder::Numeric); });
    kv::ui::addFieldAction(Edit_CodTab, QStringLiteral("Procura Alfabética"),
                           QKeySequence(Qt::ControlModifier | Qt::Key_Insert),
                           [this] { search(ListOrder::Alphabetic); });

    DBGrid1 = new kv::ui::DbGrid(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(m_lines, {{Code, QStringLiteral("Procedimento"), 8, {}},
                                  {QStringLiteral("TIPOTABELA"), QStringLiteral("Tipo Tabela"), 6, {}},
                                  {QStringLiteral("CODTAB"), QStringLiteral("Cód.Tabela"), 8, {}},
                                  {QStringLiteral("NOMETABELA"), QStringLiteral("Nome Tabela"), 25, {}},
                                  {QStringLiteral("DESTAB"), QStringLiteral("Designação"), 30, {}}});
    DBGrid1->setLines(14);
    layout->addWidget(DBGrid1, 3);
    // The path runs from procedures to type, then code, then the lines grid. Entering that grid
    // runs `saveAndBrowse`, so tabbing out of the code stores the line.
    setTabOrder(DBGrid2, Edit_TipoTab);
    setTabOrder(Edit_TipoTab, Edit_CodTab);
    setTabOrder(Edit_CodTab, DBGrid1);

    // The button bar's navigator works on the lines, not on the procedures.
    const kv::ui::TableButtons bar(buttonBar(), m_lines);
    buttonBar()->setLayout(bar.layout);
    BotNavig = bar.BotNavig;
    BotInserir = bar.BotInserir;
    BotCancelar = bar.BotCancelar;
    BotDelete = bar.BotDelete;
    BotPrint = bar.BotPrint;
    BitTerminar = bar.BitTerminar;
    connect(BotInserir, &kv::ui::GlyphButton::clicked, this, &ProcedureLinesForm::insertRecord);
    connect(BotCancelar, &kv::ui::GlyphButton::clicked, this, &ProcedureLinesForm::cancelEdit);
    connect(BotDelete, &kv::ui::GlyphButton::clicked, this, &ProcedureLinesForm::deleteRecord);
    connect(BotPrint, &kv::ui::GlyphButton::clicked, this, &ProcedureLinesForm::printReport);
    // Terminar closes through `accept`, which passes through `done` and its unsaved-line question.
    connect(BitTerminar, &kv::ui::GlyphButton::clicked, this, &QDialog::accept);
}

void ProcedureLinesForm::attachHandlers()
{
    setExitHandler(Edit_TipoTab, [this] { checkTableType(); });
    setExitHandler(Edit_CodTab, [this] { checkTableCode(); });
    setEnterHandler(DBGrid1, [this] { saveAndBrowse(); });
    setExitHandler(DBGrid1, [this] { endGridMode(); });
}

void ProcedureLinesForm::showError(const DbError& error) { kv::ui::messages().fail(error.fullText()); }

// ------------------------------------------------------------------ open / close

void ProcedureLinesForm::setUpOnActivation()
{
    setMakerTag(m_context.state().WMarca);
    const kv::shell::FormRights rights =
        costingRights(m_context, kv::shell::RightsVariant::R1, QStringLiteral("Parametrizacao de Procedimentos"));
    BotInserir->setVisible(rights.showInserir);
    BotCancelar->setVisible(rights.showCancelar);
    BotDelete->setVisible(rights.showDelete);
    BotPrint->setVisible(rights.showPrint);
    m_cancelMark = false;
    try {
        // The lines dataset's own statement is kept before the form puts its own in, so that
        // `cleanUpOnClose` can restore it.
        m_linesStatement = m_lines->sql();
        m_lines->close();
        m_lines->setSql(procedureLinesStatement());
        m_procedures->close();
        m_procedures->open();
        m_lines->open();
        m_types->close();
        m_types->open();
    } catch (const DbError& error) {
        showError(error);
        // A failed open shows its error and then closes the form on the next turn of the event
        // loop, not from inside activation.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    EnableEvents();
    showCurrentLine();
    focusField(DBGrid2);
}

void ProcedureLinesForm::done(int result)
{
    // A line whose row was chosen and that the database did not take yet is
    // typed work: the close box drops it only when the user says so.
    if (m_adding && m_line.tableCode != 0 && !kv::ui::messages().closeUnsaved())
        return;
    kv::ui::Form::done(result);
}

void ProcedureLinesForm::cleanUpOnClose()
{
    // A line still being added is discarded.
    m_adding = false;
    m_procedures->close();
    m_lines->close();
    // The statement is put back only when one was saved.
    if (!m_linesStatement.isEmpty())
        m_lines->setSql(m_linesStatement);
    m_types->close();
    // The searches change the statements of the cost tables' shared datasets:
    // their own forms find them as they were.
    for (const TableSearch& s : tableSearches()) {
        kv::db::Dataset& table = m_context.dataset(s.dataset);
        table.close();
        table.setSql(s.standardStatement());
    }
}

// ------------------------------------------------------------------ lines

void ProcedureLinesForm::showCurrentLine()
{
    // While a line is being added, a reread of the lines must not overwrite what was typed.
    if (m_adding)
        return;
    // With the lines closed or empty, all four fields are cleared.
    const bool hasLine = m_lines->isOpen() && !m_lines->isEmpty();
    auto show = [this, hasLine](QLineEdit* field, const char* column) {
        field->setText(hasLine ? m_lines->value(QString::fromLatin1(column)).toString() : QString());
    };
    show(Edit_TipoTab, "TIPOTABELA");
    show(Edit_CodTab, "CODTAB");
    show(Edit_NomeTabela, "NOMETABELA");
    show(Edit_DesTab, "DESTAB");
}

void ProcedureLinesForm::setGridMode(bool on)
{
    // Cancelar is not in this list, so it stays usable while a line is being typed.
    for (QWidget* w : std::initializer_list<QWidget*>{BotNavig, BotInserir, BotDelete, BotPrint, BitTerminar})
        w->setEnabled(on);
}

void ProcedureLinesForm::clearLine()
{
    // A `tableCode` of 0 means no row has been chosen yet; the save and close checks test for it.
    m_line = {};
    for (QLineEdit* field : {Edit_TipoTab, Edit_NomeTabela, Edit_CodTab, Edit_DesTab})
        field->clear();
}

void ProcedureLinesForm::reopenLines()
{
    m_lines->close();
    m_lines->open();
}

// Returning to the line grid saves the line being added.
void ProcedureLinesForm::saveAndBrowse()
{
    // Storing needs three things: the form is adding, no cancel is under way, and a row has been
    // chosen.
    if (!m_cancelMark && m_adding && m_line.tableCode != 0) {
        int detail = 0;
        try {
            detail = addProcedureLine(*m_context.application(), m_procedure, m_line);
        } catch (const DbError& error) {
            // Not stored: the line stays as typed, the form out of browsing,
            // to be saved again from its last field or cancelled.
            showError(error);
            m_cancelMark = false;
            focusField(Edit_CodTab);
            return;
        }
        // Stored: a list that fails to show it must not store it again.
        m_adding = false;
        try {
            reopenLines();
            // The new line is found by its procedure and the detail number the insert returned.
            // For example, procedure 7 and returned detail 3 put the cursor on (7, 3).
            m_lines->locate({Code, QStringLiteral("DETAIL")}, {m_procedure, detail});
        } catch (const DbError& error) {
            showError(error);
        }
    }
    // Browsing comes back on every path except a failed store, which returns earlier.
    setGridMode(true);
    // A line without a chosen row is not kept.
    if (m_adding) {
        m_adding = false;
        showCurrentLine();
    }
    m_cancelMark = false;
}

// While the fields are being typed, the navigator, insert, delete, print and close buttons are
// off.
void ProcedureLinesForm::endGridMode() { setGridMode(false); }

void ProcedureLinesForm::insertRecord()
{
    // With no procedures open, or none in the table, the procedure counts as 0 and is refused.
    const int procedure = m_procedures->isOpen() && !m_procedures->isEmpty() ? m_procedures->value(Code).toInt() : 0;
    if (procedure <= 0) {
        kv::ui::messages().beep();
        kv::ui::messages().error(invalidProcedureMessage(procedure));
        // The cancel mark keeps the code check from firing as focus moves to the grid. Entering
        // the grid clears the mark again.
        m_cancelMark = true;
        focusField(DBGrid1);
        return;
    }
    // The procedure is fixed now, so moving in the procedures grid while typing does not change
    // where the line goes.
    m_procedure = procedure;
    clearLine();
    m_adding = true;
    focusField(Edit_TipoTab);
}

void ProcedureLinesForm::cancelEdit()
{
    m_cancelMark = true;
    m_adding = false;
    clearLine();
    // The focus move runs while giving up, so the exit checks, which test `givingUp`, stay silent.
    giveUpWhile([this] { focusField(DBGrid1); });
    // Now that adding is off, the fields show the stored line under the cursor again.
    showCurrentLine();
}

void ProcedureLinesForm::deleteRecord()
{
    if (!m_lines->isOpen() || m_lines->isEmpty())
        return;
    if (!kv::ui::messages().question(QStringLiteral("ELIMINAÇÃO !!! Confirma ?")))
        return;
    // A line being added is the one the user sees: deleting it gives it up,
    // as Cancelar does, and never takes the stored line under the cursor.
    if (m_adding) {
        cancelEdit();
        return;
    }
    kv::ui::guarded([&] {
        // The line under the cursor is deleted by its procedure and detail, and the list is then
        // reread.
        deleteProcedureLine(*m_context.application(), m_lines->value(Code).toInt(),
                            m_lines->value(QStringLiteral("DETAIL")).toInt());
        reopenLines();
    });
}

void ProcedureLinesForm::printReport()
{
    try {
        // The procedure the user stood on is found at its row, its line by
        // its key: the lines are read again before the print. The procedure
        // goes back first, also on the way out of a failed print (it is made
        // last), as going back to it reads its lines again.
        kv::report::KeptRecord line(*m_lines, {Code, QStringLiteral("DETAIL")});
        kv::report::KeptRecord procedure(*m_procedures);
        reopenLines();
        kv::report::DatasetRowSource procedures(*m_procedures);
        kv::report::DatasetRowSource lines(*m_lines);
        const kv::report::ListFooter footer = kv::shell::sessionListFooter(m_context);
        kv::report::ReportRegistry::program().previewAlways(ProceduresListReport::kKey, {},
                                                            kv::report::ReportContext()
                                                                .withFooter(footer)
                                                                .withRows(procedures)
                                                                .withRows(lines, ProceduresListReport::kLines),
                                                            this,
                                                            [](const QString& text) { kv::ui::messages().fail(text); });
        procedure.restore();
        line.restore();
    } catch (const DbError& error) {
        showError(error);
    } catch (const kv::report::ReportError& error) {
        kv::ui::messages().fail(error.text());
    }
}

// ------------------------------------------------------------------ fields

void ProcedureLinesForm::checkTableType()
{
    // The type is checked only while a line is being added, and an empty field passes without a
    // check.
    if (givingUp() || !m_adding)
        return;
    const QString typed = Edit_TipoTab->text().trimmed();
    if (typed.isEmpty())
        return;
    bool ok = false;
    const int type = typed.toInt(&ok);
    // The locate also moves TIPOTAB's cursor, so the name read below belongs to this type.
    if (!ok || !m_types->locate(Code, type)) {
        rejectField(invalidTableTypeMessage());
        return;
    }
    // For example, a row with code 15 chosen under type 2, followed by typing type 3, clears code
    // 15. Retyping type 2 keeps the row.
    if (type != m_line.tableType && m_line.tableCode != 0) {
        // The row chosen belongs to the type it was searched in: another type
        // needs a row of its own, never the old row's code under it.
        m_line.tableCode = 0;
        m_line.designation.clear();
        Edit_CodTab->clear();
        Edit_DesTab->clear();
    }
    m_line.tableType = type;
    m_line.tableName = m_types->value(Designation).toString();
    Edit_NomeTabela->setText(m_line.tableName);
}

void ProcedureLinesForm::lookUpTableType()
{
    if (!m_types->isOpen())
        return;
    // A cancelled lookup, or an empty TIPOTAB, leaves the fields as they were.
    if (!kv::ui::runLookup(
            *m_types,
            {{Code, QStringLiteral("Tabela Nº"), 1, {}}, {Designation, QStringLiteral("Nome Tabela"), 30, {}}}, this)
        || m_types->isEmpty())
        return;
    // Only the texts are set here; `m_line` takes the type when the field is left and
    // `checkTableType` runs.
    Edit_TipoTab->setText(m_types->value(Code).toString());
    Edit_NomeTabela->setText(m_types->value(Designation).toString());
}

void ProcedureLinesForm::checkTableCode()
{
    if (givingUp() || m_cancelMark || !m_adding)
        return;
    const QString shown = Edit_CodTab->text().trimmed();
    // The field is read-only, so it holds only what a search put there: empty or 0 means no row
    // was chosen yet.
    if (shown.isEmpty() || shown == QLatin1String("0"))
        rejectField(tableCodeMessage());
}

void ProcedureLinesForm::search(ListOrder order)
{
    // The search follows the type as last checked. A type with no search, or a form that is not
    // adding, does nothing.
    const TableSearch* table = tableSearch(m_line.tableType);
    if (!m_adding || !table)
        return;
    kv::db::Dataset& rows = m_context.dataset(table->dataset);
    bool chosen = false;
    const bool done = kv::ui::guarded([&] {
        rows.close();
        // The shared table's statement is swapped for the chosen order; `cleanUpOnClose` restores
        // the standard one.
        rows.setSql(table->statement(order));
        rows.open();
        kv::ui::LookupDialog dialog(rows, gridColumns(order == ListOrder::Numeric ? table->numeric : table->alphabetic),
                                    this, QStringLiteral("Localiar"));
        // Only a row the user confirms makes a line.
        chosen = dialog.exec() == QDialog::Accepted && !rows.isEmpty();
        if (chosen) {
            m_line.tableCode = rows.value(Code).toInt();
            m_line.designation = rows.value(table->designation).toString();
            if (m_types->locate(Code, m_line.tableType))
                m_line.tableName = m_types->value(Designation).toString();
        }
        // The table is closed after every lookup, whether a row was chosen or not.
        rows.close();
    });
    // When the guarded block fails, its error has been shown and the fields stay as they were.
    if (!done)
        return;
    if (!chosen)
        return;
    Edit_CodTab->setText(QString::number(m_line.tableCode));
    Edit_DesTab->setText(m_line.designation);
    Edit_NomeTabela->setText(m_line.tableName);
    // Moving to the lines grid triggers its enter handler, which stores the line just chosen.
    focusField(DBGrid1);
}

} // namespace kv::costing
