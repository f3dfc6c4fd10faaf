// What the quote viewers read and write without widgets, on both engines:
// the consultation's selection and count, the values chart rows and the
// article classification.
#include "quotes/QuoteDatabase.h"

#include "quotes/reading/ArticleClassification.h"
#include "quotes/reading/ChartRows.h"
#include "quotes/reading/QuoteConsultation.h"
#include "quotes/core/QuoteValues.h"

#include "platform/db/Dataset.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

using namespace kv::quotes;
using kv::test::Engine;
using Origin = ConsultationSelection::Origin;
using Approval = ConsultationSelection::Approval;

namespace {

// The fixed day every selection is built around: ConsultationSelection::defaults receives it, and
// each quote's date is taken from it, so the expected lists do not depend on the day the suite
// runs.
const QDate Today(2024, 3, 15);

// One quote as its summary rows store it. Origin "M" is what the default selection lists and "A"
// what Origin::Automatic lists; approved "S" is what Approval::Approved lists.
struct Quote {
    int number;
    QDate date;
    int customer;
    int salesman;
    const char* article;
    const char* origin;
    // "S" or "N": only quotes 2 and 6 carry "S", and the approvedOnly case lists exactly those.
    const char* approved;
};

// Kept apart from salesman 0 so that a NULL VNDNRO and a stored 0 can be told apart. Both are left
// out by the default salesman range, and both come in once salesmanFrom is 0.
constexpr int NoSalesman = -1; // stored as NULL

// Traced through the defaults case: quote 3 drops out (salesman 0), 4 (automatic), 5 (yesterday)
// and 8 (NULL salesman), which leaves 1, 2, 6 and 7.
const Quote Quotes[] = {
    {1, Today, 10, 1, "PR-A", "M", "N"},
    {2, Today, 20, 2, "PR-B", "M", "S"},
    {3, Today, 30, 0, "PR-C", "M", "N"},
    {4, Today, 10, 1, "PR-O'1", "A", "N"},
    {5, Today.addDays(-1), 10, 1, "PR-A", "M", "N"},
    {6, Today, 40, 3, "PR-Z", "M", "S"},
    {7, Today, 50, 1, nullptr, "M", "N"}, // a new product: no article code yet
    {8, Today, 60, NoSalesman, "PR-D", "M", "N"}, // closed without a salesman
};

// The quotes above as summary rows, each with a sub-quote 0 that is never
// listed.
void insertQuotes(kv::db::Connection& c)
{
    // Each quote gets a sub-quote 0 and a summary row 99. The expected lists name each number
    // once, so a selection that took both rows in would fail on the duplicate.
    for (const Quote& q : Quotes)
        for (int sub : {0, 99})
            c.exec("INSERT INTO ORCMAS (CODIGO, SUBCODIGO, DATEMI, CLINRO, VNDNRO, NOSREF, MANUAL_AUTO, APROVADO) "
                   "VALUES (:C, :S, :D, :Cli, :Vnd, :Art, :M, :A)",
                   {{"C", q.number},
                    {"S", sub},
                    // a time of day does not take a quote out of its day
                    {"D", QDateTime(q.date, QTime(17, 30))},
                    {"Cli", q.customer},
                    {"Vnd", q.salesman == NoSalesman ? QVariant() : QVariant(q.salesman)},
                    {"Art", q.article ? QVariant(QString::fromLatin1(q.article)) : QVariant()},
                    {"M", QString::fromLatin1(q.origin)},
                    {"A", QString::fromLatin1(q.approved)}});
}

// Opens an ORCMAS dataset through QuoteConsultation::open and collects CODIGO in the order the
// dataset returns it. The callers compare lists, so the order counts as much as the members.
QList<int> listed(const std::shared_ptr<kv::db::Connection>& db, const ConsultationSelection& s)
{
    // The dataset is named after the table the consultation reads. The selection's limits reach it
    // only through QuoteConsultation::open.
    kv::db::Dataset list(QStringLiteral("ORCMAS"));
    list.setConnection(db);
    QuoteConsultation::open(list, s);
    QList<int> numbers;
    // first() and next() return false once there is no row, so an empty selection gives an empty
    // list and the loop body never runs.
    for (bool more = list.first(); more; more = list.next())
        numbers << static_cast<int>(list.value("CODIGO").toLongLong());
    // count() runs on the same selection as the listing and must agree with the rows just read.
    // EXPECT is used rather than ASSERT, so a wrong count is reported while the list is still
    // returned and compared.
    EXPECT_EQ(QuoteConsultation::count(*db, s), numbers.size());
    return numbers;
}

// One row of the selection table. label names the generated test through caseName, and change
// edits the defaults before listing.
struct ConsultationSelectionCase {
    std::string label;
    std::function<void(ConsultationSelection&)> change;
    QList<int> expected;
};

// Each case runs once per engine given by kv::test::engines().
class ConsultationSelectionTest : public ::testing::TestWithParam<std::tuple<ConsultationSelectionCase, Engine>> {};

TEST_P(ConsultationSelectionTest, listsAndCountsTheSummaryRowsWithinTheLimits)
{
    const auto& [c, engine] = GetParam();
    // A fresh quote database per run, so the inserted quotes are the only rows the selection can
    // find.
    kv::quotes::test::QuoteDatabase db(engine);
    if (!db.available())
        GTEST_SKIP() << "engine not available";
    insertQuotes(db.connection());
    // Every case starts from the same defaults, so each change states only how it differs from
    // them.
    ConsultationSelection s = ConsultationSelection::defaults(Today);
    c.change(s);
    // listed() takes a shared_ptr, but the connection belongs to db. The no-op deleter leaves
    // ownership with db, and shared must not outlive it.
    const std::shared_ptr<kv::db::Connection> shared(&db.connection(), [](kv::db::Connection*) {});
    EXPECT_EQ(listed(shared, s), c.expected);
}

// The Cartesian product of cases and engines; the test name is built from the case label.
INSTANTIATE_TEST_SUITE_P(Cases, ConsultationSelectionTest,
                         ::testing::Combine(::
                                                testing::
                                                    Values(
                                                        // manual quotes of the day, approved or not; salesman 0 left
                                                        // out
                                                        ConsultationSelectionCase{
                                                            "defaults", [](ConsultationSelection&) {}, {1, 2, 6, 7}},
                                                        ConsultationSelectionCase{
                                                            "salesmanZero",
                                                            [](ConsultationSelection& s) { s.salesmanFrom = 0; },
                                                            {1, 2, 3, 6, 7, 8}},
                                                        ConsultationSelectionCase{"automatic",
                                                                                  [](ConsultationSelection& s) {
                                                                                      // Only quote 4 is automatic, and it passes the other
                                                                                      // defaults, so it is listed alone.
                                                                                      s.origin = Origin::Automatic;
                                                                                  },
                                                                                  {4}},
                                                        ConsultationSelectionCase{
                                                            "bothOrigins",
                                                            [](ConsultationSelection& s) { s.origin = Origin::Both; },
                                                            {1, 2, 4, 6, 7}},
                                                        ConsultationSelectionCase{"approvedOnly",
                                                                                  [](ConsultationSelection& s) {
                                                                                      // Quotes 2 and 6 are the approved ones among those
                                                                                      // the default salesman, date and origin limits keep.
                                                                                      s.approval = Approval::Approved;
                                                                                  },
                                                                                  {2, 6}},
                                                        ConsultationSelectionCase{"notApproved",
                                                                                  [](ConsultationSelection& s) {
                                                                                      // Quotes 3 and 8 are not approved either, but they
                                                                                      // stay out through their salesman. Quote 4 stays out
                                                                                      // as automatic.
                                                                                      s.approval =
                                                                                          Approval::NotApproved;
                                                                                  },
                                                                                  {1, 7}},
                                                        ConsultationSelectionCase{"oneCustomer",
                                                                                  [](ConsultationSelection& s) {
                                                                                      // Customer 10 holds quotes 1, 4 and 5. Widening the
                                                                                      // date to yesterday brings in 5, and 4 stays out as
                                                                                      // automatic, which leaves {1, 5}.
                                                                                      s.customerFrom = s.customerTo =
                                                                                          10;
                                                                                      s.dateFrom = Today.addDays(-1);
                                                                                  },
                                                                                  {1, 5}},
                                                        ConsultationSelectionCase{"invertedCustomersEmpty",
                                                                                  [](ConsultationSelection& s) {
                                                                                      // A lower limit above the upper one is not swapped:
                                                                                      // nothing is listed.
                                                                                      s.customerFrom = 40;
                                                                                      s.customerTo = 10;
                                                                                  },
                                                                                  {}},
                                                        ConsultationSelectionCase{
                                                            "invertedDatesEmpty",
                                                            [](ConsultationSelection& s) {
                                                                // The defaults start at Today, as the defaults case
                                                                // shows by leaving out yesterday's quote 5. Ending
                                                                // at yesterday therefore inverts the range and lists
                                                                // nothing.
                                                                s.dateTo = Today.addDays(-1);
                                                            },
                                                            {}},
                                                        ConsultationSelectionCase{"numbers",
                                                                                  [](ConsultationSelection&
                                                                                         s) { s.numberTo = 2; },
                                                                                  {1, 2}},
                                                        // an apostrophe is a character of the limit, not of the
                                                        // statement
                                                        ConsultationSelectionCase{"articleWithApostrophe",
                                                                                  [](ConsultationSelection& s) {
                                                                                      // Quote 4 is automatic, so the origin has to be
                                                                                      // widened before its article can be found at all.
                                                                                      s.origin = Origin::Both;
                                                                                      s.articleFrom = s.articleTo =
                                                                                          QStringLiteral("PR-O'1");
                                                                                  },
                                                                                  {4}},
                                                        ConsultationSelectionCase{"articlePrefixBelow",
                                                                                  [](ConsultationSelection& s) {
                                                                                      // PR-C belongs only to quote 3, which salesman 0
                                                                                      // keeps out, so PR-B's quote 2 is all that remains.
                                                                                      s.articleFrom =
                                                                                          QStringLiteral("PR-B");
                                                                                      s.articleTo =
                                                                                          QStringLiteral("PR-C");
                                                                                  },
                                                                                  {2}},
                                                        // a range from the empty text takes in the quotes
                                                        // without an article
                                                        ConsultationSelectionCase{
                                                            "articlesUpTo",
                                                            [](ConsultationSelection& s) {
                                                                // Quote 7 has a NULL article and still comes in;
                                                                // quote 6's PR-Z lies above the limit.
                                                                s.articleTo = QStringLiteral("PR-B");
                                                            },
                                                            {1, 2, 7}},
                                                        // the approval list's orders, from the day before
                                                        ConsultationSelectionCase{"byDate",
                                                                                  [](ConsultationSelection& s) {
                                                                                      // Yesterday's quote 5 comes first; quotes of the
                                                                                      // same day follow by number.
                                                                                      s.dateFrom = Today.addDays(-1);
                                                                                      s.order = ConsultationSelection::
                                                                                          Order::Date;
                                                                                  },
                                                                                  {5, 1, 2, 6, 7}},
                                                        ConsultationSelectionCase{"byArticleThenDate",
                                                                                  [](ConsultationSelection& s) {
                                                                                      // Traced: quote 7's NULL article sorts first, then
                                                                                      // PR-A with yesterday's 5 before today's 1, then
                                                                                      // PR-B (2), PR-O'1 (4) and PR-Z (6).
                                                                                      s.dateFrom = Today.addDays(-1);
                                                                                      s.origin = Origin::Both;
                                                                                      s.order = ConsultationSelection::
                                                                                          Order::Article;
                                                                                  },
                                                                                  {7, 5, 1, 2, 4, 6}},
                                                        ConsultationSelectionCase{"bySalesmanThenNumber",
                                                                                  [](ConsultationSelection& s) {
                                                                                      // Salesman 1 owns quotes 1, 5 and 7, taken by
                                                                                      // number, then salesman 2's quote 2 and salesman 3's
                                                                                      // quote 6.
                                                                                      s.dateFrom = Today.addDays(-1);
                                                                                      s.order = ConsultationSelection::
                                                                                          Order::Salesman;
                                                                                  },
                                                                                  {1, 5, 7, 2, 6}},
                                                        // no salesman sorts with salesman 0, on both engines
                                                        ConsultationSelectionCase{"everySalesmanBySalesman",
                                                                                  [](ConsultationSelection& s) {
                                                                                      // Quote 3 (salesman 0) and quote 8 (NULL) form one
                                                                                      // group, ordered by number, ahead of salesman 1's 1
                                                                                      // and 7.
                                                                                      s.salesmanFrom = 0;
                                                                                      s.order = ConsultationSelection::
                                                                                          Order::Salesman;
                                                                                  },
                                                                                  {3, 8, 1, 7, 2, 6}}),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<ConsultationSelectionCase>);

// A quote for someone not yet a customer: customer 0, or no customer at all
// as it was stored before. The lists find it whenever their customer range
// starts empty, so that it can be consulted and approved.
struct NewCustomerCase {
    // The customer limits the selection receives. The cases give 0 to 99999999 and 0 to 999999999
    // as the two lists' defaults.
    std::string label;
    qint64 from;
    qint64 to;
    QList<int> expected;
};

// Runs each customer range on each engine.
class NewCustomerSelectionTest : public ::testing::TestWithParam<std::tuple<NewCustomerCase, Engine>> {};

TEST_P(NewCustomerSelectionTest, aQuoteWithoutCustomerIsListedFromAnEmptyCustomerLimit)
{
    const auto& [c, engine] = GetParam();
    kv::quotes::test::QuoteDatabase db(engine);
    if (!db.available())
        GTEST_SKIP() << "engine not available";
    // Customer 10, customer 0 and a NULL customer, one quote each.
    const std::pair<int, QVariant> quotes[] = {{1, 10}, {2, 0}, {3, QVariant()}};
    // Only summary row 99 is stored here, so each quote can appear at most once.
    for (const auto& [number, customer] : quotes)
        db.connection().exec("INSERT INTO ORCMAS (CODIGO, SUBCODIGO, DATEMI, CLINRO, VNDNRO, NOSREF, MANUAL_AUTO, "
                             "APROVADO) VALUES (:C, 99, :D, :Cli, 1, 'PR-A', 'M', 'N')",
                             {{"C", number}, {"D", QDateTime(Today, QTime(9, 0))}, {"Cli", customer}});
    // Starts from the consultation defaults and changes only the origin and the customer limits.
    ConsultationSelection s = ConsultationSelection::defaults(Today);
    s.origin = Origin::Both;
    s.customerFrom = c.from;
    s.customerTo = c.to;
    const std::shared_ptr<kv::db::Connection> shared(&db.connection(), [](kv::db::Connection*) {});
    EXPECT_EQ(listed(shared, s), c.expected);
}

// A range starting at 0 takes in both 0 and NULL. Starting at 1 keeps only the real customer, and
// 0 to 5 keeps only the two quotes without a customer.
INSTANTIATE_TEST_SUITE_P(Cases, NewCustomerSelectionTest,
                         ::testing::Combine(::testing::Values(
                                                // the consultation's and the approval list's defaults
                                                NewCustomerCase{"consultation", 0, 99999999, {1, 2, 3}},
                                                NewCustomerCase{"approvalList", 0, 999999999, {1, 2, 3}},
                                                NewCustomerCase{"onlyNewCustomers", 0, 5, {2, 3}},
                                                NewCustomerCase{"fromACustomer", 1, 99999999, {1}}),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<NewCustomerCase>);

// A default-constructed selection is enough, because approvalWording depends only on the approval.
TEST(ConsultationWordingTest, approvalFilterAsThePrintedListSaysIt)
{
    ConsultationSelection s;
    const std::pair<Approval, const char*> cases[] = {{Approval::Approved, "Só Aprovados"},
                                                      {Approval::NotApproved, "Só não Aprovados"},
                                                      {Approval::Both, "Aprovados e não Aprovados"}};
    // The same selection is reused; each pass sets the approval before reading the wording.
    for (const auto& [approval, text] : cases) {
        s.approval = approval;
        EXPECT_EQ(s.approvalWording(), QString::fromUtf8(text));
    }
}

// --- the values chart

class ValuesChartTest : public ::testing::TestWithParam<Engine> {};

// A QuoteRow with two quantities' values. For quantity 1, VALMP1 gives "Cust.Base", VALTR1
// "C.Comerc." and MARGEMLIQ1 "Margem"; quantity 2 reads VALMP2, VALCOM1B and MARGEMLIQ2.
TEST_P(ValuesChartTest, eachQuantityReplacesTheUsersRowsOfTheProgram)
{
    kv::quotes::test::QuoteDatabase db(GetParam());
    if (!db.available())
        GTEST_SKIP() << "engine not available";
    QuoteRow r;
    r.set("VALMP1", 100.004);
    r.set("VALTR1", 10.0);
    r.set("MARGEMLIQ1", -5.0); // a loss is a negative slice
    r.set("VALMP2", 200.0);
    r.set("VALCOM1B", 20.0);
    r.set("MARGEMLIQ2", 30.0);
    const QuoteValues values = QuoteValues::of(r);
    auto& c = db.connection();
    // Another user's chart for the same program is written first, so it can be checked that ANA's
    // writes leave it alone.
    ChartRows other(c, ChartRows::Table::Saldos, "RUI", "ORCP031");
    other.addSlice(1, "Outro", 1.0, 2);

    // The last argument picks the quantity whose values become the slices.
    values.writeChart(c, "ANA", "ORCP031", 1);
    // The chart is read back through a fresh ChartRows for the same user and program.
    ChartRows ana(c, ChartRows::Table::Saldos, "ANA", "ORCP031");
    auto slices = ana.slices();
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_EQ(slices[0].label, "Cust.Base");
    // 100.004 is stored as 100.0.
    EXPECT_DOUBLE_EQ(slices[0].value, 100.0); // rounded to cents
    EXPECT_EQ(slices[1].label, "C.Comerc.");
    EXPECT_DOUBLE_EQ(slices[1].value, 10.0);
    EXPECT_EQ(slices[2].label, "Margem");
    EXPECT_DOUBLE_EQ(slices[2].value, -5.0);

    // A second write for quantity 2 still leaves three slices, so the earlier rows are replaced,
    // not added to.
    values.writeChart(c, "ANA", "ORCP031", 2);
    slices = ana.slices();
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_DOUBLE_EQ(slices[0].value, 200.0);
    EXPECT_DOUBLE_EQ(slices[1].value, 20.0);
    EXPECT_DOUBLE_EQ(slices[2].value, 30.0);
    EXPECT_EQ(other.slices().size(), 1u); // another user's chart is left alone
}

// One run per engine; the name comes from the engine.
INSTANTIATE_TEST_SUITE_P(Engines, ValuesChartTest, ::testing::ValuesIn(kv::test::engines()), kv::test::engineTestName);

// --- the article classification

// An invoicing database with group "A" for article type 1 (tables 1 to 5
// only), type 2 without a group, and a few values of the group.
struct ClassificationDatabase {
    // Leaves db empty when the engine is unavailable; the tests check db to decide whether to
    // skip.
    explicit ClassificationDatabase(Engine engine)
    {
        if (!kv::test::engineAvailable(engine))
            return;
        // A scratch database holding the Invoicing schema, opened under the name BDFACTURACAO.
        scratch.emplace(engine, QStringLiteral("classif"));
        db = scratch->open(QStringLiteral("BDFACTURACAO"));
        kv::schema::Schema::standard().create(*db, kv::schema::Database::Invoicing);
        // Type 1 maps to group A, type 2 to the empty group and type 11 to A as well. Even so, the
        // type11 case expects no names for ART-11.
        db->exec("INSERT INTO PARCUSTOM (CODIGO, GRUPOTIPO1, GRUPOTIPO2, GRUPOTIPO11) VALUES ('1', 'A', '', 'A')");
        // Group A has table names only for 1 to 5, so tables 6 to 9 are expected blank.
        for (int n = 1; n <= 5; ++n)
            db->exec("INSERT INTO PARGRUPOS (TABGRUPO, TABCOD, TABNOM) VALUES ('A', :N, :Nome)",
                     {{"N", QString::number(n)}, {"Nome", QStringLiteral("Tabela %1").arg(n)}});
        // Rows of group A keyed by table and code, inserted out of table order and with one
        // Spanish row.
        const std::tuple<const char*, const char*, int, const char*> values[] = {{"1", "PORTUGAL", 3, "Canelado"},
                                                                                 {"2", "PORTUGAL", 7, "Branco"},
                                                                                 {"4", "PORTUGAL", 0, "Nenhum"},
                                                                                 {"5", "ESPANHA", 9, "Solo Espanha"},
                                                                                 {"3", "PORTUGAL", 1, "Offset"}};
        for (const auto& [table, country, code, name] : values)
            db->exec("INSERT INTO CUSTARTG (TABGRUPO, PAIS, TABCOD, CODIGO, DESIGNACAO) VALUES ('A', :P, :T, :C, :D)",
                     {{"P", QString::fromLatin1(country)},
                      {"T", QString::fromLatin1(table)},
                      {"C", code},
                      {"D", QString::fromUtf8(name)}});
        // All four articles carry the same codes and differ only in type. Any difference in the
        // names therefore comes from the type's group.
        article("ART-1", "1", {3, 7, 1, 0, 9});
        article("ART-11", "11", {3, 7, 1, 0, 9});
        article("ART-SEM", "", {3, 7, 1, 0, 9});
        article("ART-2", "2", {3, 7, 1, 0, 9});
    }

    // The five codes go to CUSTOM1 to CUSTOM5 in order. CUSTOPADRAO is always 1.5.
    void article(const char* code, const char* type, std::array<int, 5> codes)
    {
        db->exec(
            "INSERT INTO ARTIGOSCLS (CODIGO, TIPOARTIGO, CUSTOPADRAO, CUSTOM1, CUSTOM2, CUSTOM3, CUSTOM4, CUSTOM5) "
            "VALUES (:C, :T, 1.5, :C1, :C2, :C3, :C4, :C5)",
            {{"C", QString::fromLatin1(code)},
             {"T", QString::fromLatin1(type)},
             {"C1", codes[0]},
             {"C2", codes[1]},
             {"C3", codes[2]},
             {"C4", codes[3]},
             {"C5", codes[4]}});
    }

    // Engaged only when the engine is available; it owns the scratch database that db was opened
    // from.
    std::optional<kv::test::ScratchDatabase> scratch;
    std::shared_ptr<kv::db::Connection> db;
};

class ClassificationTest : public ::testing::TestWithParam<Engine> {};

TEST_P(ClassificationTest, namesTheTablesAndValuesOfTheArticlesGroup)
{
    ClassificationDatabase data(GetParam());
    if (!data.db)
        GTEST_SKIP() << "engine not available";
    // Reads through the same connection the fixture filled.
    ArticleClassification classification(*data.db);
    // Succeeds because PARCUSTOM holds a row.
    ASSERT_TRUE(classification.readGroups());
    const ClassifiedArticle a = classification.article("ART-1");
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.group, "A");
    // Nine positions are checked, while group A names only five tables.
    const std::array<const char*, 9> tables{"Tabela 1", "Tabela 2", "Tabela 3", "Tabela 4", "Tabela 5", "", "", "", ""};
    // code 0 names nothing even with a row 0; a value of another country is not shown
    const std::array<const char*, 9> names{"Canelado", "Branco", "Offset", "", "", "", "", "", ""};
    // Traced: code 3 in table 1 gives Canelado, 7 in table 2 Branco, 1 in table 3 Offset. Code 0
    // in table 4 gives nothing, and code 9 in table 5 exists only for ESPANHA. The streamed n + 1
    // names the failing table in 1-based form.
    for (int n = 0; n < 9; ++n) {
        EXPECT_EQ(a.tableNames[n], QString::fromLatin1(tables[n])) << n + 1;
        EXPECT_EQ(a.valueNames[n], QString::fromUtf8(names[n])) << n + 1;
    }
}

// withoutParameters deletes the PARCUSTOM row before reading the groups. found is what article()
// is expected to report.
struct NoNamesCase {
    std::string label;
    const char* article;
    bool withoutParameters;
    bool found;
};

// Each case runs on each engine.
class ClassificationWithoutNamesTest : public ::testing::TestWithParam<std::tuple<NoNamesCase, Engine>> {};

// Whatever the reason, the names of another article never show.
TEST_P(ClassificationWithoutNamesTest, givesNoNames)
{
    const auto& [c, engine] = GetParam();
    ClassificationDatabase data(engine);
    if (!data.db)
        GTEST_SKIP() << "engine not available";
    // With PARCUSTOM empty, readGroups is expected to return false.
    if (c.withoutParameters)
        data.db->exec("DELETE FROM PARCUSTOM");
    ArticleClassification classification(*data.db);
    EXPECT_EQ(classification.readGroups(), !c.withoutParameters);
    // Looking up an article that has names first means that any names carried over into the next
    // lookup would show as non-empty below.
    classification.article("ART-1"); // a classified article first
    // An empty char pointer gives an empty code, which the emptyCode case expects to be reported
    // as not found.
    const ClassifiedArticle a = classification.article(QString::fromLatin1(c.article));
    EXPECT_EQ(a.found, c.found);
    // Whether or not the article is found, all nine table and value names must be empty.
    for (int n = 0; n < 9; ++n) {
        EXPECT_TRUE(a.tableNames[n].isEmpty()) << n + 1;
        EXPECT_TRUE(a.valueNames[n].isEmpty()) << n + 1;
    }
}

// Found articles whose type has no usable group are tested alongside missing articles and a
// missing parameter row.
INSTANTIATE_TEST_SUITE_P(Cases, ClassificationWithoutNamesTest,
                         ::testing::Combine(::testing::Values(NoNamesCase{"type11", "ART-11", false, true},
                                                              NoNamesCase{"emptyType", "ART-SEM", false, true},
                                                              NoNamesCase{"typeWithoutGroup", "ART-2", false, true},
                                                              NoNamesCase{"missingArticle", "NAO-EXISTE", false, false},
                                                              NoNamesCase{"emptyCode", "", false, false},
                                                              NoNamesCase{"noParameterRow", "ART-1", true, true}),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<NoNamesCase>);

// The named classification test runs once per engine.
INSTANTIATE_TEST_SUITE_P(Engines, ClassificationTest, ::testing::ValuesIn(kv::test::engines()),
                         kv::test::engineTestName);

} // namespace
