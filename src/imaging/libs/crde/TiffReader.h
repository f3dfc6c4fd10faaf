#pragma once

#include "imaging/libs/crde/PictureLimits.h"

#include <QImage>
#include <QString>

namespace kv::imaging::crde {

// TIFF pages read by libtiff, the format's own library, as it draws them:
// every kind its picture interface knows (bilevel, grey, palette, RGB, CMYK,
// YCbCr, 16-bit samples, alpha, the classic files and BigTIFF), the page
// turned as its orientation says; and grey pages of floating-point samples,
// which that interface does not take, 0 black and 1 white.

// A page as it is shown.
struct TiffPage {
    int pageCount = 0;
    int width = 0; // turned as its orientation says
    int height = 0;
    int bits = 0; // bits per sample times samples
    int compression = 1; // tag 259
};

// The file's page count and, when there is one, its page `index` (from 0);
// false when libtiff cannot read the file's directories.
bool tiffPage(const QString& path, int index, TiffPage& page);

// Reads page `index` (from 0) into `image`, whose memory it takes when it
// holds a picture of the page's size and format; Corrupt when libtiff
// cannot draw it, TooLarge past the picture limits, before anything is read.
ForeignResult readTiffPage(const QString& path, int index, QImage& image);

} // namespace kv::imaging::crde
