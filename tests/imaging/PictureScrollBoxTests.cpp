#include "ImagingFixtures.h"

#include "imaging/forms/PictureBox.h"
#include "imaging/forms/PictureScrollBox.h"
#include "support/Scenario.h"

#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using kv::imaging::PictureBox;
using kv::imaging::PictureScrollBox;

namespace {

// A large picture view alone in a window whose size the test sets, as a
// page gives it its room.
struct LargeView {
    std::unique_ptr<kv::imaging::ImagingLibraries> libs; // outlives the windows of the scenario
    kv::test::Scenario scenario;
    QWidget* window = nullptr;
    PictureBox* box = nullptr;
    PictureScrollBox* scroll = nullptr;

    LargeView()
    {
        QDir().mkpath(scenario.tempPath("settings"));
        libs = kv::test::realLibraries(scenario.tempPath("settings"));
        window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        box = new PictureBox(nullptr, libs.get());
        box->setObjectName(QStringLiteral("M1"));
        kv::imaging::applyFormValues(*box);
        scroll = new PictureScrollBox(box);
        layout->addWidget(scroll);
        window->resize(600, 400);
        scenario.show(window);
        scenario.settle();
    }
    void resizeWindow(QSize size)
    {
        window->resize(size);
        scenario.settle();
    }
    // The inside of the scroll box less the control's margin on each side.
    QSize room() const { return scroll->contentsRect().size() - QSize(4, 4); }
    bool barsShown() const
    {
        return scroll->horizontalScrollBar()->isVisible() || scroll->verticalScrollBar()->isVisible();
    }
};

// The control shows the picture with its own proportions, to a pixel in
// either direction.
void expectProportions(QSize control, QSize picture)
{
    const qint64 skew = qint64(control.width()) * picture.height() - qint64(control.height()) * picture.width();
    EXPECT_LE(std::abs(skew), std::max(picture.width(), picture.height()))
        << control.width() << "x" << control.height();
}

// The control takes the whole room in one direction and stays inside it.
void expectFitted(const LargeView& v, QSize picture)
{
    const QSize room = v.room();
    const QSize size = v.box->size();
    expectProportions(size, picture);
    EXPECT_LE(size.width(), room.width());
    EXPECT_LE(size.height(), room.height());
    EXPECT_TRUE(size.width() == room.width() || size.height() == room.height())
        << size.width() << "x" << size.height() << " in " << room.width() << "x" << room.height();
    EXPECT_TRUE(v.scroll->viewport()->rect().contains(v.box->geometry()));
    EXPECT_FALSE(v.barsShown());
}

} // namespace

// "Stretch" scales the picture to the room the page gives, keeping its
// proportions, and follows the page when it grows; "Tam.Real" shows it at
// its own size, scrolled when larger than the room; "Limpar" after a zoom
// gives the zoomed view the whole room.
TEST(PictureScrollBox, StretchFollowsTheRoomWithThePictureProportionsAndRealSizeScrolls)
{
    struct Case {
        const char* label;
        QSize picture;
        bool scrollsAtRealSize; // in the grown window
    };
    const Case cases[] = {
        {"wide", QSize(1600, 400), true},
        {"tall", QSize(300, 1200), true},
        {"small", QSize(40, 30), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LargeView v;
        const QImage picture = kv::test::colourBars(c.picture.width(), c.picture.height());
        v.box->setPicture(&picture);
        v.scroll->stretchToFit();
        v.scenario.settle();
        EXPECT_TRUE(v.box->stretch());
        expectFitted(v, c.picture);
        const QSize before = v.box->size();

        v.resizeWindow(QSize(1000, 700));
        expectFitted(v, c.picture);
        EXPECT_GT(v.box->width(), before.width());
        EXPECT_GT(v.box->height(), before.height());

        v.scroll->showActualSize();
        v.scenario.settle();
        EXPECT_EQ(v.box->size(), c.picture);
        EXPECT_EQ(v.barsShown(), c.scrollsAtRealSize);
        // At real size the control keeps its size whatever the page does.
        v.resizeWindow(QSize(900, 650));
        EXPECT_EQ(v.box->size(), c.picture);

        v.scroll->stretchToFit();
        v.scenario.settle();
        expectFitted(v, c.picture);

        // A zoom turns the stretch off; "Limpar" gives the view the room.
        v.box->zoomToArea(QPoint(1, 1), QPoint(v.box->width() / 2, v.box->height() / 2));
        ASSERT_FALSE(v.box->stretch());
        v.scroll->resetView();
        v.scenario.settle();
        EXPECT_EQ(v.box->size(), v.room());
        // At its own size from its top left: its red quarter ends a quarter
        // of its width in.
        const QImage shown = v.box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int quarter = c.picture.width() / 4;
        EXPECT_EQ(shown.pixel(quarter - 1, 0), qRgb(255, 0, 0));
        EXPECT_EQ(shown.pixel(quarter, 0), qRgb(0, 255, 0));
    }
}

// A picture of other proportions, shown while the control follows the room,
// gets its own share of it at once; none leaves the whole room.
TEST(PictureScrollBox, NextPictureTakesItsOwnProportions)
{
    LargeView v;
    const QImage wide = kv::test::colourBars(800, 200);
    v.box->setPicture(&wide);
    v.scroll->stretchToFit();
    v.scenario.settle();
    expectFitted(v, wide.size());
    const QImage tall = kv::test::colourBars(200, 800);
    v.box->setPicture(&tall);
    v.scenario.settle();
    expectFitted(v, tall.size());
    v.box->setPicture(nullptr);
    v.scenario.settle();
    EXPECT_EQ(v.box->size(), v.room());
}

// The view says "Sem fotografia" while the control shows nothing: at first,
// and again after a file that cannot be shown, which is told once.
TEST(PictureScrollBox, AnEmptyViewSaysSoAlsoAfterAFileThatCannotBeShown)
{
    LargeView v;
    auto* note = v.window->findChild<QLabel*>(QStringLiteral("M1Vazia"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    kv::test::colourBars().save(v.scenario.tempPath("p.png"), "PNG");
    v.box->setImageName(v.scenario.tempPath("p.png"));
    v.scenario.settle();
    EXPECT_FALSE(note->isVisible());
    kv::test::writeBytes(v.scenario.tempPath("cut.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, '\0'));
    v.box->setImageName(v.scenario.tempPath("cut.png"));
    v.scenario.settle();
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(v.scenario.messages().texts().size(), 1);
}
