/*
 * Millimetre layout helpers for the production-order documents. They cover text and field items at
 * 8 point, caption-and-field pairs, boxes and rules, the A4 portrait page setup, the common page
 * footer and the preview. The model T document calls setUpDocument first and addFooter after its
 * pages are laid out.
 */
#include "production/print/DocumentParts.h"

#include "production/print/OrderDocumentReports.h"

#include "platform/report/ReportRegistry.h"
#include "platform/report/RowSource.h"
#include "platform/text/SizesText.h"
#include "platform/ui/MessageService.h"

#include <vector>

namespace kv::production {

namespace documents {

using kv::report::Band;

kv::report::TextElement& text(Band& band, const QString& caption, double x, double y, double w, double h)
{
    return band.addText(caption, QRectF(x, y, w, h)).setPointSize(8);
}

kv::report::FieldElement& field(Band& band, const QString& name, double x, double y, double w, double h,
                                const kv::report::FieldFormat& format)
{
    // The column name is also given as the item's name.
    auto& element = band.addField(name, QRectF(x, y, w, h), format, name);
    element.setPointSize(8);
    return element;
}

kv::report::FieldElement& pair(Band& band, const QString& caption, const QString& name, double x, double y,
                               double captionWidth, double fieldWidth)
{
    text(band, caption, x, y, captionWidth);
    // The field starts where the caption ends. For example, pair(band, "Código : ", "ARTIGO", 1,
    // 35, 30, 60) puts the caption at 1 mm and a 60 mm field at 31 mm.
    return field(band, name, x + captionWidth, y, fieldWidth);
}

QString sizesOf(const kv::report::RowView& row, std::initializer_list<const char*> columns, const QString& separator)
{
    std::vector<double> values;
    // Each listed column is read as a number, in the order given, and the list is handed to
    // kv::text::sizes with the separator.
    for (const char* column : columns)
        values.push_back(row.value(QLatin1String(column)).toDouble());
    return kv::text::sizes(values, separator);
}

void box(Band& band, double x, double y, double w, double h)
{
    band.addShape(kv::report::ShapeElement::Shape::Rectangle, QRectF(x, y, w, h));
}

void rule(Band& band, double x, double y, double w)
{
    // A horizontal line is drawn in a 0.2 mm high area at y.
    band.addShape(kv::report::ShapeElement::Shape::HorizontalLine, QRectF(x, y, w, 0.2));
}

void setUpDocument(kv::report::Report& report)
{
    report.page().setSize(QPageSize::A4).setOrientation(QPageLayout::Portrait).setMargins(10, 8, 10, 8);
}

void addFooter(kv::report::Report& report, const QString& company, const QString& makerLine, const QString& formCode,
               bool pageNumber)
{
    // The footer is 10 mm high. It has a 190 mm rule at 0.5 mm, then a 7 point line at 1.5 mm with
    // the page number, company, print date and right-aligned form code, then the 6 point maker
    // line at 5.5 mm.
    Band& footer = report.pageFooter();
    footer.setHeight(10);
    rule(footer, 0, 0.5, 190);
    // Without the page number the first 25 mm stay empty, because the company text always starts
    // at 27 mm.
    if (pageNumber)
        footer
            .addSystem(kv::report::SystemElement::Field::PageNumber, QRectF(0, 1.5, 25, Line),
                       QStringLiteral("Página :"), QStringLiteral("Label_Pagina"))
            .setPointSize(7);
    text(footer, QStringLiteral("Empresa : ") + company, 27, 1.5, 80).setPointSize(7);
    footer.addSystem(kv::report::SystemElement::Field::DateTime, QRectF(110, 1.5, 50, Line), QStringLiteral("Data :"))
        .setPointSize(7);
    text(footer, formCode, 165, 1.5, 25).setPointSize(7).setAlignment(Qt::AlignRight | Qt::AlignTop);
    text(footer, makerLine, 0, 5.5, 190).setPointSize(6);
}

void showDocuments(kv::report::Document document, const QString& title, QWidget* parent)
{
    // Any failure message from the preview is shown through the message service's fail.
    kv::report::ReportRegistry::preview(std::move(document), title, parent,
                                        [](const QString& message) { kv::ui::messages().fail(message); });
}

} // namespace documents

} // namespace kv::production
