#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>
#include <cstddef>
#include <optional>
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
// does not give throws, since it is the reader's mistake and not the data's,
// and so does a row past the last one.
class NamedRows {
public:
    class Row {
    public:
        const QVariant& operator[](Column column) const { return (*m_values)[column.index]; }
        // The column found for this one read: for a row read once, where
        // finding the column first would only add a line.
        const QVariant& operator[](const QString& name) const { return (*this)[m_rows->column(name)]; }
        // A number column read with a null as 0, as the stored documents show it.
        double number(Column column) const;
        double number(const QString& name) const { return number(m_rows->column(name)); }
        // Every value in the statement's order, for a copy of the whole row.
        const std::vector<QVariant>& values() const { return *m_values; }

    private:
        friend class NamedRows;
        Row(const NamedRows& rows, const std::vector<QVariant>& values) : m_rows(&rows), m_values(&values) {}
        const NamedRows* m_rows;
        const std::vector<QVariant>* m_values;
    };

    class Iterator {
    public:
        using Base = std::vector<std::vector<QVariant>>::const_iterator;
        Iterator(const NamedRows& rows, Base at) : m_rows(&rows), m_at(at) {}
        Row operator*() const { return Row(*m_rows, *m_at); }
        Iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }

    private:
        const NamedRows* m_rows;
        Base m_at;
    };

    // Keeps a reference: the result outlives this reader.
    explicit NamedRows(const QueryResult& result) : m_result(&result) {}
    // Keeps the result: a statement read and then only read by name.
    explicit NamedRows(QueryResult&& result) : m_owned(std::move(result)), m_result(&*m_owned) {}
    NamedRows(NamedRows&& other) noexcept
        : m_owned(std::move(other.m_owned)), m_result(m_owned ? &*m_owned : other.m_result),
          m_nulls(std::move(other.m_nulls))
    {
    }
    NamedRows(const NamedRows&) = delete;
    NamedRows& operator=(const NamedRows&) = delete;

    Column column(const QString& name) const;
    // Empty when the statement gives no such column: for a column an older
    // company's table may not have yet.
    std::optional<Column> findColumn(const QString& name) const;
    // The columns as the statement names them, in its order.
    const QStringList& columnNames() const { return m_result->columns; }

    std::size_t size() const { return m_result->rows.size(); }
    bool isEmpty() const { return m_result->rows.empty(); }
    Row operator[](std::size_t row) const;
    Row front() const { return (*this)[0]; }
    // The first row, or a row of nulls when the statement gave none: for a
    // parameters row a company may not have, read as no value.
    Row firstOrNulls() const;
    Iterator begin() const { return Iterator(*this, m_result->rows.begin()); }
    Iterator end() const { return Iterator(*this, m_result->rows.end()); }

private:
    std::optional<QueryResult> m_owned;
    const QueryResult* m_result;
    mutable std::vector<QVariant> m_nulls; // the row of nulls, one per column, made when first read
};

} // namespace kv::db
