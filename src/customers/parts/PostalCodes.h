#pragma once

#include <QString>
#include <optional>

namespace kv::db {
class Connection;
}

namespace kv::customers {

// The locality of a postal code (CODPOSTAL of the invoicing database) read by
// its key, as stored; nothing for a code the table lacks. The cores that show
// or print a postal code's locality beside it read it here.
std::optional<QString> postalLocality(kv::db::Connection& invoicing, const QString& postalCode);

} // namespace kv::customers
