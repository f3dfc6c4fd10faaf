#include "imaging/dib/DibImage.h"

#include "imaging/dib/BmpDecoder.h"
#include "imaging/dib/TImgDib.h"

#include <QColorSpace>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace kv::imaging {
namespace {

// The 16 colours of a 16-colour display, used to reduce to 4 bits.
const QList<QRgb>& vgaColours()
{
    static const QList<QRgb> colours = {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                                        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                                        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                                        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    return colours;
}

// A scanned page is millions of pixels: these two run once per picture read
// and per picture unpacked, so they move whole 32-bit words. On a
// little-endian machine an RGB32 pixel is the bytes B, G, R, 0xff, so packing
// keeps its first three bytes; each store writes one byte too many, which the
// next pixel overwrites, and the row's last pixel is written bytewise so that
// nothing beyond the row (or the block) is touched.
void packRow24(const QRgb* line, unsigned char* dst, int w)
{
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        for (int x = 0; x + 1 < w; ++x)
            std::memcpy(dst + 3 * x, line + x, 4);
        if (w > 0) {
            const QRgb last = line[w - 1];
            unsigned char* d = dst + 3 * (w - 1);
            d[0] = qBlue(last);
            d[1] = qGreen(last);
            d[2] = qRed(last);
        }
    } else {
        for (int x = 0; x < w; ++x) {
            dst[3 * x] = qBlue(line[x]);
            dst[3 * x + 1] = qGreen(line[x]);
            dst[3 * x + 2] = qRed(line[x]);
        }
    }
}

// The reverse: each pixel read as a word whose fourth byte belongs to the next
// pixel and is replaced by the opaque alpha; the last one bytewise.
void unpackRow24(const unsigned char* src, QRgb* line, int w)
{
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        for (int x = 0; x + 1 < w; ++x) {
            quint32 v;
            std::memcpy(&v, src + 3 * x, 4);
            line[x] = v | 0xff000000u;
        }
        if (w > 0)
            line[w - 1] = qRgb(src[3 * (w - 1) + 2], src[3 * (w - 1) + 1], src[3 * (w - 1)]);
    } else {
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
    }
}

Qt::ImageConversionFlags flags(bool dither)
{
    return dither ? (Qt::DiffuseDither | Qt::ColorOnly) : (Qt::ThresholdDither | Qt::ColorOnly);
}

} // namespace

int naturalBits(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return 1;
    case QImage::Format_Indexed8: return image.colorCount() <= 2 ? 1 : image.colorCount() <= 16 ? 4 : 8;
    default: return 24;
    }
}

QImage imageAtDepth(const QImage& image, int bits, bool dither)
{
    if (image.isNull())
        return image;
    if (bits == 0)
        bits = naturalBits(image);
    switch (bits) {
    case 1:
        if (image.format() == QImage::Format_Mono)
            return image;
        return image.convertToFormat(QImage::Format_Mono, flags(dither));
    case 4:
        if (image.format() == QImage::Format_Indexed8 && image.colorCount() <= 16)
            return image;
        return image.convertToFormat(QImage::Format_Indexed8, vgaColours(), flags(dither));
    case 8:
        if (image.format() == QImage::Format_Indexed8)
            return image;
        return image.convertToFormat(QImage::Format_Indexed8, flags(dither));
    default:
        if (image.format() == QImage::Format_RGB32)
            return image;
        return image.convertToFormat(QImage::Format_RGB32);
    }
}

DibHandle dibFromImage(const QImage& source, int bits, bool dither)
{
    if (source.isNull())
        throw ErrorInvalid(QStringLiteral("Input image is empty"));
    if (bits == 0)
        bits = naturalBits(source);
    if (bits != 1 && bits != 4 && bits != 8)
        bits = 24;
    const QImage image = imageAtDepth(source, bits, dither);
    const int w = image.width();
    const int h = image.height();
    QList<QRgb> table = image.colorTable();
    TImgDib dib;
    dib.ownsMemory = false;
    if (!dib.createNew(&table, w, h, bits))
        throw ErrorInvalid(QStringLiteral("Can't allocate memory"));
    const int stride = TImgDib::rowBytes(w, bits);
    unsigned char* pixels = dib.pixelBits();
    for (int y = 0; y < h; ++y) {
        const uchar* src = image.constScanLine(y);
        unsigned char* dst = pixels + std::size_t(h - 1 - y) * stride;
        switch (bits) {
        case 1: std::memcpy(dst, src, (w + 7) / 8); break;
        case 4:
            for (int x = 0; x < w; ++x) {
                const unsigned v = src[x] & 0x0f;
                dst[x / 2] |= (x % 2 == 0) ? (v << 4) : v;
            }
            break;
        case 8: std::memcpy(dst, src, w); break;
        default: packRow24(reinterpret_cast<const QRgb*>(src), dst, w);
        }
    }
    return dib.release();
}

QByteArray bmpFileBytes(const unsigned char* dib, std::size_t size)
{
    QByteArray bytes(14, '\0');
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    p[0] = 'B';
    p[1] = 'M';
    TImgDib::setField32(p, 2, std::int32_t(14 + size));
    int used = TImgDib::field32(dib, 32);
    const int bits = TImgDib::field16(dib, 14);
    if (used == 0 && bits <= 8)
        used = 1 << bits;
    const int headerLength = TImgDib::field32(dib, 0);
    TImgDib::setField32(p, 10, 14 + headerLength + 4 * used);
    bytes.append(reinterpret_cast<const char*>(dib), qsizetype(size));
    return bytes;
}

namespace {

QImage unpack(const unsigned char* dib, std::size_t size, QImage* reuse)
{
    if (!dib || size < 40 || TImgDib::field32(dib, 0) != 40)
        return {};
    const int w = TImgDib::field32(dib, 4);
    const int rawHeight = TImgDib::field32(dib, 8);
    const int bits = TImgDib::field16(dib, 14);
    const int compression = TImgDib::field32(dib, 16);
    if (compression != 0 || rawHeight < 0 || w <= 0 || rawHeight == 0) {
        // RLE, bit fields or top-down rows: read as a BMP file reads them.
        QImage image;
        if (BmpDecoder::decodePacked(QByteArrayView(reinterpret_cast<const char*>(dib), qsizetype(size)), image)
            != BmpDecoder::Result::Ok)
            return {};
        return image;
    }
    const int h = rawHeight;
    int colours = TImgDib::field32(dib, 32);
    if (colours == 0 && bits <= 8)
        colours = 1 << bits;
    if (bits > 8)
        colours = 0;
    const std::size_t stride = std::size_t(TImgDib::rowBytes(w, bits));
    const std::size_t offset = 40 + 4 * std::size_t(colours);
    if (size < offset + stride * std::size_t(h))
        return {};
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table << qRgb(dib[40 + 4 * i + 2], dib[40 + 4 * i + 1], dib[40 + 4 * i]);
    const unsigned char* pixels = dib + offset;
    QImage image;
    QImage* into = nullptr;
    switch (bits) {
    case 1: image = QImage(w, h, QImage::Format_Mono); break;
    case 4:
    case 8: image = QImage(w, h, QImage::Format_Indexed8); break;
    case 16:
    case 24:
    case 32:
        // Detached only: then writing its rows copies nothing. It is shared
        // with the result once every row is written.
        // Nothing of the old picture but its memory may show: no texts, no
        // colour space, the resolution and scale of a new picture.
        if (reuse && !reuse->isNull() && reuse->isDetached() && reuse->format() == QImage::Format_RGB32
            && reuse->size() == QSize(w, h) && reuse->textKeys().isEmpty() && !reuse->colorSpace().isValid()) {
            static const QImage fresh(1, 1, QImage::Format_RGB32);
            reuse->setDotsPerMeterX(fresh.dotsPerMeterX());
            reuse->setDotsPerMeterY(fresh.dotsPerMeterY());
            reuse->setDevicePixelRatio(1.0);
            reuse->setOffset(QPoint());
            into = reuse;
        } else
            image = newTrueColourPicture(w, h);
        break;
    default: return {};
    }
    if (!into) {
        if (image.isNull())
            return {};
        into = &image;
    }
    if (bits <= 8) {
        while (table.size() < (bits == 1 ? 2 : 1))
            table << qRgb(0, 0, 0);
        image.setColorTable(table);
    }
    for (int y = 0; y < h; ++y) {
        const unsigned char* src = pixels + std::size_t(h - 1 - y) * stride;
        uchar* dst = into->scanLine(y);
        switch (bits) {
        case 1: std::memcpy(dst, src, (w + 7) / 8); break;
        case 4:
            for (int x = 0; x < w; ++x) {
                const int v = (x % 2 == 0) ? (src[x / 2] >> 4) : (src[x / 2] & 0x0f);
                dst[x] = uchar(v < table.size() ? v : 0);
            }
            break;
        case 8:
            for (int x = 0; x < w; ++x)
                dst[x] = src[x] < table.size() ? src[x] : 0;
            break;
        case 16: {
            auto* line = reinterpret_cast<QRgb*>(dst);
            for (int x = 0; x < w; ++x) {
                const int v = src[2 * x] | (src[2 * x + 1] << 8);
                const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                line[x] = qRgb(r * 255 / 31, g * 255 / 31, b * 255 / 31);
            }
            break;
        }
        case 24: unpackRow24(src, reinterpret_cast<QRgb*>(dst), w); break;
        default: {
            auto* line = reinterpret_cast<QRgb*>(dst);
            for (int x = 0; x < w; ++x)
                line[x] = qRgb(src[4 * x + 2], src[4 * x + 1], src[4 * x]);
        }
        }
    }
    return *into;
}

} // namespace

// In pages of 4 KB a scanned page's pixels are thousands of page faults the
// first time its rows are written, and each fault is dear on the virtual
// machines the program often runs on; in large pages, a few dozen.
QImage newTrueColourPicture(int w, int h)
{
    constexpr std::size_t kLargePage = 2 * 1024 * 1024;
    const std::size_t bytes = std::size_t(w) * 4 * std::size_t(h);
    if (bytes < 4 * kLargePage)
        return QImage(w, h, QImage::Format_RGB32);
    const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    void* memory = std::aligned_alloc(kLargePage, rounded);
    if (!memory)
        return {};
#ifdef MADV_HUGEPAGE
    madvise(memory, rounded, MADV_HUGEPAGE); // only advice: without large pages it is ordinary memory
#endif
    QImage image(static_cast<uchar*>(memory), w, h, qsizetype(w) * 4, QImage::Format_RGB32, std::free, memory);
    if (image.isNull())
        std::free(memory);
    return image;
}

QImage imageFromDib(const unsigned char* dib, std::size_t size) { return unpack(dib, size, nullptr); }

QImage imageFromDib(DibHandle block) { return unpack(dibBytes(block), dibSize(block), nullptr); }

QImage imageFromDib(DibHandle block, QImage* reuse) { return unpack(dibBytes(block), dibSize(block), reuse); }

} // namespace kv::imaging
