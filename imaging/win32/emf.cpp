// Metafile conversion, saving, measuring and buffered drawing.
#include "imaging/win32/emf.h"

#include "engine/records/fileutil.h"
#include "imaging/metafile.h"
#include "platform/pathfile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace
{

// Saturates instead of letting the cast wrap: 40000 becomes 32767, where a plain cast to 16 bits
// would give -25536 and turn the saved box inside out.
int16_t clamp16(int32_t v)
{
    return int16_t(std::min(std::max(v, int32_t(INT16_MIN)), int32_t(INT16_MAX)));
}

// The null test comes first, so saving and the two measuring functions get their null check from
// here. The header's fields may be read only after a true result.
bool readHeader(HENHMETAFILE metafile, ENHMETAHEADER* header)
{
    return metafile && GetEnhMetaFileHeader(metafile, sizeof *header, header) >= 80;
}

} // namespace

HENHMETAFILE emfFromBytes(const uint8_t* bytes, size_t size)
{
    // The platform calls below take a UINT length, so a larger size would be cut off by the casts.
    if (size > UINT_MAX)
        return nullptr;
    switch (emfFormOf(bytes, size)) {
    case kEmfFormEnhanced: {
        // A length of 0 means the data were refused. Otherwise this length, not size, goes to the
        // platform, so bytes after the metafile are left out.
        size_t length = emfEnhancedLength(bytes, size);
        return length ? SetEnhMetaFileBits(UINT(length), bytes) : nullptr;
    }
    case kEmfFormPlaceable:
        return wmfPlaceableToEmf(bytes, size);
    case kEmfFormPlain: {
        size_t length = wmfPlainLength(bytes, size);
        // A plain metafile carries no box of its own, so there is no picture description to pass
        // and GDI applies its defaults.
        return length ? SetWinMetaFileBits(UINT(length), bytes, nullptr, nullptr) : nullptr;
    }
    default:
        return nullptr;
    }
}

HENHMETAFILE emfLoadFile(const char* path)
{
    MappedFile mf = {};
    if (!path || mapfileOpenRead(path, nullptr, &mf) != 0)
        return nullptr;
    // The platform builds the metafile from its own copy of the bytes, which is why the view can
    // be closed before the handle is returned.
    HENHMETAFILE metafile = emfFromBytes(static_cast<const uint8_t*>(mf.view), mf.size);
    mapfileClose(&mf);
    return metafile;
}

HENHMETAFILE wmfPlaceableToEmf(const uint8_t* bytes, size_t size)
{
    WmfPlaceableHeader header;
    const uint8_t* wmf = nullptr;
    size_t length = 0;
    if (!wmfPlaceableSplit(bytes, size, &header, &wmf, &length))
        return nullptr;
    METAFILEPICT picture = {};
    picture.mm = MM_ANISOTROPIC;
    // An inch is 2540 hundredths of a millimetre: a box 720 units wide at 1440 units per inch
    // gives 720 x 2540 / 1440 = 1270, half an inch. MulDiv keeps the product in 64 bits and
    // rounds.
    picture.xExt = MulDiv(header.right - header.left, 2540, header.unitsPerInch);
    picture.yExt = MulDiv(header.bottom - header.top, 2540, header.unitsPerInch);
    HDC screen = GetDC(nullptr);
    HENHMETAFILE metafile = SetWinMetaFileBits(UINT(length), wmf, screen, &picture);
    ReleaseDC(nullptr, screen);
    return metafile;
}

int32_t emfSaveAsPlaceableWmf(HENHMETAFILE metafile, const char* path)
{
    ENHMETAHEADER header;
    if (!path || !*path || !readHeader(metafile, &header))
        return 0;
    HDC screen = GetDC(nullptr);
    // With no buffer this call only reports the size, which is needed first because the file is
    // mapped at its final length. The mapping mode and the reference DC must match the second
    // call, or the two sizes could differ.
    UINT bytes = GetWinMetaFileBits(metafile, 0, nullptr, MM_ANISOTROPIC, screen);
    int32_t result = 0;
    MappedFile mf = {};
    // The upper bound keeps the sum of header and bits within a UINT. The file is opened only once
    // there is something to write.
    if (bytes > 0 && bytes <= UINT_MAX - sizeof(WmfPlaceableHeader) &&
        mapfileOpenWrite(path, nullptr, &mf, kMapfileCreateAlways, bytes + sizeof(WmfPlaceableHeader)) == 0) {
        int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
        // Bounds are in device pixels, and 1000 units per inch turns them into box units: at 96
        // dots per inch, 480 pixels become 480 x 1000 / 96 = 5000. From 32.767 inches on, clamp16
        // holds the edge at its limit.
        WmfPlaceableHeader placeable =
            wmfPlaceableMake(clamp16(MulDiv(header.rclBounds.left, 1000, dpiX)),
                             clamp16(MulDiv(header.rclBounds.top, 1000, dpiY)),
                             clamp16(MulDiv(header.rclBounds.right, 1000, dpiX)),
                             clamp16(MulDiv(header.rclBounds.bottom, 1000, dpiY)), 1000);
        uint8_t* view = static_cast<uint8_t*>(mf.view);
        memcpy(view, &placeable, sizeof placeable);
        // The bits follow the placeable header directly. A count other than the one measured makes
        // the result 0, and the file is removed below.
        UINT written = GetWinMetaFileBits(metafile, bytes, view + sizeof placeable, MM_ANISOTROPIC, screen);
        mapfileFlush(&mf);
        mapfileClose(&mf);
        result = written == bytes ? 1 : 0;
    }
    // Runs after the view is closed. When bytes is 0 the path was never opened, so a file already
    // there is kept.
    if (!result && bytes > 0)
        pathfileRemove(path);
    ReleaseDC(nullptr, screen);
    return result;
}

int32_t emfWidthPixels(HENHMETAFILE metafile)
{
    ENHMETAHEADER h;
    if (!readHeader(metafile, &h))
        return 0;
    // The frame is in hundredths of a millimetre, hence the factor 100 on the device's
    // millimetres. A frame of 10000 (100 mm) on a device of 1920 pixels and 480 mm gives 10000 x
    // 1920 / 48000 = 400 pixels.
    return MulDiv(h.rclFrame.right - h.rclFrame.left, h.szlDevice.cx, h.szlMillimeters.cx * 100);
}

int32_t emfHeightPixels(HENHMETAFILE metafile)
{
    ENHMETAHEADER h;
    if (!readHeader(metafile, &h))
        return 0;
    return MulDiv(h.rclFrame.bottom - h.rclFrame.top, h.szlDevice.cy, h.szlMillimeters.cy * 100);
}

int32_t emfFree(HENHMETAFILE metafile)
{
    if (metafile)
        DeleteEnhMetaFile(metafile);
    return 0;
}

HPALETTE emfCreatePalette(HENHMETAFILE metafile)
{
    if (!metafile)
        return nullptr;
    UINT count = GetEnhMetaFilePaletteEntries(metafile, 0, nullptr);
    // The error value is tested by name next to the empty case, and the cap of 256 bounds the
    // block allocated below.
    if (count == 0 || count == GDI_ERROR || count > 256)
        return nullptr;
    // LOGPALETTE already contains one entry, so the block has room for one more than count. The
    // vector frees it on every return, and CreatePalette keeps its own copy.
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    LOGPALETTE* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = WORD(count);
    if (GetEnhMetaFilePaletteEntries(metafile, count, palette->palPalEntry) != count)
        return nullptr;
    return CreatePalette(palette);
}

int32_t emfDrawBuffered(HWND window, HENHMETAFILE metafile, const RECT* rect, const RECT* clip, HBRUSH brush)
{
    if (!rect)
        return 0;
    // The area decides the bitmap's size and where it lands in the window, while rect alone
    // decides the metafile's scale. A clip therefore cuts the picture and doesn't shrink it.
    RECT area = clip ? *clip : *rect;
    int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return 0;
    HDC target = GetDC(window);
    HDC memory = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
    if (memory && bitmap) {
        HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        HGDIOBJ oldBrush = SelectObject(memory, brush ? brush : GetStockObject(WHITE_BRUSH));
        // A new compatible bitmap has no defined content, so the whole of it is painted before the
        // metafile, which may leave parts uncovered.
        PatBlt(memory, 0, 0, width, height, PATCOPY);
        // The bitmap's origin stands for the clip's corner. With rect (10,10)-(110,110) and clip
        // (30,20)-(60,50), the metafile plays into (-20,-10)-(80,90) of a 30 x 30 bitmap, which is
        // then copied to (30,20).
        RECT play = *rect;
        if (clip)
            OffsetRect(&play, -clip->left, -clip->top);
        if (metafile)
            PlayEnhMetaFile(memory, metafile, &play);
        BitBlt(target, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
        // The old objects go back before the clean-up below, since a bitmap still selected into a
        // DC can't be deleted.
        SelectObject(memory, oldBrush);
        SelectObject(memory, oldBitmap);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    ReleaseDC(window, target);
    return 0;
}

int32_t emfDrawFitted(const void* script, HDC dc, int32_t right, int32_t bottom, const char* name,
                      int32_t margin, const EmfCacheLoader* loader)
{
    if (!dc)
        return 0;
    // The metafile stays with the cache, so it must not be passed to emfFree here.
    HENHMETAFILE metafile = static_cast<HENHMETAFILE>(emfCacheGet(script, name, loader));
    EmfRect fit;
    if (!metafile ||
        !emfFitRect(emfWidthPixels(metafile), emfHeightPixels(metafile), right, bottom, margin, &fit))
        return 0;
    RECT rect{fit.left, fit.top, fit.right, fit.bottom};
    PlayEnhMetaFile(dc, metafile, &rect);
    return 0;
}

int32_t emfDrawInWindow(HWND window, HDC dc, int32_t margin, const void* script, const char* name,
                        const EmfCacheLoader* loader)
{
    RECT client;
    // A client rectangle starts at (0, 0), so its right and bottom serve directly as the width and
    // height to fit into.
    if (GetClientRect(window, &client))
        emfDrawFitted(script, dc, client.right, client.bottom, name, margin, loader);
    return 0;
}

int32_t emfPaintWindowNamed(HWND window, int32_t margin, const void* script, const char* name,
                            const EmfCacheLoader* loader)
{
    RECT client;
    if (!GetClientRect(window, &client))
        return 0;
    HDC dc = GetDC(window);
    if (!dc)
        return 0;
    // The fill has to come first, because emfDrawInWindow paints over what is there and the margin
    // would otherwise show old content.
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    emfDrawInWindow(window, dc, margin, script, name, loader);
    ReleaseDC(window, dc);
    return 0;
}
