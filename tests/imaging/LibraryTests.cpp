#include "ImagingFixtures.h"

#include "imaging/core/DibConversions.h"
#include "imaging/dib/DibImage.h"
#include "imaging/forms/PictureThumbnail.h"

#include <QImageWriter>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using namespace kv::imaging;

TEST(ImagingLibrary, FileInformationByContent)
{
    QTemporaryDir dir;
    auto libs = kv::test::realLibraries(dir.path());
    const QImage bars = kv::test::colourBars();
    kv::test::writeBmp(dir.filePath("one.bmp"), bars, 1);
    kv::test::writeBmp(dir.filePath("four.bmp"), bars, 4);
    bars.convertToFormat(QImage::Format_Indexed8, {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)})
        .save(dir.filePath("low.gif"), "GIF");
    bars.save(dir.filePath("photo.dat"), "JPEG");
    struct Case {
        const char* file;
        const char* format;
        int bits;
    };
    const Case cases[] = {{"one.bmp", "BMP", 1}, {"four.bmp", "BMP", 4}, {"photo.dat", "JPEG", 24}};
    for (const Case& c : cases) {
        FileInformation info;
        ASSERT_TRUE(libs->fileInfo(dir.filePath(c.file), info)) << c.file;
        EXPECT_EQ(info.format, c.format) << c.file;
        EXPECT_EQ(info.bits, c.bits) << c.file;
        EXPECT_EQ(QSize(info.width, info.height), QSize(64, 48)) << c.file;
    }
}

TEST(ImagingLibrary, UnreadableFilesGiveTheirOwnTexts)
{
    QTemporaryDir dir;
    auto libs = kv::test::realLibraries(dir.path());
    QByteArray pcx(128, '\0');
    pcx[0] = 0x0A;
    pcx[1] = 5;
    pcx[2] = 1;
    kv::test::writeBytes(dir.filePath("old.pcx"), pcx);
    QByteArray jpeg("\xFF\xD8\xFF\xE0", 4);
    jpeg.append(QByteArray(60, '\x11'));
    kv::test::writeBytes(dir.filePath("broken.jpg"), jpeg);
    kv::test::writeBytes(dir.filePath("short.bmp"), QByteArray("BM123"));
    struct Case {
        const char* file;
        const char* text;
    };
    const Case cases[] = {
        {"old.pcx", "The picture file is damaged or not a picture of its kind"},
        {"broken.jpg", "The picture file is damaged or not a picture of its kind"},
        {"short.bmp", "The picture file is damaged or not a picture of its kind"},
    };
    for (const Case& c : cases) {
        FileInformation info;
        EXPECT_FALSE(libs->fileInfo(dir.filePath(c.file), info)) << c.file;
        EXPECT_EQ(libs->lastErrorText(), c.text) << c.file;
    }
}

TEST(ImagingLibrary, ThreePageTiffPagesAndCompressions)
{
    QTemporaryDir dir;
    auto libs = kv::test::realLibraries(dir.path());
    const QString tiff = dir.filePath("pages.tif");
    kv::test::writeTiff(tiff, {1, 32773, 1});
    struct Case {
        int page;
        const char* compression;
        int grey;
    };
    const Case cases[] = {{1, "NONE", 0}, {2, "PACKBITS", 80}, {3, "NONE", 160}};
    for (const Case& c : cases) {
        FileInformation info;
        ASSERT_TRUE(libs->tiffInfo(tiff, c.page, info)) << c.page;
        EXPECT_EQ(info.pageCount, 3);
        EXPECT_EQ(info.compression, c.compression) << c.page;
        DibHandle dib = nullptr;
        ASSERT_TRUE(libs->readPicture(ReaderKind::Tif, tiff, 24, false, c.page, dib, nullptr, nullptr)) << c.page;
        const QImage image = imageFromDib(dib);
        freeDib(dib);
        EXPECT_EQ(qRed(image.pixel(0, 0)), c.grey) << c.page;
    }
    DibHandle dib = nullptr;
    EXPECT_FALSE(libs->readPicture(ReaderKind::Tif, tiff, 24, false, 5, dib, nullptr, nullptr));
}

TEST(ImagingLibrary, WritesBmpAtEachDepth)
{
    QTemporaryDir dir;
    auto libs = kv::test::realLibraries(dir.path());
    const QImage bars = kv::test::colourBars();
    for (int bits : {1, 4, 8, 24}) {
        const QString path = dir.filePath(QStringLiteral("out%1.bmp").arg(bits));
        DibHolder dib(bitmapToDib(bars));
        ASSERT_TRUE(libs->writeBmp(path, bits, dib.get(), nullptr, nullptr)) << bits;
        FileInformation info;
        ASSERT_TRUE(libs->fileInfo(path, info));
        EXPECT_EQ(info.bits, bits);
        const QImage back(path);
        EXPECT_EQ(back.size(), bars.size());
        if (bits >= 4) {
            EXPECT_EQ(back.pixel(0, 0), qRgb(255, 0, 0)) << bits;
        }
    }
}

// The reader keeps the memory of the page it decoded last for the next one of
// its size: each picture still comes back whole and alone, and a cut file is
// refused. A small picture and a page large enough for memory of its own.
TEST(ImagingLibrary, PicturesOfOneSizeReadInTurnKeepTheirOwnPixels)
{
    QTemporaryDir dir;
    auto libs = kv::test::realLibraries(dir.path());
    for (const QSize size : {QSize(64, 48), QSize(1500, 1500)}) {
        const auto plain = [size](QColor colour) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(colour);
            return image;
        };
        kv::test::writeBmp(dir.filePath("red.bmp"), plain(Qt::red), 24);
        plain(Qt::blue).save(dir.filePath("blue.jpg"), "JPEG", 95);
        plain(Qt::green).save(dir.filePath("green.png"), "PNG");
        kv::test::writeBmp(dir.filePath("white.bmp"), plain(Qt::white), 24);
        // Only the bottom half of the rows (a bitmap's rows run bottom up).
        QFile whole(dir.filePath("white.bmp"));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const qsizetype row = (qsizetype(size.width()) * 3 + 3) / 4 * 4;
        kv::test::writeBytes(dir.filePath("cut.bmp"), whole.readAll().left(14 + 40 + size.height() / 2 * row));
        struct Case {
            const char* file;
            ReaderKind kind;
            QRgb colour;
        };
        const Case cases[] = {{"red.bmp", ReaderKind::Bmp, qRgb(255, 0, 0)},
                              {"blue.jpg", ReaderKind::Jpeg, qRgb(0, 0, 255)},
                              {"red.bmp", ReaderKind::Bmp, qRgb(255, 0, 0)},
                              {"green.png", ReaderKind::Png, qRgb(0, 255, 0)},
                              {"red.bmp", ReaderKind::Bmp, qRgb(255, 0, 0)}};
        const QPoint corner(size.width() - 1, size.height() - 1);
        for (const Case& c : cases) {
            DibHandle dib = nullptr;
            const bool read = libs->readPicture(c.kind, dir.filePath(c.file), 24, false, 0, dib, nullptr, nullptr);
            const QImage image = imageFromDib(dib);
            freeDib(dib);
            ASSERT_TRUE(read) << c.file << " " << size.width();
            ASSERT_EQ(image.size(), size) << c.file;
            for (const QPoint at : {QPoint(0, 0), corner, QPoint(30, 20)}) {
                const QRgb p = image.pixel(at);
                EXPECT_LE(std::abs(qRed(p) - qRed(c.colour)) + std::abs(qGreen(p) - qGreen(c.colour))
                              + std::abs(qBlue(p) - qBlue(c.colour)),
                          12)
                    << c.file << " " << size.width();
            }
        }
        // A cut file is damaged: never shown with the rows it lacks made up
        // (nor taken from the picture read before).
        DibHandle dib = nullptr;
        EXPECT_FALSE(libs->readPicture(ReaderKind::Bmp, dir.filePath("cut.bmp"), 24, false, 0, dib, nullptr, nullptr));
        EXPECT_EQ(dib, nullptr);
        EXPECT_EQ(libs->lastErrorText(), "The picture file is damaged or not a picture of its kind") << size.width();
    }
}

namespace {

// A grey photograph of the most pixels a picture may have, 8000 x 5000, its
// left half black.
void writeLargestPhoto(const QString& path)
{
    QImage photo(8000, 5000, QImage::Format_Grayscale8);
    photo.fill(255);
    for (int y = 0; y < photo.height(); ++y)
        std::memset(photo.scanLine(y), 0, std::size_t(photo.width() / 2));
    ASSERT_TRUE(photo.save(path, "JPEG", 90));
}

} // namespace

// A photograph as large as a picture may be is read, not refused as damaged
// for the memory a true-colour copy of it would take.
TEST(ImagingLibrary, APhotographOfTheMostPixelsAllowedIsRead)
{
    QTemporaryDir dir;
    auto libs = kv::test::realLibraries(dir.path());
    writeLargestPhoto(dir.filePath("photo.jpg"));
    DibHandle dib = nullptr;
    ASSERT_TRUE(libs->readPicture(ReaderKind::Jpeg, dir.filePath("photo.jpg"), 8, false, 0, dib, nullptr, nullptr))
        << libs->lastErrorText().toStdString();
    const QImage image = imageFromDib(dib);
    freeDib(dib);
    EXPECT_EQ(image.size(), QSize(8000, 5000));
    EXPECT_LT(qGray(image.pixel(100, 2500)), 32);
    EXPECT_GT(qGray(image.pixel(7900, 2500)), 224);
}

// A thumbnail is read to its size, its proportions kept: a large photograph
// is decoded scaled, never whole for a few thousand pixels, and a file that
// cannot be shown gives the reason the control would give.
TEST(ImagingLibrary, ThumbnailsAreReadToTheirSize)
{
    QTemporaryDir dir;
    auto libs = kv::test::realLibraries(dir.path());
    writeLargestPhoto(dir.filePath("photo.jpg")); // 120 MB as the control reads it
    kv::test::writeBmp(dir.filePath("bars.bmp"), kv::test::colourBars(), 24);
    kv::test::writeBytes(dir.filePath("cut.jpg"), QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(60, '\x11'));
    struct Case {
        const char* file;
        QSize size; // of the thumbnail read into 150 x 110 (0 x 0: none)
        QString failure; // empty: read
    };
    const Case cases[] = {
        {"photo.jpg", QSize(150, 93), {}},
        {"bars.bmp", QSize(146, 110), {}},
        {"cut.jpg", QSize(0, 0), QStringLiteral("o ficheiro está danificado ou não é uma imagem do seu tipo")},
        {"missing.jpg", QSize(0, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const long before = kv::test::peakResidentKb();
        QString failure = QStringLiteral("left from before");
        const QImage thumbnail = PictureThumbnail::read(dir.filePath(c.file), QSize(150, 110), &failure, libs.get());
        EXPECT_LT(kv::test::peakResidentKb() - before, 48 * 1024);
        EXPECT_EQ(thumbnail.size(), c.size);
        EXPECT_EQ(failure, c.failure);
    }
    const QImage photo = PictureThumbnail::read(dir.filePath("photo.jpg"), QSize(150, 110), nullptr, libs.get());
    EXPECT_LT(qGray(photo.pixel(10, 47)), 32);
    EXPECT_GT(qGray(photo.pixel(139, 47)), 224);
}
