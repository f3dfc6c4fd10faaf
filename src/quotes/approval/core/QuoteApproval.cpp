/*
 * Turns an approved quote into a customer order that spans two databases. prepare runs the checks
 * one after another, stops at the first failure, runs the approval calculator and builds the order
 * header and lines into a PreparedApproval. save runs that as a two-database operation of the kind
 * approvalKind describes. Its first step, in the application database, locks and records the quote
 * rows, checks the marks again and marks the quote. writeOrder, the second step, claims the order
 * number and inserts the rows in the invoicing database. restoreQuote puts the recorded rows back
 * when the order is refused. The data map carries everything from one step to the next.
 */
#include "quotes/approval/core/QuoteApproval.h"

#include "quotes/core/QuoteSnapshot.h"

#include "quotes/approval/core/OrderCalendar.h"
#include "calculation/Amounts.h"

#include "customers/articles/ArticleRecord.h"
#include "customers/core/CustomerRecord.h"
#include "customers/parts/PostalCodes.h"
#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/SqlDialect.h"
#include "platform/notify/MessageSink.h"
#include "platform/text/DateText.h"
#include "platform/text/Fixed4.h"
#include "platform/text/NumberText.h"
#include "schema/Schema.h"

#include <QDateTime>
#include <stdexcept>

namespace kv::quotes::approval {

using kv::db::Connection;
using kv::text::Fixed4;

namespace {

// Used both as the failure message and as the text save looks for in a refused operation's message
// to tell a taken number from other refusals.
const QString NumberTaken = QStringLiteral("ESTA ENCOMENDA JÁ EXISTE !!!");

// Thrown by the first step when the quote's marks are no longer those the
// form read: nothing of the approval is written.
class ApprovedElsewhere : public std::runtime_error {
public:
    // Carries the marks as they stand now, so that the message can say what changed since the form
    // read them.
    explicit ApprovedElsewhere(QuoteApprovalMarks now) : std::runtime_error("approved elsewhere"), marks(std::move(now))
    {
    }
    QuoteApprovalMarks marks;
};

// The quote row columns an approval writes, which a refused order puts back.
const QStringList MarkedColumns = {
    QStringLiteral("CLINRO"),     QStringLiteral("NOME"),        QStringLiteral("NOSREF"),
    QStringLiteral("VALORADJUD"), QStringLiteral("MARGEMVALOR"), QStringLiteral("MARGEMPRC"),
    QStringLiteral("DATADJUD"),   QStringLiteral("QTDADJUD"),    QStringLiteral("PRECOADJUD"),
    QStringLiteral("ANO"),        QStringLiteral("SEMANA"),      QStringLiteral("ENCNRO"),
    QStringLiteral("APROVADO")};

// An unknown table throws a State error, and writeOrder rethrows State errors, so the operation
// stays pending instead of being refused.
const kv::schema::Table& definition(kv::schema::Database database, const QString& table)
{
    const kv::schema::Table* t = kv::schema::Schema::standard().table(database, table);
    if (!t)
        throw kv::db::DbError(kv::db::DbError::Kind::State, QStringLiteral("Tabela %1 desconhecida.").arg(table));
    return *t;
}

// A value as its column stores it: the pending record's JSON gives numbers
// as doubles and dates as ISO text; texts are cut to the column's size.
QVariant stored(const kv::schema::Column* column, const QVariant& value)
{
    // A key the schema has no column for, and any null value, are written as NULL.
    if (!column || value.isNull() || !value.isValid())
        return QVariant();
    switch (column->type) {
    case kv::db::FieldType::Int16:
    case kv::db::FieldType::Int32:
    // Numbers from the JSON arrive as doubles, so 12.0 is stored as 12.
    case kv::db::FieldType::Int64: return value.toLongLong();
    case kv::db::FieldType::Float: return value.toDouble();
    case kv::db::FieldType::DateTime:
        return value.typeId() == QMetaType::QString ? QDateTime::fromString(value.toString(), Qt::ISODate)
                                                    : value.toDateTime();
    // The text is cut to the column size: 12 characters into a 10-character column keep the first
    // 10.
    case kv::db::FieldType::Text: return value.toString().left(column->size);
    default: return value;
    }
}

// One column and one named placeholder per map key, with placeholders named after the keys.
// Columns, markers and parameters are built in the same loop, so they stay in the same order. Each
// value is converted to its column's type by stored.
void insertRow(Connection& db, kv::schema::Database database, const QString& table, const QVariantMap& row)
{
    const kv::schema::Table& t = definition(database, table);
    QStringList columns;
    QStringList markers;
    kv::db::Params params;
    for (auto it = row.begin(); it != row.end(); ++it) {
        columns << kv::db::sql::identifier(db.dialect(), it.key());
        markers << QLatin1Char(':') + it.key();
        params.set(it.key(), stored(t.column(it.key()), it.value()));
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(kv::db::sql::identifier(db.dialect(), table), columns.join(QStringLiteral(", ")),
                     markers.join(QStringLiteral(", "))),
            params);
}

// The counter column is ENCNRO followed by the series, on the ENCPARGER row of the year: series
// "3" counts in ENCNRO3.
kv::db::Counter orderCounter(const QString& series, const QString& year)
{
    return {QStringLiteral("ENCPARGER"),
            QStringLiteral("ENCNRO") + series,
            QStringLiteral("ANO = :ANO"),
            {{QStringLiteral("ANO"), year}}};
}

// Every series checks its numbers against the same ENCCLIMAS.ENCNRO, which is why a number is
// taken whatever series holds it.
kv::db::NumberColumn orderNumbers() { return {QStringLiteral("ENCCLIMAS"), QStringLiteral("ENCNRO"), {}, {}}; }

// The invoicing side: the number claimed against the series' counter of the
// working year (the counter row is locked until the commit, so a second
// workstation confirming the same number, in any series, waits and then
// finds it taken), the header and the lines.
void writeOrder(Connection& invoicing, const kv::db::TwoDatabaseOperation& operation)
{
    const QVariantMap& d = operation.data;
    try {
        kv::db::NumberAllocator numbers(invoicing);
        const kv::db::Counter counter =
            orderCounter(d.value(QStringLiteral("series")).toString(), d.value(QStringLiteral("year")).toString());
        // A number already taken is a refusal carrying NumberTaken, and save maps that to the
        // NumberTaken status with a fresh proposal.
        if (!numbers.claim(counter, d.value(QStringLiteral("number")).toLongLong(), orderNumbers()))
            throw kv::db::TwoDatabaseRefusal(NumberTaken);
        insertRow(invoicing, kv::schema::Database::Invoicing, QStringLiteral("ENCCLIMAS"),
                  d.value(QStringLiteral("header")).toMap());
        for (const QVariant& line : d.value(QStringLiteral("lines")).toList())
            insertRow(invoicing, kv::schema::Database::Invoicing, QStringLiteral("ENCCLIDET"), line.toMap());
    } catch (const kv::db::DbError& error) {
        // What the database refuses now it would refuse at every replay: the
        // approval is undone instead of staying pending for ever. A lost
        // connection or a wait that ran out is tried again later.
        if (error.kind() == kv::db::DbError::Kind::Connection || error.kind() == kv::db::DbError::Kind::Busy
            || error.kind() == kv::db::DbError::Kind::State)
            throw;
        // Any other database error refuses the operation with its full text, so that the quote is
        // restored.
        throw kv::db::TwoDatabaseRefusal(error.fullText());
    }
}

// The application side undone: the rows of the quote this operation marked
// back to what they held. A row that holds another order number by now was
// approved again since, and keeps that approval.
void restoreQuote(Connection& application, const kv::db::TwoDatabaseOperation& operation, const QString&)
{
    // The table definition converts the recorded values back to the column types before they are
    // written.
    const kv::schema::Table& t = definition(kv::schema::Database::Application, QStringLiteral("ORCMAS"));
    QStringList assignments;
    for (const QString& c : MarkedColumns)
        assignments << QStringLiteral("%1 = :%1").arg(c);
    // Matching ENCNRO against this operation's order number leaves untouched any row that has
    // since been approved under another order.
    const QString sql = QStringLiteral("UPDATE ORCMAS SET %1 WHERE CODIGO = :CODIGO AND SUBCODIGO = :SUBCODIGO "
                                       "AND ENCNRO = :THIS_ORDER")
                            .arg(assignments.join(QStringLiteral(", ")));
    const int quote = operation.data.value(QStringLiteral("quote")).toInt();
    const qint64 order = operation.data.value(QStringLiteral("number")).toLongLong();
    // Each recorded row, the summary row (SUBCODIGO 99) included, gets back every marked column it
    // held: a row that had no order and no APROVADO gets those back empty.
    for (const QVariant& previous : operation.data.value(QStringLiteral("previous")).toList()) {
        const QVariantMap row = previous.toMap();
        kv::db::Params params{{QStringLiteral("CODIGO"), quote},
                              {QStringLiteral("SUBCODIGO"), row.value(QStringLiteral("SUBCODIGO")).toInt()},
                              {QStringLiteral("THIS_ORDER"), order}};
        for (const QString& c : MarkedColumns)
            params.set(c, stored(t.column(c), row.value(c)));
        application.exec(sql, params);
    }
}

// The quote rows as they stand before the approval writes them, locked until
// the first step commits: a second workstation approving the same quote
// waits here, and then reads (and would put back) the first one's approval,
// never the rows as they were before it.
QVariantList previousRows(Connection& application, int quote)
{
    // The row lock comes from the dialect and is appended to the query, so the rows stay locked
    // until the first step commits.
    const kv::db::NamedRows rows(
        application.query(QStringLiteral("SELECT SUBCODIGO, %1 FROM ORCMAS WHERE CODIGO = :CODIGO ORDER BY SUBCODIGO")
                                  .arg(MarkedColumns.join(QStringLiteral(", ")))
                              + kv::db::sql::rowLock(application.dialect()),
                          {{QStringLiteral("CODIGO"), quote}}));
    QVariantList list;
    // One map per quote row: its SUBCODIGO to find the row again and each marked column to put
    // back.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        QVariantMap row;
        row.insert(QStringLiteral("SUBCODIGO"), rows[r][QStringLiteral("SUBCODIGO")]);
        for (const QString& c : MarkedColumns)
            row.insert(c, rows[r][c]);
        list << row;
    }
    return list;
}

// The approval marks of the quote rows. The sub-quotes take this approval's
// order, sale and margin but the approved date, quantity and price the
// summary row holds before it: on a first approval the working date, 0 and 0.
// The summary row keeps the values of its first approval.
void markQuote(Connection& application, const PreparedApproval& p, const ApprovalSettings& settings)
{
    const OrderRequest& r = p.request;
    const kv::db::NamedRows summary(application.query(
        QStringLiteral("SELECT DATADJUD, QTDADJUD, PRECOADJUD FROM ORCMAS WHERE CODIGO = :CODIGO AND SUBCODIGO = 99"),
        {{QStringLiteral("CODIGO"), r.quoteNumber}}));
    // With no summary row both values read 0, so summary[0] is only read when a row exists.
    const double summaryQuantity = summary.isEmpty() ? 0.0 : summary[0][QStringLiteral("QTDADJUD")].toDouble();
    const double summaryPrice = summary.isEmpty() ? 0.0 : summary[0][QStringLiteral("PRECOADJUD")].toDouble();
    // A summary row never approved (quantity 0) gives the working date. Otherwise its own approval
    // date is kept: a first approval gives the sub-quotes the working date, 0 and 0, while a
    // summary row already holding 1000 at 0.5 from date D gives them D, 1000 and 0.5.
    const QVariant summaryDate =
        summaryQuantity == 0.0 ? QVariant(settings.workingDate.startOfDay()) : summary[0][QStringLiteral("DATADJUD")];
    // This runs before the update of the summary row at the end, so the sub-quotes get the summary
    // values from before this approval.
    application.exec(QStringLiteral("UPDATE ORCMAS SET DATADJUD = :DATADJUD, QTDADJUD = :QTDADJUD, "
                                    "PRECOADJUD = :PRECOADJUD WHERE CODIGO = :CODIGO AND SUBCODIGO <> 99"),
                     {{QStringLiteral("CODIGO"), r.quoteNumber},
                      {QStringLiteral("DATADJUD"), summaryDate},
                      {QStringLiteral("QTDADJUD"), summaryQuantity},
                      {QStringLiteral("PRECOADJUD"), summaryPrice}});
    const kv::db::Params params{{QStringLiteral("CODIGO"), r.quoteNumber},
                                {QStringLiteral("CLINRO"), r.customer},
                                {QStringLiteral("NOSREF"), r.article},
                                {QStringLiteral("VALORADJUD"), p.result.saleValue},
                                {QStringLiteral("MARGEMVALOR"), p.result.marginValue},
                                {QStringLiteral("MARGEMPRC"), p.result.marginPercent},
                                {QStringLiteral("DATADJUD"), settings.workingDate.startOfDay()},
                                {QStringLiteral("QTDADJUD"), r.input.quantity},
                                {QStringLiteral("PRECOADJUD"), r.input.price},
                                {QStringLiteral("ANO"), p.orderYear},
                                {QStringLiteral("SEMANA"), p.orderWeek},
                                {QStringLiteral("ENCNRO"), r.orderNumber}};
    application.exec(QStringLiteral("UPDATE ORCMAS SET CLINRO = :CLINRO, NOSREF = :NOSREF, VALORADJUD = :VALORADJUD, "
                                    "MARGEMVALOR = :MARGEMVALOR, MARGEMPRC = :MARGEMPRC, ANO = :ANO, SEMANA = :SEMANA, "
                                    "ENCNRO = :ENCNRO WHERE CODIGO = :CODIGO AND SUBCODIGO <> 99"),
                     params);
    // The summary row takes the article and customer at every approval; its other values are left
    // to the last update.
    application.exec(QStringLiteral("UPDATE ORCMAS SET NOSREF = :NOSREF, CLINRO = :CLINRO "
                                    "WHERE CODIGO = :CODIGO AND SUBCODIGO = 99"),
                     params);
    // A customer coded at approval names the quote from now on.
    if (p.renamesQuote)
        application.exec(QStringLiteral("UPDATE ORCMAS SET NOME = :NOME WHERE CODIGO = :CODIGO"),
                         {{QStringLiteral("NOME"), p.customerName}, {QStringLiteral("CODIGO"), r.quoteNumber}});
    // The condition on APROVADO limits this update to the first approval. The CASE keeps an
    // existing approval date when the row already holds a quantity.
    application.exec(
        QStringLiteral("UPDATE ORCMAS SET DATADJUD = CASE WHEN COALESCE(QTDADJUD, 0) = 0 THEN :DATADJUD "
                       "ELSE DATADJUD END, QTDADJUD = :QTDADJUD, PRECOADJUD = :PRECOADJUD, VALORADJUD = :VALORADJUD, "
                       "MARGEMVALOR = :MARGEMVALOR, MARGEMPRC = :MARGEMPRC, ANO = :ANO, SEMANA = :SEMANA, "
                       "ENCNRO = :ENCNRO, APROVADO = 'S' "
                       "WHERE CODIGO = :CODIGO AND SUBCODIGO = 99 AND (APROVADO IS NULL OR APROVADO <> 'S')"),
        params);
}

} // namespace

// The same name registers the operation kind and runs it, so both must stay equal.
QString approvalKindName() { return QStringLiteral("ORC.APROVACAO"); }

QString approvedElsewhereMessage(int quoteNumber, const QuoteApprovalMarks& seen, const QuoteApprovalMarks& now,
                                 int moneyDecimals)
{
    StoredElsewhere stored;
    stored.quoteNumber = quoteNumber;
    stored.exists = now.exists();
    // A new order is reported only when the quote now holds one and it differs from the order the
    // form saw.
    if (const int order = now.latestOrder(); order != 0 && order != seen.latestOrder()) {
        stored.newOrder = order;
        stored.approvedOn = now.approvedOn;
    }
    // The figures: the quantities, their client prices, margin values and
    // margin percents, as the form shows them.
    if (now.figures.size() >= 12)
        for (std::size_t n = 0; n < 3; ++n)
            if (n == 0 || now.figures[n] != 0)
                stored.quantities.emplace_back(now.figures[3 + n], now.figures[9 + n]);
    return changedElsewhereMessage(stored, moneyDecimals, QStringLiteral("Leia o orçamento de novo para o aprovar."));
}

// The first step runs in the application database and the second in the invoicing database.
// restoreQuote undoes the first step's marks when the second step refuses the order.
kv::db::TwoDatabaseKind approvalKind()
{
    kv::db::TwoDatabaseKind kind;
    kind.name = approvalKindName();
    kind.first = kv::db::role::application();
    kind.second = kv::db::role::invoicing();
    kind.secondStep = writeOrder;
    kind.compensate = restoreQuote;
    return kind;
}

double orderLineValue(double price, double quantity, int moneyDecimals)
{
    // The line's value held in the 4-decimal fixed point, then rounded to
    // the money decimals, as the order's lines have always been valued.
    const Fixed4 exact = Fixed4::fromDouble(price * quantity);
    return Fixed4::fromDouble(calculation::roundMoney(exact.toDouble(), moneyDecimals)).toDouble();
}

QuoteApproval::QuoteApproval(Connection& application, Connection& invoicing, kv::notify::MessageSink& messages,
                             ApprovalSettings settings)
    : m_application(application), m_invoicing(invoicing), m_messages(messages), m_settings(std::move(settings))
{
}

// Reports through the message sink and returns false. prepare ignores the result and returns an
// empty optional itself.
bool QuoteApproval::fail(const QString& text)
{
    m_messages.fail(text);
    return false;
}

// Order numbering needs an ENCPARGER row for the working year.
bool QuoteApproval::countersExist()
{
    return m_invoicing
        .scalar(QStringLiteral("SELECT ANO FROM ENCPARGER WHERE ANO = :ANO"),
                {{QStringLiteral("ANO"), m_settings.workingYear}})
        .isValid();
}

int QuoteApproval::proposeNumber(const QString& series)
{
    static const QStringList valid = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                      QStringLiteral("4"), QStringLiteral("5")};
    // Only series "1" to "5" are valid. Any other series gives 0, which prepare takes as the sign
    // of a wrong series.
    if (!valid.contains(series))
        return 0;
    // The series share one order key: a number another series (or a number
    // typed above a counter) already holds is passed over.
    return static_cast<int>(
        kv::db::NumberAllocator(m_invoicing).proposal(orderCounter(series, m_settings.workingYear), orderNumbers()));
}

bool QuoteApproval::orderExists(int orderNumber)
{
    // True when an order header with that number already exists, in any series.
    return m_invoicing
        .scalar(QStringLiteral("SELECT ENCNRO FROM ENCCLIMAS WHERE ENCNRO = :ENCNRO"),
                {{QStringLiteral("ENCNRO"), orderNumber}})
        .isValid();
}

bool QuoteApproval::commercialParametersExist()
{
    // True when PARGER holds a row for the working year.
    return m_invoicing
        .scalar(QStringLiteral("SELECT ANO FROM PARGER WHERE ANO = :ANO"),
                {{QStringLiteral("ANO"), m_settings.workingYear}})
        .isValid();
}

std::optional<QString> QuoteApproval::locality(const QString& postalCode)
{
    return kv::customers::postalLocality(m_invoicing, postalCode);
}

void keepCodedArticle(kv::db::Connection& application, int quoteNumber, const QString& article)
{
    // Only rows whose article is null or blank take the code, so an article already written on a
    // row stays.
    application.exec(QStringLiteral("UPDATE ORCMAS SET NOSREF = :NOSREF WHERE CODIGO = :CODIGO "
                                    "AND COALESCE(TRIM(NOSREF), '') = ''"),
                     {{QStringLiteral("NOSREF"), article}, {QStringLiteral("CODIGO"), quoteNumber}});
}

QString previousOrdersSql()
{
    // The caller binds :WCLINRO and :WARTNRO to the customer and the article. Rows come by year,
    // week and order number.
    return QStringLiteral("SELECT ANO, SEMANA, ENCNRO, PRECOVENDA, QUANTID, UNVEND, MARGEMPRC, ORCNRO, ARTIGO, CLINRO, "
                          "DATAENTRG FROM ENCCLIDET WHERE CLINRO = :WCLINRO AND ARTIGO = :WARTNRO "
                          "ORDER BY ANO, SEMANA, ENCNRO");
}

// The checks run in a fixed order and the first failing one reports its message and ends prepare.
// Checks that need no reads come before the table reads.
std::optional<PreparedApproval> QuoteApproval::prepare(const OrderRequest& r, const calculation::CostTables& tables)
{
    if (r.quoteNumber == 0) {
        fail(QStringLiteral("Erro Fatal .. Aprovação mal gerada <Orc 0>"));
        return std::nullopt;
    }
    // Without seen marks the comparison is skipped. save repeats it under lock, because the quote
    // can still change between here and the save.
    if (r.seen) {
        const QuoteApprovalMarks now = QuoteApprovalMarks::read(m_application, r.quoteNumber);
        if (now != *r.seen) {
            fail(approvedElsewhereMessage(r.quoteNumber, *r.seen, now, m_settings.moneyDecimals));
            return std::nullopt;
        }
    }
    if (r.article.trimmed().isEmpty()) {
        fail(QStringLiteral("Aprovação de Orçamento não viável p/falta de codificação de Artigo!!!"));
        return std::nullopt;
    }
    if (r.customer == 0) {
        fail(QStringLiteral("Aprovação de Orçamento não viável p/falta de codificação de Cliente!!!"));
        return std::nullopt;
    }
    // proposeNumber doubles as the series check: it returns 0 only for a series outside 1 to 5.
    if (proposeNumber(r.series) == 0) {
        fail(QStringLiteral("ESCOLHA A SÉRIE DE NUMERAÇÃO DE [1] A [5]"));
        return std::nullopt;
    }
    if (r.orderNumber <= 0) {
        fail(QStringLiteral("INSIRA O Nº DA ENCOMENDA !!!"));
        return std::nullopt;
    }
    if (!countersExist()) {
        fail(QStringLiteral("NÃO ESTÃO DEFINIDOS PARÂMETROS GERAIS DE ENCOMENDAS"));
        return std::nullopt;
    }
    if (!r.orderDate.isValid()) {
        fail(QStringLiteral("Data Inválida !!!"));
        return std::nullopt;
    }
    const CalendarDay day = readCalendar(m_invoicing, r.orderDate);
    if (!day.workingDay()) {
        fail(day.statusText);
        return std::nullopt;
    }
    // An early check only. The claim in writeOrder, made under the counter lock, is what rules out
    // a number taken in the meantime.
    if (orderExists(r.orderNumber)) {
        fail(NumberTaken);
        return std::nullopt;
    }
    // After this check, every delivery with a quantity other than 0 has a valid date, which the
    // building of the lines below relies on.
    if (const auto refusal = DeliveryPlan::check(r.deliveries, r.input.quantity)) {
        fail(refusal->message);
        return std::nullopt;
    }
    if (const auto refused = deliveryOutsideCalendar(m_invoicing, r.deliveries)) {
        fail(refused->day.statusText);
        return std::nullopt;
    }
    const kv::db::NamedRows quote(m_application.query(
        QStringLiteral("SELECT CLINRO, NOME, DESIGN1, VNDNRO FROM ORCMAS WHERE CODIGO = :CODIGO AND SUBCODIGO = 99"),
        {{QStringLiteral("CODIGO"), r.quoteNumber}}));
    if (quote.isEmpty()) {
        fail(QStringLiteral("Erro Fatal .. Aprovação mal gerada <Orc %1>").arg(r.quoteNumber));
        return std::nullopt;
    }
    const std::optional<kv::customers::CustomerRecord> customer =
        kv::customers::CustomerRecord::read(m_invoicing, r.customer);
    if (!customer) {
        fail(QStringLiteral("Este Cliente foi Eliminado !!! ") + QString::number(r.customer));
        return std::nullopt;
    }
    // The order needs the customer's postal code to be known; its country fills the header's PAIS.
    const kv::customers::PostalPlace postal = kv::customers::postalPlace(m_invoicing, customer->postalCode.toString());
    if (!postal.found) {
        fail(QStringLiteral("Código Postal Inexistente"));
        return std::nullopt;
    }
    const std::optional<kv::customers::ArticleRecord> article =
        kv::customers::ArticleRecord::read(m_invoicing, r.article);
    if (!article) {
        fail(QStringLiteral("Artigo Inexistente ") + r.article);
        return std::nullopt;
    }
    // The calculator reports its own failures through the same sink, so an empty result needs no
    // message here.
    ApprovalCalculator calculator(tables, m_messages, m_settings.moneyDecimals);
    const std::optional<ApprovalResult> result =
        calculator.calculate(ApprovalQuote::read(m_application, r.quoteNumber), r.input);
    if (!result)
        return std::nullopt;

    PreparedApproval p;
    p.request = r;
    p.result = *result;
    p.orderYear = day.year;
    p.orderWeek = day.week;
    // The quote names its own customer; one coded at approval is named as
    // the customer file names it, on the order and on the quote alike.
    p.renamesQuote = quote[0][QStringLiteral("CLINRO")].toInt() != r.customer;
    p.customerName = p.renamesQuote ? customer->name.toString() : quote[0][QStringLiteral("NOME")].toString();

    // The time is read once, so the opening date and the opening time agree.
    const QDateTime now = QDateTime::currentDateTime();
    Fixed4 total;
    Fixed4 quantities;
    for (int i = 0; i < kDeliveries; ++i) {
        const Delivery& d = r.deliveries[static_cast<std::size_t>(i)];
        if (d.quantity == 0)
            continue; // a delivery left empty keeps its position free
        // Each line is rounded on its own. The header total is the sum of the rounded line values,
        // so it matches the lines exactly.
        const double value = orderLineValue(r.input.price, d.quantity, m_settings.moneyDecimals);
        total += Fixed4::fromDouble(value);
        quantities += Fixed4::fromDouble(d.quantity);
        const QDateTime date = d.date->startOfDay();
        QVariantMap line{{QStringLiteral("ENCNRO"), r.orderNumber},
                         {QStringLiteral("DETAIL"), i + 1},
                         {QStringLiteral("ANO"), day.year},
                         {QStringLiteral("SEMANA"), day.week},
                         {QStringLiteral("DATAENTRG"), date},
                         {QStringLiteral("DATAPROD"), date},
                         {QStringLiteral("DATENTPEDIDA"), date},
                         {QStringLiteral("SEMANAPEDIDA"), day.week},
                         {QStringLiteral("QUANTID"), d.quantity},
                         {QStringLiteral("QTDCAR"), d.quantity},
                         {QStringLiteral("ANTQTDCAR"), d.quantity},
                         {QStringLiteral("DATEMI"), m_settings.workingDate.startOfDay()},
                         {QStringLiteral("CLINRO"), r.customer},
                         {QStringLiteral("ARTIGO"), r.article},
                         {QStringLiteral("DESIGNACAO"), quote[0][QStringLiteral("DESIGN1")]},
                         {QStringLiteral("PRECOVENDA"), r.input.price},
                         {QStringLiteral("COMPRI"), article->length},
                         {QStringLiteral("LARGUR"), article->width},
                         {QStringLiteral("ALTURA"), article->height},
                         {QStringLiteral("VOSREF"), article->customerReference},
                         {QStringLiteral("UNVEND"), article->salesUnit},
                         {QStringLiteral("TOTENT"), QStringLiteral("N")},
                         {QStringLiteral("ANULA"), QStringLiteral("N")},
                         {QStringLiteral("TIPOREG"), QStringLiteral("A")},
                         {QStringLiteral("MARGEMVALOR"), result->marginValue},
                         {QStringLiteral("MARGEMPRC"), result->marginPercent},
                         {QStringLiteral("ORCNRO"), r.quoteNumber},
                         {QStringLiteral("ORDFAB"), 0},
                         {QStringLiteral("VALLIQUIDO"), value},
                         {QStringLiteral("VALILIQUIDO"), value},
                         {QStringLiteral("VALLIQCAR"), value},
                         {QStringLiteral("VALILIQCAR"), value}};
        p.lines << line;
    }
    const double merchandise = total.toDouble();
    // With no discount, the merchandise value is also the total and the net values. The opening
    // time drops its milliseconds, and an empty country is written as NULL.
    p.header = {{QStringLiteral("ENCNRO"), r.orderNumber},
                {QStringLiteral("DATEMI"), r.orderDate.startOfDay()},
                {QStringLiteral("ANO"), day.year},
                {QStringLiteral("MES"), r.orderDate.month()},
                {QStringLiteral("CLINRO"), r.customer},
                {QStringLiteral("CLINOM"), p.customerName},
                {QStringLiteral("MORADA1"), customer->address1},
                {QStringLiteral("MORADA2"), customer->address2},
                {QStringLiteral("CODPOSTAL"), customer->postalCode},
                {QStringLiteral("PAIS"), postal.country.isEmpty() ? QVariant() : QVariant(postal.country)},
                {QStringLiteral("CNDPGT"), customer->paymentCondition},
                {QStringLiteral("SIGLA"), customer->taxPrefix},
                {QStringLiteral("NIF"), customer->taxpayer},
                {QStringLiteral("VENDEDOR"), quote[0][QStringLiteral("VNDNRO")]},
                {QStringLiteral("AGENTE"), customer->agent},
                {QStringLiteral("METEXPEDICAO"), customer->shippingMethod},
                {QStringLiteral("CODDES"), customer->discountCode},
                {QStringLiteral("DESFIX"), customer->fixedDiscount},
                {QStringLiteral("ISEIVA"), customer->vatExempt},
                {QStringLiteral("MOEDA"), customer->currency},
                {QStringLiteral("FORMA"), customer->invoiceForm},
                {QStringLiteral("UTILIZADOR"), m_settings.user},
                {QStringLiteral("DATAABERTURA"), now.date().startOfDay()},
                {QStringLiteral("HORAABERTURA"), now.addMSecs(-now.time().msec())},
                {QStringLiteral("VALMERC"), merchandise},
                {QStringLiteral("VALDESC"), 0.0},
                {QStringLiteral("VALTOT"), merchandise},
                {QStringLiteral("VALDESC_EST"), 0.0},
                {QStringLiteral("ACTFAC"), QStringLiteral("N")},
                {QStringLiteral("TIPFAC"), QStringLiteral("N")},
                {QStringLiteral("TOTQTD"), quantities.toDouble()},
                {QStringLiteral("QTDCAR"), quantities.toDouble()},
                {QStringLiteral("DESC_MORADA1"), r.address.line1},
                {QStringLiteral("DESC_MORADA2"), r.address.line2},
                {QStringLiteral("DESC_CODPOSTAL"), r.address.postalCode},
                {QStringLiteral("DESC_LOCALIDADE"), r.address.locality},
                {QStringLiteral("VOSENC"), r.customerReference},
                {QStringLiteral("TOTENT"), QStringLiteral("N")},
                {QStringLiteral("VALLIQUIDO"), merchandise},
                {QStringLiteral("VALLIQCAR"), merchandise},
                {QStringLiteral("VALILIQCAR"), merchandise},
                {QStringLiteral("ANULA"), QStringLiteral("N")},
                {QStringLiteral("CONFENCNRO"), 0},
                {QStringLiteral("PRINTCONF"), QStringLiteral("N")},
                {QStringLiteral("OFPRINT"), QStringLiteral("N")}};
    return p;
}

ApprovalSave QuoteApproval::save(kv::db::TwoDatabaseWork& work, const PreparedApproval& p)
{
    const OrderRequest& r = p.request;
    // The data map is what both steps and the compensation read. The previous rows are added
    // inside the first step, where they are read under lock.
    QVariantMap data{{QStringLiteral("quote"), r.quoteNumber},
                     {QStringLiteral("series"), r.series},
                     {QStringLiteral("year"), m_settings.workingYear},
                     {QStringLiteral("number"), r.orderNumber},
                     {QStringLiteral("header"), p.header},
                     {QStringLiteral("lines"), p.lines}};
    kv::db::TwoDatabaseResult result;
    try {
        result = work.run(approvalKindName(), QStringLiteral("Aprovação do orçamento %1").arg(r.quoteNumber),
                          m_settings.user, [&](Connection& application) {
                              // The quote rows are locked and recorded before the marks are
                              // compared, so that no other approval can change them between the
                              // check and the marks written.
                              const QVariantList previous = previousRows(application, r.quoteNumber);
                              if (r.seen) {
                                  QuoteApprovalMarks now = QuoteApprovalMarks::read(application, r.quoteNumber, true);
                                  if (now != *r.seen)
                                      throw ApprovedElsewhere(std::move(now));
                              }
                              // The recorded rows go with the operation, so that restoreQuote can
                              // put them back if the order is refused.
                              data.insert(QStringLiteral("previous"), previous);
                              markQuote(application, p, m_settings);
                              return data;
                          });
    } catch (const ApprovedElsewhere& elsewhere) {
        return {ApprovalSave::Status::ApprovedElsewhere,
                approvedElsewhereMessage(r.quoteNumber, *r.seen, elsewhere.marks, m_settings.moneyDecimals), 0};
    }
    ApprovalSave save;
    save.message = result.message;
    switch (result.status) {
    case kv::db::TwoDatabaseResult::Status::Done: save.status = ApprovalSave::Status::Approved; break;
    case kv::db::TwoDatabaseResult::Status::Pending: save.status = ApprovalSave::Status::Pending; break;
    case kv::db::TwoDatabaseResult::Status::Refused:
        // The refusal message is searched with contains, since it may carry more than the bare
        // text.
        if (result.message.contains(NumberTaken)) {
            save.status = ApprovalSave::Status::NumberTaken;
            save.message = NumberTaken;
            // Proposes the next free number in the same series, so the form can offer it.
            save.nextNumber = proposeNumber(r.series);
        } else {
            save.status = ApprovalSave::Status::Refused;
        }
        break;
    }
    return save;
}

} // namespace kv::quotes::approval
