/*
 * Sets up the approval tests' company on a scenario login. It takes the session's application and
 * invoicing connections, registers the approval kind of two-database work and seeds both databases
 * with the rows one approval of quote 700 reads. It then loads the cost tables from the seeded
 * application database. The other members build QuoteApproval objects and TwoDatabaseWork units
 * over those same two connections, so approve() prepares a request against the loaded tables and
 * saves it through work built from m_kinds. Errors collected by the messages sink during a refused
 * prepare become the text of a Refused result.
 */
#include "quotes/approval/ApprovalFixture.h"

#include "quotes/approval/ApprovalRequest.h"
#include "support/TableRows.h"

#include "shell/ShellDataModules.h"

namespace kv::quotes::approval::test {

using kv::test::insertRows;

// Matches the calendar row seeded below for 15 March 2024, a working day ("TB") of week 11.
const QDate ApprovalFixture::OrderDate(2024, 3, 15);

// session binds to what scenario.login returns, so scenario must be built first; it is declared
// before session in the class, and reordering those two members would log in on an unbuilt
// scenario.
ApprovalFixture::ApprovalFixture(kv::test::Engine engine) : session(scenario.login(engine))
{
    const auto connections = session.dataModules().connections();
    m_application = connections.DbKavorime;
    m_invoicing = connections.DbFacturacao;
    // work() builds its TwoDatabaseWork from m_kinds, so the approval's two-database operation can
    // run only because its kind is added here.
    m_kinds.add(approvalKind());
    kv::db::Connection& app = *m_application;
    kv::db::Connection& inv = *m_invoicing;

    // ORCPARGER row 1 must already exist in the plain company: an UPDATE that matches no row
    // changes nothing and reports no error.
    app.exec("UPDATE ORCPARGER SET TIPINCID1 = 'P', TIPINCID2 = 'C' WHERE CODIGO = 1");
    // A single band from 0 to 1e9, so every quantity the tests approve falls inside it.
    insertRows(app, "TIRAGLIQ", {"CODIGO", "QTD1", "QTD2", "PRCACAB1A", "PRCACAB2A"}, {{1, 0, 1e9, 2, 3}});
    insertRows(app, "PAPEIS", {"CODIGO", "DESIGNACAO", "GRAMAGEM", "PRECO", "TIPOCALC"},
               {{1, "Cartolina", 300, 0.8, "1"}});
    // Two rows for quote 700: sub-quote 0 holds the sheet layout, and SUBCODIGO 99 is the summary
    // row the form reads and the tests alter, seeded unapproved ("N", approved quantity and price
    // 0); both carry customer 10 and article "ART-1", which exist in the invoicing database below.
    insertRows(app, "ORCMAS",
               {"CODIGO", "SUBCODIGO", "UNIDADE", "UNDPLANO", "NROCORES", "ACABNORMAL", "PLNCOMPRIM1", "PLNLARGURA1",
                "PLNCOMPRIM2", "QTDORC1", "CLINRO", "NOSREF"},
               {{Quote, 0, "M", 4, 0, "S", 100, 70, 0, 12, 10, "ART-1"}});
    insertRows(app, "ORCMAS",
               {"CODIGO", "SUBCODIGO", "UNIDADE", "QTDORC1", "CLINRO", "NOME", "NOSREF", "DESIGN1", "VNDNRO", "PRCCOM1",
                "PRCCOM2", "APROVADO", "QTDADJUD", "PRECOADJUD"},
               {{Quote, 99, "M", 12, 10, "Quinta Nova, Lda", "ART-1", "Caixa 30x20", 7, 5, 2, "N", 0, 0}});
    // The one board line of sub-quote 0; its CODTAB and PRECO equal paper 1's code and price
    // above.
    insertRows(app, "ORCDET", {"CODIGO", "SUBCODIGO", "DETAIL", "TIPOTABELA", "CODTAB", "PRECO"},
               {{Quote, 0, 1, 8, 1, 0.8}});

    // Year "2024" with 2 price decimals, the same pair settings() hands every QuoteApproval.
    insertRows(inv, "PARGER", {"ANO", "PRC_DECIMAIS"}, {{"2024", 2}});
    // Series 1 stands at 10, so the first order number proposed is 11; series 2 to 5 stand at 0.
    insertRows(inv, "ENCPARGER", {"ANO", "ENCNRO1", "ENCNRO2", "ENCNRO3", "ENCNRO4", "ENCNRO5"},
               {{"2024", 10, 0, 0, 0, 0}});
    // The second code lets the form test change the delivery postal code and see "MAIA" looked up.
    insertRows(inv, "CODPOSTAL", {"CODPOSTAL", "LOCALIDADE", "PAIS"},
               {{"4000-123", "PORTO", "PORTUGAL"}, {"4470-000", "MAIA", "PORTUGAL"}});
    insertRows(inv, "CLIENTES",
               {"CODIGO", "NOME", "MORADA1", "MORADA2", "CODPOSTAL", "CNDPGT", "SIGLANIF", "NIF", "AGENTE",
                "METEXPEDICAO", "CODDES", "DESFIX", "ISEIVA", "MOEDA", "FORMA"},
               {{10, "Quinta Nova, Lda", "Rua Direita 1", "Apartado 5", "4000-123", 1, "PT", "500100200", 3,
                 "Transportadora", 2, 1.5, "N", "EUR", "CHQ"}});
    insertRows(inv, "ARTIGOSCLS", {"CODIGO", "DESIGNACAO", "UNVENDA", "COMPRIM", "LARGURA", "ALTURA", "VOSREF"},
               {{"ART-1", "Caixa 30x20", "MIL", 30, 20, 10, "REF-C"}});
    // Only these 2024 days exist: 16 March is "FS" and is refused as not a working day, 22 March
    // serves as a later delivery, and any date in another year finds no calendar.
    insertRows(inv, "CALENDARIO", {"DATA", "ANO", "DIASEM", "TIPODIA", "SEMANA"},
               {{QDate(2024, 2, 14).startOfDay(), "2024", "Qua", "TB", 7},
                {QDate(2024, 3, 15).startOfDay(), "2024", "Sex", "TB", 11},
                {QDate(2024, 3, 16).startOfDay(), "2024", "Sáb", "FS", 11},
                {QDate(2024, 3, 22).startOfDay(), "2024", "Sex", "TB", 12}});
    // Loaded last, so the tables see the band and paper rows inserted above.
    tables = calculation::CostTables::load(app);
}

OrderRequest ApprovalFixture::request() const { return fixtureRequest(); }

ApprovalSettings ApprovalFixture::settings() const
{
    // User and working date come from the logged-in session state; year and decimals match the
    // PARGER row.
    return {session.state().WUtil, session.state().WData, QStringLiteral("2024"), 2};
}

QuoteApproval ApprovalFixture::approval(kv::db::Connection& app, kv::db::Connection& inv)
{
    // Whatever connections are passed, the fixture's messages sink is used, so a refused prepare
    // leaves its errors in messages.errors.
    return QuoteApproval(app, inv, messages, settings());
}

kv::db::TwoDatabaseWork ApprovalFixture::work()
{
    // Each role is paired with the fixture's own connection, and the only kind in m_kinds is the
    // approval's.
    return kv::db::TwoDatabaseWork(
        m_kinds, {{kv::db::role::application(), m_application}, {kv::db::role::invoicing(), m_invoicing}});
}

ApprovalSave ApprovalFixture::approve(const OrderRequest& r)
{
    QuoteApproval a = approval(*m_application, *m_invoicing);
    const auto prepared = a.prepare(r, tables);
    if (!prepared)
        return {ApprovalSave::Status::Refused, messages.errors.join(QLatin1Char('\n')), 0};
    kv::db::TwoDatabaseWork w = work();
    return a.save(w, *prepared);
}

kv::db::QueryResult ApprovalFixture::rows(kv::db::Connection& db, const QString& sql, const kv::db::Params& params)
{
    return db.query(sql, params);
}

} // namespace kv::quotes::approval::test
