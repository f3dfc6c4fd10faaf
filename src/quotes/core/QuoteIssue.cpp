/*
 * Issues customer quote letters through the per-user print queue ORCAMIMPR. The selection's WHERE
 * clause and parameters are built once and reused for the grid's read and for the conditional
 * UPDATE that marks each quote printed, so a quote enters the queue only while it still matches.
 * queue() marks quotes and fills the queue in one transaction. pages() later reads the user's
 * queue rows back, matches them by number to the ORCMAS summary rows (SUBCODIGO 99), and builds
 * one flat row per queued copy whose values follow letterFields in order. emptyQueue() clears the
 * user's queue when the run is done.
 */
#include "quotes/core/QuoteIssue.h"

#include "quotes/core/QuoteTotals.h"

#include "customers/core/CustomerRecord.h"
#include "customers/parts/PostalCodes.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"
#include "platform/text/SizesText.h"

#include <QHash>
#include <algorithm>
#include <QTime>
#include <map>
#include <optional>
#include <vector>

namespace kv::quotes {

namespace {

// The names of a page row's values, in the order pages() appends them. VIA is the copy's name, put
// first, and the letter's values follow. LetterPages::value finds a field by its index here, so
// any value added to the letter needs its name at the same position.
const QStringList letterFields{
    "VIA",        "CODIGO",  "DATEMI",     "VNDNRO",     "NOME",       "MORADA1",   "MORADA2", "LOCALIDADE",
    "NOSREF",     "MEDIDAS", "VOSREF",     "DESIGN1",    "DESIGN2",    "DESIGN3",   "DESIGN4", "DESIGN5",
    "DESIGN6",    "OBSERV1", "OBSERV2",    "OBSERV3",    "QTDHEAD",    "QTD1",      "QTD2",    "QTD3",
    "PRECO1",     "PRECO2",  "PRECO3",     "CNDPGT1",    "CNDPGT2",    "CNDPGT3",   "CNDPGT4", "CNDPGT5",
    "TRANSPORTE", "PRZENT",  "CONDVENDA1", "CONDVENDA2", "CONDVENDA3", "CONDVENDA4"};

// The columns pages() reads from each summary row. The letter reaches each of them through a
// Column looked up once by name.
const char* summaryColumns = "CODIGO, DATEMI, VNDNRO, NOME, MORADA1, MORADA2, CODPOSTAL, NOSREF, VOSREF, COMPRIM, "
                             "LARGURA, ALTURA, DESIGN1, DESIGN2, DESIGN3, DESIGN4, DESIGN5, DESIGN6, OBSERV1, OBSERV2, "
                             "OBSERV3, QTDORC1, QTDORC2, QTDORC3, PRECOCLI1, PRECOCLI2, PRECOCLI3, UNDVND, UNIDADE";

// Midnight at the start of the day, so a date limit acts as a whole-day boundary against the
// DATEMI value.
QDateTime dayStart(const QDate& day) { return QDateTime(day, QTime(0, 0)); }

// The quantity of a letter: layout "1" formats it (whole units for "U",
// else three decimals), the others print the stored value with the decimals
// it has. Every layout groups its thousands, so that the customer reads
// "2.000" whichever layout the company prints. A quantity not used (0)
// prints nothing, as its price does not.
QString quantityText(double quantity, const QString& unit, LetterLayout layout)
{
    if (quantity == 0)
        return {};
    // Micro and Carton keep the stored precision. The decimals printed are the digits after the
    // locale's decimal point in the value's plain text: a plain text with two digits after the
    // point prints two decimals, and one with no point prints none.
    if (layout != LetterLayout::Quality) {
        const QString stored = kv::text::plain(quantity);
        const qsizetype point = stored.indexOf(kv::text::numberLocale().decimalPoint());
        return kv::text::number(quantity, point < 0 ? 0 : static_cast<int>(stored.size() - point - 1));
    }
    // Quality prints whole numbers for unit U and three decimals for any other unit.
    return kv::text::number(quantity, unit == QLatin1String("U") ? 0 : 3);
}

} // namespace

// The comparison is exact, so a lowercase or padded code such as " 1" gives no layout.
std::optional<LetterLayout> letterLayout(const QString& tipoOrcam)
{
    if (tipoOrcam == QLatin1String("1"))
        return LetterLayout::Quality;
    if (tipoOrcam == QLatin1String("M"))
        return LetterLayout::Micro;
    if (tipoOrcam == QLatin1String("T"))
        return LetterLayout::Carton;
    return std::nullopt;
}

const kv::db::PrintQueueTable& QuoteIssue::queueTable()
{
    // Built on first use and shared by every call, so queue(), pages() and emptyQueue() all
    // address the same table.
    static const kv::db::PrintQueueTable table{QStringLiteral("ORCAMIMPR")};
    return table;
}

QuoteIssue::QuoteIssue(kv::db::Connection& application, QString user) : m_db(application), m_user(std::move(user)) {}

namespace {

// The rows a selection takes: the grid reads them, and the issue marks a
// quote only while its row is still one of them.
QString selectionWhere(const QuoteIssueSelection& selection)
{
    // Only summary rows (SUBCODIGO 99) are issued. The number range includes both ends, while the
    // date range is half-open and bounded by the next day's midnight.
    QString where = QStringLiteral("SUBCODIGO = 99 AND CODIGO >= :WOrcNro1 AND CODIGO <= :WOrcNro2 "
                                   "AND DATEMI >= :WData1 AND DATEMI < :WData2");
    // Customer 0 adds no condition, so every customer's quotes are taken. selectionParams binds
    // WCliNro under the same test, so the placeholder and its value always come together.
    if (selection.customer != 0)
        where += QStringLiteral(" AND CLINRO = :WCliNro");
    // Without a reprint, only quotes still flagged N are taken; a reprint also takes those already
    // marked S.
    if (!selection.reprint)
        where += QStringLiteral(" AND PRINTE = 'N'");
    return where;
}

} // namespace

QString QuoteIssue::selectionSql(const QuoteIssueSelection& selection)
{
    // The grid reads only its five columns; PRINTE lets it show which rows were issued already.
    return QStringLiteral("SELECT CODIGO, DATEMI, NOME, NOSREF, PRINTE FROM ORCMAS WHERE ") + selectionWhere(selection)
           + QStringLiteral(" ORDER BY CODIGO");
}

kv::db::Params QuoteIssue::selectionParams(const QuoteIssueSelection& selection)
{
    // Issue dates are whole days: the to-date's day is included.
    kv::db::Params params{{QStringLiteral("WOrcNro1"), selection.fromNumber},
                          {QStringLiteral("WOrcNro2"), selection.toNumber},
                          {QStringLiteral("WData1"), dayStart(selection.fromDate)},
                          {QStringLiteral("WData2"), dayStart(selection.toDate.addDays(1))}};
    if (selection.customer != 0)
        params.set(QStringLiteral("WCliNro"), selection.customer);
    return params;
}

std::vector<qint64> QuoteIssue::selectedQuotes(const QuoteIssueSelection& selection) const
{
    // Runs the same statement the grid shows, so the numbers come back ordered by CODIGO.
    const kv::db::QueryResult result = m_db.query(selectionSql(selection), selectionParams(selection));
    const kv::db::NamedRows rows(result);
    const kv::db::Column quote = rows.column(QStringLiteral("CODIGO"));
    std::vector<qint64> quotes;
    quotes.reserve(result.rows.size());
    // The CODIGO column is resolved once above and then indexed for every row.
    for (const auto row : rows)
        quotes.push_back(row[quote].toLongLong());
    return quotes;
}

std::vector<qint64> QuoteIssue::queue(const QuoteIssueSelection& selection, const QStringList& copies,
                                      const std::function<void(int, int, qint64)>& progress)
{
    // The commit comes only after the fill, so marks and queue rows are committed together.
    kv::db::Transaction transaction(m_db);
    // Each quote is marked only while its row is still one the selection
    // takes (not issued yet, unless a reprint): one another workstation
    // issued, or changed out of the selection, since it was read is left out
    // here, never printed and marked twice. Only the flag is written.
    const QString mark =
        QStringLiteral("UPDATE ORCMAS SET PRINTE = 'S' WHERE CODIGO = :CODIGO AND ") + selectionWhere(selection);
    // The selection's parameters are bound once; only CODIGO changes from quote to quote.
    kv::db::Params params = selectionParams(selection);
    std::vector<qint64> quotes;
    for (const qint64 quote : selectedQuotes(selection)) {
        params.set(QStringLiteral("CODIGO"), quote);
        // An update count of 0 drops the quote from the run, so only quotes whose row was marked
        // here are queued and returned.
        if (m_db.exec(mark, params) > 0)
            quotes.push_back(quote);
    }
    // Each kept quote is queued in every one of the copies under this user, and progress goes
    // straight to the fill.
    kv::db::PrintQueue(m_db, queueTable(), m_user).fill(quotes, copies, {}, progress);
    transaction.commit();
    return quotes;
}

QString QuoteIssue::leftOutMessage(const std::vector<qint64>& shown, const std::vector<qint64>& queued)
{
    // Each shown number not found in queued is left out, in the order shown. For example, shown 5,
    // 6, 7 and queued 5, 7 leave 6 and give the singular message.
    QStringList left;
    for (const qint64 quote : shown)
        if (std::find(queued.begin(), queued.end(), quote) == queued.end())
            left << QString::number(quote);
    if (left.isEmpty())
        return {};
    if (left.size() == 1)
        return QStringLiteral("O orçamento %1 já não está na selecção : foi emitido ou alterado noutro posto "
                              "e não foi impresso aqui.")
            .arg(left.front());
    return QStringLiteral("Os orçamentos %1 já não estão na selecção : foram emitidos ou alterados noutro posto "
                          "e não foram impressos aqui.")
        .arg(left.join(QStringLiteral(", ")));
}

void QuoteIssue::emptyQueue() { kv::db::PrintQueue(m_db, queueTable(), m_user).empty(); }

// Only the ORCPARGER row with CODIGO 1 is read. The five payment lines and four sale-condition
// lines keep their order, so index 0 holds CNDPGT1 and OBSERV1. The price decimals are not read
// here but carried in from the caller.
std::optional<LetterTexts> QuoteIssue::readTexts(kv::db::Connection& application, int priceDecimals)
{
    const kv::db::NamedRows row(application.query(
        QStringLiteral("SELECT CNDPGT1, CNDPGT2, CNDPGT3, CNDPGT4, CNDPGT5, TRANSPORTE, PRZENT, OBSERV1, OBSERV2, "
                       "OBSERV3, OBSERV4 FROM ORCPARGER WHERE CODIGO = 1")));
    if (row.isEmpty())
        return std::nullopt;
    LetterTexts texts;
    for (int i = 1; i <= 5; ++i)
        texts.paymentConditions << row[0][QStringLiteral("CNDPGT%1").arg(i)].toString();
    texts.transport = row[0][QStringLiteral("TRANSPORTE")].toString();
    texts.deliveryTerm = row[0][QStringLiteral("PRZENT")].toString();
    for (int i = 1; i <= 4; ++i)
        texts.saleConditions << row[0][QStringLiteral("OBSERV%1").arg(i)].toString();
    texts.priceDecimals = priceDecimals;
    return texts;
}

// All eight names are kept, empty ones included, so a name's index is its copy number minus one.
std::optional<QStringList> QuoteIssue::copyNames(kv::db::Connection& application)
{
    const kv::db::NamedRows row(application.query(
        QStringLiteral("SELECT ORCVIA1, ORCVIA2, ORCVIA3, ORCVIA4, ORCVIA5, ORCVIA6, ORCVIA7, ORCVIA8 FROM ORCPARGER "
                       "WHERE CODIGO = 1")));
    if (row.isEmpty())
        return std::nullopt;
    QStringList names;
    for (int copy = 1; copy <= 8; ++copy)
        names << row[0][QStringLiteral("ORCVIA%1").arg(copy)].toString();
    return names;
}

QString QuoteIssue::customerName(kv::db::Connection& invoicing, qint64 customer)
{
    const std::optional<kv::customers::CustomerRecord> found = kv::customers::CustomerRecord::read(invoicing, customer);
    // A number with no customer record gives an empty string rather than nothing.
    return found ? found->name.toString() : QString();
}

QString QuoteIssue::customersByNameSql() { return QStringLiteral("SELECT CODIGO, NOME FROM CLIENTES ORDER BY NOME"); }

LetterPages QuoteIssue::pages(const QuoteIssueSelection& selection, const QStringList& copies, const LetterTexts& texts,
                              LetterLayout layout, kv::db::Connection& invoicing) const
{
    // The queue rows of this user within the selection's numbers, for the chosen copies. Each
    // becomes one page, in the order the queue returns them.
    const kv::db::PrintQueue queue(m_db, queueTable(), m_user);
    const std::vector<kv::db::PrintQueueRow> queued = queue.rows(selection.fromNumber, selection.toNumber, copies);

    // The summary rows of the queued quotes in one read, by number.
    const kv::db::NamedRows summary(m_db.query(
        QStringLiteral("SELECT %1 FROM ORCMAS WHERE SUBCODIGO = 99 AND CODIGO IN (SELECT ORCNRO FROM ORCAMIMPR "
                       "WHERE UTIL = :WUtil AND ORCNRO >= :WOrcNro1 AND ORCNRO <= :WOrcNro2)")
            .arg(QLatin1String(summaryColumns)),
        {{QStringLiteral("WUtil"), m_user},
         {QStringLiteral("WOrcNro1"), selection.fromNumber},
         {QStringLiteral("WOrcNro2"), selection.toNumber}}));
    // Columns are resolved by name once, before the loop, and then indexed on each row.
    const auto column = [&summary](const QString& name) { return summary.column(name); };
    // numbered("DESIGN", 6) gives the columns DESIGN1 to DESIGN6 in that order.
    const auto numbered = [&column](const char* stem, int count) {
        std::vector<kv::db::Column> columns;
        for (int i = 1; i <= count; ++i)
            columns.push_back(column(QLatin1String(stem) + QString::number(i)));
        return columns;
    };
    const kv::db::Column number = column(QStringLiteral("CODIGO"));
    const kv::db::Column issued = column(QStringLiteral("DATEMI"));
    const kv::db::Column salesman = column(QStringLiteral("VNDNRO"));
    const kv::db::Column customerName = column(QStringLiteral("NOME"));
    const kv::db::Column address1 = column(QStringLiteral("MORADA1"));
    const kv::db::Column address2 = column(QStringLiteral("MORADA2"));
    const kv::db::Column postalCode = column(QStringLiteral("CODPOSTAL"));
    const kv::db::Column ourReference = column(QStringLiteral("NOSREF"));
    const kv::db::Column yourReference = column(QStringLiteral("VOSREF"));
    const kv::db::Column length = column(QStringLiteral("COMPRIM"));
    const kv::db::Column width = column(QStringLiteral("LARGURA"));
    const kv::db::Column height = column(QStringLiteral("ALTURA"));
    const kv::db::Column saleUnit = column(QStringLiteral("UNDVND"));
    const kv::db::Column quantityUnit = column(QStringLiteral("UNIDADE"));
    const std::vector<kv::db::Column> designs = numbered("DESIGN", 6);
    const std::vector<kv::db::Column> remarks = numbered("OBSERV", 3);
    const std::vector<kv::db::Column> quantities = numbered("QTDORC", 3);
    const std::vector<kv::db::Column> clientPrices = numbered("PRECOCLI", 3);

    // Maps a quote number to its summary row's index, so each queue entry finds its letter without
    // a scan.
    std::map<qint64, std::size_t> byNumber;
    for (std::size_t i = 0; i < summary.size(); ++i)
        byNumber[summary[i][number].toLongLong()] = i;

    // Each postal code read once, by key.
    QHash<QString, QString> localities;
    auto locality = [&](const QString& code) {
        // A blank code gives an empty locality line without any lookup.
        if (code.trimmed().isEmpty())
            return QString();
        auto found = localities.constFind(code);
        if (found != localities.constEnd())
            return *found;
        const std::optional<QString> name = kv::customers::postalLocality(invoicing, code);
        // A code missing from the table blanks the locality line only.
        const QString line = name ? code + QLatin1Char(' ') + *name : QString();
        // The line (code, a space, then the locality name) is cached even when empty, so a missing
        // code is looked up only once per run.
        localities.insert(code, line);
        return line;
    };

    // A quote's letter after its copy's name, the same for every copy: made
    // once, when its first copy comes.
    const auto letter = [&](const kv::db::NamedRows::Row v) {
        // Values are appended in the order of letterFields after VIA. Changing one order without
        // the other shifts every later field.
        QVariantList row;
        row << v[number] << kv::text::date(v[issued].toDate()) << v[salesman] << v[customerName] << v[address1]
            << v[address2] << locality(v[postalCode].toString()) << v[ourReference]
            << kv::text::sizes({v[length].toDouble(), v[width].toDouble(), v[height].toDouble()}) << v[yourReference];
        for (const kv::db::Column c : designs)
            row << v[c];
        for (const kv::db::Column c : remarks)
            row << v[c];
        // An empty sale unit gives the bare heading; otherwise the trimmed unit follows in
        // brackets.
        const QString saleUnitText = v[saleUnit].toString().trimmed();
        row << (saleUnitText.isEmpty() ? QStringLiteral("Quantidades")
                                       : QStringLiteral("Quantidades (%1)").arg(saleUnitText));
        const QString unit = v[quantityUnit].toString();
        QVariantList prices;
        // The three quantity texts go straight into the row while their prices collect in a
        // separate list. This puts all QTD fields before all PRECO fields, matching letterFields.
        for (std::size_t i = 0; i < quantities.size(); ++i) {
            const double quantity = v[quantities[i]].toDouble();
            row << quantityText(quantity, unit, layout);
            // A price prints only beside a used quantity, with the working year's decimals.
            prices << (quantity == 0 ? QString() : kv::text::money(v[clientPrices[i]].toDouble(), texts.priceDecimals));
        }
        // Appending a QVariantList to a QVariantList adds its elements one by one, not as a single
        // nested value.
        row << prices;
        // value(i) yields an empty string for a missing line, so a short parameter list still
        // fills all five payment and four sale-condition fields.
        for (int i = 0; i < 5; ++i)
            row << texts.paymentConditions.value(i);
        row << texts.transport << texts.deliveryTerm;
        for (int i = 0; i < 4; ++i)
            row << texts.saleConditions.value(i);
        return row;
    };

    LetterPages pages;
    pages.fields = letterFields;
    std::vector<std::optional<QVariantList>> letters(summary.size());
    // A queue row with no positive document number, or with no summary row, yields no page.
    for (const kv::db::PrintQueueRow& entry : queued) {
        const auto found = byNumber.find(entry.document);
        if (entry.document <= 0 || found == byNumber.end())
            continue;
        std::optional<QVariantList>& made = letters[found->second];
        if (!made)
            made = letter(summary[found->second]);
        QVariantList row;
        row.reserve(made->size() + 1);
        // Each page row starts with the copy's name (the VIA field), followed by a copy of the
        // shared letter values.
        row << entry.copy;
        row.append(*made);
        pages.rows.push_back(std::move(row));
    }
    return pages;
}

} // namespace kv::quotes
