#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kv::db {
class Connection;
}

namespace kv::quotes::approval {

// The summary row (SUBCODIGO 99) of the quote being approved: what the form
// shows and what the approval writes besides the typed values.
struct ApprovalSummary {
    QDate issued; // DATEMI
    int customer = 0; // CLINRO, 0 when the quote has no customer yet
    QString customerName; // NOME
    QString article; // NOSREF, empty when the article is not coded yet
    QString articleDesignation; // DESIGN1
    int salesman = 0; // VNDNRO
    QString unit; // UNIDADE: "U" units, else thousands
    std::array<double, 3> quantities{}; // QTDORC1..3
    std::array<double, 3> clientPrices{}; // PRECOCLI1..3
    // The net margin of each quoted quantity at its client price, as the
    // closing worked it out (MARGEMLIQ1..3, MARGEMPRC1..3); a quote never
    // closed has only its proposed commercial margin (VALCOM3A..C, MARGEMPRC).
    std::array<double, 3> marginValues{};
    std::array<double, 3> marginPercents{};
    double commission1 = 0; // PRCCOM1, percent
    double commission2 = 0; // PRCCOM2, percent
    bool approved = false; // APROVADO "S": a first approval happened
    // What a new article coded at the approval is filled from.
    QString customerReference; // VOSREF
    QString saleUnit; // UNDVND
    double length = 0; // COMPRIM
    double width = 0; // LARGURA
    double height = 0; // ALTURA
    int vatCode = 0; // CODIVA
    // What a new customer coded at the approval is filled from, besides its
    // name and salesman; a number the quote left empty stays empty.
    QString address1; // MORADA1
    QString address2; // MORADA2
    QString postalCode; // CODPOSTAL
    std::optional<int> paymentCondition; // CNDPGT
};

// A quote as the approval form read it: whether it is there, how far it is
// approved (its summary row's flag and the order number each of its rows
// holds; every approval gives the sub-quotes its own number, the summary row
// keeps its first) and the figures the form shows of it. Another
// workstation's closing, approval or deletion changes them, so marks read
// when a form opened and found different at its save tell that the quote
// the user approves is no longer the one stored.
struct QuoteApprovalMarks {
    bool approved = false; // APROVADO "S" on the summary row
    std::vector<std::pair<int, int>> orders; // SUBCODIGO, ENCNRO (0 for none), by SUBCODIGO
    QDate approvedOn; // DATADJUD of the summary row: its first approval
    // What the approval is worked out from, as the summary shows it: the
    // summary row's QTDORC1..3, PRECOCLI1..3, the net margin value and
    // percent of each quantity (ApprovalSummary's) and PRCCOM1, PRCCOM2, a
    // missing value read as 0; empty without it.
    std::vector<double> figures;

    // The order of the quote's latest approval: the sub-quotes' number, else
    // the summary row's; 0 when the quote holds none.
    int latestOrder() const;
    bool exists() const { return !orders.empty(); }
    bool operator==(const QuoteApprovalMarks&) const = default;

    // The marks of a quote's rows. With `lock` (inside a transaction) the
    // rows stay locked until its end, so that no other approval changes them
    // meanwhile.
    static QuoteApprovalMarks read(kv::db::Connection& application, int quoteNumber, bool lock = false);
};

// What the approval list hands the approval form: the quote, its summary row
// as the list shows it and the year's money decimals. The form reads the
// article, the customer and the cost lines itself.
struct ApprovalContext {
    int quoteNumber = 0; // CODIGO
    ApprovalSummary summary;
    int moneyDecimals = 2; // PRC_DECIMAIS of the working year
    QuoteApprovalMarks marks; // as the quote stood when the form read it

    // The context of a quote read from its summary row; quoteNumber stays 0
    // (and the summary empty) when the quote has none.
    static ApprovalContext read(kv::db::Connection& application, int quoteNumber, int moneyDecimals);
};

// What the approval form hands back when it approved its quote: the order
// and the quote marks are written.
struct ApprovalOutcome {
    int orderNumber = 0; // ENCNRO of the order written
    int customer = 0; // the order's customer (set by the hand-over when the quote had none)
    QString article; // the order's article code
    double marginPercent = 0; // of the approval, 2 decimals
};

} // namespace kv::quotes::approval
