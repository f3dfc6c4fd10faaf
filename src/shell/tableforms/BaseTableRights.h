#pragma once

#include <QString>

namespace kv::shell {
class FormContext;
}

namespace kv::tableforms {

// Whether a side door to a base table's form shows.
bool baseTableSideDoorVisible(const kv::shell::FormContext& context, const QString& program);

} // namespace kv::tableforms
