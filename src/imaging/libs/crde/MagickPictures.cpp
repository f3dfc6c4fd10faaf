#include "imaging/libs/crde/MagickPictures.h"

#include "imaging/libs/crde/WholeFile.h"

#include <QFile>

#include <Magick++.h>

#include <cstring>
#include <mutex>

namespace kv::imaging::crde {
namespace {

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        // ImageMagick's own limits as a second fence behind our size check:
        // no coder may allocate past them or spill to disk.
        Magick::ResourceLimits::width(kMaxPictureSide);
        Magick::ResourceLimits::height(kMaxPictureSide);
        Magick::ResourceLimits::area(MagickCore::MagickSizeType(kMaxPicturePixels));
        Magick::ResourceLimits::memory(MagickCore::MagickSizeType(kMaxPicturePixels) * 8);
        Magick::ResourceLimits::map(MagickCore::MagickSizeType(kMaxPicturePixels) * 8);
        Magick::ResourceLimits::disk(0);
        Magick::ResourceLimits::listLength(16);
        // No time limit: ImageMagick counts it from the program's start and
        // ends the whole program when it runs out.
        // One thread: the pictures are small, and the program forks for
        // PostScript, which a pool of worker threads would not survive.
        Magick::ResourceLimits::thread(1);
    });
}

// A 1-bit PCX of one plane (PIL's and scanners'), decoded here: ImageMagick
// draws it black all over. Its bits are black where 0 and white where 1,
// unless its header's first two colours differ and say otherwise (PIL
// writes eight black ones and eight white ones there). False when the file
// is no such PCX; `result` then untouched.
bool readMonochromePcx(const QByteArray& bytes, ForeignResult& result, QImage& out)
{
    if (bytes.size() < 128 || bytes[0] != 10 || bytes[2] != 1 || bytes[3] != 1 || bytes[65] != 1)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto word = [p](int at) { return int(p[at] | p[at + 1] << 8); };
    const int width = word(8) - word(4) + 1;
    const int height = word(10) - word(6) + 1;
    const int stride = word(66);
    if (width <= 0 || height <= 0 || stride < (width + 7) / 8) {
        result = ForeignResult::Corrupt;
        return true;
    }
    if (!pictureSizeAllowed(width, height)) {
        result = ForeignResult::TooLarge;
        return true;
    }
    QImage image(width, height, QImage::Format_Mono);
    if (image.isNull()) {
        result = ForeignResult::OutOfMemory;
        return true;
    }
    const bool ownColours = std::memcmp(p + 16, p + 19, 3) != 0;
    image.setColorTable({ownColours ? qRgb(p[16], p[17], p[18]) : qRgb(0, 0, 0),
                         ownColours ? qRgb(p[19], p[20], p[21]) : qRgb(255, 255, 255)});
    QByteArray row(stride, '\0');
    qsizetype at = 128;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < stride;) {
            if (at >= bytes.size()) {
                result = ForeignResult::Corrupt; // cut short
                return true;
            }
            int count = 1;
            uchar value = p[at++];
            if ((value & 0xC0) == 0xC0) {
                count = value & 0x3F;
                if (at >= bytes.size()) {
                    result = ForeignResult::Corrupt;
                    return true;
                }
                value = p[at++];
            }
            for (; count > 0 && x < stride; --count)
                row[x++] = char(value);
        }
        std::memcpy(image.scanLine(y), row.constData(), std::size_t((width + 7) / 8));
    }
    out = image.convertToFormat(QImage::Format_RGB32);
    result = out.isNull() ? ForeignResult::OutOfMemory : ForeignResult::Ok;
    return true;
}

ForeignResult readFile(const QString& path, Magick::Blob& blob)
{
    QByteArray bytes;
    if (const ForeignResult read = WholeFile::read(path, kMaxForeignFileBytes, bytes); read != ForeignResult::Ok)
        return read;
    if (bytes.isEmpty())
        return ForeignResult::Corrupt;
    blob.update(bytes.constData(), std::size_t(bytes.size()));
    return ForeignResult::Ok;
}

int paletteBits(std::size_t colours) { return colours <= 2 ? 1 : colours <= 16 ? 4 : 8; }

// A PCX header gives its size in bytes 4 to 11 (first and last column and row).
bool pcxSizeAllowed(const Magick::Blob& blob)
{
    if (blob.length() < 12)
        return true;
    const auto* p = static_cast<const unsigned char*>(blob.data());
    const auto word = [p](int at) { return qint64(p[at] | p[at + 1] << 8); };
    return pictureSizeAllowed(word(8) - word(4) + 1, word(10) - word(6) + 1);
}

// A PCX header gives its depth as bits per plane (byte 3) and planes (byte 65).
void pcxDepth(const Magick::Blob& blob, MagickInfo& info)
{
    if (blob.length() < 66)
        return;
    const auto* p = static_cast<const unsigned char*>(blob.data());
    const int bits = p[3] * p[65];
    info.bits = bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24;
    info.paletteColours = bits <= 8 ? 1 << bits : 0;
}

ForeignResult pingBlob(const Magick::Blob& blob, const char* coder, MagickInfo& info)
{
    const bool pcx = qstrcmp(coder, "PCX") == 0;
    if (pcx && !pcxSizeAllowed(blob))
        return ForeignResult::TooLarge;
    try {
        Magick::Image image;
        image.quiet(true);
        image.magick(coder);
        if (pcx) {
            // Told it wants one picture, the PCX coder stops after the
            // header; otherwise its ping decodes every pixel.
            image.subImage(0);
            image.subRange(1);
        }
        image.ping(blob);
        info.width = int(qMin<std::size_t>(image.columns(), std::size_t(INT_MAX)));
        info.height = int(qMin<std::size_t>(image.rows(), std::size_t(INT_MAX)));
        if (!pictureSizeAllowed(qint64(image.columns()), qint64(image.rows())))
            return ForeignResult::TooLarge;
        // A ping reads no colour map for every coder: the colour count comes
        // from the header where the coder keeps it.
        const std::size_t colours = image.classType() == MagickCore::PseudoClass ? image.colorMapSize() : 0;
        info.paletteColours = int(colours);
        info.bits = colours > 0 && colours <= 256 ? paletteBits(colours) : 24;
        if (pcx)
            pcxDepth(blob, info); // its palette follows the pixels, past where the ping stopped
        return ForeignResult::Ok;
    } catch (const Magick::ErrorResourceLimit&) {
        return ForeignResult::TooLarge;
    } catch (const Magick::Exception&) {
        return ForeignResult::Corrupt;
    } catch (const std::bad_alloc&) {
        return ForeignResult::OutOfMemory;
    }
}

} // namespace

ForeignResult inspectMagickPicture(const QString& path, const char* coder, MagickInfo& info)
{
    initialiseOnce();
    Magick::Blob blob;
    if (const ForeignResult read = readFile(path, blob); read != ForeignResult::Ok)
        return read;
    return pingBlob(blob, coder, info);
}

ForeignResult readMagickPicture(const QString& path, const char* coder, int photoCdScene, QImage& out)
{
    initialiseOnce();
    out = QImage();
    Magick::Blob blob;
    if (const ForeignResult read = readFile(path, blob); read != ForeignResult::Ok)
        return read;
    // The declared size is checked before any pixel is decoded (a PCX by its
    // header alone: its ping would cost a whole decode).
    if (qstrcmp(coder, "PCX") == 0) {
        if (!pcxSizeAllowed(blob))
            return ForeignResult::TooLarge;
        ForeignResult monochrome = ForeignResult::Ok;
        if (readMonochromePcx(QByteArray::fromRawData(static_cast<const char*>(blob.data()), qsizetype(blob.length())),
                              monochrome, out))
            return monochrome;
    } else {
        MagickInfo info;
        if (const ForeignResult checked = pingBlob(blob, coder, info); checked != ForeignResult::Ok)
            return checked;
    }
    try {
        Magick::Image image;
        // Not quiet: a truncated file ends in a warning, and a picture cut short
        // is not shown as if it were whole.
        image.quiet(false);
        image.magick(coder);
        if (photoCdScene > 0) {
            image.subImage(std::size_t(photoCdScene));
            image.subRange(1);
        }
        image.read(blob);
        if (!pictureSizeAllowed(qint64(image.columns()), qint64(image.rows())))
            return ForeignResult::TooLarge;
        QImage decoded(int(image.columns()), int(image.rows()), QImage::Format_RGB32);
        if (decoded.isNull())
            return ForeignResult::OutOfMemory;
        // Photo CD pictures come out in their own YCC colours.
        if (image.colorSpace() != Magick::sRGBColorspace && image.colorSpace() != Magick::RGBColorspace)
            image.colorSpace(Magick::sRGBColorspace);
        if (image.matte()) {
            // What a picture leaves transparent is white, as on paper.
            image.backgroundColor(Magick::Color("white"));
            image.alphaChannel(MagickCore::RemoveAlphaChannel);
        }
        // Rows of 32-bit pixels have no padding: one export fills the image.
        image.write(0, 0, image.columns(), image.rows(), "BGRA", Magick::CharPixel, decoded.bits());
        out = decoded;
        return ForeignResult::Ok;
    } catch (const Magick::ErrorResourceLimit&) {
        return ForeignResult::TooLarge;
    } catch (const Magick::Warning&) {
        // A warning thrown by the read means the picture was not completed.
        return ForeignResult::Corrupt;
    } catch (const Magick::Exception&) {
        return ForeignResult::Corrupt;
    } catch (const std::bad_alloc&) {
        return ForeignResult::OutOfMemory;
    }
}

} // namespace kv::imaging::crde
