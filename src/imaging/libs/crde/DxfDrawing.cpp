#include "imaging/libs/crde/DxfDrawing.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <iterator>
#include <streambuf>

namespace kv::imaging::crde {

namespace {

bool finite(double a) { return std::isfinite(a) && std::abs(a) < 1e15; }
bool finite(double a, double b) { return finite(a) && finite(b); }

// The file's bytes as dxflib reads them, ending early once told to: dxflib
// has no way to stop a read, but it stops at the end of its stream.
class StoppableBytes : public std::streambuf {
public:
    explicit StoppableBytes(const QByteArray& bytes)
    {
        char* begin = const_cast<char*>(bytes.constData());
        setg(begin, begin, begin + bytes.size());
    }
    void stop() { setg(egptr(), egptr(), egptr()); }
};

// dxflib reads each line into a buffer of DL_DXF_MAXLINE characters. A longer
// line leaves its stream failed short of the end, and its read loop, which
// waits for the end, turns for ever.
constexpr qsizetype kLongestLine = DL_DXF_MAXLINE - 1;

// The counts an entity declares and dxflib takes memory for as it reads the
// declaration, before any of the items counted: polyline vertices, spline
// knots, control and fit points, leader vertices. A count is kept from one
// entity of its kind to the next that declares none, and each of them hands
// on that many items again.
struct DeclaredCount {
    const char* entity;
    int code; // the group declaring the count
    int itemCode; // the group that opens each item counted
};
constexpr DeclaredCount kDeclaredCounts[] = {
    {"LWPOLYLINE", 90, 10}, {"SPLINE", 72, 40}, {"SPLINE", 73, 10}, {"SPLINE", 74, 11}, {"LEADER", 76, 10},
};
constexpr std::size_t kCountKinds = std::size(kDeclaredCounts);

// A line's number as dxflib takes it (leading blanks skipped, the rest
// ignored, a long value cut to an int as dxflib cuts it).
int lineNumber(const char* line, qsizetype length)
{
    char text[DL_DXF_MAXLINE + 1];
    std::memcpy(text, line, std::size_t(length));
    text[length] = '\0';
    return int(std::strtol(text, nullptr, 10));
}

// Reads the file's groups as dxflib will, before it does, and refuses what
// would make it loop for ever or take memory for items the file does not
// hold.
class DxfGroupCheck {
public:
    ForeignResult check(const QByteArray& bytes)
    {
        const char* data = bytes.constData();
        const qsizetype size = bytes.size();
        bool codeLine = true;
        int code = 0;
        for (qsizetype at = 0; at < size;) {
            const auto* newline = static_cast<const char*>(std::memchr(data + at, '\n', std::size_t(size - at)));
            const qsizetype end = newline ? newline - data : size;
            if (end - at > kLongestLine)
                return ForeignResult::Corrupt;
            if (codeLine) {
                code = lineNumber(data + at, end - at);
            } else if (code == 0 || code == 9) {
                if (const ForeignResult result = closeEntity(); result != ForeignResult::Ok)
                    return result;
                // dxflib's name ends at a NUL, without the carriage returns.
                const auto* nul = static_cast<const char*>(std::memchr(data + at, '\0', std::size_t(end - at)));
                qsizetype last = nul ? nul - data : end;
                while (last > at && data[last - 1] == '\r')
                    --last;
                const QByteArrayView entity(data + at, last - at);
                for (std::size_t kind = 0; kind < kCountKinds; ++kind)
                    m_counted[kind] = entity == kDeclaredCounts[kind].entity;
            } else {
                value(code, data + at, end - at);
            }
            codeLine = !codeLine;
            at = end + 1;
        }
        return closeEntity();
    }

private:
    void value(int code, const char* line, qsizetype length)
    {
        for (std::size_t kind = 0; kind < kCountKinds; ++kind) {
            if (!m_counted[kind])
                continue;
            if (code == kDeclaredCounts[kind].itemCode)
                ++m_present[kind];
            if (code == kDeclaredCounts[kind].code) {
                m_kept[kind] = lineNumber(line, length);
                // dxflib takes memory for every positive count it reads.
                m_declared[kind] += qMax(0, m_kept[kind]);
            }
        }
    }

    ForeignResult closeEntity()
    {
        for (std::size_t kind = 0; kind < kCountKinds; ++kind) {
            if (!m_counted[kind])
                continue;
            if (m_declared[kind] > m_present[kind])
                return ForeignResult::Corrupt;
            m_handedOn += qMax(0, m_kept[kind]);
            if (m_handedOn > DxfDrawing::kMaxEntities)
                return ForeignResult::TooLarge;
        }
        m_declared = {};
        m_present = {};
        return ForeignResult::Ok;
    }

    std::array<bool, kCountKinds> m_counted{}; // the entity read declares counts of this kind
    std::array<qint64, kCountKinds> m_declared{};
    std::array<qint64, kCountKinds> m_present{};
    std::array<int, kCountKinds> m_kept{}; // kept by dxflib from entity to entity
    qint64 m_handedOn = 0;
};

} // namespace

// Collects what the drawing shows; entities inside block definitions are
// parts of inserts, not of the drawing itself, and are left out.
class DxfCollector : public DL_CreationAdapter {
public:
    DxfCollector(DxfDrawing& drawing, StoppableBytes& file) : m_drawing(drawing), m_file(file) {}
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
    StoppableBytes& m_file;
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ForeignResult::Corrupt;
    if (file.size() > kMaxForeignFileBytes)
        return ForeignResult::TooLarge;
    QByteArray bytes;
    try {
        // Read once: dxflib parses the very bytes that were checked.
        bytes = file.readAll();
    } catch (const std::bad_alloc&) {
        return ForeignResult::OutOfMemory;
    }
    if (bytes.size() > kMaxForeignFileBytes)
        return ForeignResult::TooLarge;
    if (const ForeignResult checked = DxfGroupCheck().check(bytes); checked != ForeignResult::Ok)
        return checked;
    StoppableBytes source(bytes);
    std::istream stream(&source);
    DxfCollector collector(*this, source);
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
