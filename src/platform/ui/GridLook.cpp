#include "platform/ui/GridLook.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace kv::ui {

void setGridLook(QTableView& grid)
{
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setTabKeyNavigation(false);
    grid.setShowGrid(true);
    grid.setWordWrap(false);
    grid.setAlternatingRowColors(false);
    grid.verticalHeader()->hide();
    // Fixed line height: long lists scroll without measuring every row.
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.verticalHeader()->setDefaultSectionSize(gridLineHeight(grid));
    grid.horizontalHeader()->setHighlightSections(false);
    grid.horizontalHeader()->setStretchLastSection(false);
}

int gridLineHeight(const QTableView& grid) { return grid.fontMetrics().height() + 4; }

bool followFont(QTableView& grid, const QEvent& event)
{
    if (event.type() != QEvent::FontChange && event.type() != QEvent::StyleChange)
        return false;
    grid.verticalHeader()->setDefaultSectionSize(gridLineHeight(grid));
    return true;
}

int charactersWidth(const QTableView& grid, int characters)
{
    return grid.fontMetrics().averageCharWidth() * characters + 8;
}

namespace {

constexpr int TextSlack = 3;

// `from` raised toward `to`, column by column, by `extra` pixels shared in
// proportion to what each column lacks.
std::vector<int> sharedOut(const std::vector<int>& from, const std::vector<int>& to, int extra)
{
    long long lacking = 0;
    for (std::size_t i = 0; i < from.size(); ++i)
        lacking += std::max(0, to[i] - from[i]);
    std::vector<int> widths = from;
    if (lacking <= 0 || extra <= 0)
        return widths;
    const long long given = std::min<long long>(extra, lacking);
    for (std::size_t i = 0; i < from.size(); ++i)
        widths[i] += static_cast<int>(std::max(0, to[i] - from[i]) * given / lacking);
    return widths;
}

int descriptionColumn(const std::vector<ColumnMeasure>& columns, int shortest)
{
    int chosen = -1;
    int widest = shortest - 1;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].hidden || !columns[i].text)
            continue;
        if (columns[i].declared > widest) {
            widest = columns[i].declared;
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

} // namespace

int cellTextWidth(const QTableView& grid, const QString& text)
{
    // As the item delegate lays a cell's text out: a focus margin and a pixel
    // each side, and the column line; and a few pixels for the fractional
    // width of the text, which the delegate elides by.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return grid.fontMetrics().horizontalAdvance(text) + 2 * margin + (grid.showGrid() ? 1 : 0) + TextSlack;
}

std::vector<int> fitColumnWidths(const std::vector<ColumnMeasure>& columns, int room, int shortestDescription)
{
    const std::size_t count = columns.size();
    std::vector<int> declared(count, 0);
    std::vector<int> least(count, 0);
    std::vector<int> wanted(count, 0);
    int sumDeclared = 0;
    int sumLeast = 0;
    int sumWanted = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const ColumnMeasure& c = columns[i];
        if (c.hidden)
            continue;
        declared[i] = c.declared;
        least[i] = std::max(c.title, c.content);
        wanted[i] = std::max(c.declared, c.content);
        sumDeclared += declared[i];
        sumLeast += least[i];
        sumWanted += wanted[i];
    }
    const int spare = descriptionColumn(columns, shortestDescription);
    const int spareLeast = spare >= 0 ? least[static_cast<std::size_t>(spare)] : 0;
    const int spareTitle = spare >= 0 ? columns[static_cast<std::size_t>(spare)].title : 0;
    std::vector<int> widths;
    if (sumWanted <= room) {
        widths = wanted;
    } else if (sumLeast <= room) {
        widths = sharedOut(least, wanted, room - sumLeast);
    } else if (spare >= 0 && sumLeast - spareLeast + spareTitle <= room) {
        // Not even the values fit: the description gives up room, down to its
        // title, before any number or date is cut.
        widths = least;
        widths[static_cast<std::size_t>(spare)] = room - (sumLeast - spareLeast);
    } else {
        widths = sharedOut(declared, wanted, room - sumDeclared);
    }
    int total = 0;
    for (const int width : widths)
        total += width;
    if (total < room && sumLeast <= room && total > 0) {
        if (spare >= 0) {
            widths[static_cast<std::size_t>(spare)] += room - total;
        } else {
            // In proportion to each column's width, the rounding to the last shown.
            const int extra = room - total;
            int given = 0;
            int last = -1;
            for (std::size_t i = 0; i < count; ++i) {
                if (columns[i].hidden)
                    continue;
                const int share = static_cast<int>(static_cast<long long>(widths[i]) * extra / total);
                widths[i] += share;
                given += share;
                last = static_cast<int>(i);
            }
            if (last >= 0)
                widths[static_cast<std::size_t>(last)] += extra - given;
        }
    }
    return widths;
}

} // namespace kv::ui
