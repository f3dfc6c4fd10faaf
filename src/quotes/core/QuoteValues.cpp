/*
 * Builds the values page of a quote viewer from a summary row. of() reads each quantity's class
 * amounts, commercial costs, margin and prices into a 16-by-3 table indexed by the Row enum,
 * adding base cost, commercial cost and order total itself through Fixed4. labels(), format() and
 * text() then name and format each row, and writeChart() stores three slices of one quantity as
 * the user's chart rows. The ProductionOrder variant changes which columns feed the subcontracts,
 * the margin percent and the chart's margin slice.
 */
#include "quotes/core/QuoteValues.h"

#include "quotes/core/QuoteTotals.h"

#include "platform/db/Connection.h"
#include "platform/text/Fixed4.h"
#include "platform/text/NumberText.h"

namespace kv::quotes {

namespace {

using kv::text::Fixed4;

// Row indexes of m_amounts. Their order matches labels() entry for entry, and kSubcontractRow is
// Subcontracts (5).
enum Row {
    RawMaterial,
    Machines,
    Subsidiary,
    Packaging,
    Labour,
    Subcontracts,
    BaseCost,
    Transport,
    Commission,
    Charges,
    CommercialCost,
    Margin,
    MarginPercent,
    QuotedPrice,
    ClientPrice,
    OrderTotal
};

// For example, "VALMP" and 2 give "VALMP2".
QString column(const char* stem, int quantity) { return QLatin1String(stem) + QString::number(quantity); }

// Adds in the fixed point, so amounts in whole cents add up to whole cents.
double sum(std::initializer_list<double> parts)
{
    Fixed4 total;
    for (double part : parts)
        total += Fixed4::fromDouble(part);
    return total.toDouble();
}

} // namespace

const std::array<QString, QuoteValues::kRows>& QuoteValues::labels()
{
    static const std::array<QString, kRows> names{
        QStringLiteral("Matéria Prima  : "),    QStringLiteral("Máquinas : "),
        QStringLiteral("Prod.Subsidiários : "), QStringLiteral("Embalagem : "),
        QStringLiteral("Mão-de-Obra : "),       QStringLiteral("Subcontratos : "),
        QStringLiteral("Custo Base : "),        QStringLiteral("Transporte : "),
        QStringLiteral("Comissão : "),          QStringLiteral("Encargos Variáreis : "),
        QStringLiteral("Custo Comercial : "),   QStringLiteral("Margem (€) : "),
        QStringLiteral("Margem Final (%) : "),  QStringLiteral("Preço Orçamentado : "),
        QStringLiteral("Preço Cliente : "),     QStringLiteral("Total Encomenda : ")};
    return names;
}

// Only the margin percent is a percentage and only the order total uses the two-decimal total
// format; any other row number is money.
QuoteValues::Format QuoteValues::format(int row)
{
    if (row == MarginPercent)
        return Format::Percent;
    return row == OrderTotal ? Format::Total : Format::Money;
}

QuoteValues QuoteValues::of(const QuoteRow& s, Variant variant)
{
    const bool fromOrder = variant == Variant::ProductionOrder;
    QuoteValues v;
    for (int k = 1; k <= 3; ++k) {
        auto& a = v.m_amounts;
        const int i = k - 1;
        a[RawMaterial][i] = s.number(column("VALMP", k));
        a[Machines][i] = s.number(column("VALCM", k));
        a[Subsidiary][i] = s.number(column("VALPS", k));
        a[Packaging][i] = s.number(column("VALEM", k));
        a[Labour][i] = s.number(column("VALMO", k));
        a[Subcontracts][i] = fromOrder ? 0.0 : s.number(column("VALSUB", k));
        a[BaseCost][i] = sum(
            {a[RawMaterial][i], a[Machines][i], a[Subsidiary][i], a[Packaging][i], a[Labour][i], a[Subcontracts][i]});
        a[Transport][i] = s.number(column("VALTR", k));
        a[Commission][i] = s.number(commercialCostColumn(1, k));
        a[Charges][i] = s.number(commercialCostColumn(2, k));
        // With transport 12.00, commission 6.30 and charges 2.20, the commercial cost is 20.50.
        // The order total adds it to the base cost and then adds the margin.
        a[CommercialCost][i] = sum({a[Transport][i], a[Commission][i], a[Charges][i]});
        a[Margin][i] = s.number(column("MARGEMLIQ", k));
        a[MarginPercent][i] = s.number(column("MARGEMPRC", k));
        a[QuotedPrice][i] = s.number(column("PRECOORC", k));
        a[ClientPrice][i] = s.number(column("PRECOCLI", k));
        // From the parts, not the stored client value, so the page adds up.
        a[OrderTotal][i] = sum({a[Margin][i], sum({a[BaseCost][i], a[CommercialCost][i]})});
        // On a production order, the margin slice comes from the third commercial-cost column for
        // quantities 1 and 2 and from MARGEMVALOR for quantity 3.
        v.m_chartMargin[static_cast<std::size_t>(i)] =
            fromOrder ? s.number(k == 3 ? QStringLiteral("MARGEMVALOR") : commercialCostColumn(3, k)) : a[Margin][i];
    }
    // A production order's page stops here, with MARGEMPRC as its percent and an empty unitLine().
    if (fromOrder) {
        v.m_marginPercent = s.number(QStringLiteral("MARGEMPRC"));
        return v;
    }
    v.m_marginPercent = s.number(QStringLiteral("PRCCOM3"));
    // Unidade only when UNIDADE is exactly "U"; any other text gives Milheiro.
    v.m_unitLine = s.text(QStringLiteral("UNIDADE")) == QLatin1String("U")
                       ? QStringLiteral("( Unidade de Orçamentação : Unidade )")
                       : QStringLiteral("( Unidade de Orçamentação : Milheiro )");
    return v;
}

QString QuoteValues::text(int row, int quantity, int priceDecimals) const
{
    const double value = amount(row, quantity);
    switch (format(row)) {
    case Format::Percent: return kv::text::number(value, 1);
    case Format::Total: return kv::text::money(value, 2);
    case Format::Money: break;
    }
    return kv::text::money(value, priceDecimals);
}

double QuoteValues::baseCost(int quantity) const { return amount(BaseCost, quantity); }
double QuoteValues::commercialCost(int quantity) const { return amount(CommercialCost, quantity); }
QString QuoteValues::marginText() const { return kv::text::number(m_marginPercent, 1); }

// quantity indexes both the amounts and m_chartMargin as quantity - 1, so it must be 1 to 3.
void QuoteValues::writeChart(kv::db::Connection& application, const QString& user, const QString& program,
                             int quantity) const
{
    kv::db::Transaction transaction(application);
    ChartRows rows(application, ChartRows::Table::Saldos, user, program);
    rows.clear();
    rows.addSlice(1, QStringLiteral("Cust.Base"), baseCost(quantity), 2);
    rows.addSlice(2, QStringLiteral("C.Comerc."), commercialCost(quantity), 2);
    rows.addSlice(3, QStringLiteral("Margem"), m_chartMargin[static_cast<std::size_t>(quantity - 1)], 2);
    transaction.commit();
}

} // namespace kv::quotes
