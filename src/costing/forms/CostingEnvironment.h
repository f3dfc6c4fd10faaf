#pragma once

#include "costing/forms/CostingSessionState.h"
#include "shell/FormContext.h"

#include <functional>

namespace kv::costing {

// What the costing forms take: the session's form context and what the
// costing forms keep for the session. Both outlive every form, which is
// modal; the environment itself is a pair of references, made for each form.
class CostingEnvironment {
public:
    CostingEnvironment(kv::shell::FormContext& context, CostingSessionState& session)
        : m_context(&context), m_session(&session)
    {
    }

    kv::shell::FormContext& context() const { return *m_context; }
    CostingSessionState& session() const { return *m_session; }

    kv::shell::LoginState& state() const { return m_context->state(); }
    kv::shell::ShellDataModules& modules() const { return m_context->modules(); }
    kv::db::Dataset& dataset(const QString& qualifiedName) const { return m_context->dataset(qualifiedName); }
    std::shared_ptr<kv::db::Connection> invoicing() const { return m_context->invoicing(); }
    std::shared_ptr<kv::db::Connection> accounting() const { return m_context->accounting(); }
    std::shared_ptr<kv::db::Connection> application() const { return m_context->application(); }
    kv::shell::FormRights rights(kv::shell::RightsVariant variant, const QString& application, const QString& chapter,
                                 const QString& program) const
    {
        return m_context->rights(variant, application, chapter, program);
    }
    bool sideDoorVisible(const QString& application, const QString& chapter, const QString& program) const
    {
        return m_context->sideDoorVisible(application, chapter, program);
    }
    QString companyName() const { return m_context->companyName(); }

    // The rights row of a costing program (chapter "Tabelas Orcamentos").
    kv::shell::FormRights costingRights(kv::shell::RightsVariant variant, const QString& program) const;

private:
    kv::shell::FormContext* m_context;
    CostingSessionState* m_session;
};

// Gives the environment of the session running now, for each form created.
using EnvironmentSource = std::function<CostingEnvironment()>;

} // namespace kv::costing
