#include "platform/db/engine/RowStore.h"

#include <QDateTime>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>
#include <limits>

namespace kv::db {

namespace {

int digits(const char* p, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

std::uint64_t load8(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

// The digit values of the bytes of a word that mask picks (0xff each; the
// other bytes read as 0), or false when one of them is not an ASCII digit.
// The lowest byte that is not one is always caught, whatever it carries into
// the bytes above it.
bool wordDigits(std::uint64_t word, std::uint64_t mask, std::uint64_t& values)
{
    constexpr std::uint64_t Zeros = 0x3030303030303030ULL;
    const std::uint64_t v = (word & mask) | (Zeros & ~mask);
    values = v - Zeros;
    return ((v + 0x4646464646464646ULL) & 0x8080808080808080ULL) == 0 && (values & 0x8080808080808080ULL) == 0;
}

int digitAt(std::uint64_t values, int byte) { return static_cast<int>((values >> (8 * byte)) & 0xff); }

// "YYYY-MM-DD HH:MM:SS", the separators already checked.
bool fullDateTimeDigits(const char* text, int& y, int& mo, int& d, int& h, int& mi, int& s)
{
    static_assert(std::endian::native == std::endian::little, "the bytes of a word are read lowest first");
    std::uint64_t a, b, c;
    if (!wordDigits(load8(text), 0x00ffff00ffffffffULL, a) // YYYY-MM-
        || !wordDigits(load8(text + 8), 0xffff00ffff00ffffULL, b) // DD HH:MM
        || !wordDigits(load8(text + 11), 0xffff000000000000ULL, c)) // HH:MM:SS
        return false;
    // Each byte and the next as a two-digit number, in the first's place.
    const std::uint64_t pa = a * 10 + (a >> 8), pb = b * 10 + (b >> 8), pc = c * 10 + (c >> 8);
    y = digitAt(pa, 0) * 100 + digitAt(pa, 2);
    mo = digitAt(pa, 5);
    d = digitAt(pb, 0);
    h = digitAt(pb, 3);
    mi = digitAt(pb, 6);
    s = digitAt(pc, 6);
    return true;
}

} // namespace

RowStore::Batch::Batch(Batch&& other) noexcept
    : data(other.data), size(other.size), capacity(other.capacity), offsets(std::move(other.offsets))
{
    other.data = nullptr;
    other.size = other.capacity = 0;
}

RowStore::Batch& RowStore::Batch::operator=(Batch&& other) noexcept
{
    if (this != &other) {
        std::free(data);
        data = other.data;
        size = other.size;
        capacity = other.capacity;
        offsets = std::move(other.offsets);
        other.data = nullptr;
        other.size = other.capacity = 0;
    }
    return *this;
}

RowStore::Batch::~Batch() { std::free(data); }

void RowStore::Batch::reserveMore(std::size_t bytes)
{
    std::size_t next = capacity ? capacity * 2 : std::max<std::size_t>(bytes, 4096);
    while (next < size + bytes)
        next *= 2;
    char* moved = static_cast<char*>(std::realloc(data, next));
    if (!moved)
        throw std::bad_alloc();
    data = moved;
    capacity = next;
}

void RowStore::Batch::shrink()
{
    if (size == capacity || size == 0)
        return;
    if (char* moved = static_cast<char*>(std::realloc(data, size))) {
        data = moved;
        capacity = size;
    }
}

void RowStore::reset(std::vector<FieldType> types)
{
    m_types = std::move(types);
    m_batchBytesHint = 0;
    m_batches.clear();
    m_bitmapBytes = static_cast<int>((m_types.size() + 7) / 8);
    m_headerBytes = m_bitmapBytes + 2 * std::max(0, static_cast<int>(m_types.size()) - 1);
    m_rows = 0;
}

void RowStore::startBatch()
{
    if (!m_batches.empty()) {
        m_batches.back().shrink();
        m_batchBytesHint = m_batches.back().size;
    }
    m_batches.emplace_back();
    Batch& batch = m_batches.back();
    batch.offsets.reserve(BatchRows);
    // A little more than the last batch took, since rows vary in length.
    if (m_batchBytesHint)
        batch.reserveMore(m_batchBytesHint + m_batchBytesHint / 8);
}

void RowStore::beginRow()
{
    if (m_batches.empty() || static_cast<int>(m_batches.back().offsets.size()) == BatchRows)
        startBatch();
    Batch& batch = m_batches.back();
    m_rowStart = batch.size;
    // Nothing null yet, and a null cell's start left 0 (never read).
    std::memset(batch.grow(std::size_t(m_headerBytes)), 0, std::size_t(m_headerBytes));
    m_column = 0;
}

void RowStore::markNull()
{
    m_batches.back().data[m_rowStart + static_cast<std::size_t>(m_column / 8)] |=
        static_cast<char>(1 << (m_column % 8));
}

void RowStore::putNull()
{
    markNull();
    ++m_column;
}

void RowStore::putConvertedInt(qint64 value)
{
    switch (columnType()) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: putInt(value); return;
    case FieldType::Float: putFloat(static_cast<double>(value)); return;
    default: {
        const QByteArray text = QByteArray::number(value);
        putText(text.constData(), static_cast<std::size_t>(text.size()));
        return;
    }
    }
}

void RowStore::putConvertedFloat(double value)
{
    const FieldType type = columnType();
    if (isIntegerType(type)) {
        putInt(static_cast<qint64>(value));
        return;
    }
    if (type != FieldType::Float) {
        const QByteArray text = QByteArray::number(value, 'g', 17);
        putText(text.constData(), static_cast<std::size_t>(text.size()));
        return;
    }
    putFloat(value);
}

void RowStore::putConvertedText(const char* utf8, std::size_t length)
{
    const FieldType type = columnType();
    if (isIntegerType(type)) {
        bool ok = false;
        const qint64 v = QByteArray::fromRawData(utf8, static_cast<qsizetype>(length)).toLongLong(&ok);
        ok ? putInt(v) : putNull();
        return;
    }
    if (type == FieldType::Float) {
        bool ok = false;
        const double v = QByteArray::fromRawData(utf8, static_cast<qsizetype>(length)).toDouble(&ok);
        ok ? putFloat(v) : putNull();
        return;
    }
    if (type == FieldType::DateTime) {
        putDateText(utf8, length);
        return;
    }
    putBytes(utf8, length, isAscii(utf8, length));
}

void RowStore::putBlob(const void* data, std::size_t length)
{
    const FieldType type = m_types[static_cast<std::size_t>(m_column)];
    if (type != FieldType::Blob && type != FieldType::Text && type != FieldType::Memo) {
        putText(static_cast<const char*>(data), length);
        return;
    }
    putBytes(static_cast<const char*>(data), length, false);
}

inline void RowStore::putDateCell(qint64 julianDay, int msecsOfDay)
{
    startCell();
    char* at = m_batches.back().grow(8);
    const auto jd = static_cast<std::int32_t>(julianDay);
    const auto ms = static_cast<std::int32_t>(msecsOfDay);
    std::memcpy(at, &jd, 4);
    std::memcpy(at + 4, &ms, 4);
    ++m_column;
}

void RowStore::putDateText(const char* text, std::size_t length)
{
    qint64 jd = 0;
    int ms = 0;
    parseDateTime(text, length, jd, ms) ? putDateCell(jd, ms) : putNull();
}

void RowStore::putMissing()
{
    while (m_column < columnCount())
        putNull();
}

const char* RowStore::walkToCell(const char* start, int column) const
{
    const auto* bitmap = reinterpret_cast<const unsigned char*>(start);
    const char* p = start + m_headerBytes;
    for (unsigned c = 0; c < static_cast<unsigned>(column); ++c) {
        if (bitmap[c / 8] & (1u << (c % 8)))
            continue;
        switch (m_types[c]) {
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::Int64:
            while (static_cast<unsigned char>(*p++) & 0x80) {
            }
            break;
        case FieldType::Float:
        case FieldType::DateTime: p += 8; break;
        case FieldType::Text:
        case FieldType::Memo:
        case FieldType::Blob: {
            const auto length = readVarint(p) >> 1;
            p += length;
            break;
        }
        }
    }
    return p;
}

QVariant RowStore::nullValue(FieldType type)
{
    switch (type) {
    case FieldType::Int16:
    case FieldType::Int32: return QVariant(QMetaType::fromType<int>());
    case FieldType::Int64: return QVariant(QMetaType::fromType<qlonglong>());
    case FieldType::Float: return QVariant(QMetaType::fromType<double>());
    case FieldType::DateTime: return QVariant(QMetaType::fromType<QDateTime>());
    case FieldType::Blob: return QVariant(QMetaType::fromType<QByteArray>());
    default: return QVariant(QMetaType::fromType<QString>());
    }
}

bool RowStore::parseDateTime(const char* text, std::size_t length, qint64& julianDay, int& msecs)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    bool timed = false;
    if (length >= 19 && text[4] == '-' && text[7] == '-' && (text[10] == ' ' || text[10] == 'T') && text[13] == ':'
        && text[16] == ':') {
        // The shape every engine writes: its digits checked and read a word at a time.
        if (!fullDateTimeDigits(text, y, mo, d, h, mi, s))
            return false;
        timed = true;
    } else {
        if (length < 10 || text[4] != '-' || text[7] != '-')
            return false;
        y = digits(text, 4), mo = digits(text + 5, 2), d = digits(text + 8, 2);
        timed = length >= 16 && (text[10] == ' ' || text[10] == 'T') && text[13] == ':';
        if (timed) {
            h = digits(text + 11, 2), mi = digits(text + 14, 2);
            if (length >= 19 && text[16] == ':')
                s = digits(text + 17, 2);
        }
    }
    if (y < 1 || mo < 1 || mo > 12 || d < 1)
        return false;
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    static constexpr int daysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const auto year = static_cast<unsigned>(y);
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (d > monthDays[mo - 1] + (mo == 2 && leap ? 1 : 0))
        return false;
    // Days since 0001-01-01 (proleptic Gregorian), without QDate: this runs per cell.
    const unsigned before = year - 1;
    const unsigned days = before * 365 + before / 4 - before / 100 + before / 400
                          + static_cast<unsigned>(daysBefore[mo - 1] + (mo > 2 && leap ? 1 : 0) + d - 1);
    constexpr qint64 FirstDay = 1721426; // the day number of 0001-01-01
    julianDay = FirstDay + days;
    msecs = 0;
    if (timed) {
        // Out of range is not a date: 99:99:99 must not become four days later.
        if (h < 0 || mi < 0 || s < 0 || h > 23 || mi > 59 || s > 59)
            return false;
        int ms = 0;
        if (length > 20 && text[19] == '.') {
            int scale = 100;
            for (std::size_t i = 20; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
                ms += (text[i] - '0') * scale;
                scale /= 10;
            }
        }
        msecs = ((h * 60 + mi) * 60 + s) * 1000 + ms;
    }
    return true;
}

// Any conversion to or from local time makes Qt call tzset(), which re-reads
// the zone file on every call when TZ is not set: far too slow for a million
// rows. So each day's offset from UTC is found once, and the value carries
// that offset: the same wall-clock time and the same instant as local time.
// Days on which the offset changes get a true local time, the slow way.
QVariant RowStore::dateTimeValue(qint64 julianDay, int msecs) { return QVariant(localDateTime(julianDay, msecs)); }

QDateTime RowStore::localDateTime(qint64 julianDay, int msecs)
{
    struct DayOffset {
        qint64 day = std::numeric_limits<qint64>::min();
        int offset = 0;
        bool steady = false;
    };
    // Direct-mapped by day number: the days of a large table fall on distinct
    // slots, and a slot taken by another day is simply found again the slow way.
    constexpr std::size_t Slots = 8192;
    thread_local std::vector<DayOffset> days(Slots);
    DayOffset& entry = days[static_cast<std::size_t>(julianDay) & (Slots - 1)];
    if (entry.day != julianDay) {
        const QDate date = QDate::fromJulianDay(julianDay);
        const int start = date.startOfDay().offsetFromUtc();
        const int end = date.endOfDay().offsetFromUtc();
        entry = DayOffset{julianDay, start, start == end};
    }
    if (!entry.steady)
        return QDateTime(QDate::fromJulianDay(julianDay), QTime::fromMSecsSinceStartOfDay(msecs));
    constexpr qint64 UnixEpochDay = 2440588;
    const qint64 wall = (julianDay - UnixEpochDay) * 86400000LL + msecs;
    return QDateTime::fromMSecsSinceEpoch(wall - qint64(entry.offset) * 1000, Qt::OffsetFromUTC, entry.offset);
}

} // namespace kv::db
