// The customer form's reads over 20,000 customers (an embedded SQLite file
// with the definition's indexes): opening the list on a customer, by number
// and by name, the new number's proposal and claim, the taxpayer check and
// a name search, each against the same statements run through the bare
// connection in the same run.
#include "support/EmbeddedDatabase.h"
#include "support/ShortPass.h"
#include "customers/core/CustomerFile.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"
#include "platform/db/Dataset.h"
#include "platform/db/WindowedList.h"
#include "schema/Schema.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// Seeded customer count. Codes are three times the row index, so they run 3, 6, ... up to 3 *
// Customers, and the window keys below step over that same span.
const int Customers = kv::bench::size(20000, 1000);

// Shared fixture: a SQLite file in a temporary folder, filled once. The folder is declared before
// the connection, so it is constructed first and destroyed last, after the connection that uses
// the file inside it.
struct Company {
    QTemporaryDir folder;
    std::shared_ptr<kv::db::Connection> invoicing;

    Company()
    {
        kv::db::ConnectionSettings settings;
        settings.database = folder.filePath(QStringLiteral("factur.db"));
        invoicing = kv::db::Connection::open(settings);
        const kv::schema::Schema& schema = kv::schema::Schema::standard();
        // Only the three tables the customer file reads are created. Each gets the schema's index
        // statements, so the lookups below are timed against the indexes the definition declares.
        for (const char* name : {"CLIENTES", "RESERVAS", "CLIFACAUTO"}) {
            const kv::schema::Table& table = *schema.table(kv::schema::Database::Invoicing, QString::fromLatin1(name));
            invoicing->exec(schema.createStatement(table, invoicing->dialect()));
            for (const QString& index : schema.indexStatements(table))
                invoicing->exec(index);
        }
        // One transaction around all the inserts, so the seed commits once instead of once per
        // row.
        kv::db::Transaction transaction(*invoicing);
        // Row i gets code 3i, taxpayer 500000000 + i, and a five-digit name number (i * 7919) mod
        // Customers. Because 7919 shares no factor with 20000 or 1000, the name numbers form a
        // shuffled permutation of 0 to Customers - 1. For example, with 20000 customers, i = 1 is
        // "Cliente 07919 Lda" and i = 3 is "Cliente 03757 Lda".
        for (int i = 1; i <= Customers; ++i)
            invoicing->exec(
                QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, NIF) VALUES (:C, :N, :F)"),
                {{"C", i * 3},
                 {"N", QStringLiteral("Cliente %1 Lda").arg((i * 7919) % Customers, 5, 10, QLatin1Char('0'))},
                 {"F", QString::number(500000000 + i)}});
        transaction.commit();
    }
};

// Every benchmark here shares this one Company; main releases it after the run.
Company& company() { return kv::bench::fixture<Company>(); }

// Times the customer list opening on a key: the window is positioned at the key, moved to its last
// row, and that row's CODIGO is read. The first iteration's value is compared with the bare
// statement's under the same "list window" label.
void BM_ListOpenOnCustomer(benchmark::State& state)
{
    kv::db::Dataset list(QStringLiteral("CLIENTES"));
    list.setConnection(company().invoicing);
    kv::db::WindowedList window(list,
                                {QStringLiteral("*"), QStringLiteral("CLIENTES"), {}, {QStringLiteral("CODIGO")}});
    int key = 0;
    QString first;
    for (auto _ : state) {
        // Keys step by 997 and wrap at 3 * Customers: 0, 997, 1994, and so on. Most keys are not
        // multiples of 3, so they fall between stored codes.
        window.openAt({(key++ * 997) % (Customers * 3)});
        list.last();
        benchmark::DoNotOptimize(list.value(QStringLiteral("CODIGO")));
        // Only the first iteration is kept, and both benchmarks start from key 0, so the two
        // compare the same window.
        if (first.isEmpty())
            first = list.value(QStringLiteral("CODIGO")).toString();
    }
    kv::bench::sameResult(state, QStringLiteral("list window"), first);
}
BENCHMARK(BM_ListOpenOnCustomer)->Unit(benchmark::kMillisecond);

void BM_BareWindowOnCustomer(benchmark::State& state)
{
    kv::db::Connection& db = *company().invoicing;
    int key = 0;
    QString first;
    for (auto _ : state) {
        // Up to 20 rows below the key (taken descending) and up to 200 at or above it, merged back
        // into ascending order; JANELA marks each row's side. For key 0 the lower half is empty
        // and the upper half holds codes 3 to 600, so the last CODIGO is 600.
        const kv::db::QueryResult rows =
            db.query(QStringLiteral(
                         "SELECT * FROM (SELECT *, 0 AS JANELA FROM CLIENTES WHERE CODIGO < :K ORDER BY CODIGO DESC "
                         "LIMIT 20) B UNION ALL SELECT * FROM (SELECT *, 1 AS JANELA FROM CLIENTES WHERE CODIGO >= :K "
                         "ORDER BY CODIGO LIMIT 200) A ORDER BY CODIGO"),
                     {{"K", (key++ * 997) % (Customers * 3)}});
        benchmark::DoNotOptimize(rows.rows.size());
        // Indexing size() - 1 needs at least one row, hence the emptiness check.
        if (first.isEmpty() && !rows.rows.empty()) {
            const kv::db::NamedRows named(rows);
            first = named[named.size() - 1][QStringLiteral("CODIGO")].toString();
        }
    }
    kv::bench::sameResult(state, QStringLiteral("list window"), first);
}
BENCHMARK(BM_BareWindowOnCustomer)->Unit(benchmark::kMillisecond);

// Counts the whole list through the window. There is no bare counterpart and no result comparison.
void BM_ListCount(benchmark::State& state)
{
    kv::db::Dataset list(QStringLiteral("CLIENTES"));
    list.setConnection(company().invoicing);
    kv::db::WindowedList window(list,
                                {QStringLiteral("*"), QStringLiteral("CLIENTES"), {}, {QStringLiteral("CODIGO")}});
    for (auto _ : state)
        benchmark::DoNotOptimize(window.count());
}
BENCHMARK(BM_ListCount)->Unit(benchmark::kMillisecond);

// Each iteration proposes, claims and then releases the same number, so the table never grows and
// every iteration proposes the same value. The bare counterpart gets MAX(CODIGO) + 1, which is
// 60001 at full size.
void BM_ProposeAndClaim(benchmark::State& state)
{
    kv::customers::CustomerFile file(company().invoicing, QStringLiteral("POSTO1"), QStringLiteral("ANA"));
    long long number = 0;
    for (auto _ : state) {
        number = file.proposeNumber();
        benchmark::DoNotOptimize(file.acceptNumber(number));
        file.releaseNumber(number);
    }
    kv::bench::sameResult(state, QStringLiteral("number proposed"), number);
}
BENCHMARK(BM_ProposeAndClaim)->Unit(benchmark::kMillisecond);

// The claim's statements, run bare: the next number, a check for another workstation's reservation
// of it, then one transaction that confirms the code is unused and stores this workstation's
// reservation. A second transaction removes CLIFACAUTO rows for the code (only if no customer
// holds it) and drops the reservation.
void BM_BareProposeAndClaim(benchmark::State& state)
{
    kv::db::Connection& db = *company().invoicing;
    long long number = 0;
    for (auto _ : state) {
        number = db.scalar(QStringLiteral("SELECT MAX(CODIGO) FROM CLIENTES")).toLongLong() + 1;
        // RESERVAS keys the number as text in CHAVE, while CLIENTES binds it as a number.
        db.query(
            QStringLiteral("SELECT 1 FROM RESERVAS WHERE TABELA = 'CLIENTES' AND CHAVE = :C AND POSTO <> 'POSTO1'"),
            {{"C", QString::number(number)}});
        kv::db::Transaction claim(db);
        db.query(QStringLiteral("SELECT 1 FROM CLIENTES WHERE CODIGO = :C"), {{"C", number}});
        db.query(QStringLiteral("SELECT POSTO FROM RESERVAS WHERE TABELA = 'CLIENTES' AND CHAVE = :C"),
                 {{"C", QString::number(number)}});
        db.exec(QStringLiteral(
                    "INSERT INTO RESERVAS (TABELA, CHAVE, POSTO, UTIL) VALUES ('CLIENTES', :C, 'POSTO1', 'ANA')"),
                {{"C", QString::number(number)}});
        claim.commit();
        kv::db::Transaction release(db);
        db.exec(QStringLiteral("DELETE FROM CLIFACAUTO WHERE CODIGO = :C "
                               "AND NOT EXISTS (SELECT 1 FROM CLIENTES WHERE CLIENTES.CODIGO = :C)"),
                {{"C", number}});
        db.exec(QStringLiteral("DELETE FROM RESERVAS WHERE TABELA = 'CLIENTES' AND CHAVE = :C AND POSTO = 'POSTO1'"),
                {{"C", QString::number(number)}});
        release.commit();
    }
    kv::bench::sameResult(state, QStringLiteral("number proposed"), number);
}
BENCHMARK(BM_BareProposeAndClaim)->Unit(benchmark::kMillisecond);

// Taxpayers 500000000 + (i mod Customers). The seeded taxpayers start at 500000001, so one lookup
// in every Customers finds no holder. Customer 1 is the one excluded from the search.
void BM_TaxpayerCheck(benchmark::State& state)
{
    kv::customers::CustomerFile file(company().invoicing, QStringLiteral("POSTO1"), QStringLiteral("ANA"));
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(file.taxpayerHolder(QString::number(500000000 + (i++ % Customers)), 1));
}
BENCHMARK(BM_TaxpayerCheck)->Unit(benchmark::kMicrosecond);

void BM_BareTaxpayerCheck(benchmark::State& state)
{
    kv::db::Connection& db = *company().invoicing;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            db.scalar(QStringLiteral("SELECT MIN(CODIGO) FROM CLIENTES WHERE NIF = :N AND CODIGO <> 1"),
                      {{"N", QString::number(500000000 + (i++ % Customers))}}));
}
BENCHMARK(BM_BareTaxpayerCheck)->Unit(benchmark::kMicrosecond);

// Each iteration closes the dataset, sets the customer file's search SQL, binds the pattern and
// opens again, so the full open and fetch is timed. The row count is compared with the bare
// query's.
void BM_NameSearch(benchmark::State& state)
{
    kv::customers::CustomerFile file(company().invoicing, QStringLiteral("POSTO1"), QStringLiteral("ANA"));
    kv::db::Dataset list(QStringLiteral("CLIENTES"));
    list.setConnection(company().invoicing);
    int found = 0;
    for (auto _ : state) {
        list.close();
        list.setSql(file.nameSearchSql());
        // Name numbers are padded to five digits, so at 20000 customers "Cliente 123%" matches
        // names 12300 to 12399, which is 100 rows. At 1000 customers every name starts "Cliente
        // 00" and none match.
        list.setParam(QStringLiteral("EDIT_NOMECLI.TEXT"), QStringLiteral("Cliente 123%"));
        list.open();
        found = list.recordCount();
        benchmark::DoNotOptimize(found);
    }
    kv::bench::sameResult(state, QStringLiteral("name search"), found);
}
BENCHMARK(BM_NameSearch)->Unit(benchmark::kMillisecond);

void BM_BareNameSearch(benchmark::State& state)
{
    kv::db::Connection& db = *company().invoicing;
    int found = 0;
    for (auto _ : state) {
        found =
            static_cast<int>(db.query(QStringLiteral("SELECT * FROM CLIENTES WHERE NOME LIKE :P ORDER BY NOME, CODIGO"),
                                      {{"P", QStringLiteral("Cliente 123%")}})
                                 .rows.size());
        benchmark::DoNotOptimize(found);
    }
    kv::bench::sameResult(state, QStringLiteral("name search"), found);
}
BENCHMARK(BM_BareNameSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Returns 1 and runs nothing when the harness fails to initialize.
    if (!kv::bench::initialize(argc, argv))
        return 1;
    kv::bench::run();
    // The shared Company is freed before Google Benchmark shuts down.
    kv::bench::release<Company>();
    benchmark::Shutdown();
    return kv::bench::finish();
}
