#pragma once

#include <QString>

namespace kv::customers {

// What a postal code says of where it is: the postal code's row and the row
// of its own country (never another country's). Every text as stored, without
// its trailing blanks; a missing one is empty.
struct PostalPlace {
    bool found = false; // the code is a postal code (an empty one never is)
    QString locality, zone, region, province;
    QString zonePrefix; // TELCODZONA: the telephone prefix of the code's zone
    QString country; // PAIS of the postal code
    bool countryFound = false; // the country is in the countries' table
    QString market, taxPrefix, countryPrefix; // MERCADO, SIGLA and TELCODPAIS of the country
};

} // namespace kv::customers
