/*
 * Converts packed bitmaps between colour depths and to and from QImage, on top of the entry points
 * of ImagingLibraries. dibToBitmap is the main path. It reads the bitmap's compression and depth
 * through a borrowed TImgDib wrapper, then sends run-length-encoded bitmaps to dibToDdb, lower
 * target depths to reduceDibColors and higher ones to increaseDibColors. increaseDibColors handles
 * 8-to-24 locally in expandDib8To24. Intermediate results are held in a DibHolder.
 */
#include "imaging/core/DibConversions.h"

#include "imaging/dib/DibImage.h"

#include <QFile>

namespace kv::imaging {

void freeDib(DibHandle dib)
{
    if (dibSize(dib) > 1)
        dibFree(dib);
}

DibHandle increaseDibColors(ImagingLibraries& libs, DibHandle dib, int bits)
{
    TImgDib reader;
    // The wrapper is only borrowed to read the depth, and it is released before any conversion
    // starts.
    reader.ownsMemory = false;
    reader.attach(dib);
    const int depth = reader.bitCount();
    reader.release();
    // A 24-bit source, or a target no deeper than the source, yields nullptr, meaning nothing was
    // converted; for example, depth 8 with bits 8. Depths other than 1, 4, 8 and 16 also reach the
    // default case.
    if (depth == 24 || bits <= depth)
        return nullptr;
    libs.setProgressCaption(QStringLiteral("Increasing colors "));
    switch (depth) {
    // From 1 bit, bits 4 and 8 pick their own converters, and any other larger value picks the
    // 24-bit one. For example, bits 16 on a 1-bit source gives 24 bits.
    case 1: return libs.convertDepth(bits == 4 ? "DIB1to4" : bits == 8 ? "DIB1To8" : "DIB1To24", dib);
    case 4: return libs.convertDepth(bits == 8 ? "DIB4To8" : "DIB4To24", dib);
    // An 8-bit source always goes to 24 bits, whatever bits asks for, using the current screen
    // profile.
    case 8: return expandDib8To24(dib);
    case 16: return libs.convertDepth("DIB16To24", dib);
    default: return nullptr;
    }
}

DibHandle reduceDibColors(ImagingLibraries& libs, DibHandle dib, int bits, bool dither, abi::ProgressProc progress,
                          void* control)
{
    // With no bitmap, or when the effects library lacks ReduceDib, this returns nullptr before
    // anything is read.
    if (!dib || !libs.getEffectsProc("ReduceDib"))
        return nullptr;
    libs.setProgressCaption(QStringLiteral("Reducing colors "));
    TImgDib reader;
    reader.ownsMemory = false;
    reader.attach(dib);
    const int depth = reader.bitCount();
    reader.release();
    // A 32-bit source only drops to 24 bits here, whatever bits asks for.
    if (depth == 32)
        return libs.convertDepth("DIB32To24", dib);
    return libs.reduceDib(dib, bits, dither, control, progress);
}

DibHandle expandDib8To24(DibHandle dib, const ScreenProfile& screen)
{
    if (dibSize(dib) == 0)
        throw ErrorInvalid(QStringLiteral("Input image is empty"));
    TImgDib source;
    source.ownsMemory = false;
    source.attach(dib);
    if (source.bitCount() != 8)
        throw ErrorInvalid(QStringLiteral("Input image is not 8 bit"));
    const int w = source.dibWidth();
    const int h = source.dibHeight();
    TImgDib target;
    target.ownsMemory = false;
    // The 24-bit target is created at the source's width and height, and its memory is handed to
    // the caller at the end.
    target.createNew(nullptr, w, h, 24);
    Palette palette = source.dibPalette(screen);
    // A bitmap without a palette is read as 256 grey levels, with index i mapping to (i, i, i).
    if (palette.isEmpty())
        for (int i = 0; i < 256; ++i)
            palette << qRgb(i, i, i); // the stock palette of a palette-less bitmap
    // Rows are addressed by the stride that rowBytes gives, not by the width. Width 5 needs 5
    // source bytes and 15 target bytes before any padding.
    const int sourceRow = TImgDib::rowBytes(w, 8);
    const int targetRow = TImgDib::rowBytes(w, 24);
    const unsigned char* in = source.pixelBits();
    unsigned char* out = target.pixelBits();
    for (int r = 0; r < h; ++r) {
        const unsigned char* s = in + std::size_t(r) * sourceRow;
        unsigned char* t = out + std::size_t(r) * targetRow;
        for (int x = 0; x < w; ++x) {
            // An index beyond a short palette maps to black instead of reading past the palette's
            // end.
            const QRgb c = s[x] < palette.size() ? palette[s[x]] : qRgb(0, 0, 0);
            // The bytes are written blue, green, red, the byte order of 24-bit packed bitmaps.
            t[3 * x] = qBlue(c);
            t[3 * x + 1] = qGreen(c);
            t[3 * x + 2] = qRed(c);
        }
    }
    source.release();
    // The source is only detached, while the target's memory passes to the caller through
    // release().
    return target.release();
}

DibHandle bitmapToDib(const QImage& picture)
{
    if (picture.isNull())
        throw ErrorInvalid(QStringLiteral("Input image is empty"));
    return dibFromImage(picture, 0, false);
}

bool dibToBitmap(ImagingLibraries& libs, DibHandle dib, int bits, bool dither, abi::ProgressProc progress,
                 void* control, QImage& out, QImage* reuse)
{
    if (dibSize(dib) == 0)
        return false;
    TImgDib wrapper;
    wrapper.ownsMemory = false;
    wrapper.attach(dib);
    const int compression = wrapper.dibCompression();
    const int depth = wrapper.bitCount();
    // Compression 1 and 2 take the library's path back to a picture. For them, bits, dither and
    // progress are not used.
    if (compression == 1 || compression == 2) {
        DibHolder bitmap(libs.dibToDdb(wrapper.dib()));
        if (!bitmap.get())
            return false;
        out = imageFromDib(bitmap.get());
        return !out.isNull();
    }
    // changed stays empty when bits equals depth, and the original dib is used.
    DibHolder changed;
    if (bits < depth)
        changed.reset(reduceDibColors(libs, dib, bits, dither, progress, control));
    else if (bits > depth)
        changed.reset(increaseDibColors(libs, dib, bits));
    // An increase that yields nothing is not a failure, and the picture is then made at the
    // original depth.
    if (bits < depth && !changed.get())
        return false; // a reduction that yields nothing leaves nothing to show
    wrapper.release();
    // out is assigned only after a non-null image, so any failure leaves the caller's picture as
    // it was.
    QImage image = imageFromDib(changed.get() ? changed.get() : dib, reuse);
    if (image.isNull()) {
        libs.setImagingError(abi::kCorruptPicture);
        return false;
    }
    out = image;
    return true;
}

bool loadBitmapResource(const QString& name, QImage& out)
{
    // The name is joined as given, so "LOGO" looks up ":/bitmaps/LOGO.bmp". The existence check
    // keeps a missing resource from reaching the image loader.
    const QString path = QStringLiteral(":/bitmaps/") + name + QStringLiteral(".bmp");
    if (!QFile::exists(path))
        return false;
    QImage image(path, "BMP");
    if (image.isNull())
        return false;
    out = image;
    return true;
}

} // namespace kv::imaging
