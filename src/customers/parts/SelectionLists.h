#pragma once

#include <QString>

namespace kv::customers {

// The statements of the selection forms' alphabetic look-ups over the
// invoicing database's files (the code order is the shared datasets').
QString customersByNameSql();
QString salesmenByNameSql();
QString articlesByDesignationSql();

} // namespace kv::customers
