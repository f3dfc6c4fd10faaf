/*
 * Builds a list footer from two values of the session: its company name and the login state's
 * WRodape footer text.
 */
#include "shell/print/SessionListFooter.h"

#include "shell/FormContext.h"

namespace kv::shell {

kv::report::ListFooter sessionListFooter(const kv::shell::FormContext& context)
{
    return {context.companyName(), context.state().WRodape};
}

} // namespace kv::shell
