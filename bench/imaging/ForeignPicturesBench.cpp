// PCX, Photo CD, metafile, EPS and DXF pictures shown by the picture control
// (file information, the imaging library's reader, the packed bitmap and its
// conversion) against the bare call of the library that decodes each one
// into pixels (for a metafile, its records drawn by QPainter).

#include "support/ShortPass.h"
#include "imaging/forms/PictureBox.h"

#include <QApplication>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <ghostscript/iapi.h>

#include <Magick++.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Writes a PCX and a Photo CD photo, two placeable metafiles, an EPS page and a DXF plan into a
// temporary folder, then times each one shown by the picture control against the bare library call
// that turns it into pixels. Every Control benchmark goes through control() with one shared set of
// imaging libraries, while each Bare one decodes or draws the same content its own way. The
// Recorder keeps each benchmark's time in g_seconds, and main then prints the control's time over
// the bare one per format. g_dir must point at the folder before any file is written or any
// benchmark runs.
QTemporaryDir* g_dir = nullptr;
std::map<std::string, double> g_seconds;

// Resolves a name inside the temporary folder, so g_dir must already be set.
QString path(const char* name) { return g_dir->filePath(QLatin1String(name)); }

QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor(30, 60, 140));
    g.setColorAt(1, QColor(240, 220, 120));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(Qt::white, 4));
    for (int x = 0; x < width; x += 40)
        p.drawLine(x, 0, x, height);
    return image;
}

void writeMagick(const QImage& image, const char* coder, const char* name)
{
    // Format_RGB32 rows carry no padding, so constBits is one run of width × height pixels, and on
    // a little-endian machine each pixel's bytes lie in BGRA order.
    Magick::Image out(std::size_t(image.width()), std::size_t(image.height()), "BGRA", Magick::CharPixel,
                      image.constBits());
    // The fourth byte of an RGB32 pixel is not alpha, and dropping the matte keeps it out of the
    // written file.
    out.matte(false);
    // The coder name picks the output format, whatever the file name says.
    out.magick(coder);
    out.write(path(name).toStdString());
}

// Packs each value as a little-endian 16-bit word, keeping only its low 16 bits: words({0x1234})
// gives the bytes 0x34 0x12.
QByteArray words(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values) {
        bytes.append(char(v & 0xFF));
        bytes.append(char((v >> 8) & 0xFF));
    }
    return bytes;
}

QByteArray placeableMetafile(const QByteArray& records, int width, int height, int inch)
{
    // The length in words after the placeable header: the nine-word header below, the records and
    // the three-word closing record. For the bands, 40 × 22 + 10 = 890 record words give 902; for
    // the gradient, 2,400 × 27 + 22 = 64,822 give 64,834, so the high half written below is still
    // 0.
    const int total = 9 + int(records.size() / 2) + 3;
    QByteArray placeable = words({0xCDD7, 0x9AC6, 0, 0, 0, width, height, inch, 0, 0});
    // The checksum is the XOR of the ten header words, appended as an eleventh, which makes the
    // placeable header 22 bytes.
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= quint8(placeable[2 * i]) | quint8(placeable[2 * i + 1]) << 8;
    placeable += words({sum});
    // With the gradient's words the file comes to 22 + 2 × 64,834 = 129,690 bytes.
    return placeable + words({1, 9, 0x0300, total & 0xFFFF, total >> 16, 2, 12, 0, 0}) + records + words({3, 0, 0});
}

// A placeable metafile of 600 x 400 points: forty coloured bands.
void writeMetafile()
{
    // Every record starts with its own length in words, low half first; these two are five words
    // each.
    QByteArray records = words({5, 0, 0x020B, 0, 0}) + words({5, 0, 0x020C, 400, 600});
    for (int i = 0; i < 40; ++i) {
        // One word packs red in its low byte and green in its high byte, the next holds blue: the
        // colour drawBands gives the band, so band 39 is red 234, green 21, blue 128.
        records += words({7, 0, 0x02FC, 0, (i * 6) | ((255 - i * 6) << 8), 0x80, 0}) + words({4, 0, 0x012D, 0});
        // The rectangle's values 400, (i + 1) × 15, 0 and i × 15 give the same band drawBands
        // draws.
        records += words({7, 0, 0x041B, 400, (i + 1) * 15, 0, i * 15}) + words({4, 0, 0x01F0, 0});
    }
    QFile file(path("bands.wmf"));
    file.open(QIODevice::WriteOnly);
    file.write(placeableMetafile(records, 600, 400, 72));
}

// The bands as the metafile draws them: filled, with the default black pen.
void drawBands(QPainter& p)
{
    // A one-pixel pen outlines a rectangle one pixel wider and taller than its size, hence the 15
    // - 1 and 400 - 1 below: each band covers 15 × 400 pixels.
    p.setPen(QPen(Qt::black, 1));
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor(i * 6, 255 - i * 6, 0x80));
        p.drawRect(QRectF(i * 15, 0, 15 - 1, 400 - 1));
    }
}

// Polygons in the gradient metafile and its bare drawing; across 600 pixels, four of them share
// each pixel column.
constexpr int kGradientSteps = 2400;

// The office suite's linear gradient, 600 x 400 points: 2,400 polygons, each
// with a brush of its own created, selected and deleted, under a null pen
// (a file of 130 KB).
void writeGradient()
{
    QByteArray records = words({5, 0, 0x020B, 0, 0}) + words({5, 0, 0x020C, 8000, 12000})
                         + words({8, 0, 0x02FA, 5, 0, 0, 0, 0}) + words({4, 0, 0x012D, 0});
    for (int i = 0; i < kGradientSteps; ++i) {
        // In metafile units 12,000 wide each step is 5 units: step 1 runs from 5 to 10, the last
        // from 11,995 to 12,000.
        const int left = i * 12000 / kGradientSteps;
        const int right = (i + 1) * 12000 / kGradientSteps;
        // Climbs from 0 at the first step to 255 at the last; with integer division a level lasts
        // about nine or ten steps.
        const int level = i * 255 / (kGradientSteps - 1);
        // The first word holds red 255 - level with green 0 and the second holds blue, matching
        // drawGradient's QColor.
        records += words({7, 0, 0x02FC, 0, 255 - level, level, 0}) + words({4, 0, 0x012D, 1});
        records += words({12, 0, 0x0324, 4, left, 0, right, 0, right, 8000, left, 8000}) + words({4, 0, 0x01F0, 1});
    }
    QFile file(path("gradient.wmf"));
    file.open(QIODevice::WriteOnly);
    // 12,000 by 8,000 at 1,440 units per inch is the same 600 by 400 points as the bands' 600 by
    // 400 at 72.
    file.write(placeableMetafile(records, 12000, 8000, 1440));
}

void drawGradient(QPainter& p)
{
    p.setPen(Qt::NoPen);
    for (int i = 0; i < kGradientSteps; ++i) {
        // The metafile's x scaled by 600 / 12,000, so each polygon is a quarter pixel wide: step 1
        // spans 0.25 to 0.5.
        const double left = i * 600.0 / kGradientSteps;
        const double right = (i + 1) * 600.0 / kGradientSteps;
        const int level = i * 255 / (kGradientSteps - 1);
        p.setBrush(QColor(255 - level, 0, level));
        p.drawPolygon(QPolygonF({{left, 0}, {right, 0}, {right, 400}, {left, 400}}));
    }
}

// An EPS of 600 x 400 points: a gradient of bands and a text.
void writeEncapsulated()
{
    QByteArray body = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 600 400\n%%EndComments\n";
    // Sixty bands ten points wide fill the 600 points, red rising as i / 60 under fixed green 0.3
    // and blue 0.7, each the full 400 points tall.
    body += "0 1 59 { dup 60 div 0.3 0.7 setrgbcolor 10 mul 0 10 400 rectfill } for\n";
    body += "/Helvetica findfont 36 scalefont setfont 0 0 0 setrgbcolor 40 180 moveto (Kavorimetas) show\n";
    body += "showpage\n%%EOF\n";
    QFile file(path("bands.eps"));
    file.open(QIODevice::WriteOnly);
    file.write(body);
}

// A DXF plan of 2,000 lines, 200 circles and 200 arcs.
void writeDrawing()
{
    // Only an ENTITIES section; each entity is a run of group-code and value lines.
    QByteArray dxf = "0\nSECTION\n2\nENTITIES\n";
    // Line i runs from (i mod 400, 0) to (7i mod 400, i mod 300).
    for (int i = 0; i < 2000; ++i)
        dxf += QStringLiteral("0\nLINE\n8\n0\n10\n%1\n20\n0\n11\n%2\n21\n%3\n")
                   .arg(i % 400)
                   .arg((i * 7) % 400)
                   .arg(i % 300)
                   .toLatin1();
    for (int i = 0; i < 200; ++i) {
        // Circle i sits at (2i, i) with a radius from 5 to 24, and the arc beside it at (2i, 300 -
        // i) has radius 8 and spans 0 to 90 degrees.
        dxf += QStringLiteral("0\nCIRCLE\n8\n0\n10\n%1\n20\n%2\n40\n%3\n").arg(i * 2).arg(i).arg(5 + i % 20).toLatin1();
        dxf +=
            QStringLiteral("0\nARC\n8\n0\n10\n%1\n20\n%2\n40\n8\n50\n0\n51\n90\n").arg(i * 2).arg(300 - i).toLatin1();
    }
    dxf += "0\nENDSEC\n0\nEOF\n";
    QFile file(path("plan.dxf"));
    file.open(QIODevice::WriteOnly);
    file.write(dxf);
}

// The control's own libraries, in the build's bin/.
kv::imaging::ImagingLibraries& libraries()
{
    // Built once on first use and shared by every control benchmark; the folder is found from the
    // executable's own folder, two levels up and into bin.
    static kv::imaging::ImagingLibraries libs([] {
        auto options = kv::imaging::ImagingLibraries::defaultOptions();
        options.programFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin");
        return options;
    }());
    return libs;
}

QString copyOf(const char* name)
{
    const QString target = g_dir->filePath(QStringLiteral("copy-") + QLatin1String(name));
    // QFile::copy does not overwrite, so when control() runs again for the same file the first
    // copy stays and its path is still returned.
    QFile::copy(path(name), target);
    return target;
}

void control(const char* name, benchmark::State& state)
{
    kv::imaging::PictureBox box(nullptr, &libraries());
    box.resize(480, 262);
    box.setPcdMode(kv::imaging::PcdMode::Base);
    box.show();
    box.loaded();
    // Two copies in turn: nothing the library keeps of the last file read
    // serves the next load.
    const QString files[] = {path(name), copyOf(name)};
    int turn = 0;
    for (auto _ : state) {
        // Even iterations load the original, odd ones the copy.
        box.setImageName(files[turn++ % 2]);
        // SkipWithError marks the run as failed, and the loop ends at its next test.
        if (!box.hasPicture())
            state.SkipWithError("not shown");
        benchmark::DoNotOptimize(box.picture().constBits());
    }
}

void bareMagick(const char* coder, const char* name, benchmark::State& state)
{
    // The "coder:" prefix makes ImageMagick read with that coder whatever the file's extension.
    const std::string file = std::string(coder) + ":" + path(name).toStdString();
    const bool photoCd = std::string(coder) == "PCD";
    for (auto _ : state) {
        Magick::Image image;
        if (photoCd) {
            // The base resolution, in screen colours, as the control shows it.
            image.subImage(3);
            image.subRange(1);
        }
        image.read(file);
        if (photoCd)
            image.colorSpace(Magick::sRGBColorspace);
        QImage pixels(int(image.columns()), int(image.rows()), QImage::Format_RGB32);
        // Exports BGRA bytes straight into the RGB32 buffer, the same byte order writeMagick read
        // them in.
        image.write(0, 0, image.columns(), image.rows(), "BGRA", Magick::CharPixel, pixels.bits());
        benchmark::DoNotOptimize(pixels.constBits());
    }
}

// A metafile's records drawn by QPainter onto white paper of its size.
void bareMetafile(void (*draw)(QPainter&), benchmark::State& state)
{
    for (auto _ : state) {
        // A new image every iteration, so allocation and the white fill are timed along with the
        // drawing; 600 × 400 gives one pixel per point of either metafile.
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        draw(p);
        // Ending the painter before reading the bits makes sure all drawing has reached the image.
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Reports every byte as written and drops it, so Ghostscript prints nothing.
int GSDLLCALL quietOut(void*, const char*, int length) { return length; }

void bareGhostscript(benchmark::State& state)
{
    const QByteArray input = QFile::encodeName(path("bands.eps"));
    const QByteArray output = "-sOutputFile=" + QFile::encodeName(path("bare.ppm"));
    for (auto _ : state) {
        // A new Ghostscript instance per iteration, created, run and deleted, so start-up is timed
        // with each page.
        void* gs = nullptr;
        gsapi_new_instance(&gs, nullptr);
        gsapi_set_stdio(gs, nullptr, quietOut, quietOut);
        // "bench" fills argv[0]; EPSCrop sizes the page to the 600 × 400 bounding box, so at 72
        // dpi the PPM is 600 × 400 pixels, and the two alpha options anti-alias text and graphics.
        const char* args[] = {"bench",
                              "-dSAFER",
                              "-dBATCH",
                              "-dNOPAUSE",
                              "-dQUIET",
                              "-sDEVICE=ppmraw",
                              "-r72",
                              "-dEPSCrop",
                              "-dTextAlphaBits=4",
                              "-dGraphicsAlphaBits=4",
                              output.constData(),
                              "-f",
                              input.constData()};
        gsapi_init_with_args(gs, int(sizeof args / sizeof *args), const_cast<char**>(args));
        gsapi_exit(gs);
        gsapi_delete_instance(gs);
        // The page comes back through a file, so writing and reading the PPM are part of the
        // measured time.
        const QImage page(path("bare.ppm"), "PPM");
        benchmark::DoNotOptimize(page.constBits());
    }
}

// Collects what dxflib reports while reading; an arc keeps only its centre and radius, so it is
// drawn below as a whole circle.
struct Lines : DL_CreationAdapter {
    std::vector<QLineF> lines;
    std::vector<std::pair<QPointF, double>> circles;
    void addLine(const DL_LineData& d) override { lines.emplace_back(d.x1, d.y1, d.x2, d.y2); }
    void addCircle(const DL_CircleData& d) override { circles.push_back({{d.cx, d.cy}, d.radius}); }
    void addArc(const DL_ArcData& d) override { circles.push_back({{d.cx, d.cy}, d.radius}); }
};

// dxflib's parse and the same entities drawn by QPainter at the control's size.
void bareDxf(benchmark::State& state)
{
    const std::string file = path("plan.dxf").toStdString();
    for (auto _ : state) {
        Lines plan;
        DL_Dxf dxf;
        // dxflib reads the whole file and calls the adapter's add methods for each entity it
        // meets.
        dxf.in(file, &plan);
        QImage image(421, 325, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // Width 0 is Qt's cosmetic one-pixel pen.
        p.setPen(QPen(Qt::black, 0));
        for (const QLineF& line : plan.lines)
            p.drawLine(line);
        for (const auto& [centre, radius] : plan.circles)
            p.drawEllipse(centre, radius, radius);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The names must stay BM_Control or BM_Bare plus the format, the way main builds them to look up
// the ratios.
void BM_ControlPcx(benchmark::State& s) { control("photo.pcx", s); }
void BM_BarePcx(benchmark::State& s) { bareMagick("PCX", "photo.pcx", s); }
void BM_ControlPcd(benchmark::State& s) { control("photo.pcd", s); }
void BM_BarePcd(benchmark::State& s) { bareMagick("PCD", "photo.pcd", s); }
void BM_ControlWmf(benchmark::State& s) { control("bands.wmf", s); }
void BM_BareWmf(benchmark::State& s) { bareMetafile(drawBands, s); }
void BM_ControlWmfGradient(benchmark::State& s) { control("gradient.wmf", s); }
void BM_BareWmfGradient(benchmark::State& s) { bareMetafile(drawGradient, s); }
void BM_ControlEps(benchmark::State& s) { control("bands.eps", s); }
void BM_BareEps(benchmark::State& s) { bareGhostscript(s); }
void BM_ControlDxf(benchmark::State& s) { control("plan.dxf", s); }
void BM_BareDxf(benchmark::State& s) { bareDxf(s); }

// Every pair is measured in milliseconds, so each printed ratio divides like units.
BENCHMARK(BM_ControlPcx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePcx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlPcd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePcd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlWmf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWmf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlWmfGradient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWmfGradient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlEps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareEps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlDxf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDxf)->Unit(benchmark::kMillisecond);

class Recorder : public kv::bench::CheckingReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions the median stands for the benchmark.
        for (const Run& run : runs)
            if (run.aggregate_name.empty() || run.aggregate_name == "median")
                g_seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        // Passing the runs on keeps the base reporter's own handling of them.
        CheckingReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the control be shown with no display, unless the environment
    // already chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // ImageMagick is initialised before writeMagick or any bare read uses it.
    Magick::InitializeMagick(nullptr);
    if (!kv::bench::initialize(argc, argv))
        return 1;
    // The folder and its files live until main returns, past every benchmark; g_dir points at this
    // local.
    QTemporaryDir dir;
    g_dir = &dir;
    writeMagick(photo(1024, 768), "PCX", "photo.pcx");
    writeMagick(photo(768, 512), "PCD", "photo.pcd");
    writeMetafile();
    writeGradient();
    writeEncapsulated();
    writeDrawing();
    Recorder recorder;
    kv::bench::run(recorder);
    benchmark::Shutdown();
    // g_seconds[] inserts 0 for a benchmark that did not run, and such a format is not printed.
    for (const char* format : {"Pcx", "Pcd", "Wmf", "WmfGradient", "Eps", "Dxf"}) {
        const double bare = g_seconds[std::string("BM_Bare") + format];
        if (bare > 0)
            std::printf("BM_Control%s / BM_Bare%s: %.2fx\n", format, format,
                        g_seconds[std::string("BM_Control") + format] / bare);
    }
    return kv::bench::finish();
}
