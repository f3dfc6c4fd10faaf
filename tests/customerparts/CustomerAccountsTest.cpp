/*
 * Exercises CustomerAccounts, which builds a customer's accounts from its country's settings in
 * PAISES and opens them in the accounting chart. build joins the country's root for account n with
 * the customer part padded to the set digits, or returns a message. savedAccounts turns built
 * accounts into the data a two-database operation writes to PLANOIDENT, PLANOVAL, PLANOESTRG and
 * RECAPCLIMAS. createAutomatically and openButton decide what a form's account edit and button
 * show and leave the write to the customer's save. openAll goes through the customers, gathering
 * messages rather than showing them.
 */
#include "customers/parts/CustomerAccounts.h"
#include "platform/db/NamedRows.h"
#include "platform/db/TwoDatabaseWork.h"

#include "RecordingSink.h"
#include "support/Scenario.h"
#include "support/TableRows.h"

using kv::customers::AccountCustomer;
using kv::customers::CustomerAccounts;
using kv::test::Engine;

namespace {

const QString Year = QStringLiteral("2024");

// Country TESTLAND: account 1 under 211 with 6 digits; account 2 with too few
// digits for any customer above 9; account 3 unused; account 4 under a root
// of level 2, below the automatic minimum; account 5 under a root missing
// from the chart. SEMABRIR proposes account 1 without opening it.
class AccountsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        KV_SKIP_WITHOUT(GetParam());
        scenario.createInstallation(GetParam());
        invoicing = scenario.invoicingDatabase();
        accounting = scenario.accountingDatabase();
        kv::test::insertRows(*invoicing, "PAISES",
                             {"PAIS", "SIGLA", "CLICONTA1", "CLIDIG1", "CLIOPEN1", "CLICONTA2", "CLIDIG2", "CLIOPEN2",
                              "CLICONTA3", "CLICONTA4", "CLIDIG4", "CLIOPEN4", "CLICONTA5", "CLIDIG5", "CLIOPEN5"},
                             {{"TESTLAND", "TL", "211", 6, "S", "218", 1, "S", "", "2114", 5, "S", "219", 5, "S"},
                              {"SEMABRIR", "SA", "211", 6, "N", "", 0, "N", "", "", 0, "N", "", 0, "N"}});
        // 9999-999 points to ATLANTIDA, which has no PAISES row, to bring out the missing-country
        // message in the bulk run.
        kv::test::insertRows(*invoicing, "CODPOSTAL", {"CODPOSTAL", "LOCALIDADE", "PAIS"},
                             {{"4000-001", "Porto", "TESTLAND"},
                              {"5000-001", "Vila Real", "SEMABRIR"},
                              {"9999-999", "Nenhures", "ATLANTIDA"}});
        // Root 219 exists only for 2023, so for Year it is missing, as account 5 needs.
        kv::test::insertRows(*accounting, "PLANOIDENT", {"ANO", "CONTA", "NOME", "TIPO", "GRAU"},
                             {{Year, "211", "Clientes c/c", "I", 2},
                              {Year, "218", "Clientes cobrança duvidosa", "I", 2},
                              {Year, "2114", "Clientes diversos", "I", 2},
                              {"2023", "219", "Só do ano anterior", "I", 2}});
    }

    // A new CustomerAccounts over both connections for Year, sending its beeps and messages to the
    // recording sink.
    CustomerAccounts accounts() { return CustomerAccounts(invoicing, accounting, Year, messages); }

    // What a customer's save opens of `built`, written as the save writes it:
    // the second step of its two-database operation.
    kv::db::TwoDatabaseResult save(const std::vector<kv::customers::BuiltAccount>& built,
                                   const AccountCustomer& customer)
    {
        // Only the kind of the saved accounts is registered, and the work runs under that kind's
        // name with the prebuilt data as its result.
        kv::db::TwoDatabaseKinds kinds;
        kinds.add(CustomerAccounts::savedAccountsKind());
        kv::db::TwoDatabaseWork work(
            kinds, {{kv::db::role::invoicing(), invoicing}, {kv::db::role::accounting(), accounting}});
        const QVariantMap data = accounts().savedAccounts(built, customer);
        EXPECT_FALSE(data.isEmpty());
        return work.run(CustomerAccounts::savedAccountsKind().name, "Contas do cliente", "TESTE",
                        [&](kv::db::Connection&) { return data; });
    }

    // Column names cannot be bound, so the column is spliced in with arg while year and account
    // are bound.
    QVariant chart(const QString& account, const char* column)
    {
        return accounting->scalar(
            QStringLiteral("SELECT %1 FROM PLANOIDENT WHERE ANO = :A AND CONTA = :C").arg(QString::fromLatin1(column)),
            {{"A", Year}, {"C", account}});
    }
    int count(const char* table, const QString& account)
    {
        return accounting
            ->scalar(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ANO = :A AND CONTA = :C").arg(QString::fromLatin1(table)),
                {{"A", Year}, {"C", account}})
            .toInt();
    }

    kv::test::Scenario scenario;
    std::shared_ptr<kv::db::Connection> invoicing;
    std::shared_ptr<kv::db::Connection> accounting;
    kv::test::RecordingSink messages;
    // The name is longer than 35 characters, so the chart's NOME is seen cut to 35; the currency
    // adds a PLANOESTRG row and the tax number a recap row.
    const AccountCustomer customer45{45,      "45",    "Cliente Quarenta e Cinco, Comércio de Embalagens, Lda",
                                     "USD",   "PT",    "123456789",
                                     "Rua A", "Porto", "4000-001"};
};

// One row of the build table: the country's account number, the customer part, the minimum level,
// and the account or message build must give.
struct BuildCase {
    const char* label;
    int account;
    const char* customerPart;
    int minimumLevel;
    const char* expected; // the account, or the message
};

TEST_P(AccountsTest, BuildsAccountsAsTheCountrySays)
{
    // Account 1 has root 211 and 6 digits, so 45 pads to 211000045 and 123456 fills it exactly,
    // while 1234567 is too long; account 2's single digit cannot hold 45. Root 2114 is level 2, so
    // its account is level 3: accepted at minimum 3 (2114 plus 00045), refused at 4. Root 219 is
    // charted only for 2023.
    const BuildCase cases[] = {
        {"padded_with_zeros", 1, "45", 2, "211000045"},
        {"digits_equal_to_length", 1, "123456", 2, "211123456"},
        {"one_digit_short", 1, "1234567", 2, "Nº DE DIGITOS PARAMETRIZADOS INVÁLIDO = 6"},
        {"too_few_digits", 2, "45", 2, "Nº DE DIGITOS PARAMETRIZADOS INVÁLIDO = 1"},
        {"level_below_minimum", 4, "45", 4, "GRAU DE CONTA INVÁLIDO = 3"},
        {"level_at_minimum", 4, "45", 3, "211400045"},
        {"root_of_another_year", 5, "45", 2, "CONTA DE INTEGRAÇÃO (5) INEXISTENTE : 219"},
    };
    CustomerAccounts core = accounts();
    const auto country = core.country("TESTLAND");
    ASSERT_TRUE(country);
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto built = core.build(c.account, *country, QString::fromLatin1(c.customerPart), c.minimumLevel);
        EXPECT_EQ(built.ok() ? built.account : built.error, QString::fromUtf8(c.expected));
        if (built.ok()) {
            EXPECT_EQ(built.level, 3);
        }
    }
}

TEST_P(AccountsTest, OpeningWritesChartPeriodsAndRecapTogether)
{
    CustomerAccounts core = accounts();
    const auto country = core.countryOfPostalCode("4000-001");
    ASSERT_TRUE(country);
    const auto built = core.build(1, *country, "45", 2);
    ASSERT_EQ(save({built}, customer45).status, kv::db::TwoDatabaseResult::Status::Done);

    EXPECT_EQ(chart("211000045", "NOME").toString(), customer45.name.left(35));
    // Opened accounts are type L at level 3, with the root in INTEGRA and the customer's number in
    // CODIGOCC.
    EXPECT_EQ(chart("211000045", "GRAU").toInt(), 3);
    EXPECT_EQ(chart("211000045", "TIPO").toString(), "L");
    EXPECT_EQ(chart("211000045", "MAPA").toString(), "1");
    EXPECT_EQ(chart("211000045", "INTEGRA").toString(), "211");
    EXPECT_EQ(chart("211000045", "PAIS").toString(), "TESTLAND");
    EXPECT_EQ(chart("211000045", "CODIGOCC").toInt(), 45);
    EXPECT_EQ(chart("211000045", "MOEDA").toString(), "USD");
    // One period row and one foreign-currency row, the latter only because the customer has a
    // currency.
    EXPECT_EQ(count("PLANOVAL", "211000045"), 1);
    EXPECT_EQ(count("PLANOESTRG", "211000045"), 1);
    // With a single PLANOVAL row, this sum shows that the account opens at zero.
    EXPECT_EQ(accounting->scalar("SELECT ACUDEB15 + ACUCRE15 + ACUDEB0 FROM PLANOVAL").toDouble(), 0.0);
    const kv::db::NamedRows recap(
        accounting->query("SELECT CONTRIB, NOME, LOCALIDADE FROM RECAPCLIMAS WHERE ANO = :A", {{"A", Year}}));
    // One recap row for the year, carrying the customer's tax number and locality.
    ASSERT_EQ(recap.size(), 1u);
    EXPECT_EQ(recap[0]["CONTRIB"].toString(), "123456789");
    EXPECT_EQ(recap[0]["LOCALIDADE"].toString(), "Porto");

    // A second save finds it in the chart and brings it up to date, never doubled.
    AccountCustomer renamed = customer45;
    renamed.name = "Outro nome";
    renamed.taxNumber = "987654321";
    ASSERT_EQ(save({built}, renamed).status, kv::db::TwoDatabaseResult::Status::Done);
    EXPECT_EQ(chart("211000045", "NOME").toString(), "Outro nome");
    EXPECT_EQ(chart("211000045", "CONTRIB").toString(), "987654321");
    // PLANOIDENT is counted across all years here, so no copy exists under any year.
    EXPECT_EQ(accounting->scalar("SELECT COUNT(*) FROM PLANOIDENT WHERE CONTA = '211000045'").toInt(), 1);
    EXPECT_EQ(count("PLANOVAL", "211000045"), 1);
}

TEST_P(AccountsTest, NoCurrencyNoForeignTotalsNoTaxNumberNoRecap)
{
    CustomerAccounts core = accounts();
    const auto country = core.countryOfPostalCode("4000-001");
    AccountCustomer plain = customer45;
    plain.currency.clear();
    plain.taxNumber.clear();
    ASSERT_EQ(save({core.build(1, *country, "45", 2)}, plain).status, kv::db::TwoDatabaseResult::Status::Done);
    // The period row is still written; only the currency and recap rows depend on those fields.
    EXPECT_EQ(count("PLANOVAL", "211000045"), 1);
    EXPECT_EQ(count("PLANOESTRG", "211000045"), 0);
    EXPECT_EQ(accounting->scalar("SELECT COUNT(*) FROM RECAPCLIMAS").toInt(), 0);
}

TEST_P(AccountsTest, AutomaticCreationAgainstTheButton)
{
    CustomerAccounts core = accounts();
    // Account 4's root lies below the automatic minimum: refused there ...
    const auto automatic = core.createAutomatically(4, customer45, true, {});
    EXPECT_TRUE(automatic.error);
    EXPECT_EQ(messages.said, (QStringList{"<beep>", "GRAU DE CONTA INVÁLIDO = 3"}));
    EXPECT_EQ(count("PLANOVAL", "211400045"), 0);
    // ... but "Abrir" 4 opens it, with the customer's save: nothing is written before.
    const auto button = core.openButton(4, customer45, true);
    EXPECT_FALSE(button.error);
    EXPECT_TRUE(button.opensAtSave);
    EXPECT_EQ(button.account, "211400045");
    EXPECT_EQ(button.built.n, 4);
    EXPECT_FALSE(button.buttonEnabled);
    EXPECT_FALSE(core.exists("211400045"));
    // The page's account 1 of a new customer: also opened at the save.
    const auto first = core.createAutomatically(1, customer45, true, {});
    EXPECT_TRUE(first.opensAtSave);
    EXPECT_FALSE(core.exists("211000045"));

    // Account 3 is not used: its edit is emptied and disabled.
    const auto unused = core.createAutomatically(3, customer45, true, {});
    // Account 3's root in PAISES is empty, so the edit is assigned an empty account and disabled.
    EXPECT_TRUE(unused.assign);
    EXPECT_TRUE(unused.account.isEmpty());
    EXPECT_FALSE(unused.editEnabled);

    // Once saved, an existing customer whose account is in the chart: nothing to open.
    ASSERT_EQ(save({button.built}, customer45).status, kv::db::TwoDatabaseResult::Status::Done);
    EXPECT_TRUE(core.exists("211400045"));
    const auto existing = core.createAutomatically(4, customer45, false, "211400045");
    EXPECT_FALSE(existing.editEnabled);
    EXPECT_FALSE(existing.buttonEnabled);
}

TEST_P(AccountsTest, OpenFlagNProposesWithoutWriting)
{
    CustomerAccounts core = accounts();
    AccountCustomer customer = customer45;
    customer.postalCode = "5000-001";
    // Postal code 5000-001 gives SEMABRIR, whose account 1 has open flag N: the account is
    // proposed and its button left enabled, but it is not marked to open at the save.
    const auto step = core.createAutomatically(1, customer, true, {});
    EXPECT_TRUE(step.assign);
    EXPECT_EQ(step.account, "211000045");
    EXPECT_FALSE(step.opensAtSave);
    EXPECT_TRUE(step.buttonEnabled);
    EXPECT_FALSE(core.exists("211000045"));
}

TEST_P(AccountsTest, BulkRunGathersItsMessagesAndWritesBothDatabases)
{
    // Customer 46 has no postal code, 47 a postal code of a missing country, 48 an account already
    // charted under a SEMABRIR postal code, and 49 the same without a chart row.
    kv::test::insertRows(*invoicing, "CLIENTES", {"CODIGO", "NOME", "CODPOSTAL", "NIF", "MOEDA", "CONTA1"},
                         {{45, "Cliente 45", "4000-001", "123456789", "", ""},
                          {46, "Sem código postal", "", "", "", ""},
                          {47, "País inexistente", "9999-999", "", "", ""},
                          {48, "Nome novo", "5000-001", "", "", "antiga"},
                          {49, "Conta por abrir", "5000-001", "", "", ""}});
    kv::test::insertRows(*accounting, "PLANOIDENT", {"ANO", "CONTA", "NOME", "TIPO", "GRAU"},
                         {{Year, "211000048", "Nome antigo", "L", 3}});
    kv::db::TwoDatabaseKinds kinds;
    kinds.add(CustomerAccounts::bulkAccountKind());
    kv::db::TwoDatabaseWork work(kinds,
                                 {{kv::db::role::invoicing(), invoicing}, {kv::db::role::accounting(), accounting}});
    QList<int> progress;
    CustomerAccounts core = accounts();
    const auto result = core.openAll(work, "TESTE", [&](int done, int) { progress << done; });

    EXPECT_EQ(result.customers, 5);
    EXPECT_EQ(progress, (QList<int>{1, 2, 3, 4, 5}));
    // Messages follow customer order: customer 45 fails accounts 2 and 5, while 46 and 47 fail
    // once for each of the five accounts.
    QStringList expected{"Nº DE DIGITOS PARAMETRIZADOS INVÁLIDO = 1", "CONTA DE INTEGRAÇÃO (5) INEXISTENTE : 219"};
    for (int n = 0; n < 5; ++n)
        expected << "CODIGO POSTAL INEX,CLIENTE: 46";
    for (int n = 0; n < 5; ++n)
        expected << "PAÍS INEX, CODIGO POSTAL: 9999-999";
    EXPECT_EQ(result.messages, expected);
    EXPECT_TRUE(messages.said.isEmpty()); // nothing shown while it ran

    const auto conta = [&](int customer, int n) {
        return invoicing
            ->scalar(QStringLiteral("SELECT CONTA%1 FROM CLIENTES WHERE CODIGO = :C").arg(n), {{"C", customer}})
            .toString();
    };
    EXPECT_EQ(conta(45, 1), "211000045");
    EXPECT_EQ(conta(45, 4), "211400045"); // the bulk run's minimum level is 2
    EXPECT_EQ(chart("211000045", "NOME").toString(), "Cliente 45");
    EXPECT_EQ(count("PLANOVAL", "211000045"), 1);
    // An account in the chart is brought up to date even with the open flag "N".
    EXPECT_EQ(conta(48, 1), "211000048");
    EXPECT_EQ(chart("211000048", "NOME").toString(), "Nome novo");
    EXPECT_EQ(chart("211000048", "PAIS").toString(), "SEMABRIR");
    // One not in the chart with the flag "N" is left alone.
    EXPECT_EQ(conta(49, 1), "");
    EXPECT_FALSE(core.exists("211000049"));
    // Three accounts are written: 211000045 and 211400045 for customer 45, and 211000048 for
    // customer 48.
    EXPECT_EQ(result.accountsWritten, 3);
}

KV_ENGINE_SUITE(AccountsTest);

} // namespace
