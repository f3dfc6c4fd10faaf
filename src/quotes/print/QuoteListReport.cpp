/*
 * Lays out the quote list as an A4 landscape list report: a page header with the selection limits
 * and approval wording, a grey column-header band, and a 4 mm detail line per row of the context.
 * `columns` fixes the sixteen columns, their widths (276 mm together) and formats. `build` walks
 * the columns left to right, placing each title and cell at a running x. Quantity and price cells
 * are expressions that print nothing when their quantity is zero. The context's rows are attached
 * as the detail source last, and the report is set not to print when empty.
 */
#include "quotes/print/QuoteListReport.h"

#include "platform/report/ListLook.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRegistry.h"
#include "platform/text/DateText.h"
#include "platform/text/NumberText.h"

namespace kv::quotes {

const kv::report::ReportKey<QuoteListInputs> QuoteListReport::kKey(QStringLiteral("TORCFPR031A"));
const QString QuoteListReport::kTitle = QStringLiteral("Listagem de Orçamentos");

using kv::report::FieldFormat;

namespace {

struct ListColumn {
    const char* title;
    const char* field;
    double width; // mm
    FieldFormat format;
    // The quantity whose column this is: a quantity not quoted (0) leaves
    // its quantity and its price empty, as on the quote itself.
    const char* quantity = nullptr;
};

// Money columns use the caller's decimals, quantities use 0 decimals, and the margin uses
// PercentDecimals. Each quantity column names itself as its quantity, so a zero quantity blanks
// both itself and its price.
std::vector<ListColumn> columns(int priceDecimals)
{
    const FieldFormat money = FieldFormat::money(priceDecimals);
    const FieldFormat quantity = FieldFormat::number(0);
    return {{"Orc.Nº", "CODIGO", 14, {}},
            {"Data", "DATEMI", 15, FieldFormat::date()},
            {"Cliente Nº", "CLINRO", 14, {}},
            {"Nome do Cliente", "NOME", 44, {}},
            {"Artigo Nº", "NOSREF", 22, {}},
            {"Designação do Artigo", "DESIGN1", 42, {}},
            {"Vend.Nº", "VNDNRO", 10, {}},
            {"Und", "UNDVND", 7, {}},
            {"Qtd - 1", "QTDORC1", 13, quantity, "QTDORC1"},
            {"Preço - 1", "PRECOCLI1", 17, money, "QTDORC1"},
            {"Qtd - 2", "QTDORC2", 13, quantity, "QTDORC2"},
            {"Preço - 2", "PRECOCLI2", 17, money, "QTDORC2"},
            {"Qtd - 3", "QTDORC3", 13, quantity, "QTDORC3"},
            {"Preço - 3", "PRECOCLI3", 17, money, "QTDORC3"},
            {"%Marg.", "PRCCOM3", 11, FieldFormat::number(kv::text::PercentDecimals)},
            {"Apr?", "APROVADO", 7, {}}};
}

// The header's limit pairs, each caption followed by its value.
void addLimit(kv::report::Band& header, double x, double y, const QString& caption, const QString& value)
{
    // The caption and value form one 8 pt text, 68 mm wide. Pairs placed at x = 0, 70, 140 and 210
    // leave 2 mm between them.
    header.addText(caption + value, QRectF(x, y, 68, 4)).setPointSize(8);
}

} // namespace

std::shared_ptr<kv::report::Report> QuoteListReport::build(const QuoteListInputs& inputs,
                                                           const kv::report::ReportContext& context)
{
    const ConsultationSelection& s = inputs.selection;
    auto held = std::make_shared<kv::report::Report>(QuoteListReport::kTitle);
    kv::report::Report& report = *held;
    kv::report::ListLook::setPage(report, QPageLayout::Landscape);
    report.setPrintIfEmpty(false);
    const double width = report.page().contentWidth();

    // addTitle returns the title's bottom. The header is 15 mm taller than that: two 4 mm limit
    // lines, then the 5 mm approval line at top + 9, plus 1 mm.
    const double top = kv::report::ListLook::addTitle(report, QuoteListReport::kTitle) + 1;
    kv::report::Band& header = report.pageHeader();
    header.setHeight(top + 15);
    // Customer and salesman limits print as plain numbers, articles as given, and dates through
    // kv::text::date.
    addLimit(header, 0, top, QStringLiteral("Do Cliente : "), QString::number(s.customerFrom));
    addLimit(header, 0, top + 4, QStringLiteral("Ao Cliente : "), QString::number(s.customerTo));
    addLimit(header, 70, top, QStringLiteral("Do Vendedor : "), QString::number(s.salesmanFrom));
    addLimit(header, 70, top + 4, QStringLiteral("Ao Vendedor : "), QString::number(s.salesmanTo));
    addLimit(header, 140, top, QStringLiteral("Do Artigo : "), s.articleFrom);
    addLimit(header, 140, top + 4, QStringLiteral("Ao Artigo : "), s.articleTo);
    addLimit(header, 210, top, QStringLiteral("Da Data : "), kv::text::date(s.dateFrom));
    addLimit(header, 210, top + 4, QStringLiteral("à Data : "), kv::text::date(s.dateTo));
    header.addText(s.approvalWording(), QRectF(0, top + 9, width, 5), QStringLiteral("Label_Aprovados"))
        .setPointSize(9)
        .setBold(true);

    kv::report::Band& titles = report.columnHeader();
    titles.setHeight(5).setColor(QColor(0xEF, 0xEF, 0xEF));
    kv::report::DataBand& detail = report.detail();
    detail.setHeight(4);
    double x = 0;
    bool afterNumber = false;
    for (const ListColumn& c : columns(inputs.priceDecimals)) {
        // A column is treated as numeric and right-aligned if it has an explicit format, or if it
        // is one of the three code columns, even though those use the automatic format.
        const bool number = c.format.kind() != FieldFormat::Kind::Auto || QLatin1String(c.field) == "CODIGO"
                            || QLatin1String(c.field) == "CLINRO" || QLatin1String(c.field) == "VNDNRO";
        const Qt::Alignment align = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        // A text column after a column of numbers starts a little in, so
        // that the two headings do not read as one.
        const double indent = afterNumber && !number ? 2 : 0;
        afterNumber = number;
        // Titles and cells are 1 mm narrower than the column, which leaves a gap. For example,
        // NOME follows CLINRO, so it starts at 43 mm and is 44 − 1 − 2 = 41 mm wide.
        titles.addText(QString::fromUtf8(c.title), QRectF(x + indent, 0.5, c.width - 1 - indent, 4))
            .setPointSize(7)
            .setBold(true)
            .setAlignment(align);
        const QRectF cell(x + indent, 0.2, c.width - 1 - indent, 3.6);
        // The expression reads the quantity per row. A null, empty or non-numeric quantity
        // converts to 0 and also blanks the cell. For example, QTDORC2 = 0 prints neither "Qtd -
        // 2" nor "Preço - 2".
        if (c.quantity) {
            const QString field = QString::fromLatin1(c.field);
            const QString quantityField = QString::fromLatin1(c.quantity);
            detail
                .addExpression(
                    [field, quantityField](const kv::report::RowView& row) {
                        return row.value(quantityField).toDouble() == 0 ? QVariant() : row.value(field);
                    },
                    cell, c.format, field)
                .setPointSize(7)
                .setAlignment(align);
        } else {
            detail.addField(QString::fromLatin1(c.field), cell, c.format).setPointSize(7).setAlignment(align);
        }
        x += c.width;
    }

    kv::report::ListLook::addFooter(report, context);

    // The detail band reads the context's rows by address.
    detail.setSource(&context.rows());
    return held;
}

} // namespace kv::quotes
