/*
 * Lists the costing reference tables and registers the costing forms and reports. codeTableMembers
 * builds its fifteen table descriptions once, on first call. registerCostingForms adds the two
 * parameter forms under their class names, then one described table form per member, then the
 * costing reports in the program's report registry.
 */
#include "costing/forms/CostingForms.h"

#include "costing/forms/CodeListReport.h"
#include "costing/forms/MachinesMember.h"
#include "costing/forms/MaterialMember.h"
#include "costing/forms/members/MemberDescriptions.h"
#include "costing/forms/ProceduresMember.h"
#include "costing/forms/GeneralParametersForm.h"
#include "costing/forms/ProcedureLinesForm.h"
#include "costing/forms/WasteBandsMember.h"
#include "costing/forms/members/ParameterRowMembers.h"
#include "costing/forms/members/TransportMember.h"
#include "costing/forms/members/CustomerArticlesMember.h"

#include "platform/report/ReportRegistry.h"
#include "platform/ui/FormRegistry.h"
#include "shell/Session.h"
#include "shell/tableforms/DescribedTableForm.h"

namespace kv::costing {

const std::vector<kv::tableforms::TableDescription>& codeTableMembers()
{
    // A function-local static: it is built on the first call, and every later session gets the
    // same vector.
    static const std::vector<kv::tableforms::TableDescription> members{
        boardsMember(),         inksMember(),         varnishesMember(), gluesMember(),
        laminatingFilmMember(), windowPvcMember(),    finishesMember(),  cuttingOperationsMember(),
        fixedCostsMember(),     subcontractsMember(), transportMember(), customerArticlesMember(),
        machinesMember(),       wasteBandsMember(),   proceduresMember()};
    return members;
}

void registerCostingForms(kv::shell::FormContext& context, kv::ui::FormRegistry& registry)
{
    // The factories hold the context by reference, so it must outlive the registry's use of them.
    registry.add(GeneralParametersForm::kClassName,
                 [&context](QWidget* parent) -> QDialog* { return new GeneralParametersForm(context, parent); });
    registry.add(ProcedureLinesForm::kClassName,
                 [&context](QWidget* parent) -> QDialog* { return new ProcedureLinesForm(context, parent); });
    kv::tableforms::registerTableForms(codeTableMembers(), context, registry);
    registerCostingReports(kv::report::ReportRegistry::program());
}

void registerCostingForms(kv::shell::Session& session, kv::ui::FormRegistry& forms)
{
    registerCostingForms(session.formContext(), forms);
}

} // namespace kv::costing
