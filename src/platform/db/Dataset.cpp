/*
 * Implements a dataset: a statement's result read in batches into a row cache, browsed through a
 * current row, edited in a buffer and written back later through update statements. Impl holds all
 * state. RowStore keeps the fetched rows, RowIndex maps visible positions to row ids after the
 * filter and deletions, and ChangeCache keeps inserted, edited and deleted rows until they are
 * written. A NativeCursor stays open while rows remain, and navigation fetches through ensureRow
 * only as far as the row it needs. Writing is split into writePending and settle, so applyTogether
 * can write several datasets in one transaction before any cache forgets its changes. A master's
 * current row feeds its details' parameters and reopens them when the linked values change.
 */
#include "platform/db/Dataset.h"

#include "platform/db/Connection.h"
#include "platform/db/StoredValue.h"
#include "platform/db/engine/NativeConnection.h"
#include "platform/db/engine/RowStore.h"
#include "platform/db/dataset/ChangeCache.h"
#include "platform/db/dataset/FieldConversion.h"
#include "platform/db/dataset/RecordLocator.h"
#include "platform/db/dataset/RowIndex.h"
#include "platform/db/dataset/UpdateApplier.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QMetaMethod>
#include <tuple>
#include <algorithm>
#include <utility>
#include <limits>
#include <unordered_map>

namespace kv::db {

namespace {

// The first read at open is one ordinary batch, while fetchAll reads sixteen batches at a time.
constexpr int FirstBatch = RowStore::BatchRows;

QVariant nullOf(FieldType type) { return FieldConversion::nullOf(type); }

} // namespace

// While a cursor is open, Impl is registered with the connection through addReader, and
// finishReading is the callback that reads the rest.
struct Dataset::Impl final : PendingReader {
    Dataset* q;
    std::shared_ptr<Connection> connection;
    QString sql;
    Params params;
    DatasetMode mode = DatasetMode::Cached;
    UpdateStatements updates;
    UpdateErrorHandler handler;
    RecordFilter filter;
    bool filtered = false;
    QHash<QString, QString> labels; // upper-case field name -> caption
    std::function<QString(const QString&)> captionSource;
    QSet<QString> concealed; // upper-case field names
    // master and details are raw back-pointers; setMaster and the destructor keep both sides in
    // step.
    Dataset* master = nullptr;
    // Pairs of (parameter name, master field name), read by masterParams.
    std::vector<std::pair<QString, QString>> masterLinks;
    std::vector<Dataset*> details;
    std::vector<std::tuple<QString, int, int>> columnDigits; // column, digits, decimals

    // open state
    bool open = false;
    DatasetState state = DatasetState::Inactive;
    std::vector<FieldDef> fields;
    // The number of columns the cursor reported; the row store and the edit buffer hold exactly
    // this many cells.
    int dataCount = 0;
    RowStore store;
    std::unique_ptr<NativeCursor> cursor;
    RowIndex rows{store};
    ChangeCache changes{store, fields};
    // -1 means there is no current row (closed or empty).
    int current = -1;
    bool bof = true;
    bool eof = true;
    std::vector<QVariant> buffer; // the record being edited or inserted
    RowId editing = 0;
    // When set, value() reads this row instead of the current one; passes() and the update error
    // handler set it for the duration of their call.
    std::optional<RowId> focus; // the row a filter or the error handler looks at
    // The error handler's row as another user left it, when changed since it was read.
    const std::vector<QVariant>* focusStoredNow = nullptr;
    // Connections made to currentChanged, as Qt tells of them: a walk over
    // many rows with nobody watching does not pay a signal's emission per
    // row. Never lower than the true number (see disconnectNotify).
    int currentListeners = 0;

    explicit Impl(Dataset* owner) : q(owner) {}

    // --- rows ---
    int visibleCount() const { return rows.visibleCount(); }
    RowId idAt(int row) const { return rows.idAt(row); }
    bool filterActive() const { return filtered && filter; }

    // The filter reads the dataset through *q, so the row under test is put in focus first. The
    // previous focus is restored even when the filter throws, so a nested check leaves the outer
    // row intact.
    bool passes(RowId id)
    {
        if (!filterActive())
            return true;
        const auto saved = focus;
        focus = id;
        bool ok = false;
        try {
            ok = filter(*q);
        } catch (...) {
            focus = saved;
            throw;
        }
        focus = saved;
        return ok;
    }

    void rebuildVisible()
    {
        // The first argument tells RowIndex that every row is visible (no filter, no deletions),
        // so the predicate need not run for each row.
        rows.rebuild(!filterActive() && !changes.anyDeleted(),
                     [this](RowId id) { return !changes.isDeleted(id) && passes(id); });
    }

    // A row that goes from the dataset: never written, or deleted and written.
    void dropRow(RowId id)
    {
        rows.remove(id);
        changes.forget(id);
    }

    // --- values ---
    QVariant rowValue(RowId id, int column) const { return changes.value(id, column); }

    // The stored row whose cell the current value is, when it comes straight
    // from the row cache (no edit, no pending change): numbers are then read
    // without a QVariant.
    bool storedCell(int column, RowId& id) const
    {
        // The fast path is refused for any focus, any edit or insert state, any column outside the
        // data columns, and when there is no current row.
        if (focus || column < 0 || column >= dataCount || current < 0 || state != DatasetState::Browse)
            return false;
        id = idAt(current);
        // A row with an entry in ChangeCache must be read through the cache, which may hold newer
        // values than the store.
        return id >= 0 && !changes.has(id);
    }

    QVariant rowOldValue(RowId id, int column) const { return changes.oldValue(id, column); }

    bool editingRow() const { return (state == DatasetState::Edit || state == DatasetState::Insert) && !focus; }

    QVariant value(int column) const
    {
        // The order is: the focused row, then the edit buffer, then the current row. With no
        // current row, a known column reads as its type's null and an unknown one as an invalid
        // QVariant.
        if (focus)
            return rowValue(*focus, column);
        if (editingRow() && column < dataCount)
            return buffer[std::size_t(column)];
        if (current < 0)
            return column < int(fields.size()) ? nullOf(fields[std::size_t(column)].type) : QVariant();
        return rowValue(idAt(current), column);
    }

    QVariant oldValue(int column) const
    {
        if (focus)
            return rowOldValue(*focus, column);
        if (current < 0)
            return nullOf(fields[std::size_t(column)].type);
        return rowOldValue(idAt(current), column);
    }

    // --- fetching ---
    void dropCursor()
    {
        // removeReader runs only when a cursor existed, so the connection is told once per cursor.
        if (cursor) {
            cursor.reset();
            connection->native().removeReader(this);
        }
    }

    void takeFetched(RowId first, int visibleBefore)
    {
        // Only rows that pass the filter join the visible list. For example, with 50 visible rows
        // and a batch of 100 of which 30 pass, rowsFetched(50, 30) is emitted.
        rows.addFetched(first, [this](RowId id) { return passes(id); });
        const int added = visibleCount() - visibleBefore;
        if (added > 0)
            Q_EMIT q->rowsFetched(visibleBefore, added);
    }

    int fetchBatch(int count)
    {
        if (!cursor)
            return 0;
        // The store's size before the fetch is the row id of the first row the batch adds, which
        // is passed to takeFetched.
        const int before = store.size();
        const int visibleBefore = visibleCount();
        int n = 0;
        try {
            n = cursor->fetch(store, count);
        } catch (...) {
            // After a failed fetch the dataset keeps the rows it has and reports that nothing more
            // can be fetched.
            dropCursor();
            throw;
        }
        // The cursor is dropped as soon as it reaches the end, so canFetchMore turns false without
        // another empty fetch.
        if (cursor->atEnd())
            dropCursor();
        takeFetched(before, visibleBefore);
        return n;
    }

    void fetchAll()
    {
        // The loop ends because fetchBatch drops the cursor at the end of the result or when a
        // fetch fails.
        while (cursor)
            fetchBatch(RowStore::BatchRows * 16);
    }

    // Fetches until the visible row exists or nothing is left.
    bool ensureRow(int row)
    {
        // With a filter, one batch may add no visible rows, so the loop continues until the row
        // exists or the cursor is gone. A negative row fetches nothing and returns false.
        while (row >= visibleCount() && cursor)
            fetchBatch(RowStore::BatchRows);
        return row >= 0 && row < visibleCount();
    }

    void finishReading() override
    {
        // The connection already forgot this reader; read the rest now.
        while (cursor) {
            const int visibleBefore = visibleCount();
            const int before = store.size();
            try {
                // One unbounded fetch reads everything left; the cursor is reset right after it,
                // so the loop body runs at most once.
                cursor->fetch(store, std::numeric_limits<int>::max());
            } catch (...) {
                // removeReader is not called here, since the connection has already dropped this
                // reader.
                cursor.reset();
                throw;
            }
            cursor.reset();
            takeFetched(before, visibleBefore);
        }
    }

    // --- cursor ---
    void setCurrent(int row)
    {
        current = row;
        // Details reload on every move of a master, and they are walked over a copy of the list,
        // so the list may change while a detail reopens.
        if (currentListeners > 0)
            Q_EMIT q->currentChanged(row);
        if (!details.empty())
            for (Dataset* detail : std::vector<Dataset*>(details))
                detail->d->followMaster();
    }

    void setState(DatasetState s)
    {
        // stateChanged is emitted only when the state actually changes.
        if (state == s)
            return;
        state = s;
        Q_EMIT q->stateChanged(s);
    }

    // --- master-detail ---
    Params masterParams() const
    {
        Params out;
        // When the master is closed or has no rows, every linked parameter is set to an invalid
        // QVariant.
        const bool has = master && master->isOpen() && !master->isEmpty();
        for (const auto& [param, field] : masterLinks)
            out.set(param, has ? master->value(field) : QVariant());
        return out;
    }

    void followMaster()
    {
        if (!master)
            return;
        const Params next = masterParams();
        bool changed = false;
        for (const QString& name : next.names()) {
            // A parameter also counts as changed when it was never set. Values are stored even
            // when the detail is closed, so a later open uses them.
            if (!sameValue(params.value(name), next.value(name)) || !params.contains(name))
                changed = true;
            params.set(name, next.value(name));
        }
        // Only an open detail reopens; a closed one simply keeps the new values.
        if (open && changed) {
            q->close();
            q->open();
        }
    }

    // --- checks ---
    void requireOpen() const
    {
        if (!open)
            throw DbError(DbError::Kind::State,
                          QStringLiteral("O conjunto de dados «%1» não está aberto.").arg(q->name()));
    }

    void requireWritable() const
    {
        requireOpen();
        if (mode == DatasetMode::ReadOnly)
            throw DbError(DbError::Kind::State,
                          QStringLiteral("O conjunto de dados «%1» é só de leitura.").arg(q->name()));
    }

    void requireClosed(const char* what) const
    {
        if (open)
            throw DbError(DbError::Kind::State,
                          QStringLiteral("Não se pode mudar %1 do conjunto de dados «%2» enquanto está aberto.")
                              .arg(QLatin1String(what), q->name()));
    }

    // --- editing ---
    // A new empty row at the visible row and physical position given, in insert state.
    void startInsert(int row, int physicalIndex)
    {
        // The buffer starts from the new row's initial values. The state is set directly, so
        // stateChanged comes last, after rowInserted and after the row becomes current.
        const RowId id = changes.addRow();
        rows.insert(id, row, physicalIndex);
        buffer = changes.at(id).current;
        editing = id;
        state = DatasetState::Insert;
        Q_EMIT q->rowInserted(row);
        bof = eof = false;
        setCurrent(row);
        Q_EMIT q->stateChanged(DatasetState::Insert);
    }
};

// ------------------------------------------------------------------ Field

const FieldDef& Field::def() const { return m_dataset->fieldDef(m_index); }

QVariant Field::value() const
{
    // A row as read, neither edited nor changed: its cell straight from the
    // row cache, as a walk over many rows reads every field of each.
    const auto& d = *m_dataset->d;
    RowId id = 0;
    // This fast path needs an open dataset; any other case goes through requireOpen and the full
    // value() lookup below.
    if (d.open && d.storedCell(m_index, id))
        return d.store.value(id, m_index);
    m_dataset->d->requireOpen();
    if (m_index < 0 || m_index >= int(m_dataset->d->fields.size()))
        def(); // refuses the index
    return m_dataset->d->value(m_index);
}

QVariant Field::oldValue() const
{
    m_dataset->d->requireOpen();
    def();
    return m_dataset->d->oldValue(m_index);
}

QVariant Field::valueInDatabase() const
{
    const auto& d = *m_dataset->d;
    // The value another user left in the database is known only while the error handler has a row
    // in focus and was given one; otherwise this is the old value.
    if (d.focus && d.focusStoredNow && m_index >= 0 && std::size_t(m_index) < d.focusStoredNow->size())
        return (*d.focusStoredNow)[std::size_t(m_index)];
    return oldValue();
}

bool Field::isNull() const
{
    const auto& d = *m_dataset->d;
    RowId id = 0;
    // Same fast path as value(): a stored cell's null flag is read without building a QVariant.
    if (d.open && d.storedCell(m_index, id))
        return d.store.isNull(id, m_index);
    return value().isNull();
}

void Field::setValue(const QVariant& value)
{
    auto& d = *m_dataset->d;
    d.requireOpen();
    const FieldDef& fd = def();
    // The value is converted and its text checked before the state check, so a conversion error
    // surfaces first even outside edit or insert.
    const QVariant converted = FieldConversion::convert(fd, value);
    FieldConversion::checkWrittenText(
        fd, converted, [this] { return this->value(); }, [&] { return m_dataset->displayLabel(fd.name); });
    const int row = d.current;
    if (!d.editingRow())
        throw DbError(
            DbError::Kind::State,
            QStringLiteral("O conjunto de dados «%1» não está em edição nem em inserção.").arg(m_dataset->name()));
    d.buffer[std::size_t(m_index)] = converted;
    // rowChanged is emitted only when there is a current row to repaint.
    if (row >= 0)
        Q_EMIT m_dataset->rowChanged(row);
}

// ------------------------------------------------------------------ Dataset

Dataset::Dataset(QString name, QObject* parent)
    : QObject(parent), m_name(std::move(name)), d(std::make_unique<Impl>(this))
{
    setObjectName(m_name);
}

void Dataset::connectNotify(const QMetaMethod& signal)
{
    // Counts connections to currentChanged, so setCurrent can skip emitting while nobody listens.
    if (d && signal == QMetaMethod::fromSignal(&Dataset::currentChanged))
        ++d->currentListeners;
}

void Dataset::disconnectNotify(const QMetaMethod& signal)
{
    // Qt may hold its connection lock here, so nothing is asked of it. A
    // disconnection of every signal at once (an invalid signal) keeps the
    // count, as does one call that took several connections: a count too
    // high only costs an emission nobody hears.
    if (d && d->currentListeners > 0 && signal == QMetaMethod::fromSignal(&Dataset::currentChanged))
        --d->currentListeners;
}

Dataset::~Dataset()
{
    blockSignals(true); // whoever listens may already be gone
    // close() may throw, and a destructor must not, so any error is swallowed.
    try {
        close();
    } catch (...) {
    }
    // The dataset leaves its master's detail list, and its own details lose their master, so
    // neither side keeps a dangling pointer.
    if (d->master) {
        auto& siblings = d->master->d->details;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (Dataset* detail : d->details)
        detail->d->master = nullptr;
}

void Dataset::setConnection(std::shared_ptr<Connection> connection)
{
    // The connection, statement, mode and column digits can change only while the dataset is
    // closed.
    d->requireClosed("a ligação");
    d->connection = std::move(connection);
}
std::shared_ptr<Connection> Dataset::connection() const { return d->connection; }

void Dataset::setSql(const QString& sql)
{
    d->requireClosed("a instrução");
    d->sql = sql;
}
QString Dataset::sql() const { return d->sql; }

// A parameter takes effect at the next open; followMaster overwrites linked parameters whenever
// the master moves.
void Dataset::setParam(const QString& name, const QVariant& value) { d->params.set(name, value); }
QVariant Dataset::param(const QString& name) const { return d->params.value(name); }
const Params& Dataset::params() const { return d->params; }

void Dataset::setMode(DatasetMode mode)
{
    d->requireClosed("o modo");
    d->mode = mode;
}

void Dataset::setUpdateStatements(const UpdateStatements& statements) { d->updates = statements; }
const UpdateStatements& Dataset::updateStatements() const { return d->updates; }
void Dataset::setErrorHandler(UpdateErrorHandler handler) { d->handler = std::move(handler); }

void Dataset::setFilter(RecordFilter filter)
{
    d->filter = std::move(filter);
    // A new filter is applied at once only while filtering is on; otherwise it waits for
    // setFiltered(true).
    if (d->open && d->filtered)
        setFiltered(true);
}

void Dataset::setFiltered(bool on)
{
    d->filtered = on;
    if (!d->open)
        return;
    // A pending edit is posted first, because the visible rows are rebuilt and the current row
    // moves to the first visible one.
    if (d->state != DatasetState::Browse)
        post();
    d->rebuildVisible();
    // This fetches until one row passes the filter or the result runs out.
    d->ensureRow(0);
    Q_EMIT reset();
    d->bof = true;
    d->eof = d->visibleCount() == 0;
    d->setCurrent(d->visibleCount() > 0 ? 0 : -1);
}

void Dataset::setMaster(Dataset* master, const std::vector<std::pair<QString, QString>>& paramFromField)
{
    if (d->master) {
        auto& siblings = d->master->d->details;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    d->master = master;
    d->masterLinks = paramFromField;
    // Linking does not reopen anything; the master's values reach this dataset at its next open or
    // the master's next move.
    if (master)
        master->d->details.push_back(this);
}

void Dataset::setColumnDigits(const QString& column, int digits, int decimals)
{
    d->requireClosed("os campos");
    // Digits and decimals apply at open, only to Float fields whose names match regardless of
    // case.
    d->columnDigits.emplace_back(column, digits, decimals);
}

void Dataset::setDisplayLabel(const QString& field, const QString& label) { d->labels.insert(field.toUpper(), label); }

void Dataset::setConcealed(const QString& field) { d->concealed.insert(field.toUpper()); }

bool Dataset::isConcealed(const QString& field) const { return d->concealed.contains(field.toUpper()); }

void Dataset::setCaptionSource(std::function<QString(const QString& field)> source)
{
    d->captionSource = std::move(source);
}

QString Dataset::displayLabel(const QString& field) const
{
    // The label comes from an explicit label first, then the caption source, then the field name
    // itself.
    if (const QString label = d->labels.value(field.toUpper()); !label.isEmpty())
        return label;
    if (d->captionSource)
        if (const QString caption = d->captionSource(field); !caption.isEmpty())
            return caption;
    return field;
}

void Dataset::open()
{
    if (d->open)
        return;
    if (!d->connection)
        throw DbError(DbError::Kind::State, QStringLiteral("O conjunto de dados «%1» não tem ligação.").arg(m_name));
    if (d->sql.trimmed().isEmpty())
        throw DbError(DbError::Kind::State, QStringLiteral("O conjunto de dados «%1» não tem instrução.").arg(m_name));
    // Linked parameters are copied from the master's current row before binding, overriding any
    // value set by hand.
    if (d->master) {
        const Params linked = d->masterParams();
        for (const QString& name : linked.names())
            d->params.set(name, linked.value(name));
    }
    const NamedSql named(d->sql, d->connection->dialect());
    NativeConnection& native = d->connection->native();
    d->cursor = native.openCursor(named, named.bind(d->params));
    d->fields = d->cursor->fields();
    d->dataCount = int(d->fields.size());
    for (const auto& [column, digits, decimals] : d->columnDigits)
        for (FieldDef& def : d->fields)
            if (def.type == FieldType::Float && def.name.compare(column, Qt::CaseInsensitive) == 0) {
                def.digits = digits;
                def.decimals = decimals;
            }
    std::vector<FieldType> types;
    for (int i = 0; i < d->dataCount; ++i)
        types.push_back(d->fields[std::size_t(i)].type);
    d->store.reset(std::move(types));
    d->rows.reset();
    d->changes.clear();
    // A result that is already exhausted needs no reader; otherwise the connection is told this
    // dataset still has rows to read.
    if (d->cursor->atEnd())
        d->dropCursor();
    else
        native.addReader(d.get());
    d->open = true;
    d->state = DatasetState::Browse;
    d->rebuildVisible();
    try {
        // A filter may reject whole batches, so reading continues until one row is visible. A
        // filter that rejects every row reads the entire result.
        while (d->cursor && d->visibleCount() == 0)
            d->fetchBatch(FirstBatch);
        if (d->store.size() == 0 && d->cursor)
            d->fetchBatch(FirstBatch);
    } catch (...) {
        // On failure the dataset is closed again, so it is never left half open.
        close();
        throw;
    }
    d->bof = true;
    d->eof = d->visibleCount() == 0;
    Q_EMIT opened();
    Q_EMIT reset();
    Q_EMIT stateChanged(DatasetState::Browse);
    // The current row is set last, after listeners have heard of the reset, so they read a
    // consistent dataset.
    d->setCurrent(d->visibleCount() > 0 ? 0 : -1);
}

void Dataset::close()
{
    if (!d->open)
        return;
    d->dropCursor();
    d->open = false;
    d->store.clear();
    d->rows.reset(true);
    // Closing discards every unwritten change in the cache.
    d->changes.clear();
    d->buffer.clear();
    d->current = -1;
    d->bof = d->eof = true;
    d->state = DatasetState::Inactive;
    Q_EMIT closed();
    Q_EMIT reset();
    Q_EMIT stateChanged(DatasetState::Inactive);
    Q_EMIT currentChanged(-1);
    // Each detail receives null parameters, and any open detail reopens with them.
    for (Dataset* detail : std::vector<Dataset*>(d->details))
        detail->d->followMaster();
}

void Dataset::refresh()
{
    QVariant key;
    int row = d->current;
    // The first column's value of the current row serves as the key to find that row again after
    // reopening.
    if (d->open && d->current >= 0 && d->dataCount > 0)
        key = value(d->fields.front().name);
    close();
    open();
    if (key.isValid() && !key.isNull() && locate(d->fields.front().name, key))
        return;
    // When the key is not found, the position is kept but clamped: standing on row 7 with only 5
    // rows now gives row 4. Pending changes are lost because close() clears them.
    if (row >= 0 && !isEmpty())
        moveTo(std::min(row, std::max(0, recordCount() - 1)));
}

bool Dataset::isOpen() const { return d->open; }
DatasetState Dataset::state() const { return d->state; }

bool Dataset::first()
{
    d->requireOpen();
    if (d->state != DatasetState::Browse)
        post();
    // This fetches as far as row 0; on an empty result the current row becomes -1 and eof is set.
    const bool any = d->ensureRow(0);
    d->bof = true;
    d->eof = !any;
    d->setCurrent(any ? 0 : -1);
    return any;
}

bool Dataset::prior()
{
    d->requireOpen();
    if (d->state != DatasetState::Browse)
        post();
    // At the first row, or with no row, only bof is set and the position stays.
    if (d->current <= 0) {
        d->bof = true;
        return false;
    }
    d->eof = false;
    d->bof = false;
    d->setCurrent(d->current - 1);
    return true;
}

bool Dataset::next()
{
    d->requireOpen();
    if (d->state != DatasetState::Browse)
        post();
    // The next row is fetched if needed; when there is none, eof is set and the current row stays.
    if (d->current < 0 || !d->ensureRow(d->current + 1)) {
        d->eof = true;
        return false;
    }
    d->bof = false;
    d->eof = false;
    d->setCurrent(d->current + 1);
    return true;
}

bool Dataset::last()
{
    d->requireOpen();
    if (d->state != DatasetState::Browse)
        post();
    // This reads the whole result, which costs a full fetch on a large one. On an empty result the
    // current row becomes -1.
    d->fetchAll();
    const int count = d->visibleCount();
    d->eof = true;
    d->bof = count == 0;
    d->setCurrent(count - 1);
    return count > 0;
}

bool Dataset::moveTo(int row)
{
    d->requireOpen();
    if (d->state != DatasetState::Browse)
        post();
    // An out-of-range row returns false and leaves the position and flags as they were.
    if (!d->ensureRow(row))
        return false;
    d->bof = row == 0;
    d->eof = false;
    d->setCurrent(row);
    return true;
}

bool Dataset::bof() const { return d->bof; }
bool Dataset::eof() const { return d->eof; }
bool Dataset::isEmpty() const { return !d->open || d->visibleCount() == 0; }
int Dataset::currentRow() const { return d->current; }

int Dataset::recordCount()
{
    if (!d->open)
        return 0;
    // Counting reads every remaining row; fetchedCount counts only what has been read so far.
    d->fetchAll();
    return d->visibleCount();
}

int Dataset::fetchedCount() const { return d->open ? d->visibleCount() : 0; }
bool Dataset::canFetchMore() const { return bool(d->cursor); }
void Dataset::fetchMore() { d->fetchBatch(RowStore::BatchRows); }

int Dataset::fieldCount() const { return int(d->open ? d->fields.size() : 0); }

const FieldDef& Dataset::fieldDef(int index) const
{
    if (index < 0 || index >= int(d->fields.size()))
        throw DbError(DbError::Kind::NotFound,
                      QStringLiteral("O conjunto de dados «%1» não tem o campo número %2.").arg(m_name).arg(index));
    return d->fields[std::size_t(index)];
}

int Dataset::fieldIndex(const QString& name) const
{
    for (std::size_t i = 0; i < d->fields.size(); ++i)
        if (d->fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Field Dataset::field(const QString& name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DbError(DbError::Kind::NotFound,
                      QStringLiteral("O conjunto de dados «%1» não tem o campo «%2».").arg(m_name, name));
    return Field(*this, index);
}

QVariant Dataset::value(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DbError(DbError::Kind::NotFound,
                      QStringLiteral("O conjunto de dados «%1» não tem o campo «%2».").arg(m_name, name));
    return d->value(index);
}

QVariant Dataset::valueAt(int row, int column) const
{
    // Out-of-range requests return an invalid QVariant instead of throwing. The current row shows
    // the edit buffer while it is being edited.
    if (!d->open || row < 0 || row >= d->visibleCount() || column < 0 || column >= int(d->fields.size()))
        return {};
    if (row == d->current && d->editingRow() && column < d->dataCount)
        return d->buffer[std::size_t(column)];
    return d->rowValue(d->idAt(row), column);
}

void Dataset::setValue(const QString& name, const QVariant& value) { field(name).setValue(value); }

void Dataset::edit()
{
    d->requireWritable();
    // Calling edit while already editing or inserting does nothing, and on an empty dataset it
    // starts an insert instead.
    if (d->state != DatasetState::Browse)
        return;
    if (isEmpty()) {
        insert();
        return;
    }
    d->editing = d->idAt(d->current);
    d->buffer = d->changes.values(d->editing);
    // A new row not written yet (its apply refused) is edited as the new row
    // it is: its key may still be typed, and it is written by an insert.
    const ChangeCache::Entry* entry = d->changes.find(d->editing);
    const bool unwrittenNew = entry && entry->pending && entry->kind == UpdateKind::Inserted;
    d->setState(unwrittenNew ? DatasetState::Insert : DatasetState::Edit);
}

void Dataset::insert()
{
    d->requireWritable();
    if (d->state != DatasetState::Browse)
        post();
    // The new row goes before the current one: from row 3, it becomes row 3 and the old row 3
    // moves to 4. With no current row it goes at row 0.
    const int row = std::max(d->current, 0);
    d->rows.listPhysical();
    d->startInsert(row, row < d->visibleCount() ? d->rows.physicalIndexOf(d->idAt(row)) : d->rows.physicalCount());
}

void Dataset::append()
{
    d->requireWritable();
    if (d->state != DatasetState::Browse)
        post();
    // All rows are read first, so the appended row lands after the last row of the whole result.
    d->fetchAll();
    d->rows.listPhysical();
    d->startInsert(d->visibleCount(), d->rows.physicalCount());
}

void Dataset::post()
{
    d->requireOpen();
    if (d->state == DatasetState::Browse || d->state == DatasetState::Inactive)
        return;
    const RowId id = d->editing;
    // The buffer is only handed to ChangeCache here; nothing reaches the database until
    // applyUpdates or applyTogether.
    if (d->state == DatasetState::Insert)
        d->changes.postInserted(id, d->buffer);
    else
        d->changes.postEdited(id, d->buffer);
    d->buffer.clear();
    d->setState(DatasetState::Browse);
    if (d->current >= 0)
        Q_EMIT rowChanged(d->current);
}

void Dataset::cancel()
{
    if (!d->open || d->state == DatasetState::Browse)
        return;
    const RowId id = d->editing;
    const int row = d->current;
    d->buffer.clear();
    if (d->state == DatasetState::Insert) {
        // A new row that was never applied disappears. One whose apply was refused (still pending)
        // stays and only leaves insert state.
        if (!d->changes.isPending(id)) {
            d->dropRow(id);
            // The cursor must stand on a real row before any listener hears of
            // the change: a view reads the current row from its handlers.
            const int count = d->visibleCount();
            d->eof = count == 0;
            // Cancelling an appended row 5 leaves 5 rows, so the current row becomes 4; with no
            // rows left it becomes -1.
            d->current = std::min(row, count - 1);
            d->setState(DatasetState::Browse);
            Q_EMIT rowRemoved(row);
            d->setCurrent(d->current);
            return;
        }
    }
    d->setState(DatasetState::Browse);
    if (row >= 0)
        Q_EMIT rowChanged(row);
}

void Dataset::deleteRecord()
{
    d->requireWritable();
    if (d->state == DatasetState::Insert || d->state == DatasetState::Edit)
        cancel();
    if (isEmpty() || d->current < 0)
        throw DbError(DbError::Kind::State, QStringLiteral("Não há nenhum registo para eliminar em «%1».").arg(m_name));
    const int row = d->current;
    const RowId id = d->idAt(row);
    // remove() returns true for a row never written, which is dropped outright. A written row is
    // only hidden and stays in the change log until it is applied.
    if (d->changes.remove(id))
        d->dropRow(id); // never written: it simply goes
    else
        d->rows.hide(row);
    Q_EMIT rowRemoved(row);
    const int count = d->visibleCount();
    // When the last visible row was deleted, more rows are fetched to fill its place. Without more
    // rows, row 9 of 10 leaves current 8 with eof set.
    if (row >= count)
        d->ensureRow(row);
    const int now = d->visibleCount();
    d->eof = now == 0 || row >= now;
    d->setCurrent(std::min(row, now - 1));
}

bool Dataset::locate(const QStringList& fields, const QVariantList& values, int options)
{
    d->requireOpen();
    if (d->state != DatasetState::Browse)
        post();
    const RecordLocator locator(*this, fields, values, options);
    if (!locator.canMatch())
        return false;
    // Visible rows are checked from the top, fetching as needed; a miss reads the whole result and
    // leaves the current row unchanged.
    for (int row = 0; d->ensureRow(row); ++row) {
        const RowId id = d->idAt(row);
        if (locator.matches([&](int column) { return d->rowValue(id, column); })) {
            d->bof = row == 0;
            d->eof = false;
            d->setCurrent(row);
            return true;
        }
    }
    return false;
}

QStringList Dataset::changedFields()
{
    QStringList changed;
    for (int index = 0; index < fieldCount(); ++index) {
        const Field column = field(index);
        // A field counts as changed when its old and current values differ as stored.
        if (!sameStored(column.oldValue(), column.value()))
            changed << column.name();
    }
    return changed;
}

bool Dataset::hasPendingChanges() const
{
    // An open edit or insert counts as pending even with an empty change log.
    return !d->changes.log().empty() || d->state == DatasetState::Edit || d->state == DatasetState::Insert;
}

void Dataset::applyUpdates() { settle(writePending()); }

std::vector<bool> Dataset::writePending()
{
    d->requireOpen();
    if (d->state != DatasetState::Browse)
        post();
    // There is one flag per change-log entry; true means the entry was skipped and must stay in
    // the cache.
    std::vector<bool> skipped(d->changes.log().size(), false);
    if (d->changes.log().empty())
        return skipped;
    // Without Cached mode or update statements nothing is written, and every flag stays false.
    if (d->mode == DatasetMode::Cached && !d->updates.isEmpty()) {
        UpdateApplier::ErrorHandler onError;
        if (d->handler)
            onError = [this](RowId id, const DbError& error, UpdateKind kind, const std::vector<QVariant>* storedNow) {
                d->focus = id;
                d->focusStoredNow = storedNow;
                UpdateAction action;
                try {
                    action = d->handler(*this, error, kind);
                } catch (...) {
                    d->focus.reset();
                    d->focusStoredNow = nullptr;
                    throw;
                }
                d->focus.reset();
                d->focusStoredNow = nullptr;
                return action;
            };
        // After each row the applier handles, a visible row is repainted through rowChanged.
        skipped = UpdateApplier(*this, d->updates, d->dataCount, d->changes).apply(onError, [this](RowId id) {
            const int row = d->rows.rowOf(id);
            if (row >= 0)
                Q_EMIT rowChanged(row);
        });
    }
    return skipped;
}

void Dataset::settle(const std::vector<bool>& skipped)
{
    if (d->changes.log().empty())
        return;
    // Written (or, without an update object, kept as they are): the cache forgets them.
    const std::vector<RowId> gone = d->changes.settle(skipped);
    if (!gone.empty())
        d->rows.listPhysical();
    for (RowId id : gone)
        d->dropRow(id);
    // The visible list is rebuilt here only when no deletions remain and no filter is active.
    if (!gone.empty() && !d->changes.anyDeleted() && !d->filterActive())
        d->rebuildVisible();
}

bool HeldUpdates::write()
{
    m_skipped = m_dataset.writePending();
    // Returns true when no entry was skipped. The flags are kept for settle(), so the caches stay
    // unchanged until the caller commits.
    return std::find(m_skipped->begin(), m_skipped->end(), true) == m_skipped->end();
}

void HeldUpdates::settle()
{
    // std::exchange clears the flags, so a second settle() does nothing.
    if (m_skipped)
        m_dataset.settle(*std::exchange(m_skipped, std::nullopt));
}

void applyTogether(const std::vector<Dataset*>& datasets, Dataset** refusedBy)
{
    if (refusedBy)
        *refusedBy = nullptr;
    if (datasets.empty())
        return;
    // Every dataset must share the first one's connection; a null connection is refused as well.
    const std::shared_ptr<Connection> connection = datasets.front()->connection();
    for (const Dataset* dataset : datasets)
        if (!connection || dataset->connection() != connection)
            throw DbError(DbError::Kind::State,
                          QStringLiteral("Os dados a gravar em conjunto não são da mesma base de dados."));
    std::vector<std::vector<bool>> skipped;
    {
        Transaction transaction(*connection);
        for (Dataset* dataset : datasets) {
            // If writePending throws, refusedBy still names the dataset being written, and the
            // Transaction's destructor rolls the whole write back.
            if (refusedBy)
                *refusedBy = dataset;
            skipped.push_back(dataset->writePending());
        }
        if (refusedBy)
            *refusedBy = nullptr;
        transaction.commit();
    }
    // Only after the commit: an abandoned apply leaves every cache as it was.
    for (std::size_t i = 0; i < datasets.size(); ++i)
        datasets[i]->settle(skipped[i]);
}

void Dataset::cancelUpdates()
{
    if (!d->open)
        return;
    if (d->state != DatasetState::Browse)
        cancel();
    if (d->changes.log().empty())
        return;
    // revert() returns the new rows, which leave the dataset entirely; edited and deleted rows
    // return to their read values.
    for (RowId id : d->changes.revert())
        d->dropRow(id);
    d->rebuildVisible();
    // The controls read the current row when the rows are replaced: a dropped
    // new row must no longer be current by then.
    const int count = d->visibleCount();
    // Standing on row 7 with 5 rows left gives row 4; with no rows left the current row becomes
    // -1.
    d->current = count > 0 ? std::clamp(d->current, 0, count - 1) : -1;
    Q_EMIT reset();
    d->bof = true;
    d->eof = count == 0;
    d->setCurrent(d->current);
}

} // namespace kv::db
