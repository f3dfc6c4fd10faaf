#pragma once

#include "imaging/libs/crde/PictureLimits.h"

#include <QByteArray>

#include <array>
#include <iterator>

namespace kv::imaging::crde {

// Reads a DXF file's groups as dxflib will, before it does, and refuses what
// would make it loop for ever or take memory for items the file does not
// hold, and a file cut short (it does not end with its end-of-file group).
class DxfGroupCheck {
public:
    ForeignResult check(const QByteArray& bytes);

    // The counts an entity declares and dxflib takes memory for as it reads
    // the declaration, before any of the items counted.
    struct DeclaredCount {
        const char* entity;
        int code; // the group declaring the count
        int itemCode; // the group that opens each item counted
    };
    static constexpr DeclaredCount kDeclaredCounts[] = {
        {"LWPOLYLINE", 90, 10}, {"SPLINE", 72, 40}, {"SPLINE", 73, 10}, {"SPLINE", 74, 11}, {"LEADER", 76, 10},
    };
    static constexpr std::size_t kCountKinds = std::size(kDeclaredCounts);

private:
    void value(int code, const char* line, qsizetype length);
    ForeignResult closeEntity();

    std::array<bool, kCountKinds> m_counted{}; // the entity read declares counts of this kind
    std::array<qint64, kCountKinds> m_declared{};
    std::array<qint64, kCountKinds> m_present{};
    std::array<int, kCountKinds> m_kept{}; // kept by dxflib from entity to entity
    qint64 m_handedOn = 0;
};

} // namespace kv::imaging::crde
