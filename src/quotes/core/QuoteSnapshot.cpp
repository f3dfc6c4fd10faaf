#include "quotes/core/QuoteSnapshot.h"

#include "quotes/core/QuoteTotals.h"
#include "quotes/reading/QuoteReader.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlDialect.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"

#include <algorithm>

namespace kv::quotes {

namespace {

constexpr int kSummary = 99;

bool sameLine(const calculation::CostLine& a, const calculation::CostLine& b)
{
    return a.subQuote == b.subQuote && a.detail == b.detail && a.tableType == b.tableType && a.tableCode == b.tableCode
           && a.designation.trimmed() == b.designation.trimmed() && a.costClass.trimmed() == b.costClass.trimmed()
           && a.price == b.price && a.value == b.value && a.passes == b.passes && a.factor == b.factor
           && a.makeReady == b.makeReady && a.percentage == b.percentage && a.consumption == b.consumption
           && a.kilometres == b.kilometres && a.grade == b.grade && a.makeReadyChoice == b.makeReadyChoice
           && a.makeReadyHm == b.makeReadyHm && a.plannedTime.isNull() == b.plannedTime.isNull()
           && (a.plannedTime.isNull() || a.plannedTime.toDouble() == b.plannedTime.toDouble());
}

bool flagged(const QuoteRow* row, const char* column)
{
    return row && row->text(QLatin1String(column)).trimmed() == QLatin1String("S");
}

} // namespace

QuoteSnapshot QuoteSnapshot::read(kv::db::Connection& db, int quoteNumber)
{
    QuoteReader reader(db);
    QuoteSnapshot s;
    s.quoteNumber = quoteNumber;
    s.rows = reader.quoteRows(quoteNumber);
    s.lines = reader.quoteLines(quoteNumber);
    return s;
}

QuoteSnapshot QuoteSnapshot::readForWrite(kv::db::Connection& db, int quoteNumber)
{
    if (db.dialect() == kv::db::Dialect::Postgres)
        db.query(QStringLiteral("SELECT CODIGO FROM ORCMAS WHERE CODIGO = :CODIGO FOR UPDATE"),
                 {{QStringLiteral("CODIGO"), quoteNumber}});
    return read(db, quoteNumber);
}

bool sameStoredRow(const QuoteRow& stored, const QuoteRow& row)
{
    const auto& columns = quoteRowLayout().columns();
    return std::all_of(columns.begin(), columns.end(), [&](const RecordColumn& c) {
        switch (c.kind) {
        case ColumnKind::DateTime: return stored.value(c.name).toDateTime() == row.value(c.name).toDateTime();
        case ColumnKind::Text: return stored.text(c.name).trimmed() == row.text(c.name).trimmed();
        default: return stored.number(c.name) == row.number(c.name);
        }
    });
}

bool QuoteSnapshot::sameAs(const QuoteSnapshot& other) const
{
    return quoteNumber == other.quoteNumber && rows.size() == other.rows.size() && lines.size() == other.lines.size()
           && std::equal(rows.begin(), rows.end(), other.rows.begin(), sameStoredRow)
           && std::equal(lines.begin(), lines.end(), other.lines.begin(), sameLine);
}

const QuoteRow* QuoteSnapshot::row(int subQuote) const
{
    const auto found =
        std::find_if(rows.begin(), rows.end(), [subQuote](const QuoteRow& r) { return r.subQuote() == subQuote; });
    return found == rows.end() ? nullptr : &*found;
}

QString changedElsewhereMessage(const QuoteSnapshot& seen, const QuoteSnapshot& now, int priceDecimals)
{
    const int number = now.quoteNumber;
    const QString nothingHere = QStringLiteral("Nada foi gravado neste posto.");
    if (now.rows.empty())
        return QStringLiteral("O ORÇAMENTO %1 FOI ELIMINADO NOUTRO POSTO !!!\n").arg(number) + nothingHere;
    const QuoteRow* summary = now.row(kSummary);
    if (flagged(summary, "APROVADO") && !flagged(seen.row(kSummary), "APROVADO")) {
        QString text = QStringLiteral("O ORÇAMENTO %1 FOI APROVADO NOUTRO POSTO").arg(number);
        if (const qint64 order = summary->integer(QStringLiteral("ENCNRO")))
            text += QStringLiteral(" : ENCOMENDA Nº %1").arg(order);
        const QDate day = summary->value(QStringLiteral("DATADJUD")).toDate();
        if (day.isValid())
            text += QStringLiteral(" EM ") + kv::text::date(day);
        return text + QStringLiteral(" !!!\n") + nothingHere;
    }
    QString text = QStringLiteral("O ORÇAMENTO %1 FOI ALTERADO NOUTRO POSTO !!!").arg(number);
    if (summary) {
        QStringList prices;
        for (int n = 1; n <= 3; ++n)
            if (n == 1 || summary->quantity(n) != 0)
                prices << kv::text::number(clientUnitPrice(*summary, n, priceDecimals), priceDecimals);
        text += QStringLiteral("\nGravado no outro posto : Preço Cliente %1 ; Margem %2 %")
                    .arg(prices.join(QStringLiteral(" / ")),
                         kv::text::number(summary->number(QStringLiteral("MARGEMPRC")), priceDecimals));
        if (flagged(summary, "PRINTE") && !flagged(seen.row(kSummary), "PRINTE"))
            text += QStringLiteral(" ; carta ao cliente emitida");
    }
    return text + QLatin1Char('\n') + nothingHere + QStringLiteral(" O orçamento é aberto de novo como está gravado.");
}

QuoteSnapshot checkUnchanged(kv::db::Connection& db, const QuoteSnapshot& seen, int priceDecimals)
{
    QuoteSnapshot now = QuoteSnapshot::readForWrite(db, seen.quoteNumber);
    if (!now.sameAs(seen))
        throw kv::db::DbError(kv::db::DbError::Kind::Changed, changedElsewhereMessage(seen, now, priceDecimals));
    return now;
}

} // namespace kv::quotes
