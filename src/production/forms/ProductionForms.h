#pragma once

namespace kv::shell {
class Session;
}
namespace kv::ui {
class FormRegistry;
}

namespace kv::production {

// Adds the production forms to the session's registry (the menu
// "Planeamento" opens them by class name; the consultation opens its order's
// forms through its `OrderFormOpeners`).
void registerProductionForms(kv::shell::Session& session, kv::ui::FormRegistry& forms);

} // namespace kv::production
