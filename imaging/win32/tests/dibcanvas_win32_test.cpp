// DIB canvases over real DIB sections, the portable rectangle rules against the platform's own,
// and the realistic rendering window's design-level drawing and palette.
#include "imaging/win32/dibcanvas_win32.h"

#include "engine/records/designlife.h"
#include "engine/records/object.h"
#include "engine/records/records.h"
#include "imaging/realview.h"
#include "imaging/win32/dibsection.h"
#include "imaging/win32/realviewwin.h"
#include "platform/random15.h"
#include "wine_fixture.h"

#include <cstring>

namespace
{

// Checks canvas code against GDI itself. Rectangle results are compared with the platform's
// functions, canvas pixels with the DIB section beneath them, and a rendered design with the
// colour tables and palette it leaves behind. GetDIBColorTable works on the bitmap selected into a
// device context, hence the repeated sequence of select, read, put the old object back and delete
// the context. The tests share no state and each frees what it creates.
TEST(DibCanvasWin32, RectangleRulesMatchThePlatforms)
{
    // A fixed seed repeats the same cases on each run, so the index in a failure message
    // identifies the rectangles.
    random15Seed(120);
    auto any = [] {
        RECT r;
        // The edges are drawn independently from a small range, which makes empty and inverted
        // rectangles and shared edges frequent.
        r.left = random15Next() % 16 - 3, r.top = random15Next() % 16 - 3;
        r.right = random15Next() % 16 - 3, r.bottom = random15Next() % 16 - 3;
        return r;
    };
    for (int i = 0; i < 20000; i++) {
        // Multiples of 5 compare a rectangle with itself, unless the next rule replaces b, as at i
        // = 35.
        RECT a = any(), b = i % 5 ? any() : a;
        // For a non-empty a this b covers it, starting 2 higher and ending 0 to 2 further right,
        // so the subtraction leaves nothing.
        if (i % 7 == 0) // a touching, inside or covering rectangle now and then
            b = RECT{a.left, a.top - 2, a.right + i % 3, a.bottom};
        DibRect da{a.left, a.top, a.right, a.bottom}, db{b.left, b.top, b.right, b.bottom}, out;
        RECT want;
        int32_t got = dibRectUnion(&out, &da, &db);
        // A BOOL promises only zero or non-zero, so it is reduced to 0 or 1 before the comparison.
        EXPECT_EQ(got, UnionRect(&want, &a, &b) ? 1 : 0);
        // The platform fills its rectangle even when it returns 0, so the edges can be compared
        // for empty results too.
        EXPECT_TRUE(out.left == want.left && out.top == want.top && out.right == want.right &&
                    out.bottom == want.bottom)
            << "union " << i;
        got = dibRectIntersect(&out, &da, &db);
        EXPECT_EQ(got, IntersectRect(&want, &a, &b) ? 1 : 0);
        EXPECT_TRUE(out.left == want.left && out.top == want.top && out.right == want.right &&
                    out.bottom == want.bottom)
            << "intersection " << i;
        got = dibRectSubtract(&out, &da, &db);
        EXPECT_EQ(got, SubtractRect(&want, &a, &b) ? 1 : 0);
        EXPECT_TRUE(out.left == want.left && out.top == want.top && out.right == want.right &&
                    out.bottom == want.bottom)
            << "subtraction " << i;
    }
}

TEST(DibCanvasWin32, CanvasesLieOverTheirSections)
{
    uint8_t rgb[768] = {};
    // This is the only entry that is not black, so red on the surface confirms both the pixel
    // value and the table.
    rgb[3 * 7] = 255;
    HPALETTE palette = dibCreatePalette(nullptr, 256, rgb);
    DibCanvas* canvas = dibCanvasCreate(nullptr, 10, 6, palette);
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(canvas->bitmap, nullptr);
    DIBSECTION section;
    // GetObject returns the full DIBSECTION size only for a DIB section; an ordinary bitmap would
    // give the smaller BITMAP size.
    ASSERT_EQ(GetObjectA(static_cast<HBITMAP>(canvas->bitmap), sizeof section, &section),
              int(sizeof section));
    EXPECT_EQ(section.dsBmih.biBitCount, 8);
    EXPECT_EQ(section.dsBm.bmBits, canvas->bits);
    dibCanvasSetColor(canvas, 7);
    // The end point belongs to the line, so (9, 0) is expected to be red, whereas GDI's LineTo
    // would leave it out.
    dibCanvasLine(canvas, 0, 0, 9, 0);
    Surface out(10, 6);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, static_cast<HBITMAP>(canvas->bitmap));
    BitBlt(out.dc, 0, 0, 10, 6, dc, 0, 0, SRCCOPY);
    // DeleteObject fails on a bitmap still selected into a context, and the resize below has to
    // get rid of this one.
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(out.rgb(9, 0), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(out.rgb(9, 1), (std::vector<int>{0, 0, 0}));

    // Resizing moves the picture into a new section.
    HBITMAP first = static_cast<HBITMAP>(canvas->bitmap);
    // The canvas record stays at its address while its bitmap handle changes, so a handle kept
    // from before must not be used afterwards.
    ASSERT_EQ(dibCanvasResize(canvas, nullptr, 30, 20, palette), canvas);
    EXPECT_NE(canvas->bitmap, first);
    EXPECT_EQ(GetObjectType(first), 0u); // the old section is gone
    EXPECT_EQ(dibCanvasGetPixel(canvas, 9, 0), 7);
    EXPECT_EQ(dibCanvasGetPixel(canvas, 20, 0), 0);
    // A refused size returns null but leaves the canvas intact at width 30, and the caller still
    // has to free it.
    EXPECT_EQ(dibCanvasResize(canvas, nullptr, 0, 20, palette), nullptr);
    EXPECT_EQ(canvas->width, 30);

    uint8_t two[6] = {1, 2, 3, 4, 5, 6};
    dibSectionSetColors(nullptr, static_cast<HBITMAP>(canvas->bitmap), 2, two);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, static_cast<HBITMAP>(canvas->bitmap));
    RGBQUAD table[3];
    ASSERT_EQ(GetDIBColorTable(dc, 0, 3, table), 3u);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Entry 1 comes from bytes 3 to 5, (4, 5, 6); entry 2 lies beyond the two given and reads
    // black.
    EXPECT_EQ(table[1].rgbRed, 4);
    EXPECT_EQ(table[1].rgbBlue, 6);
    EXPECT_EQ(table[2].rgbRed, 0);
    dibCanvasFree(canvas);
    dibCanvasFree(nullptr);
    // With no canvas to resize, the call creates one.
    DibCanvas* made = dibCanvasResize(nullptr, nullptr, 4, 4, palette);
    ASSERT_NE(made, nullptr);
    dibCanvasFree(made);
    EXPECT_EQ(dibCanvasCreate(nullptr, 0, 4, palette), nullptr);
    DeleteObject(palette);
}

TEST(DibCanvasWin32, RealisticWindowRendersAndAppliesItsPalette)
{
    DesignRecord* design = designNew(100, 100, 0, 0);
    ASSERT_NE(design, nullptr);
    EngObject* object = objNew();
    PointF points[2] = {{2, 10}, {40, 10}};
    // The path runs along y = 10 from x = 2 to 40, so the pixel (20, 10) probed later lies well
    // inside it.
    ASSERT_EQ(partAddPath(&object->primary, points, 2, 1004, 0), 1);
    object->primary->type = 2001;
    ASSERT_EQ(designAddItems(design, nullptr, object), 1);

    RealViewWindow window = {};
    for (int i = 0; i < 3; i++) {
        window.canvases[i] = dibCanvasCreate(nullptr, 50, 20, nullptr);
        ASSERT_NE(window.canvases[i], nullptr);
    }
    HBITMAP extra = nullptr;
    void* bits = nullptr;
    ASSERT_EQ(dibCreateSectionRgb(nullptr, 4, 4, 8, nullptr, &extra, &bits), kDibSectionOk);
    window.extraBitmap = &extra;
    window.mapping = CanvasMapping{0, 0, 0, 0, 1, 1};
    window.design = design;
    for (int i = 0; i < 96; i++)
        window.rgb[i] = uint8_t(i % 3 == 0 ? 255 : 0); // 32 red threads
    uint8_t before[768];
    memcpy(before, window.rgb, sizeof before);

    ASSERT_EQ(realViewRenderDesign(&window, 1), 1);
    EXPECT_EQ(0, memcmp(before, window.rgb, sizeof before)); // the buffer is given back
    ASSERT_NE(window.palette, nullptr);
    PALETTEENTRY entry;
    ASSERT_EQ(GetPaletteEntries(window.palette, 33, 1, &entry), 1u);
    EXPECT_EQ(entry.peRed, 252); // shade 0 of thread 0
    // Neither bitmap is the rendering's target, so a match shows that the colours reach more than
    // the first canvas.
    for (HBITMAP bitmap : {static_cast<HBITMAP>(window.canvases[1]->bitmap), extra}) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RGBQUAD quad;
        ASSERT_EQ(GetDIBColorTable(dc, 44, 1, &quad), 1u);
        EXPECT_EQ(quad.rgbRed, 164); // shade 11 of thread 0 (entry 33 + 11)
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // The stitch is on the first canvas in thread 0's ramp.
    int pixel = dibCanvasGetPixel(window.canvases[0], 20, 10);
    // Thread 0's ramp takes the 13 entries from 33 to 45, and any of its shades is accepted.
    EXPECT_GE(pixel, 33);
    EXPECT_LE(pixel, 45);

    HPALETTE kept = window.palette;
    EXPECT_EQ(realViewApplyPalette(&window), 0);
    // The new palette is made before the old one is deleted, so both exist at once and their
    // handles must differ.
    EXPECT_NE(window.palette, kept);
    DeleteObject(window.palette);
    for (DibCanvas* canvas : window.canvases)
        dibCanvasFree(canvas);
    // The window holds only a pointer to this handle, so it is released separately from the
    // canvases.
    DeleteObject(extra);
    designFree(design);
}

} // namespace
