#pragma once

#include "shell/FormContext.h"

namespace kv::shell {
class Session;
}
namespace kv::report {
class ReportRegistry;
}
namespace kv::ui {
class FormRegistry;
}

namespace kv::commercial {

// Registers the commercial forms in a form registry under their class
// names, per member its table form (TFACF008), and their lists (TFACFPR008)
// in the program's report registry. Every form takes the session's one
// form context.
void registerCommercialForms(kv::shell::FormContext& context, kv::ui::FormRegistry& forms);
// The same over the running program's session.
void registerCommercialForms(kv::shell::Session& session, kv::ui::FormRegistry& forms);
// Every commercial table's list by its class, the families' included.
void registerCommercialReports(kv::report::ReportRegistry& reports);

} // namespace kv::commercial
