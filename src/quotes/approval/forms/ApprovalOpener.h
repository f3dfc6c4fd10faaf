#pragma once

#include "quotes/approval/core/ApprovalContext.h"
#include "quotes/approval/forms/ApprovalHandOver.h"

#include <functional>

class QWidget;

namespace kv::shell {
class Session;
}
namespace kv::ui {
class FormRegistry;
}

namespace kv::quotes::approval {

// Opens the approval form `TORCF032A` of one quote modally and returns what
// it did. The approval list gets one from the quotes' registration (or a
// scripted one in its tests) and calls it on "&Aprovar".
using ApprovalOpener = std::function<ApprovalOutcome(const ApprovalContext& context, QWidget* parent)>;

// The hand-over of a session: the customers' article form and customer file,
// their side doors opened from `forms`.
ApprovalHandOver approvalHandOver(kv::shell::Session& session, const kv::ui::FormRegistry& forms);

// The opener of a session: the form takes the session's login state, data
// modules and two-database work, and codes what its quote lacks through
// `approvalHandOver(session, forms)`.
ApprovalOpener approvalOpener(kv::shell::Session& session, const kv::ui::FormRegistry& forms);

} // namespace kv::quotes::approval
