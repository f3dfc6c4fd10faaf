#pragma once

#include "platform/db/FieldDef.h"
#include "platform/db/WriteObserver.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QWidget;

namespace kv::db {
class Connection;
class Dataset;
} // namespace kv::db

namespace kv::test {

class Scenario;

// A second workstation on the walk's databases, with connections of its own:
// at random steps it changes a column of the record a form has open (one the
// form shows in a field, where it has one) or of the line a grid of its
// detail stands on (an order's consumptions, a customer's invoicing lines),
// or deletes that record. Until the form has read the record again, a save
// of the form must leave the other's work stored: refused, or writing only
// what the user changed.
class OtherWorkstation {
public:
    // A stored row a grid of the form shows, where no dataset of a table
    // stands behind the grid (its lines read and written by a core).
    struct ShownRow {
        QString alias;
        QString table;
        QStringList key;
        std::vector<QVariant> keyValues;
    };

    explicit OtherWorkstation(Scenario& scenario);
    ~OtherWorkstation();
    OtherWorkstation(const OtherWorkstation&) = delete;
    OtherWorkstation& operator=(const OtherWorkstation&) = delete;

    // A form's walk starts, from its own stream; nothing changed under it yet.
    void start(quint64 seed);
    // The form was opened again: it reads its records anew.
    void forget();
    // The form's walk is over: what the other workstation changed is put
    // back (a column that still holds its value, a deleted record no one
    // stored again), so that the next forms find the company as it was.
    void undo();
    // Whether it acts before this step (never while an earlier change waits
    // for the form to read it).
    bool due();
    // Changes or deletes the record one of the window's datasets is on; what
    // it did, one line (empty: it found no stored record to work on).
    QString act(QWidget* window, const std::vector<kv::db::Dataset*>& datasets,
                const std::vector<ShownRow>& shownRows = {});
    // After a gesture that made `writes`: what overwrote the other's change
    // (empty: nothing did). `typed`: the value the gesture typed, if any;
    // `inserts`: the gesture was Inserir (after which a new record may take
    // a deleted one's key). A changed record the form deleted is no longer
    // watched, nor a change to a column the gesture sets by design on every
    // row (`setOnEveryRow`, "TABLE.COLUMN").
    QString overwritten(const std::vector<kv::db::RowWrite>& writes, const QString& typed, bool inserts,
                        const QStringList& setOnEveryRow = {});
    // A gesture's writes: the last record of a keyed table the form stored,
    // which it may hold outside any dataset.
    void written(const std::vector<kv::db::RowWrite>& writes);
    // The form read the record again (or no longer holds it): the change is
    // its own to show from now on.
    void seen(const std::vector<kv::db::Dataset*>& datasets);
    // Before a gesture in a dialog a side door opened: what the dialog shows,
    // read as it opened, the user has seen there. Looked at with the datasets
    // of the form under it, so that a form still holding the record as it
    // read it keeps the change unseen.
    void seenInDialog(QWidget* dialog);
    // The dataset's fetched row is the record changed under the form, still
    // shown as it was read.
    bool holdsStale(const kv::db::Dataset* dataset, int row) const;

private:
    struct Target {
        QString alias;
        QString table;
        QStringList key;
        std::vector<QVariant> keyValues;
        std::vector<kv::db::FieldDef> columns; // to change
        bool inDataset = true; // or found from the form's writes
    };
    struct Change {
        QString alias;
        QString table;
        QStringList key;
        std::vector<QVariant> keyValues;
        QString column; // empty: the record was deleted
        QVariant before;
        QVariant after;
        bool inserted = false; // Inserir pressed since
        bool inDataset = true; // found in a dataset of the form, not from its writes
        QStringList columns; // the deleted record, whole
        std::vector<QVariant> row;
    };
    std::shared_ptr<kv::db::Connection> connection(const QString& alias);
    bool holds(const kv::db::Dataset* dataset, int row) const;
    QString where(const kv::db::Connection& db, std::vector<std::pair<QString, QVariant>>& params) const;
    QString describe() const;

    Scenario& m_scenario;
    QRandomGenerator m_random;
    std::map<QString, std::shared_ptr<kv::db::Connection>> m_connections;
    std::unique_ptr<Change> m_change;
    std::vector<Change> m_done; // for undo()
    std::unique_ptr<Target> m_written;
    std::set<QString> m_inserted; // the records the form stored new, named as describe() does
};

} // namespace kv::test
