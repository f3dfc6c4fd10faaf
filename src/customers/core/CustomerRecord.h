#pragma once

#include <QVariant>
#include <optional>

namespace kv::db {
class Connection;
}

namespace kv::customers {

// A customer of the customer file (CLIENTES of the invoicing database) as
// the other files read it by its number: every value as stored, a null kept
// null, so a copy into an order or a quote stores what the customer holds.
struct CustomerRecord {
    QVariant code; // CODIGO
    QVariant name; // NOME
    QVariant shortName; // SIGLA
    QVariant address1; // MORADA1
    QVariant address2; // MORADA2
    QVariant postalCode; // CODPOSTAL
    QVariant paymentCondition; // CNDPGT
    QVariant salesman; // VENDEDOR
    QVariant agent; // AGENTE
    QVariant taxPrefix; // SIGLANIF
    QVariant taxpayer; // NIF
    QVariant vatExempt; // ISEIVA
    QVariant currency; // MOEDA
    QVariant shippingMethod; // METEXPEDICAO
    QVariant discountCode; // CODDES
    QVariant fixedDiscount; // DESFIX
    QVariant invoiceForm; // FORMA

    // The customer numbered `code`; nothing when there is none.
    static std::optional<CustomerRecord> read(kv::db::Connection& invoicing, qint64 code);
    // Whether a customer has this number.
    static bool exists(kv::db::Connection& invoicing, qint64 code);
};

} // namespace kv::customers
