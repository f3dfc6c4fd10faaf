/*
 * Reads the facts the quote worksheet shows, each by its key: customers, postal places, payment
 * conditions, salesmen, VAT rates and articles come from the invoicing connection, while boards
 * and article ownership come from the application connection. Each keyed lookup that finds no row
 * returns nullopt, and text fields come back trimmed. The class holds only references to the two
 * connections, so both must outlive it. It needs no call order.
 */
#include "quotes/core/WorksheetReferences.h"

#include "costing/core/ArticleLists.h"
#include "customers/articles/ArticleRecord.h"
#include "customers/core/CustomerRecord.h"
#include "customers/parts/PostalCodes.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/text/NumberText.h"

namespace kv::quotes {

namespace {

// Callers test the result for emptiness before using this, so it reads the named column of a row
// that exists.
QString trimmed(const kv::db::NamedRows& result, const char* column)
{
    return result.firstOrNulls()[QString::fromLatin1(column)].toString().trimmed();
}

// A null NRDIAS or PRCDESC counts as zero, so a condition with those fields empty still gets a
// label.
double numberOf(const QVariant& value) { return value.isNull() ? 0.0 : value.toDouble(); }

} // namespace

WorksheetReferences::WorksheetReferences(kv::db::Connection& invoicing, kv::db::Connection& application)
    : m_invoicing(invoicing), m_application(application)
{
}

std::optional<CustomerFacts> WorksheetReferences::customer(qint64 code) const
{
    const std::optional<kv::customers::CustomerRecord> r = kv::customers::CustomerRecord::read(m_invoicing, code);
    if (!r)
        return std::nullopt;
    CustomerFacts c;
    c.code = static_cast<int>(code);
    c.name = r->name.toString().trimmed();
    c.address1 = r->address1.toString().trimmed();
    c.address2 = r->address2.toString().trimmed();
    c.postalCode = r->postalCode.toString().trimmed();
    // These are copied as QVariant values, so a customer with no condition or salesman passes null
    // on to the caller.
    c.paymentCondition = r->paymentCondition;
    c.salesman = r->salesman;
    return c;
}

kv::customers::PostalPlace WorksheetReferences::postalCode(const QString& code) const
{
    return kv::customers::postalPlace(m_invoicing, code);
}

std::optional<QString> WorksheetReferences::paymentCondition(qint64 code) const
{
    const kv::db::NamedRows r(m_invoicing.query(
        QStringLiteral("SELECT NRDIAS, DESCRI, PRCDESC FROM CNDPGT WHERE CODIGO = :CODIGO"), {{"CODIGO", code}}));
    if (r.isEmpty())
        return std::nullopt;
    // The label joins days, trimmed description and discount with single spaces, and the discount
    // ends in '%'.
    return kv::text::plain(numberOf(r[0][QStringLiteral("NRDIAS")])) + QLatin1Char(' ') + trimmed(r, "DESCRI")
           + QLatin1Char(' ') + kv::text::plain(numberOf(r[0][QStringLiteral("PRCDESC")])) + QLatin1Char('%');
}

std::optional<QString> WorksheetReferences::salesman(qint64 code) const
{
    const kv::db::NamedRows r(
        m_invoicing.query(QStringLiteral("SELECT NOME FROM VENDEDORES WHERE CODIGO = :CODIGO"), {{"CODIGO", code}}));
    if (r.isEmpty())
        return std::nullopt;
    return trimmed(r, "NOME");
}

std::optional<QString> WorksheetReferences::vatRate(qint64 code) const
{
    const kv::db::NamedRows r(
        m_invoicing.query(QStringLiteral("SELECT PRCIVA FROM IVA WHERE CODIGO = :CODIGO"), {{"CODIGO", code}}));
    if (r.isEmpty())
        return std::nullopt;
    return kv::text::plain(numberOf(r[0][QStringLiteral("PRCIVA")])) + QLatin1Char('%');
}

QString WorksheetReferences::productCondition(const kv::db::Connection& invoicing)
{
    using Condition = kv::costing::ArticleTypeCondition;
    // Article types 1 and 2 are joined by OR in parentheses, so a caller can AND the whole
    // condition into its own WHERE clause.
    const Condition product{Condition::Op::Equal, 1};
    const Condition unfinished{Condition::Op::Equal, 2};
    return QStringLiteral("(%1 OR %2)").arg(product.sql(invoicing.dialect()), unfinished.sql(invoicing.dialect()));
}

std::optional<ArticleFacts> WorksheetReferences::article(const QString& code, bool productsOnly) const
{
    const std::optional<kv::customers::ArticleRecord> r =
        kv::customers::ArticleRecord::read(m_invoicing, code, productsOnly ? productCondition(m_invoicing) : QString());
    if (!r)
        return std::nullopt;
    ArticleFacts a;
    a.code = r->code.toString().trimmed();
    a.designation = r->designation.toString().trimmed();
    a.vatCode = r->vatCode;
    a.salesUnit = r->salesUnit.toString().trimmed();
    a.customerReference = r->customerReference.toString().trimmed();
    a.length = r->length;
    a.width = r->width;
    a.height = r->height;
    return a;
}

bool WorksheetReferences::articleOfOtherCustomer(const QString& article, qint64 customer, int quoteNumber) const
{
    // Owners are the customers of closed quotes (SUBCODIGO 99) whose NOSREF is the article,
    // leaving this quote out and reading a null customer as 0, together with the customers of
    // technical sheets naming it. UNION drops duplicate customers.
    const kv::db::NamedRows owners(m_application.query(
        QStringLiteral("SELECT COALESCE(CLINRO, 0) AS CLIENTE FROM ORCMAS WHERE SUBCODIGO = 99 AND NOSREF = :ARTIGO "
                       "AND CODIGO <> :CODIGO UNION SELECT CLIENTE FROM PLN_FICTEC WHERE ARTIGO = :ARTIGO"),
        {{"ARTIGO", article}, {"CODIGO", quoteNumber}}));
    if (owners.isEmpty())
        return false;
    // If any owner is the given customer, the article counts as theirs. For owners {5, 0},
    // customer 7 gives true and customer 5 gives false. Customer 0 matches quotes that have no
    // customer.
    for (const auto& owner : owners)
        if (owner[QStringLiteral("CLIENTE")].toLongLong() == customer)
            return false;
    return true;
}

std::optional<QString> WorksheetReferences::board(qint64 code) const
{
    const kv::db::NamedRows r(m_application.query(
        QStringLiteral("SELECT DESIGNACAO FROM PAPEIS WHERE CODIGO = :CODIGO"), {{"CODIGO", code}}));
    if (r.isEmpty())
        return std::nullopt;
    return trimmed(r, "DESIGNACAO");
}

QString WorksheetReferences::pictureFolder(const QString& year) const
{
    // The stored path is returned trimmed and is not otherwise checked.
    return m_invoicing.scalar(QStringLiteral("SELECT PATHFOTO FROM PARGER WHERE ANO = :ANO"), {{"ANO", year}})
        .toString()
        .trimmed();
}

std::unique_ptr<kv::db::Dataset>
WorksheetReferences::boardsByDesignation(std::shared_ptr<kv::db::Connection> application)
{
    // The dataset shares ownership of the application connection and is read-only. Ordering by
    // CODIGO after DESIGNACAO keeps boards with the same designation in a fixed order.
    auto list = std::make_unique<kv::db::Dataset>(QStringLiteral("PAPEIS"));
    list->setConnection(std::move(application));
    list->setMode(kv::db::DatasetMode::ReadOnly);
    list->setSql(QStringLiteral("SELECT CODIGO, DESIGNACAO, ARTIGO FROM PAPEIS ORDER BY DESIGNACAO, CODIGO"));
    return list;
}

} // namespace kv::quotes
