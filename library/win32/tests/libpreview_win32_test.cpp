// Thumbnails as DIB sections under Wine: the pixels and the preview palette reach the section.
#include "library/win32/libpreview_win32.h"

#include "engine/records/itemlist.h"
#include "engine/records/path.h"

#include <gtest/gtest.h>

#include <vector>

// Draws a two-point path into a thumbnail, converts it and reads back the section's size, pixels
// and colour table, which would expose a wrong row order, stride or palette.
TEST(LibPreviewWin32, ThumbnailBecomesASection)
{
    LibBlock* block = libBlockNew();
    block->kind = LIB_BLOCK_COLOUR_PATHS;
    Path* path = pathNewWithCount(2, 1004, 1);
    path->points[0] = PathPoint{0, 0, 0, 0};
    path->points[1] = PathPoint{100, 50, 0, 0};
    block->items = pathListNew(path);
    LibThumb* thumb = previewRenderBlock(block, 61, 40, 0);
    libBlockFree(block);
    ASSERT_NE(thumb, nullptr);

    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = previewThumbBitmap(screen, thumb);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section{};
    ASSERT_NE(GetObjectA(bitmap, sizeof section, &section), 0);
    // The requested width of 61 becomes 64, the next multiple of 4, so pixel (x, y) lies at y * 64
    // + x.
    EXPECT_EQ(section.dsBm.bmWidth, 64);
    EXPECT_EQ(section.dsBm.bmHeight, 40);
    EXPECT_EQ(section.dsBm.bmBitsPixel, 8);
    const auto* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
    EXPECT_EQ(bits[5 * 64 + 3], PREVIEW_GREY); // the line's start, top-down
    EXPECT_EQ(bits[0 * 64 + 63], PREVIEW_BLACK);

    HDC dc = CreateCompatibleDC(nullptr);
    // GetDIBColorTable reads the section currently selected into the device context.
    HGDIOBJ old = SelectObject(dc, bitmap);
    RGBQUAD table[4];
    ASSERT_EQ(GetDIBColorTable(dc, 0, 4, table), 4u);
    EXPECT_EQ(table[PREVIEW_WHITE].rgbRed, 255);
    EXPECT_EQ(table[PREVIEW_GREY].rgbGreen, 128);
    EXPECT_EQ(table[PREVIEW_LIGHT_GREY].rgbBlue, 196);
    EXPECT_EQ(table[PREVIEW_BLACK].rgbRed, 0);
    // DeleteObject fails on a bitmap still selected into a context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    libThumbFree(thumb);
    // The null thumbnail is rejected before the device context is used.
    EXPECT_EQ(previewThumbBitmap(nullptr, nullptr), nullptr);
}
