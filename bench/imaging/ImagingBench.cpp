// An A4 page scanned at 300 dpi (2480 x 3508, 26 MB at 24 bits) loaded into a
// stretched thumbnail and into the zoomed large view, against a bare
// QImageReader::read and one drawImage with the same (default) filter; one
// grab-hand step, the view painted, against a bare drawImage of a source
// rectangle moved as far.

#include "support/ShortPass.h"
#include "imaging/forms/PictureBox.h"
#include "support/NoDialogs.h"

#include <QApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Writes one scanned page as BMP and JPEG, then times the picture control loading and rendering it
// against a fresh QImageReader read plus one drawImage at the same size, and one grab-hand move
// against the same moved source rectangle and scroll bars painted by hand. Control and bare
// benchmarks take their sizes from the same two constants per view, so each pair paints the same
// target size. The Recorder stores every time under its benchmark name, and main prints each
// control-over-bare ratio. g_dir must point at the folder before writePages or any benchmark runs.
QTemporaryDir* g_dir = nullptr;
std::map<std::string, double> g_seconds;

// The two pages are page.bmp and page.jpg in the temporary folder.
QString pagePath(const char* format) { return g_dir->filePath(QStringLiteral("page.") + QLatin1String(format)); }

void writePages()
{
    QImage page(2480, 3508, QImage::Format_RGB32);
    QPainter p(&page);
    QLinearGradient g(0, 0, 2480, 3508);
    g.setColorAt(0, QColor(30, 60, 140));
    g.setColorAt(1, QColor(240, 220, 120));
    p.fillRect(page.rect(), g);
    p.setPen(QPen(Qt::white, 6));
    for (int x = 0; x < 2480; x += 120)
        p.drawLine(x, 0, x, 3508);
    // The painter ends before saving, so the page is complete when written.
    p.end();
    page.save(pagePath("bmp"), "BMP");
    page.save(pagePath("jpg"), "JPEG", 85);
}

// The control's own libraries, built into bin/ beside the programs; this
// program lives elsewhere in the build, so it is told where they are.
kv::imaging::ImagingLibraries& libraries()
{
    // Built once on first use and shared by every control benchmark; the folder comes from the
    // build's KV_IMAGING_LIBRARY_DIR, and messages go to kv::ui::messages().error.
    static kv::imaging::ImagingLibraries libs([] {
        kv::imaging::ImagingLibraries::Options options = kv::imaging::ImagingLibraries::defaultOptions();
        options.programFolder = QStringLiteral(KV_IMAGING_LIBRARY_DIR);
        options.showMessage = [](const QString& text) { kv::ui::messages().error(text); };
        return options;
    }());
    return libs;
}

void showInto(const char* format, bool thumbnail, benchmark::State& state)
{
    kv::imaging::PictureBox box(nullptr, &libraries());
    // The thumbnail is stretched into 105 × 105, while the large view is 480 × 262 and not
    // stretched.
    box.resize(thumbnail ? QSize(105, 105) : QSize(480, 262));
    box.setStretch(thumbnail);
    box.show();
    box.loaded();
    // The target is made once; each iteration sets the same file again and renders the control
    // into it.
    QImage target(box.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        box.setImageName(pagePath(format));
        box.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}

void bareReadAndDraw(const char* format, bool thumbnail, benchmark::State& state)
{
    const QSize size = thumbnail ? QSize(105, 105) : QSize(480, 262);
    QImage target(size, QImage::Format_RGB32);
    for (auto _ : state) {
        // A new reader per iteration, so the whole file is decoded every time.
        QImageReader reader(pagePath(format));
        const QImage page = reader.read();
        QPainter p(&target);
        // The thumbnail scales the whole 2480 × 3508 page into 105 × 105 without keeping its
        // proportions; the large view copies the page's top-left 480 × 262 one to one.
        if (thumbnail)
            p.drawImage(target.rect(), page);
        else
            p.drawImage(target.rect(), page, target.rect());
        p.end();
        benchmark::DoNotOptimize(target.bits());
    }
}

void BM_ThumbnailBmp(benchmark::State& s) { showInto("bmp", true, s); }
void BM_ThumbnailJpeg(benchmark::State& s) { showInto("jpg", true, s); }
void BM_LargeViewBmp(benchmark::State& s) { showInto("bmp", false, s); }
void BM_LargeViewJpeg(benchmark::State& s) { showInto("jpg", false, s); }
void BM_BareThumbnailBmp(benchmark::State& s) { bareReadAndDraw("bmp", true, s); }
void BM_BareThumbnailJpeg(benchmark::State& s) { bareReadAndDraw("jpg", true, s); }
void BM_BareLargeViewBmp(benchmark::State& s) { bareReadAndDraw("bmp", false, s); }
void BM_BareLargeViewJpeg(benchmark::State& s) { bareReadAndDraw("jpg", false, s); }

// One mouse move of the grab hand over the page at zoom 4, and the view painted.
void BM_GrabStep(benchmark::State& state)
{
    kv::imaging::PictureBox box(nullptr, &libraries());
    box.resize(480, 262);
    box.show();
    box.loaded();
    box.setImageName(pagePath("bmp"));
    box.zoomOut(4.0);
    // The left button is pressed once at the view's centre and stays held through every move
    // below.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(240, 130), QPointF(240, 130), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
    QImage target(box.size(), QImage::Format_RGB32);
    int x = 240;
    int step = -3;
    for (auto _ : state) {
        // x bounces between 57 and 423 in steps of 3: from 240 it falls, at 57 the step turns to
        // +3, at 423 back to -3.
        if (x < 60 || x > 420)
            step = -step;
        x += step;
        // Each move carries no button of its own but reports the left button held, as a drag does.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 130), QPointF(x, 130), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&box, &move);
        box.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
    // With KV_IMAGING_BENCH_SHOTS naming a folder, the last frame is saved there as control.png,
    // to set beside bare.png.
    if (!qEnvironmentVariableIsEmpty("KV_IMAGING_BENCH_SHOTS"))
        target.save(qEnvironmentVariable("KV_IMAGING_BENCH_SHOTS") + QStringLiteral("/control.png"));
}

// The same step bare: a source rectangle of the zoomed view moved as far and
// drawn into a target of the view's size, with the two scroll bars the view
// shows (the horizontal one moved) drawn by the same style, and their corner.
void BM_BareGrabStep(benchmark::State& state)
{
    // Read and converted once, outside the loop, so only the drawing is timed.
    const QImage page = QImageReader(pagePath("bmp")).read().convertToFormat(QImage::Format_RGB32);
    QImage target(QSize(480, 262), QImage::Format_RGB32);
    QStyle* style = QApplication::style();
    const QBrush corner = QApplication::palette().window();
    // Builds a scroll bar's style option over 0 to maximum at position; the horizontal state flag
    // is what makes the style draw it lying down.
    const auto bar = [](Qt::Orientation orientation, QRect rect, int maximum, int position, int step) {
        QStyleOptionSlider o;
        o.rect = rect;
        o.orientation = orientation;
        o.state =
            QStyle::State_Enabled | (orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None);
        o.palette = QApplication::palette();
        o.minimum = 0;
        o.maximum = maximum;
        o.sliderPosition = o.sliderValue = position;
        o.pageStep = step;
        o.singleStep = 5;
        o.subControls = QStyle::SC_All;
        return o;
    };
    // At zoom 4 the page is 9,920 by 14,032 pixels; each maximum is that less the visible 468 or
    // 250, and both bars start at 2,400, page position 600 times 4.
    QStyleOptionSlider horizontal = bar(Qt::Horizontal, QRect(0, 0, 468, 12), 2480 * 4 - 468, 2400, 25);
    QStyleOptionSlider vertical = bar(Qt::Vertical, QRect(0, 0, 12, 250), 3508 * 4 - 250, 2400, 25);
    int x = 240;
    int step = -3;
    for (auto _ : state) {
        if (x < 60 || x > 420)
            step = -step;
        x += step;
        // A drag of d pixels moves the source d / 4 page pixels the other way: x = 237 gives left
        // = 600.75.
        const double left = 600 + (240 - x) / 4.0;
        QPainter p(&target);
        // The 468 × 250 area left beside the bars shows 117 × 62.5 page pixels, a quarter in each
        // direction, scaled up by 4.
        p.drawImage(QRectF(0, 0, 468, 250), page, QRectF(left, 600, 117, 62.5));
        // The view's scroll bars, the horizontal one moved, and their corner.
        // Each bar drawn in its own coordinates, as a scroll bar paints itself.
        horizontal.sliderPosition = horizontal.sliderValue = int(left * 4);
        p.translate(0, 250);
        style->drawComplexControl(QStyle::CC_ScrollBar, &horizontal, &p);
        // From (0, 250) this moves the origin to (468, 0), the vertical bar's place at the right.
        p.translate(468, -250);
        style->drawComplexControl(QStyle::CC_ScrollBar, &vertical, &p);
        // The corner is filled in the target's own coordinates, at 468, 250.
        p.resetTransform();
        p.fillRect(QRect(468, 250, 12, 12), corner);
        p.end();
        benchmark::DoNotOptimize(target.bits());
    }
    if (!qEnvironmentVariableIsEmpty("KV_IMAGING_BENCH_SHOTS"))
        target.save(qEnvironmentVariable("KV_IMAGING_BENCH_SHOTS") + QStringLiteral("/bare.png"));
}

BENCHMARK(BM_ThumbnailBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareThumbnailBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbnailJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareThumbnailJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeViewBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLargeViewBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeViewJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLargeViewJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrabStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareGrabStep)->Unit(benchmark::kMicrosecond);

class Recorder : public kv::bench::CheckingReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // benchmark_name() is the full name; none of these benchmarks takes arguments, so it
        // matches the names in main's pairs.
        for (const Run& run : runs)
            g_seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        CheckingReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the control be shown with no display, unless the environment
    // already chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Installed before any benchmark creates the control.
    kv::bench::NoDialogs::install();
    if (!kv::bench::initialize(argc, argv))
        return 1;
    QTemporaryDir dir;
    g_dir = &dir;
    writePages();
    Recorder recorder;
    kv::bench::run(recorder);
    benchmark::Shutdown();
    const std::pair<const char*, const char*> pairs[] = {{"BM_ThumbnailBmp", "BM_BareThumbnailBmp"},
                                                         {"BM_ThumbnailJpeg", "BM_BareThumbnailJpeg"},
                                                         {"BM_LargeViewBmp", "BM_BareLargeViewBmp"},
                                                         {"BM_LargeViewJpeg", "BM_BareLargeViewJpeg"},
                                                         {"BM_GrabStep", "BM_BareGrabStep"}};
    // A missing bare time reads as 0 and that pair is skipped; both sides of a pair share one
    // unit, milliseconds or microseconds, so the ratio divides like units.
    for (const auto& [control, bare] : pairs)
        if (g_seconds[bare] > 0)
            std::printf("%s / %s: %.2fx\n", control, bare, g_seconds[control] / g_seconds[bare]);
    return kv::bench::finish();
}
