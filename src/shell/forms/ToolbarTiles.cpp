#include "shell/forms/ToolbarTiles.h"

#include <algorithm>
#include <array>

namespace kv::shell {
namespace {

// Pictures the desktop's theme draws crisply, the largest first.
constexpr std::array Icons{64, 56, 48, 40, 32};
constexpr int MostPerRow = 5;

// A tile around its picture and caption: the button's own margins and some
// air, so that a caption never touches the tile's edge.
QSize leastTile(int icon, QSize caption)
{
    return {std::max(icon, caption.width()) + 28, icon + caption.height() + 4 + 6 + 2 * ToolbarTiles::Gap};
}

} // namespace

ToolbarTiles ToolbarTiles::fit(QSize room, QSize caption, int mostTiles)
{
    mostTiles = std::max(mostTiles, 1);
    ToolbarTiles tiles;
    for (const int icon : Icons) {
        const QSize least = leastTile(icon, caption);
        tiles.icon = icon;
        tiles.perRow = std::clamp((room.width() + Gap) / (least.width() + Gap), 1, MostPerRow);
        // Wider where the row leaves room, never so wide that the caption
        // floats in a bar.
        const int across = (room.width() - (tiles.perRow - 1) * Gap) / tiles.perRow;
        tiles.tile = QSize(std::clamp(across, least.width(), least.width() * 3 / 2), least.height());
        const int rows = (mostTiles + tiles.perRow - 1) / tiles.perRow;
        if (tiles.blockHeight(rows) <= room.height())
            return tiles;
    }
    return tiles;
}

} // namespace kv::shell
