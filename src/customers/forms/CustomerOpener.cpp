#include "customers/forms/CustomerOpener.h"

#include "customers/forms/CustomerForms.h"
#include "customers/forms/CustomerForm.h"

#include <memory>

namespace kv::customers {

CustomerOpener customerOpener(kv::shell::FormContext& context, const kv::ui::FormRegistry& forms)
{
    return [&context, &forms](const CustomerRequest& request, QWidget* parent) -> std::optional<ChosenCustomer> {
        const std::unique_ptr<CustomerForm> form(newCustomerForm(context, forms, request, parent));
        form->exec();
        return form->chosen();
    };
}

} // namespace kv::customers
