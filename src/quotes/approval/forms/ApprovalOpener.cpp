#include "quotes/approval/forms/ApprovalOpener.h"

#include "customers/articleforms/ArticleSessionState.h"
#include "quotes/approval/forms/QuoteApprovalForm.h"
#include "shell/Session.h"

#include <memory>

namespace kv::quotes::approval {

ApprovalHandOver approvalHandOver(kv::shell::Session& session, const kv::ui::FormRegistry& forms)
{
    // One state of the article form for the session's approvals, made with
    // the quotes' registration as the approval list's opener is.
    return {kv::customers::articleOpener(session, forms, std::make_shared<kv::customers::ArticleSessionState>()),
            kv::customers::customerOpener(session, forms)};
}

ApprovalOpener approvalOpener(kv::shell::Session& session, const kv::ui::FormRegistry& forms)
{
    return [&session, handOver = approvalHandOver(session, forms)](const ApprovalContext& context, QWidget* parent) {
        QuoteApprovalForm form(session.formContext(), handOver, context, parent);
        form.exec();
        return form.outcome();
    };
}

} // namespace kv::quotes::approval
