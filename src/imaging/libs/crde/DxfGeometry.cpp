#include "imaging/libs/crde/DxfGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv::imaging::crde {

namespace {

// Points for a turn of the given angle, for the curves kept as points (the
// bulges of polylines, the edges of hatches): 64 a whole turn.
int stepsFor(double sweep)
{
    const double turns = std::min(std::abs(sweep) / (2 * std::numbers::pi), double(DxfGeometry::kMostPoints));
    return std::clamp(int(std::ceil(turns * 64)), 2, DxfGeometry::kMostPoints);
}

// The lines a spline of that many control points is drawn with.
int splineSteps(qsizetype controlPoints)
{
    return int(std::clamp<qsizetype>(controlPoints * 8, 16, DxfGeometry::kMostPoints));
}

bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

} // namespace

QPolygonF DxfGeometry::ellipsePoints(QPointF centre, QPointF u, QPointF v, double start, double sweep, int steps)
{
    QPolygonF points;
    points.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const double t = start + sweep * i / steps;
        const QPointF p = centre + std::cos(t) * u + std::sin(t) * v;
        if (finite(p))
            points.append(p);
    }
    return points;
}

void DxfGeometry::appendArc(QPolygonF& points, QPointF centre, double radius, double startRadians, double sweepRadians)
{
    appendEllipse(points, centre, QPointF(radius, 0), 1.0, startRadians, sweepRadians);
}

void DxfGeometry::appendEllipse(QPolygonF& points, QPointF centre, QPointF major, double ratio, double startParameter,
                                double sweepParameter)
{
    const QPointF minor(-major.y() * ratio, major.x() * ratio);
    points += ellipsePoints(centre, major, minor, startParameter, sweepParameter, stepsFor(sweepParameter));
}

int DxfGeometry::bulgePoints(double bulge)
{
    if (bulge == 0 || !std::isfinite(bulge))
        return 1;
    // The arc's points but its first, which the polyline holds already.
    return stepsFor(4 * std::atan(bulge));
}

int DxfGeometry::splinePoints(qsizetype controlPoints) { return splineSteps(controlPoints) + 1; }

namespace {

// The lines each span between two points is drawn with.
int spanSteps(qsizetype spans)
{
    return int(std::clamp<qsizetype>(DxfGeometry::kMostPoints / qMax<qsizetype>(spans, 1), 1, 16));
}

} // namespace

qsizetype DxfGeometry::throughPointsCount(qsizetype points)
{
    const qsizetype spans = points; // a closed curve's last span included
    return spans * spanSteps(spans) + 1;
}

QPolygonF DxfGeometry::throughPoints(const QPolygonF& given, bool closed)
{
    QPolygonF points;
    for (const QPointF& p : given)
        if (finite(p) && (points.isEmpty() || points.last() != p))
            points.append(p);
    if (closed && points.size() > 2 && points.first() == points.last())
        points.removeLast();
    if (points.size() < 3)
        return points;
    const qsizetype n = points.size();
    const qsizetype spans = closed ? n : n - 1;
    // The point before the first and after the last: the curve's neighbours
    // when it is closed, else its ends mirrored.
    const auto at = [&](qsizetype i) {
        if (closed)
            return points[(i % n + n) % n];
        if (i < 0)
            return 2 * points[0] - points[1];
        if (i >= n)
            return 2 * points[n - 1] - points[n - 2];
        return points[i];
    };
    const int steps = spanSteps(spans);
    QPolygonF curve;
    curve.reserve(spans * steps + 1);
    curve.append(points[0]);
    for (qsizetype span = 0; span < spans; ++span) {
        const QPointF p[4] = {at(span - 1), at(span), at(span + 1), at(span + 2)};
        // Knots spaced by the square root of the distances between points.
        double t[4] = {0, 0, 0, 0};
        for (int k = 1; k < 4; ++k) {
            const QPointF d = p[k] - p[k - 1];
            t[k] = t[k - 1] + std::max(std::sqrt(std::hypot(d.x(), d.y())), 1e-9);
        }
        const auto lerp = [&](int a, int b, double ta, double tb, double u) {
            return (tb - u) / (tb - ta) * p[a] + (u - ta) / (tb - ta) * p[b];
        };
        for (int step = 1; step <= steps; ++step) {
            const double u = t[1] + (t[2] - t[1]) * step / steps;
            const QPointF a1 = lerp(0, 1, t[0], t[1], u);
            const QPointF a2 = lerp(1, 2, t[1], t[2], u);
            const QPointF a3 = lerp(2, 3, t[2], t[3], u);
            const QPointF b1 = (t[2] - u) / (t[2] - t[0]) * a1 + (u - t[0]) / (t[2] - t[0]) * a2;
            const QPointF b2 = (t[3] - u) / (t[3] - t[1]) * a2 + (u - t[1]) / (t[3] - t[1]) * a3;
            const QPointF c = (t[2] - u) / (t[2] - t[1]) * b1 + (u - t[1]) / (t[2] - t[1]) * b2;
            curve.append(finite(c) ? c : p[2]);
        }
    }
    return curve;
}

void DxfGeometry::appendBulge(QPolygonF& points, QPointF to, double bulge)
{
    if (points.isEmpty() || bulge == 0 || !std::isfinite(bulge)) {
        points.append(to);
        return;
    }
    const QPointF from = points.last();
    const QPointF chord = to - from;
    const double length = std::hypot(chord.x(), chord.y());
    if (length == 0) {
        points.append(to);
        return;
    }
    // The included angle is four times the bulge's arc tangent, counter-
    // clockwise for a positive bulge; the centre is on the chord's left.
    const double angle = 4 * std::atan(bulge);
    const QPointF middle = (from + to) / 2;
    const QPointF left(-chord.y() / length, chord.x() / length);
    const QPointF centre = middle + left * (length / 2 / std::tan(angle / 2));
    const double radius = std::hypot(from.x() - centre.x(), from.y() - centre.y());
    const double start = std::atan2(from.y() - centre.y(), from.x() - centre.x());
    QPolygonF arc;
    appendArc(arc, centre, radius, start, angle);
    // The arc's own ends are the two vertices exactly.
    for (int i = 1; i + 1 < arc.size(); ++i)
        points.append(arc[i]);
    points.append(to);
}

QPolygonF DxfGeometry::spline(int degree, const std::vector<double>& knots, const std::vector<QPointF>& control,
                              std::vector<double> weights)
{
    const int n = int(control.size());
    if (degree < 1 || degree > 10 || n <= degree || int(knots.size()) != n + degree + 1)
        return {};
    for (std::size_t i = 1; i < knots.size(); ++i)
        if (!(knots[i] >= knots[i - 1]) || !std::isfinite(knots[i]))
            return {};
    if (int(weights.size()) != n)
        weights.assign(std::size_t(n), 1.0);
    for (double w : weights)
        if (!(w > 0) || !std::isfinite(w))
            return {};
    const double first = knots[std::size_t(degree)];
    const double last = knots[std::size_t(n)];
    if (!(last > first))
        return {};
    const int steps = splineSteps(n);
    QPolygonF curve;
    curve.reserve(steps + 1);
    // de Boor's algorithm in homogeneous coordinates, for each parameter.
    // The parameters only grow: the knot span of each is searched from the
    // last one's, the spans walked once over the whole curve.
    std::vector<double> x(std::size_t(degree) + 1), y(std::size_t(degree) + 1), w(std::size_t(degree) + 1);
    int span = degree;
    for (int s = 0; s <= steps; ++s) {
        const double t = s == steps ? last : first + (last - first) * s / steps;
        while (span < n - 1 && t >= knots[std::size_t(span) + 1])
            ++span;
        for (int j = 0; j <= degree; ++j) {
            const auto i = std::size_t(span - degree + j);
            w[std::size_t(j)] = weights[i];
            x[std::size_t(j)] = control[i].x() * weights[i];
            y[std::size_t(j)] = control[i].y() * weights[i];
        }
        for (int r = 1; r <= degree; ++r)
            for (int j = degree; j >= r; --j) {
                const auto i = std::size_t(span - degree + j);
                const double denominator = knots[i + std::size_t(degree) + 1 - std::size_t(r)] - knots[i];
                const double a = denominator > 0 ? (t - knots[i]) / denominator : 0;
                const auto k = std::size_t(j);
                x[k] = (1 - a) * x[k - 1] + a * x[k];
                y[k] = (1 - a) * y[k - 1] + a * y[k];
                w[k] = (1 - a) * w[k - 1] + a * w[k];
            }
        const auto top = std::size_t(degree);
        if (w[top] != 0) {
            const QPointF p(x[top] / w[top], y[top] / w[top]);
            if (finite(p))
                curve.append(p);
        }
    }
    return curve;
}

} // namespace kv::imaging::crde
