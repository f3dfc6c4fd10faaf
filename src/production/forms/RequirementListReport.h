#pragma once

#include "production/core/RequirementLimits.h"

#include "platform/report/ReportKey.h"

#include <QString>
#include <memory>

namespace kv::report {
class Report;
class ReportContext;
} // namespace kv::report

namespace kv::production {

// "Listagem de Necessidades para Fabrico" (TORCFPR041): the requirement rows
// of the last calculation, A4 landscape, under the selection limits; the
// requisitioned quantity under "ENCOMENDADO" was the undelivered supplier
// quantity's place, so both are listed and the columns add up. Its input:
// the `RequirementLimits`; its context: the requirement rows and the list
// footer.
class RequirementListReport {
public:
    static const kv::report::ReportKey<RequirementLimits> kKey; // "TORCFPR041"
    static const QString kTitle;

    static std::shared_ptr<kv::report::Report> build(const RequirementLimits& limits,
                                                     const kv::report::ReportContext& context);
};

} // namespace kv::production
