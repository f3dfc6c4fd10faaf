#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace kv::imaging {

// The small picture of a picture file a form shows beside its large view:
// read as the picture control reads it (every format it names, the
// content deciding) and scaled into `size` with its proportions. Null, the
// reason in `failure`, when the file cannot be shown; nothing is said here,
// the large view tells it when it shows the file.
class PictureThumbnail {
public:
    static QImage read(const QString& path, QSize size, QString* failure = nullptr);
};

} // namespace kv::imaging
