#pragma once

#include "imaging/dib/DibBlock.h"

#include <QByteArray>
#include <QImage>
#include <cstddef>

namespace kv::imaging {

// Bits per pixel a picture keeps when no depth is asked for: 1 for two-colour
// pictures, 4 or 8 for palette pictures, 24 otherwise.
int naturalBits(const QImage& image);

// The picture at a depth of 1, 4, 8 or 24 bits (0 keeps its natural depth);
// dithered when asked. 1 bit gives Format_Mono, 4 and 8 give Format_Indexed8
// with at most 16 or 256 colours, 24 gives Format_RGB32.
QImage imageAtDepth(const QImage& image, int bits, bool dither);

// Packs a picture into a new block at the given depth (0: natural depth).
// Throws ErrorInvalid "Input image is empty" for a null picture and
// "Can't allocate memory" when the block cannot be had.
DibHandle dibFromImage(const QImage& image, int bits, bool dither);

// Unpacks a packed bitmap; a null picture when the bytes are not one. RLE
// bitmaps are read as the BMP file they form behind a file header. A true
// colour page of tens of megabytes gets memory offered to the system's large
// pages (fewer page faults as its rows are first written).
QImage imageFromDib(const unsigned char* dib, std::size_t size);
QImage imageFromDib(DibHandle block);
// The same; a 16, 24 or 32-bit bitmap is unpacked into reuse's own pixels
// when it is an RGB32 picture of the same size that nothing else shares (a
// picture about to be replaced by this one), which spares allocating and
// touching another picture's worth of memory. Anything else is left alone.
QImage imageFromDib(DibHandle block, QImage* reuse);

// A new RGB32 picture whose pixels are not yet written. One of tens of
// megabytes gets memory aligned for the system's large pages and offered to
// them; a smaller one is an ordinary picture.
QImage newTrueColourPicture(int width, int height);

// The BMP file of a packed bitmap: a 14-byte file header, then the bitmap.
QByteArray bmpFileBytes(const unsigned char* dib, std::size_t size);

} // namespace kv::imaging
