// The article file's writes on both engines: codes checked by key and
// claimed between workstations, the save of a new article in one
// transaction (constants, zeros, cut texts, refused numbers, a stored code
// never written over, every field checked as the form's exits check it),
// and the article's picture files, kept aside until the article is stored.
#include "customers/articles/ArticleFile.h"
#include "customers/articles/ArticlePictureDraft.h"
#include "customers/articles/ArticlePictureFiles.h"
#include "platform/db/Connection.h"
#include "shell/LoginState.h"
#include "shell/VersionUpdate.h"
#include "support/Scenario.h"
#include "support/TableRows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using kv::customers::ArticleCodeCheck;
using kv::customers::ArticleFile;
using kv::customers::ArticlePictureDraft;
using kv::customers::ArticlePictureFiles;
using kv::customers::ArticleSaveResult;
using kv::customers::ArticleTexts;
using kv::test::Engine;
using Outcome = ArticleSaveResult::Outcome;

namespace {

// Builds a fresh installation on the given engine for each test and seeds its invoicing database
// with one stored article, A1, and one row in each lookup table, so that no rows carry from one
// test to the next.
struct ArticleCompany {
    explicit ArticleCompany(Engine engine)
    {
        // The installation is created first; db is then taken from it and shared by every
        // ArticleFile that file() makes.
        scenario.createInstallation(engine);
        db = scenario.invoicingDatabase();
        // A1 is stored with ROTURA "S" and an older opening date, which the save tests check stay
        // untouched when a save meets this code.
        kv::test::insertRows(*db, "ARTIGOSCLS", {"CODIGO", "DESIGNACAO", "ROTURA", "DTABERTURA"},
                             {{"A1", "Caixa antiga", "S", QDateTime(QDate(2020, 1, 2), QTime(0, 0))}});
        // These rows are the only accepted values for FAMILIA, CODIVA, COMISSAO, COMPOSICAO and
        // POSPAUTAL; the refusal cases use values outside them (family XXX, VAT 7, commission 4,
        // composition 9, tariff position 9999).
        kv::test::insertRows(*db, "FAMILIAS", {"FAMILIA"}, {{"CAIXAS"}});
        kv::test::insertRows(*db, "IVA", {"CODIGO", "PRCIVA"}, {{2, 23.0}});
        kv::test::insertRows(*db, "COMISSOES", {"CODIGO", "PRCCOM"}, {{1, 5.0}});
        kv::test::insertRows(*db, "ARTGCOMP", {"CODIGO", "DESIGNACAO"}, {{1, "Kraft"}});
        kv::test::insertRows(*db, "PPAUTAL", {"CODIGO", "DESIGN"}, {{"4819", "Caixas de cartão"}});
    }

    // Every file uses the user "ANA" and only the workstation differs, so the claim tests show
    // that the workstation is what tells two holders apart.
    ArticleFile file(const char* workstation) { return ArticleFile(db, QString::fromLatin1(workstation), "ANA"); }
    // Runs a single-value statement such as a COUNT(*) and reads its result as an int.
    int count(const QString& sql) { return db->scalar(sql).toInt(); }
    // The first row of a statement by upper-case column name; empty when none.
    QVariantMap row(const QString& sql)
    {
        // Only the first row is read; further rows are ignored.
        const kv::db::QueryResult result = db->query(sql);
        QVariantMap values;
        // Names are upper-cased so that lookups such as "DESIGNACAO" match, whatever case an
        // engine returns its column names in. With no row the map stays empty, which the tests
        // check with isEmpty().
        if (!result.isEmpty())
            for (qsizetype c = 0; c < result.columns.size(); ++c)
                values.insert(result.columns.at(c).toUpper(), result.rows.front().at(static_cast<std::size_t>(c)));
        return values;
    }

    kv::test::Scenario scenario;
    std::shared_ptr<kv::db::Connection> db;
};

// The smallest set of texts that passes every field check against ArticleCompany's rows: type 1,
// family CAIXAS, VAT code 2, DESCONTINUADO "N". Each test changes one field of it to provoke one
// result.
ArticleTexts newArticle(const QString& code)
{
    return {{"CODIGO", code},      {"DESIGNACAO", "Caixa 30x20"}, {"TIPOARTIGO", "1"},
            {"UNVENDA", "UND"},    {"FAMILIA", "CAIXAS"},         {"CODIVA", "2"},
            {"DESCONTINUADO", "N"}};
}

// Both fixtures take the engine as their parameter and are registered with KV_ENGINE_SUITE at the
// end of this section.
class ArticleCodes : public ::testing::TestWithParam<Engine> {};
class ArticleSave : public ::testing::TestWithParam<Engine> {};

TEST_P(ArticleCodes, AreCheckedByKeyAndClaimedForOneWorkstation)
{
    KV_SKIP_WITHOUT(GetParam());
    ArticleCompany company(GetParam());
    ArticleFile first = company.file("POSTO1");
    ArticleFile second = company.file("POSTO2");
    struct Case {
        ArticleFile* file;
        const char* code;
        ArticleCodeCheck expected;
    };
    // The cases run in order on the same two files, so the fifth sees the claim the fourth made
    // and the sixth meets it from the other workstation. Blank text counts as Empty, the same as
    // no text.
    const Case cases[] = {
        {&first, "", ArticleCodeCheck::Empty},
        {&first, "   ", ArticleCodeCheck::Empty},
        {&first, "A1", ArticleCodeCheck::Stored},
        {&first, "NOVO", ArticleCodeCheck::Accepted},
        {&first, "NOVO", ArticleCodeCheck::Accepted}, // a claim held is kept
        {&second, "NOVO", ArticleCodeCheck::HeldElsewhere},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.file->acceptCode(QString::fromLatin1(c.code)), c.expected) << c.code;
    // One claim row after six checks: the repeated accept on POSTO1 adds no second row, and the
    // refusals add none.
    EXPECT_EQ(company.count("SELECT COUNT(*) FROM RESERVAS WHERE TABELA = 'ARTIGOSCLS'"), 1);

    // Given up, the code is free for the other workstation.
    first.releaseCode("NOVO");
    EXPECT_EQ(second.acceptCode("NOVO"), ArticleCodeCheck::Accepted);
}

// The designations per country written for a code being opened go with the
// code given up, so the next article given it starts without them; a stored
// article's stay, and so do those of a code another workstation opens.
TEST_P(ArticleCodes, AGivenUpCodeTakesItsRowsPerCountryWithIt)
{
    KV_SKIP_WITHOUT(GetParam());
    ArticleCompany company(GetParam());
    ArticleFile first = company.file("POSTO1");
    ArticleFile second = company.file("POSTO2");
    // Each workstation claims its own new code before any per-country row exists.
    ASSERT_EQ(first.acceptCode("NOVO"), ArticleCodeCheck::Accepted);
    ASSERT_EQ(second.acceptCode("OUTRO"), ArticleCodeCheck::Accepted);
    kv::test::insertRows(
        *company.db, "ARTIGOSPAIS", {"ARTIGO", "PAIS", "DESIGNACAO"},
        {{"NOVO", "ESPANHA", "Caja"}, {"A1", "ESPANHA", "Caja antigua"}, {"OUTRO", "ESPANHA", "Otra"}});
    // The three releases all come from POSTO1: NOVO is its own claim, A1 is a stored article, and
    // OUTRO is claimed by POSTO2.
    first.releaseCode("NOVO");
    first.releaseCode("A1");
    first.releaseCode("OUTRO");
    EXPECT_EQ(company.count("SELECT COUNT(*) FROM ARTIGOSPAIS WHERE ARTIGO = 'NOVO'"), 0);
    EXPECT_EQ(company.count("SELECT COUNT(*) FROM ARTIGOSPAIS WHERE ARTIGO = 'A1'"), 1);
    EXPECT_EQ(company.count("SELECT COUNT(*) FROM ARTIGOSPAIS WHERE ARTIGO = 'OUTRO'"), 1);
    // The release from POSTO1 left the other workstation's claim on OUTRO in place.
    EXPECT_EQ(company.count("SELECT COUNT(*) FROM RESERVAS WHERE CHAVE = 'OUTRO'"), 1);
}

TEST_P(ArticleSave, ANewArticleIsOneRowWithItsConstantsAndZeros)
{
    KV_SKIP_WITHOUT(GetParam());
    ArticleCompany company(GetParam());
    ArticleFile file = company.file("POSTO1");
    ASSERT_EQ(file.acceptCode("B2"), ArticleCodeCheck::Accepted);
    ArticleTexts fields = newArticle("B2");
    fields["DESIGNACAO"] = QString(45, QLatin1Char('x'));
    fields["VOSREF"] = "REFERENCIA-DO-CLIENTE-LONGA"; // 27 characters for 15
    // A comma decimal is read as 12.5.
    fields["PRECO1"] = "12,5";
    fields["COMPRIM"] = "300";
    fields["CUSTOM3"] = "7";
    // An empty text is stored as zero, as are the columns that are not given at all (checked at
    // 419).
    fields["PESO"] = "";
    const ArticleSaveResult result = file.save(fields, QDate(2024, 3, 15));
    ASSERT_EQ(result.outcome, Outcome::Saved) << result.message.toStdString();

    const QVariantMap row = company.row("SELECT * FROM ARTIGOSCLS WHERE CODIGO = 'B2'");
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row.value("DESIGNACAO").toString(), QString(40, QLatin1Char('x')));
    EXPECT_EQ(row.value("VOSREF").toString(), "REFERENCIA-DO-C");
    EXPECT_DOUBLE_EQ(row.value("PRECO1").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(row.value("COMPRIM").toDouble(), 300.0);
    EXPECT_EQ(row.value("CUSTOM3").toInt(), 7);
    for (const char* zero :
         {"PESO", "VOLUME", "PRECO2", "STKMIN", "COMPOSICAO", "COMISSAO", "CUSTOM1", "CODIGOGRELHA", "NROFOTOS"})
        EXPECT_EQ(row.value(zero).toDouble(), 0.0) << zero;
    // Flags the texts never set are stored with fixed values; MEDIDAS is the one stored as "S".
    for (const auto& [column, flag] : {std::pair{"GRELHA", "N"}, std::pair{"ROTURA", "N"},
                                       std::pair{"DESCONTINUADO", "N"}, std::pair{"MEDIDAS", "S"}})
        EXPECT_EQ(row.value(column).toString(), flag) << column;
    // The opening date comes from the date passed to save, not from the texts.
    EXPECT_EQ(row.value("DTABERTURA").toDateTime().date(), QDate(2024, 3, 15));
    // The claim ended with the save.
    EXPECT_EQ(company.count("SELECT COUNT(*) FROM RESERVAS"), 0);
}

TEST_P(ArticleSave, AStoredArticleIsNeverWrittenOver)
{
    KV_SKIP_WITHOUT(GetParam());
    ArticleCompany company(GetParam());
    ArticleFile file = company.file("POSTO1");
    // No acceptCode here: the save itself finds A1 stored, returns Stored with its message and
    // writes nothing.
    const ArticleSaveResult result = file.save(newArticle("A1"), QDate(2024, 3, 15));
    EXPECT_EQ(result.outcome, Outcome::Stored);
    EXPECT_EQ(result.message, "ARTIGO JÁ FOI ABERTO ... <ENTER>");
    const QVariantMap row = company.row("SELECT * FROM ARTIGOSCLS WHERE CODIGO = 'A1'");
    EXPECT_EQ(row.value("DESIGNACAO").toString(), "Caixa antiga");
    EXPECT_EQ(row.value("ROTURA").toString(), "S");
    EXPECT_EQ(row.value("DTABERTURA").toDateTime().date(), QDate(2020, 1, 2));
}

TEST_P(ArticleSave, AFieldThatCannotBeSavedWritesNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    ArticleCompany company(GetParam());
    ArticleFile file = company.file("POSTO1");
    ASSERT_EQ(file.acceptCode("C3"), ArticleCodeCheck::Accepted);
    struct Case {
        const char* column;
        const char* typed;
    };
    // Each case is an unreadable number for its column: a word, two commas, a decimal for an
    // integer code, and values beyond the column's range (3000000000 is above the 32-bit signed
    // maximum of 2147483647).
    const Case cases[] = {
        {"PRECO2", "doze"},         {"STKMAX", "1,2,3"},
        {"CODIVA", "2,5"},          {"CUSTOM9", "40000"}, // beyond what the small-integer column holds
        {"COMISSAO", "3000000000"},
    };
    // Each save changes only one column of a valid article, so the refusal must name that column
    // and quote the typed text.
    for (const Case& c : cases) {
        ArticleTexts fields = newArticle("C3");
        fields[QString::fromLatin1(c.column)] = QString::fromLatin1(c.typed);
        const ArticleSaveResult result = file.save(fields, QDate(2024, 3, 15));
        EXPECT_EQ(result.outcome, Outcome::Refused) << c.column;
        EXPECT_EQ(result.column, c.column);
        EXPECT_TRUE(result.message.contains(QString::fromLatin1(c.typed))) << result.message.toStdString();
    }
    // No refused save stored a row.
    EXPECT_EQ(company.count("SELECT COUNT(*) FROM ARTIGOSCLS WHERE CODIGO = 'C3'"), 0);
    // The claim stays while the form is open; the corrected save stores it.
    EXPECT_EQ(company.count("SELECT COUNT(*) FROM RESERVAS"), 1);
    // The same file, still holding its claim, saves the unchanged article.
    EXPECT_EQ(file.save(newArticle("C3"), QDate(2024, 3, 15)).outcome, Outcome::Saved);
}

// The save checks every field as leaving it does, whatever way the form
// is closed: a value refused there is never stored.
TEST_P(ArticleSave, EveryFieldIsCheckedAsLeavingItChecksIt)
{
    KV_SKIP_WITHOUT(GetParam());
    ArticleCompany company(GetParam());
    ArticleFile file = company.file("POSTO1");
    ASSERT_EQ(file.acceptCode("C3"), ArticleCodeCheck::Accepted);
    struct Case {
        const char* column;
        const char* typed;
        const char* message; // none: accepted
    };
    // A null message means the value is accepted. Empty POSPAUTAL is accepted while empty FAMILIA
    // and CODIVA are refused; "01" is refused as a type although its value is 1; lower-case "s" is
    // refused where "S" passes.
    const Case cases[] = {
        {"DESIGNACAO", "", "Indique a Designação do Artigo !!!"},
        {"TIPOARTIGO", "11", "DIGITE DE [1] A [10] PARA TIPO DE ARTIGO"},
        {"TIPOARTIGO", "01", "DIGITE DE [1] A [10] PARA TIPO DE ARTIGO"},
        {"POSPAUTAL", "9999", "Posição Pautal Inválida ..."},
        {"POSPAUTAL", "", nullptr},
        {"FAMILIA", "XXX", "Família Inexistente !!!"},
        {"FAMILIA", "", "Indique a Família de Artigos !!!"},
        {"COMPOSICAO", "9", "Composição Inexistente!!!"},
        {"COMPOSICAO", "1", nullptr},
        {"CODIVA", "7", "Código IVA Inexistente"},
        {"CODIVA", "", "Indique o Código IVA !!!"},
        {"COMISSAO", "4", "Código de Comissão Inexistente !!!"},
        {"COMISSAO", "1", nullptr},
        {"DESCONTINUADO", "s", "DIGITE [S] ou [N]"},
        {"DESCONTINUADO", "S", nullptr}, // stored as "N" all the same
        {"PRECO2", "1e308",
         "O valor «1e308» não cabe em \"Preço Venda (2)\": no máximo 8 algarismos antes da vírgula e 4 decimais."},
    };
    for (const Case& c : cases) {
        ArticleTexts fields = newArticle("C3");
        fields[QString::fromLatin1(c.column)] = QString::fromUtf8(c.typed);
        const QString expected = c.message ? QString::fromUtf8(c.message) : QString();
        // fieldRefusal checks one field alone and returns an empty string when it accepts the
        // value, which matches the null message turned into an empty QString.
        EXPECT_EQ(file.fieldRefusal(QString::fromLatin1(c.column), QString::fromUtf8(c.typed), {}), expected)
            << c.column << " " << c.typed;
        if (!c.message)
            continue;
        // The save must refuse with the same column and the same message that fieldRefusal gave
        // for that field.
        const ArticleSaveResult result = file.save(fields, QDate(2024, 3, 15));
        EXPECT_EQ(result.outcome, Outcome::Refused) << c.column << " " << c.typed;
        EXPECT_EQ(result.column, c.column);
        EXPECT_EQ(result.message, expected);
    }
    EXPECT_EQ(company.count("SELECT COUNT(*) FROM ARTIGOSCLS WHERE CODIGO = 'C3'"), 0);
    ArticleTexts accepted = newArticle("C3");
    accepted["DESCONTINUADO"] = "S";
    ASSERT_EQ(file.save(accepted, QDate(2024, 3, 15)).outcome, Outcome::Saved);
    // DESCONTINUADO was accepted as "S" on the form, yet the stored row holds "N".
    EXPECT_EQ(company.db->scalar("SELECT DESCONTINUADO FROM ARTIGOSCLS WHERE CODIGO = 'C3'").toString(), "N");
}

// The pictures kept aside for a new article reach the picture folder with
// its row, and only then.
TEST_P(ArticleSave, ThePicturesKeptAsideAreTheArticlesOnlyOnceItIsStored)
{
    KV_SKIP_WITHOUT(GetParam());
    ArticleCompany company(GetParam());
    // The temporary folder serves as both the source of the picture and the picture folder the
    // draft writes into.
    const QTemporaryDir folder;
    QFile source(folder.filePath("escolhida.bmp"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("new picture");
    source.close();
    ArticleFile file = company.file("POSTO1");
    ASSERT_EQ(file.acceptCode("C3"), ArticleCodeCheck::Accepted);
    ArticlePictureDraft pictures(nullptr);
    pictures.setFolder(folder.path());
    // import returns no value when it succeeds; the picture is only kept aside under code C3,
    // number 1.
    ASSERT_FALSE(pictures.import("C3", source.fileName(), 1).has_value());

    ArticleTexts refused = newArticle("C3");
    refused["FAMILIA"] = "XXX";
    // The draft goes in as the fourth argument; after a refused save, no picture file named from
    // the code and the number exists yet.
    EXPECT_EQ(file.save(refused, QDate(2024, 3, 15), {}, &pictures).outcome, Outcome::Refused);
    EXPECT_FALSE(QFile::exists(folder.filePath("C31.Bmp")));
    ASSERT_EQ(file.save(newArticle("C3"), QDate(2024, 3, 15), {}, &pictures).outcome, Outcome::Saved);
    // Once the row is stored, picture 1 of C3 is in the folder as "C31.Bmp" with the source's
    // bytes.
    QFile stored(folder.filePath("C31.Bmp"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), "new picture");
}

TEST_P(ArticleSave, TwoWorkstationsNeverStoreTheSameCode)
{
    KV_SKIP_WITHOUT(GetParam());
    ArticleCompany company(GetParam());
    ArticleFile first = company.file("POSTO1");
    ArticleFile second = company.file("POSTO2");
    ASSERT_EQ(first.acceptCode("D4"), ArticleCodeCheck::Accepted);
    // The claim from POSTO1 keeps POSTO2 out before the save.
    EXPECT_EQ(second.acceptCode("D4"), ArticleCodeCheck::HeldElsewhere);
    ASSERT_EQ(first.save(newArticle("D4"), QDate(2024, 3, 15)).outcome, Outcome::Saved);
    // After the save, POSTO2 meets a stored row instead of a claim.
    EXPECT_EQ(second.acceptCode("D4"), ArticleCodeCheck::Stored);
    // A workstation that never claimed it meets the stored row too.
    ArticleTexts other = newArticle("D4");
    other["DESIGNACAO"] = "Outra";
    EXPECT_EQ(second.save(other, QDate(2024, 3, 16)).outcome, Outcome::Stored);
    // The designation saved by POSTO1 is still there after the second save.
    EXPECT_EQ(company.db->scalar("SELECT DESIGNACAO FROM ARTIGOSCLS WHERE CODIGO = 'D4'").toString(), "Caixa 30x20");
}

TEST_P(ArticleSave, TheClassificationIsReadByKey)
{
    KV_SKIP_WITHOUT(GetParam());
    ArticleCompany company(GetParam());
    kv::test::insertRows(*company.db, "PARCUSTOM", {"CODIGO", "GRUPOTIPO1", "GRUPOTIPO10", "GRUPOTIPO11"},
                         {{"1", "C", "D", "E"}});
    kv::test::insertRows(*company.db, "PARGRUPOS", {"TABGRUPO", "TABCOD", "TABNOM"},
                         {{"C", "1", "Estilo"}, {"C", "4", "Cartão"}, {"D", "2", "Outro"}});
    kv::test::insertRows(*company.db, "CUSTARTG", {"TABGRUPO", "PAIS", "TABCOD", "CODIGO", "DESIGNACAO"},
                         {{"C", "PORTUGAL", "4", 12, "Microcanal"}, {"C", "ESPANHA", "4", 12, "Microcanal ES"}});
    ArticleFile file = company.file("POSTO1");
    const QVariantMap parameters = file.customisationParameters();
    // Types outside 1 to 10, or written other than as a plain number ("01", "x", empty), give an
    // empty group.
    for (const auto& [type, group] : {std::pair{"1", "C"}, std::pair{"10", "D"}, std::pair{"11", ""},
                                      std::pair{"01", ""}, std::pair{"", ""}, std::pair{"x", ""}})
        EXPECT_EQ(ArticleFile::groupOfType(parameters, QString::fromLatin1(type)), group) << type;
    // Slot n holds the table whose TABCOD is n+1, so TABCOD 1 lands at index 0 and TABCOD 4 at
    // index 3; slots with no table stay empty.
    const std::array<QString, 9> tables = file.groupTables("C");
    EXPECT_EQ(tables[0], "Estilo");
    EXPECT_EQ(tables[3], "Cartão");
    EXPECT_TRUE(tables[1].isEmpty());
    // Of the two rows for table 4, code 12, the PORTUGAL one is read, not the ESPANHA one.
    EXPECT_EQ(file.customisationName("C", 4, 12), "Microcanal");
    EXPECT_TRUE(file.customisationName("C", 4, 13).isEmpty());
    company.db->exec("DELETE FROM PARCUSTOM");
    // With no PARCUSTOM row, the parameters come back as an empty map.
    EXPECT_TRUE(file.customisationParameters().isEmpty());
}

// A company made before the article form: customisation parameters without
// the coding switch and base country, no claims, no per-country rows.
TEST_P(ArticleCodes, AnOlderCompanyGetsWhatTheArticleFormReads)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario scenario;
    scenario.createInstallation(GetParam());
    auto application = scenario.applicationDatabase();
    auto invoicing = scenario.invoicingDatabase();
    // The three tables the article form needs are dropped, and PARCUSTOM comes back with only its
    // code and one group column, holding one row.
    for (const char* table : {"PARCUSTOM", "RESERVAS", "ARTIGOSPAIS"})
        invoicing->exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
    invoicing->exec("CREATE TABLE PARCUSTOM (CODIGO VARCHAR(1), GRUPOTIPO1 VARCHAR(1))");
    invoicing->exec("INSERT INTO PARCUSTOM (CODIGO, GRUPOTIPO1) VALUES ('1', 'C')");

    // The login state the update reads: fixed values, company WEmpNro 1, and a working date.
    kv::shell::LoginState state;
    state.setFixedValues();
    state.WEmpNro = 1;
    state.WData = QDate(2024, 5, 17);
    // A first VersionUpdate only reads the recorded version; after the UPDATE writes "01.009", a
    // second one reads it again before the invoicing database is added and run() is called.
    kv::shell::VersionUpdate(*application, state).readRecordedVersion();
    application->exec("UPDATE ACTUAL_VERSAO SET VERSAO = '01.009'");
    kv::shell::VersionUpdate update(*application, state);
    update.readRecordedVersion();
    update.addCompanyDatabase(kv::schema::Database::Invoicing, *invoicing);
    // The test requires run() to return an empty value.
    ASSERT_TRUE(update.run().isEmpty());

    // The update added the two columns and recreated both tables.
    for (const char* column : {"REFARTIGO", "PAISBASE"})
        EXPECT_TRUE(invoicing->columnExists("PARCUSTOM", column)) << column;
    EXPECT_TRUE(invoicing->tableExists("RESERVAS"));
    EXPECT_TRUE(invoicing->tableExists("ARTIGOSPAIS"));
    // The parameters kept their group; the article form reads them.
    ArticleFile file(invoicing, "POSTO1", "ANA");
    const QVariantMap parameters = file.customisationParameters();
    EXPECT_EQ(ArticleFile::groupOfType(parameters, "1"), "C");
    // The added column REFARTIGO reads as empty on the existing row.
    EXPECT_TRUE(parameters.value("REFARTIGO").toString().isEmpty());
}

KV_ENGINE_SUITE(ArticleCodes);
KV_ENGINE_SUITE(ArticleSave);

// ---------------------------------------------------------------- picture files

struct PictureFolder {
    PictureFolder()
    {
        folder = dir.path() + QStringLiteral("/fotos");
        QDir().mkpath(folder);
    }
    QString file(const QString& name) const { return folder + QLatin1Char('/') + name; }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        // A failed ASSERT here returns from write only, not from the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(file(name));
        // A file that cannot be opened reads as an empty array, so a missing picture and an empty
        // one look the same.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The files object is built for one code over this folder.
    ArticlePictureFiles pictures(const QString& code) const { return ArticlePictureFiles(nullptr, folder, code); }

    QTemporaryDir dir;
    QString folder;
};

TEST(ArticlePictureFiles, ACodeNamesAFileOnlyInsideItsFolder)
{
    struct Case {
        const char* code;
        bool namesFile;
    };
    // Codes with a path separator, a drive colon, or only blanks name no file; ".." by itself is
    // accepted.
    for (const Case& c : {Case{"A1", true}, Case{"CX-30.20", true}, Case{"..", true}, Case{"", false}, Case{" ", false},
                          Case{"../A1", false}, Case{"..\\A1", false}, Case{"C:A1", false}, Case{"/tmp/x", false}})
        EXPECT_EQ(ArticlePictureFiles::codeNamesFile(QString::fromLatin1(c.code)), c.namesFile) << c.code;

    PictureFolder p;
    // path() gives nothing for a code that names no file, nor for picture numbers 0 and 5; number
    // 2 gives the code, then the number, then ".Bmp".
    EXPECT_TRUE(p.pictures("../A1").path(1).isEmpty());
    EXPECT_TRUE(p.pictures("A1").path(0).isEmpty());
    EXPECT_TRUE(p.pictures("A1").path(5).isEmpty());
    EXPECT_EQ(p.pictures("A1").path(2), p.file("A12.Bmp"));
}

TEST(ArticlePictureFiles, AreFoundWhateverTheLetterCaseOnDisk)
{
    PictureFolder p;
    p.write("a12.BMP", "old");
    const ArticlePictureFiles pictures = p.pictures("A1");
    // The file is found despite a different letter case, and its name is returned as it is spelled
    // on disk.
    EXPECT_EQ(pictures.existing(2), p.file("a12.BMP"));
    EXPECT_TRUE(pictures.existing(1).isEmpty());
    EXPECT_EQ(pictures.pictureNumber(p.file("a12.BMP")), 2);
    // A file of another code gives picture number 0.
    EXPECT_EQ(pictures.pictureNumber(p.file("B12.Bmp")), 0);
}

TEST(ArticlePictureFiles, AnImportReplacesThePictureOrLeavesItWhole)
{
    PictureFolder p;
    p.write("A12.Bmp", "old");
    p.write("new.bmp", "new picture");
    const ArticlePictureFiles pictures = p.pictures("A1");
    // Importing over picture 2 replaces the old bytes.
    EXPECT_FALSE(pictures.import(p.file("new.bmp"), 2).has_value());
    EXPECT_EQ(p.read("A12.Bmp"), "new picture");
    // A copy that cannot be made is told and the picture there stays.
    const std::optional<QString> failure = pictures.import(p.file("missing.bmp"), 2);
    // The failure message names the missing source, and picture 2 keeps the bytes of the earlier
    // import.
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains("missing.bmp"));
    EXPECT_EQ(p.read("A12.Bmp"), "new picture");
    // A new picture is written as ".Bmp".
    EXPECT_FALSE(pictures.import(p.file("new.bmp"), 3).has_value());
    EXPECT_TRUE(QFile::exists(p.file("A13.Bmp")));
    // No code, no file.
    EXPECT_TRUE(p.pictures("../A1").import(p.file("new.bmp"), 1).has_value());
    EXPECT_FALSE(QFile::exists(p.dir.path() + "/A11.Bmp"));
}

TEST(ArticlePictureFiles, ADeleteRemovesOnlyAPictureOfTheArticle)
{
    PictureFolder p;
    p.write("A11.Bmp", "1");
    p.write("B11.Bmp", "other article");
    p.write("notes.txt", "other file");
    const ArticlePictureFiles pictures = p.pictures("A1");
    // remove refuses another article's picture, a non-picture file, a text that is no path, an
    // empty path, and this article's picture 2, which does not exist.
    for (const QString& other :
         {p.file("B11.Bmp"), p.file("notes.txt"), QStringLiteral("file not found"), QString(), p.file("A12.Bmp")})
        EXPECT_FALSE(pictures.remove(other)) << other.toStdString();
    EXPECT_TRUE(QFile::exists(p.file("B11.Bmp")));
    EXPECT_TRUE(QFile::exists(p.file("notes.txt")));
    EXPECT_TRUE(pictures.remove(p.file("A11.Bmp")));
    EXPECT_FALSE(QFile::exists(p.file("A11.Bmp")));
}

// Imports, scans and deletes are kept aside: the folder changes only with
// the commit of the article's code, and not at all when it is given up.
TEST(ArticlePictureDraft, ChangesReachTheFolderOnlyWithTheArticlesCommit)
{
    PictureFolder p;
    p.write("A11.Bmp", "old 1");
    p.write("A13.Bmp", "old 3");
    p.write("new.bmp", "new picture");
    // Each call makes a new draft over the same folder.
    const auto draftOf = [&p] {
        auto draft = std::make_unique<ArticlePictureDraft>(nullptr);
        draft->setFolder(p.folder);
        return draft;
    };
    // The same changes for each draft: a replacement of picture 1, a new picture 2, the removal of
    // picture 3 through the path shown for it, and an import under B2.
    const auto change = [&](ArticlePictureDraft& draft) {
        EXPECT_FALSE(draft.import("A1", p.file("new.bmp"), 1).has_value()); // over a picture there
        EXPECT_FALSE(draft.import("A1", p.file("new.bmp"), 2).has_value()); // a new one
        // The path to remove is taken from shown(), the path the draft currently shows for picture
        // 3.
        EXPECT_TRUE(draft.remove("A1", draft.shown("A1", 3)));
        EXPECT_FALSE(draft.import("B2", p.file("new.bmp"), 1).has_value()); // under a code typed before
        // What shows is what was kept aside; the folder is as it was.
        EXPECT_NE(draft.shown("A1", 1), p.file("A11.Bmp"));
        EXPECT_FALSE(draft.shown("A1", 2).isEmpty());
        EXPECT_TRUE(draft.shown("A1", 3).isEmpty());
        EXPECT_EQ(p.read("A11.Bmp"), "old 1");
        EXPECT_FALSE(QFile::exists(p.file("A12.Bmp")));
        EXPECT_EQ(p.read("A13.Bmp"), "old 3");
    };

    // Given up, or dropped with the form: nothing reaches the folder.
    for (const bool discard : {true, false}) {
        // Whether the draft is discarded first or just destroyed, the folder keeps its old
        // pictures and gets no B2 picture.
        auto draft = draftOf();
        change(*draft);
        if (discard)
            draft->discard();
        draft.reset();
        EXPECT_EQ(p.read("A11.Bmp"), "old 1");
        EXPECT_FALSE(QFile::exists(p.file("A12.Bmp")));
        EXPECT_EQ(p.read("A13.Bmp"), "old 3");
        EXPECT_FALSE(QFile::exists(p.file("B21.Bmp")));
    }

    // Stored: the article's changes are made; those of another code are not.
    auto draft = draftOf();
    change(*draft);
    // A file of another code cannot be removed through A1's draft.
    EXPECT_FALSE(draft->remove("A1", p.file("B11.Bmp")));
    // commit returns no value on success and applies only A1's changes: pictures 1 and 2 written,
    // picture 3 removed, while the B2 import never reaches the folder.
    EXPECT_FALSE(draft->commit("A1").has_value());
    EXPECT_EQ(p.read("A11.Bmp"), "new picture");
    EXPECT_EQ(p.read("A12.Bmp"), "new picture");
    EXPECT_FALSE(QFile::exists(p.file("A13.Bmp")));
    EXPECT_FALSE(QFile::exists(p.file("B21.Bmp")));
    // After the commit, shown() points at the file in the folder again.
    EXPECT_EQ(draft->shown("A1", 1), p.file("A11.Bmp"));
}

} // namespace
