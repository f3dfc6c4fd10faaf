#pragma once

#include "shell/AccessRights.h"

#include <QString>

namespace kv::shell {
class FormContext;
}

namespace kv::tableforms {

// The user's rights row of a base table: application WModuloBase, chapter "Tabelas".
kv::shell::FormRights baseTableRights(const kv::shell::FormContext& context, kv::shell::RightsVariant variant,
                                      const QString& program);
// Whether a side door to a base table's form shows.
bool baseTableSideDoorVisible(const kv::shell::FormContext& context, const QString& program);

} // namespace kv::tableforms
