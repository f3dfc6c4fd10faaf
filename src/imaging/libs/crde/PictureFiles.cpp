#include "imaging/libs/crde/PictureFiles.h"

#include "imaging/libs/crde/DxfDrawing.h"
#include "imaging/libs/crde/DxfGroups.h"
#include "imaging/libs/crde/MagickPictures.h"
#include "imaging/libs/crde/PostScriptPictures.h"
#include "imaging/libs/crde/TargaReader.h"
#include "imaging/libs/crde/TiffReader.h"
#include "imaging/libs/crde/WmfPicture.h"
#include "imaging/dib/BmpDecoder.h"
#include "imaging/dib/PictureFormats.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace kv::imaging::crde {
namespace {

QString tiffCompressionText(int code)
{
    switch (quint16(code)) {
    case 1: return QStringLiteral("NONE");
    case 2: return QStringLiteral("CCITT3");
    case 3: return QStringLiteral("FAXCCITT3");
    case 4: return QStringLiteral("FAXCCITT4");
    case 5: return QStringLiteral("LZW");
    case 7: return QStringLiteral("JPEG");
    case 8:
    case 32946: return QStringLiteral("DEFLATE");
    case 32773: return QStringLiteral("PACKBITS");
    default: return QStringLiteral("UNKNOWN");
    }
}

// A TIFF file opens with its byte order and 42, or 43 for BigTIFF.
bool isTiff(const QByteArray& head)
{
    return head.startsWith(QByteArrayView("II*\0", 4)) || head.startsWith(QByteArrayView("MM\0*", 4))
           || head.startsWith(QByteArrayView("II+\0", 4)) || head.startsWith(QByteArrayView("MM\0+", 4));
}

// A Photo CD image pack says so at its sector 1, whatever the file is called.
bool isPhotoCd(QFile& file) { return file.size() >= 2048 + 7 && file.seek(2048) && file.read(7) == "PCD_IPI"; }

// A DXF file in text form opens with group code 0 and "SECTION", perhaps
// after comments (group code 999) and blank space; one in binary form with
// its sentinel.
bool isDxf(const QByteArray& head)
{
    if (DxfGroups::isBinary(head))
        return true;
    QList<QByteArray> lines = head.split('\n');
    qsizetype i = 0;
    while (i + 1 < lines.size() && lines[i].trimmed() == "999")
        i += 2;
    return i + 1 < lines.size() && lines[i].trimmed() == "0" && lines[i + 1].trimmed() == "SECTION";
}

// Whether a GIF file holds its first picture whole: its blocks walked to
// the end of that picture's data (Qt's reader shows a cut one as far as it
// goes, the rest left blank).
bool gifFirstPictureWhole(const uchar* bytes, qint64 size)
{
    const auto table = [](uchar packed) { return (packed & 0x80) ? qint64(3) << ((packed & 7) + 1) : 0; };
    // Data sub-blocks up to their empty one; false when the file ends first.
    const auto subBlocks = [&](qint64& at) {
        while (at < size) {
            const int length = bytes[at++];
            if (length == 0)
                return true;
            at += length;
        }
        return false;
    };
    if (size < 13)
        return false;
    qint64 at = 13 + table(bytes[10]);
    while (at < size) {
        const uchar block = bytes[at++];
        if (block == 0x21) { // an extension: its label, then its data
            ++at;
            if (!subBlocks(at))
                return false;
        } else if (block == 0x2C) { // the picture: its descriptor, colours, code size and data
            if (at + 9 > size)
                return false;
            at += 9 + table(bytes[at + 8]) + 1;
            return subBlocks(at);
        } else {
            return false; // the end, or no block of a GIF file, before any picture
        }
    }
    return false;
}

// Whether a JPEG file holds its picture whole: its segments walked, and the
// coded data scanned, up to the end-of-picture marker (Qt's reader shows a
// cut one as far as it goes, the rest grey).
bool jpegWhole(const uchar* bytes, qint64 size)
{
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    qint64 at = 2;
    while (at < size) {
        if (bytes[at] != 0xFF)
            return false;
        while (at < size && bytes[at] == 0xFF) // fill bytes
            ++at;
        if (at >= size)
            return false;
        const uchar marker = bytes[at++];
        if (marker == 0xD9)
            return true;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue;
        if (at + 2 > size)
            return false;
        at += qint64(bytes[at]) << 8 | bytes[at + 1];
        if (marker != 0xDA)
            continue;
        // The coded data of a scan: a 0xFF in it is followed by 0 or a
        // restart marker; anything else is the next marker.
        while (at + 1 < size) {
            const auto* next = static_cast<const uchar*>(std::memchr(bytes + at, 0xFF, std::size_t(size - at)));
            if (!next || next + 1 >= bytes + size)
                return false;
            at = next - bytes;
            const uchar after = bytes[at + 1];
            if (after == 0x00 || (after >= 0xD0 && after <= 0xD7)) {
                at += 2;
                continue;
            }
            break;
        }
    }
    return false;
}

// The file's bytes given to `use`, mapped where the system can (a scanned
// page is tens of megabytes), else read; false when it cannot be opened.
template <class Use>
bool withFileBytes(const QString& path, Use use)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (const uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr)
        return use(mapped, file.size());
    const QByteArray bytes = file.readAll();
    return use(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
}

// The ImageMagick coder of a format it decodes for the library, named from
// the file's content; none for any other, which ImageMagick is never given
// to guess at.
const char* magickCoder(const QString& format)
{
    return format == QLatin1String("PCX") ? "PCX" : format == QLatin1String("PCD") ? "PCD" : nullptr;
}

// The drawing last read, with the file's size and time: the control asks
// for a drawing's information and reads it straight after, and a large
// drawing is parsed once for both.
struct ReadDrawing {
    QString path;
    qint64 size = -1;
    QDateTime modified;
    ForeignResult result = ForeignResult::Corrupt;
    std::shared_ptr<const DxfDrawing> drawing;
};

ForeignResult readDrawing(const QString& path, std::shared_ptr<const DxfDrawing>& drawing)
{
    static std::mutex guard;
    static ReadDrawing last;
    const QFileInfo file(path);
    {
        std::lock_guard lock(guard);
        if (last.path == path && last.size == file.size() && last.modified == file.lastModified()) {
            drawing = last.drawing;
            return last.result;
        }
    }
    auto fresh = std::make_shared<DxfDrawing>();
    const ForeignResult result = fresh->read(path);
    drawing = fresh;
    std::lock_guard lock(guard);
    last = {path, file.size(), file.lastModified(), result, drawing};
    return result;
}

void inspectForeign(const QString& path, PictureFileInfo& info)
{
    if (info.format == QLatin1String("EPS")) {
        QRectF box;
        if (!postScriptArea(path, box)) {
            info.problem = ForeignResult::Corrupt;
        } else {
            info.width = int(qMin(std::ceil(box.width()), 1e9));
            info.height = int(qMin(std::ceil(box.height()), 1e9));
            info.bits = 24;
            info.compression = QStringLiteral("NONE");
            if (!pictureSizeAllowed(info.width, info.height))
                info.problem = ForeignResult::TooLarge;
        }
    } else if (info.format == QLatin1String("DXF")) {
        std::shared_ptr<const DxfDrawing> drawing;
        info.problem = readDrawing(path, drawing);
        info.width = drawing->pixelSize().width();
        info.height = drawing->pixelSize().height();
        info.bits = 24;
        info.compression = QStringLiteral("DXF");
    } else if (info.format == QLatin1String("WMF")) {
        WmfPicture metafile;
        info.problem = metafile.read(path);
        info.width = metafile.pixelSize().width();
        info.height = metafile.pixelSize().height();
        info.bits = 24;
        info.compression = info.format;
    } else if (const char* coder = magickCoder(info.format)) {
        MagickInfo magick;
        info.problem = inspectMagickPicture(path, coder, magick);
        info.width = magick.width;
        info.height = magick.height;
        info.bits = magick.bits;
        info.paletteColours = magick.paletteColours;
        info.compression = info.format == QLatin1String("PCX") ? QStringLiteral("RLE") : info.format;
    } else {
        info.problem = ForeignResult::Corrupt;
    }
    info.readable = info.problem == ForeignResult::Ok;
    info.corrupt = !info.readable;
}

} // namespace

bool isForeignFormat(const QString& format)
{
    const PictureFormat* known = format.isEmpty() ? nullptr : pictureFormatNamed(format);
    return known && known->foreign;
}

ForeignResult readForeignPicture(const QString& path, const QString& format, int page, QImage& out)
{
    if (format == QLatin1String("EPS"))
        return readPostScriptPicture(path, out);
    if (format == QLatin1String("DXF")) {
        std::shared_ptr<const DxfDrawing> drawing;
        const ForeignResult result = readDrawing(path, drawing);
        if (result != ForeignResult::Ok)
            return result;
        out = drawing->render();
        return out.isNull() ? ForeignResult::OutOfMemory : ForeignResult::Ok;
    }
    if (format == QLatin1String("WMF")) {
        WmfPicture metafile;
        if (const ForeignResult result = metafile.read(path); result != ForeignResult::Ok)
            return result;
        return metafile.render(out);
    }
    const char* coder = magickCoder(format);
    if (!coder)
        return ForeignResult::Corrupt;
    // The control's Photo CD modes (base/16, base/4, base) are ImageMagick's
    // scenes 1 to 3.
    const int scene = format == QLatin1String("PCD") ? qBound(0, page, 2) + 1 : 0;
    return readMagickPicture(path, coder, scene, out);
}

PictureFileInfo inspectPicture(const QString& path, int page, bool foreignDetails)
{
    PictureFileInfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    const QByteArray head = file.read(256);
    auto starts = [&](const char* magic) { return head.startsWith(magic); };
    const auto byte = [&](int i) { return i < head.size() ? static_cast<unsigned char>(head[i]) : 0; };

    TargaReader::Header targa;
    // A Targa file carries no signature: a file named so is taken for one
    // when its header is one, before its first bytes are taken for another
    // format's signature.
    if (TargaReader::namedTarga(path) && TargaReader::header(head, file.size(), targa)) {
        info.format = QStringLiteral("TGA");
    } else if (starts("BM")) {
        info.format = QStringLiteral("BMP");
    } else if (starts("\x89PNG")) {
        info.format = QStringLiteral("PNG");
        info.compression = QStringLiteral("DEFLATE");
        const int depth = byte(24);
        const int colourType = byte(25);
        const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
        info.bits = depth * channels;
    } else if (starts("GIF8")) {
        info.format = QStringLiteral("GIF");
        info.compression = QStringLiteral("LZW");
        info.bits = (byte(10) & 0x80) ? (byte(10) & 7) + 1 : 8;
    } else if (byte(0) == 0xFF && byte(1) == 0xD8) {
        info.format = QStringLiteral("JPEG");
        info.compression = QStringLiteral("JPEG");
    } else if (isTiff(head)) {
        info.format = QStringLiteral("TIF");
    } else if (byte(0) == 0x0A && byte(1) <= 5 && byte(2) <= 1) {
        info.format = QStringLiteral("PCX");
    } else if (isPostScript(path)) {
        info.format = QStringLiteral("EPS");
    } else if ((byte(0) == 0xD7 && byte(1) == 0xCD && byte(2) == 0xC6 && byte(3) == 0x9A)
               || ((byte(0) == 1 || byte(0) == 2) && byte(1) == 0 && byte(2) == 9 && byte(3) == 0)) {
        info.format = QStringLiteral("WMF");
    } else if (byte(0) == 0 && byte(1) == 0 && byte(2) == 1 && byte(3) == 0) {
        info.format = QStringLiteral("ICO");
    } else if (isPhotoCd(file)) {
        info.format = QStringLiteral("PCD");
    } else if (isDxf(head)) {
        info.format = QStringLiteral("DXF");
    } else if (TargaReader::header(head, file.size(), targa, true)) {
        // Nothing else it could be: its header decides, field by field.
        info.format = QStringLiteral("TGA");
    }
    if (info.format.isEmpty()) {
        // Named as a format whose files have no signature to tell them by:
        // a picture of it whose header is damaged.
        const PictureFormat* named = pictureFormatOfExtension(QFileInfo(path).suffix());
        info.corrupt = named && !named->signature;
        return info;
    }
    if (file.size() > kMaxPictureFileBytes) {
        info.problem = ForeignResult::TooLarge;
        info.corrupt = true;
        return info;
    }
    if (info.format == QLatin1String("TIF")) {
        // Its directories read by libtiff where they are, not the file: a
        // file of any size costs only them.
        file.close();
        TiffPage tiff;
        const int index = qMax(page, 1) - 1;
        const bool known = tiffPage(path, index, tiff);
        info.pageCount = qMax(tiff.pageCount, 1);
        info.compressionCode = qint16(quint16(tiff.compression));
        info.compression = tiffCompressionText(tiff.compression);
        info.width = tiff.width;
        info.height = tiff.height;
        info.bits = tiff.bits;
        info.readable = known && index < tiff.pageCount;
        info.corrupt = !info.readable;
        if (info.readable && !pictureSizeAllowed(info.width, info.height)) {
            info.problem = ForeignResult::TooLarge;
            info.readable = false;
            info.corrupt = true;
        }
        return info;
    }
    if (info.format == QLatin1String("TGA")) {
        info.compression = targa.runLength() ? QStringLiteral("RLE") : QStringLiteral("NONE");
        info.width = targa.width;
        info.height = targa.height;
        info.bits = targa.mapped() || targa.grey() ? 8 : targa.bits;
        info.paletteColours = targa.mapped() ? targa.mapLength : targa.grey() ? 256 : 0;
        info.readable = true;
        if (!pictureSizeAllowed(info.width, info.height)) {
            info.problem = ForeignResult::TooLarge;
            info.readable = false;
            info.corrupt = true;
        }
        return info;
    }
    if (info.format == QLatin1String("BMP")) {
        BmpDecoder::Header bmp;
        const BmpDecoder::Result result = BmpDecoder::fileHeader(head, file.size(), bmp);
        info.width = bmp.width;
        info.height = bmp.height;
        info.bits = bmp.bits;
        info.compression = bmp.compression == 1                           ? QStringLiteral("RLE8")
                           : bmp.compression == 2                         ? QStringLiteral("RLE4")
                           : bmp.compression == 3 || bmp.compression == 6 ? QStringLiteral("BITFIELDS")
                                                                          : QStringLiteral("NONE");
        info.paletteColours = bmp.bits <= 8 ? bmp.colours : 0;
        info.readable = result == BmpDecoder::Result::Ok;
        info.corrupt = result == BmpDecoder::Result::Damaged;
        if (result == BmpDecoder::Result::TooLarge || (info.readable && !pictureSizeAllowed(info.width, info.height))) {
            info.problem = ForeignResult::TooLarge;
            info.readable = false;
            info.corrupt = true;
        }
        return info;
    }
    if (isForeignFormat(info.format)) {
        file.close();
        if (foreignDetails)
            inspectForeign(path, info);
        else
            info.readable = true;
        return info;
    }
    const bool hasReader = info.format == QLatin1String("PNG") || info.format == QLatin1String("GIF")
                           || info.format == QLatin1String("JPEG") || info.format == QLatin1String("ICO");
    if (!hasReader)
        return info;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid()) {
        info.corrupt = true;
        return info;
    }
    info.readable = true;
    info.width = size.width();
    info.height = size.height();
    if (info.bits == 0) {
        switch (reader.imageFormat()) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB: info.bits = 1; break;
        case QImage::Format_Indexed8:
        case QImage::Format_Grayscale8: info.bits = 8; break;
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied: info.bits = 32; break;
        default: info.bits = 24;
        }
    }
    return info;
}

namespace {

// Qt decodes no picture of more memory than its allocation limit (128 MB
// unless raised) and fails it as if the file were damaged: a page the
// readers' own limits let through, at 32 bits a pixel, must be read. The
// limit stays, raised only that far, for whatever else of the program reads
// pictures.
void allowPicturesUpToTheLimits()
{
    constexpr int kNeededMb = int((kMaxPicturePixels * 4) >> 20) + 2;
    if (const int limit = QImageReader::allocationLimit(); limit != 0 && limit < kNeededMb)
        QImageReader::setAllocationLimit(kNeededMb);
}

} // namespace

bool readPicture(const QString& path, const QString& format, int page, QImage& image, QSize fit)
{
    if (format == QLatin1String("TGA")) {
        if (TargaReader::read(path, image) == ForeignResult::Ok)
            return true;
        image = QImage();
        return false;
    }
    if (format == QLatin1String("BMP")) {
        if (withFileBytes(path, [&image](const uchar* bytes, qint64 size) {
                return BmpDecoder::decodeFile(QByteArrayView(bytes, qsizetype(size)), image) == BmpDecoder::Result::Ok;
            }))
            return true;
        image = QImage();
        return false;
    }
    if (format == QLatin1String("TIF")) {
        if (readTiffPage(path, qMax(page, 1) - 1, image) != ForeignResult::Ok) {
            image = QImage();
            return false;
        }
        if (fit.isValid() && image.size().boundedTo(fit) != image.size())
            image = image.scaled(image.size().scaled(fit, Qt::KeepAspectRatio), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
        return true;
    }
    if ((format == QLatin1String("GIF") && !withFileBytes(path, gifFirstPictureWhole))
        || (format == QLatin1String("JPEG") && !withFileBytes(path, jpegWhole))) {
        image = QImage();
        return false;
    }
    allowPicturesUpToTheLimits();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (page > 1 && !reader.jumpToImage(page - 1)) {
        image = QImage();
        return false;
    }
    if (const QSize full = reader.size(); fit.isValid() && full.isValid() && full.boundedTo(fit) != full)
        reader.setScaledSize(full.scaled(fit, Qt::KeepAspectRatio));
    if (!reader.read(&image) || image.isNull()) {
        image = QImage();
        return false;
    }
    return true;
}

} // namespace kv::imaging::crde
