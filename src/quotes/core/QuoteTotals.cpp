/*
 * Rebuilds a quote's stored totals. subQuoteTotals turns one sub-quote row's class columns into
 * its cost and client values and unit prices. buildSummaryRow adds the sub-quote rows into summary
 * row 99 and copies its header from sub-quote 0. Every sum goes through Fixed4, so adding many
 * short decimals collects no binary drift. The summary reads the values the sub-quote rows hold,
 * so when both change, the sub-quote rows are rebuilt first.
 */
#include "quotes/core/QuoteTotals.h"

#include "calculation/Amounts.h"
#include "calculation/Vocabulary.h"

#include "platform/text/Fixed4.h"
#include "platform/text/NumberText.h"

#include <cmath>

namespace kv::quotes {

using kv::text::Fixed4;

void subQuoteTotals(QuoteRow& row, int decimals)
{
    for (int n = 1; n <= 3; ++n)
        row.set(quantityColumn("VALORORC", n), 0.0);
    // These seven classes are rounded in place to the price decimals, so the value below sums the
    // amounts the row shows.
    static const calculation::CostClass order[] = {
        calculation::CostClass::RawMaterial, calculation::CostClass::Subsidiary, calculation::CostClass::Labour,
        calculation::CostClass::Packaging,   calculation::CostClass::Machines,   calculation::CostClass::Subcontract,
        calculation::CostClass::Transport};
    for (calculation::CostClass c : order)
        for (int n = 1; n <= 3; ++n)
            row.set(calculation::classTotalColumn(c, n),
                    calculation::roundMoney(row.number(calculation::classTotalColumn(c, n)), decimals));
    for (int n = 1; n <= 3; ++n) {
        Fixed4 sum;
        for (calculation::CostClass c : calculation::kCostClasses)
            sum += Fixed4::fromDouble(row.number(calculation::classTotalColumn(c, n)));
        // The value keeps the price decimals for the unit prices, but VALORORC and VALORCLI store
        // it to 2. With 3 price decimals, a sum of 12.346 prices the units from 12.346 and is
        // stored as 12.35.
        const double value = calculation::roundMoney(sum.toDouble(), decimals);
        // Quantities 2 and 3 with no value get a price of 0 without calling unitPrice; the first
        // quantity always goes through it.
        const double price = n > 1 && value == 0.0 ? 0.0 : calculation::unitPrice(value, row.quantity(n), decimals);
        const double shown = calculation::roundMoney(value, 2);
        row.set(quantityColumn("VALORORC", n), shown);
        row.set(quantityColumn("PRECOORC", n), price);
        row.set(quantityColumn("VALORCLI", n), shown);
        row.set(quantityColumn("PRECOCLI", n), price);
    }
    row.set("ENCNRO", 0);
    row.set("APROVADO", QStringLiteral("N"));
}

QString quantityCaption(double quantity, const QString& unit)
{
    return kv::text::fixed(quantity, unit == QLatin1String("U") ? 0 : 2, 10);
}

std::optional<QuoteRow> buildSummaryRow(int quoteNumber, const std::vector<QuoteRow>& subQuotes,
                                        const QVariant& vatCode)
{
    if (subQuotes.empty())
        return std::nullopt;
    // When several rows are sub-quote 0, the last one is the header source; with none, the header
    // columns stay unset.
    QuoteRow s;
    const QuoteRow* base = nullptr;
    for (const QuoteRow& r : subQuotes)
        if (r.subQuote() == 0)
            base = &r;

    // The summed columns are, for each quantity, the cost and client values and every class total,
    // followed by the nine columns VALCOM1A to VALCOM3C.
    QStringList summed;
    for (int n = 1; n <= 3; ++n) {
        summed << quantityColumn("VALORORC", n) << quantityColumn("VALORCLI", n);
        for (calculation::CostClass c : calculation::kCostClasses)
            summed << calculation::classTotalColumn(c, n);
    }
    for (const char* letter : {"A", "B", "C"})
        for (int k = 1; k <= 3; ++k)
            summed << QStringLiteral("VALCOM%1%2").arg(k).arg(QLatin1String(letter));
    for (const QString& column : summed) {
        Fixed4 sum;
        for (const QuoteRow& r : subQuotes)
            sum += Fixed4::fromDouble(r.number(column));
        s.set(column, sum.toDouble());
    }

    if (base) {
        static const char* const header[] = {"DATEMI",  "CLINRO",  "NOME",    "NOSREF",    "VOSREF",  "UNIDADE",
                                             "MORADA1", "MORADA2", "VNDNRO",  "CODPOSTAL", "CNDPGT",  "DESIGN1",
                                             "DESIGN2", "DESIGN3", "DESIGN4", "DESIGN5",   "DESIGN6", "COMPRIM",
                                             "LARGURA", "ALTURA",  "OBSERV1", "OBSERV2",   "OBSERV3", "PRCCOM1",
                                             "PRCCOM2", "PRCCOM3", "QTDORC1", "QTDORC2",   "QTDORC3", "UNDVND"};
        for (const char* column : header)
            s.set(QString::fromLatin1(column), base->value(QString::fromLatin1(column)));
        // A quote in thousands shows "Mil" as its sale unit, whatever UNDVND sub-quote 0 held.
        if (base->text("UNIDADE").trimmed() == QLatin1String("M"))
            s.set("UNDVND", QStringLiteral("Mil"));
    }
    s.set("CODIGO", quoteNumber);
    s.set("SUBCODIGO", calculation::kSummarySubQuote);
    s.set("CODIVA", vatCode);
    // Summary unit prices are divided in the fixed point and kept to its four decimals, not
    // rounded to the price decimals. For example, 1250.00 over 5000 units gives 0.25, and a
    // quantity of 0 gives 0.
    for (int n = 1; n <= 3; ++n) {
        const double quantity = s.quantity(n);
        auto perUnit = [quantity](double total) {
            return quantity == 0.0 ? 0.0 : (Fixed4::fromDouble(total) / quantity).toDouble();
        };
        s.set(quantityColumn("PRECOORC", n), perUnit(s.number(quantityColumn("VALORORC", n))));
        s.set(quantityColumn("PRECOCLI", n), perUnit(s.number(quantityColumn("VALORCLI", n))));
    }
    s.set("QTDADJUD", 0.0);
    s.set("PRECOADJUD", 0.0);
    s.set("PRINTE", QStringLiteral("N"));
    return s;
}

} // namespace kv::quotes
