/*
 * Exercises the report layout engine end to end: each test builds a Report over in-memory row
 * sources, renders it with ReportEngine into a Document of pages, bands and items, and checks page
 * breaks, band counts, printed texts, geometry or pixels. Shared helpers build a numbered
 * one-column source and an A4 report whose band heights come from Heights, so the expected rows
 * per page follow from plain arithmetic. LinesOfMaster re-reads a flat line table for each master
 * row to drive sub-details. Every source is handed to its report by address and is declared before
 * the Report, so it outlives rendering.
 */
#include "platform/report/FontMap.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportTestSupport.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>

using namespace kv::report;
using namespace kv::report::test;

namespace {

// A4 portrait, margins 10 mm: the body runs from the headers to 272 mm when
// the page footer is 15 mm high.
struct Heights {
    // With these defaults the body starts at 10 + 20 + 10 = 40 mm and ends at 297 - 10 - 15 = 272
    // mm, so its 232 mm hold 23 details of 10 mm; without the page header 252 mm hold 25.
    double pageHeader = 20;
    double columnHeader = 10;
    double detail = 10;
    double footer = 15;
};

// Builds a single column N holding 1..count in order; a count of 0 gives a source with no rows.
std::unique_ptr<MemoryRowSource> numbers(int count)
{
    auto rows = std::make_unique<MemoryRowSource>(QStringList{QStringLiteral("N")});
    for (int i = 1; i <= count; ++i)
        rows->append({i});
    return rows;
}

// Only the address of rows is stored in the detail, so rows must stay alive until the report has
// been rendered. The footer's page number prints with the prefix "Página : ".
void buildPagedReport(Report& report, RowSource& rows, const Heights& h)
{
    report.page().setMargins(10, 10, 10, 10);
    report.pageHeader().setHeight(h.pageHeader).addText(QStringLiteral("CABEÇALHO"), {0, 0, 100, 5});
    report.columnHeader().setHeight(h.columnHeader).addText(QStringLiteral("Número"), {0, 0, 30, 5});
    report.detail().setSource(&rows);
    report.detail().setHeight(h.detail);
    report.detail().addField(QStringLiteral("N"), {0, 0, 30, 5});
    report.pageFooter().setHeight(h.footer).addSystem(SystemElement::Field::PageNumber, {0, 0, 50, 5},
                                                      QStringLiteral("Página : "));
}

// One entry per rendered page, in page order, which is the shape of the expected vectors below.
std::vector<int> detailsPerPage(const Document& document)
{
    std::vector<int> counts;
    for (const RenderedPage& page : document.pages)
        counts.push_back(countBands(page, BandKind::Detail));
    return counts;
}

class ReportLayout : public ReportTest {};

} // namespace

TEST_F(ReportLayout, BreaksPagesWhereTheNextDetailDoesNotFit)
{
    struct Case {
        const char* name;
        int rows;
        Heights heights;
        bool headerOnFirst;
        bool footerOnLast;
        std::vector<int> expected;
    };
    // Traces: 24 rows give 23 then 1; 50 give 23, 23, 4; without the first header 25 fit first,
    // then 23, leaving 2; at 7 mm, 232 / 7 = 33.1, so 33 then 7. With no footer on the last page,
    // 24 rows still split 23 and 1: the footer's 15 mm stay reserved on the page that turns out to
    // be last.
    const Case cases[] = {
        {"fits exactly on one page", 23, {}, true, true, {23}},
        {"one row more opens a page", 24, {}, true, true, {23, 1}},
        {"three pages", 50, {}, true, true, {23, 23, 4}},
        {"no page header on the first page", 50, {}, false, true, {25, 23, 2}},
        {"no footer on the last page keeps the room", 24, {}, true, false, {23, 1}},
        {"details of 7 mm", 40, {20, 10, 7, 15}, true, true, {33, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = numbers(c.rows);
        Report report;
        buildPagedReport(report, *rows, c.heights);
        report.setPageHeaderOnFirstPage(c.headerOnFirst);
        report.setPageFooterOnLastPage(c.footerOnLast);
        const Document document = ReportEngine::render(report);
        EXPECT_EQ(detailsPerPage(document), c.expected);

        // Bottom of the body in page millimetres: paper height less the bottom margin and the
        // footer.
        const double bottom = 297 - 10 - c.heights.footer;
        int printed = 0;
        for (const RenderedPage& page : document.pages) {
            // Pages are told apart by address, so only the vector's final element counts as last.
            const bool last = &page == &document.pages.back();
            const bool first = page.number == 1;
            EXPECT_EQ(countBands(page, BandKind::PageHeader), first && !c.headerOnFirst ? 0 : 1);
            EXPECT_EQ(countBands(page, BandKind::ColumnHeader), 1);
            EXPECT_EQ(countBands(page, BandKind::PageFooter), last && !c.footerOnLast ? 0 : 1);
            double lastBottom = 0;
            for (const RenderedBand& band : page.bands) {
                if (band.kind == BandKind::Detail) {
                    lastBottom = band.rect.bottom();
                    // printed runs on across pages, so the n-th detail overall must show the text
                    // n on its own page.
                    EXPECT_EQ(pageTexts(page).contains(QString::number(++printed)), true);
                }
                if (band.kind == BandKind::PageFooter) {
                    // The footer sits at the body's bottom on every page, not just below the last
                    // detail.
                    EXPECT_DOUBLE_EQ(band.rect.top(), bottom);
                }
            }
            // The 1e-9 allows for floating-point sums of band heights.
            EXPECT_LE(lastBottom, bottom + 1e-9);
            if (!last) { // the next row would not have fitted
                // Proves the break was not early: one more detail would have crossed the body's
                // bottom.
                EXPECT_GT(lastBottom + c.heights.detail, bottom);
            }
        }
        // Every row printed once, none lost or repeated at a break.
        EXPECT_EQ(printed, c.rows);
    }
}

TEST_F(ReportLayout, PageNumbersAndPageTotals)
{
    auto rows = numbers(50);
    Report report;
    buildPagedReport(report, *rows, {});
    // Expected to sum the rows of its own page only, as pageTotals below shows.
    report.pageFooter().add(std::make_unique<TotalElement>(QStringLiteral("N"), QRectF(60, 0, 30, 5), FieldFormat{},
                                                           QStringLiteral("TotalPagina")));
    // The test expects setResetAfterPrint(false) to keep this total from clearing between rows, so
    // the last detail shows the sum of all 50.
    report.detail()
        .add(std::make_unique<TotalElement>(QStringLiteral("N"), QRectF(40, 0, 30, 5), FieldFormat{},
                                            QStringLiteral("Acumulado")))
        .setResetAfterPrint(false);
    const Document document = ReportEngine::render(report);
    ASSERT_EQ(document.pageCount(), 3);
    // Rows 1-23, 24-46, 47-50.
    const QStringList pageTotals{QStringLiteral("276"), QStringLiteral("805"), QStringLiteral("194")};
    // Page sums: 1+...+23 = 276; 24+...+46 = 1081 - 276 = 805; 47+48+49+50 = 194.
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const QStringList texts = pageTexts(document.pages[static_cast<std::size_t>(p)]);
        EXPECT_TRUE(texts.contains(QStringLiteral("Página : %1").arg(p + 1)));
        EXPECT_TRUE(texts.contains(pageTotals[p]));
    }
    // The running total goes on across pages: 1+...+50 on the last line.
    EXPECT_TRUE(pageTexts(document.pages.back()).contains(QStringLiteral("1275")));
}

TEST_F(ReportLayout, GroupHeadersAndFootersWithTotals)
{
    struct Row {
        const char* group;
        int value;
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;
        bool byExpression;
        QStringList expected;
    };
    // Footer totals restart per group: A is 1+2 = 3, B is 3, C is 4+5+6 = 15, and the summary
    // totals all rows, 21. In the expression case the footer after Ac must read "F A", so the
    // footer sees the last row of the closing group, not the row Ba that opened the next.
    const Case cases[] = {
        {"by field",
         {{"A", 1}, {"A", 2}, {"B", 3}, {"C", 4}, {"C", 5}, {"C", 6}},
         false,
         {"H A", "1", "2", "F A", "3", "H B", "3", "F B", "3", "H C", "4", "5", "6", "F C", "15", "21"}},
        {"one row", {{"A", 7}}, false, {"H A", "7", "F A", "7", "7"}},
        {"by expression: first letter",
         {{"Ab", 1}, {"Ac", 2}, {"Ba", 3}},
         true,
         {"H A", "1", "2", "F A", "3", "H B", "3", "F B", "3", "6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryRowSource rows({QStringLiteral("GRUPO"), QStringLiteral("VALOR")});
        for (const Row& r : c.rows)
            rows.append({QString::fromLatin1(r.group), r.value});
        Report report;
        report.detail().setSource(&rows);
        report.detail().addField(QStringLiteral("VALOR"), {0, 0, 20, 5});
        // Serves as the group key in the expression case and as header and footer text in all
        // cases; the by-field groups are single letters, so both agree there.
        auto firstLetter = [](const RowView& row) {
            return QVariant(row.value(QStringLiteral("GRUPO")).toString().left(1));
        };
        Group& group = c.byExpression ? report.detail().addGroup(firstLetter, QStringLiteral("G"))
                                      : report.detail().addGroup(QStringLiteral("GRUPO"));
        // These lambdas capture firstLetter by reference; render below runs within the same loop
        // iteration, while it still exists.
        group.header().addExpression(
            [&](const RowView& row) { return QVariant(QStringLiteral("H ") + firstLetter(row).toString()); },
            {0, 0, 20, 5});
        group.footer().addExpression(
            [&](const RowView& row) { return QVariant(QStringLiteral("F ") + firstLetter(row).toString()); },
            {0, 0, 20, 5});
        group.footer().add(std::make_unique<TotalElement>(QStringLiteral("VALOR"), QRectF(30, 0, 20, 5)));
        report.summary().add(std::make_unique<TotalElement>(QStringLiteral("VALOR"), QRectF(30, 0, 20, 5)));
        const Document document = ReportEngine::render(report);
        ASSERT_EQ(document.pageCount(), 1);
        EXPECT_EQ(pageTexts(document.pages[0]), c.expected);
    }
}

TEST_F(ReportLayout, GroupsThatStartANewPageMakeNoEmptyFirstPage)
{
    // Each REGISTO differs, so each row opens its own group.
    MemoryRowSource rows({QStringLiteral("REGISTO"), QStringLiteral("VIA")});
    for (const auto& [record, copy] :
         std::vector<std::pair<int, const char*>>{{1, "Original"}, {2, "Duplicado"}, {3, "Original"}})
        rows.append({record, QString::fromLatin1(copy)});
    Report report;
    report.detail().setSource(&rows);
    report.detail().addField(QStringLiteral("VIA"), {0, 0, 40, 5});
    // setNewPage gives one page per group; the expected count of 3 shows the first group does not
    // leave an empty page in front of it.
    report.detail()
        .addGroup(QStringLiteral("REGISTO"))
        .setNewPage(true)
        .header()
        .addField(QStringLiteral("REGISTO"), {0, 0, 20, 5});
    report.pageFooter().addSystem(SystemElement::Field::PageNumber, {0, 0, 30, 5}, QStringLiteral("Página : "));
    const Document document = ReportEngine::render(report);
    ASSERT_EQ(document.pageCount(), 3);
    EXPECT_EQ(pageTexts(document.pages[0]), (QStringList{"1", "Original", "Página : 1"}));
    EXPECT_EQ(pageTexts(document.pages[1]), (QStringList{"2", "Duplicado", "Página : 2"}));
    EXPECT_EQ(pageTexts(document.pages[2]), (QStringList{"3", "Original", "Página : 3"}));
}

TEST_F(ReportLayout, AnEmptySourcePrintsNothingUnlessAsked)
{
    for (const bool printIfEmpty : {false, true}) {
        SCOPED_TRACE(printIfEmpty);
        auto rows = inkRows(0);
        Report report(inkListTitle());
        buildListReport(report, *rows);
        report.summary().addText(QStringLiteral("Fim"), {0, 0, 20, 5});
        report.setPrintIfEmpty(printIfEmpty);
        const Document document = ReportEngine::render(report);
        if (!printIfEmpty) {
            // With no rows and printIfEmpty false nothing is produced, not even the summary that
            // prints "Fim" otherwise.
            EXPECT_TRUE(document.isEmpty());
            continue;
        }
        ASSERT_EQ(document.pageCount(), 1);
        EXPECT_EQ(countBands(document.pages[0], BandKind::Detail), 0);
        EXPECT_TRUE(pageTexts(document.pages[0]).contains(QStringLiteral("Fim")));
        EXPECT_TRUE(pageTexts(document.pages[0]).contains(QStringLiteral("Página : 1")));
    }
}

TEST_F(ReportLayout, HooksChangeTextsHideElementsAndSkipBands)
{
    auto rows = inkRows(6);
    Report report(inkListTitle());
    buildListReport(report, *rows);
    // Runs once on the report before rendering and edits an element found by its name.
    report.setBeforePrint([](Report& r) {
        r.find<TextElement>(QStringLiteral("LabelRodape"))->setText(QStringLiteral("Programa de orçamentação"));
    });
    // Reaches the whole report through context.report, so a page-header hook can change an element
    // by name.
    report.pageHeader().setBeforePrint([](BandContext& context) {
        context.report.find<TextElement>(QStringLiteral("LabelOrdem"))->setText(QStringLiteral("Ord.Alfabética"));
    });
    // Odd codes are skipped; the total counts only what printed.
    report.detail().setBeforePrint(
        [](BandContext& context) { context.print = context.value(QStringLiteral("CODIGO")).toInt() % 2 == 0; });
    // Child bands follow only printed details, so skipping odd codes leaves 3 children for 3
    // details.
    report.detail().child().setHeight(4).addText(QStringLiteral("linha filha"), {0, 0, 40, 4});
    // Sums only rows that printed: the test expects codes 2, 4 and 6, giving 12.
    report.summary().add(std::make_unique<TotalElement>(QStringLiteral("CODIGO"), QRectF(0, 0, 20, 5), FieldFormat{},
                                                        QStringLiteral("Soma")));
    // The element stays in the band but is expected to produce no text.
    report.summary()
        .addText(QStringLiteral("escondido"), {30, 0, 20, 5}, QStringLiteral("Escondido"))
        .setVisible(false);

    const Document document = ReportEngine::render(report);
    ASSERT_EQ(document.pageCount(), 1);
    const QStringList texts = pageTexts(document.pages[0]);
    EXPECT_TRUE(texts.contains(QStringLiteral("Programa de orçamentação")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Ord.Alfabética")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Ord.Numérica")));
    EXPECT_EQ(countBands(document.pages[0], BandKind::Detail), 3);
    EXPECT_EQ(countBands(document.pages[0], BandKind::Child), 3);
    EXPECT_EQ(texts.filter(QStringLiteral("Tinta n.º")), (QStringList{"Tinta n.º 2", "Tinta n.º 4", "Tinta n.º 6"}));
    EXPECT_TRUE(texts.contains(QStringLiteral("12")));
    EXPECT_FALSE(texts.contains(QStringLiteral("escondido")));
}

namespace {

// The lines of the current master row, as a detail dataset follows its master.
class LinesOfMaster : public RowSource {
public:
    // Holds references and owns neither source; both must outlive this object.
    LinesOfMaster(const RowSource& master, MemoryRowSource& all) : m_master(master), m_all(all) {}
    // Rescans the whole table from its first row on every call, collecting LINHA for rows whose ID
    // equals the master's current ID, then returns false when the master has none. Because each
    // call restarts the table, several instances can share one table.
    bool first() override
    {
        m_rows.clear();
        const QVariant key = m_master.value(QStringLiteral("ID"));
        if (m_all.first()) {
            do {
                if (m_all.value(QStringLiteral("ID")) == key)
                    m_rows.push_back(m_all.value(QStringLiteral("LINHA")));
            } while (m_all.next());
        }
        m_current = 0;
        return !m_rows.empty();
    }
    bool next() override
    {
        // Stops at the last collected line without moving; with no lines, 0 + 1 >= 0 also returns
        // false.
        if (m_current + 1 >= m_rows.size())
            return false;
        ++m_current;
        return true;
    }
    int fieldCount() const override { return 1; }
    int fieldIndex(const QString& name) const override { return name == QStringLiteral("LINHA") ? 0 : -1; }
    QVariant value(int index) const override
    {
        // Any other index, or a position past the lines, yields an invalid QVariant.
        return index == 0 && m_current < m_rows.size() ? m_rows[m_current] : QVariant();
    }
    using RowView::value;

private:
    const RowSource& m_master;
    MemoryRowSource& m_all;
    // Snapshot of the current master's lines, refilled by each first().
    std::vector<QVariant> m_rows;
    std::size_t m_current = 0;
};

} // namespace

TEST_F(ReportLayout, SubDetailsPrintAfterEachMasterRow)
{
    MemoryRowSource masters({QStringLiteral("ID")});
    for (int id : {1, 2, 3})
        masters.append({id});
    MemoryRowSource lines({QStringLiteral("ID"), QStringLiteral("LINHA")});
    lines.append({1, QStringLiteral("a")});
    lines.append({1, QStringLiteral("b")});
    lines.append({3, QStringLiteral("c")});
    // Two instances over the same table; each first() restarts its scan, so sharing lines is fine.
    LinesOfMaster sectionLines(masters, lines);
    LinesOfMaster machineLines(masters, lines);

    Report report;
    report.detail().setSource(&masters);
    report.detail().addField(QStringLiteral("ID"), {0, 0, 20, 5}, FieldFormat::pattern(QStringLiteral("\"M\"0")));
    DataBand& section = report.detail().addSubDetail(&sectionLines, QStringLiteral("Seccao"));
    section.addField(QStringLiteral("LINHA"), {5, 0, 20, 5});
    section.header().addText(QStringLiteral("cabeçalho"), {5, 0, 20, 5});
    section.footer().addText(QStringLiteral("rodapé"), {5, 0, 20, 5});
    DataBand& always = report.detail().addSubDetail(&machineLines, QStringLiteral("Tempos"));
    // Master 2 has no lines: the Seccao sub-detail prints nothing for it, not even its header or
    // footer, while Tempos still prints its header. Tempos has no fields, so its rows add no text.
    always.setPrintIfEmpty(true);
    always.header().addText(QStringLiteral("tempos"), {5, 0, 20, 5});

    const Document document = ReportEngine::render(report);
    ASSERT_EQ(document.pageCount(), 1);
    EXPECT_EQ(pageTexts(document.pages[0]), (QStringList{"M1", "cabeçalho", "a", "b", "rodapé", "tempos", "M2",
                                                         "tempos", "M3", "cabeçalho", "c", "rodapé", "tempos"}));
}

TEST_F(ReportLayout, StretchingBandsGrowToTheirWrappedText)
{
    // Repeated four times so the wrapped text in a 60 mm field needs well over three 5 mm lines.
    const QString longText =
        QStringLiteral("Caixa de cartão canelado com janela de PVC, impressão a quatro cores e verniz, ").repeated(4);
    for (const bool stretch : {false, true}) {
        SCOPED_TRACE(stretch);
        MemoryRowSource rows({QStringLiteral("TEXTO")});
        rows.append({longText});
        rows.append({QStringLiteral("curto")});
        Report report;
        report.detail().setSource(&rows);
        report.detail().setHeight(5).setStretch(stretch);
        report.detail().addField(QStringLiteral("TEXTO"), {0, 0, 60, 5}).setWordWrap(true);
        const Document document = ReportEngine::render(report);
        ASSERT_EQ(document.pageCount(), 1);
        const auto& bands = document.pages[0].bands;
        ASSERT_EQ(bands.size(), 2u);
        if (stretch) {
            EXPECT_GT(bands[0].rect.height(), 15.0);
        } else {
            EXPECT_DOUBLE_EQ(bands[0].rect.height(), 5.0);
        }
        EXPECT_DOUBLE_EQ(bands[1].rect.height(), 5.0);
        // The next band starts exactly at the first band's bottom, so growth pushes later bands
        // down.
        EXPECT_DOUBLE_EQ(bands[1].rect.top(), bands[0].rect.bottom());
    }
}

// A job numbers each report's pages on its own, or (the order documents of
// a production run) on through the whole preview; a page's own number stays
// the report's.
TEST_F(ReportLayout, AJobOfSeveralReportsNumbersItsPages)
{
    struct JobCase {
        ReportEngine::PageNumbers numbers;
        int printed[3];
    };
    const JobCase cases[] = {{ReportEngine::PageNumbers::PerReport, {1, 2, 1}},
                             {ReportEngine::PageNumbers::ThroughJob, {1, 2, 3}}};
    for (const JobCase& c : cases) {
        // 30 rows split 23 and 7 over two pages and 5 rows fill one, giving three pages in all.
        auto first = numbers(30);
        auto second = numbers(5);
        Report page1(QStringLiteral("Emissão Orçamento Interno"));
        Report page2;
        buildPagedReport(page1, *first, {});
        buildPagedReport(page2, *second, {});
        page2.page().setOrientation(QPageLayout::Landscape);
        // The job's title comes from its first report.
        const Document document = ReportEngine::render({&page1, &page2}, c.numbers);
        ASSERT_EQ(document.pageCount(), 3);
        EXPECT_EQ(document.title, QStringLiteral("Emissão Orçamento Interno"));
        // Pairs of report index and the page's number within its own report, which stay the same
        // in both numbering modes.
        const std::pair<int, int> expected[] = {{0, 1}, {0, 2}, {1, 1}};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(document.pages[i].reportIndex, expected[i].first);
            EXPECT_EQ(document.pages[i].number, expected[i].second);
            EXPECT_TRUE(pageTexts(document.pages[i]).contains(QStringLiteral("Página : %1").arg(c.printed[i]))) << i;
        }
        // The second report's landscape setup is kept on its page: wider than tall.
        EXPECT_GT(document.pages[2].setup.sizeMm().width(), document.pages[2].setup.sizeMm().height());
    }
}

TEST_F(ReportLayout, StreamingARunKeepsNoPages)
{
    // 100 rows at 23 per page: four full pages hold 92 and a fifth holds 8.
    auto rows = numbers(100);
    Report report;
    buildPagedReport(report, *rows, {});
    int pages = 0;
    int details = 0;
    // Each page is handed over as it is finished, numbered from 1; the returned count must match
    // the pages delivered.
    const int count = ReportEngine::run(report, [&](RenderedPage&& page) {
        ++pages;
        EXPECT_EQ(page.number, pages);
        details += countBands(page, BandKind::Detail);
    });
    EXPECT_EQ(count, pages);
    EXPECT_EQ(details, 100);
}

TEST_F(ReportLayout, WindowsFontsPrintWithInstalledMetricCompatibleFonts)
{
    // Includes a lowercase name, expected to map the same, and a family that maps to itself.
    const std::pair<const char*, const char*> cases[] = {
        {"Arial", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Comic Sans MS", "Comic Neue"},
        {"DejaVu Sans", "DejaVu Sans"},
    };
    for (const auto& [windows, installed] : cases) {
        SCOPED_TRACE(windows);
        EXPECT_EQ(FontMap::family(QString::fromLatin1(windows)), QString::fromLatin1(installed));
        // The mapped families must be installed where the test runs.
        EXPECT_TRUE(QFontDatabase::hasFamily(QString::fromLatin1(installed)));
    }
    // The same text is as wide in both names, so layouts keep their widths.
    QFont arial(QStringLiteral("Arial"), 10);
    const QFont mapped = FontMap::map(arial);
    EXPECT_EQ(mapped.family(), QStringLiteral("Liberation Sans"));
    // QFontInfo reports the family Qt actually resolved, so a silent fallback would fail here.
    EXPECT_EQ(QFontInfo(mapped).family(), QStringLiteral("Liberation Sans"));

    auto rows = inkRows(1);
    Report report(inkListTitle());
    buildListReport(report, *rows);
    const Document document = ReportEngine::render(report);
    // Every text item of the list report is expected to print in Liberation Sans.
    for (const RenderedBand& band : document.pages[0].bands)
        for (const RenderedItem& item : band.items)
            if (item.kind == RenderedItem::Kind::Text) {
                EXPECT_EQ(item.font.family(), QStringLiteral("Liberation Sans"));
            }
}

TEST_F(ReportLayout, ImagesShapesAndColoursAreDrawnWhereTheyStand)
{
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("Logo.Bmp"));
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(logo, "BMP"));

    Report report;
    report.page().setMargins(10, 10, 10, 10);
    Band& title = report.titleBand().setHeight(100);
    title.addImage(logo, {0, 0, 40, 20});
    title.addImage(dir.filePath(QStringLiteral("Falta.Bmp")), {50, 0, 40, 20}); // missing: left empty
    title.addShape(ShapeElement::Shape::Rectangle, {0, 30, 40, 20});
    title.addShape(ShapeElement::Shape::HorizontalLine, {0, 60, 90, 4});
    title.addShape(ShapeElement::Shape::VerticalLine, {50, 30, 4, 20});
    title.addText(QStringLiteral("FUNDO AUTOMÁTICO"), {0, 70, 90, 10})
        .setBackground(QColor(231, 231, 231))
        .setColor(Qt::darkRed);
    report.summary().setHeight(10).setColor(QColor(Qt::yellow));
    report.setPrintIfEmpty(true);

    const Document document = ReportEngine::render(report);
    ASSERT_EQ(document.pageCount(), 1);
    int images = 0;
    for (const RenderedBand& band : document.pages[0].bands)
        for (const RenderedItem& item : band.items)
            images += item.kind == RenderedItem::Kind::Image ? 1 : 0;
    // Only the logo yields an image item; the missing file yields none.
    EXPECT_EQ(images, 1);

    // 10 dots per mm; positions in mm from the page's corner (margins 10 mm).
    const QImage page = PagePainter::image(document.pages[0], 254);
    // 254 dots per inch / 25.4 = 10 dots per mm, so millimetres map to pixels by multiplying by
    // 10.
    auto at = [&](double xMm, double yMm) { return page.pixelColor(qRound(xMm * 10), qRound(yMm * 10)); };
    struct Probe {
        const char* what;
        double x;
        double y;
        QColor colour;
    };
    // In page millimetres the logo covers x 10..50, y 10..30; the box covers 10..50 × 40..60,
    // sides at x 10 and y 40; the horizontal line's rect spans y 70..74, drawn at its middle, 72;
    // the vertical line's spans x 60..64, middle 62; the text rect covers 10..100 × 80..90; the
    // 100 mm title band ends at 110, so the summary spans 110..120.
    const Probe probes[] = {
        {"logo", 30, 20, Qt::red},
        {"missing logo", 80, 20, Qt::white},
        {"box's left side", 10, 50, Qt::black},
        {"box's top side", 30, 40, Qt::black},
        {"inside the box", 30, 50, Qt::white},
        {"line across the middle", 50, 72, Qt::black},
        {"above the line", 50, 71, Qt::white},
        {"line down the middle", 62, 50, Qt::black},
        {"beside the line", 61, 50, Qt::white},
        {"text background", 95, 85, QColor(231, 231, 231)},
        {"band colour", 150, 115, Qt::yellow},
        {"margin", 5, 5, Qt::white},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(at(p.x, p.y).rgb(), p.colour.rgb());
    }
}

// A margin narrower than a printer prints within (4 to 5 mm are lost at each
// edge) is widened to 6 mm: nothing a report places at its content's corners
// falls off the paper.
TEST_F(ReportLayout, NothingStandsNearerThePapersEdgeThanAPrinterPrints)
{
    struct Case {
        const char* name;
        QMarginsF asked;
        QMarginsF kept;
    };
    // QMarginsF takes left, top, right, bottom. Each side under 6 mm, including 5 and 0, becomes
    // 6; a side of 6 or more is kept.
    const Case cases[] = {
        {"narrow at every side", {3, 3, 3, 3}, {6, 6, 6, 6}},
        {"narrow at one side", {6, 10, 3, 10}, {6, 10, 6, 10}},
        {"five millimetres", {5, 8, 8, 5}, {6, 8, 8, 6}},
        {"wide enough", {7, 10, 7, 10}, {7, 10, 7, 10}},
        {"none", {0, 0, 0, 0}, {6, 6, 6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report report(QStringLiteral("Margens"));
        report.page().setMargins(c.asked.left(), c.asked.top(), c.asked.right(), c.asked.bottom());
        report.setPrintIfEmpty(true);
        const double width = report.page().contentWidth();
        // Full-width text, left-aligned in the header and right-aligned in the footer, reaches the
        // content's corners.
        report.pageHeader().setHeight(5).addText(QStringLiteral("canto"), {0, 0, width, 5}).setAlignment(Qt::AlignLeft);
        report.pageFooter()
            .setHeight(5)
            .addText(QStringLiteral("canto"), {0, 0, width, 5})
            .setAlignment(Qt::AlignRight);
        const Document document = ReportEngine::render(report);
        ASSERT_FALSE(document.pages.empty());
        const RenderedPage& page = document.pages.front();
        // The page setup reports the widened margins, not the asked ones.
        EXPECT_EQ(page.setup.margins(), c.kept);
        const QSizeF paper = page.setup.sizeMm();
        for (const RenderedBand& band : page.bands)
            for (const RenderedItem& item : band.items) {
                // The 0.01 mm slack absorbs floating-point rounding in item positions.
                EXPECT_GE(item.rect.left(), c.kept.left() - 0.01);
                EXPECT_GE(item.rect.top(), c.kept.top() - 0.01);
                EXPECT_LE(item.rect.right(), paper.width() - c.kept.right() + 0.01);
                EXPECT_LE(item.rect.bottom(), paper.height() - c.kept.bottom() + 0.01);
            }
    }
}
