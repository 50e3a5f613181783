// Image files and packed DIBs into bitmaps under the headless Wine: previews of BMP, GIF, JPEG and
// TIFF files (written here with the program's writers and libjpeg and libtiff) upright and in
// their colours, null for PNG, unknown or missing extensions and cut files; packed DIBs read only
// inside their blocks and sides; 8-bit bitmaps from BMP files of each header and depth.
#include "output/dibload.h"

#include "imaging/gif.h"
#include "imaging/win32/tests/wine_fixture.h"
#include "output/core/tests/bmpbytes.h"

#include <cstdlib>
#include <cstring>

namespace
{
class DibLoad : public WineImageFiles
{
protected:
    // Writes the bytes under the name; its Windows path.
    std::string file(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        write(name, bytes);
        return windowsPath(name);
    }
};

// Pixel (x, y) from the top of any bitmap, as red, green, blue.
std::vector<int> rgbAt(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

BITMAP describe(HBITMAP bitmap)
{
    BITMAP b = {};
    EXPECT_EQ(GetObjectA(bitmap, sizeof b, &b), (int)sizeof b);
    return b;
}

bool closeTo(const std::vector<int>& a, const uint8_t* rgb, int tolerance)
{
    for (int i = 0; i < 3; i++)
        if (std::abs(a[i] - rgb[i]) > tolerance)
            return false;
    return true;
}

HGLOBAL globalOf(const std::vector<uint8_t>& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// A 1x1 PNG (one red pixel).
const std::vector<uint8_t> kPng = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                                   0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                   0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
                                   0x0C, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00,
                                   0x00, 0x03, 0x01, 0x01, 0x00, 0xC9, 0xFE, 0x92, 0xEF, 0x00, 0x00, 0x00,
                                   0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
} // namespace

TEST_F(DibLoad, PreviewsOfBmpAndGifFilesAreUpright)
{
    // 8 bits, 2 x 2, bottom row first: the top row is index 1 (red), the bottom index 0 (blue).
    BmpBytes b8 = {40, 2, 2, 8, 0, 2};
    b8.table = {255, 0, 0, 0, 0, 0, 255, 0};
    b8.rows = {0, 0, 0, 0, 1, 1, 0, 0};
    // 24 bits, 1 x 2: green over white.
    BmpBytes b24 = {40, 1, 2, 24, 0, 0};
    b24.rows = {255, 255, 255, 0, 0, 255, 0, 0};
    // GIF, 3 x 2, top row first: indices 0 1 2 / 2 2 2.
    std::vector<uint8_t> palette(768, 0);
    palette[0] = 10, palette[3 + 1] = 20, palette[6 + 2] = 30;
    const uint8_t gifPixels[] = {0, 1, 2, 2, 2, 2};
    ASSERT_EQ(gifWrite(path("p.gif").c_str(), gifPixels, 3, 2, palette.data()), kGifWriteOk);

    const struct {
        std::string path;
        int width, height;
        std::vector<int> top, bottom; // pixel (0, 0) and the bottom-right one
    } cases[] = {
        {file("a.bmp", b8.file()), 2, 2, {255, 0, 0}, {0, 0, 255}},
        {file("b.BMP", b24.file()), 1, 2, {0, 255, 0}, {255, 255, 255}},
        {windowsPath("p.gif"), 3, 2, {10, 0, 0}, {0, 0, 30}},
    };
    for (const auto& c : cases) {
        HBITMAP bitmap = dibLoadPreview(c.path.c_str());
        ASSERT_NE(bitmap, nullptr) << c.path;
        BITMAP b = describe(bitmap);
        EXPECT_EQ(b.bmWidth, c.width) << c.path;
        EXPECT_EQ(b.bmHeight, c.height) << c.path;
        EXPECT_EQ(rgbAt(bitmap, 0, 0), c.top) << c.path;
        EXPECT_EQ(rgbAt(bitmap, c.width - 1, c.height - 1), c.bottom) << c.path;
        DeleteObject(bitmap);
    }
    // A decoded picture is a 24-bit section.
    HBITMAP gif = dibLoadPreview(windowsPath("p.gif").c_str());
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(describe(gif).bmBitsPixel, 24);
    DeleteObject(gif);
}

TEST_F(DibLoad, PreviewsOfJpegAndTiffFiles)
{
    ASSERT_TRUE(writeTestJpeg(path("q.jpg"), 64, 48));
    ASSERT_TRUE(writeTestTiffRgb(path("q.tif"), 40, 30));
    ASSERT_TRUE(writeTestTiffGrey(path("g.TIFF"), 24, 20));
    write("q2.JPEG", read(path("q.jpg")));
    uint8_t topLeft[3], bottomRight[3];
    testQuadrantColor(0, 0, 2, 2, topLeft);
    testQuadrantColor(1, 1, 2, 2, bottomRight);

    for (const char* name : {"q.jpg", "q2.JPEG"}) {
        HBITMAP jpeg = dibLoadPreview(windowsPath(name).c_str());
        ASSERT_NE(jpeg, nullptr) << name;
        BITMAP b = describe(jpeg);
        // Reduced by a half or a quarter towards 128 x 128.
        EXPECT_TRUE((b.bmWidth == 32 && b.bmHeight == 24) || (b.bmWidth == 16 && b.bmHeight == 12))
            << b.bmWidth << " x " << b.bmHeight;
        EXPECT_TRUE(closeTo(rgbAt(jpeg, 1, 1), topLeft, 40)) << name;
        EXPECT_TRUE(closeTo(rgbAt(jpeg, b.bmWidth - 2, b.bmHeight - 2), bottomRight, 40)) << name;
        DeleteObject(jpeg);
    }

    HBITMAP tiff = dibLoadPreview(windowsPath("q.tif").c_str());
    ASSERT_NE(tiff, nullptr);
    EXPECT_EQ(describe(tiff).bmWidth, 40);
    EXPECT_EQ(describe(tiff).bmHeight, 30);
    EXPECT_TRUE(closeTo(rgbAt(tiff, 0, 0), topLeft, 0));
    EXPECT_TRUE(closeTo(rgbAt(tiff, 39, 29), bottomRight, 0));
    DeleteObject(tiff);
    // An 8-bit grey TIFF: pixel (x, y) is (x + 3 y) & 255, through its colour table.
    HBITMAP grey = dibLoadPreview(windowsPath("g.TIFF").c_str());
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(rgbAt(grey, 5, 2), (std::vector<int>{11, 11, 11}));
    EXPECT_EQ(rgbAt(grey, 23, 19), (std::vector<int>{80, 80, 80}));
    DeleteObject(grey);
}

TEST_F(DibLoad, NoPreviewForOtherFilesOrCutOnes)
{
    ASSERT_TRUE(writeTestJpeg(path("q.jpg"), 64, 48));
    ASSERT_TRUE(writeTestTiffRgb(path("q.tif"), 40, 30));
    ASSERT_TRUE(writeTestTiffRgb(path("small.tif"), 10, 30));
    std::vector<uint8_t> jpeg = read(path("q.jpg"));
    std::vector<uint8_t> tiff = read(path("q.tif"));
    const std::string cases[] = {
        file("red.png", kPng),
        file("red.PNG", kPng),
        file("noextension", kPng),
        file("q.pcx", jpeg),
        windowsPath("missing.gif"),
        windowsPath("small.tif"), // narrower than the packed DIB reader takes
        file("cut.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)),
        file("cut.tif", std::vector<uint8_t>(tiff.begin(), tiff.begin() + tiff.size() / 2)),
        file("cut.gif", {'G', 'I', 'F', '8', '7', 'a', 3, 0}),
    };
    for (const std::string& p : cases)
        EXPECT_EQ(dibLoadPreview(p.c_str()), nullptr) << p;
    EXPECT_EQ(dibLoadPreview("Z:\\tmp\\folder.gif\\file"), nullptr);
    EXPECT_EQ(dibLoadPreview(NULL), nullptr);
}

TEST_F(DibLoad, PackedDibsAreReadInsideTheirBlockAndSides)
{
    // 8 bits, 19 x 19, index = x, table entry i = (i, 2i, 3i) as blue, green, red.
    BmpBytes b8 = {40, 19, 19, 8, 0, 0};
    for (int i = 0; i < 256; i++)
        for (uint8_t v : {(uint8_t)i, (uint8_t)(2 * i), (uint8_t)(3 * i), (uint8_t)0})
            b8.table.push_back(v);
    for (int y = 0; y < 19; y++) {
        for (int x = 0; x < 20; x++)
            b8.rows.push_back(x < 19 ? (uint8_t)x : 0);
    }
    std::vector<uint8_t> dib = b8.packed();
    HGLOBAL block = globalOf(dib);
    int w = 0, h = 0;
    uint8_t* rgb = dibPackedToRgb(block, &w, &h);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(w, 19);
    EXPECT_EQ(h, 19);
    EXPECT_EQ(std::vector<uint8_t>(rgb + 3 * 18, rgb + 3 * 19), (std::vector<uint8_t>{18, 36, 54}));
    VirtualFree(rgb, 0, MEM_RELEASE);
    int rx = 0, ry = 0;
    bkimageGetResolution(&rx, &ry);
    EXPECT_EQ(rx, 2834);
    EXPECT_EQ(ry, 2834);
    GlobalFree(block);

    // A resolution of 0 records 150 dots per inch.
    dib[24] = dib[25] = 0;
    block = globalOf(dib);
    rgb = dibPackedToRgb(block, NULL, NULL);
    ASSERT_NE(rgb, nullptr);
    VirtualFree(rgb, 0, MEM_RELEASE);
    bkimageGetResolution(&rx, NULL);
    EXPECT_EQ(rx, 5906);
    GlobalFree(block);

    // 16 bits, 5-5-5 without bit fields, 5-6-5 with them; the rows follow the masks.
    BmpBytes b555 = {40, 19, 19, 16, 0, 0};
    BmpBytes b565 = {40, 19, 19, 16, 3, 0};
    b565.masks = {0xF800, 0x07E0, 0x001F};
    for (int i = 0; i < 19 * 40; i += 2) {
        b555.rows.insert(b555.rows.end(), {0x00, 0x7C}); // red 31
        b565.rows.insert(b565.rows.end(), {0xE0, 0x07}); // green 63
    }
    const struct {
        std::vector<uint8_t> dib;
        std::vector<uint8_t> first;
    } deep[] = {{b555.packed(), {0, 0, 248}}, {b565.packed(), {0, 252, 0}}};
    for (const auto& d : deep) {
        block = globalOf(d.dib);
        rgb = dibPackedToRgb(block, &w, &h);
        ASSERT_NE(rgb, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), d.first);
        VirtualFree(rgb, 0, MEM_RELEASE);
        GlobalFree(block);
    }

    // Refused: sides outside 19..9000, top-down rows, a table or rows passing the block's end.
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = b8.packed();
        for (int i = 0; i < 4; i++)
            b[at + i] = (uint8_t)(value >> (8 * i));
        return b;
    };
    std::vector<uint8_t> cut = b8.packed();
    cut.pop_back();
    std::vector<uint8_t> noTable = b8.packed();
    noTable.resize(40 + 100);
    BmpBytes wide = {40, 9001, 19, 1, 0, 0};
    wide.table.assign(8, 0);
    wide.rows.assign(1128 * 19, 0);
    BmpBytes widest = wide;
    widest.width = 9000;
    const struct {
        const char* what;
        std::vector<uint8_t> dib;
        bool read;
    } cases[] = {
        {"18 wide", patched(4, 18), false},
        {"18 high", patched(8, 18), false},
        {"top-down", patched(8, (uint32_t)-19), false},
        {"header of 12", patched(0, 12), false},
        {"rows cut", cut, false},
        {"table cut", noTable, false},
        {"9001 wide", wide.packed(), false},
        {"9000 wide", widest.packed(), true},
    };
    for (const auto& c : cases) {
        block = globalOf(c.dib);
        rgb = dibPackedToRgb(block, &w, &h);
        EXPECT_EQ(rgb != NULL, c.read) << c.what;
        if (rgb != NULL)
            VirtualFree(rgb, 0, MEM_RELEASE);
        GlobalFree(block);
    }
    EXPECT_EQ(dibPackedToRgb(NULL, &w, &h), nullptr);
}

TEST_F(DibLoad, Bmp8BitmapsTakeTheFileTableOrAnOctreePalette)
{
    // 8 bits, 3 x 2, three colours: the indices and the table are kept.
    BmpBytes b8 = {40, 3, 2, 8, 0, 3};
    b8.table = {1, 2, 3, 0, 4, 5, 6, 0, 30, 20, 10, 0};
    b8.rows = {0, 1, 2, 0, 2, 1, 0, 0};
    HBITMAP bitmap = dibLoadBmp8(file("a.bmp", b8.file()).c_str());
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION ds;
    ASSERT_EQ(GetObjectA(bitmap, sizeof ds, &ds), (int)sizeof ds);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
    EXPECT_GT(ds.dsBmih.biHeight, 0);
    const uint8_t* bits = (const uint8_t*)ds.dsBm.bmBits;
    EXPECT_EQ(std::vector<uint8_t>(bits, bits + 3), (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(std::vector<uint8_t>(bits + 4, bits + 7), (std::vector<uint8_t>{2, 1, 0}));
    EXPECT_EQ(rgbAt(bitmap, 0, 1), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(rgbAt(bitmap, 0, 0), (std::vector<int>{10, 20, 30}));
    DeleteObject(bitmap);

    // Deeper files get their colours through the octree palette: each pixel keeps its colour.
    BmpBytes b24 = {40, 4, -1, 24, 0, 0};
    b24.rows = {0, 0, 255, 0, 255, 0, 255, 0, 0, 40, 80, 120};
    BmpBytes b565 = {40, 2, 1, 16, 3, 0};
    b565.masks = {0xF800, 0x07E0, 0x001F};
    b565.rows = {0x00, 0xF8, 0x1F, 0x00}; // red 248, blue 248
    BmpBytes core = {12, 2, 1, 1, 0, 0};
    core.table = {0, 0, 0, 255, 255, 255};
    core.rows = {0x40, 0, 0, 0};
    const struct {
        const char* what;
        BmpBytes bmp;
        std::vector<std::vector<int>> colours; // left to right
    } cases[] = {
        {"24 bits, top-down", b24, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {120, 80, 40}}},
        {"16 bits, bit fields", b565, {{248, 0, 0}, {0, 0, 248}}},
        {"1 bit, core header", core, {{0, 0, 0}, {255, 255, 255}}},
    };
    for (const auto& c : cases) {
        bitmap = dibLoadBmp8(file("c.bmp", c.bmp.file()).c_str());
        ASSERT_NE(bitmap, nullptr) << c.what;
        EXPECT_EQ(describe(bitmap).bmBitsPixel, 8) << c.what;
        for (size_t x = 0; x < c.colours.size(); x++)
            EXPECT_EQ(rgbAt(bitmap, (int)x, 0), c.colours[x]) << c.what << " " << x;
        DeleteObject(bitmap);
    }

    // Cut, missing, not a BMP, too wide for the section.
    std::vector<uint8_t> cut = b8.file();
    cut.pop_back();
    std::vector<uint8_t> notBmp = b8.file();
    notBmp[1] = 'X';
    BmpBytes wide = {40, 8001, 1, 1, 0, 0};
    wide.table.assign(8, 0);
    wide.rows.assign(1004, 0);
    for (const std::string& p : {file("cut.bmp", cut), file("x.bmp", notBmp), file("wide.bmp", wide.file()),
                                 windowsPath("missing.bmp")})
        EXPECT_EQ(dibLoadBmp8(p.c_str()), nullptr) << p;
    EXPECT_EQ(dibLoadBmp8(NULL), nullptr);
}

TEST_F(DibLoad, OctreePaletteOfAPackedDib)
{
    BmpBytes b24 = {40, 2, 1, 24, 0, 0};
    b24.rows = {10, 20, 30, 200, 100, 50, 0, 0};
    std::vector<uint8_t> dib = b24.packed();
    HPALETTE palette = octreeCreatePalette(dib.data(), dib.size());
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY entries[4] = {};
    EXPECT_EQ(GetPaletteEntries(palette, 0, 4, entries), 2u);
    EXPECT_EQ(entries[0].peRed, 30);
    EXPECT_EQ(entries[1].peRed, 50);
    EXPECT_EQ(entries[1].peBlue, 200);
    DeleteObject(palette);
    EXPECT_EQ(octreeCreatePalette(dib.data(), dib.size() - 1), nullptr);
}
