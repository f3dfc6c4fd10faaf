#include "imaging/libs/crde/TiffReader.h"

#include <QFile>
#include <QTransform>

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace kv::imaging::crde {
namespace {

// libtiff's complaints go nowhere: a file it cannot draw is said once, by
// the control, in Portuguese.
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffClose {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffClose>;

TiffFile openTiff(const QString& path)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return {};
    TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    // No single allocation past a page at the pixel limit, whatever the
    // file's directories declare.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxPicturePixels) * 8);
    TiffFile tiff(TIFFOpenExt(QFile::encodeName(path).constData(), "r", options));
    TIFFOpenOptionsFree(options);
    return tiff;
}

// Orientations 5 to 8 keep the page's columns as rows.
bool turned(int orientation) { return orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT; }

// The page, read in the order its rows are kept, as the orientation shows it.
QImage oriented(const QImage& kept, int orientation)
{
    switch (orientation) {
    case ORIENTATION_TOPRIGHT: return kept.mirrored(true, false);
    case ORIENTATION_BOTRIGHT: return kept.mirrored(true, true);
    case ORIENTATION_BOTLEFT: return kept.mirrored(false, true);
    case ORIENTATION_LEFTTOP: return kept.transformed(QTransform().rotate(90)).mirrored(true, false);
    case ORIENTATION_RIGHTTOP: return kept.transformed(QTransform().rotate(90));
    case ORIENTATION_RIGHTBOT: return kept.transformed(QTransform().rotate(90)).mirrored(false, true);
    case ORIENTATION_LEFTBOT: return kept.transformed(QTransform().rotate(270));
    default: return kept;
    }
}

// A grey page of 32 or 64-bit floating-point samples, in strips, 0 black
// (white when the page says its 0 is white) and 1 white; false when a
// strip cannot be read.
bool readFloatGrey(TIFF* tiff, int width, int height, int bits, bool zeroIsWhite, QImage& kept)
{
    if (TIFFIsTiled(tiff))
        return false;
    std::vector<unsigned char> row(std::size_t(TIFFScanlineSize(tiff)));
    if (row.size() < std::size_t(width) * std::size_t(bits / 8))
        return false;
    for (int y = 0; y < height; ++y) {
        if (TIFFReadScanline(tiff, row.data(), uint32_t(y), 0) < 0)
            return false;
        uchar* line = kept.scanLine(y);
        for (int x = 0; x < width; ++x) {
            double value = 0;
            if (bits == 32) {
                float sample = 0;
                std::memcpy(&sample, row.data() + std::size_t(x) * 4, 4);
                value = sample;
            } else {
                std::memcpy(&value, row.data() + std::size_t(x) * 8, 8);
            }
            if (!std::isfinite(value))
                value = value > 0 ? 1 : 0;
            const int grey = int(std::lround(std::clamp(value, 0.0, 1.0) * 255));
            line[x] = uchar(zeroIsWhite ? 255 - grey : grey);
        }
    }
    return true;
}

} // namespace

bool tiffPage(const QString& path, int index, TiffPage& page)
{
    page = TiffPage();
    const TiffFile tiff = openTiff(path);
    if (!tiff)
        return false;
    page.pageCount = int(std::min<tdir_t>(TIFFNumberOfDirectories(tiff.get()), 10000));
    if (index < 0 || index >= page.pageCount)
        return true;
    if (!TIFFSetDirectory(tiff.get(), tdir_t(index)))
        return false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 1;
    uint16_t bitsPerSample = 1;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
    const int side = int(std::min<uint32_t>(width, 1'000'000'000));
    const int other = int(std::min<uint32_t>(height, 1'000'000'000));
    page.width = turned(orientation) ? other : side;
    page.height = turned(orientation) ? side : other;
    page.bits = samples * bitsPerSample;
    page.compression = compression;
    return true;
}

ForeignResult readTiffPage(const QString& path, int index, QImage& image)
{
    const TiffFile tiff = openTiff(path);
    if (!tiff || index < 0 || !TIFFSetDirectory(tiff.get(), tdir_t(index)))
        return ForeignResult::Corrupt;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    if (width == 0 || height == 0)
        return ForeignResult::Corrupt;
    if (!pictureSizeAllowed(qint64(width), qint64(height)))
        return ForeignResult::TooLarge;
    const int w = int(width);
    const int h = int(height);
    const bool floatGrey = sampleFormat == SAMPLEFORMAT_IEEEFP && samples == 1 && (bits == 32 || bits == 64)
                           && (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE);
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    const bool alpha = TIFFGetField(tiff.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0
                       && (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
    // libtiff gives its pixels as R, G, B, A bytes, the alpha of colour
    // multiplied in; a grey sample it gives as the file keeps it.
    const bool greyKeptApart = (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) && extra
                               && extra[0] == EXTRASAMPLE_UNASSALPHA;
    const QImage::Format format = floatGrey       ? QImage::Format_Grayscale8
                                  : !alpha        ? QImage::Format_RGBX8888
                                  : greyKeptApart ? QImage::Format_RGBA8888
                                                  : QImage::Format_RGBA8888_Premultiplied;
    // Kept in its rows' order in the picture offered, when it is of that
    // size and format (a page turned by its orientation is a new one).
    const bool inPlace =
        orientation == ORIENTATION_TOPLEFT || orientation < ORIENTATION_TOPLEFT || orientation > ORIENTATION_LEFTBOT;
    QImage kept;
    if (inPlace && image.size() == QSize(w, h) && image.format() == format && image.isDetached())
        kept.swap(image);
    else
        kept = QImage(w, h, format);
    image = QImage();
    if (kept.isNull())
        return ForeignResult::OutOfMemory;
    bool read = false;
    if (floatGrey) {
        read = readFloatGrey(tiff.get(), w, h, bits, photometric == PHOTOMETRIC_MINISWHITE, kept);
    } else {
        char why[1024] = {};
        // Asked for in the orientation the file keeps its rows in, libtiff
        // leaves them so; they are turned after.
        read = TIFFRGBAImageOK(tiff.get(), why)
               && TIFFReadRGBAImageOriented(tiff.get(), width, height, reinterpret_cast<uint32_t*>(kept.bits()),
                                            inPlace ? ORIENTATION_TOPLEFT : orientation, 1);
    }
    if (!read)
        return ForeignResult::Corrupt;
    image = inPlace ? std::move(kept) : oriented(kept, orientation);
    return image.isNull() ? ForeignResult::OutOfMemory : ForeignResult::Ok;
}

} // namespace kv::imaging::crde
