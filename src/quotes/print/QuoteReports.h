#pragma once

#include <QString>
#include <QStringList>

namespace kv::report {
class ReportRegistry;
}

namespace kv::quotes {

// The printing forms whose classes carry the internal quote pages: the
// worksheet, the consultation and the approval list.
const QStringList& internalQuotePrefixes(); // "TORCFPR021", "TORCFPR031", "TORCFPR032"

// The quotes' reports by class: the internal pages of each printing form,
// the customer letters of the three layouts (TORCFPR022QUAL, TORCFPR022MICRO,
// TORCFPR022CONT), the consultation's list (TORCFPR031A) and the approval's
// customer order (TORCFPR032ENC_ZADOV).
void registerQuoteReports(kv::report::ReportRegistry& reports);

} // namespace kv::quotes
