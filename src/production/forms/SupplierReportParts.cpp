/*
 * Layout helpers shared by the supplier document prints. They provide a rectangle with its text
 * centred inside, empty text items named for each letterhead line, and a preview that reports
 * failures through the message service.
 */
#include "production/forms/SupplierReportParts.h"

#include "shell/Letterhead.h"

#include "platform/report/Band.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageService.h"

namespace kv::production {

void boxedText(kv::report::Band& band, const QString& text, const QRectF& rectMm, const QString& name, bool bold)
{
    band.addShape(kv::report::ShapeElement::Shape::Rectangle, rectMm);
    // The text is inset 0.8 mm from the sides and 0.3 mm from the top and bottom of the frame. It
    // keeps the given name so it can be told apart from other items.
    kv::report::TextElement& item = band.addText(text, rectMm.adjusted(0.8, 0.3, -0.8, -0.3), name);
    item.setAlignment(Qt::AlignCenter);
    item.setBold(bold);
}

void addLetterheadLines(kv::report::Band& band)
{
    for (int i = 1; i <= kv::shell::Letterhead::Lines; ++i)
        band.addText({}, QRectF(0, (i - 1) * 5.0, 110, 5), QStringLiteral("QRLogoDes%1").arg(i));
}

void previewPrint(kv::report::Document document, const QString& caption, QWidget* parent)
{
    kv::report::ReportRegistry::preview(std::move(document), caption, parent,
                                        [](const QString& text) { kv::ui::messages().fail(text); });
}

} // namespace kv::production
