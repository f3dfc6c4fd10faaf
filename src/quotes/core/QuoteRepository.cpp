/*
 * Implements QuoteRepository's writes and lookups as single SQL statements on the inherited
 * connection m_db. Insert and update statements for quote rows are built once from quoteRowLayout,
 * so both cover every layout column. saveRow tries the update first and inserts only when no row
 * matched. Quote numbers come from a per-series counter column of ORCPARGER row 1 through
 * NumberAllocator, with ORCMAS checked for clashes. Cost lines are replaced per sub-quote by a
 * delete followed by inserts, and the user's chosen procedures live in PROCMASTEMP keyed by user.
 */
#include "quotes/core/QuoteRepository.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"
#include "platform/db/NumberAllocator.h"

#include <stdexcept>

namespace kv::quotes {

namespace {

// Produces, for example, INSERT INTO T (A,B) VALUES (:A,:B). Each column is bound to a parameter
// of its own name, so the params passed in must carry exactly those names.
QString insertStatement(const QString& table, const QStringList& columns)
{
    QStringList params;
    for (const QString& c : columns)
        params << QLatin1Char(':') + c;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
}

const QString& rowInsertSql()
{
    // Built on the first call and reused afterwards, so it holds the layout as it was at that
    // moment.
    static const QString sql = insertStatement(QStringLiteral("ORCMAS"), quoteRowLayout().names());
    return sql;
}

const QString& rowUpdateSql()
{
    // Every layout column is set, including CODIGO and SUBCODIGO, while the row is found by
    // OLD_CODIGO and OLD_SUBCODIGO. updateRow binds both to the row's own numbers, so the keys are
    // rewritten to the same values.
    static const QString sql = [] {
        QStringList sets;
        for (const QString& c : quoteRowLayout().names())
            sets << QStringLiteral("%1 = :%1").arg(c);
        return QStringLiteral("UPDATE ORCMAS SET %1 WHERE CODIGO = :OLD_CODIGO AND SUBCODIGO = :OLD_SUBCODIGO")
            .arg(sets.join(QLatin1Char(',')));
    }();
    return sql;
}

kv::db::Params rowParams(const QuoteRow& row)
{
    kv::db::Params p;
    const auto& columns = row.layout().columns();
    // Binds every layout column, by position, to the row's value.
    for (int i = 0; i < row.layout().size(); ++i)
        p.set(columns[static_cast<std::size_t>(i)].name, row.valueAt(i));
    // A quote for someone not yet a customer stores customer 0: the approval
    // opens the customer file for it, and the lists take it in from an empty
    // customer limit, as they never would an empty column.
    if (row.isNull(QStringLiteral("CLINRO")))
        p.set(QStringLiteral("CLINRO"), 0);
    return p;
}

} // namespace

QuoteRepository::QuoteRepository(kv::db::Connection& connection) : QuoteReader(connection) {}

void QuoteRepository::insertRow(const QuoteRow& row) { m_db.exec(rowInsertSql(), rowParams(row)); }

bool QuoteRepository::updateRow(const QuoteRow& row)
{
    kv::db::Params p = rowParams(row);
    p.set("OLD_CODIGO", row.quoteNumber());
    p.set("OLD_SUBCODIGO", row.subQuote());
    // The affected-row count that exec returns, compared with zero, tells saveRow whether the row
    // existed.
    return m_db.exec(rowUpdateSql(), p) > 0;
}

void QuoteRepository::saveRow(const QuoteRow& row)
{
    // Only the update runs when the key exists; otherwise the insert follows.
    if (!updateRow(row))
        insertRow(row);
}

void QuoteRepository::deleteSummaryRow(int quoteNumber)
{
    m_db.exec(QStringLiteral("DELETE FROM ORCMAS WHERE CODIGO = :WOrcNro AND SUBCODIGO = 99"),
              {{"WOrcNro", quoteNumber}});
}

void QuoteRepository::deleteQuote(int quoteNumber)
{
    // Removes every ORCDET line and every ORCMAS row of the quote, the summary row included.
    m_db.exec(QStringLiteral("DELETE FROM ORCDET WHERE CODIGO = :WOrcNro"), {{"WOrcNro", quoteNumber}});
    m_db.exec(QStringLiteral("DELETE FROM ORCMAS WHERE CODIGO = :WOrcNro"), {{"WOrcNro", quoteNumber}});
}

void QuoteRepository::zeroMissingSecondFormat(int quoteNumber)
{
    // Only null values become 0. Values already stored are left as they are.
    m_db.exec(QStringLiteral("UPDATE ORCMAS SET PLNCOMPRIM2 = 0 WHERE CODIGO = :WOrcNro AND PLNCOMPRIM2 IS NULL"),
              {{"WOrcNro", quoteNumber}});
    m_db.exec(QStringLiteral("UPDATE ORCMAS SET PLNLARGURA2 = 0 WHERE CODIGO = :WOrcNro AND PLNLARGURA2 IS NULL"),
              {{"WOrcNro", quoteNumber}});
}

namespace {

// The series becomes part of a column name: only 1 to 5 ever get there.
QString seriesColumn(int series)
{
    // The range check runs before the number is put into SQL text, so only ORCNRO1 to ORCNRO5 can
    // ever be named. For example, series 0 or 6 throws std::invalid_argument.
    if (series < 1 || series > 5)
        throw std::invalid_argument("a quote series is 1 to 5");
    return QStringLiteral("ORCNRO%1").arg(series);
}

kv::db::Counter seriesCounterColumn(int series)
{
    // Names the ORCNRO<series> column of ORCPARGER in the row selected by CODIGO = 1.
    return {QStringLiteral("ORCPARGER"), seriesColumn(series), QStringLiteral("CODIGO = 1"), {}};
}

} // namespace

std::optional<long long> QuoteRepository::seriesCounter(int series)
{
    const kv::db::NamedRows result(
        m_db.query(QStringLiteral("SELECT %1 FROM ORCPARGER WHERE CODIGO = 1").arg(seriesColumn(series))));
    // A missing parameters row gives no value. A null counter reads as 0 through toLongLong.
    if (result.isEmpty())
        return std::nullopt;
    return result[0][seriesColumn(series)].toLongLong();
}

int QuoteRepository::claimQuoteNumber(int series, int wanted)
{
    kv::db::NumberAllocator numbers(m_db);
    const kv::db::Counter counter = seriesCounterColumn(series);
    // claim's result alone decides whether wanted is used. When it is refused, numbers are drawn
    // from the series counter instead.
    if (numbers.claim(counter, wanted, {QStringLiteral("ORCMAS"), QStringLiteral("CODIGO"), {}, {}}))
        return wanted;
    // A number outside the series may already be in use further on.
    for (;;) {
        // Each next call advances the counter. Numbers that already have a quote in ORCMAS are
        // skipped, and the first drawn number without a quote is returned.
        const int number = static_cast<int>(numbers.next(counter));
        if (!quoteExists(number))
            return number;
    }
}

bool QuoteRepository::raiseSeriesCounter(int series, int number)
{
    // The CASE only ever raises the counter. With a counter of 120, number 150 stores 150 and
    // number 100 keeps 120; a null counter counts as 0.
    return m_db.exec(QStringLiteral("UPDATE ORCPARGER SET %1 = CASE WHEN COALESCE(%1, 0) < :NUMBER "
                                    "THEN :NUMBER ELSE %1 END WHERE CODIGO = 1")
                         .arg(seriesColumn(series)),
                     {{"NUMBER", number}})
           > 0;
}

void QuoteRepository::replaceLines(int quoteNumber, int subQuote, const std::vector<calculation::CostLine>& lines)
{
    // All lines of the sub-quote are deleted first, so an empty list leaves the sub-quote without
    // lines. The new lines are then inserted in list order.
    m_db.exec(QStringLiteral("DELETE FROM ORCDET WHERE CODIGO = :WOrcNro AND SUBCODIGO = :WSubOrc"),
              {{"WOrcNro", quoteNumber}, {"WSubOrc", subQuote}});
    // Built once. The names bound below must match the columns of lineColumns().
    static const QString sql = insertStatement(QStringLiteral("ORCDET"), lineColumns());
    for (const calculation::CostLine& l : lines) {
        m_db.exec(sql, {{"CODIGO", quoteNumber},
                        {"SUBCODIGO", subQuote},
                        {"DETAIL", l.detail},
                        {"TIPOTABELA", l.tableType},
                        {"CODTAB", l.tableCode},
                        {"DESIGN", l.designation},
                        {"TIPOCUSTO", l.costClass},
                        {"PRECO", l.price},
                        {"VALQTD1", l.value[0]},
                        {"VALQTD2", l.value[1]},
                        {"VALQTD3", l.value[2]},
                        {"NROPASSAGENS", l.passes},
                        {"PRDHOR", l.factor},
                        {"ACERTO", l.makeReady},
                        {"PERC", l.percentage},
                        {"CONSUM1", l.consumption[0]},
                        {"CONSUM2", l.consumption[1]},
                        {"CONSUM3", l.consumption[2]},
                        {"QUANTID", l.kilometres},
                        {"CODPRDHOR", l.grade},
                        {"CODACERTO", l.makeReadyChoice},
                        {"TMPACERTO", l.makeReadyHm},
                        {"TMPPREV", l.plannedTime}});
    }
}

bool QuoteRepository::procedureExists(int code)
{
    // Counts matching rows rather than reading one, so an unknown code gives false.
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM PROCMAS WHERE CODIGO = :CODIGO"), {{"CODIGO", code}})
               .toLongLong()
           > 0;
}

QString QuoteRepository::procedureName(int code)
{
    return m_db.scalar(QStringLiteral("SELECT DESIGNACAO FROM PROCMAS WHERE CODIGO = :CODIGO"), {{"CODIGO", code}})
        .toString();
}

std::vector<int> QuoteRepository::chosenProcedures(const QString& user)
{
    // Returns codes in ascending order for a single user.
    const kv::db::QueryResult result = m_db.query(
        QStringLiteral("SELECT CODIGO FROM PROCMASTEMP WHERE UTIL = :WUtil ORDER BY UTIL, CODIGO"), {{"WUtil", user}});
    const kv::db::NamedRows rows(result);
    const kv::db::Column code = rows.column(QStringLiteral("CODIGO"));
    std::vector<int> out;
    for (const kv::db::NamedRows::Row r : rows)
        out.push_back(static_cast<int>(r[code].toLongLong()));
    return out;
}

void QuoteRepository::addChosenProcedure(const QString& user, int code, const QString& designation)
{
    // The designation is cut to 30 characters before it is stored.
    m_db.exec(QStringLiteral("INSERT INTO PROCMASTEMP (UTIL,CODIGO,DESIGNACAO) VALUES (:WUtil,:CODIGO,:DESIGNACAO)"),
              {{"WUtil", user}, {"CODIGO", code}, {"DESIGNACAO", designation.left(30)}});
}

void QuoteRepository::removeChosenProcedure(const QString& user, int code)
{
    m_db.exec(QStringLiteral("DELETE FROM PROCMASTEMP WHERE UTIL = :WUtil AND CODIGO = :CODIGO"),
              {{"WUtil", user}, {"CODIGO", code}});
}

void QuoteRepository::clearChosenProcedures(const QString& user)
{
    m_db.exec(QStringLiteral("DELETE FROM PROCMASTEMP WHERE UTIL = :WUtil"), {{"WUtil", user}});
}

std::vector<ProcedureLine> QuoteRepository::chosenProcedureLines(const QString& user)
{
    // The inner join means a chosen procedure without PROCDET lines contributes nothing. Results
    // are sorted by procedure and then by DETAIL.
    const kv::db::QueryResult result =
        m_db.query(QStringLiteral("SELECT D.CODIGO, D.DETAIL, D.TIPOTABELA, D.CODTAB, D.DESTAB "
                                  "FROM PROCMASTEMP T JOIN PROCDET D ON D.CODIGO = T.CODIGO "
                                  "WHERE T.UTIL = :WUtil ORDER BY T.CODIGO, D.DETAIL"),
                   {{"WUtil", user}});
    const kv::db::NamedRows rows(result);
    const kv::db::Column procedure = rows.column(QStringLiteral("CODIGO"));
    const kv::db::Column detail = rows.column(QStringLiteral("DETAIL"));
    const kv::db::Column tableType = rows.column(QStringLiteral("TIPOTABELA"));
    const kv::db::Column tableCode = rows.column(QStringLiteral("CODTAB"));
    const kv::db::Column designation = rows.column(QStringLiteral("DESTAB"));
    std::vector<ProcedureLine> out;
    for (const auto r : rows) {
        ProcedureLine l;
        l.procedure = static_cast<int>(r[procedure].toLongLong());
        l.detail = static_cast<int>(r[detail].toLongLong());
        l.tableType = static_cast<int>(r[tableType].toLongLong());
        l.tableCode = static_cast<int>(r[tableCode].toLongLong());
        l.designation = r[designation].toString();
        out.push_back(l);
    }
    return out;
}

std::optional<CommercialParameters> QuoteRepository::commercialParameters()
{
    // Reads the whole row and takes columns by name. The commission columns are numbered 1 to 3.
    const kv::db::NamedRows result(m_db.query(QStringLiteral("SELECT * FROM ORCPARGER WHERE CODIGO = 1")));
    if (result.isEmpty())
        return std::nullopt;
    CommercialParameters p;
    for (int k = 0; k < 3; ++k) {
        p.name[k] = result[0][QStringLiteral("DESIGNCOM%1").arg(k + 1)].toString().trimmed();
        // Incidences are trimmed and upper-cased, so a lower-case stored value reads the same as
        // an upper-case one.
        p.incidence[k] = result[0][QStringLiteral("TIPINCID%1").arg(k + 1)].toString().trimmed().toUpper();
    }
    // The flag is true only for an exact S after trimming; lower case does not count.
    p.subsidiaryInCost3 = result[0][QStringLiteral("COMPS1")].toString().trimmed() == QLatin1String("S");
    return p;
}

} // namespace kv::quotes
