#include "ImagingFixtures.h"

#include "imaging/dib/DibImage.h"
#include "imaging/dib/TImgDib.h"
#include "imaging/forms/PictureBox.h"

#include <QDir>

#include <QFile>
#include <QPainter>
#include <QtEndian>

#include <ghostscript/iapi.h>

#include <dlfcn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <sys/resource.h>

namespace kv::test {

std::unique_ptr<kv::imaging::ImagingLibraries> realLibraries(const QString& settingsFolder)
{
    qputenv("KAVORIMETAS_IMAGING_SETTINGS", settingsFolder.toUtf8());
    kv::imaging::ImagingLibraries::Options options;
    options.programFolder = QStringLiteral(KV_IMAGING_LIBRARY_DIR);
    options.appName = QStringLiteral("Kavorimetas");
    return std::make_unique<kv::imaging::ImagingLibraries>(options);
}

QString fileHolding(void* entry)
{
    Dl_info info{};
    return dladdr(entry, &info) && info.dli_fname ? QFile::decodeName(info.dli_fname) : QString();
}

void* fakeSymbol(kv::imaging::ImagingLibraries& libs, const char* name)
{
    const QString file = fileHolding(libs.getImagingProc("fileinfo"));
    void* handle = file.isEmpty() ? nullptr : dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_NOLOAD);
    void* symbol = handle ? dlsym(handle, name) : nullptr;
    if (handle)
        dlclose(handle);
    return symbol;
}

PictureWindow::PictureWindow(QSize size)
{
    // The pictures are read at the screen's depth: the tests expect true colour.
    if (kv::imaging::ScreenProfile::current().depth < 24)
        throw std::runtime_error("the picture tests need a true-colour screen");
    QDir().mkpath(scenario.tempPath("settings"));
    libs = realLibraries(scenario.tempPath("settings"));
    auto* window = new QWidget;
    window->resize(size + QSize(20, 20));
    box = new kv::imaging::PictureBox(window, libs.get());
    box->setGeometry(QRect(QPoint(10, 10), size));
    scenario.show(window);
    box->loaded();
}

QImage colourBars(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::white};
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            image.setPixelColor(x, y, colours[(x * 4) / width]);
    return image;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write fixture");
    file.write(bytes);
}

long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void writeBmp(const QString& path, const QImage& image, int bits)
{
    using namespace kv::imaging;
    DibHolder dib(dibFromImage(image, bits, false));
    writeBytes(path, bmpFileBytes(dibBytes(dib.get()), dibSize(dib.get())));
}

namespace {

QByteArray words(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values) {
        bytes.append(char(v & 0xFF));
        bytes.append(char((v >> 8) & 0xFF));
    }
    return bytes;
}

void put16(QByteArray& b, int v)
{
    char c[2];
    qToLittleEndian<quint16>(quint16(v), c);
    b.append(c, 2);
}
void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian<quint32>(v, c);
    b.append(c, 4);
}
void entry(QByteArray& b, int tag, int type, quint32 count, quint32 value)
{
    put16(b, tag);
    put16(b, type);
    put32(b, count);
    if (type == 3) {
        put16(b, int(value));
        put16(b, 0);
    } else
        put32(b, value);
}

} // namespace

QByteArray metafile(int width, int height, int inch)
{
    const QByteArray records =
        words({5, 0, 0x020B, 0, 0}) + words({5, 0, 0x020C, height, width}) + words({7, 0, 0x02FC, 0, 0x00FF, 0x0000, 0})
        + words({4, 0, 0x012D, 0}) + words({7, 0, 0x041B, height, width / 2, 0, 0}) + words({4, 0, 0x01F0, 0})
        + words({7, 0, 0x02FC, 0, 0x0000, 0x00FF, 0}) + words({4, 0, 0x012D, 0})
        + words({7, 0, 0x041B, height, width, 0, width / 2}) + words({4, 0, 0x01F0, 0}) + words({3, 0, 0});
    const int totalWords = 9 + int(records.size() / 2);
    const QByteArray header = words({1, 9, 0x0300, totalWords & 0xFFFF, totalWords >> 16, 1, 7, 0, 0});
    QByteArray placeable = words({0xCDD7, 0x9AC6, 0, 0, 0, width, height, inch, 0, 0});
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= qFromLittleEndian<quint16>(placeable.constData() + 2 * i);
    placeable += words({sum});
    return placeable + header + records;
}

void writeTiff(const QString& path, const QList<int>& compressions, int width, int height)
{
    QByteArray file("II*\0", 4);
    put32(file, 8);
    for (int page = 0; page < compressions.size(); ++page) {
        QByteArray strip;
        for (int y = 0; y < height; ++y) {
            QByteArray row;
            for (int x = 0; x < width; ++x)
                row.append(char((page * 80 + x * 10) & 0xff));
            if (compressions[page] == 32773)
                strip.append(char(width - 1)); // one literal run per row
            strip.append(row);
        }
        const int entries = 9;
        const quint32 ifdAt = quint32(file.size());
        const quint32 dataAt = ifdAt + 2 + 12 * entries + 4;
        const bool last = page == compressions.size() - 1;
        const quint32 nextAt = last ? 0 : dataAt + quint32(strip.size());
        put16(file, entries);
        entry(file, 256, 3, 1, quint32(width));
        entry(file, 257, 3, 1, quint32(height));
        entry(file, 258, 3, 1, 8);
        entry(file, 259, 3, 1, quint32(compressions[page]));
        entry(file, 262, 3, 1, 1);
        entry(file, 273, 4, 1, dataAt);
        entry(file, 277, 3, 1, 1);
        entry(file, 278, 3, 1, quint32(height));
        entry(file, 279, 4, 1, quint32(strip.size()));
        put32(file, nextAt);
        file.append(strip);
    }
    writeBytes(path, file);
}

// Ghostscript's first page of the file at 72 dots an inch on a page of
// `points` from the origin, rendered in a process of its own; null when it
// fails.
QImage ghostscriptPage(const QString& file, QSize points, const QString& output)
{
    const std::vector<std::string> args = {"reference",
                                           "-dSAFER",
                                           "-dBATCH",
                                           "-dNOPAUSE",
                                           "-dQUIET",
                                           "-sDEVICE=ppmraw",
                                           "-r72",
                                           "-dFirstPage=1",
                                           "-dLastPage=1",
                                           "-dTextAlphaBits=4",
                                           "-dGraphicsAlphaBits=4",
                                           "-dDEVICEWIDTHPOINTS=" + std::to_string(points.width()),
                                           "-dDEVICEHEIGHTPOINTS=" + std::to_string(points.height()),
                                           "-dFIXEDMEDIA",
                                           "-sOutputFile=" + QFile::encodeName(output).toStdString(),
                                           "-f",
                                           QFile::encodeName(file).toStdString()};
    const pid_t child = fork();
    if (child == 0) {
        std::vector<std::string> owned = args;
        std::vector<char*> argv;
        for (std::string& arg : owned)
            argv.push_back(arg.data());
        void* instance = nullptr;
        if (gsapi_new_instance(&instance, nullptr) < 0)
            _exit(2);
        int code = gsapi_init_with_args(instance, int(argv.size()), argv.data());
        const int exitCode = gsapi_exit(instance);
        if (code == 0 || code == -101) // quit
            code = exitCode;
        _exit(code == 0 ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return QImage(output, "PPM").convertToFormat(QImage::Format_RGB32);
}

// Thousandths of the pixels that differ from the reference by more than the
// smoothing of edges does; 1000 when the sizes differ.
int differingShare(const QImage& shown, const QImage& reference)
{
    if (shown.size() != reference.size() || shown.isNull())
        return 1000;
    const QImage a = shown.convertToFormat(QImage::Format_RGB32);
    const QImage b = reference.convertToFormat(QImage::Format_RGB32);
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))})
                > 64)
                ++count;
        }
    return int(count * 1000 / (qint64(a.width()) * a.height()));
}

// Thousandths of the picture that is not white: a reference of nothing
// proves nothing.
int inkedShare(const QImage& image)
{
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
    return int(count * 1000 / std::max<qint64>(1, qint64(image.width()) * image.height()));
}

} // namespace kv::test
