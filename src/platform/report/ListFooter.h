#pragma once

#include <QString>

namespace kv::report {

class Report;

// The page footer's texts of the table lists: the company and the login's
// footer text, which the caller hands the report with its context
// (`ReportContext::withFooter`). Filled
// into the elements named "Label_Empresa" ("Empresa : " and the name) and
// "Label_Rodape" each time the report prints.
struct ListFooter {
    QString companyName;
    QString footerText;

    void fill(Report& report) const;
};

} // namespace kv::report
