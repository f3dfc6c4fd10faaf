#include "imaging/libs/crde/DxfGroups.h"

#include <dxflib/dl_dxf.h>

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kv::imaging::crde {

namespace {

constexpr QByteArrayView kSentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);

// The longest value a line of text holds for dxflib.
constexpr qsizetype kLongestValue = DL_DXF_MAXLINE - 1;

// How a binary group's value is written, by its code.
enum class Kind { String, Real, Int16, Int32, Int64, Bool, Chunk, Unknown };

Kind kindOf(int code)
{
    const auto in = [code](int from, int to) { return code >= from && code <= to; };
    if (in(0, 9) || in(100, 109) || in(300, 309) || in(320, 369) || in(390, 399) || in(410, 419) || in(430, 439)
        || in(470, 481) || code == 999 || in(1000, 1003) || in(1005, 1009))
        return Kind::String;
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
        return Kind::Real;
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070))
        return Kind::Int16;
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071)
        return Kind::Int32;
    if (in(160, 169))
        return Kind::Int64;
    if (in(290, 299))
        return Kind::Bool;
    if (in(310, 319) || code == 1004)
        return Kind::Chunk;
    return Kind::Unknown;
}

} // namespace

void DxfGroups::scan(const QByteArray& bytes, qsizetype from, qsizetype to,
                     const std::function<void(int, QByteArrayView)>& group)
{
    const QByteArrayView all(bytes.constData(), std::min(to, bytes.size()));
    qsizetype at = from;
    const auto line = [&](QByteArrayView& out) {
        if (at >= all.size())
            return false;
        qsizetype end = all.indexOf('\n', at);
        if (end < 0)
            end = all.size();
        out = all.sliced(at, end - at);
        at = end + 1;
        return true;
    };
    QByteArrayView code;
    QByteArrayView value;
    while (line(code) && line(value))
        group(integer(trimmed(code)), trimmed(value));
}

QByteArrayView DxfGroups::trimmed(QByteArrayView line)
{
    if (const qsizetype nul = line.indexOf('\0'); nul >= 0)
        line = line.first(nul);
    qsizetype first = 0;
    qsizetype last = line.size();
    while (last > first && (line[last - 1] == '\r' || line[last - 1] == ' ' || line[last - 1] == '\t'))
        --last;
    while (first < last && (line[first] == ' ' || line[first] == '\t'))
        ++first;
    return line.sliced(first, last - first);
}

int DxfGroups::integer(QByteArrayView value)
{
    char text[32];
    const auto length = std::size_t(std::min<qsizetype>(value.size(), sizeof text - 1));
    std::memcpy(text, value.data(), length);
    text[length] = '\0';
    const long number = std::strtol(text, nullptr, 10);
    return int(std::clamp<long>(number, INT_MIN, INT_MAX));
}

double DxfGroups::real(QByteArrayView value, double fallback)
{
    if (value.isEmpty())
        return fallback;
    char text[64];
    const auto length = std::size_t(std::min<qsizetype>(value.size(), sizeof text - 1));
    std::memcpy(text, value.data(), length);
    text[length] = '\0';
    std::replace(text, text + length, ',', '.');
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    return end == text ? fallback : number;
}

bool DxfGroups::isBinary(QByteArrayView head) { return head.startsWith(kSentinel); }

bool DxfGroups::binaryToText(const QByteArray& binary, qsizetype limit, QByteArray& text, bool& tooLarge)
{
    tooLarge = false;
    text.clear();
    const auto* data = reinterpret_cast<const uchar*>(binary.constData());
    const qsizetype size = binary.size();
    qsizetype at = kSentinel.size();
    // The first group is the opening of a section, code 0: in two bytes or
    // in one, which says how every code is written.
    const QByteArrayView section("SECTION\0", 8);
    const bool wideCodes = QByteArrayView(binary).sliced(std::min(at + 2, size)).startsWith(section) && at + 2 <= size
                           && data[at] == 0 && data[at + 1] == 0;
    if (!wideCodes && !QByteArrayView(binary).sliced(std::min(at + 1, size)).startsWith(section))
        return false;
    const auto need = [&](qsizetype bytes) { return bytes >= 0 && size - at >= bytes; };
    while (at < size) {
        int code = 0;
        if (wideCodes) {
            if (!need(2))
                return false;
            code = qFromLittleEndian<qint16>(data + at);
            at += 2;
        } else {
            code = data[at++];
            if (code == 255) {
                if (!need(2))
                    return false;
                code = qFromLittleEndian<qint16>(data + at);
                at += 2;
            }
        }
        QByteArray value;
        switch (kindOf(code)) {
        case Kind::String: {
            const auto* nul = static_cast<const uchar*>(std::memchr(data + at, 0, std::size_t(size - at)));
            if (!nul)
                return false;
            const qsizetype length = nul - (data + at);
            value = QByteArray(binary.constData() + at, std::min(length, kLongestValue));
            value.replace('\r', ' ').replace('\n', ' ');
            at += length + 1;
            break;
        }
        case Kind::Real:
            if (!need(8))
                return false;
            value = QByteArray::number(qFromLittleEndian<double>(data + at), 'g', 17);
            at += 8;
            break;
        case Kind::Int16:
            if (!need(2))
                return false;
            value = QByteArray::number(qFromLittleEndian<qint16>(data + at));
            at += 2;
            break;
        case Kind::Int32:
            if (!need(4))
                return false;
            value = QByteArray::number(qFromLittleEndian<qint32>(data + at));
            at += 4;
            break;
        case Kind::Int64:
            if (!need(8))
                return false;
            value = QByteArray::number(qFromLittleEndian<qint64>(data + at));
            at += 8;
            break;
        case Kind::Bool:
            if (!need(1))
                return false;
            value = QByteArray::number(data[at++]);
            break;
        case Kind::Chunk: {
            if (!need(1))
                return false;
            const int length = data[at++];
            if (!need(length))
                return false;
            value = QByteArray(binary.constData() + at, length).toHex().toUpper().left(kLongestValue);
            at += length;
            break;
        }
        case Kind::Unknown: return false;
        }
        text += QByteArray::number(code);
        text += '\n';
        text += value;
        text += '\n';
        if (text.size() > limit) {
            tooLarge = true;
            text.clear();
            return false;
        }
    }
    return true;
}

QRgb DxfGroups::indexColour(int index)
{
    static const std::array<QRgb, 256> table = [] {
        std::array<QRgb, 256> colours{};
        const QRgb first[] = {qRgb(0, 0, 0),       qRgb(255, 0, 0),    qRgb(255, 255, 0), qRgb(0, 255, 0),
                              qRgb(0, 255, 255),   qRgb(0, 0, 255),    qRgb(255, 0, 255), qRgb(0, 0, 0),
                              qRgb(128, 128, 128), qRgb(192, 192, 192)};
        std::copy(std::begin(first), std::end(first), colours.begin());
        // 10 to 249: 24 hues 15 degrees apart, each at five brightnesses,
        // full and half saturated.
        constexpr int brightness[] = {255, 204, 153, 127, 76};
        for (int i = 10; i < 250; ++i) {
            const double hue = (i / 10 - 1) * 15.0 / 60.0;
            const double value = brightness[(i % 10) / 2];
            const double saturation = i % 2 ? 0.5 : 1.0;
            const int sector = int(hue);
            const double f = hue - sector;
            const int p = int(value * (1 - saturation));
            const int q = int(value * (1 - saturation * f));
            const int t = int(value * (1 - saturation * (1 - f)));
            const int v = int(value);
            const int rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
            colours[std::size_t(i)] = qRgb(rgb[sector][0], rgb[sector][1], rgb[sector][2]);
        }
        const int greys[] = {51, 80, 105, 130, 190, 255};
        for (int i = 0; i < 6; ++i)
            colours[std::size_t(250 + i)] = qRgb(greys[i], greys[i], greys[i]);
        return colours;
    }();
    return table[std::size_t(std::clamp(index, 0, 255))];
}

} // namespace kv::imaging::crde
