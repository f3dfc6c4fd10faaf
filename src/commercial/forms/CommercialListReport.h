#pragma once

#include "commercial/forms/CommercialTableDescription.h"

#include <memory>

namespace kv::report {
class Report;
class ReportContext;
class ReportRegistry;
} // namespace kv::report

namespace kv::commercial {

// The list report of a commercial table (TFACFPR008 for the postal codes):
// the page title, the column titles on grey, one line per row of the
// context's rows in their order and the page footer (company, date and
// time, the login's footer text, the page) from the context's
// `kv::report::ListFooter`. An empty table gives no page.
class CommercialListReport {
public:
    static std::shared_ptr<kv::report::Report> build(const CommercialReportSpec& spec,
                                                     const kv::report::ReportContext& context);
};

// Every commercial table's list by its class, the families' included.
void registerCommercialReports(kv::report::ReportRegistry& reports);

} // namespace kv::commercial
