/*
 * Renders a master dataset of sub-quotes over a detail dataset of their cost lines, and checks the
 * texts in print order. The cost lines are linked to the master by CODIGO and SUBCODIGO. The
 * fixture builds both tables in a database file under a temporary folder and fills quote 7 with
 * subcodes 0, 1 and 2. Subcode 1 is given no cost lines. A second test shows that a dataset never
 * opened, or opened on a quote with no rows, renders an empty document.
 */
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportTestSupport.h"

#include <QTemporaryDir>

using namespace kv::report;
using namespace kv::report::test;
using kv::db::Dataset;

namespace {

// Sub-quotes and their cost lines, as the internal quote prints them.
class DatasetReport : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        kv::db::ConnectionSettings settings;
        settings.alias = QStringLiteral("TESTE");
        // The database file lives in m_dir, so it goes away with the fixture.
        settings.database = m_dir.filePath(QStringLiteral("orcamentos.db"));
        m_db = kv::db::Connection::open(settings);
        m_db->exec(QStringLiteral("CREATE TABLE ORCMAS (CODIGO INTEGER, SUBCODIGO INTEGER, NOME VARCHAR(40))"));
        m_db->exec(QStringLiteral(
            "CREATE TABLE ORCDET (CODIGO INTEGER, SUBCODIGO INTEGER, DESIGN VARCHAR(40), VALQTD1 FLOAT)"));
        for (int sub : {0, 1, 2})
            m_db->exec(QStringLiteral("INSERT INTO ORCMAS VALUES (7, :S, 'Cliente')"), {{"S", sub}});
        // Subcode 0 gets two lines, subcode 2 one, and subcode 1 none, so the report has a section
        // with no rows to print.
        const std::tuple<int, const char*, double> lines[] = {
            {0, "Cartolina", 10.5}, {0, "Tinta", 2.25}, {2, "Cola", 1.0}};
        for (const auto& [sub, design, value] : lines)
            m_db->exec(QStringLiteral("INSERT INTO ORCDET VALUES (7, :S, :D, :V)"),
                       {{"S", sub}, {"D", QString::fromLatin1(design)}, {"V", value}});
    }

    QTemporaryDir m_dir;
    std::shared_ptr<kv::db::Connection> m_db;
};

} // namespace

TEST_F(DatasetReport, DetailDatasetsFollowTheReportsRows)
{
    Dataset master(QStringLiteral("ORCMAS"));
    master.setConnection(m_db);
    master.setSql(QStringLiteral("SELECT * FROM ORCMAS WHERE CODIGO = :WOrcNro ORDER BY SUBCODIGO"));
    master.setParam(QStringLiteral("WOrcNro"), 7);
    Dataset lines(QStringLiteral("ORCDET"));
    lines.setConnection(m_db);
    lines.setSql(
        QStringLiteral("SELECT * FROM ORCDET WHERE CODIGO = :CODIGO AND SUBCODIGO = :SUBCODIGO ORDER BY DESIGN"));
    // Each pair maps a lines parameter to the master column that feeds it, so each master row
    // selects only the lines of its own code and subcode.
    lines.setMaster(&master, {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO")},
                              {QStringLiteral("SUBCODIGO"), QStringLiteral("SUBCODIGO")}});
    master.open();
    // The master is opened first, so the lines have a current master row to take CODIGO and
    // SUBCODIGO from.
    lines.open();

    DatasetRowSource masterRows(master);
    DatasetRowSource lineRows(lines);
    Report report;
    report.detail().setSource(&masterRows);
    report.detail().addField(QStringLiteral("SUBCODIGO"), {0, 0, 20, 5},
                             FieldFormat::pattern(QStringLiteral("\"Sub \"0")));
    DataBand& section = report.detail().addSubDetail(&lineRows, QStringLiteral("Linhas"));
    section.addField(QStringLiteral("DESIGN"), {10, 0, 40, 5});
    // The money format with 2 decimals turns 10.5 into "10,50 €", with a decimal comma.
    section.addField(QStringLiteral("VALQTD1"), {60, 0, 30, 5}, FieldFormat::money(2));
    section.footer().addText(QStringLiteral("Fim"), {60, 0, 30, 5});

    const Document document = ReportEngine::render(report);
    ASSERT_EQ(document.pageCount(), 1);
    // Sub 1 has no lines, so neither lines nor the "Fim" footer follow it. The footer closes only
    // the two sections that printed rows. Cartolina comes before Tinta because of ORDER BY DESIGN.
    EXPECT_EQ(pageTexts(document.pages[0]), (QStringList{"Sub 0", "Cartolina", "10,50 €", "Tinta", "2,25 €", "Fim",
                                                         "Sub 1", "Sub 2", "Cola", "1,00 €", "Fim"}));
}

TEST_F(DatasetReport, AClosedOrEmptyDatasetPrintsNothing)
{
    Dataset master(QStringLiteral("ORCMAS"));
    master.setConnection(m_db);
    master.setSql(QStringLiteral("SELECT * FROM ORCMAS WHERE CODIGO = :WOrcNro"));
    master.setParam(QStringLiteral("WOrcNro"), 8);
    DatasetRowSource rows(master);
    Report report;
    report.detail().setSource(&rows);
    report.detail().addField(QStringLiteral("NOME"), {0, 0, 40, 5});
    // The dataset has not been opened yet at this point. Quote 8 has no rows once it is opened
    // below.
    EXPECT_TRUE(ReportEngine::render(report).isEmpty()); // not open
    master.open();
    EXPECT_TRUE(ReportEngine::render(report).isEmpty()); // no rows
}
