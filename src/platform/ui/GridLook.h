#pragma once

#include <QString>
#include <vector>

class QEvent;
class QTableView;

namespace kv::ui {

// How a grid looks, its lines and columns measured, and how its width is
// handed out among its columns: the grid over a dataset (DbGrid) and the
// lists of computed rows (ListTable) look alike through them.

// Read-only, the whole row selected, one at a time; Tab leaves the grid;
// column lines, no line numbers, one line per row of the font's height.
void setGridLook(QTableView& grid);
// The height of a grid's line in its font.
int gridLineHeight(const QTableView& grid);
// Widths and line height are pixels of the grid's font: after a font or a
// style given once the grid is built (the window's, the style's on showing)
// the line height is set anew, and true says the widths are to be measured
// anew.
bool followFont(QTableView& grid, const QEvent& event);
// Pixels of a column `characters` wide in the grid's font.
int charactersWidth(const QTableView& grid, int characters);
// Pixels a cell needs to show `text` whole, margins and column line included.
int cellTextWidth(const QTableView& grid, const QString& text);

// One column's widths, in pixels: its declaration's (never less than its
// title), its title's and its widest value's.
struct ColumnMeasure {
    int declared = 0;
    int title = 0;
    int content = 0;
    // A text that may take the width left over as the grid's description.
    bool text = false;
    bool hidden = false;
};

// The columns' widths in `room` pixels. Where the room allows, every column
// as wide as its declaration and its values, the rest to the description
// column: the text column declared widest, and at least `shortestDescription`
// wide (a short text such as a year or a unit, widened alone, leaves its value
// adrift in blank width); without one, the rest shared among the columns in
// proportion to their widths. Where the room allows the values and titles
// but not the declarations, every value whole and the rest shared toward the
// declared widths. Where it does not even allow the values, the description
// column gives up room, down to its title, so that no number or date is cut;
// a grid too narrow even for that keeps each column's declared width, the
// room there is going to the columns whose values need more. A hidden
// column's width is 0.
std::vector<int> fitColumnWidths(const std::vector<ColumnMeasure>& columns, int room, int shortestDescription);

} // namespace kv::ui
