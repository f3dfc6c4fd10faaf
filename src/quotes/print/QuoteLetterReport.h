#pragma once

#include "shell/Letterhead.h"
#include "quotes/core/QuoteIssue.h"

#include "platform/report/Document.h"

#include "platform/report/ReportKey.h"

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
// The local logo picture of layout "T"; empty or missing leaves the logo
// area empty.
struct LetterLogo {
    QString file;
};

// What the letter is built from: the queue's pages, the letterhead and, for
// layout "T", the logo.
struct LetterPrint {
    const LetterPages& pages;
    const kv::shell::Letterhead& letterhead;
    const LetterLogo* logo = nullptr;
};

// Its input: the `LetterPrint`.
class QuoteLetterReport {
public:
    static const QString kTitle; // "Emissão de Orçamentos"
    // The report of a layout: TORCFPR022QUAL, TORCFPR022MICRO, TORCFPR022CONT.
    static QString reportClass(LetterLayout layout);
    static kv::report::ReportKey<LetterPrint> key(LetterLayout layout);

    static std::shared_ptr<kv::report::Report> build(LetterLayout layout, const LetterPrint& print);
};

} // namespace kv::quotes
