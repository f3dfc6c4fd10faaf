#pragma once

#include "customers/forms/CustomerOpener.h"

class QWidget;

namespace kv::shell {
class FormContext;
class Session;
} // namespace kv::shell
namespace kv::ui {
class FormRegistry;
}

namespace kv::customers {

class CustomerForm;

// Adds the customer form `Torcf032cli` to the session's registry (no menu
// entry: the quote approval opens it through a `CustomerOpener`). Its search
// dialog opens from it.
void registerCustomerForms(kv::shell::Session& session, kv::ui::FormRegistry& forms);

// The customer form of a session, with the installation, two-database work
// and side doors (the session's registry) of its `context`, a new customer
// filled from the quote of `request`.
CustomerForm* newCustomerForm(kv::shell::FormContext& context, const CustomerRequest& request, QWidget* parent);

} // namespace kv::customers
