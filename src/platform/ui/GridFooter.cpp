/*
 * Keeps a row of boxes lined up under a DbGrid's columns. The constructor hooks the header's
 * section resizes and geometry changes, the horizontal scroll bar, and the moves and resizes of
 * the grid and its viewport to place(); every setter and the footer's own resize call it as well.
 * place() pins the lead to the left edge. It then maps each box's column edge from the grid's
 * viewport into the footer through the window they share, and sizes and shows the box only while
 * that column is in view. Last, it ends the caption just before the leftmost shown box.
 */
#include "platform/ui/GridFooter.h"

#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldWidth.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

namespace kv::ui {

namespace {
// Pixels between the lead and the caption, and between the caption and the first box.
constexpr int CaptionGap = 6;
}

GridFooter::GridFooter(DbGrid* grid, QWidget* parent) : QWidget(parent), m_grid(grid)
{
    // A column dragged wider, the header laid out anew, and a sideways scroll each move the
    // columns without resizing the footer.
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, &GridFooter::place);
    connect(grid->horizontalHeader(), &QHeaderView::geometriesChanged, this, &GridFooter::place);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridFooter::place);
    // The grid's viewport moves within the footer's parent without the footer resizing.
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
}

void GridFooter::setLead(QWidget* lead)
{
    m_lead = lead;
    // The footer becomes the parent that positions it; updateGeometry because sizeHint counts it.
    lead->setParent(this);
    updateGeometry();
    place();
}

void GridFooter::setCaption(QWidget* caption)
{
    m_caption = caption;
    caption->setParent(this);
    updateGeometry();
    place();
}

void GridFooter::addUnder(const QString& field, QWidget* box)
{
    box->setParent(this);
    // As wide as its column, whatever width it was declared with.
    box->setMinimumWidth(0);
    box->setMaximumWidth(QWIDGETSIZE_MAX);
    m_boxes.push_back({field, box});
    updateGeometry();
    place();
}

QSize GridFooter::sizeHint() const
{
    // Height is the tallest child's hint; width adds the lead and the caption, each plus
    // CaptionGap, and every box's hint: a lead of 120, a caption of 50 and two boxes of 80 give
    // 120+6+50+6+160 = 342.
    int height = 0;
    int width = 0;
    for (QWidget* w : {m_lead, m_caption})
        if (w) {
            height = std::max(height, w->sizeHint().height());
            width += w->sizeHint().width() + CaptionGap;
        }
    for (const Box& box : m_boxes) {
        height = std::max(height, box.widget->sizeHint().height());
        width += box.widget->sizeHint().width();
    }
    return {width, height};
}

// Only the lead's width is required, so the caption and boxes may be squeezed or pushed out, while
// the height stays the full hint.
QSize GridFooter::minimumSizeHint() const { return {m_lead ? m_lead->sizeHint().width() : 0, sizeHint().height()}; }

void GridFooter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool GridFooter::eventFilter(QObject* watched, QEvent* event)
{
    // Both the grid and its viewport are watched; the event is passed on, never swallowed.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void GridFooter::place()
{
    const int height = this->height();
    // Each child is at most the footer's height and centred vertically: a hint of 22 in a footer
    // of 30 sits at y = 4.
    const auto centred = [height](QWidget* w, int x, int width) {
        const int h = std::min(height, w->sizeHint().height());
        w->setGeometry(x, (height - h) / 2, width, h);
    };
    int leadEnd = 0;
    if (m_lead) {
        centred(m_lead, 0, m_lead->sizeHint().width());
        // The leftmost x the caption may take, so it never covers the lead.
        leadEnd = m_lead->sizeHint().width() + CaptionGap;
    }
    // Until both stand in one window there is no column to stand under.
    if (!m_grid || m_grid->window() != window())
        return;
    // Starting at the footer's width, a caption with no box shown ends CaptionGap short of the
    // right edge.
    int first = width();
    for (const Box& box : m_boxes) {
        const int column = m_grid->columnOf(box.field);
        if (column < 0) {
            box.widget->hide();
            continue;
        }
        // columnViewportPosition already counts the scroll, so the edge can be negative or past
        // the viewport; going through window() puts it in the footer's coordinates whatever lies
        // between the two widgets.
        const QPoint origin =
            mapFrom(window(), m_grid->viewport()->mapTo(window(), QPoint(m_grid->columnViewportPosition(column), 0)));
        const int columnWidth = m_grid->columnWidth(column);
        // Scrolled out of the viewport sideways: nothing to stand under.
        const bool inView =
            origin.x() + columnWidth > 0 && origin.x() < m_grid->viewport()->width() && !m_grid->isColumnHidden(column);
        box.widget->setVisible(inView);
        if (!inView)
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(box.widget))
            setFieldPixels(edit, columnWidth);
        centred(box.widget, origin.x(), columnWidth);
        // The leftmost shown box, which the caption ends before.
        first = std::min(first, origin.x());
    }
    if (m_caption) {
        const int width = m_caption->sizeHint().width();
        // The caption ends CaptionGap before the first box, but never starts left of leadEnd: with
        // the first box at 200 and a caption of 50 it starts at 144; with leadEnd 160 it starts at
        // 160.
        centred(m_caption, std::max(leadEnd, first - CaptionGap - width), width);
    }
}

} // namespace kv::ui
