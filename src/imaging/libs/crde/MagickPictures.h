#pragma once

#include "imaging/libs/crde/PictureLimits.h"

#include <QImage>
#include <QString>

namespace kv::imaging::crde {

// PCX and Photo CD pictures decoded by ImageMagick. The
// coder is named by the caller (from the file's content), so ImageMagick
// never guesses one of its other coders from the bytes.
struct MagickInfo {
    int width = 0;
    int height = 0;
    int bits = 0; // 1, 4 or 8 for a palette picture, else 24
    int paletteColours = 0; // 0 for a true-colour picture
};

// The picture's size and depth from its header (ImageMagick's ping).
ForeignResult inspectMagickPicture(const QString& path, const char* coder, MagickInfo& info);

// Decodes the picture; Photo CD pictures at the resolution asked (1: base/16,
// 2: base/4, 3: base).
ForeignResult readMagickPicture(const QString& path, const char* coder, int photoCdScene, QImage& out);

} // namespace kv::imaging::crde
