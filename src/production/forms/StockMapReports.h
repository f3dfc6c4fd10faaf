#pragma once

#include "platform/db/Connection.h"
#include "platform/report/ReportKey.h"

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
};

// The A4 portrait reports of the two stock maps: "MAPA DE PREVISÃO DE
// CONSUMOS" (TORCFPR104, one line per article) and "Mapa de Existências por
// Cliente" (TORCFPR110, a group per customer). Nothing to print gives no page.
// Their input: the map's rows and what the map prints besides; their context:
// the list footer.
struct ForecastPrint {
    const kv::db::QueryResult& rows;
    const ForecastReportInputs& inputs;
};
struct CustomerStockPrint {
    const kv::db::QueryResult& rows;
    const StockMapReportInputs& inputs;
};

class StockMapReports {
public:
    static const kv::report::ReportKey<ForecastPrint> kForecastKey; // "TORCFPR104"
    static const kv::report::ReportKey<CustomerStockPrint> kCustomerStockKey; // "TORCFPR110"
    static const QString kForecastTitle;
    static const QString kCustomerStockTitle;

    static std::shared_ptr<kv::report::Report> forecast(const ForecastPrint& print, const kv::report::ReportContext&);
    static std::shared_ptr<kv::report::Report> customerStock(const CustomerStockPrint& print,
                                                             const kv::report::ReportContext&);

    static void registerReports(kv::report::ReportRegistry& reports);
};

} // namespace kv::production
