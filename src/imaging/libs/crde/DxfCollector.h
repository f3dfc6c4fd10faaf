#pragma once

#include "imaging/libs/crde/DxfDrawing.h"

#include <dxflib/dl_creationadapter.h>

#include <map>
#include <streambuf>
#include <string>
#include <vector>

namespace kv::imaging::crde {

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

// Collects what dxflib reads: the entities of the drawing and of each block
// definition, each as lines (curves as the points of their lines), points,
// texts and hatched areas in drawing units, and the inserts of blocks.
class DxfCollector : public DL_CreationAdapter {
public:
    DxfCollector(DxfDrawing::Block& drawing, StoppableBytes& file) : m_drawing(drawing), m_file(file) {}
    bool tooMany() const { return m_tooMany; }
    // The blocks defined, by name; read once dxflib is done.
    std::map<std::string, DxfDrawing::Block>& blocks()
    {
        finishPending();
        return m_blocks;
    }

    void addBlock(const DL_BlockData& d) override;
    void endBlock() override;

    void addPoint(const DL_PointData& d) override;
    void addLine(const DL_LineData& d) override;
    void addArc(const DL_ArcData& d) override;
    void addCircle(const DL_CircleData& d) override;
    void addEllipse(const DL_EllipseData& d) override;
    void addPolyline(const DL_PolylineData& d) override;
    void addVertex(const DL_VertexData& d) override;
    void addSpline(const DL_SplineData& d) override;
    void addControlPoint(const DL_ControlPointData& d) override;
    void addFitPoint(const DL_FitPointData& d) override;
    void addKnot(const DL_KnotData& d) override;
    void addInsert(const DL_InsertData& d) override;
    void addText(const DL_TextData& d) override;
    void addMTextChunk(const std::string& text) override;
    void addMText(const DL_MTextData& d) override;
    void addHatch(const DL_HatchData& d) override;
    void addHatchLoop(const DL_HatchLoopData& d) override;
    void addHatchEdge(const DL_HatchEdgeData& d) override;
    void addSolid(const DL_SolidData& d) override;
    void addTrace(const DL_TraceData& d) override;
    void endEntity() override;
    void endSequence() override;

private:
    enum class Pending { None, Polyline, Spline, Hatch };
    DxfDrawing::Block& target() { return m_block ? *m_block : m_drawing; }
    // Ends the polyline, spline or hatch whose parts dxflib hands on one by one.
    void finishPending();
    void finishHatchLoop();
    // A line of points, counted first; keep() a line whose points were counted
    // before they were made.
    void stroke(QPolygonF points, bool mirrored = false);
    void keep(QPolygonF points, bool mirrored);
    // The entity read lies in a plane seen from below (its extrusion points
    // down): what it draws in that plane shows mirrored.
    bool seenFromBelow();
    // An arc of an ellipse; one in the entity's plane is mirrored when that
    // plane is seen from below.
    void arc(QPointF centre, QPointF u, QPointF v, double start, double sweep, bool inPlane);
    // A filled quadrilateral (a triangle when its last two corners meet),
    // its corners in the order a SOLID or TRACE gives them.
    void filledCorners(const DL_TraceData& d);
    // Counts an entity or point; false once the drawing holds too many.
    bool count(qint64 items = 1);
    // Counts a line of that many points, before they are made: each eight
    // points drawn count as an entity, a curve kept as points costing memory
    // as they do.
    bool countPoints(qint64 points) { return count(1 + points / 8); }

    DxfDrawing::Block& m_drawing;
    StoppableBytes& m_file;
    std::map<std::string, DxfDrawing::Block> m_blocks;
    DxfDrawing::Block* m_block = nullptr; // the block being defined
    qint64 m_entities = 0;
    bool m_tooMany = false;

    Pending m_pending = Pending::None;
    // A polyline: its vertices with the bulge of the segment each starts.
    QPolygonF m_vertices;
    std::vector<double> m_bulges;
    bool m_closed = false;
    bool m_mirrored = false; // the polyline's or hatch's plane is seen from below
    // A spline.
    int m_degree = 0;
    bool m_closedSpline = false;
    std::vector<double> m_knots;
    std::vector<QPointF> m_control;
    std::vector<double> m_weights;
    QPolygonF m_fit;
    // A hatch: its area, loop by loop.
    DxfDrawing::Hatch m_hatch;
    QPolygonF m_loop;
    // The text of a paragraph before its last part, at most kMaxTextBytes.
    std::string m_mtext;
};

} // namespace kv::imaging::crde
