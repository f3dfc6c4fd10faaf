#pragma once

#include "platform/report/Document.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace kv::test {

// Where a text item of a laid-out page is painted, in millimetres: its words
// as the page painter lays them in its frame (the frame does not clip them),
// and the baseline and height of its first line.
struct PaintedText {
    QString text;
    QRectF box;
    double baseline = 0;
    double lineHeight = 0;
};

inline PaintedText paintedText(const kv::report::RenderedItem& item)
{
    static QImage probe = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(10000); // 10 dots a millimetre
        image.setDotsPerMeterY(10000);
        return image;
    }();
    QPainter painter(&probe);
    painter.setFont(item.font);
    const QRectF frame(item.rect.topLeft() * 10, item.rect.size() * 10);
    const QRectF box = painter.boundingRect(frame, item.flags | Qt::TextDontClip, item.text);
    const QFontMetricsF metrics = painter.fontMetrics();
    return {item.text, QRectF(box.topLeft() / 10, box.size() / 10), (box.top() + metrics.ascent()) / 10,
            metrics.height() / 10};
}

} // namespace kv::test
