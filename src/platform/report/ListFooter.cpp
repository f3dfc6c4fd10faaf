#include "platform/report/ListFooter.h"

#include "platform/report/Report.h"
#include "platform/report/TextElement.h"

namespace kv::report {

void ListFooter::fill(Report& report) const
{
    if (auto* footer = report.find<TextElement>(QStringLiteral("Label_Rodape")))
        footer->setText(footerText);
    if (auto* company = report.find<TextElement>(QStringLiteral("Label_Empresa")))
        company->setText(QStringLiteral("Empresa : ") + companyName);
}

} // namespace kv::report
