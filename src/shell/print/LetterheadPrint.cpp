#include "shell/print/LetterheadPrint.h"

#include "platform/report/Report.h"
#include "platform/report/TextElement.h"

#include <QColor>
#include <QFont>

namespace kv::shell {

namespace {

using kv::report::TextElement;

// The height a line of text in `font` takes, in millimetres: Arial's
// ascent and descent are 1.15 times its size.
double lineHeightMm(const QFont& font) { return font.pointSizeF() * 25.4 / 72.0 * 1.15; }

} // namespace

void dressLetterhead(kv::report::Report& report, const Letterhead& letterhead)
{
    // A line set larger than its place in the design (the company's name at
    // 14 pt on a 4.5 mm line) pushes the lines under it down, so that no
    // two lines touch.
    double pushed = 0;
    for (int i = 0; i < Letterhead::Lines; ++i) {
        auto* item = report.find<TextElement>(QStringLiteral("QRLogoDes%1").arg(i + 1));
        if (!item)
            continue;
        item->setRect(item->rect().translated(0, pushed));
        const LetterheadLine& line = letterhead.lines[i];
        item->setText(line.text);
        item->setFontFamily(line.font);
        if (const auto rgb = Letterhead::colour(line.colour))
            item->setColor(QColor(rgb->red, rgb->green, rgb->blue));
        item->setPointSize(line.size > 0 ? line.size : TextElement::defaultFont().pointSizeF());
        if (const auto style = Letterhead::style(line.boldFlag, line.italicFlag))
            item->setBold(style->bold).setItalic(style->italic);
        const double needed = lineHeightMm(item->font());
        if (!line.text.isEmpty() && needed > item->rect().height()) {
            pushed += needed - item->rect().height();
            item->setRect(QRectF(item->rect().topLeft(), QSizeF(item->rect().width(), needed)));
        }
    }
}

} // namespace kv::shell
