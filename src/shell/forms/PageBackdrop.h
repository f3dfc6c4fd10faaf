#pragma once

#include "shell/MainMenu.h"

#include <QRectF>

#include <utility>
#include <vector>

class QPainter;

namespace kv::shell {

// The quiet drawing at the foot of a toolbar page: a few things of a
// packaging plant standing on one floor line, in faded strokes of the
// window's blue. A page says which things it shows (its unit declares
// them); one painter draws them all, so the pages read as one program.
class PageBackdrop {
public:
    using Thing = PageThing;

    explicit PageBackdrop(std::vector<Thing> things) : m_things(std::move(things)) {}

    // Draws the things left to right, as large as `area` allows, standing on
    // its bottom edge and against its right edge; nothing outside it.
    void paint(QPainter& painter, const QRectF& area) const;

private:
    std::vector<Thing> m_things;
};

} // namespace kv::shell
