/*
 * Tests the DIB header arithmetic, the creation of new DIBs, palette and screen-depth choices, and
 * conversion between DIB blocks and QImage. A header() helper writes the fields the arithmetic
 * reads into a raw block. The tests then check TImgDib's derived values against worked cases and
 * that packing and unpacking keep every pixel, the bottom-up row order and the row padding. They
 * also check that run-length pixels are decoded and that unpacking can reuse the memory of an
 * image it is handed, but only when nothing else shares it.
 */
#include "imaging/core/DibConversions.h"
#include "imaging/dib/DibImage.h"
#include "imaging/dib/TImgDib.h"

#include <gtest/gtest.h>

using namespace kv::imaging;

namespace {

// A bare header with the fields the arithmetic reads.
DibHandle header(int width, int height, int bits, int used, int sizeImage)
{
    // Room for a 40-byte header, the largest palette of 256 four-byte entries, and pixel bytes,
    // whatever the case asks for.
    DibHandle block = dibAlloc(40 + 4 * 256 + 4096);
    unsigned char* p = dibBytes(block);
    // Offsets follow the BITMAPINFOHEADER layout: header size, width, height, planes, bit count,
    // then biSizeImage at 20 and biClrUsed at 32.
    TImgDib::setField32(p, 0, 40);
    TImgDib::setField32(p, 4, width);
    TImgDib::setField32(p, 8, height);
    TImgDib::setField16(p, 12, 1);
    TImgDib::setField16(p, 14, bits);
    TImgDib::setField32(p, 20, sizeImage);
    TImgDib::setField32(p, 32, used);
    return block;
}

} // namespace

TEST(TImgDib, DerivedValuesFollowTheHeader)
{
    struct Case {
        int w, h, bits, used, sizeImage, colours, total, storedSize;
    };
    // Each total is 40 + 4 × colours + storedSize. For 3×2 at 24 bits, a row of 9 bytes pads to
    // 12, two rows give 24, and the total is 40 + 24 = 64. For 5×1 with 20 colours, a row of 15
    // pads to 16, giving 40 + 80 + 16. For 9×2 at 1 bit, a row of 9 bits pads to 4 bytes, two rows
    // give 8, and two colours give 8.
    const Case cases[] = {
        {3, 2, 24, 0, 0, 0, 64, 24}, // biSizeImage computed and stored
        {8, 1, 8, 0, 0, 256, 40 + 1024 + 8, 8},
        {8, 1, 8, 20, 0, 20, 40 + 80 + 8, 8}, // biClrUsed wins at any depth
        {5, 1, 24, 20, 0, 20, 40 + 80 + 16, 16},
        {9, 2, 1, 0, 0, 2, 40 + 8 + 8, 8},
        {3, 3, 4, 0, 100, 16, 40 + 64 + 100, 100}, // a given size is kept
    };
    for (const Case& c : cases) {
        TImgDib dib;
        dib.attach(header(c.w, c.h, c.bits, c.used, c.sizeImage));
        EXPECT_EQ(dib.colorCount(), c.colours) << c.w << "x" << c.h << "@" << c.bits;
        EXPECT_EQ(dib.totalSize(), c.total) << c.w << "x" << c.h << "@" << c.bits;
        // Field 20 shows whether the computed image size was written back into the header.
        EXPECT_EQ(TImgDib::field32(dib.dib(), 20), c.storedSize);
    }
}

TEST(TImgDib, CreateNewBuildsTheHeaderOrRefusesTheDepth)
{
    struct Case {
        int bits;
        bool ok;
        int headerBits;
        int entries;
    };
    // A depth of 2 is built as a 1-bit header with 2 entries; 7 is refused and leaves no block.
    const Case cases[] = {{1, true, 1, 2},   {2, true, 1, 2},   {4, true, 4, 16},  {8, true, 8, 256},
                          {16, true, 16, 0}, {24, true, 24, 0}, {32, true, 32, 0}, {7, false, 0, 0}};
    for (const Case& c : cases) {
        TImgDib dib;
        ASSERT_EQ(dib.createNew(nullptr, 5, 3, c.bits), c.ok) << c.bits;
        if (!c.ok) {
            EXPECT_EQ(dib.dib(), nullptr);
            continue;
        }
        EXPECT_EQ(dib.bitCount(), c.headerBits) << c.bits;
        EXPECT_EQ(dib.colorCount(), c.entries) << c.bits;
        EXPECT_EQ(TImgDib::field32(dib.dib(), 20), 3 * TImgDib::rowBytes(5, c.bits)) << c.bits;
        EXPECT_EQ(TImgDib::field32(dib.dib(), 24), 2953);
        // For 5×3 at 24 bits this is 40 + 0 + 3 × 16 = 88.
        EXPECT_EQ(dibSize(dib.handle()), std::size_t(40 + 4 * c.entries + 3 * TImgDib::rowBytes(5, c.bits)));
    }
}

TEST(TImgDib, SixteenColoursOnAPaletteScreenTakeTheScreensStaticColours)
{
    Palette own;
    for (int i = 0; i < 16; ++i)
        own << qRgb(i, i, i);
    TImgDib dib;
    dib.createNew(&own, 2, 2, 4);
    const ScreenProfile paletteScreen = ScreenProfile::paletted(8);
    // On an 8-bit paletted screen, the 16 entries come from the screen's static colours: the first
    // 8 from the start of its palette and the last from its end. On a 32-bit screen the picture's
    // own palette is kept.
    const Palette shown = dib.makePalette(paletteScreen);
    ASSERT_EQ(shown.size(), 16);
    EXPECT_EQ(shown[0], paletteScreen.systemPalette[0]);
    EXPECT_EQ(shown[15], paletteScreen.systemPalette[255]);
    EXPECT_EQ(dib.makePalette(ScreenProfile{32, {}}), own);
}

TEST(TImgDib, ScreenDepthMapsToAReadingDepth)
{
    // 15-bit screens read at 8 bits, while 16 and 32 read at 24.
    const std::pair<int, int> cases[] = {{1, 4}, {4, 4}, {8, 8}, {15, 8}, {16, 24}, {24, 24}, {32, 24}};
    for (auto [screen, reading] : cases)
        EXPECT_EQ(screenColorDepth(ScreenProfile{screen, {}}), reading) << screen;
}

TEST(DibConversions, ExpandsEveryRowOfAn8BitPicture)
{
    Palette grey;
    for (int i = 0; i < 256; ++i)
        grey << qRgb(i, 255 - i, 7);
    TImgDib source;
    // With ownsMemory off, release() can hand the block to a DibHolder.
    source.ownsMemory = false;
    source.createNew(&grey, 8, 3, 8);
    const int row = TImgDib::rowBytes(8, 8);
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 8; ++x)
            source.pixelBits()[r * row + x] = static_cast<unsigned char>(r * 10 + x);
    DibHolder owned(source.release());
    DibHolder expanded(expandDib8To24(owned.get(), ScreenProfile{32, {}}));
    const QImage image = imageFromDib(expanded.get());
    ASSERT_EQ(image.size(), QSize(8, 3));
    // Rows are stored bottom-up: stored row 0 is the picture's last row.
    EXPECT_EQ(image.pixel(7, 2), grey[7]);
    // Picture row 0 is stored row 2, so x = 3 holds 2*10+3 = 23.
    EXPECT_EQ(image.pixel(3, 0), grey[23]);
}

TEST(DibConversions, EmptyOrWrongInputGivesTheLibraryTexts)
{
    try {
        expandDib8To24(nullptr);
        FAIL();
    } catch (const ErrorInvalid& e) {
        EXPECT_EQ(e.text(), "Input image is empty");
    }
    TImgDib dib;
    dib.ownsMemory = false;
    // A 24-bit block, to reach the "not 8 bit" refusal rather than the empty one.
    dib.createNew(nullptr, 2, 2, 24);
    DibHolder block(dib.release());
    try {
        expandDib8To24(block.get());
        FAIL();
    } catch (const ErrorInvalid& e) {
        EXPECT_EQ(e.text(), "Input image is not 8 bit");
    }
    EXPECT_THROW(bitmapToDib(QImage()), ErrorInvalid);
}

TEST(DibImage, PacksAndUnpacksEveryDepthByteForByte)
{
    // Width 13 makes rows end off a word boundary at each depth, so padding is exercised; pure
    // black and white survive even 1 bit.
    QImage bars(13, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x)
            bars.setPixel(x, y, x < 6 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    for (int bits : {1, 4, 8, 24}) {
        DibHolder dib(dibFromImage(bars, bits, false));
        EXPECT_EQ(TImgDib::field16(dibBytes(dib.get()), 14), bits);
        const QImage back = imageFromDib(dib.get()).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(back, bars) << bits;
    }
}

// Every channel of every pixel different, at widths whose rows end on a word
// (4), within one (1, 5) or need padding (13): the packed rows hold exactly
// blue, green, red per pixel bottom-up, zero padding, and unpack to the same
// picture, also into the memory of a picture handed over for reuse.
TEST(DibImage, TwentyFourBitRowsKeepEveryChannelAndTheirPadding)
{
    for (int w : {1, 4, 5, 13}) {
        const int h = 3;
        QImage colours(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                colours.setPixel(x, y, qRgb(10 + 17 * x, 200 - 40 * y, 1 + x + 7 * y));
        DibHolder dib(dibFromImage(colours, 24, false));
        const unsigned char* pixels = dibBytes(dib.get()) + 40;
        // For w = 1, 5 and 13 the stride is 4, 16 and 40, leaving 1, 1 and 1 padding bytes; w = 4
        // gives 12 with none.
        const int stride = TImgDib::rowBytes(w, 24);
        for (int y = 0; y < h; ++y) {
            const unsigned char* row = pixels + std::size_t(h - 1 - y) * stride;
            for (int x = 0; x < w; ++x) {
                const QRgb c = colours.pixel(x, y);
                EXPECT_EQ(row[3 * x], qBlue(c)) << w << " " << x << " " << y;
                EXPECT_EQ(row[3 * x + 1], qGreen(c)) << w << " " << x << " " << y;
                EXPECT_EQ(row[3 * x + 2], qRed(c)) << w << " " << x << " " << y;
            }
            for (int pad = 3 * w; pad < stride; ++pad)
                EXPECT_EQ(row[pad], 0) << w << " " << y;
        }
        EXPECT_EQ(imageFromDib(dib.get()), colours) << w;

        QImage old(w, h, QImage::Format_RGB32);
        old.fill(Qt::red);
        const uchar* memory = old.constBits();
        // `old` is not shared, so its memory is reused: the same bits pointer comes back.
        const QImage into = imageFromDib(dib.get(), &old);
        EXPECT_EQ(into, colours) << w;
        EXPECT_EQ(into.constBits(), memory) << w;

        QImage shared(w, h, QImage::Format_RGB32);
        shared.fill(Qt::red);
        // `holder` shares `shared`'s pixels, so unpacking must not write into them; `shared` stays
        // red and the result gets new memory.
        const QImage holder = shared; // someone else still shows it
        EXPECT_EQ(imageFromDib(dib.get(), &shared), colours) << w;
        EXPECT_EQ(shared.pixel(0, 0), qRgb(255, 0, 0)) << w;
        EXPECT_NE(imageFromDib(dib.get(), &shared).constBits(), shared.constBits()) << w;
    }
}

// A page large enough to be unpacked into memory of its own (the large pages'
// alignment): the same pixels, memory that outlives the bitmap, a copy that
// changes alone, and memory the next page of its size is unpacked into.
TEST(DibImage, LargePageUnpacksIntoPictureMemoryOfItsOwn)
{
    const int w = 1500, h = 1500;
    QImage page(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(x & 0xff, y & 0xff, (x + y) & 0xff);
    }
    QImage shown;
    {
        DibHolder dib(dibFromImage(page, 24, false));
        // The DibHolder goes out of scope here, so the checks below show that the image does not
        // depend on the DIB block.
        shown = imageFromDib(dib.get());
    }
    ASSERT_EQ(shown.format(), QImage::Format_RGB32);
    EXPECT_EQ(shown, page);
    // Exactly 4 bytes per pixel per row, 6000 for this width, with no extra row padding.
    EXPECT_EQ(shown.bytesPerLine(), qsizetype(w) * 4);

    // Qt's implicit sharing detaches `edited` on its write, leaving `shown` unchanged and sole
    // owner of its memory.
    QImage edited = shown;
    edited.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_EQ(shown.pixel(0, 0), page.pixel(0, 0));
    EXPECT_NE(edited.constBits(), shown.constBits());

    page.fill(Qt::darkGreen);
    DibHolder next(dibFromImage(page, 24, false));
    const uchar* memory = shown.constBits();
    // `shown` is unshared after the detach, so the next page of the same size is unpacked into its
    // memory.
    const QImage into = imageFromDib(next.get(), &shown);
    EXPECT_EQ(into, page);
    EXPECT_EQ(into.constBits(), memory);
}

TEST(DibImage, RunLengthBitmapsReadThroughTheirFileForm)
{
    // 4 x 2 at 8 bits, RLE8: each row one run of four pixels, then end of line / bitmap.
    TImgDib dib;
    dib.ownsMemory = false;
    Palette table = {qRgb(0, 0, 0), qRgb(255, 0, 0)};
    dib.createNew(&table, 4, 2, 8);
    // Decoded rows go bottom-up: the first run gives the bottom row index 1 (red), and the second
    // gives the top row index 0.
    const unsigned char rle[] = {4, 1, 0, 0, 4, 0, 0, 1};
    DibHandle block = dibAlloc(40 + 1024 + sizeof rle);
    std::memcpy(dibBytes(block), dib.dib(), 40 + 1024);
    std::memcpy(dibBytes(block) + 40 + 1024, rle, sizeof rle);
    // Sets biCompression to 1 (RLE8) and biSizeImage to the encoded length, so the pixels are
    // decoded as runs.
    TImgDib::setField32(dibBytes(block), 16, 1);
    TImgDib::setField32(dibBytes(block), 20, sizeof rle);
    DibHolder owned(block);
    // Holds the block createNew made, which served only as a header and palette to copy.
    DibHolder scratch(dib.release());
    const QImage image = imageFromDib(block);
    ASSERT_EQ(image.size(), QSize(4, 2));
    EXPECT_EQ(image.pixel(0, 1), qRgb(255, 0, 0)); // bottom row first
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
}
