#include "platform/ui/TableForm.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/GlyphButton.h"
#include "platform/ui/TableButtons.h"
#include "platform/ui/Guarded.h"

#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

namespace kv::ui {

using kv::db::DbError;

namespace {

// A field that can take the focus once the pages it lies on are shown.
bool reachable(const QWidget* field, const QWidget* window)
{
    if (!field || !field->isEnabled())
        return false;
    for (const QWidget* w = field; w && w != window; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return false;
    return true;
}

// Shows the pages a field lies on, within `window`, so that the focus can go
// back to a field of a page the user had left for another.
void showPagesOf(QWidget* field, const QWidget* window)
{
    for (QWidget* child = field; child && child != window; child = child->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
        if (!stack)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()); tabs && tabs->indexOf(child) >= 0)
            tabs->setCurrentWidget(child);
        else
            stack->setCurrentWidget(child);
    }
}

} // namespace

TableForm::TableForm(kv::db::Dataset& table, TableKey key, RememberedKeys& remembered, QWidget* parent)
    : TableForm(table, std::move(key), remembered, 2, parent)
{
}

TableForm::TableForm(kv::db::Dataset& table, TableKey key, RememberedKeys& remembered, int statusPanels,
                     QWidget* parent)
    : Form(parent, statusPanels), m_table(&table), m_key(std::move(key)), m_remembered(remembered)
{
    connect(m_table, &kv::db::Dataset::currentChanged, this, [this] { showCurrentKey(); });
    connect(m_table, &kv::db::Dataset::reset, this, [this] { showCurrentKey(); });
}

TableForm::~TableForm() { disconnect(m_table, nullptr, this, nullptr); }

void TableForm::setControls(QLineEdit* keyEdit, DbGrid* grid, const TableButtons& buttons,
                            std::vector<TableField> fields)
{
    m_keyEdit = keyEdit;
    m_grid = grid;
    m_fields = std::move(fields);
    BotNavig = buttons.BotNavig;
    BotInserir = buttons.BotInserir;
    BotCancelar = buttons.BotCancelar;
    BotDelete = buttons.BotDelete;
    BotPrint = buttons.BotPrint;
    BitTerminar = buttons.BitTerminar;
    // The buttons' handlers are the form's edge: nothing they meet goes out
    // through the event loop. Inserir on a table a re-read left closed (the
    // server lost then) reads it again first, as its new key follows the rows.
    connect(BotInserir, &GlyphButton::clicked, this, [this] {
        contained([this] {
            if (readTableAgain())
                insertRecord();
        });
    });
    connect(BotCancelar, &GlyphButton::clicked, this, [this] { cancelEdit(); });
    connect(BotDelete, &GlyphButton::clicked, this, [this] { deleteRecord(); });
    connect(BotPrint, &GlyphButton::clicked, this, [this] { printReport(); });
    connect(BitTerminar, &GlyphButton::clicked, this, &QDialog::accept);
}

void TableForm::attachHandlers()
{
    const auto exitHandler = [this](QWidget* control, std::function<void()> handler) {
        setExitHandler(control, [this, control, handler = std::move(handler)] {
            if (control != m_grid)
                m_lastLeft = control;
            controlLeft();
            handler();
        });
    };
    exitHandler(m_keyEdit, [this] {
        if (m_insertMark && !givingUp())
            checkKey();
    });
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        setEnterHandler(m_fields[i].widget, [this, i] {
            showHelp(m_fields[i], true);
            fieldEntered(i);
        });
        exitHandler(m_fields[i].widget, [this, i] { checkFieldRule(i); });
    }
    setEnterHandler(m_grid, [this] { saveAndBrowse(); });
    exitHandler(m_grid, [this] { editCurrentRow(); });
}

QWidget* TableForm::control(const QString& name) const { return findChild<QWidget*>(name); }

void TableForm::refuse(const QString& message, bool beep)
{
    if (!leavingField() && m_checkedForSave) {
        refuseAt(m_checkedForSave, message, beep);
        return;
    }
    if (beep) {
        rejectField(message);
        return;
    }
    if (!message.isEmpty())
        messages().error(message);
    focusField(leavingField());
}

// Quiet only on the way to the next field: a save's check of the field, a
// gesture leaving it (one that stores, a page asked for), or a click on the
// list (which would store the row and choose another), says why.
bool TableForm::quietRefusalSaysWhy() const
{
    if ((!leavingField() && m_checkedForSave) || leavingForAGesture())
        return true;
    const QWidget* target = clickTarget();
    return leavingField() && target && (target == m_grid || m_grid->isAncestorOf(target));
}

void TableForm::refuseQuietly(const QString& why) { refuse(quietRefusalSaysWhy() ? why : QString()); }

bool TableForm::checkAsLeft(QWidget* field, const std::function<bool()>& check)
{
    const QPointer<QWidget> outer = std::exchange(m_checkedForSave, field);
    const QPointer<QWidget> outerTarget = std::exchange(m_focusIfRefused, nullptr);
    bool passed = false;
    try {
        passed = check();
    } catch (...) {
        m_checkedForSave = outer;
        m_focusIfRefused = outerTarget;
        throw;
    }
    m_checkedForSave = outer;
    const QPointer<QWidget> target = std::exchange(m_focusIfRefused, outerTarget);
    // A check that refused and sent the user elsewhere to mend it (the field
    // its value depends on) has him there, with its page shown.
    if (!passed && target)
        refuseAt(target, {}, false);
    return passed;
}

void TableForm::refuseAt(QWidget* field, const QString& message, bool beep)
{
    if (beep)
        messages().beep();
    if (!message.isEmpty())
        messages().error(message);
    if (!field)
        return;
    showPagesOf(field, this);
    focusField(field);
}

void TableForm::moveFocus(const QString& name)
{
    if (m_checkedForSave) {
        m_focusIfRefused = control(name);
        return;
    }
    focusField(control(name));
}

void TableForm::showError(const DbError& error) { messages().fail(error.fullText()); }

// ------------------------------------------------------------------ keys

void TableForm::remember(const QVariant& key) { m_remembered[objectName()] = key; }

QVariant TableForm::remembered() const
{
    auto it = m_remembered.find(objectName());
    return it == m_remembered.end() ? QVariant() : it->second;
}

bool TableForm::locateKey(const QVariant& key)
{
    QStringList columns;
    QVariantList values;
    for (const auto& [column, value] : m_key.fixed) {
        columns << column;
        values << value;
    }
    columns << m_key.column;
    values << key;
    return m_table->locate(columns, values);
}

QString TableForm::keyText(const QVariant& key) const { return key.toString(); }

void TableForm::showCurrentKey()
{
    if (!eventsEnabled() || m_insertMark)
        return;
    const bool hasRow = m_table->isOpen() && !m_table->isEmpty();
    m_keyEdit->setText(keyText(hasRow ? m_table->value(m_key.column) : QVariant()));
    rowShown();
}

// ------------------------------------------------------------------ grid

void TableForm::setGridMode(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{BotNavig, BotInserir, BotDelete, BotPrint, BitTerminar})
        w->setEnabled(on);
}

void TableForm::reopenTable()
{
    m_table->close();
    m_table->open();
    // A numeric 0 is no key: no row of a coded table has it.
    const QVariant key = remembered();
    const bool none = !key.isValid() || (key.typeId() != QMetaType::QString && key.toLongLong() == 0);
    if (!none)
        locateKey(key);
}

// A table a save could not read again (the server lost then) stays closed;
// the next gesture reads it again rather than working on a closed table.
bool TableForm::readTableAgain()
{
    return m_table->isOpen() || guarded([&] { reopenTable(); });
}

// Returning to the grid saves what was edited or inserted.
void TableForm::saveAndBrowse()
{
    // A table left closed holds no edit to save: leaving the list reads it again.
    if (!m_table->isOpen()) {
        setGridMode(true);
        return;
    }
    const bool applies = appliesOnReturn();
    const bool rowEdited =
        m_table->state() == kv::db::DatasetState::Edit || m_table->state() == kv::db::DatasetState::Insert;
    // A return that does not apply still posts the row being typed (a new
    // one typed into an empty table included) among the changes a later
    // apply writes unchecked: it is checked here as a save would check it.
    if (applies || rowEdited) {
        // A check that could not be made (the database lost as it read) has
        // said why and refuses the save as a failed check does: the row goes
        // on being edited as typed, never posted by the click that came here.
        bool passed = false;
        if (!guarded([&] { passed = beforeApply(); })) {
            keepRowUnsaved(rowEdited);
            return;
        }
        if (!passed)
            return;
    }
    // The list's buttons come back once the row is stored: while a save that
    // failed is told, the row is still the one being edited.
    if (applies && !applyOrKeepRow())
        return;
    setGridMode(true);
    if (applies)
        guarded([&] { afterApply(); });
    m_insertMark = false;
    m_cancelMark = false;
    showCurrentKey();
    returned(applies);
}

// Leaving the grid starts editing the current row.
void TableForm::editCurrentRow()
{
    setGridMode(false);
    // A Cancelar pressed in the grid concerns no edit to come.
    m_cancelMark = false;
    if (m_insertMark || givingUp())
        return;
    if (!readTableAgain()) {
        focusField(m_grid);
        return;
    }
    if (m_table->isEmpty()) {
        leftEmptyTable();
        return;
    }
    remember(m_table->value(m_key.column));
    try {
        m_table->edit();
    } catch (const DbError& error) {
        showError(error);
        focusField(m_grid);
        return;
    }
    editStarted();
}

void TableForm::leftEmptyTable() { focusField(m_grid); }

void TableForm::editStarted()
{
    if (QWidget* clicked = clickedControl(); clicked && clicked->isEnabled())
        return;
    focusField(m_fields.empty() ? static_cast<QWidget*>(m_grid) : m_fields.front().widget);
}

QWidget* TableForm::clickedControl() const
{
    QWidget* target = clickTarget();
    return target && target != m_grid && !m_grid->isAncestorOf(target) ? target : nullptr;
}

// ------------------------------------------------------------------ buttons

void TableForm::cancelEdit()
{
    m_insertMark = false;
    m_cancelMark = true;
    giveUpRow();
    // The field being left is not checked: Cancelar is the way out of it.
    giveUpWhile([this] { focusField(m_grid); });
    // The grid may hold the focus already (a save that failed as the server
    // went can leave it there, out of grid mode): then no entry to the grid
    // comes to give the buttons back, and a row given up is shown here.
    QWidget* focus = focusWidget();
    const bool inGrid = focus && (focus == m_grid || m_grid->isAncestorOf(focus));
    const bool givenUp = !m_unsaved && !m_table->hasPendingChanges()
                         && (!m_table->isOpen() || m_table->state() == kv::db::DatasetState::Browse);
    if (inGrid && givenUp) {
        setGridMode(true);
        m_cancelMark = false;
        showCurrentKey();
    }
}

void TableForm::giveUpRow()
{
    // After a refused save the row's change was already posted: it goes with
    // whatever else that save held, and the grid shows what is stored. A change
    // an earlier apply could not write goes too, or every later return and
    // close would try it again and the form could not be left.
    if (std::exchange(m_unsaved, false) || m_table->hasPendingChanges())
        guarded([&] { m_table->cancelUpdates(); });
    else
        m_table->cancel();
}

void TableForm::deleteRecord()
{
    // A table left closed shows no row to delete: it is read again, and the
    // user chooses among the rows it shows before anything is deleted.
    if (!m_table->isOpen()) {
        readTableAgain();
        return;
    }
    if (m_table->isEmpty())
        return;
    if (!messages().question(QStringLiteral("ELIMINAÇÃO !!! Confirma ?")))
        return;
    // A new row is not stored yet: deleting it gives it up, as Cancelar
    // does, and writes nothing (never the blank row being typed).
    if (m_table->state() == kv::db::DatasetState::Insert) {
        cancelEdit();
        return;
    }
    // The field the focus leaves for the list belonged to the row deleted, or
    // shows the row now current: nothing of it is checked on the way out.
    giveUpWhile([this] { deleteCurrent(); });
}

bool TableForm::applyOrKeepRow()
{
    const bool rowEdited =
        m_table->isOpen()
        && (m_table->state() == kv::db::DatasetState::Edit || m_table->state() == kv::db::DatasetState::Insert);
    if (applyChanges()) {
        m_unsaved = false;
        return true;
    }
    keepRowUnsaved(rowEdited);
    return false;
}

// The database refused what was being saved (the user told): nothing of it
// was written, so nothing may look stored.
void TableForm::keepRowUnsaved(bool rowEdited)
{
    if (!rowEdited) {
        // No row being typed to go back to: the grid shows what is stored.
        m_unsaved = false;
        guarded([&] { m_table->cancelUpdates(); });
        setGridMode(true);
        return;
    }
    // The row goes on being edited as typed, out of grid mode, where only
    // another return to the grid (which saves again) or Cancelar ends it.
    m_unsaved = true;
    m_cancelMark = false;
    setGridMode(false);
    if (!guarded([&] { m_table->edit(); }))
        return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == this && focus != m_grid && !m_grid->isAncestorOf(focus))
        return; // a close refused: the field being typed in keeps the focus
    // The field left last, or the first the row can be typed in; on a page
    // the user left for another (the save made from there), with its page:
    // with the focus left in the grid, the click that saved would post the
    // row as if stored.
    QWidget* back = m_lastLeft;
    if (!back || !back->isVisible() || !back->isEnabled()) {
        back = nullptr;
        for (const TableField& field : m_fields)
            if (field.widget->isVisible() && field.widget->isEnabled()) {
                back = field.widget;
                break;
            }
    }
    if (!back && reachable(m_lastLeft, this))
        back = m_lastLeft;
    for (std::size_t i = 0; !back && i < m_fields.size(); ++i)
        if (reachable(m_fields[i].widget, this))
            back = m_fields[i].widget;
    if (back)
        showPagesOf(back, this);
    focusField(back);
}

bool TableForm::applyChanges()
{
    try {
        m_table->applyUpdates();
    } catch (const DbError& error) {
        // The change stays pending; a record's refusal the update-error
        // dialog showed is not told twice.
        if (!error.shownToUser())
            showError(error);
        return false;
    }
    return true;
}

void TableForm::deleteCurrent()
{
    try {
        m_table->deleteRecord();
        m_table->applyUpdates();
        m_table->close();
        m_table->open();
    } catch (const DbError& error) {
        if (!error.shownToUser())
            showError(error);
        // Not deleted: the row is shown again as it is stored.
        guarded([&] { m_table->cancelUpdates(); });
    }
}

// ------------------------------------------------------------------ fields

void TableForm::showHelp(const TableField& field, bool shown)
{
    if (QWidget* help = field.helpPanel.isEmpty() ? nullptr : control(field.helpPanel))
        help->setVisible(shown);
}

void TableForm::checkFieldRule(std::size_t index)
{
    const TableField& field = m_fields[index];
    showHelp(field, false);
    if (givingUp())
        return;
    auto* edit = qobject_cast<QLineEdit*>(field.widget);
    if (field.rule && !field.rule->passes(edit ? edit->text() : QString())) {
        const bool says = !field.rule->quietExit || quietRefusalSaysWhy();
        refuse(says ? field.rule->message : QString(), field.rule->beep);
        return;
    }
    fieldPassed(index);
}

} // namespace kv::ui
