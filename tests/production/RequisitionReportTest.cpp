// The supplier documents' prints: the requisition's copy groups with their
// own page numbers, decimals by currency and the article cells of both
// layouts; the purchase order's documents per copy, carried totals and
// training mark; read back from the PDF the preview exports.
#include "production/forms/ProductionForms.h"
#include "production/forms/PurchaseOrderReport.h"
#include "production/forms/RequirementListReport.h"
#include "production/forms/RequisitionReport.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Export.h"
#include "platform/report/ReportRegistry.h"
#include "support/Scenario.h"
#include "platform/text/NumberText.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kv::production::RequisitionPrint;
using kv::production::RequisitionReport;

namespace {

// The supplier documents as the requirements screen asks the registry for them.
const kv::report::ReportRegistry& supplierReports()
{
    // The registry is built once, on the first call, by a function-local static, and every test
    // after that reuses it; registerProductionReports fills it with the keys rendered below.
    static const kv::report::ReportRegistry reports = [] {
        kv::report::ReportRegistry registry;
        kv::production::registerProductionReports(registry);
        return registry;
    }();
    return reports;
}

// Chooses one of the two requisition layouts by its key; the render context holds the
// missing-article callback by address, and the callback is empty by default.
kv::report::Document requisition(const RequisitionPrint& print, bool coloursAndSizes,
                                 std::function<void(const QString&)> missingArticle = {})
{
    // The context keeps only a pointer to this local, which stays alive until render returns, so
    // the callback can run at any point during the render.
    const kv::production::MissingArticle missing{std::move(missingArticle)};
    return supplierReports().render(coloursAndSizes ? RequisitionReport::kColoursAndSizes
                                                    : RequisitionReport::kDimensions,
                                    {print, nullptr, &missing});
}

// The training flag reaches the report only as a TrainingCompany object passed by address in the
// context; the purchase-order tests check the printed mark against it.
kv::report::Document purchaseOrder(const kv::production::PurchaseOrderPrint& print, bool training)
{
    const kv::production::TrainingCompany company{training};
    return supplierReports().render(kv::production::PurchaseOrderReport::kKey, {print, nullptr, &company});
}

// Every line has quantity 10 in KG and net = price × 10, so price 1.2346 gives net 12.346;
// dimensions default to zero and articleKnown to true, and the cell cases vary these.
RequisitionPrint::Line reqLine(const char* article, const char* currency, double price, double length = 0,
                               double width = 0, double height = 0, bool known = true)
{
    RequisitionPrint::Line l;
    l.article = QString::fromLatin1(article);
    l.designation = QStringLiteral("Desc %1").arg(l.article);
    l.quantity = 10;
    l.unit = QStringLiteral("KG");
    l.price = price;
    l.currency = QString::fromLatin1(currency);
    l.net = price * 10;
    l.delivery = QDate(2024, 3, 18);
    l.week = QStringLiteral("12");
    l.articleKnown = known;
    l.colour = QStringLiteral("AZUL");
    l.size = QStringLiteral("XL");
    l.length = length;
    l.width = width;
    l.height = height;
    return l;
}

// Requisition number 8 and issue date 15/03/2024 are the markers the tests use to find the heading
// line, and priceDecimals 3 is the precision a line without a currency prints with, as in "1,500".
RequisitionPrint reqPrint(QStringList copies, std::vector<RequisitionPrint::Line> lines)
{
    RequisitionPrint p;
    p.number = 8;
    p.issued = QDate(2024, 3, 15);
    p.user = QStringLiteral("ANA");
    p.department = QStringLiteral("COMPRAS");
    p.copies = std::move(copies);
    p.lines = std::move(lines);
    p.priceDecimals = 3;
    return p;
}

// The text of each page of the PDF export.
QStringList reqPdfPages(const kv::report::Document& document)
{
    // The directory and the PDF inside it are deleted when dir goes out of scope on return, which
    // is after pdftotext has already read the file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("req.pdf"));
    kv::report::exportDocument(document, kv::report::ExportFormat::Pdf, file);
    QProcess pdf;
    // The -layout option keeps each printed row on one text line, so a row can be split into its
    // cells, and "-" sends the text to standard output; the program must be on the PATH.
    pdf.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    pdf.waitForFinished();
    // pdftotext ends every page with a form feed, so the split leaves a blank last piece, which is
    // dropped so that the count matches the number of pages.
    QStringList pages = QString::fromUtf8(pdf.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The words of the line of `page` that holds `marker`.
QStringList reqPdfLine(const QString& page, const QString& marker)
{
    // Only the first line that contains the marker is used; if the marker is absent the result is
    // empty, and the callers either assert on that or compare against it.
    for (const QString& line : page.split(QLatin1Char('\n')))
        if (line.contains(marker))
            return line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return {};
}

TEST(RequisitionReportTest, EachCopyStartsAPageNumberedFromOne)
{
    // Queue rows come in copy-name order.
    const QStringList pages =
        reqPdfPages(requisition(reqPrint({"ARQUIVO", "DUPLICADO", "ORIGINAL"}, {reqLine("MP-1", "EUR", 2.5)}), true));
    // Three copies of a single line give exactly one page per copy, in the order the copies are
    // listed.
    ASSERT_EQ(pages.size(), 3);
    const char* copies[] = {"ARQUIVO", "DUPLICADO", "ORIGINAL"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pages[i].contains(QLatin1String(copies[i]))) << i;
        // The first line containing "8" is expected to be the heading with number 8, and it must
        // show page 1 on each copy, because every copy restarts its numbering.
        EXPECT_TRUE(reqPdfLine(pages[i], "8").contains("1")) << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains("Desc MP-1"));
    }
}

TEST(RequisitionReportTest, OneCopyIsNumberedThroughItsPages)
{
    std::vector<RequisitionPrint::Line> lines;
    // 120 lines are more than one page holds, so the single copy runs over two or more pages.
    for (int i = 0; i < 120; ++i)
        lines.push_back(reqLine("MP-1", "EUR", 1));
    const QStringList pages = reqPdfPages(requisition(reqPrint({"ORIGINAL"}, lines), true));
    ASSERT_GE(pages.size(), 2);
    for (int i = 0; i < pages.size(); ++i) {
        // The issue-date line ends with the page number, so page i, counted from zero, must end in
        // i + 1 across the whole copy.
        const QStringList words = reqPdfLine(pages[i], "15/03/2024");
        ASSERT_FALSE(words.isEmpty());
        EXPECT_EQ(words.last(), QString::number(i + 1));
    }
}

// A single print case: the layout, one line, and the words expected after the article and the
// designation.
struct ReqCellCase {
    const char* label;
    bool coloursAndSizes;
    RequisitionPrint::Line line;
    QStringList cells; // the words of the line after the designation's code
};

class RequisitionReportCells : public ::testing::TestWithParam<ReqCellCase> {};

TEST_P(RequisitionReportCells, PrintsTheLine)
{
    const ReqCellCase& c = GetParam();
    const QStringList pages = reqPdfPages(requisition(reqPrint({"ORIGINAL"}, {c.line}), c.coloursAndSizes));
    ASSERT_EQ(pages.size(), 1);
    QStringList words = reqPdfLine(pages[0], "Desc ");
    ASSERT_GE(words.size(), 3);
    // Drop the article code and the designation ("Desc" alone without a code).
    const int skip = c.line.article.isEmpty() ? 1 : 3;
    EXPECT_EQ(words.mid(skip), c.cells);
}

// Worked cases: 1.2346 × 10 = 12.346 prints as 12,35 at EUR's two decimals; 0.215 prints as 2,15;
// 1.5 is padded to 1,50. With no currency, three decimals apply. A zero height prints no cell, an
// unknown article prints no dimension cells, and an empty article prints no price or value.
const ReqCellCase ReqCellCases[] = {
    // The value is worked out with the whole price: the price prints every
    // decimal it has, at least the currency's two.
    {"currency_price_with_its_decimals",
     true,
     reqLine("MP-1", "EUR", 1.2346),
     {"AZUL", "XL", "10,0000", "KG", "1,2346", "EUR", "12,35", "18/03/2024", "12"}},
    {"currency_price_of_three_decimals",
     true,
     reqLine("MP-1", "EUR", 0.215),
     {"AZUL", "XL", "10,0000", "KG", "0,215", "EUR", "2,15", "18/03/2024", "12"}},
    {"currency_two_decimals",
     true,
     reqLine("MP-1", "EUR", 1.5),
     {"AZUL", "XL", "10,0000", "KG", "1,50", "EUR", "15,00", "18/03/2024", "12"}},
    {"no_currency_stock_decimals",
     true,
     reqLine("MP-1", "", 1.5),
     {"AZUL", "XL", "10,0000", "KG", "1,500", "15,000", "18/03/2024", "12"}},
    {"dimensions_zero_empty",
     false,
     reqLine("MP-1", "EUR", 2, 30, 20, 0),
     {"30", "20", "10,0000", "KG", "2,00", "EUR", "20,00", "18/03/2024", "12"}},
    {"article_missing_no_cells",
     false,
     reqLine("MP-9", "EUR", 2, 30, 20, 5, false),
     {"10,0000", "KG", "2,00", "EUR", "20,00", "18/03/2024", "12"}},
    {"no_article_no_prices", true, reqLine("", "EUR", 2), {"10,0000", "KG", "EUR", "18/03/2024", "12"}},
    // The requisitioned quantity as the requirements grid shows it.
    {"quantity_with_four_decimals",
     true,
     [] {
         // The quantity is changed after reqLine, so net stays 20 while the quantity prints as
         // 1.234,0725, with a thousands dot and four decimals.
         RequisitionPrint::Line l = reqLine("MP-1", "EUR", 2);
         l.quantity = 1234.0725;
         return l;
     }(),
     {"AZUL", "XL", "1.234,0725", "KG", "2,00", "EUR", "20,00", "18/03/2024", "12"}},
};

// Each case is named by its label, so every label must be unique and a valid test name.
INSTANTIATE_TEST_SUITE_P(Cases, RequisitionReportCells, ::testing::ValuesIn(ReqCellCases),
                         [](const auto& param) { return std::string(param.param.label); });

TEST(RequisitionReportTest, MissingArticleIsToldPerLinePrinted)
{
    QStringList told;
    requisition(reqPrint({"A", "B"}, {reqLine("MP-9", "EUR", 2, 0, 0, 0, false), reqLine("MP-1", "EUR", 2)}), true,
                [&told](const QString& article) { told << article; });
    // Two copies each print the unknown MP-9 line once, so it is reported twice; the known MP-1 is
    // never reported.
    EXPECT_EQ(told, (QStringList{"MP-9", "MP-9"}));
}

TEST(RequisitionReportTest, NothingQueuedPrintsTheHeadingAlone)
{
    // With no copies queued the document still renders one page, showing the heading and no lines.
    const QStringList pages = reqPdfPages(requisition(reqPrint({}, {reqLine("MP-1", "EUR", 2)}), false));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("Requisição Nº"));
    EXPECT_FALSE(pages[0].contains("Desc MP-1"));
}

} // namespace

namespace {

using kv::production::PurchaseOrderPrint;
using kv::production::PurchaseOrderReport;

// Builds one order in which each line's net is 10, so merchandise and total are 10 × lines; each
// copy name becomes its own document.
PurchaseOrderPrint orderPrint(int lines, QStringList copies, const char* composition = "Canelado B")
{
    PurchaseOrderPrint p;
    PurchaseOrderPrint::Order order;
    order.number = 41;
    order.issued = QDate(2024, 3, 15);
    order.supplier = 7;
    order.supplierName = QStringLiteral("Papeleira Sete");
    order.locality = QStringLiteral("4470-000 Maia");
    order.dressedLetterhead = true;
    for (int i = 0; i < lines; ++i) {
        PurchaseOrderPrint::Line l;
        l.article = QStringLiteral("MP-%1").arg(i + 1);
        l.designation = QStringLiteral("Cartão %1").arg(i + 1);
        l.composition = QString::fromUtf8(composition);
        l.articleKnown = true;
        l.quantity = 1;
        l.unit = QStringLiteral("KG");
        l.price = 10;
        l.gross = 12.5; // before the line's discount
        l.net = 10;
        l.delivery = QDate(2024, 3, 18);
        l.week = QStringLiteral("12");
        order.lines.push_back(l);
    }
    // For example, 90 lines give 900, which is the sum the carried-total test reaches.
    order.merchandise = order.total = 10.0 * lines;
    p.orders.push_back(order);
    for (const QString& copy : copies)
        p.documents.push_back({copy, 0});
    return p;
}

TEST(PurchaseOrderReportTest, CarriedTotalOnEveryPageButTheLast)
{
    const kv::report::Document document = purchaseOrder(orderPrint(90, {"ORIGINAL"}), false);
    const QStringList pages = reqPdfPages(document);
    ASSERT_GE(pages.size(), 2);
    // Holds the sum of the nets on pages 0 to i; every page before the last must print this
    // running sum to two decimals on its TRANSPORTAR line.
    double carried = 0;
    for (int i = 0; i < pages.size(); ++i) {
        int lines = 0;
        // The lines are counted from the rendered document's Detail bands rather than from the
        // PDF, so the expected sum follows wherever the layout breaks the pages.
        for (const auto& band : document.pages[static_cast<std::size_t>(i)].bands)
            lines += band.kind == kv::report::BandKind::Detail ? 1 : 0;
        carried += 10.0 * lines;
        const bool last = i + 1 == pages.size();
        const QStringList carriedLine = reqPdfLine(pages[i], "TRANSPORTAR");
        if (last)
            EXPECT_TRUE(carriedLine.isEmpty()) << i;
        else
            EXPECT_TRUE(carriedLine.contains(kv::text::number(carried, 2)))
                << i << " " << carried << " " << carriedLine.join(' ').toStdString();
        EXPECT_EQ(pages[i].contains("TOTAL ( € )"), last) << i;
        EXPECT_EQ(reqPdfLine(pages[i], "15/03/2024").last(), QString::number(i + 1));
    }
    // Every one of the 90 lines, at 10 each, must be counted exactly once across the pages.
    EXPECT_DOUBLE_EQ(carried, 900);
}

TEST(PurchaseOrderReportTest, EachCopyIsADocumentOfItsOwn)
{
    // Each of the two copies is a separate one-page document numbered 1, and each carries the
    // training mark.
    const QStringList pages = reqPdfPages(purchaseOrder(orderPrint(3, {"ARQUIVO", "ORIGINAL"}), true));
    ASSERT_EQ(pages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(pages[i].contains(i == 0 ? "ARQUIVO" : "ORIGINAL"));
        EXPECT_EQ(reqPdfLine(pages[i], "15/03/2024").last(), "1");
        EXPECT_TRUE(pages[i].contains("DOCUMENTO EMITIDO PARA FINS DE FORMAÇÃO"));
        EXPECT_TRUE(pages[i].contains("Canelado B"));
        EXPECT_TRUE(pages[i].contains("4470-000 Maia"));
        // The net value under "VAL.LÍQUIDO", as the carried total sums it.
        EXPECT_TRUE(reqPdfLine(pages[i], "MP-1").contains("10,00")) << i;
        // The line's gross of 12.5 must not appear, which shows that the value column prints the
        // net.
        EXPECT_FALSE(reqPdfLine(pages[i], "MP-1").contains("12,50")) << i;
    }
}

TEST(PurchaseOrderReportTest, NoTrainingMarkOutsideATrainingCompany)
{
    const QStringList pages = reqPdfPages(purchaseOrder(orderPrint(1, {"ORIGINAL"}), false));
    ASSERT_EQ(pages.size(), 1);
    // A company that is not a training company prints no part of the training mark.
    EXPECT_FALSE(pages[0].contains("FORMAÇÃO"));
}

} // namespace

namespace {

TEST(RequirementListReportTest, ListsTheRequirementsUnderTheLimits)
{
    kv::test::Scenario scenario;
    // The table is created directly in the scenario's empty database with only the columns the
    // list reads.
    auto db = scenario.emptyDatabase();
    db->exec(QStringLiteral("CREATE TABLE LOGARTIGOS (ARTIGO VARCHAR(16), DESIGN VARCHAR(40), UNIDADE VARCHAR(3), "
                            "QUANTIDADE DOUBLE PRECISION, TOTEXIQTD DOUBLE PRECISION, TOTQTDENCFRN DOUBLE PRECISION, "
                            "QTDREQINT DOUBLE PRECISION, TOTCONSUMO DOUBLE PRECISION)"));
    // The columns, in order, are consumption 500.0725, stock 100, supplier orders 150,
    // requisitions 50 and requirement 200.0725, and 500.0725 − 100 − 150 − 50 = 200.0725.
    db->exec(QStringLiteral(
        "INSERT INTO LOGARTIGOS VALUES ('MP-1', 'Cartão Micro E', 'KG', 500.0725, 100, 150, 50, 200.0725)"));
    kv::db::Dataset rows(QStringLiteral("LOGARTIGOS"));
    rows.setConnection(db);
    rows.setSql(QStringLiteral("SELECT * FROM LOGARTIGOS"));
    rows.open();
    // The limits start from the issue date, and orderFrom 100 is the value the heading shows as
    // "Da Ordem de Fabrico : 100".
    auto limits = kv::production::RequirementLimits::initial(QDate(2024, 3, 15));
    limits.orderFrom = 100;
    // The row source reads the dataset opened above, which must stay open for the whole render.
    kv::report::DatasetRowSource source(rows);
    const QStringList pages = reqPdfPages(supplierReports().render(
        kv::production::RequirementListReport::kKey, limits,
        kv::report::ReportContext().withRows(source).withFooter({QStringLiteral("Cartonagem do Vale, Lda"), {}})));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("Listagem de Necessidades para Fabrico"));
    EXPECT_TRUE(pages[0].contains("Da Ordem de Fabrico : 100"));
    EXPECT_TRUE(pages[0].contains("Empresa : Cartonagem do Vale, Lda"));
    // Consumption less stock, supplier orders and requisitions: the columns add
    // up, each with the 4 decimals the consumption lines and the requirements
    // grid show.
    EXPECT_EQ(reqPdfLine(pages[0], "MP-1"), (QStringList{"MP-1", "Cartão", "Micro", "E", "KG", "500,0725", "100,0000",
                                                         "150,0000", "50,0000", "200,0725"}));
    // The column headings share one text line.
    EXPECT_TRUE(reqPdfLine(pages[0], "CONSUMO").contains("REQUISITADO"));
}

} // namespace
