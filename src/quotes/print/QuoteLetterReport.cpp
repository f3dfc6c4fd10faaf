/*
 * Builds the customer quote letter as an A4 portrait report whose detail band is one 275 mm band
 * per row of the queued pages, fed from an in-memory row source. `lookOf` picks the layout's font,
 * price heading and opening and closing paragraphs, and `addLetterhead` stacks the named
 * letterhead lines. `build` then lays out the boxes, captions and fields from top to bottom with a
 * running y offset, and passes the report to `dressLetterhead` only once the `QRLogoDes` items
 * exist. `reportClass` and `key` map each layout to its registry class.
 */
#include "quotes/print/QuoteLetterReport.h"

#include "shell/print/LetterheadPrint.h"

#include "platform/report/MemoryRowSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ShapeElement.h"
#include "platform/report/TextElement.h"

#include <QFileInfo>

namespace kv::quotes {

namespace {

using kv::report::Band;
using kv::report::TextElement;

constexpr double LetterLine = 4.5; // mm between letterhead lines and text lines
// Items on the right are placed from this width: the copy name runs from 146 to 196 mm, and the
// address box from 104 to 196 mm.
constexpr double LetterWidth = 196; // A4 less 6 mm left and 8 mm right

// The texts that differ between layouts. The rest of the page grid is the same for all three.
struct LayoutLook {
    QString face; // the letter's texts and labels
    QString priceHeading;
    QStringList opening;
    QStringList closing;
};

// Quality and Micro share the opening and closing paragraphs and differ only in face and price
// heading. Carton, and any value the switch does not name, falls through to Arial with paragraphs
// of its own.
LayoutLook lookOf(LetterLayout layout)
{
    const QStringList opening{
        QStringLiteral(
            "Com os n/ melhores cumprimentos temos o prazer de submeter à apreciação de V.Ex(as), a proposta "),
        QStringLiteral("abaixo discriminada, a qual será executada conforme as V/ ordens : ")};
    const QStringList closing{
        QStringLiteral(
            "Gratos pela atenção dispensada e esperando merecer a honra da V/ aprovação, o que antecipadamente"),
        QStringLiteral("agradecemos, subscrevemo-nos com elevada estima e consideração, ")};
    switch (layout) {
    case LetterLayout::Quality:
        return {QStringLiteral("Comic Sans MS"), QStringLiteral("Preço ( € ) "), opening, closing};
    case LetterLayout::Micro:
        return {QStringLiteral("Arial"), QStringLiteral("Preço Unitário( € ) "), opening, closing};
    case LetterLayout::Carton: break;
    }
    return {QStringLiteral("Arial"),
            QStringLiteral("Preço Unitário( € ) "),
            {QStringLiteral("Vimos por este meio submeter à apreciação de V.Ex(as), a proposta abaixo descriminada, "),
             QStringLiteral("a qual será executada conforme as V/ ordens : ")},
            {QStringLiteral("Gratos pela atenção dispensada e aguardando as vossas prezadas notícias, subscrevemo-nos"),
             QStringLiteral("com elevada estima e consideração,  apresentando os nossos melhores cumprimentos")}};
}

// The letterhead items as the page design draws them before any row dresses them.
void addLetterhead(Band& band, LetterLayout layout, double top)
{
    for (int i = 1; i <= kv::shell::Letterhead::Lines; ++i) {
        // The caption stays empty, and the item is identified only by its name QRLogoDes1,
        // QRLogoDes2 and so on.
        TextElement& line = band.addText({}, QRectF(0, top + (i - 1) * LetterLine, 110, LetterLine),
                                         QStringLiteral("QRLogoDes%1").arg(i));
        const bool carton = layout == LetterLayout::Carton;
        line.setFontFamily(carton && i <= 2 ? QStringLiteral("Arial Narrow") : QStringLiteral("Arial"));
        line.setPointSize(carton && i > 2 ? 8 : 10);
        if (i == 1)
            line.setBold(true).setItalic(true).setColor(QColor(255, 0, 0));
    }
}

} // namespace

const QString QuoteLetterReport::kTitle = QStringLiteral("Emissão de Orçamentos");

// Carton, and any value the switch does not name, gives TORCFPR022CONT.
QString QuoteLetterReport::reportClass(LetterLayout layout)
{
    switch (layout) {
    case LetterLayout::Quality: return QStringLiteral("TORCFPR022QUAL");
    case LetterLayout::Micro: return QStringLiteral("TORCFPR022MICRO");
    case LetterLayout::Carton: break;
    }
    return QStringLiteral("TORCFPR022CONT");
}

kv::report::ReportKey<LetterPrint> QuoteLetterReport::key(LetterLayout layout)
{
    return kv::report::ReportKey<LetterPrint>(reportClass(layout));
}

std::shared_ptr<kv::report::Report> QuoteLetterReport::build(LetterLayout layout, const LetterPrint& print)
{
    const LetterPages& pages = print.pages;
    const LetterLogo* logo = print.logo;
    const QString logoFile = logo ? logo->file : QString();
    // The row source lives in `held` beside the report, and the detail band points at it by
    // address.
    auto held = std::make_shared<kv::report::ReportWithRows>(kTitle);
    kv::report::Report& report = held->report();
    report.page().setSize(QPageSize::A4).setOrientation(QPageLayout::Portrait).setMargins(6, 8, 8, 6);
    kv::report::MemoryRowSource& rows = held->addRows(pages.fields);
    // Each queued row is copied into a vector for the memory source. Because the detail band is
    // page-high, each row prints as its own page.
    for (const QVariantList& row : pages.rows)
        rows.append(std::vector<QVariant>(row.begin(), row.end()));
    Band& page = report.detail().setSource(&rows);
    page.setHeight(275);
    const LayoutLook look = lookOf(layout);

    // Where the letterhead starts: 0 mm, or 22 mm for Carton, which leaves the 20 mm logo area
    // plus a 2 mm gap.
    double top = 0;
    if (layout == LetterLayout::Carton) {
        // The logo when its file exists; otherwise its area stays empty.
        if (!logoFile.isEmpty() && QFileInfo(logoFile).isFile())
            page.addImage(logoFile, QRectF(0, 0, 60, 20), QStringLiteral("Logotipo"));
        top = 22;
    }
    addLetterhead(page, layout, top);
    // The copy name is right-aligned in a 50 mm cell at x = 146, so it ends at the right edge of
    // the text width.
    page.addField(QStringLiteral("VIA"), QRectF(LetterWidth - 50, 0, 50, 4))
        .setAlignment(Qt::AlignRight)
        .setPointSize(7);

    // Both helpers make one-LetterLine-high items in the layout's face and return them, so callers
    // can chain bold or alignment.
    auto text = [&](const QString& caption, double x, double y, double w) -> TextElement& {
        return page.addText(caption, QRectF(x, y, w, LetterLine)).setFontFamily(look.face);
    };
    auto field = [&](const QString& name, double x, double y, double w) -> TextElement& {
        return page.addField(name, QRectF(x, y, w, LetterLine)).setFontFamily(look.face);
    };

    // The heading boxes start 8 lines plus 6 mm below `top`. For example, 0 + 8 × 4.5 + 6 = 42 mm,
    // or 64 mm for Carton.
    const double heads = top + 8 * LetterLine + 6;
    const char* headings[] = {"Orçamento nº ", "Data Emissão", "Vendedor"};
    const char* values[] = {"CODIGO", "DATEMI", "VNDNRO"};
    // Three 32 mm boxes sit side by side at x = 0, 32 and 64. Each is 2 × 4.5 + 2 = 11 mm high,
    // with the bold heading at the top and the value one line lower.
    for (int i = 0; i < 3; ++i) {
        page.addShape(kv::report::ShapeElement::Shape::Rectangle, QRectF(i * 32, heads, 32, 2 * LetterLine + 2));
        text(QString::fromUtf8(headings[i]), i * 32 + 1, heads + 0.5, 30).setBold(true);
        field(QString::fromLatin1(values[i]), i * 32 + 1, heads + LetterLine + 1, 30);
    }
    // The address box runs to the page's right margin.
    const double addressLeft = LetterWidth - 92;
    // 92 mm wide and 5 × 4.5 + 3 = 25.5 mm high: the salutation plus four address lines.
    page.addShape(kv::report::ShapeElement::Shape::Rectangle, QRectF(addressLeft, heads, 92, 5 * LetterLine + 3));
    // The salutation is Comic Sans MS in every layout, unlike the other texts, which follow
    // look.face.
    page.addText(QStringLiteral("Exmo(s) Sr(s)."), QRectF(addressLeft + 2, heads + 0.5, 80, LetterLine))
        .setFontFamily(QStringLiteral("Comic Sans MS"));
    const char* address[] = {"NOME", "MORADA1", "MORADA2", "LOCALIDADE"};
    for (int i = 0; i < 4; ++i)
        field(QString::fromLatin1(address[i]), addressLeft + 2, heads + (i + 1) * LetterLine + 1, 88);

    // The opening starts 6 lines plus 6 mm below the boxes, which is 33 mm and clears the 25.5 mm
    // address box.
    double y = heads + 6 * LetterLine + 6;
    for (const QString& lineText : look.opening) {
        text(lineText, 0, y, LetterWidth);
        y += LetterLine;
    }
    // A blank line separates the opening from the caption/field pairs.
    y += LetterLine;
    // Each pair puts a 42 mm bold caption at x = 0 and a field at x = 42, 150 mm wide by default
    // (reaching 192 mm), then moves y down one line. Continuation lines pass an empty caption.
    auto pair = [&](const QString& caption, const QString& name, double w = 150) {
        text(caption, 0, y, 42).setBold(true);
        field(name, 42, y, w);
        y += LetterLine;
    };
    pair(QStringLiteral("N/Referência : "), QStringLiteral("NOSREF"));
    pair(QStringLiteral("Medidas em (mm) : "), QStringLiteral("MEDIDAS"));
    pair(QStringLiteral("V/Referência : "), QStringLiteral("VOSREF"));
    for (int i = 1; i <= 6; ++i)
        pair(i == 1 ? QStringLiteral("Designação : ") : QString(), QStringLiteral("DESIGN%1").arg(i));
    for (int i = 1; i <= 3; ++i)
        pair(i == 1 ? QStringLiteral("Observações : ") : QString(), QStringLiteral("OBSERV%1").arg(i));

    y += LetterLine;
    // A 120 mm box at x = 20, 4 lines plus 2 mm high, holds the heading row and three
    // quantity/price rows. The quantity heading comes from the row's QTDHEAD field, while the
    // price heading is fixed text.
    page.addShape(kv::report::ShapeElement::Shape::Rectangle, QRectF(20, y, 120, 4 * LetterLine + 2));
    field(QStringLiteral("QTDHEAD"), 22, y + 0.5, 55).setBold(true);
    text(look.priceHeading, 80, y + 0.5, 58).setBold(true);
    for (int i = 1; i <= 3; ++i) {
        field(QStringLiteral("QTD%1").arg(i), 22, y + i * LetterLine + 1, 50).setAlignment(Qt::AlignRight);
        field(QStringLiteral("PRECO%1").arg(i), 80, y + i * LetterLine + 1, 50).setAlignment(Qt::AlignRight);
    }
    // This moves y past the 20 mm box plus one more line, so a blank line follows it.
    y += 5 * LetterLine + 2;
    for (int i = 1; i <= 5; ++i)
        pair(i == 1 ? QStringLiteral("Cond. de Pagamento : ") : QString(), QStringLiteral("CNDPGT%1").arg(i));
    pair(QStringLiteral("Transporte : "), QStringLiteral("TRANSPORTE"));
    pair(QStringLiteral("Prazo de Entrega : "), QStringLiteral("PRZENT"));
    for (int i = 1; i <= 4; ++i)
        pair(i == 1 ? QStringLiteral("Condições de Venda : ") : QString(), QStringLiteral("CONDVENDA%1").arg(i));
    y += LetterLine;
    for (const QString& lineText : look.closing) {
        text(lineText, 0, y, LetterWidth);
        y += LetterLine;
    }
    y += LetterLine;
    // The signature block sits at x = 110. "Atentamente" is two lines below, leaving a blank line
    // between.
    text(QStringLiteral("De V.Ex(as), "), 110, y, 60);
    text(QStringLiteral("Atentamente"), 110, y + 2 * LetterLine, 60);

    // Called last, after every letterhead item has been placed.
    kv::shell::dressLetterhead(report, print.letterhead);
    return kv::report::ReportWithRows::share(held);
}

} // namespace kv::quotes
