#pragma once

#include "imaging/libs/crde/PictureLimits.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

namespace kv::imaging::crde {

// Encapsulated PostScript pictures rendered by Ghostscript's library in its
// safe mode, in a process of their own (kept from one picture to the next)
// that is stopped when a picture runs too long and limited in the memory it
// takes and the file it writes, so a program that never ends, asks for
// everything or prints page after page, or a crash inside the interpreter,
// cannot take the program or the machine with it.

// Whether the file holds PostScript: from its start, after what a printer
// driver writes before a job it prints to a file, or where a DOS EPS binary
// header points.
bool isPostScript(const QString& path);
// The picture's bounding box in points (its size at 72 dpi) from the
// "%%BoundingBox:" comment; false when the file has none.
bool postScriptBoundingBox(const QString& path, QRectF& box);
// What of the first page is shown, in points: the bounding box, or for a
// document that gives none, its whole page (the medium "%%DocumentMedia:"
// names, else A4); false when the file is no PostScript.
bool postScriptArea(const QString& path, QRectF& area);

// Renders the picture at 72 dpi; a file the interpreter cannot draw, and an
// encapsulated picture of more than one page, are refused as damaged, of any
// other document the first page shown. The time limit is
// KV_IMAGING_POSTSCRIPT_MS milliseconds when that variable is set, else
// kPostScriptTimeoutMs.
ForeignResult readPostScriptPicture(const QString& path, QImage& out);

} // namespace kv::imaging::crde
