#pragma once

#include "quotes/core/QuotePrintData.h"

#include "platform/report/ReportKey.h"

#include <QString>
#include <memory>

class QWidget;

namespace kv::report {
class Report;
class ReportContext;
} // namespace kv::report

namespace kv::quotes {

// The three pages of the internal quote print "Emissão Orçamento Interno":
// 1 the technical sheet and consumptions, 2 the cost lines by section with
// the machine times, 3 the totals with commissions and prices.
enum class InternalPage { TechnicalSheet = 1, CostLines = 2, Totals = 3 };

// What the printing form gives the pages besides the quote.
struct InternalPrintInputs {
    QString companyName; // the footers' "Empresa : "
    int priceDecimals = 2; // the caller's money decimals
    // The approval list's totals page: the approved price beside
    // "PREÇO APROVADO :" and the margin below it.
    bool approved = false;
};

// The pages of one quote as read by `QuotePrintData`; every form that
// prints the internal quote (the worksheet, consultation, approval) has the
// three pages registered under classes of its own, its prefix followed by
// "micro", "Amicro" and "Bmicro" ("TORCFPR021micro" for the worksheet's
// technical sheet). Their input: the `InternalQuotePrint`.
struct InternalQuotePrint {
    const QuotePrintData& quote;
    const InternalPrintInputs& inputs;
};

class InternalQuotePages {
public:
    static const QString kTitle; // "Emissão Orçamento Interno"

    static QString reportClass(const QString& prefix, InternalPage page);
    static kv::report::ReportKey<InternalQuotePrint> key(const QString& prefix, InternalPage page);
    // Pages 1 and 2 print nothing for a quote without rows; page 3 always prints.
    static std::shared_ptr<kv::report::Report> build(InternalPage page, const InternalQuotePrint& print);

    // Previews a page of a form's classes (when it prints) and waits until
    // the user closes it. Returns whether a page was shown.
    static bool preview(const QString& prefix, InternalPage page, const InternalQuotePrint& print, QWidget* parent);
    // The three pages in turn.
    static void previewAll(const QString& prefix, const InternalQuotePrint& print, QWidget* parent);
};

} // namespace kv::quotes
