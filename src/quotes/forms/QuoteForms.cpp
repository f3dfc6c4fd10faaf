#include "quotes/forms/QuoteForms.h"

#include "quotes/forms/TORCF021.h"
#include "quotes/forms/TORCF022.h"
#include "quotes/forms/TORCF031.h"
#include "quotes/forms/TORCF032.h"
#include "quotes/print/QuoteReports.h"

#include "platform/report/ReportRegistry.h"
#include "platform/ui/FormRegistry.h"
#include "shell/Session.h"

namespace kv::quotes {

void registerQuoteForms(kv::shell::FormContext& context, kv::ui::FormRegistry& forms,
                        approval::ApprovalOpener openApproval)
{
    forms.add(QStringLiteral("TORCF021"),
              [&context](QWidget* parent) -> QDialog* { return new TORCF021(context, parent); });
    forms.add(QStringLiteral("TORCF022"),
              [&context](QWidget* parent) -> QDialog* { return new TORCF022(context, parent); });
    forms.add(QStringLiteral("TORCF031"),
              [&context](QWidget* parent) -> QDialog* { return new TORCF031(context, parent); });
    forms.add(QStringLiteral("TORCF032"), [&context, openApproval](QWidget* parent) -> QDialog* {
        return new TORCF032(context, openApproval, parent);
    });
    registerQuoteReports(kv::report::ReportRegistry::program());
}

void registerQuoteForms(kv::shell::Session& session, kv::ui::FormRegistry& forms)
{
    registerQuoteForms(session.formContext(), forms, approval::approvalOpener(session, forms));
}

} // namespace kv::quotes
