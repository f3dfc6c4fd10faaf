/*
 * Fills and sizes a read-only table whose rows are lists of texts. The constructor, setRows and a
 * font change reported by followFont all run measure, which records for each column its title,
 * declared and content widths and whether it is hidden. fitColumns then passes those measures and
 * the viewport's width to fitColumnWidths and applies the widths it returns. A viewport resize
 * only refits from the stored measures. After the table paints itself, paintEvent draws the empty
 * text over a table with no rows.
 */
#include "platform/ui/ListTable.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>

#include <algorithm>

namespace kv::ui {

// The base is built before the members, so it reads columns.size() before m_columns takes the
// vector.
ListTable::ListTable(const QString& name, std::vector<Column> columns, QWidget* parent)
    : QTableWidget(0, static_cast<int>(columns.size()), parent), m_columns(std::move(columns))
{
    setObjectName(name);
    QStringList titles;
    for (const Column& column : m_columns)
        titles << column.title;
    setHorizontalHeaderLabels(titles);
    setGridLook(*this);
    // This runs after the header labels are set, because the title width comes from the header's
    // size hint.
    measure();
}

void ListTable::setRows(const QList<QStringList>& rows)
{
    // A row with more texts than columns loses the extras (five texts in three columns fill c =
    // 0..2). A shorter row leaves its last cells without an item.
    clearContents();
    setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < std::min(static_cast<int>(rows[r].size()), columnCount()); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            item->setTextAlignment(m_columns[static_cast<std::size_t>(c)].number ? Qt::AlignRight | Qt::AlignVCenter
                                                                                 : Qt::AlignLeft | Qt::AlignVCenter);
            setItem(r, c, item);
        }
    // New rows change the content widths, so the columns are measured again.
    measure();
}

void ListTable::setEmptyText(const QString& text)
{
    m_emptyText = text;
    viewport()->update();
}

void ListTable::paintEvent(QPaintEvent* event)
{
    QTableWidget::paintEvent(event);
    if (rowCount() > 0 || m_emptyText.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // Wrapped within a narrow list rather than cut.
    const int margin = fontMetrics().averageCharWidth();
    painter.drawText(viewport()->rect().adjusted(margin, 0, -margin, 0), Qt::AlignCenter | Qt::TextWordWrap,
                     m_emptyText);
}

void ListTable::measure()
{
    // Every measure is reset first, so content widths from earlier rows do not carry over into the
    // std::max below.
    m_measures.assign(m_columns.size(), {});
    for (int c = 0; c < columnCount(); ++c) {
        ColumnMeasure& m = m_measures[static_cast<std::size_t>(c)];
        // A title is never cut: the column is at least as wide as its title.
        m.title = horizontalHeader()->sectionSizeHint(c);
        m.declared = std::max(charactersWidth(*this, m_columns[static_cast<std::size_t>(c)].characters), m.title);
        m.text = !m_columns[static_cast<std::size_t>(c)].number;
        m.hidden = isColumnHidden(c);
        for (int r = 0; r < rowCount(); ++r)
            if (const QTableWidgetItem* cell = item(r, c))
                m.content = std::max(m.content, cellTextWidth(*this, cell->text()));
    }
    fitColumns();
}

void ListTable::fitColumns()
{
    // Setting a width can resize the viewport, for example when a scroll bar appears. Its Resize
    // event would call back in here, and this flag drops that nested call.
    if (m_fitting)
        return;
    m_fitting = true;
    const std::vector<int> widths = fitColumnWidths(m_measures, viewport()->width(), charactersWidth(*this, 10));
    // A hidden column keeps its width.
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c))
            setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    m_fitting = false;
}

void ListTable::changeEvent(QEvent* event)
{
    QTableWidget::changeEvent(event);
    if (followFont(*this, *event))
        measure();
}

bool ListTable::viewportEvent(QEvent* event)
{
    // The base handles the event first, so a resize already shows the viewport's new width when
    // the columns are refitted.
    const bool handled = QTableWidget::viewportEvent(event);
    // The viewport's width changes with the window and with the vertical
    // scroll bar coming and going.
    if (event->type() == QEvent::Resize)
        fitColumns();
    return handled;
}

} // namespace kv::ui
