#pragma once

#include <QPointF>
#include <QPolygonF>

#include <vector>

namespace kv::imaging::crde {

// The curves of a DXF drawing as the points of lines close enough to them
// to be drawn at the largest size a drawing is shown.
class DxfGeometry {
public:
    // The most points one curve is drawn with.
    static constexpr int kMostPoints = 4096;

    // The points of an arc of an ellipse (centre + cos(t) u + sin(t) v),
    // `steps` lines long.
    static QPolygonF ellipsePoints(QPointF centre, QPointF u, QPointF v, double start, double sweep, int steps);

    // Appends the arc from `startRadians` turning `sweepRadians` (counter-
    // clockwise when positive) around `centre`, its first point included.
    static void appendArc(QPolygonF& points, QPointF centre, double radius, double startRadians, double sweepRadians);
    // The same for an ellipse of the given centre, major axis (from the
    // centre to the end of the major axis) and ratio of minor to major,
    // between two of its parameters.
    static void appendEllipse(QPolygonF& points, QPointF centre, QPointF major, double ratio, double startParameter,
                              double sweepParameter);
    // Appends the segment to `to` of a polyline vertex with a bulge (the
    // tangent of a quarter of the arc's angle; 0 for a straight segment).
    static void appendBulge(QPolygonF& points, QPointF to, double bulge);
    // How many points appendBulge appends for a bulge, the end point included.
    static int bulgePoints(double bulge);
    // How many points appendArc and appendEllipse append at most for an arc
    // of a whole turn or less.
    static constexpr int kMostArcPoints = 65;
    // How many points spline() makes at most of that many control points.
    static int splinePoints(qsizetype controlPoints);
    // A smooth curve through the points, in their order, back to the first
    // when closed (a centripetal Catmull-Rom curve: no loops or cusps
    // between points close together); at most throughPointsCount(n) points.
    static QPolygonF throughPoints(const QPolygonF& points, bool closed);
    static qsizetype throughPointsCount(qsizetype points);
    // A NURBS curve through its control points (with their weights, all 1
    // when none are given) over its knots; empty when they do not make one.
    static QPolygonF spline(int degree, const std::vector<double>& knots, const std::vector<QPointF>& controlPoints,
                            std::vector<double> weights);
};

} // namespace kv::imaging::crde
