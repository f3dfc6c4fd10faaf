// The letterhead of the customer letters: the year's lines dressed by their
// font, exact colour name, size and flag pair; anything unknown keeps the
// page design's look; the logo of layout "T" only when its file exists.
#include "quotes/print/QuoteLetterReport.h"
#include "quotes/print/QuoteReports.h"

#include "platform/report/ReportRegistry.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv::quotes;

namespace {

// The letter of a layout, asked of the registry by its class.
kv::report::Document letterDocument(const LetterPages& pages, const kv::shell::Letterhead& letterhead,
                                    LetterLayout layout, const QString& logo)
{
    // A fresh local registry filled by registerQuoteReports, so each call renders with no report
    // state left from another call.
    kv::report::ReportRegistry reports;
    registerQuoteReports(reports);
    // The logo is passed by address; this local lives until the function returns, which covers the
    // render.
    const LetterLogo logoFile{logo};
    // QuoteLetterReport::key turns the layout into its registry key, so each layout renders its
    // own letter from the pages, the letterhead and the logo.
    return reports.render(QuoteLetterReport::key(layout), {pages, letterhead, &logoFile});
}

// One field pair and one row give the smallest body a letter renders with, so the tests look only
// at the letterhead.
LetterPages onePage()
{
    LetterPages pages;
    pages.fields = {"VIA", "CODIGO"};
    pages.rows.push_back({QStringLiteral("Original"), 7});
    return pages;
}

// Searches only the first page, band by band, and returns the first item whose text matches
// exactly, or nullptr when none does.
const kv::report::RenderedItem* findText(const kv::report::Document& document, const QString& text)
{
    for (const auto& band : document.pages.at(0).bands)
        for (const auto& item : band.items)
            if (item.text == text)
                return &item;
    return nullptr;
}

// One letterhead line, put in slot lineNumber (counting from 1), with the colour, point size and
// flags its rendered item must show.
struct LineCase {
    const char* label;
    kv::shell::LetterheadLine line; // text "L"
    int lineNumber;
    QColor colour;
    double points;
    bool bold;
    bool italic;
};

// Lets gtest print a failing case by its label.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.label; }

// The colour expected when a colour name is not matched exactly, as with "azul" in lower case or
// "Verde Limao" without its accent.
const QColor designRed(255, 0, 0);
// Expected for the colour name "Preto".
const QColor textBlack(0, 0, 0);

// The "L" line moves between slots 1 to 4; a size of 0 expects 10 points, and an empty italic flag
// still expects italic.
const LineCase lineCases[] = {
    {"exactColourAndBothFlags", {"L", "Arial", 12, "Azul", "S", "S"}, 2, QColor(0, 0, 255), 12, true, true},
    {"colourInOtherCaseKeepsTheDesign", {"L", "Arial", 12, "azul", "N", "N"}, 1, designRed, 12, false, false},
    {"colourWithoutAccentKeepsTheDesign", {"L", "Arial", 12, "Verde Limao", "S", "N"}, 1, designRed, 12, true, false},
    {"accentedColour", {"L", "Arial", 9, "Verde Limão", "N", "S"}, 3, QColor(0, 255, 0), 9, false, true},
    {"emptyItalicFlagKeepsTheStyle", {"L", "Arial", 10, "Preto", "S", ""}, 1, textBlack, 10, true, true},
    {"sizeZeroIsTheDefault", {"L", "Arial", 0, "Castanho", "N", "N"}, 4, QColor(128, 64, 0), 10, false, false},
};

class LetterheadLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LetterheadLineTest, dressesItsItem)
{
    const LineCase& c = GetParam();
    kv::shell::Letterhead letterhead;
    // Each line gets its own "linha N" text, so "L" is found only in the line under test.
    for (int i = 0; i < kv::shell::Letterhead::Lines; ++i)
        letterhead.lines[i].text = QStringLiteral("linha %1").arg(i + 1);
    letterhead.lines[c.lineNumber - 1] = c.line;
    const LetterPages pages = onePage();
    // Layout Quality with an empty logo path, so no logo takes part.
    const auto document = letterDocument(pages, letterhead, LetterLayout::Quality, {});
    const kv::report::RenderedItem* item = findText(document, "L");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->color, c.colour);
    EXPECT_DOUBLE_EQ(item->font.pointSizeF(), c.points);
    EXPECT_EQ(item->font.bold(), c.bold);
    EXPECT_EQ(item->font.italic(), c.italic);
}

// Test names come from the labels, so these must stay unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, LetterheadLineTest, ::testing::ValuesIn(lineCases),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

TEST(Letterhead, emptyLineKeepsItsPlaceAndTheLogoNeedsItsFile)
{
    kv::shell::Letterhead letterhead;
    for (int i = 0; i < kv::shell::Letterhead::Lines; ++i)
        letterhead.lines[i].text = i == 1 ? QString() : QStringLiteral("linha %1").arg(i + 1);
    const LetterPages pages = onePage();
    QTemporaryDir dir;
    // No file is at this path yet, so the first render finds no logo.
    const QString logo = dir.filePath("logo.Bmp");

    const auto withoutFile = letterDocument(pages, letterhead, LetterLayout::Carton, logo);
    const auto* first = findText(withoutFile, "linha 1");
    const auto* third = findText(withoutFile, "linha 3");
    ASSERT_TRUE(first && third);
    EXPECT_NEAR(third->rect.top() - first->rect.top(), 9.0, 0.01); // line 2 empty, still in its place
    auto images = [](const kv::report::Document& document) {
        int count = 0;
        for (const auto& band : document.pages.at(0).bands)
            for (const auto& item : band.items)
                count += item.kind == kv::report::RenderedItem::Kind::Image;
        return count;
    };
    EXPECT_EQ(images(withoutFile), 0);

    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The format is named here rather than taken from the mixed-case suffix; once saved, the file
    // exists for the next renders.
    ASSERT_TRUE(picture.save(logo, "BMP"));
    EXPECT_EQ(images(letterDocument(pages, letterhead, LetterLayout::Carton, logo)), 1);
    // Layout Micro draws no logo even when the file is present.
    EXPECT_EQ(images(letterDocument(pages, letterhead, LetterLayout::Micro, logo)), 0);
}

} // namespace
