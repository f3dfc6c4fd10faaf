#include "shell/tableforms/BaseTableRights.h"

#include "shell/FormContext.h"

namespace kv::tableforms {

namespace {

const QString Tabelas = QStringLiteral("Tabelas");

} // namespace

kv::shell::FormRights baseTableRights(const kv::shell::FormContext& context, kv::shell::RightsVariant variant,
                                      const QString& program)
{
    return context.rights(variant, context.state().WModuloBase, Tabelas, program);
}

bool baseTableSideDoorVisible(const kv::shell::FormContext& context, const QString& program)
{
    return context.sideDoorVisible(context.state().WModuloBase, Tabelas, program);
}

} // namespace kv::tableforms
