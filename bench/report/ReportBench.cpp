// A 100,000-row list report laid out and written to PDF, against a raw
// QPdfWriter loop that draws the same lines on the same pages. Ends with the
// ratio of the two and the peak heap each needed while it ran.
#include "support/ShortPass.h"
#include "platform/report/MemoryRowSource.h"
#include "platform/text/NumberText.h"
#include "platform/report/PdfWriter.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

using namespace kv::report;

namespace {

// With 100,000 rows and 49 detail rows a page the list fills 2,041 pages: 49 × 2,040 = 99,960,
// leaving 40 for the last.
const int Rows = kv::bench::size(100'000, 200);

const QString Title = QStringLiteral("Tabela de Tintas");
const QString Company = QStringLiteral("Empresa : Cartonagem Exemplo");
const QStringList Headings{QStringLiteral("Código"), QStringLiteral("Referência"),
                           QStringLiteral("Designação do artigo"), QStringLiteral("Gram.M2"), QStringLiteral("Preço")};
// Columns in mm from the left margin, and whether they are right-aligned.
struct Column {
    double left;
    double width;
    bool right;
};
// The right edge of the last column, 163 + 33 = 196 mm, is the A4 width less two 7 mm margins.
const Column Columns[] = {{0, 15, false}, {17, 30, false}, {49, 90, false}, {141, 20, true}, {163, 33, true}};

// Real seconds per iteration by benchmark name, written by Recorder and read in main.
std::map<std::string, double> g_seconds;
// Largest heap growth in any iteration, keyed "report", "raw" and "document".
std::map<std::string, double> g_peakHeap;

// Bytes allocated now, small blocks and large mapped ones together.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

MemoryRowSource& rows()
{
    // Built on the first call and kept for the process; each row holds i, "TN" and six digits, a
    // text, grammage 0.5 × (i mod 700) from 0 to 349.5, and price 0.01 × i.
    static MemoryRowSource* source = [] {
        auto* s = new MemoryRowSource({QStringLiteral("CODIGO"), QStringLiteral("ARTIGO"), QStringLiteral("DESIGNACAO"),
                                       QStringLiteral("GRAMAGEM"), QStringLiteral("PRECO")});
        for (int i = 1; i <= Rows; ++i)
            s->append({i, QStringLiteral("TN%1").arg(i, 6, 10, QLatin1Char('0')),
                       QStringLiteral("Tinta de impressão n.º %1").arg(i), 0.5 * (i % 700), 0.01 * i});
        return s;
    }();
    return *source;
}

void buildReport(Report& report)
{
    // Bands stack from the 10 mm top margin: page header 10 to 22, column header 22 to 28, details
    // from 28 in 5 mm rows, and a 10 mm footer above the bottom margin; BM_RawPdfWriter redraws
    // this layout by hand.
    report.page().setMargins(7, 10, 7, 10);
    Band& header = report.pageHeader().setHeight(12);
    header.addSystem(SystemElement::Field::ReportTitle, {0, 0, 196, 6}).setAlignment(Qt::AlignHCenter);
    header.addText(QStringLiteral("Ord.Numérica"), {160, 6, 36, 5});
    Band& columns = report.columnHeader().setHeight(6);
    columns.setColor(QColor(Qt::lightGray));
    for (int c = 0; c < 5; ++c)
        columns.addText(Headings[c], {Columns[c].left, 0, Columns[c].width, 5})
            .setAlignment(Columns[c].right ? Qt::AlignRight : Qt::AlignLeft);
    DataBand& detail = report.detail();
    detail.setSource(&rows());
    detail.setHeight(5);
    // Only the numeric columns get a format, grammage with one decimal and grouping and price as
    // money with two decimals; the raw loop formats them the same way through kv::text.
    const FieldFormat formats[] = {{}, {}, {}, FieldFormat::pattern(QStringLiteral("#,##0.0")), FieldFormat::money(2)};
    const char* fields[] = {"CODIGO", "ARTIGO", "DESIGNACAO", "GRAMAGEM", "PRECO"};
    for (int c = 0; c < 5; ++c)
        detail.addField(QString::fromLatin1(fields[c]), {Columns[c].left, 0, Columns[c].width, 5}, formats[c])
            .setAlignment(Columns[c].right ? Qt::AlignRight : Qt::AlignLeft);
    Band& footer = report.pageFooter().setHeight(10);
    footer.addShape(ShapeElement::Shape::HorizontalLine, {0, 0, 196, 1});
    footer.addText(Company, {0, 2, 100, 4});
    footer.addSystem(SystemElement::Field::PageNumber, {160, 2, 36, 4}, QStringLiteral("Página : "))
        .setAlignment(Qt::AlignRight);
}

void BM_ReportToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        // Heap is measured against this base, so memory held before the iteration, such as the
        // shared rows, does not count.
        const double base = heapInUse();
        double peak = 0;
        Report report(Title);
        buildReport(report);
        PdfWriter pdf(dir.filePath(QStringLiteral("relatorio.pdf")), Title);
        const PageSink write = pdf.sink();
        pages = ReportEngine::run(report, [&](RenderedPage&& page) {
            // Sampled as each page is handed over, before it is written.
            peak = std::max(peak, heapInUse() - base);
            write(std::move(page));
        });
        pdf.finish();
        g_peakHeap["report"] = std::max(g_peakHeap["report"], peak);
    }
    kv::bench::sameResult(state, QStringLiteral("pages"), pages);
    state.counters["pages"] = pages;
    // The library turns the rows per iteration into rows per second.
    state.counters["rows_per_s"] = benchmark::Counter(Rows, benchmark::Counter::kIsIterationInvariantRate);
}

// The same run kept in memory, as the preview holds it.
void BM_ReportToDocument(benchmark::State& state)
{
    for (auto _ : state) {
        const double base = heapInUse();
        Report report(Title);
        buildReport(report);
        const Document document = ReportEngine::render(report);
        // The document holds every page at once, so this single sample after rendering is the
        // memory a full preview keeps.
        g_peakHeap["document"] = std::max(g_peakHeap["document"], heapInUse() - base);
        state.counters["pages"] = document.pageCount();
    }
}

// What the report draws, drawn directly: the same texts, fonts, positions and page breaks.
void BM_RawPdfWriter(benchmark::State& state)
{
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        const double base = heapInUse();
        double peak = 0;
        QPdfWriter writer(dir.filePath(QStringLiteral("raw.pdf")));
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setTitle(Title);
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // At 1200 dots per inch, s = 1200 / 25.4 ≈ 47.24 dots per mm turns every mm position into
        // device units.
        const double s = 1200 / 25.4;
        auto text = [&](double x, double y, double w, double h, int flags, const QString& t) {
            painter.drawText(QRectF(x * s, y * s, w * s, h * s), flags | Qt::TextDontClip, t);
        };
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(10);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const double left = 7;
        // 297 − 10 − 10 = 277 mm: page height less the bottom margin and the footer band.
        const double bottom = 297 - 10 - 10;
        MemoryRowSource& source = rows();
        bool more = source.first();
        int page = 0;
        while (more) {
            // A new page only between pages; page counts from 1 for the footer's page number.
            if (page++ > 0)
                writer.newPage();
            text(left, 10, 196, 6, Qt::AlignHCenter, Title);
            text(left + 160, 16, 36, 5, Qt::AlignLeft, QStringLiteral("Ord.Numérica"));
            painter.fillRect(QRectF(left * s, 22 * s, 196 * s, 6 * s), Qt::lightGray);
            for (int c = 0; c < 5; ++c)
                text(left + Columns[c].left, 22, Columns[c].width, 5, Columns[c].right ? Qt::AlignRight : Qt::AlignLeft,
                     Headings[c]);
            // Rows fall at y = 28, 33, … while y + 5 ≤ 277, so y ≤ 272 and 49 rows fit a page;
            // more carries over, so the next page starts from the next row.
            for (double y = 28; more && y + 5 <= bottom; y += 5) {
                const QString cells[] = {QString::number(source.value(0).toInt()), source.value(1).toString(),
                                         source.value(2).toString(),
                                         kv::text::formatted(source.value(3).toDouble(), QStringLiteral("#,##0.0")),
                                         kv::text::money(source.value(4).toDouble(), 2)};
                for (int c = 0; c < 5; ++c)
                    text(left + Columns[c].left, y, Columns[c].width, 5,
                         Columns[c].right ? Qt::AlignRight : Qt::AlignLeft, cells[c]);
                more = source.next();
            }
            QPen pen(Qt::black);
            pen.setWidthF(0.2 * s);
            painter.setPen(pen);
            // A 0.2 mm rule 0.5 mm below the detail area, then the pen goes back to plain black
            // for the footer texts.
            painter.drawLine(QPointF(left * s, (bottom + 0.5) * s), QPointF((left + 196) * s, (bottom + 0.5) * s));
            painter.setPen(Qt::black);
            text(left, bottom + 2, 100, 4, Qt::AlignLeft, Company);
            text(left + 160, bottom + 2, 36, 4, Qt::AlignRight, QStringLiteral("Página : %1").arg(page));
            peak = std::max(peak, heapInUse() - base);
        }
        // Ends painting, which completes the PDF, before the page count is kept.
        painter.end();
        pages = page;
        g_peakHeap["raw"] = std::max(g_peakHeap["raw"], peak);
    }
    kv::bench::sameResult(state, QStringLiteral("pages"), pages);
    state.counters["pages"] = pages;
    state.counters["rows_per_s"] = benchmark::Counter(Rows, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(kv::bench::iterations(3));
BENCHMARK(BM_RawPdfWriter)->Unit(benchmark::kMillisecond)->Iterations(kv::bench::iterations(3));
BENCHMARK(BM_ReportToDocument)->Unit(benchmark::kMillisecond)->Iterations(kv::bench::iterations(1));

// Keeps each benchmark's real time per iteration for the ratio.
class Recorder : public kv::bench::CheckingReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            g_seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1000.0;
        CheckingReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Without a display the offscreen platform lets QGuiApplication start, which the painter's
    // text and fonts need.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!kv::bench::initialize(argc, argv))
        return 1;
    rows(); // built once, outside the timings
    Recorder recorder;
    kv::bench::run(recorder);
    benchmark::Shutdown();
    // The names carry "/iterations:3" from Iterations(); under any other count operator[] yields 0
    // and the check below leaves out the ratio line.
    const double report = g_seconds["BM_ReportToPdf/iterations:3"];
    const double raw = g_seconds["BM_RawPdfWriter/iterations:3"];
    if (report > 0 && raw > 0)
        std::printf("report/raw: %.2fx (%.2f s against %.2f s for %d rows)\n", report / raw, report, raw, Rows);
    std::printf("peak heap during the run: report %.1f MB, raw %.1f MB; all pages kept for a preview %.1f MB\n",
                g_peakHeap["report"] / 1048576.0, g_peakHeap["raw"] / 1048576.0, g_peakHeap["document"] / 1048576.0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so / 1024 gives MB; it covers the whole process, the
    // shared rows and every benchmark run included.
    std::printf("peak resident size of the process (rows, both runs): %.1f MB\n", usage.ru_maxrss / 1024.0);
    return kv::bench::finish();
}
