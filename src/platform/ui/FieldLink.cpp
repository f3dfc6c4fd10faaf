/*
 * Ties one control to one named field of a dataset. setField swaps the dataset's signal
 * connections and re-registers the caption; every signal that can change the shown value runs the
 * refresh callback through changed(). write converts the value under the caption, puts a browsing
 * row into edit and stores the value, turning a DbError into a message. m_writing suppresses
 * refreshes raised by the link's own write. Because m_dataset is a QPointer, it reads as null once
 * the dataset is destroyed, and every use checks it first.
 */
#include "platform/ui/FieldLink.h"

#include "platform/db/DbError.h"
#include "platform/db/dataset/FieldConversion.h"
#include "platform/ui/ShownCaptions.h"

namespace kv::ui {

using kv::db::Dataset;
using kv::db::DatasetState;

FieldLink::FieldLink(std::function<void()> refresh, QObject* parent) : QObject(parent), m_refresh(std::move(refresh)) {}

// The link is withdrawn from its dataset on destruction, so nothing registered under it outlives
// it.
FieldLink::~FieldLink() { withdrawFields(m_dataset, this); }

void FieldLink::setCaption(std::function<QString()> caption)
{
    m_caption = std::move(caption);
    showCaption();
}

void FieldLink::showCaption()
{
    // Any earlier registration is withdrawn first; the caption is shown again only when both a
    // dataset and a caption are set.
    withdrawFields(m_dataset, this);
    if (m_dataset && m_caption)
        showField(*m_dataset, m_fieldName, ShownAs::Field, this, [this] { return m_caption(); });
}

void FieldLink::setField(Dataset* dataset, const QString& fieldName)
{
    // The old dataset's connections are cut before it is replaced, so it can no longer refresh
    // this control.
    for (const auto& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    // This must run before m_dataset is overwritten: afterwards the withdrawal would reach the new
    // dataset instead of the old one.
    withdrawFields(m_dataset, this);
    m_dataset = dataset;
    m_fieldName = fieldName;
    showCaption();
    if (dataset) {
        m_connections << connect(dataset, &Dataset::opened, this, &FieldLink::changed)
                      << connect(dataset, &Dataset::closed, this, &FieldLink::changed)
                      << connect(dataset, &Dataset::reset, this, &FieldLink::changed)
                      << connect(dataset, &Dataset::currentChanged, this, &FieldLink::changed)
                      << connect(dataset, &Dataset::stateChanged, this, &FieldLink::changed)
                      << connect(dataset, &Dataset::rowRemoved, this, &FieldLink::changed)
                      << connect(dataset, &Dataset::rowInserted, this, &FieldLink::changed)
                      << connect(dataset, &Dataset::rowChanged, this, [this](int row) {
                             // Only an edit of the current row changes what the control shows.
                             // m_dataset is checked because the dataset may already be gone.
                             if (m_dataset && row == m_dataset->currentRow())
                                 changed();
                         });
    }
    // Runs once right away, so the control shows the new field even if no signal ever fires.
    changed();
}

void FieldLink::changed()
{
    // Signals raised by the link's own edit() and setValue() would otherwise redraw the control
    // from the very value it is writing.
    if (!m_writing && m_refresh)
        m_refresh();
}

bool FieldLink::isActive() const { return m_dataset && m_dataset->isOpen() && m_dataset->fieldIndex(m_fieldName) >= 0; }

const kv::db::FieldDef* FieldLink::fieldDef() const
{
    if (!isActive())
        return nullptr;
    return &m_dataset->fieldDef(m_dataset->fieldIndex(m_fieldName));
}

QVariant FieldLink::value() const
{
    // An empty dataset that is browsing has no row, so null is returned; in an insert or edit
    // state the row being entered is read.
    if (!isActive() || (m_dataset->isEmpty() && m_dataset->state() == DatasetState::Browse))
        return {};
    return m_dataset->value(m_fieldName);
}

bool FieldLink::write(const QVariant& value, QString* error)
{
    // `error` is dereferenced on failure, so callers must pass a valid pointer.
    if (!isActive()) {
        *error = QStringLiteral("O campo %1 não está disponível").arg(m_fieldName);
        return false;
    }
    m_writing = true;
    bool written = true;
    try {
        // Checked first under the caption, so that the refusal names the
        // field as the form does.
        if (const QString caption = m_caption ? m_caption() : QString(); !caption.isEmpty())
            kv::db::FieldConversion::convert(*fieldDef(), value, caption);
        // A browsing row is put into edit before setValue, as typing into a bound control does.
        if (m_dataset->state() == DatasetState::Browse)
            m_dataset->edit();
        m_dataset->setValue(m_fieldName, value);
    } catch (const kv::db::DbError& e) {
        *error = e.text();
        written = false;
    }
    m_writing = false;
    return written;
}

} // namespace kv::ui
