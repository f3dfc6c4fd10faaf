/*
 * Keeps a chart's slices as rows of one of three tables, keyed by user and program, so each
 * user/program pair has a set of its own. `replace` clears the set and writes new slices in one
 * transaction. `addSlice` adds into a sequence that already exists or inserts a new row, and
 * `slices` reads the set back in sequence order. `quoteSlices` and `costSlices` build slice lists
 * from a quote row's value columns.
 */
#include "quotes/reading/ChartRows.h"

#include "calculation/Amounts.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"
#include "platform/text/Fixed4.h"

namespace kv::quotes {

using kv::text::Fixed4;

ChartRows::ChartRows(kv::db::Connection& connection, Table table, QString user, QString program)
    : m_db(connection), m_table(table), m_user(std::move(user)), m_program(std::move(program))
{
}

// Saldos, and any value the switch does not name, gives SALDOS.
QString ChartRows::tableName() const
{
    switch (m_table) {
    case Table::Saldos: break;
    case Table::Saldos1: return QStringLiteral("SALDOS1");
    case Table::FacSaldos: return QStringLiteral("FACSALDOS");
    }
    return QStringLiteral("SALDOS");
}

void ChartRows::clear()
{
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE UTIL = :WUtil AND PROGRAMA = :WProg").arg(tableName()),
              {{"WUtil", m_user}, {"WProg", m_program}});
}

void ChartRows::addSlice(int sequence, const QString& label, double value, int priceDecimals)
{
    // The value is rounded to the money decimals before it is stored or added.
    const double rounded = calculation::roundMoney(value, priceDecimals);
    const kv::db::Params key{{"WUtil", m_user}, {"WProg", m_program}, {"WSequencia", sequence}};
    const QVariant current = m_db.scalar(
        QStringLiteral("SELECT VALOR FROM %1 WHERE UTIL = :WUtil AND PROGRAMA = :WProg AND SEQUENCIA = :WSequencia")
            .arg(tableName()),
        key);
    // A sequence that already exists gets the new value added and keeps its first label. For
    // example, adding 10.00 and then 5.00 under sequence 1 leaves one row of 15.00.
    if (current.isValid()) {
        kv::db::Params p = key;
        p.set("WValor", calculation::addExact(current.toDouble(), rounded));
        m_db.exec(QStringLiteral("UPDATE %1 SET VALOR = :WValor WHERE UTIL = :WUtil AND PROGRAMA = :WProg "
                                 "AND SEQUENCIA = :WSequencia")
                      .arg(tableName()),
                  p);
    } else {
        kv::db::Params p = key;
        // The label is cut to 9 characters. Every label built in this file is at most 9 characters
        // long.
        p.set("WLegenda", label.left(9));
        p.set("WValor", rounded);
        m_db.exec(QStringLiteral("INSERT INTO %1 (UTIL,PROGRAMA,SEQUENCIA,LEGENDA,VALOR) "
                                 "VALUES (:WUtil,:WProg,:WSequencia,:WLegenda,:WValor)")
                      .arg(tableName()),
                  p);
    }
}

void ChartRows::replace(const std::vector<Slice>& slices, int decimals)
{
    // The clear and all the inserts are committed together.
    kv::db::Transaction transaction(m_db);
    clear();
    for (const Slice& slice : slices)
        addSlice(slice.sequence, slice.label, slice.value, decimals);
    transaction.commit();
}

std::vector<ChartRows::Slice> ChartRows::slices()
{
    const auto result = m_db.query(QStringLiteral("SELECT SEQUENCIA, LEGENDA, VALOR FROM %1 WHERE UTIL = :WUtil AND "
                                                  "PROGRAMA = :WProg ORDER BY UTIL, PROGRAMA, SEQUENCIA")
                                       .arg(tableName()),
                                   {{"WUtil", m_user}, {"WProg", m_program}});
    const kv::db::NamedRows rows(result);
    const kv::db::Column sequence = rows.column(QStringLiteral("SEQUENCIA"));
    const kv::db::Column legend = rows.column(QStringLiteral("LEGENDA"));
    const kv::db::Column value = rows.column(QStringLiteral("VALOR"));
    std::vector<Slice> out;
    for (const auto r : rows)
        out.push_back({static_cast<int>(r[sequence].toLongLong()), r[legend].toString(), r[value].toDouble()});
    return out;
}

std::vector<ChartRows::Slice> ChartRows::quoteSlices(const QuoteRow& s)
{
    // Adds the columns as Fixed4 and converts back to double once at the end.
    auto sum = [&s](std::initializer_list<const char*> columns) {
        Fixed4 total;
        for (const char* c : columns)
            total += Fixed4::fromDouble(s.number(QString::fromLatin1(c)));
        return total.toDouble();
    };
    // Three slices: the base costs, the commercial costs and the margin.
    return {
        {1, QStringLiteral("C.Base"), sum({"VALMP1", "VALMO1", "VALCM1", "VALEM1", "VALPS1", "VALSUB1"})},
        {2, QStringLiteral("C.Comerci"), sum({"VALTR1", "VALCOM1A", "VALCOM2A"})},
        {3, QStringLiteral("Margem"), s.number("MARGEMVALOR")},
    };
}

std::vector<ChartRows::Slice> ChartRows::costSlices(int set, const QuoteRow& s)
{
    const std::vector<Slice> base{
        {1, QStringLiteral("Mat.Prima"), s.number("VALMP1")}, {2, QStringLiteral("Prod.Subs"), s.number("VALPS1")},
        {3, QStringLiteral("Máquinas"), s.number("VALCM1")},  {4, QStringLiteral("Mão Obra"), s.number("VALMO1")},
        {5, QStringLiteral("Embalagem"), s.number("VALEM1")}, {6, QStringLiteral("Subcontra"), s.number("VALSUB1")}};
    auto commercial = [&s](int first) {
        return std::vector<Slice>{{first, QStringLiteral("Transport"), s.number("VALTR1")},
                                  {first + 1, QStringLiteral("Estrutura"), s.number("VALCOM1A")},
                                  {first + 2, QStringLiteral("Comissão"), s.number("VALCOM2A")}};
    };
    // Set 1 has the six base costs. Set 2 has the three commercial costs numbered 6 to 8. Set 3
    // has the base costs, the commercial costs as 7 to 9, and the margin as 10. Any other set
    // gives no slices.
    switch (set) {
    case 1: return base;
    case 2: return commercial(6);
    case 3: {
        std::vector<Slice> all = base;
        for (Slice& slice : commercial(7))
            all.push_back(std::move(slice));
        all.push_back({10, QStringLiteral("Margem"), s.number("MARGEMVALOR")});
        return all;
    }
    default: break;
    }
    return {};
}

} // namespace kv::quotes
