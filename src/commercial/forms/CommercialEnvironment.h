#pragma once

#include "platform/ui/TableForm.h"
#include "shell/FormContext.h"

#include <functional>
#include <map>

namespace kv::commercial {

// What the commercial forms keep from one form to the next for one session
// (nothing today: the key a table form returns to is the form context's).
struct CommercialSessionState {};

// What the commercial forms take: the session's form context (the side
// doors open forms through its registry; the agents' notes folders are
// mapped through its installation) and what the commercial forms keep for
// the session, a pair of references made for each form.
class CommercialEnvironment {
public:
    CommercialEnvironment(kv::shell::FormContext& context, CommercialSessionState& session)
        : m_context(&context), m_session(&session)
    {
    }

    kv::shell::FormContext& context() const { return *m_context; }
    CommercialSessionState& session() const { return *m_session; }
    const kv::ui::FormRegistry& forms() const { return m_context->forms(); }
    const kv::install::Installation& installation() const { return m_context->installation(); }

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
    QString companyName() const { return m_context->companyName(); }

    // The rights row of a commercial table (application WModuloBase, chapter "Tabelas").
    kv::shell::FormRights tableRights(kv::shell::RightsVariant variant, const QString& program) const;
    bool sideDoorVisible(const QString& program) const;

private:
    kv::shell::FormContext* m_context;
    CommercialSessionState* m_session;
};

using CommercialEnvironmentSource = std::function<CommercialEnvironment()>;

} // namespace kv::commercial
