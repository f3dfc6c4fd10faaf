#include "shell/forms/ToolbarPage.h"

#include "platform/ui/HeadingFont.h"

#include "shell/forms/ToolbarTiles.h"

#include <QGridLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

namespace kv::shell {
namespace {

// Less than this under the tiles, and a drawing would be a smudge.
constexpr int LeastPictureHeight = 48;

} // namespace

ToolbarPage::ToolbarPage(const QString& heading, PageBackdrop backdrop, QWidget* parent)
    : QWidget(parent), m_backdrop(std::move(backdrop))
{
    m_heading = new QLabel(heading, this);
    kv::ui::makeHeading(m_heading);
    m_tiles = new QGridLayout;
    m_tiles->setSpacing(ToolbarTiles::Gap);
    // The tiles in the middle of the page, whatever their number: a page of
    // three reads as one block, not as a row lost at the top.
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addLayout(m_tiles);
    centred->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addStretch(1);
    layout->addLayout(centred);
    layout->addStretch(2);
}

void ToolbarPage::addTile(QWidget* tile, int perRow)
{
    const auto index = int(m_tileWidgets.size());
    m_tileWidgets << tile;
    m_tiles->addWidget(tile, index / perRow, index % perRow);
}

QRect ToolbarPage::pictureArea() const
{
    const QMargins margins = layout()->contentsMargins();
    int top = m_heading->geometry().bottom() + 1;
    for (const QWidget* tile : m_tileWidgets)
        if (tile->isVisibleTo(this))
            top = std::max(top, tile->geometry().bottom() + 1);
    const QRect area(QPoint(margins.left(), top + ToolbarTiles::Gap * 2),
                     QPoint(width() - margins.right() - 1, height() - margins.bottom() - 1));
    return area.height() >= LeastPictureHeight ? area : QRect();
}

void ToolbarPage::paintEvent(QPaintEvent* event)
{
    // A tile repainted under the pointer leaves the drawing as it is.
    const QRect area = pictureArea();
    if (!area.intersects(event->rect()))
        return;
    QPainter painter(this);
    m_backdrop.paint(painter, area);
}

void ToolbarPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!std::exchange(m_shown, true))
        Q_EMIT firstShown();
}

} // namespace kv::shell
