/*
 * Reads BMP files and packed bitmaps into a QImage. fileHeader and packedHeader both call
 * infoHeader, which reads the bitmap header, refuses sides, depths and compressions it cannot
 * take, fills default colour masks and works out where the colour table and pixels start. Each
 * then checks that the data holds the pixel bytes the header promises. decode builds the colour
 * table or a true-colour picture, then either expands run-length codes or converts stored rows,
 * turning bit-field pixels into 8-bit channels through Channel. Every offset in a Header counts
 * from the start of the bitmap header, so decodeFile slices off the 14-byte file header before
 * decoding.
 */
#include "imaging/dib/BmpDecoder.h"

#include "imaging/dib/DibImage.h"
#include "imaging/dib/PictureSize.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>

namespace kv::imaging {

namespace {

using Result = BmpDecoder::Result;

// Little-endian reads that answer 0 for bytes outside the view, so a short header reads as zero
// fields, which the later side and depth checks refuse.
std::uint32_t u32(QByteArrayView b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

int u16(QByteArrayView b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return p[0] | p[1] << 8;
}

// A channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int width = 0;

    // shift is the mask's trailing zero bits and width its set bits: mask 0x7C00 gives shift 10,
    // width 5.
    explicit Channel(std::uint32_t m) : mask(m)
    {
        if (m == 0)
            return;
        shift = std::countr_zero(m);
        width = std::popcount(m);
    }
    int value(std::uint32_t pixel) const
    {
        if (width == 0)
            return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        // Wider channels keep their top 8 bits (a 10-bit value is shifted right by 2). Narrower
        // ones are scaled with rounding: 5-bit 31 gives (31·255+15)/31 = 255, and 16 gives 132.
        if (width >= 8)
            return int(v >> (width - 8));
        const std::uint32_t largest = (1u << width) - 1;
        return int((v * 255 + largest / 2) / largest);
    }
};

bool indexed(int bits) { return bits <= 8; }

// The rows of a run-length-encoded bitmap, bottom up; false when the data
// ends before the bitmap does. Runs and moves past the end of a row put
// nothing there (writers encode the padding of a row's bytes too), and
// more codes than a bitmap of its size could take (each puts a pixel of the
// padded row, moves or ends a row) are no bitmap: the work is bounded by the
// picture, never by what its codes declare.
bool expandRuns(QByteArrayView data, const BmpDecoder::Header& h, QImage& image)
{
    const bool four = h.compression == 2;
    const auto* d = reinterpret_cast<const unsigned char*>(data.data());
    const qsizetype n = data.size();
    const int width = h.width;
    int x = 0; // never past the row's end
    int row = 0; // counted from the bottom
    // The code budget is width+8 codes a row for pixels and padding, two a row for line ends and
    // moves, and one for the end of the bitmap. A picture 10 wide and 2 high allows 18·2+4+1 = 41
    // codes.
    qint64 codesLeft = (qint64(width) + 8) * h.height + 2 * qint64(h.height) + 1;
    // `count` pixels from x on, as far as the row's end.
    const auto put = [&](int count, auto index) {
        // The count is clipped to the row: with x already at the width, nothing is written.
        // Indices past the table become 0.
        const int end = std::min(width, x + count);
        if (x >= end)
            return;
        // row counts from the bottom, and run-length bitmaps are never top-down, so the picture's
        // line is height-1-row.
        uchar* line = image.scanLine(h.height - 1 - row);
        for (int i = 0; x < end; ++i, ++x) {
            const int value = index(i);
            line[x] = uchar(value < h.colours ? value : 0);
        }
    };
    qsizetype at = 0;
    while (row < h.height) {
        if (at + 2 > n)
            // Out of data: whole only when the last row was filled.
            return row == h.height - 1 && x >= width;
        if (--codesLeft < 0)
            return false;
        const int count = d[at];
        const int value = d[at + 1];
        at += 2;
        if (count > 0) {
            // A 4-bit run alternates the byte's high and low nibbles: count 5 with value 0x12 puts
            // 1, 2, 1, 2, 1.
            put(count, [&](int i) { return four ? ((i % 2 == 0) ? value >> 4 : value & 0x0f) : value; });
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // move right and up
            if (at + 2 > n)
                return false;
            x = std::min(width, x + d[at]);
            // A move up past the last row ends the loop, which answers true with the rest left at
            // index 0.
            row += d[at + 1];
            at += 2;
        } else { // that many pixels as they are, padded to a word
            // Literal 4-bit pixels take half a byte each: 5 pixels take 3 bytes, rounded to 4 by
            // the word padding below.
            const qsizetype bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > n)
                return false;
            const unsigned char* literal = d + at;
            put(value, [&](int i) {
                return four ? ((i % 2 == 0) ? literal[i / 2] >> 4 : literal[i / 2] & 0x0f) : int(literal[i]);
            });
            at += (bytes + 1) & ~qsizetype(1);
        }
    }
    return true;
}

} // namespace

// The 12-byte OS/2 core header has 16-bit sides, no compression field and 3-byte colour table
// entries.
Result BmpDecoder::infoHeader(QByteArrayView info, Header& h)
{
    h = Header();
    h.headerSize = int(u32(info, 0));
    if (h.headerSize == 12) {
        h.width = u16(info, 4);
        h.height = u16(info, 6);
        h.bits = u16(info, 10);
        h.tableEntry = 3;
    } else if (h.headerSize >= 16 && h.headerSize <= 124) {
        // At least the header's own size, or 40 bytes for longer headers, must be present before
        // fields are read from it.
        if (info.size() < qsizetype(std::min(h.headerSize, 40)))
            return Result::Damaged;
        h.width = std::int32_t(u32(info, 4));
        const std::int32_t height = std::int32_t(u32(info, 8));
        // INT32_MIN has no positive counterpart, so it cannot give a top-down height.
        if (height == INT32_MIN)
            return Result::Damaged;
        h.topDown = height < 0;
        h.height = height < 0 ? -height : height;
        h.bits = u16(info, 14);
        h.compression = h.headerSize >= 20 ? int(u32(info, 16)) : 0;
        // The declared colour count is capped at 65536, which bounds the table size computed from
        // it.
        h.colours = h.headerSize >= 36 ? int(std::min<std::uint32_t>(u32(info, 32), 1u << 16)) : 0;
        // OS/2's second header numbers Huffman and 24-bit runs 3 and 4.
        const bool os2 = h.headerSize != 40 && h.headerSize < 52;
        if (os2 && (h.compression == 3 || h.compression == 4))
            return Result::Unsupported;
    } else {
        return Result::Damaged;
    }
    if (h.width <= 0 || h.height <= 0)
        return Result::Damaged;
    if (!pictureSideAllowed(h.width) || !pictureSideAllowed(h.height))
        return Result::TooLarge;
    switch (h.bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    case 0:
    case 2: return Result::Unsupported; // an embedded JPEG or PNG, or Windows CE's four colours
    default: return Result::Damaged;
    }
    switch (h.compression) {
    case 0: break;
    case 1:
    case 2:
        // Run-length 8 needs 8 bits and run-length 4 needs 4 bits; neither may be stored top-down.
        if (h.bits != (h.compression == 1 ? 8 : 4) || h.topDown)
            return Result::Damaged;
        break;
    case 3:
    case 6:
        if (h.bits != 16 && h.bits != 32)
            return Result::Damaged;
        break;
    case 4:
    // In the BMP format, compressions 4 and 5 carry a JPEG or PNG picture inside.
    case 5: return Result::Unsupported;
    default: return Result::Damaged;
    }
    qsizetype after = h.headerSize;
    if (h.compression == 3 || h.compression == 6) {
        const int masks = h.compression == 3 ? 3 : 4;
        // The masks follow a 40-byte header and are part of a longer one.
        const qsizetype at = 40;
        // After a 40-byte header the masks sit outside it, so table and pixels start after them:
        // 40+12 with three masks. Longer headers hold the masks inside.
        if (h.headerSize == 40)
            after += 4 * masks;
        if (info.size() < at + 4 * masks)
            return Result::Damaged;
        for (int i = 0; i < masks; ++i)
            h.masks[i] = u32(info, at + 4 * i);
        // Headers of 56 bytes and more carry an alpha mask even for compression 3.
        if (h.headerSize >= 56)
            h.masks[3] = u32(info, at + 12);
    } else if (h.bits == 16) {
        // Without bit fields, 16 bits means 5-5-5 and 32 bits means 8-8-8, with no alpha.
        h.masks[0] = 0x7C00;
        h.masks[1] = 0x03E0;
        h.masks[2] = 0x001F;
    } else if (h.bits == 32) {
        h.masks[0] = 0xFF0000;
        h.masks[1] = 0xFF00;
        h.masks[2] = 0xFF;
    }
    if (indexed(h.bits)) {
        // A colour count of 0, or more than the depth can index, becomes the full table: 16
        // entries at 4 bits.
        if (h.colours == 0 || h.colours > (1 << h.bits))
            h.colours = 1 << h.bits;
    } else if (h.headerSize == 12) {
        h.colours = 0;
    }
    h.tableAt = after;
    // By default the pixels follow the table: a 40-byte header with 256 entries puts them at
    // 40+4·256 = 1064.
    h.pixelsAt = after + qsizetype(h.tableEntry) * h.colours;
    return Result::Ok;
}

Result BmpDecoder::fileHeader(QByteArrayView head, qint64 fileSize, Header& h)
{
    // 18 bytes hold the file header and the header-size field.
    if (head.size() < 18 || head[0] != 'B' || head[1] != 'M')
        return Result::Damaged;
    const Result result = infoHeader(head.sliced(14), h);
    if (result != Result::Ok)
        return result;
    const qint64 info = fileSize - 14;
    // Only an indexed picture's table is checked against the file's end here.
    if (h.pixelsAt > info && indexed(h.bits))
        return Result::Damaged; // the colour table is cut
    // The file header says where the pixels are; a writer that left it 0
    // means right after the colour table.
    const qint64 offset = qint64(u32(head, 10)) - 14;
    if (offset >= qint64(h.headerSize) && offset <= info)
        h.pixelsAt = qsizetype(offset);
    else if (offset != -14)
        return Result::Damaged;
    // Rows are padded to 4 bytes: 3 pixels at 24 bits give (72+31)/32·4 = 12.
    const qint64 stride = (qint64(h.width) * h.bits + 31) / 32 * 4;
    if (h.compression == 1 || h.compression == 2)
        return info - h.pixelsAt >= 2 ? Result::Ok : Result::Damaged;
    return info - h.pixelsAt >= stride * h.height ? Result::Ok : Result::Damaged;
}

Result BmpDecoder::packedHeader(QByteArrayView dib, Header& h)
{
    const Result result = infoHeader(dib, h);
    if (result != Result::Ok)
        return result;
    // Same size check as fileHeader, measured against the whole block because a packed bitmap has
    // no file header.
    const qint64 stride = (qint64(h.width) * h.bits + 31) / 32 * 4;
    if (h.compression == 1 || h.compression == 2)
        return dib.size() - h.pixelsAt >= 2 ? Result::Ok : Result::Damaged;
    return dib.size() - h.pixelsAt >= stride * h.height ? Result::Ok : Result::Damaged;
}

Result BmpDecoder::decodeFile(QByteArrayView file, QImage& image)
{
    Header h;
    const Result result = fileHeader(file, file.size(), h);
    if (result != Result::Ok)
        return result;
    return decode(file.sliced(14), h, image);
}

Result BmpDecoder::decodePacked(QByteArrayView dib, QImage& image)
{
    Header h;
    const Result result = packedHeader(dib, h);
    if (result != Result::Ok)
        return result;
    return decode(dib, h, image);
}

Result BmpDecoder::decode(QByteArrayView info, const Header& h, QImage& image)
{
    // Table and pixel start are checked again against this view, since decode trusts no caller's
    // header.
    if (h.tableAt + qsizetype(h.tableEntry) * (indexed(h.bits) ? h.colours : 0) > info.size()
        || h.pixelsAt > info.size())
        return Result::Damaged;
    const auto* bytes = reinterpret_cast<const unsigned char*>(info.data());
    if (indexed(h.bits)) {
        QList<QRgb> table;
        table.reserve(h.colours);
        for (int i = 0; i < h.colours; ++i) {
            const unsigned char* e = bytes + h.tableAt + qsizetype(h.tableEntry) * i;
            table << qRgb(e[2], e[1], e[0]);
        }
        image = QImage(h.width, h.height, QImage::Format_Indexed8);
        if (image.isNull())
            return Result::Damaged;
        image.setColorTable(table);
        // Filling with 0 keeps index 0 wherever runs and moves write nothing.
        image.fill(0);
    } else if (image.format() != QImage::Format_RGB32 || image.size() != QSize(h.width, h.height)
               || !image.isDetached()) {
        image = newTrueColourPicture(h.width, h.height);
        if (image.isNull())
            return Result::Damaged;
    }
    const QByteArrayView data = info.sliced(h.pixelsAt);
    if (h.compression == 1 || h.compression == 2) {
        if (!expandRuns(data, h, image)) {
            // A failed expansion drops the partly written picture.
            image = QImage();
            return Result::Damaged;
        }
        return Result::Ok;
    }
    const qsizetype stride = (qsizetype(h.width) * h.bits + 31) / 32 * 4;
    if (data.size() < stride * h.height) {
        image = QImage();
        return Result::Damaged;
    }
    const auto* pixels = reinterpret_cast<const unsigned char*>(data.data());
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
    // Standard 8-8-8 masks let 32-bit rows be copied byte by byte, as blue, green, red.
    const bool plain32 = h.bits == 32 && h.masks[0] == 0xFF0000 && h.masks[1] == 0xFF00 && h.masks[2] == 0xFF;
    // A 16 or 32-bit bitmap whose header gives an alpha mask keeps its
    // alpha, but all of it 0, which programs that have none write.
    const bool withAlpha = (h.bits == 16 || h.bits == 32) && h.masks[3] != 0;
    bool anyAlpha = false;
    for (int row = 0; row < h.height; ++row) {
        const unsigned char* src = pixels + stride * row;
        // Rows are stored bottom up unless the header's height was negative.
        uchar* dst = image.scanLine(h.topDown ? row : h.height - 1 - row);
        switch (h.bits) {
        case 1:
        case 4:
        case 8: {
            const int perByte = 8 / h.bits;
            const int mask = (1 << h.bits) - 1;
            for (int x = 0; x < h.width; ++x) {
                // The leftmost pixel sits in the most significant bits: at 4 bits, pixel 1 takes
                // shift 8-4·2 = 0.
                const int shift = 8 - h.bits * (x % perByte + 1);
                const int index = (src[x / perByte] >> shift) & mask;
                dst[x] = uchar(index < h.colours ? index : 0);
            }
            break;
        }
        case 16: {
            auto* line = reinterpret_cast<QRgb*>(dst);
            for (int x = 0; x < h.width; ++x) {
                // 16-bit pixels are little-endian.
                const std::uint32_t v = std::uint32_t(src[2 * x] | src[2 * x + 1] << 8);
                const int a = withAlpha ? alpha.value(v) : 255;
                anyAlpha = anyAlpha || (withAlpha && a != 0);
                line[x] = qRgba(red.value(v), green.value(v), blue.value(v), a);
            }
            break;
        }
        case 24: {
            auto* line = reinterpret_cast<QRgb*>(dst);
            for (int x = 0; x < h.width; ++x)
                line[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
            break;
        }
        default: {
            auto* line = reinterpret_cast<QRgb*>(dst);
            if (withAlpha) {
                for (int x = 0; x < h.width; ++x) {
                    std::uint32_t v;
                    std::memcpy(&v, src + 4 * x, 4);
                    v = qFromLittleEndian(v);
                    const int a = alpha.value(v);
                    anyAlpha = anyAlpha || a != 0;
                    line[x] = qRgba(red.value(v), green.value(v), blue.value(v), a);
                }
                break;
            }
            if (plain32) {
                for (int x = 0; x < h.width; ++x)
                    line[x] = qRgb(src[4 * x + 2], src[4 * x + 1], src[4 * x]);
                break;
            }
            for (int x = 0; x < h.width; ++x) {
                std::uint32_t v;
                std::memcpy(&v, src + 4 * x, 4);
                v = qFromLittleEndian(v);
                line[x] = qRgb(red.value(v), green.value(v), blue.value(v));
            }
        }
        }
    }
    // When some alpha is non-zero, the picture is read as ARGB32. When all of it is 0, every pixel
    // is made opaque so the picture stays plain RGB32.
    if (withAlpha) {
        if (anyAlpha) {
            image.reinterpretAsFormat(QImage::Format_ARGB32);
        } else {
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    line[x] |= 0xFF000000u;
            }
        }
    }
    return Result::Ok;
}

} // namespace kv::imaging
