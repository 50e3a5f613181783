#include "library/win32/libpreview_win32.h"

#include "imaging/win32/dibsection.h"

#include <cstring>

HBITMAP previewThumbBitmap(HDC hdc, const LibThumb* thumb)
{
    if (!thumb || !thumb->pixels || thumb->width < 1 || thumb->height < 1)
        return nullptr;
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    if (dibCreateSectionRgb(hdc, thumb->width, -thumb->height, 8, thumb->palette, &bitmap, &bits) !=
        kDibSectionOk)
        return nullptr;
    // The thumbnail's rows are a multiple of 4 bytes wide, as the section's are.
    std::memcpy(bits, thumb->pixels, static_cast<size_t>(thumb->width) * static_cast<size_t>(thumb->height));
    GdiFlush();
    return bitmap;
}
