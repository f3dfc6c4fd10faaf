/*
 * Checks that the demo company's commercial tables pass the rules their forms enforce, once for
 * each database engine. Demo logs into the demo company and keeps the session year and the
 * invoicing connection. It then builds AccountLookups over the accounting database for that year,
 * with the link state read from the invoicing database. Each fault function collects readable
 * fault strings rather than failing at the first bad row, so one run lists them all. The
 * parameterised test pairs every fault function with every engine and expects an empty list.
 */
#include "commercial/core/AccountLookups.h"
#include "platform/db/NamedRows.h"

#include "support/Scenario.h"

#include <QSet>

using kv::commercial::AccountLookups;
using kv::commercial::AccountRange;
using kv::commercial::LinkStatus;
using kv::commercial::LookupSet;
using kv::test::Engine;

namespace {

// The demo company as a user finds it today, with what its commercial
// tables' forms check.
struct Demo {
    explicit Demo(Engine engine)
    {
        kv::shell::Session& session = scenario.login(engine, kv::test::Company::Demo);
        year = session.state().WAno;
        invoicing = scenario.invoicingDatabase();
        // The lookups read the accounting database for the logged-in session's year, taken from
        // its state after login; the link flag comes from the invoicing database for that same
        // year.
        lookups = std::make_unique<AccountLookups>(scenario.accountingDatabase(), year,
                                                   kv::commercial::accountingLinkOn(*invoicing, year));
    }

    kv::db::NamedRows rows(const QString& sql) { return scenario.rows(invoicing, sql); }

    // Takes the first column of each row as text into a set, so duplicates collapse and row order
    // is lost; callers can test only membership or set equality.
    QSet<QString> values(const QString& sql)
    {
        QSet<QString> found;
        const kv::db::NamedRows result(rows(sql));
        for (std::size_t row = 0; row < result.size(); ++row)
            found.insert(result[row].values().front().toString());
        return found;
    }

    // Every non-empty code of `columns` in every row of `table` is one the
    // field of that column accepts; the faults name table, key and column.
    QStringList linkFaults(const QString& table, const QString& key, const QStringList& columns, LookupSet* set,
                           bool postingOnly)
    {
        QStringList faults;
        // A null set produces this single fault, and no rows are read.
        if (!set)
            return {table + ": ligação à contabilidade desligada"};
        const kv::db::NamedRows result(rows(QStringLiteral("SELECT * FROM %1").arg(table)));
        // An empty table counts as a fault, because a loop over no rows would otherwise report
        // nothing.
        if (result.isEmpty())
            faults << table + ": sem linhas";
        for (std::size_t row = 0; row < result.size(); ++row)
            for (const QString& column : columns) {
                const LinkStatus status = set->check(result[row][column].toString(), postingOnly);
                // Only these two statuses are faults; any other status returned by check passes.
                if (status == LinkStatus::NotFound || status == LinkStatus::NotPosting)
                    faults << QStringLiteral("%1 %2 %3").arg(table, result[row][key].toString(), column);
            }
        return faults;
    }

    kv::test::Scenario scenario;
    QString year;
    std::shared_ptr<kv::db::Connection> invoicing;
    std::unique_ptr<AccountLookups> lookups;
};

// Appends the numbers 1 to 5 to stem plus suffix: numbered("FRNCONTA", "I") gives FRNCONTAI1
// through FRNCONTAI5.
QStringList numbered(const QString& stem, const QString& suffix = {})
{
    QStringList names;
    for (int n = 1; n <= 5; ++n)
        names << stem + suffix + QString::number(n);
    return names;
}

QStringList countryFaults(Demo& demo)
{
    // Five customer columns plus five supplier columns for each of the four groups make 25
    // columns, checked against the country root range with postingOnly false.
    QStringList roots = numbered("CLICONTA");
    for (const QString& group : {QString(), QStringLiteral("I"), QStringLiteral("A"), QStringLiteral("O")})
        roots += numbered("FRNCONTA", group);
    QStringList faults =
        demo.linkFaults("PAISES", "PAIS", roots, demo.lookups->accounts(AccountRange::countryRoots()), false);
    const kv::db::NamedRows countries(demo.rows("SELECT * FROM PAISES"));
    for (std::size_t row = 0; row < countries.size(); ++row) {
        const QString country = countries[row]["PAIS"].toString();
        // The market must be exactly N, E or O, compared as text.
        if (!QStringList({"N", "E", "O"}).contains(countries[row]["MERCADO"].toString()))
            faults << country + " mercado";
        if (countries[row]["SIGLA"].toString().isEmpty() || countries[row]["TELCODPAIS"].toString().isEmpty())
            faults << country + " sigla/indicativo";
    }
    return faults;
}

QStringList familyFaults(Demo& demo)
{
    QStringList sales;
    // Three kinds by three markets by three article suffixes give 27 sales columns, such as
    // CONTAVENDASMI_M. The purchase columns below use underscored markets: 9 plus 6 make 15.
    for (const char* kind : {"VENDAS", "DEVOLUCOES", "DESCONTOS"})
        for (const char* market : {"", "MI", "O"})
            for (const char* kindOfArticle : {"", "_M", "_S"})
                sales << QStringLiteral("CONTA%1%2%3").arg(kind, market, kindOfArticle);
    QStringList purchases;
    for (const char* kind : {"COMPRAS", "DEVOLUCOES", "DESCONTOS"})
        for (const char* market : {"", "_MI", "_O"})
            purchases << QStringLiteral("CONTA%1%2").arg(kind, market);
    for (const char* kind : {"CONSUMOS", "REGINV"})
        for (const char* market : {"", "_MI", "_OU"})
            purchases << QStringLiteral("CONTA%1%2").arg(kind, market);
    AccountLookups& lookups = *demo.lookups;
    // Sales accounts, purchase accounts and cost centres are all checked with postingOnly true.
    QStringList faults =
        demo.linkFaults("FAMILIAS", "FAMILIA", sales, lookups.accounts(AccountRange::familySales()), true);
    faults +=
        demo.linkFaults("FAMILIAS", "FAMILIA", {"CCUSTO", "CCUSTOMERC", "CCUSTOSERV"}, lookups.costCentres(), true);
    faults += demo.linkFaults("CONTAB_FAMILIAS", "FAMILIA", purchases,
                              lookups.accounts(AccountRange::familyPurchases()), true);
    faults += demo.linkFaults("CONTAB_FAMILIAS", "FAMILIA", {"CCUSTO", "CCUSTOCONSUMOS"}, lookups.costCentres(), true);
    const QSet<QString> families = demo.values("SELECT FAMILIA FROM FAMILIAS");
    // Every purchase row must belong to a family that exists in FAMILIAS.
    for (const QString& family : demo.values("SELECT FAMILIA FROM CONTAB_FAMILIAS"))
        if (!families.contains(family))
            faults << "compras de " + family;
    // TIPOART is compared as text, so only these exact strings pass.
    const QSet<QString> types{"2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
    for (const QString& type : demo.values("SELECT TIPOART FROM CONTAB_FAMILIAS"))
        if (!types.contains(type))
            faults << "tipo de artigo " + type;
    // Every demo article names a family of the table.
    const kv::db::NamedRows articles(demo.rows("SELECT CODIGO, FAMILIA FROM ARTIGOSCLS"));
    for (std::size_t row = 0; row < articles.size(); ++row)
        if (!families.contains(articles[row]["FAMILIA"].toString()))
            faults << articles[row]["CODIGO"].toString() + " família";
    return faults;
}

QStringList vatFaults(Demo& demo)
{
    AccountLookups& lookups = *demo.lookups;
    // One VAT account set serves both the sales/return columns and the purchase columns below.
    LookupSet* accounts = lookups.accounts(AccountRange::vatAccounts());
    QStringList faults = demo.linkFaults("IVA", "CODIGO", {"CONTAVENDAS", "CONTADEVOLUC"}, accounts, true);
    // The VAT code columns are checked against the VAT codes with postingOnly false.
    faults += demo.linkFaults("IVA", "CODIGO", {"CODIVA", "CODIVA_MC", "CODIVA_OU"}, lookups.vatCodes(), false);
    QStringList purchases;
    for (const char* market : {"MN", "MI", "OU"})
        for (const char* kind : {"EXI", "OBS", "IMB"})
            purchases << QStringLiteral("CONTACOMPRAS%1_%2").arg(market, kind);
    purchases << "CONTACOMPRASMI_LQ";
    faults += demo.linkFaults("IVACOMPRAS", "CODIVA", purchases, accounts, true);
    // A code and its purchase row go together.
    if (demo.values("SELECT CODIGO FROM IVA") != demo.values("SELECT CODIVA FROM IVACOMPRAS"))
        faults << "IVA sem compras";
    return faults;
}

QStringList geographyFaults(Demo& demo)
{
    QStringList faults;
    const QSet<QString> codes = demo.values("SELECT CODPOSTAL FROM CODPOSTAL");
    // Each customer's postal code must exist in the postal code table.
    for (const QString& customer : demo.values("SELECT CODPOSTAL FROM CLIENTES"))
        if (!codes.contains(customer))
            faults << "cliente em " + customer;
    const std::pair<const char*, const char*> lists[] = {
        {"PAIS", "PAISES"}, {"REGIAO", "REGIOES"}, {"PROVINCIA", "PROVINCIAS"}, {"ZONAGEOGRAF", "ZONAGEOGRAF"}};
    // For each pair, every value stored in that CODPOSTAL column must appear in the named list
    // table; ZONAGEOGRAF is both the column and the table.
    for (const auto& [column, table] : lists) {
        const QSet<QString> names = demo.values(QStringLiteral("SELECT %1 FROM %2").arg(column, table));
        for (const QString& name : demo.values(QStringLiteral("SELECT %1 FROM CODPOSTAL").arg(column)))
            if (!names.contains(name))
                faults << QStringLiteral("%1 %2").arg(column, name);
    }
    // Any number of postal codes without a locality yields just one fault.
    if (demo.values("SELECT CODPOSTAL FROM CODPOSTAL WHERE LOCALIDADE IS NULL OR LOCALIDADE = ''").size() > 0)
        faults << "código postal sem localidade";
    return faults;
}

// The letters and values the small tables' fields accept.
QStringList codeTableFaults(Demo& demo)
{
    struct Rule {
        const char* table;
        const char* column;
        QSet<QString> accepted;
    };
    // Lists the accepted values for each column; any other stored value is a fault naming the
    // table, the column and the value.
    const Rule rules[] = {{"CNDPGT", "TIPDOC", {"C", "L", "T", "D", "V", "M"}},
                          {"CNDPGT", "VENCDOC", {"F", "V", "P", "R", "G"}},
                          {"METEXPEDICAO", "TIPO", {"1", "2", "3", "4", "5", "7", "8", "9"}},
                          {"PPAUTAL", "MLIQUIDA", {"S", "N"}}};
    QStringList faults;
    for (const Rule& rule : rules) {
        const QSet<QString> stored = demo.values(QStringLiteral("SELECT %1 FROM %2").arg(rule.column, rule.table));
        // No stored values means the table has no rows, reported in the same form linkFaults uses.
        if (stored.isEmpty())
            faults << QStringLiteral("%1: sem linhas").arg(rule.table);
        for (const QString& value : stored)
            if (!rule.accepted.contains(value))
                faults << QStringLiteral("%1.%2 %3").arg(rule.table, rule.column, value);
    }
    // Each query selects only the codes that break a rule, so every code it returns is a fault.
    const char* const filled[] = {"SELECT CODIGO FROM DESCMERC WHERE DESC01 IS NULL OR CODIGO < 1 OR CODIGO > 999",
                                  "SELECT CODIGO FROM PPAUTAL WHERE DESIGN IS NULL OR DESIGN = ''",
                                  "SELECT CODIGO FROM ARTGCOMP WHERE CODIGO < 1 OR CODIGO > 9999",
                                  "SELECT CODIGO FROM CNDPGT WHERE CODIGO < 1 OR CODIGO > 9999"};
    for (const char* sql : filled)
        for (const QString& code : demo.values(QString::fromLatin1(sql)))
            faults << QStringLiteral("%1: %2").arg(QString::fromLatin1(sql).section(' ', 3, 3), code);
    // These tables need only have at least one row.
    for (const char* table : {"RAMOACTIV", "FORMAS", "DESCMERC", "ARTGCOMP"})
        if (demo.values(QStringLiteral("SELECT * FROM %1").arg(table)).isEmpty())
            faults << QStringLiteral("%1: sem linhas").arg(table);
    // Currencies are counted in the accounting database, filtered by the session year bound as
    // :ANO.
    const int currencies = demo.scenario.accountingDatabase()
                               ->scalar("SELECT COUNT(*) FROM CNTPMOEDA WHERE ANO = :ANO", {{"ANO", demo.year}})
                               .toInt();
    if (currencies == 0)
        faults << "sem moedas do ano";
    return faults;
}

// Pairs a case label with the fault function run on a fresh Demo.
struct DemoCase {
    const char* label;
    QStringList (*faults)(Demo&);
};

class DemoCommercialRows : public ::testing::TestWithParam<std::tuple<DemoCase, Engine>> {};

TEST_P(DemoCommercialRows, PassTheirFormsChecks)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Demo demo(engine);
    // ASSERT stops here if the link is off, since every account check would then report only the
    // disconnected link.
    ASSERT_TRUE(demo.lookups->linkOn());
    // Comparing against an empty list makes a failure print every fault found.
    EXPECT_EQ(c.faults(demo), QStringList());
}

// Five cases are crossed with every engine from kv::test::engines().
INSTANTIATE_TEST_SUITE_P(
    Tables, DemoCommercialRows,
    ::testing::Combine(::testing::Values(DemoCase{"countries", countryFaults}, DemoCase{"families", familyFaults},
                                         DemoCase{"vat", vatFaults}, DemoCase{"geography", geographyFaults},
                                         DemoCase{"code_tables", codeTableFaults}),
                       ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<DemoCase>);

} // namespace
