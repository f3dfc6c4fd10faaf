/*
 * Keeps one user's rows in a print-queue table. Table and column names come from PrintQueueTable
 * and PrintQueueKind and are pasted into the SQL, while values are bound. fill and fillNumbered
 * each open a Transaction and delete the user's rows through empty. They then insert rows item by
 * item, calling mark and progress after each, and commit at the end. rows reads a document range
 * back, ordered by document and then by the order of the copy names given.
 */
#include "platform/db/PrintQueue.h"

#include "platform/db/Connection.h"

#include <algorithm>

namespace kv::db {

PrintQueue::PrintQueue(Connection& db, PrintQueueTable table, QString user, PrintQueueKind kind)
    : m_db(db), m_table(std::move(table)), m_user(std::move(user)), m_kind(std::move(kind))
{
}

// Names are trimmed and kept once, in slot order: names "A", " B", "A", all ticked, give A and B.
// Slots past the list or past CopySlots count as unticked.
QStringList PrintQueue::chosenCopies(const QStringList& names, const std::array<bool, CopySlots>& ticked)
{
    QStringList copies;
    for (int slot = 0; slot < CopySlots && slot < names.size(); ++slot) {
        const QString name = names[slot].trimmed();
        if (ticked[slot] && !name.isEmpty() && !copies.contains(name))
            copies << name;
    }
    return copies;
}

namespace {

// An empty copy name is a slot not used: it prints no page, however the
// names reached the queue.
QStringList namedCopies(const QStringList& copies)
{
    // The test trims, but the name kept is the one given, so any spaces around it reach the
    // inserted row.
    QStringList named;
    for (const QString& copy : copies)
        if (!copy.trimmed().isEmpty())
            named << copy;
    return named;
}

} // namespace

void PrintQueue::empty()
{
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :WUtil").arg(m_table.table, m_table.user),
              {{QStringLiteral("WUtil"), m_user}});
}

void PrintQueue::fill(const std::vector<qint64>& documents, const QStringList& copies,
                      const std::function<void(Connection&, qint64)>& mark,
                      const std::function<void(int, int, qint64)>& progress)
{
    // The table's key is (document, user, copy). Inserted only when absent: a name given twice, or a row another run of
    // the same user left, still makes one row per document and copy.
    const bool withCopies = !m_table.copy.isEmpty();
    const bool withKind = !m_kind.column.isEmpty();
    QStringList columns{m_table.document, m_table.user};
    QStringList markers{QStringLiteral(":WOrcNro"), QStringLiteral(":WUtil")};
    if (withCopies) {
        columns << m_table.copy;
        markers << QStringLiteral(":WVia");
    }
    if (withKind) {
        columns << m_kind.column;
        markers << QStringLiteral(":WKind");
    }
    // Columns and markers grow together, so the copy and kind columns pair with :WVia and :WKind.
    // ON CONFLICT DO NOTHING relies on the table's key to drop a repeated row.
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT DO NOTHING")
            .arg(m_table.table, columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")));
    // A queue without copies loops once over this single empty name and binds no :WVia.
    const QStringList single{QString()};
    const QStringList named = namedCopies(copies);
    Transaction transaction(m_db);
    // The queue is emptied inside the transaction, so a later failure also brings the earlier rows
    // back.
    empty();
    const int total = static_cast<int>(documents.size());
    int done = 0;
    for (const qint64 document : documents) {
        for (const QString& copy : withCopies ? named : single) {
            kv::db::Params p{{QStringLiteral("WOrcNro"), document}, {QStringLiteral("WUtil"), m_user}};
            if (withCopies)
                p.set(QStringLiteral("WVia"), copy);
            if (withKind)
                p.set(QStringLiteral("WKind"), m_kind.value);
            m_db.exec(insert, p);
        }
        // mark runs on the queue's connection, inside the same transaction as the rows.
        if (mark)
            mark(m_db, document);
        ++done;
        if (progress)
            progress(done, total, document);
    }
    transaction.commit();
}

int PrintQueue::fillNumbered(const QString& sequence, const QStringList& columns,
                             const std::vector<QVariantList>& items, const QStringList& copies,
                             const std::function<void(Connection&, std::size_t)>& mark,
                             const std::function<void(int, int, std::size_t)>& progress)
{
    // The copy column is always listed here, so this run needs a queue with copies. Column c of an
    // item binds as :C0, :C1 and so on.
    QStringList names{m_table.user, sequence, m_table.copy};
    QStringList values{QStringLiteral(":WUtil"), QStringLiteral(":WRegisto"), QStringLiteral(":WVia")};
    for (int c = 0; c < columns.size(); ++c) {
        names << columns[c];
        values << QStringLiteral(":C%1").arg(c);
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(m_table.table, names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
    const QStringList named = namedCopies(copies);
    Transaction transaction(m_db);
    empty();
    const int total = static_cast<int>(items.size());
    int number = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (const QString& copy : named) {
            // The number grows across items and copies: two items with three copies each get 1 to
            // 6, and the run returns 6.
            Params p{{QStringLiteral("WUtil"), m_user},
                     {QStringLiteral("WRegisto"), ++number},
                     {QStringLiteral("WVia"), copy}};
            // An item with fewer values than columns binds a default QVariant for the missing
            // ones.
            for (int c = 0; c < columns.size(); ++c)
                p.set(QStringLiteral("C%1").arg(c), items[i].value(c));
            m_db.exec(insert, p);
        }
        if (mark)
            mark(m_db, i);
        if (progress)
            progress(static_cast<int>(i) + 1, total, i);
    }
    transaction.commit();
    return number;
}

std::vector<PrintQueueRow> PrintQueue::rows(qint64 from, qint64 to, const QStringList& copies) const
{
    // Without a copy column the literal '' is selected, so every row reads an empty copy.
    const QString copyColumn = m_table.copy.isEmpty() ? QStringLiteral("''") : m_table.copy;
    kv::db::Params params{
        {QStringLiteral("WOrcNro1"), from}, {QStringLiteral("WOrcNro2"), to}, {QStringLiteral("WUtil"), m_user}};
    QString kindCondition;
    if (!m_kind.column.isEmpty()) {
        kindCondition = QStringLiteral(" AND %1 = :WKind").arg(m_kind.column);
        params.set(QStringLiteral("WKind"), m_kind.value);
    }
    // Both range ends are inclusive, and the kind condition keeps a shared queue to this kind's
    // rows.
    const QueryResult result =
        m_db.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 >= :WOrcNro1 AND %1 <= :WOrcNro2 AND %4 = :WUtil%5 "
                                  "ORDER BY %1")
                       .arg(m_table.document, copyColumn, m_table.table, m_table.user, kindCondition),
                   params);
    std::vector<PrintQueueRow> rows;
    rows.reserve(result.rows.size());
    for (const auto& row : result.rows)
        rows.push_back({row[0].toLongLong(), row[1].toString()});
    // A copy missing from copies sorts after all listed ones: with A and B listed, C takes slot 2.
    const auto slot = [&copies](const QString& copy) {
        const qsizetype at = copies.indexOf(copy);
        return at < 0 ? copies.size() : at;
    };
    // The stable sort keeps the query's order among rows of one document whose copies share a
    // slot.
    std::stable_sort(rows.begin(), rows.end(), [&slot](const PrintQueueRow& a, const PrintQueueRow& b) {
        return a.document != b.document ? a.document < b.document : slot(a.copy) < slot(b.copy);
    });
    return rows;
}

} // namespace kv::db
