/*
 * Builds the two stock-map reports from query rows. The consumption forecast prints one line per
 * article under a heading with the delivery-date range. The stock per customer groups its rows on
 * CLIENTE, with the customer's number and name heading each group and the column titles under
 * them. Both copy the query rows into an in-memory source handed to a ReportWithRows holder. They
 * share the portrait page setup, the title block and the column layout helper, and they end with
 * the list footer. registerReports makes both reachable through the registry under their keys and
 * titles.
 */
#include "production/forms/StockMapReports.h"

#include "platform/report/MemoryRowSource.h"
#include "platform/report/ListLook.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRegistry.h"
#include "platform/text/DateText.h"

namespace kv::production {

const kv::report::ReportKey<ForecastPrint> StockMapReports::kForecastKey(QStringLiteral("TORCFPR104"));
const kv::report::ReportKey<CustomerStockPrint> StockMapReports::kCustomerStockKey(QStringLiteral("TORCFPR110"));
const QString StockMapReports::kForecastTitle = QStringLiteral("Mapa de Previsão de Consumos");
const QString StockMapReports::kCustomerStockTitle = QStringLiteral("Mapa de Existências por Cliente");

using kv::report::FieldFormat;

namespace {

// One column of a map: its printed title, the row field it shows, its width in millimetres, and
// whether it is a quantity printed right-aligned in the quantity format.
struct MapColumn {
    const char* title;
    const char* field;
    double width; // mm
    bool quantity;
};

// Appends each row of the query result to a new in-memory source built with the result's columns.
// Ownership goes to the caller, and the maps pass it to their holder's keep.
std::unique_ptr<kv::report::MemoryRowSource> mapRows(const kv::db::QueryResult& rows)
{
    auto source = std::make_unique<kv::report::MemoryRowSource>(rows.columns);
    for (const auto& row : rows.rows)
        source->append(row);
    return source;
}

// A portrait list page that prints no page when the detail has no rows. It returns the same
// report.
kv::report::Report& mapPage(kv::report::Report& report)
{
    kv::report::ListLook::setPage(report, QPageLayout::Portrait);
    report.setPrintIfEmpty(false);
    return report;
}

// The maps' title block; returns where what more their heading
// says begins.
double mapTitle(kv::report::Report& report, const QString& title)
{
    // Adds 1 mm to the position addTitle returns, leaving a gap before the heading lines that
    // follow.
    return kv::report::ListLook::addTitle(report, title) + 1;
}

// Column titles into `titles` and the row's fields into `line`.
void mapColumns(kv::report::Band& titles, kv::report::Band& line, const std::vector<MapColumn>& columns)
{
    // Quantities group thousands and keep four decimals, and a negative value is shown in
    // brackets. For example, 1234.5 prints as 1,234.5000 and -1234.5 as (1,234.5000).
    const FieldFormat quantity = FieldFormat::pattern(QStringLiteral("#,##0.0000;(#,##0.0000)"));
    double x = 0;
    for (const MapColumn& c : columns) {
        const Qt::Alignment align = (c.quantity ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        // Title and field share the column's x and are 1 mm narrower than the column, which leaves
        // a 1 mm gap between columns. The field sits from 0.2 to 3.8 mm so it fits the 4 mm detail
        // line. With widths 28 then 66, the second column starts at x = 28.
        titles.addText(QString::fromUtf8(c.title), QRectF(x, 0.5, c.width - 1, 4))
            .setPointSize(7)
            .setBold(true)
            .setAlignment(align);
        line.addField(QString::fromLatin1(c.field), QRectF(x, 0.2, c.width - 1, 3.6),
                      c.quantity ? quantity : FieldFormat{})
            .setPointSize(7)
            .setAlignment(align);
        x += c.width;
    }
}

} // namespace

std::shared_ptr<kv::report::Report> StockMapReports::forecast(const ForecastPrint& print,
                                                              const kv::report::ReportContext& context)
{
    const ForecastReportInputs& inputs = print.inputs;
    // keep takes the row source as a unique_ptr, so the holder owns it alongside the report it is
    // used by.
    auto held = std::make_shared<kv::report::ReportWithRows>(QStringLiteral("MapaConsumos"));
    kv::report::Report& report = held->report();
    mapPage(report);
    const double width = report.page().contentWidth();
    const double top = mapTitle(report, QStringLiteral("MAPA DE PREVISÃO DE CONSUMOS"));
    kv::report::Band& header = report.pageHeader();
    // The page header holds the title block plus a 6 mm band for the delivery-date line placed at
    // top.
    header.setHeight(top + 6);
    header
        .addText(QStringLiteral("Datas de Entrega de : ") + kv::text::date(inputs.first) + QStringLiteral(" a ")
                     + kv::text::date(inputs.last),
                 QRectF(0, top, width, 5), QStringLiteral("Label_Datas"))
        .setPointSize(9);
    kv::report::Band& titles = report.columnHeader();
    titles.setHeight(5).setColor(QColor(0xEF, 0xEF, 0xEF));
    kv::report::DataBand& detail = report.detail();
    detail.setHeight(4);
    // The widths add up to 188 mm: 28 + 66 + 10 + 3 × 28.
    mapColumns(titles, detail,
               {{"Codigo Artigo", "ARTIGO", 28, false},
                {"Designação", "DESIGNACAO", 66, false},
                {"Und", "UNIDADE", 10, false},
                {"Consumo", "CONSUMO", 28, true},
                {"Existência", "EXIQTD", 28, true},
                {"Encomendado", "QTDENC", 28, true}});
    kv::report::ListLook::addFooter(report, context);
    // The detail reads the source through the reference that keep returns, so the source's owner
    // is the holder and not this function.
    detail.setSource(&held->keep(mapRows(print.rows)));
    return kv::report::ReportWithRows::share(held);
}

std::shared_ptr<kv::report::Report> StockMapReports::customerStock(const CustomerStockPrint& print,
                                                                   const kv::report::ReportContext& context)
{
    const StockMapReportInputs& inputs = print.inputs;
    auto held = std::make_shared<kv::report::ReportWithRows>(QStringLiteral("ExistCliRep"));
    kv::report::Report& report = held->report();
    mapPage(report);
    const double width = report.page().contentWidth();
    const double top = mapTitle(report, QStringLiteral("Mapa de Existências por Cliente"));
    kv::report::Band& header = report.pageHeader();
    // There are three lines of limits at top + 0, 4 and 8, each 4 mm high. The 14 mm height covers
    // them up to top + 12 and leaves 2 mm below.
    header.setHeight(top + 14);
    // Each limit prints caption and value as one text in half the content width less 2 mm. The
    // left half starts at 0 and the right half at width / 2.
    const auto limit = [&](double x, double y, const QString& caption, const QString& value) {
        header.addText(caption + value, QRectF(x, top + y, width / 2 - 2, 4)).setPointSize(8);
    };
    limit(0, 0, QStringLiteral("Do Artigo : "), inputs.firstArticle);
    limit(width / 2, 0, QStringLiteral("ao Artigo : "), inputs.lastArticle);
    limit(0, 4, QStringLiteral("Do Cliente : "), inputs.firstCustomer);
    limit(width / 2, 4, QStringLiteral("ao Cliente : "), inputs.lastCustomer);
    limit(0, 8, QStringLiteral("Designação : "), inputs.designation);
    limit(width / 2, 8, QStringLiteral("Nome de Cliente : "), inputs.customerName);

    kv::report::DataBand& detail = report.detail();
    detail.setHeight(4);
    // Rows are grouped on CLIENTE. Each group header prints "Cliente Nº : ", the CLIENTE field and
    // NOME in bold, with the name running to the page's content width.
    kv::report::Group& customer = detail.addGroup(QStringLiteral("CLIENTE"), QStringLiteral("GrupoCliente"));
    kv::report::Band& groupHeader = customer.header();
    groupHeader.setHeight(6);
    groupHeader.addText(QStringLiteral("Cliente Nº : "), QRectF(0, 1, 20, 4)).setPointSize(8).setBold(true);
    groupHeader.addField(QStringLiteral("CLIENTE"), QRectF(20, 1, 20, 4)).setPointSize(8).setBold(true);
    groupHeader.addField(QStringLiteral("NOME"), QRectF(42, 1, width - 42, 4)).setPointSize(8).setBold(true);
    // The column titles go in the group header's child band rather than the page's column header,
    // so they print under each customer's heading. The widths add up to 190 mm: 26 + 56 + 4 × 27.
    kv::report::Band& titles = groupHeader.child();
    titles.setHeight(5).setColor(QColor(0xEF, 0xEF, 0xEF));
    mapColumns(titles, detail,
               {{"Código", "ARTIGO", 26, false},
                {"Designação ", "DESIGNACAO", 56, false},
                {"Exist.Prod.Acabado", "EXIQTD_PRD", 27, true},
                {"Exist. Plano Impresso", "EXIQTD_MTP", 27, true},
                {"Encomendado", "QTDENC", 27, true},
                {"Diferença", "QTD_DIF", 27, true}});
    kv::report::ListLook::addFooter(report, context);
    detail.setSource(&held->keep(mapRows(print.rows)));
    return kv::report::ReportWithRows::share(held);
}

void StockMapReports::registerReports(kv::report::ReportRegistry& reports)
{
    // Each key is paired with its title and with the function that turns the print data and
    // context into a report.
    reports.add(kForecastKey, kForecastTitle, forecast);
    reports.add(kCustomerStockKey, kCustomerStockTitle, customerStock);
}

} // namespace kv::production
