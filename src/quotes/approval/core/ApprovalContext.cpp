/*
 * Reads what the approval shows of a quote from its ORCMAS rows. The summary row (SUBCODIGO 99)
 * supplies the customer, article, sizes, address, the three quoted quantities with their client
 * prices, the margins and the commissions. QuoteApprovalMarks gathers every row's order number
 * and, from the summary row, the approval flag, the date and a flat list of figures.
 * summaryMargins serves both reads, so a quantity's margin is taken the same way in each.
 * ApprovalContext::read reads the marks last, and only when the summary row exists.
 */
#include "quotes/approval/core/ApprovalContext.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlDialect.h"
#include "quotes/core/QuoteSnapshot.h"

#include <QStringList>

namespace kv::quotes::approval {

namespace {

struct Margins {
    std::array<double, 3> values{};
    std::array<double, 3> percents{};
};

// The net margin of each quantity of a summary row as the approval takes
// it: the closing's own (MARGEMLIQn, MARGEMPRCn), else the proposed
// commercial margin of a quote never closed (VALCOM3A..C, MARGEMPRC).
Margins summaryMargins(const kv::db::NamedRows& rows, std::size_t r)
{
    Margins m;
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        const QVariant net = rows[r][QStringLiteral("MARGEMLIQ") + n];
        // For quantity i, the value falls back from MARGEMLIQi to VALCOM3A, B or C only when the
        // column is null; a stored 0 is kept.
        m.values[static_cast<std::size_t>(i)] =
            (net.isNull() ? rows[r][QStringLiteral("VALCOM3") + QChar(u'A' + i)] : net).toDouble();
        // The percent is left to quantityMarginPercent, given the quantity's own MARGEMPRCi and
        // the row's single MARGEMPRC.
        m.percents[static_cast<std::size_t>(i)] =
            quantityMarginPercent(rows[r][QStringLiteral("MARGEMPRC") + n], rows[r][QStringLiteral("MARGEMPRC")]);
    }
    return m;
}

} // namespace

// Searches orders as stored, which read fills in SUBCODIGO order. The first row other than 99 with
// a non-zero order wins, then the summary row's order, which may itself be 0, and otherwise 0.
// With orders {0: 0, 1: 512, 99: 700} the result is 512.
int QuoteApprovalMarks::latestOrder() const
{
    for (const auto& [subQuote, order] : orders)
        if (subQuote != 99 && order != 0)
            return order;
    for (const auto& [subQuote, order] : orders)
        if (subQuote == 99)
            return order;
    return 0;
}

QuoteApprovalMarks QuoteApprovalMarks::read(kv::db::Connection& application, int quoteNumber, bool lock)
{
    // With lock set, the dialect's row-lock clause is appended to the query; otherwise nothing is
    // appended.
    const QString rowLock = lock ? kv::db::sql::rowLock(application.dialect()) : QString();
    const kv::db::NamedRows rows(application.query(
        QStringLiteral("SELECT SUBCODIGO, ENCNRO, APROVADO, DATADJUD, QTDORC1, QTDORC2, QTDORC3, PRECOCLI1, PRECOCLI2, "
                       "PRECOCLI3, VALCOM3A, VALCOM3B, VALCOM3C, MARGEMPRC, MARGEMLIQ1, MARGEMLIQ2, MARGEMLIQ3, "
                       "MARGEMPRC1, MARGEMPRC2, MARGEMPRC3, PRCCOM1, PRCCOM2 FROM ORCMAS WHERE CODIGO = :CODIGO "
                       "ORDER BY SUBCODIGO")
            + rowLock,
        {{QStringLiteral("CODIGO"), quoteNumber}}));
    QuoteApprovalMarks marks;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int subQuote = rows[r][QStringLiteral("SUBCODIGO")].toInt();
        // Every row, the summary row included, records its order number. Only the summary row
        // fills the remaining fields.
        marks.orders.emplace_back(subQuote, rows[r][QStringLiteral("ENCNRO")].toInt());
        if (subQuote != 99)
            continue;
        marks.approved = rows[r][QStringLiteral("APROVADO")].toString() == QLatin1String("S");
        marks.approvedOn = rows[r][QStringLiteral("DATADJUD")].toDate();
        const Margins margins = summaryMargins(rows, r);
        // figures holds 14 values in a fixed order: the three quantities, the three client prices,
        // the three margin values, the three margin percents, then both commissions. A quote with
        // no summary row leaves it empty.
        for (int i = 0; i < 3; ++i)
            marks.figures.push_back(rows[r][QStringLiteral("QTDORC%1").arg(i + 1)].toDouble());
        for (int i = 0; i < 3; ++i)
            marks.figures.push_back(rows[r][QStringLiteral("PRECOCLI%1").arg(i + 1)].toDouble());
        marks.figures.insert(marks.figures.end(), margins.values.begin(), margins.values.end());
        marks.figures.insert(marks.figures.end(), margins.percents.begin(), margins.percents.end());
        marks.figures.push_back(rows[r][QStringLiteral("PRCCOM1")].toDouble());
        marks.figures.push_back(rows[r][QStringLiteral("PRCCOM2")].toDouble());
    }
    return marks;
}

ApprovalContext ApprovalContext::read(kv::db::Connection& application, int quoteNumber, int moneyDecimals)
{
    ApprovalContext context;
    context.moneyDecimals = moneyDecimals;
    const kv::db::NamedRows row(application.query(
        QStringLiteral(
            "SELECT DATEMI, CLINRO, NOME, NOSREF, DESIGN1, VNDNRO, UNIDADE, QTDORC1, QTDORC2, QTDORC3, "
            "PRECOCLI1, PRECOCLI2, PRECOCLI3, VALCOM3A, VALCOM3B, VALCOM3C, MARGEMPRC, MARGEMLIQ1, MARGEMLIQ2, "
            "MARGEMLIQ3, MARGEMPRC1, MARGEMPRC2, MARGEMPRC3, PRCCOM1, PRCCOM2, "
            "APROVADO, VOSREF, UNDVND, COMPRIM, LARGURA, ALTURA, CODIVA, MORADA1, MORADA2, CODPOSTAL, "
            "CNDPGT FROM ORCMAS WHERE CODIGO = :CODIGO AND SUBCODIGO = 99"),
        {{QStringLiteral("CODIGO"), quoteNumber}}));
    // With no summary row only moneyDecimals is set, and quoteNumber, summary and marks keep their
    // defaults.
    if (row.isEmpty())
        return context;
    const auto value = [&row](const char* column) { return row[0][QString::fromLatin1(column)]; };
    context.quoteNumber = quoteNumber;
    ApprovalSummary& s = context.summary;
    s.issued = value("DATEMI").toDate();
    s.customer = value("CLINRO").toInt();
    s.customerName = value("NOME").toString();
    s.article = value("NOSREF").toString().trimmed();
    s.articleDesignation = value("DESIGN1").toString();
    s.salesman = value("VNDNRO").toInt();
    s.unit = value("UNIDADE").toString();
    const Margins margins = summaryMargins(row, 0);
    s.marginValues = margins.values;
    s.marginPercents = margins.percents;
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        s.quantities[i] = row[0][QStringLiteral("QTDORC") + n].toDouble();
        s.clientPrices[i] = row[0][QStringLiteral("PRECOCLI") + n].toDouble();
    }
    s.commission1 = value("PRCCOM1").toDouble();
    s.commission2 = value("PRCCOM2").toDouble();
    s.approved = value("APROVADO").toString() == QLatin1String("S");
    s.customerReference = value("VOSREF").toString();
    s.saleUnit = value("UNDVND").toString();
    s.length = value("COMPRIM").toDouble();
    s.width = value("LARGURA").toDouble();
    s.height = value("ALTURA").toDouble();
    s.vatCode = value("CODIVA").toInt();
    s.address1 = value("MORADA1").toString();
    s.address2 = value("MORADA2").toString();
    s.postalCode = value("CODPOSTAL").toString();
    // A null payment condition leaves paymentCondition as it was. The other columns convert null
    // to zero, an empty string or an invalid date.
    if (const QVariant condition = value("CNDPGT"); !condition.isNull())
        s.paymentCondition = condition.toInt();
    // Read without passing lock, after the summary has been filled.
    context.marks = QuoteApprovalMarks::read(application, quoteNumber);
    return context;
}

} // namespace kv::quotes::approval
