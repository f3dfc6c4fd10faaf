#include "costing/forms/CostingForms.h"

#include "costing/forms/CodeTableForm.h"
#include "costing/forms/CodeListReport.h"
#include "costing/forms/MachinesMember.h"
#include "costing/forms/MaterialMember.h"
#include "costing/forms/members/MemberDescriptions.h"
#include "costing/forms/ProceduresMember.h"
#include "costing/forms/TORCF000.h"
#include "costing/forms/TORCF014.h"
#include "costing/forms/WasteBandsMember.h"
#include "costing/forms/members/ParameterRowMembers.h"
#include "costing/forms/members/TransportMember.h"
#include "costing/forms/members/CustomerArticlesMember.h"

#include "platform/report/ReportRegistry.h"
#include "platform/ui/FormRegistry.h"
#include "shell/Session.h"

namespace kv::costing {

const std::vector<CodeTableDescription>& codeTableMembers()
{
    static const std::vector<CodeTableDescription> members{
        boardsMember(),         inksMember(),         varnishesMember(), gluesMember(),
        laminatingFilmMember(), windowPvcMember(),    finishesMember(),  cuttingOperationsMember(),
        fixedCostsMember(),     subcontractsMember(), transportMember(), customerArticlesMember(),
        machinesMember(),       wasteBandsMember(),   proceduresMember()};
    return members;
}

void registerCostingForms(kv::shell::FormContext& context, kv::ui::FormRegistry& registry)
{
    registry.add(QStringLiteral("TORCF000"),
                 [&context](QWidget* parent) -> QDialog* { return new TORCF000(context, parent); });
    registry.add(QStringLiteral("TORCF014"),
                 [&context](QWidget* parent) -> QDialog* { return new TORCF014(context, parent); });
    for (const CodeTableDescription& member : codeTableMembers()) {
        registry.add(member.formClass, [&context, &member](QWidget* parent) -> QDialog* {
            return new CodeTableForm(member, context, parent);
        });
    }
    registerCostingReports(kv::report::ReportRegistry::program());
}

void registerCostingForms(kv::shell::Session& session, kv::ui::FormRegistry& forms)
{
    registerCostingForms(session.formContext(), forms);
}

} // namespace kv::costing
