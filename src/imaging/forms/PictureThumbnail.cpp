#include "imaging/forms/PictureThumbnail.h"

#include "imaging/core/PictureFailure.h"
#include "imaging/forms/PictureBox.h"

namespace kv::imaging {

QImage PictureThumbnail::read(const QString& path, QSize size, QString* failure)
{
    PictureBox reader;
    reader.setImageReadRes(LoadResolution::ColorTrue);
    QString reason;
    QObject::connect(&reader, &PictureBox::imagingError, &reader, [&reason](int code, const QString& text) {
        reason = PictureFailure::reason(std::int16_t(code), text);
    });
    reader.setImageName(path);
    if (failure)
        *failure = reason;
    if (!reader.hasPicture())
        return {};
    return reader.picture().scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace kv::imaging
