// Reading the view's 8-bit buffers back in the tests: the colour index of a pixel.
#pragma once

#include "platform/mfc/afxwin.h"

#include <cstdint>
#include <cstdlib>

// The index of a pixel of an 8-bit DIB section (top-down client coordinates); -1 outside it or
// without bits.
inline int bufferPixel(CBitmap* bitmap, CPoint p)
{
    GdiFlush();
    DIBSECTION ds;
    if (bitmap == NULL || GetObjectA((HBITMAP)bitmap->m_hObject, sizeof ds, &ds) != sizeof ds ||
        ds.dsBm.bmBits == NULL)
        return -1;
    int w = ds.dsBm.bmWidth, h = std::abs(ds.dsBm.bmHeight);
    if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h)
        return -1;
    int row = ds.dsBmih.biHeight < 0 ? p.y : h - 1 - p.y;
    return static_cast<const uint8_t*>(ds.dsBm.bmBits)[row * ds.dsBm.bmWidthBytes + p.x];
}
