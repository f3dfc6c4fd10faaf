#include "customers/articleforms/ArticleOpener.h"

#include "customers/articleforms/ArticleSessionState.h"
#include "customers/articleforms/ArticleForm.h"
#include "shell/Session.h"

namespace kv::customers {

ArticleOpener articleOpener(kv::shell::Session& session, const kv::ui::FormRegistry& forms,
                            std::shared_ptr<ArticleSessionState> state)
{
    return [&session, &forms, state](const ArticleRequest& request, QWidget* parent) -> std::optional<QString> {
        ArticleForm form(session.formContext(), forms, *state, &session.installation(), request, parent);
        form.exec();
        return form.savedCode();
    };
}

} // namespace kv::customers
