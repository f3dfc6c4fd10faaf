/*
 * Reads `ORCMAS` quote rows and `ORCDET` cost lines through the one connection the reader holds,
 * with every key bound as a parameter. Quote-row reads go through `toRows`, which matches the
 * result's columns to the `QuoteRow` layout by name, so a statement that names only some columns
 * still gives full rows with the others null. Cost-line reads go through `toLines`, which finds
 * each of `lineColumns` by name and fills a `CostLine` field by field. The existence checks read
 * one scalar and test whether a valid value came back.
 */
#include "quotes/reading/QuoteReader.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"

namespace kv::quotes {

namespace {

// Result columns that are not in the layout are ignored, and layout columns the result lacks keep
// no source.
std::vector<QuoteRow> toRows(const kv::db::QueryResult& result)
{
    const RecordLayout& layout = quoteRowLayout();
    // "SELECT *" gives the columns in the table's order, which the layout
    // follows: each is looked for where the previous one left off before
    // the whole list is searched (a row has some 130 columns).
    // A statement of some columns leaves the others unset.
    const kv::db::NamedRows named(result);
    const QStringList& names = named.columnNames();
    std::vector<std::optional<kv::db::Column>> from;
    std::size_t next = 0;
    // For a "SELECT CODIGO, NOME" result, CODIGO matches position 0 at once and the cursor moves
    // to 1. SUBCODIGO then fails both the check at 1 and the full search, and so do the columns
    // after it, until NOME matches position 1.
    for (const RecordColumn& c : layout.columns()) {
        const std::optional<kv::db::Column> column =
            next < static_cast<std::size_t>(names.size())
                    && names[static_cast<qsizetype>(next)].compare(c.name, Qt::CaseInsensitive) == 0
                ? kv::db::Column{next}
                : named.findColumn(c.name);
        from.push_back(column);
        // Only a found column moves the cursor, so a missing layout column does not lose the place
        // for the ones that follow.
        if (column)
            next = column->index + 1;
    }
    std::vector<QuoteRow> rows;
    for (const kv::db::NamedRows::Row values : named) {
        QuoteRow row;
        // `setAt` converts each value to its layout column's kind; a column with no source keeps
        // the null the new row starts with.
        for (int i = 0; i < layout.size(); ++i)
            if (const std::optional<kv::db::Column>& column = from[static_cast<std::size_t>(i)])
                row.setAt(i, values[*column]);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

QuoteReader::QuoteReader(kv::db::Connection& connection) : m_db(connection) {}

const QStringList& QuoteReader::lineColumns()
{
    static const QStringList columns = {"CODIGO",    "SUBCODIGO", "DETAIL",    "TIPOTABELA", "CODTAB",  "DESIGN",
                                        "TIPOCUSTO", "PRECO",     "VALQTD1",   "VALQTD2",    "VALQTD3", "NROPASSAGENS",
                                        "PRDHOR",    "ACERTO",    "PERC",      "CONSUM1",    "CONSUM2", "CONSUM3",
                                        "QUANTID",   "CODPRDHOR", "CODACERTO", "TMPACERTO",  "TMPPREV"};
    return columns;
}

std::optional<QuoteRow> QuoteReader::row(int quoteNumber, int subQuote)
{
    auto rows =
        toRows(m_db.query(QStringLiteral("SELECT * FROM ORCMAS WHERE CODIGO = :CODIGO AND SUBCODIGO = :SUBCODIGO"),
                          {{"CODIGO", quoteNumber}, {"SUBCODIGO", subQuote}}));
    // The key is CODIGO plus SUBCODIGO, so the first row is the only one expected.
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

// Each name is pasted into the statement text; a name outside the layout is read but then dropped
// by `toRows`.
std::optional<QuoteRow> QuoteReader::row(int quoteNumber, int subQuote, const QStringList& columns)
{
    // Column names come from the program, never from typed text.
    auto rows =
        toRows(m_db.query(QStringLiteral("SELECT %1 FROM ORCMAS WHERE CODIGO = :CODIGO AND SUBCODIGO = :SUBCODIGO")
                              .arg(columns.join(QLatin1Char(','))),
                          {{"CODIGO", quoteNumber}, {"SUBCODIGO", subQuote}}));
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

bool QuoteReader::rowExists(int quoteNumber, int subQuote)
{
    // The row exists when `SELECT 1` gives back a valid value.
    return m_db
        .scalar(QStringLiteral("SELECT 1 FROM ORCMAS WHERE CODIGO = :CODIGO AND SUBCODIGO = :SUBCODIGO"),
                {{"CODIGO", quoteNumber}, {"SUBCODIGO", subQuote}})
        .isValid();
}

// SUBCODIGO 99 is the summary row, left out here.
std::vector<QuoteRow> QuoteReader::subQuoteRows(int quoteNumber)
{
    return toRows(m_db.query(QStringLiteral("SELECT * FROM ORCMAS WHERE CODIGO = :WOrcNro AND SUBCODIGO <> 99 "
                                            "ORDER BY CODIGO, SUBCODIGO"),
                             {{"WOrcNro", quoteNumber}}));
}

std::vector<QuoteRow> QuoteReader::quoteRows(int quoteNumber)
{
    return toRows(m_db.query(QStringLiteral("SELECT * FROM ORCMAS WHERE CODIGO = :WOrcNro ORDER BY CODIGO, SUBCODIGO"),
                             {{"WOrcNro", quoteNumber}}));
}

bool QuoteReader::quoteExists(int quoteNumber)
{
    return m_db.scalar(QStringLiteral("SELECT 1 FROM ORCMAS WHERE CODIGO = :WOrcNro"), {{"WOrcNro", quoteNumber}})
        .isValid();
}

std::vector<calculation::CostLine> QuoteReader::lines(int quoteNumber, int subQuote)
{
    return toLines(m_db.query(QStringLiteral("SELECT * FROM ORCDET WHERE CODIGO = :WOrcNro AND SUBCODIGO = :WSubOrc "
                                             "ORDER BY CODIGO, SUBCODIGO, DETAIL"),
                              {{"WOrcNro", quoteNumber}, {"WSubOrc", subQuote}}));
}

std::vector<calculation::CostLine> QuoteReader::quoteLines(int quoteNumber)
{
    return toLines(m_db.query(QStringLiteral("SELECT * FROM ORCDET WHERE CODIGO = :WOrcNro "
                                             "ORDER BY CODIGO, SUBCODIGO, DETAIL"),
                              {{"WOrcNro", quoteNumber}}));
}

// `at[i]` is the result position of `lineColumns()[i]`, so each index below must follow that
// list's order, from 0 for CODIGO to 22 for TMPPREV.
std::vector<calculation::CostLine> QuoteReader::toLines(const kv::db::QueryResult& result)
{
    const kv::db::NamedRows named(result);
    std::vector<std::optional<kv::db::Column>> at;
    for (const QString& c : lineColumns())
        at.push_back(named.findColumn(c));
    std::vector<calculation::CostLine> out;
    out.reserve(named.size());
    for (const kv::db::NamedRows::Row values : named) {
        auto v = [&](int i) {
            const std::optional<kv::db::Column>& column = at[static_cast<std::size_t>(i)];
            // A column missing from the result reads as a null value, which gives 0 for the
            // numbers and empty text for the strings.
            return column ? values[*column] : QVariant();
        };
        auto d = [&](int i) { return v(i).toDouble(); };
        auto n = [&](int i) { return static_cast<int>(v(i).toLongLong()); };
        calculation::CostLine l;
        l.quoteNumber = n(0);
        l.subQuote = n(1);
        l.detail = n(2);
        l.tableType = n(3);
        l.tableCode = n(4);
        l.designation = v(5).toString();
        // Trimmed so padding stored with the code is not kept in the class.
        l.costClass = v(6).toString().trimmed();
        l.price = d(7);
        l.value = {d(8), d(9), d(10)};
        l.passes = n(11);
        l.factor = d(12);
        l.makeReady = d(13);
        l.percentage = d(14);
        l.consumption = {d(15), d(16), d(17)};
        l.kilometres = d(18);
        l.grade = n(19);
        l.makeReadyChoice = n(20);
        l.makeReadyHm = d(21);
        // Kept as the raw value, with no conversion.
        l.plannedTime = v(22);
        out.push_back(std::move(l));
    }
    return out;
}

} // namespace kv::quotes
