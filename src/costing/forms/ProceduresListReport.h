#pragma once

#include "platform/report/ReportKey.h"

#include <QString>
#include <memory>

namespace kv::report {
class Report;
class ReportContext;
} // namespace kv::report

namespace kv::costing {

// The procedures list: each procedure in code order followed by its lines.
// Its context: the procedures' rows (the empty name) and their lines' rows
// ("PROCDET"), the lines following their procedure as the shared procedure
// datasets do, and the `kv::report::ListFooter`.
class ProceduresListReport {
public:
    static const kv::report::ReportKey<kv::report::NoInput> kKey; // "TORCFPR014"
    static const QString kTitle; // "Parametrização de Procedimentos"
    static const QString kLines; // the rows' name of the lines
    static std::shared_ptr<kv::report::Report> build(const kv::report::NoInput&,
                                                     const kv::report::ReportContext& context);
};

} // namespace kv::costing
