/*
 * Sets up a company for order-generation tests. The constructor creates an installation, takes
 * both connections, registers OrderGeneration's kind, wraps the two connections in one
 * TwoDatabaseWork, and then seeds the data. seedGeneration deletes the keys it is about to insert
 * before inserting them. generation and otherWorkstation build OrderGeneration objects dated
 * 5/3/2024. The second object has connections, work and messages of its own, so two users can
 * generate against the same rows. buildWorkList and routeTo then prepare and adjust a user's
 * TEMPENCCLIDET rows.
 */
#include "production/GenerationBed.h"

#include "support/TableRows.h"

namespace kv::production::test {

GenerationBed::GenerationBed(kv::test::Engine engine)
{
    m_scenario.createInstallation(engine);
    m_application = m_scenario.applicationDatabase();
    m_invoicing = m_scenario.invoicingDatabase();
    // The kind is added before the work is built from m_kinds.
    m_kinds.add(OrderGeneration::kind());
    m_work = std::make_unique<kv::db::TwoDatabaseWork>(
        m_kinds, kv::db::DatabasesByRole{{kv::db::role::application(), m_application},
                                         {kv::db::role::invoicing(), m_invoicing}});
    seedGeneration(*m_application, *m_invoicing);
}

void seedGeneration(kv::db::Connection& application, kv::db::Connection& invoicing)
{
    using kv::test::insertRows;
    // Deleting first keeps the insert from colliding when the company already holds customer 701.
    invoicing.exec("DELETE FROM CLIENTES WHERE CODIGO = 701");
    insertRows(invoicing, "CLIENTES", {"CODIGO", "NOME", "SIGLA"}, {{701, "Cartonagens Geração, Lda", "CARTGER"}});
    invoicing.exec("DELETE FROM CALENDARIO WHERE DATA BETWEEN :A AND :B",
                   {{"A", QDate(2024, 3, 1).startOfDay()}, {"B", QDate(2024, 5, 31).startOfDay()}});
    // One calendar row per day from 1 March to 31 May 2024 (92 rows). The week is
    // QDate::weekNumber, the ISO week: for example, 5/3/2024 is day 65 of a year that begins on a
    // Monday, giving week 10.
    std::vector<QVariantList> days;
    for (QDate d(2024, 3, 1); d <= QDate(2024, 5, 31); d = d.addDays(1))
        days.push_back({d.startOfDay(), "2024", d.weekNumber()});
    insertRows(invoicing, "CALENDARIO", {"DATA", "ANO", "SEMANA"}, days);

    // The whole table is emptied, leaving the single range from 0 to 1000000.
    application.exec("DELETE FROM TIRAGLIQ");
    insertRows(application, "TIRAGLIQ", {"CODIGO", "QTD1", "QTD2", "PRCACAB1A", "PRCACAB2A", "PRCIMPR1A"},
               {{1, 0, 1000000, 10, 5, 2}});
    application.exec("DELETE FROM PAPEIS WHERE CODIGO = 9001");
    application.exec("DELETE FROM MAQUINAS WHERE CODIGO = 9001");
    insertRows(application, "PAPEIS", {"CODIGO", "ARTIGO", "DESIGNACAO", "GRAMAGEM", "TIPOCALC"},
               {{9001, "CART-GER", "Cartolina da geração", 300, "1"}});
    insertRows(application, "MAQUINAS", {"CODIGO", "DESIGNACAO", "TIPOMAQUINA", "FACTOR1", "ACEPASSMIN1"},
               {{9001, "Impressora da geração", 1, 1000, 0.5}});
    for (int quote : {8001, 8002}) {
        application.exec("DELETE FROM ORCMAS WHERE CODIGO = :Q", {{"Q", quote}});
        application.exec("DELETE FROM ORCDET WHERE CODIGO = :Q", {{"Q", quote}});
    }
    const QStringList quoteColumns = {"CODIGO",      "SUBCODIGO",  "DESIGN1",     "UNIDADE",     "UNDPLANO",
                                      "NROCORES",    "ACABNORMAL", "PLNCOMPRIM1", "PLNLARGURA1", "PLNCOMPRIM2",
                                      "PLNLARGURA2", "SUPERFIMPR", "QTDORC1",     "RELEVO",      "COMPRIM"};
    insertRows(application, "ORCMAS", quoteColumns,
               {{8001, 0, "Caixa da geração", "M", 4, 4, "S", 100.0, 70.0, 0.0, 0.0, 50.0, 10.0, "N", 200.0},
                {8001, 1, "Tabuleiro acessório", "M", 4, 4, "S", 100.0, 70.0, 0.0, 0.0, 50.0, 5.0, "N", 150.0},
                {8002, 0, "Outra caixa", "M", 4, 4, "S", 100.0, 70.0, 0.0, 0.0, 50.0, 10.0, "N", 100.0}});
    // Three sub-quotes, 8001/0, 8001/1 and 8002/0, each with two lines, giving six ORCDET rows;
    // 8002 has no sub-quote 1.
    std::vector<QVariantList> lines;
    for (int quote : {8001, 8002})
        for (int sub : {0, 1}) {
            if (quote == 8002 && sub == 1)
                continue;
            lines.push_back({quote, sub, 1, 8, 9001, "Cartolina", "MP", 0, 1, 1});
            lines.push_back({quote, sub, 2, 1, 9001, "Impressão", "CM", 1, 1, 1});
        }
    insertRows(application, "ORCDET",
               {"CODIGO", "SUBCODIGO", "DETAIL", "TIPOTABELA", "CODTAB", "DESIGN", "TIPOCUSTO", "NROPASSAGENS",
                "CODPRDHOR", "CODACERTO"},
               lines);
    // Clears the 2024 customer-order lines numbered 3000 to 3999, so lines a test adds in that
    // range start from none.
    invoicing.exec("DELETE FROM ENCCLIDET WHERE ANO = '2024' AND ENCNRO >= 3000 AND ENCNRO < 4000");
}

void GenerationBed::addLine(int order, int detail, double quantity, const QDate& delivery, int quote,
                            const QString& article, int customer)
{
    addGenerationLine(*m_invoicing, order, detail, quantity, delivery, quote, article, customer);
}

void addGenerationLine(kv::db::Connection& invoicing, int order, int detail, double quantity, const QDate& delivery,
                       int quote, const QString& article, int customer)
{
    // QTDCAR and QUANTID both take the quantity, ORDFAB is 0, DATEMI is fixed at 4/3/2024, and
    // DATAPROD equals the delivery date.
    kv::test::insertRows(invoicing, "ENCCLIDET",
                         {"ENCNRO", "DETAIL", "ANO", "SEMANA", "DATAENTRG", "CLINRO", "ARTIGO", "DESIGNACAO", "UNVEND",
                          "QTDCAR", "QUANTID", "TOTENT", "ANULA", "ORDFAB", "ORCNRO", "DATEMI", "DATAPROD"},
                         {{order, detail, "2024", "10", delivery.startOfDay(), customer, article,
                           "Caixa da geração com designação de encomenda longa", "MIL", quantity, quantity, "N", "N", 0,
                           quote, QDate(2024, 3, 4).startOfDay(), delivery.startOfDay()}});
}

std::unique_ptr<OrderGeneration> GenerationBed::generation(const QString& user, bool modelT)
{
    // Shares the bed's connections, work and messages; the date 5/3/2024 lies inside the seeded
    // calendar and one day after DATEMI.
    return std::make_unique<OrderGeneration>(*m_application, *m_invoicing, *m_work, messages,
                                             GenerationSettings{user, QDate(2024, 3, 5), modelT});
}

std::unique_ptr<GenerationBed::Workstation> GenerationBed::otherWorkstation(const QString& user)
{
    auto other = std::make_unique<Workstation>();
    // Connections of its own: the scenario keeps one per alias.
    other->application = kv::db::Connection::open(m_application->settings());
    other->invoicing = kv::db::Connection::open(m_invoicing->settings());
    other->work = std::make_unique<kv::db::TwoDatabaseWork>(
        m_kinds, kv::db::DatabasesByRole{{kv::db::role::application(), other->application},
                                         {kv::db::role::invoicing(), other->invoicing}});
    // This workstation always generates without model "T".
    other->generation =
        std::make_unique<OrderGeneration>(*other->application, *other->invoicing, *other->work, other->messages,
                                          GenerationSettings{user, QDate(2024, 3, 5), false});
    return other;
}

int GenerationBed::buildWorkList(OrderGeneration& generation)
{
    // Both ranges cover all of 2024, so every line issued and due that year is eligible.
    GenerationLimits limits;
    limits.issuedFrom = QDate(2024, 1, 1);
    limits.issuedTo = QDate(2024, 12, 31);
    limits.deliveryFrom = QDate(2024, 1, 1);
    limits.deliveryTo = QDate(2024, 12, 31);
    return generation.buildWorkList(generation.openLines(limits));
}

void GenerationBed::routeTo(const QString& user, int order, int detail, int slot)
{
    m_application->exec(
        QStringLiteral("UPDATE TEMPENCCLIDET SET OFNRO1 = :O1, OFNRO2 = :O2, OFNRO3 = 'N', "
                       "OFNRO4 = 'N', OFNRO5 = 'N' WHERE UTIL = :U AND ENCNRO = :E AND DETAIL = :D"),
        {{"O1", slot == 1 ? "S" : "N"}, {"O2", slot == 2 ? "S" : "N"}, {"U", user}, {"E", order}, {"D", detail}});
}

// toInt turns a null or non-numeric result into 0.
int GenerationBed::scalar(kv::db::Connection& db, const QString& sql) { return db.scalar(sql).toInt(); }

} // namespace kv::production::test
