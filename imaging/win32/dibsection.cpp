// DIB sections, palettes and bitmap drawing through GDI.
#include "imaging/win32/dibsection.h"

#include "imaging/dib.h"
#include "platform/pathfile.h"

#include <cstdlib>
#include <cstring>

namespace
{

// Room for the 40-byte header and 256 entries of 4 bytes, the full table of an 8-bit section.
constexpr size_t kScratchBytes = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD); // 1064
static_assert(kScratchBytes == 1064, "header scratch: header and 256 entries");

// One block shared by the section makers, allocated on first use and kept until dibFreeScratch.
// Its contents last until the next call to scratch.
BITMAPINFO* gScratch = nullptr;

// The scratch with its header and the first `entries` table entries cleared; null when it cannot
// be had.
BITMAPINFO* scratch(int32_t entries)
{
    // A new block is zero throughout. A reused one is cleared just as far as this call needs, 40 +
    // 16 * 4 = 104 bytes at 4 bits, so older colours may remain beyond that; biClrUsed keeps them
    // out of use.
    if (!gScratch)
        gScratch = static_cast<BITMAPINFO*>(calloc(1, kScratchBytes));
    else
        memset(gScratch, 0, sizeof(BITMAPINFOHEADER) + size_t(entries) * sizeof(RGBQUAD));
    return gScratch;
}

// Fills the scratch header; false when the image size does not fit.
bool fillHeader(BITMAPINFO* info, int32_t width, int32_t height, int32_t bits)
{
    // The size is computed ahead of the range checks but used after they pass. A negative result
    // means that it does not fit.
    int64_t image = dibImageBytes(width, bits, height);
    if (width < 1 || height == 0 || height == INT32_MIN || bits < 1 || bits > 32 || image < 0)
        return false;
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    // The sign is kept: a negative height asks for a top-down section.
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bits);
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(image);
    // The same count that createSection clears and fills, so the header and the table agree.
    h.biClrUsed = bits <= 8 ? 1u << bits : 0;
    return true;
}

int32_t makeSection(HDC hdc, BITMAPINFO* info, HBITMAP* bitmap, void** bits)
{
    void* pixels = nullptr;
    // With no file mapping given, the system allocates the pixel memory and frees it when the
    // bitmap is deleted.
    HBITMAP made = CreateDIBSection(hdc, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    // A bitmap without a pixel address is of no use to the callers, so it counts as a failure.
    if (made && !pixels) {
        DeleteObject(made);
        made = nullptr;
    }
    if (!made)
        return kDibSectionFailed;
    *bitmap = made;
    // The pixel address is optional, and on failure it is left unwritten.
    if (bits)
        *bits = pixels;
    return kDibSectionOk;
}

HPALETTE paletteOf(int32_t count, const uint8_t* rgb)
{
    // Checked here although dibPaletteFromEntries checks too, because the loop fills a fixed array
    // first. rgb must not be null.
    if (count < 1 || count > 256)
        return nullptr;
    PALETTEENTRY entries[256];
    for (int32_t i = 0; i < count; i++)
        entries[i] = PALETTEENTRY{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
    return dibPaletteFromEntries(entries, count);
}

// The section makers' common road: the scratch with its header, the table filled by fill(info,
// entries), the section.
template <typename Fill>
int32_t createSection(HDC hdc, int32_t width, int32_t height, int32_t bitsPerPixel, HBITMAP* bitmap,
                      void** bits, Fill fill)
{
    if (!bitmap)
        return kDibSectionFailed;
    *bitmap = nullptr;
    // The range is tested before the shift: 4 bits give 16 entries, 24 bits none. A depth outside
    // 1 to 32 also gets none and is then refused by fillHeader.
    int32_t entries = bitsPerPixel >= 1 && bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
    BITMAPINFO* info = scratch(entries);
    if (!info)
        return kDibSectionNoScratch;
    if (!fillHeader(info, width, height, bitsPerPixel))
        return kDibSectionFailed;
    // Runs after scratch has cleared the table, so entries that fill leaves alone are black.
    fill(info, entries);
    return makeSection(hdc, info, bitmap, bits);
}

// A header and its colour table as GDI is given them: copied into a block with the colours used set
// to the entries checked (so that GDI reads no table entry past them), the three masks of a
// bit-field picture after the header. Large enough for 256 entries or the masks.
struct InfoCopy {
    // Has to stay first with the table right behind it: drawRows casts the struct to BITMAPINFO,
    // and dibPaletteFromInfo looks for the table at the header's address plus its size.
    BITMAPINFOHEADER header;
    RGBQUAD table[256];
};

// Checks that a 40-byte header, its table (or masks) and rowsBytes of rows at rowsOffset lie in
// size bytes from header, and copies header and table. A drawing result.
int32_t copyInfo(const uint8_t* header, size_t size, int64_t rowsOffset, InfoCopy* out)
{
    DibInfoHeader h;
    if (size < sizeof h)
        return kDibDrawNoBitmap;
    memcpy(&h, header, sizeof h);
    // A bit-field picture has three 4-byte masks, 12 bytes, where the table would be.
    int64_t table = h.compression == BI_BITFIELDS ? 12 : dibColorTableSize(header);
    // Uncompressed rows have a size that follows from width, depth and height; for compressed ones
    // the header's own figure is used.
    int64_t rows = h.compression == BI_RGB || h.compression == BI_BITFIELDS
                       ? dibImageBytes(h.width, h.bitCount, h.height)
                       : int64_t(h.sizeImage);
    // A negative offset stands for a packed DIB, whose rows follow the table directly. With 256
    // colours that is 40 + 1024 = 1064.
    if (rowsOffset < 0)
        rowsOffset = int64_t(sizeof h) + table;
    // The sums are made in 64 bits, so large header values cannot wrap round and pass the
    // comparison with size.
    if (h.width < 1 || h.height == 0 || h.height == INT32_MIN || rows <= 0 || rows > INT32_MAX ||
        int64_t(sizeof h) + table > int64_t(size) || rowsOffset + rows > int64_t(size))
        return kDibDrawNoBitmap;
    memset(out, 0, sizeof *out);
    memcpy(out, header, size_t(int64_t(sizeof h) + table));
    if (h.compression != BI_BITFIELDS)
        out->header.biClrUsed = DWORD(dibColorCount(header));
    return kDibDrawOk;
}

// The header copy and the rows of a whole BMP file image.
int32_t checkFileImage(const uint8_t* image, size_t size, InfoCopy* info, const uint8_t** rows)
{
    // Enough for the file header and the size field of the header behind it, the two things read
    // before copyInfo does its own checks.
    if (!image || size < sizeof(DibFileHeader) + sizeof(uint32_t))
        return kDibDrawNotBmp;
    DibFileHeader file;
    memcpy(&file, image, sizeof file);
    if (file.type != kDibFileType)
        return kDibDrawNotBmp;
    uint32_t headerSize;
    memcpy(&headerSize, image + sizeof file, sizeof headerSize);
    if (headerSize != sizeof(BITMAPINFOHEADER))
        return kDibDrawHeader;
    // Needed before the subtraction below: a smaller offset would turn negative, and copyInfo
    // would read that as rows that follow the table.
    if (file.offBits < sizeof file)
        return kDibDrawNoBitmap;
    // offBits counts from the start of the file and copyInfo from the info header, so the 14 bytes
    // of the file header come off: 1078 becomes 1064.
    int32_t result =
        copyInfo(image + sizeof file, size - sizeof file, int64_t(file.offBits) - int64_t(sizeof file), info);
    // rows points into the caller's image, which must stay in memory until the drawing is done. It
    // is not set on failure.
    if (result == kDibDrawOk)
        *rows = image + file.offBits;
    return result;
}

// Makes a device bitmap of the header (with its table) and rows and draws it.
int32_t drawRows(HDC hdc, const RECT* destination, const InfoCopy* info, const void* rows, HPALETTE palette,
                 const RECT* source)
{
    const BITMAPINFO* bmi = reinterpret_cast<const BITMAPINFO*>(info);
    HBITMAP bitmap = CreateDIBitmap(hdc, &bmi->bmiHeader, CBM_INIT, rows, bmi, DIB_RGB_COLORS);
    if (!bitmap)
        return kDibDrawNoBitmap;
    dibDrawBitmap(hdc, destination, bitmap, palette, source);
    // Possible at this point because dibDrawBitmap has selected the bitmap out of its memory DC
    // again.
    DeleteObject(bitmap);
    return kDibDrawOk;
}

} // namespace

int32_t dibCreateSection(HDC hdc, int32_t width, int32_t height, int32_t bitsPerPixel, HPALETTE palette,
                         HBITMAP* bitmap, void** bits)
{
    return createSection(
        hdc, width, height, bitsPerPixel, bitmap, bits, [&](BITMAPINFO* info, int32_t entries) {
            if (!entries)
                return;
            // Zeroed because a palette with fewer entries than the section fills just the start;
            // the rest stays black.
            PALETTEENTRY table[256] = {};
            if (palette)
                GetPaletteEntries(palette, 0, UINT(entries), table);
            else if (hdc)
                GetSystemPaletteEntries(hdc, 0, UINT(entries), table);
            // PALETTEENTRY and RGBQUAD order their bytes differently, so the fields are moved by
            // name.
            for (int32_t i = 0; i < entries; i++)
                info->bmiColors[i] = RGBQUAD{table[i].peBlue, table[i].peGreen, table[i].peRed, 0};
        });
}

int32_t dibCreateSectionRgb(HDC hdc, int32_t width, int32_t height, int32_t bitsPerPixel, const uint8_t* rgb,
                            HBITMAP* bitmap, void** bits)
{
    return createSection(hdc, width, height, bitsPerPixel, bitmap, bits,
                         [&](BITMAPINFO* info, int32_t entries) {
                             // rgb must hold three bytes for each of the 2^bits entries; a null
                             // one leaves the table black.
                             for (int32_t i = 0; rgb && i < entries; i++)
                                 info->bmiColors[i] = RGBQUAD{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
                         });
}

HPALETTE dibPaletteFromEntries(const PALETTEENTRY* entries, int32_t count)
{
    if (!entries || count < 1 || count > 256)
        return nullptr;
    // LOGPALETTE already contains one entry, so the block is one entry larger than count needs.
    LOGPALETTE* log =
        static_cast<LOGPALETTE*>(calloc(1, sizeof(LOGPALETTE) + size_t(count) * sizeof(PALETTEENTRY)));
    if (!log)
        return nullptr;
    // The version number that Windows expects in a logical palette.
    log->palVersion = 0x300;
    log->palNumEntries = WORD(count);
    memcpy(log->palPalEntry, entries, size_t(count) * sizeof(PALETTEENTRY));
    HPALETTE palette = CreatePalette(log);
    // CreatePalette keeps its own copy of the entries.
    free(log);
    return palette;
}

HGLOBAL dibGlobalCopy(const void* data, size_t size, UINT flags)
{
    HGLOBAL block = GlobalAlloc(flags, size);
    void* p = block ? GlobalLock(block) : nullptr;
    // One exit for both failures; a block that was allocated but could not be locked is freed.
    if (!p) {
        if (block)
            GlobalFree(block);
        return nullptr;
    }
    memcpy(p, data, size);
    GlobalUnlock(block);
    return block;
}

HGLOBAL dibGlobalFromFile(const char* path, DibFileReader read, UINT flags)
{
    FILE* f = pathfileOpen(path, "rb");
    if (!f)
        return nullptr;
    size_t size = 0;
    uint8_t* dib = read(f, &size);
    // Closed before the result is looked at, so that both outcomes close the file.
    fclose(f);
    if (!dib)
        return nullptr;
    HGLOBAL block = dibGlobalCopy(dib, size, flags);
    // The reader's buffer is released with free, so a DibFileReader has to allocate it with malloc
    // or its kin.
    free(dib);
    return block;
}

int32_t dibFreeScratch()
{
    free(gScratch);
    // Cleared so that the next section maker allocates a new block instead of using the freed one.
    gScratch = nullptr;
    return 0;
}

int32_t dibDeleteBitmap(HBITMAP bitmap)
{
    DeleteObject(bitmap);
    return 0;
}

int32_t dibDeletePalette(HPALETTE palette)
{
    DeleteObject(palette);
    return 0;
}

// The DC takes no part. A zero count or null triples select the default palette, while a negative
// count or one above 256 gives null through paletteOf.
HPALETTE dibCreatePalette(HDC, int32_t count, const uint8_t* rgb)
{
    if (count == 0 || !rgb)
        return dibDefaultPalette();
    return paletteOf(count, rgb);
}

HPALETTE dibDefaultPalette()
{
    uint8_t rgb[768];
    dibDefaultPaletteRgb(rgb);
    return paletteOf(256, rgb);
}

// Returns how many entries were written. Unlike palGetSystemEntries, it leaves the bytes of rgb
// past them as they were.
int32_t dibPaletteToRgb(HPALETTE palette, int32_t start, int32_t count, uint8_t* rgb)
{
    if (!palette || !rgb || start < 0 || count < 1)
        return 0;
    if (count > 256)
        count = 256;
    PALETTEENTRY entries[256];
    UINT got = GetPaletteEntries(palette, UINT(start), UINT(count), entries);
    for (UINT i = 0; i < got; i++) {
        rgb[3 * i] = entries[i].peRed;
        rgb[3 * i + 1] = entries[i].peGreen;
        rgb[3 * i + 2] = entries[i].peBlue;
    }
    return int32_t(got);
}

// The table must lie directly behind the header in memory, as it does in InfoCopy. Null also comes
// back for a picture without a table, and dibDrawBitmap then draws without selecting a palette.
HPALETTE dibPaletteFromInfo(const BITMAPINFOHEADER* info)
{
    if (!info || info->biSize != sizeof(BITMAPINFOHEADER))
        return nullptr;
    int32_t count = dibColorCount(info);
    if (count == 0)
        return nullptr;
    const RGBQUAD* table =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + info->biSize);
    uint8_t rgb[768];
    for (int32_t i = 0; i < count; i++) {
        rgb[3 * i] = table[i].rgbRed;
        rgb[3 * i + 1] = table[i].rgbGreen;
        rgb[3 * i + 2] = table[i].rgbBlue;
    }
    return paletteOf(count, rgb);
}

int32_t dibDrawBitmap(HDC hdc, const RECT* destination, HBITMAP bitmap, HPALETTE palette, const RECT* source)
{
    HDC memory = CreateCompatibleDC(hdc);
    if (!memory)
        return kDibDrawNoMemoryDc;
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    HPALETTE oldPalette = nullptr, oldMemoryPalette = nullptr;
    // The palette is realised in hdc before the copy and selected into the memory DC too, so that
    // both sides read pixel values through the same colours.
    if (palette) {
        oldPalette = SelectPalette(hdc, palette, FALSE);
        RealizePalette(hdc);
        oldMemoryPalette = SelectPalette(memory, palette, FALSE);
    }
    int dw = destination->right - destination->left, dh = destination->bottom - destination->top;
    int sw = source->right - source->left, sh = source->bottom - source->top;
    BOOL done;
    if (dw == sw && dh == sh) {
        done = BitBlt(hdc, destination->left, destination->top, dw, dh, memory, source->left, source->top,
                      SRCCOPY);
    } else {
        int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
        // Both DCs get the mode for the stretch, but hdc is the caller's, so its old mode is put
        // back afterwards.
        int oldMemoryMode = SetStretchBltMode(memory, COLORONCOLOR);
        done = StretchBlt(hdc, destination->left, destination->top, dw, dh, memory, source->left, source->top,
                          sw, sh, SRCCOPY);
        SetStretchBltMode(memory, oldMemoryMode);
        SetStretchBltMode(hdc, oldMode);
    }
    if (palette) {
        // Both DCs give up the palette here, which lets dibDrawBmpFile and dibDrawPackedDib delete
        // theirs once the drawing returns.
        SelectPalette(memory, oldMemoryPalette, FALSE);
        SelectPalette(hdc, oldPalette, FALSE);
    }
    // The bitmap belongs to the caller and has to be out of the DC before the DC is deleted.
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
    return done ? kDibDrawOk : kDibDrawBlitFailed;
}

int32_t dibDrawBmpFile(HDC hdc, const RECT* destination, const uint8_t* image, size_t size,
                       const RECT* source)
{
    InfoCopy info;
    const uint8_t* rows;
    int32_t result = checkFileImage(image, size, &info, &rows);
    if (result != kDibDrawOk)
        return result;
    // Built from the checked copy, whose biClrUsed holds the real entry count.
    HPALETTE palette = dibPaletteFromInfo(&info.header);
    result = drawRows(hdc, destination, &info, rows, palette, source);
    if (palette)
        DeleteObject(palette);
    return result;
}

int32_t dibDrawBmpFileFaded(HDC hdc, const RECT* destination, const uint8_t* image, size_t size,
                            const RECT* source)
{
    InfoCopy* faded = static_cast<InfoCopy*>(calloc(1, sizeof(InfoCopy)));
    if (!faded)
        return kDibDrawOk;
    const uint8_t* rows;
    int32_t result = checkFileImage(image, size, faded, &rows);
    if (result == kDibDrawOk) {
        // Changes the table in the copy, so the caller's image keeps its colours. No palette is
        // passed on; the faded colours reach the device through the table given to CreateDIBitmap.
        dibFadeColorTable(reinterpret_cast<uint8_t*>(faded->table), dibColorCount(&faded->header));
        result = drawRows(hdc, destination, faded, rows, nullptr, source);
    }
    free(faded);
    return result;
}

int32_t dibDrawPackedDib(HDC hdc, const RECT* destination, const void* dib, size_t size, const RECT* source)
{
    if (!dib || size < sizeof(uint32_t))
        return kDibDrawNoBitmap;
    uint32_t headerSize;
    memcpy(&headerSize, dib, sizeof headerSize);
    if (headerSize != sizeof(BITMAPINFOHEADER))
        return kDibDrawHeader;
    InfoCopy info;
    // The -1 tells copyInfo that no offset is stored and the rows come right after the table or
    // masks.
    int32_t result = copyInfo(static_cast<const uint8_t*>(dib), size, -1, &info);
    if (result != kDibDrawOk)
        return result;
    HPALETTE palette = dibPaletteFromInfo(&info.header);
    // Has to give the same place that copyInfo checked. A 4-bit DIB with 16 colours has its rows
    // at 40 + 64 = 104.
    const uint8_t* rows = static_cast<const uint8_t*>(dib) + sizeof(BITMAPINFOHEADER) +
                          (info.header.biCompression == BI_BITFIELDS ? 12 : dibColorTableSize(&info.header));
    result = drawRows(hdc, destination, &info, rows, palette, source);
    if (palette)
        DeleteObject(palette);
    return result;
}
