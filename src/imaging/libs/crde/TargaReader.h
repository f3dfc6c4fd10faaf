#pragma once

#include "imaging/libs/crde/PictureLimits.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace kv::imaging::crde {

// Targa pictures: colour-mapped, true-colour and grey (types 1, 2 and 3),
// run-length encoded or not (9, 10 and 11), of 8, 15, 16, 24 and 32 bits,
// with their rows from the bottom or from the top, an identification field
// or none, a footer or none. A Targa file carries no signature: its header
// is checked field by field, and a picture whose pixels are not all in the
// file is damaged, never shown with the missing part made up.
class TargaReader {
public:
    struct Header {
        int idLength = 0;
        int mapType = 0;
        int imageType = 0;
        int mapFirst = 0;
        int mapLength = 0;
        int mapEntryBits = 0;
        int width = 0;
        int height = 0;
        int bits = 0;
        int descriptor = 0;

        bool runLength() const { return imageType >= 9; }
        bool mapped() const { return imageType == 1 || imageType == 9; }
        bool grey() const { return imageType == 3 || imageType == 11; }
        qsizetype pixelsAt() const;
    };

    // The header at the start of `head`; false when the bytes cannot be a
    // Targa picture's header. Strict, for a file its name does not call
    // Targa, the attribute bits must fit the pixel's own and the file hold
    // the pixels the header promises (a named one short of them is a
    // damaged Targa file).
    static bool header(QByteArrayView head, qint64 fileSize, Header& header, bool strict = false);
    // Whether the file's name says Targa (".tga", in any letter case).
    static bool namedTarga(const QString& path);

    // Decodes the file: a colour-mapped or grey picture of 8 bits into
    // Format_Indexed8, the others into Format_RGB32.
    static ForeignResult read(const QString& path, QImage& out);
    static ForeignResult decode(QByteArrayView file, QImage& out);
};

} // namespace kv::imaging::crde
