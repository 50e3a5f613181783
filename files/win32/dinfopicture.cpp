/*
 * Makes and copies the GDI bitmaps and palettes of design records. The installed hooks pass the
 * record's untyped handles on to the typed functions here, so the record code needs no GDI types.
 * A new thumbnail is a section filled with the background colour, over which the pixels are drawn
 * if there are any. The getters check the record's flags first and then return duplicates, so a
 * caller can delete its handle without touching the record's.
 */
#include "files/win32/dinfopicture.h"

#include "imaging/win32/dibsection.h"
#include "output/dibutil.h"

#include <cstring>

namespace
{

constexpr int kMaxSide = 8000;

void* makeThumbnailHook(const uint8_t* pixels, int width, int height, const uint8_t* rgb)
{
    return dinfoMakeThumbnail(pixels, width, height, rgb);
}

void* makePaletteHook(const uint8_t* rgb)
{
    return dinfoMakePalette(rgb);
}

// DeleteObject takes bitmaps and palettes alike, so one hook releases both; its nonzero success
// becomes 0.
int releaseHook(void* handle)
{
    return DeleteObject(static_cast<HGDIOBJ>(handle)) ? 0 : -1;
}

uint32_t workspaceHook()
{
    return GetSysColor(COLOR_APPWORKSPACE);
}

// Fills a section with the button-face colour (the nearest entry of its table).
bool fillButtonFace(HBITMAP section, int width, int height)
{
    HDC dc = CreateCompatibleDC(NULL);
    if (dc == NULL)
        return false;
    HGDIOBJ old = SelectObject(dc, section);
    bool filled = false;
    if (old != NULL) {
        const RECT all = {0, 0, width, height};
        filled = FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE)) != 0;
        // GDI may batch the fill, so it is flushed before the section's bits are used directly.
        GdiFlush();
        // The section must leave the context, since DeleteObject fails on a bitmap that is still
        // selected.
        SelectObject(dc, old);
    }
    DeleteDC(dc);
    return filled;
}

} // namespace

void dinfoPictureInstall()
{
    const DinfoPictureHooks hooks = {makeThumbnailHook, makePaletteHook, releaseHook, workspaceHook};
    dinfoSetPictureHooks(&hooks);
}

HBITMAP dinfoMakeThumbnail(const uint8_t* pixels, int width, int height, const uint8_t* rgb)
{
    if (rgb == NULL || width < 1 || width > kMaxSide || height < 1 || height > kMaxSide)
        return NULL;
    HBITMAP section = dibCreate8Bit256(width, height, rgb, 0);
    if (section == NULL)
        return NULL;
    // The fill comes before the pixels, as a later fill would cover them.
    bool made = fillButtonFace(section, width, height);
    if (made && pixels != NULL)
        made = dibDrawIndexRect(section, pixels, width, height, 0, 0, width, height, 0, 0, width, height,
                                0) == 0;
    if (!made) {
        DeleteObject(section);
        return NULL;
    }
    return section;
}

HPALETTE dinfoMakePalette(const uint8_t*)
{
    return NULL;
}

HBITMAP dinfoCopyBitmap(HBITMAP bitmap)
{
    return dibCopySectionUpTo(bitmap, 32);
}

HPALETTE dinfoCopyPalette(HPALETTE palette)
{
    if (palette == NULL)
        return NULL;
    PALETTEENTRY entries[256];
    std::memset(entries, 0, sizeof entries);
    // A palette of 16 entries fills the first 16 and leaves the other 240 black from the memset.
    if (GetPaletteEntries(palette, 0, 256, entries) == 0)
        return NULL;
    return dibPaletteFromEntries(entries, 256);
}

HBITMAP dinfoGetThumbnail(const DesignInfo* info)
{
    // The flag test must stay first: it keeps info from being dereferenced for a record that
    // dinfoGetFlags rejects.
    if (!(dinfoGetFlags(info) & kDinfoThumbnail) || info->thumbnail == NULL)
        return NULL;
    return dinfoCopyBitmap(static_cast<HBITMAP>(info->thumbnail));
}

HPALETTE dinfoGetPalette(const DesignInfo* info)
{
    // The palette has no flag of its own; it counts only along with the thumbnail's.
    if (!(dinfoGetFlags(info) & kDinfoThumbnail) || info->palette == NULL)
        return NULL;
    return dinfoCopyPalette(static_cast<HPALETTE>(info->palette));
}
