/*
 * Opens a plain or demo company for the costing form tests and seeds it. The constructor picks the
 * company and registers the costing forms on the session's form context, and the destructor closes
 * any open forms. The helpers grant rights, delete the general parameter row, and insert articles
 * and inks.
 */
#include "costing/CostingSession.h"

#include "costing/forms/CostingForms.h"

#include "support/TableRows.h"

namespace kv::costing::test {

bool CostingSession::available(Engine engine) { return kv::test::engineAvailable(engine); }

CostingSession::CostingSession(kv::test::Scenario& scenario, Engine engine, bool demo)
    : CompanySession(scenario, engine, demo ? kv::test::Company::Demo : kv::test::Company::Plain)
{
    // This runs after the CompanySession base has opened the company, so the form context it
    // registers on already exists.
    registerCostingForms(context(), scenario.forms());
}

CostingSession::~CostingSession() { closeForms(); }

void CostingSession::grant(const QString& program, const QString& inserir, const QString& eliminar,
                           const QString& imprimir)
{
    // Only the program and the insert, delete and print flags vary. The first two names and the
    // fourth argument, "S", are the same for every grant.
    grantRights(QStringLiteral("KAVORIMETAS"), QStringLiteral("Tabelas Orcamentos"), program, QStringLiteral("S"),
                inserir, eliminar, imprimir);
}

void CostingSession::removeParameterRow()
{
    // There is no WHERE clause, so every ORCPARGER row is deleted.
    application()->exec(QStringLiteral("DELETE FROM ORCPARGER"));
    // As a login finding no row leaves it: the parameters' dataset closed.
    dataset(QStringLiteral("ZURIVAVEZA.ORCPARGER")).close();
}

void CostingSession::addArticle(const QString& code, const QString& designation, const QString& type,
                                double averageCost, double standardCost)
{
    // Articles go to the invoicing database as a one-element list, while inks go to the
    // application database.
    kv::test::addArticles(*invoicing(), {{code, designation, type, averageCost, standardCost}});
}

void CostingSession::addInk(int code, const QString& article, const QString& designation, double grams, double price)
{
    application()->exec(QStringLiteral("INSERT INTO TINTAS (CODIGO, ARTIGO, DESIGNACAO, GRAMAGEM, PRECO) "
                                       "VALUES (:C, :A, :D, :G, :P)"),
                        {{QStringLiteral("C"), code},
                         {QStringLiteral("A"), article},
                         {QStringLiteral("D"), designation},
                         {QStringLiteral("G"), grams},
                         {QStringLiteral("P"), price}});
}

} // namespace kv::costing::test
