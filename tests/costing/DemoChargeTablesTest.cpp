// The demo company's transport costs, fixed costs and raw materials per
// customer article pass what their forms check when a row is made: the
// destinations are in the geography, the flags are "S" or "N", the customers,
// products and raw materials exist with the names the rows copied.
#include "costing/FormFixtures.h"
#include "platform/db/NamedRows.h"

#include "costing/core/ArticleLists.h"
#include "costing/forms/CostingForms.h"

#include <functional>

using namespace kv::costing;
using namespace kv::costing::test;

namespace {

using kv::costing::test::operator<<;

// Collects the first column of each row as text. Duplicates collapse, and an empty result gives an
// empty set.
QSet<QString> values(kv::db::Connection& connection, const QString& sql)
{
    QSet<QString> set;
    const kv::db::NamedRows rows(connection.query(sql));
    for (std::size_t row = 0; row < rows.size(); ++row)
        set.insert(rows[row].values().front().toString());
    return set;
}

// The designations of the articles of a list, by code.
QMap<QString, QString> articles(kv::db::Connection& invoicing, const ArticleListSpec& spec)
{
    QMap<QString, QString> names;
    // Uses the same SQL the article lists build for the invoicing dialect. A repeated code keeps
    // the last designation, since QMap::insert replaces.
    const kv::db::NamedRows rows(invoicing.query(ArticleLists::numericSql(spec, invoicing.dialect())));
    for (std::size_t row = 0; row < rows.size(); ++row)
        names.insert(rows[row]["CODIGO"].toString(), rows[row]["DESIGNACAO"].toString());
    return names;
}

// The faults of the demo rows of one table, one text per fault.
using Faults = std::function<QStringList(CostingSession&)>;

// A table's label and the function that lists the faults of its demo rows.
struct DemoCase {
    const char* label;
    Faults faults;
};

class DemoChargeRows : public ::testing::TestWithParam<std::tuple<DemoCase, Engine>> {};

TEST_P(DemoChargeRows, PassTheirFormsChecks)
{
    const auto& [c, engine] = GetParam();
    SKIP_WITHOUT(engine);
    kv::test::Scenario scenario;
    // true opens the demo company, whose rows are being checked.
    CostingSession session(scenario, engine, true);
    // An empty list passes. Each checker reports an empty table as a fault, so a table with no
    // rows fails.
    EXPECT_EQ(c.faults(session), QStringList());
}

QStringList transportFaults(CostingSession& session)
{
    auto invoicing = session.invoicing();
    const QSet<QString> countries = values(*invoicing, "SELECT PAIS FROM PAISES");
    const QSet<QString> regions = values(*invoicing, "SELECT REGIAO FROM REGIOES");
    const QSet<QString> provinces = values(*invoicing, "SELECT PROVINCIA FROM PROVINCIAS");
    const kv::db::NamedRows rows(session.application()->query("SELECT * FROM CUSTRANSP ORDER BY CODIGO"));
    QStringList faults;
    // Reported as one fault, and the loop below then adds nothing.
    if (rows.isEmpty())
        faults << "sem custos de transporte";
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const QString code = rows[row]["CODIGO"].toString();
        const QString region = rows[row]["REGIAO"].toString();
        const QString province = rows[row]["PROVINCIA"].toString();
        // The country must always exist, but region and province are checked only when filled in.
        if (!countries.contains(rows[row]["PAIS"].toString()))
            faults << code + " país";
        if (!region.isEmpty() && !regions.contains(region))
            faults << code + " região";
        if (!province.isEmpty() && !provinces.contains(province))
            faults << code + " província";
    }
    return faults;
}

// Every field of the form passes its rule on every demo row.
QStringList formRuleFaults(CostingSession& session, const QString& formClass)
{
    QStringList faults;
    // Runs the statement of each table description with this form class and checks every field's
    // rule against the row's value as text. A fault names the row's key and the column.
    for (const kv::tableforms::TableDescription& member : codeTableMembers()) {
        if (member.formClass != formClass)
            continue;
        const kv::db::NamedRows rows(session.application()->query(member.statement));
        if (rows.isEmpty())
            faults << "sem linhas";
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (const kv::tableforms::FieldDescription& field : member.fields)
                if (!field.rule.passes(rows[row][field.column].toString()))
                    faults << rows[row][member.keyColumn].toString() + " " + field.column;
    }
    return faults;
}

QStringList customerArticleFaults(CostingSession& session)
{
    auto invoicing = session.invoicing();
    QMap<QString, QString> customers;
    const kv::db::NamedRows clients(invoicing->query("SELECT CODIGO, NOME FROM CLIENTES"));
    for (std::size_t row = 0; row < clients.size(); ++row)
        customers.insert(clients[row]["CODIGO"].toString(), clients[row]["NOME"].toString());
    ArticleListSpec productSpec;
    // Products are the articles whose type equals 1; materials use the default list.
    productSpec.condition = {ArticleTypeCondition::Op::Equal, 1};
    const QMap<QString, QString> products = articles(*invoicing, productSpec);
    const QMap<QString, QString> materials = articles(*invoicing, ArticleListSpec{});
    const kv::db::NamedRows rows(session.application()->query("SELECT * FROM PLN_FICTEC"));
    QStringList faults;
    if (rows.isEmpty())
        faults << "sem artigos por cliente";
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // A fault key reads customer/product, for example "101/PR-A".
        const QString key = rows[row]["CLIENTE"].toString() + "/" + rows[row]["ARTIGO"].toString();
        const QString customer = rows[row]["CLIENTE"].toString();
        // The customer must exist, and the row's copied name must match it exactly.
        if (!customers.contains(customer) || customers.value(customer) != rows[row]["NOME"].toString())
            faults << key + " cliente";
        const QString product = rows[row]["ARTIGO"].toString();
        if (!products.contains(product) || products.value(product) != rows[row]["DESIGNACAO"].toString())
            faults << key + " artigo";
        const QString material = rows[row]["MATPRIMA"].toString();
        // A raw material that is not in the list or whose designation differs is a fault.
        if (!materials.contains(material) || materials.value(material) != rows[row]["MATDESCRI"].toString())
            faults << key + " matéria prima";
    }
    return faults;
}

INSTANTIATE_TEST_SUITE_P(Costing, DemoChargeRows,
                         ::testing::Combine(::testing::Values(DemoCase{"transport costs", transportFaults},
                                                              DemoCase{"fixed costs",
                                                                       [](CostingSession& s) {
                                                                           // Fixed costs are checked by the field rules of form
                                                                           // TORCF012.
                                                                           return formRuleFaults(s, "TORCF012");
                                                                       }},
                                                              DemoCase{"customer articles", customerArticleFaults}),
                                            ::testing::ValuesIn(engines())),
                         caseName<DemoCase>);

} // namespace
