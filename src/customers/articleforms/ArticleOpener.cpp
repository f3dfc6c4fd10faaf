/*
 * Builds the opener: each call runs a new article form modally and returns the code it stored.
 */
#include "customers/articleforms/ArticleOpener.h"

#include "customers/articleforms/ArticleSessionState.h"
#include "customers/articleforms/ArticleForm.h"
#include "shell/FormContext.h"

namespace kv::customers {

ArticleOpener articleOpener(kv::shell::FormContext& context, std::shared_ptr<ArticleSessionState> state)
{
    return [&context, state](const ArticleRequest& request, QWidget* parent) -> std::optional<QString> {
        // exec blocks until the form closes; its stored code is then returned by value.
        ArticleForm form(context, *state, &context.installation(), request, parent);
        form.exec();
        return form.savedCode();
    };
}

} // namespace kv::customers
