#pragma once

#include "imaging/libs/crde/PictureLimits.h"

#include <QByteArray>
#include <QString>

namespace kv::imaging::crde {

// A picture file its decoder takes whole: read once (what is checked is
// what is decoded), and refused past its limit before a byte of it is read.
class WholeFile {
public:
    static ForeignResult read(const QString& path, qint64 limit, QByteArray& bytes);
};

} // namespace kv::imaging::crde
