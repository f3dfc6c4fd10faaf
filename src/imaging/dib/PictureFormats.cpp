/*
 * Holds the table of picture formats and looks rows up in it by name, by extension or by reader
 * kind. Each lookup walks the rows in order and returns the first match, so a later row never wins
 * for a name, extension or kind that an earlier row already has. Names and extensions compare
 * without regard to case through a Latin-1 comparison. A miss gives null, except in
 * pictureFormatOf.
 */
#include "imaging/dib/PictureFormats.h"

namespace kv::imaging {

namespace {

// A new format is a row here, its sniffing and reader in the imaging
// library, and its tests (src/imaging/README.md).
const PictureFormat kFormats[] = {
    {"BMP", ReaderKind::Bmp, "rdbmpfiledib", {"bmp"}, "Imagens BMP", false, true},
    {"PNG", ReaderKind::Png, "rdpngfiledib", {"png"}, "Imagens PNG", false, true},
    {"JPEG", ReaderKind::Jpeg, "rdjpgfiledib", {"jpg", "jpeg"}, "Imagens JPEG", false, true},
    {"GIF", ReaderKind::Gif, "rdgiffiledib", {"gif"}, "Imagens GIF", false, true},
    {"TIF", ReaderKind::Tif, "readtiffiledib", {"tif", "tiff"}, "Imagens TIFF", false, true},
    {"TGA", ReaderKind::Tga, "readtgafiledib", {"tga"}, "Imagens TGA", false, false},
    {"PCX", ReaderKind::Pcx, "rdpcxfiledib", {"pcx"}, "Imagens PCX", true, true},
    {"PCD", ReaderKind::Pcd, "readpcdfiledib", {"pcd"}, "Imagens Photo CD", true, false},
    {"ICO", std::nullopt, nullptr, {"ico"}, "Ícones", false, true},
    {"WMF", ReaderKind::Wmf, "rdwmffiledib", {"wmf"}, "Metaficheiros WMF", true, true},
    {"EPS", ReaderKind::Eps, "readepsfiledib", {"eps", "ps"}, "PostScript e EPS", true, true},
    {"DXF", ReaderKind::Dxf, "readdxftoddb", {"dxf"}, "Desenhos DXF", true, false},
};

} // namespace

std::span<const PictureFormat> pictureFormats() { return kFormats; }

const PictureFormat* pictureFormatNamed(QStringView name)
{
    for (const PictureFormat& format : kFormats)
        if (name.compare(QLatin1String(format.name), Qt::CaseInsensitive) == 0)
            return &format;
    return nullptr;
}

const PictureFormat* pictureFormatOfExtension(QStringView extension)
{
    // Both loops stop at the first hit: "jpeg" matches the JPEG row's second extension, and "PS"
    // matches the EPS row.
    for (const PictureFormat& format : kFormats)
        for (const char* known : format.extensions)
            if (extension.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
                return &format;
    return nullptr;
}

const PictureFormat& pictureFormatOf(ReaderKind kind)
{
    for (const PictureFormat& format : kFormats)
        if (format.kind == kind)
            return format;
    // A kind without a row gets the first (BMP) row rather than a null, so callers can always take
    // a reference.
    return kFormats[0];
}

} // namespace kv::imaging
