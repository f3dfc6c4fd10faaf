/*
 * Registers the article form's factory under its class name and creates the one session state that
 * every form the factory builds shares.
 */
#include "customers/articleforms/ArticleForms.h"

#include "customers/articleforms/ArticleForm.h"
#include "customers/articleforms/ArticleSessionState.h"
#include "platform/ui/FormRegistry.h"
#include "shell/Session.h"

#include <memory>

namespace kv::customers {

std::shared_ptr<ArticleSessionState> registerArticleForms(kv::shell::Session& session, kv::ui::FormRegistry& forms)
{
    auto state = std::make_shared<ArticleSessionState>();
    // The factory keeps the session by reference, so the session must outlive every use of it.
    forms.add(ArticleForm::kClassName, [&session, state](QWidget* parent) -> QDialog* {
        return new ArticleForm(session.formContext(), *state, &session.installation(), ArticleRequest{}, parent);
    });
    return state;
}

} // namespace kv::customers
