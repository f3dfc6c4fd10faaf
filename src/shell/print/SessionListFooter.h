#pragma once

#include "platform/report/ListFooter.h"

namespace kv::shell {

class FormContext;

// The footer texts every list prints for the logged-in user: the company of
// the login row (`FormContext::companyName`, the name the session shows) and
// the login's footer text. Taken here, once, so that no list's caller hands
// one and forgets the other, or takes the company from elsewhere.
kv::report::ListFooter sessionListFooter(const kv::shell::FormContext& context);

} // namespace kv::shell
