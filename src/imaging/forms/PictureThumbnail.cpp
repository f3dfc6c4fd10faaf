/*
 * Reads a file's thumbnail through the imaging libraries and converts the returned bitmap to a
 * QImage; on any failure it returns a null image and, when asked, a readable reason built from the
 * library's error code and text, or from a thrown ErrorInvalid.
 */
#include "imaging/forms/PictureThumbnail.h"

#include "imaging/core/ImagingLibraries.h"
#include "imaging/core/PictureFailure.h"
#include "imaging/dib/DibImage.h"

#include <QFileInfo>

namespace kv::imaging {

QImage PictureThumbnail::read(const QString& path, QSize size, QString* failure, ImagingLibraries* given)
{
    ImagingLibraries& libraries = given ? *given : ImagingLibraries::shared();
    if (failure)
        failure->clear();
    // No file is no picture, and nothing to tell.
    if (!QFileInfo(path).isFile())
        return {};
    // Starts as the unknown error, so a failure that reports no code of its own still has one.
    std::int16_t code = abi::kUnknownError;
    QString text;
    try {
        DibHolder dib;
        DibHandle read = nullptr;
        if (libraries.readThumbnail(path, size, read)) {
            dib.reset(read);
            QImage picture = imageFromDib(dib.get());
            if (!picture.isNull())
                return picture;
            // A bitmap the library read but that cannot be turned into an image counts as a
            // corrupt picture.
            code = abi::kCorruptPicture;
        } else {
            code = libraries.lastErrorCode();
            text = libraries.lastErrorText();
        }
    } catch (const ErrorInvalid& error) {
        // A thrown error without a code keeps the unknown-error code but still supplies its text.
        if (error.code() != 0)
            code = error.code();
        text = error.text();
    }
    if (failure)
        *failure = PictureFailure::reason(code, text);
    return {};
}

} // namespace kv::imaging
