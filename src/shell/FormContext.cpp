/*
 * Gives forms the running session through pointers taken from references at construction, so the
 * state, modules, installation and kinds must outlive the context. Rights and side-door questions
 * each build an AccessRights over the shared DTEMPRESAS.APLICACAODET dataset. companyName prefers
 * the user's PARAMTMP row, and twoDatabaseWork pairs each role with the connections current at the
 * call.
 */
#include "shell/FormContext.h"

#include <stdexcept>

namespace kv::shell {

FormContext::FormContext(LoginState& state, ShellDataModules& modules, const install::Installation& installation,
                         const db::TwoDatabaseKinds& twoDatabaseKinds)
    : m_state(&state), m_modules(&modules), m_installation(&installation), m_twoDatabaseKinds(&twoDatabaseKinds)
{
}

FormRights FormContext::rights(RightsVariant variant, const QString& application, const QString& chapter,
                               const QString& program) const
{
    // A new AccessRights is built on each call, so the answer follows the rows the shared dataset
    // holds at that moment.
    AccessRights rows(dataset(QStringLiteral("DTEMPRESAS.APLICACAODET")), *m_state);
    return rows.readForm(variant, application, chapter, program);
}

bool FormContext::sideDoorVisible(const QString& application, const QString& chapter, const QString& program) const
{
    AccessRights rows(dataset(QStringLiteral("DTEMPRESAS.APLICACAODET")), *m_state);
    return rows.sideDoorVisible(application, chapter, program);
}

QString FormContext::companyName() const
{
    db::Dataset& rows = dataset(QStringLiteral("DTEMPRESAS.PARAMTMP"));
    // The dataset is searched only when it is open, by user and application key; a closed dataset
    // or a missing row falls back to the login's WEmpNom.
    if (rows.isOpen()
        && rows.locate({QStringLiteral("UTIL"), QStringLiteral("APLICACAO")}, {m_state->WUtil, m_state->WAplicacao}))
        return rows.value(QStringLiteral("EMPNOM")).toString();
    return m_state->WEmpNom;
}

const ui::FormRegistry& FormContext::forms() const
{
    if (!m_forms)
        throw std::logic_error("The session's forms were not registered before a form asked for their registry");
    return *m_forms;
}

db::TwoDatabaseWork FormContext::twoDatabaseWork() const
{
    // The connections are read on each call, so after a new login the work uses the new company's
    // connections.
    const CompanyConnections& company = m_modules->connections();
    return db::TwoDatabaseWork(*m_twoDatabaseKinds, {{db::role::application(), company.DbKavorime},
                                                     {db::role::invoicing(), company.DbFacturacao},
                                                     {db::role::accounting(), company.DbContab}});
}

} // namespace kv::shell
