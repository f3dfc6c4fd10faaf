#pragma once

#include "platform/ui/TableForm.h"

namespace kv::costing {

// What the costing forms keep from one form to the next for one session, so
// that nothing of a finished session reaches the next: made with the
// session's form registrations and gone with them. The code a table form
// returns to is the form context's (FormContext::rememberedKeys).
struct CostingSessionState {};

} // namespace kv::costing
