/*
 * Flattens a laid-out Document into a grid of cells and writes that grid as CSV bytes or as an
 * xlsx workbook. columnsOf takes column spans from the left edges of detail-band texts, falling
 * back to every exported band when there are none. gridOf then turns each text line of each
 * exported band into one row, placing each item with columnFor. Page footers are dropped, and page
 * and column headers are kept only from page 1, so they appear once in the sheet. The xlsx path
 * uses the run-time-loaded SheetWriterApi and writes a temporary file that is then renamed over
 * the target.
 */
#include "platform/report/ExportSupport.h"
#include "platform/text/NumberText.h"
#include "platform/report/ReportError.h"
#include "platform/report/SheetWriterApi.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kv::report {

namespace {

struct Cell {
    QString text;
    // A valid number makes the cell numeric in both writers; otherwise `text` is written.
    QVariant number;
    QString format;
    bool bold = false;
};

struct Span {
    double left;
    double right;
};

struct Grid {
    std::vector<Span> columns;
    std::vector<std::vector<Cell>> rows;
};

bool exported(const RenderedPage& page, const RenderedBand& band)
{
    if (band.kind == BandKind::PageFooter)
        return false;
    // Headers printed again on later pages would repeat as rows, so only page 1's are kept.
    if ((band.kind == BandKind::PageHeader || band.kind == BandKind::ColumnHeader) && page.number != 1)
        return false;
    return true;
}

// Columns follow the texts of the detail lines; other bands' texts go to
// the column they overlap most.
std::vector<Span> columnsOf(const Document& document)
{
    std::vector<Span> spans;
    // The first pass reads detail bands only; the second runs only if that found no text, and then
    // takes every exported band.
    for (const bool detailOnly : {true, false}) {
        QSet<QString> seen;
        for (const RenderedPage& page : document.pages) {
            for (const RenderedBand& band : page.bands) {
                const bool detail = band.kind == BandKind::Detail || band.kind == BandKind::SubDetail;
                if ((detailOnly && !detail) || !exported(page, band) || seen.contains(band.name))
                    continue;
                // Only the first instance of each band name is read, so a detail band printed once
                // per row adds its spans once.
                seen.insert(band.name);
                for (const TextLine& line : textLines(band))
                    for (const RenderedItem* item : line)
                        spans.push_back({item->rect.left(), item->rect.right()});
            }
        }
        if (!spans.empty())
            break;
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    std::vector<Span> merged;
    for (const Span& s : spans) {
        // Spans are compared with the current column's left edge, not the previous span's. With
        // lefts 10.0, 10.4 and 10.8, the 10.4 span joins the first column (0.4 apart), while 10.8
        // is 0.8 from 10.0 and starts a new one.
        if (!merged.empty() && s.left - merged.back().left < 0.5)
            merged.back().right = std::max(merged.back().right, s.right);
        else
            merged.push_back(s);
    }
    return merged;
}

// A text that starts a column has a cell of its own (a form-style line's
// caption, value and unit each in theirs); another goes to the column it
// overlaps most.
std::size_t columnFor(const std::vector<Span>& columns, const QRectF& rect)
{
    // A text starting within 0.5 of a column's left edge takes that column outright, whatever it
    // overlaps.
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (std::abs(rect.left() - columns[i].left) < 0.5)
            return i;
    std::size_t best = 0;
    double bestOverlap = 0.0;
    double bestDistance = 1e18;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const double overlap = std::min(rect.right(), columns[i].right) - std::max(rect.left(), columns[i].left);
        const double distance = std::abs(rect.left() - columns[i].left);
        // Only a strictly larger overlap replaces the best one, so ties go to the earlier column.
        // Until some column overlaps, the nearest left edge wins: with columns [10,30] and
        // [40,60], a text at [32,38] overlaps neither and goes to the second, 8 away rather than
        // 22.
        if (overlap > bestOverlap || (bestOverlap <= 0.0 && overlap <= 0.0 && distance < bestDistance)) {
            best = i;
            bestOverlap = std::max(overlap, 0.0);
            bestDistance = distance;
        }
    }
    return best;
}

Grid gridOf(const Document& document)
{
    Grid grid;
    grid.columns = columnsOf(document);
    // With no columns at all, each row still has one cell, which is the index columnFor returns
    // then.
    const std::size_t width = std::max<std::size_t>(grid.columns.size(), 1);
    for (const RenderedPage& page : document.pages) {
        for (const RenderedBand& band : page.bands) {
            if (!exported(page, band))
                continue;
            for (const TextLine& line : textLines(band)) {
                // Every text line becomes its own row, headers and summaries included, in page and
                // band order.
                std::vector<Cell> row(width);
                for (const RenderedItem* item : line) {
                    Cell& cell = row[columnFor(grid.columns, item->rect)];
                    if (cell.text.isEmpty()) {
                        cell.text = item->text;
                        cell.number = item->number;
                        cell.format = item->sheetFormat;
                        cell.bold = item->font.bold();
                    } else {
                        // A second text in the same cell is appended after a space, and the number
                        // is dropped so the joined text is written as text.
                        cell.text += u' ' + item->text;
                        cell.number = QVariant();
                    }
                }
                grid.rows.push_back(std::move(row));
            }
        }
    }
    return grid;
}

QString csvField(const QString& text)
{
    // A field is quoted when it holds the separator, a quote or a newline, or has surrounding
    // whitespace, and inner quotes are doubled: a"b becomes "a""b".
    if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text != text.trimmed())
        return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return text;
}

} // namespace

QByteArray csvBytes(const Document& document)
{
    const Grid grid = gridOf(document);
    // The byte-order mark is followed by semicolon-separated fields and CRLF line ends.
    QString out = QStringLiteral("\uFEFF");
    for (const auto& row : grid.rows) {
        QStringList fields;
        for (const Cell& cell : row)
            fields.append(cell.number.isValid() ? kv::text::plain(cell.number.toDouble()) : csvField(cell.text));
        out += fields.join(u';') + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

void writeXlsx(const Document& document, const QString& path)
{
    // Before any file is made, so a missing library leaves nothing behind.
    const SheetWriterApi* api = SheetWriterApi::get();
    if (!api)
        throw ReportError(cannotWriteMessage(path, SheetWriterApi::loadError()));
    const Grid grid = gridOf(document);
    const QFileInfo target(path);
    // The temporary file sits in the target's own directory, so the final rename stays within one
    // directory.
    const QString temporary = target.dir().filePath(QStringLiteral(".~%1.tmp").arg(target.fileName()));
    const QByteArray temporaryName = QFile::encodeName(temporary);
    lxw_workbook* workbook = api->workbook_new(temporaryName.constData());
    // The only failure reason reported here is lack of memory.
    if (!workbook)
        throw ReportError(cannotWriteMessage(path, QStringLiteral("sem memória")));
    lxw_worksheet* sheet = api->workbook_add_worksheet(workbook, "Relatório");
    QHash<QString, lxw_format*> formats;
    // Formats are cached per format string and bold flag, so cells that look alike share one
    // workbook format. A cell with neither gets none.
    auto formatFor = [&](const Cell& cell) -> lxw_format* {
        const QString key = cell.format + (cell.bold ? QStringLiteral("|b") : QString());
        if (key.isEmpty())
            return nullptr;
        auto found = formats.find(key);
        if (found != formats.end())
            return *found;
        lxw_format* format = api->workbook_add_format(workbook);
        // The number format is set only on numeric cells; a text cell with a format string still
        // gets a cached format, carrying only its bold flag.
        if (!cell.format.isEmpty() && cell.number.isValid())
            api->format_set_num_format(format, cell.format.toUtf8().constData());
        if (cell.bold)
            api->format_set_bold(format);
        formats.insert(key, format);
        return format;
    };
    for (std::size_t c = 0; c < grid.columns.size(); ++c) {
        const double widthMm = grid.columns[c].right - grid.columns[c].left;
        // Width is the span's width halved and clamped to 6..60: a 30 mm column gets 15, a 4 mm
        // one 6, a 200 mm one 60.
        api->worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                  std::clamp(widthMm / 2.0, 6.0, 60.0), nullptr);
    }
    for (std::size_t r = 0; r < grid.rows.size(); ++r) {
        for (std::size_t c = 0; c < grid.rows[r].size(); ++c) {
            const Cell& cell = grid.rows[r][c];
            // Empty cells are left unwritten, so blank grid positions stay blank in the sheet.
            if (cell.text.isEmpty())
                continue;
            const auto row = static_cast<lxw_row_t>(r);
            const auto col = static_cast<lxw_col_t>(c);
            if (cell.number.isValid())
                api->worksheet_write_number(sheet, row, col, cell.number.toDouble(), formatFor(cell));
            else
                api->worksheet_write_string(sheet, row, col, cell.text.toUtf8().constData(), formatFor(cell));
        }
    }
    // The library writes the file only when the workbook is closed, so its errors surface here.
    // The partial temporary file is removed.
    const lxw_error error = api->workbook_close(workbook);
    if (error != LXW_NO_ERROR) {
        QFile::remove(temporary);
        throw ReportError(cannotWriteMessage(path, QString::fromUtf8(api->lxw_strerror(error))));
    }
    // The rename replaces any existing file at `path`. Until it succeeds, the target is left
    // untouched.
    if (std::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        throw ReportError(cannotWriteMessage(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
}

} // namespace kv::report
