/*
 * Builds a list report's footer from the context's company name and its session state's WRodape.
 */
#include "shell/tableforms/SessionListFooter.h"

#include "shell/FormContext.h"

namespace kv::tableforms {

kv::report::ListFooter sessionListFooter(const kv::shell::FormContext& context)
{
    return {context.companyName(), context.state().WRodape};
}

} // namespace kv::tableforms
