#pragma once

#include "quotes/approval/core/ApprovalContext.h"
#include "quotes/approval/forms/ApprovalHandOver.h"

#include <functional>
#include <optional>

class QWidget;

namespace kv::shell {
class FormContext;
}

namespace kv::quotes::approval {

// Opens the approval form `TORCF032A` of one quote modally and returns what
// its approval wrote; nothing when it was closed without approving. The
// approval list gets one from the quotes' registration (or a scripted one in
// its tests) and calls it on "&Aprovar".
using ApprovalOpener = std::function<std::optional<ApprovalOutcome>(const ApprovalContext& quote, QWidget* parent)>;

// The hand-over of a session: the customers' article form and customer file,
// their side doors opened from the session's registry in `context`.
ApprovalHandOver approvalHandOver(kv::shell::FormContext& context);

// The opener of a session: the form takes the login state, data modules and
// two-database work of `context`, and codes what its quote lacks through
// `approvalHandOver(context)`.
ApprovalOpener approvalOpener(kv::shell::FormContext& context);

} // namespace kv::quotes::approval
