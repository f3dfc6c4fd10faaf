/*
 * Wraps the customer form as a CustomerOpener: each call builds a form for the request, runs it
 * modally, deletes it and returns its choice.
 */
#include "customers/forms/CustomerOpener.h"

#include "customers/forms/CustomerForms.h"
#include "customers/forms/CustomerForm.h"

#include <memory>

namespace kv::customers {

CustomerOpener customerOpener(kv::shell::FormContext& context)
{
    return [&context](const CustomerRequest& request, QWidget* parent) -> std::optional<ChosenCustomer> {
        const std::unique_ptr<CustomerForm> form(newCustomerForm(context, request, parent));
        form->exec();
        return form->chosen();
    };
}

} // namespace kv::customers
