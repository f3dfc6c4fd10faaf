#pragma once

#include "imaging/libs/crde/PictureLimits.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

namespace kv::imaging::crde {

// Encapsulated PostScript pictures rendered by Ghostscript's library in its
// safe mode, in a child process that is stopped when it runs too long, so a
// program that never ends or a crash inside the interpreter cannot take the
// program with it.

// The picture's bounding box in points (its size at 72 dpi) from the
// "%%BoundingBox:" comment; false when the file has none.
bool postScriptBoundingBox(const QString& path, QRectF& box);

// Renders the picture at 72 dpi. The time limit is KV_IMAGING_POSTSCRIPT_MS
// milliseconds when that variable is set, else kPostScriptTimeoutMs.
ForeignResult readPostScriptPicture(const QString& path, QImage& out);

} // namespace kv::imaging::crde
