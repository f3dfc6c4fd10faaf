#include "quotes/print/QuoteReports.h"

#include "quotes/print/CustomerOrderReport.h"
#include "quotes/print/InternalQuotePages.h"
#include "quotes/print/QuoteLetterReport.h"
#include "quotes/print/QuoteListReport.h"

#include "platform/report/ReportRegistry.h"

namespace kv::quotes {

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
            reports.add(
                InternalQuotePages::reportClass(prefix, page), InternalQuotePages::kTitle,
                [page](const kv::report::ReportContext& context) { return InternalQuotePages::build(page, context); });
    for (LetterLayout layout : {LetterLayout::Quality, LetterLayout::Micro, LetterLayout::Carton})
        reports.add(
            QuoteLetterReport::reportClass(layout), QuoteLetterReport::kTitle,
            [layout](const kv::report::ReportContext& context) { return QuoteLetterReport::build(layout, context); });
    reports.add(QuoteListReport::kClass, QuoteListReport::kTitle, QuoteListReport::build);
    reports.add(CustomerOrderReport::kClass, CustomerOrderReport::kTitle, CustomerOrderReport::build);
}

} // namespace kv::quotes
