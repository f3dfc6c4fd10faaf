#pragma once

#include "shell/Letterhead.h"
#include "quotes/core/QuoteIssue.h"

#include "platform/report/Document.h"

#include <QString>
#include <memory>

namespace kv::report {
class Report;
class ReportContext;
} // namespace kv::report

namespace kv::quotes {

// The customer quote letter "Emissão de Orçamentos" of a layout: one A4
// page per queued copy, the letterhead at the top left (layout "T" with the
// company logo above it), the copy name at the top right, the quote, the
// quantities and prices, the conditions and the closing.
//
// Its context: the `LetterPages` and the `Letterhead`, and for layout "T" a
// `LetterLogo`.
class QuoteLetterReport {
public:
    static const QString kTitle; // "Emissão de Orçamentos"
    // The report of a layout: TORCFPR022QUAL, TORCFPR022MICRO, TORCFPR022CONT.
    static QString reportClass(LetterLayout layout);

    static std::shared_ptr<kv::report::Report> build(LetterLayout layout, const kv::report::ReportContext& context);
};

// The local logo picture of layout "T"; empty or missing leaves the logo
// area empty.
struct LetterLogo {
    QString file;
};

} // namespace kv::quotes
