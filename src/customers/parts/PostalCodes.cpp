#include "customers/parts/PostalCodes.h"

#include "platform/db/Connection.h"

namespace kv::customers {

std::optional<QString> postalLocality(kv::db::Connection& invoicing, const QString& postalCode)
{
    const QVariant locality =
        invoicing.scalar(QStringLiteral("SELECT LOCALIDADE FROM CODPOSTAL WHERE CODPOSTAL = :CODPOSTAL"),
                         {{QStringLiteral("CODPOSTAL"), postalCode}});
    if (!locality.isValid())
        return std::nullopt;
    return locality.toString();
}

} // namespace kv::customers
