/*
 * Sets up a stock installation for production-closing tests: a scenario session for the engine
 * supplies the application and invoicing connections, and the constructor seeds invoicing with
 * 2024 parameters, user ANA's document counter at 900, two warehouses, three movement codes and
 * two articles. The helpers then hand out ProductionClosing and StockPosting objects bound to ANA
 * and 2024, which share the fixture's kinds and messages. Other helpers add orders of either
 * closing model and read the counter back. Tests build the fixture first, then add orders, then
 * ask for a closing or a posting.
 */
#include "production/StockFixture.h"

#include "shell/ShellDataModules.h"
#include "support/TableRows.h"

namespace kv::production::test {

using kv::test::insertRows;

const QDate StockFixture::Day(2024, 3, 20);

StockFixture::StockFixture(kv::test::Engine engine) : session(scenario.login(engine))
{
    const auto connections = session.dataModules().connections();
    m_application = connections.DbKavorime;
    m_invoicing = connections.DbFacturacao;
    kinds.add(ProductionClosing::kind());
    kv::db::Connection& app = *m_application;
    kv::db::Connection& inv = *m_invoicing;

    // The model-"T" orders come with the order records; until then a table
    // of the columns the closing writes stands for them.
    if (!app.tableExists("ORDFABRICO"))
        app.exec("CREATE TABLE ORDFABRICO (ANO VARCHAR(4) NOT NULL, ORDNRO INTEGER NOT NULL, SUBORC INTEGER NOT NULL, "
                 "DETAIL INTEGER NOT NULL, PRODUZ VARCHAR(1), ACTSTK VARCHAR(1), "
                 "PRIMARY KEY (ANO, ORDNRO, SUBORC, DETAIL))");
    // The closing records consumed quantities in CONSUMIDO, so the column is added where the
    // installation lacks it.
    if (!app.columnExists("ORCCONSUMOS", "CONSUMIDO"))
        app.exec("ALTER TABLE ORCCONSUMOS ADD COLUMN CONSUMIDO DOUBLE PRECISION");

    // Insert or update, so the 2024 row has CALCULOPMC '1' whether or not the installation already
    // had one.
    if (inv.scalar("SELECT COUNT(*) FROM PARGER WHERE ANO = '2024'").toInt() == 0)
        insertRows(inv, "PARGER", {"ANO", "CALCULOPMC"}, {{"2024", "1"}});
    else
        inv.exec("UPDATE PARGER SET CALCULOPMC = '1' WHERE ANO = '2024'");
    // 900 is the value counter() reads back while no document number has been taken.
    insertRows(inv, "UTILIZADORES", {"NRO", "STKMTPDOCNRO"}, {{"ANA", 900}});
    insertRows(inv, "STKARMAZEM", {"CODIGO", "NOME"}, {{1, "Matérias-primas"}, {2, "Produto acabado"}});
    // Code 10 is the issue code SlotBed sets as TRS_SAIDA.
    insertRows(inv, "STKTRS", {"TRSCOD", "REDNOM", "TRSTIP", "DEVOLUCAO", "TRSCALC", "PMCUST", "PULENT", "CONSUMO"},
               {{10, "Consumo", "S", "N", "1", "S", "N", "S"},
                {20, "Entrada", "E", "N", "3", "S", "S", "N"},
                {30, "Devolução", "S", "S", "5", "S", "N", "N"}});
    insertRows(
        inv, "ARTIGOSCLS",
        {"CODIGO", "DESIGNACAO", "TIPOARTIGO", "GRELHA", "EXIQTD", "EXIVAL", "PMCUSTO", "PULENTRA", "CUSTOPADRAO"},
        {{"CART-1", "Cartolina", "6", "N", 100, 250, 2.5, 0, 2}, {"CAIXA-1", "Caixa", "1", "N", 0, 0, 0, 0, 0.5}});
}

StockPosting StockFixture::posting()
{
    return StockPosting(*m_invoicing, "ANA", "2024", StockPosting::costMethodOf(*m_invoicing, "2024"));
}

ProductionClosing StockFixture::closing(ClosingModel model)
{
    return ProductionClosing(kinds, m_application, m_invoicing, {"ANA", "2024", model}, messages);
}

ProductionClosing StockFixture::otherWorkstation(ClosingModel model)
{
    // A second pair of connections to the same databases, kept in m_others for the fixture's
    // lifetime.
    auto app = scenario.connect(m_application->alias());
    auto inv = scenario.connect(m_invoicing->alias());
    m_others.push_back(app);
    m_others.push_back(inv);
    return ProductionClosing(kinds, app, inv, {"ANA", "2024", model}, messages);
}

void StockFixture::addWholeOrder(int number)
{
    insertRows(*m_application, "ORDFABRICO", {"ANO", "ORDNRO", "SUBORC", "DETAIL", "PRODUZ", "ACTSTK"},
               {{"2024", number, 0, 1, "N", "N"}});
}

void StockFixture::addSlotOrder(int number, double quantity, double produced)
{
    insertRows(*m_application, "ORDFABDET",
               {"ANO", "SEMANA", "ORDNRO", "SUBORC", "DETAIL", "QUANTIDADE", "QUANTFINAL", "QTDPROD", "PRODUZ"},
               {{"2024", "12", number, 0, 1, quantity, quantity, produced, "N"}});
    QStringList columns{"CODIGO", "SUBCODIGO", "ENCDETAIL", "DETAIL", "TIPOTABELA", "ARTIGO"};
    QVariantList row{number, 0, 1, 1, 8, "CART-1"};
    // ANO is added only where ORCCONSUMOS has that column.
    if (m_application->columnExists("ORCCONSUMOS", "ANO")) {
        columns << "ANO";
        row << "2024";
    }
    insertRows(*m_application, "ORCCONSUMOS", columns, {row});
}

int StockFixture::counter()
{
    return m_invoicing->scalar("SELECT STKMTPDOCNRO FROM UTILIZADORES WHERE NRO = 'ANA'").toInt();
}

} // namespace kv::production::test
