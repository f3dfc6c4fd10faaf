/*
 * Lays a Report out into pages: a Layout walks its bands in the order the Report describes,
 * measures stretching text at one fixed resolution, moves a band that does not fit to a new page
 * and hands each finished page to a PageSink. run() starts every element's run and collects the
 * totals, runs the report's hook, then prints the detail with its groups and sub-details and the
 * summary, and closes the last page. m_y is the next free top in millimetres and m_bottom the
 * lowest a body band may end, above the page footer's room. render() joins several reports into
 * one Document, numbering pages through the job or anew for each report.
 */
#include "platform/report/ReportEngine.h"

#include "platform/report/FontMap.h"
#include "platform/report/MemoryRowSource.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <optional>
#include <unordered_map>

namespace kv::report {

namespace {

// Texts are measured against one fixed resolution, so a layout does not
// depend on the screen or printer it ends on.
constexpr int kMeasureDpi = 1200;

// Measured on a 1×1 picture set to 1200 dpi; the width in millimetres becomes pixels (50 mm ≈
// 2362), the height is left near unlimited so nothing is cut, and an empty text is measured as one
// space so it still takes one line.
double textHeightMm(const QString& text, const QFont& font, double widthMm, int flags)
{
    // Made once and kept for every later measurement.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dpm = qRound(kMeasureDpi / 0.0254);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return image;
    }();
    const double pxPerMm = kMeasureDpi / 25.4;
    const QFontMetricsF metrics(font, &device);
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, widthMm * pxPerMm, 1e9), flags, text.isEmpty() ? QStringLiteral(" ") : text);
    return bounds.height() / pxPerMm;
}

class Layout {
public:
    // The offset makes the run's first page print as `firstPage`: with 4, the run's second page
    // prints as 5.
    Layout(Report& report, const PageSink& sink, int reportIndex, int firstPage)
        : m_report(report), m_sink(sink), m_reportIndex(reportIndex), m_pageOffset(firstPage - 1)
    {
        m_context.report = &report;
        // One print time for the whole run, so every page shows the same.
        m_context.printTime = QDateTime::currentDateTime();
    }

    int run();

private:
    void openPage();
    void closePage(bool last);
    void newPage();
    // `positioned`: the caller has moved the source to its first row already.
    void printData(DataBand& band, std::optional<bool> positioned = std::nullopt);
    // Runs the band's hook, counts the row for totals, finds room and
    // places the band and its children; false when the hook skipped it.
    bool printBand(Band& band, const RowView* row, const DataBand* counting = nullptr);
    double bandHeight(Band& band, const RowView* row);
    void place(Band& band, const RowView* row, double top, double height);
    RenderedItem textItem(const TextElement& element, const QRectF& rect, bool stretch);
    const QFont& mappedFont(const TextElement& element);
    int printedPage() const { return m_pageOffset + m_pageNumber; }

    Report& m_report;
    const PageSink& m_sink;
    int m_reportIndex;
    int m_pageOffset; // added to the run's own page count for the printed number
    EvalContext m_context;
    // Gathered at the start of the run; each counts the detail rows and is reset after printing
    // where it asks to be.
    std::vector<TotalElement*> m_totals;
    RenderedPage m_page;
    int m_pageNumber = 0;
    double m_y = 0.0;
    double m_bottom = 0.0;
    // True until a body band lands on the page; a band moves to a new page only from a page that
    // has body already, so one taller than the page prints anyway rather than opening pages
    // without end.
    bool m_bodyEmpty = true;
    const RowView* m_masterRow = nullptr; // what page headers and footers read
    // One mapped font per element, shared by all its items (hooks may change it).
    std::unordered_map<const TextElement*, std::pair<QFont, QFont>> m_fonts;
};

// Mapped once per element and kept with the font it came from; when the element's font differs, as
// after a hook changed it, the mapping is made again.
const QFont& Layout::mappedFont(const TextElement& element)
{
    auto found = m_fonts.find(&element);
    if (found == m_fonts.end() || found->second.first != element.font())
        found = m_fonts.insert_or_assign(&element, std::make_pair(element.font(), FontMap::map(element.font()))).first;
    return found->second.second;
}

int Layout::run()
{
    // Every element starts its run, and the totals are collected, before the report's hook runs.
    m_report.forEachBand([this](Band& band) {
        for (const auto& element : band.elements()) {
            element->beginRun();
            if (auto* total = dynamic_cast<TotalElement*>(element.get()))
                m_totals.push_back(total);
        }
    });
    if (m_report.beforePrint())
        m_report.beforePrint()(m_report);

    DataBand& detail = m_report.detail();
    RowSource* source = detail.source();
    // A detail without a source prints once with no row; a source without rows prints no page at
    // all unless the report prints when empty.
    const bool hasRows = source ? source->first() : true;
    if (source && !hasRows && !m_report.printsIfEmpty())
        return 0;
    // Page headers and footers read the detail source's current row.
    m_masterRow = source;
    openPage();
    // The source already stands on its first row, so printData does not move it again.
    printData(detail, hasRows);
    if (Band* summary = m_report.summaryIfAny())
        printBand(*summary, m_masterRow);
    closePage(true);
    return m_pageNumber;
}

void Layout::openPage()
{
    ++m_pageNumber;
    // The context carries the printed number, which counts through the job when the job asks.
    m_context.pageNumber = printedPage();
    const PageSetup& setup = m_report.page();
    m_page = RenderedPage();
    m_page.setup = setup;
    m_page.number = m_pageNumber;
    m_page.reportIndex = m_reportIndex;
    m_y = setup.margins().top();
    // The body ends above the bottom margin and the footer's height: A4 297 mm, margin 10, footer
    // 15 leaves 272.
    m_bottom = setup.sizeMm().height() - setup.margins().bottom();
    if (Band* footer = m_report.pageFooterIfAny())
        m_bottom -= footer->height();
    m_bodyEmpty = true;

    Band* header = m_report.pageHeaderIfAny();
    // The page header prints on the first page only when asked, the title only on the first page,
    // the column header on every page.
    if (header && (m_pageNumber > 1 || m_report.pageHeaderOnFirstPage()))
        printBand(*header, m_masterRow);
    if (Band* title = m_report.titleBandIfAny(); title && m_pageNumber == 1)
        printBand(*title, m_masterRow);
    if (Band* columns = m_report.columnHeaderIfAny())
        printBand(*columns, m_masterRow);
    // The page's heading does not count as body.
    m_bodyEmpty = true;
}

void Layout::closePage(bool last)
{
    Band* footer = m_report.pageFooterIfAny();
    // The footer is left off the last page unless asked; its hook can still drop it on any page.
    if (footer && (!last || m_report.pageFooterOnLastPage())) {
        BandContext context{m_report, *footer, m_masterRow, printedPage()};
        if (footer->beforePrint())
            footer->beforePrint()(context);
        if (context.print) {
            const double height = bandHeight(*footer, m_masterRow);
            // The footer stands at the page's foot, just above the bottom margin, at its measured
            // height, wherever the body stopped.
            const double top = m_page.setup.sizeMm().height() - m_page.setup.margins().bottom() - height;
            place(*footer, m_masterRow, top, height);
        }
    }
    // The finished page goes to the sink and m_page starts empty again.
    m_sink(std::move(m_page));
    m_page = RenderedPage();
}

void Layout::newPage()
{
    closePage(false);
    openPage();
}

void Layout::printData(DataBand& band, std::optional<bool> positioned)
{
    RowSource* source = band.source();
    // A band without a source counts as having rows; a positioned source is not moved back to its
    // first row.
    const bool hasRows = !source || (positioned ? *positioned : source->first());
    if (!hasRows && !band.printsIfEmpty())
        return;
    if (Band* header = band.headerBand())
        printBand(*header, source);
    if (hasRows) {
        const auto& groups = band.groups();
        // Grouping needs a source to read keys from.
        const std::size_t levels = source ? groups.size() : 0; // no rows, nothing to group
        std::vector<QVariant> keys(levels);
        RowSnapshot previous;
        bool firstRow = true;
        do {
            // The outermost group level whose key changed on this row; `levels` when none did, and
            // 0 on the first row.
            std::size_t changed = levels;
            for (std::size_t i = 0; i < levels; ++i) {
                if (firstRow || groups[i]->key(*source) != keys[i]) {
                    changed = i;
                    break;
                }
            }
            // Footers close from the innermost level out to the changed one and read the previous
            // row's snapshot, since the source has moved on. With groups country and city, a new
            // city in the same country closes and reopens the city only.
            if (!firstRow) {
                for (std::size_t j = levels; j-- > changed;)
                    if (Band* footer = groups[j]->footerBand())
                        printBand(*footer, &previous);
            }
            for (std::size_t j = changed; j < levels; ++j) {
                keys[j] = groups[j]->key(*source);
                // A group that starts a new page does so only after body already stands on the
                // page.
                if (groups[j]->startsNewPage() && !m_bodyEmpty)
                    newPage();
                if (Band* header = groups[j]->headerBand())
                    printBand(*header, source);
            }
            // Only this band is passed for counting, and totals count only when it is the report's
            // detail.
            printBand(band, source, &band);
            // Each sub-detail prints in full for every row of this band.
            for (const auto& sub : band.subDetails())
                printData(*sub);
            // A snapshot is kept only when groups need one for their footers.
            if (levels > 0 && source)
                previous.take(*source);
            firstRow = false;
        } while (source && source->next());
        // After the last row every group closes, innermost first.
        for (std::size_t j = levels; j-- > 0;)
            if (Band* footer = groups[j]->footerBand())
                printBand(*footer, &previous);
    }
    if (Band* footer = band.footerBand())
        printBand(*footer, source);
}

bool Layout::printBand(Band& band, const RowView* row, const DataBand* counting)
{
    // The hook runs before anything is measured and can drop the band.
    BandContext context{m_report, band, row, printedPage()};
    if (band.beforePrint())
        band.beforePrint()(context);
    if (!context.print)
        return false;
    // Page header, column header and title never move to a new page and never count as body.
    const bool pageBand = band.kind() == BandKind::PageHeader || band.kind() == BandKind::ColumnHeader
                          || (band.kind() == BandKind::Title);
    if (!pageBand && band.startsNewPage() && !m_bodyEmpty)
        newPage();
    double height = bandHeight(band, row);
    // A small tolerance keeps rounding from moving a band that just fits: at m_y 250 with height
    // 25 and bottom 272 the band moves.
    if (!pageBand && m_y + height > m_bottom + 1e-6 && !m_bodyEmpty) {
        newPage();
        // Measured again on the new page.
        height = bandHeight(band, row); // page numbers may have changed the texts
    }
    // Counted once the row's page is known, so page totals hold the rows they list.
    if (counting == &m_report.detail() && row)
        for (TotalElement* total : m_totals)
            total->accumulate(*row);
    // The band goes at the current top, and the next one below it.
    place(band, row, m_y, height);
    m_y += height;
    if (!pageBand)
        m_bodyEmpty = false;
    // A child band follows with the same row and may itself move to a new page.
    if (Band* child = band.childBand())
        printBand(*child, row);
    return true;
}

double Layout::bandHeight(Band& band, const RowView* row)
{
    // A band that does not stretch keeps its set height.
    double height = band.height();
    if (!band.stretches())
        return height;
    m_context.row = row;
    for (const auto& element : band.elements()) {
        const auto* text = dynamic_cast<const TextElement*>(element.get());
        if (!text || !text->isVisible() || !text->wordWrap())
            continue;
        const QRectF r = text->rect();
        const double needed = textHeightMm(text->content(m_context), mappedFont(*text), r.width(),
                                           static_cast<int>(text->alignment()) | Qt::TextWordWrap);
        // The band grows so each visible wrapped text fits from its top, never shorter than its
        // set height: band 6 mm, a text at 1 mm set 5 mm high needing 12 mm makes it 13.
        height = std::max(height, r.top() + std::max(needed, r.height()));
    }
    return height;
}

RenderedItem Layout::textItem(const TextElement& element, const QRectF& rect, bool stretch)
{
    RenderedItem item;
    item.kind = RenderedItem::Kind::Text;
    item.rect = rect;
    item.text = element.content(m_context);
    item.number = element.number(m_context);
    if (item.number.isValid())
        item.sheetFormat = element.sheetFormat();
    item.font = mappedFont(element);
    item.color = element.color();
    item.fill = element.background();
    item.flags = static_cast<int>(element.alignment()) | (element.wordWrap() ? Qt::TextWordWrap : 0);
    // In a stretching band a wrapped text's rectangle grows to its measured height.
    if (stretch && element.wordWrap())
        item.rect.setHeight(std::max(rect.height(), textHeightMm(item.text, item.font, rect.width(), item.flags)));
    return item;
}

void Layout::place(Band& band, const RowView* row, double top, double height)
{
    m_context.row = row;
    m_context.pageNumber = printedPage();
    const double left = m_page.setup.margins().left();
    RenderedBand out;
    out.kind = band.kind();
    out.name = band.name();
    out.rect = QRectF(left, top, m_page.setup.contentWidth(), height);
    out.color = band.color();
    out.items.reserve(band.elements().size());
    for (const auto& element : band.elements()) {
        if (!element->isVisible())
            continue;
        const QRectF rect = element->rect().translated(left, top);
        if (const auto* text = dynamic_cast<const TextElement*>(element.get())) {
            out.items.push_back(textItem(*text, rect, band.stretches()));
            // A total that resets after printing starts over once shown, for instance one per
            // page.
            if (auto* total = dynamic_cast<TotalElement*>(element.get()); total && total->resetsAfterPrint())
                total->reset();
        } else if (const auto* shape = dynamic_cast<const ShapeElement*>(element.get())) {
            RenderedItem item;
            // Shapes print black with one fixed pen width.
            item.color = Qt::black;
            item.penWidth = ShapeElement::PenWidthMm;
            switch (shape->shape()) {
            case ShapeElement::Shape::Rectangle:
                item.kind = RenderedItem::Kind::Rectangle;
                item.rect = rect;
                break;
            case ShapeElement::Shape::HorizontalLine:
                item.kind = RenderedItem::Kind::Line;
                // A horizontal line runs through the middle of the element's height as a rectangle
                // of zero height; a vertical one through the middle of its width.
                item.rect = QRectF(rect.left(), rect.center().y(), rect.width(), 0);
                break;
            case ShapeElement::Shape::VerticalLine:
                item.kind = RenderedItem::Kind::Line;
                item.rect = QRectF(rect.center().x(), rect.top(), 0, rect.height());
                break;
            }
            out.items.push_back(std::move(item));
        } else if (const auto* picture = dynamic_cast<const ImageElement*>(element.get())) {
            const QImage image = picture->image();
            // An element without a picture adds no item.
            if (image.isNull())
                continue;
            RenderedItem item;
            item.kind = RenderedItem::Kind::Image;
            item.rect = rect;
            item.image = image;
            item.keepAspect = picture->keepsAspect();
            out.items.push_back(std::move(item));
        }
    }
    m_page.bands.push_back(std::move(out));
}

} // namespace

int ReportEngine::run(Report& report, const PageSink& sink, int reportIndex, int firstPage)
{
    Layout layout(report, sink, reportIndex, firstPage);
    return layout.run();
}

Document ReportEngine::render(Report& report) { return render(std::vector<Report*>{&report}); }

Document ReportEngine::render(const std::vector<Report*>& job, PageNumbers numbers)
{
    Document document;
    // The document takes its title from the job's first report.
    if (!job.empty())
        document.title = job.front()->title();
    const PageSink sink = [&document](RenderedPage&& page) { document.pages.push_back(std::move(page)); };
    int firstPage = 1;
    for (std::size_t i = 0; i < job.size(); ++i) {
        const int pages = run(*job[i], sink, static_cast<int>(i), firstPage);
        // Through the job, a report of 3 pages makes the next start at 4; otherwise each report
        // starts again at 1.
        if (numbers == PageNumbers::ThroughJob)
            firstPage += pages;
    }
    return document;
}

} // namespace kv::report
