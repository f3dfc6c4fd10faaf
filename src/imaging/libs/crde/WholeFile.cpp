#include "imaging/libs/crde/WholeFile.h"

#include <QFile>

#include <new>

namespace kv::imaging::crde {

ForeignResult WholeFile::read(const QString& path, qint64 limit, QByteArray& bytes)
{
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ForeignResult::Corrupt;
    if (file.size() > limit)
        return ForeignResult::TooLarge;
    try {
        bytes = file.readAll();
    } catch (const std::bad_alloc&) {
        return ForeignResult::OutOfMemory;
    }
    // A file that grew since it was measured is no smaller a risk.
    if (bytes.size() > limit) {
        bytes.clear();
        return ForeignResult::TooLarge;
    }
    return ForeignResult::Ok;
}

} // namespace kv::imaging::crde
