#pragma once

class QWidget;

namespace kv::shell {
class Session;
}
namespace kv::ui {
class FormRegistry;
}

namespace kv::customers {

class CustomerForm;

// Adds the customer form `Torcf032cli` to the session's registry (no menu
// entry: the quote approval opens it through a `CustomerOpener`). Its search
// dialog opens from it.
void registerCustomerForms(kv::shell::Session& session, kv::ui::FormRegistry& forms);

// The customer form of a session, with the session's installation and
// two-database work, its side doors opened from `forms`.
CustomerForm* newCustomerForm(kv::shell::Session& session, const kv::ui::FormRegistry& forms, QWidget* parent);

} // namespace kv::customers
