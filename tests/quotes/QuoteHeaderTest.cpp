/*
 * Tests QuoteHeader against a real application database for each dialect. The areas covered are
 * series and number parsing, number proposals from the series counters, the ordered checks run
 * when a sub-quote is opened, copying a quote with its lines under a new number, raising the
 * counter on save, and deleting a quote. HeaderWorld owns the QuoteDatabase and seeds it with one
 * ORCPARGER row. It also offers helpers that store ORCMAS rows through QuoteRepository and ORCDET
 * lines through SQL, and that count those rows and read the series counters. Each QuoteHeader is
 * built fresh over the shared connection and the one CollectingMessages, so the messages from all
 * calls in a test add up. When the database cannot be reached, the test is skipped rather than
 * failed.
 */
#include "quotes/CollectingMessages.h"
#include "platform/db/NamedRows.h"
#include "quotes/QuoteDatabase.h"

#include "quotes/core/QuoteHeader.h"
#include "quotes/core/QuoteRepository.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QVariantMap>

#include <stdexcept>

using namespace kv::quotes;
using namespace kv::quotes::test;
using kv::db::Dialect;

namespace {

// This is the day passed as "today" to openSubQuote and copy. The tests compare DATEMI with it to
// show that the working day is written rather than the stored date.
const QDate kWorkingDay(2024, 3, 15);

// An application database with the general parameters (series 1 at 120,
// series 2 at 500, commissions 10/5/20 %) and what the tests store in it.
class HeaderWorld {
public:
    // When the database is unavailable the constructor returns before db is set, so available()
    // stays false and no SQL is run.
    explicit HeaderWorld(Dialect dialect) : m_database(std::make_unique<QuoteDatabase>(dialect))
    {
        if (!m_database->available())
            return;
        db = &m_database->connection();
        db->exec("INSERT INTO ORCPARGER (CODIGO, ORCNRO1, ORCNRO2, COMISSAO1, COMISSAO2, COMISSAO3) "
                 "VALUES (1, 120, 500, 10, 5, 20)");
    }
    bool available() const { return db != nullptr; }

    // A stored quote row with a few columns of every kind the header handles.
    void storeRow(int number, int subQuote, const QVariantMap& values = {})
    {
        // The defaults are derived from the sub-quote number, so rows of one quote can be told
        // apart. For example, sub-quote 2 gets CLINRO 42, QTDORC1 7.0, PRCCOM1 9.0 and CARTOLINA
        // 5. Entries in values are applied afterwards, so they either override these defaults or
        // add new columns.
        QuoteRow row;
        row.set("CODIGO", number);
        row.set("SUBCODIGO", subQuote);
        row.set("CLINRO", 40 + subQuote);
        row.set("NOME", QStringLiteral("Cliente %1").arg(subQuote));
        row.set("DESIGN1", QStringLiteral("Caixa %1").arg(subQuote));
        row.set("UNIDADE", "M");
        row.set("QTDORC1", 5.0 + subQuote);
        row.set("PRCCOM1", 7.0 + subQuote);
        row.set("CARTOLINA", 3 + subQuote);
        for (auto it = values.begin(); it != values.end(); ++it)
            row.set(it.key(), it.value());
        // The row is written through QuoteRepository::insertRow rather than through SQL.
        QuoteRepository(*db).insertRow(row);
    }

    void storeLine(int number, int subQuote, int detail)
    {
        // Each line is a type-1, code-2 'MO' line with both times filled in. The copy test relies
        // on those times to show that they come back null.
        db->exec("INSERT INTO ORCDET (CODIGO, SUBCODIGO, DETAIL, TIPOTABELA, CODTAB, DESIGN, TIPOCUSTO, PRECO, "
                 "VALQTD1, TMPACERTO, TMPPREV) VALUES (:C, :S, :D, 1, 2, 'Impressão', 'MO', 3.5, 12.25, 1.5, 2)",
                 {{"C", number}, {"S", subQuote}, {"D", detail}});
    }

    long long count(const char* sql, int number)
    {
        return db->scalar(QString::fromLatin1(sql), {{"N", number}}).toLongLong();
    }
    // Both counts bind the quote number to :N in a scalar query.
    long long rowsOf(int number) { return count("SELECT COUNT(*) FROM ORCMAS WHERE CODIGO = :N", number); }
    long long linesOf(int number) { return count("SELECT COUNT(*) FROM ORCDET WHERE CODIGO = :N", number); }
    // The optional is dereferenced without a check, so this is valid only while the ORCPARGER row
    // holds a value for the series.
    long long counter(int series) { return *QuoteRepository(*db).seriesCounter(series); }
    std::optional<QuoteRow> row(int number, int subQuote) { return QuoteRepository(*db).row(number, subQuote); }

    // A new QuoteHeader is built on every call, but all of them report into the same messages, so
    // errors and beeps add up across calls in one test.
    QuoteHeader header() { return QuoteHeader(*db, messages); }

    std::unique_ptr<QuoteDatabase> m_database;
    // This pointer is borrowed from m_database. It stays null when the database is unavailable.
    kv::db::Connection* db = nullptr;
    CollectingMessages messages;
};

class QuoteHeaderTest : public ::testing::TestWithParam<Dialect> {
protected:
    void SetUp() override
    {
        // A new world is built for each test. The expected counts, such as no rows for 130 and a
        // counter of 120, assume the database holds only the parameters row.
        w = std::make_unique<HeaderWorld>(GetParam());
        if (!w->available())
            GTEST_SKIP() << "PostgreSQL de teste indisponível (KV_TEST_PG_HOST)";
    }
    std::unique_ptr<HeaderWorld> w;
};

TEST(QuoteHeaderText, seriesAndWholeNumbers)
{
    // series accepts a single digit from 1 to 5. It refuses 6, 0, an empty string, a leading
    // space, two digits and a letter.
    EXPECT_EQ(QuoteHeader::series("1"), 1);
    EXPECT_EQ(QuoteHeader::series("5"), 5);
    for (const char* refused : {"6", "0", "", " 1", "12", "a"})
        EXPECT_FALSE(QuoteHeader::series(QString::fromLatin1(refused))) << refused;
    // wholeNumber ignores surrounding spaces. It refuses an empty string, a decimal comma,
    // trailing letters, and eleven nines, which is more than a 32-bit int can hold.
    EXPECT_EQ(QuoteHeader::wholeNumber(" 42 "), 42);
    for (const char* refused : {"", "4,5", "12a", "99999999999"})
        EXPECT_FALSE(QuoteHeader::wholeNumber(QString::fromLatin1(refused))) << refused;
}

TEST_P(QuoteHeaderTest, proposalIsTheSeriesCounterPlusOne)
{
    // The proposal is the counter plus one, so 120 gives 121 and 500 gives 501. The seeded row
    // sets no value for series 3, which gives 1. Without the parameters row there is no proposal
    // at all.
    EXPECT_EQ(w->header().proposedNumber(1), 121);
    EXPECT_EQ(w->header().proposedNumber(2), 501);
    EXPECT_EQ(w->header().proposedNumber(3), 1); // an empty counter
    w->db->exec("DELETE FROM ORCPARGER");
    EXPECT_FALSE(w->header().proposedNumber(1));
}

// The sub-quote field's checks in their order, each on the quote rows that
// make it fire.
// The sub-quote field's checks in their order, each on the quote rows that
// make it fire (quote 7).
struct OpeningCase {
    const char* label;
    // Each entry stores one ORCMAS row of quote 7 under the given sub-quote number, with those
    // column overrides, before the opening is tried.
    std::vector<std::pair<int, QVariantMap>> stored;
    int subQuote;
    // This flag stands for the user's right to insert quotes, and it is passed straight to
    // openSubQuote.
    bool mayInsert;
    SubQuoteOpening::Kind kind;
    // An empty text means the opening must succeed. In that case mode and the returned row are
    // checked instead of focus.
    const char* message; // "" for none
    HeaderFocus focus;
    WorksheetMode mode;
};

const QVariantMap kApproved{{"APROVADO", "S"}};
using Kind = SubQuoteOpening::Kind;

// Each refusal case removes the condition that fired in the case before it. An out-of-range
// sub-quote (10 or -1) is refused before anything else. Next come the insert right, then a missing
// base row 0 for an accessory, then a missing summary row 99. After those come approval marks on
// the sub-quote itself, on the accessory (where row 99 is present but not approved), and on row
// 99. A null APROVADO still opens the row as stored, for recalculation.
const OpeningCase kOpenings[] = {
    {"subQuote10", {}, 10, true, Kind::Refused, "Tipo de Orçamento Inválido", HeaderFocus::Stay, {}},
    {"subQuoteNegative", {}, -1, true, Kind::Refused, "Tipo de Orçamento Inválido", HeaderFocus::Stay, {}},
    {"noInsertRight",
     {},
     0,
     false,
     Kind::Refused,
     "Não tem privilégios para inserir Orçamentos",
     HeaderFocus::Number,
     {}},
    {"accessoryWithoutBase", {}, 3, true, Kind::Refused, "Orçamento da Caixa Inexistente !!!", HeaderFocus::Stay, {}},
    {"newAccessoryWithoutSummary",
     {{0, {}}},
     3,
     true,
     Kind::Refused,
     "ERRO FATAL !!! Orçamento Incompleto !!!",
     HeaderFocus::Series,
     {}},
    {"storedAccessoryWithoutSummary",
     {{0, {}}, {2, {}}},
     2,
     true,
     Kind::Refused,
     "ERRO FATAL !!! Orçamento Incompleto !!!",
     HeaderFocus::Stay,
     {}},
    {"approvedSubQuote",
     {{0, kApproved}},
     0,
     true,
     Kind::Refused,
     "Orçamento já foi aprovado !!Não pode alterar! (Orçamento nº 7)",
     HeaderFocus::Stay,
     {}},
    {"approvedAccessory",
     {{0, {}}, {2, kApproved}, {99, {}}},
     2,
     true,
     Kind::Refused,
     "Orçamento já foi aprovado !!Não pode alterar! (Orçamento nº 7)",
     HeaderFocus::Stay,
     {}},
    {"approvedSummaryRow",
     {{0, {}}, {99, kApproved}},
     0,
     true,
     Kind::Refused,
     "Orçamento já foi aprovado !!Não pode alterar! (Orçamento nº 7)",
     HeaderFocus::Number,
     {}},
    {"newAccessoryOfApprovedQuote",
     {{0, {}}, {99, kApproved}},
     4,
     true,
     Kind::Refused,
     "Orçamento já foi aprovado !!Não pode alterar! (Orçamento nº 7)",
     HeaderFocus::Number,
     {}},
    {"newQuote", {}, 0, true, Kind::NewQuote, "", HeaderFocus::Stay, WorksheetMode::Settled},
    {"storedWithoutApprovalMark",
     {{0, {{"APROVADO", QVariant()}}}},
     0,
     true,
     Kind::StoredSubQuote,
     "",
     HeaderFocus::Stay,
     WorksheetMode::Recalculate},
    {"newAccessory",
     {{0, {}}, {99, {}}},
     2,
     true,
     Kind::CreatedSubQuote,
     "",
     HeaderFocus::Stay,
     WorksheetMode::CreatedSubQuote},
};

class QuoteHeaderOpening : public ::testing::TestWithParam<std::tuple<OpeningCase, Dialect>> {};

TEST_P(QuoteHeaderOpening, checksInOrder)
{
    const OpeningCase& c = std::get<0>(GetParam());
    // The world is built inside the test body because the dialect comes from the tuple parameter,
    // not from SetUp.
    HeaderWorld w(std::get<1>(GetParam()));
    if (!w.available())
        GTEST_SKIP() << "PostgreSQL de teste indisponível (KV_TEST_PG_HOST)";
    for (const auto& [subQuote, values] : c.stored)
        w.storeRow(7, subQuote, values);
    // The row count is taken before the opening so the final check can tell whether the opening
    // wrote anything.
    const long long before = w.rowsOf(7);
    const SubQuoteOpening o = w.header().openSubQuote(7, c.subQuote, kWorkingDay, c.mayInsert);
    EXPECT_EQ(o.kind, c.kind);
    // Testing the first character tells an empty expected message apart from a real one. A refusal
    // must give exactly one error and one beep.
    if (*c.message) {
        EXPECT_EQ(w.messages.errors, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(w.messages.beeps, 1);
        EXPECT_EQ(o.focus, c.focus);
    } else {
        EXPECT_TRUE(w.messages.errors.isEmpty()) << w.messages.errors.join(" | ").toStdString();
        EXPECT_EQ(o.mode, c.mode);
        EXPECT_EQ(o.row.quoteNumber(), 7);
        EXPECT_EQ(o.row.subQuote(), c.subQuote);
    }
    // Only a created sub-quote is stored by the opening.
    EXPECT_EQ(w.rowsOf(7), before + (c.kind == Kind::CreatedSubQuote ? 1 : 0));
}

// Every opening case is crossed with every engine from kv::test::engines(), and caseName labels
// each combination.
INSTANTIATE_TEST_SUITE_P(Cases, QuoteHeaderOpening,
                         ::testing::Combine(::testing::ValuesIn(kOpenings), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<OpeningCase>);

TEST_P(QuoteHeaderTest, newQuoteGetsTheDefaultsTheDateAndTheCommissions)
{
    // Quote 121 has no rows, so it opens as new. The commissions come from the seeded COMISSAO
    // columns (10 and 20), and PLNLARGURA2 is filled with zero rather than left null.
    const SubQuoteOpening o = w->header().openSubQuote(121, 0, kWorkingDay, true);
    ASSERT_EQ(o.kind, Kind::NewQuote);
    EXPECT_EQ(o.row.value("DATEMI").toDateTime().date(), kWorkingDay);
    EXPECT_EQ(o.row.integer("UNDPLANO"), 1);
    EXPECT_EQ(o.row.text("RELEVO"), "N");
    EXPECT_EQ(o.row.text("ACABNORMAL"), "S");
    EXPECT_EQ(o.row.integer("ACERTOC_COL"), 1);
    EXPECT_EQ(o.row.text("MANUAL_AUTO"), "M");
    EXPECT_EQ(o.row.number("PLNCOMPRIM2"), 0.0);
    EXPECT_FALSE(o.row.isNull("PLNLARGURA2"));
    EXPECT_EQ(o.row.number("PRCCOM1"), 10.0);
    EXPECT_EQ(o.row.number("PRCCOM3"), 20.0);
    EXPECT_EQ(w->rowsOf(121), 0); // a quote exists from its first stored row
}

TEST_P(QuoteHeaderTest, createdAccessoryTakesTheSummaryRowAndIsStoredAtOnce)
{
    // Row 99 is given its own QTDORC2 and PRCCOM2, so the loop below can show that the created
    // accessory copies these header columns from row 99 and not from row 0.
    w->storeRow(7, 0);
    w->storeRow(7, 99, {{"QTDORC2", 9.0}, {"PRCCOM2", 4.0}});
    const SubQuoteOpening o = w->header().openSubQuote(7, 2, kWorkingDay, true);
    ASSERT_EQ(o.kind, Kind::CreatedSubQuote);
    const auto stored = w->row(7, 2);
    ASSERT_TRUE(stored);
    for (const char* c : {"CLINRO", "NOME", "DESIGN1", "QTDORC1", "QTDORC2", "UNIDADE", "PRCCOM1", "PRCCOM2"})
        EXPECT_EQ(stored->value(c).toString(), w->row(7, 99)->value(c).toString()) << c;
    // APROVADO, ENCNRO and C_COLTIPO get fixed starting values rather than values copied from row
    // 99.
    EXPECT_TRUE(stored->isNull("CARTOLINA")); // technical fields are the sub-quote's own
    EXPECT_EQ(stored->text("APROVADO"), "N");
    EXPECT_EQ(stored->integer("ENCNRO"), 0);
    EXPECT_EQ(stored->integer("C_COLTIPO"), 1);
}

TEST_P(QuoteHeaderTest, storedAccessoryRetakesTheHeaderButKeepsItsOwnFields)
{
    // Row 99's NOME, DESIGN1 and PRCCOM1 replace the accessory's own. QTDORC1 and CARTOLINA keep
    // the stored defaults for sub-quote 2 (5+2 and 3+2), not row 99's values (104 and 102). ENCNRO
    // and MANUAL_AUTO come back as 0 and "M".
    w->storeRow(7, 0);
    w->storeRow(7, 2, {{"ENCNRO", 5}, {"MANUAL_AUTO", "A"}});
    w->storeRow(7, 99, {{"NOME", "Cliente novo"}, {"DESIGN1", "Caixa nova"}, {"PRCCOM1", 3.0}});
    const SubQuoteOpening o = w->header().openSubQuote(7, 2, kWorkingDay, true);
    ASSERT_EQ(o.kind, Kind::StoredSubQuote);
    EXPECT_EQ(o.row.text("NOME"), "Cliente novo");
    EXPECT_EQ(o.row.text("DESIGN1"), "Caixa nova");
    EXPECT_EQ(o.row.number("PRCCOM1"), 3.0);
    EXPECT_EQ(o.row.number("QTDORC1"), 7.0);
    EXPECT_EQ(o.row.integer("CARTOLINA"), 5);
    EXPECT_EQ(o.row.integer("ENCNRO"), 0);
    EXPECT_EQ(o.row.text("MANUAL_AUTO"), "M");
}

TEST_P(QuoteHeaderTest, copyFollowsTheColumnRulesAndRaisesTheCounter)
{
    // The base row carries values that the copy must round, clear or reset. Quote 8 and its line
    // exist only to show that no other quote is copied.
    w->storeRow(7, 0,
                {{"VALORCLI1", 10.123456},
                 {"VALMO1", 2.00005},
                 {"MARGEMLIQ1", 3.0},
                 {"ENCNRO", 9},
                 {"PRINTE", "S"},
                 {"MANUAL_AUTO", "A"},
                 {"APROVADO", "S"},
                 {"NPLANOS1", 40.0},
                 {"PLNCOMPRIM2", QVariant()},
                 {"DATEMI", QDateTime(QDate(2020, 1, 2), QTime(0, 0))}});
    w->storeRow(7, 1);
    w->storeRow(7, 99, {{"QTDADJUD", 4.0}});
    w->storeLine(7, 0, 1);
    w->storeLine(7, 0, 2);
    w->storeLine(7, 1, 1);
    w->storeRow(8, 0);
    w->storeLine(8, 0, 1);
    QStringList status;
    // The arguments are the wanted number, the base quote, the series, the day and a status
    // callback. The call returns the number actually used, and it raises the counter of series 1
    // to that number.
    const auto number = w->header().copy(130, 7, 1, kWorkingDay, [&](const QString& s) { status << s; });
    ASSERT_EQ(number, 130);
    EXPECT_EQ(w->rowsOf(130), 3);
    EXPECT_EQ(w->linesOf(130), 3);
    EXPECT_EQ(w->counter(1), 130);
    const QuoteRow r = *w->row(130, 0);
    EXPECT_EQ(r.value("DATEMI").toDateTime().date(), kWorkingDay);
    EXPECT_EQ(r.text("NOME"), "Cliente 0");
    EXPECT_EQ(r.text("UNIDADE"), "M"); // the copied quantities are in thousands
    // VALORCLI1 10.123456 comes back as 10.1235, and VALMO1 2.00005 comes back as 2.0.
    EXPECT_EQ(r.number("VALORCLI1"), 10.1235);
    EXPECT_EQ(r.number("VALMO1"), 2.0);
    EXPECT_EQ(r.text("PRINTE"), "N");
    EXPECT_EQ(r.text("APROVADO"), "N");
    EXPECT_EQ(r.number("PLNCOMPRIM2"), 0.0);
    for (const char* empty : {"MARGEMLIQ1", "ENCNRO", "MANUAL_AUTO", "NPLANOS1", "ORCBASE"})
        EXPECT_TRUE(r.isNull(empty)) << empty;
    // The awarded quantity on the summary row is reset to zero in the copy.
    EXPECT_EQ(w->row(130, 99)->number("QTDADJUD"), 0.0);
    // The copied line keeps its VALQTD1, but both of its times are emptied.
    const kv::db::NamedRows line(w->db->query("SELECT DESIGN, VALQTD1, TMPACERTO, TMPPREV FROM ORCDET "
                                              "WHERE CODIGO = 130 AND SUBCODIGO = 0 AND DETAIL = 2"));
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0]["VALQTD1"].toDouble(), 12.25);
    EXPECT_TRUE(line[0]["TMPACERTO"].isNull());
    EXPECT_TRUE(line[0]["TMPPREV"].isNull());
    EXPECT_EQ(w->linesOf(7), 3); // the base is untouched
    // The status list starts with one generation line, then one MASTER line for each of the 3
    // rows, then one DETAIL line for each of the 3 lines. That makes at least 7 entries, and index
    // 4 is the first DETAIL.
    ASSERT_GE(status.size(), 7);
    EXPECT_EQ(status[0], QStringLiteral("GERAÇÃO DE ORÇAMENTO EM CURSO !!!"));
    EXPECT_EQ(status[1], QStringLiteral("MASTER - Orçamento nº : 130 0"));
    EXPECT_EQ(status[4], QStringLiteral("DETAIL - Orçamento nº : 130 0 Impressão"));
}

TEST_P(QuoteHeaderTest, copyOfAMissingBaseWritesNothing)
{
    // Base quote 55 was never stored, so the copy returns nothing, gives one error and leaves the
    // counter at 120.
    EXPECT_FALSE(w->header().copy(130, 55, 1, kWorkingDay));
    EXPECT_EQ(w->messages.errors, QStringList{"Orçamento Base Inexistente !!!"});
    EXPECT_EQ(w->rowsOf(130), 0);
    EXPECT_EQ(w->counter(1), 120);
}

TEST_P(QuoteHeaderTest, copyRefusedMidwayLeavesNoPartOfTheNewQuote)
{
    w->storeRow(7, 0);
    w->storeRow(7, 1);
    w->storeLine(7, 0, 1);
    // The callback throws on the first DETAIL status, which comes after the master rows. The
    // checks show that the exception leaves the caller and that none of the rows, lines or the
    // counter raise remain.
    auto failing = [](const QString& s) {
        if (s.startsWith("DETAIL"))
            throw std::runtime_error("disco cheio");
    };
    EXPECT_THROW(w->header().copy(130, 7, 1, kWorkingDay, failing), std::runtime_error);
    EXPECT_EQ(w->rowsOf(130), 0);
    EXPECT_EQ(w->linesOf(130), 0);
    EXPECT_EQ(w->counter(1), 120);
}

TEST_P(QuoteHeaderTest, copyOntoATakenNumberTakesTheNextFreeOne)
{
    // Numbers 121 and 122 are both taken while the counter is still 120. The copy therefore
    // searches past taken numbers rather than trusting the counter, and it reports the number it
    // used.
    w->storeRow(7, 0);
    w->storeRow(121, 0, {{"NOME", "Outro"}});
    w->storeRow(122, 0, {{"NOME", "Fora da série"}});
    const auto number = w->header().copy(121, 7, 1, kWorkingDay);
    EXPECT_EQ(number, 123);
    EXPECT_EQ(w->messages.notices, QStringList{"Nº de Orçamento já utilizado !!! O orçamento fica com o nº 123"});
    EXPECT_EQ(w->row(121, 0)->text("NOME"), "Outro");
    EXPECT_EQ(w->counter(1), 123);
}

TEST_P(QuoteHeaderTest, twoWorkstationsCopyingUnderOneProposalGetTwoNumbers)
{
    w->storeRow(7, 0);
    // openAnother gives a second connection to the same database. Both connections propose the
    // same number, the first copy takes it, and the second moves on to the next number.
    auto other = w->m_database->openAnother();
    CollectingMessages otherMessages;
    const int proposal = *w->header().proposedNumber(1);
    ASSERT_EQ(*QuoteHeader(*other, otherMessages).proposedNumber(1), proposal);
    EXPECT_EQ(w->header().copy(proposal, 7, 1, kWorkingDay), proposal);
    EXPECT_EQ(QuoteHeader(*other, otherMessages).copy(proposal, 7, 1, kWorkingDay), proposal + 1);
    EXPECT_EQ(w->rowsOf(proposal), 1);
    EXPECT_EQ(w->rowsOf(proposal + 1), 1);
    EXPECT_EQ(w->counter(1), proposal + 1);
}

struct SaveCase {
    const char* label;
    int number;
    // This is the value series 1's counter must hold after the save.
    long long counterAfter;
};

class QuoteHeaderSave : public ::testing::TestWithParam<std::tuple<SaveCase, Dialect>> {};

TEST_P(QuoteHeaderSave, raisesTheCounterNeverLowersIt)
{
    const SaveCase& c = std::get<0>(GetParam());
    HeaderWorld w(std::get<1>(GetParam()));
    if (!w.available())
        GTEST_SKIP() << "PostgreSQL de teste indisponível (KV_TEST_PG_HOST)";
    // The save only ever raises the counter. So 90 leaves 120, 120 leaves 120 and 135 gives 135,
    // while series 2 stays at 500.
    EXPECT_TRUE(w.header().save(c.number, 1));
    EXPECT_EQ(w.counter(1), c.counterAfter);
    EXPECT_EQ(w.counter(2), 500);
}

const SaveCase kSaves[] = {{"below", 90, 120}, {"equal", 120, 120}, {"above", 135, 135}};
INSTANTIATE_TEST_SUITE_P(Cases, QuoteHeaderSave,
                         ::testing::Combine(::testing::ValuesIn(kSaves), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<SaveCase>);

TEST_P(QuoteHeaderTest, saveWithoutParametersSaysSo)
{
    // Without the parameters row the save fails and gives one error.
    w->db->exec("DELETE FROM ORCPARGER");
    EXPECT_FALSE(w->header().save(130, 1));
    EXPECT_EQ(w->messages.errors, QStringList{"PARÂMETROS GERAIS NÃO ESTÃO DEFINIDOS !!!"});
}

TEST_P(QuoteHeaderTest, deletionRemovesTheWholeQuoteOnly)
{
    // Sub-quotes 0, 1 and 99 and both lines of quote 7 are removed. Quote 8 remains, and the
    // counter is not lowered.
    for (int s : {0, 1, 99})
        w->storeRow(7, s);
    w->storeLine(7, 0, 1);
    w->storeLine(7, 1, 1);
    w->storeRow(8, 0);
    w->storeLine(8, 0, 1);
    EXPECT_TRUE(w->header().remove(7));
    EXPECT_EQ(w->rowsOf(7), 0);
    EXPECT_EQ(w->linesOf(7), 0);
    EXPECT_EQ(w->rowsOf(8), 1);
    EXPECT_EQ(w->linesOf(8), 1);
    EXPECT_EQ(w->counter(1), 120);
}

struct DeletionCase {
    const char* label;
    // These overrides are applied to summary row 99 before the deletion is tried.
    QVariantMap summary;
};

class QuoteHeaderDeletionRefused : public ::testing::TestWithParam<std::tuple<DeletionCase, Dialect>> {};

// Either an approval mark or an order number on row 99 refuses the deletion with the same message,
// and all rows and lines are kept.
TEST_P(QuoteHeaderDeletionRefused, keepsEveryRow)
{
    HeaderWorld w(std::get<1>(GetParam()));
    if (!w.available())
        GTEST_SKIP() << "PostgreSQL de teste indisponível (KV_TEST_PG_HOST)";
    w.storeRow(7, 0);
    w.storeRow(7, 99, std::get<0>(GetParam()).summary);
    w.storeLine(7, 0, 1);
    EXPECT_FALSE(w.header().remove(7));
    EXPECT_EQ(w.messages.errors, QStringList{"Orçamento já foi aprovado !!Não pode eliminar! (Orçamento nº 7)"});
    EXPECT_EQ(w.rowsOf(7), 2);
    EXPECT_EQ(w.linesOf(7), 1);
}

// The withOrder case leaves APROVADO unset and sets only ENCNRO.
const DeletionCase kRefusedDeletions[] = {{"approved", {{"APROVADO", "S"}}}, {"withOrder", {{"ENCNRO", 31}}}};
INSTANTIATE_TEST_SUITE_P(Cases, QuoteHeaderDeletionRefused,
                         ::testing::Combine(::testing::ValuesIn(kRefusedDeletions),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<DeletionCase>);

KV_ENGINE_SUITE(QuoteHeaderTest);

} // namespace
