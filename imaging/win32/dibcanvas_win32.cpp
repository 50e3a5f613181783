// DIB canvases over 8-bit top-down DIB sections.
#include "imaging/win32/dibcanvas_win32.h"

#include "imaging/win32/dibsection.h"

namespace
{

// A new 8-bit top-down section for a canvas; null when it cannot be made.
HBITMAP canvasSection(HDC hdc, int32_t width, int32_t height, HPALETTE palette, uint8_t** bits)
{
    HBITMAP bitmap = nullptr;
    void* pixels = nullptr;
    // The size is tested first, so a bad one never reaches GDI. The negated height makes the
    // section top-down.
    if (width < 1 || height < 1 ||
        dibCreateSection(hdc, width, -height, 8, palette, &bitmap, &pixels) != kDibSectionOk)
        return nullptr;
    *bits = static_cast<uint8_t*>(pixels);
    return bitmap;
}

} // namespace

DibCanvas* dibCanvasCreate(HDC hdc, int32_t width, int32_t height, HPALETTE palette)
{
    uint8_t* bits = nullptr;
    HBITMAP bitmap = canvasSection(hdc, width, height, palette, &bits);
    if (!bitmap)
        return nullptr;
    DibCanvas* canvas = dibCanvasAttach(bits, width, height);
    // No record has taken over the section yet, so it is deleted here.
    if (!canvas) {
        DeleteObject(bitmap);
        return nullptr;
    }
    canvas->bitmap = bitmap;
    return canvas;
}

void dibCanvasFree(DibCanvas* canvas)
{
    if (!canvas)
        return;
    // The detach hands back the bitmap that the record held. The section goes last, because the
    // canvas draws into its pixels.
    HBITMAP bitmap = static_cast<HBITMAP>(dibCanvasDetach(canvas));
    if (bitmap)
        DeleteObject(bitmap);
}

DibCanvas* dibCanvasResize(DibCanvas* canvas, HDC hdc, int32_t width, int32_t height, HPALETTE palette)
{
    if (!canvas)
        return dibCanvasCreate(hdc, width, height, palette);
    uint8_t* bits = nullptr;
    // The new section is made while the old one is untouched, so a failure up to the rebind leaves
    // the canvas usable.
    HBITMAP bitmap = canvasSection(hdc, width, height, palette, &bits);
    if (!bitmap)
        return nullptr;
    // The old section must still exist here, since the shared pixels are copied out of it; it is
    // deleted afterwards.
    if (!dibCanvasRebind(canvas, bits, width, height)) {
        DeleteObject(bitmap);
        return nullptr;
    }
    if (canvas->bitmap)
        DeleteObject(static_cast<HBITMAP>(canvas->bitmap));
    canvas->bitmap = bitmap;
    return canvas;
}

void dibSectionSetColors(HDC hdc, HBITMAP bitmap, int32_t count, const uint8_t* rgb)
{
    HDC memory = CreateCompatibleDC(hdc);
    if (!memory)
        return;
    if (bitmap && rgb && count > 0) {
        // A DIB section's table has at most 256 entries, as does the local array.
        if (count > 256)
            count = 256;
        RGBQUAD table[256];
        for (int32_t i = 0; i < count; i++)
            table[i] = RGBQUAD{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
        // SetDIBColorTable works on the section selected in the DC, hence the memory DC and the
        // selection around the call.
        HGDIOBJ old = SelectObject(memory, bitmap);
        SetDIBColorTable(memory, 0, UINT(count), table);
        SelectObject(memory, old);
    }
    DeleteDC(memory);
}
