/*
 * Builds the customer form and puts it in the session. Each new form gets the installation and a
 * callback that asks the context for two-database work every time it is called. Registration adds
 * both account kinds before the form's class name.
 */
#include "customers/forms/CustomerForms.h"

#include "customers/forms/CustomerFormParts.h"
#include "customers/forms/CustomerForm.h"
#include "customers/parts/CustomerAccounts.h"
#include "platform/ui/FormRegistry.h"
#include "shell/Session.h"

namespace kv::customers {

CustomerForm* newCustomerForm(kv::shell::FormContext& context, const CustomerRequest& request, QWidget* parent)
{
    auto* form = new CustomerForm(context, request, parent);
    // The lambda holds the context by reference, so the context must outlive every form; the work
    // is fetched when the parts call it, not here.
    form->parts().setSessionServices(&context.installation(), [&context] { return context.twoDatabaseWork(); });
    return form;
}

void registerCustomerForms(kv::shell::Session& session, kv::ui::FormRegistry& forms)
{
    session.twoDatabaseKinds().add(CustomerAccounts::bulkAccountKind());
    session.twoDatabaseKinds().add(CustomerAccounts::savedAccountsKind());
    forms.add(CustomerForm::kClassName, [&context = session.formContext()](QWidget* parent) -> QDialog* {
        return newCustomerForm(context, CustomerRequest{}, parent);
    });
}

} // namespace kv::customers
