// Packed DIBs in global memory and rows drawn into device contexts under Wine: BMP files to and
// from global blocks, the DIB queries and palettes, plain, scaled, tiled and greyed drawing, the
// Video for Windows path and palette realisation on a display without palettes.
#include "imaging/win32/bmpwin.h"

#include "imaging/bmp.h"
#include "imaging/dib.h"
#include "wine_fixture.h"

#include <cstring>

namespace
{

// Moves small 8-bit pictures through files, global memory blocks and device contexts, then
// compares what comes back with values worked out by hand. The fixture's sample file feeds the
// file test and the Video for Windows test, while the other two build their blocks and rows
// themselves. Pixels are palette indices, so an expected colour follows from the index at that
// place and the palette formula. Each test releases the blocks, bitmaps and palettes it receives.
class BmpWin : public WineImageFiles
{
protected:
    // A 3 x 2 8-bit file whose pixel (x, y) is 10 y + x, palette entry i = (i, 255 - i, 7).
    std::string saveSample()
    {
        const uint8_t rows[6] = {0, 1, 2, 10, 11, 12};
        std::vector<uint8_t> palette(768);
        for (int i = 0; i < 256; i++)
            palette[3 * i] = uint8_t(i), palette[3 * i + 1] = uint8_t(255 - i), palette[3 * i + 2] = 7;
        EXPECT_EQ(bmpSave8(path("s.bmp").c_str(), 0, rows, 3, 2, 8, palette.data()), 0);
        return path("s.bmp");
    }
};

TEST_F(BmpWin, FilesToGlobalBlocksAndBack)
{
    std::string file = saveSample();
    int32_t w = 0, h = 0;
    HGLOBAL dib = bmpLoadDib(windowsPath("s.bmp").c_str(), &w, &h);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(dibGetBitCount(dib), 8);
    EXPECT_EQ(dibGetWidth(dib), 3);
    EXPECT_EQ(dibGetHeight(dib), 2);
    EXPECT_EQ(dibGetColorCount(dib), 256);

    ASSERT_EQ(dibSaveBmp(dib, path("again.bmp").c_str()), 0);
    // Equal bytes cover the headers, the colour table and the row padding as well as the pixels,
    // so the load and save pair may lose nothing.
    EXPECT_EQ(readFileBytes(path("again.bmp")), readFileBytes(file));
    dibFree(dib);

    HGLOBAL fixed = dibLoadBmp(file.c_str());
    ASSERT_NE(fixed, nullptr);
    // The block has to be handed over without an outstanding lock.
    EXPECT_EQ(GlobalFlags(fixed) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(dibGetWidth(fixed), 3);
    dibFree(fixed);
    dibFree(nullptr);

    BmpDibRecord* record = bmpLoadDibRecord(file.c_str(), &w, &h);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, 10);
    EXPECT_EQ(record->width, 3);
    EXPECT_EQ(record->height, 2);
    EXPECT_EQ(record->bits, 8);
    // The record and its block are separate allocations with different release calls, and the
    // handle must be read before the record is freed.
    dibFree(record->handle);
    free(record);

    // Five bytes carry the BM signature but end inside the 14-byte file header, so the signature
    // alone must not be enough to load.
    ASSERT_TRUE(writeFileBytes(path("junk.bmp"), {'B', 'M', 1, 2, 3}));
    EXPECT_EQ(bmpLoadDib(path("junk.bmp").c_str(), &w, &h), nullptr);
    EXPECT_EQ(dibLoadBmp(path("junk.bmp").c_str()), nullptr);
    EXPECT_EQ(bmpLoadDibRecord(path("missing.bmp").c_str(), &w, &h), nullptr);
    dib = bmpLoadDib(file.c_str(), &w, &h);
    // A file that cannot be created gives -2, which keeps it apart from the -3 of a null block
    // below.
    EXPECT_EQ(dibSaveBmp(dib, path("no/such/folder.bmp").c_str()), -2);
    dibFree(dib);
    EXPECT_EQ(dibSaveBmp(nullptr, path("x.bmp").c_str()), -3);
}

TEST_F(BmpWin, QueriesAndPalettesCheckTheBlock)
{
    // A DIB whose colours-used passes 256: the count is capped.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + 1024 + 8);
    uint8_t* p = static_cast<uint8_t*>(GlobalLock(block));
    // Two 8-bit pixels pad to a 4-byte row, so the block holds exactly 40 + 256 * 4 + 2 * 4 = 1072
    // bytes. Taken at its word, a count of 5000 would put the rows 20040 bytes in, far past the
    // end.
    DibInfoHeader info = {40, 2, 2, 1, 8, 0, 0, 0, 0, 5000, 0};
    memcpy(p, &info, sizeof info);
    // Table entries are stored blue, green, red, reserved, which puts this red at byte 54.
    p[40 + 4 * 3 + 2] = 99; // entry 3's red
    GlobalUnlock(block);
    EXPECT_EQ(dibGetColorCount(block), 256);
    HPALETTE palette = dibHandleCreatePalette(block);
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY entries[256];
    EXPECT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);
    EXPECT_EQ(entries[3].peRed, 99);
    DeleteObject(palette);
    // A block too short for its rows is refused by every query.
    HGLOBAL shortBlock = GlobalReAlloc(block, 40 + 1024 + 4, GMEM_MOVEABLE);
    ASSERT_NE(shortBlock, nullptr);
    // GlobalReAlloc may leave a block larger than requested, so the refusal is expected only when
    // the real size is below the 1072 bytes needed.
    if (GlobalSize(shortBlock) < 40 + 1024 + 8) {
        EXPECT_EQ(dibGetWidth(shortBlock), 0);
        EXPECT_EQ(dibHandleCreatePalette(shortBlock), nullptr);
    }
    GlobalFree(shortBlock);

    // Without a table: the built-in palette.
    HGLOBAL deep = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + 8);
    p = static_cast<uint8_t*>(GlobalLock(deep));
    // Two 24-bit pixels take 6 bytes, padded to 8, which is all the block holds after its header.
    info = DibInfoHeader{40, 2, 1, 1, 24, 0, 0, 0, 0, 0, 0};
    memcpy(p, &info, sizeof info);
    GlobalUnlock(deep);
    palette = dibHandleCreatePalette(deep);
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);
    // Windows keeps its twenty static colours in entries 0 to 9 and 246 to 255, and the samples
    // from those ranges have no flags. Entries 10 and 11 lie between them and carry PC_NOCOLLAPSE,
    // which asks for a slot of their own instead of a match with an existing colour.
    struct Case {
        int index, r, g, b, flags;
    } cases[] = {{0, 0, 0, 0, 0},
                 {1, 128, 0, 0, 0},
                 {7, 192, 192, 192, 0},
                 {8, 192, 220, 192, 0},
                 {9, 166, 202, 240, 0},
                 {10, 4, 4, 4, PC_NOCOLLAPSE},
                 {11, 8, 8, 8, PC_NOCOLLAPSE},
                 {246, 255, 251, 240, 0},
                 {247, 160, 160, 164, 0},
                 {248, 128, 128, 128, 0},
                 {249, 255, 0, 0, 0},
                 {255, 255, 255, 255, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(entries[c.index].peRed, c.r) << c.index;
        EXPECT_EQ(entries[c.index].peGreen, c.g) << c.index;
        EXPECT_EQ(entries[c.index].peBlue, c.b) << c.index;
        EXPECT_EQ(entries[c.index].peFlags, c.flags) << c.index;
    }
    DeleteObject(palette);
    // The count describes the block's own table, so it is 0 even though a 256-entry palette was
    // made for it.
    EXPECT_EQ(dibGetColorCount(deep), 0);
    GlobalFree(deep);
}

TEST_F(BmpWin, RowsDrawPlainScaledTiledAndGrey)
{
    // 4 x 2 top-down rows at 8 bits: values 0..3 then 4..7; entry i = (30 i, 0, 200).
    const uint8_t rows[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<uint8_t> palette(768, 0);
    // The red value wraps from i = 9 on (270 becomes 14), but the pixels drawn here use entries 0
    // to 7, where it reaches 210 at most.
    for (int i = 0; i < 256; i++)
        palette[3 * i] = uint8_t(30 * i), palette[3 * i + 2] = 200;
    Surface out(100, 50, 0xFF);
    // The part starts at source column 1, so (10, 20) shows value 1 with red 30, and (12, 21)
    // shows column 3 of the second row, value 7 with red 210.
    dibBlit(nullptr, out.dc, 10, 20, rows, 4, 2, 1, 0, 3, 2, 8, palette.data());
    EXPECT_EQ(out.rgb(10, 20), (std::vector<int>{30, 0, 200}));
    EXPECT_EQ(out.rgb(12, 21), (std::vector<int>{210, 0, 200}));
    EXPECT_EQ(out.rgb(13, 20), (std::vector<int>{255, 255, 255})); // outside the part drawn

    dibBlitScaled(nullptr, out.dc, 40, 0, 8, 4, rows, 4, 2, 0, 0, 4, 2, 8, palette.data());
    // Doubling maps (47, 3) back to source column 7 / 2 = 3 and row 3 / 2 = 1, value 7; (41, 1)
    // maps back to value 0.
    EXPECT_EQ(out.rgb(47, 3), (std::vector<int>{210, 0, 200}));
    EXPECT_EQ(out.rgb(41, 1), (std::vector<int>{0, 0, 200}));

    dibGreyBlit(nullptr, out.dc, 0, 0, rows, 4, 2, 0, 0, 4, 2, 8, palette.data());
    // Pixel (1, 0) holds (30, 0, 200): 2310 + 5600 = 7910, and the integer division gives 30.
    // Green is 0, so its weight does not appear.
    int grey = (77 * 30 + 28 * 200) / 256;
    EXPECT_EQ(out.rgb(1, 0), (std::vector<int>{grey, grey, grey}));

    // Tiles of 30 x 20 over 100 x 50: 4 x 3 of them, the last clipped by the surface.
    Surface tiled(100, 50, 0xFF);
    std::vector<uint8_t> big(30 * 20, 5);
    // The corner has red 30 against 150 elsewhere, which marks where each tile begins.
    big[0] = 1;
    dibTileBlit(nullptr, tiled.dc, 0, 0, 100, 50, big.data(), 30, 20, 0, 0, 30, 20, 8, palette.data());
    // Origins fall at x = 0, 30, 60, 90 and y = 0, 20, 40; a tile shifted by one pixel would show
    // red 150 there.
    for (int i = 0; i <= 2; i++)
        for (int j = 0; j <= 3; j++)
            EXPECT_EQ(tiled.rgb(30 * j, 20 * i), (std::vector<int>{30, 0, 200})) << i << "," << j;
    EXPECT_EQ(tiled.rgb(99, 49), (std::vector<int>{150, 0, 200}));
    // A part of zero width gives no step to advance by, so this call must simply return.
    dibTileBlit(nullptr, tiled.dc, 0, 0, 100, 50, big.data(), 30, 20, 0, 0, 0, 20, 8, palette.data());

    HBITMAP bitmap = dibFromRows(out.dc, 4, 4, -2, 8, rows, palette.data());
    ASSERT_NE(bitmap, nullptr);
    BITMAP info;
    GetObjectA(bitmap, sizeof info, &info);
    // The negative height only states the row order; the bitmap itself reports a positive 2.
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 2);
    DeleteObject(bitmap);
    EXPECT_EQ(dibFromRows(out.dc, 4, 2, -2, 8, rows, palette.data()), nullptr); // rows shorter than a row
    // Four pixels at 16 bits would take 8 bytes, against the 4 given for a row.
    EXPECT_EQ(dibFromRows(out.dc, 4, 4, 2, 16, rows, palette.data()), nullptr);
}

TEST_F(BmpWin, VideoForWindowsAndPalettes)
{
    saveSample();
    int32_t w, h;
    HGLOBAL dib = bmpLoadDib(path("s.bmp").c_str(), &w, &h);
    ASSERT_NE(dib, nullptr);
    Surface out(8, 8, 0xFF);
    // Success is 1 here, unlike the 0 of the saving calls, and a null block gives 0.
    EXPECT_EQ(dibDrawVfw(out.dc, 2, 2, 3, 2, dib, 0, 0), 1);
    EXPECT_EQ(out.rgb(2, 2), (std::vector<int>{0, 255, 7})); // the top row holds 0, 1, 2
    // Column 2 of the second row, value 12, gives (12, 255 - 12, 7).
    EXPECT_EQ(out.rgb(4, 3), (std::vector<int>{12, 243, 7}));
    dibFree(dib);
    EXPECT_EQ(dibDrawVfw(out.dc, 0, 0, 1, 1, nullptr, 0, 0), 0);

    EXPECT_EQ(palIsPaletteDevice(), 0); // the headless display has true colour
    HDC screen = GetDC(nullptr);
    uint8_t rgb[30];
    // The filler exposes bytes left untouched: entries the system does not supply must be zeroed,
    // which is all 30 bytes when got is 0.
    memset(rgb, 0xAB, sizeof rgb);
    int32_t got = palGetSystemEntries(screen, 0, 10, rgb);
    EXPECT_LE(got, 10);
    for (int i = 3 * got; i < 30; i++)
        EXPECT_EQ(rgb[i], 0);
    const uint8_t colors[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(palRealize(screen, 10, 2, colors), 0);
    EXPECT_EQ(palRestore(screen), 0);
    EXPECT_EQ(palDeviceSize(screen), -1); // no palette: SIZEPALETTE 0, NUMCOLORS -1
    ReleaseDC(nullptr, screen);
}

} // namespace
