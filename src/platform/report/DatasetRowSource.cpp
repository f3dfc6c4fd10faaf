#include "platform/report/DatasetRowSource.h"

#include "platform/db/Dataset.h"

namespace kv::report {

DatasetRowSource::DatasetRowSource(kv::db::Dataset& dataset) : m_dataset(dataset)
{
    if (m_dataset.isOpen())
        m_startRow = m_dataset.currentRow();
}

DatasetRowSource::~DatasetRowSource()
{
    if (m_startRow < 0 || !m_dataset.isOpen() || m_dataset.state() != kv::db::DatasetState::Browse
        || m_dataset.currentRow() == m_startRow)
        return;
    try {
        m_dataset.moveTo(m_startRow);
    } catch (...) {
        // A detail that cannot be read again (the server gone) leaves the
        // form where the print ended; the form's next move tells why.
    }
}

bool DatasetRowSource::first()
{
    if (!m_dataset.isOpen())
        return false;
    m_dataset.first();
    return !m_dataset.isEmpty();
}

bool DatasetRowSource::next()
{
    // A detail dataset may have been emptied by its master's move.
    if (m_dataset.isEmpty() || m_dataset.eof())
        return false;
    const int before = m_dataset.currentRow();
    m_dataset.next();
    if (m_dataset.eof() || m_dataset.currentRow() == before) {
        m_dataset.moveTo(before);
        return false;
    }
    return true;
}

int DatasetRowSource::fieldCount() const { return m_dataset.fieldCount(); }

int DatasetRowSource::fieldIndex(const QString& name) const { return m_dataset.fieldIndex(name); }

QVariant DatasetRowSource::value(int index) const
{
    const int row = m_dataset.currentRow();
    return row < 0 ? QVariant() : m_dataset.valueAt(row, index);
}

} // namespace kv::report
