/*
 * Asks the context for the user's rights on a costing program, under the logged-in application and
 * the chapter "Tabelas Orcamentos".
 */
#include "costing/forms/CostingRights.h"

#include "shell/FormContext.h"

namespace kv::costing {

kv::shell::FormRights costingRights(const kv::shell::FormContext& context, kv::shell::RightsVariant variant,
                                    const QString& program)
{
    return context.rights(variant, context.state().WAplicacao, QStringLiteral("Tabelas Orcamentos"), program);
}

} // namespace kv::costing
