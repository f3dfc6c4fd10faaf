// The internal quote print and the quote chart on the demo company: the
// three pages of the demo quotes read back from the laid-out documents and
// their exports, the worksheet's closing with and without the print, and
// the pie chart of the page "Totais".
#include "quotes/reading/ChartRows.h"
#include "quotes/core/QuotePrintData.h"
#include "quotes/core/QuoteTotals.h"
#include "quotes/forms/QuoteForms.h"
#include "quotes/forms/QuoteWorksheetForm.h"
#include "quotes/print/ChartRowsPie.h"
#include "quotes/print/InternalQuotePages.h"
#include "quotes/print/QuoteReports.h"

#include "platform/ui/FormRegistry.h"
#include "platform/install/Installation.h"
#include "shell/FormContext.h"
#include "shell/MainMenu.h"

#include "schema/Schema.h"
#include "support/Scenario.h"
#include "support/TableRows.h"

#include "platform/report/Export.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ReportRegistry.h"
#include "platform/text/NumberText.h"

#include <QFile>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>

#include <gtest/gtest.h>

using kv::report::Document;
using kv::report::ExportFormat;
using kv::report::RenderedPage;
using kv::test::Company;
using kv::test::Engine;
using kv::test::FormDriver;
using namespace kv::quotes;

namespace {

// Demo quote 1: a wine box in units with an accessory insert (sub-quotes 0
// and 1); demo quote 2: a box with a window in thousands, three quantities.
struct DemoPrint {
    kv::test::Scenario scenario;
    std::shared_ptr<kv::db::Connection> db;
    std::shared_ptr<kv::db::Connection> invoicing;

    // Logs into the demo company first, because the session, its forms and both connections are
    // all taken from the scenario afterwards; the messages are cleared last, so that a test
    // comparing messages().texts() sees only the prompts its own steps raise.
    explicit DemoPrint(Engine engine)
    {
        scenario.login(engine, Company::Demo);
        // Registers the quote forms into the scenario's form registry: toTotals opens "TORCF021"
        // from it, and reportsAreRegisteredUnderTheirClassNames checks that no report class ended
        // up in it.
        registerQuoteForms(scenario.session(), scenario.forms());
        // The application database: page() and stored() read through it, and tests write to it
        // directly to reshape the demo quotes before printing.
        db = scenario.session().dataModules().connections().DbKavorime;
        // The invoicing database: it is handed to QuotePrintData::load as a raw pointer, and the
        // postal code test inserts its lookup rows into it.
        invoicing = scenario.session().dataModules().connections().DbFacturacao;
        scenario.messages().clear();
    }

    // Loads the quote's print data afresh on every call, so any rows a test has just updated or
    // deleted show in the render. The decimals default to 3, the money decimals the cost-lines
    // checks expect; the totals tests pass 2.
    Document page(int quote, InternalPage page, int decimals = 3)
    {
        const QuotePrintData data = QuotePrintData::load(*db, invoicing.get(), quote);
        // The company name here is what the sheet prints as "Empresa : Empresa Demo"; the second
        // member is the decimals used for money figures.
        const InternalPrintInputs inputs{QStringLiteral("Empresa Demo"), decimals};
        // The report key is built from the base name "TORCFPR021" and the page. For a quote with
        // no rows, the first two pages render empty documents and the totals page renders one
        // page.
        return kv::report::ReportRegistry::program().render(InternalQuotePages::key(QStringLiteral("TORCFPR021"), page),
                                                            {data, inputs});
    }

    // Reads one column of one ORCMAS row; the tests read sub-quote 99, the summary row that holds
    // the totals. The column name has to be spliced into the SQL text because only values can be
    // bound, while the quote and sub-quote go in as bound parameters.
    double stored(int quote, int subQuote, const QString& column)
    {
        return db
            ->scalar(QStringLiteral("SELECT %1 FROM ORCMAS WHERE CODIGO = :N AND SUBCODIGO = :S").arg(column),
                     {{"N", quote}, {"S", subQuote}})
            .toDouble();
    }
};

// Collects the non-empty item texts of one page, band by band and item by item. Dropping empty
// items keeps contains() and occurrences() from matching blanks.
QStringList texts(const RenderedPage& page)
{
    QStringList out;
    for (const auto& band : page.bands)
        for (const auto& item : band.items)
            if (!item.text.isEmpty())
                out << item.text;
    return out;
}

// Concatenates the page texts in page order, so a document-wide contains() can find a text on any
// page.
QStringList texts(const Document& document)
{
    QStringList out;
    for (const RenderedPage& page : document.pages)
        out << texts(page);
    return out;
}

// The texts of each printed line of a page's band named `band` (a section,
// a total), joined by "|".
QStringList bandLines(const RenderedPage& page, kv::report::BandKind kind, const QString& name = {})
{
    // Each band that matches adds exactly one entry.
    QStringList out;
    for (const auto& band : page.bands) {
        // An empty name matches every band of the kind, which is how the DataFooter totals are
        // gathered; a given name must equal the band's name exactly.
        if (band.kind != kind || (!name.isEmpty() && band.name != name))
            continue;
        QStringList line;
        for (const auto& item : band.items)
            if (!item.text.isEmpty())
                line << item.text;
        // A matching band whose items are all empty still adds an empty string, so it counts in
        // size() checks such as the five footers of the accessory page.
        out << line.join(QLatin1Char('|'));
    }
    return out;
}

int occurrences(const QStringList& list, const QString& text)
{
    // Counts exact whole-text matches, used where a heading must print once and only once; the
    // cast narrows std::count's difference type to int.
    return static_cast<int>(std::count(list.begin(), list.end(), text));
}

// One run per database engine; each test begins by skipping through KV_SKIP_WITHOUT on its
// parameter.
class InternalPrint : public ::testing::TestWithParam<Engine> {};

TEST_P(InternalPrint, technicalSheetHasAPagePerSubQuoteWithItsCaptionsAndConsumptions)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoPrint p(GetParam());
    const Document one = p.page(1, InternalPage::TechnicalSheet);
    // ASSERT rather than EXPECT, because the lines below index pages[1].
    ASSERT_EQ(one.pageCount(), 2);
    const QStringList base = texts(one.pages[0]);
    const QStringList accessory = texts(one.pages[1]);
    EXPECT_TRUE(base.contains("(ORÇAMENTO BASE)"));
    EXPECT_TRUE(accessory.contains("(ACESSÓRIOS)"));
    EXPECT_TRUE(base.contains("UNIDADES"));
    EXPECT_TRUE(base.contains("F I C H A   T É C N I C A"));
    EXPECT_TRUE(base.contains("Caixa de vinho 3 garrafas"));
    EXPECT_TRUE(accessory.contains("Calço interior"));
    EXPECT_TRUE(base.contains("Empresa : Empresa Demo"));
    // Inks, varnishes, glues and boards by table type; machines, fixed costs and packaging are not consumptions.
    const QStringList lines = bandLines(one.pages[0], kv::report::BandKind::SubDetail, "Consumos");
    // Each line is the designation, the unit and three figures, one per quantity. Quote 1 quotes
    // only the first quantity, so the other two print 0,0000.
    EXPECT_EQ(lines, (QStringList{"Tinta Offset Ciano Processo|KG|0,3190|0,0000|0,0000",
                                  "Tinta Offset Magenta Processo|KG|0,3190|0,0000|0,0000",
                                  "Tinta Offset Amarelo Processo|KG|0,3190|0,0000|0,0000",
                                  "Tinta Offset Preto Processo|KG|0,2924|0,0000|0,0000",
                                  "Verniz Acrílico Aquoso Brilho|KG|1,5508|0,0000|0,0000",
                                  "Cola Vinílica Colagem Lateral|KG|0,0222|0,0000|0,0000", // the gluer's rate
                                  "Cartolina GC1 Branca 300g|KG|633,0000|0,0000|0,0000"}));

    // Only what the quote gives: demo quote 1 quotes one quantity and has no
    // sizes or second sheet format.
    for (const QString& text : base) {
        // "0 x 0" would be a size printed from an empty pair, and " ; " is the separator between
        // quantities seen in quote 2's "1471 ; 2943 ; 5618".
        EXPECT_FALSE(text.startsWith("0 x 0")) << text.toStdString();
        EXPECT_FALSE(text.contains(" ; ")) << text.toStdString();
    }

    // Quote 2 prints its technical sheet on a single page.
    const Document two = p.page(2, InternalPage::TechnicalSheet);
    ASSERT_EQ(two.pageCount(), 1);
    // Quote 2 is priced by the thousand, with a 100 x 70 sheet and three quantities joined by " ;
    // ".
    EXPECT_TRUE(texts(two).contains("MILHEIRO"));
    EXPECT_TRUE(texts(two).contains("1.471,0000"));
    EXPECT_TRUE(texts(two).contains("100 x 70"));
    EXPECT_TRUE(texts(two).contains("1471 ; 2943 ; 5618"));
}

TEST_P(InternalPrint, missingPostalCodeAndSalesmanLeaveTheirTextsEmptyAndFoundOnesShow)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoPrint p(GetParam());
    // A postal code and a salesman that exist in the invoicing tables, for sub-quote 0 to resolve
    // against.
    kv::test::insertRows(*p.invoicing, "CODPOSTAL", {"CODPOSTAL", "LOCALIDADE"}, {{"5000-001", "Vila Real"}});
    kv::test::insertRows(*p.invoicing, "VENDEDORES", {"CODIGO", "NOME"}, {{77, "Rui Vendedor"}});
    p.db->exec("UPDATE ORCMAS SET CODPOSTAL = '5000-001', VNDNRO = 77 WHERE CODIGO = 1 AND SUBCODIGO = 0");
    // Sub-quote 1 points to a postal code and a salesman found nowhere, so it exercises the
    // not-found path.
    p.db->exec("UPDATE ORCMAS SET CODPOSTAL = '9999-999', VNDNRO = 78 WHERE CODIGO = 1 AND SUBCODIGO = 1");
    const Document one = p.page(1, InternalPage::TechnicalSheet);
    ASSERT_EQ(one.pageCount(), 2);
    EXPECT_TRUE(texts(one.pages[0]).contains("Vila Real"));
    EXPECT_TRUE(texts(one.pages[0]).contains("Rui Vendedor"));
    // On the second page the unresolved lookups leave their texts empty, while the salesman's
    // number 78 still prints on its own.
    EXPECT_FALSE(texts(one.pages[1]).contains("Vila Real"));
    EXPECT_FALSE(texts(one.pages[1]).contains("Rui Vendedor"));
    EXPECT_TRUE(texts(one.pages[1]).contains("78"));
}

TEST_P(InternalPrint, costLinesPrintTheSectionsWithLinesAndTheirTotals)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoPrint p(GetParam());
    const Document one = p.page(1, InternalPage::CostLines);
    ASSERT_EQ(one.pageCount(), 2);
    const QStringList base = texts(one.pages[0]);
    // Sections with lines print their heading once; the three sections checked next have no lines
    // in sub-quote 0 and print no heading at all.
    for (const char* heading : {"MATÉRIAS PRIMAS", "PRODUTOS SUBSIDIARIOS", "MÁQUINAS", "EMBALAGEM"})
        EXPECT_EQ(occurrences(base, QString::fromUtf8(heading)), 1) << heading;
    for (const char* heading : {"MÃO DE OBRA", "SUBCONTRATOS", "ACESSÓRIOS"})
        EXPECT_FALSE(base.contains(QString::fromUtf8(heading))) << heading;
    EXPECT_TRUE(base.contains("(ORÇAMENTO BASE)"));
    EXPECT_TRUE(base.contains("GRUPOS DE CUSTOS : "));
    // The machine section's own columns, the make-ready as time text.
    EXPECT_TRUE(base.contains("CUSTO HORA "));
    // The first machine line shows its make-ready as "00:45", followed by the figures in the
    // machine section's own columns.
    EXPECT_EQ(bandLines(one.pages[0], kv::report::BandKind::SubDetail, "MÁQUINAS").first(),
              "Offset 4 Cores 72x102|1|00:45|9000|95,00 €|77,930|0,000|0,000");
    // Line values and totals in the money decimals (3 here), the subsidiary
    // products' total in the currency's.
    const QStringList totals = bandLines(one.pages[0], kv::report::BandKind::DataFooter);
    // One footer per printed section, in section order. The second total, the subsidiary
    // products', has 2 decimals, while the others follow the 3 money decimals passed to page().
    EXPECT_EQ(totals, (QStringList{"TOTAL : |245,090 €|0,000 €|0,000 €", "TOTAL : |180,00 €|0,00 €|0,00 €",
                                   "TOTAL : |186,970 €|0,000 €|0,000 €", "TOTAL : |700,000 €|0,000 €|0,000 €"}));
    // Machine times: one line per machine line.
    const QStringList times = bandLines(one.pages[0], kv::report::BandKind::SubDetail, "Tempos");
    // One times line per machine line of sub-quote 0, so exactly three lines.
    ASSERT_EQ(times.size(), 3);
    EXPECT_TRUE(times[0].startsWith("Offset 4 Cores 72x102|00:45|"));
    EXPECT_TRUE(times[2].startsWith("Coladora Linear Automática|00:30|"));
    EXPECT_TRUE(base.contains("MÁQUINA "));
}

TEST_P(InternalPrint, linesThatCostOutsideTheSectionsAndTheMendedSubcontract)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoPrint p(GetParam());
    // Three extra lines for sub-quote 1: a "TR" line with a value, a subcontract whose CODTAB 9999
    // has no subcontract behind it, and an "MO" line carrying only a percentage of 5.
    kv::test::insertRows(*p.db, "ORCDET",
                         {"CODIGO", "SUBCODIGO", "DETAIL", "TIPOTABELA", "CODTAB", "DESIGN", "TIPOCUSTO", "PRECO",
                          "VALQTD1", "VALQTD2", "VALQTD3", "PERC"},
                         {{1, 1, 40, 99, 1, "Custo de Transporte", "TR", 0, 25, 0, 0, 4},
                          {1, 1, 41, 11, 9999, "Subcontrato Apagado", "SB", 12.5, 30, 0, 0, 3},
                          {1, 1, 42, 7, 8, "Acabamento em Percentagem", "MO", 0, 0, 0, 0, 5}});
    const Document one = p.page(1, InternalPage::CostLines);
    ASSERT_EQ(one.pageCount(), 2);
    const QStringList accessory = texts(one.pages[1]);
    // The transport line costs, but it is not printed on the cost-lines page.
    EXPECT_FALSE(accessory.contains("Custo de Transporte"));
    // A subcontract line whose subcontract is gone stays in the account, with its price.
    EXPECT_EQ(bandLines(one.pages[1], kv::report::BandKind::SubDetail, "SUBCONTRATOS"),
              QStringList{"Subcontrato Apagado|12,50 €|30,000|0,000|0,000"});
    // A percentage shows in place of the price; a section adding up to 0 has no total.
    EXPECT_EQ(bandLines(one.pages[1], kv::report::BandKind::SubDetail, "MÃO DE OBRA"),
              QStringList{"Acabamento em Percentagem|5 %|0,000|0,000|0,000"});
    // The mended subcontract's 30 is totalled once, and the page ends up with five footers in all.
    EXPECT_EQ(
        occurrences(bandLines(one.pages[1], kv::report::BandKind::DataFooter), "TOTAL : |30,000 €|0,000 €|0,000 €"), 1);
    EXPECT_EQ(bandLines(one.pages[1], kv::report::BandKind::DataFooter).size(), 5);
}

TEST_P(InternalPrint, totalsPageComputesItsRowsUnderTheCommissionNames)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoPrint p(GetParam());
    // Blanking the name of commission 2 leaves it unnamed, which is the case the check on rows[9]
    // covers.
    p.db->exec("UPDATE ORCPARGER SET DESIGNCOM2 = '' WHERE CODIGO = 1");
    // Transport values on the summary row, one per quantity, for the "TRANSPORTE :" row to show.
    p.db->exec("UPDATE ORCMAS SET VALTR1 = 12.5, VALTR2 = 20, VALTR3 = 0 WHERE CODIGO = 2 AND SUBCODIGO = 99");
    const Document two = p.page(2, InternalPage::Totals, 2);
    ASSERT_EQ(two.pageCount(), 1);
    const QStringList rows = bandLines(two.pages[0], kv::report::BandKind::Detail);
    // Adds the stored class columns for quantity n as kv::text::Fixed4 values and only then
    // formats the sum in 2 decimals, so the expected base cost is the sum of the stored figures
    // rather than a sum of printed, already rounded ones.
    auto money = [&](std::initializer_list<const char*> columns, int n) {
        kv::text::Fixed4 sum;
        for (const char* c : columns)
            sum += kv::text::Fixed4::fromDouble(p.stored(2, 99, QString::fromLatin1(c) + QString::number(n)));
        return kv::text::money(sum.toDouble(), 2);
    };
    QStringList base{"CUSTO BASE :"};
    QStringList commercial{"CUSTO COMERCIAL :"};
    QStringList client{"PREÇO CLIENTE :"};
    for (int n = 1; n <= 3; ++n) {
        base << money({"VALMP", "VALPS", "VALCM", "VALMO", "VALEM", "VALSUB"}, n);
        // The commercial cost columns take a letter per quantity, A, B and C as in VALCOM1A, while
        // the other columns take the quantity number; q gives 'A' for n = 1.
        const QChar q(u'A' + n - 1);
        commercial << kv::text::money(
            p.stored(2, 99, QStringLiteral("VALCOM1") + q) + p.stored(2, 99, QStringLiteral("VALCOM2") + q), 2);
        client << kv::text::money(p.stored(2, 99, quantityColumn("PRECOCLI", n)), 2);
    }
    // Detail rows are band lines joined by "|", so an expected row is its caption followed by its
    // three figures.
    EXPECT_TRUE(rows.contains(base.join('|'))) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains(commercial.join('|'))) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains(client.join('|'))) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains("PREÇO APROVADO :"));
    // Transport has its own row, outside the commercial cost.
    EXPECT_TRUE(rows.contains("TRANSPORTE :|12,50 €|20,00 €|0,00 €")) << rows.join('\n').toStdString();
    // The unnamed commission keeps its row, captioned by nothing but its percentage.
    EXPECT_TRUE(rows[9].startsWith(kv::text::plain(p.stored(2, 99, "PRCCOM2")) + " %|")) << rows[9].toStdString();
    EXPECT_TRUE(texts(two).contains("MILHEIRO"));

    // Without a summary row the page still prints, its figures empty.
    p.db->exec("DELETE FROM ORCMAS WHERE CODIGO = 2 AND SUBCODIGO = 99");
    const Document bare = p.page(2, InternalPage::Totals, 2);
    ASSERT_EQ(bare.pageCount(), 1);
    EXPECT_TRUE(texts(bare).contains("CUSTO BASE :"));
    for (const QString& text : texts(bare))
        EXPECT_FALSE(text.contains(u'€')) << text.toStdString();
}

TEST_P(InternalPrint, aQuoteWithoutRowsPrintsNoFirstOrSecondPage)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoPrint p(GetParam());
    // Quote 77 has no rows: the first two pages come out empty, while the totals page still
    // renders one page.
    EXPECT_TRUE(p.page(77, InternalPage::TechnicalSheet).isEmpty());
    EXPECT_TRUE(p.page(77, InternalPage::CostLines).isEmpty());
    EXPECT_EQ(p.page(77, InternalPage::Totals).pageCount(), 1);
}

// Runs the external unzip tool with -p, which writes the archive member to standard output.
// waitForFinished uses Qt's 30-second default; if unzip cannot run, the output is empty and the
// contains() checks on it fail.
QByteArray unzipped(const QString& file, const QString& member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    unzip.waitForFinished();
    return unzip.readAllStandardOutput();
}

TEST_P(InternalPrint, aPageExportsToTextSpreadsheetAndRtf)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoPrint p(GetParam());
    const Document document = p.page(2, InternalPage::Totals, 2);
    // The client price, formatted as the page formats it, must also reach the text export.
    const QString client = kv::text::money(p.stored(2, 99, "PRECOCLI1"), 2);

    const QString text = p.scenario.tempPath("interno.txt");
    kv::report::exportDocument(document, ExportFormat::Text, text);
    QFile textFile(text);
    ASSERT_TRUE(textFile.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(textFile.readAll());
    EXPECT_TRUE(written.contains("PREÇO CLIENTE :"));
    EXPECT_TRUE(written.contains(client));

    const QString sheet = p.scenario.tempPath("interno.xlsx");
    kv::report::exportDocument(document, ExportFormat::Xlsx, sheet);
    // An xlsx file is a zip archive whose xl/sharedStrings.xml part holds the cell texts, so that
    // is where the captions are looked for.
    const QString strings = QString::fromUtf8(unzipped(sheet, QStringLiteral("xl/sharedStrings.xml")));
    EXPECT_TRUE(strings.contains("CUSTO BASE :"));
    EXPECT_TRUE(strings.contains("TIPO DE CUSTO"));

    const QString rtf = p.scenario.tempPath("interno.rtf");
    kv::report::exportDocument(document, ExportFormat::Rtf, rtf);
    QFile rtfFile(rtf);
    ASSERT_TRUE(rtfFile.open(QIODevice::ReadOnly));
    const QByteArray rich = rtfFile.readAll();
    // Every RTF document opens with the "{\rtf1" header.
    EXPECT_TRUE(rich.startsWith("{\\rtf1"));
    EXPECT_TRUE(rich.contains("CUSTO BASE :"));
    EXPECT_TRUE(rich.contains("TRANSPORTE :"));
}

// The totals page of each closed demo quote, read back from its text
// export: each column adds up as the page lays it out. The base cost is its
// six classes, the commercial cost its two commissions, and the base cost,
// transport, commercial cost and margin make the quoted value, the price
// times the quantity (to half a cent of the price on each unit).
TEST_P(InternalPrint, theTotalsPageExportAddsUpDownEachColumn)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoPrint p(GetParam());
    // Matches a printed figure: an optional minus, one to three digits, any ".ddd" thousands
    // groups, then a comma and decimals, as in "3.072,25". The lookahead alone would still let
    // backtracking pull "12,0" out of "12,00 %", which is why the percentages are removed from
    // each line first.
    const QRegularExpression figure(QStringLiteral("-?\\d{1,3}(?:\\.\\d{3})*,\\d+(?! %)"));
    // Each of demo quotes 1 to 5 is exported and checked in turn.
    for (const int quote : {1, 2, 3, 4, 5}) {
        const QString path = p.scenario.tempPath(QStringLiteral("totais%1.txt").arg(quote));
        kv::report::exportDocument(p.page(quote, InternalPage::Totals, 2), ExportFormat::Text, path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Each row's figures by its caption, the percentage beside a
        // commission's name left out.
        QMap<QString, std::vector<double>> rows;
        QStringList order;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            // Strips percentages such as "5 %" or "3,00 %", so that neither a commission's
            // percentage nor its digits become a figure or part of a caption.
            const QString text = QString(line).remove(QRegularExpression(QStringLiteral("\\d+(,\\d+)? %")));
            std::vector<double> values;
            auto it = figure.globalMatch(text);
            // A line's caption is its text up to its first figure, trimmed; figures after the
            // first only add values.
            QString caption = text;
            while (it.hasNext()) {
                const auto m = it.next();
                if (values.empty())
                    caption = text.left(m.capturedStart()).trimmed();
                values.push_back(*kv::text::parseNumber(m.captured()));
            }
            // Only lines that have both a caption and figures are kept. QMap::insert replaces the
            // values of a repeated caption, while order keeps every occurrence.
            if (!values.empty() && !caption.isEmpty()) {
                // A row of a quote with one quantity prints one figure, so {x} is padded to {x, 0,
                // 0}.
                values.resize(3, 0.0); // a quantity not quoted prints nothing
                rows.insert(caption, values);
                order << caption;
            }
        }
        // A missing caption fails the check but returns zeros, so the sums below can still run and
        // report their own differences.
        const auto row = [&](const QString& caption) {
            EXPECT_TRUE(rows.contains(caption)) << quote << " " << caption.toStdString() << "\n"
                                                << order.join('\n').toStdString();
            return rows.value(caption, std::vector<double>(3, 0.0));
        };
        // The commission rows follow "TRANSPORTE :" directly and are captioned by names that vary,
        // so they are found by position. indexOf returns -1 when transport is missing, which makes
        // commissions 0 and trips ASSERT_GT.
        const int commissions = static_cast<int>(order.indexOf(QStringLiteral("TRANSPORTE :"))) + 1;
        ASSERT_GT(commissions, 0) << quote;
        // The checks read order[commissions] through order[commissions + 3], the last of which is
        // the margin.
        ASSERT_GE(order.size(), commissions + 4) << order.join('\n').toStdString();
        for (std::size_t n = 0; n < 3; ++n) {
            // A quantity of 0 on the summary row means that column is not quoted, so it is
            // skipped.
            const double quantity = p.stored(quote, 99, quantityColumn("QTDORC", static_cast<int>(n) + 1));
            if (quantity == 0)
                continue;
            const std::string at = std::to_string(quote) + "/" + std::to_string(n + 1);
            double classes = 0;
            for (const char* c :
                 {"MATÉRIAS PRIMAS", "MATÉRIAS SUBSIDIÁRIAS", "MÁQUINAS", "MÃO DE OBRA", "EMBALAGEM", "SUBCONTRATOS"})
                classes += row(QString::fromUtf8(c))[n];
            const double base = row(QStringLiteral("CUSTO BASE :"))[n];
            EXPECT_NEAR(base, classes, 0.0001) << at;
            const double first = rows.value(order[commissions])[n];
            const double second = rows.value(order[commissions + 1])[n];
            const double commercial = row(QStringLiteral("CUSTO COMERCIAL :"))[n];
            EXPECT_NEAR(commercial, first + second, 0.0001) << at;
            const double margin = rows.value(order[commissions + 3])[n];
            // "CÁLCULO DO ORÇAMENTO :" prints a unit price, so it is multiplied by the quantity to
            // get a value.
            const double quoted = row(QStringLiteral("CÁLCULO DO ORÇAMENTO :"))[n] * quantity;
            // The unit price is rounded to the cent, so each unit can be up to half a cent off:
            // for a quantity of 5 the tolerance is 5 × 0.005 + 0.0001 = 0.0251.
            EXPECT_NEAR(base + row(QStringLiteral("TRANSPORTE :"))[n] + commercial + margin, quoted,
                        quantity * 0.005 + 0.0001)
                << at;
        }
    }
}

TEST_P(InternalPrint, reportsAreRegisteredUnderTheirClassNames)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoPrint p(GetParam());
    // Each class with a text only its own page prints.
    const std::tuple<const char*, InternalPage, const char*> forms[] = {
        {"TORCFPR021micro", InternalPage::TechnicalSheet, "F I C H A   T É C N I C A"},
        {"TORCFPR021Amicro", InternalPage::CostLines, "GRUPOS DE CUSTOS : "},
        {"TORCFPR021Bmicro", InternalPage::Totals, "PREÇO CLIENTE :"}};
    // The data is loaded once for quote 2, because every class renders from the same data and
    // inputs.
    const QuotePrintData data = QuotePrintData::load(*p.db, p.invoicing.get(), 2);
    const InternalPrintInputs inputs{QStringLiteral("Empresa Demo"), 3};
    const kv::report::ReportRegistry& reports = kv::report::ReportRegistry::program();
    for (const auto& [name, page, marker] : forms) {
        const QString reportClass = QString::fromLatin1(name);
        // The class name is the base "TORCFPR021" with the page's suffix; the table above pins all
        // three.
        EXPECT_EQ(InternalQuotePages::reportClass(QStringLiteral("TORCFPR021"), page), reportClass);
        ASSERT_TRUE(reports.contains(reportClass)) << name;
        // All three pages share one title, which must also be the "Emissão Orçamento Interno" text
        // of kMenuReports.
        EXPECT_EQ(reports.title(reportClass), InternalQuotePages::kTitle);
        const QStringList printed =
            texts(reports.render(InternalQuotePages::key(QStringLiteral("TORCFPR021"), page), {data, inputs}));
        // A page's render must contain its own marker and none of the other two, so each key
        // really selects its own page.
        for (const auto& [other, otherPage, otherMarker] : forms)
            EXPECT_EQ(printed.contains(QString::fromUtf8(otherMarker)), otherPage == page) << name << " " << other;
        EXPECT_FALSE(p.scenario.forms().contains(reportClass)) << name; // no form stands for it
    }
}

// Every report the form of a quote menu entry prints is one the quote forms
// registered, under its class and with its report's title, and no form
// stands for it.
struct MenuReportsCase {
    std::string label;
    // Each pair is a report class and its expected title.
    std::vector<std::pair<const char*, const char*>> reports; // class, title
};

class QuoteMenuReports : public ::testing::TestWithParam<MenuReportsCase> {};

TEST_P(QuoteMenuReports, areRegisteredUnderTheirClassAndTitle)
{
    const MenuReportsCase& c = GetParam();
    kv::test::application();
    kv::ui::FormRegistry forms;
    // No session: the registration alone, no form is created.
    kv::shell::LoginState state;
    const kv::install::Installation installation;
    kv::shell::ShellDataModules modules(state, installation);
    const kv::db::TwoDatabaseKinds twoDatabaseKinds;
    kv::shell::FormContext context(state, modules, installation, twoDatabaseKinds);
    // Registration alone has to place each listed report in ReportRegistry::program().
    registerQuoteForms(context, forms);
    const kv::report::ReportRegistry& reports = kv::report::ReportRegistry::program();
    for (const auto& [name, title] : c.reports) {
        ASSERT_TRUE(reports.contains(QString::fromLatin1(name))) << name;
        EXPECT_EQ(reports.title(QString::fromLatin1(name)), QString::fromUtf8(title)) << name;
        EXPECT_FALSE(forms.contains(QString::fromLatin1(name))) << name; // nothing invisible is created
    }
}

const char* const InternalTitle = "Emissão Orçamento Interno";
// One case per quote menu entry; the labels become the test names.
const MenuReportsCase kMenuReports[] = {
    {"worksheet",
     {{"TORCFPR021micro", InternalTitle}, {"TORCFPR021Amicro", InternalTitle}, {"TORCFPR021Bmicro", InternalTitle}}},
    {"lettersOfLayout1", {{"TORCFPR022QUAL", "Emissão de Orçamentos"}}},
    {"lettersOfLayoutM", {{"TORCFPR022MICRO", "Emissão de Orçamentos"}}},
    {"lettersOfLayoutT", {{"TORCFPR022CONT", "Emissão de Orçamentos"}}},
    {"consultation",
     {{"TORCFPR031A", "Listagem de Orçamentos"},
      {"TORCFPR031micro", InternalTitle},
      {"TORCFPR031Amicro", InternalTitle},
      {"TORCFPR031Bmicro", InternalTitle}}},
    {"approval",
     {{"TORCFPR032ENC_ZADOV", "Emissão de N/ Encomenda"},
      {"TORCFPR032micro", InternalTitle},
      {"TORCFPR032Amicro", InternalTitle},
      {"TORCFPR032Bmicro", InternalTitle}}},
};
INSTANTIATE_TEST_SUITE_P(Cases, QuoteMenuReports, ::testing::ValuesIn(kMenuReports),
                         [](const auto& testCase) { return testCase.param.label; });

// ------------------------------------------------------------ the worksheet

FormDriver toTotals(DemoPrint& p)
{
    // Each step is followed by settle(), so the form has handled one Enter before the next field
    // is typed. The header typed is series 1, quote 2, sub-quote 0.
    FormDriver form = p.scenario.open("TORCF021");
    p.scenario.settle();
    const std::pair<const char*, const char*> header[] = {
        {"Edit_Serie", "1"}, {"Edit_Codigo", "2"}, {"Edit_SubCodigo", "0"}};
    for (const auto& [field, value] : header) {
        form.type(QString::fromLatin1(field), QString::fromLatin1(value));
        form.enter();
        p.scenario.settle();
    }
    form.enter(); // the date: a stored quote goes on to the customer
    p.scenario.settle();
    // Switches to the tab at index 2 of "Tb" before clicking BotTotais.
    form.find<QTabWidget>("Tb")->setCurrentIndex(2);
    p.scenario.settle();
    form.click("BotTotais");
    p.scenario.settle();
    return form;
}

// Through the percentages to the client prices, then each client price typed.
void closeWithPrices(DemoPrint& p, FormDriver& form)
{
    // Three Enter presses pass through the three percentage fields unchanged and reach the client
    // prices.
    for (int i = 0; i < 3; ++i) {
        form.enter();
        p.scenario.settle();
    }
    // One typed price per quantity, each confirmed with Enter.
    const char* prices[] = {"300", "280", "260"};
    for (int n = 1; n <= 3; ++n) {
        form.type(QStringLiteral("Edit_PrcCli%1").arg(n), QString::fromLatin1(prices[n - 1]));
        form.enter();
        p.scenario.settle();
    }
}

// The closing confirmed and its internal print too: the three previews
// are kept as they are closed.
void closingWithPrint(DemoPrint& p, std::vector<Document>& previews)
{
    // Registers one dialog handler per expected preview window, three in all. Each copies the
    // preview's document before closing it, and they have to be in place before the closing that
    // opens them.
    for (int i = 0; i < 3; ++i)
        p.scenario.onDialog([&previews](FormDriver& preview) {
            previews.push_back(qobject_cast<kv::report::PreviewWindow*>(preview.window())->document());
            preview.close();
        });
    // Queued answers are taken in order: the first confirms the closing, the second the internal
    // print. Both have to be queued before closeWithPrices reaches the closing.
    p.scenario.messages().answer(true); // FECHO
    p.scenario.messages().answer(true); // internal print
}

TEST_P(InternalPrint, closingAnsweredYesPreviewsTheThreePagesInTurnThenSaves)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoPrint p(GetParam());
    FormDriver form = toTotals(p);
    std::vector<Document> previews;
    closingWithPrint(p, previews);
    // The preview handlers and the answers are already set, so typing the last price runs the
    // closing, the previews and the save.
    closeWithPrices(p, form);
    ASSERT_EQ(previews.size(), 3u);
    EXPECT_TRUE(texts(previews[0]).contains("F I C H A   T É C N I C A"));
    EXPECT_TRUE(texts(previews[1]).contains("GRUPOS DE CUSTOS : "));
    // The worksheet's price decimals decide how the typed client prices print on the totals page.
    const int decimals = qobject_cast<QuoteWorksheetForm*>(form.window())->worksheet().priceDecimals;
    EXPECT_TRUE(bandLines(previews[2].pages[0], kv::report::BandKind::Detail)
                    .contains(QStringList{"PREÇO CLIENTE :", kv::text::money(300, decimals),
                                          kv::text::money(280, decimals), kv::text::money(260, decimals)}
                                  .join('|')));
    // Quote 2's first quantity is 5, so the typed price of 300 stores a client value of 5 × 300 =
    // 1500.
    EXPECT_DOUBLE_EQ(p.stored(2, 99, "VALORCLI1"), 1500);
    // After the save the focus goes back to the first header field.
    EXPECT_EQ(form.focused(), "Edit_Serie");
}

// Demo quote 2 cut down to one quantity whose cost, 4.430,85 for 10, puts
// its unit price on a half: each page shows its row's stored figure rounded
// once. The sub-quote stores 443,09; the summary row holds the quotient in
// 4 decimals (443,0850, a double just below the half) until the commercial
// costs store the price rounded from the value, 443,09, which the closing
// stores and prints.
TEST_P(InternalPrint, aUnitPriceOnAHalfIsEachRowsStoredFigure)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoPrint p(GetParam());
    // Only the base sub-quote 0 is kept.
    p.db->exec("DELETE FROM ORCMAS WHERE CODIGO = 2 AND SUBCODIGO BETWEEN 1 AND 9");
    // One quantity of 10 with all of its cost, 4430.85, in VALMP1 and every percentage at 0, so
    // the proposed value equals the cost.
    p.db->exec("UPDATE ORCMAS SET VALMP1 = 4430.85, VALPS1 = 0, VALCM1 = 0, VALMO1 = 0, VALEM1 = 0, VALSUB1 = 0, "
               "VALTR1 = 0, QTDORC1 = 10, QTDORC2 = 0, QTDORC3 = 0, PRCCOM1 = 0, PRCCOM2 = 0, PRCCOM3 = 0 "
               "WHERE CODIGO = 2 AND SUBCODIGO = 0");
    FormDriver form = toTotals(p);
    const QString half = kv::text::number(443.09, 2);
    // Page 3 shows the sub-quote's stored 443,09, while page 4, before the percentages are passed,
    // shows 443,08, rounded from the double just below 443,085.
    EXPECT_EQ(form.text("Edit_PrecoOrc1"), half); // "Preço Unit." of page 3
    EXPECT_EQ(form.text("Label_PrcOrc1"), kv::text::number(443.08, 2)); // "Preço Proposto" of page 4
    for (int i = 0; i < 3; ++i) { // the percentages, all 0
        form.enter();
        p.scenario.settle();
    }
    // Once the percentages have been passed, the proposed price and the client price both show
    // 443,09.
    EXPECT_EQ(form.text("Label_PrcOrc1"), half);
    EXPECT_EQ(form.text("Edit_PrcCli1"), half);

    std::vector<Document> previews;
    closingWithPrint(p, previews);
    form.focus("Edit_PrcCli1");
    // Enter on the unchanged client price accepts it and runs the closing with the queued answers
    // and preview handlers.
    form.enter(); // the proposed price taken as it stands
    p.scenario.settle();
    // A margin of 0,05 on 4.430,90: its percent keeps the price decimals.
    EXPECT_EQ(form.text("LabelMargLiq1"), "0,00");
    EXPECT_DOUBLE_EQ(p.stored(2, 99, "VALORCLI1"), 4430.9);
    // Both the base sub-quote and the summary row store the price as 443,09.
    EXPECT_EQ(kv::text::number(p.stored(2, 0, "PRECOORC1"), 2), half);
    EXPECT_EQ(kv::text::number(p.stored(2, 99, "PRECOORC1"), 2), half);
    ASSERT_EQ(previews.size(), 3u);
    const QStringList lines = bandLines(previews[2].pages[0], kv::report::BandKind::Detail);
    // The quoted-value row and the client-price row on the previewed totals page must each hold
    // 443,09 as a cell. The first caption keeps its trailing space before the "|".
    for (const char* caption : {"CÁLCULO DO ORÇAMENTO : ", "PREÇO CLIENTE :"}) {
        const auto line = std::find_if(lines.begin(), lines.end(), [caption](const QString& l) {
            return l.startsWith(QString::fromUtf8(caption) + QLatin1Char('|'));
        });
        ASSERT_NE(line, lines.end()) << caption;
        EXPECT_TRUE(line->split('|').contains(kv::text::money(443.09, 2))) << line->toStdString();
    }
}

TEST_P(InternalPrint, closingAnsweredNoSavesWithoutAPreview)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoPrint p(GetParam());
    FormDriver form = toTotals(p);
    // This time the closing is confirmed and the internal print declined, so no preview handler is
    // needed.
    p.scenario.messages().answer(true); // FECHO
    p.scenario.messages().answer(false); // no internal print
    closeWithPrices(p, form);
    // Exactly the two prompts, in order, and nothing else.
    EXPECT_EQ(p.scenario.messages().texts(),
              (QStringList{"FECHO DO ORÇAMENTO !!! Confirma ?", "EMISSÃO DO ORÇAMENTO INTERNO !!! Confirma ?"}));
    // The third typed price is stored on the base sub-quote.
    EXPECT_DOUBLE_EQ(p.stored(2, 0, "PRECOCLI3"), 260);
}

QStringList pieSlices(ChartRowsPie& chart)
{
    QStringList out;
    // Pairs each legend marker with the series slice at the same index; the widget test below
    // expects them in slice order.
    const auto markers = chart.chart()->legend()->markers(chart.series());
    for (int i = 0; i < chart.series()->count(); ++i)
        out << markers.value(i)->label() + QStringLiteral(" [") + chart.series()->slices().at(i)->label() + "]";
    return out;
}

QStringList storedSlices(DemoPrint& p)
{
    // Reads the chart rows stored in the Saldos table for the session user and the chart program,
    // the same rows the chart is drawn from.
    ChartRows rows(*p.db, ChartRows::Table::Saldos, p.scenario.session().state().WUtil, QuoteEngine::kChartProgram);
    QStringList out;
    for (const ChartRows::Slice& s : rows.slices())
        out << s.label + QStringLiteral("  ") + kv::text::number(s.value, 2);
    return out;
}

QStringList legends(ChartRowsPie& chart)
{
    QStringList out;
    for (QLegendMarker* marker : chart.chart()->legend()->markers(chart.series()))
        out << marker->label();
    return out;
}

TEST_P(InternalPrint, totalsPageChartFollowsThePercentagesAndTheClosing)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoPrint p(GetParam());
    FormDriver form = toTotals(p);
    auto* chart = form.find<ChartRowsPie>("ChartTotais");
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->series()->count(), 3);
    // The legends equal the stored rows, so the chart was drawn from what is stored.
    EXPECT_EQ(legends(*chart), storedSlices(p));
    EXPECT_TRUE(legends(*chart)[0].startsWith("C.Base  "));
    // A higher margin percentage: the chart redraws from the rows written on leaving it.
    const QStringList before = legends(*chart);
    // Two Enter presses pass the first two percentages; then 30 is typed into the third.
    form.enter();
    p.scenario.settle();
    form.enter();
    p.scenario.settle();
    form.type("Edit_PrcCom3", "30");
    form.enter();
    p.scenario.settle();
    EXPECT_EQ(legends(*chart), storedSlices(p));
    // Only the margin slice is expected to change.
    EXPECT_NE(legends(*chart)[2], before[2]);
    // A client price below the cost: the margin is a loss, drawn as no slice but listed.
    p.scenario.messages().answer(true); // FECHO
    p.scenario.messages().answer(false); // no internal print
    // After the percentages, the focus moves through the three client prices, so each "1" goes
    // into whichever field holds the focus.
    for (const char* price : {"1", "1", "1"}) {
        form.type(form.focused(), QString::fromLatin1(price));
        form.enter();
        p.scenario.settle();
    }
    EXPECT_EQ(legends(*chart), storedSlices(p));
    EXPECT_LT(p.stored(2, 99, "MARGEMVALOR"), 0);
    // A negative margin is drawn with a value of 0 and a hidden label, but it stays in the legend
    // with its stored value.
    EXPECT_EQ(chart->series()->slices().at(2)->value(), 0);
    EXPECT_FALSE(chart->series()->slices().at(2)->isLabelVisible());
}

TEST(ChartRowsPieWidget, negativeSliceKeepsItsLegendWithItsValue)
{
    kv::test::Scenario scenario;
    // An empty database given the application schema, so ChartRows has its table without any quote
    // data.
    const auto db = scenario.emptyDatabase();
    kv::schema::Schema::standard().create(*db, kv::schema::Database::Application);
    ChartRows rows(*db, ChartRows::Table::Saldos, QStringLiteral("ANA"), QStringLiteral("ORCP021"));
    rows.addSlice(1, QStringLiteral("C.Base"), 150, 2);
    rows.addSlice(2, QStringLiteral("C.Comerci"), 15, 2);
    // The negative margin row is the case under test.
    rows.addSlice(3, QStringLiteral("Margem"), -7.5, 2);
    auto* chart = new ChartRowsPie;
    scenario.show(chart);
    chart->showRows(rows);
    // A second showRows must replace the slices rather than append to them; the check expects
    // exactly three.
    chart->showRows(rows); // redrawn, not added
    // 150 / (150 + 15) = 90.9 % and 15 / 165 = 9.1 %. The negative slice shows no percentage,
    // while its legend keeps -7,50.
    EXPECT_EQ(pieSlices(*chart),
              (QStringList{"C.Base  150,00 [90,9%]", "C.Comerci  15,00 [9,1%]", "Margem  -7,50 []"}));
    EXPECT_EQ(chart->series()->slices().at(2)->value(), 0);
    // The legend sits at the bottom, and the chart has no title and no axes.
    EXPECT_EQ(chart->chart()->legend()->alignment(), Qt::AlignBottom);
    EXPECT_TRUE(chart->chart()->title().isEmpty());
    EXPECT_TRUE(chart->chart()->axes().isEmpty());
}

// InternalPrint has no other instantiation in this file; its engine parameters come from this
// macro.
KV_ENGINE_SUITE(InternalPrint);

} // namespace
