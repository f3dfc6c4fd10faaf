/*
 * Presents a dataset as a flat Qt table whose rows are the rows the dataset has fetched so far.
 * setDataset drops the previous dataset's signal connections and column captions, registers the
 * new column titles, connects the dataset's signals, and then resets the model. resetAll rebuilds
 * the shown columns through resolveColumns and recounts the rows. The incremental slots trust a
 * signal only when the dataset's fetched count agrees with it, and otherwise fall back to a full
 * reset. Cells are read through cellText and written through setData or setCellText, which make
 * the row current, put it into edit and post it, reporting any DbError through messages().
 */
#include "platform/ui/DatasetModel.h"

#include "platform/db/Dataset.h"
#include "platform/ui/FieldText.h"
#include "platform/text/TextLength.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ShownCaptions.h"

namespace kv::ui {

using kv::db::Dataset;

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DatasetModel::setDataset(Dataset* dataset, std::vector<GridColumn> columns)
{
    // Old connections go first so that a dataset swapped out no longer resets or grows this model.
    for (const auto& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    withdrawFields(m_dataset, this);
    m_dataset = dataset;
    m_given = std::move(columns);
    if (dataset) {
        // A column's title is what the user reads the field by.
        for (const GridColumn& column : m_given)
            if (!column.title.trimmed().isEmpty())
                showField(*dataset, column.field, ShownAs::Column, this, [title = column.title] { return title; });
        // Each connection is stored so that the next setDataset can undo exactly these.
        m_connections << connect(dataset, &Dataset::opened, this, &DatasetModel::resetAll)
                      << connect(dataset, &Dataset::closed, this, &DatasetModel::resetAll)
                      << connect(dataset, &Dataset::reset, this, &DatasetModel::resetAll)
                      << connect(dataset, &Dataset::rowsFetched, this, &DatasetModel::rowsFetched)
                      << connect(dataset, &Dataset::rowInserted, this, &DatasetModel::rowInserted)
                      << connect(dataset, &Dataset::rowRemoved, this, &DatasetModel::rowRemoved)
                      << connect(dataset, &Dataset::rowChanged, this, &DatasetModel::rowChanged);
    }
    // The reset also runs for a null dataset, so views drop every row and fall back to the given
    // columns.
    resetAll();
}

void DatasetModel::resolveColumns()
{
    m_shown.clear();
    m_fieldIndex.clear();
    // Without an open dataset the given columns are still shown, each with field index -1, so
    // their cells read empty and are neither checkable nor editable.
    if (!m_dataset || !m_dataset->isOpen()) {
        m_shown = m_given;
        m_fieldIndex.assign(m_shown.size(), -1);
        return;
    }
    // With no columns given, one untitled column is made per field, in field order, with its index
    // known directly.
    if (m_given.empty()) {
        for (int i = 0; i < m_dataset->fieldCount(); ++i) {
            GridColumn column;
            column.field = m_dataset->fieldDef(i).name;
            m_shown.push_back(column);
            m_fieldIndex.push_back(i);
        }
        return;
    }
    m_shown = m_given;
    for (const GridColumn& column : m_shown)
        m_fieldIndex.push_back(m_dataset->fieldIndex(column.field));
}

void DatasetModel::resetAll()
{
    beginResetModel();
    resolveColumns();
    // Only rows already fetched are counted; the rest arrive through fetchMore and rowsFetched.
    m_rows = (m_dataset && m_dataset->isOpen()) ? m_dataset->fetchedCount() : 0;
    endResetModel();
}

void DatasetModel::rowsFetched(int first, int count)
{
    if (count <= 0)
        return;
    // The batch must extend the end exactly. For example, with m_rows 50, first 50 and count 25,
    // the dataset must now hold 75 fetched rows; anything else means views and dataset disagree,
    // so everything is reset.
    if (first != m_rows || !m_dataset || m_dataset->fetchedCount() != m_rows + count) {
        resetAll();
        return;
    }
    // The range is inclusive: rows 50 to 74 for the example above.
    beginInsertRows({}, first, first + count - 1);
    m_rows += count;
    endInsertRows();
}

void DatasetModel::rowInserted(int row)
{
    // row may equal m_rows, which appends at the end; the dataset must already hold one more row
    // than the model.
    if (!m_dataset || row < 0 || row > m_rows || m_dataset->fetchedCount() != m_rows + 1) {
        resetAll();
        return;
    }
    // While the flag is set, DbGrid::currentChanged ignores the view moving its current row,
    // because the counts of view and dataset still differ.
    m_changingRows = true;
    beginInsertRows({}, row, row);
    ++m_rows;
    endInsertRows();
    m_changingRows = false;
}

void DatasetModel::rowRemoved(int row)
{
    // The row must exist in the model, and the dataset must already hold one fewer row.
    if (!m_dataset || row < 0 || row >= m_rows || m_dataset->fetchedCount() != m_rows - 1) {
        resetAll();
        return;
    }
    m_changingRows = true;
    beginRemoveRows({}, row, row);
    --m_rows;
    endRemoveRows();
    m_changingRows = false;
}

void DatasetModel::rowChanged(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    // The change repaints the whole row, from the first shown column to the last.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int DatasetModel::fieldIndex(int column) const
{
    // A column outside the shown ones has no field, so it gives -1 like an unbound column.
    if (column < 0 || column >= static_cast<int>(m_fieldIndex.size()))
        return -1;
    return m_fieldIndex[static_cast<std::size_t>(column)];
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

void DatasetModel::setEditableFields(QStringList fields) { m_editable = std::move(fields); }

bool DatasetModel::isEditable(int column) const
{
    return column >= 0 && column < static_cast<int>(m_shown.size())
           && m_editable.contains(m_shown[static_cast<std::size_t>(column)].field, Qt::CaseInsensitive);
}

QString DatasetModel::cellText(int row, int column) const
{
    const int field = fieldIndex(column);
    // An unbound column, a closed dataset or a row not yet fetched reads as empty text.
    if (!m_dataset || field < 0 || row < 0 || row >= m_rows)
        return {};
    const QVariant value = m_dataset->valueAt(row, field);
    const GridColumn& spec = m_shown[static_cast<std::size_t>(column)];
    // A column's own formatter takes precedence over the field type's default text.
    if (spec.format)
        return spec.format(value);
    return fieldText(m_dataset->fieldDef(field).type, value);
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const bool checkBox = m_shown[static_cast<std::size_t>(index.column())].checkBox;
    if (checkBox && role == Qt::CheckStateRole)
        return cellText(index.row(), index.column()) == QLatin1String("S") ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return checkBox ? QVariant() : QVariant(cellText(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole) {
        // An alignment set on the column wins, centred vertically; otherwise numeric fields align
        // right and all others left.
        if (const Qt::Alignment alignment = m_shown[static_cast<std::size_t>(index.column())].alignment)
            return QVariant::fromValue(alignment | Qt::AlignVCenter);
        const int field = fieldIndex(index.column());
        if (m_dataset && field >= 0 && kv::db::isNumericType(m_dataset->fieldDef(field).type))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // A check box is offered only where the column is bound to a field of the open dataset.
    if (index.isValid() && m_shown[static_cast<std::size_t>(index.column())].checkBox
        && fieldIndex(index.column()) >= 0)
        flags |= Qt::ItemIsUserCheckable;
    if (index.isValid() && isEditable(index.column()) && fieldIndex(index.column()) >= 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Typed text on an editable column, check-box columns included, takes the parsing path in
    // setCellText.
    if (index.isValid() && role == Qt::EditRole && isEditable(index.column()))
        return setCellText(index, value.toString());
    if (!index.isValid() || role != Qt::CheckStateRole || !m_dataset || !m_dataset->isOpen()
        || !m_shown[static_cast<std::size_t>(index.column())].checkBox)
        return false;
    const int field = fieldIndex(index.column());
    if (field < 0)
        return false;
    // Only Qt::Checked counts as ticked, so a partially checked state writes "N".
    const bool ticked = value.toInt() == Qt::Checked;
    try {
        // The dataset moves to the clicked row first; if it refuses, nothing is written.
        if (m_dataset->currentRow() != index.row() && !m_dataset->moveTo(index.row()))
            return false;
        // Edit is entered only from Browse, so a row already being edited or inserted keeps its
        // state.
        if (m_dataset->state() == kv::db::DatasetState::Browse)
            m_dataset->edit();
        m_dataset->field(field).setValue(ticked ? QStringLiteral("S") : QStringLiteral("N"));
        m_dataset->post();
    } catch (const kv::db::DbError& error) {
        messages().fail(error.text());
        return false;
    }
    return true;
}

bool DatasetModel::setCellText(const QModelIndex& index, const QString& text)
{
    const int field = fieldIndex(index.column());
    if (!m_dataset || !m_dataset->isOpen() || field < 0)
        return false;
    // A refusal names the column as its title reads and quotes what was
    // typed; the field's own refusal would name the column by its name and
    // write the number again its own way.
    const GridColumn& column = m_shown[static_cast<std::size_t>(index.column())];
    // The caption is the same text the header shows: the title, else the display label, else the
    // field name.
    const QString caption = headerData(index.column(), Qt::Horizontal).toString().trimmed();
    QVariant value = text;
    if (column.checkBox) {
        // A tick is typed as the letter it writes. Any other letter would be
        // kept as a flag that is neither ticked nor cleared: the row would
        // drop out of the lists that read "S" or "N".
        const QString flag = text.trimmed().toUpper();
        if (flag.isEmpty())
            return true; // nothing typed: the tick stays as it was
        if (flag != QLatin1String("S") && flag != QLatin1String("N")) {
            messages().fail(QStringLiteral("«%1» não é S nem N para \"%2\".").arg(kv::text::quotedText(text), caption));
            return false;
        }
        // The upper-cased letter is stored, so "s" typed becomes "S".
        value = flag;
    } else {
        QString error;
        // On a refusal the parser's message, which names the caption, is shown and nothing is
        // written to the row.
        if (!parseFieldText(m_dataset->fieldDef(field), text, {caption, column.notNegative}, &value, &error)) {
            messages().fail(error);
            return false;
        }
    }
    try {
        if (m_dataset->currentRow() != index.row() && !m_dataset->moveTo(index.row()))
            return false;
        if (m_dataset->state() == kv::db::DatasetState::Browse)
            m_dataset->edit();
        m_dataset->field(field).setValue(value);
        m_dataset->post();
    } catch (const kv::db::DbError& error) {
        messages().fail(error.text());
        return false;
    }
    return true;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, other roles and out-of-range sections keep Qt's default header text.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= static_cast<int>(m_shown.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& column = m_shown[static_cast<std::size_t>(section)];
    if (!column.title.isEmpty())
        return column.title;
    // With no title, the dataset's display label is used, or the raw field name when there is no
    // dataset.
    return m_dataset ? m_dataset->displayLabel(column.field) : column.field;
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    // Only the root has rows to fetch, and only while the dataset is open and reports more to
    // fetch.
    return !parent.isValid() && m_dataset && m_dataset->isOpen() && m_dataset->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        m_dataset->fetchMore(); // rows arrive through rowsFetched
}

} // namespace kv::ui
