// The automatic coding's numbering and "&Paises" over 200,000 articles (an
// embedded SQLite file with the definition's indexes), one series of which
// holds 10,000 articles: the code built with the next number of the series,
// and the missing countries added to a new article, each against the same
// statements run through the bare connection in the same run.
#include "support/ShortPass.h"
#include "customers/coding/core/ArticleCoding.h"
#include "customers/coding/core/ArticleCountries.h"
#include "platform/db/Connection.h"
#include "schema/Schema.h"
#include "support/BenchDatabase.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// Articles below Series form the series; the rest get X codes and a CUSTOM1 of 2 or more, which
// keeps them out of the series query.
const int Articles = kv::bench::size(200000, 2000);
const int Series = kv::bench::size(10000, 500);
// PAISES gets this many countries, so each bare run adds 60 rows for its new article.
constexpr int Countries = 60;

// The 4 and 5 match the :Posicao and :Largura of BM_BareNumbering: in CXA00003MC, characters 4 to
// 8 are 00003.
const kv::customers::SequenceSettings Sequence{kv::customers::NumberMode::Automatic, 4, 5};

struct Company {
    QTemporaryDir folder;
    std::shared_ptr<kv::db::Connection> invoicing;

    Company()
    {
        kv::db::ConnectionSettings settings;
        settings.database = folder.filePath(QStringLiteral("factur.db"));
        invoicing = kv::db::Connection::open(settings);
        const kv::schema::Schema& schema = kv::schema::Schema::standard();
        // Each of the six tables is created, then given every index statement the schema has for
        // it.
        for (const char* name : {"ARTIGOSCLS", "RESERVAS", "PARGRUPOS", "CUSTARTG", "PAISES", "ARTIGOSPAIS"}) {
            const kv::schema::Table& table = *schema.table(kv::schema::Database::Invoicing, QString::fromLatin1(name));
            invoicing->exec(schema.createStatement(table, invoicing->dialect()));
            for (const QString& index : schema.indexStatements(table))
                invoicing->exec(index);
        }
        kv::db::Connection& db = *invoicing;
        kv::db::Transaction transaction(db);
        // Group 1 has tables 1 and 2, SEQREF 1 then 2; the bare query reads them in that order.
        db.exec("INSERT INTO PARGRUPOS (TABGRUPO, TABCOD, TABNOM, SEQREF, REFER, PAIS) VALUES "
                "('1', '1', 'Estilo', '1', 'S', 'N'), ('1', '2', 'Cartão', '2', 'S', 'N')");
        // Value 1 of each table, with short codes CXA and MC, the parts the bare numbering puts
        // around the number.
        db.exec("INSERT INTO CUSTARTG (TABGRUPO, PAIS, TABCOD, CODIGO, DESIGNACAO, REDUZCODIGO, REDUZDESIGN) VALUES "
                "('1', 'PORTUGAL', '1', 1, 'Caixa', 'CXA', 'CAIXA'), ('1', 'PORTUGAL', '2', 1, 'Micro', 'MC', "
                "'MICRO')");
        for (int i = 0; i < Countries; ++i)
            db.exec("INSERT INTO PAISES (PAIS) VALUES (:P)",
                    {{"P", QStringLiteral("PAIS %1").arg(i, 2, 10, QLatin1Char('0'))}});
        for (int i = 0; i < Articles; ++i) {
            const bool inSeries = i < Series;
            // Series codes are CXA, i times 3 in five digits, then MC, with CUSTOM1 and CUSTOM2 of
            // 1: with Series at 10,000 the greatest is 9,999 × 3 = 29997, so the next code is
            // CXA29998MC; with Series at 500 it is CXA01498MC.
            db.exec("INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, GRELHA, CUSTOM1, CUSTOM2, CUSTOM3, CUSTOM4, CUSTOM5, "
                    "CUSTOM6, CUSTOM7, CUSTOM8, CUSTOM9) VALUES (:C, 'Artigo', 'N', :A, :B, 0, 0, 0, 0, 0, 0, 0)",
                    {{"C", inSeries ? QStringLiteral("CXA%1MC").arg(i * 3, 5, 10, QLatin1Char('0'))
                                    : QStringLiteral("X%1").arg(i, 7, 10, QLatin1Char('0'))},
                     {"A", inSeries ? 1 : 2 + i % 20},
                     {"B", inSeries ? 1 : 1 + i % 7}});
        }
        transaction.commit();
    }
};

// A function-local static, built on first call and destroyed when the program exits.
Company& company()
{
    static Company instance;
    return instance;
}

void BM_Numbering(benchmark::State& state)
{
    kv::customers::ArticleCoding coding(company().invoicing, QStringLiteral("POSTO1"), QStringLiteral("ANA"));
    kv::customers::CodingFields fields;
    // Values 1 of tables 1 and 2, the same that BM_BareNumbering pins with L1 to H2.
    fields[0] = 1;
    fields[1] = 1;
    QString code;
    for (auto _ : state) {
        // sameResult compares the last code built with the bare side's CXA code, so both must read
        // the same greatest number.
        code = coding.build(QStringLiteral("1"), Sequence, fields).code;
        benchmark::DoNotOptimize(code);
    }
    kv::bench::sameResult(state, QStringLiteral("numbering"), code);
}
BENCHMARK(BM_Numbering)->Unit(benchmark::kMicrosecond);

// The statements of the numbering: the group's tables, each value, the
// series' greatest number, the new code not stored nor claimed.
void BM_BareNumbering(benchmark::State& state)
{
    kv::db::Connection& db = *company().invoicing;
    QString last;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.query("SELECT TABCOD, TABNOM, SEQREF, REFER, PAIS FROM PARGRUPOS WHERE TABGRUPO = "
                                          ":WtabGrupo ORDER BY TABGRUPO, SEQREF, TABCOD",
                                          {{"WtabGrupo", "1"}}));
        for (const char* table : {"1", "2"})
            benchmark::DoNotOptimize(db.query("SELECT DESIGNACAO, REDUZCODIGO, REDUZDESIGN FROM CUSTARTG WHERE "
                                              "TABGRUPO = :G AND PAIS = :P AND TABCOD = :T AND CODIGO = :C",
                                              {{"G", "1"}, {"P", "PORTUGAL"}, {"T", table}, {"C", 1}}));
        // CUSTOM1 and CUSTOM2 are pinned to 1, and CUSTOM3 to CUSTOM9 range over 0 to 999, which
        // holds the series rows' zeros.
        kv::db::Params params{{"Posicao", 4}, {"Largura", 5}, {"Grelha", "N"}};
        for (int n = 1; n <= 9; ++n) {
            params.set(QStringLiteral("L%1").arg(n), n <= 2 ? 1 : 0);
            params.set(QStringLiteral("H%1").arg(n), n <= 2 ? 1 : 999);
        }
        QString sql = QStringLiteral("SELECT MAX(CAST(SUBSTR(CODIGO, :Posicao, :Largura) AS BIGINT)) FROM ARTIGOSCLS "
                                     "WHERE GRELHA = :Grelha");
        for (int n = 1; n <= 9; ++n)
            sql += QStringLiteral(" AND CUSTOM%1 BETWEEN :L%1 AND :H%1").arg(n);
        // Empty substrings and those with any non-digit are left out, since GLOB '*[^0-9]*'
        // matches a string holding at least one character outside 0 to 9; only digit runs reach
        // the MAX.
        sql += QStringLiteral(" AND SUBSTR(CODIGO, :Posicao, :Largura) <> '' AND SUBSTR(CODIGO, :Posicao, :Largura) "
                              "NOT GLOB '*[^0-9]*'");
        // With no matching row MAX gives NULL, whose toLongLong is 0, so the first number of an
        // empty series is 1.
        const long long next = db.scalar(sql, params).toLongLong() + 1;
        const QString code = QStringLiteral("CXA%1MC").arg(next, 5, 10, QLatin1Char('0'));
        // The two existence checks, in ARTIGOSCLS and RESERVAS, are timed but their rows are
        // unused.
        benchmark::DoNotOptimize(db.query("SELECT 1 FROM ARTIGOSCLS WHERE CODIGO = :C", {{"C", code}}));
        benchmark::DoNotOptimize(db.query("SELECT POSTO FROM RESERVAS WHERE TABELA = :T AND CHAVE = :C",
                                          {{"T", "ARTIGOSCLS"}, {"C", code}}));
        last = code;
    }
    kv::bench::sameResult(state, QStringLiteral("numbering"), last);
}
BENCHMARK(BM_BareNumbering)->Unit(benchmark::kMicrosecond);

// The countries the first article of a run was given.
QString countriesOf(const QString& article)
{
    return kv::bench::rowsText(company().invoicing->query(
        "SELECT PAIS, DESIGNACAO FROM ARTIGOSPAIS WHERE ARTIGO = :A ORDER BY PAIS", {{"A", article}}));
}

void BM_AddCountries(benchmark::State& state)
{
    int article = 0;
    // Each iteration names a new article, NOVO0, NOVO1 and on, so none has countries linked yet;
    // the rows stay in ARTIGOSPAIS between iterations.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            kv::customers::ArticleCountries::addMissing(*company().invoicing, QStringLiteral("NOVO%1").arg(article++)));
    kv::bench::sameResult(state, QStringLiteral("countries added"), countriesOf(QStringLiteral("NOVO0")));
}
BENCHMARK(BM_AddCountries)->Unit(benchmark::kMicrosecond);

void BM_BareAddCountries(benchmark::State& state)
{
    kv::db::Connection& db = *company().invoicing;
    int article = 0;
    for (auto _ : state) {
        // One transaction per article: a read of whether PAISES has a row, then one INSERT with
        // SELECT that adds each country the article lacks, checked by NOT EXISTS.
        kv::db::Transaction transaction(db);
        benchmark::DoNotOptimize(db.query("SELECT 1 FROM PAISES LIMIT 1"));
        benchmark::DoNotOptimize(
            db.exec("INSERT INTO ARTIGOSPAIS (ARTIGO, PAIS, DESIGNACAO) SELECT CAST(:Artigo AS VARCHAR(16)), P.PAIS, "
                    "'' FROM PAISES P WHERE NOT EXISTS (SELECT 1 FROM ARTIGOSPAIS A WHERE A.ARTIGO = :Artigo AND "
                    "A.PAIS = P.PAIS)",
                    {{"Artigo", QStringLiteral("BARE%1").arg(article++)}}));
        transaction.commit();
    }
    // The NOVO and BARE prefixes keep the two sides' rows apart, and countriesOf leaves out
    // ARTIGO, so the two texts can agree.
    kv::bench::sameResult(state, QStringLiteral("countries added"), countriesOf(QStringLiteral("BARE0")));
}
BENCHMARK(BM_BareAddCountries)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return kv::bench::runAll(argc, argv); }
