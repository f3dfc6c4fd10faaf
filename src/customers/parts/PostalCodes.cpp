/*
 * Does keyed lookups in the CODPOSTAL table of the invoicing database. postalLocality reads one
 * locality as a scalar. postalLocalities reads many codes at once with IN lists of at most 500
 * bound placeholders per statement. postalPlace reads a code's row together with its country
 * through a left join, trimming each text.
 */
#include "customers/parts/PostalCodes.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"

namespace kv::customers {

std::optional<QString> postalLocality(kv::db::Connection& invoicing, const QString& postalCode)
{
    const QVariant locality =
        invoicing.scalar(QStringLiteral("SELECT LOCALIDADE FROM CODPOSTAL WHERE CODPOSTAL = :CODPOSTAL"),
                         {{QStringLiteral("CODPOSTAL"), postalCode}});
    // An invalid result is taken as a code the table lacks.
    if (!locality.isValid())
        return std::nullopt;
    return locality.toString();
}

QHash<QString, QString> postalLocalities(kv::db::Connection& invoicing, const QStringList& postalCodes)
{
    // 1200 codes run three statements of 500, 500 and 200; placeholders restart at K0 in each
    // slice. An empty list runs no query and returns an empty hash.
    constexpr qsizetype Slice = 500;
    QHash<QString, QString> localities;
    for (qsizetype from = 0; from < postalCodes.size(); from += Slice) {
        kv::db::Params params;
        QStringList names;
        for (const QString& code : postalCodes.mid(from, Slice)) {
            const QString name = QStringLiteral("K%1").arg(names.size());
            names << QLatin1Char(':') + name;
            params.set(name, code);
        }
        const kv::db::QueryResult result =
            invoicing.query(QStringLiteral("SELECT CODPOSTAL, LOCALIDADE FROM CODPOSTAL WHERE CODPOSTAL IN (%1)")
                                .arg(names.join(QLatin1Char(','))),
                            params);
        const kv::db::NamedRows places(result);
        const kv::db::Column code = places.column(QStringLiteral("CODPOSTAL"));
        const kv::db::Column locality = places.column(QStringLiteral("LOCALIDADE"));
        for (const kv::db::NamedRows::Row row : places)
            localities.insert(row[code].toString(), row[locality].toString());
    }
    return localities;
}

PostalPlace postalPlace(kv::db::Connection& invoicing, const QString& postalCode)
{
    PostalPlace place;
    // Blanks around the code are removed before the lookup. An all-blank code returns not found
    // without running a query.
    const QString code = postalCode.trimmed();
    if (code.isEmpty())
        return place;
    const kv::db::NamedRows rows(invoicing.query(
        QStringLiteral("SELECT C.LOCALIDADE, C.ZONAGEOGRAF, C.REGIAO, C.PROVINCIA, C.TELCODZONA, C.PAIS, "
                       "P.PAIS AS PAISPAIS, P.MERCADO, P.SIGLA, P.TELCODPAIS "
                       "FROM CODPOSTAL C LEFT JOIN PAISES P ON P.PAIS = C.PAIS WHERE C.CODPOSTAL = :CODPOSTAL"),
        {{QStringLiteral("CODPOSTAL"), code}}));
    if (rows.isEmpty())
        return place;
    // Reads a column of the only row used and trims both ends of its text.
    const auto value = [&](const char* column) { return rows[0][QString::fromLatin1(column)].toString().trimmed(); };
    place.found = true;
    place.locality = value("LOCALIDADE");
    place.zone = value("ZONAGEOGRAF");
    place.region = value("REGIAO");
    place.province = value("PROVINCIA");
    place.zonePrefix = value("TELCODZONA");
    place.country = value("PAIS");
    // PAISPAIS is null when the left join found no country; market and both prefixes then stay
    // empty.
    place.countryFound = !rows[0][QStringLiteral("PAISPAIS")].isNull();
    if (place.countryFound) {
        place.market = value("MERCADO");
        place.taxPrefix = value("SIGLA");
        place.countryPrefix = value("TELCODPAIS");
    }
    return place;
}

} // namespace kv::customers
