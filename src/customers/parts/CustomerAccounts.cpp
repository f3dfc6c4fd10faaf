/*
 * Builds a customer's accounts from the country of the customer's postal code and writes them into
 * the accounting chart (PLANOIDENT), its period-total tables and, for accounts under "211", the
 * annual recap. build() turns a country row's root, digit count and customer part into an account
 * number and level. createAutomatically() and openButton() use it to set the form's edits and
 * buttons and to choose what the save opens. savedAccounts() and openAll() pack account data for
 * two-database operations, whose second steps go through writeAccount() and whose compensations
 * restore CONTAn from ANTERIOR.
 */
#include "customers/parts/CustomerAccounts.h"
#include "platform/db/NamedRows.h"
#include "customers/parts/PostalCodes.h"

#include "platform/notify/MessageSink.h"

#include <QHash>
#include <limits>

namespace kv::customers {

namespace {

// Operation kind names: openAll passes BulkKind to work.run, matching the kind bulkAccountKind()
// builds; SavedKind names the kind of savedAccountsKind().
const QString BulkKind = QStringLiteral("customer-accounts");
const QString SavedKind = QStringLiteral("customer-save-accounts");
// Customers read per query in openAll, which pages by code rather than by offset.
constexpr int PageSize = 500;

// A null column reads as an empty string, so a missing value compares and concatenates like an
// empty one.
QString text(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

// Accounts beginning "211" get the map flag "1" in the chart and a recap row; any other prefix
// gets neither.
bool underCustomerRecap(const QString& account) { return account.startsWith(QLatin1String("211")); }

// Comma-joined literal zeros for an INSERT's value list, e.g. zeros(3) gives "0,0,0"; zero or a
// negative count gives an empty string.
QString zeros(int count)
{
    QStringList values;
    for (int i = 0; i < count; ++i)
        values << QStringLiteral("0");
    return values.join(u',');
}

// Column names in debit/credit pairs; arg(i) fills both %1 markers, so totalsColumns(2) gives
// "AcuDeb0,AcuCre0,AcuDeb1,AcuCre1", matching zeros(2 * pairs) one value per column.
QString totalsColumns(int pairs)
{
    QStringList columns;
    for (int i = 0; i < pairs; ++i)
        columns << QStringLiteral("AcuDeb%1,AcuCre%1").arg(i);
    return columns.join(u',');
}

// Period totals of an account, 16 pairs in the company's currency or 14 in a
// foreign one, inserted when the account has none.
void writeTotals(kv::db::Connection& accounting, const QString& table, int pairs, const QString& year,
                 const QString& account)
{
    // An existing row for the year and account is left untouched, so a second opening never resets
    // or doubles its accumulated totals.
    const kv::db::Params key{{QStringLiteral("WAno"), year}, {QStringLiteral("WConta"), account}};
    if (accounting.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE ANO = :WAno AND CONTA = :WConta").arg(table), key)
            .isValid())
        return;
    // With 16 pairs the insert names 32 accumulator columns and 32 zeros; the table name and
    // columns are spliced into the SQL text, only year and account are bound.
    accounting.exec(QStringLiteral("INSERT INTO %1 (ANO,CONTA,TIPO,%2) VALUES (:WAno,:WConta,:WTipo,%3)")
                        .arg(table, totalsColumns(pairs), zeros(2 * pairs)),
                    {{QStringLiteral("WAno"), year},
                     {QStringLiteral("WConta"), account},
                     {QStringLiteral("WTipo"), QStringLiteral("L")}});
}

// Keeps one recap row per year and taxpayer number, refreshing name and address on each opening.
void writeRecap(kv::db::Connection& accounting, const QVariantMap& data)
{
    // The number is cut to 12 characters before it keys the row; an empty number writes no recap
    // at all.
    const QString taxNumber = data.value(QStringLiteral("NIF")).toString().left(12);
    if (taxNumber.isEmpty())
        return;
    // Each text is cut to its column width (35, 30, 30, 8, 30) before binding.
    const kv::db::Params params{
        {QStringLiteral("WAno"), data.value(QStringLiteral("ANO"))},
        {QStringLiteral("WContrib"), taxNumber},
        {QStringLiteral("WNome"), data.value(QStringLiteral("NOME")).toString().left(35)},
        {QStringLiteral("WMorada1"), data.value(QStringLiteral("MORADA1")).toString().left(30)},
        {QStringLiteral("WMorada2"), data.value(QStringLiteral("MORADA2")).toString().left(30)},
        {QStringLiteral("WCodPostal"), data.value(QStringLiteral("CODPOSTAL")).toString().left(8)},
        {QStringLiteral("WLocalidade"), data.value(QStringLiteral("LOCALIDADE")).toString().left(30)}};
    // Update first; the insert below runs only when exec reports that no row changed, i.e. the
    // year has no row for this taxpayer yet.
    const long long changed = accounting.exec(
        QStringLiteral("Update RECAPCLIMAS Set NOME = :WNome, MORADA1 = :WMorada1, MORADA2 = :WMorada2, "
                       "CODPOSTAL = :WCodPostal, LOCALIDADE = :WLocalidade Where ANO = :WAno and CONTRIB = :WContrib"),
        params);
    if (changed == 0) {
        accounting.exec(
            QStringLiteral("INSERT INTO RECAPCLIMAS (ANO,CONTRIB,NOME,MORADA1,MORADA2,CODPOSTAL,LOCALIDADE) "
                           "VALUES (:WAno,:WContrib,:WNome,:WMorada1,:WMorada2,:WCodPostal,:WLocalidade)"),
            params);
    }
}

// The account's chart row, its period rows and its recap, from the values an
// opening carries. An account in the chart is left as it is unless `update`:
// then its name, taxpayer, country, currency and map flag are brought up to
// date. The caller holds the transaction. True when the chart row was
// inserted or updated.
bool writeAccount(kv::db::Connection& accounting, const QVariantMap& data, bool update)
{
    // These three are read once because the period and recap writes below need them besides the
    // bound parameters.
    const QString year = data.value(QStringLiteral("ANO")).toString();
    const QString account = data.value(QStringLiteral("CONTA")).toString();
    const QString currency = data.value(QStringLiteral("MOEDA")).toString();
    // WMapa depends only on the account prefix; WCliNro ties the chart row back to the customer
    // code.
    const kv::db::Params params{
        {QStringLiteral("WAno"), year},
        {QStringLiteral("WConta"), account},
        {QStringLiteral("WNome"), data.value(QStringLiteral("NOME")).toString().left(35)},
        {QStringLiteral("WTipo"), QStringLiteral("L")},
        {QStringLiteral("WGrau"), data.value(QStringLiteral("GRAU")).toInt()},
        {QStringLiteral("WMoeda"), currency},
        {QStringLiteral("WIntegra"), data.value(QStringLiteral("INTEGRA"))},
        {QStringLiteral("WContribSigla"), data.value(QStringLiteral("SIGLANIF"))},
        {QStringLiteral("WContrib"), data.value(QStringLiteral("NIF"))},
        {QStringLiteral("WPais"), data.value(QStringLiteral("PAIS"))},
        {QStringLiteral("WMapa"), underCustomerRecap(account) ? QStringLiteral("1") : QString()},
        {QStringLiteral("WCliNro"), data.value(QStringLiteral("CODIGO")).toInt()}};
    // Presence is tested with the same year and account parameters the update and insert use.
    const bool present =
        accounting.scalar(QStringLiteral("SELECT 1 FROM PLANOIDENT WHERE ANO = :WAno AND CONTA = :WConta"), params)
            .isValid();
    // Without `update`, an account already in the chart is left entirely alone: no chart update,
    // no period rows, no recap.
    if (present && !update)
        return false;
    // The update leaves TIPO, GRAU and INTEGRA as they were; only name, taxpayer, customer code,
    // country, currency and map flag are refreshed.
    if (present) {
        accounting.exec(QStringLiteral("Update PLANOIDENT Set Nome = :WNome, ContribSigla = :WContribSigla, "
                                       "CODIGOCC = :WCliNro, Contrib = :WContrib, Pais = :WPais, Moeda = :WMoeda, "
                                       "Mapa = :WMapa Where ANO = :WAno and CONTA = :WConta"),
                        params);
    } else {
        // The VAT and reflex columns are filled with empty strings or 0 rather than left null.
        accounting.exec(
            QStringLiteral("INSERT INTO PLANOIDENT (ANO,CONTA,NOME,TIPO,GRAU,MOEDA,INTEGRA,IVAANUAL,IVAPERIOD,"
                           "CONTRIBSIGLA,CONTRIB,CONTAREFLEX,PAIS,ANEXO,MAPA,CODIGOCC,CONTAEXPORT,RUBRICA,TIPOIVA,"
                           "CODIVA,TAXAIVA,IVABASETRIB) VALUES (:WAno,:WConta,:WNome,:WTipo,:WGrau,:WMoeda,:WIntegra,"
                           "'','',:WContribSigla,:WContrib,'',:WPais,'',:WMapa,:WCliNro,'','',0,0,0,'')"),
            params);
    }
    // Runs after both the update and the insert, so an existing account still gains any period
    // rows it lacks; writeTotals skips those already there.
    writeTotals(accounting, QStringLiteral("PLANOVAL"), 16, year, account);
    // Foreign-currency totals (14 pairs) only when the customer has a currency; an empty currency
    // writes none.
    if (!currency.isEmpty())
        writeTotals(accounting, QStringLiteral("PLANOESTRG"), 14, year, account);
    if (underCustomerRecap(account))
        writeRecap(accounting, data);
    return true;
}

// Only the first row is used; an empty result gives no country.
std::optional<CountryAccounts> countryFromRow(const kv::db::QueryResult& resultRead)
{
    const kv::db::NamedRows result(resultRead);
    if (result.isEmpty())
        return std::nullopt;
    CountryAccounts country;
    country.country = text(result[0][QStringLiteral("PAIS")]);
    country.taxPrefix = text(result[0][QStringLiteral("SIGLA")]);
    country.market = text(result[0][QStringLiteral("MERCADO")]);
    // Columns CLICONTA1..5, CLIDIG1..5 and CLIOPEN1..5 land at indexes 0..4; roots are trimmed so
    // padding cannot reach the built account number.
    for (int n = 1; n <= 5; ++n) {
        country.roots[n - 1] = text(result[0][QStringLiteral("CLICONTA%1").arg(n)]).trimmed();
        country.digits[n - 1] = result[0][QStringLiteral("CLIDIG%1").arg(n)].toInt();
        country.openFlags[n - 1] = text(result[0][QStringLiteral("CLIOPEN%1").arg(n)]);
    }
    return country;
}

} // namespace

CustomerAccounts::CustomerAccounts(std::shared_ptr<kv::db::Connection> invoicing,
                                   std::shared_ptr<kv::db::Connection> accounting, QString year,
                                   kv::notify::MessageSink& messages, Status status)
    : m_invoicing(std::move(invoicing)), m_accounting(std::move(accounting)), m_year(std::move(year)),
      m_messages(messages), m_status(std::move(status))
{
}

std::optional<CountryAccounts> CustomerAccounts::country(const QString& name) const
{
    // A country name not found in PAISES gives nullopt through countryFromRow.
    return countryFromRow(m_invoicing->query(QStringLiteral("SELECT * FROM PAISES WHERE PAIS = :Pais"),
                                             {{QStringLiteral("Pais"), name}}));
}

std::optional<CountryAccounts> CustomerAccounts::countryOfPostalCode(const QString& postalCode) const
{
    // Two reads: the postal code gives a country name, the name gives the country row; either
    // missing yields nullopt.
    const PostalPlace place = postalPlace(*m_invoicing, postalCode);
    if (!place.found)
        return std::nullopt;
    return country(place.country);
}

// Example: root "2111" of level 3, 6 digits, customer part "42" give level 4 and account "2111" +
// "0000" + "42" = "2111000042". On any error the account stays empty and `error` holds the
// message.
BuiltAccount CustomerAccounts::build(int n, const CountryAccounts& countryRow, const QString& customerPart,
                                     int minimumLevel) const
{
    BuiltAccount built;
    built.n = n;
    built.root = countryRow.roots[n - 1];
    const QVariant rootLevel =
        m_accounting->scalar(QStringLiteral("SELECT GRAU FROM PLANOIDENT WHERE ANO = :WAno AND CONTA = :WConta"),
                             {{QStringLiteral("WAno"), m_year}, {QStringLiteral("WConta"), built.root}});
    // The root must already be in this year's chart; its level is what the new account's level is
    // derived from.
    if (!rootLevel.isValid()) {
        built.error = QStringLiteral("CONTA DE INTEGRAÇÃO (%1) INEXISTENTE : %2").arg(n).arg(built.root);
        return built;
    }
    const int digits = countryRow.digits[n - 1];
    // The digit count must hold the whole customer part, else the zero padding below would be
    // negative.
    if (digits < customerPart.size()) {
        built.error = QStringLiteral("Nº DE DIGITOS PARAMETRIZADOS INVÁLIDO = %1").arg(digits);
        return built;
    }
    // The account sits one level below its root, and a level under `minimumLevel` is refused.
    built.level = rootLevel.toInt() + 1;
    if (built.level < minimumLevel) {
        built.error = QStringLiteral("GRAU DE CONTA INVÁLIDO = %1").arg(built.level);
        return built;
    }
    built.account = built.root + QString(digits - customerPart.size(), u'0') + customerPart;
    return built;
}

bool CustomerAccounts::exists(const QString& account) const
{
    return m_accounting
        ->scalar(QStringLiteral("SELECT 1 FROM PLANOIDENT WHERE ANO = :WAno AND CONTA = :WConta"),
                 {{QStringLiteral("WAno"), m_year}, {QStringLiteral("WConta"), account}})
        .isValid();
}

AccountStep CustomerAccounts::createAutomatically(int n, const AccountCustomer& customer, bool newCustomer,
                                                  const QString& accountInEdit, const QString& refusalTold)
{
    // The step starts with both controls enabled, nothing assigned and no error.
    AccountStep step;
    // For an existing customer nothing is built: the edit and button are locked only when the
    // account already typed is in the chart; otherwise the step is returned unchanged.
    if (!newCustomer) {
        if (exists(accountInEdit))
            step.editEnabled = step.buttonEnabled = false;
        return step;
    }
    const std::optional<CountryAccounts> countryRow = countryOfPostalCode(customer.postalCode);
    // No country, or no root for account n: the customer's account n is assigned an empty value
    // and both controls are locked.
    if (!countryRow || countryRow->roots[n - 1].isEmpty()) {
        step.assign = true; // edit n emptied
        step.editEnabled = step.buttonEnabled = false;
        return step;
    }
    // Minimum level 2 for accounts 1 to 3, 4 for account 4, 5 for account 5.
    const BuiltAccount built = build(n, *countryRow, customerPart(customer), minimumAutomaticLevel(n));
    if (!built.ok()) {
        // A refusal equal to `refusalTold` is not shown again; step.refusal carries it back so the
        // caller can pass it on the next call.
        if (built.error != refusalTold)
            m_messages.fail(built.error);
        step.error = true;
        step.refusal = built.error;
        return step;
    }
    step.assign = true;
    step.account = built.account;
    // Any open flag but "N" defers the opening to the save and locks the button; with "N" the
    // account is assigned but nothing is opened and the button stays enabled.
    if (countryRow->openFlags[n - 1] != QLatin1String("N")) {
        step.opensAtSave = true;
        step.built = built;
        step.buttonEnabled = false;
    }
    return step;
}

AccountStep CustomerAccounts::openButton(int n, const AccountCustomer& customer, bool insertMode)
{
    AccountStep step;
    const std::optional<CountryAccounts> countryRow = countryOfPostalCode(customer.postalCode);
    if (!countryRow || countryRow->roots[n - 1].isEmpty()) {
        // Unlike createAutomatically, the account is emptied only in insert mode.
        step.assign = insertMode;
        step.editEnabled = step.buttonEnabled = false;
        return step;
    }
    // Always minimum level 2, and every failure is shown, with no refusal remembered.
    const BuiltAccount built = build(n, *countryRow, customerPart(customer), 2);
    if (!built.ok()) {
        m_messages.fail(built.error);
        step.error = true;
        return step;
    }
    step.assign = true;
    step.account = built.account;
    // The save opens the account whatever the country's open flag is.
    step.opensAtSave = true;
    step.built = built;
    step.buttonEnabled = false;
    return step;
}

BulkRunResult CustomerAccounts::openAll(kv::db::TwoDatabaseWork& work, const QString& user, const Progress& progress)
{
    BulkRunResult result;
    // Clears the status before the count; the total only scales the progress callback.
    setStatus({});
    const int total = m_invoicing->scalar(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt();
    // Postal codes and their countries, read once per run.
    struct PostalCode {
        bool found = false;
        QString locality;
        std::optional<CountryAccounts> country;
    };
    // Keyed by postal code text, including codes not found, so each distinct code costs at most
    // two lookups per run.
    QHash<QString, PostalCode> postalCodes;
    // Starts below any int code so the first page takes every customer; each page then asks for
    // codes above the last one read.
    long long last = std::numeric_limits<int>::min();
    for (;;) {
        const kv::db::NamedRows page(m_invoicing->query(
            QStringLiteral("SELECT CODIGO, NOME, MOEDA, NIF, SIGLANIF, MORADA1, MORADA2, CODPOSTAL, CONTA1, CONTA2, "
                           "CONTA3, CONTA4, CONTA5 FROM CLIENTES WHERE CODIGO > :WLast ORDER BY CODIGO LIMIT %1")
                .arg(PageSize),
            {{QStringLiteral("WLast"), last}}));
        if (page.isEmpty())
            break;
        for (std::size_t r = 0; r < page.size(); ++r) {
            const int code = page[r][QStringLiteral("CODIGO")].toInt();
            // Advanced before any account is tried, so a customer whose accounts all fail still
            // moves the paging on.
            last = code;
            const QString postalCode = text(page[r][QStringLiteral("CODPOSTAL")]);
            if (!postalCodes.contains(postalCode)) {
                const PostalPlace place = postalPlace(*m_invoicing, postalCode);
                PostalCode entry;
                if (place.found) {
                    entry.found = true;
                    entry.locality = place.locality;
                    entry.country = country(place.country);
                }
                postalCodes.insert(postalCode, entry);
            }
            // The entry was inserted just above when new, so operator[] never adds a default here.
            const PostalCode& postal = postalCodes[postalCode];
            for (int n = 1; n <= 5; ++n) {
                if (!postal.found) {
                    result.messages << QStringLiteral("CODIGO POSTAL INEX,CLIENTE: %1").arg(code);
                    continue;
                }
                if (!postal.country) {
                    result.messages << QStringLiteral("PAÍS INEX, CODIGO POSTAL: %1").arg(postalCode);
                    continue;
                }
                const CountryAccounts* countryRow = &*postal.country;
                if (countryRow->roots[n - 1].isEmpty())
                    continue;
                // The customer part is the plain decimal code, with minimum level 2 for all five
                // accounts.
                const BuiltAccount built = build(n, *countryRow, QString::number(code), 2);
                if (!built.ok()) {
                    result.messages << built.error;
                    continue;
                }
                // The open flag "N" only stops accounts not yet in the chart; one already there is
                // still refreshed and written into the customer's row.
                if (!exists(built.account) && countryRow->openFlags[n - 1] == QLatin1String("N"))
                    continue;
                setStatus(QStringLiteral("ABERTURA/ALTERAÇÃO DA CONTA : ") + built.account);
                // ANTERIOR keeps the customer's CONTAn as it stood before this run, the value the
                // kind's compensation writes back.
                const QVariantMap data{{QStringLiteral("ANO"), m_year},
                                       {QStringLiteral("CONTA"), built.account},
                                       {QStringLiteral("INDICE"), n},
                                       {QStringLiteral("ANTERIOR"), text(page[r][QStringLiteral("CONTA%1").arg(n)])},
                                       {QStringLiteral("NOME"), text(page[r][QStringLiteral("NOME")])},
                                       {QStringLiteral("GRAU"), built.level},
                                       {QStringLiteral("MOEDA"), text(page[r][QStringLiteral("MOEDA")])},
                                       {QStringLiteral("INTEGRA"), built.root},
                                       {QStringLiteral("SIGLANIF"), countryRow->taxPrefix},
                                       {QStringLiteral("NIF"), text(page[r][QStringLiteral("NIF")])},
                                       {QStringLiteral("PAIS"), countryRow->country},
                                       {QStringLiteral("CODIGO"), code},
                                       {QStringLiteral("MORADA1"), text(page[r][QStringLiteral("MORADA1")])},
                                       {QStringLiteral("MORADA2"), text(page[r][QStringLiteral("MORADA2")])},
                                       {QStringLiteral("CODPOSTAL"), postalCode},
                                       {QStringLiteral("LOCALIDADE"), postal.locality}};
                // The first step writes the new account into the customer's CONTAn and returns
                // `data`, whose keys are the ones the kind's second step and compensation read.
                const kv::db::TwoDatabaseResult outcome = work.run(
                    BulkKind, QStringLiteral("Conta %1 do cliente %2").arg(built.account).arg(code), user,
                    [&](kv::db::Connection& invoicing) {
                        invoicing.exec(
                            QStringLiteral("UPDATE CLIENTES SET CONTA%1 = :WConta Where CODIGO = :WCodigo").arg(n),
                            {{QStringLiteral("WConta"), built.account}, {QStringLiteral("WCodigo"), code}});
                        return data;
                    });
                // Only fully completed operations count; any other status adds the outcome's
                // message instead.
                if (outcome.status == kv::db::TwoDatabaseResult::Status::Done)
                    ++result.accountsWritten;
                else
                    result.messages << outcome.message;
            }
            // Counted once per customer after all five accounts, so progress moves by customers,
            // not accounts.
            ++result.customers;
            if (progress)
                progress(result.customers, total);
        }
    }
    setStatus({});
    return result;
}

kv::db::TwoDatabaseKind CustomerAccounts::bulkAccountKind()
{
    kv::db::TwoDatabaseKind kind;
    kind.name = BulkKind;
    kind.first = kv::db::role::invoicing();
    kind.second = kv::db::role::accounting();
    // Update is true, so an account already in the chart is brought up to the customer's current
    // name, taxpayer, country, currency and map flag.
    kind.secondStep = [](kv::db::Connection& accounting, const kv::db::TwoDatabaseOperation& operation) {
        writeAccount(accounting, operation.data, true);
    };
    // Restores CONTAn from ANTERIOR without checking its current value, undoing the first step's
    // update.
    kind.compensate = [](kv::db::Connection& invoicing, const kv::db::TwoDatabaseOperation& operation, const QString&) {
        const QVariantMap& data = operation.data;
        invoicing.exec(QStringLiteral("UPDATE CLIENTES SET CONTA%1 = :WAnterior Where CODIGO = :WCodigo")
                           .arg(data.value(QStringLiteral("INDICE")).toInt()),
                       {{QStringLiteral("WAnterior"), data.value(QStringLiteral("ANTERIOR"))},
                        {QStringLiteral("WCodigo"), data.value(QStringLiteral("CODIGO")).toInt()}});
    };
    return kind;
}

QVariantMap CustomerAccounts::savedAccounts(const std::vector<BuiltAccount>& accounts,
                                            const AccountCustomer& customer) const
{
    // Without a country for the postal code the save opens nothing, so the result is empty.
    const std::optional<CountryAccounts> countryRow = countryOfPostalCode(customer.postalCode);
    if (!countryRow)
        return {};
    const QString locality = postalLocality(*m_invoicing, customer.postalCode).value_or(QString());
    // Read before the save stores the customer, giving each account's previous value; a customer
    // not yet stored gives empty ANTERIOR values.
    const kv::db::NamedRows stored(m_invoicing->query(
        QStringLiteral("SELECT CONTA1, CONTA2, CONTA3, CONTA4, CONTA5 FROM CLIENTES WHERE CODIGO = :WCodigo"),
        {{QStringLiteral("WCodigo"), customer.code}}));
    QVariantList opened;
    for (const BuiltAccount& built : accounts) {
        // Refused builds, empty accounts and indexes outside 1..5 are skipped, as CONTAn exists
        // only for n from 1 to 5.
        if (!built.ok() || built.account.isEmpty() || built.n < 1 || built.n > 5)
            continue;
        const QString column = QStringLiteral("CONTA%1").arg(built.n);
        opened << QVariantMap{{QStringLiteral("ANO"), m_year},
                              {QStringLiteral("CONTA"), built.account},
                              {QStringLiteral("INDICE"), built.n},
                              {QStringLiteral("ANTERIOR"), stored.isEmpty() ? QString() : text(stored[0][column])},
                              {QStringLiteral("NOME"), customer.name},
                              {QStringLiteral("GRAU"), built.level},
                              {QStringLiteral("MOEDA"), customer.currency},
                              {QStringLiteral("INTEGRA"), built.root},
                              {QStringLiteral("SIGLANIF"), customer.taxPrefix},
                              {QStringLiteral("NIF"), customer.taxNumber},
                              {QStringLiteral("PAIS"), countryRow->country},
                              {QStringLiteral("CODIGO"), customer.code},
                              {QStringLiteral("MORADA1"), customer.address1},
                              {QStringLiteral("MORADA2"), customer.address2},
                              {QStringLiteral("CODPOSTAL"), customer.postalCode},
                              {QStringLiteral("LOCALIDADE"), locality}};
    }
    // An empty map tells the caller there is no accounting operation to run.
    if (opened.isEmpty())
        return {};
    return {{QStringLiteral("CODIGO"), customer.code}, {QStringLiteral("CONTAS"), opened}};
}

kv::db::TwoDatabaseKind CustomerAccounts::savedAccountsKind()
{
    kv::db::TwoDatabaseKind kind;
    kind.name = SavedKind;
    kind.first = kv::db::role::invoicing();
    kind.second = kv::db::role::accounting();
    kind.secondStep = [](kv::db::Connection& accounting, const kv::db::TwoDatabaseOperation& operation) {
        // An account already in the chart (another opening, an earlier
        // customer of this number) takes the customer as saved: never doubled.
        for (const QVariant& account : operation.data.value(QStringLiteral("CONTAS")).toList())
            writeAccount(accounting, account.toMap(), true);
    };
    // The customer stays stored; its accounts go back to what they were,
    // where the save's are still there.
    kind.compensate = [](kv::db::Connection& invoicing, const kv::db::TwoDatabaseOperation& operation, const QString&) {
        // Each account is put back only where CONTAn still holds the account this save wrote, so a
        // value changed since is not overwritten.
        for (const QVariant& value : operation.data.value(QStringLiteral("CONTAS")).toList()) {
            const QVariantMap account = value.toMap();
            invoicing.exec(QStringLiteral("UPDATE CLIENTES SET CONTA%1 = :WAnterior Where CODIGO = :WCodigo AND "
                                          "CONTA%1 = :WConta")
                               .arg(account.value(QStringLiteral("INDICE")).toInt()),
                           {{QStringLiteral("WAnterior"), account.value(QStringLiteral("ANTERIOR"))},
                            {QStringLiteral("WConta"), account.value(QStringLiteral("CONTA"))},
                            {QStringLiteral("WCodigo"), account.value(QStringLiteral("CODIGO")).toInt()}});
        }
    };
    return kind;
}

QString CustomerAccounts::postingAccountsSql()
{
    // Bounds compare as strings: "2111" falls inside, "22" outside, as does any account longer
    // than the upper bound that starts with it; TIPO 'L' keeps only posting rows.
    return QStringLiteral("SELECT CONTA, NOME, TIPO FROM PLANOIDENT WHERE ANO = :YANO AND CONTA >= '21' "
                          "AND CONTA <= '219999999999' AND TIPO = 'L' ORDER BY NOME");
}

kv::db::Params CustomerAccounts::postingAccountsParams() const { return {{QStringLiteral("YANO"), m_year}}; }

// Example: code 42 with no code text gives "42", which build() pads to the country's digit count.
QString CustomerAccounts::customerPart(const AccountCustomer& customer)
{
    return customer.codeText.isEmpty() ? QString::number(customer.code) : customer.codeText;
}

void CustomerAccounts::setStatus(const QString& statusText) const
{
    // A default-constructed Status makes status updates do nothing.
    if (m_status)
        m_status(statusText);
}

} // namespace kv::customers
