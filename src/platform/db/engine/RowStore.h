#pragma once

#include "platform/db/FieldDef.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariant>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kv::db {

// The rows a dataset has read, held compactly: each batch of rows is one byte
// arena with an offset per row, cells encoded by column type (a null bitmap,
// zig-zag varints for integers, UTF-8 with a length for text, a day number and
// milliseconds for date-times) and decoded only when a cell is asked for. A
// text's length carries whether the text is plain ASCII, which is widened
// into a QString instead of decoded.
// Each row starts with its null bitmap and then where each cell after the
// first starts (two bytes a cell, from the row's start), so that any cell is
// found without walking the cells before it; a cell that starts too far into
// a long row for two bytes is marked 0 and found by walking.
// A QVariant per cell would take several times the size of the data itself.
class RowStore {
public:
    static constexpr int BatchRows = 1024;

    RowStore() = default;
    explicit RowStore(std::vector<FieldType> types) { reset(std::move(types)); }
    void reset(std::vector<FieldType> types);
    void clear() { reset(m_types); }

    int size() const { return m_rows; }
    int columnCount() const { return static_cast<int>(m_types.size()); }

    // Writing one row: beginRow, one put per column in order, endRow. A value
    // of the column's own type is stored inline here, since a fetch stores
    // every cell of every row; a value the column converts takes the way
    // out of line.
    void beginRow();
    void putNull();
    void putInt(qint64 value)
    {
        if (isIntegerType(columnType())) {
            startCell();
            putVarint((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
            ++m_column;
            return;
        }
        putConvertedInt(value);
    }
    void putFloat(double value)
    {
        if (columnType() == FieldType::Float) {
            startCell();
            std::memcpy(m_batches.back().grow(8), &value, 8);
            ++m_column;
            return;
        }
        putConvertedFloat(value);
    }
    void putText(const char* utf8, std::size_t length)
    {
        const FieldType type = columnType();
        if (type == FieldType::Text || type == FieldType::Memo) {
            putBytes(utf8, length, isAscii(utf8, length));
            return;
        }
        if (type == FieldType::DateTime) {
            putDateText(utf8, length);
            return;
        }
        putConvertedText(utf8, length);
    }
    void putBlob(const void* data, std::size_t length);
    void endRow()
    {
        if (m_column < columnCount())
            putMissing();
        Batch& batch = m_batches.back();
        batch.offsets.push_back(static_cast<std::uint32_t>(m_rowStart));
        ++m_rows;
        if (batch.offsets.size() == std::size_t(BatchRows))
            batch.shrink();
    }

    bool isNull(int row, int column) const
    {
        const auto wanted = static_cast<unsigned>(column);
        return rowStart(row)[wanted / 8] & (1u << (wanted % 8));
    }
    // Inlined into its callers: a walk over many rows reads every cell of
    // each through here.
    Q_ALWAYS_INLINE QVariant value(int row, int column) const
    {
        const char* start = rowStart(row);
        const auto wanted = static_cast<unsigned>(column);
        const FieldType type = m_types[wanted];
        if (start[wanted / 8] & (1u << (wanted % 8)))
            return nullValue(type);
        const char* p = cell(start, column);
        switch (type) {
        case FieldType::Int16:
        case FieldType::Int32: return QVariant(static_cast<int>(unzigzag(readVarint(p))));
        case FieldType::Int64: return QVariant(static_cast<qlonglong>(unzigzag(readVarint(p))));
        case FieldType::Float: {
            double v;
            std::memcpy(&v, p, 8);
            return QVariant(v);
        }
        case FieldType::DateTime: {
            std::int32_t jd, ms;
            std::memcpy(&jd, p, 4);
            std::memcpy(&ms, p + 4, 4);
            return dateTimeValue(jd, ms);
        }
        case FieldType::Blob: {
            const auto length = readVarint(p) >> 1;
            return QVariant(QByteArray(p, static_cast<qsizetype>(length)));
        }
        case FieldType::Text:
        case FieldType::Memo: {
            const auto lengthAndAscii = readVarint(p);
            const auto length = static_cast<qsizetype>(lengthAndAscii >> 1);
            return QVariant(lengthAndAscii & 1 ? QString::fromLatin1(p, length) : QString::fromUtf8(p, length));
        }
        }
        return {};
    }

    // Parses "YYYY-MM-DD[ HH:MM:SS[.fff]]" (a 'T' may separate; a zone is ignored).
    static bool parseDateTime(const char* text, std::size_t length, qint64& julianDay, int& msecs);
    static QVariant dateTimeValue(qint64 julianDay, int msecs);
    // A null of the column type's QVariant type.
    static QVariant nullValue(FieldType type);

private:
    // One arena of encoded rows; grown by hand, since a std::vector's
    // insert costs more than the encoding itself.
    struct Batch {
        Batch() = default;
        Batch(Batch&& other) noexcept;
        Batch& operator=(Batch&& other) noexcept;
        ~Batch();
        char* data = nullptr;
        std::size_t size = 0;
        std::size_t capacity = 0;
        std::vector<std::uint32_t> offsets;
        // Room for bytes more, returned at the end.
        char* grow(std::size_t bytes)
        {
            if (size + bytes > capacity)
                reserveMore(bytes);
            char* at = data + size;
            size += bytes;
            return at;
        }
        void reserveMore(std::size_t bytes);
        void shrink();
    };
    static QDateTime localDateTime(qint64 julianDay, int msecs);
    // Whether the bytes are all ASCII: such a text becomes a QString by
    // widening its bytes, without the work of decoding UTF-8.
    static bool isAscii(const char* text, std::size_t length)
    {
        std::uint64_t seen = 0;
        std::size_t i = 0;
        for (; i + 8 <= length; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, text + i, 8);
            seen |= word;
        }
        for (; i < length; ++i)
            seen |= static_cast<unsigned char>(text[i]);
        return (seen & 0x8080808080808080ULL) == 0;
    }
    FieldType columnType() const { return m_types[static_cast<std::size_t>(m_column)]; }
    void startBatch();
    const char* rowStart(int row) const
    {
        const auto at = static_cast<unsigned>(row);
        const Batch& batch = m_batches[at / BatchRows];
        return batch.data + batch.offsets[at % BatchRows];
    }
    // Where a cell that is not null starts.
    const char* cell(const char* start, int column) const
    {
        if (column == 0)
            return start + m_headerBytes;
        std::uint16_t offset;
        std::memcpy(&offset, start + m_bitmapBytes + 2 * (column - 1), 2);
        return offset ? start + offset : walkToCell(start, column);
    }
    const char* walkToCell(const char* start, int column) const;
    // Notes where the cell of the current column starts; every put of a
    // cell's bytes begins with it.
    void startCell()
    {
        if (m_column == 0)
            return;
        Batch& batch = m_batches.back();
        const std::size_t at = batch.size - m_rowStart;
        const auto offset = static_cast<std::uint16_t>(at <= 0xffff ? at : 0);
        std::memcpy(batch.data + m_rowStart + std::size_t(m_bitmapBytes) + 2 * std::size_t(m_column - 1), &offset, 2);
    }
    static std::uint64_t readVarint(const char*& p)
    {
        std::uint64_t result = 0;
        int shift = 0;
        for (;;) {
            const auto byte = static_cast<unsigned char>(*p++);
            result |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return result;
            shift += 7;
        }
    }
    static qint64 unzigzag(std::uint64_t v) { return static_cast<qint64>(v >> 1) ^ -static_cast<qint64>(v & 1); }
    void putVarint(std::uint64_t value)
    {
        Batch& batch = m_batches.back();
        if (batch.size + 10 > batch.capacity)
            batch.reserveMore(10);
        auto* out = reinterpret_cast<unsigned char*>(batch.data + batch.size);
        std::size_t n = 0;
        while (value >= 0x80) {
            out[n++] = static_cast<unsigned char>((value & 0x7f) | 0x80);
            value >>= 7;
        }
        out[n++] = static_cast<unsigned char>(value);
        batch.size += n;
    }
    // A text or blob cell: its length, in whose lowest bit whether it is
    // plain ASCII, then its bytes.
    void putBytes(const char* bytes, std::size_t length, bool ascii)
    {
        startCell();
        putVarint((std::uint64_t(length) << 1) | (ascii ? 1 : 0));
        if (length)
            std::memcpy(m_batches.back().grow(length), bytes, length);
        ++m_column;
    }
    void putConvertedInt(qint64 value);
    void putConvertedFloat(double value);
    void putConvertedText(const char* utf8, std::size_t length);
    void putDateText(const char* text, std::size_t length);
    void putDateCell(qint64 julianDay, int msecsOfDay); // into a date-time column
    void putMissing();
    void markNull();

    std::vector<FieldType> m_types;
    std::vector<Batch> m_batches;
    // Bytes of the last full batch: the next one starts with that room, so
    // filling it does not move it again and again.
    std::size_t m_batchBytesHint = 0;

    int m_bitmapBytes = 0;
    int m_headerBytes = 0; // the bitmap and the cells' starts
    int m_rows = 0;
    std::size_t m_rowStart = 0;
    int m_column = 0;
};

} // namespace kv::db
