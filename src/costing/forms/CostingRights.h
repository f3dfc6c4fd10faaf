#pragma once

#include "shell/AccessRights.h"

#include <QString>

namespace kv::shell {
class FormContext;
}

namespace kv::costing {

// The user's rights row of a costing program (chapter "Tabelas Orcamentos").
kv::shell::FormRights costingRights(const kv::shell::FormContext& context, kv::shell::RightsVariant variant,
                                    const QString& program);

} // namespace kv::costing
