#include "platform/db/NamedRows.h"

#include <stdexcept>

namespace kv::db {

double NamedRows::Row::number(Column column) const
{
    const QVariant& value = (*this)[column];
    return value.isNull() ? 0.0 : value.toDouble();
}

Column NamedRows::column(const QString& name) const
{
    const int index = m_result->columnIndex(name);
    if (index < 0)
        throw std::out_of_range(QStringLiteral("the statement gives no column %1 (it gives %2)")
                                    .arg(name, m_result->columns.join(QStringLiteral(", ")))
                                    .toStdString());
    return Column{static_cast<std::size_t>(index)};
}

} // namespace kv::db
