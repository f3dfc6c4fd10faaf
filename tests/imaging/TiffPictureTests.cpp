// TIFF pages written by libtiff, the format's own library, of the kinds
// other programs write: BigTIFF, grey of floating-point samples, the page
// kept turned with its orientation, grey with alpha. Each is shown as the
// picture it was written from.

#include "ImagingFixtures.h"

#include "imaging/forms/PictureBox.h"
#include "support/Scenario.h"

#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace kv::imaging;

namespace {

using Shown = kv::test::PictureWindow;

// A picture of many colours, so that a row or a column in the wrong place
// or order shows.
QImage coloured(int width = 37, int height = 23)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x == y ? qRgb(0, 0, 0) : qRgb(x * 255 / width, y * 255 / height, (x + y) % 3 * 120));
    return image;
}

// How the page is kept: its pixels, photometric interpretation, samples,
// bits and format of a sample, extra sample; `sample` gives sample `s` of
// the kept pixel at (x, y) as a value from 0 to 1.
struct Kept {
    int width = 0;
    int height = 0;
    int photometric = PHOTOMETRIC_RGB;
    int samples = 3;
    int bits = 8;
    int format = SAMPLEFORMAT_UINT;
    int orientation = ORIENTATION_TOPLEFT;
    bool alpha = false;
    std::function<double(int x, int y, int s)> sample;
};

// Written by libtiff in one strip of LZW, "w8" for BigTIFF.
void writeTiff(const QString& path, const Kept& page, bool big = false)
{
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), big ? "w8" : "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(page.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(page.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(page.samples));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(page.bits));
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, uint16_t(page.format));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(page.photometric));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_LZW));
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(page.height));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, uint16_t(page.orientation));
    if (page.alpha) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
    }
    const int bytes = page.bits / 8;
    std::vector<unsigned char> row(std::size_t(page.width * page.samples * bytes));
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x)
            for (int s = 0; s < page.samples; ++s) {
                const double value = page.sample(x, y, s);
                unsigned char* at = row.data() + std::size_t((x * page.samples + s) * bytes);
                if (page.format == SAMPLEFORMAT_IEEEFP) {
                    const float f = float(value);
                    std::memcpy(at, &f, 4);
                } else {
                    *at = uchar(qRound(value * 255));
                }
            }
        ASSERT_GE(TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0), 0);
    }
    TIFFClose(tiff);
}

// The picture's pixel (x, y) as a value from 0 to 1 of its channel `s`.
double channel(const QImage& picture, int x, int y, int s)
{
    const QRgb p = picture.pixel(x, y);
    return (s == 0 ? qRed(p) : s == 1 ? qGreen(p) : qBlue(p)) / 255.0;
}

// The largest difference of a colour channel; -1 when the sizes differ.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

// The picture kept as each of the eight orientations keeps it (its rows
// from another corner, or its columns as rows): shown upright, as a viewer
// shows it.
TEST(TiffPictures, EveryOrientationIsShownUpright)
{
    Shown s;
    const QImage picture = coloured();
    const int w = picture.width(), h = picture.height();
    // Where the kept pixel (x, y) is in the picture shown.
    const struct {
        int orientation;
        std::function<QPoint(int x, int y)> shownAt;
    } cases[] = {
        {ORIENTATION_TOPLEFT, [](int x, int y) { return QPoint(x, y); }},
        {ORIENTATION_TOPRIGHT, [&](int x, int y) { return QPoint(w - 1 - x, y); }},
        {ORIENTATION_BOTRIGHT, [&](int x, int y) { return QPoint(w - 1 - x, h - 1 - y); }},
        {ORIENTATION_BOTLEFT, [&](int x, int y) { return QPoint(x, h - 1 - y); }},
        {ORIENTATION_LEFTTOP, [](int x, int y) { return QPoint(y, x); }},
        {ORIENTATION_RIGHTTOP, [&](int x, int y) { return QPoint(w - 1 - y, x); }},
        {ORIENTATION_RIGHTBOT, [&](int x, int y) { return QPoint(w - 1 - y, h - 1 - x); }},
        {ORIENTATION_LEFTBOT, [&](int x, int y) { return QPoint(y, h - 1 - x); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const bool turned = c.orientation >= ORIENTATION_LEFTTOP;
        Kept kept;
        kept.width = turned ? h : w;
        kept.height = turned ? w : h;
        kept.orientation = c.orientation;
        kept.sample = [&](int x, int y, int sample) {
            const QPoint at = c.shownAt(x, y);
            return channel(picture, at.x(), at.y(), sample);
        };
        const QString path = s.file(QStringLiteral("turned-%1.tif").arg(c.orientation));
        writeTiff(path, kept);
        s.box->setImageName(path);
        ASSERT_TRUE(s.box->hasPicture()) << s.scenario.messages().lastText().toStdString();
        EXPECT_EQ(QSize(s.box->fileWidth(), s.box->fileHeight()), picture.size());
        EXPECT_EQ(largestDifference(s.box->picture(), picture), 0);
    }
    EXPECT_TRUE(s.scenario.messages().texts().isEmpty()) << s.scenario.messages().lastText().toStdString();
}

// BigTIFF, grey of 32-bit floating-point samples (0 black, 1 white) and
// grey with alpha (drawn over the control's background, as a viewer draws
// it): shown as the picture they were written from.
TEST(TiffPictures, OtherKindsOfPagesAreShownAsWritten)
{
    Shown s;
    const QColor background(40, 160, 90);
    s.box->setColor(background);
    const QImage picture = coloured();
    const int w = picture.width(), h = picture.height();
    const auto grey = [&](int x, int y) { return qGray(picture.pixel(x, y)) / 255.0; };
    QImage greyPicture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            greyPicture.setPixel(
                x, y, qRgb(qGray(picture.pixel(x, y)), qGray(picture.pixel(x, y)), qGray(picture.pixel(x, y))));
    // Grey with alpha: its left third clear, its middle half seen.
    const auto coverage = [&](int x) { return x < w / 3 ? 0.0 : x < 2 * w / 3 ? 128 / 255.0 : 1.0; };
    QImage glassy(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            glassy.setPixel(x, y,
                            qRgba(qGray(picture.pixel(x, y)), qGray(picture.pixel(x, y)), qGray(picture.pixel(x, y)),
                                  qRound(coverage(x) * 255)));
    QImage overBackground(w, h, QImage::Format_RGB32);
    overBackground.fill(background);
    QPainter(&overBackground).drawImage(0, 0, glassy);
    const struct {
        const char* file;
        Kept kept;
        bool big;
        const QImage& expected;
        int tolerance;
    } cases[] = {
        {"big.tif",
         {w, h, PHOTOMETRIC_RGB, 3, 8, SAMPLEFORMAT_UINT, ORIENTATION_TOPLEFT, false,
          [&](int x, int y, int c) { return channel(picture, x, y, c); }},
         true,
         picture,
         0},
        {"float.tif",
         {w, h, PHOTOMETRIC_MINISBLACK, 1, 32, SAMPLEFORMAT_IEEEFP, ORIENTATION_TOPLEFT, false,
          [&](int x, int y, int) { return grey(x, y); }},
         false,
         greyPicture,
         0},
        {"grey-alpha.tif",
         {w, h, PHOTOMETRIC_MINISBLACK, 2, 8, SAMPLEFORMAT_UINT, ORIENTATION_TOPLEFT, true,
          [&](int x, int y, int c) { return c == 0 ? grey(x, y) : coverage(x); }},
         false,
         overBackground,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeTiff(s.file(c.file), c.kept, c.big);
        s.box->setImageName(s.file(c.file));
        ASSERT_TRUE(s.box->hasPicture()) << s.scenario.messages().lastText().toStdString();
        EXPECT_EQ(s.box->fileFormat(), "TIF");
        EXPECT_LE(largestDifference(s.box->picture(), c.expected), c.tolerance);
    }
    EXPECT_TRUE(s.scenario.messages().texts().isEmpty()) << s.scenario.messages().lastText().toStdString();
}
