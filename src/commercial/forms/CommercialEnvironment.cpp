/*
 * Builds the commercial table rights and side-door visibility from the login's WModuloBase
 * application, the chapter "Tabelas" and the given program, through the form context.
 */
#include "commercial/forms/CommercialEnvironment.h"

namespace kv::commercial {

namespace {

const QString Tabelas = QStringLiteral("Tabelas");

} // namespace

kv::shell::FormRights CommercialEnvironment::tableRights(kv::shell::RightsVariant variant, const QString& program) const
{
    return rights(variant, state().WModuloBase, Tabelas, program);
}

bool CommercialEnvironment::sideDoorVisible(const QString& program) const
{
    return m_context->sideDoorVisible(state().WModuloBase, Tabelas, program);
}

} // namespace kv::commercial
