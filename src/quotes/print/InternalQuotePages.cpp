/*
 * Builds the three pages of an internal quote print as reports: a technical sheet and a cost
 * breakdown, each repeating once per sub-quote, and a single totals page. Each builder fills
 * in-memory row sources that a PageReport owns beside its Report, and `build` returns a pointer
 * that keeps both alive together. Per-sub-quote detail bands refill their sub-detail sources in
 * before-print callbacks, looking the sub-quote up by the row's INDEX field. On the cost page, the
 * detail callback also stores that index in `PageReport::current`, which the section footers read,
 * so the footers depend on it having run first. `reportClass` and `key` turn a prefix and a page
 * into registry keys, and `preview` shows a page through the program's registry.
 */
#include "quotes/print/InternalQuotePages.h"

#include "quotes/core/QuoteTotals.h"
#include "calculation/Vocabulary.h"

#include "platform/report/MemoryRowSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRegistry.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"
#include "platform/text/SizesText.h"
#include "platform/ui/MessageService.h"

#include <memory>

namespace kv::quotes {

namespace {

using kv::report::Band;
using kv::report::BandContext;
using kv::report::DataBand;
using kv::report::FieldFormat;
using kv::report::MemoryRowSource;
using kv::report::Report;
using kv::report::SystemElement;

// Printed both in the per-sub-quote heading of pages 1 and 2 and in the title band of the totals
// page.
const QString Heading = QStringLiteral("EMISSÃO DE ORÇAMENTO INTERNO");
// Its caption box is 48 wide wherever it is used, and the unit text follows at x 48.
const QString UnitLabel = QStringLiteral("UNIDADE DE ORÇAMENTAÇÃO : ");
// Four decimals, with negatives in parentheses instead of a minus sign.
const QString ConsumptionFormat = QStringLiteral("#,##0.0000;(#,##0.0000)");
// The currency's own decimals, for unit prices and the subsidiary products' total.
constexpr int CurrencyDecimals = 2;
// Height of one text row; most positions below are multiples of it.
constexpr double Line = 4.5;
// Printable width: the A4 portrait width of 210 less the two margins of 10 set in `setup`.
constexpr double Width = 190;

// A report with the row sources its bands read, kept together while it runs.
struct PageReport {
    // The report's title is the same for all three pages.
    Report report{InternalQuotePages::kTitle};
    // Held by unique_ptr so that the addresses handed to bands stay valid when the vector
    // reallocates.
    std::vector<std::unique_ptr<MemoryRowSource>> sources;
    // Written by the cost page's detail before-print callback and read by its section footers.
    std::size_t current = 0; // the sub-quote being printed

    // The returned reference lives as long as this PageReport, because the source is owned by
    // `sources`.
    MemoryRowSource& source(const QStringList& fields)
    {
        sources.push_back(std::make_unique<MemoryRowSource>(fields));
        return *sources.back();
    }
};

// Quantity n of the row (1 to 3), captioned with the row's trimmed UNIDADE text.
QString quantityText(const QuoteRow& row, int n)
{
    return quantityCaption(row.quantity(n), row.text(QStringLiteral("UNIDADE")).trimmed());
}

// Every page is A4 portrait with margins of 10 on each side.
void setup(Report& report)
{
    report.page().setSize(QPageSize::A4).setOrientation(QPageLayout::Portrait).setMargins(10, 10, 10, 10);
}

// The pages print in 8 points, their titles larger and the column titles smaller.
void useBodyFont(Report& report)
{
    // Only elements still at the default size become 8 points, so the explicit 12, 11 and 7 point
    // titles keep theirs. An element explicitly set to a size equal to the default would shrink as
    // well. It must run after every band is built.
    const double standard = kv::report::TextElement::defaultFont().pointSizeF();
    report.forEachBand([standard](Band& band) {
        for (const auto& element : band.elements())
            if (auto* text = dynamic_cast<kv::report::TextElement*>(element.get());
                text && text->font().pointSizeF() == standard)
                text->setPointSize(8);
    });
}

// Column titles are 7 point, bold and top-aligned, whatever horizontal alignment is asked for.
kv::report::TextElement& addColumnTitle(Band& band, const QString& text, const QRectF& rect,
                                        Qt::Alignment alignment = Qt::AlignLeft)
{
    return band.addText(text, rect).setAlignment(alignment | Qt::AlignTop).setPointSize(7).setBold(true);
}

// A rule, then the company name, the print date and time, and the page number, 7 high on every
// page.
void addFooter(Report& report, const QString& company)
{
    Band& footer = report.pageFooter();
    footer.setHeight(7);
    footer.addShape(kv::report::ShapeElement::Shape::HorizontalLine, QRectF(0, 0.5, Width, 0));
    footer.addText(QStringLiteral("Empresa : ") + company, QRectF(0, 1.5, 95, Line));
    footer.addSystem(SystemElement::Field::DateTime, QRectF(95, 1.5, 60, Line), QStringLiteral("Data : "));
    footer.addSystem(SystemElement::Field::PageNumber, QRectF(160, 1.5, 30, Line), QStringLiteral("Página : "))
        .setAlignment(Qt::AlignRight | Qt::AlignTop);
}

// Centred across the full width and bold; page titles use 12 points and section titles 11.
kv::report::TextElement& addTitle(Band& band, const QString& text, double y, double points = 12)
{
    return band.addText(text, QRectF(0, y, Width, 7))
        .setAlignment(Qt::AlignHCenter | Qt::AlignTop)
        .setPointSize(points)
        .setBold(true);
}

// A caption and the field beside it.
void addPair(Band& band, const QString& caption, const QString& field, double x, double y, double captionWidth,
             double fieldWidth, const FieldFormat& format = {})
{
    // The caption takes `captionWidth` and the field starts right after it, at x + captionWidth.
    band.addText(caption, QRectF(x, y, captionWidth, Line)).setBold(true);
    band.addField(field, QRectF(x + captionWidth, y, fieldWidth, Line), format, field);
}

// The heading of a sub-quote (number, caption, date, unit) common to pages 1 and 2.
QStringList headingFields() { return {"INDEX", "CODIGO", "LEGENDA", "DATEMI", "UNIDADE", "Q1", "Q2", "Q3"}; }

// Values in the same order as `headingFields`; the position comes first so before-print callbacks
// can find the sub-quote in `data.subQuotes`.
std::vector<QVariant> headingValues(std::size_t index, const PrintedSubQuote& sub)
{
    const QuoteRow& r = sub.row;
    return {QVariant::fromValue(static_cast<int>(index)),
            r.quoteNumber(),
            subQuoteCaption(r.subQuote()),
            r.value(QStringLiteral("DATEMI")),
            unitCaption(r.text(QStringLiteral("UNIDADE"))),
            quantityText(r, 1),
            quantityText(r, 2),
            quantityText(r, 3)};
}

// Group headings push the unit line down by Line + 1, from y 14.5 to y 20.
void addHeading(Band& band, bool costGroups)
{
    addTitle(band, Heading, 0);
    addPair(band, QStringLiteral("ORÇAMENTO Nº : "), QStringLiteral("CODIGO"), 0, 9, 28, 20);
    band.addField(QStringLiteral("LEGENDA"), QRectF(50, 9, 50, Line)).setBold(true);
    addPair(band, QStringLiteral("DATA : "), QStringLiteral("DATEMI"), 140, 9, 14, 30, FieldFormat::date());
    double y = 14.5;
    if (costGroups) {
        band.addText(QStringLiteral("GRUPOS DE CUSTOS : "), QRectF(0, y, 60, Line)).setBold(true);
        y += Line + 1;
    }
    addPair(band, UnitLabel, QStringLiteral("UNIDADE"), 0, y, 48, 40);
}

// ---------------------------------------------------------------- page 1

void buildTechnicalSheet(PageReport& page, const QuotePrintData& data)
{
    // The technical sheet's columns follow the heading columns, and the values appended below must
    // keep the same order.
    QStringList fields = headingFields();
    fields << "NOME"
           << "LOCALIDADE"
           << "VNDNRO"
           << "VENDEDOR"
           << "DESIGN1"
           << "DESIGN2"
           << "DESIGN3"
           << "DESIGN4"
           << "DESIGN5"
           << "DESIGN6"
           << "MEDIDAS"
           << "FORMATO1"
           << "FORMATO2"
           << "UNDPLANO"
           << "NPLANOS"
           << "NROCORES"
           << "SUPERFIMPR";
    // One row per sub-quote; each row prints on a new page.
    MemoryRowSource& subs = page.source(fields);
    for (std::size_t i = 0; i < data.subQuotes.size(); ++i) {
        const PrintedSubQuote& sub = data.subQuotes[i];
        const QuoteRow& r = sub.row;
        std::vector<QVariant> values = headingValues(i, sub);
        // Reads a numeric size column of this row by name.
        const auto size = [&r](const char* column) { return r.number(QString::fromLatin1(column)); };
        // The sheets of the quantities quoted; one not used (0) says nothing.
        QStringList sheets;
        // Quantity 1 always contributes. With quantities 1000, 0 and 500, the list holds the
        // NPLANOS values of quantities 1 and 3, joined by " ; ".
        for (int n = 1; n <= 3; ++n)
            if (n == 1 || r.quantity(n) != 0)
                sheets << kv::text::plain(r.number(quantityColumn("NPLANOS", n)));
        // Order matches the field names added after the heading, from NOME to SUPERFIMPR.
        for (const QVariant& v :
             {QVariant(r.text(QStringLiteral("NOME"))), QVariant(sub.locality), r.value(QStringLiteral("VNDNRO")),
              QVariant(sub.salesman), r.value(QStringLiteral("DESIGN1")), r.value(QStringLiteral("DESIGN2")),
              r.value(QStringLiteral("DESIGN3")), r.value(QStringLiteral("DESIGN4")),
              r.value(QStringLiteral("DESIGN5")), r.value(QStringLiteral("DESIGN6")),
              QVariant(kv::text::sizes({size("COMPRIM"), size("LARGURA"), size("ALTURA")})),
              QVariant(kv::text::sizes({size("PLNCOMPRIM1"), size("PLNLARGURA1")})),
              QVariant(kv::text::sizes({size("PLNCOMPRIM2"), size("PLNLARGURA2")})),
              r.value(QStringLiteral("UNDPLANO")), QVariant(sheets.join(QStringLiteral(" ; "))),
              r.value(QStringLiteral("NROCORES")),
              QVariant(kv::text::plain(r.number(QStringLiteral("SUPERFIMPR"))) + QStringLiteral(" % "))})
            values.push_back(v);
        // Each row holds the 8 heading values followed by the 17 sheet values, matching `fields`.
        subs.append(std::move(values));
    }

    DataBand& detail = page.report.detail();
    // Each sub-quote starts a new page.
    detail.setSource(&subs).setNewPage(true);
    detail.setHeight(134);
    addHeading(detail, false);
    addTitle(detail, QStringLiteral("F I C H A   T É C N I C A"), 22, 11);
    // Every caption on this sheet is 42 wide, so each value starts at x 42.
    const double c = 42; // caption width
    addPair(detail, QStringLiteral("CLIENTE : "), QStringLiteral("NOME"), 0, 30, c, 110);
    detail.addField(QStringLiteral("LOCALIDADE"), QRectF(c, 35, 110, Line));
    addPair(detail, QStringLiteral("VENDEDOR : "), QStringLiteral("VNDNRO"), 0, 40, c, 14);
    detail.addField(QStringLiteral("VENDEDOR"), QRectF(c + 16, 40, 100, Line));
    detail.addText(QStringLiteral("ARTIGO : "), QRectF(0, 45, c, Line)).setBold(true);
    // The six DESIGN lines are stacked one Line apart, at y 45, 49.5 and so on up to 67.5.
    for (int i = 1; i <= 6; ++i)
        detail.addField(QStringLiteral("DESIGN%1").arg(i), QRectF(c, 45 + (i - 1) * Line, 110, Line));
    addPair(detail, QStringLiteral("MEDIDAS (mm) : "), QStringLiteral("MEDIDAS"), 0, 73, c, 100);
    addPair(detail, QStringLiteral("FORMATO DO PLANO : "), QStringLiteral("FORMATO1"), 0, 78, c, 100);
    detail.addField(QStringLiteral("FORMATO2"), QRectF(c, 82.5, 100, Line));
    addPair(detail, QStringLiteral("UNIDADES P/FOLHA : "), QStringLiteral("UNDPLANO"), 0, 87, c, 40);
    addPair(detail, QStringLiteral("Nº DE FOLHAS : "), QStringLiteral("NPLANOS"), 0, 92, c, 100);
    addPair(detail, QStringLiteral("Nº DE CORES : "), QStringLiteral("NROCORES"), 0, 97, c, 40);
    addPair(detail, QStringLiteral("SUP.IMPRESSÃO : "), QStringLiteral("SUPERFIMPR"), 0, 102, c, 40);
    addTitle(detail, QStringLiteral("C O N S U M O S"), 110, 11);
    detail.addText(QStringLiteral("MATERIAL NECESSÁRIO P/PRODUZIR ESTE ARTIGO : "), QRectF(0, 118, 120, Line))
        .setBold(true);
    detail.addText(QStringLiteral("DESIGNAÇÃO"), QRectF(0, 126, 80, Line)).setBold(true);
    detail.addText(QStringLiteral("UND"), QRectF(95, 126, 12, Line)).setBold(true);
    // Quantity captions at x 110, 137 and 164, each 25 wide, over the consumption columns below.
    for (int n = 0; n < 3; ++n)
        detail.addField(QStringLiteral("Q%1").arg(n + 1), QRectF(110 + n * 27, 126, 25, Line))
            .setAlignment(Qt::AlignRight | Qt::AlignTop)
            .setBold(true);

    // Refilled for each sub-quote by the detail's before-print callback.
    MemoryRowSource& consumptions = page.source({"DESIGN", "UND", "CONSUM1", "CONSUM2", "CONSUM3"});
    DataBand& lines = detail.addSubDetail(&consumptions, QStringLiteral("Consumos"));
    lines.setHeight(Line);
    lines.addField(QStringLiteral("DESIGN"), QRectF(0, 0, 92, Line));
    lines.addField(QStringLiteral("UND"), QRectF(95, 0, 12, Line));
    for (int n = 0; n < 3; ++n)
        lines
            .addField(QStringLiteral("CONSUM%1").arg(n + 1), QRectF(110 + n * 27, 0, 25, Line),
                      FieldFormat::pattern(ConsumptionFormat))
            .setAlignment(Qt::AlignRight | Qt::AlignTop);

    // Captures `data` by reference, so the InternalQuotePrint passed to `build` must outlive the
    // report. The source is cleared before filling, so a sub-quote never shows the previous one's
    // lines. The unit is always "KG".
    detail.setBeforePrint([&data, &consumptions](BandContext& context) {
        consumptions.clear();
        const auto& sub = data.subQuotes[static_cast<std::size_t>(context.value(QStringLiteral("INDEX")).toInt())];
        for (const calculation::CostLine& line : sub.consumptions)
            consumptions.append({line.designation, QStringLiteral("KG"), line.consumption[0], line.consumption[1],
                                 line.consumption[2]});
    });
}

// ---------------------------------------------------------------- page 2

struct SectionBands {
    // The section's row source and its three quantity captions, retitled for each sub-quote.
    MemoryRowSource* rows = nullptr;
    kv::report::TextElement* quantity[3] = {};
};

// One page per sub-quote with seven cost sections, each with its own header, lines and total,
// followed by the machine times.
void buildCostLines(PageReport& page, const QuotePrintData& data, int priceDecimals)
{
    MemoryRowSource& subs = page.source(headingFields());
    for (std::size_t i = 0; i < data.subQuotes.size(); ++i)
        subs.append(headingValues(i, data.subQuotes[i]));

    DataBand& detail = page.report.detail();
    detail.setSource(&subs).setNewPage(true);
    detail.setHeight(23);
    addHeading(detail, true);

    // Columns: designation, the machine's passes, make-ready and output, unit price, three quantities.
    const QRectF designation(0, 0, 55, Line);
    const QRectF passes(55, 0, 14, Line);
    const QRectF makeReady(70, 0, 22, Line);
    const QRectF perHour(93, 0, 17, Line);
    const QRectF unitPrice(111, 0, 21, Line);
    // Quantity columns sit at x 133, 152 and 171, each 18.5 wide, so the last one ends at 189.5,
    // inside Width.
    auto quantity = [](int n, double y) { return QRectF(133 + n * 19, y, 18.5, Line); };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;
    // Offset that moves header texts 1.5 down from the top of the header band.
    const QPointF title(0, 1.5);

    // Indexed by the numeric value of PrintSection, so any section found in a sub-quote must
    // convert to an index below 7.
    std::array<SectionBands, 7> sections;
    for (std::size_t index = 0; index < sections.size(); ++index) {
        const auto section = static_cast<PrintSection>(index);
        // Only the machines section has pass, make-ready and hourly-output columns, in its header
        // and in its lines.
        const bool machines = section == PrintSection::Machines;
        MemoryRowSource& rows =
            page.source({"DESIGN", "PASSAGENS", "ACERTO", "PRDHOR", "PU", "VALQTD1", "VALQTD2", "VALQTD3"});
        sections[index].rows = &rows;
        DataBand& band = detail.addSubDetail(&rows, sectionTitle(section));
        band.setHeight(Line);
        Band& header = band.header();
        header.setHeight(Line + 2);
        header.addText(sectionTitle(section), designation.translated(title)).setBold(true).setUnderline(true);
        if (machines) {
            addColumnTitle(header, QStringLiteral("NRº PASS."), passes.translated(title), Qt::AlignRight);
            addColumnTitle(header, QStringLiteral("TEMPO  ACERTO"), makeReady.translated(title), Qt::AlignRight);
            addColumnTitle(header, QStringLiteral("PROD. HORA"), perHour.translated(title), Qt::AlignRight);
        }
        addColumnTitle(header, machines ? QStringLiteral("CUSTO HORA ") : QStringLiteral("P.U."),
                       unitPrice.translated(title), Qt::AlignRight);
        for (int n = 0; n < 3; ++n)
            sections[index].quantity[n] = &addColumnTitle(header, {}, quantity(n, 1.5), Qt::AlignRight);

        band.addField(QStringLiteral("DESIGN"), designation);
        if (machines) {
            band.addField(QStringLiteral("PASSAGENS"), passes).setAlignment(right);
            band.addField(QStringLiteral("ACERTO"), makeReady).setAlignment(right);
            band.addField(QStringLiteral("PRDHOR"), perHour).setAlignment(right);
        }
        band.addField(QStringLiteral("PU"), unitPrice).setAlignment(right);
        for (int n = 0; n < 3; ++n)
            band.addField(QStringLiteral("VALQTD%1").arg(n + 1), quantity(n, 0), FieldFormat::number(priceDecimals))
                .setAlignment(right);

        Band& footer = band.footer();
        footer.setHeight(Line + 1);
        footer.addText(QStringLiteral("TOTAL : "), QRectF(100, 0.5, 32, Line)).setAlignment(right).setBold(true);
        std::array<kv::report::TextElement*, 3> totals{};
        for (int n = 0; n < 3; ++n)
            totals[static_cast<std::size_t>(n)] =
                &footer.addText({}, quantity(n, 0.5)).setAlignment(right).setBold(true);
        // Subsidiary products' totals always use the currency's 2 decimals; every other section
        // uses the caller's price decimals.
        const int decimals = section == PrintSection::Subsidiary ? CurrencyDecimals : priceDecimals;
        // Only a section whose first quantity adds up to something shows its total.
        footer.setBeforePrint([&data, &page, section, totals, decimals](BandContext& context) {
            for (const SectionLines& s : data.subQuotes[page.current].sections) {
                if (s.section != section)
                    continue;
                // With totals 0, 120 and 300 the footer stays hidden, because only the first
                // quantity decides.
                context.print = s.total[0].toDouble() != 0;
                for (std::size_t n = 0; n < 3; ++n)
                    totals[n]->setText(kv::text::money(s.total[n].toDouble(), decimals));
                return;
            }
            // A section missing from the sub-quote prints no footer.
            context.print = false;
        });
    }

    // Machine times, printed for every sub-quote.
    MemoryRowSource& times = page.source({"DESIGN", "ACERTO", "P1", "T1", "P2", "T2", "P3", "T3"});
    DataBand& timeBand = detail.addSubDetail(&times, QStringLiteral("Tempos"));
    // The header still prints when a sub-quote has no machine times.
    timeBand.setPrintIfEmpty(true).setHeight(Line);
    Band& timeHeader = timeBand.header();
    // Height 15: the quantity captions sit at y 3 and the column titles at y 8.5 below them.
    timeHeader.setHeight(2 * Line + 6);
    const double below = 4 + Line;
    timeHeader.addText(QStringLiteral("MÁQUINA "), QRectF(0, below, 55, Line)).setBold(true).setUnderline(true);
    addColumnTitle(timeHeader, QStringLiteral("TEMPO ACERTO"), QRectF(55, below, 22, Line), Qt::AlignRight);
    timeBand.addField(QStringLiteral("DESIGN"), designation);
    timeBand.addField(QStringLiteral("ACERTO"), QRectF(55, 0, 22, Line)).setAlignment(right);
    std::array<kv::report::TextElement*, 3> timeQuantities{};
    for (int n = 0; n < 3; ++n) {
        // Each quantity group is 36 wide, at x 80, 117 and 154, with production 19 wide and the
        // total at x + 20.
        const double x = 80 + n * 37;
        timeQuantities[static_cast<std::size_t>(n)] =
            &addColumnTitle(timeHeader, {}, QRectF(x, 3, 36, Line), Qt::AlignHCenter);
        addColumnTitle(timeHeader, QStringLiteral("TEMPO PROD."), QRectF(x, below, 19, Line), Qt::AlignRight);
        addColumnTitle(timeHeader, QStringLiteral("TOTAL"), QRectF(x + 20, below, 16, Line), Qt::AlignRight);
        timeBand.addField(QStringLiteral("P%1").arg(n + 1), QRectF(x, 0, 19, Line)).setAlignment(right);
        timeBand.addField(QStringLiteral("T%1").arg(n + 1), QRectF(x + 20, 0, 16, Line)).setAlignment(right);
    }

    // Runs once per sub-quote before any sub-detail. It records the index for the footers, empties
    // all seven sources so sections absent from this sub-quote print no lines, and sets the
    // quantity captions.
    detail.setBeforePrint([&data, &page, sections, &times, timeQuantities](BandContext& context) {
        page.current = static_cast<std::size_t>(context.value(QStringLiteral("INDEX")).toInt());
        const auto& sub = data.subQuotes[page.current];
        for (const SectionBands& s : sections) {
            s.rows->clear();
            for (int n = 0; n < 3; ++n)
                s.quantity[n]->setText(quantityText(sub.row, n + 1));
        }
        for (const SectionLines& s : sub.sections) {
            MemoryRowSource& rows = *sections[static_cast<std::size_t>(s.section)].rows;
            // Subcontract and accessory lines always show money, even when they carry a
            // percentage.
            const bool alwaysPrice = s.section == PrintSection::Subcontracts || s.section == PrintSection::Accessories;
            for (const calculation::CostLine& line : s.lines) {
                // These pages write a percentage as its plain number, as
                // their commissions and margin.
                const QString price = !alwaysPrice && line.percentage != 0
                                          ? kv::text::plain(line.percentage) + QStringLiteral(" %")
                                          : kv::text::money(line.price, CurrencyDecimals);
                // Only a machine line has passes, make-ready and hourly output.
                const bool machine = s.section == PrintSection::Machines;
                // Non-machine lines leave passes, make-ready and output null, since their bands
                // have no fields for them.
                rows.append({line.designation, machine ? QVariant(line.passes) : QVariant(),
                             machine ? QVariant(kv::text::hoursMinutesText(line.makeReadyHm)) : QVariant(),
                             machine ? QVariant(kv::text::plain(line.factor)) : QVariant(), price, line.value[0],
                             line.value[1], line.value[2]});
            }
        }
        // Refilled for every sub-quote; it is left empty when the sub-quote has no machine times.
        times.clear();
        for (const MachineTimeRow& t : sub.machineTimes)
            times.append({t.designation, t.makeReady, t.production[0], t.total[0], t.production[1], t.total[1],
                          t.production[2], t.total[2]});
        for (int n = 0; n < 3; ++n)
            timeQuantities[static_cast<std::size_t>(n)]->setText(quantityText(sub.row, n + 1));
    });
}

// ---------------------------------------------------------------- page 3

void buildTotals(PageReport& page, const QuotePrintData& data, const InternalPrintInputs& inputs)
{
    const int priceDecimals = inputs.priceDecimals;
    // Without a summary row, the date, unit and quantity captions print empty.
    const QuoteRow* summary = data.summary ? &*data.summary : nullptr;
    Band& title = page.report.titleBand();
    title.setHeight(26);
    addTitle(title, Heading, 0);
    // The quote number comes from the print data, not from the summary row.
    title.addText(QStringLiteral("ORÇAMENTO Nº : ") + QString::number(data.quoteNumber), QRectF(0, 9, 80, Line))
        .setBold(true);
    title
        .addText(QStringLiteral("DATA : ")
                     + (summary ? kv::text::date(summary->value(QStringLiteral("DATEMI")).toDate()) : QString()),
                 QRectF(140, 9, 50, Line))
        .setBold(true);
    title.addText(UnitLabel, QRectF(0, 15, 48, Line)).setBold(true);
    title.addText(summary ? unitCaption(summary->text(QStringLiteral("UNIDADE"))) : QString(),
                  QRectF(48, 15, 40, Line));

    // Three columns 29 wide, one apart, at x 100, 130 and 160, so the last ends at 189.
    const double x0 = 100;
    const double w = 29;
    Band& columns = page.report.columnHeader();
    columns.setHeight(Line + 3);
    columns.addText(QStringLiteral("TIPO DE CUSTO"), QRectF(0, 1, 70, Line)).setBold(true).setUnderline(true);
    for (int n = 0; n < 3; ++n)
        columns.addText(summary ? quantityText(*summary, n + 1) : QString(), QRectF(x0 + n * (w + 1), 1, w, Line))
            .setAlignment(Qt::AlignRight | Qt::AlignTop)
            .setBold(true);

    // T1 holds only the margin row's text; every other row leaves it null.
    MemoryRowSource& rows = page.source({"TIPO", "PERC", "C1", "C2", "C3", "M1", "M2", "M3", "T1"});
    std::vector<TotalsLine> table = totalsTable(data);
    QVariant margin;
    // A quote not approved yet has no approved price, and its margin is the
    // closing's: under an empty "PREÇO APROVADO :" it would read as the
    // margin of an approval that never was.
    const bool hasApprovedPrice = summary
                                  && (summary->number(QStringLiteral("PRECOADJUD")) != 0
                                      || summary->text(QStringLiteral("APROVADO")).trimmed() == QLatin1String("S"));
    // Only an approved print of a quote with an approved price replaces the first money value of
    // the table's last line with PRECOADJUD, and adds a margin row from MARGEMPRC.
    if (inputs.approved && hasApprovedPrice) {
        table.back().money[0] = summary->number(QStringLiteral("PRECOADJUD"));
        margin = kv::text::plain(summary->number(QStringLiteral("MARGEMPRC"))) + QStringLiteral(" %");
    }
    for (const TotalsLine& line : table)
        rows.append({line.caption, line.percentage, line.column[0], line.column[1], line.column[2], line.money[0],
                     line.money[1], line.money[2], QVariant()});
    // The margin row leaves every column but T1 empty, so its margin prints under the first
    // quantity.
    if (margin.isValid())
        rows.append({QString(), QString(), {}, {}, {}, {}, {}, {}, margin});
    DataBand& detail = page.report.detail();
    detail.setSource(&rows).setHeight(Line + 1.5);
    detail.addField(QStringLiteral("TIPO"), QRectF(0, 0.5, 68, Line)).setBold(true);
    detail.addField(QStringLiteral("PERC"), QRectF(70, 0.5, 20, Line)).setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The C and M fields share each column's rectangle, with M printed in bold.
    for (int n = 0; n < 3; ++n) {
        const QRectF rect(x0 + n * (w + 1), 0.5, w, Line);
        detail.addField(QStringLiteral("C%1").arg(n + 1), rect, FieldFormat::money(priceDecimals))
            .setAlignment(Qt::AlignRight | Qt::AlignTop);
        detail.addField(QStringLiteral("M%1").arg(n + 1), rect, FieldFormat::money(priceDecimals))
            .setAlignment(Qt::AlignRight | Qt::AlignTop)
            .setBold(true);
    }
    detail.addField(QStringLiteral("T1"), QRectF(x0, 0.5, w, Line)).setAlignment(Qt::AlignRight | Qt::AlignTop);
}

} // namespace

// Shared by all three pages through PageReport.
const QString InternalQuotePages::kTitle = QStringLiteral("Emissão Orçamento Interno");

// With a prefix such as "X", the pages give "Xmicro", "XAmicro" and "XBmicro". Totals, and any
// value outside the switch, fall through to the "Bmicro" class.
QString InternalQuotePages::reportClass(const QString& prefix, InternalPage page)
{
    switch (page) {
    case InternalPage::TechnicalSheet: return prefix + QStringLiteral("micro");
    case InternalPage::CostLines: return prefix + QStringLiteral("Amicro");
    case InternalPage::Totals: break;
    }
    return prefix + QStringLiteral("Bmicro");
}

// Registry key of the page, built from its report class.
kv::report::ReportKey<InternalQuotePrint> InternalQuotePages::key(const QString& prefix, InternalPage page)
{
    return kv::report::ReportKey<InternalQuotePrint>(reportClass(prefix, page));
}

// Builds one of the three pages; the footer comes first and the font pass last.
std::shared_ptr<kv::report::Report> InternalQuotePages::build(InternalPage which, const InternalQuotePrint& print)
{
    const QuotePrintData& data = print.quote;
    const InternalPrintInputs& inputs = print.inputs;
    // Shared, so the report and the row sources its bands point to stay together.
    auto page = std::make_shared<PageReport>();
    setup(page->report);
    addFooter(page->report, inputs.companyName);
    switch (which) {
    case InternalPage::TechnicalSheet: buildTechnicalSheet(*page, data); break;
    case InternalPage::CostLines: buildCostLines(*page, data, inputs.priceDecimals); break;
    case InternalPage::Totals: buildTotals(*page, data, inputs); break;
    }
    // Must follow the page builder, so every default-size element created by it shrinks to 8
    // points.
    useBodyFont(page->report);
    // Aliasing constructor: the pointer points at the report but owns the whole PageReport,
    // keeping its row sources alive while the report is in use.
    return std::shared_ptr<Report>(page, &page->report);
}

// Previews through the program's registry with an empty context, reporting any failure text
// through the message service, and returns the registry's result.
bool InternalQuotePages::preview(const QString& prefix, InternalPage page, const InternalQuotePrint& print,
                                 QWidget* parent)
{
    return kv::report::ReportRegistry::program().preview(key(prefix, page), print, {}, parent,
                                                         [](const QString& text) { kv::ui::messages().fail(text); });
}

// Shows the pages in order, ignoring each result, so a failing page does not stop the ones after
// it.
void InternalQuotePages::previewAll(const QString& prefix, const InternalQuotePrint& print, QWidget* parent)
{
    for (InternalPage page : {InternalPage::TechnicalSheet, InternalPage::CostLines, InternalPage::Totals})
        preview(prefix, page, print, parent);
}

} // namespace kv::quotes
