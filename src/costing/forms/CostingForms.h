#pragma once

#include "shell/FormContext.h"
#include "shell/tableforms/TableDescription.h"

#include <vector>

namespace kv::shell {
class Session;
}
namespace kv::ui {
class FormRegistry;
}

namespace kv::costing {

// The costing tables kept in the described table form, one description each.
const std::vector<kv::tableforms::TableDescription>& codeTableMembers();

// Registers the costing forms in a session's form registry under their class
// names: TORCF000, TORCF014 and per member its table form (TORCF002); their
// lists (TORCFPR002) go to the program's report registry. Every form takes the
// session's one form context.
void registerCostingForms(kv::shell::FormContext& context, kv::ui::FormRegistry& forms);
// The same over the running program's session.
void registerCostingForms(kv::shell::Session& session, kv::ui::FormRegistry& forms);

} // namespace kv::costing
