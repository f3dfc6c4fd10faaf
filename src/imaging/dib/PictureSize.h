#pragma once

#include <QtGlobal>

namespace kv::imaging {

// The largest picture a reader decodes. A file that declares more is refused
// before any pixel memory is taken, and before its sides go into any size
// arithmetic: a damaged or hostile header must not make the program ask for
// gigabytes, nor overflow what it computes from them.
constexpr int kMaxPictureSide = 20000;
constexpr qint64 kMaxPicturePixels = 40'000'000; // an A4 page at 600 dpi fits

inline bool pictureSideAllowed(qint64 side) { return side > 0 && side <= kMaxPictureSide; }

inline bool pictureSizeAllowed(qint64 width, qint64 height)
{
    return pictureSideAllowed(width) && pictureSideAllowed(height) && width * height <= kMaxPicturePixels;
}

} // namespace kv::imaging
