/*
 * Reads a picture file into the PictureBox it serves, choosing a path by extension: icons and
 * metafiles, scrolling message files, bitmap resources, and everything else through the imaging
 * library's readers. Each path leaves message mode, reads into a QImage and installs it. A failure
 * empties the box and reports one message that PictureFailure builds from the library's last
 * error. updateFileInfo fills the box's FileInformation and file size, and loadThroughLibrary
 * relies on it for the real format, bit depth and TIFF page count.
 */
#include "imaging/forms/PictureLoader.h"

#include "imaging/core/DibConversions.h"
#include "imaging/core/PictureFailure.h"
#include "imaging/core/UndoHistory.h"
#include "imaging/forms/PictureBox.h"
#include "imaging/libs/crde/PictureLimits.h"

#include <QFile>
#include <QFileInfo>

namespace kv::imaging {

namespace {

// Case-sensitive, so extensions must already be upper case, as upperExtension returns them.
bool is(const QString& extension, const char* name) { return extension == QLatin1String(name); }

} // namespace

QString PictureLoader::upperExtension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Keeps the dot, so "photo.Tif" gives ".TIF"; a name without a dot gives an empty string. Only
    // the file name is searched, so a dot in a directory name is ignored.
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

void PictureLoader::load(const QString& path, const QString& extension)
{
    try {
        if (is(extension, ".WMF") || is(extension, ".ICO"))
            loadPlatformPicture(path, extension);
        else if (is(extension, ".SCM") || is(extension, ".CMS"))
            loadMessage(path, extension);
        else if (is(extension, ".RES"))
            loadResource(path);
        else
            loadThroughLibrary(path, extension);
    } catch (const ErrorInvalid& error) {
        // A file that cannot be opened, a library that cannot be loaded: said
        // as every other failure of the read is, through the same way.
        if (error.code() == 0)
            throw;
        // Other codes become the library's last error and are reported as a failed read.
        failWith(error.code());
    }
}

void PictureLoader::fail()
{
    m_box.emptyPicture();
    ImagingLibraries& libs = m_box.m_libs;
    // The message names m_imageName rather than the path, with whatever error the library recorded
    // last.
    m_box.reportImagingError(PictureFailure::readText(m_box.m_imageName, libs.lastErrorCode(), libs.lastErrorText()));
}

void PictureLoader::failWith(std::int16_t code)
{
    m_box.m_libs.setImagingError(code);
    fail();
}

void PictureLoader::loadPlatformPicture(const QString& path, const QString& extension)
{
    PictureBox& box = m_box;
    const int bits = box.readDepth();
    box.endMessageMode(false);
    // The previous picture goes to pushUndo before the read starts, so this also happens when the
    // read fails.
    box.pushUndo();
    QImage image;
    if (is(extension, ".WMF")) {
        // A metafile is drawn by the imaging library into a bitmap.
        DibHandle dib = nullptr;
        bool ok =
            box.m_libs.readPicture(ReaderKind::Wmf, path, bits, box.m_dither, 0, dib, &box, PictureBox::progressThunk);
        if (ok) {
            ok = dibToBitmap(box.m_libs, dib, bits, box.m_dither, PictureBox::progressThunk, &box, image);
            freeDib(dib);
        }
        if (!ok)
            return fail();
    } else if (QFileInfo(path).size() > crde::kMaxPictureFileBytes) {
        // Refused before it is read, as every reader of the imaging
        // library refuses a file this size.
        return failWith(abi::kPictureTooLarge);
    } else if (!image.load(path, "ICO")) {
        return failWith(abi::kCorruptPicture);
    }
    box.m_picture = image;
    box.m_graphic = is(extension, ".WMF") ? PictureBox::Graphic::Metafile : PictureBox::Graphic::Icon;
    // File info comes after the picture is set, because for these formats width and height are
    // taken from the loaded image.
    updateFileInfo(path);
    box.pictureChangedStep();
}

void PictureLoader::loadMessage(const QString& path, const QString& extension)
{
    m_box.pushUndo();
    m_box.endMessageMode(true);
    try {
        // ".SCM" scrolls horizontally, ".CMS" vertically.
        m_box.startMessage(path, is(extension, ".SCM"));
        updateFileInfo(path);
    } catch (...) {
        m_box.emptyPicture();
    }
}

void PictureLoader::loadResource(const QString& path)
{
    m_box.endMessageMode(false);
    QImage image;
    // The resource is looked up by the name before the first dot, so "logo.small.res" looks up
    // "logo".
    const QString base = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
    if (!loadBitmapResource(base, image)) {
        m_box.emptyPicture();
        return;
    }
    m_box.installPicture(image);
}

void PictureLoader::loadThroughLibrary(const QString& path, const QString& extension)
{
    PictureBox& box = m_box;
    // Thumbnails skip the file-information step and are read as BMP (".THB") or JPEG (".THJ").
    const bool thumbnail = is(extension, ".THB") || is(extension, ".THJ");
    // Shown, then the control is emptied: another article's picture must
    // not stay under this name.
    if (!thumbnail && !updateFileInfo(path))
        return fail();
    QString type = extension;
    if (is(extension, ".THB"))
        type = QStringLiteral(".BMP");
    if (is(extension, ".THJ"))
        type = QStringLiteral(".JPG");
    // The reader an extension names (without its dot) or, for any other
    // extension, the one of the format the library found in the content.
    const auto readerOf = [](const PictureFormat* format) {
        // A metafile reader is never chosen here.
        return format && format->kind && *format->kind != ReaderKind::Wmf ? format->kind : std::nullopt;
    };
    // ".JPG" names "JPG"; a type without a leading dot names nothing.
    const QString named = type.startsWith(QLatin1Char('.')) ? type.mid(1) : QString();
    const std::optional<ReaderKind> found = readerOf(pictureFormatOfExtension(named));
    const std::optional<ReaderKind> content = readerOf(pictureFormatNamed(box.m_info.format));
    if (!found && !content)
        return failWith(abi::kNoReaderOnThisSystem);
    // A Photo CD picture or a TIFF under another name (the article form's
    // ".Bmp") is read by its own reader, which is given the control's
    // resolution or page.
    const bool paged = content && (*content == ReaderKind::Pcd || *content == ReaderKind::Tif);
    // For example, a TIFF saved as ".Bmp" gives found = BMP and content = TIF, so the TIF reader
    // is used and gets the page.
    const ReaderKind kind = found && !paged ? *found : *content;
    box.endMessageMode(false);
    int bits = box.readDepth();
    // Depths below 4 bits (below 3 for GIF) are read as 1-bit: a 3-bit TIFF becomes monochrome,
    // while a 3-bit GIF keeps the read depth. An unknown depth of 0 or less keeps it too.
    if (box.m_info.bits > 0 && box.m_info.bits < (kind == ReaderKind::Gif ? 3 : 4))
        bits = 1;
    int page = 0;
    if (kind == ReaderKind::Tif) {
        // The requested page is capped at the page count that updateFileInfo found.
        if (box.m_tiffPage > box.m_info.pageCount)
            box.m_tiffPage = box.m_info.pageCount;
        page = box.m_tiffPage;
    } else if (kind == ReaderKind::Pcd) {
        // For Photo CD, the mode's position goes in the page slot: Base16 is 0, Base4 is 1, Base
        // is 2.
        page = int(box.m_pcdMode);
    }
    DibHandle dib = nullptr;
    QImage image;
    bool ok = false;
    try {
        // The control's colour is set as the backdrop before every read.
        box.m_libs.setBackdrop(box.m_color);
        ok = box.m_libs.readPicture(kind, path, bits, box.m_dither, page, dib, &box, PictureBox::progressThunk);
        if (ok) {
            ok = dibToBitmap(box.m_libs, dib, bits, box.m_dither, PictureBox::progressThunk, &box, image,
                             box.pictureLeaving());
            freeDib(dib);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as a failed read; any other exception empties the
        // control and passes on to the caller.
        return failWith(abi::kOutOfMemory);
    } catch (...) {
        box.emptyPicture();
        throw;
    }
    if (!ok)
        return fail();
    box.installPicture(image);
}

bool PictureLoader::updateFileInfo(const QString& path)
{
    PictureBox& box = m_box;
    // left(4) trims longer extensions: ".TIFF" is treated as ".TIF" and ".JPEG" as ".JPE".
    const QString extension = upperExtension(path).left(4);
    FileInformation& info = box.m_info;
    info = FileInformation();
    if (is(extension, ".RES")) {
        info.format = QStringLiteral("RES");
        info.compression = QStringLiteral("BMP");
        info.width = box.m_picture.width();
        info.height = box.m_picture.height();
        // No file is read for a resource: the size is a 40-byte header plus the bitmap's bytes,
        // e.g. 40 + 40000 for a 100×100 32-bit image.
        box.m_fileSize = 40 + box.m_picture.sizeInBytes();
        return true;
    }
    if (is(extension, ".WMF") || is(extension, ".ICO") || is(extension, ".SCM") || is(extension, ".CMS")) {
        // A missing file marks every field "ERR" or -1 and returns false.
        if (!QFileInfo::exists(path)) {
            info.format = info.compression = QStringLiteral("ERR");
            info.width = info.height = info.bits = info.further1 = info.further2 = -1;
            box.m_fileSize = -1;
            return false;
        }
        // ".ICO" gives both format and compression "ICO".
        info.format = info.compression = extension.mid(1);
        info.width = box.m_picture.width();
        info.height = box.m_picture.height();
        box.m_fileSize = QFileInfo(path).size();
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImagingLibraries::cannotOpen(path, file.errorString());
    box.m_fileSize = file.size();
    info.pageCount = 0;
    if (is(extension, ".TIF")) {
        info.format = QStringLiteral("TIF");
        // The TIFF information depends on m_tiffPage, so the page must be set before the file is
        // read.
        return box.m_libs.tiffInfo(path, box.m_tiffPage, info);
    }
    if (is(extension, ".DXF")) {
        info.format = info.compression = QStringLiteral("DXF");
        // A DXF file counts as success whatever dxfInfo finds.
        box.m_libs.dxfInfo(path, info);
        return true;
    }
    return box.m_libs.fileInfo(path, info);
}

} // namespace kv::imaging
