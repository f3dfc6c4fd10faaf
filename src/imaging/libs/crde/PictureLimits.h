#pragma once

#include "imaging/dib/PictureSize.h"

#include <QtGlobal>

namespace kv::imaging::crde {

// The picture limits every reader keeps (the BMP decoder below the library
// keeps them too).
using kv::imaging::kMaxPicturePixels;
using kv::imaging::kMaxPictureSide;
using kv::imaging::pictureSizeAllowed;
// The largest picture file any reader opens, before it reads: an
// uncompressed picture at the pixel limit, 32 bits a pixel, is 160 MB.
constexpr qint64 kMaxPictureFileBytes = 256 * 1024 * 1024;
// The largest file read whole into memory for a foreign decoder.
constexpr qint64 kMaxForeignFileBytes = 64 * 1024 * 1024;
// The longest a PostScript picture may take to render.
constexpr int kPostScriptTimeoutMs = 10'000;

// How a foreign decoder ended; the entry points turn it into their codes.
// NoDrawing: a drawing file read whole that holds nothing to draw.
enum class ForeignResult { Ok, Corrupt, TooLarge, TimedOut, OutOfMemory, NoDrawing };

} // namespace kv::imaging::crde
