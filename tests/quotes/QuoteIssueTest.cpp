// The issue of the customer quote letters without widgets: the copies a run
// queues, the selection, the queue and the issued mark in one transaction,
// and the letter pages read back from the queue.
#include "quotes/QuoteDatabase.h"

#include "quotes/core/QuoteIssue.h"

#include "platform/db/DbError.h"
#include "support/DatabaseLog.h"
#include "platform/db/PrintQueue.h"

#include "platform/text/NumberText.h"

#include <gtest/gtest.h>
#include <thread>

using namespace kv::quotes;
using namespace kv::quotes::test;
using kv::db::PrintQueue;

namespace {

// Every selection built below starts from this day, and the day offsets stored by storeIssueQuotes
// are counted from it.
const QDate issueDay(2024, 3, 15);

// --- the copies of a run ---

struct CopyCase {
    // The label becomes the gtest case name, so it must be unique and free of spaces.
    const char* label;
    QStringList names;
    // Slots given no initializer stay false, so a case with fewer than PrintQueue::CopySlots
    // entries leaves the remaining slots unticked.
    std::array<bool, PrintQueue::CopySlots> ticked;
    QStringList copies;
};

// Each case traces one rule. A name in two ticked slots gives one copy, kept at its first slot. A
// ticked slot with an empty name gives nothing. An unticked slot is dropped even when it has a
// name. If every ticked name is empty, the list is empty.
const CopyCase copyCases[] = {
    {"slotOrder", {"Original", "Duplicado", "Triplicado"}, {true, true, true}, {"Original", "Duplicado", "Triplicado"}},
    {"nameTwiceIsOneCopy", {"Original", "Arquivo", "Original"}, {true, true, true}, {"Original", "Arquivo"}},
    {"tickedWithoutName", {"Original", "", "Arquivo"}, {true, true, true}, {"Original", "Arquivo"}},
    {"namedButUnticked", {"Original", "Duplicado"}, {false, true}, {"Duplicado"}},
    {"noCopy", {"", ""}, {true, true}, {}},
};

class IssueCopies : public ::testing::TestWithParam<CopyCase> {};

TEST_P(IssueCopies, followTheTickedNamedSlots)
{
    // The result is compared as an ordered QStringList, so both the slot order and the dropped
    // duplicates count.
    EXPECT_EQ(PrintQueue::chosenCopies(GetParam().names, GetParam().ticked), GetParam().copies);
}

INSTANTIATE_TEST_SUITE_P(Cases, IssueCopies, ::testing::ValuesIn(copyCases),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

// --- on a database ---

// Summary rows (and a sub-quote row that is never selected): quote, issue
// day offset, customer, issued flag.
void storeIssueQuotes(kv::db::Connection& db)
{
    // printed is written to PRINTE as given, "N" for unissued and "S" for issued.
    struct Quote {
        int number;
        int dayOffset;
        int customer;
        const char* printed;
    };
    // On the issue day are quotes 1 (customer 10) and 2 (customer 20), both unissued, and quote 3,
    // already issued. Quote 4 falls a day before and quote 5 a day after. Only quote 2 has postal
    // code 9999-999, and only quote 1 has unit "U".
    const Quote quotes[] = {{1, 0, 10, "N"}, {2, 0, 20, "N"}, {3, 0, 10, "S"}, {4, -1, 10, "N"}, {5, 1, 20, "N"}};
    // All ten rows go in under one transaction and are committed together at the end.
    kv::db::Transaction transaction(db);
    // Each quote is stored as sub-quote 0 and as summary row 99. The tests check that only row 99
    // is selected and marked.
    for (const Quote& q : quotes)
        for (int subQuote : {0, 99})
            db.exec("INSERT INTO ORCMAS (CODIGO, SUBCODIGO, DATEMI, CLINRO, NOME, PRINTE, CODPOSTAL, UNDVND, UNIDADE, "
                    "QTDORC1, PRECOCLI1, QTDORC2, PRECOCLI2, QTDORC3, PRECOCLI3, COMPRIM, LARGURA, ALTURA) "
                    "VALUES (:C, :S, :D, :K, :N, :P, :CP, 'Mil', :U, 1500, 12.345, 0, 9, 3000.5, 11, 300, 200, 100)",
                    {{"C", q.number},
                     {"S", subQuote},
                     {"D", QDateTime(issueDay.addDays(q.dayOffset), QTime(0, 0))},
                     {"K", q.customer},
                     {"N", QStringLiteral("Cliente %1").arg(q.customer)},
                     {"P", QString::fromLatin1(q.printed)},
                     {"CP", q.number == 2 ? QStringLiteral("9999-999") : QStringLiteral("4000-001")},
                     {"U", q.number == 1 ? QStringLiteral("U") : QStringLiteral("K")}});
    transaction.commit();
}

// Customer 0 selects every customer: the default case returns quotes 1 and 2, which belong to
// customers 10 and 20.
QuoteIssueSelection issueDayOf(qint64 customer = 0, bool reprint = false)
{
    QuoteIssueSelection s;
    s.customer = customer;
    s.fromDate = issueDay;
    s.toDate = issueDay;
    s.reprint = reprint;
    return s;
}

struct SelectionCase {
    const char* label;
    QuoteIssueSelection selection;
    std::vector<qint64> quotes;
};

// This keeps the single day from issueDayOf and reprint off, so the range 2 to 3 returns only
// quote 2, because quote 3 is already issued.
QuoteIssueSelection issueNumbers(qint64 from, qint64 to)
{
    QuoteIssueSelection s = issueDayOf();
    s.fromNumber = from;
    s.toNumber = to;
    return s;
}

// Reprint stays off, so widening the dates to offsets -1 to 1 gives 1, 2, 4 and 5 and still leaves
// the issued quote 3 out.
QuoteIssueSelection issueDates(int fromOffset, int toOffset)
{
    QuoteIssueSelection s = issueDayOf();
    s.fromDate = issueDay.addDays(fromOffset);
    s.toDate = issueDay.addDays(toOffset);
    return s;
}

const SelectionCase selectionCases[] = {
    {"defaultsTheDaysUnissued", issueDayOf(), {1, 2}},
    {"reprintTakesTheIssuedToo", issueDayOf(0, true), {1, 2, 3}},
    {"oneCustomer", issueDayOf(10), {1}},
    {"numberRange", issueNumbers(2, 3), {2}},
    {"invertedNumbersSelectNothing", issueNumbers(3, 2), {}},
    {"datesIncludeBothEnds", issueDates(-1, 1), {1, 2, 4, 5}},
    {"invertedDatesSelectNothing", issueDates(1, -1), {}},
};

// Each selection case runs once on each engine that kv::test::engines() lists.
class IssueSelectionTest : public ::testing::TestWithParam<std::tuple<SelectionCase, kv::test::Engine>> {};

TEST_P(IssueSelectionTest, selectsTheSummaryRows)
{
    const SelectionCase& c = std::get<0>(GetParam());
    QuoteDatabase database(std::get<1>(GetParam()));
    // When the test database cannot be reached, the case is skipped rather than failed.
    if (!database.available())
        GTEST_SKIP() << "PostgreSQL de teste indisponível (KV_TEST_PG_HOST)";
    storeIssueQuotes(database.connection());
    // The expected vectors are in ascending quote number, so the order of selectedQuotes is part
    // of what is checked.
    EXPECT_EQ(QuoteIssue(database.connection(), "ANA").selectedQuotes(c.selection), c.quotes);
}

INSTANTIATE_TEST_SUITE_P(Cases, IssueSelectionTest,
                         ::testing::Combine(::testing::ValuesIn(selectionCases),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<SelectionCase>);

class IssueQueue : public ::testing::TestWithParam<kv::test::Engine> {
protected:
    void SetUp() override
    {
        // The database is an optional so that it can be built here from the engine parameter. The
        // quotes are stored only once it is available.
        database.emplace(GetParam());
        if (!database->available())
            GTEST_SKIP() << "PostgreSQL de teste indisponível (KV_TEST_PG_HOST)";
        storeIssueQuotes(db());
    }
    kv::db::Connection& db() { return database->connection(); }
    long long count(const QString& sql) { return db().scalar(sql).toLongLong(); }
    // Reads the issued flag of the summary row (SUBCODIGO 99), the one row the issue marks.
    QString printed(int quote)
    {
        return db().scalar("SELECT PRINTE FROM ORCMAS WHERE CODIGO = :C AND SUBCODIGO = 99", {{"C", quote}}).toString();
    }

    std::optional<QuoteDatabase> database;
};

TEST_P(IssueQueue, queuesEachCopyMarksOnlyPrinteAndLeavesOtherUsersAlone)
{
    // These rows were queued before the run: RUI's row for quote 1 must survive, and ANA's stale
    // row for quote 7 must be replaced.
    db().exec("INSERT INTO ORCAMIMPR (ORCNRO, UTIL, VIA) VALUES (1, 'RUI', 'Original'), (7, 'ANA', 'Velho')");
    // Another workstation renames the customer of quote 2 after the selection was read.
    QuoteIssue issue(db(), "ANA");
    const QuoteIssueSelection selection = issueDayOf();
    std::vector<qint64> progress;
    database->openAnother()->exec("UPDATE ORCMAS SET NOME = 'Outro' WHERE CODIGO = 2 AND SUBCODIGO = 99");
    // The callback receives done, total and the quote. With two quotes it reports 1 of 2 and 2 of
    // 2, which is 50 and 100 percent.
    const auto queued = issue.queue(selection, {"Original", "Arquivo"}, [&progress](int done, int total, qint64) {
        progress.push_back(done * 100 / total);
    });
    EXPECT_EQ(queued, (std::vector<qint64>{1, 2}));
    EXPECT_EQ(progress, (std::vector<qint64>{50, 100}));
    // Two quotes times two copies give four rows for ANA.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORCAMIMPR WHERE UTIL = 'ANA'"), 4); // the old row of 7 is gone
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORCAMIMPR WHERE UTIL = 'RUI'"), 1);
    EXPECT_EQ(printed(1), "S");
    EXPECT_EQ(printed(2), "S");
    EXPECT_EQ(printed(4), "N");
    EXPECT_EQ(db().scalar("SELECT NOME FROM ORCMAS WHERE CODIGO = 2 AND SUBCODIGO = 99").toString(), "Outro");
    // Sub-quote 0 of quote 1 stays "N": only row 99 is marked.
    EXPECT_EQ(db().scalar("SELECT PRINTE FROM ORCMAS WHERE CODIGO = 1 AND SUBCODIGO = 0").toString(), "N");

    // emptyQueue removes only ANA's rows; RUI's row for quote 1 stays, as the next check shows.
    issue.emptyQueue();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORCAMIMPR WHERE UTIL = 'ANA'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORCAMIMPR WHERE UTIL = 'RUI'"), 1);
    // Issued, they are out of the next default selection.
    EXPECT_TRUE(issue.selectedQuotes(selection).empty());
}

// Two workstations issue the day's quotes at once: the other one has marked
// and queued quote 1 and not yet committed when this one starts. This one
// waits for it and then leaves quote 1 out: each letter is printed and
// marked once, by the workstation that issued it first.
TEST_P(IssueQueue, twoWorkstationsAtOnceIssueEachQuoteOnce)
{
    // The log lets waitUntilAnotherWaitsForALock see when a session is blocked.
    kv::test::DatabaseLog log;
    auto other = database->openAnother();
    kv::db::Transaction theirs(*other);
    ASSERT_EQ(QuoteIssue(*other, "RUI").queue(issueDayOf(10), {"Original"}), std::vector<qint64>{1});

    // The thread opens its own connection from these settings instead of using db().
    const kv::db::ConnectionSettings settings = db().settings();
    std::vector<qint64> queued;
    std::string failure;
    std::thread mine([&] {
        // Errors are caught inside the thread and kept in failure, because an exception that
        // escaped a std::thread would call std::terminate.
        try {
            auto connection = kv::db::Connection::open(settings);
            queued = QuoteIssue(*connection, "ANA").queue(issueDayOf(), {"Original"});
        } catch (const std::exception& error) {
            failure = error.what();
        }
    });
    // The other session commits only after this session is seen waiting on its lock, so the test
    // goes through the blocked path.
    const bool waited = kv::test::waitUntilAnotherWaitsForALock(log, *other);
    theirs.commit();
    // The thread is joined before any ASSERT, so a failed assertion never returns while the thread
    // is still running.
    mine.join();
    ASSERT_TRUE(waited);
    ASSERT_EQ(failure, "");
    // After the wait, quote 1 reads as issued, so this run queues only quote 2.
    EXPECT_EQ(queued, std::vector<qint64>{2});
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORCAMIMPR WHERE ORCNRO = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORCAMIMPR WHERE ORCNRO = 2 AND UTIL = 'ANA'"), 1);
    // Quote 1 was selected but not queued, so the message names it.
    EXPECT_EQ(QuoteIssue::leftOutMessage({1, 2}, queued),
              "O orçamento 1 já não está na selecção : foi emitido ou alterado noutro posto e não foi impresso aqui.");
}

TEST_P(IssueQueue, aQuoteWithoutCopyIsStillMarked)
{
    QuoteIssue issue(db(), "ANA");
    // With no copies the quote is still marked issued, yet no queue row is written.
    issue.queue(issueDayOf(10), {});
    EXPECT_EQ(printed(1), "S");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORCAMIMPR"), 0);
}

// The eight slots' names as the parameters hold them, the unused ones
// empty: each quote prints its named copies only, never a page without a
// copy name.
TEST_P(IssueQueue, anEmptyCopyNameQueuesNoPage)
{
    QuoteIssue issue(db(), "ANA");
    // Of the eight slot names, only "Original" and "Duplicado" are non-blank; the single space
    // counts as empty.
    issue.queue(issueDayOf(10), {"Original", "Duplicado", "", " ", "", "", "", ""});
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORCAMIMPR WHERE UTIL = 'ANA'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORCAMIMPR WHERE TRIM(COALESCE(VIA, '')) = ''"), 0);
}

TEST_P(IssueQueue, aFailedRunQueuesAndMarksNothing)
{
    // The run fails, so this stale row must still be there afterwards. This shows that even the
    // clearing of old rows is undone.
    db().exec("INSERT INTO ORCAMIMPR (ORCNRO, UTIL, VIA) VALUES (7, 'ANA', 'Velho')");
    // The queue is driven directly with a custom mark callback so that a failure can be injected
    // partway through.
    PrintQueue queue(db(), QuoteIssue::queueTable(), "ANA");
    // Quote 1 is marked and queued first. Quote 2 then runs a statement on a table that does not
    // exist, which throws DbError.
    const auto mark = [](kv::db::Connection& connection, qint64 quote) {
        connection.exec("UPDATE ORCMAS SET PRINTE = 'S' WHERE CODIGO = :C AND SUBCODIGO = 99", {{"C", quote}});
        if (quote == 2)
            connection.exec("UPDATE TABELA_QUE_NAO_EXISTE SET X = 1");
    };
    EXPECT_THROW(queue.fill({1, 2}, {"Original"}, mark), kv::db::DbError);
    // Quote 1 is back to "N" and has no queue row, so its earlier work in the run did not stay.
    EXPECT_EQ(printed(1), "N");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORCAMIMPR WHERE ORCNRO = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORCAMIMPR WHERE ORCNRO = 7"), 1);
}

// The letter pages: quote by quote, each copy in slot order; the postal code
// missing from the table blanks only the locality line.
TEST_P(IssueQueue, lettersReadBackPageByPage)
{
    // A separate database holds the postal code table that the pages look up, with only 4000-001
    // in it.
    kv::test::ScratchDatabase invoicingDatabase(GetParam(), QStringLiteral("cp"));
    auto invoicing = invoicingDatabase.open(QStringLiteral("BDFACTURACAO"));
    invoicing->exec("CREATE TABLE CODPOSTAL (CODPOSTAL VARCHAR(8) PRIMARY KEY, LOCALIDADE VARCHAR(30))");
    invoicing->exec("INSERT INTO CODPOSTAL VALUES ('4000-001', 'PORTO')");

    QuoteIssue issue(db(), "ANA");
    const QStringList copies{"Original", "Arquivo"};
    // This queues four pages: rows 0 and 1 are quote 1 (Original, then Arquivo), and rows 2 and 3
    // are quote 2.
    issue.queue(issueDayOf(), copies);
    LetterTexts texts;
    // There are five payment condition slots; only the first has text.
    texts.paymentConditions = {"30 dias", "", "", "", ""};
    texts.transport = "Por nossa conta";
    texts.saleConditions = {"Preços sem IVA"};
    // Two price decimals round the stored 12.345 to "12,35 €".
    texts.priceDecimals = 2;

    struct PageCase {
        LetterLayout layout;
        std::size_t row;
        const char* field;
        QString text;
    };
    // Quote 1 has unit "U" and shows whole quantities; quote 2 has "K" and shows three decimals.
    // Quote 2's postal code 9999-999 is missing from the table, so its LOCALIDADE is empty.
    const PageCase cases[] = {
        {LetterLayout::Quality, 0, "VIA", "Original"},
        {LetterLayout::Quality, 1, "VIA", "Arquivo"},
        {LetterLayout::Quality, 2, "CODIGO", "2"},
        {LetterLayout::Quality, 0, "LOCALIDADE", "4000-001 PORTO"},
        {LetterLayout::Quality, 0, "QTDHEAD", "Quantidades (Mil)"},
        {LetterLayout::Quality, 0, "QTD1", "1.500"}, // unit "U": whole
        {LetterLayout::Quality, 2, "QTD1", "1.500,000"},
        {LetterLayout::Quality, 0, "QTD2", ""}, // quantity 0: no quantity, no price
        {LetterLayout::Quality, 0, "PRECO2", ""},
        {LetterLayout::Quality, 0, "PRECO1", "12,35 €"},
        {LetterLayout::Quality, 0, "MEDIDAS", "300 x 200 x 100"},
        {LetterLayout::Micro, 0, "QTD2", ""}, // a quantity not used is left out in every layout
        {LetterLayout::Carton, 0, "QTD2", ""},
        {LetterLayout::Micro, 0, "QTD3", "3.000,5"}, // grouped as layout "1" groups it
        {LetterLayout::Carton, 2, "LOCALIDADE", ""},
        {LetterLayout::Carton, 2, "PRECO3", "11,00 €"},
        {LetterLayout::Carton, 2, "CNDPGT1", "30 dias"},
        {LetterLayout::Carton, 2, "TRANSPORTE", "Por nossa conta"},
        {LetterLayout::Carton, 2, "CONDVENDA1", "Preços sem IVA"},
        {LetterLayout::Carton, 2, "DATEMI", "15/03/2024"},
    };
    // The pages are rebuilt for each case, so every layout is read back from the same queue of
    // four rows.
    for (const PageCase& c : cases) {
        const LetterPages pages = issue.pages(issueDayOf(), copies, texts, c.layout, *invoicing);
        ASSERT_EQ(pages.rows.size(), 4u);
        EXPECT_EQ(pages.value(c.row, QString::fromLatin1(c.field)).toString(), c.text)
            << c.field << " row " << c.row << " layout " << static_cast<int>(c.layout);
    }
    // Every copy of a quote carries the same letter.
    const LetterPages letters = issue.pages(issueDayOf(), copies, texts, LetterLayout::Quality, *invoicing);
    // Rows of the same quote are equal past their first column; the next check shows that
    // different quotes differ there.
    EXPECT_EQ(letters.rows[0].mid(1), letters.rows[1].mid(1));
    EXPECT_NE(letters.rows[1].mid(1), letters.rows[2].mid(1));
    // A client price the totals left in 4 decimals reads as it is stored,
    // rounded once: 443,0850 held as a double just below the half.
    db().exec("UPDATE ORCMAS SET QTDORC1 = 10, VALORCLI1 = 4430.85, PRECOCLI1 = 443.085 WHERE CODIGO = 2");
    // The expected text is formatted with kv::text::money, so only the rounded figure is being
    // tested.
    EXPECT_EQ(issue.pages(issueDayOf(), copies, texts, LetterLayout::Quality, *invoicing)
                  .value(2, QStringLiteral("PRECO1"))
                  .toString(),
              kv::text::money(443.08, 2));
    // Only what the quote gives: sizes not given and a sale unit not given print nothing.
    struct GivenCase {
        const char* update;
        const char* field;
        const char* text;
    };
    // The updates accumulate: the second case zeroes every size after the first has zeroed the
    // height, and the sale unit goes to NULL and then to ''.
    const GivenCase given[] = {
        {"UPDATE ORCMAS SET ALTURA = 0 WHERE CODIGO = 2", "MEDIDAS", "300 x 200"},
        {"UPDATE ORCMAS SET COMPRIM = 0, LARGURA = 0, ALTURA = 0 WHERE CODIGO = 2", "MEDIDAS", ""},
        {"UPDATE ORCMAS SET UNDVND = NULL WHERE CODIGO = 2", "QTDHEAD", "Quantidades"},
        {"UPDATE ORCMAS SET UNDVND = '' WHERE CODIGO = 2", "QTDHEAD", "Quantidades"},
    };
    for (const GivenCase& c : given) {
        db().exec(QString::fromLatin1(c.update));
        EXPECT_EQ(issue.pages(issueDayOf(), copies, texts, LetterLayout::Micro, *invoicing)
                      .value(2, QString::fromLatin1(c.field))
                      .toString(),
                  QString::fromLatin1(c.text))
            << c.update;
    }
}

KV_ENGINE_SUITE(IssueQueue);

// The codes are case-sensitive: "M" maps to a layout, "m" does not, and an empty code gives no
// layout.
TEST(LetterLayoutTest, onlyTheThreeLayoutsPrint)
{
    EXPECT_EQ(letterLayout("1"), LetterLayout::Quality);
    EXPECT_EQ(letterLayout("M"), LetterLayout::Micro);
    EXPECT_EQ(letterLayout("T"), LetterLayout::Carton);
    EXPECT_EQ(letterLayout("m"), std::nullopt);
    EXPECT_EQ(letterLayout(""), std::nullopt);
}

} // namespace
