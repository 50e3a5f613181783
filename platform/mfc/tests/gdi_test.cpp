// Device contexts and graphic objects of the class library: drawing into memory DCs and DIB
// sections, object selection and ownership, regions, palettes, fonts and coordinate mapping.
#include "platform/mfc/afxwin.h"

#include <gtest/gtest.h>

namespace
{

// A 24-bit top-down DIB section selected into a memory DC.
struct DibCanvas {
    // Members are destroyed in reverse order, so the bitmap is deleted before the DC. That is why
    // the destructor body must first take the bitmap out of the DC.
    CDC dc;
    CBitmap bitmap;
    // Points into memory owned by the DIB section, so it is valid only while the bitmap lives. It
    // stays NULL if the section can't be made, which a test can check before reading pixels.
    BYTE* bits = NULL;
    CBitmap* old = NULL;
    DibCanvas(int width, int height)
    {
        BITMAPINFO bmi;
        memset(&bmi, 0, sizeof bmi);
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = width;
        // The negative height stores the top row first, so pixel (x, y) lies at y * stride + x *
        // 3. A positive height would start with the bottom row.
        bmi.bmiHeader.biHeight = -height;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 24;
        bmi.bmiHeader.biCompression = BI_RGB;
        dc.CreateCompatibleDC(NULL);
        bitmap.CreateDIBSection(&dc, &bmi, DIB_RGB_COLORS, (void**)&bits);
        old = dc.SelectObject(&bitmap);
    }
    ~DibCanvas() { dc.SelectObject(old); }
};

TEST(MfcGdi, DrawingIntoADibSectionReachesItsBits)
{
    DibCanvas canvas(16, 8);
    ASSERT_NE(canvas.bits, nullptr);
    DIBSECTION ds;
    // Only a DIB section fills the whole DIBSECTION; an ordinary bitmap would report just the
    // smaller BITMAP part.
    ASSERT_EQ(canvas.bitmap.GetObject(sizeof ds, &ds), (int)sizeof ds);
    EXPECT_EQ(ds.dsBm.bmWidth, 16);
    EXPECT_EQ(ds.dsBm.bmHeight, 8);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
    canvas.dc.FillSolidRect(0, 0, 16, 8, RGB(255, 255, 255));
    // Covers columns 2 to 4 and rows 1 to 2. GDI may batch drawing calls, so the flush has to come
    // before the bits are read through the pointer.
    canvas.dc.FillSolidRect(CRect(2, 1, 5, 3), RGB(10, 20, 30));
    ::GdiFlush();
    // Row 1 starts at 48 bytes (16 pixels of 3 bytes, already a multiple of 4); pixels are BGR.
    const BYTE* pixel = canvas.bits + 1 * 48 + 2 * 3;
    // Offset 48 + 6 = 54 is pixel (2, 1), the top left corner of the small rectangle.
    EXPECT_EQ(pixel[0], 30);
    EXPECT_EQ(pixel[1], 20);
    EXPECT_EQ(pixel[2], 10);
    EXPECT_EQ(canvas.dc.GetPixel(4, 2), RGB(10, 20, 30));
    EXPECT_EQ(canvas.dc.GetPixel(5, 2), RGB(255, 255, 255)); // the right edge is exclusive
}

TEST(MfcGdi, PensBrushesAndShapes)
{
    DibCanvas canvas(20, 20);
    canvas.dc.FillSolidRect(0, 0, 20, 20, RGB(0, 0, 0));
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush brush(RGB(0, 0, 255));
    CPen* oldPen = canvas.dc.SelectObject(&pen);
    CBrush* oldBrush = canvas.dc.SelectObject(&brush);
    ASSERT_NE(oldPen, nullptr);
    EXPECT_EQ(canvas.dc.GetCurrentPen()->m_hObject, pen.m_hObject);
    // Right and bottom are exclusive: the outline runs along columns and rows 2 and 11, and the
    // brush fills 3 to 10.
    canvas.dc.Rectangle(2, 2, 12, 12);
    canvas.dc.MoveTo(0, 15);
    // The end point is not drawn: pixels 0 to 9 are coloured, yet the current position becomes
    // (10, 15).
    canvas.dc.LineTo(10, 15);
    EXPECT_EQ(canvas.dc.GetCurrentPosition(), CPoint(10, 15));
    // The original objects go back first, because a pen still selected into a DC must not be
    // deleted.
    canvas.dc.SelectObject(oldPen);
    canvas.dc.SelectObject(oldBrush);
    EXPECT_EQ(canvas.dc.GetPixel(2, 2), RGB(255, 0, 0));  // outline
    EXPECT_EQ(canvas.dc.GetPixel(6, 6), RGB(0, 0, 255));  // fill
    EXPECT_EQ(canvas.dc.GetPixel(5, 15), RGB(255, 0, 0)); // line
    EXPECT_EQ(canvas.dc.GetPixel(15, 15), RGB(0, 0, 0));  // untouched
    // Objects own their handles: deleting frees them, a second delete is refused.
    HGDIOBJ hPen = pen.m_hObject;
    EXPECT_TRUE(pen.DeleteObject());
    EXPECT_EQ(pen.m_hObject, nullptr);
    EXPECT_FALSE(pen.DeleteObject());
    // A type of 0 means GDI no longer knows the handle, so the pen itself is gone and not just the
    // wrapper's field. The handle was copied beforehand because DeleteObject clears it.
    EXPECT_EQ(::GetObjectType(hPen), 0u);
}

TEST(MfcGdi, TemporaryObjectsForForeignHandles)
{
    HBRUSH hStock = (HBRUSH)::GetStockObject(WHITE_BRUSH);
    CBrush* temp = CBrush::FromHandle(hStock);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->m_hObject, hStock);
    EXPECT_EQ(CBrush::FromHandle(hStock), temp); // the same object until the map is cleared
    // From here on temp dangles and must not be used; only the raw handle may still be examined.
    CGdiObject::DeleteTempMap();
    EXPECT_NE(::GetObjectType(hStock), 0u); // a temporary object never deletes its handle
    CBrush owned(RGB(1, 2, 3));
    EXPECT_EQ(CGdiObject::FromHandle(owned.m_hObject), &owned); // a permanent object is found
    // Detaching gives the handle to the caller, so the destructor of owned no longer frees it and
    // the test has to.
    HGDIOBJ hDetached = owned.Detach();
    // This lookup may leave a temporary wrapper in the map. Clearing the map before the handle is
    // deleted keeps a later object with a reused handle value from meeting a stale wrapper.
    EXPECT_NE(CGdiObject::FromHandle(hDetached), &owned);
    CGdiObject::DeleteTempMap();
    ::DeleteObject(hDetached);
    EXPECT_EQ(CBrush::FromHandle(NULL), nullptr);
}

TEST(MfcGdi, RegionsCombineAndTest)
{
    CRgn a, b, both;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgn(5, 5, 15, 15));
    // CombineRgn needs an existing region as its destination, and an empty one will do.
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    struct Case {
        int mode;
        POINT inside;
        POINT outside;
        RECT box;
    };
    // The squares overlap from 5 to 10 on both axes. RGN_DIFF cuts that corner out of the first
    // square, but the remaining L still touches all four sides, so its box stays 0 to 10. (12, 2)
    // lies within the box of the union but in neither square.
    const Case cases[] = {
        {RGN_AND, {7, 7}, {2, 2}, {5, 5, 10, 10}},
        {RGN_OR, {2, 2}, {12, 2}, {0, 0, 15, 15}},
        {RGN_DIFF, {2, 2}, {7, 7}, {0, 0, 10, 10}},
        {RGN_XOR, {12, 12}, {7, 7}, {0, 0, 15, 15}},
    };
    for (const Case& c : cases) {
        EXPECT_NE(both.CombineRgn(&a, &b, c.mode), ERROR) << c.mode;
        EXPECT_TRUE(both.PtInRegion(c.inside)) << c.mode;
        EXPECT_FALSE(both.PtInRegion(c.outside)) << c.mode;
        CRect box;
        both.GetRgnBox(&box);
        EXPECT_EQ(box, CRect(c.box)) << c.mode;
    }
    // The region still holds the last case, RGN_XOR, so its inside point (12, 12) moves to (112,
    // 12).
    both.OffsetRgn(100, 0);
    EXPECT_TRUE(both.PtInRegion(112, 12));
    CRgn copy;
    copy.CreateRectRgn(0, 0, 0, 0);
    copy.CopyRgn(&both);
    EXPECT_TRUE(copy.EqualRgn(&both));
}

TEST(MfcGdi, PaletteEntries)
{
    // LOGPALETTE itself ends in a single entry; three more behind it make room for four.
    struct {
        LOGPALETTE header;
        PALETTEENTRY more[3];
    } pal;
    pal.header.palVersion = 0x300;
    pal.header.palNumEntries = 4;
    PALETTEENTRY* entries = pal.header.palPalEntry;
    for (int i = 0; i < 4; i++) {
        // The largest step is 3 * 60 = 180, so red and green stay within a byte. Entry 2 becomes
        // (120, 135, 7) and entry 3 (180, 75, 7), the colour looked up at the end.
        entries[i].peRed = (BYTE)(i * 60);
        entries[i].peGreen = (BYTE)(255 - i * 60);
        entries[i].peBlue = 7;
        entries[i].peFlags = 0;
    }
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(&pal.header));
    EXPECT_EQ(palette.GetEntryCount(), 4);
    PALETTEENTRY read[4];
    EXPECT_EQ(palette.GetPaletteEntries(0, 4, read), 4u);
    EXPECT_EQ(read[2].peRed, 120);
    EXPECT_EQ(read[2].peGreen, 135);
    EXPECT_EQ(palette.GetNearestPaletteIndex(RGB(180, 75, 7)), 3u);
}

TEST(MfcGdi, FontsTextAndMapping)
{
    LOGFONTA lf;
    memset(&lf, 0, sizeof lf);
    // A negative height asks for the character height, a positive one for the cell height with its
    // internal leading.
    lf.lfHeight = -14;
    lf.lfWeight = FW_BOLD;
    lstrcpyA(lf.lfFaceName, "Tahoma");
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    LOGFONTA back;
    ASSERT_GT(font.GetLogFont(&back), 0);
    EXPECT_EQ(back.lfHeight, -14);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    CFont pointFont;
    // The size is in tenths of a point, so 90 means 9 points.
    EXPECT_TRUE(pointFont.CreatePointFont(90, "Tahoma"));

    DibCanvas canvas(100, 40);
    CFont* oldFont = canvas.dc.SelectObject(&font);
    CSize extent = canvas.dc.GetTextExtent("Hello");
    EXPECT_GT(extent.cx, 0);
    EXPECT_GT(extent.cy, 0);
    // Only relations are compared, since exact extents depend on the font that the system picks.
    EXPECT_GT(canvas.dc.GetTextExtent("Hello world").cx, extent.cx);
    canvas.dc.SelectObject(oldFont);

    // Logical and device coordinates through the map mode and origins.
    canvas.dc.SetMapMode(MM_ANISOTROPIC);
    // Extents are ignored in MM_TEXT, so the map mode has to be set first. 10 logical units span
    // 20 device units, with y flipped: the scales are 2 and -2.
    canvas.dc.SetWindowExt(10, 10);
    canvas.dc.SetViewportExt(20, -20);
    canvas.dc.SetViewportOrg(5, 30);
    CPoint pt(3, 4);
    // x = 3 * 2 + 5 = 11 and y = 4 * -2 + 30 = 22.
    canvas.dc.LPtoDP(&pt);
    EXPECT_EQ(pt, CPoint(11, 22));
    canvas.dc.DPtoLP(&pt);
    EXPECT_EQ(pt, CPoint(3, 4));
    CSize size(10, 10);
    // A size takes the scale but neither the origin nor the flip, so the height is 20 and not -20.
    canvas.dc.LPtoDP(&size);
    EXPECT_EQ(size, CSize(20, 20));
    int saved = canvas.dc.SaveDC();
    canvas.dc.SetMapMode(MM_TEXT);
    canvas.dc.RestoreDC(saved);
    EXPECT_EQ(canvas.dc.GetMapMode(), MM_ANISOTROPIC);
}

TEST(MfcGdi, CompatibleBitmapsAndBlits)
{
    CClientDC screen(NULL);
    ASSERT_NE(screen.m_hDC, nullptr);
    CDC memDC;
    ASSERT_TRUE(memDC.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and one
    // compatible with it would lose the green.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 8, 8));
    BITMAP bm;
    bitmap.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 8);
    CBitmap* old = memDC.SelectObject(&bitmap);
    memDC.FillSolidRect(0, 0, 8, 8, RGB(0, 255, 0));
    DibCanvas target(8, 8);
    target.dc.FillSolidRect(0, 0, 8, 8, RGB(0, 0, 0));
    // Fills columns and rows 2 to 5 of the target, so (3, 3) is copied and (1, 1) keeps its black.
    EXPECT_TRUE(target.dc.BitBlt(2, 2, 4, 4, &memDC, 0, 0, SRCCOPY));
    EXPECT_EQ(target.dc.GetPixel(3, 3), RGB(0, 255, 0));
    EXPECT_EQ(target.dc.GetPixel(1, 1), RGB(0, 0, 0));
    // The bitmap is declared after memDC and so destroyed before it; it must be out of the DC by
    // then.
    memDC.SelectObject(old);
}

} // namespace
