#include "imaging/forms/PictureEditing.h"

#include "imaging/core/DibConversions.h"
#include "imaging/core/UndoHistory.h"
#include "imaging/forms/PictureBox.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMetaMethod>
#include <QMimeData>

namespace kv::imaging {

bool PictureEditing::selectScanner(QWidget* parentWindow)
{
    PictureBox& box = m_box;
    bool chosen = false;
    box.m_noScanner = false;
    box.safely([&] { chosen = box.m_libs.selectSource(parentWindow); });
    box.m_noScanner = !chosen && box.m_libs.lastErrorCode() == abi::kNoScanner;
    return chosen;
}

void PictureEditing::scan(QWidget* parentWindow)
{
    PictureBox& box = m_box;
    box.safely([&] {
        box.reportProgress(0);
        const int bits = box.readDepth();
        box.endMessageMode(false);
        QImage image;
        try {
            DibHandle dib = nullptr;
            bool ok = box.m_libs.acquire(parentWindow, bits, box.m_dither, dib, &box, PictureBox::progressThunk);
            if (ok) {
                ok = dibToBitmap(box.m_libs, dib, bits, box.m_dither, PictureBox::progressThunk, &box, image);
                freeDib(dib);
            }
            if (!ok) {
                box.emptyPicture();
                // The scan ends here; the error event hears of it.
                box.reportImagingError(box.m_libs.lastErrorText());
                return;
            }
        } catch (...) {
            box.emptyPicture();
            return;
        }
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
    if (!path.isEmpty())
        box.m_defSaveFilename = path;
    if (box.m_graphic == PictureBox::Graphic::None || box.m_picture.isNull() || box.m_defSaveFilename.isEmpty())
        return false;
    box.reportProgress(0);
    bool written = false;
    try {
        DibHolder dib(bitmapToDib(box.m_picture));
        if (dibSize(dib.get()) <= 4)
            return false;
        written = box.m_libs.writeBmp(box.resolvePath(box.m_defSaveFilename), box.writeDepth(), dib.get(), &box,
                                      PictureBox::progressThunk);
        if (!written) {
            if (box.isSignalConnected(QMetaMethod::fromSignal(&PictureBox::imagingError)))
                emit box.imagingError(box.m_libs.lastErrorCode(), box.m_libs.lastErrorText());
            else
                kv::ui::messages().error(
                    QStringLiteral("Não foi possível gravar a imagem em \"%1\". %2")
                        .arg(QDir::toNativeSeparators(box.m_defSaveFilename), box.m_libs.lastErrorText()));
            return false;
        }
    } catch (const ErrorInvalid& error) {
        kv::ui::messages().error(error.text());
        return false;
    }
    emit box.finishedLoadSave();
    return true;
}

void PictureEditing::copyToClipboard()
{
    PictureBox& box = m_box;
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
    if (dibToBitmap(box.m_libs, dib.get(), bits, false, nullptr, nullptr, converted)) {
        box.m_picture = converted;
        box.m_graphic = PictureBox::Graphic::Bitmap;
    }
    if (box.m_stretchRatio)
        box.fitZoom();
    emit box.pictureChanged();
    box.update();
}

} // namespace kv::imaging
