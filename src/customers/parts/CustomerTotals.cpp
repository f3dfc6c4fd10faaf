/*
 * Rebuilds and reads one customer's sales and receipts totals by month and by year, held per user
 * in four work tables. rebuild clears all four tables of the user's rows and, inside one
 * transaction, refills them from invoice lines and receipt records of that customer only. The four
 * readers return what the last rebuild left for the user and customer; they share the months and
 * years helpers, which differ only in table and value column. receivables reads aged balances from
 * CLIVALCOB, and only when treasury is set.
 */
#include "customers/parts/CustomerTotals.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"
#include "platform/db/SqlDialect.h"

namespace kv::customers {

namespace {

// Wraps the dialect's year expression as CAST(… AS VARCHAR(4)), so ANO is stored as text and the
// readers take it back with toString.
QString yearText(kv::db::Dialect dialect, const QString& date)
{
    return QStringLiteral("CAST(%1 AS VARCHAR(4))").arg(kv::db::sql::yearOf(dialect, date));
}

// The two named parameters shared by rebuild and the readers.
kv::db::Params userAndCustomer(const QString& user, int customer)
{
    return {{QStringLiteral("WUtil"), user}, {QStringLiteral("WCliNro"), customer}};
}

// The table and valueColumn are spliced into the SQL text; the callers here pass only constant
// names. ANO is ordered as text, which matches numeric order for four-digit years.
QList<MonthTotal> months(kv::db::Connection& invoicing, const QString& table, const QString& valueColumn,
                         const QString& user, int customer)
{
    const auto rows = invoicing.query(QStringLiteral("SELECT ANO, MES, %1 FROM %2 WHERE UTIL = :WUtil AND CLINRO = "
                                                     ":WCliNro ORDER BY CLINRO, ANO, MES")
                                          .arg(valueColumn, table),
                                      userAndCustomer(user, customer));
    const kv::db::NamedRows named(rows);
    const kv::db::Column yearField = named.column(QStringLiteral("ANO"));
    const kv::db::Column monthField = named.column(QStringLiteral("MES"));
    // valueColumn names both the selected column and the result column it is looked up by.
    const kv::db::Column value = named.column(valueColumn);
    QList<MonthTotal> totals;
    for (const auto row : named)
        totals.append({row[yearField].toString(), row[monthField].toInt(), row[value].toDouble()});
    return totals;
}

QList<YearTotal> years(kv::db::Connection& invoicing, const QString& table, const QString& valueColumn,
                       const QString& user, int customer)
{
    const auto rows = invoicing.query(
        QStringLiteral("SELECT ANO, %1 FROM %2 WHERE UTIL = :WUtil AND CLINRO = :WCliNro ORDER BY CLINRO, ANO")
            .arg(valueColumn, table),
        userAndCustomer(user, customer));
    // Same pattern as months, without MES: one entry per year, ordered by ANO.
    const kv::db::NamedRows named(rows);
    const kv::db::Column yearField = named.column(QStringLiteral("ANO"));
    const kv::db::Column value = named.column(valueColumn);
    QList<YearTotal> totals;
    for (const auto row : named)
        totals.append({row[yearField].toString(), row[value].toDouble()});
    return totals;
}

} // namespace

// Adds only the first seven amounts, DEB0 through DEB180 in the order receivables fills them.
// TITULOS and PREDAT, at indexes 7 and 8, are not part of the total.
double Receivables::total() const
{
    double sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += amounts[static_cast<std::size_t>(i)];
    return sum;
}

// The deletes take every row of the user, not only this customer's, so afterwards the user's rows
// hold only this customer. The monthly and yearly inserts share one FROM/WHERE fragment each, so
// the months and the year are summed over the same rows.
void CustomerTotals::rebuild(kv::db::Connection& invoicing, const QString& user, int customer)
{
    const kv::db::Dialect dialect = invoicing.dialect();
    const QString salesYear = yearText(dialect, QStringLiteral("FAC.DATEMI"));
    const QString salesMonth = kv::db::sql::monthOf(dialect, QStringLiteral("FAC.DATEMI"));
    const QString receiptYear = yearText(dialect, QStringLiteral("REC.DATEMI"));
    const QString receiptMonth = kv::db::sql::monthOf(dialect, QStringLiteral("REC.DATEMI"));
    // Each fragment starts with FROM and ends with a space, so it can be spliced between SUM(…)
    // and GROUP BY.
    const QString sales = QStringLiteral("FROM FACMOVIM FAC JOIN FACMOVDET DET ON DET.TIPDOC = FAC.TIPDOC AND "
                                         "DET.DOCNRO = FAC.DOCNRO WHERE FAC.CLINRO = :WCliNro ");
    const QString receipts = QStringLiteral("FROM CLICOBREC REC WHERE REC.CLIENTE = :WCliNro ");
    const kv::db::Params params = userAndCustomer(user, customer);

    kv::db::Transaction transaction(invoicing);
    // Clears the user's rows in all four tables before any insert, so a rerun does not add to old
    // totals.
    for (const QString& table : {QStringLiteral("WORKVENDASMES"), QStringLiteral("WORKVENDASANO"),
                                 QStringLiteral("WORKCLIRECMES"), QStringLiteral("WORKCLIRECANO")})
        invoicing.exec(QStringLiteral("DELETE FROM %1 WHERE UTIL = :WUtil").arg(table), params);
    // Year and month expressions are repeated in GROUP BY so that each engine groups by the
    // computed values.
    invoicing.exec(QStringLiteral("INSERT INTO WORKVENDASMES (UTIL,CLINRO,ANO,MES,VALOR) SELECT :WUtil, FAC.CLINRO, "
                                  "%1, %2, SUM(DET.VAL_VENDA) %3 GROUP BY FAC.CLINRO, %1, %2")
                       .arg(salesYear, salesMonth, sales),
                   params);
    invoicing.exec(QStringLiteral("INSERT INTO WORKVENDASANO (UTIL,CLINRO,ANO,VALOR) SELECT :WUtil, FAC.CLINRO, %1, "
                                  "SUM(DET.VAL_VENDA) %2 GROUP BY FAC.CLINRO, %1")
                       .arg(salesYear, sales),
                   params);
    // Receipts are keyed by REC.CLIENTE and dated by REC.DATEMI, and sum VALTOT into VALREC.
    invoicing.exec(QStringLiteral("INSERT INTO WORKCLIRECMES (UTIL,CLINRO,ANO,MES,VALREC) SELECT :WUtil, REC.CLIENTE, "
                                  "%1, %2, SUM(REC.VALTOT) %3 GROUP BY REC.CLIENTE, %1, %2")
                       .arg(receiptYear, receiptMonth, receipts),
                   params);
    invoicing.exec(QStringLiteral("INSERT INTO WORKCLIRECANO (UTIL,CLINRO,ANO,VALREC) SELECT :WUtil, REC.CLIENTE, %1, "
                                  "SUM(REC.VALTOT) %2 GROUP BY REC.CLIENTE, %1")
                       .arg(receiptYear, receipts),
                   params);
    // Commit comes only after all four inserts.
    transaction.commit();
}

QList<MonthTotal> CustomerTotals::salesByMonth(kv::db::Connection& invoicing, const QString& user, int customer)
{
    return months(invoicing, QStringLiteral("WORKVENDASMES"), QStringLiteral("VALOR"), user, customer);
}

QList<YearTotal> CustomerTotals::salesByYear(kv::db::Connection& invoicing, const QString& user, int customer)
{
    return years(invoicing, QStringLiteral("WORKVENDASANO"), QStringLiteral("VALOR"), user, customer);
}

QList<MonthTotal> CustomerTotals::receiptsByMonth(kv::db::Connection& invoicing, const QString& user, int customer)
{
    return months(invoicing, QStringLiteral("WORKCLIRECMES"), QStringLiteral("VALREC"), user, customer);
}

QList<YearTotal> CustomerTotals::receiptsByYear(kv::db::Connection& invoicing, const QString& user, int customer)
{
    return years(invoicing, QStringLiteral("WORKCLIRECANO"), QStringLiteral("VALREC"), user, customer);
}

// When treasury is false, no query runs and the default result, with found left false, is
// returned. A customer without a CLIVALCOB row also comes back not found.
Receivables CustomerTotals::receivables(kv::db::Connection& invoicing, int customer, bool treasury)
{
    Receivables result;
    if (!treasury)
        return result;
    // The order matches both the SELECT list and the amounts indexes, so amounts[i] is read from
    // columns[i].
    static const std::array<const char*, 9> columns{"DEB0",      "DEB30",  "DEB3060", "DEB6090", "DEB90120",
                                                    "DEB120180", "DEB180", "TITULOS", "PREDAT"};
    const kv::db::NamedRows row(
        invoicing.query(QStringLiteral("SELECT DEB0, DEB30, DEB3060, DEB6090, DEB90120, DEB120180, DEB180, "
                                       "TITULOS, PREDAT FROM CLIVALCOB WHERE CODIGO = :WCodigo"),
                        {{QStringLiteral("WCodigo"), customer}}));
    if (row.isEmpty())
        return result;
    result.found = true;
    for (std::size_t i = 0; i < result.amounts.size(); ++i)
        result.amounts[i] = row[0][QString::fromLatin1(columns[i])].toDouble();
    return result;
}

} // namespace kv::customers
