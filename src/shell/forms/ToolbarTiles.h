#pragma once

#include <QSize>

namespace kv::shell {

// The size of the main window's toolbar tiles, one for every page: as large
// as the room lets the fullest page be, five to a row at most, the picture
// over its caption.
struct ToolbarTiles {
    // The room between two tiles, across and down.
    static constexpr int Gap = 8;

    int icon = 0; // the side of a tile's picture
    QSize tile; // every tile's size
    int perRow = 0; // tiles in a row

    // The largest tiles whose fullest page (`mostTiles`) fits `room`, what a
    // page leaves its tiles; `caption` is the widest and tallest caption.
    // Where even the smallest do not fit (a tiny screen), the smallest,
    // as few to a row as the width asks.
    static ToolbarTiles fit(QSize room, QSize caption, int mostTiles);
    // The height of `rows` rows of these tiles, the gaps between them counted.
    int blockHeight(int rows) const { return rows * tile.height() + (rows - 1) * Gap; }
};

} // namespace kv::shell
