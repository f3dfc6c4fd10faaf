// PCX, Photo CD, metafile, EPS and DXF pictures read through the libraries
// made for them and shown in the control, and damaged or hostile files of
// each kind refused within a bounded time.

#include "ImagingFixtures.h"

#include "imaging/dib/ImagingSettings.h"
#include "imaging/forms/PictureBox.h"
#include "support/Scenario.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtEndian>
#include <gtest/gtest.h>

#include <Magick++.h>

using namespace kv::imaging;

namespace {

using ForeignBox = kv::test::PictureWindow;

// The colour bars written by ImageMagick in one of its formats.
void writeWithMagick(const QString& path, const char* coder, QSize size, bool palette)
{
    const QImage bars = kv::test::colourBars(size.width(), size.height()).convertToFormat(QImage::Format_RGB32);
    Magick::Image image(std::size_t(bars.width()), std::size_t(bars.height()), "BGRA", Magick::CharPixel,
                        bars.constBits());
    image.matte(false);
    if (palette)
        image.type(Magick::PaletteType);
    image.magick(coder);
    image.write(QFile::encodeName(path).toStdString());
}

// An EPS of two halves, red and blue, 60 x 40 points.
QByteArray encapsulated(const QByteArray& body = "1 0 0 setrgbcolor 0 0 30 40 rectfill "
                                                 "0 0 1 setrgbcolor 30 0 30 40 rectfill showpage\n",
                        const QByteArray& box = "0 0 60 40")
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: " + box + "\n%%EndComments\n" + body + "%%EOF\n";
}

// A DXF drawing 100 x 50 units: its frame as lines and a polyline, a circle,
// an arc, a spline and a text.
QByteArray drawing(const QByteArray& text = "KV")
{
    return "999\nwritten by the tests\n0\nSECTION\n2\nENTITIES\n"
           "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n"
           "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n0\n21\n50\n"
           "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n0\n10\n0\n20\n50\n10\n100\n20\n50\n10\n100\n20\n0\n"
           "0\nCIRCLE\n8\n0\n10\n50\n20\n25\n40\n10\n"
           "0\nARC\n8\n0\n10\n20\n20\n25\n40\n5\n50\n0\n51\n180\n"
           // Its counts match what it holds.
           "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n8\n73\n4\n74\n0\n"
           "40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
           "10\n0\n20\n0\n10\n10\n20\n10\n10\n20\n20\n0\n10\n30\n20\n10\n"
           "0\nTEXT\n8\n0\n10\n70\n20\n30\n40\n8\n1\n"
           + text
           + "\n"
             "0\nENDSEC\n0\nEOF\n";
}

bool blackNear(const QImage& image, QPoint at)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (image.rect().contains(p) && qGray(image.pixel(p)) < 64)
                return true;
        }
    return false;
}

bool near(QRgb actual, QColor expected, int tolerance)
{
    return qAbs(qRed(actual) - expected.red()) <= tolerance && qAbs(qGreen(actual) - expected.green()) <= tolerance
           && qAbs(qBlue(actual) - expected.blue()) <= tolerance;
}

} // namespace

TEST(ForeignPictures, ShownInTheControlWhateverTheExtension)
{
    ForeignBox b;
    writeWithMagick(b.file("bars.pcx"), "PCX", {64, 48}, true);
    writeWithMagick(b.file("true.pcx"), "PCX", {64, 48}, false);
    QFile::copy(b.file("bars.pcx"), b.file("pcx-named.bmp"));
    writeWithMagick(b.file("bars.pcd"), "PCD", {768, 512}, false);
    // As the article form stores it: read at the control's resolution all the same.
    QFile::copy(b.file("bars.pcd"), b.file("pcd-named.Bmp"));
    kv::test::writeBytes(b.file("halves.eps"), encapsulated());
    kv::test::writeBytes(b.file("halves.wmf"), kv::test::metafile(60, 40, 72));
    kv::test::writeBytes(b.file("frame.dxf"), drawing());
    kv::test::writeBytes(b.file("frame.dat"), drawing());
    // The longest line dxflib reads whole (the drawing as wide as the text).
    kv::test::writeBytes(b.file("long-text.dxf"), drawing(QByteArray(1023, 'x')));
    const QColor bars[] = {Qt::red, Qt::green, Qt::blue, Qt::white};
    const QColor halves[] = {Qt::red, Qt::red, Qt::blue, Qt::blue};
    struct Case {
        const char* file;
        const char* format;
        QSize size;
        const QColor* colours; // at the centres of four vertical quarters; none for a drawing
        int tolerance;
        PcdMode mode = PcdMode::Base4;
    };
    const Case cases[] = {
        {"bars.pcx", "PCX", {64, 48}, bars, 0},
        {"true.pcx", "PCX", {64, 48}, bars, 0},
        {"pcx-named.bmp", "PCX", {64, 48}, bars, 0},
        // Photo CD keeps colour at half resolution in a gamut that clips pure blue.
        {"bars.pcd", "PCD", {384, 256}, bars, 64},
        {"bars.pcd", "PCD", {768, 512}, bars, 64, PcdMode::Base},
        {"pcd-named.Bmp", "PCD", {384, 256}, bars, 64},
        {"halves.eps", "EPS", {60, 40}, halves, 0},
        {"halves.wmf", "WMF", {60, 40}, halves, 0},
        {"frame.dxf", "DXF", {257, 133}, nullptr, 0},
        {"frame.dat", "DXF", {257, 133}, nullptr, 0},
        {"long-text.dxf", "DXF", {}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        b.box->setPcdMode(c.mode);
        b.box->setImageName(b.file(c.file));
        ASSERT_TRUE(b.box->hasPicture());
        EXPECT_TRUE(b.scenario.messages().texts().isEmpty()) << b.scenario.messages().lastText().toStdString();
        if (c.format != QLatin1String("WMF")) {
            EXPECT_EQ(b.box->fileFormat(), c.format);
        }
        const QImage shown = b.box->picture().convertToFormat(QImage::Format_RGB32);
        if (c.size.isEmpty()) {
            EXPECT_GT(shown.width(), 20 * shown.height());
            continue;
        }
        ASSERT_EQ(shown.size(), c.size);
        if (c.colours) {
            for (int q = 0; q < 4; ++q) {
                const QPoint at(shown.width() * (2 * q + 1) / 8, shown.height() / 2);
                EXPECT_TRUE(near(shown.pixel(at), c.colours[q], c.tolerance))
                    << "quarter " << q << ": " << std::hex << shown.pixel(at);
            }
            continue;
        }
        // Drawing units map to pixels at 2.48 a unit inside a 4-pixel margin, y upwards.
        const auto px = [&](double x, double y) {
            return QPoint(int(4 + x * 2.48 + 0.5), int(shown.height() - 1 - 4 - y * 2.48 + 0.5));
        };
        EXPECT_TRUE(blackNear(shown, px(50, 0))); // the bottom line
        EXPECT_TRUE(blackNear(shown, px(0, 25))); // the left line
        EXPECT_TRUE(blackNear(shown, px(50, 50))); // the polyline's top
        EXPECT_TRUE(blackNear(shown, px(60, 25))); // the circle
        EXPECT_TRUE(blackNear(shown, px(20, 30))); // the arc's top
        EXPECT_FALSE(blackNear(shown, px(50, 25))); // the circle's centre
        EXPECT_FALSE(blackNear(shown, px(20, 20))); // below the arc, which is only its upper half
        EXPECT_EQ(qGray(shown.pixel(1, 1)), 255);
    }
}

TEST(ForeignPictures, InformationGivesSizeDepthAndPalette)
{
    QTemporaryDir dir;
    auto libs = kv::test::realLibraries(dir.path());
    writeWithMagick(dir.filePath("bars.pcx"), "PCX", {64, 48}, true);
    writeWithMagick(dir.filePath("true.pcx"), "PCX", {64, 48}, false);
    writeWithMagick(dir.filePath("bars.pcd"), "PCD", {768, 512}, false);
    kv::test::writeBytes(dir.filePath("halves.eps"), encapsulated());
    kv::test::writeBytes(dir.filePath("frame.dxf"), drawing());
    struct Case {
        const char* file;
        const char* format;
        QSize size;
        int bits;
        int paletteColours;
    };
    const Case cases[] = {
        {"bars.pcx", "PCX", {64, 48}, 8, 256}, // ImageMagick writes a palette PCX with 256 entries
        {"true.pcx", "PCX", {64, 48}, 24, 0},   {"bars.pcd", "PCD", {768, 512}, 24, 0},
        {"halves.eps", "EPS", {60, 40}, 24, 0}, {"frame.dxf", "DXF", {257, 133}, 24, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FileInformation info;
        ASSERT_TRUE(libs->fileInfo(dir.filePath(c.file), info)) << libs->lastErrorText().toStdString();
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(QSize(info.width, info.height), c.size);
        EXPECT_EQ(info.bits, c.bits);
        EXPECT_EQ(info.further2, c.paletteColours);
    }
    FileInformation dxf;
    libs->dxfInfo(dir.filePath("frame.dxf"), dxf);
    EXPECT_EQ(QSize(dxf.width, dxf.height), QSize(257, 133));
    EXPECT_EQ(dxf.bits, 24); // drawn in its colours
}

TEST(ForeignPictures, BadFilesGiveTheLibraryMessageAndAnEmptyControl)
{
    // Only the picture that never ends is meant to run out of time: it gets a
    // short limit, every other picture one that no load on the machine
    // reaches, so the outcome never depends on how busy the machine is.
    const QByteArray shortLimit = "2500";
    const QByteArray longLimit = "600000";
    const QByteArray limitBefore = qgetenv("KV_IMAGING_POSTSCRIPT_MS");
    ForeignBox b;
    writeWithMagick(b.file("whole.pcx"), "PCX", {64, 48}, false);
    QFile whole(b.file("whole.pcx"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray pcx = whole.readAll();
    kv::test::writeBytes(b.file("truncated.pcx"), pcx.left(pcx.size() / 2));
    QByteArray huge = pcx;
    qToLittleEndian<quint16>(60000, huge.data() + 8); // xmax
    qToLittleEndian<quint16>(60000, huge.data() + 10); // ymax
    kv::test::writeBytes(b.file("huge.pcx"), huge);
    QByteArray pcd(4096, '\0');
    pcd.replace(2048, 7, "PCD_IPI");
    kv::test::writeBytes(b.file("empty.pcd"), pcd);
    kv::test::writeBytes(b.file("endless.eps"), encapsulated("{ 1 pop } loop\n", "0 0 10 10"));
    kv::test::writeBytes(b.file("huge.eps"), encapsulated("showpage\n", "0 0 100000 100000"));
    const QString stolen = b.file("written-by-the-picture");
    kv::test::writeBytes(
        b.file("writes.eps"),
        encapsulated("(" + QFile::encodeName(stolen) + ") (w) file closefile showpage\n", "0 0 10 10"));
    kv::test::writeBytes(b.file("cut.eps"), encapsulated("1 0 0 setrgbcolor (never closed\n", "0 0 10 10"));
    // Its own temporary folder is the one place the safe mode lets a picture write.
    kv::test::writeBytes(b.file("temporary.eps"),
                         encapsulated("null (w) .tempfile closefile pop showpage\n", "0 0 10 10"));
    // One encapsulated picture is one page; each of these pages would be
    // written to the temporary folder.
    const QByteArray pages = "1 1 100001 { pop showpage } for\n";
    kv::test::writeBytes(b.file("pages.eps"), encapsulated(pages, "0 0 4000 4000"));
    kv::test::writeBytes(b.file("small-pages.eps"), encapsulated(pages, "0 0 10 10"));
    kv::test::writeBytes(b.file("two-pages.eps"), encapsulated("showpage showpage\n", "0 0 2 2"));
    kv::test::writeBytes(b.file("huge.wmf"), kv::test::metafile(32000, 32000, 1));
    kv::test::writeBytes(b.file("truncated.wmf"), kv::test::metafile(60, 40, 72).left(40));
    // A record that claims no length would be played for ever; a file of
    // millions of records, each a pen made and selected, is refused before
    // it is played.
    const QByteArray aMetafile = kv::test::metafile(60, 40, 72);
    kv::test::writeBytes(b.file("zero-record.wmf"),
                         aMetafile.left(22 + 18) + QByteArray("\0\0\0\0\x2d\x01", 6) + aMetafile.mid(22 + 18));
    QByteArray manyRecords = aMetafile.left(22 + 18);
    manyRecords.reserve(24'000'000);
    for (int i = 0; i < 1'100'000; ++i)
        manyRecords += QByteArray("\x04\0\0\0\xfa\x02\0\0\x04\0\0\0\x2d\x01\0\0", 16);
    kv::test::writeBytes(b.file("many-records.wmf"), manyRecords + aMetafile.mid(22 + 18));
    QByteArray millions = "0\nSECTION\n2\nENTITIES\n";
    millions.reserve(15'000'000);
    for (int i = 0; i < 2'000'000; ++i)
        millions += "0\nLINE\n";
    kv::test::writeBytes(b.file("millions.dxf"), millions + "0\nENDSEC\n0\nEOF\n");
    kv::test::writeBytes(b.file("nothing.dxf"), "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    kv::test::writeBytes(b.file("cut.dxf"), drawing().left(40));
    // dxflib waits for the end of a file whose line is too long for it, for
    // ever; the content decides the reader, whatever the name.
    kv::test::writeBytes(b.file("long-line.Bmp"), drawing(QByteArray(1024, 'x')));
    // Counts dxflib takes memory for as it reads them, the file holding none
    // of the items: 2^31 - 1 overflows its arithmetic.
    const QByteArray entities = "0\nSECTION\n2\nENTITIES\n";
    const QByteArray end = "0\nENDSEC\n0\nEOF\n";
    kv::test::writeBytes(b.file("spline.dxf"), entities + "0\nSPLINE\n73\n2147483647\n" + end);
    kv::test::writeBytes(b.file("lwpolyline.dxf"), entities + "0\nLWPOLYLINE\n90\n100000000\n10\n0\n20\n0\n" + end);
    // A count is kept for the next entities of its kind that declare none,
    // and dxflib hands on its items again for each.
    QByteArray handedOn = entities + "0\nSPLINE\n73\n1000\n";
    for (int i = 0; i < 1000; ++i)
        handedOn += "10\n0\n20\n0\n";
    for (int i = 0; i < 300; ++i)
        handedOn += "0\nSPLINE\n";
    kv::test::writeBytes(b.file("handed-on.dxf"), handedOn + end);
    // Headers on files larger than their readers take, which cost no disk:
    // a TIFF of a gigabyte and a PCX past what ImageMagick is given whole.
    const auto writeSparse = [&](const char* name, const QByteArray& head, qint64 size) {
        QFile sparse(b.file(name));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        sparse.write(head);
        ASSERT_TRUE(sparse.resize(size));
    };
    writeSparse("tiff-header.bmp", QByteArray("II*\0\x08\0\0\0", 8), qint64(1) << 30);
    writeSparse("sparse.pcx", pcx, 65 * 1024 * 1024);
    // Targa and bitmap headers that declare more than any picture may be,
    // or pixels their files do not hold.
    QByteArray targa(18, '\0');
    targa[2] = 10; // run-length encoded true colour
    qToLittleEndian<quint16>(65535, targa.data() + 12);
    qToLittleEndian<quint16>(65535, targa.data() + 14);
    targa[16] = 24;
    const QByteArray fourRuns = QByteArray("\xff\0\0\0", 4).repeated(4); // past the 30 bytes of any picture
    kv::test::writeBytes(b.file("huge.tga"), targa + fourRuns);
    qToLittleEndian<quint16>(400, targa.data() + 12);
    qToLittleEndian<quint16>(300, targa.data() + 14);
    kv::test::writeBytes(b.file("short-runs.tga"), targa + fourRuns);
    QByteArray runs(54, '\0');
    runs[0] = 'B';
    runs[1] = 'M';
    qToLittleEndian<quint32>(54 + 1024, runs.data() + 10);
    qToLittleEndian<quint32>(40, runs.data() + 14);
    qToLittleEndian<qint32>(30000, runs.data() + 18);
    qToLittleEndian<qint32>(30000, runs.data() + 22);
    qToLittleEndian<quint16>(1, runs.data() + 26);
    qToLittleEndian<quint16>(8, runs.data() + 28);
    qToLittleEndian<quint32>(1, runs.data() + 30); // RLE8
    kv::test::writeBytes(b.file("huge-runs.bmp"), runs + QByteArray(1024, '\0') + QByteArray("\x02\x01\0\x01", 4));
    // One pixel, and runs of 255 pixels that would take its place far past
    // the end of its row, more than there are pixels in the file's size.
    qToLittleEndian<qint32>(1, runs.data() + 18);
    qToLittleEndian<qint32>(1, runs.data() + 22);
    kv::test::writeBytes(b.file("runs-past-the-row.bmp"),
                         runs + QByteArray(1024, '\0') + QByteArray("\xff\0", 2).repeated(8'421'505));
    // Sides whose product no size arithmetic holds, on a file of a few bytes.
    QByteArray sides = runs;
    qToLittleEndian<qint32>(INT32_MAX, sides.data() + 18);
    qToLittleEndian<qint32>(INT32_MAX - 1, sides.data() + 22);
    qToLittleEndian<quint16>(32, sides.data() + 28);
    qToLittleEndian<quint32>(0, sides.data() + 30);
    qToLittleEndian<quint32>(54, sides.data() + 10);
    kv::test::writeBytes(b.file("huge-sides.bmp"), sides + QByteArray(64, '\0'));
    // A hatch that declares two thousand million loops and edges it does not hold.
    kv::test::writeBytes(b.file("hatch-counts.dxf"), entities
                                                         + "0\nHATCH\n8\n0\n2\nSOLID\n70\n1\n91\n2000000000\n92\n0\n"
                                                           "93\n2000000000\n72\n1\n10\n0\n20\n0\n11\n1\n21\n1\n"
                                                         + end);
    // Headers of the formats that have no signature to tell them by,
    // damaged: each is named by its format.
    QByteArray badTarga = targa;
    badTarga[2] = 99; // no image type of the format
    kv::test::writeBytes(b.file("bad-header.tga"), badTarga + fourRuns);
    kv::test::writeBytes(b.file("bad-header.dxf"), "0\nSECTON\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    QByteArray badPcd = pcd;
    badPcd.replace(2048, 7, "PCD_IPX");
    kv::test::writeBytes(b.file("bad-header.pcd"), badPcd);
    // An icon is read by the control itself, under the same cap.
    ASSERT_TRUE(kv::test::colourBars(16, 16).save(b.file("good.ico"), "ICO"));
    QFile iconFile(b.file("good.ico"));
    ASSERT_TRUE(iconFile.open(QIODevice::ReadOnly));
    writeSparse("sparse.ico", iconFile.readAll(), 257 * 1024 * 1024);
    const char* damaged = "The picture file is damaged or not a picture of its kind";
    const char* tooLarge = "The picture is too large to be shown";
    const char* tooLong = "The picture took too long to read and was abandoned";
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"truncated.pcx", damaged},
        {"huge.pcx", tooLarge},
        {"empty.pcd", damaged},
        {"endless.eps", tooLong},
        {"huge.eps", tooLarge},
        {"writes.eps", damaged}, // the safe mode refuses the file operation
        {"cut.eps", damaged},
        {"huge.wmf", tooLarge},
        {"truncated.wmf", damaged},
        {"zero-record.wmf", damaged},
        {"many-records.wmf", tooLarge},
        {"millions.dxf", tooLarge},
        {"nothing.dxf", "There is no drawing in this file"},
        {"cut.dxf", damaged},
        {"temporary.eps", damaged},
        {"pages.eps", damaged},
        {"small-pages.eps", damaged},
        {"two-pages.eps", damaged},
        {"long-line.Bmp", damaged},
        {"spline.dxf", damaged},
        {"lwpolyline.dxf", damaged},
        {"handed-on.dxf", tooLarge},
        {"tiff-header.bmp", tooLarge},
        {"sparse.pcx", tooLarge},
        {"sparse.ico", tooLarge},
        {"huge.tga", tooLarge},
        {"short-runs.tga", damaged},
        {"huge-runs.bmp", tooLarge},
        {"huge-sides.bmp", tooLarge},
        {"runs-past-the-row.bmp", damaged},
        {"hatch-counts.dxf", "There is no drawing in this file"},
        {"bad-header.tga", damaged},
        {"bad-header.dxf", damaged},
        {"bad-header.pcd", damaged},
    };
    kv::test::colourBars().save(b.file("good.png"), "PNG");
    const long peakBefore = kv::test::peakResidentKb();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        b.box->setImageName(b.file("good.png"));
        ASSERT_TRUE(b.box->hasPicture());
        // The error event carries the library's message, whether the header
        // or the picture itself was refused.
        QSignalSpy errors(b.box, &PictureBox::imagingError);
        qputenv("KV_IMAGING_POSTSCRIPT_MS", c.message == tooLong ? shortLimit : longLimit);
        b.box->setImageName(b.file(c.file));
        EXPECT_FALSE(b.box->hasPicture());
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors[0][1].toString(), c.message);
    }
    // The pictures that ended the process they were rendered in (past their
    // time, past one page's file) leave the next picture readable.
    kv::test::writeBytes(b.file("after.eps"), encapsulated());
    qputenv("KV_IMAGING_POSTSCRIPT_MS", longLimit);
    b.box->setImageName(b.file("after.eps"));
    EXPECT_TRUE(b.box->hasPicture());
    // None of them was read whole or made the reader take what it declares.
    EXPECT_LT(kv::test::peakResidentKb() - peakBefore, 512 * 1024);
    EXPECT_TRUE(b.scenario.messages().texts().isEmpty());
    EXPECT_FALSE(QFile::exists(stolen));
    qputenv("KV_IMAGING_POSTSCRIPT_MS", limitBefore);
}
