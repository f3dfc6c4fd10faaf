#include "customers/forms/CustomerForms.h"

#include "customers/forms/CustomerFormParts.h"
#include "customers/forms/CustomerForm.h"
#include "customers/parts/CustomerAccounts.h"
#include "platform/ui/FormRegistry.h"
#include "shell/Session.h"

namespace kv::customers {

CustomerForm* newCustomerForm(kv::shell::Session& session, const kv::ui::FormRegistry& forms, QWidget* parent)
{
    auto* form = new CustomerForm(session.formContext(), forms, parent);
    form->parts().setSessionServices(&session.installation(), [&session] { return session.twoDatabaseWork(); });
    return form;
}

void registerCustomerForms(kv::shell::Session& session, kv::ui::FormRegistry& forms)
{
    session.twoDatabaseKinds().add(CustomerAccounts::bulkAccountKind());
    forms.add(CustomerForm::kClassName,
              [&session, &forms](QWidget* parent) -> QDialog* { return newCustomerForm(session, forms, parent); });
}

} // namespace kv::customers
