#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace kv::imaging {

class ImagingLibraries;

// The small picture of a picture file a form shows beside its large view:
// read by the imaging library as the picture control reads it (every format
// it names, the content deciding, a file it refuses refused) but to the
// size asked, scaled as it is read where the format allows, and fitted into
// `size` with its proportions. Null, the reason in `failure`, when the file
// cannot be shown; nothing is said here, not even that the library cannot
// be loaded: the large view tells it when it shows the file. Read through
// `libraries`, or the program's binding when none is given.
class PictureThumbnail {
public:
    static QImage read(const QString& path, QSize size, QString* failure = nullptr,
                       ImagingLibraries* libraries = nullptr);
};

} // namespace kv::imaging
