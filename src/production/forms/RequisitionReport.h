#pragma once

#include "production/core/RequisitionPrint.h"
#include "shell/Letterhead.h"

#include "platform/report/ReportKey.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace kv::report {
class Report;
class ReportContext;
} // namespace kv::report

namespace kv::production {

// Told the code of each line printed whose article is not in the article
// file (an input of the requisition; none: nobody is told).
struct MissingArticle {
    std::function<void(const QString&)> tell;
};

// "Requisição Interna" on A4 portrait: one group of pages per queued copy,
// each starting a new page with its pages numbered from 1, the letterhead
// of the year, and the article's colour and size (TORCFPR040REQ) or its
// dimensions (TORCFPR040REQMedidas) beside each line. Nothing queued: one
// page with the heading and no lines.
class RequisitionReport {
public:
    // The `RequisitionPrint`, the year's `Letterhead` when there is one, and
    // a `MissingArticle`.
    struct Input {
        const RequisitionPrint& print;
        const kv::shell::Letterhead* letterhead = nullptr;
        const MissingArticle* missing = nullptr;
    };
    static const kv::report::ReportKey<Input> kColoursAndSizes; // "TORCFPR040REQ"
    static const kv::report::ReportKey<Input> kDimensions; // "TORCFPR040REQMedidas"
    static const QString kCaption; // "Emissão de Requisição Interna"

    // One run per copy.
    static std::vector<std::shared_ptr<kv::report::Report>> runs(bool coloursAndSizes, const Input& input);
};

} // namespace kv::production
