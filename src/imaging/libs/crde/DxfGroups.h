#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QRgb>

#include <functional>

namespace kv::imaging::crde {

// The groups of a DXF file in text form as dxflib reads them: a line with
// the group's code, a line with its value (up to a NUL, without the blanks
// around it).
class DxfGroups {
public:
    // The groups of the bytes from `from` to `to`, read pair by pair, each
    // handed to `group`; a code line without its value ends them.
    static void scan(const QByteArray& bytes, qsizetype from, qsizetype to,
                     const std::function<void(int code, QByteArrayView value)>& group);

    // A group's value as dxflib names it: up to a NUL, without the carriage
    // returns and blanks around it.
    static QByteArrayView trimmed(QByteArrayView line);
    // A line's number as dxflib takes it (leading blanks skipped, the rest
    // ignored, a value beyond an int held at its bound).
    static int integer(QByteArrayView value);
    // A real value as dxflib reads it (a decimal comma taken for a point);
    // `fallback` for none.
    static double real(QByteArrayView value, double fallback = 0);

    // A DXF file in binary form: its sentinel, then each group's code (two
    // bytes since R13's files, one before, 255 announcing a two-byte one)
    // and its value, typed by its code. `text` becomes the same groups as a
    // file in text form writes them, at most `limit` bytes; false when its
    // groups cannot be read (a code of no known type, a value cut short),
    // `tooLarge` when they are more than that.
    static bool isBinary(QByteArrayView head);
    static bool binaryToText(const QByteArray& binary, qsizetype limit, QByteArray& text, bool& tooLarge);

    // The colours of the drawing's colour index 1 to 255 (7 is white on a
    // dark screen, drawn black on paper, as it is here).
    static QRgb indexColour(int index);
};

} // namespace kv::imaging::crde
