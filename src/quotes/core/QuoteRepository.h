#pragma once

#include "quotes/core/CommercialPricing.h"
#include "quotes/core/SubQuote.h"
#include "quotes/reading/QuoteReader.h"

#include <QString>
#include <optional>
#include <vector>

namespace kv::db {
class Connection;
} // namespace kv::db

namespace kv::quotes {

// The worksheet's statements over the quote tables (`ORCMAS`, `ORCDET`,
// `PROCMASTEMP`, `PROCDET`, `ORCPARGER`) of the application database: the
// reads every subsystem shares (`QuoteReader`) and the writes, numbering,
// procedures and parameters only the worksheet uses. Each call is one
// statement or one read; the caller opens the transaction that groups them.
class QuoteRepository : public QuoteReader {
public:
    explicit QuoteRepository(kv::db::Connection& connection);

    // --- quote rows ---
    void insertRow(const QuoteRow& row);
    // Updates the row of the same CODIGO and SUBCODIGO; false when there is none.
    bool updateRow(const QuoteRow& row);
    void saveRow(const QuoteRow& row); // update, or insert when new
    void deleteSummaryRow(int quoteNumber);
    // Every row and cost line of a quote.
    void deleteQuote(int quoteNumber);
    // Nulls of the second sheet format become 0 in the rows of a quote.
    void zeroMissingSecondFormat(int quoteNumber);

    // --- numbering (series 1 to 5: ORCNRO1..5 of ORCPARGER row 1) ---
    // The series counter; empty when the parameters row is missing.
    std::optional<long long> seriesCounter(int series);
    // The number a new quote is stored under, inside the caller's
    // transaction: `wanted` when no quote holds it (the counter raised to it
    // when lower), otherwise the series' next free number.
    int claimQuoteNumber(int series, int wanted);
    // The counter raised to `number` when lower; false when the parameters
    // row is missing.
    bool raiseSeriesCounter(int series, int number);

    // --- cost lines ---
    void replaceLines(int quoteNumber, int subQuote, const std::vector<calculation::CostLine>& lines);

    // --- procedures ---
    bool procedureExists(int code);
    QString procedureName(int code);
    // The user's chosen procedures (`PROCMASTEMP`) in code order.
    std::vector<int> chosenProcedures(const QString& user);
    void addChosenProcedure(const QString& user, int code, const QString& designation);
    void removeChosenProcedure(const QString& user, int code);
    void clearChosenProcedures(const QString& user);
    // Lines of the user's chosen procedures: procedures in code order, each
    // procedure's lines in DETAIL order.
    std::vector<ProcedureLine> chosenProcedureLines(const QString& user);

    // --- parameters ---
    // The commercial costs of `ORCPARGER` row 1; empty when the row is missing.
    std::optional<CommercialParameters> commercialParameters();
};

} // namespace kv::quotes
