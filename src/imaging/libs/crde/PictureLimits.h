#pragma once

#include <QtGlobal>

namespace kv::imaging::crde {

// The largest picture a reader decodes. A file that declares more is refused
// before any pixel memory is taken: a damaged or hostile header must not make
// the program ask for gigabytes.
constexpr int kMaxPictureSide = 20000;
constexpr qint64 kMaxPicturePixels = 40'000'000; // an A3 page at 600 dpi fits
// The largest picture file any reader opens, before it reads: an
// uncompressed picture at the pixel limit, 32 bits a pixel, is 160 MB.
constexpr qint64 kMaxPictureFileBytes = 256 * 1024 * 1024;
// The largest file read whole into memory for a foreign decoder.
constexpr qint64 kMaxForeignFileBytes = 64 * 1024 * 1024;
// The longest a PostScript picture may take to render.
constexpr int kPostScriptTimeoutMs = 10'000;

inline bool pictureSizeAllowed(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide
           && width * height <= kMaxPicturePixels;
}

// How a foreign decoder ended; the entry points turn it into their codes.
// NoDrawing: a drawing file read whole that holds nothing to draw.
enum class ForeignResult { Ok, Corrupt, TooLarge, TimedOut, OutOfMemory, NoDrawing };

} // namespace kv::imaging::crde
