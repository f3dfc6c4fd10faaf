#pragma once

namespace kv::shell {
class Session;
}
namespace kv::ui {
class FormRegistry;
}
namespace kv::report {
class ReportRegistry;
}

namespace kv::production {

// Adds the production forms to the session's registry (the menu
// "Planeamento" opens them by class name; the consultation opens its order's
// forms through its `OrderFormOpeners`) and the production reports to the
// program's report registry.
void registerProductionForms(kv::shell::Session& session, kv::ui::FormRegistry& forms);
// The production orders' documents, the stock maps and the supplier
// documents by class.
void registerProductionReports(kv::report::ReportRegistry& reports);

} // namespace kv::production
