// The flat glyph button: group rules, glyph strips, layout of glyph and
// caption, the disabled look and the mouse.
#include "support/Scenario.h"
#include "platform/ui/GlyphButton.h"

#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using kv::test::Scenario;
using kv::ui::GlyphButton;
using kv::ui::GlyphLayout;
using State = kv::ui::GlyphButton::ButtonState;

namespace {

// The background of every strip made below. It lies in the bottom-left pixel, which the
// see-through test shows becomes transparent.
const QColor kOlive(128, 128, 0);

// A strip of `count` square images of `size` pixels on an olive background,
// each with a filled square in its own colour in the middle.
QImage strip(int width, int height, const std::vector<QColor>& colours = {})
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kOlive);
    // The number of square cells is width / height, with at least one; for example 64 × 16 gives
    // 4. A zero height gives 1, so nothing divides by zero.
    const int count = height > 0 ? std::max(1, width / height) : 1;
    for (int i = 0; i < static_cast<int>(colours.size()) && i < count; ++i) {
        // Each colour fills the cell's middle half, pixels 4..11 of a 16-pixel cell, shifted right
        // by i × height. Colours beyond the cell count are ignored.
        for (int y = height / 4; y < height * 3 / 4; ++y)
            for (int x = height / 4; x < height * 3 / 4; ++x)
                image.setPixelColor(i * height + x, y, colours[static_cast<std::size_t>(i)]);
    }
    return image;
}

// Whether `look` shows `colour` anywhere.
bool shows(const QImage& look, const QColor& colour)
{
    // Scans every pixel for an exact match, so callers convert to RGB32 first, where alpha and
    // format cannot spoil the comparison.
    for (int y = 0; y < look.height(); ++y)
        for (int x = 0; x < look.width(); ++x)
            if (look.pixelColor(x, y) == colour)
                return true;
    return false;
}

// The images of the panel's strip, one per state: up red, disabled green,
// down blue, exclusive yellow.
const std::pair<QColor, State> kStateImages[] = {
    {Qt::red, State::Up}, {Qt::green, State::Disabled}, {Qt::blue, State::Down}, {Qt::yellow, State::Exclusive}};

// The state a button of the panel shows: the image of its strip it paints.
std::optional<State> shownState(GlyphButton* button)
{
    // The painted button is grabbed and its colours are checked in the order of kStateImages. The
    // first colour found names the state; nullopt means none of the four shows.
    const QImage look = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const auto& [colour, state] : kStateImages)
        if (shows(look, colour))
            return state;
    return std::nullopt;
}

// A shown row of grouped buttons that counts their clicks. The scenario is declared first, so it
// is built before parent and destroyed after it.
struct Panel {
    Scenario scenario;
    QWidget* parent = new QWidget;
    std::vector<GlyphButton*> buttons;
    int clicks = 0;

    Panel(int count, int group, bool allowAllUp)
    {
        auto* layout = new QHBoxLayout(parent);
        for (int i = 0; i < count; ++i) {
            auto* button = new GlyphButton(QStringLiteral("B%1").arg(i), parent);
            button->setObjectName(QStringLiteral("B%1").arg(i));
            // Every button gets a four-image strip whose cell colours match kStateImages, so
            // shownState can tell which image it paints.
            button->SetGlyph(strip(64, 16, {Qt::red, Qt::green, Qt::blue, Qt::yellow}));
            button->SetGroupIndex(group);
            button->SetAllowAllUp(allowAllUp);
            // One counter collects clicked from every button in the panel.
            QObject::connect(button, &GlyphButton::clicked, [this] { ++clicks; });
            layout->addWidget(button);
            buttons.push_back(button);
        }
        scenario.show(parent);
    }

    // Returns the indices of the buttons whose Down() is true, in ascending order.
    std::vector<int> down() const
    {
        std::vector<int> result;
        for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
            if (buttons[static_cast<std::size_t>(i)]->Down())
                result.push_back(i);
        return result;
    }

    void press(int i)
    {
        GlyphButton* b = buttons[static_cast<std::size_t>(i)];
        // A full press and release at the button's centre, which counts as one click.
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    }
};

struct GroupCase {
    const char* name;
    int group;
    bool allowAllUp;
    // The buttons to press in turn, then the indices expected down and the total clicks expected
    // afterwards.
    std::vector<int> presses;
    std::vector<int> down;
    int clicks;
};
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class GlyphButtonGroup : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GlyphButtonGroup, PressesLeaveTheExpectedButtonsDown)
{
    const GroupCase& c = GetParam();
    // Ten buttons, so presses such as 3 and 7 have room.
    Panel panel(10, c.group, c.allowAllUp);
    for (int i : c.presses)
        panel.press(i);
    EXPECT_EQ(panel.down(), c.down);
    EXPECT_EQ(panel.clicks, c.clicks);
    // Every button left down must paint its yellow, exclusive image.
    for (int i : c.down)
        EXPECT_EQ(shownState(panel.buttons[static_cast<std::size_t>(i)]), State::Exclusive);
}

// For example, PressingAnotherReleasesTheFirst presses 3 and then 7: only 7 stays down and two
// clicks are counted. In group 0, three presses give three clicks and no button stays down.
INSTANTIATE_TEST_SUITE_P(Rules, GlyphButtonGroup,
                         ::testing::Values(GroupCase{"OnePressedGoesDown", 1, true, {3}, {3}, 1},
                                           GroupCase{"PressingAnotherReleasesTheFirst", 1, true, {3, 7}, {7}, 2},
                                           GroupCase{"WithAllowAllUpTheDownOneGoesUp", 1, true, {3, 3}, {}, 2},
                                           GroupCase{"WithoutAllowAllUpTheDownOneStays", 1, false, {3, 3}, {3}, 2},
                                           GroupCase{
                                               "WithoutAllowAllUpAnotherStillTakesOver", 1, false, {3, 5}, {5}, 2},
                                           GroupCase{"WithoutGroupNothingStaysDown", 0, true, {3, 3, 4}, {}, 3}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(GlyphButton, DownWithoutGroupStaysUp)
{
    Panel panel(1, 0, true);
    // In group 0, SetDown(true) is ignored, and the button keeps painting its red up image.
    panel.buttons[0]->SetDown(true);
    EXPECT_FALSE(panel.buttons[0]->Down());
    EXPECT_EQ(shownState(panel.buttons[0]), State::Up);
}

TEST(GlyphButton, SetDownReleasesTheOthersAndTheGroupSharesAllowAllUp)
{
    Panel panel(4, 2, false);
    // Setting 1 and then 2 down leaves only 2 down, since the group allows one at a time, and no
    // clicked signal fires.
    panel.buttons[1]->SetDown(true);
    panel.buttons[2]->SetDown(true);
    EXPECT_EQ(panel.down(), std::vector<int>({2}));
    EXPECT_EQ(panel.clicks, 0) << "SetDown is no click";

    // Changing AllowAllUp on one button changes it on every button of its group. Only then may
    // SetDown(false) leave the group with none down.
    panel.buttons[0]->SetAllowAllUp(true);
    for (GlyphButton* b : panel.buttons)
        EXPECT_TRUE(b->AllowAllUp());
    panel.buttons[2]->SetDown(false);
    EXPECT_TRUE(panel.down().empty());
}

TEST(GlyphButton, ButtonsOfAnotherGroupOrParentAreLeftAlone)
{
    Panel panel(3, 1, true);
    // Buttons 0 and 1 stay in group 1 and button 2 moves to group 2. The "elsewhere" button is
    // also in group 1 but has another parent, so setting button 0 down releases neither of them,
    // giving {0, 2}.
    panel.buttons[2]->SetGroupIndex(2);
    auto* elsewhere = new GlyphButton(QStringLiteral("X"));
    elsewhere->SetGroupIndex(1);
    panel.scenario.show(elsewhere);
    elsewhere->SetDown(true);
    panel.buttons[2]->SetDown(true);
    panel.buttons[0]->SetDown(true);
    EXPECT_EQ(panel.down(), std::vector<int>({0, 2}));
    EXPECT_TRUE(elsewhere->Down());
}

struct StripCase {
    int width;
    int height;
    // `after` is the count expected from GetNumGlyphs once the strip is set.
    int before; // number of images set before the strip is assigned
    int after;
};
void PrintTo(const StripCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class GlyphStrip : public ::testing::TestWithParam<StripCase> {};

TEST_P(GlyphStrip, NumberOfImagesFollowsTheProportions)
{
    const StripCase& c = GetParam();
    GlyphButton button;
    button.SetNumGlyphs(c.before);
    // The count follows width / height when the width is a multiple of the height from 1 to 4
    // times: 48 × 16 gives 3. A ratio of 5 (80 × 16) gives 1, and 50 × 16, not a multiple, keeps
    // the earlier count.
    button.SetGlyph(strip(c.width, c.height));
    EXPECT_EQ(button.GetNumGlyphs(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Strips, GlyphStrip,
                         ::testing::Values(StripCase{64, 16, 1, 4}, StripCase{16, 16, 3, 1}, StripCase{32, 16, 1, 2},
                                           StripCase{48, 16, 1, 3}, StripCase{80, 16, 2, 1}, // more than four: one
                                           StripCase{50, 16, 2, 2}, // not a multiple: unchanged
                                           StripCase{50, 16, 3, 3}));

struct StateImageCase {
    int images;
    State state;
    int expectedImage; // which image of the strip the state shows
};
void PrintTo(const StateImageCase& c, std::ostream* os) { *os << c.images << " images, state " << int(c.state); }

class GlyphStateImage : public ::testing::TestWithParam<StateImageCase> {};

TEST_P(GlyphStateImage, EachStateShowsItsImageOrTheFirst)
{
    // The order here differs from kStateImages. The check is by cell index, so cell 1 is blue and
    // cell 2 green.
    const std::vector<QColor> colours = {Qt::red, QColor(0, 0, 255), Qt::green, Qt::yellow};
    const StateImageCase& c = GetParam();
    GlyphButton button;
    // One 16-pixel cell for each image, so images = 3 gives a 48 × 16 strip.
    button.SetGlyph(strip(16 * c.images, 16, colours));
    const QImage image = button.GlyphImage(c.state);
    ASSERT_EQ(image.size(), QSize(16, 16));
    // (8, 8) lies inside the coloured square 4..11. With three images, Down shows cell 2 (green)
    // and Exclusive falls back to cell 0 (red).
    EXPECT_EQ(image.pixelColor(8, 8), colours[static_cast<std::size_t>(c.expectedImage)]);
    // The olive background is see-through.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

INSTANTIATE_TEST_SUITE_P(States, GlyphStateImage,
                         ::testing::Values(StateImageCase{4, State::Up, 0}, StateImageCase{4, State::Down, 2},
                                           StateImageCase{4, State::Exclusive, 3},
                                           StateImageCase{2, State::Down, 0}, // fewer than three: up image
                                           StateImageCase{3, State::Down, 2}, StateImageCase{3, State::Exclusive, 0}));

TEST(GlyphButton, DisabledSingleImageIsAnEmbossedSilhouette)
{
    GlyphButton button;
    button.SetGlyph(strip(16, 16, {Qt::red}));
    const QImage image = button.GlyphImage(State::Disabled);
    const QPalette& p = button.palette();
    // The square (4..11) in shadow, its copy one pixel down-right in highlight, the rest button face.
    EXPECT_EQ(image.pixel(6, 6), p.color(QPalette::Dark).rgba());
    EXPECT_EQ(image.pixel(12, 12), p.color(QPalette::Light).rgba());
    EXPECT_EQ(image.pixel(1, 1), p.color(QPalette::Button).rgba());
}

TEST(GlyphButton, DisabledSecondImageTakesTheButtonColours)
{
    // Two cells; the second starts at x = 16, so columns 16..19 appear as 0..3 in the disabled
    // image.
    QImage image = strip(32, 16);
    for (int x = 16; x < 20; ++x) {
        image.setPixelColor(x, 5, Qt::white);
        image.setPixelColor(x, 6, QColor(128, 128, 128));
        image.setPixelColor(x, 7, QColor(10, 20, 30));
    }
    GlyphButton button;
    button.SetGlyph(image);
    const QImage disabled = button.GlyphImage(State::Disabled);
    const QPalette& p = button.palette();
    // Pure white becomes Light, mid grey becomes Dark, any other colour is kept, and the olive
    // background becomes the button face.
    EXPECT_EQ(disabled.pixel(0, 5), p.color(QPalette::Light).rgba());
    EXPECT_EQ(disabled.pixel(0, 6), p.color(QPalette::Dark).rgba());
    EXPECT_EQ(disabled.pixelColor(0, 7), QColor(10, 20, 30));
    EXPECT_EQ(disabled.pixel(10, 10), p.color(QPalette::Button).rgba());
}

TEST(GlyphButton, ZeroSizedBitmapDrawsNoGlyph)
{
    GlyphButton button(QStringLiteral("&Terminar"));
    button.SetGlyph(QImage());
    // A null image gives no glyph at all, yet the button still paints its caption.
    EXPECT_TRUE(button.GlyphImage(State::Up).isNull());
    button.resize(80, 25);
    EXPECT_FALSE(button.grab().isNull());
}

TEST(GlyphButton, DisabledButtonPaintsEmbossedCaptionAndTakesNoClick)
{
    Scenario scenario;
    auto* button = new GlyphButton(QStringLiteral("&Eliminar"));
    button->SetGlyph(strip(16, 16, {Qt::red}));
    button->resize(90, 25);
    int clicks = 0;
    QObject::connect(button, &GlyphButton::clicked, [&] { ++clicks; });
    scenario.show(button);
    const QImage enabledLook = button->grab().toImage();
    button->setEnabled(false);
    const QImage disabledLook = button->grab().toImage();
    // Its one image painted as an embossed silhouette, never as it is.
    EXPECT_TRUE(shows(enabledLook.convertToFormat(QImage::Format_RGB32), Qt::red));
    EXPECT_FALSE(shows(disabledLook.convertToFormat(QImage::Format_RGB32), Qt::red));
    EXPECT_NE(enabledLook, disabledLook);
    // The caption is drawn in highlight and shadow colours, nowhere in the text colour.
    bool highlight = false;
    bool shadow = false;
    const QColor light = button->palette().color(QPalette::Light);
    const QColor dark = button->palette().color(QPalette::Dark);
    for (int y = 0; y < disabledLook.height(); ++y)
        for (int x = 30; x < disabledLook.width(); ++x) {
            highlight |= disabledLook.pixelColor(x, y) == light;
            shadow |= disabledLook.pixelColor(x, y) == dark;
        }
    EXPECT_TRUE(highlight);
    EXPECT_TRUE(shadow);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    // A click on the disabled button emits no clicked signal.
    EXPECT_EQ(clicks, 0);
}

TEST(GlyphButton, DraggingOutBeforeReleasingIsNoClick)
{
    Panel panel(1, 0, false);
    GlyphButton* b = panel.buttons[0];
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    EXPECT_EQ(shownState(b), State::Down);
    // The move event is built by hand so that buttons() carries LeftButton while the pointer is 20
    // pixels to the right of the button.
    QMouseEvent move(QEvent::MouseMove, QPointF(b->width() + 20, 5), b->mapToGlobal(QPointF(b->width() + 20, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &move);
    // Moving off while still pressed shows the up image again, and releasing there emits no click.
    EXPECT_EQ(shownState(b), State::Up);
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(b->width() + 20, 5));
    EXPECT_EQ(panel.clicks, 0);
    EXPECT_EQ(shownState(b), State::Up);
}

TEST(GlyphButton, DoubleClickFiresOnlyWhenDown)
{
    Panel panel(2, 0, false);
    // Button 1 is grouped and may not go all up, so its first click leaves it down. Button 0 has
    // no group and is never down.
    panel.buttons[1]->SetGroupIndex(1);
    panel.buttons[1]->SetAllowAllUp(false);
    int doubles[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        QObject::connect(panel.buttons[static_cast<std::size_t>(i)], &GlyphButton::doubleClicked,
                         [&doubles, i] { ++doubles[i]; });
    // As the window system delivers a double click: press, release, double click, release.
    for (GlyphButton* b : panel.buttons) {
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        // The double click reaches button 1 while it is down and fires doubleClicked once. On
        // button 0 it fires nothing.
        QTest::mouseDClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    }
    EXPECT_EQ(doubles[0], 0) << "a button without a group is never down";
    EXPECT_TRUE(panel.buttons[1]->Down());
    EXPECT_EQ(doubles[1], 1);
}

TEST(GlyphButton, AcceleratorClicksAndButtonTakesNoFocus)
{
    Panel panel(1, 0, false);
    panel.buttons[0]->SetCaption(QStringLiteral("&Inserir"));
    EXPECT_EQ(panel.buttons[0]->focusPolicy(), Qt::NoFocus);
    QTest::keyClick(panel.parent, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(panel.clicks, 1);
    panel.buttons[0]->hide();
    // A hidden button ignores its accelerator, so the count stays at 1.
    QTest::keyClick(panel.parent, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(panel.clicks, 1) << "a hidden button cannot be clicked";
}

TEST(GlyphButton, MarginBelowMinusOneIsRefused)
{
    GlyphButton button;
    button.SetMargin(3);
    // −2 is refused and the margin stays 3; −1 is accepted.
    button.SetMargin(-2);
    EXPECT_EQ(button.Margin(), 3);
    button.SetMargin(-1);
    EXPECT_EQ(button.Margin(), -1);
}

// The see-through colour of a strip is its bottom-left pixel's: on an olive
// strip olive, on a fuchsia one fuchsia while olive then shows.
TEST(GlyphButton, TheStripsBottomLeftColourIsSeeThrough)
{
    const QColor fuchsia(255, 0, 255);
    for (const QColor& background : {kOlive, fuchsia}) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(background);
        // The opposite colour is painted at the centre, so each pass has one colour that must stay
        // opaque.
        const QColor other = background == kOlive ? fuchsia : kOlive;
        image.setPixelColor(8, 8, other);
        GlyphButton button;
        button.SetGlyph(image);
        const QImage up = button.GlyphImage(State::Up);
        // (0, 15) is the bottom-left pixel, so olive is not fixed as the see-through colour; the
        // strip decides it.
        EXPECT_EQ(qAlpha(up.pixel(0, 15)), 0) << background.name().toStdString();
        EXPECT_EQ(up.pixelColor(8, 8), other) << background.name().toStdString();
    }
}

struct PlaceCase {
    const char* name;
    GlyphLayout layout;
    int margin;
    int spacing;
    QSize glyph;
    QSize text;
    QPoint glyphAt;
    QPoint textAt;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class GlyphPlacementCase : public ::testing::TestWithParam<PlaceCase> {};

// Client 100 x 30 at (1, 1), not pressed.
TEST_P(GlyphPlacementCase, GlyphAndCaptionGoWhereTheRulesSay)
{
    const PlaceCase& c = GetParam();
    // The client rect starts at (1, 1), so every position below is offset by one. QPoint() means
    // not pressed.
    const auto place =
        kv::ui::placeGlyphAndText(QRect(1, 1, 100, 30), c.glyph, c.text, c.layout, c.margin, c.spacing, QPoint());
    EXPECT_EQ(place.glyph, c.glyphAt);
    EXPECT_EQ(place.text.topLeft(), c.textAt);
    EXPECT_EQ(place.text.size(), c.text);
}

// RightFixed: the glyph x is 1 + 100 − 2 − 16 = 83, and the caption x is 83 − 4 − 40 = 39.
// BottomFixed: the glyph y is 1 + 30 − 1 − 16 = 14, and the caption y is 14 − 2 − 6 = 6. In
// GlyphOnly, the zero-sized caption sits just past the glyph at 43 + 16 = 59.
INSTANTIATE_TEST_SUITE_P(
    Layouts, GlyphPlacementCase,
    ::testing::Values(
        // margin -1, spacing 4: margin = (100 - 16 - 4 - 40 + 1) / 2 = 20
        PlaceCase{"LeftCentred", GlyphLayout::GlyphLeft, -1, 4, {16, 16}, {40, 13}, {21, 8}, {41, 10}},
        // margin -1, spacing -1: (100 - 16 - 40) / 3 = 14 each
        PlaceCase{"LeftSpread", GlyphLayout::GlyphLeft, -1, -1, {16, 16}, {40, 13}, {15, 8}, {45, 10}},
        // margin 2, spacing -1: spacing = (100 - 2 - 16 - 40) / 2 = 21
        PlaceCase{"LeftMarginSpread", GlyphLayout::GlyphLeft, 2, -1, {16, 16}, {40, 13}, {3, 8}, {40, 10}},
        PlaceCase{"RightFixed", GlyphLayout::GlyphRight, 2, 4, {16, 16}, {40, 13}, {83, 8}, {39, 10}},
        // vertical: glyph x = (100 - 16 + 1) / 2 = 42; margin = (30 - 16 - 4 - 6 + 1) / 2 = 2
        PlaceCase{"TopCentred", GlyphLayout::GlyphTop, -1, 4, {16, 16}, {40, 6}, {43, 3}, {31, 23}},
        PlaceCase{"BottomFixed", GlyphLayout::GlyphBottom, 1, 2, {16, 16}, {40, 6}, {43, 14}, {31, 6}},
        // no caption: spacing 0, glyph centred: (100 - 16 + 1) / 2 = 42
        PlaceCase{"GlyphOnly", GlyphLayout::GlyphLeft, -1, 4, {16, 16}, {0, 0}, {43, 8}, {59, 16}},
        // no glyph: the caption alone, centred
        PlaceCase{"CaptionOnly", GlyphLayout::GlyphLeft, -1, 4, {0, 0}, {40, 13}, {31, 16}, {31, 10}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The caption's size is measured once for each caption and font: a button
// asked again after either changed is as large as a new one made so.
struct RemeasureCase {
    const char* name;
    // Alters the button so that its sizeHint must change.
    std::function<void(GlyphButton&)> change;
};

class GlyphButtonRemeasure : public ::testing::TestWithParam<RemeasureCase> {};

TEST_P(GlyphButtonRemeasure, SizeFollowsTheCaptionAndFont)
{
    QWidget panel;
    // The panel owns both buttons through parenting, so they go with it at the end of the test.
    auto* button = new GlyphButton(QStringLiteral("Sair"), &panel);
    const QSize before = button->sizeHint();
    GetParam().change(*button);
    auto* fresh = new GlyphButton(&panel);
    // The fresh button copies the changed caption and font, so the two hints must match and must
    // differ from the first.
    fresh->SetCaption(button->Caption());
    fresh->setFont(button->font());
    EXPECT_EQ(button->sizeHint(), fresh->sizeHint());
    EXPECT_NE(button->sizeHint(), before);
}

INSTANTIATE_TEST_SUITE_P(Changes, GlyphButtonRemeasure,
                         ::testing::Values(RemeasureCase{"LongerCaption",
                                                         [](GlyphButton& b) {
                                                             b.SetCaption(QStringLiteral("Sair do programa"));
                                                         }},
                                           RemeasureCase{"LargerFont",
                                                         [](GlyphButton& b) {
                                                             QFont font = b.font();
                                                             font.setPointSizeF(font.pointSizeF() * 2);
                                                             b.setFont(font);
                                                         }},
                                           RemeasureCase{"ParentsFont",
                                                         [](GlyphButton& b) {
                                                             // Only the parent's font changes; the button picks
                                                             // up the doubled font by Qt's font inheritance.
                                                             QFont font = b.parentWidget()->font();
                                                             font.setPointSizeF(font.pointSizeF() * 2);
                                                             b.parentWidget()->setFont(font);
                                                         }},
                                           RemeasureCase{"NoCaption", [](GlyphButton& b) { b.SetCaption({}); }}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(GlyphButton, PressedContentIsShiftedByOnePixel)
{
    const auto up = kv::ui::placeGlyphAndText(QRect(1, 1, 20, 21), {16, 16}, {}, GlyphLayout::GlyphLeft, -1, 4, {});
    const auto down =
        kv::ui::placeGlyphAndText(QRect(1, 1, 20, 21), {16, 16}, {}, GlyphLayout::GlyphLeft, -1, 4, {1, 1});
    // A press offset of (1, 1) moves the glyph by exactly one pixel right and one down.
    EXPECT_EQ(down.glyph, up.glyph + QPoint(1, 1));
}

} // namespace
