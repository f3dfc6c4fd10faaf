#pragma once

#include "shell/tableforms/TableDescription.h"

#include "platform/report/ReportKey.h"

#include <memory>

namespace kv::db {
class Connection;
}
namespace kv::report {
class Report;
class ReportContext;
class ReportRegistry;
} // namespace kv::report

namespace kv::commercial {

// Where the families' list reads each family's purchase rows.
struct FamilyListInputs {
    std::shared_ptr<kv::db::Connection> invoicing;
};

// The families' list (TFACFPR011): each family with its three cost centres
// and its sales accounts by class and market, followed by its purchase rows
// by article type; a purchase row with none of its 15 accounts filled is
// not printed. The purchase rows are read for each family as it prints,
// through its input's `FamilyListInputs`.
class FamilyListReport {
public:
    static kv::report::ReportKey<FamilyListInputs> key(const kv::tableforms::ListReportSpec& spec);
    static std::shared_ptr<kv::report::Report> build(const kv::tableforms::ListReportSpec& spec,
                                                     const FamilyListInputs& inputs,
                                                     const kv::report::ReportContext& context);
    // The list under the member's class (its `registerList`).
    static void registerList(const kv::tableforms::ListReportSpec& spec, kv::report::ReportRegistry& reports);
};

} // namespace kv::commercial
