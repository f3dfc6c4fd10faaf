// The imaging library: picture readers over QImageReader, the BMP writer,
// scanning through SANE, colour-depth converters, the conversion of
// run-length-encoded bitmaps and the annotation entry points (which succeed
// and do nothing: no form of the system uses annotations). No state of a
// picture control lives here.

#include "imaging/dib/DibImage.h"
#include "imaging/dib/ImagingEntryPoints.h"
#include "imaging/dib/TImgDib.h"
#include "imaging/libs/crde/PictureFiles.h"
#include "imaging/libs/crde/SaneScanner.h"

#include <QFile>
#include <QSaveFile>
#include <QWidget>

#include <pthread.h>

#include <cstdint>
#include <cstring>
#include <mutex>

#define CRDE_EXPORT extern "C" __attribute__((visibility("default")))

using namespace kv::imaging;
using kv::imaging::abi::ProgressProc;

namespace {

QString pathText(const char* path) { return path ? QString::fromUtf8(path) : QString(); }

void copyText(char* target, const QString& text)
{
    if (!target)
        return;
    const QByteArray bytes = text.toLatin1().left(abi::kInfoTextSize - 1);
    std::memcpy(target, bytes.constData(), std::size_t(bytes.size()));
    target[bytes.size()] = '\0';
}

// The progress callback answers 0 when the user asked to stop.
bool keepGoing(ProgressProc progress, void* control, int percent)
{
    return !progress || progress(std::int16_t(percent), control) != 0;
}

std::int16_t foreignCode(crde::ForeignResult result)
{
    switch (result) {
    case crde::ForeignResult::Ok: return 1;
    case crde::ForeignResult::Corrupt: return abi::kCorruptPicture;
    case crde::ForeignResult::TooLarge: return abi::kPictureTooLarge;
    case crde::ForeignResult::TimedOut: return abi::kTimedOut;
    case crde::ForeignResult::OutOfMemory: return abi::kOutOfMemory;
    case crde::ForeignResult::NoDrawing: return abi::kNoDrawing;
    }
    return abi::kUnknownError;
}

// A decoded picture packed at the depth asked, the caller told of the end.
std::int16_t packDecoded(const QImage& image, int bits, bool dither, DibHandle* out, void* control,
                         ProgressProc progress)
{
    try {
        *out = dibFromImage(image, bits, dither);
    } catch (const ErrorInvalid&) {
        return abi::kOutOfMemory;
    }
    if (!keepGoing(progress, control, 100)) {
        dibFree(*out);
        *out = nullptr;
        return abi::kCancelled;
    }
    return 1;
}

// PCX, Photo CD, metafiles, EPS and DXF: decoded by the libraries made for
// them, then packed as every other picture is.
std::int16_t readForeign(const crde::PictureFileInfo& info, const QString& path, int page, int bits, bool dither,
                         DibHandle* out, void* control, ProgressProc progress)
{
    if (!info.readable)
        return foreignCode(info.problem);
    if (!keepGoing(progress, control, 0))
        return abi::kCancelled;
    QImage image;
    if (const crde::ForeignResult result = crde::readForeignPicture(path, info.format, page, image);
        result != crde::ForeignResult::Ok)
        return foreignCode(result);
    return packDecoded(image, bits, dither, out, control, progress);
}

// This library is loaded at run time, so it keeps no thread_local: the block
// of a loaded library's thread-local variables is allocated at its first use,
// and the address sanitizer runtime of our checked builds takes some of those
// blocks for ones of an old C library, reads a wrong extent for them and
// crashes its leak check at the program's exit. What is kept per thread is
// kept under a key of the thread library instead.

// What the next read of the thread draws a transparent picture over
// (setbackdrop): each read takes it, and the one after draws over white
// unless told again. The colour is kept in the key's value itself, opaque and
// so never null; no value is white.
struct BackdropKey {
    pthread_key_t key{};
    bool made = pthread_key_create(&key, nullptr) == 0;
};

const BackdropKey& backdropKey()
{
    static const BackdropKey key;
    return key;
}

void setNextBackdrop(QRgb colour)
{
    if (const BackdropKey& k = backdropKey(); k.made)
        pthread_setspecific(k.key, reinterpret_cast<void*>(std::uintptr_t(colour | 0xFF000000u)));
}

QRgb takeBackdrop()
{
    const BackdropKey& k = backdropKey();
    if (!k.made)
        return qRgb(255, 255, 255);
    const auto value = reinterpret_cast<std::uintptr_t>(pthread_getspecific(k.key));
    pthread_setspecific(k.key, nullptr);
    return value ? QRgb(value) : qRgb(255, 255, 255);
}

// A picture with transparent parts drawn over the backdrop, in its own
// memory: what is left is true colour.
void overBackdrop(QImage& image, QRgb backdrop)
{
    if (!image.hasAlphaChannel())
        return;
    if (image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            const auto mix = [a](int over, int under) { return (over * a + under * (255 - a) + 127) / 255; };
            line[x] =
                qRgb(mix(qRed(p), qRed(backdrop)), mix(qGreen(p), qGreen(backdrop)), mix(qBlue(p), qBlue(backdrop)));
        }
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
}

// A scanned page decodes into tens of megabytes, which the allocator maps for
// each read and gives back after it, so that the next read faults every page
// in again. The page decoded last keeps its memory for the next picture of
// its size; a picture of another size lets it go before it is read. One read
// at a time has it: a read made while another thread's holds it decodes into
// memory of its own.
struct DecodeBuffer {
    std::mutex lock;
    QImage image;
};

DecodeBuffer& decodeBuffer()
{
    static DecodeBuffer buffer;
    return buffer;
}

// Whether a file inspectPicture judged can be read: 1, else its error code.
std::int16_t refusal(const crde::PictureFileInfo& info, int page)
{
    if (info.problem != crde::ForeignResult::Ok)
        return foreignCode(info.problem);
    if (crde::isForeignFormat(info.format))
        return info.readable ? 1 : foreignCode(info.problem);
    if (!info.format.isEmpty() && !info.readable && !info.corrupt)
        return abi::kNoReaderOnThisSystem;
    if (info.format == QLatin1String("TIF") && page > info.pageCount)
        return abi::kPageOutOfRange;
    return 1;
}

// The code of a reader that failed on a file inspectPicture judged readable.
std::int16_t readFailure(const crde::PictureFileInfo& info)
{
    return info.format.isEmpty() && !info.corrupt ? abi::kNoReaderOnThisSystem : abi::kCorruptPicture;
}

// Reads the file (content decides the format) into a packed bitmap at the
// depth asked (0: the picture's own).
std::int16_t readInto(const QString& path, int page, int bits, bool dither, DibHandle* out, void* control,
                      ProgressProc progress)
{
    const QRgb backdrop = takeBackdrop();
    if (!out)
        return abi::kBadArgument;
    *out = nullptr;
    if (!QFile::exists(path))
        return abi::kCannotOpen;
    const crde::PictureFileInfo info = crde::inspectPicture(path, page, false);
    if (const std::int16_t refused = refusal(info, page); refused != 1)
        return refused;
    if (crde::isForeignFormat(info.format))
        return readForeign(info, path, page, bits, dither, out, control, progress);
    if (!keepGoing(progress, control, 0))
        return abi::kCancelled;
    DecodeBuffer& shared = decodeBuffer();
    std::unique_lock<std::mutex> held(shared.lock, std::try_to_lock);
    QImage own;
    QImage& image = held.owns_lock() ? shared.image : own;
    if (image.size() == QSize(info.width, info.height) && image.isDetached()) {
        image.fill(0); // what a reader leaves unwritten shows as in a new picture, never the last one
    } else {
        image = QImage(); // the last page let go before the next one's memory is had
        // A true-colour BMP or JPEG decodes into RGB32: a page of it gets
        // large-page memory as the control's unpacked page does.
        if (info.bits == 24 && (info.format == QLatin1String("BMP") || info.format == QLatin1String("JPEG"))
            && crde::pictureSizeAllowed(info.width, info.height))
            image = newTrueColourPicture(info.width, info.height);
    }
    if (!crde::readPicture(path, info.format, page, image))
        return readFailure(info);
    overBackdrop(image, backdrop);
    return packDecoded(image, bits, dither, out, control, progress);
}

DibHandle convertDepth(DibHandle dib, int bits)
{
    const QImage image = imageFromDib(dib);
    if (image.isNull())
        return nullptr;
    try {
        return dibFromImage(image, bits, false);
    } catch (const ErrorInvalid&) {
        return nullptr;
    }
}

const char* errorText(int id)
{
    switch (std::int16_t(id)) {
    case abi::kUnknownError: return "Unknown error in imaging library";
    case abi::kCannotOpen: return "Can't open the file";
    case abi::kNoReaderOnThisSystem: return "This picture format can't be read on this system";
    case abi::kCorruptPicture: return "The picture file is damaged or not a picture of its kind";
    case abi::kOutOfMemory: return "Not enough memory for the picture";
    case abi::kCannotWrite: return "Can't write the file";
    case abi::kCancelled: return "Cancelled by the user";
    case abi::kNoScanner: return "No scanner found";
    case abi::kScanFailed: return "The scanner reported an error";
    case abi::kPageOutOfRange: return "The file has no such page";
    case abi::kEmptyImage: return "Input image is empty";
    case abi::kBadArgument: return "Invalid argument";
    case abi::kPictureTooLarge: return "The picture is too large to be shown";
    case abi::kTimedOut: return "The picture took too long to read and was abandoned";
    case abi::kNoDrawing: return "There is no drawing in this file";
    default: return nullptr;
    }
}

} // namespace

CRDE_EXPORT std::int32_t crde_load_string(std::uint32_t id, char* buffer, std::int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    const char* text = id <= 0xFFFF ? errorText(int(std::int16_t(std::uint16_t(id)))) : nullptr;
    if (!text) {
        buffer[0] = '\0';
        return 0;
    }
    const auto length = std::int32_t(qMin<std::size_t>(std::strlen(text), std::size_t(size - 1)));
    std::memcpy(buffer, text, std::size_t(length));
    buffer[length] = '\0';
    return length;
}

CRDE_EXPORT void setbackdrop(std::uint32_t rgb) { setNextBackdrop(QRgb(rgb)); }

CRDE_EXPORT std::int16_t fileinfo(const char* path, char* format, std::int32_t* width, std::int32_t* height,
                                  std::int32_t* bits, std::int32_t* further1, std::int32_t* further2, char* compression,
                                  std::int16_t)
{
    const QString file = pathText(path);
    if (!QFile::exists(file))
        return abi::kCannotOpen;
    const crde::PictureFileInfo info = crde::inspectPicture(file);
    if (info.format.isEmpty())
        return info.corrupt ? abi::kCorruptPicture : abi::kNoReaderOnThisSystem;
    if (!info.readable) {
        if (crde::isForeignFormat(info.format) || info.problem != crde::ForeignResult::Ok)
            return foreignCode(info.problem);
        return info.corrupt ? abi::kCorruptPicture : abi::kNoReaderOnThisSystem;
    }
    copyText(format, info.format);
    copyText(compression, info.compression);
    if (width)
        *width = info.width;
    if (height)
        *height = info.height;
    if (bits)
        *bits = info.bits;
    if (further1)
        *further1 = info.pageCount;
    if (further2)
        *further2 = info.paletteColours;
    return 1;
}

CRDE_EXPORT std::int16_t rdbmpfiledib(const char* path, std::int16_t bits, std::int16_t dither, DibHandle* out, void*,
                                      void* control, ProgressProc progress, std::int16_t)
{
    return readInto(pathText(path), 0, bits, dither != 0, out, control, progress);
}

CRDE_EXPORT std::int16_t rdpngfiledib(const char* path, std::int16_t bits, std::int16_t dither, DibHandle* out, void*,
                                      void* control, ProgressProc progress, std::int16_t)
{
    return readInto(pathText(path), 0, bits, dither != 0, out, control, progress);
}

CRDE_EXPORT std::int16_t rdpcxfiledib(const char* path, std::int16_t bits, std::int16_t dither, DibHandle* out, void*,
                                      void* control, ProgressProc progress, std::int16_t)
{
    return readInto(pathText(path), 0, bits, dither != 0, out, control, progress);
}

// Windows metafiles, drawn at the size their header gives.
CRDE_EXPORT std::int16_t rdwmffiledib(const char* path, std::int16_t bits, std::int16_t dither, DibHandle* out, void*,
                                      void* control, ProgressProc progress, std::int16_t)
{
    return readInto(pathText(path), 0, bits, dither != 0, out, control, progress);
}

CRDE_EXPORT std::int16_t rdjpgfiledib(const char* path, std::int16_t bits, std::int16_t, std::int16_t dither,
                                      DibHandle* out, void*, void* control, ProgressProc progress, std::int16_t)
{
    return readInto(pathText(path), 0, bits, dither != 0, out, control, progress);
}

CRDE_EXPORT std::int16_t rdgiffiledib(const char* path, std::int16_t bits, std::int16_t dither, DibHandle* out, void*,
                                      void* control, ProgressProc progress, std::int16_t, std::int32_t* further)
{
    if (further)
        *further = 0;
    return readInto(pathText(path), 0, bits, dither != 0, out, control, progress);
}

CRDE_EXPORT std::int16_t readtiffiledib(const char* path, std::int16_t bits, std::int16_t dither, std::int16_t page,
                                        DibHandle* out, void* control, ProgressProc progress, std::int16_t)
{
    return readInto(pathText(path), page, bits, dither != 0, out, control, progress);
}

CRDE_EXPORT std::int16_t readtgafiledib(const char* path, std::int16_t bits, std::int16_t dither, DibHandle* out,
                                        void* control, ProgressProc progress, std::int16_t)
{
    return readInto(pathText(path), 0, bits, dither != 0, out, control, progress);
}

CRDE_EXPORT std::int16_t readepsfiledib(const char* path, std::int16_t bits, std::int16_t dither, DibHandle* out,
                                        void* control, ProgressProc progress, std::int16_t)
{
    return readInto(pathText(path), 0, bits, dither != 0, out, control, progress);
}

CRDE_EXPORT std::int16_t readpcdfiledib(const char* path, std::int16_t bits, std::int16_t dither, std::int16_t mode,
                                        DibHandle* out, void* control, ProgressProc progress, std::int16_t)
{
    return readInto(pathText(path), mode, bits, dither != 0, out, control, progress);
}

// The drawing comes back as a packed bitmap with no palette of its own.
CRDE_EXPORT std::int16_t readdxftoddb(const char* path, std::int16_t bits, std::int16_t dither, DibHandle* out,
                                      void** palette, void* control, ProgressProc progress, std::int16_t)
{
    if (palette)
        *palette = nullptr;
    return readInto(pathText(path), 0, bits, dither != 0, out, control, progress);
}

// A thumbnail: the picture read to fit in width x height, its proportions
// kept, at 24 bits. The readers that can read a picture scaled do (JPEG
// decodes at a fraction of its size); the others decode it whole, into
// memory of its own, and it is scaled after. A Photo CD is read at the
// smallest of its resolutions that fills the size.
CRDE_EXPORT std::int16_t rdthumbfiledib(const char* path, std::int32_t width, std::int32_t height, DibHandle* out,
                                        std::int16_t)
{
    const QRgb backdrop = takeBackdrop();
    if (!out || width <= 0 || height <= 0)
        return abi::kBadArgument;
    *out = nullptr;
    const QString file = pathText(path);
    if (!QFile::exists(file))
        return abi::kCannotOpen;
    const QSize fit(width, height);
    const crde::PictureFileInfo info = crde::inspectPicture(file, 0, false);
    if (const std::int16_t refused = refusal(info, 0); refused != 1)
        return refused;
    QImage image;
    if (crde::isForeignFormat(info.format)) {
        const int scene = fit.boundedTo(QSize(192, 128)) == fit ? 0 : fit.boundedTo(QSize(384, 256)) == fit ? 1 : 2;
        if (const crde::ForeignResult result = crde::readForeignPicture(file, info.format, scene, image);
            result != crde::ForeignResult::Ok)
            return foreignCode(result);
    } else if (!crde::readPicture(file, info.format, 0, image, fit)) {
        return readFailure(info);
    }
    overBackdrop(image, backdrop);
    const QSize shown = image.size().scaled(fit, Qt::KeepAspectRatio);
    return packDecoded(image.size() == shown ? image
                                             : image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                       24, false, out, nullptr, nullptr);
}

CRDE_EXPORT std::int16_t getinfo(const char* path, std::int16_t page, std::int32_t* width, std::int32_t* height,
                                 std::int16_t* compression, std::int32_t* further, std::int32_t* pageCount,
                                 std::int32_t* bits)
{
    const QString file = pathText(path);
    if (!QFile::exists(file))
        return abi::kCannotOpen;
    crde::PictureFileInfo info = crde::inspectPicture(file, page);
    if (info.format != QLatin1String("TIF"))
        return abi::kCorruptPicture;
    if (info.problem != crde::ForeignResult::Ok)
        return foreignCode(info.problem);
    if (page > info.pageCount)
        info = crde::inspectPicture(file, info.pageCount);
    if (width)
        *width = info.width;
    if (height)
        *height = info.height;
    if (compression)
        *compression = std::int16_t(info.compressionCode);
    if (further)
        *further = 0;
    if (pageCount)
        *pageCount = info.pageCount;
    if (bits)
        *bits = info.bits;
    return info.readable ? std::int16_t(1) : std::int16_t(abi::kCorruptPicture);
}

// The size the drawing is rendered at, and 24 bits: it is drawn in its colours.
CRDE_EXPORT std::int16_t getdxfinfo(const char* path, std::int32_t* width, std::int32_t* height, std::int32_t* bits)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    if (bits)
        *bits = 0;
    const QString file = pathText(path);
    if (!QFile::exists(file))
        return abi::kCannotOpen;
    const crde::PictureFileInfo info = crde::inspectPicture(file);
    if (info.format != QLatin1String("DXF"))
        return abi::kCorruptPicture;
    if (!info.readable)
        return foreignCode(info.problem);
    if (width)
        *width = info.width;
    if (height)
        *height = info.height;
    if (bits)
        *bits = info.bits;
    return 1;
}

// Writes beside the target and renames over it only when the whole file is
// written, so a failed save never destroys the picture already there.
CRDE_EXPORT std::int16_t wrbmpfiledib(const char* path, std::int16_t bits, DibHandle dib, void* control,
                                      ProgressProc progress, std::int16_t)
{
    if (dibSize(dib) <= 4)
        return abi::kEmptyImage;
    const QImage image = imageFromDib(dib);
    if (image.isNull())
        return abi::kCorruptPicture;
    if (!keepGoing(progress, control, 0))
        return abi::kCancelled;
    DibHolder packed;
    try {
        packed.reset(dibFromImage(image, bits, false));
    } catch (const ErrorInvalid&) {
        return abi::kOutOfMemory;
    }
    QSaveFile file(pathText(path));
    if (!file.open(QIODevice::WriteOnly))
        return abi::kCannotWrite;
    const QByteArray bytes = bmpFileBytes(dibBytes(packed.get()), dibSize(packed.get()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        return abi::kCannotWrite;
    keepGoing(progress, control, 100);
    return 1;
}

CRDE_EXPORT std::int16_t aquiredibimage(void*, std::int16_t bits, std::int16_t dither, std::int16_t, DibHandle* out,
                                        void*, void* control, ProgressProc progress, std::int16_t)
{
    if (!out)
        return abi::kBadArgument;
    *out = nullptr;
    const QString mode = bits == 1   ? QStringLiteral("Lineart")
                         : bits == 8 ? QStringLiteral("Gray")
                                     : QStringLiteral("Color");
    QImage page;
    const std::int16_t result = crde::scanPage(mode, page, control, progress);
    if (result <= 0)
        return result;
    try {
        *out = dibFromImage(page, bits, dither != 0);
    } catch (const ErrorInvalid&) {
        return abi::kOutOfMemory;
    }
    return 0;
}

CRDE_EXPORT std::int16_t selectsource(void* parentWindow, std::int16_t)
{
    const std::int16_t result = crde::chooseScanner(static_cast<QWidget*>(parentWindow));
    return result > 0 ? std::int16_t(0) : result;
}

CRDE_EXPORT DibHandle DIB1to4(DibHandle dib) { return convertDepth(dib, 4); }
CRDE_EXPORT DibHandle DIB1To8(DibHandle dib) { return convertDepth(dib, 8); }
CRDE_EXPORT DibHandle DIB1To24(DibHandle dib) { return convertDepth(dib, 24); }
CRDE_EXPORT DibHandle DIB4To8(DibHandle dib) { return convertDepth(dib, 8); }
CRDE_EXPORT DibHandle DIB4To24(DibHandle dib) { return convertDepth(dib, 24); }
CRDE_EXPORT DibHandle DIB16To24(DibHandle dib) { return convertDepth(dib, 24); }
CRDE_EXPORT DibHandle DIB32To24(DibHandle dib) { return convertDepth(dib, 24); }

// A run-length-encoded packed bitmap behind a BMP file header is a BMP file;
// the result is the same picture uncompressed, at its own depth.
CRDE_EXPORT void DibtoDdb(unsigned char* lockedDib, DibHandle* outBitmap, void** outPalette)
{
    if (outPalette)
        *outPalette = nullptr;
    if (!outBitmap)
        return;
    *outBitmap = nullptr;
    if (!lockedDib)
        return;
    const int colours = TImgDib::field32(lockedDib, 32) != 0 ? TImgDib::field32(lockedDib, 32)
                                                             : TImgDib::colorsForDepth(TImgDib::field16(lockedDib, 14));
    const std::size_t size = 40 + 4 * std::size_t(colours) + std::size_t(TImgDib::field32(lockedDib, 20));
    const QImage image = imageFromDib(lockedDib, size);
    if (image.isNull())
        return;
    try {
        *outBitmap = dibFromImage(image, 0, false);
    } catch (const ErrorInvalid&) {
        *outBitmap = nullptr;
    }
}

CRDE_EXPORT void InitAnnotation(void*, void*, void*, abi::AnnoDoneProc, abi::AnnoDrawProc, abi::AnnoDrawProc,
                                abi::AnnoBeforeDrawProc, abi::AnnoAfterDrawProc, const char*)
{
}
CRDE_EXPORT void DestroyAnnotation(void*) {}
CRDE_EXPORT void ClearAnnotation(void*) {}
CRDE_EXPORT void RubberBandOFF(void*) {}
CRDE_EXPORT void DrawAnnotation(void*, double, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                std::int16_t)
{
}
CRDE_EXPORT void MenuMsg(void*, std::int32_t) {}
CRDE_EXPORT std::int32_t LoadAnnotation(void*, std::int16_t, const char*) { return 0; }
CRDE_EXPORT std::int32_t SaveAnnotation(void*, std::int16_t, const char*) { return 0; }
CRDE_EXPORT void MouseMon(void*, std::uint32_t, std::int32_t, std::int32_t) {}
