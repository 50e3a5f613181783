// The loaders' Win32 entries under Wine: TIFF files in global memory and LoadedImage records,
// JPEG, TIFF and GIF files as DIB sections, and image files on the clipboard read back as DIBs.
#include "imaging/win32/imageclip.h"
#include "imaging/win32/imageload_win32.h"

#include "imaging/bmp.h"
#include "imaging/dib.h"
#include "imaging/gif.h"
#include "imaging/win32/gifsection.h"
#include "wine_fixture.h"

#include <cstring>

namespace
{

// Each test writes small pictures into the fixture's folder, runs a loader on them and compares
// the header fields, row strides and a few chosen bytes with values worked out from the writers'
// formulas. The pictures are computed rather than stored, so an expected pixel comes from
// testQuadrantColor or simple arithmetic. Global blocks, records and bitmaps belong to the test
// and are released by it. The clipboard tests go one step further and read the picture's size back
// from the clipboard, using the window that the Clipboard fixture creates.
class ImageLoadWin32 : public WineImageFiles
{
};

// GetObjectA fills a whole DIBSECTION just for bitmaps made as DIB sections; a plain bitmap gives
// the shorter BITMAP. The size check therefore also proves what kind of bitmap the loader
// returned.
DIBSECTION sectionOf(HBITMAP bitmap)
{
    DIBSECTION section = {};
    EXPECT_EQ(GetObjectA(bitmap, sizeof section, &section), int(sizeof section));
    return section;
}

TEST_F(ImageLoadWin32, DibAllocFillsTheHeader)
{
    // A depth between two layouts is rounded up to the next of 1, 4, 8 and 24 bits, so 2 becomes 4
    // and 16 becomes 24.
    struct Case {
        int32_t asked, made;
    } cases[] = {{0, 1}, {1, 1}, {2, 4}, {4, 4}, {7, 8}, {8, 8}, {16, 24}, {24, 24}};
    for (const Case& c : cases) {
        HGLOBAL block = dibAlloc(7, 3, c.asked);
        ASSERT_NE(block, nullptr) << c.asked;
        const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(block));
        DibInfoHeader h;
        memcpy(&h, p, sizeof h);
        EXPECT_EQ(int(h.bitCount), c.made);
        EXPECT_EQ(int32_t(h.width), 7);
        EXPECT_EQ(int32_t(h.xPelsPerMeter), 2834);
        // Header, then four bytes for each palette colour up to 8 bits, then three padded rows. At
        // 8 bits that is 40 + 1024 + 3 * 8 = 1088 bytes; at 24 bits it is 40 + 0 + 3 * 24 = 112.
        size_t size = 40 + (c.made <= 8 ? 4u << c.made : 0) + size_t(dibRowBytes(7, c.made)) * 3;
        // At least, not exactly: GlobalAlloc may round a block up.
        EXPECT_GE(GlobalSize(block), size);
        EXPECT_EQ(dibCheckPacked(p, size), kDibPackedOk);
        EXPECT_EQ(p[size - 1], 0);
        GlobalUnlock(block);
        GlobalFree(block);
    }
    EXPECT_EQ(dibAlloc(7, 3, 32), nullptr); // no DIB layout holds it as asked
    EXPECT_EQ(dibAlloc(0, 3, 8), nullptr);
}

TEST_F(ImageLoadWin32, TiffInGlobalMemoryAndRecords)
{
    ASSERT_TRUE(writeTestTiffGrey(path("g.tif"), 9, 5));
    // This call takes the backslashed "Z:" name and later ones the slashed path, so both forms are
    // covered.
    HGLOBAL block = imageLoadTiffDib(windowsPath("g.tif").c_str());
    ASSERT_NE(block, nullptr);
    const uint8_t* dib = static_cast<const uint8_t*>(GlobalLock(block));
    DibInfoHeader h;
    memcpy(&h, dib, sizeof h);
    EXPECT_EQ(int(h.bitCount), 8);
    EXPECT_EQ(int32_t(h.height), 5);
    // Nine grey pixels pad to a 12-byte row, so the fifth stored row starts at byte 48. Pixel (8,
    // 0) of the test picture is 8 + 3 * 0 = 8.
    const uint8_t* top = dibBitsOfPackedDib(dib) + 4 * 12; // the last stored row is the top
    EXPECT_EQ(top[8], 8);
    // Palette entry 200 starts 800 bytes after the 40-byte header, and its first byte is blue.
    EXPECT_EQ(dib[40 + 4 * 200], 200); // the grey ramp
    GlobalUnlock(block);
    GlobalFree(block);

    int32_t w = 0, h2 = 0;
    LoadedImage* image = imageLoadTiff(path("g.tif").c_str(), &w, &h2);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->flags, kLoadedTagged | kLoadedGlobalBlock);
    EXPECT_EQ(image->width, 9);
    EXPECT_EQ(image->height, 5);
    EXPECT_EQ(image->bitsPerPixel, 8);
    EXPECT_EQ(image->palette, nullptr);
    EXPECT_EQ(w, 9);
    EXPECT_EQ(h2, 5);
    GlobalFree(static_cast<HGLOBAL>(image->data)); // bit 3: the block is global memory
    // The record is on the C heap while its pixels are global memory, so each needs its own
    // release, pixels first because the record holds their handle.
    free(image);

    ASSERT_TRUE(writeTestTiffGrey(path("wide.tif"), 40000, 1));
    EXPECT_EQ(imageLoadTiff(path("wide.tif").c_str(), &w, &h2), nullptr); // past the record's 32767
    // The same file loads as a DIB, whose header has 32-bit dimensions.
    EXPECT_NE(imageLoadTiffDib(path("wide.tif").c_str()), nullptr);
    EXPECT_EQ(imageLoadTiffDib(path("missing.tif").c_str()), nullptr);
}

TEST_F(ImageLoadWin32, SectionsOfJpegTiffAndGif)
{
    ASSERT_TRUE(writeTestJpeg(path("c.jpg"), 21, 11));
    HBITMAP bitmap = imageLoadJpegBitmap(nullptr, windowsPath("c.jpg").c_str(), IMAGE_BITMAP, 0, 0, 0);
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION s = sectionOf(bitmap);
    EXPECT_EQ(s.dsBmih.biBitCount, 24);
    EXPECT_EQ(s.dsBmih.biWidth, 21);
    EXPECT_EQ(s.dsBm.bmWidthBytes, 64); // 63 bytes padded to 4
    const uint8_t* bits = static_cast<const uint8_t*>(s.dsBm.bmBits);
    uint8_t want[3];
    // Pixel (2, 1) lies in the top left quadrant, well away from an edge where JPEG would blend
    // colours; being lossy, it still needs the tolerance of 30 below.
    testQuadrantColor(2, 1, 21, 11, want);
    EXPECT_NEAR(bits[64 + 6 + 2], want[0], 30); // top-down rows, red third
    EXPECT_NEAR(bits[64 + 6], want[2], 30);
    DeleteObject(bitmap);
    ASSERT_TRUE(writeFileBytes(path("bad.jpg"), {0xFF, 0xD8, 0xFF, 0xC0, 0, 3, 1}));
    EXPECT_EQ(imageLoadJpegBitmap(nullptr, path("bad.jpg").c_str(), IMAGE_BITMAP, 0, 0, 0), nullptr);

    ASSERT_TRUE(writeTestTiffRgb(path("c.tif"), 6, 4));
    bitmap = imageLoadTiffBitmap(nullptr, path("c.tif").c_str(), IMAGE_BITMAP, 0, 0, 0);
    ASSERT_NE(bitmap, nullptr);
    s = sectionOf(bitmap);
    EXPECT_EQ(s.dsBmih.biBitCount, 24);
    EXPECT_EQ(s.dsBmih.biHeight, 4);
    bits = static_cast<const uint8_t*>(s.dsBm.bmBits);
    testQuadrantColor(5, 3, 6, 4, want); // the bottom row is stored first
    // Pixel 5 starts at byte 15, and the DIB's blue, green, red order is read backwards to match
    // the RGB in want.
    EXPECT_EQ(std::vector<int>({bits[15 + 2], bits[15 + 1], bits[15]}), std::vector<int>(want, want + 3));
    DeleteObject(bitmap);
    EXPECT_EQ(imageLoadTiffBitmap(nullptr, path("c.jpg").c_str(), IMAGE_BITMAP, 0, 0, 0), nullptr);

    // Each pixel holds its own index, 0 to 14, so row 1, column 4 is 5 + 4 = 9. Palette entry n is
    // the grey 255 - n, which makes entry 9 equal to 246.
    std::vector<uint8_t> pixels(5 * 3), palette(768);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = uint8_t(i);
    for (int i = 0; i < 768; i++)
        palette[i] = uint8_t(255 - i / 3);
    ASSERT_EQ(gifWrite(path("p.gif").c_str(), pixels.data(), 5, 3, palette.data()), 0);
    bitmap = gifLoadSection(windowsPath("p.gif").c_str());
    ASSERT_NE(bitmap, nullptr);
    s = sectionOf(bitmap);
    EXPECT_EQ(s.dsBmih.biBitCount, 8);
    bits = static_cast<const uint8_t*>(s.dsBm.bmBits);
    EXPECT_EQ(bits[8 + 4], 9);  // row 1 at the stride of 8
    EXPECT_EQ(bits[2 * 8], 10); // top-down: the third row in memory is the picture's last
    HDC dc = CreateCompatibleDC(nullptr);
    // GetDIBColorTable reads the table of the bitmap selected into the DC. The old object goes
    // back in before DeleteObject, which fails on a bitmap that is still selected.
    HGDIOBJ old = SelectObject(dc, bitmap);
    RGBQUAD entry;
    ASSERT_EQ(GetDIBColorTable(dc, 9, 1, &entry), 1u);
    EXPECT_EQ(entry.rgbRed, 246);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    EXPECT_EQ(gifLoadSection(path("c.jpg").c_str()), nullptr);
}

TEST_F(Clipboard, EveryLoaderReachesTheClipboard)
{
    std::vector<uint8_t> rows(13 * 7, 3), palette(768, 128);
    ASSERT_EQ(bmpSave8(path("a.bmp").c_str(), 0, rows.data(), 13, 7, 8, palette.data()), 0);
    ASSERT_TRUE(writeTestJpeg(path("b.jpg"), 17, 9));
    ASSERT_TRUE(writeTestTiffRgb(path("c.tif"), 11, 5));
    ASSERT_EQ(gifWrite(path("d.gif").c_str(), rows.data(), 7, 13, palette.data()), 0);
    // The four sizes differ, so a picture left by another loader could not pass for the expected
    // one.
    struct Case {
        const char* file;
        int width, height;
    } cases[] = {{"a.bmp", 13, 7}, {"b.jpg", 17, 9}, {"c.tif", 11, 5}, {"d.gif", 7, 13}};
    for (const Case& c : cases) {
        emptyClipboard();
        EXPECT_EQ(dibImageToClipboard(window, windowsPath(c.file).c_str()), 0) << c.file;
        EXPECT_EQ(clipboardDibSize(), std::make_pair(c.width, c.height)) << c.file;
    }
}

TEST_F(Clipboard, RefusedFilesAndABusyClipboardGiveMinusOne)
{
    emptyClipboard();
    ASSERT_TRUE(
        writeFileBytes(path("junk.bin"), {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}));
    EXPECT_EQ(dibImageToClipboard(window, windowsPath("junk.bin").c_str()), -1);
    EXPECT_EQ(dibImageToClipboard(window, windowsPath("missing.gif").c_str()), -1);
    EXPECT_EQ(dibImageToClipboard(window, nullptr), -1);
    EXPECT_EQ(clipboardDibSize(), std::make_pair(0, 0));

    // Another window holds the clipboard open: the picture loads, the clipboard refuses it.
    std::vector<uint8_t> pixels(4, 1);
    ASSERT_EQ(gifWrite(path("e.gif").c_str(), pixels.data(), 2, 2, nullptr), 0);
    // The clipboard has to be opened for a different window than the fixture's, or the loader's
    // own attempt to open it would not be refused.
    HWND other = CreateWindowExA(0, "STATIC", "other", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(OpenClipboard(other));
    EXPECT_EQ(dibImageToClipboard(window, windowsPath("e.gif").c_str()), -1);
    CloseClipboard();
    DestroyWindow(other);
    // clipboardDibSize also answers (0, 0) when it cannot open the clipboard, so this check means
    // something only after the other window has closed it.
    EXPECT_EQ(clipboardDibSize(), std::make_pair(0, 0));
}

} // namespace
