#pragma once

#include <QStringList>
#include <QVariantList>

namespace kv::db {
class Dataset;
}

namespace kv::report {

// A print that walks a form's dataset (a DatasetRowSource) leaves its cursor
// on the last row printed, the details following it and the form showing
// that record. Made before the walk, a KeptRecord takes the dataset back to
// the record the user stood on, its details with it: at `restore()`, or as
// it goes when the print ended early. The record is found again by its key
// columns when they are given (a print that reads the rows again on the
// way), otherwise at its row. It lives within the print's call, over a
// dataset that outlives it.
class KeptRecord {
public:
    explicit KeptRecord(kv::db::Dataset& dataset, QStringList key = {});
    ~KeptRecord();
    KeptRecord(const KeptRecord&) = delete;
    KeptRecord& operator=(const KeptRecord&) = delete;

    // Throws DbError when the details of the record cannot be read again;
    // the print is over, so the user hears why.
    void restore();

private:
    kv::db::Dataset& m_dataset;
    QStringList m_key;
    QVariantList m_values;
    int m_row = -1;
    bool m_pending = false;
};

} // namespace kv::report
