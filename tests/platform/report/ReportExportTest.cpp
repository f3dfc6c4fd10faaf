/*
 * Exports a two-page ink list to every format and checks each file through its own reader. PDF
 * text is read with pdftotext, XLSX parts are unzipped, and HTML, RTF, plain text, SVG and XML are
 * inspected as text or parsed XML. The fixture renders the document once in SetUp, and each test
 * writes it to a file in a temporary folder. Further tests check a form-style layout's spreadsheet
 * cells and a streamed PDF run. Others check failures: a missing folder, an empty document, or a
 * spreadsheet library that cannot be bound. Each failure must raise ReportError and leave no file
 * behind.
 */
#include "platform/report/Export.h"
#include "platform/report/PdfWriter.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <dlfcn.h>

using namespace kv::report;
using namespace kv::report::test;

namespace {

// Two pages of an ink list: 60 rows at 5 mm. Row 1 has texts that exports
// must escape.
class ReportExport : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // inkRows sizes the source for buildListReport; its rows are then replaced, and the report
        // reads them only when rendered below.
        m_rows = inkRows(60);
        buildListReport(m_report, *m_rows);
        m_rows->clear();
        m_rows->append(
            {1, QStringLiteral("TN0001"), QStringLiteral("Tinta <azul> & \"verniz\"; preço {especial}"), 1.5, 1234.5});
        m_rows->append({2, QStringLiteral("TN0002"), QStringLiteral("Designação com acentos"), 350, -7.125});
        for (int i = 3; i <= 60; ++i)
            m_rows->append({i, QStringLiteral("TN%1").arg(i, 4, 10, QLatin1Char('0')),
                            QStringLiteral("Tinta n.º %1").arg(i), 1.0, 10.0 * i});
        m_document = ReportEngine::render(m_report);
        // Every test below counts on these 60 rows filling exactly two pages.
        ASSERT_EQ(m_document.pageCount(), 2);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString exported(ExportFormat format)
    {
        // The file name takes its extension from the format's suffix, so each format writes its
        // own file.
        const QString file = path(QStringLiteral("lista.") + exportFormatInfo(format).suffix);
        exportDocument(m_document, format, file);
        QFile in(file);
        // A failed open is recorded but not fatal; the caller then gets an empty string.
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
        return QString::fromUtf8(in.readAll());
    }

    QTemporaryDir m_dir;
    std::unique_ptr<MemoryRowSource> m_rows;
    Report m_report{inkListTitle()};
    Document m_document;
};

} // namespace

TEST_F(ReportExport, PdfHasRealSelectableText)
{
    const QString file = path(QStringLiteral("lista.pdf"));
    exportDocument(m_document, ExportFormat::Pdf, file);
    // The -layout option keeps the columns' horizontal placement in the extracted text.
    const QString text = QString::fromUtf8(
        runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")}));
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
    for (const char* expected :
         {"Tabela de Tintas", "Designação do artigo", "Tinta <azul> & \"verniz\"; preço {especial}", "1.234,50 €",
          "-7,13 €", "Designação com acentos", "Tinta n.º 60", "600,00 €", "Página : 1", "Página : 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(text.count(u'\f'), 2); // two pages
    const QString info = QString::fromUtf8(runProgram(QStringLiteral("pdfinfo"), {file}));
    // 595 by 841 or 842 points is A4, so the page size survives into the PDF.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)?"))))
        << info.toStdString();
}

TEST_F(ReportExport, SpreadsheetHasOneRowPerDetailLineAndNumbersAsNumbers)
{
    const QString file = path(QStringLiteral("lista.xlsx"));
    exportDocument(m_document, ExportFormat::Xlsx, file);
    const QString sheet = QString::fromUtf8(
        runProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")}));
    const QString strings = QString::fromUtf8(
        runProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/sharedStrings.xml")}));
    ASSERT_FALSE(sheet.isEmpty());
    // Title and order (page header), column header, 60 detail lines; no page footers.
    EXPECT_EQ(sheet.count(QStringLiteral("<row ")), 2 + 1 + 60);
    EXPECT_FALSE(strings.contains(QStringLiteral("Página")));
    EXPECT_TRUE(strings.contains(QStringLiteral("Designação do artigo")));
    // Shared strings are stored XML-escaped, so the raw file holds entity forms of the special
    // characters.
    EXPECT_TRUE(strings.contains(QStringLiteral("Tinta &lt;azul&gt; &amp; \"verniz\"; preço {especial}")));
    // Numbers are numeric cells in the columns of the detail: A code, E price.
    struct Cell {
        const char* ref;
        const char* value;
    };
    for (const Cell& cell :
         {Cell{"A4", "1"}, Cell{"E4", "1234.5"}, Cell{"E5", "-7.125"}, Cell{"D5", "350"}, Cell{"E63", "600"}}) {
        SCOPED_TRACE(cell.ref);
        const QRegularExpression numeric(
            QStringLiteral("<c r=\"%1\"( s=\"\\d+\")?><v>%2</v></c>")
                .arg(QLatin1String(cell.ref), QRegularExpression::escape(QLatin1String(cell.value))));
        EXPECT_TRUE(numeric.match(sheet).hasMatch());
    }
    // The price keeps its money format.
    const QString styles = QString::fromUtf8(
        runProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/styles.xml")}));
    // The money look of the price column lives in a number format code, not in the cell text.
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"#,##0.00 &quot;€&quot;\"")));
}

TEST_F(ReportExport, CsvHasTheSameRowsWithPlainNumbers)
{
    const QString text = exported(ExportFormat::Csv);
    QFile raw(path(QStringLiteral("lista.csv")));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark.
    EXPECT_TRUE(raw.readAll().startsWith("\xEF\xBB\xBF")); // so spreadsheets read it as UTF-8
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Lines end in CR LF; 63 lines means two title lines, the column header and 60 rows.
    ASSERT_EQ(lines.size(), 63);
    EXPECT_EQ(lines[2], QStringLiteral("Código;Referência;Designação do artigo;Gram.M2;Preço"));
    // Fields are split by semicolons. A field holding a separator or a quote is quoted, with inner
    // quotes doubled. Numbers have a decimal comma but no money format, so 1234.5 is "1234,5".
    EXPECT_EQ(lines[3], QStringLiteral("1;TN0001;\"Tinta <azul> & \"\"verniz\"\"; preço {especial}\";1,5;1234,5"));
    EXPECT_EQ(lines[4], QStringLiteral("2;TN0002;Designação com acentos;350;-7,125"));
}

// A form-style list (a record a block of caption and value lines): each
// caption, value and unit in a cell of its own, values as numbers, even
// where a longer text of another line spans their columns.
TEST_F(ReportExport, SpreadsheetCellsOfAFormStyleListHoldOneTextOrNumberEach)
{
    MemoryRowSource rows({QStringLiteral("CODIGO"), QStringLiteral("CENTRO"), QStringLiteral("FACTOR1"),
                          QStringLiteral("FACTOR2"), QStringLiteral("MINIMO"), QStringLiteral("MAXIMO")});
    rows.append({7, QStringLiteral("10 Impressão Offset"), 5000, 2.5, 15, 40});
    Report form;
    form.page().setMargins(10, 10, 10, 10);
    DataBand& detail = form.detail();
    detail.setSource(&rows);
    detail.setHeight(15);
    detail.addText(QStringLiteral("Máquina : "), {0, 0, 20, 4.5});
    detail.addField(QStringLiteral("CODIGO"), {20, 0, 12, 4.5});
    // CENTRO is 90 mm wide on the second line and overlaps the columns used by the third line's
    // texts.
    detail.addField(QStringLiteral("CENTRO"), {20, 4.5, 90, 4.5}); // spans the columns below
    detail.addText(QStringLiteral("Factor I : "), {24, 9, 24, 4.5});
    detail.addField(QStringLiteral("FACTOR1"), {48, 9, 20, 4.5});
    detail.addField(QStringLiteral("MINIMO"), {72, 9, 20, 4.5});
    detail.addText(QStringLiteral("Factor II : "), {79, 9, 24, 4.5});
    detail.addField(QStringLiteral("FACTOR2"), {103, 9, 28, 4.5});
    const Document document = ReportEngine::render(form);

    const QString csv = path(QStringLiteral("maquinas.csv"));
    exportDocument(document, ExportFormat::Csv, csv);
    QFile in(csv);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The three 4.5 mm lines of the single record give three CSV lines.
    ASSERT_EQ(lines.size(), 3);
    // Texts with edge spaces are quoted; the cells as a spreadsheet reads them.
    auto cells = [](const QString& line) { return line.split(u';').replaceInStrings(QStringLiteral("\""), QString()); };
    const QStringList factors = cells(lines[2]);
    for (const char* cell : {"Factor I : ", "5000", "15", "Factor II : ", "2,5"}) {
        SCOPED_TRACE(cell);
        // Each caption and value appears exactly once on the factors line, so the wide CENTRO text
        // did not merge or split their cells.
        EXPECT_EQ(factors.count(QString::fromUtf8(cell)), 1);
    }
    EXPECT_EQ(cells(lines[0]).filter(QStringLiteral("Máquina")), QStringList{QStringLiteral("Máquina : ")});

    const QString xlsx = path(QStringLiteral("maquinas.xlsx"));
    exportDocument(document, ExportFormat::Xlsx, xlsx);
    const QString sheet = QString::fromUtf8(
        runProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")}));
    for (const char* number : {"5000", "15", "2.5", "7"}) {
        SCOPED_TRACE(number);
        // The pattern accepts any column in row 1 or row 3. Code 7 is on the first line and the
        // other numbers on the third, each stored as a numeric value.
        const QRegularExpression numeric(QStringLiteral("<c r=\"[A-Z]+[13]\"( s=\"\\d+\")?><v>%1</v></c>")
                                             .arg(QRegularExpression::escape(QLatin1String(number))));
        EXPECT_TRUE(numeric.match(sheet).hasMatch()) << sheet.toStdString();
    }
}

TEST_F(ReportExport, HtmlPlacesEscapedTextsOnEachPage)
{
    const QString html = exported(ExportFormat::Html);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    // Each page becomes one element of class "page".
    EXPECT_EQ(html.count(QStringLiteral("class=\"page\"")), 2);
    EXPECT_TRUE(html.contains(QStringLiteral(">Tinta &lt;azul&gt; &amp; &quot;verniz&quot;; preço {especial}</div>")));
    EXPECT_TRUE(html.contains(QStringLiteral(">1.234,50 €</div>")));
    EXPECT_TRUE(html.contains(QStringLiteral(">Página : 2</div>")));
    // The raw designation must not appear unescaped, or the browser would read it as a tag.
    EXPECT_FALSE(html.contains(QStringLiteral("<azul>")));
}

TEST_F(ReportExport, RtfAndTextFollowThePageLines)
{
    const QString rtf = exported(ExportFormat::Rtf);
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1\\ansi")));
    // Two pages are joined by a single page break.
    EXPECT_EQ(rtf.count(QStringLiteral("\\page")), 1);
    EXPECT_TRUE(rtf.contains(QStringLiteral("Designa\\u231?\\u227?o com acentos")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Tinta <azul> & \"verniz\"; pre\\u231?o \\{especial\\}")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("1.234,50 \\u8364?")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Liberation Sans")));
    // Equal counts of braces show the groups are balanced, because escaped braces are counted on
    // both sides.
    EXPECT_EQ(rtf.count(u'{'), rtf.count(u'}')) << "unbalanced groups";

    const QString text = exported(ExportFormat::Text);
    const QStringList pages = text.split(u'\f');
    // Splitting on form feed gives two parts, so there is exactly one form feed between the two
    // pages.
    ASSERT_EQ(pages.size(), 2);
    const QStringList lines = pages[0].split(u'\n');
    const auto row =
        std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains(QStringLiteral("TN0002")); });
    ASSERT_NE(row, lines.end());
    // simplified() folds the padding between columns, so only the order and text of the cells is
    // compared.
    EXPECT_TRUE(row->simplified() == QStringLiteral("2 TN0002 Designação com acentos 350 -7,13 €"))
        << row->toStdString();
    // Right-aligned prices end in the same column.
    const auto other =
        std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains(QStringLiteral("TN0003")); });
    ASSERT_NE(other, lines.end());
    // Lines of equal length show that the right-aligned prices end in the same column.
    EXPECT_EQ(row->size(), other->size());
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Página : 2")));
}

TEST_F(ReportExport, SvgAndXmlCarryEveryPage)
{
    const QString svg = exported(ExportFormat::Svg);
    QXmlStreamReader svgReader(svg);
    int svgTexts = 0;
    QString allSvgText;
    while (!svgReader.atEnd()) {
        if (svgReader.readNext() == QXmlStreamReader::StartElement && svgReader.name() == QStringLiteral("text")) {
            ++svgTexts;
            // Reading the element text with its children includes text split into child elements.
            allSvgText += svgReader.readElementText(QXmlStreamReader::IncludeChildElements) + u'\n';
        }
    }
    EXPECT_FALSE(svgReader.hasError()) << svgReader.errorString().toStdString();
    // More than 60 text elements means every detail row was written, plus headers and footers.
    EXPECT_GT(svgTexts, 60);
    EXPECT_TRUE(allSvgText.contains(QStringLiteral("Designação com acentos")));
    EXPECT_TRUE(allSvgText.contains(QStringLiteral("Página : 2")));

    const QString xml = exported(ExportFormat::Xml);
    QXmlStreamReader reader(xml);
    int pages = 0;
    int details = 0;
    QString price;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QStringLiteral("page"))
            ++pages;
        else if (reader.name() == QStringLiteral("band")
                 && reader.attributes().value(QStringLiteral("kind")) == QStringLiteral("detail"))
            ++details;
        else if (reader.name() == QStringLiteral("text") && reader.attributes().hasAttribute(QStringLiteral("value"))
                 && price.isEmpty() && reader.attributes().value(QStringLiteral("value")) == QStringLiteral("1234.5"))
            price = reader.readElementText();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(pages, 2);
    // 60 detail bands across 2 pages means each record is one band.
    EXPECT_EQ(details, 60);
    EXPECT_EQ(price, QStringLiteral("1.234,50 €"));
}

TEST_F(ReportExport, FailuresAreReportedAndLeaveNothingHalfWritten)
{
    // The folder is never created, so every format has to fail when writing there.
    const QString missingFolder = path(QStringLiteral("não-existe/lista"));
    for (const ExportFormatInfo& info : exportFormats()) {
        SCOPED_TRACE(info.suffix.toStdString());
        const QString file = missingFolder + u'.' + info.suffix;
        try {
            exportDocument(m_document, info.format, file);
            ADD_FAILURE() << "no error";
        } catch (const ReportError& error) {
            EXPECT_TRUE(error.text().startsWith(QStringLiteral("Não foi possível gravar o ficheiro"))) << error.what();
        }
        // A failed export must leave no file at the target path.
        EXPECT_FALSE(QFile::exists(file));
    }
    // An existing file is kept until the new one is complete.
    const QString file = path(QStringLiteral("vazio.pdf"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("anterior");
    old.close();
    // Rendering an empty document to PDF fails, which is used here to check what happens to an
    // existing file.
    EXPECT_THROW(exportDocument(Document{}, ExportFormat::Pdf, file), ReportError);
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("anterior"));
    // Hidden entries are listed too, so no temporary file is left behind next to the kept file.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("vazio.pdf")});
}

// The spreadsheet library is loaded at the first spreadsheet written. One
// that cannot be loaded, or lacks a function the export calls, is said as the
// reason the file could not be written, and nothing is left behind.
TEST_F(ReportExport, ASpreadsheetLibraryThatCannotBeBoundFailsTheExportAndWritesNothing)
{
    struct Case {
        const char* name;
        // Puts what the process finds as the library at `file`.
        bool (*place)(const QString& file);
        const char* reason;
    };
    const Case cases[] = {
        {"not-a-library",
         [](const QString& file) {
             QFile fake(file);
             return fake.open(QIODevice::WriteOnly) && fake.write("not a library") > 0;
         },
         "a biblioteca de folhas de cálculo (libxlsxwriter.so.4) não pôde ser carregada: "},
        // A real library, but the compression one: none of the functions.
        {"another-library",
         [](const QString& file) {
             Dl_info info{};
             // The compression library is already loaded in the process. dladdr gives the path of
             // its file, which is linked under the spreadsheet library's name.
             void* symbol = dlsym(RTLD_DEFAULT, "zlibVersion");
             return symbol && dladdr(symbol, &info) && QFile::link(QFile::decodeName(info.dli_fname), file);
         },
         "a biblioteca de folhas de cálculo (libxlsxwriter.so.4) não pôde ser carregada: falta a função "
         "workbook_new."},
    };
    // This variable tells a child run which case it plays. When it is unset, the test is the
    // parent that starts the children.
    constexpr const char* Child = "KV_REPORT_TEST_SHEET_LIBRARY";
    const QByteArray childCase = qgetenv(Child);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!childCase.isEmpty()) {
            // A child runs only its own case, so each child checks one library.
            if (childCase != c.name)
                continue;
            const QString file = path(QStringLiteral("lista.xlsx"));
            try {
                exportDocument(m_document, ExportFormat::Xlsx, file);
                ADD_FAILURE() << "no error";
            } catch (const ReportError& error) {
                EXPECT_TRUE(error.text().startsWith(QStringLiteral("Não foi possível gravar o ficheiro \"%1\": %2")
                                                        .arg(file, QString::fromUtf8(c.reason))))
                    << error.what();
            }
            // The directory must stay completely empty, not even a hidden temporary file.
            EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList());
            continue;
        }
        // The library path is read when a process starts: the case runs
        // again in a process that finds this "libxlsxwriter.so.4".
        QTemporaryDir libraries;
        // The library search path is read only when a process starts. The parent places the bad
        // library in a fresh folder and starts a child with that folder first on the path.
        ASSERT_TRUE(c.place(libraries.filePath(QStringLiteral("libxlsxwriter.so.4"))));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString searched = environment.value(QStringLiteral("LD_LIBRARY_PATH"));
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                           libraries.path() + (searched.isEmpty() ? QString() : u':' + searched));
        environment.insert(QString::fromLatin1(Child), QString::fromLatin1(c.name));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ReportExport."
                                    "ASpreadsheetLibraryThatCannotBeBoundFailsTheExportAndWritesNothing")});
        // The child gets up to 120 seconds to finish.
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // Exit code 0 alone could hide a child that ran no test, so the output must report one
        // test passed.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}

TEST_F(ReportExport, AStreamedRunWritesThePdfPageByPage)
{
    auto rows = inkRows(500);
    Report report(inkListTitle());
    buildListReport(report, *rows);
    const QString file = path(QStringLiteral("longa.pdf"));
    PdfWriter pdf(file, report.title());
    // run() streams each page into the writer's sink as it is made and returns the number of
    // pages.
    const int pages = ReportEngine::run(report, pdf.sink());
    // The file appears only when finish() completes it.
    EXPECT_FALSE(QFile::exists(file)); // nothing there before it is complete
    pdf.finish();
    EXPECT_EQ(pdf.pageCount(), pages);
    const QString text = QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}));
    EXPECT_EQ(text.count(u'\f'), pages);
    // The last of the 500 rows must reach the final page.
    EXPECT_TRUE(text.contains(QStringLiteral("Tinta n.º 500")));
}
