#include "imaging/libs/crde/DxfDrawing.h"

#include "imaging/libs/crde/DxfCollector.h"
#include "imaging/libs/crde/DxfGeometry.h"
#include "imaging/libs/crde/DxfGroupCheck.h"
#include "imaging/libs/crde/WholeFile.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <istream>
#include <numbers>

namespace kv::imaging::crde {

namespace {

constexpr int kMargin = 4;
// The font texts are drawn in, at a size its shapes are measured at.
constexpr int kFontPixels = 100;

QFont textFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(kFontPixels);
    // Black or white: a drawing is shown at one bit, where the grey edges of
    // smoothed letters fall apart into dots.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Text needs the program's fonts; without a GUI application there are none.
bool fontsAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// The height of a capital letter of the font, in its pixels.
double capitalPixels() { return fontsAvailable() ? QFontMetricsF(textFont()).capHeight() : 0.72 * kFontPixels; }

// A line's width in the text's units (capital letters one high).
double lineWidth(const QString& line)
{
    const double width =
        fontsAvailable() ? QFontMetricsF(textFont()).horizontalAdvance(line) : 0.6 * kFontPixels * double(line.size());
    return width / capitalPixels();
}

// Where each line of a text starts, in the text's units (y up), for its
// justification.
QPointF lineOrigin(const DxfDrawing::Text& text, int index, double width)
{
    const double height = 1.0; // the text's own units are its capital height
    const double advance = text.lineAdvance / text.height;
    const int count = int(text.lines.size());
    double firstBase = 0;
    switch (text.vertical) {
    case 3: firstBase = -height; break;
    case 2: firstBase = (height + (count - 1) * advance) / 2 - height; break;
    default: firstBase = (count - 1) * advance; break;
    }
    return {-width * text.horizontal / 2.0, firstBase - index * advance};
}

// The text's own units to the drawing's: its lines one unit (a capital
// letter) high.
QTransform unitPlacement(const DxfDrawing::Text& text)
{
    return QTransform::fromScale(text.height, text.height) * text.placement;
}

double drawingScale(const QRectF& extents)
{
    const double longer = qMax(extents.width(), extents.height());
    if (longer <= 0)
        return 1;
    const int inner = DxfDrawing::kMaxSide - 2 * kMargin;
    const int least = DxfDrawing::kMinSide - 2 * kMargin;
    if (longer > inner)
        return inner / longer;
    if (longer < least)
        return least / longer;
    return 1;
}

// The points an arc is drawn with at a scale: enough that no one tells the
// polygon from the curve.
int arcSteps(const DxfDrawing::Arc& arc, double scale)
{
    const double radius = std::max(std::hypot(arc.u.x(), arc.u.y()), std::hypot(arc.v.x(), arc.v.y())) * scale;
    const double perTurn = std::clamp(radius, 16.0, 512.0);
    return std::clamp(int(std::ceil(std::abs(arc.sweep) / (2 * std::numbers::pi) * perTurn)), 4, 1024);
}

// An arc under a transformation: its centre and axes move, and an
// ellipse stays one.
DxfDrawing::Arc mapped(const DxfDrawing::Arc& arc, const QTransform& t)
{
    const QTransform linear(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
    return {t.map(arc.centre), linear.map(arc.u), linear.map(arc.v), arc.start, arc.sweep};
}

} // namespace

ForeignResult DxfDrawing::read(const QString& path)
{
    *this = DxfDrawing();
    // dxflib parses the very bytes that are checked.
    QByteArray bytes;
    if (const ForeignResult read = WholeFile::read(path, kMaxForeignFileBytes, bytes); read != ForeignResult::Ok)
        return read;
    if (const ForeignResult checked = DxfGroupCheck().check(bytes); checked != ForeignResult::Ok)
        return checked;
    StoppableBytes source(bytes);
    std::istream stream(&source);
    DxfCollector collector(m_drawing, source);
    try {
        DL_Dxf dxf;
        dxf.in(stream, &collector);
        std::map<std::string, Block>& blocks = collector.blocks();
        if (collector.tooMany() || !expandInserts(blocks)) {
            *this = DxfDrawing();
            return ForeignResult::TooLarge;
        }
    } catch (const std::bad_alloc&) {
        *this = DxfDrawing();
        return ForeignResult::OutOfMemory;
    } catch (const std::exception&) {
        *this = DxfDrawing();
        return ForeignResult::Corrupt;
    }
    measure();
    return m_hasExtents ? ForeignResult::Ok : ForeignResult::NoDrawing;
}

bool DxfDrawing::expandInserts(std::map<std::string, Block>& blocks)
{
    // What each block draws with the blocks it inserts, every copy counted,
    // at each depth it is inserted at; past the limit is as bad as far past.
    constexpr qint64 kPast = kMaxEntities + 1;
    std::map<std::pair<std::string, int>, qint64> weights;
    std::function<qint64(const Block&, int)> weigh = [&](const Block& block, int depth) -> qint64 {
        qint64 total = block.weight;
        for (const Insert& insert : block.inserts) {
            qint64 each = 1;
            const auto found = blocks.find(insert.block);
            if (depth < kMaxInsertDepth && found != blocks.end()) {
                const auto key = std::make_pair(insert.block, depth + 1);
                auto known = weights.find(key);
                if (known == weights.end())
                    known = weights.emplace(key, weigh(found->second, depth + 1)).first;
                each += known->second;
            }
            // Columns and rows near the largest int make a product of both
            // that no count of what each copy draws may multiply.
            const qint64 copies = qint64(insert.columns) * insert.rows;
            total += copies > kPast / each ? kPast : copies * each;
            if (total > kMaxEntities)
                return kPast;
        }
        return total;
    };
    if (weigh(m_drawing, 0) > kMaxEntities)
        return false;
    std::vector<Insert> inserts;
    inserts.swap(m_drawing.inserts);
    std::function<void(const std::vector<Insert>&, const QTransform&, int)> place =
        [&](const std::vector<Insert>& list, const QTransform& outer, int depth) {
            if (depth >= kMaxInsertDepth)
                return;
            for (const Insert& insert : list) {
                const auto found = blocks.find(insert.block);
                if (found == blocks.end())
                    continue;
                const Block& block = found->second;
                const QTransform rotation = QTransform().rotate(insert.angleDegrees);
                for (int row = 0; row < insert.rows; ++row)
                    for (int column = 0; column < insert.columns; ++column) {
                        const QPointF offset =
                            insert.at + rotation.map(QPointF(column * insert.step.x(), row * insert.step.y()));
                        QTransform copy = QTransform::fromTranslate(-block.base.x(), -block.base.y())
                                          * QTransform::fromScale(insert.scale.x(), insert.scale.y()) * rotation
                                          * QTransform::fromTranslate(offset.x(), offset.y());
                        if (insert.mirrored)
                            copy *= QTransform::fromScale(-1, 1);
                        copy *= outer;
                        for (const QPolygonF& stroke : block.strokes)
                            m_drawing.strokes.push_back(copy.map(stroke));
                        for (const Arc& arc : block.arcs)
                            m_drawing.arcs.push_back(mapped(arc, copy));
                        for (const QPointF& point : block.points)
                            m_drawing.points.push_back(copy.map(point));
                        for (Text text : block.texts) {
                            text.placement *= copy;
                            m_drawing.texts.push_back(std::move(text));
                        }
                        // The pattern turns with the copy (angles counter-clockwise, y up).
                        const QLineF axis = copy.map(QLineF(0, 0, 1, 0));
                        const double turn = std::atan2(axis.dy(), axis.dx()) * 180 / std::numbers::pi;
                        const double stretch = std::sqrt(std::abs(copy.determinant()));
                        for (Hatch hatch : block.hatches) {
                            hatch.area = copy.map(hatch.area);
                            hatch.angleDegrees += turn;
                            hatch.spacing *= stretch;
                            m_drawing.hatches.push_back(std::move(hatch));
                        }
                        place(block.inserts, copy, depth + 1);
                    }
            }
        };
    place(inserts, QTransform(), 0);
    return true;
}

void DxfDrawing::measure()
{
    QRectF extents;
    bool any = false;
    const auto include = [&](const QRectF& box) {
        if (!std::isfinite(box.left()) || !std::isfinite(box.top()) || !std::isfinite(box.width())
            || !std::isfinite(box.height()))
            return;
        // By the corners: united() leaves out an empty box (a point, a
        // level line), and one that is empty so far.
        extents =
            any ? QRectF(QPointF(std::min(extents.left(), box.left()), std::min(extents.top(), box.top())),
                         QPointF(std::max(extents.right(), box.right()), std::max(extents.bottom(), box.bottom())))
                : box;
        any = true;
    };
    for (const QPolygonF& stroke : m_drawing.strokes)
        include(stroke.boundingRect());
    for (const Arc& arc : m_drawing.arcs)
        include(DxfGeometry::ellipsePoints(arc.centre, arc.u, arc.v, arc.start, arc.sweep, 64).boundingRect());
    for (const QPointF& point : m_drawing.points)
        include(QRectF(point, QSizeF(0, 0)));
    for (const Hatch& hatch : m_drawing.hatches)
        include(hatch.area.boundingRect());
    for (const Text& text : m_drawing.texts) {
        const QTransform placement = unitPlacement(text);
        for (int i = 0; i < text.lines.size(); ++i) {
            const double width = lineWidth(text.lines[i]);
            const QPointF origin = lineOrigin(text, i, width);
            // From below the line's descenders to the top of its capitals.
            include(placement.map(QPolygonF(QRectF(origin.x(), origin.y() - 0.3, width, 1.3))).boundingRect());
        }
    }
    m_extents = extents;
    m_hasExtents = any;
}

QSize DxfDrawing::pixelSize() const
{
    if (!m_hasExtents)
        return {};
    const double scale = drawingScale(m_extents);
    return {int(std::ceil(m_extents.width() * scale)) + 2 * kMargin + 1,
            int(std::ceil(m_extents.height() * scale)) + 2 * kMargin + 1};
}

QImage DxfDrawing::render() const
{
    const QSize size = pixelSize();
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    const double scale = drawingScale(m_extents);
    // Drawing units upwards to pixels downwards.
    const QTransform toPixels(scale, 0, 0, -scale, kMargin - m_extents.left() * scale,
                              size.height() - 1 - kMargin + m_extents.top() * scale);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    for (const Hatch& hatch : m_drawing.hatches) {
        const QPainterPath area = toPixels.map(hatch.area);
        if (hatch.solid) {
            painter.fillPath(area, Qt::black);
        } else {
            // Lines across the area where they stand apart; a pattern too
            // fine to be seen is only its boundary.
            const double spacing = hatch.spacing * scale;
            const QRectF box = area.boundingRect();
            const double across = std::hypot(box.width(), box.height());
            if (spacing >= 3 && across / spacing <= 2000) {
                painter.save();
                painter.setClipPath(area);
                painter.translate(box.center());
                painter.rotate(-hatch.angleDegrees);
                for (double d = -across / 2; d <= across / 2; d += spacing)
                    painter.drawLine(QPointF(-across / 2, d), QPointF(across / 2, d));
                painter.restore();
            }
        }
        painter.drawPath(area);
    }
    for (const QPolygonF& stroke : m_drawing.strokes)
        painter.drawPolyline(toPixels.map(stroke));
    for (const Arc& arc : m_drawing.arcs)
        painter.drawPolyline(toPixels.map(
            DxfGeometry::ellipsePoints(arc.centre, arc.u, arc.v, arc.start, arc.sweep, arcSteps(arc, scale))));
    for (const QPointF& point : m_drawing.points)
        painter.fillRect(QRectF(toPixels.map(point) - QPointF(1, 1), QSizeF(2, 2)), Qt::black);
    if (fontsAvailable()) {
        const QFont font = textFont();
        const double capital = capitalPixels();
        painter.setFont(font);
        for (const Text& text : m_drawing.texts) {
            const QTransform placement = unitPlacement(text) * toPixels;
            // Too small to read or larger than the picture: not drawn.
            const double pixels = std::sqrt(std::abs(placement.determinant()));
            if (pixels < 1 || pixels > 4 * kMaxSide)
                continue;
            for (int i = 0; i < text.lines.size(); ++i) {
                const double width = lineWidth(text.lines[i]);
                const QPointF origin = lineOrigin(text, i, width);
                // The font's pixels (y down) to the text's units (y up).
                painter.setTransform(QTransform::fromScale(1 / capital, -1 / capital)
                                     * QTransform::fromTranslate(origin.x(), origin.y()) * placement);
                painter.drawText(QPointF(0, 0), text.lines[i]);
            }
        }
        painter.resetTransform();
    }
    painter.end();
    return image;
}

} // namespace kv::imaging::crde
