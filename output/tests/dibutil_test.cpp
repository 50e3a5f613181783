// The DIB helpers under the headless Wine: sizes, colour tables read back, copies, rectangles
// clamped into their images, nearest-neighbour columns (rounded and truncated) and index offsets.
#include "output/dibutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Entry i becomes the grey (i, i, i), so a colour read back names its own entry. Entries from
// count on stay black; count may be at most 256, the room in the buffer.
std::vector<uint8_t> grey(int count)
{
    std::vector<uint8_t> rgb(768, 0);
    for (int i = 0; i < count; i++)
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = (uint8_t)i;
    return rgb;
}

// A pixel of a section, counted from the top.
int pixel(HBITMAP b, int x, int y)
{
    DIBSECTION ds;
    GetObjectA(b, sizeof ds, &ds);
    // GDI may batch its drawing, so it has to finish before the bits are read directly from
    // memory.
    GdiFlush();
    // A positive height means the bottom row comes first in memory: in a section 3 high, y 0 is
    // row 2. A top-down section is read as it lies.
    int row = ds.dsBmih.biHeight > 0 ? ds.dsBm.bmHeight - 1 - y : y;
    // Rows are padded, so the step is bmWidthBytes and not the width. One byte is one pixel, which
    // limits this helper to 8-bit sections.
    return ((uint8_t*)ds.dsBm.bmBits)[row * ds.dsBm.bmWidthBytes + x];
}

// A 10 x 3 index buffer whose value is its column (plus 10 per row).
std::vector<uint8_t> columns()
{
    // Each value is unique (0 to 29), so one pixel read from a result tells both the source column
    // and the source row it came from.
    std::vector<uint8_t> p(30);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 10; x++)
            p[y * 10 + x] = (uint8_t)(x + 10 * y);
    return p;
}

// Covers the accepted sides (1 to 8000) and entry counts (1 to 256), then reads one section's
// table back after each way of setting it. The steps build on each other: the last table check
// depends on both earlier writes.
TEST(Dib, CreationLimitsAndColourTables)
{
    std::vector<uint8_t> rgb = grey(256);
    const struct {
        int w, h;
        bool made;
    } sizes[] = {{0, 5, false},    {5, 0, false},      {8001, 5, false},
                 {5, 8001, false}, {8000, 8000, true}, {1, 1, true}};
    for (const auto& s : sizes) {
        HBITMAP b = dibCreate8Bit(s.w, s.h, rgb.data(), 4, 2);
        EXPECT_EQ(b != NULL, s.made) << s.w << " x " << s.h;
        if (b != NULL)
            DeleteObject(b);
    }
    EXPECT_EQ(dibCreate8Bit(4, 4, NULL, 4, 0), nullptr);
    EXPECT_EQ(dibCreate8Bit(4, 4, rgb.data(), 0, 0), nullptr);
    EXPECT_EQ(dibCreate8Bit(4, 4, rgb.data(), 257, 0), nullptr);

    std::vector<uint8_t> table = {10, 20, 30, 40, 50, 60};
    // The fill index 7 lies past the two entries given, so the fill is not tied to the count.
    HBITMAP b = dibCreate8Bit(5, 3, table.data(), 2, 7);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pixel(b, 0, 0), 7);
    EXPECT_EQ(pixel(b, 4, 2), 7);
    uint8_t back[768];
    // 0xEE marks bytes the call did not write, which a zeroed buffer could not show.
    std::memset(back, 0xEE, sizeof back);
    // The result is the size of the section's table, not the two entries it was created with; the
    // entries not given read back as black.
    EXPECT_EQ(dibGetColorTable(b, back, 256), 256);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 9), (std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 0, 0, 0}));
    // Without a buffer the call still reports the table size.
    EXPECT_EQ(dibGetColorTable(b, NULL, 1), 256);
    std::memset(back, 0xEE, sizeof back);
    EXPECT_EQ(dibGetColorTable(b, back, 1), 256);
    EXPECT_EQ(back[3], 0xEE) << "only the maximum is copied";
    EXPECT_EQ(dibGetColorTable(b, back, 0), -1);
    EXPECT_EQ(dibGetColorTable(NULL, back, 5), -1);

    // Setting a whole table, then entries 250-255 only through a device context.
    std::vector<uint8_t> other(768, 9);
    EXPECT_EQ(dibSetColorTable(b, 256, rgb.data()), 0);
    // The device context variant works on the section selected into it, so b is selected first and
    // taken out again before the context goes.
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, b);
    EXPECT_EQ(dibSetDcColorTable(dc, 250, 20, other.data()), 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(dibGetColorTable(b, back, 256), 256);
    // Twenty entries from 250 would run to 269. The write ends at 255, and entry 249 still holds
    // the grey set before it.
    EXPECT_EQ(back[249 * 3], 249);
    EXPECT_EQ(back[250 * 3], 9);
    EXPECT_EQ(back[255 * 3 + 2], 9);
    EXPECT_EQ(dibSetDcColorTable(NULL, 0, 1, rgb.data()), -1);
    EXPECT_EQ(dibSetColorTable(NULL, 1, rgb.data()), -1);
    DeleteObject(b);

    HBITMAP full = dibCreate8Bit256(3, 2, rgb.data(), 255);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(pixel(full, 2, 1), 255);
    EXPECT_EQ(dibGetColorTable(full, back, 256), 256);
    EXPECT_EQ(back[100 * 3 + 1], 100);
    DeleteObject(full);
}

// A 24-bit section is valid but has no colour table, so the table call gives 0 here, while a null
// bitmap gives -1. The copy and the extraction refuse it.
TEST(Dib, DeeperSectionsHaveNoTableAndNoCopy)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = NULL;
    HBITMAP deep = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    ASSERT_NE(deep, nullptr);
    uint8_t rgb[768];
    EXPECT_EQ(dibGetColorTable(deep, rgb, 256), 0);
    EXPECT_EQ(dibCopySection(deep), nullptr);
    // All four pointers are valid, so the null result comes from the depth alone.
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(dibExtractRect(deep, &x, &y, &w, &h, NULL, 0), nullptr);
    DeleteObject(deep);
}

TEST(Dib, DeeperCopiesUpToTheirLimit)
{
    // Sections of each depth, top-down with a known first row, copied bottom-up with their bytes.
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        // BITMAPINFO has room for one colour only, so the block is sized for 256. The zeroed
        // header also leaves the compression at BI_RGB and the colour count at 0, which stands for
        // the full table of the depth.
        BITMAPINFO* info = (BITMAPINFO*)std::calloc(1, sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        info->bmiHeader.biSize = sizeof info->bmiHeader;
        info->bmiHeader.biWidth = 8;
        info->bmiHeader.biHeight = -3;
        info->bmiHeader.biPlanes = 1;
        info->bmiHeader.biBitCount = (WORD)bits;
        // RGBQUAD holds blue, green, red in that order: entry 1 has green 254, the value checked
        // in the copy's table below.
        for (int i = 0; i < 256; i++)
            info->bmiColors[i] = RGBQUAD{(BYTE)i, (BYTE)(255 - i), 9, 0};
        void* pixels = NULL;
        HBITMAP source = CreateDIBSection(NULL, info, DIB_RGB_COLORS, &pixels, NULL, 0);
        // CreateDIBSection has taken what it needs from the header, so the block can go before the
        // section does.
        std::free(info);
        ASSERT_NE(source, nullptr) << bits;
        DIBSECTION from;
        GetObjectA(source, sizeof from, &from);
        // Fills only the first row in memory, the top one because the height is negative. The
        // pattern varies from byte to byte (0x5A, 0x7F, ...), so shifted or swapped bytes would
        // show.
        for (int i = 0; i < from.dsBm.bmWidthBytes; i++)
            ((uint8_t*)pixels)[i] = (uint8_t)(0x5A ^ (i * 37));
        if (bits == 16) // the top bit of a 5-5-5 pixel is not kept
            for (int i = 1; i < from.dsBm.bmWidthBytes; i += 2)
                ((uint8_t*)pixels)[i] &= 0x7F;

        EXPECT_EQ(dibCopySection(source) != NULL, bits <= 8) << bits;
        // A limit one below the source's depth must refuse it; a limit of 32 accepts every depth
        // of this loop.
        EXPECT_EQ(dibCopySectionUpTo(source, bits - 1), nullptr) << bits;
        HBITMAP copy = dibCopySectionUpTo(source, 32);
        ASSERT_NE(copy, nullptr) << bits;
        DIBSECTION to;
        ASSERT_EQ(GetObjectA(copy, sizeof to, &to), (int)sizeof to);
        GdiFlush();
        EXPECT_EQ(to.dsBm.bmBitsPixel, bits);
        EXPECT_EQ(to.dsBm.bmWidth, 8);
        EXPECT_EQ(to.dsBm.bmHeight, 3);
        EXPECT_GT(to.dsBmih.biHeight, 0) << "bottom-up";
        // The copy stores its bottom row first, so the top one of its three rows starts two
        // strides in.
        const uint8_t* top = (const uint8_t*)to.dsBm.bmBits + 2 * to.dsBm.bmWidthBytes;
        for (int i = 0; i < bits; i++) // eight pixels fill `bits` bytes
            EXPECT_EQ(top[i], ((uint8_t*)pixels)[i]) << bits << " bits, byte " << i;
        uint8_t rgb[768] = {};
        // Depths 1, 4 and 8 give tables of 2, 16 and 256 entries; deeper copies have none.
        EXPECT_EQ(dibGetColorTable(copy, rgb, 256), bits <= 8 ? 1 << bits : 0) << bits;
        if (bits <= 8) {
            EXPECT_EQ(rgb[3 * 1 + 1], 254) << bits;
        }
        DeleteObject(copy);
        DeleteObject(source);
    }
    EXPECT_EQ(dibCopySectionUpTo(NULL, 32), nullptr);
}

// The source is built by a 1:1 scaling of the whole index buffer, which is how several tests here
// get a section with known pixels.
TEST(Dib, CopiesKeepPixelsAndTable)
{
    std::vector<uint8_t> rgb = grey(256);
    std::vector<uint8_t> p = columns();
    // The sizes and rectangles follow in this order: source image, new bitmap, target rectangle,
    // source rectangle.
    HBITMAP b = dibScaleIndexRect(p.data(), rgb.data(), 10, 3, 10, 3, 0, 0, 10, 3, 0, 0, 10, 3);
    ASSERT_NE(b, nullptr);
    HBITMAP copy = dibCopySection(b);
    ASSERT_NE(copy, nullptr);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 10; x++)
            EXPECT_EQ(pixel(copy, x, y), x + 10 * y);
    uint8_t back[768];
    EXPECT_EQ(dibGetColorTable(copy, back, 256), 256);
    EXPECT_EQ(back[77 * 3], 77);
    DeleteObject(copy);
    DeleteObject(b);
}

TEST(Dib, ExtractClampsTheRectangleIntoTheSection)
{
    std::vector<uint8_t> rgb = grey(256);
    std::vector<uint8_t> wide(100 * 2);
    // Both rows hold their column number, so the first byte returned is the left edge that was
    // really used.
    for (int i = 0; i < 200; i++)
        wide[i] = (uint8_t)(i % 100);
    HBITMAP b = dibScaleIndexRect(wide.data(), rgb.data(), 100, 2, 100, 2, 0, 0, 100, 2, 0, 0, 100, 2);
    ASSERT_NE(b, nullptr);
    // First the rectangle asked for, then the one expected. 95 + 10 passes the width of 100, so x
    // moves back to 90 and the width stays. Sides of 0 take the whole section. A width of 200 is
    // cut to 100, which leaves only x 0.
    const struct {
        int x, y, w, h;
        int ex, ey, ew, eh;
    } cases[] = {{95, 0, 10, 1, 90, 0, 10, 1}, {-5, 7, 0, 0, 0, 0, 100, 2}, {150, 1, 200, 1, 0, 1, 100, 1}};
    for (const auto& c : cases) {
        int x = c.x, y = c.y, w = c.w, h = c.h;
        uint8_t table[6] = {};
        // The rectangle is passed by pointer because the clamped values are written back. The
        // pixels returned belong to the caller and are released with free.
        uint8_t* got = dibExtractRect(b, &x, &y, &w, &h, table, 2);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
        EXPECT_EQ(w, c.ew);
        EXPECT_EQ(h, c.eh);
        EXPECT_EQ(got[0], c.ex);
        EXPECT_EQ(table[3], 1);
        std::free(got);
    }
    int x = 0, y = 0, w = 1, h = 1;
    EXPECT_EQ(dibExtractRect(b, NULL, &y, &w, &h, NULL, 0), nullptr);
    EXPECT_EQ(dibExtractRect(NULL, &x, &y, &w, &h, NULL, 0), nullptr);
    DeleteObject(b);
}

// Both functions pick the nearest source column for each target column but differ at halves, so
// one 10-to-4 reduction is run through each and compared.
TEST(Dib, ScalingRoundsAndDrawingTruncates)
{
    std::vector<uint8_t> rgb = grey(256);
    std::vector<uint8_t> p = columns();
    // Ten source columns onto four target columns.
    HBITMAP scaled = dibScaleIndexRect(p.data(), rgb.data(), 10, 3, 6, 1, 1, 0, 4, 1, 0, 0, 10, 1);
    ASSERT_NE(scaled, nullptr);
    // The step is 10 / 4 = 2.5, giving source positions 0, 2.5, 5 and 7.5; the halves round up to
    // 3 and 8.
    const int rounded[] = {0, 3, 5, 8};
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(pixel(scaled, 1 + k, 0), rounded[k]);
    EXPECT_EQ(pixel(scaled, 0, 0), 0) << "outside the target nothing is written";
    EXPECT_EQ(pixel(scaled, 5, 0), 0);
    HBITMAP target = dibCreate8Bit(4, 1, rgb.data(), 256, 200);
    ASSERT_NE(target, nullptr);
    // Here the source rectangle comes before the target rectangle, the reverse of
    // dibScaleIndexRect, and the index offset is last.
    EXPECT_EQ(dibDrawIndexRect(target, p.data(), 10, 3, 0, 0, 10, 1, 0, 0, 4, 1, 0), 0);
    // The same positions 0, 2.5, 5 and 7.5 with their fractions dropped.
    const int truncated[] = {0, 2, 5, 7};
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(pixel(target, k, 0), truncated[k]);
    // An offset of -40 keeps indices at 0; +250 keeps them at 255.
    std::vector<uint8_t> high = {10, 39, 40, 41, 200};
    HBITMAP offsets = dibCreate8Bit(5, 1, rgb.data(), 256, 0);
    EXPECT_EQ(dibDrawIndexRect(offsets, high.data(), 5, 1, 0, 0, 5, 1, 0, 0, 5, 1, -40), 0);
    // 10, 39 and 40 end at 0, 41 becomes 1 and 200 becomes 160.
    const int shifted[] = {0, 0, 0, 1, 160};
    for (int k = 0; k < 5; k++)
        EXPECT_EQ(pixel(offsets, k, 0), shifted[k]);
    EXPECT_EQ(dibDrawIndexRect(offsets, high.data(), 5, 1, 0, 0, 5, 1, 0, 0, 5, 1, 250), 0);
    EXPECT_EQ(pixel(offsets, 0, 0), 255);
    // The target rectangle is cut to the section; bad arguments are refused.
    EXPECT_EQ(dibDrawIndexRect(offsets, high.data(), 5, 1, 0, 0, 5, 1, 3, 0, 10, 1, 0), 0);
    // Columns 3 and 4 show the five source columns scaled onto the two that remain.
    EXPECT_EQ(pixel(offsets, 3, 0), 10);
    // The step comes from the cut width, 5 / 2 = 2.5, so the second column takes source index 2,
    // value 40. With the ten columns asked for it would still show 10.
    EXPECT_EQ(pixel(offsets, 4, 0), 40);
    EXPECT_EQ(dibDrawIndexRect(offsets, high.data(), 5, 1, 0, 0, 0, 1, 0, 0, 5, 1, 0), -1);
    EXPECT_EQ(dibDrawIndexRect(offsets, NULL, 5, 1, 0, 0, 5, 1, 0, 0, 5, 1, 0), -1);
    EXPECT_EQ(dibDrawIndexRect(offsets, high.data(), 0, 1, 0, 0, 5, 1, 0, 0, 5, 1, 0), -1);
    DeleteObject(offsets);
    DeleteObject(target);
    DeleteObject(scaled);
}

// Separates the empty target, which still yields a bitmap, from the inputs that yield none: an
// empty source rectangle, null pixels, or a bitmap side of 0 or 10000. The null table passed
// throughout is accepted.
TEST(Dib, ScalingEdgeCases)
{
    std::vector<uint8_t> p = columns();
    // A target without width gives the untouched section; a source without width gives none.
    HBITMAP untouched = dibScaleIndexRect(p.data(), NULL, 10, 3, 4, 4, 0, 0, 0, 4, 0, 0, 10, 3);
    ASSERT_NE(untouched, nullptr);
    EXPECT_EQ(pixel(untouched, 3, 3), 0);
    DeleteObject(untouched);
    EXPECT_EQ(dibScaleIndexRect(p.data(), NULL, 10, 3, 4, 4, 0, 0, 4, 4, 0, 0, 0, 3), nullptr);
    EXPECT_EQ(dibScaleIndexRect(NULL, NULL, 10, 3, 4, 4, 0, 0, 4, 4, 0, 0, 10, 3), nullptr);
    EXPECT_EQ(dibScaleIndexRect(p.data(), NULL, 10, 3, 10000, 4, 0, 0, 4, 4, 0, 0, 10, 3), nullptr);
    EXPECT_EQ(dibScaleIndexRect(p.data(), NULL, 10, 3, 4, 0, 0, 0, 4, 4, 0, 0, 10, 3), nullptr);
    // A target past the bitmap is pulled back inside it.
    HBITMAP pulled = dibScaleIndexRect(p.data(), NULL, 10, 3, 4, 1, 3, 0, 2, 1, 4, 0, 2, 1);
    ASSERT_NE(pulled, nullptr);
    // Two columns at x 3 do not fit a bitmap four wide, so the target starts at 2. Source columns
    // 4 and 5 arrive whole and in order.
    EXPECT_EQ(pixel(pulled, 2, 0), 4);
    EXPECT_EQ(pixel(pulled, 3, 0), 5);
    DeleteObject(pulled);
}
// The getter zeroes what it cannot supply, while the setter stops at the table's end. Both clamp
// the start entry into 0 to 255.
TEST(Dib, ColourTablesFromAStartEntry)
{
    std::vector<uint8_t> rgb = grey(256);
    HBITMAP b = dibCreate8Bit256(2, 2, rgb.data(), 0);
    ASSERT_NE(b, nullptr);
    // From 250, ten asked: entries 250-255, the rest of the output zeroed.
    std::vector<uint8_t> out(30, 0xEE);
    EXPECT_EQ(dibGetColorTableAt(b, 250, 10, out.data()), 0);
    // Six entries fill bytes 0 to 17, so entry 255 starts at byte 15 and the zeroed part at byte
    // 18.
    EXPECT_EQ(out[0], 250);
    EXPECT_EQ(out[15], 255);
    EXPECT_EQ(out[18], 0);
    EXPECT_EQ(out[29], 0);
    std::fill(out.begin(), out.end(), 0xEE);
    EXPECT_EQ(dibGetColorTableAt(b, 300, 2, out.data()), 0) << "start clamped to 255";
    // Of the two entries asked for, one is read and one zeroed; the seventh byte shows that
    // nothing past them is written.
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 7),
              (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 0xEE}));
    EXPECT_EQ(dibGetColorTableAt(b, 0, 0, out.data()), -1);
    EXPECT_EQ(dibGetColorTableAt(b, 0, 1, NULL), -1);
    EXPECT_EQ(dibGetColorTableAt(NULL, 0, 1, out.data()), -1);

    // Setting from 250 stops at entry 255.
    std::vector<uint8_t> nines(768, 9);
    EXPECT_EQ(dibSetColorTableAt(b, 250, 20, nines.data()), 0);
    EXPECT_EQ(dibSetColorTableAt(b, -5, 1, nines.data()), 0) << "start clamped to 0";
    std::vector<uint8_t> all(768);
    EXPECT_EQ(dibGetColorTable(b, all.data(), 256), 256);
    EXPECT_EQ(all[0], 9);
    // Entry 1 keeps its grey: clamping the start from -5 to 0 leaves the count at 1, so only entry
    // 0 changes.
    EXPECT_EQ(all[3], 1);
    EXPECT_EQ(all[249 * 3], 249);
    EXPECT_EQ(all[250 * 3], 9);
    EXPECT_EQ(all[255 * 3 + 2], 9);
    EXPECT_EQ(dibSetColorTableAt(b, 0, 0, nines.data()), -1);
    EXPECT_EQ(dibSetColorTableAt(NULL, 0, 1, nines.data()), -1);
    DeleteObject(b);
}

// Turns a logical palette into a section and that section back into a palette, so the colours
// checked at the end have passed through both conversions.
TEST(Dib, LogicalPalettesBothWays)
{
    // A palette of three entries: the section's first three, the rest black, flags dropped.
    char block[sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY)];
    LOGPALETTE* log = (LOGPALETTE*)block;
    // The version number Windows expects in a LOGPALETTE.
    log->palVersion = 0x300;
    log->palNumEntries = 3;
    const PALETTEENTRY three[] = {{10, 20, 30, PC_NOCOLLAPSE}, {40, 50, 60, 0}, {70, 80, 90, PC_RESERVED}};
    std::memcpy(log->palPalEntry, three, sizeof three);
    HDC screen = GetDC(NULL);
    void* bits = NULL;
    HBITMAP b = dibFromLogPalette(screen, 3, 2, log, &bits);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(bits, nullptr);
    uint8_t rgb[768];
    EXPECT_EQ(dibGetColorTable(b, rgb, 256), 256);
    // Four-byte palette entries become three-byte colours; the fourth colour is the first one the
    // palette did not give, hence black.
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 12),
              (std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 0, 0}));
    EXPECT_EQ(dibFromLogPalette(screen, 0, 2, log, NULL), nullptr);
    EXPECT_EQ(dibFromLogPalette(screen, 3, 2, NULL, NULL), nullptr);
    ReleaseDC(NULL, screen);

    // And back: a palette of every entry of the section's table.
    HPALETTE palette = dibCreateLogPalette(b);
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY entries[256];
    // The palette has all 256 entries of the section's table, not the three it began with.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);
    EXPECT_EQ(entries[2].peRed, 70);
    EXPECT_EQ(entries[2].peFlags, 0);
    DeleteObject(palette);
    DeleteObject(b);
    HDC dc = GetDC(NULL);
    // This makes a device-dependent bitmap and not a DIB section, so there is no table to read.
    HBITMAP deep = CreateCompatibleBitmap(dc, 2, 2);
    ReleaseDC(NULL, dc);
    EXPECT_EQ(dibCreateLogPalette(deep), nullptr) << "no colour table";
    DeleteObject(deep);
}

// Doubling must turn each source pixel into a 2 x 2 block and keep the table.
TEST(Dib, StretchedCopies)
{
    std::vector<uint8_t> rgb = grey(256);
    std::vector<uint8_t> p = columns();
    HBITMAP b = dibScaleIndexRect(p.data(), rgb.data(), 10, 3, 10, 3, 0, 0, 10, 3, 0, 0, 10, 3);
    ASSERT_NE(b, nullptr);
    HBITMAP doubled = dibStretchCopy(b, 20, 6);
    ASSERT_NE(doubled, nullptr);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 20; x++)
            ASSERT_EQ(pixel(doubled, x, y), x / 2 + 10 * (y / 2)) << x << ", " << y;
    uint8_t back[768];
    EXPECT_EQ(dibGetColorTable(doubled, back, 256), 256);
    EXPECT_EQ(back[77 * 3], 77);
    DeleteObject(doubled);
    // Equal sides still give a bitmap of its own, deleted apart from its source.
    HBITMAP same = dibStretchCopy(b, 10, 3);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(pixel(same, 9, 2), 29);
    DeleteObject(same);
    EXPECT_EQ(dibStretchCopy(b, 0, 3), nullptr);
    EXPECT_EQ(dibStretchCopy(b, 10000, 3), nullptr);
    EXPECT_EQ(dibStretchCopy(NULL, 10, 3), nullptr);
    DeleteObject(b);
}

// The arguments are the source, the target origin, the size, the target and then the source
// origin. Indices rise by 32 on the way and stop at 255; the target's fill of 7 shows which pixels
// were left alone.
TEST(Dib, RectanglesCopiedShiftedBy32)
{
    std::vector<uint8_t> rgb = grey(256);
    std::vector<uint8_t> p = columns();
    p[0] = 230; // 230 + 32 stays 255
    HBITMAP source = dibScaleIndexRect(p.data(), rgb.data(), 10, 3, 10, 3, 0, 0, 10, 3, 0, 0, 10, 3);
    HBITMAP target = dibCreate8Bit(4, 2, rgb.data(), 256, 7);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    // Three wide from (1, 0) into (2, 1): cut to the two columns and one row left in the target.
    EXPECT_EQ(dibCopyRectShifted(source, 2, 1, 3, 5, target, 1, 0), 0);
    EXPECT_EQ(pixel(target, 2, 1), 1 + 32);
    EXPECT_EQ(pixel(target, 3, 1), 2 + 32);
    EXPECT_EQ(pixel(target, 1, 1), 7);
    EXPECT_EQ(pixel(target, 2, 0), 7);
    // Origins clamped into the sections.
    EXPECT_EQ(dibCopyRectShifted(source, -3, -3, 1, 1, target, -1, -1), 0);
    // Both origins clamp to (0, 0), so the source's 230 arrives, and 262 is held at 255.
    EXPECT_EQ(pixel(target, 0, 0), 255);
    EXPECT_EQ(dibCopyRectShifted(source, 0, 0, 9, 1, target, 9, 2), 0);
    // The last source pixel, (9, 2), holds 29 and arrives as 61.
    EXPECT_EQ(pixel(target, 0, 0), 29 + 32);
    EXPECT_EQ(pixel(target, 1, 0), 7) << "one column of the source is left";
    EXPECT_EQ(dibCopyRectShifted(source, 0, 0, 0, 1, target, 0, 0), -1);
    EXPECT_EQ(dibCopyRectShifted(source, 0, 0, 1, 1, NULL, 0, 0), -1);
    DeleteObject(source);
    DeleteObject(target);
}

} // namespace
