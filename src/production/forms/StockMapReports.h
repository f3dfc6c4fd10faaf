#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <memory>

namespace kv::report {
class Report;
class ReportContext;
class ReportRegistry;
} // namespace kv::report

namespace kv::production {

// What the consumption forecast prints besides its rows.
struct ForecastReportInputs {
    QDate first;
    QDate last;
    QString companyName;
};

// What the stock map per customer prints besides its rows: the limits as
// the form's fields hold them.
struct StockMapReportInputs {
    QString firstArticle;
    QString lastArticle;
    QString firstCustomer;
    QString lastCustomer;
    QString designation;
    QString customerName;
    QString companyName;
    QString footerText; // WRodape
};

// The A4 portrait reports of the two stock maps: "MAPA DE PREVISÃO DE
// CONSUMOS" (TORCFPR104, one line per article) and "Mapa de Existências por
// Cliente" (TORCFPR110, a group per customer). Nothing to print gives no page.
// Their context: the map's rows (`kv::db::QueryResult`) and the
// `ForecastReportInputs` or `StockMapReportInputs`.
class StockMapReports {
public:
    static const QString kForecastClass; // "TORCFPR104"
    static const QString kCustomerStockClass; // "TORCFPR110"
    static const QString kForecastTitle;
    static const QString kCustomerStockTitle;

    static std::shared_ptr<kv::report::Report> forecast(const kv::report::ReportContext& context);
    static std::shared_ptr<kv::report::Report> customerStock(const kv::report::ReportContext& context);

    static void registerReports(kv::report::ReportRegistry& reports);
};

} // namespace kv::production
