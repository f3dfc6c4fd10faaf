#pragma once

#include "production/core/PurchaseOrderPrint.h"
#include "shell/Letterhead.h"

#include "platform/report/ReportKey.h"

#include <QString>
#include <memory>
#include <vector>

namespace kv::report {
class Report;
class ReportContext;
} // namespace kv::report

namespace kv::production {

// The company is a training one: its mark on every page of a purchase order.
struct TrainingCompany {
    bool training = false;
};

// "Emissão Nota de Encomenda" (TORCFPR041MICRO): one document per queued
// copy of an order, each from a new page numbered from 1; the lines with the
// article's composition; "A TRANSPORTAR ... " with the net values printed so
// far at the foot of every page but the one holding the totals.
class PurchaseOrderReport {
public:
    // The `PurchaseOrderPrint`, the year's `Letterhead` when there is one,
    // and the `TrainingCompany` (none: not a training one).
    struct Input {
        const PurchaseOrderPrint& print;
        const kv::shell::Letterhead* letterhead = nullptr;
        const TrainingCompany* company = nullptr;
    };
    static const kv::report::ReportKey<Input> kKey; // "TORCFPR041MICRO"
    static const QString kCaption;

    // One run per document.
    static std::vector<std::shared_ptr<kv::report::Report>> runs(const Input& input, const kv::report::ReportContext&);
};

} // namespace kv::production
