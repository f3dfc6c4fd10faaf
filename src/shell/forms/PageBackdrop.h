#pragma once

#include <QList>
#include <QRectF>

#include <utility>

class QPainter;

namespace kv::shell {

// The quiet drawing at the foot of a toolbar page: a few things of a
// packaging plant standing on one floor line, in faded strokes of the
// window's blue. A page says which things it shows; one painter draws them
// all, so the pages read as one program.
class PageBackdrop {
public:
    enum class Thing {
        CorrugatedBoard, // a stack of sheets, the flute between the liners on their edge
        FoldingBox, // a box with its top flaps open
        QuoteSheet, // a priced sheet with its lines and its total
        Calendar, // a wall calendar with one week marked
        Pallet, // boxes stacked and strapped on a pallet
    };

    explicit PageBackdrop(QList<Thing> things) : m_things(std::move(things)) {}

    // Draws the things left to right, as large as `area` allows, standing on
    // its bottom edge and against its right edge; nothing outside it.
    void paint(QPainter& painter, const QRectF& area) const;

private:
    QList<Thing> m_things;
};

} // namespace kv::shell
