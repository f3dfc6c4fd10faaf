#include "platform/report/ListLook.h"

#include "platform/report/ImageElement.h"
#include "platform/report/ListFooter.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/Report.h"
#include "platform/report/ShapeElement.h"
#include "platform/report/SystemElement.h"

#include <QFileInfo>

#include <algorithm>

namespace kv::report {

namespace {

// Every list's page margins: narrow at the sides, so that the widest
// costing lists fit their columns on the A4 page.
constexpr double SideMargin = 7;
constexpr double EndMargin = 10;

constexpr double TitleHeight = 6;
constexpr double TitlePoints = 11;
// A narrowed title is still read at a glance.
constexpr double SmallestTitlePoints = 8;
constexpr double AsideLine = 4;
constexpr double AsidePoints = 8;
// Between the title and what stands at its right.
constexpr double Gap = 4;
constexpr double LogoWidth = 40;
constexpr double LogoHeight = 14;

constexpr double FooterLine = 4;
constexpr double FooterPoints = 7;
constexpr double PagePoints = 8;
constexpr double PageWidth = 30;

} // namespace

void ListLook::setPage(Report& list, QPageLayout::Orientation orientation)
{
    list.page()
        .setSize(QPageSize::A4)
        .setOrientation(orientation)
        .setMargins(SideMargin, EndMargin, SideMargin, EndMargin);
    list.setPageHeaderOnFirstPage(true);
    list.setPageFooterOnLastPage(true);
}

double ListLook::addTitle(Report& list, const QString& title, const std::vector<Aside>& aside, const QString& logo)
{
    const double width = list.page().contentWidth();
    Band& header = list.pageHeader();
    const bool withLogo = !logo.isEmpty() && QFileInfo::exists(logo);
    const double titleLeft = withLogo ? LogoWidth + Gap : 0;
    if (withLogo)
        header.addImage(logo, QRectF(0, 0.5, LogoWidth, LogoHeight), QStringLiteral("Logo")).setKeepAspect(true);
    const double titleWidth = (aside.empty() ? width : width - AsideWidth - Gap) - titleLeft;
    header.addText(title, QRectF(titleLeft, 1, titleWidth, TitleHeight), QStringLiteral("Titulo"))
        .setFontFamily(QStringLiteral("Arial Narrow"))
        .setPointSize(TitlePoints)
        .setBold(true)
        .setItalic(true)
        .setAlignment(Qt::AlignLeft | Qt::AlignTop)
        .shrinkToFit(SmallestTitlePoints);

    // The captions in one column, the values in the next, lined up.
    const double left = width - AsideWidth;
    double captionWidth = 0;
    for (const Aside& line : aside)
        if (!line.caption.isEmpty()) {
            TextElement probe(line.caption, QRectF());
            probe.setPointSize(AsidePoints);
            captionWidth = std::max(captionWidth, probe.widthOf(line.caption) + 1);
        }
    double y = 0.5;
    for (const Aside& line : aside) {
        if (!line.caption.isEmpty())
            header.addText(line.caption, QRectF(left, y, captionWidth, AsideLine)).setPointSize(AsidePoints);
        header.addText(line.value, QRectF(left + captionWidth, y, AsideWidth - captionWidth, AsideLine), line.name)
            .setPointSize(AsidePoints);
        y += AsideLine;
    }

    const double block = std::max(
        {1 + TitleHeight, 0.5 + AsideLine * static_cast<double>(aside.size()), withLogo ? 0.5 + LogoHeight : 0.0});
    header.addShape(ShapeElement::Shape::HorizontalLine, QRectF(0, block + 0.5, width, 0));
    const double height = block + 1.5;
    header.setHeight(height);
    return height;
}

void ListLook::addFooter(Report& list, const ReportContext& context) { addFooter(list, context.footer()); }

void ListLook::addFooter(Report& list, const ListFooter& texts)
{
    const double width = list.page().contentWidth();
    Band& band = list.pageFooter();
    band.addShape(ShapeElement::Shape::HorizontalLine, QRectF(0, 0.5, width, 0));
    double y = 1.5;
    const double textWidth = width - PageWidth - Gap;
    band.addText({}, QRectF(0, y, textWidth, FooterLine), QStringLiteral("Label_Empresa"))
        .setPointSize(FooterPoints)
        .setBold(true);
    band.addSystem(SystemElement::Field::PageNumber, QRectF(width - PageWidth, y, PageWidth, FooterLine),
                   QStringLiteral("Página : "))
        .setPointSize(PagePoints)
        .setAlignment(Qt::AlignRight | Qt::AlignTop);
    y += FooterLine;
    band.addSystem(SystemElement::Field::DateTime, QRectF(0, y, textWidth, FooterLine), QStringLiteral("Data : "))
        .setPointSize(FooterPoints);
    y += FooterLine;
    // A login without a footer text leaves its line empty, so that every
    // list's page ends at the same place.
    band.addText({}, QRectF(0, y, textWidth, FooterLine), QStringLiteral("Label_Rodape")).setPointSize(FooterPoints);
    y += FooterLine;
    band.setHeight(y + 0.5);
    list.setBeforePrint([texts](Report& printed) { texts.fill(printed); });
}

} // namespace kv::report
