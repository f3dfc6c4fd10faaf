#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/report/TextElement.h"

#include <QFile>
#include <QTemporaryDir>

using namespace kv::report;
using namespace kv::report::test;

namespace {

// A caller's input of its own type, as a family's report takes it.
struct InkListInputs {
    QString heading;
};

// The ink list over the caller's rows, its heading from the caller's input.
std::shared_ptr<Report> inkList(const ReportContext& context)
{
    auto report = std::make_shared<Report>(QStringLiteral("Tintas"));
    buildListReport(*report, context.rows());
    report->titleBand().setHeight(8).addText(context.input<InkListInputs>().heading, QRectF(0, 0, 100, 6));
    return report;
}

// A report that prints from rows of its own, held as long as the report.
std::shared_ptr<Report> ownRows(const ReportContext&)
{
    auto held = std::make_shared<ReportWithRows>(QStringLiteral("Próprias"));
    buildListReport(held->report(), held->keep(inkRows(3)));
    return ReportWithRows::share(held);
}

class Registry : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        registry.add(QStringLiteral("TINTAS"), QStringLiteral("Listagem de Tintas"), inkList);
        registry.add(QStringLiteral("PROPRIAS"), QStringLiteral("Próprias"), ownRows);
    }
    ReportRegistry registry;
};

} // namespace

TEST_F(Registry, buildsAReportOfAClassFromTheCallersInputsAndRows)
{
    const auto rows = inkRows(120);
    const InkListInputs inputs{QStringLiteral("TABELA DE TINTAS")};
    const Document document = registry.render(QStringLiteral("TINTAS"), ReportContext().with(inputs).withRows(*rows));
    ASSERT_EQ(document.pageCount(), 3);
    EXPECT_TRUE(pageTexts(document.pages[0]).contains(QStringLiteral("TABELA DE TINTAS")));
    EXPECT_EQ(registry.title(QStringLiteral("TINTAS")), QStringLiteral("Listagem de Tintas"));
    EXPECT_EQ(registry.classes(), (QStringList{"PROPRIAS", "TINTAS"}));
}

TEST_F(Registry, aReportKeepsTheRowsItBuiltItselfWhileItLives)
{
    const std::shared_ptr<Report> report = registry.build(QStringLiteral("PROPRIAS"), ReportContext());
    EXPECT_EQ(ReportEngine::render(*report).pageCount(), 1);
}

TEST_F(Registry, aJobRunsItsReportsInOneDocument)
{
    const auto rows = inkRows(120);
    const InkListInputs inputs{QStringLiteral("X")};
    const Document job =
        registry.render({QStringLiteral("TINTAS"), QStringLiteral("PROPRIAS")},
                        ReportContext().with(inputs).withRows(*rows), ReportEngine::PageNumbers::ThroughJob);
    ASSERT_EQ(job.pageCount(), 4);
    EXPECT_EQ(job.pages[3].reportIndex, 1);
}

// What a caller forgot, or a class nobody added, is said in Portuguese and
// builds nothing.
TEST_F(Registry, aMissingClassInputOrRowsIsAReportError)
{
    const auto rows = inkRows(1);
    const InkListInputs inputs;
    EXPECT_THROW(registry.render(QStringLiteral("NENHUM"), ReportContext()), ReportError);
    EXPECT_THROW(registry.render(QStringLiteral("TINTAS"), ReportContext().withRows(*rows)), ReportError);
    EXPECT_THROW(registry.render(QStringLiteral("TINTAS"), ReportContext().with(inputs)), ReportError);
    EXPECT_FALSE(registry.contains(QStringLiteral("NENHUM")));
}

TEST_F(Registry, exportsAReportOfAClass)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tintas.csv"));
    const auto rows = inkRows(2);
    const InkListInputs inputs{QStringLiteral("T")};
    registry.exportTo(QStringLiteral("TINTAS"), ReportContext().with(inputs).withRows(*rows), ExportFormat::Csv, path);
    EXPECT_TRUE(QFile::exists(path));
}
