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

const ReportKey<InkListInputs> Inks(QStringLiteral("TINTAS"));
const ReportKey<NoInput> Own(QStringLiteral("PROPRIAS"));

// The ink list over the caller's rows, its heading from the caller's input.
std::shared_ptr<Report> inkList(const InkListInputs& inputs, const ReportContext& context)
{
    auto report = std::make_shared<Report>(QStringLiteral("Tintas"));
    buildListReport(*report, context.rows());
    report->titleBand().setHeight(8).addText(inputs.heading, QRectF(0, 0, 100, 6));
    return report;
}

// A report that prints from rows of its own, held as long as the report.
std::shared_ptr<Report> ownRows(const NoInput&, const ReportContext&)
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
        registry.add(Inks, QStringLiteral("Listagem de Tintas"), inkList);
        registry.add(Own, QStringLiteral("Próprias"), ownRows);
    }
    ReportRegistry registry;
};

} // namespace

TEST_F(Registry, buildsAReportOfAClassFromTheCallersInputsAndRows)
{
    const auto rows = inkRows(120);
    const InkListInputs inputs{QStringLiteral("TABELA DE TINTAS")};
    const Document document = registry.render(Inks, inputs, ReportContext().withRows(*rows));
    ASSERT_EQ(document.pageCount(), 3);
    EXPECT_TRUE(pageTexts(document.pages[0]).contains(QStringLiteral("TABELA DE TINTAS")));
    EXPECT_EQ(registry.title(QStringLiteral("TINTAS")), QStringLiteral("Listagem de Tintas"));
    EXPECT_EQ(registry.classes(), (QStringList{"PROPRIAS", "TINTAS"}));
}

TEST_F(Registry, aReportKeepsTheRowsItBuiltItselfWhileItLives)
{
    const std::shared_ptr<Report> report = registry.build(Own, {});
    EXPECT_EQ(ReportEngine::render(*report).pageCount(), 1);
}

TEST_F(Registry, aJobRunsItsReportsInOneDocument)
{
    const auto rows = inkRows(120);
    const InkListInputs inputs{QStringLiteral("X")};
    const Document job = registry.render(std::vector<ReportKey<InkListInputs>>{Inks, Inks}, inputs,
                                         ReportContext().withRows(*rows), ReportEngine::PageNumbers::ThroughJob);
    ASSERT_EQ(job.pageCount(), 6);
    EXPECT_EQ(job.pages[3].reportIndex, 1);
}

// A class nobody added, a key made by hand with another family's input, or
// rows the caller forgot, is said in Portuguese and builds nothing (a
// forgotten input does not compile).
TEST_F(Registry, aMissingClassRowsOrAnotherInputIsAReportError)
{
    const auto rows = inkRows(1);
    const InkListInputs inputs;
    EXPECT_THROW(registry.render(ReportKey<NoInput>(QStringLiteral("NENHUM")), {}), ReportError);
    EXPECT_THROW(registry.render(ReportKey<NoInput>(QStringLiteral("TINTAS")), {}, ReportContext().withRows(*rows)),
                 ReportError);
    EXPECT_THROW(registry.render(Inks, inputs), ReportError);
    EXPECT_THROW(registry.build(ReportKey<NoInput>(QStringLiteral("TINTAS")), {}), ReportError);
    EXPECT_FALSE(registry.contains(QStringLiteral("NENHUM")));
}

TEST_F(Registry, exportsAReportOfAClass)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tintas.csv"));
    const auto rows = inkRows(2);
    const InkListInputs inputs{QStringLiteral("T")};
    registry.exportTo(Inks, inputs, ReportContext().withRows(*rows), ExportFormat::Csv, path);
    EXPECT_TRUE(QFile::exists(path));
}
