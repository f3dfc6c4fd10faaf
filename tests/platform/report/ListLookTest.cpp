// The title block and the page footer every table list draws through one
// place, whichever family the list belongs to.
#include "platform/report/ListFooter.h"
#include "platform/report/ListLook.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportTestSupport.h"
#include "support/PaintedText.h"

#include <QRegularExpression>

using namespace kv::report;
using namespace kv::report::test;

namespace {

const QString Company = QStringLiteral("Cartonagem do Vale, Lda");
const QString FooterText = QStringLiteral("Processado por computador");

// Where a text's words are painted, in millimetres on the page.
QRectF painted(const RenderedItem& item) { return kv::test::paintedText(item).box; }

const RenderedBand& band(const Document& document, BandKind kind)
{
    for (const RenderedBand& found : document.pages.at(0).bands)
        if (found.kind == kind)
            return found;
    throw std::runtime_error("no such band");
}

std::vector<RenderedItem> textsOf(const RenderedBand& found)
{
    std::vector<RenderedItem> texts;
    for (const RenderedItem& item : found.items)
        if (item.kind == RenderedItem::Kind::Text && !item.text.trimmed().isEmpty())
            texts.push_back(item);
    return texts;
}

const RenderedItem* line(const RenderedBand& found)
{
    for (const RenderedItem& item : found.items)
        if (item.kind == RenderedItem::Kind::Line)
            return &item;
    return nullptr;
}

// A list of three rows under the title and the footer, on an A4 page with
// the margins `left` and right; the login's footer text `footerText`.
Document render(const QString& title, const std::vector<ListLook::Aside>& aside, const QString& footerText,
                double left = 10)
{
    static auto rows = [] {
        auto made = std::make_unique<MemoryRowSource>(QStringList{QStringLiteral("CODIGO")});
        for (int i = 1; i <= 3; ++i)
            made->append({i});
        return made;
    }();
    Report list(title);
    list.page().setSize(QPageSize::A4).setMargins(left, 10, left, 10);
    list.setPageHeaderOnFirstPage(true);
    list.setPageFooterOnLastPage(true);
    ListLook::addTitle(list, title, aside);
    list.detail().setSource(rows.get());
    list.detail().addField(QStringLiteral("CODIGO"), QRectF(0, 0, 20, 4));
    ListLook::addFooter(list, ReportContext().withFooter({Company, footerText}));
    return ReportEngine::render(list);
}

struct TitleCase {
    const char* name;
    QString title;
    std::vector<ListLook::Aside> aside;
    double left; // the page's left and right margins
};

class ListLookTitle : public ReportTest, public ::testing::WithParamInterface<TitleCase> {};

// The title at the page's left, whole and clear of what stands beside it;
// the range and order at the right, each value after its caption; a rule
// under the whole block that runs through none of its texts.
TEST_P(ListLookTitle, StandsAtTheLeftClearOfTheRangeWithARuleUnderThem)
{
    application();
    const TitleCase& c = GetParam();
    const Document document = render(c.title, c.aside, FooterText, c.left);
    const RenderedBand& header = band(document, BandKind::PageHeader);
    const std::vector<RenderedItem> texts = textsOf(header);
    ASSERT_FALSE(texts.empty());
    const RenderedItem& title = texts.front();
    EXPECT_EQ(title.text, c.title);
    EXPECT_NEAR(title.rect.left(), c.left, 0.01);
    const QRectF titleWords = painted(title);
    EXPECT_LE(titleWords.right(), title.rect.right() + 0.3) << "the title runs past its room";

    QStringList shown;
    for (std::size_t i = 1; i < texts.size(); ++i) {
        shown << texts[i].text;
        EXPECT_GT(painted(texts[i]).left(), titleWords.right() + 2) << texts[i].text.toStdString();
        EXPECT_LE(painted(texts[i]).right(), c.left + document.pages[0].setup.contentWidth() + 0.3)
            << texts[i].text.toStdString();
    }
    QStringList expected;
    for (const ListLook::Aside& a : c.aside) {
        if (!a.caption.isEmpty())
            expected << a.caption;
        if (!a.value.isEmpty())
            expected << a.value;
    }
    EXPECT_EQ(shown, expected);
    // Each value on its caption's line.
    for (std::size_t i = 1; i + 1 < texts.size(); ++i) {
        const auto caption = [&](std::size_t at) { return texts[at].text.endsWith(QLatin1String(": ")); };
        if (caption(i) && !caption(i + 1)) {
            EXPECT_NEAR(texts[i + 1].rect.top(), texts[i].rect.top(), 0.01) << texts[i].text.toStdString();
        }
    }

    const RenderedItem* rule = line(header);
    ASSERT_NE(rule, nullptr);
    for (const RenderedItem& text : texts)
        EXPECT_GT(rule->rect.top(), painted(text).bottom()) << text.text.toStdString();
    EXPECT_LE(rule->rect.top(), header.rect.bottom());
}

const std::vector<ListLook::Aside> Range{
    {QStringLiteral("Do Artigo : "), QString(), QStringLiteral("Label_DoArtigo")},
    {QStringLiteral("Ao Artigo : "), QString(16, QLatin1Char('Z')), QStringLiteral("Label_AoArtigo")},
    {{}, QStringLiteral("Ord.Alfabética"), QStringLiteral("Label_Ordem")}};

INSTANTIATE_TEST_SUITE_P(
    Cases, ListLookTitle,
    ::testing::Values(TitleCase{"titleOnly", QStringLiteral("Tabela de Códigos Postais"), {}, 10},
                      TitleCase{"rangeAndOrder", QStringLiteral("Tabela de Tintas"), Range, 7},
                      TitleCase{"orderOnly",
                                QStringLiteral("Tabela de Acabamentos"),
                                {{{}, QStringLiteral("Ord.Numérica"), QStringLiteral("Label_Ordem")}},
                                7},
                      // A title as long as a line: narrowed to its room, not run under the range.
                      TitleCase{"longTitleBesideTheRange",
                                QStringLiteral("Artigos / Mat.Prima por Cliente - Tabela de Customização de Artigos "
                                               "(Micro; Canal B; Placa; Cartolinas)"),
                                Range, 7}),
    [](const ::testing::TestParamInfo<TitleCase>& p) { return std::string(p.param.name); });

struct FooterCase {
    const char* name;
    QString footerText; // the login's
    QStringList lines; // the texts at the left, top to bottom, as patterns
};

class ListLookFooter : public ReportTest, public ::testing::WithParamInterface<FooterCase> {};

// Under a rule, the company, the date and time after "Data : " and the
// login's footer text where it has one, one under the other;
// the page number at the right of the company's line.
TEST_P(ListLookFooter, WritesItsLinesUnderARuleAndThePageAtTheRight)
{
    application();
    const FooterCase& c = GetParam();
    const Document document = render(QStringLiteral("Tabela de Moedas"), {}, c.footerText);
    const RenderedBand& footer = band(document, BandKind::PageFooter);
    const std::vector<RenderedItem> texts = textsOf(footer);
    const RenderedItem* rule = line(footer);
    ASSERT_NE(rule, nullptr);

    std::vector<const RenderedItem*> left;
    const RenderedItem* page = nullptr;
    for (const RenderedItem& text : texts) {
        EXPECT_GT(painted(text).top(), rule->rect.top()) << text.text.toStdString();
        EXPECT_LE(painted(text).bottom(), footer.rect.bottom() + 0.3) << text.text.toStdString();
        if (text.text.startsWith(QStringLiteral("Página : ")))
            page = &text;
        else
            left.push_back(&text);
    }
    QStringList leftTexts;
    for (const RenderedItem* text : left)
        leftTexts << text->text;
    ASSERT_EQ(left.size(), static_cast<std::size_t>(c.lines.size())) << leftTexts.join(QLatin1Char('|')).toStdString();
    for (std::size_t i = 0; i < left.size(); ++i) {
        const QRegularExpression line(QLatin1Char('^') + c.lines[static_cast<qsizetype>(i)] + QLatin1Char('$'));
        EXPECT_TRUE(line.match(left[i]->text).hasMatch()) << left[i]->text.toStdString();
        EXPECT_NEAR(left[i]->rect.left(), footer.rect.left(), 0.01) << left[i]->text.toStdString();
        if (i > 0) {
            EXPECT_LT(painted(*left[i - 1]).bottom(), painted(*left[i]).top() + 0.3) << left[i]->text.toStdString();
        }
    }

    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->text, QStringLiteral("Página : 1"));
    EXPECT_NEAR(painted(*page).right(), footer.rect.right(), 0.5);
    EXPECT_NEAR(page->rect.top(), left.front()->rect.top(), 0.01);
    EXPECT_GT(painted(*page).left(), painted(*left.front()).right() + 2);
}

// The lines as patterns: the date and time as the footer writes them.
const QString CompanyLine = QStringLiteral("Empresa : ") + Company;
const QString When = QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d");

INSTANTIATE_TEST_SUITE_P(
    Cases, ListLookFooter,
    ::testing::Values(
        FooterCase{"withTheFooterText", FooterText, {CompanyLine, QStringLiteral("Data : ") + When, FooterText}},
        FooterCase{"withoutAFooterText", {}, {CompanyLine, QStringLiteral("Data : ") + When}}),
    [](const ::testing::TestParamInfo<FooterCase>& p) { return std::string(p.param.name); });

} // namespace
