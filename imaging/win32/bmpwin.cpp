// Packed DIBs in global memory, BMP files with dialogs, and rows drawn into device contexts.
#include "imaging/win32/bmpwin.h"

#include "engine/records/trace.h"
#include "imaging/bmp.h"
#include "imaging/dib.h"
#include "imaging/win32/dibsection.h"
#include "platform/pathfile.h"

#include <commdlg.h>
#include <cstdlib>
#include <cstring>
#include <vfw.h>

namespace
{

// Kept memory DCs of the drawing routines.
HDC gBlitDc = nullptr;
// gBlitDc above serves both dibBlit and dibGreyBlit, while this slot belongs to dibBlitScaled and
// the next to dibTileBlit. Sharing a slot works because drawRows selects its bitmap in and out
// again within one call.
HDC gScaledDc = nullptr;
HDC gTileDc = nullptr;

// The active realisation.
HPALETTE gRealized = nullptr;
// What SelectPalette handed back in palRealize. palRestore selects it again, so that gRealized is
// out of the DC before it is deleted.
HPALETTE gReplaced = nullptr;
// Set once palRealize has selected its palette; while it is false palRestore does nothing, so a
// restore after a refused realisation is harmless.
bool gRealizing = false;

// Longest path in characters; the buffers hold one more for the terminator.
constexpr size_t kPathChars = 251;

// A locked packed DIB that has passed the bounds check; unlocks when it goes.
struct LockedDib {
    // Kept beside the pointer because GlobalUnlock takes the handle.
    HGLOBAL handle;
    // Non-null means both locked and checked, so this is the one test the users of the struct
    // need.
    const uint8_t* dib = nullptr;
    // The block's size from GlobalSize, which may be more than was asked for at allocation.
    size_t size = 0;
    explicit LockedDib(HGLOBAL h) : handle(h)
    {
        if (!h)
            return;
        size = GlobalSize(h);
        dib = static_cast<const uint8_t*>(GlobalLock(h));
        // A block that fails the check is unlocked here and dib cleared, so the destructor does
        // not unlock it a second time.
        if (dib && dibCheckPacked(dib, size) != kDibPackedOk) {
            GlobalUnlock(h);
            dib = nullptr;
        }
    }
    ~LockedDib()
    {
        if (dib)
            GlobalUnlock(handle);
    }
    // A copy would unlock the same handle twice.
    LockedDib(const LockedDib&) = delete;
    LockedDib& operator=(const LockedDib&) = delete;
};

// Width, height and bits of a packed DIB of either header kind; zeros when it is not usable.
struct DibSize {
    int32_t width = 0, height = 0, bits = 0;
};

// Copies the fields out while the block is locked, so the result holds no pointer into it. Every
// call locks and checks the block again, which is why bmpLoadDib can ask for width and height in
// separate calls.
DibSize sizeOf(HGLOBAL handle)
{
    LockedDib locked(handle);
    DibSize out;
    if (!locked.dib)
        return out;
    uint32_t size;
    // The first field of either header is its own size, which tells the two kinds apart. memcpy is
    // used because the bytes need not be aligned for the struct.
    memcpy(&size, locked.dib, sizeof size);
    if (size == sizeof(DibCoreHeader)) {
        DibCoreHeader h;
        memcpy(&h, locked.dib, sizeof h);
        out.width = h.width, out.height = h.height, out.bits = h.bitCount;
    } else {
        DibInfoHeader h;
        memcpy(&h, locked.dib, sizeof h);
        // The height keeps its sign: a top-down DIB reports a negative one, which bmpLoadDibRecord
        // allows for.
        out.width = h.width, out.height = h.height, out.bits = h.bitCount;
    }
    return out;
}

// Asks for a path with the common file dialog (save or open) into chosen (kPathChars + 1 bytes).
bool askPath(bool save, const char* filter, DWORD flags, char* chosen)
{
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.lpstrFilter = filter;
    // The dialog shows what the buffer holds as the initial file name, so callers pass it
    // zero-filled.
    dialog.lpstrFile = chosen;
    dialog.nMaxFile = kPathChars;
    dialog.Flags = flags;
    if (!(save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog)))
        return false;
    // nFileOffset is where the file name starts, so a dot in a folder name does not count as an
    // extension. For "C:\a.b\pic" it is 7, "pic" has no dot and ".bmp" is added. The suffix is
    // left off when the longer path would pass kPathChars.
    const char* name = chosen + dialog.nFileOffset;
    if (save && !strchr(name, '.') && strlen(chosen) + 4 <= kPathChars)
        strcat(chosen, ".bmp");
    return true;
}

// The built-in palette: the twenty static colours, and between them a grey ramp and a 6 x 6 x 6
// colour cube, marked not to collapse.
void builtInPalette(PALETTEENTRY* entries)
{
    // Red, green, blue. The first ten rows go to entries 0-9 and the last ten to 246-255, so entry
    // 246 takes row 10.
    static const uint8_t statics[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    };
    for (int i = 0; i < 256; i++) {
        const uint8_t* s = nullptr;
        if (i < 10)
            s = statics[i];
        else if (i >= 246)
            s = statics[i - 236];
        if (s) {
            entries[i] = PALETTEENTRY{s[0], s[1], s[2], 0};
        } else if (i < 30) {
            // Entries 10 to 29 rise in steps of 4, from 4 * 1 = 4 to 4 * 20 = 80.
            BYTE grey = BYTE(4 * (i - 9));
            entries[i] = PALETTEENTRY{grey, grey, grey, PC_NOCOLLAPSE};
        } else {
            // k runs from 0 to 215 with blue changing fastest and red slowest, each level a step
            // of 51 from 0 to 255. Entry 100 gives k = 70: red 51 * 1 = 51, green 51 * (11 % 6) =
            // 255, blue 51 * 4 = 204.
            int k = i - 30;
            entries[i] =
                PALETTEENTRY{BYTE(51 * (k / 36)), BYTE(51 * (k / 6 % 6)), BYTE(51 * (k % 6)), PC_NOCOLLAPSE};
        }
    }
}

// The DC to draw into: hdc, or the window's own (released by the caller when owned).
HDC targetDc(HWND window, HDC hdc, bool* owned)
{
    *owned = !hdc;
    return hdc ? hdc : GetDC(window);
}

// Makes the memory DC at the first call, compatible with the DC of that call, and hands out the
// same one later. A failed creation leaves the slot null, so the next call tries again.
HDC keptDc(HDC* kept, HDC like)
{
    if (!*kept)
        *kept = CreateCompatibleDC(like);
    return *kept;
}

// The palette as drawn: the caller's, or its greyed copy.
const uint8_t* drawPalette(const uint8_t* palette, int32_t bits, bool grey, uint8_t* buffer)
{
    // With nothing to grey the caller's own pointer comes back, null included, and buffer stays
    // unwritten. Otherwise buffer needs three bytes per entry, 768 at 8 bits.
    if (!grey || !palette || bits > 8)
        return palette;
    int32_t entries = 1 << bits;
    for (int32_t i = 0; i < entries; i++) {
        const uint8_t* e = palette + 3 * i;
        if (e[0] == e[1] && e[1] == e[2]) {
            memcpy(buffer + 3 * i, e, 3);
        } else {
            // The weights add up to 256, so the result stays within a byte. Pure red (255, 0, 0)
            // gives 77 * 255 / 256 = 76.
            uint8_t g = uint8_t((77 * e[0] + 151 * e[1] + 28 * e[2]) / 256);
            buffer[3 * i] = buffer[3 * i + 1] = buffer[3 * i + 2] = g;
        }
    }
    return buffer;
}

// The shared body of the drawing routines: realise, make the bitmap, let draw copy it from the
// kept DC, delete, restore.
template <typename Draw>
void drawRows(HWND window, HDC hdc, HDC* kept, const uint8_t* rows, int32_t width, int32_t height,
              int32_t bits, const uint8_t* palette, bool grey, Draw draw)
{
    if (!rows || width < 1 || height < 1)
        return;
    bool owned;
    // From here on each exit has to give back what was taken: the realised palette first, then the
    // DC if it is the window's own.
    HDC dc = targetDc(window, hdc, &owned);
    if (!dc)
        return;
    uint8_t greyed[768];
    const uint8_t* colors = drawPalette(palette, bits, grey, greyed);
    // Remembered so that the restore below runs just when a realisation was tried. Without a
    // table, or above 8 bits, there is no palette to realise.
    bool realized = palIsPaletteDevice() && bits <= 8 && colors;
    // Comes before the bitmap is made, because GDI matches the table's colours to the palette
    // selected in dc at that moment.
    if (realized)
        palRealize(dc, 0, 1 << bits, colors);
    // The rows are unpadded, so their distance is the bit count rounded up to whole bytes: 5
    // pixels at 4 bits are 20 bits, (20 + 7) / 8 = 3 bytes. The product is taken in 64 bits so
    // that it cannot overflow before the division. The negated height marks the top row as first.
    HBITMAP bitmap =
        dibFromRows(dc, width, int32_t((int64_t(width) * bits + 7) / 8), -height, bits, rows, colors);
    HDC memory = keptDc(kept, dc);
    if (bitmap && memory) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        draw(dc, memory);
        // The bitmap has to leave the kept DC before it is deleted, since GDI does not delete a
        // bitmap that is still selected.
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    // Must come before ReleaseDC, as it selects the replaced palette into this DC.
    if (realized)
        palRestore(dc);
    if (owned)
        ReleaseDC(window, dc);
}

} // namespace

// The outputs are written on success alone, and either pointer may be null. The caller owns the
// block.
HGLOBAL bmpLoadDib(const char* path, int32_t* width, int32_t* height)
{
    HGLOBAL block = dibGlobalFromFile(path, bmpReadPacked, GMEM_MOVEABLE);
    if (block) {
        int32_t w = dibGetWidth(block), h = dibGetHeight(block);
        if (width)
            *width = w;
        if (height)
            *height = h;
    }
    return block;
}

BmpDibRecord* bmpLoadDibRecord(const char* path, int32_t* width, int32_t* height)
{
    // Held in locals because the caller's pointers may be null and are left untouched on failure.
    int32_t w = 0, h = 0;
    HGLOBAL block = bmpLoadDib(path, &w, &h);
    if (!block)
        return nullptr;
    // A top-down DIB has a negative height, so the limit is checked on its size. A height of
    // -40000 gives 40000 rows, too many for the record's 16-bit field.
    int32_t rows = h < 0 ? -h : h;
    BmpDibRecord* record = nullptr;
    if (w <= 32767 && rows <= 32767)
        record = static_cast<BmpDibRecord*>(calloc(1, sizeof(BmpDibRecord)));
    // Reached both when a side is too large and when calloc fails; either way no record takes over
    // the block, so it is freed here.
    if (!record) {
        GlobalFree(block);
        return nullptr;
    }
    record->kind = 10;
    record->handle = block;
    record->width = int16_t(w);
    record->height = int16_t(h);
    record->bits = int16_t(dibGetBitCount(block));
    if (width)
        *width = w;
    if (height)
        *height = h;
    return record;
}

int32_t dibSaveBmp(HGLOBAL dib, const char* path)
{
    // Lives as long as the function because path may point into it after the dialog.
    char chosen[kPathChars + 1] = {};
    if (!path || !*path) {
        if (!askPath(true, "Windows Bitmap (*.bmp)\0*.bmp\0", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, chosen))
            return -1;
        path = chosen;
    }
    // Checked before the file is opened, because "wb" empties an existing file: a handle that is
    // not usable leaves the target as it was.
    LockedDib locked(dib);
    if (!locked.dib)
        return -3;
    FILE* f = pathfileOpen(path, "wb");
    if (!f)
        return -2;
    int32_t result = dibWriteBmp(f, locked.dib, locked.size);
    // Buffered data may reach the disk only at the close, so its failure counts as a failed write.
    // An error already found by dibWriteBmp is kept.
    if (pathfileClose(f) != 0 && result == 0)
        result = -4;
    return result;
}

HGLOBAL dibLoadBmp(const char* path)
{
    char chosen[kPathChars + 1] = {};
    if (!path || !*path) {
        if (!askPath(false, "Windows Bitmaps (*.bmp)\0*.bmp\0", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, chosen))
            return nullptr;
        path = chosen;
    }
    // GMEM_FIXED makes the handle the address of the memory itself, unlike the movable block of
    // bmpLoadDib.
    return dibGlobalFromFile(path, bmpReadPacked, GMEM_FIXED);
}

void dibFree(HGLOBAL dib)
{
    if (dib)
        GlobalFree(dib);
}

int32_t dibGetBitCount(HGLOBAL dib)
{
    return sizeOf(dib).bits;
}

int32_t dibGetWidth(HGLOBAL dib)
{
    return sizeOf(dib).width;
}

int32_t dibGetHeight(HGLOBAL dib)
{
    return sizeOf(dib).height;
}

// A DIB without a colour table gives 0 as well, so the result does not tell it from an unusable
// handle.
int32_t dibGetColorCount(HGLOBAL dib)
{
    LockedDib locked(dib);
    return locked.dib ? dibColorCount(locked.dib) : 0;
}

HPALETTE dibHandleCreatePalette(HGLOBAL dib)
{
    LockedDib locked(dib);
    if (!locked.dib)
        return nullptr;
    PALETTEENTRY entries[256];
    int32_t count = dibColorCount(locked.dib);
    if (count == 0) {
        builtInPalette(entries);
        return dibPaletteFromEntries(entries, 256);
    }
    uint32_t size;
    memcpy(&size, locked.dib, sizeof size);
    // The table after a core header has 3-byte entries, the one after an info header 4-byte
    // entries; both store blue first. With 4-byte entries, entry 5 starts at table byte 20 and its
    // red is byte 22.
    int32_t step = size == sizeof(DibCoreHeader) ? 3 : 4;
    const uint8_t* table = locked.dib + size;
    for (int32_t i = 0; i < count; i++)
        entries[i] = PALETTEENTRY{table[step * i + 2], table[step * i + 1], table[step * i], 0};
    return dibPaletteFromEntries(entries, count);
}

int32_t dibDrawVfw(HDC hdc, int32_t x, int32_t y, int32_t width, int32_t height, HGLOBAL dib, int32_t sx,
                   int32_t sy)
{
    LockedDib locked(dib);
    uint32_t size = 0;
    if (locked.dib)
        memcpy(&size, locked.dib, sizeof size);
    // DrawDibDraw takes a BITMAPINFOHEADER, so DIBs with another header size are turned away.
    if (!locked.dib || size != sizeof(BITMAPINFOHEADER))
        return 0;
    HDRAWDIB draw = DrawDibOpen();
    if (!draw)
        return 0;
    BITMAPINFOHEADER* header = reinterpret_cast<BITMAPINFOHEADER*>(const_cast<uint8_t*>(locked.dib));
    // Source and target share width and height, so the picture is drawn unscaled. The casts are
    // there because the interface takes non-const pointers.
    BOOL done = DrawDibDraw(draw, hdc, x, y, width, height, header,
                            const_cast<uint8_t*>(dibBitsOfPackedDib(locked.dib)), sx, sy, width, height, 0);
    DrawDibClose(draw);
    return done ? 1 : 0;
}

// Copies the rows into a buffer with the 4-byte row alignment that DIBs need, then lets GDI build
// the bitmap from it. The sign of height goes into the header unchanged and decides which row GDI
// takes as the top.
HBITMAP dibFromRows(HDC hdc, int32_t width, int32_t sourceRowBytes, int32_t height, int32_t bits,
                    const uint8_t* rows, const uint8_t* palette)
{
    int32_t rowCount = height < 0 ? -height : height;
    int64_t dibRow = dibRowBytes(width, bits);
    // sourceRowBytes must cover at least the pixels of one row, or the copy below would run past
    // the end of the last one. A negative dibImageBytes is taken as a size that cannot be used.
    if (!rows || width < 1 || rowCount < 1 || height == INT32_MIN || bmpRowBytes(width, bits) == 0 ||
        sourceRowBytes < bmpRowBytes(width, bits) || dibImageBytes(width, bits, rowCount) < 0)
        return nullptr;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD table[256];
    } info = {};
    int32_t entries = bits <= 8 ? 1 << bits : 0;
    info.header = BITMAPINFOHEADER{
        sizeof(BITMAPINFOHEADER), width, height, 1, WORD(bits), BI_RGB, DWORD(dibRow * rowCount), 0, 0,
        DWORD(entries),           0};
    // RGBQUAD stores blue first, hence the swapped order. Without a palette the table stays black.
    for (int32_t i = 0; palette && i < entries; i++)
        info.table[i] = RGBQUAD{palette[3 * i + 2], palette[3 * i + 1], palette[3 * i], 0};
    // calloc zeroes the padding bytes that the row copies do not reach.
    uint8_t* aligned = static_cast<uint8_t*>(calloc(size_t(dibRow * rowCount), 1));
    if (!aligned)
        return nullptr;
    // At 8 bits a row 5 pixels wide has 5 bytes here and 8 in the buffer, so row 2 is written at
    // byte 16.
    for (int32_t r = 0; r < rowCount; r++)
        memcpy(aligned + r * dibRow, rows + int64_t(r) * sourceRowBytes, size_t(bmpRowBytes(width, bits)));
    const BITMAPINFO* bmi = reinterpret_cast<const BITMAPINFO*>(&info);
    HBITMAP bitmap = CreateDIBitmap(hdc, &info.header, CBM_INIT, aligned, bmi, DIB_RGB_COLORS);
    // CBM_INIT made GDI copy the pixels into the bitmap, so the buffer is no longer needed.
    free(aligned);
    return bitmap;
}

void dibBlit(HWND window, HDC hdc, int32_t x, int32_t y, const uint8_t* rows, int32_t width, int32_t height,
             int32_t sx, int32_t sy, int32_t drawWidth, int32_t drawHeight, int32_t bits,
             const uint8_t* palette)
{
    drawRows(window, hdc, &gBlitDc, rows, width, height, bits, palette, false,
             [&](HDC dc, HDC memory) { BitBlt(dc, x, y, drawWidth, drawHeight, memory, sx, sy, SRCCOPY); });
}

void dibBlitScaled(HWND window, HDC hdc, int32_t x, int32_t y, int32_t targetWidth, int32_t targetHeight,
                   const uint8_t* rows, int32_t width, int32_t height, int32_t sx, int32_t sy,
                   int32_t sourceWidth, int32_t sourceHeight, int32_t bits, const uint8_t* palette)
{
    drawRows(window, hdc, &gScaledDc, rows, width, height, bits, palette, false, [&](HDC dc, HDC memory) {
        // Equal sizes need no stretching, so the stretch modes are left alone.
        if (targetWidth == sourceWidth && targetHeight == sourceHeight) {
            BitBlt(dc, x, y, targetWidth, targetHeight, memory, sx, sy, SRCCOPY);
            return;
        }
        // COLORONCOLOR drops surplus rows and columns instead of combining their pixels. The old
        // modes are put back because dc may be the caller's and memory is kept for later calls.
        int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
        int oldMemoryMode = SetStretchBltMode(memory, COLORONCOLOR);
        StretchBlt(dc, x, y, targetWidth, targetHeight, memory, sx, sy, sourceWidth, sourceHeight, SRCCOPY);
        SetStretchBltMode(memory, oldMemoryMode);
        SetStretchBltMode(dc, oldMode);
    });
}

void dibTileBlit(HWND window, HDC hdc, int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight,
                 const uint8_t* rows, int32_t width, int32_t height, int32_t sx, int32_t sy,
                 int32_t tileWidth, int32_t tileHeight, int32_t bits, const uint8_t* palette)
{
    // A zero tile side would divide by zero in the loop bounds below.
    if (tileWidth < 1 || tileHeight < 1 || areaWidth < 0 || areaHeight < 0)
        return;
    drawRows(window, hdc, &gTileDc, rows, width, height, bits, palette, false, [&](HDC dc, HDC memory) {
        // Both bounds are inclusive, so that a partial tile at the edge is drawn. An area 100 wide
        // with 32-wide tiles gives 100 / 32 = 3, so j runs 0 to 3 and the last tile covers x + 96
        // to x + 128.
        for (int32_t i = 0; i <= areaHeight / tileHeight; i++)
            for (int32_t j = 0; j <= areaWidth / tileWidth; j++)
                BitBlt(dc, x + tileWidth * j, y + tileHeight * i, tileWidth, tileHeight, memory, sx, sy,
                       SRCCOPY);
    });
}

// The greying happens in the palette and not in the pixels, so rows above 8 bits are drawn with
// their own colours.
void dibGreyBlit(HWND window, HDC hdc, int32_t x, int32_t y, const uint8_t* rows, int32_t width,
                 int32_t height, int32_t sx, int32_t sy, int32_t drawWidth, int32_t drawHeight, int32_t bits,
                 const uint8_t* palette)
{
    drawRows(window, hdc, &gBlitDc, rows, width, height, bits, palette, true,
             [&](HDC dc, HDC memory) { BitBlt(dc, x, y, drawWidth, drawHeight, memory, sx, sy, SRCCOPY); });
}

int32_t palIsPaletteDevice()
{
    // Asks the screen rather than the DC being drawn into, and asks afresh at each call.
    HDC screen = GetDC(nullptr);
    if (!screen)
        return 0;
    int caps = GetDeviceCaps(screen, RASTERCAPS);
    ReleaseDC(nullptr, screen);
    return (caps & RC_PALETTE) ? 1 : 0;
}

int32_t palDeviceSize(HDC hdc)
{
    int size = GetDeviceCaps(hdc, SIZEPALETTE);
    // NUMCOLORS is -1 for devices deeper than 8 bits per pixel, so the result can be negative.
    return size ? size : GetDeviceCaps(hdc, NUMCOLORS);
}

int32_t palRealize(HDC hdc, int32_t first, int32_t count, const uint8_t* rgb)
{
    // The module remembers one realisation at a time; starting a second without this would lose
    // the first palette's handle. It runs even when the checks below then refuse the new palette.
    palRestore(hdc);
    traceMessage(0, kTraceRight, "num resrved color=%d", GetDeviceCaps(hdc, NUMRESERVED));
    if (!palIsPaletteDevice() || !rgb || first < 0 || count < 1 || first + count > 256)
        return 0;
    PALETTEENTRY entries[256] = {};
    // The first triple lands at entry first. With first = 10 and count = 20, entries 10 to 29 are
    // filled and 0 to 9 stay zero.
    for (int32_t i = 0; i < count; i++)
        entries[first + i] = PALETTEENTRY{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], PC_NOCOLLAPSE};
    HPALETTE palette = dibPaletteFromEntries(entries, first + count);
    if (!palette)
        return 0;
    gReplaced = SelectPalette(hdc, palette, FALSE);
    RealizePalette(hdc);
    // Recorded after the palette has been created and selected, so a failure above leaves no
    // active realisation behind.
    gRealized = palette;
    gRealizing = true;
    return 0;
}

// hdc has to be the DC that palRealize was given, since the module state does not record it.
int32_t palRestore(HDC hdc)
{
    if (!gRealizing)
        return 0;
    SelectPalette(hdc, gReplaced, FALSE);
    // Follows the SelectPalette above because a palette should not be deleted while a DC still has
    // it selected.
    DeleteObject(gRealized);
    gRealized = gReplaced = nullptr;
    gRealizing = false;
    return 0;
}

int32_t palGetSystemEntries(HDC hdc, int32_t first, int32_t count, uint8_t* rgb)
{
    if (!rgb || count < 1 || first < 0)
        return 0;
    // Matches the local array. The clamp also limits the clearing, so rgb needs 768 bytes at most.
    if (count > 256)
        count = 256;
    memset(rgb, 0, size_t(count) * 3);
    PALETTEENTRY entries[256];
    // Gives 0 for a device without a palette; rgb then stays all zero.
    UINT got = GetSystemPaletteEntries(hdc, UINT(first), UINT(count), entries);
    if (got > UINT(count))
        got = UINT(count);
    for (UINT i = 0; i < got; i++) {
        rgb[3 * i] = entries[i].peRed;
        rgb[3 * i + 1] = entries[i].peGreen;
        rgb[3 * i + 2] = entries[i].peBlue;
    }
    return int32_t(got);
}
