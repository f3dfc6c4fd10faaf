#pragma once

#include "shell/AccessRights.h"
#include "shell/LoginState.h"
#include "shell/ShellDataModules.h"

#include "platform/db/TwoDatabaseWork.h"
#include "platform/ui/RememberedKeys.h"

#include <memory>

namespace kv::install {
class Installation;
}
namespace kv::ui {
class FormRegistry;
}

namespace kv::shell {

// What every form takes from the running program, one object for the whole
// run, owned by the session: the login facts, the company's connections and
// data modules, the user's rights, the registry the side doors open forms
// from, the installation, the company's two-database work and the keys the
// table forms return to. A new login refills the same data modules, so a
// form or factory may keep a reference to the context for the session's life.
// A subsystem that keeps state of its own for its forms composes it with the
// context (the article forms' ArticleSessionState); it never copies it.
class FormContext {
public:
    FormContext(LoginState& state, ShellDataModules& modules, const install::Installation& installation,
                const db::TwoDatabaseKinds& twoDatabaseKinds);
    FormContext(const FormContext&) = delete;
    FormContext& operator=(const FormContext&) = delete;

    LoginState& state() const { return *m_state; }
    ShellDataModules& modules() const { return *m_modules; }
    const install::Installation& installation() const { return *m_installation; }
    db::Dataset& dataset(const QString& qualifiedName) const { return m_modules->dataset(qualifiedName); }
    std::shared_ptr<db::Connection> invoicing() const { return m_modules->connections().DbFacturacao; }
    std::shared_ptr<db::Connection> accounting() const { return m_modules->connections().DbContab; }
    std::shared_ptr<db::Connection> application() const { return m_modules->connections().DbKavorime; }

    // The user's rights row of a program under an application key and chapter.
    FormRights rights(RightsVariant variant, const QString& application, const QString& chapter,
                      const QString& program) const;
    // Whether a side door to another program's form shows.
    bool sideDoorVisible(const QString& application, const QString& chapter, const QString& program) const;
    // The company name of this user's login row, as the report footers print it.
    QString companyName() const;

    // The registry the session's forms are registered in (the main window's),
    // attached when the subsystems register their forms. Throws
    // std::logic_error before that.
    const ui::FormRegistry& forms() const;
    bool hasForms() const { return m_forms != nullptr; }
    void attachForms(const ui::FormRegistry& forms) { m_forms = &forms; }

    // Work over the open company's databases, of the kinds the subsystems registered.
    db::TwoDatabaseWork twoDatabaseWork() const;
    const db::TwoDatabaseKinds& twoDatabaseKinds() const { return *m_twoDatabaseKinds; }

    // By table form class, the key it returns to when it opens again; the
    // next login starts afresh.
    ui::RememberedKeys& rememberedKeys() { return m_rememberedKeys; }
    void forgetLoginSession() { m_rememberedKeys.clear(); }

private:
    LoginState* m_state;
    ShellDataModules* m_modules;
    const install::Installation* m_installation;
    const db::TwoDatabaseKinds* m_twoDatabaseKinds;
    const ui::FormRegistry* m_forms = nullptr;
    ui::RememberedKeys m_rememberedKeys;
};

} // namespace kv::shell
