/*
 * Registers the user file form and two access rights forms under their class names. The two rights
 * entries build the same class and differ only in class name, caption and application key. Each
 * factory keeps a reference to the session, so the session must outlive the registry.
 */
#include "useradmin/forms/UserAdminForms.h"

#include "useradmin/forms/AccessRightsForm.h"
#include "useradmin/forms/UserFileForm.h"

#include "platform/ui/FormRegistry.h"

namespace kv::useradmin {

void registerUserAdminForms(AdminSession& session, ui::FormRegistry& registry)
{
    registry.add(UserFileForm::kClassName, [&session](QWidget* parent) { return new UserFileForm(session, parent); });
    registry.add(QStringLiteral("TKAVFUTIL002"), [&session](QWidget* parent) {
        return new AccessRightsForm(session, QStringLiteral("TKAVFUTIL002"),
                                    QStringLiteral("Acessos (Industrias de Kavorimeta)"), AdminSession::ApplicationKey,
                                    parent);
    });
    registry.add(QStringLiteral("TKAVFUTIL003"), [&session](QWidget* parent) {
        return new AccessRightsForm(session, QStringLiteral("TKAVFUTIL003"), QStringLiteral("Acessos (Módulo Base)"),
                                    AdminSession::BaseModuleKey, parent);
    });
}

} // namespace kv::useradmin
