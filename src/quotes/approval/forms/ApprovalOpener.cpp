#include "quotes/approval/forms/ApprovalOpener.h"

#include "customers/articleforms/ArticleSessionState.h"
#include "quotes/approval/forms/QuoteApprovalForm.h"
#include "shell/FormContext.h"

#include <memory>

namespace kv::quotes::approval {

ApprovalHandOver approvalHandOver(kv::shell::FormContext& context)
{
    // One state of the article form for the session's approvals, made with
    // the quotes' registration as the approval list's opener is.
    return {kv::customers::articleOpener(context, std::make_shared<kv::customers::ArticleSessionState>()),
            kv::customers::customerOpener(context)};
}

ApprovalOpener approvalOpener(kv::shell::FormContext& context)
{
    return [&context, handOver = approvalHandOver(context)](const ApprovalContext& quote, QWidget* parent) {
        QuoteApprovalForm form(context, handOver, quote, parent);
        form.exec();
        return form.outcome();
    };
}

} // namespace kv::quotes::approval
