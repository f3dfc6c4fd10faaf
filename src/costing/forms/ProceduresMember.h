#pragma once

#include "shell/tableforms/TableDescription.h"

namespace kv::costing {

// The procedure names PROCMAS in TORCF013; deleting a procedure deletes its
// lines with it.
kv::tableforms::TableDescription proceduresMember();

} // namespace kv::costing
