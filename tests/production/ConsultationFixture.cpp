/*
 * Seeds a plain company session with the rows the production consultation reads, then registers
 * the production forms with the scenario. Invoicing rows go to invoicing(): parameters, calendar,
 * customers, articles and customer-order lines. Production rows go to application(): order slots,
 * planned consumption and the links from customer-order lines to slots. The model-"T" orders are
 * left out of the constructor and are added only when a test calls addModelTOrders(). The
 * destructor closes every form the test opened while the session still exists.
 */
#include "production/ConsultationFixture.h"

#include "support/TableRows.h"

#include "production/forms/ProductionForms.h"

namespace kv::production::test {

using kv::test::insertRows;

namespace {

// Midnight at the start of the given day in local time, so the DATA and delivery columns compare
// as whole days.
QDateTime consDay(int year, int month, int day) { return QDate(year, month, day).startOfDay(); }

} // namespace

ConsultationFixture::ConsultationFixture(kv::test::Scenario& scenario, kv::test::Engine engine)
    : CompanySession(scenario, engine, kv::test::Company::Plain)
{
    kv::db::Connection& app = *application();
    kv::db::Connection& inv = *invoicing();
    insertRows(inv, "PARGER", {"ANO", "PRC_DECIMAIS", "PATHFOTO"}, {{"2024", 2, ""}});
    // Each row is date, year, weekday text, day type and week. 15-03-2024 is the working date and
    // falls in week 11. 22-03-2024 falls in week 12.
    insertRows(inv, "CALENDARIO", {"DATA", "ANO", "DIASEM", "TIPODIA", "SEMANA"},
               {{consDay(2024, 2, 14), "2024", "Qua", "TB", 7},
                {consDay(2024, 3, 15), "2024", "Sex", "TB", 11},
                {consDay(2024, 3, 22), "2024", "Sex", "TB", 12},
                {consDay(2025, 3, 15), "2025", "Sáb", "FS", 11}});
    kv::test::addCustomers(inv, {{10, "Quinta Nova, Lda"}, {20, "Adega do Monte"}});
    kv::test::addArticles(inv, {{"ART-1", "Caixa 30x20", "1"}, {"ART-2", "Estojo", "1"}});
    insertRows(inv, "ENCCLIDET", {"ENCNRO", "DETAIL", "ANO", "SEMANA", "ORDFAB", "ORCNRO"},
               {{11, 1, "2024", "11", 11, 700}, {11, 2, "2024", "11", 11, 700}, {12, 1, "2024", "12", 12, 701}});
    // The same customer-order number a year before (ENCCLIDET is keyed by
    // number and line alone, so the old line is another line number).
    insertRows(inv, "ENCCLIDET", {"ENCNRO", "DETAIL", "ANO", "SEMANA", "ORDFAB", "ORCNRO"},
               {{11, 9, "2023", "40", 11, 650}});

    // One column list shared by every ORDFABDET row below. Each row's values must keep this order.
    const QStringList orderColumns{"ANO",     "SEMANA",   "ORDNRO",     "SUBORC", "DETAIL",     "ENCNRO",
                                   "ORCNRO",  "CLINRO",   "CLISIGLA",   "ARTIGO", "QUANTIDADE", "UNVEND",
                                   "DATAENT", "DATAPROD", "SEMANAPROD", "PRODUZ", "IMPR"};
    // The 2023 row reuses order number 11 and customer order 11, so only ANO tells it apart from
    // the 2024 slot. Order 13 is the only row with PRODUZ "S".
    insertRows(app, "ORDFABDET", orderColumns,
               {{"2024", "11", 11, 0, 1, 11, 700, 10, "QUINTA", "ART-1", 1000, "UN", consDay(2024, 3, 20),
                 consDay(2024, 3, 18), "12", "N", "N"},
                {"2024", "11", 11, 1, 1, 11, 700, 10, "QUINTA", "ART-1", 500, "UN", consDay(2024, 3, 20),
                 consDay(2024, 3, 18), "12", "N", "N"},
                {"2024", "11", 11, 0, 2, 11, 700, 10, "QUINTA", "ART-1", 300, "UN", consDay(2024, 3, 27),
                 consDay(2024, 3, 25), "13", "N", "N"},
                {"2024", "12", 12, 0, 1, 12, 701, 20, "ADEGA", "ART-2", 200, "UN", consDay(2024, 3, 22),
                 consDay(2024, 3, 19), "12", "N", "S"},
                {"2023", "40", 11, 0, 1, 11, 650, 10, "QUINTA", "ART-1", 700, "UN", consDay(2024, 3, 21),
                 consDay(2024, 3, 20), "12", "N", "N"},
                {"2024", "12", 13, 0, 1, 13, 702, 20, "ADEGA", "ART-2", 900, "UN", consDay(2024, 3, 22),
                 consDay(2024, 3, 19), "12", "S", "S"}});
    // The rows follow each order's number, sub-quote and slot. For example, order 11 of 2024 has
    // 100 for sub-quote 0 slot 1 and 50 for sub-quote 1 slot 1. A null ARTIGO marks the ink and
    // machine-time rows.
    insertRows(
        app, "ORCCONSUMOS",
        {"ANO", "CODIGO", "SUBCODIGO", "ENCDETAIL", "DETAIL", "TIPOCUSTO", "ARTIGO", "DESIGN", "UNIDADE", "CONSUMO"},
        {{"2024", 11, 0, 1, 1, "MP", "PAP-1", "Cartolina", "KGS", 100},
         {"2024", 11, 0, 1, 2, "MP", QVariant(), "Tinta", "KGS", 5},
         {"2024", 11, 0, 1, 3, "CM", QVariant(), "Impressora", "", 1.30},
         {"2024", 11, 1, 1, 1, "MP", "PAP-1", "Cartolina", "KGS", 50},
         {"2024", 11, 0, 2, 1, "MP", "PAP-2", "Canelado", "KGS", 30},
         {"2024", 12, 0, 1, 1, "MP", "PAP-1", "Cartolina", "KGS", 20},
         {"2024", 12, 0, 1, 2, "CM", QVariant(), "Impressora", "", 0.45},
         {"2023", 11, 0, 1, 1, "MP", "PAP-1", "Cartolina", "KGS", 70},
         {"2023", 11, 0, 1, 2, "CM", QVariant(), "Impressora", "", 2.15}});
    insertRows(app, "ORDFABENC", {"ANO", "ENCNRO", "ENCDETAIL", "SEMANA", "ORDNRO", "DETAIL"},
               {{"2024", 11, 1, "11", 11, 1}, {"2024", 11, 2, "11", 11, 2}, {"2023", 11, 9, "40", 11, 1}});
    registerProductionForms(session(), scenario.forms());
}

ConsultationFixture::~ConsultationFixture() { closeForms(); }

// These rows are kept out of the constructor so that only tests that call this method see
// model-"T" orders. The 2023 row uses DETAIL 9, the same line number as its customer-order line.
void ConsultationFixture::addModelTOrders()
{
    kv::db::Connection& app = *application();
    insertRows(app, "ORDFABRICO",
               {"ANO", "ORDNRO", "SUBORC", "DETAIL", "ORCNRO", "CLINRO", "CLISIGLA", "ARTIGO", "QUANTIDADE", "DATAENT",
                "PRODUZ", "IMPR"},
               {{"2024", 11, 0, 1, 700, 10, "QUINTA", "ART-1", 1000, consDay(2024, 3, 20), "N", "N"},
                {"2024", 11, 0, 2, 700, 10, "QUINTA", "ART-1", 300, consDay(2024, 3, 27), "N", "N"},
                {"2023", 11, 0, 9, 650, 10, "QUINTA", "ART-1", 700, consDay(2024, 3, 21), "N", "N"}});
    insertRows(app, "ORDFABRICODET", {"ANO", "ORDNRO", "SUBORC", "DETAIL", "LINHA"},
               {{"2024", 11, 0, 1, 1}, {"2023", 11, 0, 9, 1}});
}

} // namespace kv::production::test
