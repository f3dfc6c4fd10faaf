#include "customers/forms/CustomerOpener.h"

#include "customers/forms/CustomerForms.h"
#include "customers/forms/CustomerForm.h"

#include <memory>

namespace kv::customers {

CustomerOpener customerOpener(kv::shell::Session& session, const kv::ui::FormRegistry& forms)
{
    return [&session, &forms](QWidget* parent) -> std::optional<ChosenCustomer> {
        const std::unique_ptr<CustomerForm> form(newCustomerForm(session, forms, parent));
        form->exec();
        return form->chosen();
    };
}

} // namespace kv::customers
