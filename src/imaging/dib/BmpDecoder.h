#pragma once

#include <QByteArrayView>
#include <QImage>
#include <cstddef>
#include <cstdint>

namespace kv::imaging {

// Bitmaps as other programs write them: the OS/2 and Windows headers (12,
// 16 to 64, 40, 52, 56, 108 and 124 bytes), rows bottom up or top down, 1,
// 4, 8, 16, 24 and 32 bits, run-length encoded (4 and 8 bits) and bit
// fields (16 and 32 bits). A bitmap whose pixels are not all in the file is
// damaged, never shown with the missing rows made up. Sides past the
// readers' limit are too large, refused before anything is computed from
// them.
class BmpDecoder {
public:
    enum class Result { Ok, Damaged, Unsupported, TooLarge };

    struct Header {
        int headerSize = 0;
        int width = 0;
        int height = 0; // always positive; topDown gives the rows' order
        bool topDown = false;
        int bits = 0;
        int compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 and 6 bit fields
        int colours = 0; // entries of the colour table
        std::uint32_t masks[4] = {}; // red, green, blue, alpha of 16 and 32 bits
        qsizetype tableAt = 0; // from the start of the bitmap's header
        int tableEntry = 4; // bytes of a colour table entry
        qsizetype pixelsAt = 0; // from the start of the bitmap's header
    };

    // The headers of a BMP file (its 14-byte file header first); the file
    // size says whether the pixels the headers promise are there.
    static Result fileHeader(QByteArrayView head, qint64 fileSize, Header& header);
    // The headers of a packed bitmap (a bitmap's header, colour table and
    // pixels in one block).
    static Result packedHeader(QByteArrayView dib, Header& header);

    // Decodes a BMP file's bytes or a packed bitmap: 1, 4 and 8 bits into
    // Format_Indexed8 with the file's colours, 32 bits whose header gives
    // an alpha mask into Format_ARGB32 (unless all their alpha is 0), the
    // others into Format_RGB32. A true-colour `image` of the picture's size that
    // nothing else shares lends its memory; otherwise a new picture is made.
    static Result decodeFile(QByteArrayView file, QImage& image);
    static Result decodePacked(QByteArrayView dib, QImage& image);

private:
    static Result infoHeader(QByteArrayView info, Header& header);
    static Result decode(QByteArrayView info, const Header& header, QImage& image);
};

} // namespace kv::imaging
