#pragma once

#include "imaging/libs/crde/PictureLimits.h"

#include <QImage>
#include <QString>

namespace kv::imaging::crde {

// What a picture file holds, judged by its content.
struct PictureFileInfo {
    QString format; // "BMP", "PNG", "GIF", "JPEG", "TIF", "TGA", "PCX", "EPS", "PCD", "DXF", "WMF", "ICO"
    QString compression;
    int width = 0;
    int height = 0;
    int bits = 0;
    int pageCount = 1;
    int compressionCode = 0; // TIFF tag 259 of the page
    bool readable = false; // a reader exists on this system
    bool corrupt = false; // the content claims a format but its header is unusable
    ForeignResult problem = ForeignResult::Ok; // why the file or a foreign decoder's header was refused
    int paletteColours = 0; // colours of the picture's palette; 0 for true colour
};

// Whether a foreign decoder (ImageMagick, Ghostscript, dxflib) reads the format.
bool isForeignFormat(const QString& format);

// Reads the header of the file; a format nobody knows gives an empty format.
// Without `foreignDetails` a foreign format is only named: its decoder checks
// the file again as it reads, and a reader need not pay for both.
PictureFileInfo inspectPicture(const QString& path, int page = 0, bool foreignDetails = true);

// Reads one page of the file, of the format inspectPicture found (page 0
// and 1 are both the first page) into `image`; false, and `image` null,
// when it cannot be read. A picture `image` already holds of the size and
// format the page decodes to lends it its memory: what the reader leaves
// unwritten keeps what was there. With `fit`, a reader that can read the
// picture scaled reads it no larger than that, its proportions kept.
bool readPicture(const QString& path, const QString& format, int page, QImage& image, QSize fit = {});

// Reads a picture of a foreign format; page is the Photo CD resolution
// (0: base/16, 1: base/4, 2: base).
ForeignResult readForeignPicture(const QString& path, const QString& format, int page, QImage& out);

} // namespace kv::imaging::crde
