/*
 * Reads one customer's CLIENTES row by number into a CustomerRecord, keeping each column as the
 * QVariant the query returned, and tells whether a number is in use. Both take the invoicing
 * connection from the caller and keep no state.
 */
#include "customers/core/CustomerRecord.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"

namespace kv::customers {

std::optional<CustomerRecord> CustomerRecord::read(kv::db::Connection& invoicing, qint64 code)
{
    const kv::db::NamedRows rows(
        invoicing.query(QStringLiteral("SELECT CODIGO, NOME, SIGLA, MORADA1, MORADA2, CODPOSTAL, CNDPGT, VENDEDOR, "
                                       "AGENTE, SIGLANIF, NIF, ISEIVA, MOEDA, METEXPEDICAO, CODDES, DESFIX, FORMA "
                                       "FROM CLIENTES WHERE CODIGO = :CODIGO"),
                        {{QStringLiteral("CODIGO"), code}}));
    // No row for the number gives nullopt rather than an empty record, so callers can tell a
    // missing customer from one whose columns are null.
    if (rows.isEmpty())
        return std::nullopt;
    // Only the first row is read; each name below must match a column the SELECT lists, and each
    // value is copied without conversion.
    const auto value = [&rows](const QString& column) { return rows[0][column]; };
    CustomerRecord customer;
    customer.code = value(QStringLiteral("CODIGO"));
    customer.name = value(QStringLiteral("NOME"));
    customer.shortName = value(QStringLiteral("SIGLA"));
    customer.address1 = value(QStringLiteral("MORADA1"));
    customer.address2 = value(QStringLiteral("MORADA2"));
    customer.postalCode = value(QStringLiteral("CODPOSTAL"));
    customer.paymentCondition = value(QStringLiteral("CNDPGT"));
    customer.salesman = value(QStringLiteral("VENDEDOR"));
    customer.agent = value(QStringLiteral("AGENTE"));
    customer.taxPrefix = value(QStringLiteral("SIGLANIF"));
    customer.taxpayer = value(QStringLiteral("NIF"));
    customer.vatExempt = value(QStringLiteral("ISEIVA"));
    customer.currency = value(QStringLiteral("MOEDA"));
    customer.shippingMethod = value(QStringLiteral("METEXPEDICAO"));
    customer.discountCode = value(QStringLiteral("CODDES"));
    customer.fixedDiscount = value(QStringLiteral("DESFIX"));
    customer.invoiceForm = value(QStringLiteral("FORMA"));
    return customer;
}

bool CustomerRecord::exists(kv::db::Connection& invoicing, qint64 code)
{
    // True as soon as the query returns any row; no column of it is read.
    return !invoicing.query(QStringLiteral("SELECT 1 FROM CLIENTES WHERE CODIGO = :CODIGO"), {{"CODIGO", code}})
                .isEmpty();
}

} // namespace kv::customers
