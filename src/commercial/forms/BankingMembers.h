#pragma once

#include "shell/tableforms/TableDescription.h"

#include <vector>

namespace kv::commercial {

// The banking members of the commercial table form: the kinds of bank
// account (TFACF023), the banks with their accounts (TFACF030A) and the
// agents with their contacts and notes (TFACF031).
const std::vector<kv::tableforms::TableDescription>& bankingMembers();

} // namespace kv::commercial
