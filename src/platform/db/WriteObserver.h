#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace kv::db {

enum class WriteKind { Insert, Update, Delete };

// One statement that changed rows, as it was stored: what a write observer
// is told.
struct RowWrite {
    QString alias; // of the connection's database ("QXRGERAL", ...)
    QString database; // SQLite file, or the server's database name
    QString table; // as the statement names it, in upper case
    WriteKind kind = WriteKind::Insert;
    // Rows changed; -1 where the engine does not tell them one by one (a
    // statement of a script of several, a write run as a read without
    // RETURNING).
    long long rows = 0;
    QString sql; // the statement as written, with its named parameters
    // The bound values, each under its parameter's name: a dataset's record
    // under its columns' names (":OLD_" ones as the row was read).
    QStringList names;
    std::vector<QVariant> values;
};

// Told of every statement of every connection of the process that inserts,
// updates or deletes rows (a dataset's applied changes, a core's statement, a
// document number, a two-database step, a bulk insert), once it is stored: a
// statement outside a transaction as it ran, one inside when its outermost
// transaction commits (nothing of what a rollback undid, savepoints
// included). Called on the thread that ran the statement. Schema statements
// are no writes of rows.
class WriteObserver {
public:
    virtual void written(const RowWrite& write) = 0;

protected:
    ~WriteObserver() = default;
};

// The one observer of the process (nullptr: none, the default). Without one
// no statement's text is looked at: a connection only checks for it.
void observeWrites(WriteObserver* observer);

} // namespace kv::db
