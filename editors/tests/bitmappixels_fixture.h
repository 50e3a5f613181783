// Reading a window's bitmap back in the editors' tests: how many of its pixels have a colour.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// The pixels of a bitmap whose RGB is the colour; -1 for no bitmap.
inline int bitmapPixelsOf(HBITMAP bitmap, COLORREF colour)
{
    BITMAP bm = {};
    if (bitmap == NULL || !GetObjectA(bitmap, sizeof bm, &bm))
        return -1;
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> pixels((size_t)bm.bmWidth * bm.bmHeight);
    HDC dc = GetDC(NULL);
    GetDIBits(dc, bitmap, 0, bm.bmHeight, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(NULL, dc);
    const uint32_t want =
        ((uint32_t)GetRValue(colour) << 16) | ((uint32_t)GetGValue(colour) << 8) | GetBValue(colour);
    int n = 0;
    for (uint32_t p : pixels)
        n += (p & 0xFFFFFF) == want;
    return n;
}
