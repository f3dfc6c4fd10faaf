#pragma once

#include <QString>

namespace kv::report {

class Report;
class ReportContext;

// The page footer's texts of the table lists: the company and the login's
// footer text, which the caller hands the report with its context
// (`ReportContext::withFooter`). Filled
// into the elements named "Label_Empresa" ("Empresa : " and the name) and
// "Label_Rodape" each time the report prints.
struct ListFooter {
    QString companyName;
    QString footerText;

    void fill(Report& report) const;
    // Fills the report's footer before each printing with the footer its
    // context carries (empty texts when the caller gave none).
    static void fillOnPrint(Report& report, const ReportContext& context);
};

} // namespace kv::report
