// The account link fields of the families form over a chart of 50,000
// accounts in the working year (an embedded SQLite file): the activation
// reading the sales set (accounts from "68") and the scroll through 300
// families naming their 27 sales accounts each, against the same read and
// the same lookups in a bare QHash in the same run.
#include "support/EmbeddedDatabase.h"
#include "support/ShortPass.h"
#include "commercial/core/AccountLookups.h"

#include "platform/db/Connection.h"
#include "schema/Schema.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

namespace {

using kv::commercial::AccountLookups;
using kv::commercial::AccountRange;
using kv::commercial::LinkStatus;

// Each code is a class digit and the six digits of 100000 + i, so all ChartSize codes differ; i
// stays below 100000 at either size.
const int ChartSize = kv::bench::size(50000, 2000);
constexpr int Families = 300;
constexpr int AccountsPerFamily = 27;
// The inserts, bareRead's WHERE ANO = :ANO and each AccountLookups all take this one year.
const QString Year = QStringLiteral("2024");

// folder is declared before accounting, so the directory exists when the constructor builds the
// file path and is removed only after accounting's pointer is released.
struct Chart {
    QTemporaryDir folder;
    std::shared_ptr<kv::db::Connection> accounting;
    std::vector<QString> familyCodes; // 300 x 27 stored codes

    Chart()
    {
        kv::db::ConnectionSettings settings;
        settings.database = folder.filePath(QStringLiteral("contab.db"));
        accounting = kv::db::Connection::open(settings);
        const kv::schema::Schema& schema = kv::schema::Schema::standard();
        // Only the table is created, in the connection's dialect; no index statements run for it.
        accounting->exec(schema.createStatement(*schema.table(kv::schema::Database::Accounting, "PLANOIDENT"),
                                                accounting->dialect()));
        kv::db::Transaction transaction(*accounting);
        std::vector<QString> sales;
        // Worked codes: i = 0 gives 7100000, i = 1 gives 7100001, i = 2 gives 3100002; 1 + i % 6
        // never reaches 7, so the sales codes are exactly the rows with i % 5 of 0 or 1, 20,000 of
        // 50,000.
        for (int i = 0; i < ChartSize; ++i) {
            // Classes 1 to 7 of the chart; about two fifths of it in the sales range.
            const QString code = QString::number(i % 5 < 2 ? 7 : 1 + i % 6) + QString::number(100000 + i);
            // TIPO is R on every tenth row; i % 10 == 0 implies i % 5 == 0, so each R row is a 7
            // code, one sales code in four.
            accounting->exec(QStringLiteral("INSERT INTO PLANOIDENT (ANO, CONTA, NOME, TIPO, GRAU) "
                                            "VALUES (:ANO, :CONTA, :NOME, :TIPO, 4)"),
                             {{"ANO", Year},
                              {"CONTA", code},
                              {"NOME", QStringLiteral("Conta %1 do plano").arg(code)},
                              {"TIPO", i % 10 == 0 ? QStringLiteral("R") : QStringLiteral("L")}});
            if (code.startsWith(QLatin1Char('7')))
                sales.push_back(code);
        }
        transaction.commit();
        // Every fiftieth stored code is 6999999, which no chart code equals since the six digits
        // after the class run from 100000 to 149999; the rest step through sales by 37, so i = 1
        // takes sales[37].
        for (int i = 0; i < Families * AccountsPerFamily; ++i)
            familyCodes.push_back(i % 50 == 0 ? QStringLiteral("6999999")
                                              : sales[(static_cast<std::size_t>(i) * 37) % sales.size()]);
    }
};

Chart& chart() { return kv::bench::fixture<Chart>(); }

struct BareEntry {
    QString name;
    QString type;
};

// The range filter runs in C++ over every row of the year, so the hash holds what
// AccountRange::familySales() admits; the reserve takes the full row count as an upper bound.
QHash<QString, BareEntry> bareRead(kv::db::Connection& accounting)
{
    const AccountRange range = AccountRange::familySales();
    const kv::db::QueryResult rows = accounting.query(
        QStringLiteral("SELECT CONTA, NOME, TIPO FROM PLANOIDENT WHERE ANO = :ANO ORDER BY ANO, CONTA"),
        {{"ANO", Year}});
    QHash<QString, BareEntry> hash;
    hash.reserve(static_cast<qsizetype>(rows.rows.size()));
    for (const auto& row : rows.rows) {
        const QString code = row[0].toString();
        const QString type = row[2].toString();
        if (range.admits(code, type))
            hash.insert(code, {row[1].toString(), type});
    }
    return hash;
}

// The activation: the sales set read and keyed.
void BM_OpenSalesSet(benchmark::State& state)
{
    Chart& c = chart();
    std::size_t size = 0;
    for (auto _ : state) {
        // Built inside the loop, so each iteration times the construction and the read of the
        // sales set.
        AccountLookups lookups(c.accounting, Year, true);
        size = lookups.accounts(AccountRange::familySales())->size();
        benchmark::DoNotOptimize(size);
    }
    // Registered under the same key as BM_BareReadIntoHash, so both sides must count the same
    // sales accounts; the bare side casts its qsizetype to std::size_t to match this type.
    kv::bench::sameResult(state, QStringLiteral("sales set"), QVariant::fromValue(size));
}
BENCHMARK(BM_OpenSalesSet)->Unit(benchmark::kMillisecond);

void BM_BareReadIntoHash(benchmark::State& state)
{
    Chart& c = chart();
    qsizetype size = 0;
    for (auto _ : state) {
        size = bareRead(*c.accounting).size();
        benchmark::DoNotOptimize(size);
    }
    kv::bench::sameResult(state, QStringLiteral("sales set"), QVariant::fromValue(static_cast<std::size_t>(size)));
}
BENCHMARK(BM_BareReadIntoHash)->Unit(benchmark::kMillisecond);

// One scroll through the families: each family's 27 labels.
void BM_FamilyLabels(benchmark::State& state)
{
    Chart& c = chart();
    // Built once, so only the checks are timed; sales refers into lookups and stays valid while
    // lookups lives.
    AccountLookups lookups(c.accounting, Year, true);
    kv::commercial::LookupSet& sales = *lookups.accounts(AccountRange::familySales());
    std::vector<QString> labels(AccountsPerFamily);
    for (auto _ : state) {
        for (std::size_t i = 0; i < c.familyCodes.size(); ++i) {
            const QString& code = c.familyCodes[i];
            // The 27 slots are reused by each family, so after a pass they hold the last family's
            // labels, indices 8,073 to 8,099 of familyCodes.
            QString& label = labels[i % AccountsPerFamily];
            const kv::commercial::LinkedCode* found = nullptr;
            // found is read only on Found; the texts must match BM_BareHashLabels's for sameResult
            // to agree.
            switch (sales.check(code, true, &found)) {
            case LinkStatus::Found: label = found->name; break;
            case LinkStatus::NotFound: label = QStringLiteral("Conta Inexistente ..."); break;
            case LinkStatus::NotPosting: label = QStringLiteral("Conta não é de Lançamento"); break;
            case LinkStatus::Empty: label.clear(); break;
            }
        }
        benchmark::DoNotOptimize(labels.data());
    }
    kv::bench::sameResult(state, QStringLiteral("family labels"), QStringList(labels.begin(), labels.end()).join('|'));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.familyCodes.size()));
}
BENCHMARK(BM_FamilyLabels)->Unit(benchmark::kMicrosecond);

void BM_BareHashLabels(benchmark::State& state)
{
    Chart& c = chart();
    const QHash<QString, BareEntry> sales = bareRead(*c.accounting);
    std::vector<QString> labels(AccountsPerFamily);
    for (auto _ : state) {
        for (std::size_t i = 0; i < c.familyCodes.size(); ++i) {
            QString& label = labels[i % AccountsPerFamily];
            const auto at = sales.constFind(c.familyCodes[i]);
            // No empty case, as no stored code is empty; a missing code gives the not-found text
            // and any type other than L the not-posting text.
            if (at == sales.constEnd())
                label = QStringLiteral("Conta Inexistente ...");
            else if (at->type != QLatin1String("L"))
                label = QStringLiteral("Conta não é de Lançamento");
            else
                label = at->name;
        }
        benchmark::DoNotOptimize(labels.data());
    }
    kv::bench::sameResult(state, QStringLiteral("family labels"), QStringList(labels.begin(), labels.end()).join('|'));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.familyCodes.size()));
}
BENCHMARK(BM_BareHashLabels)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A false return ends the program with 1 before any benchmark runs.
    if (!kv::bench::initialize(argc, argv))
        return 1;
    kv::bench::run();
    // Released before benchmark::Shutdown, while app still exists.
    kv::bench::release<Chart>();
    benchmark::Shutdown();
    return kv::bench::finish();
}
