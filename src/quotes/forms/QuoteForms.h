#pragma once

#include "quotes/approval/forms/ApprovalOpener.h"

namespace kv::shell {
class FormContext;
class Session;
} // namespace kv::shell
namespace kv::ui {
class FormRegistry;
}

namespace kv::quotes {

// Registers the quote forms in a form registry under their class names
// (TORCF021), each made over the session's form context. The approval list
// approves a quote through `openApproval`.
void registerQuoteForms(kv::shell::FormContext& context, kv::ui::FormRegistry& forms,
                        approval::ApprovalOpener openApproval = {});
// The same over the running program's session.
void registerQuoteForms(kv::shell::Session& session, kv::ui::FormRegistry& forms);

} // namespace kv::quotes
