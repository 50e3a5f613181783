// DIB canvases over 8-bit top-down DIB sections.
#include "imaging/win32/dibcanvas_win32.h"

#include "imaging/win32/dibsection.h"

DibCanvas* dibCanvasCreate(HDC hdc, int32_t width, int32_t height, HPALETTE palette)
{
    if (width < 1 || height < 1)
        return nullptr;
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    if (dibCreateSection(hdc, width, -height, 8, palette, &bitmap, &bits) != kDibSectionOk)
        return nullptr;
    DibCanvas* canvas = dibCanvasAttach(static_cast<uint8_t*>(bits), width, height);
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
    HBITMAP bitmap = static_cast<HBITMAP>(dibCanvasDetach(canvas));
    if (bitmap)
        DeleteObject(bitmap);
}

DibCanvas* dibCanvasResize(DibCanvas* canvas, HDC hdc, int32_t width, int32_t height, HPALETTE palette)
{
    if (!canvas)
        return dibCanvasCreate(hdc, width, height, palette);
    if (width < 1 || height < 1)
        return nullptr;
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    if (dibCreateSection(hdc, width, -height, 8, palette, &bitmap, &bits) != kDibSectionOk)
        return nullptr;
    if (!dibCanvasRebind(canvas, static_cast<uint8_t*>(bits), width, height)) {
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
        if (count > 256)
            count = 256;
        RGBQUAD table[256];
        for (int32_t i = 0; i < count; i++)
            table[i] = RGBQUAD{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
        HGDIOBJ old = SelectObject(memory, bitmap);
        SetDIBColorTable(memory, 0, UINT(count), table);
        SelectObject(memory, old);
    }
    DeleteDC(memory);
}
