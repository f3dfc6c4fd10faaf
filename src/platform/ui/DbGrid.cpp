#include "platform/ui/DbGrid.h"

#include "platform/ui/GridLook.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/FieldText.h"
#include "platform/ui/FieldValidator.h"
#include "platform/ui/Form.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"

#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>
#include <utility>

namespace kv::ui {

using kv::db::Dataset;

namespace {

// The editor of a cell typed into takes what an edit of the cell's field
// takes (limitCellToField): Qt's own line edit would take any character, a
// control character among them, and any length.
class CellDelegate : public QStyledItemDelegate {
public:
    // `keepsTyped`: the editor holds a text its row refused, shown as typed.
    CellDelegate(const DatasetModel* model, std::function<bool(const QWidget*)> keepsTyped, QObject* parent)
        : QStyledItemDelegate(parent), m_model(model), m_keepsTyped(std::move(keepsTyped))
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        const Dataset* dataset = m_model->dataset();
        const int field = m_model->fieldIndex(index.column());
        if (line && dataset && dataset->isOpen() && field >= 0)
            limitCellToField(line, &dataset->fieldDef(field));
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The row tells the view it changed (put into edit, a field set
        // aside) while the refused text waits to be corrected: the view
        // would show the row's value in the editor again, the refused text
        // lost from sight although the editor stays open on it.
        if (m_keepsTyped(editor))
            return;
        // A value the cell shows is given to its editor whole, however
        // long: the user shortens it, the editor never cuts it unseen.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const int units = int(index.data(Qt::EditRole).toString().size());
            if (line->maxLength() < units)
                line->setMaxLength(units);
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

private:
    const DatasetModel* m_model;
    std::function<bool(const QWidget*)> m_keepsTyped;
};

} // namespace

DbGrid::DbGrid(QWidget* parent) : QTableView(parent), m_model(new DatasetModel(this))
{
    setModel(m_model);
    setItemDelegate(new CellDelegate(
        m_model, [this](const QWidget* editor) { return editor && editor == m_refused; }, this));
    setGridLook(*this);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyWidths();
        followDataset();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        measureRows(first, last);
        followDataset();
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DbGrid::followDataset);
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { measureRows(from.row(), to.row()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowActivated(index.row()); });
}

void DbGrid::setDataset(Dataset* dataset, std::vector<GridColumn> columns)
{
    if (Dataset* previous = m_model->dataset())
        disconnect(previous, &Dataset::currentChanged, this, nullptr);
    m_model->setDataset(dataset, std::move(columns));
    if (dataset)
        connect(dataset, &Dataset::currentChanged, this, &DbGrid::followDataset);
    applyWidths();
    followDataset();
}

void DbGrid::setEditableFields(const QStringList& fields)
{
    m_model->setEditableFields(fields);
    setEditTriggers(fields.isEmpty() ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed);
}

Dataset* DbGrid::dataset() const { return m_model->dataset(); }

bool DbGrid::commitEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return true;
    const QModelIndex index = currentIndex();
    QWidget* editor = indexWidget(index);
    if (!editor)
        return true;
    // The editor's own value (its user property) written as the delegate
    // would; a text the row refuses keeps the editor open to be corrected.
    const QMetaProperty property = editor->metaObject()->userProperty();
    const QVariant typed = property.isValid() ? property.read(editor) : QVariant();
    if (!m_model->setData(index, typed, Qt::EditRole)) {
        m_refused = editor;
        m_told = editor;
        QMetaObject::invokeMethod(
            this, [this] { m_told = nullptr; }, Qt::QueuedConnection);
        return false;
    }
    m_refused = nullptr;
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

// Every way a cell's editor is left (Return, Tab, a click elsewhere, the
// focus going to another field) writes it here first: a text the row
// refuses, told by the model, keeps the editor open as typed, the focus in
// it, rather than closing on the value the row held.
void DbGrid::commitData(QWidget* editor)
{
    if (!editor || editor == m_writing)
        return;
    if (editor == m_told) {
        m_told = nullptr;
        return;
    }
    const QModelIndex index = indexAt(editor->geometry().center());
    const QMetaProperty property = editor->metaObject()->userProperty();
    if (!index.isValid() || !property.isValid()) {
        QTableView::commitData(editor);
        return;
    }
    // The message box of a refusal takes the focus from the editor, which
    // would write and close it again underneath.
    m_writing = editor;
    const bool written = m_model->setData(index, property.read(editor), Qt::EditRole);
    m_writing = nullptr;
    m_refused = written ? nullptr : editor;
}

void DbGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor && editor == m_writing)
        return;
    if (editor && editor == m_refused && hint != QAbstractItemDelegate::RevertModelCache) {
        const QPersistentModelIndex cell = indexAt(editor->geometry().center());
        // Back on the refused cell once whatever moved off it is over.
        QMetaObject::invokeMethod(
            this,
            [this, cell, kept = QPointer<QWidget>(editor)] {
                if (!kept)
                    return;
                if (cell.isValid() && currentIndex() != cell)
                    setCurrentIndex(cell);
                kept->setFocus();
            },
            Qt::QueuedConnection);
        return;
    }
    if (editor == m_refused)
        m_refused = nullptr;
    const QModelIndex index = editor ? indexAt(editor->geometry().center()) : QModelIndex();
    QTableView::closeEditor(editor, hint);
    if (index.isValid())
        emit cellLeft(index.column());
}

void DbGrid::discardEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DbGrid::setCurrentField(const QString& field)
{
    const int column = columnOf(field);
    if (column < 0)
        return;
    const int row = std::max(0, currentIndex().row());
    if (row < m_model->rowCount())
        selectionModel()->setCurrentIndex(m_model->index(row, column),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int DbGrid::columnOf(const QString& field) const
{
    const auto& columns = m_model->columns();
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        if (columns[static_cast<std::size_t>(i)].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DbGrid::rowCount() const { return m_model->rowCount(); }

QString DbGrid::cellText(int row, int column) const { return m_model->cellText(row, column); }

int DbGrid::charactersWidth(int characters) const { return kv::ui::charactersWidth(*this, characters); }

int DbGrid::textWidth(const QString& text) const { return cellTextWidth(*this, text); }

namespace {

// Rows measured for the width of their values: enough for any list a form
// shows whole, few enough that a long table opens at once.
constexpr int MeasuredRows = 500;

bool isTextField(const kv::db::Dataset* dataset, int field)
{
    if (!dataset || field < 0)
        return false;
    const kv::db::FieldType type = dataset->fieldDef(field).type;
    return type == kv::db::FieldType::Text || type == kv::db::FieldType::Memo;
}

} // namespace

void DbGrid::applyWidths()
{
    Dataset* dataset = m_model->dataset();
    const auto& columns = m_model->columns();
    m_declared.assign(columns.size(), 0);
    m_title.assign(columns.size(), 0);
    m_content.assign(columns.size(), 0);
    // A date is never cut, whatever its column declares.
    const int wholeDate = textWidth(fieldText(kv::db::FieldType::DateTime, QDate(2000, 12, 28).startOfDay()));
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        int characters = columns[static_cast<std::size_t>(i)].width;
        const int field = m_model->fieldIndex(i);
        if (characters <= 0) {
            const int size = (dataset && field >= 0) ? dataset->fieldDef(field).size : 0;
            characters = size > 0 ? std::min(size, 40) : 10;
        }
        // A title is never cut: the column is at least as wide as its title.
        const int title = horizontalHeader()->sectionSizeHint(i);
        int width = std::max(charactersWidth(characters), title);
        if (dataset && field >= 0 && dataset->fieldDef(field).type == kv::db::FieldType::DateTime)
            width = std::max(width, wholeDate);
        m_declared[static_cast<std::size_t>(i)] = width;
        m_title[static_cast<std::size_t>(i)] = title;
    }
    measureRows(0, std::min(m_model->rowCount(), MeasuredRows) - 1);
    updateGeometry();
}

void DbGrid::measureRows(int first, int last)
{
    const auto& columns = m_model->columns();
    if (m_content.size() != columns.size())
        return;
    last = std::min(last, MeasuredRows - 1);
    bool grown = false;
    for (int row = std::max(0, first); row <= last && row < m_model->rowCount(); ++row)
        for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
            if (columns[static_cast<std::size_t>(i)].checkBox)
                continue;
            const int width = textWidth(m_model->cellText(row, i));
            int& widest = m_content[static_cast<std::size_t>(i)];
            if (width > widest) {
                widest = width;
                grown = true;
            }
        }
    if (grown || first == 0)
        fitColumns();
    // The grid asks room for its values (sizeHint).
    if (grown)
        updateGeometry();
}

void DbGrid::fitColumns()
{
    if (m_fitting || m_declared.size() != static_cast<std::size_t>(m_model->columnCount()))
        return;
    m_fitting = true;
    std::vector<ColumnMeasure> measures(m_declared.size());
    for (std::size_t i = 0; i < measures.size(); ++i) {
        const int column = static_cast<int>(i);
        measures[i] = {m_declared[i], m_title[i], m_content[i],
                       !m_model->columns()[i].checkBox && isTextField(m_model->dataset(), m_model->fieldIndex(column)),
                       isColumnHidden(column)};
    }
    const std::vector<int> widths = fitColumnWidths(measures, viewport()->width(), charactersWidth(10));
    for (std::size_t i = 0; i < measures.size(); ++i)
        if (!measures[i].hidden)
            setColumnWidth(static_cast<int>(i), widths[i]);
    m_fitting = false;
}

void DbGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (followFont(*this, *event))
        applyWidths();
}

bool DbGrid::viewportEvent(QEvent* event)
{
    const bool handled = QTableView::viewportEvent(event);
    // The viewport's width changes with the window and with the vertical
    // scroll bar coming and going.
    if (event->type() == QEvent::Resize)
        fitColumns();
    return handled;
}

void DbGrid::setLines(int lines)
{
    m_lines = std::max(lines, 3);
    updateGeometry();
}

QSize DbGrid::sizeHint() const
{
    // From the declared widths and the values, not the columns' present
    // widths: a grid that has handed out spare width does not ask its layout
    // for more. A form opens wide enough for the values its grids hold, as
    // far as the screen allows.
    int width = 0;
    for (int i = 0; i < static_cast<int>(m_declared.size()); ++i)
        if (!horizontalHeader()->isSectionHidden(i))
            width += std::max(m_declared[static_cast<std::size_t>(i)],
                              i < static_cast<int>(m_content.size()) ? m_content[static_cast<std::size_t>(i)] : 0);
    const int frame = 2 * frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    width += frame + scrollBar + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
    if (const QScreen* shownOn = screen())
        width = std::min(width, shownOn->availableGeometry().width());
    return {width, horizontalHeader()->sizeHint().height() + m_lines * verticalHeader()->defaultSectionSize() + frame
                       + scrollBar};
}

QSize DbGrid::minimumSizeHint() const
{
    const QSize full = sizeHint();
    const int lines = 3;
    return {std::min(full.width(), 400), horizontalHeader()->sizeHint().height()
                                             + lines * verticalHeader()->defaultSectionSize() + 2 * frameWidth()
                                             + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)};
}

void DbGrid::followDataset()
{
    Dataset* dataset = m_model->dataset();
    if (m_following || !dataset)
        return;
    m_following = true;
    const int row = dataset->isOpen() ? dataset->currentRow() : -1;
    if (row >= 0 && row < m_model->rowCount()) {
        const int column = std::max(0, currentIndex().column());
        const QModelIndex index = m_model->index(row, column);
        if (currentIndex() != index)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else if (!selectionModel()->isRowSelected(row, {}))
            selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    } else if (currentIndex().isValid()) {
        selectionModel()->clear();
    }
    m_following = false;
}

bool DbGrid::rowChangeRefused() const
{
    const auto* form = qobject_cast<const Form*>(window());
    return form && form->isFocusHeld();
}

// The click that brought the focus to the grid comes after the grid's entry
// (the form's save point) or the exit check of the field left: when either
// refused, the click is refused with it. Moving on would post the row being
// edited past its checks and put another row under the fields.
void DbGrid::mousePressEvent(QMouseEvent* event)
{
    if (rowChangeRefused()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (rowChangeRefused()) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    Dataset* dataset = m_model->dataset();
    if (m_following || !dataset || !dataset->isOpen() || !current.isValid())
        return;
    // The view moving off a row being taken away counts its rows as they
    // were: the dataset says where it stands once the change is over.
    if (m_model->isChangingRows())
        return;
    if (current.row() == dataset->currentRow())
        return;
    if (rowChangeRefused()) {
        followDataset();
        return;
    }
    m_following = true;
    try {
        dataset->moveTo(current.row());
    } catch (const kv::db::DbError& e) {
        messages().fail(e.text());
    }
    m_following = false;
    // The dataset may refuse to move (a row it could not post): show where it is.
    followDataset();
}

} // namespace kv::ui
