// The issue of production orders without widgets: the copies of a run, the
// refusals, the listing, the queue numbered through the run with the item
// keys, and the issued marks of a whole slot in the same transaction.
#include "production/IssueOrders.h"

#include "production/core/OrderIssue.h"

#include "platform/db/Dataset.h"
#include "platform/db/NamedRows.h"
#include "platform/db/DbError.h"
#include "support/Scenario.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

using namespace kv::production;
using namespace kv::production::test;
using kv::test::Engine;

namespace {

// One copy case: the names per slot, the ticked flags per slot, and the copies expected. Slots
// left out of the shorter initializer lists are false.
struct IssueCopyCase {
    const char* label;
    QStringList names;
    std::array<bool, kv::db::PrintQueue::CopySlots> ticked;
    QStringList copies;
};

// Copies follow slot order, skip unnamed slots even when ticked, repeat a name found in two slots,
// and are cut to 15 characters: "Uma via de nome" is the first 15 characters of the long name.
const IssueCopyCase issueCopyCases[] = {
    {"slotOrder", {"Produção", "Armazém", "Qualidade"}, {true, false, true}, {"Produção", "Qualidade"}},
    {"unnamedSlotIgnored", {"Produção", "", "Qualidade"}, {true, true, false}, {"Produção"}},
    {"nameInTwoSlotsPrintsTwice", {"Produção", "Produção"}, {true, true}, {"Produção", "Produção"}},
    {"cutTo15", {"Uma via de nome muito longo"}, {true}, {"Uma via de nome"}},
    {"noneTicked", {"Produção", "Armazém"}, {false, false}, {}},
};

class IssueCopies : public ::testing::TestWithParam<IssueCopyCase> {};

TEST_P(IssueCopies, followTheTickedNamedSlots)
{
    EXPECT_EQ(OrderIssue::chosenCopies(GetParam().names, GetParam().ticked), GetParam().copies);
}

INSTANTIATE_TEST_SUITE_P(Cases, IssueCopies, ::testing::ValuesIn(issueCopyCases),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

// Model M or T with at least one copy is accepted; no copy, model "P", or an empty model is
// refused.
struct IssueRefusalCase {
    const char* label;
    QStringList copies;
    QString model;
    bool refused;
};

const IssueRefusalCase issueRefusalCases[] = {
    {"modelM", {"Produção"}, "M", false},
    {"modelT", {"Produção"}, "T", false},
    {"noCopy", {}, "M", true},
    {"modelWithoutDocuments", {"Produção"}, "P", true},
    {"emptyModel", {"Produção"}, "", true},
};

class IssueRefusals : public ::testing::TestWithParam<IssueRefusalCase> {};

TEST_P(IssueRefusals, sayWhyNothingIsIssued)
{
    // Only the presence of a refusal is checked, not its text.
    const auto refusal = OrderIssue::refusal(GetParam().copies, GetParam().model);
    EXPECT_EQ(refusal.has_value(), GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(Cases, IssueRefusals, ::testing::ValuesIn(issueRefusalCases),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

TEST(IssueItemKey, writesNumberSlotAndSubQuoteTogether)
{
    // The key is the digits written together with no separator: 1234, 2, 0 gives "123420" and 7,
    // 1, 12 gives "7112".
    EXPECT_EQ(OrderIssue::itemKey(1234, 2, 0), QStringLiteral("123420"));
    EXPECT_EQ(OrderIssue::itemKey(7, 1, 12), QStringLiteral("7112"));
}

// --- on a database ---

class OrderIssueRun : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // The skip comes before the installation is built, so an unavailable engine creates
        // nothing.
        KV_SKIP_WITHOUT(GetParam());
        scenario.createInstallation(GetParam());
        app = scenario.applicationDatabase();
        issueStoreOrders(*app, *scenario.invoicingDatabase());
    }

    OrderIssueSelection dayOf(bool reprint = false) const
    {
        OrderIssueSelection s;
        // All four date limits are the issue day; customer, order and article limits keep their
        // defaults.
        s.fromDelivery = s.toDelivery = s.fromProduction = s.toProduction = issueDay;
        s.reprint = reprint;
        return s;
    }

    // The items of the list as the issue form opens it and hands a run.
    std::vector<IssueItem> listed(const OrderIssueSelection& selection)
    {
        // The list is opened the way the issue form opens it: a read-only dataset on ORDFABDET,
        // opened for the Detail model and then turned into run items.
        kv::db::Dataset list(QStringLiteral("ORDFABDET"));
        list.setConnection(app);
        list.setMode(kv::db::DatasetMode::ReadOnly);
        OrderIssue::open(list, IssueModel::Detail, selection);
        return OrderIssue::items(list, IssueModel::Detail);
    }

    static QStringList keys(const std::vector<IssueItem>& items)
    {
        QStringList list;
        for (const IssueItem& item : items)
            list << QStringLiteral("%1/%2/%3").arg(item.order).arg(item.detail).arg(item.subQuote);
        return list;
    }

    QStringList printed()
    {
        QStringList list;
        for (const auto& row :
             app->query(QStringLiteral("SELECT ORDNRO, DETAIL, SUBORC FROM ORDFABDET WHERE IMPR = 'S' "
                                       "ORDER BY ORDNRO, DETAIL, SUBORC"))
                 .rows)
            list << QStringLiteral("%1/%2/%3").arg(row[0].toInt()).arg(row[1].toInt()).arg(row[2].toInt());
        return list;
    }

    kv::test::Scenario scenario;
    std::shared_ptr<kv::db::Connection> app;
};

// The day's unissued items are three; reprint adds the issued 101/1/0; one customer or one article
// narrows the list; and a production range one day longer adds 100/2/0, which is listed after
// 103/1/0.
TEST_P(OrderIssueRun, listsOpenUnissuedOrdersWithinTheRanges)
{
    EXPECT_EQ(keys(listed(dayOf())), (QStringList{"100/1/0", "100/1/3", "103/1/0"}));
    EXPECT_EQ(keys(listed(dayOf(true))), (QStringList{"100/1/0", "100/1/3", "101/1/0", "103/1/0"}));
    OrderIssueSelection customer20 = dayOf();
    customer20.fromCustomer = customer20.toCustomer = 20;
    EXPECT_EQ(keys(listed(customer20)), QStringList{"103/1/0"});
    OrderIssueSelection oneArticle = dayOf();
    oneArticle.fromArticle = oneArticle.toArticle = QStringLiteral("ART-A");
    EXPECT_EQ(keys(listed(oneArticle)), QStringList{"100/1/0"});
    OrderIssueSelection week = dayOf();
    week.toProduction = issueDay.addDays(1);
    EXPECT_EQ(keys(listed(week)), (QStringList{"100/1/0", "100/1/3", "103/1/0", "100/2/0"}));
}

TEST_P(OrderIssueRun, numbersTheCopiesThroughTheRunAndMarksWholeSlots)
{
    OrderIssue issue(*app, QStringLiteral("ANA"), IssueModel::Detail);
    OrderIssueSelection oneArticle = dayOf();
    // "ZZ-OUT" sorts after "ART-Z", so 100/1/3 falls outside the article range.
    oneArticle.toArticle = QStringLiteral("ART-Z"); // 100/1/3 ("ZZ-OUT") stays out of the list
    const std::vector<IssueItem> items = listed(oneArticle);
    ASSERT_EQ(keys(items), (QStringList{"100/1/0", "103/1/0"}));
    std::vector<qint64> progressed;
    // Two items times the two named copies gives 4 rows.
    EXPECT_EQ(
        // An empty name is a slot not used: no row, no number.
        issue.queue(items, {"Produção", "", "Qualidade"}, {},
                    [&](int, int, qint64 order) { progressed.push_back(order); }),
        4);
    // Progress is reported once per item with its order number, not once per copy.
    EXPECT_EQ(progressed, (std::vector<qint64>{100, 103}));

    const kv::db::NamedRows queue(issueQueueRows(*app, QStringLiteral("ANA")));
    // REGISTO runs from 1 to 4 through the whole run, the copies of one item are adjacent, and
    // ORDFABRICO holds the item key (100, 1, 0 gives "10010"). The week 11 comes from each item.
    ASSERT_EQ(queue.size(), 4u);
    const char* expected[4][3] = {{"Produção", "10010", "100"},
                                  {"Qualidade", "10010", "100"},
                                  {"Produção", "10310", "103"},
                                  {"Qualidade", "10310", "103"}};
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(queue[r]["REGISTO"].toInt(), static_cast<int>(r) + 1);
        EXPECT_EQ(queue[r]["VIA"].toString(), QString::fromUtf8(expected[r][0]));
        EXPECT_EQ(queue[r]["ORDFABRICO"].toString(), QString::fromLatin1(expected[r][1]));
        EXPECT_EQ(queue[r]["ORDNRO"].toString(), QString::fromLatin1(expected[r][2]));
        EXPECT_EQ(queue[r]["ANO"].toString(), QStringLiteral("2024"));
        EXPECT_EQ(queue[r]["SEMANA"].toString(), QStringLiteral("11"));
    }
    // The accessory of slot 1 is marked with its slot though outside the list;
    // slot 2 of the same order is not.
    EXPECT_EQ(printed(), (QStringList{"100/1/0", "100/1/3", "101/1/0", "103/1/0"}));

    // Emptying removes this user's queue rows.
    issue.emptyQueue();
    EXPECT_TRUE(issueQueueRows(*app, QStringLiteral("ANA")).isEmpty());
}

TEST_P(OrderIssueRun, aNewRunReplacesOnlyTheUsersOwnQueue)
{
    OrderIssue other(*app, QStringLiteral("RUI"), IssueModel::Detail);
    // Another user queues the day's three items in one copy.
    other.queue(listed(dayOf()), {"Armazém"});
    OrderIssue issue(*app, QStringLiteral("ANA"), IssueModel::Detail);
    issue.queue({{"2024", "11", 103, 1, 0}}, {"Produção"});
    // The second run replaces this user's first run, so one "Qualidade" row remains, while the
    // other user's three rows are untouched.
    issue.queue({{"2024", "11", 103, 1, 0}}, {"Qualidade"});
    const kv::db::NamedRows mine(issueQueueRows(*app, QStringLiteral("ANA")));
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0]["VIA"].toString(), QStringLiteral("Qualidade"));
    EXPECT_EQ(issueQueueRows(*app, QStringLiteral("RUI")).rows.size(), 3u);
}

TEST_P(OrderIssueRun, aFailedRunIsRolledBackWhole)
{
    OrderIssue issue(*app, QStringLiteral("ANA"), IssueModel::Detail);
    issue.queue({{"2024", "11", 103, 1, 0}}, {"Produção"});
    // The marks fail: the run's emptying and queueing are undone with them.
    app->exec(QStringLiteral("DROP TABLE ORDFABDET"));
    // Because the whole run shares one transaction, the first run's row survives and neither new
    // copy is queued.
    EXPECT_THROW(issue.queue({{"2024", "11", 100, 1, 0}}, {"Qualidade", "Arquivo"}), kv::db::DbError);
    const kv::db::NamedRows queue(issueQueueRows(*app, QStringLiteral("ANA")));
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0]["ORDNRO"].toInt(), 103);
}

TEST_P(OrderIssueRun, modelTQueuesTheOrdersYearAndMarksNumberAndLine)
{
    kv::test::insertRows(*app, QStringLiteral("ORDFABRICO"), {"ANO", "ORDNRO", "SUBORC", "DETAIL", "IMPR", "PRODUZ"},
                         {{"2023", 300, 0, 1, "N", "N"},
                          {"2023", 300, 2, 1, "N", "N"},
                          {"2023", 300, 0, 2, "N", "N"},
                          {"2024", 300, 0, 1, "N", "N"}});
    OrderIssue issue(*app, QStringLiteral("ANA"), IssueModel::ModelT);
    // The item carries no week, so the row's week "07" is the one passed to queue; in the Detail
    // runs above, with none passed, the item's week 11 was written.
    EXPECT_EQ(issue.queue({{"2023", {}, 300, 1, 0}}, {"Produção"}, QStringLiteral("07")), 1);
    const kv::db::NamedRows queue(issueQueueRows(*app, QStringLiteral("ANA")));
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0]["ANO"].toString(), QStringLiteral("2023"));
    EXPECT_EQ(queue[0]["SEMANA"].toString(), QStringLiteral("07"));
    // Model T leaves the item key column empty.
    EXPECT_TRUE(queue[0]["ORDFABRICO"].toString().isEmpty());
    QStringList marked;
    for (const auto& row : app->query(QStringLiteral("SELECT ANO, SUBORC, DETAIL FROM ORDFABRICO WHERE IMPR = 'S' "
                                                     "ORDER BY ANO, DETAIL, SUBORC"))
                               .rows)
        marked << QStringLiteral("%1/%2/%3").arg(row[0].toString()).arg(row[2].toInt()).arg(row[1].toInt());
    EXPECT_EQ(marked, (QStringList{"2023/1/0", "2023/1/2"}));
}

KV_ENGINE_SUITE(OrderIssueRun);

} // namespace
