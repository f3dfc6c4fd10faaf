/*
 * Registers every quote report with the registry under its class. The internal pages get one entry
 * per printing-form prefix and page, nine in all; the letters get one entry per layout. The list
 * and the customer order register their own build functions directly. Each lambda ignores the
 * report context and captures its page or layout by value.
 */
#include "quotes/print/QuoteReports.h"

#include "quotes/print/CustomerOrderReport.h"
#include "quotes/print/InternalQuotePages.h"
#include "quotes/print/QuoteLetterReport.h"
#include "quotes/print/QuoteListReport.h"

#include "platform/report/ReportRegistry.h"

namespace kv::quotes {

// A function-local static, built on first call and shared after that.
const QStringList& internalQuotePrefixes()
{
    static const QStringList prefixes{QStringLiteral("TORCFPR021"), QStringLiteral("TORCFPR031"),
                                      QStringLiteral("TORCFPR032")};
    return prefixes;
}

void registerQuoteReports(kv::report::ReportRegistry& reports)
{
    for (const QString& prefix : internalQuotePrefixes())
        for (InternalPage page : {InternalPage::TechnicalSheet, InternalPage::CostLines, InternalPage::Totals})
            reports.add(InternalQuotePages::key(prefix, page), InternalQuotePages::kTitle,
                        [page](const InternalQuotePrint& print, const kv::report::ReportContext&) {
                            return InternalQuotePages::build(page, print);
                        });
    for (LetterLayout layout : {LetterLayout::Quality, LetterLayout::Micro, LetterLayout::Carton})
        reports.add(QuoteLetterReport::key(layout), QuoteLetterReport::kTitle,
                    [layout](const LetterPrint& print, const kv::report::ReportContext&) {
                        return QuoteLetterReport::build(layout, print);
                    });
    // These builds already take inputs plus context, so they are registered without a wrapper.
    reports.add(QuoteListReport::kKey, QuoteListReport::kTitle, QuoteListReport::build);
    reports.add(CustomerOrderReport::kKey, CustomerOrderReport::kTitle, CustomerOrderReport::build);
}

} // namespace kv::quotes
