// The article form's reads and writes over 200,000 articles (an embedded
// SQLite file with the definition's indexes): what the activation reads
// (the customisation row, the year's parameters, the tables of the type's
// group), a new code's check and claim, and the save of a new article, each
// against the same statements run through the bare connection in the same
// run. Nothing reads the articles table whole.
#include "support/EmbeddedDatabase.h"
#include "support/ShortPass.h"
#include "customers/articles/ArticleFile.h"
#include "platform/db/Connection.h"
#include "schema/Schema.h"
#include "support/BenchDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// Article codes run from CX0000001 up, in seven digits; none begins with NV or SV, the prefixes
// the benchmarks use.
const int Articles = kv::bench::size(200000, 2000);

struct Company {
    QTemporaryDir folder;
    std::shared_ptr<kv::db::Connection> invoicing;

    Company()
    {
        kv::db::ConnectionSettings settings;
        settings.database = folder.filePath(QStringLiteral("factur.db"));
        invoicing = kv::db::Connection::open(settings);
        const kv::schema::Schema& schema = kv::schema::Schema::standard();
        // Each of the eight tables is created and given every index statement the schema has for
        // it.
        for (const char* name :
             {"ARTIGOSCLS", "RESERVAS", "PARCUSTOM", "PARGRUPOS", "CUSTARTG", "PARGER", "FAMILIAS", "IVA"}) {
            const kv::schema::Table& table = *schema.table(kv::schema::Database::Invoicing, QString::fromLatin1(name));
            invoicing->exec(schema.createStatement(table, invoicing->dialect()));
            for (const QString& index : schema.indexStatements(table))
                invoicing->exec(index);
        }
        // One transaction holds every insert below until the commit.
        kv::db::Transaction transaction(*invoicing);
        // CUSTOM1 is i % 7 and CUSTOM2 is i % 11; each article is of type 1.
        for (int i = 1; i <= Articles; ++i)
            invoicing->exec(QStringLiteral("INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO, CUSTOM1, CUSTOM2) "
                                           "VALUES (:C, :D, '1', :X, :Y)"),
                            {{"C", QStringLiteral("CX%1").arg(i, 7, 10, QLatin1Char('0'))},
                             {"D", QStringLiteral("Caixa %1").arg(i)},
                             {"X", i % 7},
                             {"Y", i % 11}});
        // The customisation row with code 1; BM_BareActivation reads group C directly, where
        // BM_Activation passes groupOfType of these parameters for type 1.
        invoicing->exec(QStringLiteral("INSERT INTO PARCUSTOM (CODIGO, GRUPOTIPO1, REFARTIGO) VALUES ('1', 'C', 'N')"));
        // The year row the activation reads with codeRow and the bare side with ANO = '2024'.
        invoicing->exec(QStringLiteral("INSERT INTO PARGER (ANO, COMARTIGO, CONTABILIDADE) VALUES ('2024', 'S', 'N')"));
        // The family CAIXAS and VAT code 2 that newArticle names, so the bare save's reads of
        // FAMILIAS and IVA each find one row.
        invoicing->exec(QStringLiteral("INSERT INTO FAMILIAS (FAMILIA) VALUES ('CAIXAS')"));
        invoicing->exec(QStringLiteral("INSERT INTO IVA (CODIGO, PRCIVA) VALUES (2, 23)"));
        // Nine tables of group C, codes 1 to 9, named Tabela 1 to Tabela 9.
        for (int t = 1; t <= 9; ++t)
            invoicing->exec(QStringLiteral("INSERT INTO PARGRUPOS (TABGRUPO, TABCOD, TABNOM) VALUES ('C', :T, :N)"),
                            {{"T", QString::number(t)}, {"N", QStringLiteral("Tabela %1").arg(t)}});
        // 3,000 values spread over the nine tables by v % 9 + 1: value 1 goes to table 2, 8 to
        // table 9, 9 to table 1; each code v sits in exactly one table.
        for (int v = 1; v <= 3000; ++v)
            invoicing->exec(QStringLiteral("INSERT INTO CUSTARTG (TABGRUPO, PAIS, TABCOD, CODIGO, DESIGNACAO) "
                                           "VALUES ('C', 'PORTUGAL', :T, :C, :D)"),
                            {{"T", QString::number(v % 9 + 1)}, {"C", v}, {"D", QStringLiteral("Valor %1").arg(v)}});
        transaction.commit();
    }
};

Company& company() { return kv::bench::fixture<Company>(); }

// The fields as the form's texts, with the price written 12,5; the bare save stores PRECO1 as
// 12.5, and sameResult compares the two saved rows, so both must store the same values.
kv::customers::ArticleTexts newArticle(const QString& code)
{
    return {{"CODIGO", code},      {"DESIGNACAO", "Caixa nova"},
            {"TIPOARTIGO", "1"},   {"UNVENDA", "UND"},
            {"PRECO1", "12,5"},    {"COMPRIM", "300"},
            {"CUSTOM1", "3"},      {"CUSTOM2", "7"},
            {"VOSREF", "REF-77"},  {"CODIVA", "2"},
            {"FAMILIA", "CAIXAS"}, {"DESCONTINUADO", "N"}};
}

void BM_Activation(benchmark::State& state)
{
    // Built once, so each iteration times the reads, not the construction.
    kv::customers::ArticleFile file(company().invoicing, QStringLiteral("POSTO1"), QStringLiteral("ANA"));
    QStringList names;
    for (auto _ : state) {
        const QVariantMap parameters = file.customisationParameters();
        benchmark::DoNotOptimize(file.codeRow(QStringLiteral("PARGER"), {QStringLiteral("ANO")}, {"2024"}));
        benchmark::DoNotOptimize(file.groupTables(kv::customers::ArticleFile::groupOfType(parameters, "1")));
        names.clear();
        // Table n is asked for code n × 10, as the bare side's :T and :C; a code with no row gives
        // an empty name from the bare side's toString.
        for (int n = 1; n <= 9; ++n)
            names << file.customisationName(QStringLiteral("C"), n, n * 10);
        benchmark::DoNotOptimize(names);
    }
    // The nine names are joined with | so both sides compare the same text.
    kv::bench::sameResult(state, QStringLiteral("activation"), names.join('|'));
}
BENCHMARK(BM_Activation)->Unit(benchmark::kMicrosecond);

void BM_BareActivation(benchmark::State& state)
{
    kv::db::Connection& db = *company().invoicing;
    QStringList names;
    for (auto _ : state) {
        // The bare side reads whole rows and discards them.
        benchmark::DoNotOptimize(db.query(QStringLiteral("SELECT * FROM PARCUSTOM WHERE CODIGO = '1'")));
        benchmark::DoNotOptimize(db.query(QStringLiteral("SELECT * FROM PARGER WHERE ANO = '2024'")));
        benchmark::DoNotOptimize(db.query(QStringLiteral("SELECT TABCOD, TABNOM FROM PARGRUPOS WHERE TABGRUPO = 'C'")));
        names.clear();
        for (int n = 1; n <= 9; ++n)
            names << db.scalar(QStringLiteral("SELECT DESIGNACAO FROM CUSTARTG WHERE TABGRUPO = 'C' "
                                              "AND PAIS = 'PORTUGAL' AND TABCOD = :T AND CODIGO = :C"),
                               {{"T", QString::number(n)}, {"C", n * 10}})
                         .toString();
        benchmark::DoNotOptimize(names);
    }
    kv::bench::sameResult(state, QStringLiteral("activation"), names.join('|'));
}
BENCHMARK(BM_BareActivation)->Unit(benchmark::kMicrosecond);

void BM_CodeCheckAndClaim(benchmark::State& state)
{
    kv::customers::ArticleFile file(company().invoicing, QStringLiteral("POSTO1"), QStringLiteral("ANA"));
    int i = 0;
    for (auto _ : state) {
        // NV codes never match the CX articles, so the existence check finds no row.
        const QString code = QStringLiteral("NV%1").arg(i++);
        benchmark::DoNotOptimize(file.acceptCode(code));
        file.releaseCode(code);
    }
}
BENCHMARK(BM_CodeCheckAndClaim)->Unit(benchmark::kMicrosecond);

void BM_BareCodeCheckAndClaim(benchmark::State& state)
{
    kv::db::Connection& db = *company().invoicing;
    int i = 0;
    for (auto _ : state) {
        const QString code = QStringLiteral("NV%1").arg(i++);
        // Claim and release run in two transactions, each committed; the DELETE names POSTO1, so
        // it removes only this station's claim.
        kv::db::Transaction claim(db);
        db.query(QStringLiteral("SELECT 1 FROM ARTIGOSCLS WHERE CODIGO = :C"), {{"C", code}});
        db.query(QStringLiteral("SELECT POSTO FROM RESERVAS WHERE TABELA = 'ARTIGOSCLS' AND CHAVE = :C"),
                 {{"C", code}});
        db.exec(QStringLiteral("INSERT INTO RESERVAS (TABELA, CHAVE, POSTO, UTIL) VALUES ('ARTIGOSCLS', :C, 'POSTO1', "
                               "'ANA')"),
                {{"C", code}});
        claim.commit();
        kv::db::Transaction release(db);
        db.exec(QStringLiteral("DELETE FROM RESERVAS WHERE TABELA = 'ARTIGOSCLS' AND CHAVE = :C AND POSTO = 'POSTO1'"),
                {{"C", code}});
        release.commit();
    }
}
BENCHMARK(BM_BareCodeCheckAndClaim)->Unit(benchmark::kMicrosecond);

// A new article saved (its code claimed first, as the form does), then
// removed again so that every run meets 200,000 articles.
// The article saved, its code left out, and the claims still held.
QString savedArticle(const QString& code)
{
    kv::db::Connection& db = *company().invoicing;
    // The row text leaves out CODIGO, then adds the count of RESERVAS rows, so a claim left behind
    // by a save changes the text and sameResult sees it.
    return kv::bench::rowsText(db.query(QStringLiteral("SELECT * FROM ARTIGOSCLS WHERE CODIGO = :C"), {{"C", code}}),
                               {QStringLiteral("CODIGO")})
           + QLatin1Char('|') + db.scalar(QStringLiteral("SELECT COUNT(*) FROM RESERVAS")).toString();
}

void BM_Save(benchmark::State& state)
{
    kv::customers::ArticleFile file(company().invoicing, QStringLiteral("POSTO1"), QStringLiteral("ANA"));
    kv::db::Connection& db = *company().invoicing;
    int i = 0;
    QString saved;
    for (auto _ : state) {
        // Both save benchmarks use SV0, SV1 and on; each deletes its row before the next
        // iteration, so the codes are free again for the other.
        const QString code = QStringLiteral("SV%1").arg(i++);
        // The claim is made with timing paused, as the bare side inserts its RESERVAS row, so only
        // the save is timed.
        state.PauseTiming();
        file.acceptCode(code);
        state.ResumeTiming();
        // The date given here is the one the bare side binds to :D at midnight.
        benchmark::DoNotOptimize(file.save(newArticle(code), QDate(2024, 3, 15)));
        // The check and the delete are untimed; removing the article keeps ARTIGOSCLS at Articles
        // rows for every iteration.
        state.PauseTiming();
        saved = savedArticle(code);
        db.exec(QStringLiteral("DELETE FROM ARTIGOSCLS WHERE CODIGO = :C"), {{"C", code}});
        state.ResumeTiming();
    }
    kv::bench::sameResult(state, QStringLiteral("save"), saved);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

void BM_BareSave(benchmark::State& state)
{
    kv::db::Connection& db = *company().invoicing;
    int i = 0;
    QString saved;
    for (auto _ : state) {
        const QString code = QStringLiteral("SV%1").arg(i++);
        state.PauseTiming();
        db.exec(QStringLiteral("INSERT INTO RESERVAS (TABELA, CHAVE, POSTO, UTIL) VALUES ('ARTIGOSCLS', :C, 'POSTO1', "
                               "'ANA')"),
                {{"C", code}});
        state.ResumeTiming();
        // The checks that read a table: the family and the VAT code.
        db.query(QStringLiteral("SELECT * FROM FAMILIAS WHERE FAMILIA = :F"), {{"F", QStringLiteral("CAIXAS")}});
        db.query(QStringLiteral("SELECT * FROM IVA WHERE CODIGO = :V"), {{"V", 2}});
        // The transaction holds the existence check, the insert and the claim's release, so the
        // new article and the freed claim commit together.
        kv::db::Transaction transaction(db);
        db.query(QStringLiteral("SELECT 1 FROM ARTIGOSCLS WHERE CODIGO = :C"), {{"C", code}});
        // The form's numbers left empty are stored as 0, as the file stores them.
        db.exec(
            QStringLiteral("INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO, UNVENDA, PRECO1, COMPRIM, "
                           "CUSTOM1, CUSTOM2, VOSREF, CODIVA, GRELHA, ROTURA, DESCONTINUADO, MEDIDAS, "
                           "CODIGOGRELHA, NROFOTOS, DTABERTURA, FACTCONV, PESO, VOLUME, LARGURA, ALTURA, PRECO2, "
                           "PRECO3, PRECO4, CUSTOPADRAO, STKMIN, STKMAX, PTOENC, COMPOSICAO, COMISSAO, CUSTOM3, "
                           "CUSTOM4, CUSTOM5, CUSTOM6, CUSTOM7, CUSTOM8, CUSTOM9, FAMILIA) VALUES (:C, 'Caixa nova', "
                           "'1', 'UND', 12.5, 300, 3, 7, 'REF-77', 2, 'N', 'N', 'N', 'S', 0, 0, :D, 0, 0, 0, 0, 0, "
                           "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'CAIXAS')"),
            {{"C", code}, {"D", QDateTime(QDate(2024, 3, 15), QTime(0, 0))}});
        // Only this station's claim on the code is removed, inside the same transaction as the
        // insert.
        db.exec(QStringLiteral("DELETE FROM RESERVAS WHERE TABELA = 'ARTIGOSCLS' AND CHAVE = :C AND POSTO = 'POSTO1'"),
                {{"C", code}});
        transaction.commit();
        state.PauseTiming();
        // Read after the commit, so the text shows the stored row and the claims left.
        saved = savedArticle(code);
        db.exec(QStringLiteral("DELETE FROM ARTIGOSCLS WHERE CODIGO = :C"), {{"C", code}});
        state.ResumeTiming();
    }
    kv::bench::sameResult(state, QStringLiteral("save"), saved);
}
BENCHMARK(BM_BareSave)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object lives for the whole of main, through the benchmarks and the fixture's
    // release.
    QCoreApplication app(argc, argv);
    // A false return ends the program with 1 before any benchmark runs.
    if (!kv::bench::initialize(argc, argv))
        return 1;
    kv::bench::run();
    // The fixture is released before benchmark::Shutdown, while app still exists.
    kv::bench::release<Company>();
    benchmark::Shutdown();
    return kv::bench::finish();
}
