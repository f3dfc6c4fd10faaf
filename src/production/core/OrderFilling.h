#pragma once

#include "production/core/SelectedOrder.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kv::db {
class Connection;
class Params;
struct QueryResult;
} // namespace kv::db

namespace kv::production {

// How the filling form takes a column of the order row.
enum class FillKind {
    Text, // free text
    Flag, // "S" or "N", upper case only
    Char, // one free character
    Number, // a decimal number
    Integer, // a whole number
    Date, // the production date, a working day of the calendar
};

// The two blocks of the packing plan: outer packages and pallets.
enum class PackingBlock { Outer, Pallets };

struct FilledColumn {
    const char* column;
    FillKind kind;
};

// The columns of an ORDFABDET row the filling form edits, in the order the
// user goes through them.
const std::vector<FilledColumn>& filledColumns();

// What the quote row gives the filling: quantities in thousands ("M") or
// units ("U"), the window weight the PVC lines use and the glue kind the
// machines lay their glue by.
struct FillingQuote {
    QString unit;
    double windowWeight = 0;
    int glueKind = 0; // C_COLTIPO
};

// A refused value: its message, whether it beeps, and the column whose field
// takes the focus.
struct FillRefusal {
    QString message;
    QString focus;
    bool beep = true;
};

// A day of the calendar: its week as two digits, or why it is refused.
struct ProductionDay {
    std::optional<FillRefusal> refusal;
    QString week;
};

// The first row of a keyed read, column by upper-case name; nothing when none.
std::optional<QHash<QString, QVariant>> firstRowOf(const kv::db::QueryResult& result);

// The order row as a filling form read it, column by upper-case name.
using OrderRow = QHash<QString, QVariant>;

// Columns and their values, in the order they are written.
using ColumnValues = std::vector<std::pair<QString, QVariant>>;

// Writes the columns `written` into the order row `key` finds, in one
// transaction; a refusal when the row is no longer there, or when one of
// those columns no longer holds what `seen` (the row as the form read it)
// holds: another workstation stored it meanwhile, and nothing is written
// over it. `withTheRow` writes what goes with the row, in its transaction.
std::optional<FillRefusal> writeOrderRow(kv::db::Connection& application, const QString& table, const ColumnValues& key,
                                         const ColumnValues& written, int orderNumber,
                                         const std::optional<OrderRow>& seen,
                                         const std::function<void()>& withTheRow = {});

// The filling of one production order row of the model other than "T": the
// row read by its key, the rules of its fields and of its packing plan, and
// its save in one transaction.
class OrderFilling {
public:
    OrderFilling(kv::db::Connection& application, kv::db::Connection& invoicing, SelectedOrder order);

    const SelectedOrder& order() const { return m_order; }

    // The order row, column by upper-case name; nothing when it is gone. The
    // save writes only over the row as this read found it.
    std::optional<QHash<QString, QVariant>> readOrder();
    // The quote row of the order; nothing when it was deleted.
    std::optional<FillingQuote> readQuote() const;
    static QString quoteDeletedMessage(int quote, int subQuote);
    // The same reads for either model's filling.
    static std::optional<FillingQuote> quoteRow(kv::db::Connection& application, int quote, int subQuote);
    // `caption`: what the user reads for the date's field, named by a refusal.
    static ProductionDay calendarDay(kv::db::Connection& invoicing, const QString& text, const QString& caption);
    // The article's designation and the customer's name for the header.
    static QString articleDesignation(kv::db::Connection& invoicing, const QString& article);
    static QString customerName(kv::db::Connection& invoicing, int customer);

    // A production date typed as text, checked against the calendar.
    ProductionDay productionDay(const QString& text) const;
    // The rule of one field on leaving it (no calendar: see productionDay);
    // a text that is no number is refused naming the field by `caption`.
    static std::optional<FillRefusal> fieldRefusal(const QString& column, const QString& text, const QString& caption);
    // What the user reads for each column's field (its caption), by column:
    // the refusals of the save name the field by it.
    void setCaptions(QHash<QString, QString> captions) { m_captions = std::move(captions); }
    // Units packed by the four rows of one block.
    static double packedUnits(const QHash<QString, QString>& texts, PackingBlock block);
    // The quantity to produce in units: thousands for a quote in "M".
    static double unitsToProduce(double quantity, const QString& quoteUnit);
    // A block's packed units differ from the quantity to produce (a block
    // that packs nothing passes); the focus goes to that block's first count.
    static std::optional<FillRefusal> packedTotalRefusal(const QHash<QString, QString>& texts,
                                                         const QString& quoteUnit);
    // Square metres of the sheet formats (cm): format 1, plus format 2 when
    // its length is not 0.
    static double sheetArea(double length1, double width1, double length2, double width2);

    // Every field rule and the packed-total rule over the texts of the
    // fields, in the order of the form; the first refusal.
    std::optional<FillRefusal> firstRefusal(const QHash<QString, QString>& texts, const QString& quoteUnit) const;
    // Checks the texts and writes them into the order row in one
    // transaction, with what `withTheRow` writes (the consumption
    // recalculated from the row's figures); the refusal when a rule or the
    // row's absence stops it, and then nothing is written.
    std::optional<FillRefusal> save(const QHash<QString, QString>& texts, const QString& quoteUnit,
                                    const std::function<void()>& withTheRow = {});

private:
    kv::db::Connection& m_application;
    kv::db::Connection& m_invoicing;
    SelectedOrder m_order;
    std::optional<OrderRow> m_seen;
    QHash<QString, QString> m_captions;
};

} // namespace kv::production
