#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>

namespace kv::imaging {

// The kind of reader an extension or a reported format asks for.
enum class ReaderKind { Bmp, Png, Gif, Tif, Tga, Pcx, Eps, Pcd, Dxf, Jpeg, Wmf };

// One picture format the control shows: the one place its names live, which
// the file dialog's filters, the control's choice of reader by extension,
// the binding's entry point and the imaging library's split between its own
// readers and the foreign decoders are read from.
struct PictureFormat {
    const char* name; // as the library's file information gives it ("BMP", "EPS", ...)
    std::optional<ReaderKind> kind; // none: read by the control itself (icons)
    const char* entry; // the imaging library's reader of it; null for none
    std::initializer_list<const char*> extensions; // lower case, the first the usual one
    const char* filter; // the file dialog's name of it, in Portuguese
    bool foreign; // decoded by a library made for it (ImageMagick, Ghostscript, dxflib)
    // Its files open with bytes that tell them: a file named so that is no
    // picture of any format is not one of it; one of a format without (its
    // header only fields to check, or its mark far into the file) is a
    // picture of it whose header is damaged.
    bool signature;
};

std::span<const PictureFormat> pictureFormats();
// The format of that name, or of that extension (without its dot, any
// case); null for none.
const PictureFormat* pictureFormatNamed(QStringView name);
const PictureFormat* pictureFormatOfExtension(QStringView extension);
// The format of a reader kind; its first row when two share one.
const PictureFormat& pictureFormatOf(ReaderKind kind);

} // namespace kv::imaging
