#pragma once

#include "imaging/libs/crde/PictureLimits.h"

#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <vector>

namespace kv::imaging::crde {

// A DXF drawing read by dxflib: its lines, polylines, circles, arcs and
// texts in drawing units, drawn black on white at a size that keeps its
// longer side between kMinSide and kMaxSide pixels.
class DxfDrawing {
public:
    static constexpr int kMinSide = 256;
    static constexpr int kMaxSide = 2048;
    // A drawing with more entities and points is refused: reading stops
    // there, so a file of millions of entities costs neither the time nor
    // the memory. The points dxflib takes memory for before it reads them
    // are counted before it starts.
    static constexpr int kMaxEntities = 200'000;

    struct Arc {
        QPointF centre;
        double radius = 0;
        double startDegrees = 0; // counter-clockwise from the x axis
        double spanDegrees = 360;
    };
    struct Text {
        QPointF position;
        double height = 0;
        double angleDegrees = 0;
        QString text;
    };

    ForeignResult read(const QString& path);
    // The picture's size in pixels; empty before a successful read.
    QSize pixelSize() const;
    QImage render() const;

    const std::vector<QLineF>& lines() const { return m_lines; }
    const std::vector<QPolygonF>& polylines() const { return m_polylines; }

private:
    friend class DxfCollector;
    void include(const QPointF& point);

    std::vector<QLineF> m_lines;
    std::vector<QPolygonF> m_polylines;
    std::vector<Arc> m_arcs;
    std::vector<Text> m_texts;
    QRectF m_extents;
    bool m_hasExtents = false;
};

} // namespace kv::imaging::crde
