#pragma once

#include "platform/ui/DbGrid.h"

#include <QHeaderView>

namespace kv::useradmin {

// A grid exactly as wide as its columns and a vertical scroll bar, `lines`
// lines high: no title cut, nothing to scroll sideways.
inline void fitGridToColumns(ui::DbGrid* grid, int lines)
{
    // The width its columns declare, measured again in whatever font the
    // grid ends up in (its present column widths are not yet laid out here).
    grid->setSizePolicy(QSizePolicy::Fixed, grid->sizePolicy().verticalPolicy());
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height()
                           + grid->verticalHeader()->defaultSectionSize() * lines + 2 * grid->frameWidth());
}

} // namespace kv::useradmin
