#pragma once

#include "platform/report/ReportKey.h"

#include <QString>
#include <memory>
#include <vector>

namespace kv::report {
class Report;
class ReportContext;
} // namespace kv::report

namespace kv::production {

// A column of a statistics page's list: title, field, width in millimetres;
// a column of numbers prints them right-aligned with thousands grouped and
// `decimals`, as the page's grid shows them.
struct StatisticsColumn {
    QString title;
    QString field;
    double width = 20;
    bool numbers = false;
    int decimals = 0;
};

// What a statistics page's list prints besides its rows.
struct StatisticsListInputs {
    QString title; // the page's: "Produção", "Tempos", "Consumos"
    std::vector<StatisticsColumn> columns; // the grid's
};

// A statistics page of the production-order consultation printed as a list
// (TORCFPR105): its title, the grid's columns and the company in the
// footer. Its input: the `StatisticsListInputs`; its context: the page's
// rows.
class StatisticsListReport {
public:
    static const kv::report::ReportKey<StatisticsListInputs> kKey; // "TORCFPR105"
    static const QString kTitle;
    static std::shared_ptr<kv::report::Report> build(const StatisticsListInputs& inputs,
                                                     const kv::report::ReportContext& context);
};

} // namespace kv::production
