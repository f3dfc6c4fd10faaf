#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>
#include <cstddef>
#include <vector>

namespace kv::db {

// A column of one result, found by its name once: every row then reads it at
// that position, so a loop over many rows pays no name lookup per value.
struct Column {
    std::size_t index = 0;
};

// The rows of a `Connection::query` result read by column name instead of by
// position, so a statement may gain or reorder columns without its readers
// silently reading the wrong one. Names compare without regard to case (a
// PostgreSQL result names its columns in lower case); a name the statement
// does not give throws, since it is the reader's mistake and not the data's.
class NamedRows {
public:
    class Row {
    public:
        const QVariant& operator[](Column column) const { return (*m_values)[column.index]; }
        // A number column read with a null as 0, as the stored documents show it.
        double number(Column column) const;

    private:
        friend class NamedRows;
        explicit Row(const std::vector<QVariant>& values) : m_values(&values) {}
        const std::vector<QVariant>* m_values;
    };

    class Iterator {
    public:
        using Base = std::vector<std::vector<QVariant>>::const_iterator;
        explicit Iterator(Base at) : m_at(at) {}
        Row operator*() const { return Row(*m_at); }
        Iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const Iterator& other) const = default;

    private:
        Base m_at;
    };

    // Keeps a reference: the result outlives this reader.
    explicit NamedRows(const QueryResult& result) : m_result(&result) {}
    NamedRows(QueryResult&&) = delete;

    Column column(const QString& name) const;

    std::size_t size() const { return m_result->rows.size(); }
    bool isEmpty() const { return m_result->rows.empty(); }
    Row operator[](std::size_t row) const { return Row(m_result->rows[row]); }
    Row front() const { return Row(m_result->rows.front()); }
    Iterator begin() const { return Iterator(m_result->rows.begin()); }
    Iterator end() const { return Iterator(m_result->rows.end()); }

private:
    const QueryResult* m_result;
};

} // namespace kv::db
