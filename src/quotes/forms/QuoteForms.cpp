/*
 * Registers the four quote forms with the form registry, each as a factory lambda that builds its
 * form over the given form context whenever the registry opens it, and then registers the quote
 * reports in the program's report registry. The session overload feeds the first one the session's
 * form context and an approval opener made over that same context.
 */
#include "quotes/forms/QuoteForms.h"

#include "quotes/core/NewQuoteHold.h"

#include "quotes/forms/GivenUpQuotes.h"
#include "quotes/forms/QuoteWorksheetForm.h"
#include "quotes/forms/QuoteIssueForm.h"
#include "quotes/forms/QuoteConsultationForm.h"
#include "quotes/forms/ApprovalListForm.h"
#include "quotes/print/QuoteReports.h"

#include "platform/report/ReportRegistry.h"
#include "platform/ui/FormRegistry.h"
#include "shell/Session.h"

namespace kv::quotes {

// Each factory holds the context by reference, so the context must outlive every use of the
// registry's entries.
void registerQuoteForms(kv::shell::FormContext& context, kv::ui::FormRegistry& forms,
                        approval::ApprovalOpener openApproval)
{
    forms.add(QuoteWorksheetForm::kClassName,
              [&context, givenUp = std::make_shared<GivenUpQuotes>()](QWidget* parent) -> QDialog* {
                  return new QuoteWorksheetForm(context, givenUp, parent);
              });
    forms.add(QuoteIssueForm::kClassName,
              [&context](QWidget* parent) -> QDialog* { return new QuoteIssueForm(context, parent); });
    forms.add(QuoteConsultationForm::kClassName,
              [&context](QWidget* parent) -> QDialog* { return new QuoteConsultationForm(context, parent); });
    forms.add(ApprovalListForm::kClassName, [&context, openApproval](QWidget* parent) -> QDialog* {
        return new ApprovalListForm(context, openApproval, parent);
    });
    registerQuoteReports(kv::report::ReportRegistry::program());
}

void registerQuoteForms(kv::shell::Session& session, kv::ui::FormRegistry& forms)
{
    registerQuoteForms(session.formContext(), forms, approval::approvalOpener(session.formContext()));
    // A new quote left started is the worksheet's to ask about; a recovery leaves it.
    session.twoDatabaseKinds().add(NewQuoteHold::kind());
}

} // namespace kv::quotes
