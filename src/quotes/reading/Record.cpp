/*
 * Keeps a row's values by position in a layout and reaches them by column name, without regard to
 * case, through the layout's upper-cased index. Every write except `setNull` goes through `setAt`,
 * which converts the value to the column's kind. The readers `number`, `integer` and `text` then
 * turn null into 0 or empty text.
 */
#include "quotes/reading/Record.h"

#include "platform/text/TextLength.h"

#include <cmath>
#include <stdexcept>

namespace kv::quotes {

RecordLayout::RecordLayout(std::vector<RecordColumn> columns) : m_columns(std::move(columns))
{
    // Upper-casing the keys here and in `indexOf` lets "codigo" find CODIGO.
    for (int i = 0; i < size(); ++i)
        m_index.insert(m_columns[static_cast<std::size_t>(i)].name.toUpper(), i);
}

int RecordLayout::indexOf(const QString& name) const { return m_index.value(name.toUpper(), -1); }

QStringList RecordLayout::names() const
{
    QStringList out;
    for (const auto& c : m_columns)
        out << c.name;
    return out;
}

// One null value per layout column.
Record::Record(const RecordLayout& layout) : m_layout(&layout), m_values(static_cast<std::size_t>(layout.size())) {}

int Record::require(const QString& column) const
{
    const int index = m_layout->indexOf(column);
    // An unknown name throws instead of giving a default, so a misspelt column fails on its first
    // use.
    if (index < 0)
        throw std::invalid_argument("unknown column " + column.toStdString());
    return index;
}

QVariant Record::value(const QString& column) const { return m_values[static_cast<std::size_t>(require(column))]; }

double Record::number(const QString& column) const
{
    const QVariant v = value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

qint64 Record::integer(const QString& column) const
{
    const QVariant v = value(column);
    return v.isNull() ? 0 : v.toLongLong();
}

QString Record::text(const QString& column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

bool Record::isNull(const QString& column) const { return value(column).isNull(); }

void Record::set(const QString& column, const QVariant& value) { setAt(require(column), value); }

void Record::setNull(const QString& column) { m_values[static_cast<std::size_t>(require(column))] = QVariant(); }

// Both records must know each name; an unknown one throws after the columns before it are already
// copied.
void Record::setFrom(const Record& from, const QStringList& columns)
{
    for (const QString& c : columns)
        set(c, from.value(c));
}

void Record::setAt(int index, const QVariant& value)
{
    const RecordColumn& c = m_layout->columns()[static_cast<std::size_t>(index)];
    // A null stays null whatever the kind, so `number` and `integer` later read it as 0.
    if (value.isNull()) {
        m_values[static_cast<std::size_t>(index)] = QVariant();
        return;
    }
    switch (c.kind) {
    case ColumnKind::Float: {
        const double d = value.toDouble();
        // NaN and infinity are refused.
        if (!std::isfinite(d))
            throw std::invalid_argument("non-finite value for " + c.name.toStdString());
        m_values[static_cast<std::size_t>(index)] = d;
        break;
    }
    case ColumnKind::Integer: m_values[static_cast<std::size_t>(index)] = value.toLongLong(); break;
    case ColumnKind::Text: {
        QString s = value.toString();
        // Too long a text is cut to the column's size (NOME keeps 40 of 45 characters) rather than
        // refused.
        if (c.size > 0 && s.size() > c.size)
            s = kv::text::leftCharacters(s, c.size); // never half a character
        m_values[static_cast<std::size_t>(index)] = s;
        break;
    }
    // Stored as given, with no conversion.
    case ColumnKind::DateTime: m_values[static_cast<std::size_t>(index)] = value; break;
    }
}

} // namespace kv::quotes
