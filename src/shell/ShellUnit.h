#pragma once

#include "shell/SubsystemUnit.h"

namespace kv::shell {

// The shell's own part of the program: the users' and rights' datasets
// (DTEMPRESAS), the version table and the users' update permission, and the
// menu "Geral".
SubsystemUnit shellUnit();

} // namespace kv::shell
