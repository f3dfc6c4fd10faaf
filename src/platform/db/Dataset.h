#pragma once

#include "platform/db/DbError.h"
#include "platform/db/FieldDef.h"
#include "platform/db/Params.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kv::db {

class Connection;
class Dataset;

enum class DatasetMode {
    ReadOnly, // only reads; edit/insert/delete refused
    Cached, // changes cached and applied through the update statements
    CachedWithoutUpdateObject // changes kept in the cache only, never written
};

enum class DatasetState { Inactive, Browse, Edit, Insert };

enum class UpdateKind { Modified, Inserted, Deleted };
enum class UpdateAction { Abort, Skip, Retry };

// Asked for each record the database refuses while changes are applied.
using UpdateErrorHandler = std::function<UpdateAction(Dataset&, const DbError&, UpdateKind)>;
// A record filter: true keeps the current row visible.
using RecordFilter = std::function<bool(const Dataset&)>;

enum LocateOption { LocateCaseInsensitive = 1, LocatePartialKey = 2 };

// The statements of an update object. Parameters `:COL` take the record's new
// values, `:OLD_COL` its values as read.
//
// Given a table instead (forTable), the dataset writes the statements itself,
// naming tables and columns as quoted identifiers: a new row inserts the
// fields that are columns of the table; a deleted row is found by its key as
// read; a changed row sets only the columns changed in the cache, and its
// row is found by the key as read and by the old values of those columns. A
// column another workstation changed meanwhile is therefore never put back
// silently: the record goes to the error handler as changed by another user
// (DbError::Kind::Changed), and Retry reads the row again, keeping the
// user's changes over it. Columns nobody changed are never written.
struct UpdateStatements {
    UpdateStatements() = default;
    UpdateStatements(QString insert, QString modify, QString remove)
        : insertSql(std::move(insert)), modifySql(std::move(modify)), deleteSql(std::move(remove))
    {
    }

    QString insertSql;
    QString modifySql;
    QString deleteSql;
    QString table;
    QStringList tableColumns; // the fields with these names are written; empty: every field
    QStringList keyColumns;
    // The table's columns are read from the database at the dataset's first
    // write (forStoredTable), so a dataset that never writes never asks.
    bool columnsAtFirstWrite = false;

    static UpdateStatements forTable(const QString& table, const QStringList& columns, const QStringList& key)
    {
        UpdateStatements statements;
        statements.table = table;
        statements.tableColumns = columns;
        statements.keyColumns = key;
        return statements;
    }
    // The columns as the database has them when the dataset first writes: a
    // version step run in between has added its own.
    static UpdateStatements forStoredTable(const QString& table, const QStringList& key)
    {
        UpdateStatements statements = forTable(table, {}, key);
        statements.columnsAtFirstWrite = true;
        return statements;
    }
    bool writesTable() const { return !table.isEmpty(); }
    bool isEmpty() const
    {
        return insertSql.isEmpty() && modifySql.isEmpty() && deleteSql.isEmpty() && table.isEmpty();
    }
};

// Read and write access to one column of the current row.
class Field {
public:
    Field(Dataset& dataset, int index) : m_dataset(&dataset), m_index(index) {}

    const FieldDef& def() const;
    QString name() const { return def().name; }
    FieldType type() const { return def().type; }
    int size() const { return def().size; }

    QVariant value() const;
    QVariant oldValue() const; // the value as read from the database (null for a new row)
    // While the update-error handler looks at a record that another
    // workstation changed since it was read: the value that workstation left
    // in the database. Otherwise the value as read (oldValue()).
    QVariant valueInDatabase() const;
    bool isNull() const;

    // Refused with DbError when the dataset is not in edit or insert state,
    // when a text is longer than the column or a number does not fit its type.
    void setValue(const QVariant& value);

private:
    Dataset* m_dataset;
    int m_index;
};

// A query with a client cache of its rows and cached updates: the stand-in for
// the data-aware query that every form and data module works with.
//
// Rows are fetched in batches as the cursor or a view needs them; asking for
// the record count or the last row fetches the rest. Pending changes (edits,
// inserts, deletions) stay in the cache until applyUpdates() writes them in
// one transaction, in the order they were made.
class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(QString name = {}, QObject* parent = nullptr);
    ~Dataset() override;

    QString name() const { return m_name; }

    // --- configuration (while closed unless said otherwise) ---
    void setConnection(std::shared_ptr<Connection> connection);
    std::shared_ptr<Connection> connection() const;
    void setSql(const QString& sql); // refused while open
    QString sql() const;
    void setParam(const QString& name, const QVariant& value); // any time; used at next open
    QVariant param(const QString& name) const;
    const Params& params() const;
    void setMode(DatasetMode mode);
    void setUpdateStatements(const UpdateStatements& statements);
    const UpdateStatements& updateStatements() const;
    void setErrorHandler(UpdateErrorHandler handler); // none: errors reach the caller
    void setFilter(RecordFilter filter); // applied while setFiltered(true) holds
    void setFiltered(bool on); // re-evaluates every row
    // Detail of a master: before each open, and whenever the master's current
    // row changes, the detail's parameter of each pair takes the master field's
    // value and the detail reopens.
    void setMaster(Dataset* master, const std::vector<std::pair<QString, QString>>& paramFromField);
    // The digits and decimals a number column of the table holds (the
    // engine stores a double and says nothing of them): from the next open
    // on, its field refuses a value that needs more.
    void setColumnDigits(const QString& column, int digits, int decimals);
    // The caption a field's grid column and lookup list show where the view
    // names no title of its own (any time; without regard to case). A field
    // without one is shown by its name.
    void setDisplayLabel(const QString& field, const QString& label);
    // Where a field without a label of its own finds the caption a form
    // shows it under, asked each time a field is named (empty: none): the
    // forms' layer knows its captions, this layer does not.
    void setCaptionSource(std::function<QString(const QString& field)> source);
    // The field's label, else its caption on a form, else its name.
    QString displayLabel(const QString& field) const;
    // A field whose value no message quotes (a password its form masks):
    // a conflict over it names the field alone (any time; without regard to case).
    void setConcealed(const QString& field);
    bool isConcealed(const QString& field) const;

    // --- open / close ---
    void open();
    void close();
    void refresh(); // close and open, keeping the cursor's key when possible
    bool isOpen() const;
    DatasetState state() const;

    // --- cursor ---
    bool first();
    bool prior();
    bool next();
    bool last();
    bool moveTo(int row); // 0-based visible row
    bool bof() const;
    bool eof() const;
    bool isEmpty() const;
    int currentRow() const; // 0-based, -1 when empty
    int recordCount(); // fetches every row
    int fetchedCount() const; // visible rows fetched so far
    bool canFetchMore() const;
    void fetchMore();

    // --- fields ---
    int fieldCount() const;
    const FieldDef& fieldDef(int index) const;
    int fieldIndex(const QString& name) const; // without regard to case; -1 when absent
    Field field(const QString& name); // throws DbError when absent
    Field field(int index) { return Field(*this, index); }
    QVariant value(const QString& name) const; // current row
    // The names of the current row's fields that no longer hold what was
    // read, in field order: the one answer to "was the row changed since it
    // was read?". Compared as the user reads them (sameStored), so that "12"
    // for 12.0, a blank for a missing value or a date for the same day at
    // midnight is no change. A new row's fields against nothing read.
    QStringList changedFields();
    QVariant valueAt(int row, int column) const; // any fetched visible row, for views
    void setValue(const QString& name, const QVariant& value);

    // --- editing ---
    void edit();
    void insert(); // new row before the current one
    void append(); // new row at the end
    void post();
    void cancel(); // a new row disappears, an edited one gets its values back
    void deleteRecord(); // throws DbError on an empty dataset

    // --- locate ---
    bool locate(const QStringList& fields, const QVariantList& values, int options = 0);
    bool locate(const QString& field, const QVariant& value, int options = 0)
    {
        return locate(QStringList{field}, QVariantList{value}, options);
    }

    // --- cached updates ---
    bool hasPendingChanges() const;
    // Writes every pending change in one transaction. On a refused record the
    // error handler decides: Retry applies that record again, Skip leaves it
    // pending and goes on, Abort rolls back and keeps every pending change (and
    // throws DbError). Without a handler the error is thrown and nothing is
    // applied. After success the change cache is empty.
    void applyUpdates();
    void cancelUpdates();

Q_SIGNALS:
    void opened();
    void closed();
    void reset(); // rows replaced (open, refresh, filter)
    void rowsFetched(int first, int count); // visible rows appended by fetching
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void currentChanged(int row);
    void stateChanged(kv::db::DatasetState state);

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    friend class Field;
    friend void applyTogether(const std::vector<Dataset*>& datasets, Dataset** refusedBy);
    friend class HeldUpdates;
    // applyUpdates() in two steps: the writes (the caller's transaction
    // around them), then the cache forgets what was written.
    std::vector<bool> writePending();
    void settle(const std::vector<bool>& skipped);
    struct Impl;
    QString m_name;
    std::unique_ptr<Impl> d;
};

// Applies the pending changes of several datasets of one connection in one
// transaction, in the order given, each with its own error handling: when one
// of them is abandoned nothing of any is written and every change stays
// pending in its dataset. Throws DbError as applyUpdates() does;
// `refusedBy`, when given, gets the dataset whose apply was abandoned.
void applyTogether(const std::vector<Dataset*>& datasets, Dataset** refusedBy = nullptr);

// applyUpdates() for a caller whose transaction goes on after it (more rows
// of its own, a unit of work over two databases): write() writes the pending
// changes inside that transaction, and the cache forgets them only at
// settle(), once the caller has committed. A commit that fails, or work
// rolled back, leaves every change pending, the rows as typed.
class HeldUpdates {
public:
    explicit HeldUpdates(Dataset& dataset) : m_dataset(dataset) {}
    // Writes every pending change, a refused record as the error handler
    // decides; false when one was left pending. Throws as applyUpdates().
    bool write();
    // The caller's transaction is committed: the cache forgets what was written.
    void settle();

private:
    Dataset& m_dataset;
    std::optional<std::vector<bool>> m_skipped; // of the last write
};

} // namespace kv::db
