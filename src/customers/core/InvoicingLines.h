#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace kv::db {
class Connection;
}

namespace kv::customers {

// One automatic-invoicing line of a customer (`CLIFACAUTO`): DETAIL is the
// invoice within the customer, POSICAO the line within the invoice.
struct InvoicingLine {
    int customer = 0;
    int invoice = 0; // DETAIL
    int position = 0; // POSICAO
    QString article; // empty for a free-text line
    QString designation;
    double quantity = 0.0;
    double price = 0.0;
    QString period; // M, B, T, S, A
    int day = 0;
    QDate lastInvoice, contractStart, contractEnd;
};

// A line's columns as they were read (a row of linesSql), by upper-case
// name: a change is written over these very values, never over a line
// rebuilt from them, which could differ from what is stored (a date
// another program stored with a time, read as its day).
using ReadLine = QHash<QString, QVariant>;

// The settings an invoice's lines share, taken over by a new line typed for
// an invoice that has lines already.
struct InvoiceSettings {
    QString period;
    int day = 0;
    QDate lastInvoice, contractStart, contractEnd;
};

// A field's check on leaving it: empty when the value is good, else the
// message shown (after a beep).
namespace lineChecks {
QString invoice(const QString& typed);
QString period(const QString& typed);
QString day(const QString& typed);
// Quantity or price against the line's article: `price` picks the wording.
QString amount(const QString& typed, bool hasArticle, bool price);
QString contract(const QDate& start, const QDate& end);
} // namespace lineChecks

// The lines' reads and writes, each write in one transaction.
class InvoicingLines {
public:
    explicit InvoicingLines(std::shared_ptr<kv::db::Connection> invoicing) : m_db(std::move(invoicing)) {}

    // The first line's settings of an invoice; empty settings (no period, day
    // 0, no dates) for an invoice without lines.
    InvoiceSettings invoiceSettings(int customer, int invoice);

    // The article's designation and first sale price; nullopt when missing.
    std::optional<std::pair<QString, double>> article(const QString& code);

    // A new line: its position is the highest of the invoice plus one, read
    // in the transaction that inserts it (1 for the invoice's first line).
    // Returns the position given.
    int insert(InvoicingLine line);
    // A changed line written over the line as `read`, found by the key it
    // was read with; keeps its position. Refused (DbError Changed, naming
    // what was stored there) when another workstation changed the line
    // meanwhile, and NotFound when it is gone. A date left at the day read
    // keeps what was stored with it.
    void update(const ReadLine& read, const InvoicingLine& line);
    void remove(int customer, int invoice, int position, const QString& article);
    // Every line typed under the number of a new customer that was never
    // stored; a stored customer's lines stay whatever the number. In the
    // caller's transaction on `db` (the number's release).
    static void removeUnstored(kv::db::Connection& db, int customer);

    // The page's lines of the customer :WCliNro in invoice and position order.
    static QString linesSql();
    // The columns of a line that update reads and writes.
    static const QStringList& lineColumns();
    // The article search's list (its first 300 rows), by code or by designation.
    static QString articleListSql(bool byNumber);

private:
    std::shared_ptr<kv::db::Connection> m_db;
};

} // namespace kv::customers
