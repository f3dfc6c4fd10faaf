#pragma once

#include "platform/db/Dataset.h"
#include "platform/db/NamedSql.h"
#include "platform/db/dataset/ChangeCache.h"

#include <functional>
#include <optional>
#include <vector>

namespace kv::db {

// Writes a dataset's pending changes through its update statements, or
// through statements written from its table's name, columns and key, in one
// transaction and in the order they were made.
class UpdateApplier {
public:
    // Asked for each record the database refuses (the dataset shows that
    // record meanwhile); empty: the error reaches the caller. `storedNow` is
    // the record's row as another user left it when that user changed it
    // since it was read (DbError::Kind::Changed), else null.
    using ErrorHandler =
        std::function<UpdateAction(RowId, const DbError&, UpdateKind, const std::vector<QVariant>* storedNow)>;

    // `updates` are the dataset's own: the table's columns, when they are to
    // be read at the first write, are kept there once read.
    UpdateApplier(const Dataset& dataset, UpdateStatements& updates, int dataCount, ChangeCache& changes);

    // Writes every logged change. On a refused record the handler decides:
    // Retry applies it again (after a conflict over the row as another user
    // left it, rowReread() told of it), Skip leaves it pending, Abort rolls
    // everything back and throws. Returns the log entries skipped.
    std::vector<bool> apply(const ErrorHandler& onError, const std::function<void(RowId)>& rowReread);

private:
    // The values of a statement's parameters for one record: ":COL" the new
    // value, ":OLD_COL" the value as read, other names from the dataset's parameters.
    struct Binder {
        NamedSql sql;
        std::vector<std::pair<int, bool>> sources; // column (or -1), old value?
    };

    const FieldDef& fieldAt(int column) const { return m_dataset.fieldDef(column); }
    Binder makeBinder(const QString& text) const;
    const QStringList& tableColumns() const;
    std::vector<int> tableFieldIndexes() const;
    std::vector<int> keyFieldIndexes() const;
    std::vector<int> changedColumns(RowId id) const;
    QString stillHolds(int column, const QString& param) const;
    Binder tableStatement(UpdateKind kind, const std::vector<int>& changed) const;
    std::optional<std::vector<QVariant>> readRow(RowId id) const;
    bool rereadRow(RowId id);
    QStringList storedOver(RowId id, const std::vector<QVariant>& storedNow) const;
    void bindValues(const Binder& b, RowId id, std::vector<QVariant>& values) const;

    const Dataset& m_dataset;
    Connection& m_connection;
    UpdateStatements& m_updates;
    const Params& m_params;
    int m_dataCount;
    ChangeCache& m_changes;
};

} // namespace kv::db
