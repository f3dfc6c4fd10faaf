/*
 * Registers the commercial table members and then the banking members as forms over one form
 * context, and registers their list reports in a report registry.
 */
#include "commercial/forms/CommercialForms.h"

#include "commercial/forms/BankingMembers.h"
#include "commercial/forms/CommercialMembers.h"

#include "platform/report/ReportRegistry.h"
#include "shell/Session.h"
#include "shell/tableforms/DescribedTableForm.h"
#include "shell/tableforms/TableListReport.h"

namespace kv::commercial {

void registerCommercialForms(kv::shell::FormContext& context, kv::ui::FormRegistry& forms)
{
    kv::tableforms::registerTableForms(commercialTableMembers(), context, forms);
    // The banking members: the kinds of account, the banks and the agents.
    kv::tableforms::registerTableForms(bankingMembers(), context, forms);
    // Registering the forms also registers every list report, into the program's own report
    // registry rather than one passed in.
    registerCommercialReports(kv::report::ReportRegistry::program());
}

void registerCommercialReports(kv::report::ReportRegistry& reports)
{
    kv::tableforms::registerTableReports(commercialTableMembers(), reports);
    kv::tableforms::registerTableReports(bankingMembers(), reports);
}

// Passes the session's form context on to the overload above.
void registerCommercialForms(kv::shell::Session& session, kv::ui::FormRegistry& forms)
{
    registerCommercialForms(session.formContext(), forms);
}

} // namespace kv::commercial
