/*
 * Draws a row of packaging-plant pictures standing on one floor line at the bottom right of an
 * area, in opaque pale fills and one shared pen. PageBackdrop::paint finds one height for every
 * picture from the area and the sum of the pictures' aspect ratios, then gives each picture its
 * own box and passes it to that picture's draw function. Each draw function paints its polygons
 * back to front, so a later opaque fill hides what it covers. Each one also works only in
 * fractions of its box's width and height. paint saves and restores the painter, so the pen,
 * brush, clip and hints it sets stay inside the call.
 */
#include "shell/forms/PageBackdrop.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv::shell {
namespace {

// Pale, opaque shades of the window's blue: faded on the page's white
// without letting one stroke show through another's fill.
const QColor Stroke(160, 185, 212);
const QColor Light(236, 243, 250);
const QColor Face(221, 233, 245);
const QColor Shade(205, 221, 238);

using Thing = PageBackdrop::Thing;

// A thing's width for a height of one.
double aspect(Thing thing)
{
    // These ratios set each box's width in paint and how much of the area's width the whole row
    // needs.
    switch (thing) {
    case Thing::CorrugatedBoard: return 1.7;
    case Thing::FoldingBox: return 1.15;
    case Thing::QuoteSheet: return 0.74;
    case Thing::Calendar: return 0.9;
    case Thing::Pallet: return 1.3;
    }
    // Reached for any value the switch does not list; such a value gets a square box, and paint's
    // switch draws nothing in it, leaving an empty slot in the row.
    return 1.0;
}

QPolygonF quad(QPointF a, QPointF b, QPointF c, QPointF d) { return QPolygonF({a, b, c, d}); }

// Outlines with whatever pen the painter holds, so every shape shares paint's stroke; the brush
// stays set afterwards, which is why the open paths below clear it first.
void shape(QPainter& p, const QPolygonF& polygon, const QColor& fill)
{
    p.setBrush(fill);
    p.drawPolygon(polygon);
}

// Three sheets stacked a little askew; on each front edge the wave of the
// flute between its two liners.
void drawBoard(QPainter& p, const QRectF& box)
{
    const double w = box.width();
    const double h = box.height();
    // The offset from a front corner to its rear corner, up and to the right, which gives each
    // sheet its depth.
    const QPointF back(w * 0.2, -h * 0.34);
    const double thickness = h * 0.2;
    // Sheet 0 lies on the box's bottom and each next one is drawn above it, so its faces cover the
    // top face of the one below; odd sheets shift right by 2.5% of the width, which makes the
    // stack look askew.
    for (int sheet = 0; sheet < 3; ++sheet) {
        const double shift = (sheet % 2 == 0 ? 0.0 : w * 0.025);
        // The front is 77% of the width (1 - 0.2 - 0.03), so front, depth and the 2.5% shift end
        // at 99.5% of the box; three sheets of 0.2h plus the 0.34h rise take 0.94h.
        const QRectF front(box.left() + shift, box.bottom() - (sheet + 1) * thickness, w - back.x() - w * 0.03,
                           thickness);
        // Right side, then top, then front: each later opaque face covers the edges of the earlier
        // ones where they meet.
        shape(p, quad(front.topRight(), front.topRight() + back, front.bottomRight() + back, front.bottomRight()),
              Shade);
        shape(p, quad(front.topLeft(), front.topRight(), front.topRight() + back, front.topLeft() + back), Light);
        shape(p, QPolygonF(front), Face);
        // The flute: a wave touching both liners, a few to the sheet's width.
        const double top = front.top() + thickness * 0.22;
        // With its centre at top + depth/2 and an amplitude of depth/2, the wave runs from 22% to
        // 78% of the sheet's thickness.
        const double depth = thickness * 0.56;
        const double period = thickness * 1.1;
        QPainterPath wave(QPointF(front.left(), top + depth / 2));
        // Twelve segments to a period; the loop stops at or before the front's right edge, so the
        // wave never runs past the sheet.
        for (double x = 0; x <= front.width(); x += period / 12)
            wave.lineTo(front.left() + x, top + depth / 2 - std::sin(x / period * 2 * std::numbers::pi) * depth / 2);
        // Without clearing the brush, drawPath would fill the open wave with the last fill, Face.
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }
}

// A box standing with its top open, three of its flaps up.
void drawBox(QPainter& p, const QRectF& box)
{
    const double w = box.width();
    const double h = box.height();
    // The box recedes 22% of its width to the right and 18% of its height upwards.
    const QPointF back(w * 0.22, -h * 0.18);
    // The front spans 0.12w to 0.68w; with the 0.22w depth and the right flap's 0.08w it reaches
    // 0.98w, and the left flap's -0.11w starts at 0.01w, so every part stays inside the box.
    const QRectF front(box.left() + w * 0.12, box.bottom() - h * 0.6, w * 0.56, h * 0.6);
    const double flap = h * 0.2;
    const QPointF a = front.topLeft();
    const QPointF b = front.topRight();
    const QPointF backFlap(w * 0.03, -flap);
    // Back to front: the rear flap, the opening in Shade, the left flap, the right side, the right
    // flap, and the front last.
    shape(p, quad(a + back, b + back, b + back + backFlap, a + back + backFlap), Light);
    shape(p, quad(a, b, b + back, a + back), Shade);
    const QPointF leftFlap(-w * 0.11, -flap * 0.45);
    shape(p, quad(a, a + back, a + back + leftFlap, a + leftFlap), Light);
    shape(p, quad(b, b + back, front.bottomRight() + back, front.bottomRight()), Shade);
    const QPointF rightFlap(w * 0.08, -flap * 0.5);
    shape(p, quad(b, b + back, b + back + rightFlap, b + rightFlap), Light);
    shape(p, QPolygonF(front), Face);
    // The sign on its side: this way up.
    const QPointF side = (b + front.bottomRight() + back) / 2 + QPointF(0, h * 0.04);
    const double arrow = h * 0.1;
    // Two arrows either side of that centre, each a shaft with two barbs pointing up; lines ignore
    // the brush, so it need not be cleared.
    for (const double dx : {-w * 0.035, w * 0.035}) {
        const QPointF foot = side + QPointF(dx, arrow / 2);
        const QPointF head = side + QPointF(dx, -arrow / 2);
        p.drawLine(foot, head);
        p.drawLine(head, head + QPointF(-arrow * 0.3, arrow * 0.35));
        p.drawLine(head, head + QPointF(arrow * 0.3, arrow * 0.35));
    }
}

// A quote: heading, a few lines of text, the priced lines and the total
// under its double rule, the corner folded.
void drawSheet(QPainter& p, const QRectF& box)
{
    const double w = box.width();
    const double h = box.height();
    // The folded corner's size, 20% of the width both across and down.
    const double corner = w * 0.2;
    // Inset 2% at the left, right and top; the bottom stays on the box's bottom, so the sheet
    // stands on the floor line.
    const QRectF sheet = box.adjusted(w * 0.02, h * 0.02, -w * 0.02, 0);
    // The outline cuts the top-right corner, going from `corner` left of it to `corner` below it.
    shape(p,
          QPolygonF({sheet.topLeft(), sheet.topRight() - QPointF(corner, 0), sheet.topRight() + QPointF(0, corner),
                     sheet.bottomRight(), sheet.bottomLeft()}),
          Light);
    // The fold in Shade lies inside the cut; its fourth point repeats its third, so it draws as a
    // triangle.
    shape(p,
          quad(sheet.topRight() - QPointF(corner, 0), sheet.topRight() + QPointF(-corner, corner),
               sheet.topRight() + QPointF(0, corner), sheet.topRight() + QPointF(0, corner)),
          Shade);
    // Text runs between margins of 12% of the width on each side.
    const double left = sheet.left() + w * 0.12;
    const double right = sheet.right() - w * 0.12;
    const double width = right - left;
    // This brush fills the heading bar; the lines drawn after it ignore it.
    p.setBrush(Face);
    p.drawRect(QRectF(left, sheet.top() + h * 0.08, width * 0.5, h * 0.05));
    double y = sheet.top() + h * 0.2;
    // Three text lines, 80%, 65% and 75% of the text width, each 6% of the height below the last.
    for (const double length : {0.8, 0.65, 0.75}) {
        p.drawLine(QPointF(left, y), QPointF(left + width * length, y));
        y += h * 0.06;
    }
    // The priced lines: a description, the amount in its column.
    y += h * 0.04;
    const double column = left + width * 0.7;
    p.drawLine(QPointF(column - w * 0.04, y - h * 0.03), QPointF(column - w * 0.04, y + h * 0.27));
    for (const double length : {0.5, 0.42, 0.55, 0.38}) {
        p.drawLine(QPointF(left, y), QPointF(left + width * length, y));
        p.drawLine(QPointF(column + width * 0.08, y), QPointF(right, y));
        y += h * 0.07;
    }
    // The double rule is 0.02h deep across the amount column, and the total sits 0.07h under its
    // first line, indented 5% of the text width.
    y += h * 0.03;
    p.drawLine(QPointF(column, y), QPointF(right, y));
    p.drawLine(QPointF(column, y + h * 0.02), QPointF(right, y + h * 0.02));
    p.drawLine(QPointF(column + width * 0.05, y + h * 0.07), QPointF(right, y + h * 0.07));
}

// A month on the wall, its rings at the top, one week marked.
void drawCalendar(QPainter& p, const QRectF& box)
{
    const double w = box.width();
    const double h = box.height();
    // The page starts 6% down, so the rings drawn from the box's top, 12% high, cross its top
    // edge.
    const QRectF page = box.adjusted(w * 0.03, h * 0.06, -w * 0.03, 0);
    shape(p, QPolygonF(page), Light);
    const QRectF band(page.left(), page.top(), page.width(), page.height() * 0.18);
    shape(p, QPolygonF(band), Shade);
    p.setBrush(Light);
    // Rings at a quarter and three quarters of the page's width, drawn after the band so they sit
    // over it; a radius of half the width rounds both ends.
    for (const double x : {0.25, 0.75}) {
        const QRectF ring(page.left() + page.width() * x - w * 0.035, box.top(), w * 0.07, h * 0.12);
        p.drawRoundedRect(ring, ring.width() / 2, ring.width() / 2);
    }
    const double cellsTop = band.bottom() + page.height() * 0.06;
    // Seven columns over 86% of the page's width leave 7% each side; five rows fill from under the
    // band to 5% above the page's bottom.
    const double cellW = page.width() * 0.86 / 7;
    const double cellH = (page.bottom() - cellsTop - page.height() * 0.05) / 5;
    const double cellsLeft = page.left() + page.width() * 0.07;
    for (int row = 0; row < 5; ++row)
        for (int day = 0; day < 7; ++day) {
            // Each cell takes 70% of its slot with a 15% margin all round, so neighbours never
            // touch.
            const QRectF cell(cellsLeft + day * cellW + cellW * 0.15, cellsTop + row * cellH + cellH * 0.15,
                              cellW * 0.7, cellH * 0.7);
            // Row 2, the third week, is the marked one.
            p.setBrush(row == 2 ? Shade : Face);
            p.drawRect(cell);
        }
    p.setBrush(Qt::NoBrush);
    // A ring round the fourth day of the marked week: its slot grown by 10% and moved back 5%, so
    // it centres on the cell; the cleared brush keeps the cell visible.
    p.drawEllipse(
        QRectF(cellsLeft + 3 * cellW - cellW * 0.05, cellsTop + 2 * cellH - cellH * 0.05, cellW * 1.1, cellH * 1.1));
}

// Four boxes on a pallet, two straps over them.
void drawPallet(QPainter& p, const QRectF& box)
{
    const double w = box.width();
    const double h = box.height();
    const QPointF back(w * 0.16, -h * 0.13);
    // The pallet takes 15% of the height; the deck is narrower by the depth's 0.16w, so its side
    // still fits inside the box.
    const double palletH = h * 0.15;
    const QRectF deck(box.left(), box.bottom() - palletH, w - back.x(), palletH);
    // The deck board, its blocks and the floor board.
    shape(p,
          quad(deck.topRight(), deck.topRight() + back, deck.topRight() + back + QPointF(0, palletH * 0.3),
               deck.topRight() + QPointF(0, palletH * 0.3)),
          Shade);
    // The side shows only the top board's depth, 30% of the pallet height; the floor board and
    // blocks are drawn flat.
    shape(p, quad(deck.topLeft(), deck.topRight(), deck.topRight() + back, deck.topLeft() + back), Light);
    shape(p, QPolygonF(QRectF(deck.left(), deck.top(), deck.width(), palletH * 0.3)), Face);
    shape(p, QPolygonF(QRectF(deck.left(), deck.bottom() - palletH * 0.25, deck.width(), palletH * 0.25)), Face);
    // Three blocks 10% of the deck wide at 0, 0.45 and 0.9, so the last ends at the deck's edge;
    // each fills the 45% between the top board's 30% and the floor board's 25%.
    for (const double x : {0.0, 0.45, 0.9}) {
        const QRectF block(deck.left() + deck.width() * x, deck.top() + palletH * 0.3, deck.width() * 0.1,
                           palletH * 0.45);
        shape(p, QPolygonF(block), Shade);
    }
    // The load, a little narrower than the pallet.
    const QRectF load(deck.left() + w * 0.03, box.top() - back.y(), deck.width() - w * 0.06,
                      deck.top() - box.top() + back.y());
    // back.y is negative, so the load's top is h * 0.13 below the box's top, and its receding top
    // face just reaches it; the load stands on the deck's top.
    shape(p, quad(load.topRight(), load.topRight() + back, load.bottomRight() + back, load.bottomRight()), Shade);
    shape(p, quad(load.topLeft(), load.topRight(), load.topRight() + back, load.topLeft() + back), Light);
    shape(p, QPolygonF(load), Face);
    // Splits the load into four boxes: one line down the front carried back across the top,
    // another across the front carried back along the side.
    const QPointF middle(load.center().x(), load.top());
    p.drawLine(middle, QPointF(middle.x(), load.bottom()));
    p.drawLine(middle, middle + back);
    p.drawLine(QPointF(load.left(), load.center().y()), QPointF(load.right(), load.center().y()));
    p.drawLine(QPointF(load.right(), load.center().y()), QPointF(load.right(), load.center().y()) + back);
    // The straps: over the top, down the front.
    p.setBrush(Qt::NoBrush);
    // Each strap sits 1% of the width right of a quarter mark, going down the front and back over
    // the top.
    for (const double x : {0.25, 0.75}) {
        const QPointF top(load.left() + load.width() * x, load.top());
        p.drawLine(top + QPointF(w * 0.01, 0), QPointF(top.x() + w * 0.01, load.bottom()));
        p.drawLine(top + QPointF(w * 0.01, 0), top + QPointF(w * 0.01, 0) + back);
    }
}

} // namespace

void PageBackdrop::paint(QPainter& painter, const QRectF& area) const
{
    // The empty check also keeps size() - 1 below from wrapping round on an unsigned zero.
    if (m_things.empty() || area.isEmpty())
        return;
    const double gap = 0.16;
    // The row's width for a height of one; a board and a box give 0.16 + 1.7 + 1.15 = 3.01.
    double units = gap * double(m_things.size() - 1);
    for (const Thing thing : m_things)
        units += aspect(thing);
    // Some air over the things: they sit under the tiles, not against them.
    const double height = std::min(area.height() * 0.85, area.width() / units);
    // For that row in a 600 by 200 area, height = min(170, 600 / 3.01 ≈ 199) = 170.
    if (height < 24)
        return; // too small to read as anything
    // The clip keeps every stroke inside the area; save and restore keep the clip, hints and pen
    // out of the caller's later painting.
    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the pictures: 170 / 110 ≈ 1.5, and any height under 110 keeps it at 1.
    QPen pen(Stroke, std::max(1.0, height / 110));
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The row, gaps included, ends exactly at the right edge (x = right - 511.7 for that example);
    // the floor is raised half a pen width so its stroke is not clipped, and begins one height
    // left of the row or at the area's left edge.
    double x = area.right() - height * units;
    // The floor they stand on, running out to the left.
    painter.drawLine(QPointF(std::max(area.left(), x - height), area.bottom() - pen.widthF() / 2),
                     QPointF(area.right(), area.bottom() - pen.widthF() / 2));
    for (const Thing thing : m_things) {
        // Every box stands on the area's bottom with the shared height and its own aspect's width.
        const QRectF box(x, area.bottom() - height, height * aspect(thing), height);
        switch (thing) {
        case Thing::CorrugatedBoard: drawBoard(painter, box); break;
        case Thing::FoldingBox: drawBox(painter, box); break;
        case Thing::QuoteSheet: drawSheet(painter, box); break;
        case Thing::Calendar: drawCalendar(painter, box); break;
        case Thing::Pallet: drawPallet(painter, box); break;
        }
        // Gaps scale with the height: 0.16 * 170 = 27.2 between things.
        x += box.width() + gap * height;
    }
    painter.restore();
}

} // namespace kv::shell
