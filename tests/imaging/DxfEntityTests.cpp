// DXF drawings of one kind of entity each, drawn by the control and compared
// with a reference drawing of the same lines; entities it cannot draw left
// out, a file without a drawing and inserts beyond the limits refused with
// their own messages.

#include "ImagingFixtures.h"

#include "imaging/forms/PictureBox.h"
#include "support/Scenario.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace kv::imaging;

namespace {

struct Drawn : kv::test::PictureWindow {
    Drawn() : PictureWindow(QSize(280, 180)) {}
    // The drawing of the file, or a null picture (and the test told why).
    QImage draw(const QString& name, const QByteArray& dxf)
    {
        const QString path = scenario.tempPath(name);
        kv::test::writeBytes(path, dxf);
        scenario.messages().clear();
        box->setImageName(path);
        EXPECT_TRUE(scenario.messages().texts().isEmpty()) << scenario.messages().lastText().toStdString();
        return box->hasPicture() ? box->picture().convertToFormat(QImage::Format_RGB32) : QImage();
    }
};

// Every drawing here has a frame from (0, 0) to (100, 50), so that it is
// drawn 257 x 133 pixels, 2.48 a unit inside a margin of 4, y upwards.
constexpr QSize kSize(257, 133);
const QByteArray kFrame = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n"
                          "0\nLINE\n8\n0\n10\n0\n20\n50\n11\n100\n21\n50\n";

QByteArray entities(const QByteArray& body, const QByteArray& blocks = {})
{
    QByteArray file;
    if (!blocks.isEmpty())
        file += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    return file + "0\nSECTION\n2\nENTITIES\n" + kFrame + body + "0\nENDSEC\n0\nEOF\n";
}

QTransform toPixels() { return QTransform(2.48, 0, 0, -2.48, 4, kSize.height() - 1 - 4); }

// The reference: the frame and `draw`'s lines in drawing units.
QImage reference(const std::function<void(QPainter&)>& draw)
{
    QImage image(kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setTransform(toPixels());
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(QPointF(0, 0), QPointF(100, 0));
    painter.drawLine(QPointF(0, 50), QPointF(100, 50));
    draw(painter);
    return image;
}

bool black(const QImage& image, QPoint p) { return image.rect().contains(p) && qGray(image.pixel(p)) < 128; }

bool blackNear(const QImage& image, QPoint at, int distance)
{
    for (int dy = -distance; dy <= distance; ++dy)
        for (int dx = -distance; dx <= distance; ++dx)
            if (black(image, at + QPoint(dx, dy)))
                return true;
    return false;
}

// Pixels of one drawing's lines that the other has nowhere within two
// pixels: what one draws and the other does not.
int unmatched(const QImage& from, const QImage& in)
{
    int count = 0;
    for (int y = 0; y < from.height(); ++y)
        for (int x = 0; x < from.width(); ++x)
            if (black(from, {x, y}) && !blackNear(in, {x, y}, 2))
                ++count;
    return count;
}

void expectSameLines(const QImage& drawn, const QImage& expected)
{
    ASSERT_EQ(drawn.size(), expected.size());
    EXPECT_EQ(unmatched(expected, drawn), 0) << "lines of the reference not drawn";
    EXPECT_EQ(unmatched(drawn, expected), 0) << "lines drawn that the reference does not have";
}

QPolygonF ellipse(QPointF centre, QPointF major, double ratio, double from, double to)
{
    const QPointF minor(-major.y() * ratio, major.x() * ratio);
    QPolygonF points;
    for (int i = 0; i <= 720; ++i) {
        const double t = from + (to - from) * i / 720;
        points << centre + std::cos(t) * major + std::sin(t) * minor;
    }
    return points;
}

QPoint pixel(double x, double y) { return toPixels().map(QPointF(x, y)).toPoint(); }

int inkIn(const QImage& image, const QRect& pixels)
{
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += black(image, {x, y}) ? 1 : 0;
    return count;
}

} // namespace

TEST(DxfEntities, EachIsDrawnAsItsReferenceLines)
{
    Drawn d;
    const double pi = std::numbers::pi;
    struct Case {
        const char* name;
        QByteArray body;
        QByteArray blocks;
        std::function<void(QPainter&)> expected;
    };
    const Case cases[] = {
        {"point",
         "0\nPOINT\n8\n0\n10\n50\n20\n25\n",
         {},
         [](QPainter& p) {
             const QPointF at = p.transform().map(QPointF(50, 25));
             p.resetTransform();
             p.fillRect(QRectF(at - QPointF(1, 1), QSizeF(2, 2)), Qt::black);
         }},
        {"arc",
         "0\nARC\n8\n0\n10\n50\n20\n25\n40\n20\n50\n30\n51\n150\n",
         {},
         [&](QPainter& p) {
             p.drawPolyline(ellipse({50, 25}, {20, 0}, 1, pi / 6, 5 * pi / 6));
         }},
        {"bulge",
         "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n0\n10\n40\n20\n10\n42\n1\n10\n10\n20\n10\n10\n10\n20\n40\n",
         {},
         [&](QPainter& p) {
             p.drawPolyline(ellipse({25, 10}, {15, 0}, 1, 0, pi));
             p.drawLine(QPointF(10, 10), QPointF(10, 40));
         }},
        {"ellipse",
         "0\nELLIPSE\n8\n0\n10\n50\n20\n25\n30\n0\n11\n30\n21\n0\n31\n0\n40\n0.5\n41\n0\n42\n6.283185307179586\n"
         "0\nELLIPSE\n8\n0\n10\n50\n20\n25\n30\n0\n11\n0\n21\n20\n31\n0\n40\n0.5\n41\n0\n42\n3.141592653589793\n",
         {},
         [&](QPainter& p) {
             p.drawPolyline(ellipse({50, 25}, {30, 0}, 0.5, 0, 2 * pi));
             p.drawPolyline(ellipse({50, 25}, {0, 20}, 0.5, 0, pi));
         }},
        {"spline",
         "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n8\n73\n4\n74\n0\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
         "10\n10\n20\n10\n30\n0\n10\n30\n20\n45\n30\n0\n10\n70\n20\n5\n30\n0\n10\n90\n20\n40\n30\n0\n",
         {},
         [](QPainter& p) {
             QPainterPath curve(QPointF(10, 10));
             curve.cubicTo(QPointF(30, 45), QPointF(70, 5), QPointF(90, 40));
             p.drawPath(curve);
         }},
        // A square with a circle in it, inserted twice as large and turned
        // 90 degrees, and a block inserting it in a row of two.
        {"insert",
         "0\nINSERT\n8\n0\n2\nSQ\n10\n30\n20\n5\n41\n2\n42\n2\n50\n90\n0\nINSERT\n8\n0\n2\nPAIR\n10\n50\n20\n10\n",
         "0\nBLOCK\n8\n0\n2\nSQ\n70\n0\n10\n0\n20\n0\n30\n0\n3\nSQ\n"
         "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n10\n10\n0\n20\n10\n"
         "0\nCIRCLE\n8\n0\n10\n5\n20\n5\n40\n3\n0\nENDBLK\n8\n0\n"
         "0\nBLOCK\n8\n0\n2\nPAIR\n70\n0\n10\n0\n20\n0\n30\n0\n3\nPAIR\n"
         "0\nINSERT\n8\n0\n2\nSQ\n10\n0\n20\n0\n0\nINSERT\n8\n0\n2\nSQ\n10\n20\n20\n0\n0\nENDBLK\n8\n0\n",
         [&](QPainter& p) {
             // Turned 90 degrees about its insertion point (30, 5): x' = 30 - 2y, y' = 5 + 2x.
             p.drawPolygon(QPolygonF{{30, 5}, {30, 25}, {10, 25}, {10, 5}});
             p.drawPolyline(ellipse({20, 15}, {6, 0}, 1, 0, 2 * pi));
             for (double x : {50.0, 70.0}) {
                 p.drawPolygon(QPolygonF{{x, 10}, {x + 10, 10}, {x + 10, 20}, {x, 20}});
                 p.drawPolyline(ellipse({x + 5, 15}, {3, 0}, 1, 0, 2 * pi));
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage drawn = d.draw(QString::fromLatin1(c.name) + ".dxf", entities(c.body, c.blocks));
        ASSERT_FALSE(drawn.isNull());
        expectSameLines(drawn, reference(c.expected));
    }
}

// What R12 drawings and the programs that write splines by the points
// they pass through give: filled SOLID and TRACE corners, a curve through
// fit points, and a drawing of points alone at the size of any other.
TEST(DxfEntities, SolidsFitPointSplinesAndPointsAlone)
{
    Drawn d;
    // A SOLID square (its corners given 1, 2, 3, 4 but outlined 1, 2, 4, 3)
    // and a TRACE triangle (its third and fourth corners the same).
    const QImage solids = d.draw("solids.dxf", entities("0\nSOLID\n8\n0\n10\n10\n20\n10\n30\n0\n11\n40\n21\n10\n31\n0\n"
                                                        "12\n10\n22\n40\n32\n0\n13\n40\n23\n40\n33\n0\n"
                                                        "0\nTRACE\n8\n0\n10\n60\n20\n10\n30\n0\n11\n90\n21\n10\n31\n0\n"
                                                        "12\n75\n22\n40\n32\n0\n13\n75\n23\n40\n33\n0\n"));
    ASSERT_FALSE(solids.isNull());
    const QRect square(pixel(11, 39), pixel(39, 11));
    EXPECT_EQ(inkIn(solids, square), square.width() * square.height());
    const QRect inTriangle(pixel(70, 20), pixel(80, 12));
    EXPECT_EQ(inkIn(solids, inTriangle), inTriangle.width() * inTriangle.height());
    EXPECT_EQ(inkIn(solids, QRect(pixel(61, 39), pixel(66, 30))), 0); // beside the triangle's tip
    EXPECT_EQ(inkIn(solids, QRect(pixel(43, 39), pixel(57, 11))), 0);

    // A spline by its fit points only, as ezdxf writes one (no knots, no
    // control points, its tolerances): a curve through them, not the lines
    // between them.
    const QImage fitted =
        d.draw("fit-points.dxf",
               entities("0\nSPLINE\n5\n2F\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbSpline\n"
                        "210\n0.0\n220\n0.0\n230\n1.0\n70\n8\n71\n3\n72\n0\n73\n0\n74\n3\n"
                        "42\n1e-10\n43\n1e-10\n44\n1e-10\n"
                        "11\n10.0\n21\n10.0\n31\n0.0\n11\n50.0\n21\n45.0\n31\n0.0\n11\n90.0\n21\n10.0\n31\n0.0\n"));
    ASSERT_FALSE(fitted.isNull());
    for (const QPoint through : {pixel(10, 10), pixel(50, 45), pixel(90, 10)})
        EXPECT_TRUE(blackNear(fitted, through, 1));
    for (const double x : {25.0, 75.0}) {
        // The straight line from (10, 10) to (50, 45) is at 23.1 there, an
        // arch through the three points above it.
        EXPECT_FALSE(blackNear(fitted, pixel(x, 23.1), 2)) << x;
        EXPECT_GT(inkIn(fitted, QRect(pixel(x, 40), pixel(x, 25))), 0) << x;
    }

    // Points alone, from (0, 0) to (100, 50): the drawing's usual size.
    const QImage points = d.draw("points.dxf", "0\nSECTION\n2\nENTITIES\n"
                                               "0\nPOINT\n8\n0\n10\n0\n20\n0\n0\nPOINT\n8\n0\n10\n100\n20\n50\n"
                                               "0\nPOINT\n8\n0\n10\n50\n20\n25\n0\nENDSEC\n0\nEOF\n");
    ASSERT_EQ(points.size(), kSize);
    expectSameLines(points, [] {
        QImage image(kSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const QPointF at : {QPointF(0, 0), QPointF(100, 50), QPointF(50, 25)})
            painter.fillRect(QRectF(toPixels().map(at) - QPointF(1, 1), QSizeF(2, 2)), Qt::black);
        return image;
    }());
}

TEST(DxfEntities, TextsHatchesAndWhatCannotBeDrawn)
{
    Drawn d;
    // Texts: a line at (60, 20), 10 high; a paragraph of two lines hanging
    // from (5, 45), its formatting not shown as text.
    const QImage texts = d.draw("texts.dxf", entities("0\nTEXT\n8\n0\n10\n60\n20\n20\n40\n10\n1\nKV\n"
                                                      "0\nMTEXT\n8\n0\n10\n5\n20\n45\n40\n5\n71\n1\n"
                                                      "1\n{\\fDejaVu Sans|b1;A}\\PB\n"));
    ASSERT_FALSE(texts.isNull());
    const QRect line(pixel(60, 30), pixel(80, 20));
    EXPECT_GT(inkIn(texts, line.adjusted(0, 0, 0, -1)), 20);
    EXPECT_EQ(inkIn(texts, QRect(pixel(60, 19), pixel(80, 12))), 0); // nothing below its base line but the frame
    const QRect firstLine(pixel(5, 45), pixel(10, 40));
    const QRect secondLine(pixel(5, 37), pixel(10, 32));
    EXPECT_GT(inkIn(texts, firstLine), 5);
    EXPECT_GT(inkIn(texts, secondLine), 5);
    EXPECT_EQ(inkIn(texts, QRect(pixel(12, 45), pixel(40, 30))), 0); // no "\\fDejaVu Sans|b1;" shown

    // A solid hatch filled, a patterned one crossed by lines, each within
    // its boundary.
    const QByteArray solid = "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\nSOLID\n70\n1\n71\n0\n"
                             "91\n1\n92\n1\n93\n4\n"
                             "72\n1\n10\n10\n20\n10\n11\n40\n21\n10\n72\n1\n10\n40\n20\n10\n11\n40\n21\n40\n"
                             "72\n1\n10\n40\n20\n40\n11\n10\n21\n40\n72\n1\n10\n10\n20\n40\n11\n10\n21\n10\n"
                             "97\n0\n75\n0\n76\n1\n98\n0\n";
    const QByteArray pattern = "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\nANSI31\n70\n0\n71\n0\n"
                               "91\n1\n92\n2\n72\n0\n73\n1\n93\n4\n10\n60\n20\n10\n10\n90\n20\n10\n10\n90\n20\n40\n"
                               "10\n60\n20\n40\n97\n0\n75\n0\n76\n1\n52\n0\n41\n1\n77\n0\n78\n1\n"
                               "53\n45\n43\n0\n44\n0\n45\n-2.245\n46\n2.245\n79\n0\n98\n0\n";
    const QImage hatches = d.draw("hatches.dxf", entities(solid + pattern));
    ASSERT_FALSE(hatches.isNull());
    const QRect inside(pixel(12, 38), pixel(38, 12));
    EXPECT_EQ(inkIn(hatches, inside), inside.width() * inside.height());
    const QRect patterned(pixel(62, 38), pixel(88, 12));
    const int ink = inkIn(hatches, patterned);
    EXPECT_GT(ink, patterned.width() * patterned.height() / 20);
    EXPECT_LT(ink, patterned.width() * patterned.height() / 2);
    EXPECT_EQ(inkIn(hatches, QRect(pixel(42, 38), pixel(58, 12))), 0); // between the two

    // An image (its picture is another file) and a dimension are left out;
    // the rest is drawn.
    const QImage skipped =
        d.draw("skipped.dxf", entities("0\nIMAGE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n13\n100\n23\n100\n"
                                       "0\nCIRCLE\n8\n0\n10\n50\n20\n25\n40\n10\n"));
    ASSERT_FALSE(skipped.isNull());
    EXPECT_TRUE(blackNear(skipped, pixel(60, 25), 1));
}

TEST(DxfEntities, NoDrawingAndInsertsPastTheLimitsHaveTheirOwnMessages)
{
    Drawn d;
    struct Case {
        const char* file;
        QByteArray dxf;
        const char* reason;
    };
    QByteArray thousand;
    for (int i = 0; i < 1000; ++i)
        thousand +=
            "0\nLINE\n8\n0\n10\n0\n20\n" + QByteArray::number(i) + "\n11\n1\n21\n" + QByteArray::number(i) + "\n";
    const QByteArray bomb = "0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n3\nB\n" + thousand + "0\nENDBLK\n8\n0\n";
    const QByteArray end = "0\nENDSEC\n0\nEOF\n";
    const Case cases[] = {
        {"empty.dxf", "0\nSECTION\n2\nENTITIES\n" + end, "não há nenhum desenho neste ficheiro"},
        {"only-image.dxf",
         "0\nSECTION\n2\nENTITIES\n0\nIMAGE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n13\n10\n23\n10\n" + end,
         "não há nenhum desenho neste ficheiro"},
        // A thousand lines inserted a thousand times over: counted, not drawn.
        {"bomb.dxf",
         "0\nSECTION\n2\nBLOCKS\n" + bomb + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
             + "0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n70\n1000\n71\n1000\n44\n1\n45\n1\n" + end,
         "a imagem é demasiado grande para ser mostrada"},
        // Columns and rows of a block of two lines near the largest number
        // their groups hold: counted without overflowing, not drawn.
        {"columns.dxf",
         "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nP\n70\n0\n10\n0\n20\n0\n30\n0\n3\nP\n"
         "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n0\nLINE\n8\n0\n10\n0\n20\n1\n11\n1\n21\n1\n"
         "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
         "0\nINSERT\n8\n0\n2\nP\n10\n0\n20\n0\n70\n2147483647\n71\n2147483647\n44\n1\n45\n1\n"
             + end,
         "a imagem é demasiado grande para ser mostrada"},
        // A paragraph of more parts than the drawing may hold entities.
        {"paragraph.dxf",
         "0\nSECTION\n2\nENTITIES\n0\nMTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n" + QByteArray("3\nx\n").repeated(200'001)
             + "1\nx\n" + end,
         "a imagem é demasiado grande para ser mostrada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = d.scenario.tempPath(c.file);
        kv::test::writeBytes(file, c.dxf);
        d.scenario.messages().clear();
        d.box->setImageName(file);
        EXPECT_FALSE(d.box->hasPicture());
        ASSERT_EQ(d.scenario.messages().texts().size(), 1);
        EXPECT_EQ(d.scenario.messages().lastText(),
                  QStringLiteral("A imagem «%1» não pode ser mostrada: %2.")
                      .arg(QDir::toNativeSeparators(file), QString::fromUtf8(c.reason)));
    }
    // A block that inserts itself is drawn to the depth allowed, not refused.
    const QImage self = d.draw("itself.dxf", entities("0\nINSERT\n8\n0\n2\nSELF\n10\n10\n20\n10\n",
                                                      "0\nBLOCK\n8\n0\n2\nSELF\n70\n0\n10\n0\n20\n0\n30\n0\n3\nSELF\n"
                                                      "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n1\n"
                                                      "0\nINSERT\n8\n0\n2\nSELF\n10\n3\n20\n0\n0\nENDBLK\n8\n0\n"));
    ASSERT_FALSE(self.isNull());
    EXPECT_TRUE(blackNear(self, pixel(11, 10), 1));
}

// The points of the arcs a polyline or a hatch's boundary is drawn with
// count against the limit before they are made: vertices of bulges that
// would make more than it allows are refused without the memory of them.
TEST(DxfEntities, ArcsPastTheLimitAreRefusedBeforeTheirPointsAreMade)
{
    Drawn d;
    constexpr int kVertices = 190'000; // under the limit as vertices, far past it as the arcs' points
    const auto write = [&](const char* name, const char* bulge, bool hatch) {
        QByteArray vertices;
        for (int i = 0; i < kVertices; ++i)
            vertices += "10\n" + QByteArray::number(i) + "\n20\n0\n42\n" + bulge + "\n";
        const QByteArray count = QByteArray::number(kVertices);
        const QByteArray entity = hatch ? "0\nHATCH\n8\n0\n2\nSOLID\n70\n1\n91\n1\n92\n2\n72\n1\n73\n1\n93\n" + count
                                              + "\n" + vertices + "97\n0\n75\n0\n76\n1\n98\n0\n"
                                        : "0\nLWPOLYLINE\n8\n0\n90\n" + count + "\n70\n0\n" + vertices;
        const QString path = d.scenario.tempPath(QString::fromLatin1(name));
        kv::test::writeBytes(path, "0\nSECTION\n2\nENTITIES\n" + entity + "0\nENDSEC\n0\nEOF\n");
        return path;
    };
    for (const bool hatch : {false, true}) {
        SCOPED_TRACE(hatch ? "hatch" : "polyline");
        // The same drawing without arcs is read first: what reading the
        // file costs (the sanitizers keep what it frees a while) is not
        // what is measured.
        d.box->setImageName(write(hatch ? "straight-hatch.dxf" : "straight.dxf", "0", hatch));
        const QString file = write(hatch ? "hatch.dxf" : "polyline.dxf", "1000000", hatch);
        const long before = kv::test::peakResidentKb();
        d.scenario.messages().clear();
        d.box->setImageName(file);
        EXPECT_FALSE(d.box->hasPicture());
        EXPECT_EQ(d.scenario.messages().lastText(),
                  QStringLiteral("A imagem «%1» não pode ser mostrada: a imagem é demasiado grande para ser mostrada.")
                      .arg(QDir::toNativeSeparators(file)));
        // Their points would take 190 MB.
        EXPECT_LT(kv::test::peakResidentKb() - before, 96 * 1024);
    }
}

// Of a paragraph text its first 16 KB are kept: a text of a megabyte, a
// line for each letter, is drawn as its first lines, which fit in the frame,
// not as a third of a million lines far below it.
TEST(DxfEntities, AParagraphTextKeepsItsFirstSixteenKilobytes)
{
    Drawn d;
    QByteArray parts;
    for (int i = 0; i < 4200; ++i) // 249 bytes a part, as writers cut them
        parts += "3\n" + QByteArray("x\\P").repeated(83) + "\n";
    // 0.004 high, hanging from (10, 45): 16 KB of its lines take 36 units.
    const QImage drawn =
        d.draw("paragraph.dxf", entities("0\nMTEXT\n8\n0\n10\n10\n20\n45\n40\n0.004\n71\n1\n" + parts + "1\nx\n"));
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.size(), kSize);
}
