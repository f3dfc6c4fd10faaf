/*
 * Column lookup by name and row access by position over a query result, each throwing
 * std::out_of_range for a name or row the result lacks, plus a row of nulls standing in for an
 * empty result.
 */
#include "platform/db/NamedRows.h"

#include <stdexcept>

namespace kv::db {

double NamedRows::Row::number(Column column) const
{
    const QVariant& value = (*this)[column];
    return value.isNull() ? 0.0 : value.toDouble();
}

std::optional<Column> NamedRows::findColumn(const QString& name) const
{
    // Callers nearly always spell a column as the statement does: that exact
    // match is a plain comparison, where one without regard to case folds
    // every character.
    const QStringList& columns = m_result->columns;
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i] == name)
            return Column{static_cast<std::size_t>(i)};
    // Reached only when no exact match exists, so a column spelled as asked wins over one
    // differing only in case.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return Column{static_cast<std::size_t>(i)};
    return std::nullopt;
}

Column NamedRows::column(const QString& name) const
{
    if (const std::optional<Column> found = findColumn(name))
        return *found;
    // The message lists every column the statement gives, so the misspelling shows beside the
    // right name.
    throw std::out_of_range(QStringLiteral("the statement gives no column %1 (it gives %2)")
                                .arg(name, m_result->columns.join(QStringLiteral(", ")))
                                .toStdString());
}

NamedRows::Row NamedRows::operator[](std::size_t row) const
{
    // A row equal to size() is already past the end, so front() on an empty result throws here.
    if (row >= m_result->rows.size())
        throw std::out_of_range(QStringLiteral("the statement gave %1 rows, row %2 was read")
                                    .arg(m_result->rows.size())
                                    .arg(row)
                                    .toStdString());
    return Row(*this, m_result->rows[row]);
}

NamedRows::Row NamedRows::firstOrNulls() const
{
    if (!m_result->rows.empty())
        return Row(*this, m_result->rows.front());
    // Default QVariants are null; the returned Row points into m_nulls, so it stays valid while
    // this reader lives.
    m_nulls.resize(static_cast<std::size_t>(m_result->columns.size()));
    return Row(*this, m_nulls);
}

} // namespace kv::db
