#include "imaging/libs/crde/DxfCollector.h"

#include "imaging/libs/crde/DxfGeometry.h"
#include "imaging/libs/crde/DxfText.h"

#include <dxflib/dl_extrusion.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv::imaging::crde {

namespace {

bool finite(double a) { return std::isfinite(a) && std::abs(a) < 1e15; }
bool finite(double a, double b) { return finite(a) && finite(b); }

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// The sweep from one angle to another, counter-clockwise, in (0, 2 pi]
// (the same angle twice is a whole turn).
double sweepBetween(double from, double to)
{
    double sweep = std::fmod(to - from, 2 * std::numbers::pi);
    if (sweep <= 1e-12)
        sweep += 2 * std::numbers::pi;
    return sweep;
}

} // namespace

bool DxfCollector::count(qint64 items)
{
    m_entities += items;
    target().weight += items;
    if (m_entities <= DxfDrawing::kMaxEntities)
        return true;
    m_tooMany = true;
    m_file.stop();
    return false;
}

void DxfCollector::addBlock(const DL_BlockData& d)
{
    finishPending();
    DxfDrawing::Block& block = m_blocks[d.name];
    block = DxfDrawing::Block();
    if (finite(d.bpx, d.bpy))
        block.base = QPointF(d.bpx, d.bpy);
    m_block = &block;
}

void DxfCollector::endBlock()
{
    finishPending();
    m_block = nullptr;
}

bool DxfCollector::seenFromBelow()
{
    const DL_Extrusion* direction = getExtrusion();
    return direction && direction->getDirection()[2] < 0;
}

void DxfCollector::stroke(QPolygonF points, bool mirrored)
{
    if (points.size() >= 2 && countPoints(points.size()))
        keep(std::move(points), mirrored);
}

void DxfCollector::keep(QPolygonF points, bool mirrored)
{
    if (points.size() < 2)
        return;
    if (mirrored)
        for (QPointF& p : points)
            p.setX(-p.x());
    target().strokes.push_back(std::move(points));
}

void DxfCollector::addPoint(const DL_PointData& d)
{
    finishPending();
    if (!finite(d.x, d.y) || !count())
        return;
    target().points.emplace_back(d.x, d.y);
}

void DxfCollector::addLine(const DL_LineData& d)
{
    finishPending();
    if (!finite(d.x1, d.y1) || !finite(d.x2, d.y2))
        return;
    stroke(QPolygonF{QPointF(d.x1, d.y1), QPointF(d.x2, d.y2)});
}

void DxfCollector::addArc(const DL_ArcData& d)
{
    finishPending();
    if (!finite(d.cx, d.cy) || !finite(d.radius) || d.radius <= 0 || !finite(d.angle1, d.angle2))
        return;
    const double start = radians(d.angle1);
    arc({d.cx, d.cy}, {d.radius, 0}, {0, d.radius}, start, sweepBetween(start, radians(d.angle2)), true);
}

void DxfCollector::arc(QPointF centre, QPointF u, QPointF v, double start, double sweep, bool inPlane)
{
    if (!count())
        return;
    if (inPlane && seenFromBelow()) {
        centre.setX(-centre.x());
        u.setX(-u.x());
        v.setX(-v.x());
    }
    target().arcs.push_back({centre, u, v, start, sweep});
}

void DxfCollector::addCircle(const DL_CircleData& d)
{
    finishPending();
    if (!finite(d.cx, d.cy) || !finite(d.radius) || d.radius <= 0)
        return;
    arc({d.cx, d.cy}, {d.radius, 0}, {0, d.radius}, 0, 2 * std::numbers::pi, true);
}

void DxfCollector::addEllipse(const DL_EllipseData& d)
{
    finishPending();
    if (!finite(d.cx, d.cy) || !finite(d.mx, d.my) || !finite(d.ratio) || d.ratio <= 0 || !finite(d.angle1, d.angle2)
        || (d.mx == 0 && d.my == 0))
        return;
    // Its axes are the drawing's own: no plane to mirror it in.
    arc({d.cx, d.cy}, {d.mx, d.my}, {-d.my * d.ratio, d.mx * d.ratio}, d.angle1, sweepBetween(d.angle1, d.angle2),
        false);
}

void DxfCollector::addPolyline(const DL_PolylineData& d)
{
    finishPending();
    m_pending = Pending::Polyline;
    m_vertices.clear();
    m_bulges.clear();
    // Meshes and polyface meshes are solids, not lines of the drawing.
    m_closed = (d.flags & 1) != 0;
    m_mirrored = seenFromBelow();
    if (d.flags & (16 | 64))
        m_pending = Pending::None;
}

void DxfCollector::addVertex(const DL_VertexData& d)
{
    if (m_pending != Pending::Polyline || !finite(d.x, d.y) || !count())
        return;
    m_vertices.append({d.x, d.y});
    m_bulges.push_back(finite(d.bulge) ? d.bulge : 0.0);
}

void DxfCollector::addSpline(const DL_SplineData& d)
{
    finishPending();
    m_pending = Pending::Spline;
    m_degree = int(d.degree);
    m_closedSpline = (d.flags & 1) != 0;
    m_knots.clear();
    m_control.clear();
    m_weights.clear();
    m_fit.clear();
}

void DxfCollector::addKnot(const DL_KnotData& d)
{
    if (m_pending == Pending::Spline && count())
        m_knots.push_back(d.k);
}

void DxfCollector::addControlPoint(const DL_ControlPointData& d)
{
    if (m_pending != Pending::Spline || !finite(d.x, d.y) || !count())
        return;
    m_control.emplace_back(d.x, d.y);
    m_weights.push_back(d.w);
}

void DxfCollector::addFitPoint(const DL_FitPointData& d)
{
    if (m_pending == Pending::Spline && finite(d.x, d.y) && count())
        m_fit.append({d.x, d.y});
}

void DxfCollector::addInsert(const DL_InsertData& d)
{
    finishPending();
    if (!finite(d.ipx, d.ipy) || !finite(d.sx, d.sy) || !finite(d.angle) || !finite(d.colSp, d.rowSp) || !count())
        return;
    DxfDrawing::Insert insert;
    insert.block = d.name;
    insert.at = QPointF(d.ipx, d.ipy);
    insert.scale = QPointF(d.sx, d.sy);
    insert.angleDegrees = d.angle;
    insert.columns = qMax(1, d.cols);
    insert.rows = qMax(1, d.rows);
    insert.step = QPointF(d.colSp, d.rowSp);
    insert.mirrored = seenFromBelow();
    target().inserts.push_back(std::move(insert));
}

void DxfCollector::addText(const DL_TextData& d)
{
    finishPending();
    if (!finite(d.ipx, d.ipy) || !finite(d.height) || d.height <= 0 || !finite(d.angle))
        return;
    const QString line = DxfText::singleLine(DxfText::decode(d.text));
    if (line.trimmed().isEmpty() || !count())
        return;
    DxfDrawing::Text text;
    text.lines = QStringList{line};
    text.height = d.height;
    text.lineAdvance = d.height * 5 / 3;
    // Left on the base line at the first point; any other justification
    // places the text at the second point, but "aligned" and "fit", which
    // run from the first point to the second.
    const bool second = (d.hJustification != 0 || d.vJustification != 0) && d.hJustification != 3
                        && d.hJustification != 5 && finite(d.apx, d.apy);
    const QPointF anchor = second ? QPointF(d.apx, d.apy) : QPointF(d.ipx, d.ipy);
    // dxflib gives a text's angle in radians.
    double angle = d.angle * 180 / std::numbers::pi;
    if ((d.hJustification == 3 || d.hJustification == 5) && finite(d.apx, d.apy) && (d.apx != d.ipx || d.apy != d.ipy))
        angle = std::atan2(d.apy - d.ipy, d.apx - d.ipx) * 180 / std::numbers::pi;
    text.horizontal = d.hJustification == 1 || d.hJustification == 4 ? 1 : d.hJustification == 2 ? 2 : 0;
    text.vertical = d.hJustification == 4 ? 2 : qBound(0, d.vJustification, 3);
    const double widthFactor = finite(d.xScaleFactor) && d.xScaleFactor > 0 ? d.xScaleFactor : 1.0;
    QTransform placement;
    placement.scale(widthFactor * ((d.textGenerationFlags & 2) ? -1 : 1), (d.textGenerationFlags & 4) ? -1 : 1);
    text.placement = placement * QTransform().rotate(angle) * QTransform::fromTranslate(anchor.x(), anchor.y());
    if (seenFromBelow())
        text.placement *= QTransform::fromScale(-1, 1);
    target().texts.push_back(std::move(text));
}

void DxfCollector::addMTextChunk(const std::string& text)
{
    if (count() && m_mtext.size() < DxfDrawing::kMaxTextBytes)
        m_mtext.append(text, 0, DxfDrawing::kMaxTextBytes - m_mtext.size());
}

void DxfCollector::addMText(const DL_MTextData& d)
{
    finishPending();
    std::string whole = m_mtext + d.text;
    m_mtext.clear();
    if (whole.size() > DxfDrawing::kMaxTextBytes)
        whole.resize(DxfDrawing::kMaxTextBytes);
    if (!finite(d.ipx, d.ipy) || !finite(d.height) || d.height <= 0)
        return;
    const QStringList lines = DxfText::paragraph(DxfText::decode(whole));
    if (lines.join(QString()).trimmed().isEmpty() || !count())
        return;
    DxfDrawing::Text text;
    text.lines = lines;
    text.height = d.height;
    const double spacing = finite(d.lineSpacingFactor) && d.lineSpacingFactor > 0 ? d.lineSpacingFactor : 1.0;
    text.lineAdvance = d.height * 5 / 3 * spacing;
    // Attachment 1 to 9: top, middle, bottom rows of left, centre, right.
    const int attachment = d.attachmentPoint >= 1 && d.attachmentPoint <= 9 ? d.attachmentPoint : 1;
    text.horizontal = (attachment - 1) % 3;
    text.vertical = 3 - (attachment - 1) / 3; // 3 top, 2 middle, 1 bottom
    double angle = 0;
    if (finite(d.dirx, d.diry) && (d.dirx != 0 || d.diry != 0))
        angle = std::atan2(d.diry, d.dirx) * 180 / std::numbers::pi;
    else if (finite(d.angle))
        angle = d.angle; // as the file gives it, in degrees
    text.placement = QTransform().rotate(angle) * QTransform::fromTranslate(d.ipx, d.ipy);
    target().texts.push_back(std::move(text));
}

void DxfCollector::addHatch(const DL_HatchData& d)
{
    finishPending();
    m_pending = Pending::Hatch;
    m_hatch = DxfDrawing::Hatch();
    m_loop.clear();
    m_hatch.solid = d.solid || QString::fromStdString(d.pattern).compare(u"SOLID", Qt::CaseInsensitive) == 0;
    m_hatch.angleDegrees = 45 + (finite(d.angle) ? d.angle : 0);
    m_hatch.spacing = 3.175 * (finite(d.scale) && d.scale > 0 ? d.scale : 1.0);
    m_mirrored = seenFromBelow();
    if (!count())
        m_pending = Pending::None;
}

void DxfCollector::addHatchLoop(const DL_HatchLoopData&)
{
    if (m_pending != Pending::Hatch)
        return;
    finishHatchLoop();
}

void DxfCollector::finishHatchLoop()
{
    if (m_loop.size() >= 3) {
        m_loop.append(m_loop.first());
        m_hatch.area.addPolygon(m_loop);
        m_hatch.area.closeSubpath();
    }
    m_loop.clear();
}

void DxfCollector::addHatchEdge(const DL_HatchEdgeData& d)
{
    if (m_pending != Pending::Hatch)
        return;
    // The edge's points counted before they are made.
    qint64 made = 2;
    if (!d.vertices.empty()) {
        made = 1;
        for (const std::vector<double>& vertex : d.vertices)
            made += DxfGeometry::bulgePoints(vertex.size() > 2 ? vertex[2] : 0.0);
    } else if (d.type == 2 || d.type == 3) {
        made = DxfGeometry::kMostArcPoints;
    } else if (d.type == 4) {
        made = DxfGeometry::splinePoints(qsizetype(d.controlPoints.size())) + qsizetype(d.fitPoints.size());
    }
    if (!countPoints(made))
        return;
    if (!d.vertices.empty()) {
        // A polyline boundary: the whole loop, its vertices with bulges.
        QPolygonF points;
        double bulge = 0;
        for (const std::vector<double>& vertex : d.vertices) {
            if (vertex.size() < 2 || !finite(vertex[0], vertex[1]))
                continue;
            DxfGeometry::appendBulge(points, QPointF(vertex[0], vertex[1]), bulge);
            bulge = vertex.size() > 2 && finite(vertex[2]) ? vertex[2] : 0.0;
        }
        if (!points.isEmpty())
            DxfGeometry::appendBulge(points, points.first(), bulge);
        m_loop += points;
        return;
    }
    if (!d.defined)
        return;
    const auto join = [this](const QPolygonF& points) {
        for (const QPointF& p : points)
            if (m_loop.isEmpty() || m_loop.last() != p)
                m_loop.append(p);
    };
    // An edge turning clockwise gives its angles as seen from below: it runs
    // clockwise from the first angle turned over to the second.
    switch (d.type) {
    case 1:
        if (finite(d.x1, d.y1) && finite(d.x2, d.y2))
            join(QPolygonF{QPointF(d.x1, d.y1), QPointF(d.x2, d.y2)});
        break;
    case 2: {
        if (!finite(d.cx, d.cy) || !finite(d.radius) || d.radius <= 0 || !finite(d.angle1, d.angle2))
            break;
        QPolygonF points;
        const double start = d.ccw ? d.angle1 : -d.angle1;
        const double end = d.ccw ? d.angle2 : -d.angle2;
        DxfGeometry::appendArc(points, {d.cx, d.cy}, d.radius, start,
                               d.ccw ? sweepBetween(start, end) : -sweepBetween(end, start));
        join(points);
        break;
    }
    case 3: {
        if (!finite(d.cx, d.cy) || !finite(d.mx, d.my) || !finite(d.ratio) || d.ratio <= 0
            || !finite(d.angle1, d.angle2))
            break;
        QPolygonF points;
        const double start = d.ccw ? d.angle1 : -d.angle1;
        const double end = d.ccw ? d.angle2 : -d.angle2;
        DxfGeometry::appendEllipse(points, {d.cx, d.cy}, {d.mx, d.my}, d.ratio, start,
                                   d.ccw ? sweepBetween(start, end) : -sweepBetween(end, start));
        join(points);
        break;
    }
    case 4: {
        std::vector<QPointF> control;
        for (const std::vector<double>& p : d.controlPoints)
            if (p.size() >= 2 && finite(p[0], p[1]))
                control.emplace_back(p[0], p[1]);
        QPolygonF points = DxfGeometry::spline(int(d.degree), d.knots, control, d.weights);
        if (points.isEmpty())
            for (const std::vector<double>& p : d.fitPoints)
                if (p.size() >= 2 && finite(p[0], p[1]))
                    points.append({p[0], p[1]});
        join(points);
        break;
    }
    default: break;
    }
}

void DxfCollector::addSolid(const DL_SolidData& d) { filledCorners(d); }

void DxfCollector::addTrace(const DL_TraceData& d) { filledCorners(d); }

void DxfCollector::filledCorners(const DL_TraceData& d)
{
    finishPending();
    for (int i = 0; i < 4; ++i)
        if (!finite(d.x[i], d.y[i]))
            return;
    if (!count())
        return;
    // The third and fourth corners are given the other way round: the
    // outline runs 1, 2, 4, 3.
    QPolygonF corners{QPointF(d.x[0], d.y[0]), QPointF(d.x[1], d.y[1]), QPointF(d.x[3], d.y[3]),
                      QPointF(d.x[2], d.y[2])};
    if (seenFromBelow())
        for (QPointF& p : corners)
            p.setX(-p.x());
    DxfDrawing::Hatch fill;
    fill.solid = true;
    fill.area.addPolygon(corners);
    fill.area.closeSubpath();
    fill.area.setFillRule(Qt::WindingFill);
    target().hatches.push_back(std::move(fill));
}

void DxfCollector::finishPending()
{
    const Pending pending = m_pending;
    m_pending = Pending::None;
    switch (pending) {
    case Pending::None: break;
    case Pending::Polyline: {
        if (m_vertices.size() < 2)
            break;
        // Its arcs' points counted before they are made.
        qint64 made = 1;
        for (qsizetype i = 1; i < m_vertices.size(); ++i)
            made += DxfGeometry::bulgePoints(m_bulges[std::size_t(i - 1)]);
        if (m_closed)
            made += DxfGeometry::bulgePoints(m_bulges.back());
        if (!countPoints(made))
            break;
        QPolygonF points{m_vertices.first()};
        for (qsizetype i = 1; i < m_vertices.size(); ++i)
            DxfGeometry::appendBulge(points, m_vertices[i], m_bulges[std::size_t(i - 1)]);
        if (m_closed)
            DxfGeometry::appendBulge(points, m_vertices.first(), m_bulges.back());
        keep(std::move(points), m_mirrored);
        break;
    }
    case Pending::Spline: {
        // Its curve's points counted before they are made (a closed one's
        // last point, its first again, with them).
        const auto control = qsizetype(m_control.size());
        const qsizetype most = std::max(
            {qsizetype(DxfGeometry::splinePoints(control)), DxfGeometry::throughPointsCount(m_fit.size()), control});
        if (control + m_fit.size() < 2 || !countPoints(most + 1))
            break;
        QPolygonF curve = DxfGeometry::spline(m_degree, m_knots, m_control, m_weights);
        // Without a curve its control points make, a smooth curve through
        // its fit points, which it passes through (many programs write only
        // those), else lines through its control points.
        if (curve.isEmpty())
            curve = m_fit.size() >= 2 ? DxfGeometry::throughPoints(m_fit, m_closedSpline)
                                      : QPolygonF(m_control.begin(), m_control.end());
        if (m_closedSpline && curve.size() > 2 && curve.first() != curve.last())
            curve.append(curve.first());
        // Splines are drawn in the drawing's own axes.
        if (curve.size() >= 2)
            target().strokes.push_back(curve);
        break;
    }
    case Pending::Hatch:
        // Its edges were counted as they came.
        finishHatchLoop();
        if (!m_hatch.area.isEmpty()) {
            if (m_mirrored)
                m_hatch.area = QTransform::fromScale(-1, 1).map(m_hatch.area);
            m_hatch.area.setFillRule(Qt::OddEvenFill);
            target().hatches.push_back(m_hatch);
        }
        break;
    }
}

void DxfCollector::endEntity() { finishPending(); }

void DxfCollector::endSequence() { finishPending(); }

} // namespace kv::imaging::crde
