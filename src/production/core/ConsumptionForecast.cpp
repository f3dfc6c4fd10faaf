/*
 * Builds a user's material consumption forecast for a range of delivery dates and reads it back.
 * build reads one row per article from the order consumption lines, then adds stock figures and
 * open supplier quantities from the invoicing database. It then replaces this user's rows for this
 * program in IMPCONSUMOS in a single transaction. rows reads those rows back, sorted by article.
 * The progress callback, when set, is called at 0, 50 and 100, the later two with the highest
 * order number in the range.
 */
#include "production/core/ConsumptionForecast.h"

#include "domain/CompanyCalendar.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"
#include "platform/db/SqlDialect.h"
#include "production/core/StockMapRows.h"

namespace kv::production {
namespace {

// The lines of the range that are materials: the article's total and its
// first line's designation in order-number order, one row per article as the
// text collation tells articles apart (a function's result loses the
// column's collation on SQLite, so it is named again).
QString forecastArticlesSql(kv::db::Dialect dialect)
{
    // This article expression is the partition key of both windows below.
    const QString article = QStringLiteral("COALESCE(ARTIGO, '') COLLATE %1").arg(kv::db::sql::textCollation(dialect));
    // TOTAL sums every line of the article, ROW_NUMBER keeps only the first line's row, and ULTIMA
    // is the highest order number over the whole range, the same on every row; a null article
    // counts as the empty code.
    return QStringLiteral("SELECT ARTIGO, DESIGN, TOTAL, ULTIMA FROM ("
                          " SELECT COALESCE(ARTIGO, '') AS ARTIGO, DESIGN,"
                          "  SUM(COALESCE(CONSUMO, 0)) OVER (PARTITION BY %1) AS TOTAL,"
                          "  ROW_NUMBER() OVER (PARTITION BY %1"
                          "                     ORDER BY CODIGO, SUBCODIGO, ANO, ENCDETAIL, DETAIL) AS N,"
                          "  MAX(CODIGO) OVER () AS ULTIMA"
                          " FROM ORCCONSUMOS"
                          " WHERE DATAENT >= :DE1 AND DATAENT < :DE2"
                          "   AND COALESCE(TIPOTABELA, 0) NOT IN (1, 7, 9, 10)) W"
                          " WHERE N = 1")
        .arg(article);
}

} // namespace

ConsumptionForecast::ConsumptionForecast(kv::db::Connection& application, kv::db::Connection& invoicing)
    : m_application(application), m_invoicing(invoicing)
{
}

ConsumptionForecast::Outcome ConsumptionForecast::build(const QString& user, const QDate& first, const QDate& last,
                                                        const Progress& progress)
{
    // Delivery dates run from the first day's midnight up to, but not including, the midnight
    // after the last day: first day 1 and last day 7 give DE2 at day 8's midnight.
    const kv::db::Params range{{QStringLiteral("DE1"), first.startOfDay()},
                               {QStringLiteral("DE2"), last.addDays(1).startOfDay()}};
    Outcome outcome;
    if (progress)
        progress(0, 0);
    const kv::db::QueryResult articles = m_application.query(forecastArticlesSql(m_application.dialect()), range);
    const kv::db::NamedRows articleRows(articles);
    const kv::db::Column article = articleRows.column(QStringLiteral("ARTIGO"));
    const kv::db::Column designation = articleRows.column(QStringLiteral("DESIGN"));
    const kv::db::Column total = articleRows.column(QStringLiteral("TOTAL"));
    const kv::db::Column lastOrderColumn = articleRows.column(QStringLiteral("ULTIMA"));
    QStringList codes;
    for (const auto row : articleRows)
        codes << row[article].toString();
    // ULTIMA is the same on every row, so the first row suffices; an empty range reports 0.
    const int lastOrder = articleRows.isEmpty() ? 0 : articleRows.front()[lastOrderColumn].toInt();
    if (progress)
        progress(50, lastOrder);

    // Stock quantity for each article code read, with a null stock read as 0.
    const QHash<QString, double> stock = figuresByArticle(
        m_invoicing, QStringLiteral("SELECT CODIGO, COALESCE(EXIQTD, 0) FROM ARTIGOSCLS WHERE CODIGO IN (%1)"), codes);
    // The open supplier lines of the range in one grouped read.
    QHash<QString, double> onOrder;
    addFigures(onOrder, m_invoicing.query(QStringLiteral("SELECT ARTIGO, SUM(COALESCE(QTDCAR, 0)) FROM FRNENCDET"
                                                         " WHERE DATAENTRG >= :DE1 AND DATAENTRG < :DE2"
                                                         " AND TOTENT = 'N' GROUP BY ARTIGO"),
                                          range));

    // Each row's values follow the column order of the insert below.
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(articles.rows.size());
    for (const auto row : articleRows) {
        // Both maps are looked up by the articleKey of the code; an article missing from either
        // gets 0.
        const QString key = articleKey(row[article].toString());
        rows.push_back({user, program(), row[article].toString(), row[designation].toString(), row[total].toDouble(),
                        stock.value(key, 0.0), QStringLiteral("Kgs"), onOrder.value(key, 0.0)});
    }
    // The user's earlier rows for this program are deleted and the new rows inserted, and only
    // then is the single commit made.
    kv::db::Transaction transaction(m_application);
    m_application.exec(QStringLiteral("DELETE FROM IMPCONSUMOS WHERE UTIL = :U AND PROGRAMA = :P"),
                       {{QStringLiteral("U"), user}, {QStringLiteral("P"), program()}});
    insertRowBatches(m_application, QStringLiteral("IMPCONSUMOS"),
                     {QStringLiteral("UTIL"), QStringLiteral("PROGRAMA"), QStringLiteral("ARTIGO"),
                      QStringLiteral("DESIGNACAO"), QStringLiteral("CONSUMO"), QStringLiteral("EXIQTD"),
                      QStringLiteral("UNIDADE"), QStringLiteral("QTDENC")},
                     rows);
    transaction.commit();
    // articles counts the rows written, one per article.
    outcome.articles = static_cast<int>(rows.size());
    if (progress)
        progress(100, lastOrder);
    return outcome;
}

// Only the rows of this user and program, as the last build left them.
kv::db::QueryResult ConsumptionForecast::rows(const QString& user)
{
    return m_application.query(
        QStringLiteral("SELECT ARTIGO, DESIGNACAO, UNIDADE, CONSUMO, EXIQTD, QTDENC FROM IMPCONSUMOS"
                       " WHERE UTIL = :U AND PROGRAMA = :P ORDER BY UTIL, PROGRAMA, ARTIGO"),
        {{QStringLiteral("U"), user}, {QStringLiteral("P"), program()}});
}

std::optional<ConsumptionForecast::CalendarDay> ConsumptionForecast::calendarDay(kv::db::Connection& invoicing,
                                                                                 const QDate& date)
{
    const std::optional<kv::domain::CalendarRow> day = kv::domain::calendarDay(invoicing, date);
    if (!day)
        return std::nullopt;
    // Unlike calendarWeek, this keeps the weekday whole instead of cutting it to three characters.
    return CalendarDay{day->weekText(), day->weekday};
}

} // namespace kv::production
