// Targa, BMP and PostScript pictures as ImageMagick writes them (and the
// variants other programs write, made from those), shown by the control
// pixel for pixel as ImageMagick reads the same file; a cut copy of a file of
// every format the control names refused with one message that says why.

#include "ImagingFixtures.h"

#include "imaging/forms/PictureBox.h"
#include "support/Scenario.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtEndian>
#include <gtest/gtest.h>

#include <Magick++.h>

#include <QPainter>

#include <functional>
#include <map>

using namespace kv::imaging;

namespace {

using Shown = kv::test::PictureWindow;

// A picture of many colours in bands and a diagonal, so that a row or a
// column in the wrong place or order shows.
QImage testPicture(int width = 37, int height = 23)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x == y ? qRgb(0, 0, 0) : qRgb(x * 255 / width, y * 255 / height, (x + y) % 3 * 120));
    return image;
}

// The same picture in at most 12 colours, for palette files.
QImage fewColours(int width = 37, int height = 23)
{
    static const QRgb colours[] = {qRgb(255, 0, 0),   qRgb(0, 255, 0),    qRgb(0, 0, 255),     qRgb(255, 255, 0),
                                   qRgb(0, 255, 255), qRgb(255, 0, 255),  qRgb(255, 255, 255), qRgb(0, 0, 0),
                                   qRgb(128, 64, 0),  qRgb(64, 128, 192), qRgb(200, 200, 200), qRgb(90, 0, 90)};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colours[(x / 3 + y / 2 + (x == y ? 5 : 0)) % 12]);
    return image;
}

Magick::Image magickOf(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    Magick::Image image(std::size_t(rgb.width()), std::size_t(rgb.height()), "BGRA", Magick::CharPixel,
                        rgb.constBits());
    image.matte(false);
    return image;
}

// Written by ImageMagick as `coder`, after `prepare` set its options.
void writeWithMagick(const QString& path, const QImage& picture, const char* coder,
                     const std::function<void(Magick::Image&)>& prepare = {})
{
    Magick::Image image = magickOf(picture);
    if (prepare)
        prepare(image);
    image.magick(coder);
    image.write(QFile::encodeName(path).toStdString());
}

// What ImageMagick makes of a file: its pixels as RGB32, turned as the
// file's origin says (ImageMagick keeps a Targa file's rows in the file's
// order and the origin apart).
QImage readWithMagick(const QString& path)
{
    Magick::Image image;
    image.read(QFile::encodeName(path).toStdString());
    image.autoOrient();
    image.matte(false);
    QImage pixels(int(image.columns()), int(image.rows()), QImage::Format_RGB32);
    image.write(0, 0, image.columns(), image.rows(), "BGRA", Magick::CharPixel, pixels.bits());
    for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            line[x] |= 0xff000000u;
    }
    return pixels;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The largest difference of a colour channel over the two pictures; -1 when
// their sizes differ.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int largest = 0;
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = left.pixel(x, y), q = right.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

void put16(QByteArray& bytes, qsizetype at, int value) { qToLittleEndian<quint16>(quint16(value), bytes.data() + at); }
void put32(QByteArray& bytes, qsizetype at, qint32 value) { qToLittleEndian<qint32>(value, bytes.data() + at); }

// A Targa file written byte by byte: what a program that is not ImageMagick
// writes (15 and 16-bit pixels, rows from the top, columns from the right,
// an identification field, the footer of the format's second version).
QByteArray targa(const QImage& picture, int bits, bool topDown, bool rightToLeft, const QByteArray& id, bool footer)
{
    QByteArray bytes(18, '\0');
    bytes[0] = char(id.size());
    bytes[2] = 2;
    put16(bytes, 12, picture.width());
    put16(bytes, 14, picture.height());
    bytes[16] = char(bits);
    bytes[17] = char((topDown ? 0x20 : 0) | (rightToLeft ? 0x10 : 0) | (bits == 32 ? 8 : bits == 16 ? 1 : 0));
    bytes += id;
    for (int row = 0; row < picture.height(); ++row) {
        const int y = topDown ? row : picture.height() - 1 - row;
        for (int i = 0; i < picture.width(); ++i) {
            const int x = rightToLeft ? picture.width() - 1 - i : i;
            const QRgb p = picture.pixel(x, y);
            if (bits == 15 || bits == 16) {
                const int v = (qRed(p) >> 3) << 10 | (qGreen(p) >> 3) << 5 | qBlue(p) >> 3 | (bits == 16 ? 0x8000 : 0);
                bytes.append(char(v & 0xff));
                bytes.append(char(v >> 8));
            } else {
                bytes.append(char(qBlue(p)));
                bytes.append(char(qGreen(p)));
                bytes.append(char(qRed(p)));
                if (bits == 32)
                    bytes.append(char(0xff));
            }
        }
    }
    if (footer)
        bytes += QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.") + QByteArray(1, '\0');
    return bytes;
}

// A 4-bit bitmap's rows run-length encoded as another program writes them:
// runs of one colour, absolute runs of single pixels, an end of line after
// each row and an end of bitmap.
QByteArray withRunLength4(const QByteArray& bmp)
{
    const int width = qFromLittleEndian<qint32>(bmp.constData() + 18);
    const int height = qFromLittleEndian<qint32>(bmp.constData() + 22);
    const int offset = qFromLittleEndian<qint32>(bmp.constData() + 10);
    const int stride = (width * 4 + 31) / 32 * 4;
    QByteArray runs;
    for (int row = 0; row < height; ++row) {
        const auto pixel = [&](int x) {
            const uchar b = uchar(bmp[offset + row * stride + x / 2]);
            return x % 2 == 0 ? b >> 4 : b & 0x0f;
        };
        int x = 0;
        while (x < width) {
            int run = 1;
            while (x + run < width && run < 255 && pixel(x + run) == pixel(x))
                ++run;
            if (run >= 2 || width - x < 3) {
                runs.append(char(run));
                runs.append(char(pixel(x) << 4 | pixel(x)));
                x += run;
                continue;
            }
            // Three pixels as they are, padded to a word.
            runs.append('\0');
            runs.append(char(3));
            runs.append(char(pixel(x) << 4 | pixel(x + 1)));
            runs.append(char(pixel(x + 2) << 4));
            x += 3;
        }
        runs.append('\0');
        runs.append('\0');
    }
    runs.append('\0');
    runs.append('\1');
    QByteArray file = bmp.left(offset) + runs;
    put32(file, 2, qint32(file.size()));
    put32(file, 30, 2); // RLE4
    put32(file, 34, qint32(runs.size()));
    return file;
}

// A 32-bit bitmap without bit fields as the programs that write one do,
// its rows from the bottom or (a negative height) from the top.
QByteArray bitmap32(const QImage& picture, bool fromTheTop)
{
    QByteArray file(54, '\0');
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 10, 54);
    put32(file, 14, 40);
    put32(file, 18, picture.width());
    put32(file, 22, fromTheTop ? -picture.height() : picture.height());
    put16(file, 26, 1);
    put16(file, 28, 32);
    for (int row = 0; row < picture.height(); ++row) {
        const int y = fromTheTop ? row : picture.height() - 1 - row;
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            file.append(char(qBlue(p)));
            file.append(char(qGreen(p)));
            file.append(char(qRed(p)));
            file.append('\0');
        }
    }
    put32(file, 2, qint32(file.size()));
    return file;
}

// A 1-bit PCX as PIL writes one: version 2, its header's 16 colours eight
// black and eight white (which no reader takes for the picture's two), the
// rows run-length encoded and padded to an even count, a set bit white.
QByteArray pilOneBitPcx(const QImage& picture)
{
    const int width = picture.width();
    const int height = picture.height();
    int stride = (width + 7) / 8;
    stride += stride % 2;
    QByteArray bytes(128, '\0');
    bytes[0] = 10;
    bytes[1] = 2;
    bytes[2] = 1;
    bytes[3] = 1;
    put16(bytes, 8, width - 1);
    put16(bytes, 10, height - 1);
    put16(bytes, 12, 100);
    put16(bytes, 14, 100);
    bytes.replace(16 + 24, 24, QByteArray(24, '\xff'));
    bytes[65] = 1;
    put16(bytes, 66, stride);
    put16(bytes, 68, 1);
    put16(bytes, 70, width);
    put16(bytes, 72, height);
    for (int y = 0; y < height; ++y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x)
            if (qGray(picture.pixel(x, y)) > 127)
                row[x / 8] = char(uchar(row[x / 8]) | 0x80 >> (x % 8));
        for (int at = 0; at < stride;) {
            int run = 1;
            while (at + run < stride && run < 63 && row[at + run] == row[at])
                ++run;
            if (run > 1 || uchar(row[at]) >= 0xC0)
                bytes.append(char(0xC0 | run));
            bytes.append(row[at]);
            at += run;
        }
    }
    return bytes;
}

} // namespace

TEST(OtherProgramsPictures, AOneBitPcxFromPilIsShownBlackOnWhite)
{
    Shown s;
    QImage picture(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, x == y || (x > 25 && y < 8) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    kv::test::writeBytes(s.file("pil.pcx"), pilOneBitPcx(picture));
    s.box->setImageName(s.file("pil.pcx"));
    ASSERT_TRUE(s.box->hasPicture()) << s.scenario.messages().lastText().toStdString();
    EXPECT_EQ(s.box->fileBits(), 1);
    EXPECT_EQ(largestDifference(s.box->picture(), picture), 0);
    // Cut within its rows: damaged, not shown with the rest made up.
    const QByteArray whole = bytesOf(s.file("pil.pcx"));
    kv::test::writeBytes(s.file("pil-cut.pcx"), whole.left(whole.size() - 20));
    s.scenario.messages().clear();
    s.box->setImageName(s.file("pil-cut.pcx"));
    EXPECT_FALSE(s.box->hasPicture());
    ASSERT_EQ(s.scenario.messages().texts().size(), 1);
    EXPECT_TRUE(s.scenario.messages().lastText().endsWith(
        QStringLiteral("o ficheiro está danificado ou não é uma imagem do seu tipo.")))
        << s.scenario.messages().lastText().toStdString();
}

namespace {

// A soft glow, as a paint program keeps it: its alpha falling from the
// centre, fully transparent at the corners.
QImage glow()
{
    QImage image(31, 21, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = std::max(0, 255 - int(std::hypot(x - 15, y - 10) * 20));
            image.setPixel(x, y, qRgba(255, x * 8, 0, alpha));
        }
    return image;
}

} // namespace

namespace {

// The glow's pixels as a Targa file of true colour (32 bits) or grey (16
// bits), each with 8 bits of alpha, from the top.
QByteArray targaWithAlpha(const QImage& picture, bool grey)
{
    QByteArray tga(18, '\0');
    tga[2] = char(grey ? 3 : 2);
    put16(tga, 12, picture.width());
    put16(tga, 14, picture.height());
    tga[16] = char(grey ? 16 : 32);
    tga[17] = char(0x20 | 8);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (grey) {
                tga.append(char(qRed(p)));
                tga.append(char(qAlpha(p)));
                continue;
            }
            for (const int channel : {qBlue(p), qGreen(p), qRed(p), qAlpha(p)})
                tga.append(char(channel));
        }
    return tga;
}

// A 16-bit bitmap of five bits a colour and one of alpha (its fourth
// header's bit fields), rows from the bottom.
QByteArray bitmap1555(const QImage& picture)
{
    const int stride = (picture.width() * 2 + 3) / 4 * 4;
    QByteArray file(14 + 108, '\0');
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 10, 14 + 108);
    put32(file, 14, 108);
    put32(file, 18, picture.width());
    put32(file, 22, picture.height());
    put16(file, 26, 1);
    put16(file, 28, 16);
    put32(file, 30, 3); // bit fields
    put32(file, 34, stride * picture.height());
    put32(file, 54, 0x7C00);
    put32(file, 58, 0x03E0);
    put32(file, 62, 0x001F);
    put32(file, 66, 0x8000);
    for (int row = 0; row < picture.height(); ++row) {
        QByteArray line(stride, '\0');
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, picture.height() - 1 - row);
            put16(line, 2 * x,
                  (qAlpha(p) >= 128 ? 0x8000 : 0) | (qRed(p) >> 3) << 10 | (qGreen(p) >> 3) << 5 | qBlue(p) >> 3);
        }
        file += line;
    }
    put32(file, 2, qint32(file.size()));
    return file;
}

// The glow in grey, its alpha kept.
QImage greyGlow()
{
    QImage image = glow();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            image.setPixel(x, y, qRgba(qGray(p), qGray(p), qGray(p), qAlpha(p)));
        }
    return image;
}

// The glow as a bitmap of five bits a colour keeps it: each colour to the
// nearest of 32 levels, seen or not.
QImage glow1555()
{
    QImage image = glow();
    const auto level = [](int c) { return ((c >> 3) * 255 + 15) / 31; };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            image.setPixel(x, y, qRgba(level(qRed(p)), level(qGreen(p)), level(qBlue(p)), qAlpha(p) >= 128 ? 255 : 0));
        }
    return image;
}

} // namespace

// The glow as Targa files of 32-bit colour and 16-bit grey with 8 bits of
// alpha, as ImageMagick's bitmap with an alpha mask and as a 16-bit bitmap
// with an alpha bit: drawn over the control's background, as a viewer draws
// it, not as its colour planes alone.
TEST(OtherProgramsPictures, PicturesWithAlphaAreDrawnOverTheBackground)
{
    Shown s;
    const QColor background(40, 160, 90);
    s.box->setColor(background);
    const QImage picture = glow();
    Magick::Image bmp(std::size_t(picture.width()), std::size_t(picture.height()), "BGRA", Magick::CharPixel,
                      picture.constBits());
    bmp.matte(true);
    bmp.magick("BMP");
    bmp.write(QFile::encodeName(s.file("glow.bmp")).toStdString());
    const struct {
        const char* file;
        QByteArray bytes; // empty: written above
        QImage kept; // the pixels the file keeps
    } cases[] = {
        {"glow.tga", targaWithAlpha(picture, false), picture},
        {"glow.bmp", {}, picture},
        {"grey-glow.tga", targaWithAlpha(greyGlow(), true), greyGlow()},
        {"glow-1555.bmp", bitmap1555(picture), glow1555()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.bytes.isEmpty())
            kv::test::writeBytes(s.file(c.file), c.bytes);
        QImage expected(c.kept.size(), QImage::Format_RGB32);
        expected.fill(background);
        QPainter(&expected).drawImage(0, 0, c.kept);
        s.box->setImageName(s.file(c.file));
        ASSERT_TRUE(s.box->hasPicture()) << s.scenario.messages().lastText().toStdString();
        EXPECT_LE(largestDifference(s.box->picture(), expected), 2);
    }
}

TEST(OtherProgramsPictures, TargaFilesOfEveryKindAreShownAsImageMagickReadsThem)
{
    Shown s;
    const QImage picture = testPicture();
    const QImage palette = fewColours();
    const auto rle = [](Magick::Image& image) { image.compressType(Magick::RLECompression); };
    const auto mapped = [](Magick::Image& image) { image.type(Magick::PaletteType); };
    const auto grey = [](Magick::Image& image) { image.type(Magick::GrayscaleType); };
    writeWithMagick(s.file("true.tga"), picture, "TGA");
    writeWithMagick(s.file("true-rle.TGA"), picture, "TGA", rle);
    writeWithMagick(s.file("alpha.tga"), picture, "TGA", [](Magick::Image& image) {
        image.matte(true);
        image.type(Magick::TrueColorMatteType);
    });
    writeWithMagick(s.file("mapped.tga"), palette, "TGA", mapped);
    writeWithMagick(s.file("mapped-rle.tga"), palette, "TGA", [&](Magick::Image& image) {
        mapped(image);
        rle(image);
    });
    writeWithMagick(s.file("grey.tga"), picture, "TGA", grey);
    writeWithMagick(s.file("grey-rle.tga"), picture, "TGA", [&](Magick::Image& image) {
        grey(image);
        rle(image);
    });
    writeWithMagick(s.file("with-id.tga"), picture, "TGA",
                    [](Magick::Image& image) { image.comment("written by the tests"); });
    // Written by other programs: an uncompressed 24-bit file starts
    // 00 00 02 00, which an icon's signature is close to.
    const struct {
        const char* file;
        QByteArray bytes;
    } written[] = {
        {"fifteen.tga", targa(picture, 15, false, false, {}, false)},
        {"sixteen.tga", targa(picture, 16, true, false, {}, true)},
        {"top-down.tga", targa(picture, 24, true, false, "ID", true)},
        {"right-to-left.tga", targa(picture, 32, false, true, {}, false)},
    };
    for (const auto& w : written)
        kv::test::writeBytes(s.file(w.file), w.bytes);
    struct Case {
        const char* file;
        int tolerance;
    };
    const Case cases[] = {
        {"true.tga", 0},       {"true-rle.TGA", 0}, {"alpha.tga", 0},    {"mapped.tga", 0},
        {"mapped-rle.tga", 0}, {"grey.tga", 0},     {"grey-rle.tga", 0}, {"with-id.tga", 0},
        {"fifteen.tga", 1},    {"sixteen.tga", 1},  {"top-down.tga", 0}, {"right-to-left.tga", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        s.box->setImageName(s.file(c.file));
        ASSERT_TRUE(s.box->hasPicture()) << s.scenario.messages().lastText().toStdString();
        EXPECT_EQ(s.box->fileFormat(), "TGA");
        EXPECT_LE(largestDifference(s.box->picture(), readWithMagick(s.file(c.file))), c.tolerance);
    }
    // The picture itself, from the top or from the bottom.
    s.box->setImageName(s.file("top-down.tga"));
    EXPECT_EQ(largestDifference(s.box->picture(), picture), 0);
    EXPECT_TRUE(s.scenario.messages().texts().isEmpty()) << s.scenario.messages().lastText().toStdString();
}

TEST(OtherProgramsPictures, BitmapsOfEveryKindAreShownAsImageMagickReadsThem)
{
    Shown s;
    const QImage picture = testPicture();
    const QImage palette = fewColours();
    const auto mapped = [](Magick::Image& image) { image.type(Magick::PaletteType); };
    writeWithMagick(s.file("v3.bmp"), picture, "BMP3");
    writeWithMagick(s.file("v5.bmp"), picture, "BMP");
    writeWithMagick(s.file("v5-alpha.bmp"), picture, "BMP", [](Magick::Image& image) {
        image.matte(true);
        image.type(Magick::TrueColorMatteType);
    });
    writeWithMagick(s.file("os2.bmp"), picture, "BMP2");
    writeWithMagick(s.file("mapped.bmp"), palette, "BMP3", mapped);
    writeWithMagick(s.file("rle8.bmp"), palette, "BMP3", [&](Magick::Image& image) {
        mapped(image);
        image.compressType(Magick::RLECompression);
    });
    writeWithMagick(s.file("sixteen.bmp"), palette, "BMP3", [&](Magick::Image& image) {
        mapped(image);
        image.depth(4);
    });
    writeWithMagick(s.file("565.bmp"), picture, "BMP",
                    [](Magick::Image& image) { image.defineValue("bmp", "subtype", "RGB565"); });
    // Others: 32 bits from the bottom and from the top, run-length encoded 4 bits.
    kv::test::writeBytes(s.file("thirty-two.bmp"), bitmap32(picture, false));
    kv::test::writeBytes(s.file("top-down.bmp"), bitmap32(picture, true));
    kv::test::writeBytes(s.file("rle4.bmp"), withRunLength4(bytesOf(s.file("sixteen.bmp"))));
    struct Case {
        const char* file;
        int bits; // as the file's header gives them
        const char* compression;
        int tolerance = 0; // five and six bits scaled to eight round either way
    };
    const Case cases[] = {
        {"v3.bmp", 24, "NONE"},       {"v5.bmp", 24, "NONE"},          {"v5-alpha.bmp", 32, "BITFIELDS"},
        {"os2.bmp", 24, "NONE"},      {"mapped.bmp", 4, "NONE"},       {"rle8.bmp", 8, "RLE8"},
        {"sixteen.bmp", 4, "NONE"},   {"565.bmp", 16, "BITFIELDS", 1}, {"thirty-two.bmp", 32, "NONE"},
        {"top-down.bmp", 32, "NONE"}, {"rle4.bmp", 4, "RLE4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        s.box->setImageName(s.file(c.file));
        ASSERT_TRUE(s.box->hasPicture()) << s.scenario.messages().lastText().toStdString();
        EXPECT_EQ(s.box->fileBits(), c.bits);
        EXPECT_EQ(s.box->fileCompression(), c.compression);
        EXPECT_LE(largestDifference(s.box->picture(), readWithMagick(s.file(c.file))), c.tolerance);
    }
    // The top-down bitmap is the bottom-up one's picture, the picture itself.
    s.box->setImageName(s.file("top-down.bmp"));
    EXPECT_EQ(largestDifference(s.box->picture(), picture), 0);
    EXPECT_TRUE(s.scenario.messages().texts().isEmpty()) << s.scenario.messages().lastText().toStdString();
}

TEST(OtherProgramsPictures, PostScriptPagesWithoutPreviewAreRendered)
{
    Shown s;
    const QImage picture = fewColours(60, 40);
    // ImageMagick's encapsulated picture, which ends without a page of its
    // own; and its page of PostScript (the installed policy keeps it from
    // writing one: the same text, as a document with its page).
    writeWithMagick(s.file("page.eps"), picture, "EPSF");
    QByteArray document = bytesOf(s.file("page.eps"));
    ASSERT_TRUE(document.startsWith("%!PS-Adobe-3.0 EPSF-3.0\n"));
    document.replace("%!PS-Adobe-3.0 EPSF-3.0\n", "%!PS-Adobe-3.0\n");
    document.replace("%%PageTrailer", "showpage\n%%PageTrailer");
    kv::test::writeBytes(s.file("page.ps"), document);
    kv::test::writeBytes(s.file("ps-named.eps"), document);
    // A document of two pages, its second all blue: the picture is its first.
    QByteArray pages = document;
    const qsizetype trailer = pages.lastIndexOf("%%Trailer");
    ASSERT_GT(trailer, 0);
    pages.insert(trailer, "%%Page: 2 2\n0 0 1 setrgbcolor 0 0 60 40 rectfill showpage\n");
    kv::test::writeBytes(s.file("pages.ps"), pages);
    for (const char* file : {"page.ps", "page.eps", "ps-named.eps", "pages.ps"}) {
        SCOPED_TRACE(file);
        s.box->setImageName(s.file(file));
        ASSERT_TRUE(s.box->hasPicture()) << s.scenario.messages().lastText().toStdString();
        EXPECT_EQ(s.box->fileFormat(), "EPS");
        // The page of the bounding box, at 72 dots an inch the picture's own
        // pixels; its colours through the interpreter's colour handling.
        EXPECT_LE(largestDifference(s.box->picture(), picture), 16);
    }
    EXPECT_TRUE(s.scenario.messages().texts().isEmpty()) << s.scenario.messages().lastText().toStdString();
}

// A file of every format the control names, cut to half (a bitmap also to
// its first 100 bytes, PostScript within a procedure): the control stays
// empty and says why, once, in the program's language.
TEST(OtherProgramsPictures, ACutFileOfEveryFormatIsRefusedWithOneMessage)
{
    Shown s;
    const QImage picture = testPicture(120, 90);
    writeWithMagick(s.file("whole.bmp"), picture, "BMP3");
    writeWithMagick(s.file("whole.png"), picture, "PNG");
    writeWithMagick(s.file("whole.gif"), fewColours(120, 90), "GIF");
    // Not by ImageMagick: its TIFF coder takes the TIFF library's error
    // handlers for itself, which Qt's reader then calls.
    ASSERT_TRUE(picture.save(s.file("whole.tif"), "TIFF"));
    writeWithMagick(s.file("whole.tga"), picture, "TGA");
    writeWithMagick(s.file("whole.pcx"), picture, "PCX");
    writeWithMagick(s.file("whole.eps"), picture, "EPSF");
    writeWithMagick(s.file("whole.pcd"), testPicture(768, 512), "PCD");
    writeWithMagick(s.file("whole.jpg"), picture, "JPEG");
    kv::test::writeBytes(s.file("whole.wmf"), kv::test::metafile(60, 40, 72));
    ASSERT_TRUE(picture.scaled(32, 32).save(s.file("whole.ico"), "ICO"));
    kv::test::writeBytes(s.file("whole.dxf"), "0\nSECTION\n2\nENTITIES\n"
                                              "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n"
                                              "0\nCIRCLE\n8\n0\n10\n50\n20\n25\n40\n10\n"
                                              "0\nENDSEC\n0\nEOF\n");
    struct Case {
        const char* whole;
        qsizetype keep = 0; // bytes kept; 0: half
        // Or cut before this text: PostScript is damaged where Ghostscript
        // cannot draw it, which draws a picture cut between its operators
        // as far as it goes.
        const char* before = nullptr;
    };
    const Case cases[] = {
        {"whole.bmp"}, {"whole.bmp", 100}, {"whole.png"}, {"whole.gif"},
        {"whole.tif"}, {"whole.tga"},      {"whole.pcx"}, {"whole.eps", 0, "} bind def"},
        {"whole.pcd"}, {"whole.jpg"},      {"whole.wmf"}, {"whole.ico"},
        {"whole.dxf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.whole) + " " + std::to_string(c.keep));
        const QString whole = s.file(c.whole);
        s.box->setImageName(whole);
        ASSERT_TRUE(s.box->hasPicture()) << s.scenario.messages().lastText().toStdString();
        const QByteArray bytes = bytesOf(whole);
        const QString cut = s.file(QStringLiteral("cut-") + QString::fromLatin1(c.whole));
        ASSERT_TRUE(!c.before || bytes.contains(c.before));
        kv::test::writeBytes(cut, bytes.left(c.before     ? bytes.indexOf(c.before)
                                             : c.keep > 0 ? c.keep
                                                          : bytes.size() / 2));
        s.scenario.messages().clear();
        s.box->setImageName(cut);
        EXPECT_FALSE(s.box->hasPicture());
        ASSERT_EQ(s.scenario.messages().texts().size(), 1);
        EXPECT_TRUE(s.scenario.messages().lastText().startsWith(
            QStringLiteral("A imagem «%1» não pode ser mostrada: ").arg(QDir::toNativeSeparators(cut))))
            << s.scenario.messages().lastText().toStdString();
    }
}

// Every format the control names, shown as its reference reader draws the
// same file: ImageMagick, Ghostscript, the picture the test wrote itself
// where its file keeps it exactly, and for a drawing or a metafile what its
// entities or records draw; a format
// added without a reference here fails.
TEST(OtherProgramsPictures, EveryFormatIsShownAsItsReferenceDrawsIt)
{
    Shown s;
    const QImage picture = testPicture(60, 40);
    struct Case {
        const char* file;
        std::function<void(const QString&)> write;
        std::function<QImage(const QString&)> reference;
        int tolerance = 10; // thousandths of the pixels that may differ
    };
    const auto magick = [&](const char* coder, const QImage& what) {
        return [coder, what](const QString& path) { writeWithMagick(path, what, coder); };
    };
    const auto byMagick = [](const QString& path) { return readWithMagick(path); };
    // A Photo CD picture at the control's resolution (base/4), in the
    // colours of the screen.
    const auto photoCd = [](const QString& path) {
        Magick::Image image;
        image.subImage(2);
        image.subRange(1);
        image.read(QFile::encodeName(path).toStdString());
        image.colorSpace(Magick::sRGBColorspace);
        QImage pixels(int(image.columns()), int(image.rows()), QImage::Format_RGB32);
        image.write(0, 0, image.columns(), image.rows(), "BGRA", Magick::CharPixel, pixels.bits());
        return pixels.convertToFormat(QImage::Format_RGB32);
    };
    // Drawing units to pixels as a drawing 100 x 50 is shown: 2.48 a unit
    // inside a margin of 4, y upwards.
    const auto lines = [](const QString&) {
        QImage image(257, 133, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setTransform(QTransform(2.48, 0, 0, -2.48, 4, 133 - 1 - 4));
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(QPointF(0, 0), QPointF(100, 0));
        painter.drawLine(QPointF(0, 50), QPointF(100, 50));
        painter.drawLine(QPointF(0, 0), QPointF(30, 50));
        return image;
    };
    const std::map<QString, Case> cases = {
        {"BMP", {"ref.bmp", magick("BMP3", picture), byMagick}},
        {"PNG", {"ref.png", magick("PNG", picture), byMagick}},
        {"JPEG", {"ref.jpg", magick("JPEG", picture), byMagick}},
        {"GIF", {"ref.gif", magick("GIF", fewColours(60, 40)), byMagick}},
        // Written by Qt (see the cut files below) without compression: the picture itself.
        {"TIF",
         {"ref.tif", [&](const QString& path) { ASSERT_TRUE(picture.save(path, "TIFF")); },
          [&](const QString&) { return picture; }}},
        {"TGA", {"ref.tga", magick("TGA", picture), byMagick}},
        {"PCX", {"ref.pcx", magick("PCX", picture), byMagick}},
        {"PCD", {"ref.pcd", magick("PCD", testPicture(768, 512)), photoCd}},
        {"ICO", {"ref.ico", [&](const QString& path) { ASSERT_TRUE(picture.save(path, "ICO")); }, byMagick}},
        // As its records say: two rectangles filled red and blue under the
        // default pen, black and one pixel wide, each covering its left and
        // top edges up to, not including, its right and bottom ones.
        {"WMF",
         {"ref.wmf", [](const QString& path) { kv::test::writeBytes(path, kv::test::metafile(60, 40, 72)); },
          [](const QString&) {
              QImage image(60, 40, QImage::Format_RGB32);
              image.fill(Qt::white);
              QPainter painter(&image);
              painter.setPen(QPen(Qt::black, 1));
              painter.setBrush(Qt::red);
              painter.drawRect(0, 0, 29, 39);
              painter.setBrush(Qt::blue);
              painter.drawRect(30, 0, 29, 39);
              return image;
          }}},
        {"EPS",
         {"ref.eps", magick("EPSF", fewColours(60, 40)),
          [&](const QString& path) {
              return kv::test::ghostscriptPage(path, {60, 40}, s.file("ref.ppm"));
          }}},
        {"DXF",
         {"ref.dxf",
          [](const QString& path) {
              kv::test::writeBytes(path, "0\nSECTION\n2\nENTITIES\n"
                                         "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n"
                                         "0\nLINE\n8\n0\n10\n0\n20\n50\n11\n100\n21\n50\n"
                                         "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n30\n21\n50\n"
                                         "0\nENDSEC\n0\nEOF\n");
          },
          // Thin lines: a drawing mirrored or shifted differs in a few of its pixels.
          lines, 1}},
    };
    for (const PictureFormat& format : pictureFormats()) {
        SCOPED_TRACE(format.name);
        const auto found = cases.find(QString::fromLatin1(format.name));
        ASSERT_NE(found, cases.end()) << "no reference for the format";
        const QString path = s.file(QString::fromLatin1(found->second.file));
        found->second.write(path);
        const QImage reference = found->second.reference(path);
        ASSERT_FALSE(reference.isNull());
        ASSERT_GT(kv::test::inkedShare(reference), 10);
        s.scenario.messages().clear();
        s.box->setImageName(path);
        ASSERT_TRUE(s.box->hasPicture()) << s.scenario.messages().lastText().toStdString();
        EXPECT_LE(kv::test::differingShare(s.box->picture(), reference), found->second.tolerance);
    }
}
