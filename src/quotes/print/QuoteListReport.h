#pragma once

#include "quotes/reading/QuoteConsultation.h"

#include "platform/report/ReportKey.h"

#include <memory>

namespace kv::report {
class Report;
class ReportContext;
} // namespace kv::report

namespace kv::quotes {

// What the list of quotes prints besides its rows.
struct QuoteListInputs {
    ConsultationSelection selection; // the limits and the approval filter
    int priceDecimals = 2;
};

// "Listagem de Orçamentos" (TORCFPR031A): A4 landscape, one line per quote
// of the consultation's list as the form leaves it; the page header carries
// the customer, salesman, article and date limits and the approval filter
// (the number limits and the origin filter are not printed). Its input:
// the `QuoteListInputs`; its context: the list's rows.
class QuoteListReport {
public:
    static const kv::report::ReportKey<QuoteListInputs> kKey; // "TORCFPR031A"
    static const QString kTitle; // "Listagem de Orçamentos"
    static std::shared_ptr<kv::report::Report> build(const QuoteListInputs& inputs,
                                                     const kv::report::ReportContext& context);
};

} // namespace kv::quotes
