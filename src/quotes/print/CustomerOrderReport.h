#pragma once

#include "quotes/core/CustomerOrderPrint.h"

#include "platform/report/ReportKey.h"

#include <memory>

namespace kv::report {
class Report;
class ReportContext;
} // namespace kv::report

namespace kv::quotes {

// "Emissão de N/Encomenda" (TORCFPR032ENC_ZADOV, report EncCliPrintRep): a
// customer order on A4 landscape without letterhead; its heading with the
// looked-up texts on every page, one band per line, the quantity and money
// totals after the last line. Its input: the `CustomerOrderPrint`; its
// context: the text "empresa", the company's name.
class CustomerOrderReport {
public:
    static const kv::report::ReportKey<CustomerOrderPrint> kKey; // "TORCFPR032ENC_ZADOV"
    static const QString kTitle;

    static std::shared_ptr<kv::report::Report> build(const CustomerOrderPrint& order,
                                                     const kv::report::ReportContext& context);
};

} // namespace kv::quotes
