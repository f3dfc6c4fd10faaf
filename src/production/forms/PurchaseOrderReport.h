#pragma once

#include "production/core/PurchaseOrderPrint.h"
#include "shell/Letterhead.h"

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
// far at the foot of every page but the one holding the totals. Its context:
// the `PurchaseOrderPrint`, the year's `Letterhead` when there is one, and
// the `TrainingCompany`.
class PurchaseOrderReport {
public:
    static const QString kClass; // "TORCFPR041MICRO"
    static const QString kCaption;

    // One run per document.
    static std::vector<std::shared_ptr<kv::report::Report>> runs(const kv::report::ReportContext& context);
};

} // namespace kv::production
