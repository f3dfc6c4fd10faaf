#include "platform/report/KeptRecord.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

namespace kv::report {

KeptRecord::KeptRecord(kv::db::Dataset& dataset, QStringList key) : m_dataset(dataset), m_key(std::move(key))
{
    if (!m_dataset.isOpen() || m_dataset.isEmpty())
        return;
    m_row = m_dataset.currentRow();
    for (const QString& column : m_key)
        m_values << m_dataset.value(column);
    m_pending = m_row >= 0;
}

KeptRecord::~KeptRecord()
{
    if (!m_pending)
        return;
    try {
        restore();
    } catch (const kv::db::DbError&) {
        // Only a print that failed ends here: its own message is the one
        // the user gets, and the form's next move tells what this one hid.
    }
}

void KeptRecord::restore()
{
    if (!m_pending)
        return;
    m_pending = false;
    // A dataset a failed print left closed has nothing to go back to, and
    // one in edit is not posted by a move of ours.
    if (!m_dataset.isOpen() || m_dataset.isEmpty() || m_dataset.state() != kv::db::DatasetState::Browse)
        return;
    // A record gone meanwhile (another workstation deleted it) leaves the
    // cursor at its place, on the record after it.
    if (!m_key.isEmpty() && m_dataset.locate(m_key, m_values))
        return;
    if (m_dataset.currentRow() != m_row)
        m_dataset.moveTo(m_row);
}

} // namespace kv::report
