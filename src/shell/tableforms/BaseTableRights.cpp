/*
 * Answers whether a side door to a base table's form shows, by asking the session's side-door rule
 * with the login's WModuloBase, the fixed chapter Tabelas and the given program.
 */
#include "shell/tableforms/BaseTableRights.h"

#include "shell/FormContext.h"

namespace kv::tableforms {

namespace {

const QString Tabelas = QStringLiteral("Tabelas");

} // namespace

bool baseTableSideDoorVisible(const kv::shell::FormContext& context, const QString& program)
{
    return context.sideDoorVisible(context.state().WModuloBase, Tabelas, program);
}

} // namespace kv::tableforms
