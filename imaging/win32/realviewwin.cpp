// The realistic rendering window's design-level drawing and palette.
#include "imaging/win32/realviewwin.h"

#include "imaging/realview.h"
#include "imaging/win32/dibcanvas_win32.h"
#include "imaging/win32/dibsection.h"

#include <cstring>

// Renders a design and turns the resulting colours into colour tables and a GDI palette. The
// renderer leaves its colours in window->rgb, and realViewApplyPalette, which can also be called
// alone, reads them from there. That shared buffer is therefore saved before rendering and copied
// back last, whatever the result.
int32_t realViewRenderDesign(RealViewWindow* window, int32_t keepColors)
{
    if (!window)
        return 0;
    uint8_t previous[768];
    memcpy(previous, window->rgb, sizeof previous);
    realViewSetMapping(&window->mapping);
    int32_t result =
        realViewRender(window->design, window->canvases[0], window->rgb, keepColors, window->rgb);
    // Has to precede the restore below, which overwrites the rendered colours.
    if (result)
        realViewApplyPalette(window);
    memcpy(window->rgb, previous, sizeof previous);
    return result;
}

int32_t realViewApplyPalette(RealViewWindow* window)
{
    if (!window)
        return 1;
    for (DibCanvas* canvas : window->canvases)
        if (canvas && canvas->bitmap)
            dibSectionSetColors(nullptr, static_cast<HBITMAP>(canvas->bitmap), 256, window->rgb);
    if (window->extraBitmap && *window->extraBitmap)
        dibSectionSetColors(nullptr, *window->extraBitmap, 256, window->rgb);
    HPALETTE palette = dibCreatePalette(nullptr, 256, window->rgb);
    if (!palette)
        return 1;
    // Deleted only once its replacement exists.
    if (window->palette)
        DeleteObject(window->palette);
    window->palette = palette;
    return 0;
}
