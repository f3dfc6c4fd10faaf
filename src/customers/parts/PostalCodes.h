#pragma once

#include "customers/parts/PostalPlace.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv::db {
class Connection;
}

namespace kv::customers {

// The keyed reads of the postal codes (CODPOSTAL of the invoicing database):
// the cores that show, print or copy where a postal code is read it here.

// The locality of a postal code, as stored; nothing for a code the table lacks.
std::optional<QString> postalLocality(kv::db::Connection& invoicing, const QString& postalCode);

// The localities of many postal codes at once (a document run's), by code
// as stored; a code the table lacks has none. Read in slices, so no statement
// binds more codes than an engine takes.
QHash<QString, QString> postalLocalities(kv::db::Connection& invoicing, const QStringList& postalCodes);

// The place of a postal code with its country, in one statement; a code the
// table lacks (or an empty one) is not found.
PostalPlace postalPlace(kv::db::Connection& invoicing, const QString& postalCode);

} // namespace kv::customers
