#include "ImagingFixtures.h"

#include "imaging/core/UndoHistory.h"
#include "imaging/dib/ImagingSettings.h"
#include "imaging/forms/EmptyPictureNote.h"
#include "imaging/forms/PictureBox.h"
#include "imaging/forms/PictureScrollBox.h"
#include "imaging/forms/PictureThumbnail.h"
#include "platform/ui/MessageService.h"
#include "platform/install/Installation.h"
#include "schema/DemoInstallation.h"
#include "schema/InstallationBuilder.h"
#include "support/Scenario.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QThread>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kv::imaging;

namespace {

// A control over the real libraries, shown offscreen at its size, on grey.
struct Box : kv::test::PictureWindow {
    explicit Box(QSize size = QSize(200, 150)) : PictureWindow(size)
    {
        box->setColor(Qt::gray);
        scenario.settle(); // painted grey before a test counts its paints
    }
    QImage shot() { return box->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

} // namespace

TEST(PictureBox, LoadsPicturesByExtensionOrContent)
{
    Box b;
    const QImage bars = kv::test::colourBars();
    kv::test::writeBmp(b.file("one.bmp"), bars, 1);
    kv::test::writeBmp(b.file("four.BMP"), bars, 4);
    bars.save(b.file("photo.dat"), "JPEG");
    bars.save(b.file("PIC.PNG"), "PNG");
    kv::test::writeTiff(b.file("pages.tiff"), {1, 32773, 1});
    struct Case {
        const char* file;
        QImage::Format format;
        int bits;
    };
    const Case cases[] = {
        {"one.bmp", QImage::Format_Mono, 1}, // read at 1 bit whatever the depth asked
        {"four.BMP", QImage::Format_RGB32, 4}, // at the read depth
        {"photo.dat", QImage::Format_RGB32, 24},
        {"pic.png", QImage::Format_RGB32, 24}, // found although the case differs
        {"pages.tiff", QImage::Format_RGB32, 8},
    };
    for (const Case& c : cases) {
        QSignalSpy finished(b.box, &PictureBox::finishedLoadSave);
        b.box->setImageName(b.file(c.file));
        EXPECT_EQ(b.box->getImageName(), b.file(c.file));
        ASSERT_TRUE(b.box->hasPicture()) << c.file;
        EXPECT_EQ(b.box->picture().format(), c.format) << c.file;
        EXPECT_EQ(b.box->fileBits(), c.bits) << c.file;
        EXPECT_EQ(finished.count(), 1) << c.file;
    }
    EXPECT_TRUE(b.scenario.messages().texts().isEmpty());
}

TEST(PictureBox, TiffPageIsLoweredToThePageCount)
{
    Box b;
    kv::test::writeTiff(b.file("pages.tif"), {1, 32773, 1});
    b.box->setTiffPage(5);
    b.box->setImageName(b.file("pages.tif"));
    EXPECT_EQ(b.box->tiffPage(), 3);
    EXPECT_EQ(qRed(b.box->picture().pixel(0, 0)), 160);
}

TEST(PictureBox, FilesThatCannotBeShownLeaveTheControlEmpty)
{
    Box b;
    kv::test::colourBars().save(b.file("good.png"), "PNG");
    QByteArray pcx(128, '\0');
    pcx[0] = 0x0A;
    pcx[1] = 5;
    pcx[2] = 1;
    kv::test::writeBytes(b.file("old.pcx"), pcx);
    QByteArray jpeg("\xFF\xD8\xFF\xE0", 4);
    jpeg.append(QByteArray(60, '\x11'));
    kv::test::writeBytes(b.file("broken.jpg"), jpeg);
    struct Case {
        const char* file;
        const char* message;
    };
    // Said once, in the program's language, whether the header or the
    // picture itself was refused.
    const Case cases[] = {
        {"missing.bmp", ""},
        {"old.pcx", "o ficheiro está danificado ou não é uma imagem do seu tipo"},
        {"broken.jpg", "o ficheiro está danificado ou não é uma imagem do seu tipo"},
    };
    for (const Case& c : cases) {
        b.box->setImageName(b.file("good.png"));
        ASSERT_TRUE(b.box->hasPicture());
        b.scenario.messages().clear();
        b.box->setImageName(b.file(c.file));
        EXPECT_FALSE(b.box->hasPicture()) << c.file;
        EXPECT_EQ(b.box->getImageName(), b.file(c.file));
        const QString reason = QString::fromUtf8(c.message);
        EXPECT_EQ(b.scenario.messages().texts().size(), reason.isEmpty() ? 0 : 1) << c.file;
        if (!reason.isEmpty()) {
            EXPECT_EQ(b.scenario.messages().lastText(), QStringLiteral("A imagem «%1» não pode ser mostrada: %2.")
                                                            .arg(QDir::toNativeSeparators(b.file(c.file)), reason))
                << c.file;
        }
    }
}

TEST(PictureBox, ErrorSignalReplacesTheMessage)
{
    Box b;
    kv::test::writeBytes(b.file("notes.pcx"), QByteArray("plain text, not a picture of any kind"));
    QSignalSpy errors(b.box, &PictureBox::imagingError);
    b.box->setImageName(b.file("notes.pcx"));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][1].toString(), "This picture format can't be read on this system");
    EXPECT_TRUE(b.scenario.messages().texts().isEmpty());
}

TEST(PictureBox, WindowsPathsGoThroughTheDriveMap)
{
    kv::test::Scenario scenario;
    auto& installation = scenario.createInstallation();
    const QString photos = scenario.tempPath("fotos");
    QDir().mkpath(photos);
    kv::test::colourBars().save(photos + "/A1001.bmp", "BMP");
    QFile aliases(installation.aliasFile());
    ASSERT_TRUE(aliases.open(QIODevice::Append));
    aliases.write(QStringLiteral("\n[drives]\nF: = %1\n").arg(photos).toUtf8());
    aliases.close();
    auto libs = kv::test::realLibraries(scenario.tempPath());
    PictureBox box(nullptr, libs.get());
    box.setInstallation(std::make_shared<kv::install::Installation>(installation.root()));
    box.setImageName(QStringLiteral("F:\\A1001.Bmp"));
    EXPECT_TRUE(box.hasPicture());
    EXPECT_EQ(box.getImageName(), "F:\\A1001.Bmp");
}

TEST(PictureBox, ZoomedViewIsDrawnFromTheSourceRectangle)
{
    Box b(QSize(200, 150));
    QImage bars = kv::test::colourBars(100, 100);
    for (int x = 0; x < bars.width(); ++x) // its top row black, to show where the view starts
        bars.setPixel(x, 0, qRgb(0, 0, 0));
    b.box->setPicture(&bars);
    b.box->setCenter(true);
    auto* across = b.box->findChild<QScrollBar*>(QStringLiteral("HScroll"));
    auto* down = b.box->findChild<QScrollBar*>(QStringLiteral("VScroll"));
    ASSERT_TRUE(across && down);
    QImage shot = b.shot();
    EXPECT_EQ(shot.pixel(49, 75), QColor(Qt::gray).rgb()); // left of the centred picture
    EXPECT_EQ(shot.pixel(50, 75), qRgb(255, 0, 0));
    EXPECT_FALSE(across->isVisible());

    b.box->zoomOut(4.0); // enlarges: 400 x 400 in 200 x 150
    const QImage zoomed = b.shot();
    EXPECT_EQ(zoomed.pixel(99, 5), qRgb(255, 0, 0)); // 25 picture columns of red, 4 pixels each
    EXPECT_EQ(zoomed.pixel(100, 5), qRgb(0, 255, 0));
    EXPECT_TRUE(across->isVisible());
    EXPECT_EQ(across->maximum(), 400 - 200 + 12);
    EXPECT_EQ(down->maximum(), 400 - 150 + 12);
    EXPECT_EQ(zoomed.pixel(5, 2), qRgb(0, 0, 0)); // the view starts at the picture's top left
    EXPECT_EQ(zoomed.pixel(5, 5), qRgb(255, 0, 0));

    // Scrolled to the right end the view starts at picture column 212 / 4:
    // the blue bar's last column ends 4 x (75 - 53) pixels in.
    across->setValue(across->maximum());
    shot = b.shot();
    EXPECT_EQ(shot.pixel(87, 5), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(88, 5), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(180, 5), qRgb(255, 255, 255)); // the white bar on the right

    for (int i = 0; i < 10; ++i)
        b.box->zoomOut(4.0);
    EXPECT_LT(across->maximum(), 100 * 50 - 200 + 12); // never 50 times its size
    // Back at zoom 1 from the picture's top left: zoomed again, it shows
    // what the first zoom showed.
    b.box->resetZoom();
    shot = b.shot();
    EXPECT_EQ(shot.pixel(50, 75), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(149, 75), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(150, 75), QColor(Qt::gray).rgb()); // right of the centred picture
    b.box->zoomOut(4.0);
    EXPECT_EQ(b.shot(), zoomed);
    EXPECT_EQ(across->value(), 0);
}

TEST(PictureBox, StretchRatioFitsAndResetZoomKeepsTheFit)
{
    Box b(QSize(200, 200));
    const QImage wide = kv::test::colourBars(1000, 500);
    b.box->setPicture(&wide);
    b.box->setStretchRatio(true);
    // A fifth of its size: 200 x 100 at the top of the control.
    const QImage fitted = b.shot();
    EXPECT_EQ(fitted.pixel(199, 99), qRgb(255, 255, 255));
    EXPECT_EQ(fitted.pixel(199, 100), QColor(Qt::gray).rgb());
    b.box->resetZoom();
    EXPECT_EQ(b.shot(), fitted);
    b.box->setStretch(true);
    EXPECT_FALSE(b.box->stretchRatio());
    const QImage shot = b.shot();
    EXPECT_EQ(shot.pixel(199, 199), qRgb(255, 255, 255)); // stretched over the whole control
}

TEST(PictureBox, CaptionRepaintsOnlyOnChangeAndCastsItsShadow)
{
    Box b;
    QSignalSpy painted(b.box, &PictureBox::painted);
    b.box->setText(QString());
    b.scenario.settle();
    EXPECT_EQ(painted.count(), 0);
    b.box->setCaptionFont(QFont(QStringLiteral("DejaVu Sans"), 20), Qt::yellow);
    b.box->setTextShadow(true);
    b.box->setTextShadowColor(Qt::black);
    b.box->setText(QStringLiteral("PÁGINA (01)"));
    b.scenario.settle();
    EXPECT_GT(painted.count(), 0);
    const QImage shot = b.shot();
    bool yellow = false, black = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 150; ++x) {
            yellow = yellow || shot.pixel(x, y) == qRgb(255, 255, 0);
            black = black || shot.pixel(x, y) == qRgb(0, 0, 0);
        }
    EXPECT_TRUE(yellow);
    EXPECT_TRUE(black);
}

// "PÁGINA (01)" at the control's top left once lost the top of its accent,
// above the ascent the font declares, and read "PAGINA (01)": drawn at the
// top it shows as many rows of ink as drawn lower down.
TEST(PictureBox, TheCaptionIsDrawnWholeAccentsIncluded)
{
    Box b;
    const auto inkRows = [&b] {
        const QImage shot = b.shot();
        int rows = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) != shot.pixel(shot.width() - 1, shot.height() - 1)) {
                    ++rows;
                    break;
                }
        return rows;
    };
    for (int size : {8, 9, 10, 12, 14}) {
        QFont font = b.box->font();
        font.setPointSize(size);
        b.box->setCaptionFont(font, Qt::black);
        b.box->setText(QStringLiteral("PÁGINA (01)"));
        b.box->setTextTop(20);
        const int whole = inkRows();
        b.box->setTextTop(0);
        EXPECT_EQ(inkRows(), whole) << size;
        EXPECT_GE(whole, QFontMetrics(font).tightBoundingRect(QStringLiteral("PÁGINA (01)")).height() - 1) << size;
    }
}

TEST(PictureBox, AutoSizeAndEmptyPicture)
{
    Box b(QSize(50, 50));
    b.box->setAutoSize(true);
    const QImage bars = kv::test::colourBars(64, 48);
    b.box->setPicture(&bars);
    EXPECT_EQ(b.box->size(), QSize(64, 48));
    QSignalSpy changed(b.box, &PictureBox::pictureChanged);
    b.box->setPicture(nullptr);
    EXPECT_FALSE(b.box->hasPicture());
    EXPECT_EQ(changed.count(), 1);
}

TEST(PictureBox, SaveAsBmpRoundTripAndFailures)
{
    Box b;
    const QImage bars = kv::test::colourBars();
    b.box->setPicture(&bars);
    const std::pair<SaveResolution, int> depths[] = {{SaveResolution::MonoChrome, 1},
                                                     {SaveResolution::Color16, 4},
                                                     {SaveResolution::Color256, 8},
                                                     {SaveResolution::ColorTrue, 24},
                                                     {SaveResolution::AutoMatic, 24}};
    for (auto [resolution, bits] : depths) {
        b.box->setImageWriteRes(resolution);
        const QString path = b.file(QStringLiteral("saved%1.bmp").arg(bits));
        ASSERT_TRUE(b.box->saveAsBmp(path));
        PictureBox reader(nullptr, b.libs.get());
        reader.setImageName(path);
        EXPECT_EQ(reader.fileBits(), bits);
        EXPECT_EQ(reader.picture().size(), bars.size());
    }
    // Empty path: the last one again.
    QFile::remove(b.file("saved24.bmp"));
    ASSERT_TRUE(b.box->saveAsBmp(QString()));
    EXPECT_TRUE(QFile::exists(b.file("saved24.bmp")));

    // A failed write is reported and the stored picture survives it.
    const QString locked = b.file("locked");
    QDir().mkpath(locked);
    kv::test::writeBmp(locked + "/A1.bmp", bars, 24);
    const QByteArray before = [&] {
        QFile f(locked + "/A1.bmp");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    QSignalSpy finished(b.box, &PictureBox::finishedLoadSave);
    b.scenario.messages().clear();
    const bool saved = b.box->saveAsBmp(locked + "/A1.bmp");
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() != 0) { // root writes anywhere
        EXPECT_FALSE(saved);
        EXPECT_EQ(finished.count(), 0);
        EXPECT_TRUE(b.scenario.messages().lastText().startsWith("Não foi possível gravar a imagem"));
        QFile after(locked + "/A1.bmp");
        after.open(QIODevice::ReadOnly);
        EXPECT_EQ(after.readAll(), before);
    }
    // A path into a folder that does not exist fails the same way, for root
    // too, said in the program's language.
    b.scenario.messages().clear();
    EXPECT_FALSE(b.box->saveAsBmp(b.file("nowhere/A1.bmp")));
    EXPECT_TRUE(b.scenario.messages().lastText().startsWith("Não foi possível gravar a imagem"));
    EXPECT_EQ(
        b.scenario.messages().texts(),
        QStringList(QStringLiteral("Não foi possível gravar a imagem em «%1»: não é possível escrever o ficheiro.")
                        .arg(QDir::toNativeSeparators(b.file("nowhere/A1.bmp")))));

    // An empty control writes nothing, silently.
    b.box->setPicture(nullptr);
    b.scenario.messages().clear();
    EXPECT_FALSE(b.box->saveAsBmp(b.file("empty.bmp")));
    EXPECT_FALSE(QFile::exists(b.file("empty.bmp")));
    EXPECT_TRUE(b.scenario.messages().texts().isEmpty());
}

TEST(PictureBox, ClipboardAndUndoHistory)
{
    Box b;
    UndoHistory::shared().clear();
    const QImage bars = kv::test::colourBars();
    b.box->setPicture(&bars);
    b.box->copyToClipboard();
    b.box->cutToClipboard();
    EXPECT_FALSE(b.box->hasPicture());
    EXPECT_EQ(UndoHistory::shared().count(), 1);
    b.box->pasteFromClipboard();
    ASSERT_TRUE(b.box->hasPicture());
    EXPECT_EQ(b.box->picture().size(), bars.size());
    QApplication::clipboard()->setText(QStringLiteral("só texto"));
    const int before = UndoHistory::shared().count();
    b.box->pasteFromClipboard();
    EXPECT_TRUE(b.box->hasPicture());
    EXPECT_EQ(UndoHistory::shared().count(), before);
}

// Pages of one size in a row: a new page may take the memory of the picture it
// lets go, never of one still kept (the undo pictures, a copy someone holds).
TEST(PictureBox, PagesOfOneSizeLeaveTheKeptPicturesAsTheyWere)
{
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta, Qt::white};
    for (const bool undo : {true, false}) {
        Box b;
        UndoHistory::shared().clear();
        b.box->setImgUndo(undo);
        QList<QImage> held; // what a form kept of each picture shown
        for (int i = 0; i < 7; ++i) {
            QImage page(31, 17, QImage::Format_RGB32);
            page.fill(colours[i]);
            const QString name = b.file(QStringLiteral("page%1.bmp").arg(i));
            ASSERT_TRUE(page.save(name, "BMP"));
            b.box->setImageName(name);
            ASSERT_TRUE(b.box->hasPicture()) << i;
            EXPECT_EQ(b.box->picture().pixel(30, 16), colours[i].rgb()) << undo << " " << i;
            if (!undo && i % 2 == 0)
                held << b.box->picture();
            for (int k = 0; undo && k < std::min(i, UndoHistory::kDepth); ++k)
                EXPECT_EQ(UndoHistory::shared().entry(k).pixel(0, 0), colours[i - 1 - k].rgb()) << i << " " << k;
        }
        for (int j = 0; j < held.size(); ++j)
            EXPECT_EQ(held[j].pixel(0, 0), colours[2 * j].rgb()) << j;
    }
    UndoHistory::shared().clear();
}

TEST(PictureBox, StoredOptionsTakeTheirDefaults)
{
    Box b;
    const std::tuple<int, int, int> quality[] = {{0, 25, 5}, {101, 25, 5}, {60, 60, 60}};
    for (auto [given, q, s] : quality) {
        b.box->setJPegSaveQuality(given);
        b.box->setJPegSaveSmooth(given);
        EXPECT_EQ(b.box->jpegSaveQuality(), q);
        EXPECT_EQ(b.box->jpegSaveSmooth(), s);
    }
}

// An empty message file shows the message of a wrong format, in its
// colours: red on dark red, in the font "SYSTEM" 13 pixels high.
TEST(PictureBox, HorizontalMessageMovesOnTicks)
{
    Box b;
    kv::test::writeBytes(b.file("aviso.scm"), QByteArray());
    b.box->setImageName(b.file("aviso.scm"));
    const QRgb background = qRgb(128, 0, 0);
    ASSERT_EQ(b.box->color(), QColor(background)); // in message mode
    // The first column of the message's text: where the shot first shows
    // anything but the message's background.
    const auto firstInk = [background](const QImage& image) {
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) != background)
                    return x;
        return -1;
    };
    QFont font(QStringLiteral("SYSTEM"));
    font.setPixelSize(13);
    const QString text = QStringLiteral(" Invallid message format ! ");
    QImage alone(QFontMetrics(font).horizontalAdvance(text), QFontMetrics(font).height(), QImage::Format_RGB32);
    alone.fill(background);
    {
        QPainter painter(&alone);
        painter.setFont(font);
        painter.setPen(QColor(255, 0, 0));
        painter.drawText(0, QFontMetrics(font).ascent(), text);
    }
    const int inkFrom = firstInk(alone);
    ASSERT_GE(inkFrom, 0);
    // It starts just past the right edge and moves one pixel every second
    // tick: its text enters at the last column after 2 x (inkFrom + 1) ticks.
    const int width = b.box->width();
    EXPECT_EQ(firstInk(b.shot()), -1);
    for (int tick = 1; tick < 2 * (inkFrom + 1); ++tick)
        b.box->horizontalMessageTick();
    EXPECT_EQ(firstInk(b.shot()), -1);
    b.box->horizontalMessageTick();
    EXPECT_EQ(firstInk(b.shot()), width - 1);
    const QImage before = b.shot();
    b.box->horizontalMessageTick();
    EXPECT_EQ(b.shot(), before);
    b.box->horizontalMessageTick();
    EXPECT_EQ(firstInk(b.shot()), width - 2);

    kv::test::colourBars().save(b.file("p.png"), "PNG");
    b.box->setImageName(b.file("p.png"));
    EXPECT_EQ(b.box->color(), QColor(Qt::gray)); // out of message mode
    EXPECT_EQ(b.shot().pixel(0, 0), qRgb(255, 0, 0));
}

namespace {

// A binding whose program folder holds no imaging library, its message
// boxes where the program shows them.
struct WithoutTheLibrary {
    QTemporaryDir empty;
    std::unique_ptr<ImagingLibraries> libs;

    WithoutTheLibrary()
    {
        qputenv("KAVORIMETAS_IMAGING_SETTINGS", empty.path().toUtf8());
        ImagingLibraries::Options options;
        options.programFolder = empty.path();
        options.showMessage = [](const QString& text) { kv::ui::messages().error(text); };
        libs = std::make_unique<ImagingLibraries>(options);
    }
    ~WithoutTheLibrary() { qunsetenv("KAVORIMETAS_IMAGING_SETTINGS"); }
};

} // namespace

TEST(PictureBox, MissingImagingLibraryFailsTheFormWithItsText)
{
    kv::test::Scenario scenario;
    WithoutTheLibrary without;
    PictureBox box(nullptr, without.libs.get());
    EXPECT_FALSE(applyFormValues(box));
    EXPECT_EQ(box.getImageName(), "file not found");
    EXPECT_FALSE(box.hasPicture());
    EXPECT_EQ(scenario.messages().lastText(),
              "Can't load CRDE2001.DLL. Make sure its located in the application's searchpath.");
}

// Without the imaging library a page of pictures says so once, its large
// view as the form is made: neither its thumbnails, which tell their
// failures in their notes, nor the thumbnails read for a viewer say it, and
// the large view does not say it again at each picture.
TEST(PictureBox, WithoutTheLibraryAPageOfPicturesSaysSoOnce)
{
    kv::test::Scenario scenario;
    WithoutTheLibrary without;
    ImagingLibraries& libs = *without.libs;
    const QString picture = scenario.tempPath("A11.bmp");
    kv::test::writeBmp(picture, kv::test::colourBars(), 24);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    for (int n = 1; n <= 4; ++n) {
        auto* thumbnail = new PictureBox(page, &libs);
        thumbnail->setObjectName(QStringLiteral("ML%1").arg(n));
        new EmptyPictureNote(thumbnail, thumbnail, EmptyPictureNote::Failures::InTheNote);
        applyFormValues(*thumbnail);
        column->addWidget(thumbnail);
    }
    auto* large = new PictureBox(nullptr, &libs);
    applyFormValues(*large);
    column->addWidget(new PictureScrollBox(large));
    scenario.show(page);
    for (int n = 1; n <= 4; ++n)
        page->findChild<PictureBox*>(QStringLiteral("ML%1").arg(n))->setImageName(picture);
    large->setImageName(picture);
    large->setImageName(picture);
    QString failure;
    EXPECT_TRUE(PictureThumbnail::read(picture, QSize(150, 110), &failure, &libs).isNull());
    EXPECT_EQ(failure, "não foi possível carregar a biblioteca de imagens");
    EXPECT_EQ(scenario.messages().texts(),
              QStringList("Can't load CRDE2001.DLL. Make sure its located in the application's searchpath."));
    EXPECT_EQ(page->findChild<QLabel*>("ML1Vazia")->text(), "Imagem ilegível");
    EXPECT_EQ(page->findChild<PictureBox*>("ML1")->toolTip(),
              "Não pode ser mostrada: não foi possível carregar a biblioteca de imagens.");
}

// SANE's "test" backend through a private configuration: no hardware and the
// system's configuration untouched.
class Scanning : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(b.file("sane"));
        kv::test::writeBytes(b.file("sane/dll.conf"), "test\n");
        // The test device's own settings: two devices, an 80 x 100 mm page at 50 dpi.
        kv::test::writeBytes(b.file("sane/test.conf"),
                             "number_of_devices 2\nresolution_min 1.0\nresolution_max 1200.0\n"
                             "resolution_quant 1.0\nresolution 50.0\ngeometry_min 0.0\ngeometry_max 200.0\n"
                             "geometry_quant 1.0\ntl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n");
        qputenv("SANE_CONFIG_DIR", b.file("sane").toUtf8());
        // Each test's scanner options and chosen source of its own.
        QDir().mkpath(b.file("settings"));
        qputenv("KAVORIMETAS_IMAGING_SETTINGS", b.file("settings").toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("SANE_CONFIG_DIR");
        qunsetenv("KAVORIMETAS_IMAGING_SETTINGS");
    }
    void option(const QString& key, const QString& value)
    {
        writeIniValue(twainSettingsFile(), QStringLiteral("Scanner Options"), key, value);
    }
    Box b;
};

TEST_F(Scanning, ColourAndGreyPagesKeepZoomAndName)
{
    option("test-picture", "Color pattern");
    kv::test::colourBars().save(b.file("p.png"), "PNG");
    b.box->setImageName(b.file("p.png"));
    b.box->zoomOut(2.0);
    auto* across = b.box->findChild<QScrollBar*>(QStringLiteral("HScroll"));
    auto* down = b.box->findChild<QScrollBar*>(QStringLiteral("VScroll"));
    ASSERT_TRUE(across && down);
    struct Case {
        LoadResolution resolution;
        bool grey;
    };
    for (const Case& c : {Case{LoadResolution::ColorTrue, false}, Case{LoadResolution::Color256, true}}) {
        b.box->setImageReadRes(c.resolution);
        b.box->scanImage(nullptr);
        ASSERT_TRUE(b.box->hasPicture());
        EXPECT_EQ(b.box->picture().size(), QSize(157, 196)); // 80 x 100 mm at 50 dpi
        EXPECT_EQ(b.box->picture().isGrayscale(), c.grey);
        EXPECT_EQ(b.box->picture().format(), c.grey ? QImage::Format_Indexed8 : QImage::Format_RGB32);
        // Still twice its size: 314 x 392 in 200 x 150, with 12-pixel bars.
        b.shot();
        EXPECT_EQ(across->maximum(), 314 - 200 + 12);
        EXPECT_EQ(down->maximum(), 392 - 150 + 12);
        EXPECT_EQ(b.box->getImageName(), b.file("p.png"));
    }
    EXPECT_TRUE(b.scenario.messages().texts().isEmpty());
}

TEST_F(Scanning, CancelledAndFailedScansEmptyTheControl)
{
    kv::test::colourBars().save(b.file("p.png"), "PNG");
    struct Case {
        const char* status;
        bool cancelByUser;
        const char* text;
    };
    const Case cases[] = {
        {"SANE_STATUS_CANCELLED", false, "Cancelled by the user"},
        {"SANE_STATUS_JAMMED", false, "The scanner reported an error"},
        {"Default", true, "Cancelled by the user"},
    };
    // The test backend kills its reader thread asynchronously at a cancel; one
    // killed inside an allocation (as it starts or ends) holds the sanitizer's
    // allocator lock for ever. So every cancel here finds the reader blocked on
    // its full pipe: the first read waits for its first data on the
    // descriptor, the page is many pipes long, and the user's Stop comes a
    // moment after the first progress.
    option("non-blocking", "yes");
    option("select-fd", "yes");
    option("resolution", "150");
    option("br-x", "200");
    option("br-y", "200");
    for (const Case& c : cases) {
        option("read-return-value", c.status);
        b.box->setImageName(b.file("p.png"));
        QSignalSpy errors(b.box, &PictureBox::imagingError);
        QMetaObject::Connection cancel;
        if (c.cancelByUser)
            cancel = QObject::connect(b.box, &PictureBox::progress, [](int percent, const QString&, bool* stop) {
                *stop = percent > 0;
                if (*stop)
                    QThread::msleep(50);
            });
        b.box->scanImage(nullptr);
        QObject::disconnect(cancel);
        EXPECT_FALSE(b.box->hasPicture()) << c.status;
        ASSERT_EQ(errors.count(), 1) << c.status;
        EXPECT_EQ(errors[0][1].toString(), c.text) << c.status;
    }
}

// Without a form listening to its error event, the control says why the
// scan brought nothing, in the program's language.
TEST_F(Scanning, AFailedScanIsSaidInPortuguese)
{
    option("read-return-value", "SANE_STATUS_JAMMED");
    b.scenario.messages().clear();
    b.box->scanImage(nullptr);
    EXPECT_FALSE(b.box->hasPicture());
    EXPECT_EQ(b.scenario.messages().texts(),
              QStringList("Não foi possível digitalizar a imagem: o scanner comunicou um erro."));
}

TEST_F(Scanning, ChosenSourceIsKeptInTheSettingsFile)
{
    b.scenario.onDialog([](kv::test::FormDriver& dialog) {
        dialog.clickRow(QStringLiteral("Sources"), 1);
        dialog.clickButton(QStringLiteral("Seleccionar"));
    });
    EXPECT_TRUE(b.box->selectScanner(nullptr));
    EXPECT_EQ(iniValue(twainSettingsFile(), "Imaging Twain", "Source"), "test:1");
}

TEST(PictureBox, DemoPicturesAreFoundThroughTheDriveMap)
{
    kv::test::Scenario scenario;
    kv::schema::InstallationOptions options;
    options.demo = true;
    auto& installation = scenario.createInstallation(options);
    const QDate today = QDate::currentDate();
    ASSERT_TRUE(kv::schema::DemoInstallation::moveToDate(installation, today));
    const QString folder =
        scenario
            .rows(scenario.invoicingDatabase(), QStringLiteral("SELECT PATHFOTO FROM PARGER WHERE ANO = :ANO"),
                  {{"ANO", QString::number(today.year())}})[0][QStringLiteral("PATHFOTO")]
            .toString()
            .trimmed();
    ASSERT_EQ(folder, "X:\\Fotos");
    auto libs = kv::test::realLibraries(scenario.tempPath());
    PictureBox box(nullptr, libs.get());
    box.setInstallation(std::make_shared<kv::install::Installation>(installation.root()));
    for (int n = 1; n <= 4; ++n) {
        box.setImageName(folder + "\\PR-VIN06" + QString::number(n) + ".Bmp");
        EXPECT_TRUE(box.hasPicture()) << n;
        EXPECT_EQ(box.picture().size(), QSize(240, 180));
    }
    EXPECT_TRUE(scenario.messages().texts().isEmpty());
}

namespace {

// A form's picture page: four thumbnails and a large view, over one binding.
QWidget* picturePage(ImagingLibraries& libs, const QString& picture)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    for (int n = 1; n <= 4; ++n) {
        auto* thumbnail = new PictureBox(page, &libs);
        thumbnail->setObjectName(QStringLiteral("ML%1").arg(n));
        applyFormValues(*thumbnail);
        thumbnail->setImageName(picture);
        column->addWidget(thumbnail);
    }
    auto* large = new PictureBox(nullptr, &libs);
    applyFormValues(*large);
    large->setImageName(picture);
    column->addWidget(new PictureScrollBox(large));
    return page;
}

} // namespace

// The imaging library goes with its binding (at the program's end, or a
// binding of its own); a form with pictures closed after that, when every
// other user of the library has gone, ends its controls without calling
// through what is gone.
TEST(PictureBox, AFormClosedAfterItsBindingHasGoneCallsNothingOfIt)
{
    kv::test::Scenario scenario;
    QDir().mkpath(scenario.tempPath("settings"));
    auto libs = kv::test::realLibraries(scenario.tempPath("settings"));
    kv::test::colourBars().save(scenario.tempPath("p.png"), "PNG");
    QWidget* page = picturePage(*libs, scenario.tempPath("p.png"));
    page->show();
    ASSERT_TRUE(page->findChild<PictureBox*>("ML1")->hasPicture());
    libs.reset();
    delete page;
    EXPECT_TRUE(scenario.messages().texts().isEmpty());
}

namespace {

// A binding over the stand-in imaging library, and the switches of that library.
struct StandIn {
    kv::test::Scenario scenario;
    std::unique_ptr<ImagingLibraries> libs;

    StandIn()
    {
        qputenv("KAVORIMETAS_IMAGING_SETTINGS", scenario.tempPath().toUtf8());
        ImagingLibraries::Options options;
        options.programFolder = QStringLiteral(KV_FAKE_LIBRARY_DIR);
        // Its message boxes where the program shows them.
        options.showMessage = [](const QString& text) { kv::ui::messages().error(text); };
        libs = std::make_unique<ImagingLibraries>(options);
    }
    ~StandIn() { qunsetenv("KAVORIMETAS_IMAGING_SETTINGS"); }
    template <class Fn>
    Fn* fake(const char* name)
    {
        return kv::test::fakeEntry<Fn>(*libs, name);
    }
    // A failed JPEG read, which releases the library and with it the
    // annotations of `control`.
    void failJpegRead(PictureBox* control)
    {
        fake<void(std::int16_t)>("fake_set_result")(-4);
        kv::test::writeBytes(scenario.tempPath("p.jpg"), QByteArray(40, 'x'));
        ASSERT_TRUE(libs->holdsAnnotation(control));
        DibHandle out = nullptr;
        EXPECT_FALSE(
            libs->readPicture(ReaderKind::Jpeg, scenario.tempPath("p.jpg"), 24, false, 0, out, nullptr, nullptr));
        EXPECT_FALSE(libs->holdsAnnotation(control));
        fake<void(std::int16_t)>("fake_set_result")(1);
    }
};

} // namespace

// A failed JPEG read releases the imaging library, and with it the
// annotations it held; the next call loads it again. A control set up
// before then ends without calling that new library about annotations it
// never had; one set up after ends them there.
TEST(PictureBox, ControlsEndTheirAnnotationsOnlyInTheLibraryThatHoldsThem)
{
    StandIn s;
    ImagingLibraries& libs = *s.libs;
    const auto destroyed = [&] { return s.fake<int()>("fake_destroyed_annotations")(); };
    auto* before = new PictureBox(nullptr, &libs);
    ASSERT_TRUE(before->loaded());
    const int start = destroyed();
    s.failJpegRead(before);
    EXPECT_EQ(destroyed(), start + 1); // released with the library
    auto* after = new PictureBox(nullptr, &libs);
    ASSERT_TRUE(after->loaded());
    delete before;
    EXPECT_EQ(destroyed(), start + 1);
    delete after;
    EXPECT_EQ(destroyed(), start + 2);
}

// The library raising inside a read is said once, in the program's
// language, with its own reason, never the reason a call before it left.
TEST(PictureBox, ALibraryThatRaisesIsSaidOnceInPortuguese)
{
    StandIn s;
    PictureBox box(nullptr, s.libs.get());
    kv::test::writeBytes(s.scenario.tempPath("a.bmp"), QByteArray(40, 'x'));
    kv::test::writeBytes(s.scenario.tempPath("b.bmp"), QByteArray(40, 'x'));
    box.setImageName(s.scenario.tempPath("a.bmp"));
    ASSERT_TRUE(box.hasPicture());
    s.libs->setImagingError(kv::imaging::abi::kCancelled);
    s.fake<void(bool)>("fake_set_throw")(true);
    box.setImageName(s.scenario.tempPath("b.bmp"));
    s.fake<void(bool)>("fake_set_throw")(false);
    EXPECT_FALSE(box.hasPicture());
    EXPECT_EQ(
        s.scenario.messages().texts(),
        QStringList(QStringLiteral("A imagem «%1» não pode ser mostrada: ocorreu um erro na biblioteca de imagens "
                                   "(recomenda-se sair do programa e voltar a abri-lo).")
                        .arg(QDir::toNativeSeparators(s.scenario.tempPath("b.bmp")))));
}

// Nor, while it lives, is that new library asked about them: not before the
// control's next picture, nor as it saves and loads them with a picture,
// draws them over it or passes them the mouse.
TEST(PictureBox, AControlAsksALibraryLoadedAgainNothingOfItsAnnotations)
{
    StandIn s;
    auto* window = new QWidget;
    window->resize(120, 120);
    auto* box = new PictureBox(window, s.libs.get());
    box->setGeometry(10, 10, 100, 100);
    s.scenario.show(window);
    ASSERT_TRUE(box->loaded());
    box->setAutoSaveAnno(true);
    box->setAutoLoadAnno(true);
    kv::test::writeBytes(s.scenario.tempPath("a.bmp"), QByteArray(40, 'x'));
    kv::test::writeBytes(s.scenario.tempPath("b.bmp"), QByteArray(40, 'x'));
    kv::test::writeBytes(s.scenario.tempPath("b.ant"), QByteArray(4, 'x'));
    box->setImageName(s.scenario.tempPath("a.bmp"));
    ASSERT_TRUE(box->hasPicture());
    s.failJpegRead(box);
    const auto strangers = [&] { return s.fake<int()>("fake_calls_about_unknown_annotations")(); };
    const int start = strangers();
    box->setImageName(s.scenario.tempPath("b.bmp"));
    ASSERT_TRUE(box->hasPicture());
    box->grab();
    box->setEditAnnotat(true);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), box->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    box->setEditAnnotat(false);
    EXPECT_EQ(strangers(), start);
    EXPECT_TRUE(s.scenario.messages().texts().isEmpty()) << s.scenario.messages().lastText().toStdString();
}

// The yellow caption the forms give a large view casts a black shadow, so
// that it reads on a light picture.
TEST(PictureBox, TheFormsYellowCaptionReadsOnALightPicture)
{
    Box b;
    applyFormValues(*b.box);
    QImage white(200, 150, QImage::Format_RGB32);
    white.fill(Qt::white);
    b.box->setPicture(&white);
    b.box->setText(QStringLiteral("PÁGINA (01)"));
    const QImage shot = b.shot();
    bool yellow = false, black = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            yellow = yellow || shot.pixel(x, y) == qRgb(255, 255, 0);
            black = black || qGray(shot.pixel(x, y)) < 64;
        }
    EXPECT_TRUE(yellow);
    EXPECT_TRUE(black);
}
