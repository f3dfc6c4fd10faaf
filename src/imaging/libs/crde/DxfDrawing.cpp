#include "imaging/libs/crde/DxfDrawing.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <cmath>
#include <fstream>
#include <streambuf>

namespace kv::imaging::crde {

namespace {

bool finite(double a) { return std::isfinite(a) && std::abs(a) < 1e15; }
bool finite(double a, double b) { return finite(a) && finite(b); }

// The file as dxflib reads it, ending early once told to: dxflib has no way
// to stop a read, but it stops at the end of its stream.
class StoppableFile : public std::streambuf {
public:
    explicit StoppableFile(const QString& path) : m_file(path.toStdString(), std::ios::binary) {}
    bool isOpen() const { return m_file.is_open(); }
    void stop() { m_stopped = true; }

protected:
    int_type underflow() override
    {
        if (m_stopped || !m_file)
            return traits_type::eof();
        m_file.read(m_buffer, sizeof m_buffer);
        const std::streamsize got = m_file.gcount();
        if (got <= 0)
            return traits_type::eof();
        setg(m_buffer, m_buffer, m_buffer + got);
        return traits_type::to_int_type(m_buffer[0]);
    }

private:
    std::ifstream m_file;
    char m_buffer[64 * 1024];
    bool m_stopped = false;
};

} // namespace

// Collects what the drawing shows; entities inside block definitions are
// parts of inserts, not of the drawing itself, and are left out.
class DxfCollector : public DL_CreationAdapter {
public:
    DxfCollector(DxfDrawing& drawing, StoppableFile& file) : m_drawing(drawing), m_file(file) {}
    bool tooMany() const { return m_tooMany; }

    void addBlock(const DL_BlockData&) override { m_inBlock = true; }
    void endBlock() override { m_inBlock = false; }

    void addLine(const DL_LineData& d) override
    {
        if (!take() || !finite(d.x1, d.y1) || !finite(d.x2, d.y2))
            return;
        m_drawing.m_lines.emplace_back(d.x1, d.y1, d.x2, d.y2);
        m_drawing.include({d.x1, d.y1});
        m_drawing.include({d.x2, d.y2});
    }
    void addPolyline(const DL_PolylineData& d) override
    {
        m_polyline = take();
        if (!m_polyline)
            return;
        m_drawing.m_polylines.emplace_back();
        m_closed = (d.flags & 1) != 0;
    }
    void addVertex(const DL_VertexData& d) override
    {
        if (!m_polyline || !finite(d.x, d.y) || !count())
            return;
        m_drawing.m_polylines.back().append({d.x, d.y});
        m_drawing.include({d.x, d.y});
    }
    void endEntity() override
    {
        if (m_polyline && m_closed && !m_drawing.m_polylines.back().isEmpty())
            m_drawing.m_polylines.back().append(m_drawing.m_polylines.back().first());
        m_polyline = false;
        m_closed = false;
    }
    void endSequence() override { endEntity(); }
    void addCircle(const DL_CircleData& d) override { arc(d.cx, d.cy, d.radius, 0, 360); }
    void addArc(const DL_ArcData& d) override
    {
        double span = std::fmod(d.angle2 - d.angle1, 360.0);
        if (span <= 0)
            span += 360;
        arc(d.cx, d.cy, d.radius, d.angle1, span);
    }
    void addText(const DL_TextData& d) override
    {
        if (!take() || !finite(d.ipx, d.ipy) || !finite(d.height) || !finite(d.angle) || d.height <= 0)
            return;
        m_drawing.m_texts.push_back({{d.ipx, d.ipy}, d.height, d.angle, QString::fromStdString(d.text)});
        m_drawing.include({d.ipx, d.ipy});
        m_drawing.include({d.ipx, d.ipy + d.height});
    }

private:
    void arc(double x, double y, double radius, double start, double span)
    {
        if (!take() || !finite(x, y) || !finite(radius) || radius <= 0 || !finite(start))
            return;
        m_drawing.m_arcs.push_back({{x, y}, radius, start, span});
        m_drawing.include({x - radius, y - radius});
        m_drawing.include({x + radius, y + radius});
    }
    // Counts an entity of the drawing; false for one to leave out.
    bool take()
    {
        if (m_inBlock)
            return false;
        return count();
    }
    bool count()
    {
        if (++m_entities <= DxfDrawing::kMaxEntities)
            return true;
        m_tooMany = true;
        m_file.stop();
        return false;
    }

    DxfDrawing& m_drawing;
    StoppableFile& m_file;
    qint64 m_entities = 0;
    bool m_inBlock = false;
    bool m_polyline = false;
    bool m_closed = false;
    bool m_tooMany = false;
};

void DxfDrawing::include(const QPointF& point)
{
    if (!m_hasExtents) {
        m_extents = QRectF(point, QSizeF(0, 0));
        m_hasExtents = true;
        return;
    }
    m_extents.setLeft(qMin(m_extents.left(), point.x()));
    m_extents.setRight(qMax(m_extents.right(), point.x()));
    m_extents.setTop(qMin(m_extents.top(), point.y()));
    m_extents.setBottom(qMax(m_extents.bottom(), point.y()));
}

ForeignResult DxfDrawing::read(const QString& path)
{
    *this = DxfDrawing();
    if (QFileInfo(path).size() > kMaxForeignFileBytes)
        return ForeignResult::TooLarge;
    StoppableFile file(path);
    if (!file.isOpen())
        return ForeignResult::Corrupt;
    std::istream stream(&file);
    DxfCollector collector(*this, file);
    try {
        DL_Dxf dxf;
        dxf.in(stream, &collector);
    } catch (const std::bad_alloc&) {
        *this = DxfDrawing();
        return ForeignResult::OutOfMemory;
    } catch (const std::exception&) {
        *this = DxfDrawing();
        return ForeignResult::Corrupt;
    }
    if (collector.tooMany()) {
        *this = DxfDrawing();
        return ForeignResult::TooLarge;
    }
    return m_hasExtents ? ForeignResult::Ok : ForeignResult::Corrupt;
}

namespace {

constexpr int kMargin = 4;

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

} // namespace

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
    const auto map = [&](const QPointF& p) {
        return QPointF(kMargin + (p.x() - m_extents.left()) * scale,
                       size.height() - 1 - kMargin - (p.y() - m_extents.top()) * scale);
    };
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    for (const QLineF& line : m_lines)
        painter.drawLine(map(line.p1()), map(line.p2()));
    for (const QPolygonF& polyline : m_polylines) {
        QPolygonF mapped;
        mapped.reserve(polyline.size());
        for (const QPointF& p : polyline)
            mapped.append(map(p));
        painter.drawPolyline(mapped);
    }
    for (const Arc& arc : m_arcs) {
        const QPointF centre = map(arc.centre);
        const double r = arc.radius * scale;
        const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        if (arc.spanDegrees >= 360)
            painter.drawEllipse(box);
        else
            painter.drawArc(box, int(std::lround(arc.startDegrees * 16)), int(std::lround(arc.spanDegrees * 16)));
    }
    // Text needs the program's fonts; without a GUI application there are none.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (const Text& text : m_texts) {
            const double pixels = text.height * scale;
            if (pixels < 1 || pixels > 4 * kMaxSide)
                continue;
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(qMax(1, int(std::lround(pixels))));
            painter.setFont(font);
            painter.save();
            painter.translate(map(text.position));
            painter.rotate(-text.angleDegrees);
            painter.drawText(QPointF(0, 0), text.text);
            painter.restore();
        }
    }
    painter.end();
    return image;
}

} // namespace kv::imaging::crde
