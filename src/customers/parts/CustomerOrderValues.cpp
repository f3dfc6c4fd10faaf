/*
 * Reads and rebuilds per-customer order values in the invoicing database. orderBook sums one
 * customer's order lines with TOTENT = 'N' by year and month of entry, newest first.
 * rebuildMonthly replaces one user's rows for one year inside a transaction. It fills a work table
 * with per-customer, per-month sums rounded to whole units, then pivots those sums into twelve
 * month columns and a total in ENCVALCLI. monthly reads that pivoted row back, so it finds nothing
 * for a user and year until rebuildMonthly has run for them. Both sides name the month columns
 * through monthColumn.
 */
#include "customers/parts/CustomerOrderValues.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"
#include "platform/db/SqlDialect.h"

#include <QDateTime>

namespace kv::customers {

namespace {

// Pads the month to two digits: 3 gives ENCOME03 and 13 gives ENCOME13, the column that
// rebuildMonthly fills with the year total.
QString monthColumn(int month) { return QStringLiteral("ENCOME%1").arg(month, 2, 10, QLatin1Char('0')); }

} // namespace

// The join with CLIENTES drops orders whose customer code has no row there. A customer with no
// such lines gets an empty list.
QList<OrderBookMonth> CustomerOrderValues::orderBook(kv::db::Connection& invoicing, int customer)
{
    const kv::db::Dialect dialect = invoicing.dialect();
    // The year and month expressions come from the dialect, so one statement text serves each
    // engine. They are repeated in GROUP BY rather than using the ANO and MES aliases, which
    // standard SQL does not accept there.
    const QString year = kv::db::sql::yearOf(dialect, QStringLiteral("ENCD.DATAENTRG"));
    const QString month = kv::db::sql::monthOf(dialect, QStringLiteral("ENCD.DATAENTRG"));
    const kv::db::QueryResult result = invoicing.query(
        QStringLiteral("SELECT %1 AS ANO, %2 AS MES, SUM(ENCD.VALLIQCAR) AS VALOR, SUM(ENCD.QTDCAR) AS QTDCAR "
                       "FROM ENCCLIDET ENCD JOIN ENCCLIMAS ENCM ON ENCM.ENCNRO = ENCD.ENCNRO "
                       "JOIN CLIENTES CLI ON CLI.CODIGO = ENCM.CLINRO "
                       "WHERE ENCD.TOTENT = 'N' AND ENCM.CLINRO = :WCliNro "
                       "GROUP BY %1, %2 ORDER BY ANO DESC, MES DESC")
            .arg(year, month),
        {{QStringLiteral("WCliNro"), customer}});
    // Columns are looked up by name once, before the loop; each row is then indexed by them.
    const kv::db::NamedRows rows(result);
    const kv::db::Column yearField = rows.column(QStringLiteral("ANO"));
    const kv::db::Column monthField = rows.column(QStringLiteral("MES"));
    const kv::db::Column value = rows.column(QStringLiteral("VALOR"));
    const kv::db::Column quantity = rows.column(QStringLiteral("QTDCAR"));
    QList<OrderBookMonth> book;
    for (const auto row : rows)
        book.append({row[yearField].toInt(), row[monthField].toInt(), row[quantity].toDouble(), row[value].toDouble()});
    return book;
}

// The year is bound as text to ANO and also converted to an int for the date bounds. The result is
// the affected-row count of the final insert, one per customer written.
int CustomerOrderValues::rebuildMonthly(kv::db::Connection& invoicing, const QString& user, const QString& year)
{
    const int y = year.toInt();
    kv::db::Params params{{QStringLiteral("WUtil"), user}, {QStringLiteral("WAno"), year}};

    // Both deletes and both inserts run before the single commit. Clearing this user's year first
    // makes a rerun replace the rows instead of adding duplicates.
    kv::db::Transaction transaction(invoicing);
    invoicing.exec(QStringLiteral("DELETE FROM WORKENCVALCLI WHERE UTIL = :WUtil AND ANO = :WAno"), params);
    invoicing.exec(QStringLiteral("DELETE FROM ENCVALCLI WHERE UTIL = :WUtil AND ANO = :WAno"), params);
    // Each month summed as the project's 4-decimal fixed point (whole
    // ten-thousandths, exact in 64-bit integers on both engines), then rounded
    // half away from zero to whole units in integer arithmetic; the order
    // date as a range of the year, so that its index serves.
    const QString tenThousandths =
        QStringLiteral("CAST(SUM(CAST(ROUND(ENCD.VALLIQUIDO * 10000) AS BIGINT)) AS BIGINT)");
    const QString month = kv::db::sql::monthOf(invoicing.dialect(), QStringLiteral("ENCD.DATEMI"));
    // The range is half-open: for 2024 it runs from 2024-01-01 00:00 up to, but excluding,
    // 2025-01-01 00:00, so every time on 31 December is included.
    params.set(QStringLiteral("Inicio"), QDateTime(QDate(y, 1, 1), QTime(0, 0)));
    params.set(QStringLiteral("Fim"), QDateTime(QDate(y + 1, 1, 1), QTime(0, 0)));
    // Integer division truncates toward zero, so negatives take their own branch. S = 12345
    // (1.2345) gives (12345+5000)/10000 = 1, S = 15000 gives 2, and S = -15000 gives
    // -((5000+15000)/10000) = -2. Lines with a null ARTIGO are left out.
    invoicing.exec(QStringLiteral("INSERT INTO WORKENCVALCLI (UTIL, ANO, CODIGO, MES, VALOR) "
                                  "SELECT UTIL, ANO, CODIGO, MES, CASE WHEN S >= 0 THEN (S + 5000) / 10000 "
                                  "ELSE -((5000 - S) / 10000) END FROM (SELECT :WUtil AS UTIL, :WAno AS ANO, "
                                  "ENCD.CLINRO AS CODIGO, %1 AS MES, %2 AS S FROM ENCCLIDET ENCD "
                                  "WHERE ENCD.DATEMI >= :Inicio AND ENCD.DATEMI < :Fim AND ENCD.ARTIGO IS NOT NULL "
                                  "GROUP BY ENCD.CLINRO, %1) M")
                       .arg(month, tenThousandths),
                   params);

    // One row per customer of the work rows: the months are whole units, so
    // their sums are exact.
    QStringList columns;
    QStringList values;
    // Column names and SUM(CASE …) expressions are built in the same order, so ENCOME01 receives
    // month 1 and so on up to ENCOME12. ENCOME13 receives the sum over all months.
    for (int m = 1; m <= 12; ++m) {
        columns << monthColumn(m);
        values << QStringLiteral("SUM(CASE WHEN MES = %1 THEN VALOR ELSE 0 END)").arg(m);
    }
    const long long customers =
        invoicing.exec(QStringLiteral("INSERT INTO ENCVALCLI (UTIL, ANO, CODIGO, %1, ENCOME13) SELECT UTIL, ANO, "
                                      "CODIGO, %2, SUM(VALOR) FROM WORKENCVALCLI WHERE UTIL = :WUtil AND ANO = :WAno "
                                      "GROUP BY UTIL, ANO, CODIGO")
                           .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                       params);
    transaction.commit();
    // This is the row count reported by the INSERT … SELECT, one row per customer and user,
    // narrowed to int.
    return static_cast<int>(customers);
}

// Returns nullopt when ENCVALCLI has no row for this user, year and customer, which includes the
// case where rebuildMonthly has not yet run for them.
std::optional<MonthlyOrderValues> CustomerOrderValues::monthly(kv::db::Connection& invoicing, const QString& user,
                                                               const QString& year, int customer)
{
    QStringList columns;
    for (int month = 1; month <= 13; ++month)
        columns << monthColumn(month);
    const kv::db::NamedRows result(invoicing.query(
        QStringLiteral("SELECT %1 FROM ENCVALCLI WHERE UTIL = :WUtil AND ANO = :WAno AND CODIGO = :Codigo")
            .arg(columns.join(", ")),
        {{QStringLiteral("WUtil"), user}, {QStringLiteral("WAno"), year}, {QStringLiteral("Codigo"), customer}}));
    if (result.isEmpty())
        return std::nullopt;
    MonthlyOrderValues values;
    for (std::size_t i = 0; i < 12; ++i)
        values.months[i] = result[0][monthColumn(static_cast<int>(i) + 1)].toDouble();
    values.total = result[0][monthColumn(13)].toDouble();
    return values;
}

} // namespace kv::customers
