#pragma once

#include "shell/tableforms/TableDescription.h"

#include <vector>

namespace kv::commercial {

// The commercial tables kept in the commercial table form, one description each.
const std::vector<kv::tableforms::TableDescription>& commercialTableMembers();

} // namespace kv::commercial
