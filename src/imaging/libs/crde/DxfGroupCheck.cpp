#include "imaging/libs/crde/DxfGroupCheck.h"

#include "imaging/libs/crde/DxfDrawing.h"
#include "imaging/libs/crde/DxfGroups.h"

#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kv::imaging::crde {

namespace {

// dxflib reads each line into a buffer of DL_DXF_MAXLINE characters. A longer
// line leaves its stream failed short of the end, and its read loop, which
// waits for the end, turns for ever.
constexpr qsizetype kLongestLine = DL_DXF_MAXLINE - 1;

// A line's number as dxflib takes it (leading blanks skipped, the rest
// ignored, a long value cut to an int as dxflib cuts it).
int lineNumber(const char* line, qsizetype length)
{
    char text[DL_DXF_MAXLINE + 1];
    std::memcpy(text, line, std::size_t(length));
    text[length] = '\0';
    return int(std::strtol(text, nullptr, 10));
}

} // namespace

ForeignResult DxfGroupCheck::check(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    bool codeLine = true;
    int code = 0;
    bool ended = false; // the last group read is the end of the file
    for (qsizetype at = 0; at < size;) {
        const auto* newline = static_cast<const char*>(std::memchr(data + at, '\n', std::size_t(size - at)));
        const qsizetype end = newline ? newline - data : size;
        if (end - at > kLongestLine)
            return ForeignResult::Corrupt;
        if (codeLine) {
            // Blank lines and the end-of-file mark some writers add after
            // the last group.
            if (ended && std::all_of(data + at, data + end, [](char c) {
                    return c == ' ' || c == '\t' || c == '\r' || c == '\x1a' || c == '\0';
                })) {
                at = end + 1;
                continue;
            }
            code = lineNumber(data + at, end - at);
            ended = false;
        } else if (code == 0 || code == 9) {
            if (const ForeignResult result = closeEntity(); result != ForeignResult::Ok)
                return result;
            ended = code == 0 && DxfGroups::trimmed(QByteArrayView(data + at, end - at)) == "EOF";
            // dxflib's name ends at a NUL, without the carriage returns.
            const auto* nul = static_cast<const char*>(std::memchr(data + at, '\0', std::size_t(end - at)));
            qsizetype last = nul ? nul - data : end;
            while (last > at && data[last - 1] == '\r')
                --last;
            const QByteArrayView entity(data + at, last - at);
            for (std::size_t kind = 0; kind < kCountKinds; ++kind)
                m_counted[kind] = entity == kDeclaredCounts[kind].entity;
        } else {
            value(code, data + at, end - at);
        }
        codeLine = !codeLine;
        at = end + 1;
    }
    if (const ForeignResult result = closeEntity(); result != ForeignResult::Ok)
        return result;
    // A drawing cut short would be drawn as far as it goes, as if whole.
    return ended ? ForeignResult::Ok : ForeignResult::Corrupt;
}

void DxfGroupCheck::value(int code, const char* line, qsizetype length)
{
    for (std::size_t kind = 0; kind < kCountKinds; ++kind) {
        if (!m_counted[kind])
            continue;
        if (code == kDeclaredCounts[kind].itemCode)
            ++m_present[kind];
        if (code == kDeclaredCounts[kind].code) {
            m_kept[kind] = lineNumber(line, length);
            // dxflib takes memory for every positive count it reads.
            m_declared[kind] += qMax(0, m_kept[kind]);
        }
    }
}

ForeignResult DxfGroupCheck::closeEntity()
{
    for (std::size_t kind = 0; kind < kCountKinds; ++kind) {
        if (!m_counted[kind])
            continue;
        if (m_declared[kind] > m_present[kind])
            return ForeignResult::Corrupt;
        m_handedOn += qMax(0, m_kept[kind]);
        if (m_handedOn > DxfDrawing::kMaxEntities)
            return ForeignResult::TooLarge;
    }
    m_declared = {};
    m_present = {};
    return ForeignResult::Ok;
}

} // namespace kv::imaging::crde
