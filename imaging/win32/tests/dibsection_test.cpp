// DIB sections, palettes and bitmap drawing under Wine: the tables sections get, the default
// palette, plain and stretched drawing, BMP file images and packed DIBs, normal and washed out,
// and blocks whose parts pass their end.
#include "imaging/win32/dibsection.h"

#include "imaging/dib.h"
#include "wine_fixture.h"

#include <cstring>
#include <vector>

namespace
{

// Builds palettes, sections and BMP images in memory, passes them to the drawing and palette
// functions and reads the outcome back through GDI. Here tableOf fetches a bitmap's colour table,
// and bmpImage composes a file whose signature, header size and colour count can be made to
// disagree with its content. Its images mostly take their colours from kFour. Drawn pixels are
// read from a Surface, and damaged images are judged by the result code alone.
std::vector<RGBQUAD> tableOf(HBITMAP bitmap)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    std::vector<RGBQUAD> table(256);
    UINT n = GetDIBColorTable(dc, 0, 256, table.data());
    // The call returns the number of entries copied, so a bitmap without a table yields an empty
    // vector.
    table.resize(n);
    SelectObject(dc, old);
    DeleteDC(dc);
    return table;
}

// A BMP file image: 8 bits, width x height, the table's entries, rows of value (x + y) & 3.
std::vector<uint8_t> bmpImage(int width, int height, const std::vector<std::vector<int>>& table,
                              uint32_t headerSize = 40, uint32_t used = 0, char second = 'M')
{
    // Rows are padded to a multiple of 4 bytes: width 2 gives 4.
    int row = (width + 3) & ~3;
    // With kFour and a 40-byte header the pixels start at 14 + 40 + 16 = 70, and a 2 x 2 image is
    // 78 bytes long. The used count goes into the header only and does not affect this layout, so
    // a test can claim more colours than the image holds.
    uint32_t offBits = 14 + headerSize + 4 * uint32_t(table.size());
    std::vector<uint8_t> out(offBits + size_t(row) * height, 0);
    // Stored little-endian, so the low byte 'B' comes first in the file.
    DibFileHeader file = {uint16_t('B' | second << 8), uint32_t(out.size()), 0, 0, offBits};
    DibInfoHeader info = {headerSize, width, height, 1, 8, 0, 0, 0, 0, used, 0};
    memcpy(out.data(), &file, sizeof file);
    // This writes the 40-byte structure even when headerSize is 108; the 68 bytes after it stay
    // zero.
    memcpy(out.data() + 14, &info, sizeof info);
    for (size_t i = 0; i < table.size(); i++) {
        uint8_t* e = out.data() + 14 + headerSize + 4 * i;
        // Callers list red, green, blue, while the file stores blue first and a fourth byte that
        // stays 0.
        e[0] = uint8_t(table[i][2]), e[1] = uint8_t(table[i][1]), e[2] = uint8_t(table[i][0]);
    }
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            out[offBits + size_t(y) * row + x] = uint8_t((x + y) & 3);
    return out;
}

// Pixel values are (x + y) & 3, so four entries cover them; a 2 x 2 image uses the first three.
const std::vector<std::vector<int>> kFour = {{200, 100, 50}, {255, 255, 255}, {0, 0, 255}, {10, 20, 30}};

TEST(DibSection, TablesFromPalettesAndTriples)
{
    uint8_t rgb[48];
    // The values run from 1 to 236, all different and none zero, so a swapped channel or an unset
    // entry shows.
    for (int i = 0; i < 48; i++)
        rgb[i] = uint8_t(5 * i + 1);
    HPALETTE palette = dibCreatePalette(nullptr, 16, rgb);
    ASSERT_NE(palette, nullptr);
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    ASSERT_EQ(dibCreateSection(nullptr, 5, -3, 8, palette, &bitmap, &bits), kDibSectionOk);
    ASSERT_NE(bits, nullptr);
    std::vector<RGBQUAD> table = tableOf(bitmap);
    ASSERT_EQ(table.size(), 256u);
    for (int i = 0; i < 256; i++) {
        // The palette fills 16 entries, and the other 240 must be zero instead of holding stray
        // values.
        EXPECT_EQ(table[i].rgbRed, i < 16 ? rgb[3 * i] : 0) << i;
        EXPECT_EQ(table[i].rgbBlue, i < 16 ? rgb[3 * i + 2] : 0) << i;
    }
    DIBSECTION section;
    ASSERT_EQ(GetObjectA(bitmap, sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBmih.biClrUsed, 256u);
    EXPECT_EQ(section.dsBm.bmWidthBytes, 8);
    // Top-down: the first row in memory is the top of the picture.
    static_cast<uint8_t*>(bits)[0] = 5;
    Surface out(5, 3, 0xFF);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(out.dc, 0, 0, 5, 3, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The value 5 selects bytes 15 to 17, (76, 81, 86). The rows not written are zero and show
    // entry 0, (1, 6, 11).
    EXPECT_EQ(out.rgb(0, 0), (std::vector<int>{rgb[15], rgb[16], rgb[17]}));
    EXPECT_EQ(out.rgb(0, 2), (std::vector<int>{rgb[0], rgb[1], rgb[2]}));
    DeleteObject(bitmap);

    ASSERT_EQ(dibCreateSection(nullptr, 5, 3, 24, palette, &bitmap, &bits), kDibSectionOk);
    ASSERT_EQ(GetObjectA(bitmap, sizeof section, &section), int(sizeof section));
    // At 24 bits the palette passed in plays no part: no colours are used and no table exists.
    EXPECT_EQ(section.dsBmih.biClrUsed, 0u);
    // Five pixels take 15 bytes, padded to 16, and three rows make 48.
    EXPECT_EQ(section.dsBmih.biSizeImage, 48u);
    EXPECT_TRUE(tableOf(bitmap).empty());
    DeleteObject(bitmap);
    dibDeletePalette(palette);

    ASSERT_EQ(dibCreateSectionRgb(nullptr, 2, 2, 4, rgb, &bitmap, &bits), kDibSectionOk);
    table = tableOf(bitmap);
    ASSERT_EQ(table.size(), 16u);
    // Green of entry 15 is byte 3 * 15 + 1 = 46, with the value 231.
    EXPECT_EQ(table[15].rgbGreen, rgb[46]);
    dibDeleteBitmap(bitmap);

    // The pixel bytes, 65536 * 3 * 65536, come to exactly 0 in 32 bits, so the size has to be
    // checked in wider arithmetic or by limits.
    EXPECT_EQ(dibCreateSection(nullptr, 1 << 16, 1 << 16, 24, nullptr, &bitmap, &bits), kDibSectionFailed);
    // The variable still held the handle deleted above, so a failure has to clear it.
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(dibCreateSectionRgb(nullptr, 0, 4, 8, rgb, &bitmap, &bits), kDibSectionFailed);
    EXPECT_EQ(dibFreeScratch(), 0);
    // The scratch comes back on the next use.
    ASSERT_EQ(dibCreateSectionRgb(nullptr, 1, 1, 1, nullptr, &bitmap, &bits), kDibSectionOk);
    DeleteObject(bitmap);
}

TEST(DibSection, DefaultAndGivenPalettes)
{
    HPALETTE palette = dibCreatePalette(nullptr, 0, nullptr);
    ASSERT_NE(palette, nullptr);
    uint8_t rgb[768];
    EXPECT_EQ(dibPaletteToRgb(palette, 0, 256, rgb), 256);
    // Entry i starts at byte 3 * i, so the offsets 27, 93 and 765 are entries 9, 31 and 255.
    EXPECT_EQ(std::vector<int>(rgb + 27, rgb + 30), (std::vector<int>{84, 84, 252}));
    EXPECT_EQ(std::vector<int>(rgb + 93, rgb + 96), (std::vector<int>{252, 252, 252}));
    EXPECT_EQ(std::vector<int>(rgb + 765, rgb + 768), (std::vector<int>{0, 0, 0}));
    // Only 256 - 250 = 6 entries remain from that start, and the return value counts those, not
    // the 50 requested.
    EXPECT_EQ(dibPaletteToRgb(palette, 250, 50, rgb), 6);
    DeleteObject(palette);
    const uint8_t three[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    palette = dibCreatePalette(nullptr, 3, three);
    EXPECT_EQ(dibPaletteToRgb(palette, 1, 2, rgb), 2);
    // Output begins at the start of the buffer whatever the first entry is: entry 1 lands in bytes
    // 0 to 2.
    EXPECT_EQ(std::vector<int>(rgb, rgb + 6), (std::vector<int>{4, 5, 6, 7, 8, 9}));
    DeleteObject(palette);

    std::vector<uint8_t> image = bmpImage(2, 2, kFour, 40, 4);
    // Skipping the 14-byte file header leaves the info header with its colour table directly
    // behind it, which is where the entries are read.
    palette = dibPaletteFromInfo(reinterpret_cast<const BITMAPINFOHEADER*>(image.data() + 14));
    ASSERT_NE(palette, nullptr);
    // The header states 4 colours used, so the palette has 4 entries although 8 bits would allow
    // 256.
    EXPECT_EQ(dibPaletteToRgb(palette, 0, 256, rgb), 4);
    EXPECT_EQ(std::vector<int>(rgb, rgb + 3), (std::vector<int>{200, 100, 50}));
    DeleteObject(palette);
    BITMAPINFOHEADER deep = {sizeof(BITMAPINFOHEADER), 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    EXPECT_EQ(dibPaletteFromInfo(&deep), nullptr);
}

TEST(DibSection, BitmapsDrawPlainOrStretched)
{
    const uint8_t rgb[6] = {255, 0, 0, 0, 0, 255};
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    ASSERT_EQ(dibCreateSectionRgb(nullptr, 2, -2, 1, rgb, &bitmap, &bits), kDibSectionOk);
    // The highest bit is the leftmost pixel, so 0x40 sets pixel 1. The second row stays zero,
    // entry 0, red.
    static_cast<uint8_t*>(bits)[0] = 0x40; // top row: pixel 1 is entry 1
    Surface out(8, 8);
    // The rectangle named same has the source's size and is copied one to one, while big is 4 x 4
    // and doubles each pixel.
    RECT source = {0, 0, 2, 2}, same = {3, 3, 5, 5}, big = {0, 4, 4, 8};
    EXPECT_EQ(dibDrawBitmap(out.dc, &same, bitmap, nullptr, &source), kDibDrawOk);
    EXPECT_EQ(out.rgb(3, 3), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(out.rgb(4, 3), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(out.rgb(4, 4), (std::vector<int>{255, 0, 0}));
    HPALETTE palette = dibCreatePalette(nullptr, 2, rgb);
    EXPECT_EQ(dibDrawBitmap(out.dc, &big, bitmap, palette, &source), kDibDrawOk);
    // In big, (2, 4) and (3, 5) both map back to source pixel (1, 0), the blue one, and (1, 7)
    // maps back to (0, 1).
    EXPECT_EQ(out.rgb(2, 4), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(out.rgb(3, 5), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(out.rgb(1, 7), (std::vector<int>{255, 0, 0}));
    DeleteObject(palette);
    DeleteObject(bitmap);
}

TEST(DibSection, BmpFileImagesNormalAndWashedOut)
{
    Surface out(4, 4);
    RECT source = {0, 0, 2, 2}, destination = {0, 0, 2, 2};
    std::vector<uint8_t> image = bmpImage(2, 2, kFour, 40, 4);
    ASSERT_EQ(dibDrawBmpFile(out.dc, &destination, image.data(), image.size(), &source), kDibDrawOk);
    // Bottom-up rows: the file's first row (values 0, 1) is the bottom one.
    EXPECT_EQ(out.rgb(0, 1), (std::vector<int>{200, 100, 50}));
    EXPECT_EQ(out.rgb(1, 1), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(out.rgb(1, 0), (std::vector<int>{0, 0, 255}));
    ASSERT_EQ(dibDrawBmpFileFaded(out.dc, &destination, image.data(), image.size(), &source), kDibDrawOk);
    // Fading also takes the colour away: (200, 100, 50) becomes an even grey of 126, and white
    // drops to 191.
    EXPECT_EQ(out.rgb(0, 1), (std::vector<int>{126, 126, 126}));
    EXPECT_EQ(out.rgb(1, 1), (std::vector<int>{191, 191, 191}));

    // Colours used far above the table: at most 256 entries are read or faded.
    std::vector<uint8_t> many = bmpImage(2, 2, std::vector<std::vector<int>>(256, {9, 9, 9}), 40, 100000);
    // Both calls must succeed although the claimed table would take 400000 bytes and the whole
    // image has 1086.
    EXPECT_EQ(dibDrawBmpFileFaded(out.dc, &destination, many.data(), many.size(), &source), kDibDrawOk);
    EXPECT_EQ(dibDrawBmpFile(out.dc, &destination, many.data(), many.size(), &source), kDibDrawOk);

    // The cuts are measured on the 78-byte image: one byte less shortens the last row, and 60
    // bytes end inside the table, which spans 54 to 70. The last case claims 200 entries, 800
    // bytes, where only 8 bytes of pixels follow the header.
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        int32_t result;
    } cases[] = {
        {"BA", bmpImage(2, 2, kFour, 40, 0, 'A'), kDibDrawNotBmp},
        {"too short", {'B', 'M', 0}, kDibDrawNotBmp},
        {"108-byte header", bmpImage(2, 2, kFour, 108), kDibDrawHeader},
        {"rows cut", std::vector<uint8_t>(image.begin(), image.end() - 1), kDibDrawNoBitmap},
        {"table cut", std::vector<uint8_t>(image.begin(), image.begin() + 60), kDibDrawNoBitmap},
        {"table past a small block", bmpImage(2, 2, {}, 40, 200), kDibDrawNoBitmap},
    };
    // Plain and faded drawing must refuse the same image with the same code.
    for (const Case& c : cases) {
        EXPECT_EQ(dibDrawBmpFile(out.dc, &destination, c.image.data(), c.image.size(), &source), c.result)
            << c.what;
        EXPECT_EQ(dibDrawBmpFileFaded(out.dc, &destination, c.image.data(), c.image.size(), &source),
                  c.result)
            << c.what;
    }
}

TEST(DibSection, PackedDibsCheckTheirSize)
{
    std::vector<uint8_t> image = bmpImage(2, 2, kFour, 40, 4);
    // A packed DIB is the file without its 14-byte file header, here 64 bytes.
    std::vector<uint8_t> packed(image.begin() + 14, image.end());
    Surface out(4, 4);
    RECT source = {0, 0, 2, 2}, destination = {1, 1, 3, 3};
    ASSERT_EQ(dibDrawPackedDib(out.dc, &destination, packed.data(), packed.size(), &source), kDibDrawOk);
    // Bottom-up rows put the first stored row at the bottom of the destination, so value 0 appears
    // at (1, 2).
    EXPECT_EQ(out.rgb(1, 2), (std::vector<int>{200, 100, 50}));
    EXPECT_EQ(dibDrawPackedDib(out.dc, &destination, packed.data(), packed.size() - 1, &source),
              kDibDrawNoBitmap);
    // Thirty bytes do not even hold the 40-byte header, so the size must be checked before its
    // fields are read.
    EXPECT_EQ(dibDrawPackedDib(out.dc, &destination, packed.data(), 30, &source), kDibDrawNoBitmap);
    std::vector<uint8_t> v4 = packed;
    // The header size is little-endian and its upper bytes are 0, so one byte turns 40 into 108.
    // The block has only 64 bytes, yet the header code is expected, so this check comes before the
    // one on the block's extent.
    v4[0] = 108;
    EXPECT_EQ(dibDrawPackedDib(out.dc, &destination, v4.data(), v4.size(), &source), kDibDrawHeader);
}

} // namespace
