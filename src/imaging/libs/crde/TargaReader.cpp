/*
 * Reads Truevision TGA pictures: colour-mapped, true-colour and grey, each either stored raw or
 * run-length encoded. header parses and checks the 18-byte header, and read uses it to refuse an
 * oversized or damaged file before loading the whole file into memory. decode then builds the
 * colour map, expands run-length packets into plain pixels, and writes the rows into a QImage,
 * following the descriptor's origin bits. Alpha is kept only when the descriptor claims 8 alpha
 * bits and the alpha values are not all zero.
 */
#include "imaging/libs/crde/TargaReader.h"

#include "imaging/libs/crde/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kv::imaging::crde {

namespace {

// Bytes past the end read as 0. Words are little-endian, so the bytes 0x20 0x03 give 800.
int tgaByte(QByteArrayView b, qsizetype at) { return at < b.size() ? static_cast<unsigned char>(b[at]) : 0; }
int tgaWord(QByteArrayView b, qsizetype at) { return tgaByte(b, at) | tgaByte(b, at + 1) << 8; }

int bytesFor(int bits) { return (bits + 7) / 8; }

// A 15 or 16-bit colour: five bits each of red, green and blue.
QRgb fiveBits(int v)
{
    // Maps 0–31 onto 0–255 with rounding: 31 gives 255, and 16 gives (4080 + 15) / 31 = 132.
    const auto scale = [](int c) { return (c * 255 + 15) / 31; };
    return qRgb(scale((v >> 10) & 31), scale((v >> 5) & 31), scale(v & 31));
}

QRgb colourOf(const unsigned char* p, int bits)
{
    switch (bits) {
    case 15:
    case 16: return fiveBits(p[0] | p[1] << 8);
    default: return qRgb(p[2], p[1], p[0]); // 24 and 32 bits: blue, green, red (and alpha)
    }
}

} // namespace

// The pixel data follows the header, the ID field and the colour map; no ID and 256 entries of 24
// bits give 18 + 768 = 786.
qsizetype TargaReader::Header::pixelsAt() const
{
    return 18 + idLength + (mapType == 1 ? qsizetype(mapLength) * bytesFor(mapEntryBits) : 0);
}

// Judges by the file suffix only, ignoring case.
bool TargaReader::namedTarga(const QString& path)
{
    return QFileInfo(path).suffix().compare(u"tga", Qt::CaseInsensitive) == 0;
}

// Without strict, only the header fields themselves are checked; with strict, the attribute bits
// and the amount of pixel data are checked as well.
bool TargaReader::header(QByteArrayView head, qint64 fileSize, Header& h, bool strict)
{
    if (head.size() < 18 || fileSize < 18)
        return false;
    h.idLength = tgaByte(head, 0);
    h.mapType = tgaByte(head, 1);
    h.imageType = tgaByte(head, 2);
    h.mapFirst = tgaWord(head, 3);
    h.mapLength = tgaWord(head, 5);
    h.mapEntryBits = tgaByte(head, 7);
    h.width = tgaWord(head, 12);
    h.height = tgaWord(head, 14);
    h.bits = tgaByte(head, 16);
    h.descriptor = tgaByte(head, 17);
    // Descriptor bits 6–7 must be clear, and both width and height must be nonzero.
    if (h.mapType > 1 || (h.descriptor & 0xC0) != 0 || h.width == 0 || h.height == 0)
        return false;
    // Types 1, 2 and 3 are colour-mapped, true-colour and grey; 9, 10 and 11 are the same types
    // run-length encoded.
    switch (h.imageType) {
    case 1:
    case 9:
        if (h.mapType != 1 || h.mapLength == 0 || (h.bits != 8 && h.bits != 16))
            return false;
        break;
    case 2:
    case 10:
        if (h.bits != 15 && h.bits != 16 && h.bits != 24 && h.bits != 32)
            return false;
        break;
    case 3:
    case 11:
        if (h.bits != 8 && h.bits != 16)
            return false;
        break;
    default: return false;
    }
    if (h.mapType == 1) {
        if (h.mapEntryBits != 15 && h.mapEntryBits != 16 && h.mapEntryBits != 24 && h.mapEntryBits != 32)
            return false;
        // Map entries are numbered by 16-bit indices, so the first entry plus the entry count may
        // not exceed 65536.
        if (h.mapFirst + h.mapLength > 65536)
            return false;
    }
    if (!strict)
        return true;
    // What the pixels' own bits leave for alpha is all the attribute bits
    // can be, and the pixels must be there.
    if ((h.descriptor & 0x0F) > (h.bits == 32 ? 8 : h.bits == 16 ? 1 : 0) && !h.mapped() && !h.grey())
        return false;
    // Raw pixels must all be present (for example, 100×50 at 24 bits needs 15,000 bytes after
    // pixelsAt); run-length data needs only two bytes, and decode checks the rest as it expands.
    const qint64 pixels = qint64(h.width) * h.height * bytesFor(h.bits);
    const qint64 rest = fileSize - h.pixelsAt();
    return h.runLength() ? rest >= 2 : rest >= pixels;
}

ForeignResult TargaReader::read(const QString& path, QImage& out)
{
    // out is cleared first so that every failure leaves it empty.
    out = QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ForeignResult::Corrupt;
    if (file.size() > kMaxPictureFileBytes)
        return ForeignResult::TooLarge;
    Header h;
    // peek reads the header without moving the file position, so the pixel-count limit is checked
    // before the whole file is loaded.
    if (!header(file.peek(18), file.size(), h))
        return ForeignResult::Corrupt;
    if (!pictureSizeAllowed(h.width, h.height))
        return ForeignResult::TooLarge;
    QByteArray bytes;
    if (const ForeignResult read = WholeFile::read(path, kMaxPictureFileBytes, bytes); read != ForeignResult::Ok)
        return read;
    return decode(bytes, out);
}

ForeignResult TargaReader::decode(QByteArrayView file, QImage& out)
{
    out = QImage();
    Header h;
    if (!header(file, file.size(), h))
        return ForeignResult::Corrupt;
    if (!pictureSizeAllowed(h.width, h.height))
        return ForeignResult::TooLarge;
    if (h.pixelsAt() > file.size())
        return ForeignResult::Corrupt; // cut within its identification or its colours
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    // The colour map, its entries numbered from mapFirst.
    std::vector<QRgb> map;
    if (h.mapType == 1) {
        const int entry = bytesFor(h.mapEntryBits);
        // The map lies right after the ID field; the pixelsAt check above keeps every entry inside
        // the file.
        const unsigned char* p = bytes + 18 + h.idLength;
        map.reserve(std::size_t(h.mapLength));
        for (int i = 0; i < h.mapLength; ++i)
            map.push_back(colourOf(p + qsizetype(entry) * i, h.mapEntryBits));
    }
    const int pixelBytes = bytesFor(h.bits);
    const qsizetype count = qsizetype(h.width) * h.height;
    // The pixels in the file's order, runs expanded.
    QByteArray expanded;
    const unsigned char* pixels = bytes + h.pixelsAt();
    const qsizetype available = file.size() - h.pixelsAt();
    if (h.runLength()) {
        expanded.resize(count * pixelBytes);
        auto* dst = reinterpret_cast<unsigned char*>(expanded.data());
        qsizetype done = 0;
        qsizetype at = 0;
        // A packet byte's high bit marks a run (one pixel repeated) and its low 7 bits give the
        // count minus one; 0x83 at 24 bits repeats the next 3 bytes 4 times. The count is clipped
        // to the pixels still needed, but a raw packet still skips its full length.
        while (done < count) {
            if (at >= available)
                return ForeignResult::Corrupt;
            const int packet = pixels[at++];
            const qsizetype length = std::min<qsizetype>((packet & 0x7F) + 1, count - done);
            if (packet & 0x80) {
                if (at + pixelBytes > available)
                    return ForeignResult::Corrupt;
                for (qsizetype i = 0; i < length; ++i)
                    std::memcpy(dst + (done + i) * pixelBytes, pixels + at, std::size_t(pixelBytes));
                at += pixelBytes;
            } else {
                const qsizetype raw = qsizetype((packet & 0x7F) + 1) * pixelBytes;
                if (at + raw > available)
                    return ForeignResult::Corrupt;
                std::memcpy(dst + done * pixelBytes, pixels + at, std::size_t(length * pixelBytes));
                at += raw;
            }
            done += length;
        }
        // From here on, both encodings are read from the same plain pixel array.
        pixels = dst;
    } else if (available < count * pixelBytes) {
        return ForeignResult::Corrupt;
    }
    const bool eightBit = h.bits == 8 && (h.mapped() || h.grey());
    QImage image(h.width, h.height, eightBit ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (image.isNull())
        return ForeignResult::OutOfMemory;
    if (eightBit) {
        // The grey table is a ramp; a mapped table places entry k at index mapFirst + k (mapFirst
        // 16 with 32 entries fills indices 16–47), and every other index is black.
        QList<QRgb> table(256, qRgb(0, 0, 0));
        for (int i = 0; i < 256; ++i) {
            if (h.grey())
                table[i] = qRgb(i, i, i);
            else if (i >= h.mapFirst && i - h.mapFirst < int(map.size()))
                table[i] = map[std::size_t(i - h.mapFirst)];
        }
        image.setColorTable(table);
    }
    // Bit 4 mirrors the columns and bit 5 stores the top row first; without bit 5 the file's first
    // row becomes the image's last scanline.
    const bool rightToLeft = h.descriptor & 0x10;
    const bool topDown = h.descriptor & 0x20;
    // 32-bit colour pixels and 16-bit grey ones whose descriptor gives them
    // 8 bits of alpha keep it (their last byte), but all of it 0, which
    // programs that have none write.
    const bool withAlpha = !h.mapped() && (h.descriptor & 0x0F) == 8 && (h.grey() ? h.bits == 16 : h.bits == 32);
    const int alphaAt = h.grey() ? 1 : 3;
    bool anyAlpha = false; // some alpha other than 0
    bool seeThrough = false; // some alpha other than 255
    for (int row = 0; row < h.height; ++row) {
        const unsigned char* src = pixels + qsizetype(row) * h.width * pixelBytes;
        uchar* line = image.scanLine(topDown ? row : h.height - 1 - row);
        for (int i = 0; i < h.width; ++i) {
            const int x = rightToLeft ? h.width - 1 - i : i;
            const unsigned char* p = src + qsizetype(i) * pixelBytes;
            if (eightBit) {
                line[x] = p[0];
                continue;
            }
            QRgb colour;
            if (h.mapped()) {
                const int index = p[0] | p[1] << 8; // 16-bit indices
                colour = index >= h.mapFirst && index - h.mapFirst < int(map.size())
                             ? map[std::size_t(index - h.mapFirst)]
                             : qRgb(0, 0, 0);
            } else {
                colour = h.grey() ? qRgb(p[0], p[0], p[0]) : colourOf(p, h.bits);
                const unsigned char a = p[alphaAt];
                // anyAlpha records an alpha value that is not 0, and seeThrough records one that
                // is not 255.
                anyAlpha = anyAlpha || (withAlpha && a == 0xFF);
                if (withAlpha && a != 0xFF) {
                    colour = (colour & 0xFFFFFFu) | QRgb(a) << 24;
                    anyAlpha = anyAlpha || a != 0;
                    seeThrough = true;
                }
            }
            reinterpret_cast<QRgb*>(line)[x] = colour;
        }
    }
    // When some alpha is not 255 and not all of it is 0, the stored values are kept as ARGB32.
    // When every alpha is 0, the pixels are made opaque again, because RGB32 needs 0xFF in the top
    // byte.
    if (anyAlpha && seeThrough)
        image.reinterpretAsFormat(QImage::Format_ARGB32);
    else if (seeThrough)
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] |= 0xFF000000u;
        }
    out = image;
    return ForeignResult::Ok;
}

} // namespace kv::imaging::crde
