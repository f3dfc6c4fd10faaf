// The customer file's reads and writes on both engines: new numbers and
// their claims between workstations, the taxpayer check, the country a
// customer's postal code gives, the save's checks in their order and the
// save's one transaction.
#include "customers/core/CustomerFile.h"
#include "customers/core/CustomerSaveStep.h"
#include "customers/parts/PostalCodes.h"
#include "platform/db/NamedRows.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordClaims.h"
#include "platform/db/TwoDatabaseWork.h"
#include "shell/ShellDataModules.h"
#include "support/RefusedWrites.h"
#include "support/Scenario.h"
#include "support/ServerAway.h"
#include "support/TableRows.h"

using kv::customers::CustomerFile;
using kv::test::Engine;
using Check = CustomerFile::NumberCheck;

namespace {

// Each test gets a fresh installation on its engine. The highest stored customer is 40, so
// proposals start at 41. Postal code 9999-999 names a country, ATLANTIDA, that PAISES lacks.
// Customer 40's NIF is ".".
struct Company {
    explicit Company(Engine engine)
    {
        scenario.createInstallation(engine);
        db = scenario.invoicingDatabase();
        kv::test::insertRows(*db, "PAISES", {"PAIS", "SIGLA", "MERCADO", "TELCODPAIS"},
                             {{"PORTUGAL", "PT", "N", "351"}, {"ESPANHA", "ES", "C", "34"}});
        kv::test::insertRows(*db, "CODPOSTAL", {"CODPOSTAL", "LOCALIDADE", "PAIS", "REGIAO", "TELCODZONA"},
                             {{"4000-123", "PORTO", "PORTUGAL", "NORTE", "22"},
                              {"36202", "VIGO", "ESPANHA", "GALIZA", "986"},
                              {"9999-999", "NENHURES", "ATLANTIDA", "", ""}});
        kv::test::insertRows(*db, "VENDEDORES", {"CODIGO", "NOME"}, {{7, "Rui"}});
        kv::test::insertRows(
            *db, "CLIENTES", {"CODIGO", "NOME", "NIF", "CODPOSTAL", "VENDEDOR", "SIGLA"},
            {{10, "Alfa", "500100200", "4000-123", 7, "ALFA"}, {40, "Beta", ".", "4000-123", 7, "BETA"}});
    }

    // Every file shares the company's connection. Claims in RESERVAS are held under the
    // workstation name, so two files named differently act as two workstations.
    CustomerFile file(const char* workstation) { return CustomerFile(db, QString::fromLatin1(workstation), "ANA"); }

    kv::test::Scenario scenario;
    std::shared_ptr<kv::db::Connection> db;
};

class Numbers : public ::testing::TestWithParam<Engine> {};

// One bound to try: the number given to acceptNumber and the NumberCheck it must answer; label
// names the instantiated case.
struct NumberCase {
    const char* label;
    long long number;
    Check expected;
};

class NumberBounds : public ::testing::TestWithParam<std::tuple<NumberCase, Engine>> {};

TEST_P(NumberBounds, AreCheckedAndClaimed)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Company company(engine);
    CustomerFile file = company.file("POSTO1");
    EXPECT_EQ(file.acceptNumber(c.number), c.expected);
    // A claim row is written only on acceptance. The stored 40 answers Taken with no claim, and 0
    // and 1000000000 fall outside 1..999999999 with none.
    const int claims = company.db->scalar("SELECT COUNT(*) FROM RESERVAS").toInt();
    EXPECT_EQ(claims, c.expected == Check::Accepted ? 1 : 0);
}

// Each case runs on every engine kv::test::engines() yields: both edges of 1..999999999, one step
// past each, and a stored code.
INSTANTIATE_TEST_SUITE_P(Numbers, NumberBounds,
                         ::testing::Combine(::testing::Values(NumberCase{"zero", 0, Check::OutOfRange},
                                                              NumberCase{"one", 1, Check::Accepted},
                                                              NumberCase{"highest", 999999999, Check::Accepted},
                                                              NumberCase{"above_highest", 1000000000,
                                                                         Check::OutOfRange},
                                                              NumberCase{"stored", 40, Check::Taken}),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<NumberCase>);

TEST_P(Numbers, TwoWorkstationsNeverBeginTheSameCustomer)
{
    KV_SKIP_WITHOUT(GetParam());
    Company company(GetParam());
    CustomerFile first = company.file("POSTO1");
    CustomerFile second = company.file("POSTO2");

    // The proposal is the highest number stored plus one, whatever order a list has.
    EXPECT_EQ(first.proposeNumber(), 41);
    // POSTO1 now holds a claim on 41 in RESERVAS.
    EXPECT_EQ(first.acceptNumber(41), Check::Accepted);
    // The second workstation is offered the next free number and refused the claimed one.
    EXPECT_EQ(second.proposeNumber(), 42);
    // Another workstation's claim refuses the number just as a stored customer does.
    EXPECT_EQ(second.acceptNumber(41), Check::Taken);
    // A claim the workstation holds is kept when the number is left again.
    EXPECT_EQ(first.acceptNumber(41), Check::Accepted);

    // Given up, the number is free for the other workstation.
    first.releaseNumber(41);
    // With the claim gone, 41 is again the highest stored number (40) plus one.
    EXPECT_EQ(second.proposeNumber(), 41);
    EXPECT_EQ(second.acceptNumber(41), Check::Accepted);
}

TEST_P(Numbers, AStoppedWorkstationsClaimsEndAtItsNextLogin)
{
    KV_SKIP_WITHOUT(GetParam());
    Company company(GetParam());
    CustomerFile first = company.file("POSTO1");
    CustomerFile second = company.file("POSTO2");
    ASSERT_EQ(first.acceptNumber(50), Check::Accepted);
    ASSERT_EQ(second.acceptNumber(51), Check::Accepted);
    // This drops every claim held under POSTO1, as its login does. POSTO2's claim on 51 is
    // untouched and still refuses POSTO1.
    kv::db::RecordClaims::releaseWorkstation(*company.db, "POSTO1");
    EXPECT_EQ(second.acceptNumber(50), Check::Accepted);
    EXPECT_EQ(first.acceptNumber(51), Check::Taken);
}

TEST_P(Numbers, ATaxpayerNumberIsHeldByAnotherCustomerOnly)
{
    KV_SKIP_WITHOUT(GetParam());
    Company company(GetParam());
    CustomerFile file = company.file("POSTO1");
    // taxpayerHolder(nif, code) answers the code of a customer holding nif other than code. Here
    // 99 excludes nobody, so customer 10 is found.
    EXPECT_EQ(file.taxpayerHolder("500100200", 99), std::optional<int>(10));
    EXPECT_EQ(file.taxpayerHolder(" 500100200 ", 10), std::nullopt); // the customer's own
    EXPECT_EQ(file.taxpayerHolder(".", 99), std::nullopt); // "." is no number
    // No customer holds "123".
    EXPECT_EQ(file.taxpayerHolder("123", 99), std::nullopt);
}

TEST_P(Numbers, TheCountryIsThatOfTheCustomersOwnPostalCode)
{
    KV_SKIP_WITHOUT(GetParam());
    Company company(GetParam());
    // postalPlace reads the CODPOSTAL row and then the PAISES row of its country. market and
    // taxPrefix come from PAISES (MERCADO, SIGLA), the locality from CODPOSTAL.
    const kv::customers::PostalPlace vigo = kv::customers::postalPlace(*company.db, "36202");
    EXPECT_TRUE(vigo.found);
    EXPECT_TRUE(vigo.countryFound);
    EXPECT_EQ(vigo.country, "ESPANHA");
    EXPECT_EQ(vigo.market, "C");
    EXPECT_EQ(vigo.taxPrefix, "ES");
    EXPECT_EQ(vigo.locality, "VIGO");
    // The code exists, but its country ATLANTIDA has no PAISES row: found, yet countryFound is
    // false and there is no prefix.
    const kv::customers::PostalPlace nowhere = kv::customers::postalPlace(*company.db, "9999-999");
    EXPECT_TRUE(nowhere.found);
    EXPECT_FALSE(nowhere.countryFound);
    EXPECT_TRUE(nowhere.taxPrefix.isEmpty());
    // No CODPOSTAL row at all.
    EXPECT_FALSE(kv::customers::postalPlace(*company.db, "0000-000").found);
}

// A customer row edited in a cached dataset over CLIENTES, as the form's list.
struct EditedCustomer {
    // The dataset is cached, so appended values stay pending in it until a store writes them. Its
    // update statements are built from the columns the connection reports for CLIENTES, keyed on
    // CODIGO.
    explicit EditedCustomer(Company& company) : rows("CLIENTES")
    {
        rows.setConnection(company.db);
        rows.setSql("SELECT * FROM CLIENTES ORDER BY CODIGO");
        rows.setMode(kv::db::DatasetMode::Cached);
        rows.setUpdateStatements(
            kv::db::UpdateStatements::forTable("CLIENTES", company.db->tableColumns().value("CLIENTES"), {"CODIGO"}));
        rows.open();
    }
    void append(const QVariantMap& values)
    {
        // A new pending row, then each value set by column name.
        rows.append();
        for (auto it = values.begin(); it != values.end(); ++it)
            rows.setValue(it.key(), it.value());
    }
    kv::db::Dataset rows;
};

// row only overrides columns of a base row that passes every check. An empty message means the
// save must pass. page is the page the refusal returns.
struct RefusalCase {
    const char* label;
    QVariantMap row;
    const char* message; // "" none
    int page;
};

class SaveChecks : public ::testing::TestWithParam<std::tuple<RefusalCase, Engine>> {};

TEST_P(SaveChecks, RunInTheirOrder)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    Company company(engine);
    CustomerFile file = company.file("POSTO1");
    EditedCustomer customer(company);
    // The base row passes: salesman 7 exists, 4000-123 has a country and NIF "1" is not empty.
    QVariantMap row{{"CODIGO", 60},    {"NOME", "Gama"},          {"VENDEDOR", 7},
                    {"SIGLA", "GAMA"}, {"CODPOSTAL", "4000-123"}, {"NIF", "1"}};
    for (auto it = c.row.begin(); it != c.row.end(); ++it)
        row[it.key()] = it.value();
    customer.append(row);
    const auto refusal = file.saveRefusal(customer.rows);
    // The "good" case: no refusal at all.
    if (QString::fromUtf8(c.message).isEmpty()) {
        EXPECT_FALSE(refusal.has_value());
        return;
    }
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->message, QString::fromUtf8(c.message));
    EXPECT_EQ(refusal->page, c.page);
}

// The cases prove the order by clearing two fields at once. no_salesman also empties SIGLA yet
// gets the salesman message, so the salesman is checked before the short name. no_short_name and
// no_country also empty NIF yet get their own message, so both come before the taxpayer.
INSTANTIATE_TEST_SUITE_P(
    Save, SaveChecks,
    ::testing::Combine(
        ::testing::Values(RefusalCase{"good", {}, "", 0},
                          RefusalCase{
                              "no_salesman", {{"VENDEDOR", QVariant()}, {"SIGLA", ""}}, "Vendedor Inválido !!!", 2},
                          RefusalCase{"unknown_salesman", {{"VENDEDOR", 8}}, "Vendedor Inválido !!!", 2},
                          RefusalCase{"no_short_name", {{"SIGLA", ""}, {"NIF", ""}}, "Sigla Inválida !!!", 0},
                          RefusalCase{"no_country", {{"CODPOSTAL", "9999-999"}, {"NIF", ""}}, "Pais Inválido !!!", 0},
                          RefusalCase{"unknown_postal_code", {{"CODPOSTAL", "1111-111"}}, "Pais Inválido !!!", 0},
                          RefusalCase{"no_taxpayer", {{"NIF", ""}}, "Nº Contribuinte Inválido !!!", 2}),
        ::testing::ValuesIn(kv::test::engines())),
    kv::test::caseName<RefusalCase>);

// A block stored with the customer that writes a row and may fail.
struct ContactsStep : kv::customers::CustomerSaveStep {
    // The contact row is written before the throw, so a failed save must also take that row back
    // with the customer.
    bool fail = false;
    void store(kv::db::Connection& db, int customer, bool) override
    {
        db.exec("INSERT INTO CONTACTOS (TIPOENT, ENTIDADE, DESCRICAO) VALUES ('C', :E, 'Comercial')",
                {{"E", customer}});
        if (fail)
            throw kv::db::DbError(kv::db::DbError::Kind::Constraint, "recusado");
    }
};

// POSTO1 claims 60, the number the appended row uses.
TEST_P(Numbers, ANewCustomerIsStoredWithItsRowsAndItsClaimEnds)
{
    KV_SKIP_WITHOUT(GetParam());
    Company company(GetParam());
    CustomerFile file = company.file("POSTO1");
    ASSERT_EQ(file.acceptNumber(60), Check::Accepted);
    EditedCustomer customer(company);
    // The country of the customer's own postal code, whatever else the row says.
    customer.append({{"CODIGO", 60},
                     {"NOME", "Gama"},
                     {"VENDEDOR", 7},
                     {"SIGLA", "GAMA"},
                     {"CODPOSTAL", "36202"},
                     {"NIF", "1"},
                     {"PAIS", "PORTUGAL"},
                     {"MERCADO", "N"},
                     {"AGENTE", -3}});
    // Steps go in as pointers. store calls each with the connection and the customer's number,
    // which ContactsStep writes as ENTIDADE 60.
    ContactsStep contacts;
    ASSERT_TRUE(file.store(customer.rows, true, {&contacts}).stored);

    const kv::db::NamedRows rows(
        company.scenario.rows(company.db, "SELECT PAIS, MERCADO, SIGLANIF, AGENTE, GRP_FAC, GRP_MRG, GRP_DIA FROM "
                                          "CLIENTES WHERE CODIGO = 60"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["PAIS"].toString().trimmed(), "ESPANHA");
    EXPECT_EQ(rows[0]["MERCADO"].toString().trimmed(), "C");
    EXPECT_EQ(rows[0]["SIGLANIF"].toString().trimmed(), "ES");
    EXPECT_EQ(rows[0]["AGENTE"].toInt(), 0);
    for (const char* group : {"GRP_FAC", "GRP_MRG", "GRP_DIA"})
        EXPECT_EQ(rows[0][group].toInt(), 9) << group;
    EXPECT_EQ(company.db->scalar("SELECT COUNT(*) FROM CONTACTOS WHERE ENTIDADE = 60").toInt(), 1);
    EXPECT_EQ(company.db->scalar("SELECT COUNT(*) FROM RESERVAS").toInt(), 0);
}

TEST_P(Numbers, ARefusedSaveStoresNothingAndKeepsTheRowAndTheClaim)
{
    KV_SKIP_WITHOUT(GetParam());
    Company company(GetParam());
    CustomerFile file = company.file("POSTO1");
    ASSERT_EQ(file.acceptNumber(60), Check::Accepted);
    EditedCustomer customer(company);
    customer.append(
        {{"CODIGO", 60}, {"NOME", "Gama"}, {"VENDEDOR", 7}, {"SIGLA", "GAMA"}, {"CODPOSTAL", "36202"}, {"NIF", "1"}});
    ContactsStep contacts;
    contacts.fail = true;
    // The step's DbError leaves store. Neither the customer nor the contact row already written
    // remains, so both were in one transaction. The claim and the pending row survive for a retry.
    EXPECT_THROW(file.store(customer.rows, true, {&contacts}), kv::db::DbError);
    EXPECT_EQ(company.db->scalar("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 60").toInt(), 0);
    EXPECT_EQ(company.db->scalar("SELECT COUNT(*) FROM CONTACTOS").toInt(), 0);
    EXPECT_EQ(company.db->scalar("SELECT COUNT(*) FROM RESERVAS").toInt(), 1);
    EXPECT_TRUE(customer.rows.hasPendingChanges());

    // Tried again without the failure, the same row is stored.
    contacts.fail = false;
    // The same pending row goes through once the step no longer throws.
    EXPECT_TRUE(file.store(customer.rows, true, {&contacts}).stored);
    EXPECT_EQ(company.db->scalar("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 60").toInt(), 1);
}

// A save over two databases whose first step cannot commit (its pending
// record refused) stores nothing and keeps the row as typed, pending, so
// that the form goes on showing it unsaved and the same save, tried again,
// stores it. Before, the row counted as stored as soon as it was written.
TEST_P(Numbers, ASaveWhoseTwoDatabaseWorkFailsKeepsTheRowAsTyped)
{
    KV_SKIP_WITHOUT(GetParam());
    Company company(GetParam());
    CustomerFile file = company.file("POSTO1");
    ASSERT_EQ(file.acceptNumber(60), Check::Accepted);
    EditedCustomer customer(company);
    customer.append(
        {{"CODIGO", 60}, {"NOME", "Gama"}, {"VENDEDOR", 7}, {"SIGLA", "GAMA"}, {"CODPOSTAL", "36202"}, {"NIF", "1"}});
    // The second step and the compensation do nothing, so only the first database's part of the
    // work can fail.
    kv::db::TwoDatabaseKind accounts;
    accounts.name = QStringLiteral("CONTASTESTE");
    accounts.first = kv::db::role::invoicing();
    accounts.second = kv::db::role::accounting();
    accounts.secondStep = [](kv::db::Connection&, const kv::db::TwoDatabaseOperation&) {};
    accounts.compensate = [](kv::db::Connection&, const kv::db::TwoDatabaseOperation&, const QString&) {};
    kv::db::TwoDatabaseKinds kinds;
    kinds.add(accounts);
    kv::db::TwoDatabaseWork work(kinds, {{kv::db::role::invoicing(), company.db},
                                         {kv::db::role::accounting(), company.scenario.accountingDatabase()}});
    kv::customers::LinkedSave linked;
    linked.work = &work;
    linked.kind = accounts.name;
    linked.description = QStringLiteral("Contas do cliente 60");
    linked.user = QStringLiteral("ANA");
    // The operation's data is built from the dataset being saved, here just the customer's code.
    linked.data = [](const kv::db::Dataset&) { return QVariantMap{{QStringLiteral("CODIGO"), 60}}; };
    {
        // Writes to OPERPENDENTE are refused only inside this block, so the retry below runs with
        // them allowed again.
        kv::test::RefusedWrites refused(*company.db, "OPERPENDENTE", "Sem espaço para a operação");
        EXPECT_THROW(file.store(customer.rows, true, {}, linked), kv::db::DbError);
    }
    EXPECT_EQ(company.db->scalar("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 60").toInt(), 0);
    EXPECT_TRUE(customer.rows.hasPendingChanges());
    // The typed name is still in the dataset after the failure.
    EXPECT_EQ(customer.rows.value("NOME").toString(), "Gama");

    EXPECT_TRUE(file.store(customer.rows, true, {}, linked).stored);
    EXPECT_EQ(company.db->scalar("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 60").toInt(), 1);
    // A successful store leaves nothing pending.
    EXPECT_FALSE(customer.rows.hasPendingChanges());
}

TEST_P(Numbers, TheNameSearchTakesTheUsersPatternBound)
{
    KV_SKIP_WITHOUT(GetParam());
    Company company(GetParam());
    CustomerFile file = company.file("POSTO1");
    // Customer 70's name holds a quote and " OR 1=1 --". The pattern "%' OR 1=1 --" matches that
    // name only, so the bound text is compared as a value and not run as part of the statement.
    kv::test::insertRows(*company.db, "CLIENTES", {"CODIGO", "NOME"}, {{70, "Alface' OR 1=1 --"}, {71, "alforreca"}});
    const struct {
        const char* pattern;
        QList<int> found;
    } cases[] = {{"%", {10, 70, 71, 40}}, {"Al%", {10, 70, 71}}, {"%' OR 1=1 --", {70}}, {"Zeta%", {}}};
    for (const auto& c : cases) {
        const kv::db::NamedRows rows(
            company.scenario.rows(company.db, file.nameSearchSql(), {{"EDIT_NOMECLI.TEXT", c.pattern}}));
        QList<int> found;
        for (std::size_t i = 0; i < rows.size(); ++i)
            found << rows[i]["CODIGO"].toInt();
        EXPECT_EQ(found, c.found) << c.pattern;
    }
}

KV_ENGINE_SUITE(Numbers);

// Releases given up while the server was away, once it is back: one the
// server then refuses for another reason stays owed and keeps no other
// record's claim from going on (before, every later claim threw its error);
// the next login ends them with what goes with them (before, it dropped the
// lines typed under a new customer's number, left for its next customer).
TEST(NumbersOutage, OwedReleasesEndWithWhatGoesWithThemAndBlockNothing)
{
    KV_SKIP_WITHOUT(Engine::Postgres);
    Company company(Engine::Postgres);
    CustomerFile file = company.file("POSTO1");
    // A second RecordClaims on the same workstation and user claims salesman 98, a record of
    // another table, so a release that goes wrong there can be seen not to hold up the customer
    // claims.
    kv::db::RecordClaims claims(*company.db, "POSTO1", "ANA");
    ASSERT_EQ(file.acceptNumber(41), Check::Accepted);
    ASSERT_EQ(claims.claim("VENDEDORES", "CODIGO", 98), kv::db::RecordClaims::Outcome::Claimed);
    // A CLIFACAUTO line typed under 41, which must go when 41's claim ends.
    kv::test::insertRows(*company.db, "CLIFACAUTO", {"CODIGO", "DETAIL", "POSICAO", "ARTIGO"}, {{41, 1, 1, "A1"}});
    {
        kv::test::ServerAway away(*company.db);
        file.releaseNumber(41);
        // The give-up's extra work deletes from a table that does not exist, so when the server is
        // back it refuses this release and the release stays owed.
        claims.giveUp("VENDEDORES", 98, [](kv::db::Connection& db) { db.exec("DELETE FROM TABELA_QUE_NAO_EXISTE"); });
    }
    const auto count = [&](const char* sql) { return company.db->scalar(QString::fromLatin1(sql)).toInt(); };
    // Claim work after the server is back ends 41's claim together with its line. 98's refused
    // release keeps its claim (count 1), and a new claim on 99 still succeeds.
    EXPECT_EQ(file.acceptNumber(42), Check::Accepted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE = '41'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIFACAUTO WHERE CODIGO = 41"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE = '98'"), 1);
    EXPECT_EQ(claims.claim("VENDEDORES", "CODIGO", 99), kv::db::RecordClaims::Outcome::Claimed);

    // Lines typed under a number given up while the server was away, ended
    // by the next login rather than by further claim work.
    ASSERT_EQ(file.acceptNumber(43), Check::Accepted);
    kv::test::insertRows(*company.db, "CLIFACAUTO", {"CODIGO", "DETAIL", "POSICAO", "ARTIGO"}, {{43, 1, 1, "A1"}});
    {
        kv::test::ServerAway away(*company.db);
        file.releaseNumber(43);
    }
    // Every POSTO1 claim ends here: 42, 43, 98 and 99, whichever release was still owed. 43's
    // CLIFACAUTO line goes with it.
    kv::db::RecordClaims::releaseWorkstation(*company.db, "POSTO1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RESERVAS"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIFACAUTO WHERE CODIGO = 43"), 0);
}

} // namespace
