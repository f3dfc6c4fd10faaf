#pragma once

#include "shell/tableforms/TableDescription.h"

#include <memory>

namespace kv::db {
class Connection;
}
namespace kv::report {
class Report;
class ReportContext;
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
// through the context's `FamilyListInputs`.
class FamilyListReport {
public:
    static std::shared_ptr<kv::report::Report> build(const kv::tableforms::ListReportSpec& spec,
                                                     const kv::report::ReportContext& context);
};

} // namespace kv::commercial
