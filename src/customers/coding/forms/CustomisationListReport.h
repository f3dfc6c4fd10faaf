#pragma once

#include "platform/report/ReportKey.h"

#include <QPageLayout>
#include <QString>
#include <memory>

namespace kv::report {
class Report;
class ReportContext;
class ReportRegistry;
} // namespace kv::report

namespace kv::customers {

// The list of a customisation table: "TABELA DE <name> (ARTIGOS)" over the
// page and the title band, one line per value (country, number,
// designation, reduced code and designation) and the page footer.
// TORCFPR032CUSTARTG lists the country its form shows; TORCFPR032CUSTCOD
// every country, with the company logo beside the title in the
// "Qualidade" presentation. Its
// input: the `Options`; its context: the values' rows and the
// `kv::report::ListFooter`.
class CustomisationListReport {
public:
    struct Options {
        QString reportClass;
        QString title; // "TABELA DE ... (ARTIGOS)"
        bool quality = false; // the logo beside the title
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        QString logo; // the company logo's picture, shown in "Qualidade" when it exists
    };
    static Options articleFormList(const QString& title);
    static Options codingFormList(const QString& title, bool quality, QPageLayout::Orientation orientation);

    // The class the options name.
    static kv::report::ReportKey<Options> key(const Options& options);
    static std::shared_ptr<kv::report::Report> build(const Options& options, const kv::report::ReportContext& context);
    // Both lists by their classes.
    static void registerReports(kv::report::ReportRegistry& reports);
};

} // namespace kv::customers
