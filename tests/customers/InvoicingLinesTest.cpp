// The automatic-invoicing lines' writes: positions within an invoice, the
// settings a new line takes over, two lines of one invoice, and a changed
// line found by the key it was read with.
#include "customers/core/InvoicingLines.h"
#include "platform/db/NamedRows.h"
#include "support/ChangedElsewhere.h"
#include "support/Scenario.h"
#include "support/TableRows.h"

#include <QDateTime>

using kv::customers::InvoicingLine;
using kv::customers::InvoicingLines;
using kv::test::Engine;

namespace {

class Lines : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        KV_SKIP_WITHOUT(GetParam());
        scenario.createInstallation(GetParam());
        db = scenario.invoicingDatabase();
        kv::test::insertRows(*db, "ARTIGOSCLS", {"CODIGO", "DESIGNACAO", "PRECO1"}, {{"SERV-01", "Avença", 120.5}});
    }

    InvoicingLine line(int invoice, const char* article = "SERV-01")
    {
        InvoicingLine l;
        l.customer = 101;
        l.invoice = invoice;
        l.article = QString::fromLatin1(article);
        l.designation = "Avença";
        l.quantity = 1;
        l.price = 120.5;
        l.period = "M";
        l.day = 5;
        l.contractStart = QDate(2024, 1, 1);
        l.contractEnd = QDate(2024, 12, 31);
        return l;
    }

    QList<int> positions(int invoice)
    {
        const kv::db::NamedRows rows(
            scenario.rows(db, "SELECT POSICAO FROM CLIFACAUTO WHERE CODIGO = 101 AND DETAIL = :D ORDER BY POSICAO",
                          {{"D", invoice}}));
        QList<int> found;
        for (std::size_t i = 0; i < rows.size(); ++i)
            found << rows[i]["POSICAO"].toInt();
        return found;
    }

    // Customer 101's line of invoice 1 at `position`, as the page's list reads it.
    kv::customers::ReadLine readLine(int position = 1)
    {
        const kv::db::NamedRows rows(scenario.rows(db, InvoicingLines::linesSql(), {{"WCliNro", 101}}));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i]["DETAIL"].toInt() != 1 || rows[i]["POSICAO"].toInt() != position)
                continue;
            kv::customers::ReadLine read;
            for (const QString& column : InvoicingLines::lineColumns())
                read.insert(column, rows[i][column]);
            return read;
        }
        ADD_FAILURE() << "no line " << position;
        return {};
    }

    using QueryRows = std::vector<std::vector<QVariant>>;
    QueryRows rowsOfLine() { return db->query("SELECT * FROM CLIFACAUTO WHERE CODIGO = 101").rows; }

    kv::test::Scenario scenario;
    std::shared_ptr<kv::db::Connection> db;
};

TEST_P(Lines, TwoLinesOfOneInvoiceAreBothStored)
{
    InvoicingLines lines(db);
    EXPECT_EQ(lines.insert(line(1)), 1);
    // Same invoice, same article: another line, not a clash on the key.
    EXPECT_EQ(lines.insert(line(1)), 2);
    EXPECT_EQ(lines.insert(line(2)), 1);
    EXPECT_EQ(positions(1), (QList<int>{1, 2}));
    EXPECT_EQ(positions(2), (QList<int>{1}));
}

TEST_P(Lines, AFreeTextLineHasAnEmptyArticle)
{
    InvoicingLines lines(db);
    InvoicingLine free = line(5);
    free.article = QString(); // an edit left empty
    free.quantity = 0;
    free.price = 0;
    EXPECT_EQ(lines.insert(free), 1);
    lines.remove(101, 5, 1, QString());
    EXPECT_TRUE(positions(5).isEmpty());
}

// A cancelled new customer's lines go; a stored customer's lines stay even
// when asked for under its number.
TEST_P(Lines, OnlyTheLinesOfACustomerNeverStoredAreRemovedWithIt)
{
    kv::test::insertRows(*db, "CLIENTES", {"CODIGO", "NOME"}, {{102, "Guardado Lda"}});
    InvoicingLines lines(db);
    InvoicingLine stored = line(1);
    stored.customer = 102;
    lines.insert(stored);
    lines.insert(line(1));
    lines.insert(line(2));
    InvoicingLines::removeUnstored(*db, 101);
    InvoicingLines::removeUnstored(*db, 102);
    EXPECT_TRUE(positions(1).isEmpty());
    EXPECT_TRUE(positions(2).isEmpty());
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM CLIFACAUTO WHERE CODIGO = 102").toInt(), 1);
}

TEST_P(Lines, ANewLineFollowsTheHighestPositionWhateverGapsDeletionsLeft)
{
    InvoicingLines lines(db);
    for (int i = 0; i < 3; ++i)
        lines.insert(line(1));
    lines.remove(101, 1, 2, "SERV-01");
    EXPECT_EQ(lines.insert(line(1)), 4);
    lines.remove(101, 1, 4, "SERV-01");
    lines.remove(101, 1, 3, "SERV-01");
    EXPECT_EQ(lines.insert(line(1)), 2);
    EXPECT_EQ(positions(1), (QList<int>{1, 2}));
}

TEST_P(Lines, ANewLineTakesOverItsInvoicesSettings)
{
    InvoicingLines lines(db);
    InvoicingLine first = line(3);
    first.period = "T";
    first.day = 15;
    first.lastInvoice = QDate(2024, 3, 15);
    lines.insert(first);
    InvoicingLine second = line(3);
    second.period = "A";
    lines.insert(second);

    const kv::customers::InvoiceSettings taken = lines.invoiceSettings(101, 3);
    EXPECT_EQ(taken.period, "T");
    EXPECT_EQ(taken.day, 15);
    EXPECT_EQ(taken.lastInvoice, QDate(2024, 3, 15));
    EXPECT_EQ(taken.contractStart, QDate(2024, 1, 1));
    EXPECT_EQ(taken.contractEnd, QDate(2024, 12, 31));

    const kv::customers::InvoiceSettings none = lines.invoiceSettings(101, 9);
    EXPECT_TRUE(none.period.isEmpty());
    EXPECT_EQ(none.day, 0);
    EXPECT_FALSE(none.contractStart.isValid());
}

TEST_P(Lines, AChangedLineKeepsItsPositionAndIsFoundByItsOldArticle)
{
    InvoicingLines lines(db);
    lines.insert(line(1));
    InvoicingLine changed = line(1, "");
    changed.position = 1;
    changed.designation = "Linha livre";
    changed.quantity = 0;
    changed.price = 0;
    const kv::customers::ReadLine read = readLine();
    lines.update(read, changed);
    const kv::db::NamedRows rows(
        scenario.rows(db, "SELECT POSICAO, ARTIGO, DESIGN FROM CLIFACAUTO WHERE CODIGO = 101"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["POSICAO"].toInt(), 1);
    EXPECT_TRUE(rows[0]["ARTIGO"].toString().trimmed().isEmpty());
    EXPECT_EQ(rows[0]["DESIGN"].toString().trimmed(), "Linha livre");
    // A line another workstation removed meanwhile is reported, not silently lost.
    const kv::customers::ReadLine free = readLine();
    lines.remove(101, 1, 1, "");
    EXPECT_THROW(lines.update(free, changed), kv::db::DbError);
}

// A line changed here is written only over the line as it was read: what
// another workstation stored in it meanwhile (a quantity, a price, a date)
// refuses the change, says what is stored there and is kept. Before, only
// the article was compared and the rest was written over without a word.
TEST_P(Lines, AChangedLineIsWrittenOnlyOverTheLineAsRead)
{
    struct ChangedLineCase {
        const char* label;
        const char* column; // what another workstation stored since the read; empty: nothing
        QVariant value;
        const char* told; // empty: written
    };
    const ChangedLineCase cases[] = {
        {"nothing stored elsewhere", "", {}, ""},
        {"a quantity stored elsewhere", "QUANTID", 3, "QUANTID 3"},
        {"a price stored elsewhere", "PRECO", 99.5, "PRECO 99,5"},
        {"a contract end stored elsewhere", "DATFIMCONTRACTO", QDateTime(QDate(2025, 6, 30), QTime(0, 0)),
         "DATFIMCONTRACTO 30/06/2025"},
    };
    InvoicingLines lines(db);
    for (const ChangedLineCase& c : cases) {
        SCOPED_TRACE(c.label);
        db->exec("DELETE FROM CLIFACAUTO");
        InvoicingLine typed = line(1);
        typed.position = lines.insert(typed);
        const kv::customers::ReadLine read = readLine();
        if (*c.column)
            db->exec(QStringLiteral("UPDATE CLIFACAUTO SET %1 = :V").arg(QLatin1String(c.column)), {{"V", c.value}});
        const QueryRows before = rowsOfLine();
        InvoicingLine changed = typed;
        changed.designation = "Avença anual";
        changed.day = 20;
        if (!*c.told) {
            lines.update(read, changed);
            const kv::db::NamedRows now(scenario.rows(db, "SELECT DESIGN, DIA FROM CLIFACAUTO WHERE CODIGO = 101"));
            EXPECT_EQ(now[0]["DESIGN"].toString().trimmed(), "Avença anual");
            EXPECT_EQ(now[0]["DIA"].toInt(), 20);
            continue;
        }
        kv::test::expectRefusedAsChangedElsewhere([&] { lines.update(read, changed); }, c.told);
        EXPECT_EQ(rowsOfLine(), before);
    }
}

// A line whose dates another program stored with a time is changed over
// the line as read: the day the page shows stands for that date, and the
// time stays with it. Before, the line was rebuilt from what the page
// showed (the day at midnight), found "changed elsewhere" at every change.
TEST_P(Lines, ADateStoredWithATimeIsChangedAsRead)
{
    kv::test::insertRows(*db, "CLIFACAUTO",
                         {"CODIGO", "DETAIL", "POSICAO", "ARTIGO", "DESIGN", "QUANTID", "PRECO", "PERIOD", "DIA",
                          "DATINICONTRACTO", "DATFIMCONTRACTO"},
                         {{101, 1, 1, "SERV-01", "Avença", 1.0, 120.5, "M", 5,
                           QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 12, 31), QTime(10, 30))}});
    InvoicingLines lines(db);
    const kv::customers::ReadLine read = readLine();
    InvoicingLine changed = line(1);
    changed.position = 1;
    changed.designation = "Avença anual";
    lines.update(read, changed);
    const kv::db::NamedRows now(scenario.rows(db, "SELECT DESIGN, DATFIMCONTRACTO FROM CLIFACAUTO WHERE CODIGO = 101"));
    EXPECT_EQ(now[0]["DESIGN"].toString().trimmed(), "Avença anual");
    EXPECT_EQ(now[0]["DATFIMCONTRACTO"].toDateTime(), QDateTime(QDate(2024, 12, 31), QTime(10, 30)));
    // A day changed on the page is written as that day.
    const kv::customers::ReadLine again = readLine();
    changed.contractEnd = QDate(2025, 6, 30);
    lines.update(again, changed);
    EXPECT_EQ(scenario.rows(db, "SELECT DATFIMCONTRACTO FROM CLIFACAUTO WHERE CODIGO = 101")[0]["DATFIMCONTRACTO"]
                  .toDateTime(),
              QDateTime(QDate(2025, 6, 30), QTime(0, 0)));
}

TEST_P(Lines, AnArticleGivesItsDesignationAndFirstPrice)
{
    InvoicingLines lines(db);
    const auto found = lines.article("SERV-01");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->first, "Avença");
    EXPECT_DOUBLE_EQ(found->second, 120.5);
    EXPECT_FALSE(lines.article("NADA").has_value());
}

KV_ENGINE_SUITE(Lines);

} // namespace
