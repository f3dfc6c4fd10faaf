#include "customers/forms/CustomerForms.h"

#include "customers/forms/CustomerFormParts.h"
#include "customers/forms/Torcf032cli.h"
#include "customers/parts/CustomerAccounts.h"
#include "platform/ui/FormRegistry.h"
#include "shell/Session.h"

namespace kv::customers {

Torcf032cli* newCustomerForm(kv::shell::Session& session, const kv::ui::FormRegistry& forms, QWidget* parent)
{
    auto* form = new Torcf032cli(session.formContext(), forms, parent);
    form->parts().setSessionServices(&session.installation(), [&session] { return session.twoDatabaseWork(); });
    return form;
}

void registerCustomerForms(kv::shell::Session& session, kv::ui::FormRegistry& forms)
{
    session.twoDatabaseKinds().add(CustomerAccounts::bulkAccountKind());
    forms.add(QStringLiteral("Torcf032cli"),
              [&session, &forms](QWidget* parent) -> QDialog* { return newCustomerForm(session, forms, parent); });
}

} // namespace kv::customers
