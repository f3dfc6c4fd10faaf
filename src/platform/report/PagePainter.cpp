/*
 * Draws a laid-out page, whose rectangles are in millimetres, onto any painter: each band's
 * background first, then its items in order as text, rectangles, lines or images. The scale from
 * millimetres to dots comes from the painter's device, so one page serves the screen preview, a
 * printer and a picture alike. image() makes a white picture of a page at a given resolution and
 * fills it through paint().
 */
#include "platform/report/PagePainter.h"

#include <QPaintDevice>
#include <QPainter>

namespace kv::report {

namespace {

// Multiplies every coordinate by the dots per millimetre; at 96 dpi a band 10 mm wide becomes
// about 37.8 dots wide.
QRectF scaled(const QRectF& mm, double scale)
{
    return QRectF(mm.left() * scale, mm.top() * scale, mm.width() * scale, mm.height() * scale);
}

// Scales the picture to the frame keeping its proportions and centres it; a 200×100 picture in a
// 50×50 frame becomes 50×25, 12.5 below the frame's top. An empty picture size keeps the frame.
QRectF fitted(const QRectF& frame, const QSize& picture)
{
    if (picture.isEmpty())
        return frame;
    QSizeF size = QSizeF(picture).scaled(frame.size(), Qt::KeepAspectRatio);
    return QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

void PagePainter::paint(QPainter& painter, const RenderedPage& page)
{
    // Dots per millimetre of the device; 300 dpi gives about 11.81.
    const double scale = painter.device()->logicalDpiX() / 25.4;
    // Saved and restored so the caller's painter gets back its own pen, brush, font and hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const RenderedBand& band : page.bands) {
        if (band.color.isValid())
            painter.fillRect(scaled(band.rect, scale), band.color);
        for (const RenderedItem& item : band.items) {
            const QRectF rect = scaled(item.rect, scale);
            switch (item.kind) {
            case RenderedItem::Kind::Text:
                if (item.fill.isValid())
                    painter.fillRect(rect, item.fill);
                if (item.text.isEmpty())
                    break;
                painter.setFont(item.font);
                painter.setPen(item.color);
                // Without clipping, text wider than its rectangle still shows past its edge.
                painter.drawText(rect, item.flags | Qt::TextDontClip, item.text);
                break;
            case RenderedItem::Kind::Rectangle:
            case RenderedItem::Kind::Line: {
                QPen pen(item.color);
                // At least half a dot wide so a hairline survives low resolutions; a zero width
                // gives no pen at all.
                pen.setWidthF(std::max(item.penWidth * scale, 0.5));
                painter.setPen(item.penWidth > 0 ? pen : QPen(Qt::NoPen));
                painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
                // A line is drawn corner to corner of its rectangle, so a rectangle of zero height
                // gives a horizontal line.
                if (item.kind == RenderedItem::Kind::Rectangle)
                    painter.drawRect(rect);
                else
                    painter.drawLine(rect.topLeft(), rect.bottomRight());
                break;
            }
            case RenderedItem::Kind::Image:
                painter.drawImage(item.keepAspect ? fitted(rect, item.image.size()) : rect, item.image);
                break;
            }
        }
    }
    painter.restore();
}

QImage PagePainter::image(const RenderedPage& page, double dpi)
{
    // Whole dots per inch, so the painter's scale and the picture's size agree.
    const int dots = qMax(1, qRound(dpi));
    const QSizeF mm = page.setup.sizeMm();
    // A4 portrait at 96 dpi: 210 / 25.4 × 96 ≈ 793.7 → 794 dots wide, 297 mm → 1123 dots high;
    // never below one dot.
    const QSize size(qMax(1, qRound(mm.width() / 25.4 * dots)), qMax(1, qRound(mm.height() / 25.4 * dots)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // 96 dpi is 3780 dots per metre; the image's logical resolution follows from it, and paint()
    // scales by that.
    const int dpm = qRound(dots / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new QImage's pixels are not initialised, and anything not painted must show as paper.
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, page);
    return image;
}

} // namespace kv::report
