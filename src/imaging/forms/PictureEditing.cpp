/*
 * Carries out the PictureBox's scanner, BMP-save and clipboard requests on the box it was built
 * with, reaching into the box's private state as a friend. Scanning and pasting both turn a
 * library DIB or a clipboard image into a bitmap at the box's read depth. When undo is on, they
 * push the previous bitmap onto the shared undo history, then install the result and emit
 * pictureChanged. A failure of the imaging library becomes the library's last error code and is
 * reported once through reportImagingError. An ErrorInvalid carrying code 0 is handled separately.
 */
#include "imaging/forms/PictureEditing.h"

#include "imaging/core/DibConversions.h"
#include "imaging/core/PictureFailure.h"
#include "imaging/core/UndoHistory.h"
#include "imaging/forms/PictureBox.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace kv::imaging {

bool PictureEditing::selectScanner(QWidget* parentWindow)
{
    PictureBox& box = m_box;
    bool chosen = false;
    box.m_noScanner = false;
    // safely shows any exception thrown by selectSource, and chosen then stays false.
    box.safely([&] { chosen = box.m_libs.selectSource(parentWindow); });
    // The flag is set only for a refusal whose last library error is kNoScanner, so noScannerFound
    // tells "no scanner" apart from any other failure.
    box.m_noScanner = !chosen && box.m_libs.lastErrorCode() == abi::kNoScanner;
    return chosen;
}

void PictureEditing::scan(QWidget* parentWindow)
{
    PictureBox& box = m_box;
    box.safely([&] {
        box.reportProgress(0);
        // The same depth goes to acquire and to the DIB conversion, so the scanned page and its
        // bitmap agree.
        const int bits = box.readDepth();
        box.endMessageMode(false);
        QImage image;
        bool ok = false;
        try {
            DibHandle dib = nullptr;
            // The box itself is the context that acquire hands back to progressThunk.
            ok = box.m_libs.acquire(parentWindow, bits, box.m_dither, dib, &box, PictureBox::progressThunk);
            if (ok) {
                ok = dibToBitmap(box.m_libs, dib, bits, box.m_dither, PictureBox::progressThunk, &box, image);
                // The DIB is freed after every successful acquire, whether or not the conversion
                // succeeded.
                freeDib(dib);
            }
        } catch (const ErrorInvalid& error) {
            // A library that cannot be loaded fails the scan as its own
            // failures do; anything else ends it with an empty picture.
            if (error.code() == 0) {
                box.emptyPicture();
                return;
            }
            // Any other code is recorded as the library's last error and, with ok still false, is
            // reported below like a refused scan.
            box.m_libs.setImagingError(error.code());
        } catch (...) {
            box.emptyPicture();
            return;
        }
        if (!ok) {
            box.emptyPicture();
            // The scan ends here, said in the program's language (or heard
            // by the error event).
            box.reportImagingError(PictureFailure::scanText(box.m_libs.lastErrorCode(), box.m_libs.lastErrorText()));
            return;
        }
        // Only a previous bitmap is kept for undo; an icon or metafile shown before the scan is
        // not pushed.
        if (box.m_imgUndo && box.m_graphic == PictureBox::Graphic::Bitmap)
            UndoHistory::shared().push(box.m_picture);
        if (!image.isNull()) {
            box.m_picture = image;
            box.m_graphic = PictureBox::Graphic::Bitmap;
        }
        emit box.pictureChanged();
        box.update();
    });
}

bool PictureEditing::saveAsBmp(const QString& path)
{
    PictureBox& box = m_box;
    // A non-empty path also becomes the default name for later saves; an empty one reuses the last
    // name.
    if (!path.isEmpty())
        box.m_defSaveFilename = path;
    // Without a picture or any file name, nothing is written and no error is reported.
    if (box.m_graphic == PictureBox::Graphic::None || box.m_picture.isNull() || box.m_defSaveFilename.isEmpty())
        return false;
    box.reportProgress(0);
    bool written = false;
    try {
        DibHolder dib(bitmapToDib(box.m_picture));
        // A DIB of four bytes or less is taken as empty and returns false without a message.
        if (dibSize(dib.get()) <= 4)
            return false;
        // The stored name goes through resolvePath, and the file is written at the depth
        // writeDepth chooses.
        written = box.m_libs.writeBmp(box.resolvePath(box.m_defSaveFilename), box.writeDepth(), dib.get(), &box,
                                      PictureBox::progressThunk);
    } catch (const ErrorInvalid& error) {
        if (error.code() == 0) {
            // Code 0 goes straight to the message service, not to the error event.
            kv::ui::messages().error(error.text());
            return false;
        }
        box.m_libs.setImagingError(error.code());
    }
    if (!written) {
        // Said in the program's language, or heard by the error event.
        box.safely([&] {
            box.reportImagingError(PictureFailure::saveText(box.m_defSaveFilename, box.m_libs.lastErrorCode(),
                                                            box.m_libs.lastErrorText()));
        });
        return false;
    }
    emit box.finishedLoadSave();
    return true;
}

void PictureEditing::copyToClipboard()
{
    PictureBox& box = m_box;
    // An empty picture throws here rather than returning quietly.
    if (box.m_picture.isNull())
        throw ErrorInvalid(QStringLiteral("Input image is empty"));
    QApplication::clipboard()->setImage(box.m_picture);
}

void PictureEditing::cutToClipboard()
{
    PictureBox& box = m_box;
    if (box.m_graphic == PictureBox::Graphic::None)
        return;
    box.copyToClipboard();
    // Unlike scan and paste, cut pushes whatever picture is shown, icon or metafile included.
    if (box.m_imgUndo)
        UndoHistory::shared().push(box.m_picture);
    box.emptyPicture();
}

void PictureEditing::pasteFromClipboard()
{
    PictureBox& box = m_box;
    const int bits = box.readDepth();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasImage())
        return;
    box.endMessageMode(false);
    if (box.m_imgUndo && box.m_graphic == PictureBox::Graphic::Bitmap)
        UndoHistory::shared().push(box.m_picture);
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    if (image.isNull())
        return;
    DibHolder dib(bitmapToDib(image));
    QImage converted;
    // The clipboard image goes through a DIB and back at the read depth, without dithering or
    // progress; if that conversion fails, the old picture stays.
    if (dibToBitmap(box.m_libs, dib.get(), bits, false, nullptr, nullptr, converted)) {
        box.m_picture = converted;
        box.m_graphic = PictureBox::Graphic::Bitmap;
    }
    // With stretchRatio on, the zoom is refitted to the pasted picture.
    if (box.m_stretchRatio)
        box.fitZoom();
    emit box.pictureChanged();
    box.update();
}

} // namespace kv::imaging
