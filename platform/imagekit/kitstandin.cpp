// The imaging kit's stand-in: bitmaps in memory over the program's own readers, writers, colour
// reduction, raster stretch, clipboard and TWAIN client.
#include "platform/imagekit/kitstandin.h"

#include "imaging/bmp.h"
#include "imaging/colorquant.h"
#include "imaging/dib.h"
#include "imaging/gif.h"
#include "imaging/jpegload.h"
#include "imaging/palette.h"
#include "imaging/raster.h"
#include "imaging/rasterscale.h"
#include "imaging/tiffload.h"
#include "imaging/win32/imageclip.h"
#include "imaging/win32/twain.h"
#include "platform/pathfile.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace
{

// Answers the imaging kit's entries with in-memory bitmaps, so code bound by name to the kit runs
// without its libraries. A lookup by library and entry name hands out function addresses from one
// table, limited by a mask of libraries that count as present. Behind the entries, files, packed
// DIBs, clipboard images and scans are turned into owned 8-bit or 24-bit bitmaps, and depth
// changes go through a 24-bit top-down copy. New bitmaps are built in a local record that replaces
// the caller's after success. The mask and the call counters are unlocked module state, so calls
// belong on one thread.
uint32_t gLibraries = kKitStandInAll;
// Holds the arguments and counts of recent entry calls, plus the number of pixel blocks allocated
// and not yet freed.
KitStandInCalls gCalls = {};

// Rounds a row up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
// units, so 12 bytes. The 64-bit arithmetic keeps a large width from overflowing before the caller
// checks the total.
int64_t lineBytes(int64_t width, int64_t bits)
{
    return ((width * bits + 31) / 32) * 4;
}

// Gives the bitmap a block of pixels (zeroed) for its size; false when the size is not usable.
bool allocate(KitBitmap* b, int32_t width, int32_t height, int32_t bits, int32_t view)
{
    if (width < 1 || height < 1 || (bits != 8 && bits != 24))
        return false;
    // The total must fit a signed 32-bit size. For example, 30000 x 30000 at 24 bits needs 90000 *
    // 30000 = 2700000000 bytes and is refused, which also makes the narrowing of the line length
    // below lossless.
    int64_t line = lineBytes(width, bits);
    if (line * height > INT32_MAX)
        return false;
    uint8_t* pixels = static_cast<uint8_t*>(calloc(size_t(line * height), 1));
    if (!pixels)
        return false;
    b->size = sizeof(KitBitmap);
    b->width = width;
    b->height = height;
    b->bitsPerPixel = bits;
    b->bytesPerLine = int32_t(line);
    b->viewPerspective = view == kKitBottomUp ? kKitBottomUp : kKitTopDown;
    // An 8-bit bitmap leaves here without colours; the caller attaches the palette. Whatever the
    // record owned before is overwritten, not freed, so callers pass a fresh one.
    b->palette = nullptr;
    b->pixels = pixels;
    ++gCalls.liveBitmaps;
    return true;
}

// Frees what the record owns and clears both pointers, so a second call finds nothing to free. The
// size and depth fields stay, which is why other code tests pixels to tell whether a bitmap is
// loaded. The live count drops only when there was a pixel block, matching the increment in
// allocate.
void release(KitBitmap* b)
{
    if (!b)
        return;
    if (b->pixels) {
        free(b->pixels);
        --gCalls.liveBitmaps;
    }
    if (b->palette)
        DeleteObject(b->palette);
    b->pixels = nullptr;
    b->palette = nullptr;
}

// A palette of count RGB triples (red first).
HPALETTE paletteOf(const uint8_t* rgb, int32_t count)
{
    // Has the layout of a LOGPALETTE with room for 256 entries, since the Windows type declares
    // just one. The count must therefore not exceed 256; callers here pass exactly that.
    struct {
        WORD version, entries;
        PALETTEENTRY e[256];
    } lp = {0x300, WORD(count), {}};
    for (int32_t i = 0; i < count; ++i)
        lp.e[i] = PALETTEENTRY{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
    return CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
}

// The bitmap's 256 colours as RGB triples (missing entries black).
void colorsOf(const KitBitmap* b, uint8_t* rgb)
{
    memset(rgb, 0, 768);
    PALETTEENTRY e[256];
    // A bitmap without a palette, or with a shorter one, keeps the zeros set above for the
    // remaining colours, so any 8-bit index can be looked up in the result.
    UINT n = b->palette ? GetPaletteEntries(b->palette, 0, 256, e) : 0;
    for (UINT i = 0; i < n && i < 256; ++i) {
        rgb[3 * i] = e[i].peRed;
        rgb[3 * i + 1] = e[i].peGreen;
        rgb[3 * i + 2] = e[i].peBlue;
    }
}

// Row y of the picture (top row 0) whatever the bitmap's row order.
uint8_t* rowOf(const KitBitmap* b, int32_t y)
{
    // In a bottom-up bitmap of 10 rows, picture row 0 is stored row 9 and picture row 9 is stored
    // row 0.
    int32_t stored = b->viewPerspective == kKitBottomUp ? b->height - 1 - y : y;
    return b->pixels + size_t(stored) * size_t(b->bytesPerLine);
}

// A bitmap from a DIB header, its colour table and rows (1, 4 and 8 bits become 8 bits).
bool fromDib(KitBitmap* b, const BITMAPINFOHEADER* h, const uint8_t* table, int32_t tableCount,
             const uint8_t* bits)
{
    // A negative biHeight is the DIB convention for rows stored top first. The sign is dropped for
    // the size and used again below to choose the view.
    int32_t depth = h->biBitCount, width = h->biWidth, height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    if (h->biCompression != BI_RGB || (depth != 1 && depth != 4 && depth != 8 && depth != 24))
        return false;
    KitBitmap made = {};
    // The rows are copied in the order they are stored and the view records that order, so nothing
    // is flipped here; rowOf resolves it later.
    if (!allocate(&made, width, height, depth == 24 ? 24 : 8, h->biHeight < 0 ? kKitTopDown : kKitBottomUp))
        return false;
    // The source stride follows the DIB's own depth, which can differ from the new bitmap's: 10
    // pixels of 1 bit take 4 bytes in the DIB but 12 bytes once widened to 8 bits.
    size_t sourceLine = size_t(lineBytes(width, depth));
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* in = bits + size_t(r) * sourceLine;
        uint8_t* out = made.pixels + size_t(r) * size_t(made.bytesPerLine);
        if (depth >= 8) {
            memcpy(out, in, size_t(width) * size_t(depth / 8));
            continue;
        }
        // The leftmost pixel sits in the highest bits. A 4-bit byte 0xA3 gives indices 10 and 3; a
        // 1-bit byte 0x80 gives 1 followed by seven zeros.
        for (int32_t x = 0; x < width; ++x)
            out[x] = depth == 4 ? ((in[x / 2] >> (x % 2 ? 0 : 4)) & 15) : ((in[x / 8] >> (7 - x % 8)) & 1);
    }
    if (made.bitsPerPixel == 8) {
        uint8_t rgb[768] = {};
        // DIB colour entries are four bytes with blue first, while the palette triples are red
        // first, hence the swapped offsets. Indices beyond the table become black.
        for (int32_t i = 0; i < tableCount && i < 256; ++i) {
            rgb[3 * i] = table[4 * i + 2];
            rgb[3 * i + 1] = table[4 * i + 1];
            rgb[3 * i + 2] = table[4 * i];
        }
        made.palette = paletteOf(rgb, 256);
    }
    // The old contents go only now that the new bitmap is complete, so a failure leaves the
    // caller's bitmap as it was. The record must be zeroed or hold a valid bitmap, because its
    // pointers are freed here.
    release(b);
    *b = made;
    return true;
}

// A bitmap from a packed DIB of size bytes.
bool fromPacked(KitBitmap* b, const uint8_t* dib, size_t size)
{
    // The size check has to come before the header is read, as the block may be shorter than a
    // header.
    if (!dib || dibCheckPacked(dib, size) != kDibPackedOk)
        return false;
    BITMAPINFOHEADER h;
    memcpy(&h, dib, sizeof h);
    // Refuses the short 12-byte core header, whose fields are laid out differently. Longer headers
    // pass, and the colour table is found by biSize rather than by the structure's size.
    if (h.biSize < sizeof h)
        return false;
    return fromDib(b, &h, dib + h.biSize, dibColorCount(dib), dibBitsOfPackedDib(dib));
}

// A bottom-up packed DIB of the bitmap in movable global memory.
HGLOBAL toPacked(const KitBitmap* b)
{
    if (!b || !b->pixels)
        return nullptr;
    DibInfoHeader h;
    size_t size = dibPackedInit(&h, b->width, b->height, b->bitsPerPixel);
    if (size == 0)
        return nullptr;
    // The memory is movable because the clipboard requires that of the blocks it is given. The
    // handle passes to the caller, who must free it or give it away.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    uint8_t* p = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return nullptr;
    }
    memcpy(p, &h, sizeof h);
    if (b->bitsPerPixel == 8) {
        uint8_t rgb[768];
        colorsOf(b, rgb);
        for (int i = 0; i < 256; ++i) {
            uint8_t* e = p + sizeof h + 4 * i;
            e[0] = rgb[3 * i + 2];
            e[1] = rgb[3 * i + 1];
            e[2] = rgb[3 * i];
            e[3] = 0;
        }
    }
    uint8_t* rows = dibBitsOfPackedDib(p);
    // Goes through rowOf so that either row order comes out bottom-up: with 3 rows, picture row 0
    // lands in DIB row 2. Both sides pad rows to 4 bytes, so whole lines can be copied.
    for (int32_t y = 0; y < b->height; ++y)
        memcpy(rows + size_t(b->height - 1 - y) * size_t(b->bytesPerLine), rowOf(b, y),
               size_t(b->bytesPerLine));
    GlobalUnlock(block);
    return block;
}

// The 24-bit form of the bitmap (a copy), top-down.
bool to24(const KitBitmap* b, KitBitmap* out)
{
    if (!allocate(out, b->width, b->height, 24, kKitTopDown))
        return false;
    // The colours are filled in only for 8-bit input and are read only in the branch for that
    // input below.
    uint8_t rgb[768];
    if (b->bitsPerPixel == 8)
        colorsOf(b, rgb);
    for (int32_t y = 0; y < b->height; ++y) {
        const uint8_t* in = rowOf(b, y);
        uint8_t* o = rowOf(out, y);
        for (int32_t x = 0; x < b->width; ++x) {
            if (b->bitsPerPixel == 24) {
                memcpy(o + 3 * x, in + 3 * x, 3);
            } else {
                // Each index is replaced by its palette colour, turned from red-first triples into
                // the blue-first order of 24-bit pixels.
                const uint8_t* c = rgb + 3 * in[x];
                o[3 * x] = c[2];
                o[3 * x + 1] = c[1];
                o[3 * x + 2] = c[0];
            }
        }
    }
    return true;
}

// The 8-bit form of a 24-bit bitmap: a median-cut palette of at most colors entries, or the given
// palette (nearest colour).
bool to8(const KitBitmap* b, KitBitmap* out, const RGBQUAD* palette, int32_t colors)
{
    // The input must already be 24-bit, since three bytes are read per pixel; both callers pass
    // the result of to24.
    if (!allocate(out, b->width, b->height, 8, kKitTopDown))
        return false;
    uint8_t rgb[768] = {};
    if (palette) {
        // Clamps the count to 1 to 256, so at least one colour can be matched and an index fits a
        // byte. The caller's palette must hold that many entries.
        int32_t n = colors < 1 ? 1 : colors > 256 ? 256 : colors;
        for (int32_t i = 0; i < n; ++i) {
            rgb[3 * i] = palette[i].rgbRed;
            rgb[3 * i + 1] = palette[i].rgbGreen;
            rgb[3 * i + 2] = palette[i].rgbBlue;
        }
        for (int32_t y = 0; y < b->height; ++y) {
            const uint8_t* in = rowOf(b, y);
            uint8_t* o = rowOf(out, y);
            for (int32_t x = 0; x < b->width; ++x)
                o[x] = uint8_t(palNearestColor(rgb, n, in[3 * x + 2], in[3 * x + 1], in[3 * x]));
        }
    } else {
        std::vector<uint32_t> histogram(kColorQuantHistogram, 0);
        // Keeps the top 5 bits of each component, giving a bin from 0 to 32767. Blue 255, green
        // 128, red 8 becomes 1 + (16 << 5) + (31 << 10) = 32257. Counting and mapping must use the
        // same packing.
        auto pack = [](const uint8_t* p) {
            return uint32_t(p[2] >> 3) | (uint32_t(p[1] >> 3) << 5) | (uint32_t(p[0] >> 3) << 10);
        };
        for (int32_t y = 0; y < b->height; ++y)
            for (int32_t x = 0; x < b->width; ++x)
                ++histogram[pack(rowOf(b, y) + 3 * x)];
        // Components come out red, green, blue: the packing puts red in component 0.
        if (colorQuantizeMedianCut(histogram.data(), rgb, 0, colors) <= 0) {
            release(out);
            return false;
        }
        // After the median cut the histogram no longer holds counts: each used bin holds the
        // palette index for its colours. This second pass therefore looks pixels up in the same
        // array, and pixels that share a bin get the same index.
        for (int32_t y = 0; y < b->height; ++y)
            for (int32_t x = 0; x < b->width; ++x)
                rowOf(out, y)[x] = uint8_t(histogram[pack(rowOf(b, y) + 3 * x)]);
    }
    out->palette = paletteOf(rgb, 256);
    return true;
}

// Reads an image file through the program's readers into the bitmap; its format in *format.
bool loadFile(const char* path, KitBitmap* b, int32_t* format)
{
    FILE* stream = path ? pathfileOpen(path, "rb") : nullptr;
    if (!stream)
        return false;
    uint8_t magic[4] = {};
    size_t got = fread(magic, 1, 4, stream);
    // The readers expect the stream at the start of the file, so the bytes taken for the signature
    // are given back.
    rewind(stream);
    bool ok = false;
    if (got >= 2 && magic[0] == 'B' && magic[1] == 'M') {
        size_t size = 0;
        // A failed read needs no test of its own: fromPacked refuses a null block and free accepts
        // one.
        uint8_t* dib = bmpReadPacked(stream, &size);
        ok = fromPacked(b, dib, size);
        free(dib);
        *format = kKitFormatBmp;
    } else if (got == 4 && ((magic[0] == 'I' && magic[1] == 'I' && magic[2] == 42 && magic[3] == 0) ||
                            (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && magic[3] == 42))) {
        size_t size = 0;
        uint8_t* dib = tiffReadDib(stream, &size);
        ok = fromPacked(b, dib, size);
        free(dib);
        *format = kKitFormatTiff;
    } else if (got >= 2 && magic[0] == 0xFF && magic[1] == 0xD8) {
        // Carries the bitmap and its colours through the reader's untyped context pointer, as the
        // callback captures nothing.
        struct Target {
            KitBitmap made;
            uint8_t palette[768];
        } target = {};
        // Called by the reader once it knows the size and depth; the pixels are then decoded
        // straight into the kit bitmap. The palette is copied aside and becomes a Windows palette
        // only after the read succeeds.
        auto rows = [](void* context, int32_t width, int32_t height, int32_t bitCount,
                       const uint8_t* palette) -> uint8_t* {
            Target* t = static_cast<Target*>(context);
            if (!allocate(&t->made, width, height, bitCount, kKitTopDown))
                return nullptr;
            memcpy(t->palette, palette, 768);
            return t->made.pixels;
        };
        ok = imageReadJpegBitmap(stream, rows, &target) == 0 && target.made.pixels;
        if (ok) {
            if (target.made.bitsPerPixel == 8)
                target.made.palette = paletteOf(target.palette, 256);
            release(b);
            *b = target.made;
        } else {
            // The callback may have allocated the pixels before decoding failed, so the partial
            // bitmap is freed here. The caller's own bitmap is not touched.
            release(&target.made);
        }
        *format = kKitFormatJpeg;
    } else if (got == 4 && memcmp(magic, "GIF8", 4) == 0) {
        // The GIF reader opens the file itself by path. Clearing the pointer keeps the common exit
        // below from closing the stream twice.
        fclose(stream);
        stream = nullptr;
        uint8_t *pixels = nullptr, *palette = nullptr;
        int32_t width = 0, height = 0;
        KitBitmap made = {};
        if (gifLoad(path, &pixels, &width, &height, &palette) == 0 &&
            allocate(&made, width, height, 8, kKitTopDown)) {
            // The decoded rows lie back to back while kit rows are padded, so they are copied
            // singly: a 5-pixel row moves from offset y * 5 to y * 8.
            for (int32_t y = 0; y < height; ++y)
                memcpy(made.pixels + size_t(y) * size_t(made.bytesPerLine),
                       pixels + size_t(y) * size_t(width), size_t(width));
            made.palette = paletteOf(palette, 256);
            release(b);
            *b = made;
            ok = true;
        }
        free(pixels);
        free(palette);
        *format = kKitFormatGif;
    }
    if (stream)
        fclose(stream);
    // A file with none of the four signatures arrives here with false and the format value
    // unchanged. After a recognised signature the format is set even when the read failed, so it
    // means something only together with true.
    return ok;
}

// Replaces the bitmap by its form at the given depth (8 or 24); other depths keep it.
bool convertDepth(KitBitmap* b, int32_t bits, const RGBQUAD* palette, int32_t colors)
{
    // Zero asks for the file's own depth, so the bitmap passes through untouched.
    if (bits == 0 || bits == b->bitsPerPixel)
        return true;
    KitBitmap made = {};
    bool ok = false;
    if (bits == 24) {
        ok = to24(b, &made);
    } else if (bits == 8) {
        KitBitmap wide = {};
        ok = to24(b, &wide) && to8(&wide, &made, palette, colors);
        release(&wide);
    }
    // A depth other than 8 or 24, such as 4, ends here: the answer is false and the bitmap keeps
    // its old form.
    if (!ok)
        return false;
    release(b);
    *b = made;
    return true;
}

// ---- The entries ------------------------------------------------------------------------------

int32_t WINAPI standInCreateBitmap(KitBitmap* bitmap, uint32_t, int32_t width, int32_t height, int32_t bits,
                                   int32_t, const RGBQUAD* palette, int32_t viewPerspective)
{
    ++gCalls.creates;
    gCalls.createBits = bits;
    if (!bitmap)
        return 0;
    KitBitmap made = {};
    if (!allocate(&made, width, height, bits, viewPerspective))
        return 0;
    if (bits == 8) {
        uint8_t rgb[768] = {};
        // A given palette must hold 256 entries whatever the caller uses, because all of them are
        // read. Without one the bitmap gets 256 black entries.
        for (int i = 0; palette && i < 256; ++i) {
            rgb[3 * i] = palette[i].rgbRed;
            rgb[3 * i + 1] = palette[i].rgbGreen;
            rgb[3 * i + 2] = palette[i].rgbBlue;
        }
        made.palette = paletteOf(rgb, 256);
    }
    *bitmap = made;
    return 1;
}

// Prepares an empty record ahead of a load and allocates nothing. Earlier contents are overwritten
// without being freed, so a loaded bitmap has to be freed first.
int32_t WINAPI standInInitBitmap(KitBitmap* bitmap, int32_t width, int32_t height, int32_t bits)
{
    if (!bitmap)
        return 0;
    *bitmap = KitBitmap{sizeof(KitBitmap), width, height, bits, 0, kKitTopDown, nullptr, nullptr};
    return 1;
}

int32_t WINAPI standInColorResBitmap(KitBitmap* source, KitBitmap* destination, int32_t bits, uint32_t flags,
                                     const RGBQUAD* palette, int32_t colors)
{
    gCalls.colorResBits = bits;
    gCalls.colorResFlags = flags;
    gCalls.colorResColors = colors;
    if (!source || !source->pixels || !destination)
        return 0;
    KitBitmap made = {};
    bool ok = false;
    if (bits == 24) {
        ok = to24(source, &made);
    } else if (bits == 8) {
        KitBitmap wide = {};
        // Even an 8-bit source is widened first, so its colours can be reduced again or mapped to
        // another palette. The palette argument counts only with the user-palette flag; otherwise
        // a median cut picks the colours. The other flags are recorded but change nothing.
        ok = to24(source, &wide) &&
             to8(&wide, &made, (flags & kKitColorUserPalette) ? palette : nullptr, colors);
        release(&wide);
    }
    if (!ok)
        return 0;
    // Source and destination may be the same record. The result is a separate copy by now, so the
    // old pixels can go; with two records the source stays the caller's to free.
    if (destination == source)
        release(source);
    *destination = made;
    return 1;
}

int32_t WINAPI standInFreeBitmap(KitBitmap* bitmap)
{
    release(bitmap);
    return 1;
}

int32_t WINAPI standInSizeBitmap(KitBitmap* bitmap, int32_t width, int32_t height, uint32_t)
{
    gCalls.sizeWidth = width;
    gCalls.sizeHeight = height;
    if (!bitmap || !bitmap->pixels)
        return 0;
    if (width == bitmap->width && height == bitmap->height)
        return 1;
    // The picture is sampled in its own row order: a bottom-up bitmap is turned top-down first.
    if (bitmap->viewPerspective == kKitBottomUp) {
        std::vector<uint8_t> row(size_t(bitmap->bytesPerLine));
        // Swaps rows in place from both ends towards the middle. With 5 rows it swaps 0 with 4 and
        // 1 with 3, and row 2 stays.
        for (int32_t top = 0, bottom = bitmap->height - 1; top < bottom; ++top, --bottom) {
            uint8_t* a = bitmap->pixels + size_t(top) * row.size();
            uint8_t* b = bitmap->pixels + size_t(bottom) * row.size();
            memcpy(row.data(), a, row.size());
            memcpy(a, b, row.size());
            memcpy(b, row.data(), row.size());
        }
        bitmap->viewPerspective = kKitTopDown;
    }
    KitBitmap made = {};
    if (!allocate(&made, width, height, bitmap->bitsPerPixel, kKitTopDown))
        return 0;
    int32_t bits = bitmap->bitsPerPixel;
    RasterCanvas* from =
        rasterCreate(bits, uint16_t(bitmap->width), uint16_t(bitmap->height), bitmap->pixels);
    RasterCanvas* to = rasterCreate(bits, uint16_t(width), uint16_t(height), made.pixels);
    // The canvases take 16-bit sizes, and a width of 65536 would be cut to 0. The stretch
    // therefore runs only when all four sizes fit.
    bool ok =
        from && to && bitmap->width <= 65535 && bitmap->height <= 65535 && width <= 65535 && height <= 65535;
    if (ok && bits == 24)
        rasterStretch(to, 0, 0, width, height, from, 0, 0, bitmap->width, bitmap->height);
    else if (ok)
        rasterStretchBlit(to, 0, 0, width, height, from, 0, 0, bitmap->width, bitmap->height);
    rasterFree(from);
    rasterFree(to);
    if (!ok) {
        release(&made);
        return 0;
    }
    // The palette moves to the resized bitmap. Clearing the old pointer keeps release from
    // deleting a palette that is now in use.
    made.palette = bitmap->palette;
    bitmap->palette = nullptr;
    release(bitmap);
    *bitmap = made;
    return 1;
}

// Takes the header with its colour table and the pixel rows as separate pointers, unlike the
// packed form. On success the bitmap's former contents are freed, so the record must be
// initialised.
int32_t WINAPI standInConvertFromDib(KitBitmap* bitmap, const BITMAPINFO* info, const uint8_t* bits)
{
    if (!bitmap || !info || !bits || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    int32_t count = dibColorCount(info);
    return fromDib(bitmap, &info->bmiHeader, reinterpret_cast<const uint8_t*>(info) + info->bmiHeader.biSize,
                   count, bits)
               ? 1
               : 0;
}

HGLOBAL WINAPI standInConvertToDib(KitBitmap* bitmap, int32_t)
{
    return toPacked(bitmap);
}

int32_t WINAPI standInClipboardReady()
{
    return IsClipboardFormatAvailable(CF_DIB) ? 1 : 0;
}

int32_t WINAPI standInCopyFromClipboard(HWND window, KitBitmap* bitmap)
{
    if (!bitmap || !OpenClipboard(window))
        return 0;
    bool ok = false;
    // The clipboard keeps ownership of this handle, so it is unlocked but not freed. The pixels
    // are copied before the clipboard closes, after which the handle may no longer be used.
    HANDLE data = GetClipboardData(CF_DIB);
    const uint8_t* p = data ? static_cast<const uint8_t*>(GlobalLock(data)) : nullptr;
    if (p) {
        ok = fromPacked(bitmap, p, GlobalSize(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return ok ? 1 : 0;
}

int32_t WINAPI standInCopyToClipboard(HWND window, KitBitmap* bitmap)
{
    return dibToClipboard(window, toPacked(bitmap));
}

// Draws the bitmap's source rectangle into the destination rectangle with StretchDIBits.
int32_t stretchTo(HDC dc, const KitBitmap* b, RECT source, RECT destination, DWORD rop)
{
    HGLOBAL dib = toPacked(b);
    if (!dib)
        return 0;
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(dib));
    const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(p);
    // StretchDIBits counts source rows from the bottom of a bottom-up DIB.
    int sourceBottom = b->height - source.bottom;
    // With 100 rows and a source from 10 to 30, the start is 100 - 30 = 70 and 20 rows are taken.
    // Both rectangles are given as origin and extent, so right and bottom are exclusive.
    int lines = StretchDIBits(dc, destination.left, destination.top, destination.right - destination.left,
                              destination.bottom - destination.top, source.left, sourceBottom,
                              source.right - source.left, source.bottom - source.top, dibBitsOfPackedDib(p),
                              info, DIB_RGB_COLORS, rop);
    GlobalUnlock(dib);
    GlobalFree(dib);
    return lines > 0 ? 1 : 0;
}

int32_t WINAPI standInPrintBitmapExt(HDC dc, KitBitmap* bitmap, int32_t x, int32_t y, int32_t width,
                                     int32_t height, int32_t)
{
    if (!dc || !bitmap || !bitmap->pixels)
        return 0;
    // If either extent is not positive, both are replaced by the bitmap's size, one device unit
    // per pixel. Starting and ending the document and page is left to the caller.
    if (width <= 0 || height <= 0) {
        width = bitmap->width;
        height = bitmap->height;
    }
    return stretchTo(dc, bitmap, RECT{0, 0, bitmap->width, bitmap->height}, RECT{x, y, x + width, y + height},
                     SRCCOPY);
}

int32_t WINAPI standInPaintDc(HDC dc, KitBitmap* bitmap, const RECT* source, const RECT*,
                              const RECT* destination, const RECT*, uint32_t rop)
{
    if (!dc || !bitmap || !bitmap->pixels || !destination)
        return 0;
    RECT whole{0, 0, bitmap->width, bitmap->height};
    // A null source rectangle means the whole picture. The two clip rectangles have no effect
    // here.
    return stretchTo(dc, bitmap, source ? *source : whole, *destination, rop);
}

HPALETTE WINAPI standInCreatePaintPalette(HDC dc, KitBitmap* bitmap)
{
    if (!bitmap)
        return nullptr;
    // A 24-bit picture has no colours of its own to offer, so it gets the system's halftone
    // palette. In both cases the caller owns the new palette and must delete it.
    if (bitmap->bitsPerPixel != 8)
        return CreateHalftonePalette(dc);
    uint8_t rgb[768];
    colorsOf(bitmap, rgb);
    return paletteOf(rgb, 256);
}

int32_t WINAPI standInFileInfo(const char* path, KitFileInfo* info)
{
    KitBitmap b = {};
    int32_t format = 0;
    // The whole file is decoded just to learn its size and depth, so this costs as much as a load.
    // The depth reported is that of the decoded bitmap: a 4-bit BMP answers 8.
    if (!info || !loadFile(path, &b, &format))
        return 0;
    *info = KitFileInfo{b.width, b.height, b.bitsPerPixel, format};
    release(&b);
    return 1;
}

int32_t WINAPI standInLoadBitmap(const char* path, KitBitmap* bitmap, int32_t bits, int32_t)
{
    ++gCalls.loads;
    KitBitmap b = {};
    int32_t format = 0;
    if (!bitmap || !loadFile(path, &b, &format))
        return 0;
    // Reducing to 8 bits here uses a median cut of up to 256 colours. The record is written only
    // after success and its former contents are not freed.
    if (!convertDepth(&b, bits, nullptr, 256)) {
        release(&b);
        return 0;
    }
    *bitmap = b;
    return 1;
}

int32_t WINAPI standInSaveBitmap(const char* path, KitBitmap* bitmap, int32_t format, int32_t bits, int32_t)
{
    ++gCalls.saves;
    gCalls.saveFormat = format;
    gCalls.saveBits = bits;
    gCalls.saveBitmapBits = bitmap ? bitmap->bitsPerPixel : 0;
    // Only GIF of 8-bit bitmaps; every other format answers failure so that callers fall back.
    if (!path || !bitmap || !bitmap->pixels || format != kKitFormatGif || bitmap->bitsPerPixel != 8 ||
        bits != 8)
        return -9;
    // The writer takes rows without padding, top row first, so the padded kit rows are packed
    // together through rowOf.
    std::vector<uint8_t> rows(size_t(bitmap->width) * size_t(bitmap->height));
    for (int32_t y = 0; y < bitmap->height; ++y)
        memcpy(rows.data() + size_t(y) * size_t(bitmap->width), rowOf(bitmap, y), size_t(bitmap->width));
    uint8_t rgb[768];
    colorsOf(bitmap, rgb);
    // Failures are negative, not 0, so a caller must compare with 1 instead of testing for
    // nonzero.
    return gifWrite(path, rows.data(), bitmap->width, bitmap->height, rgb) == 0 ? 1 : -4;
}

int32_t WINAPI standInTwainAcquire(HWND window, KitBitmap* bitmap)
{
    HGLOBAL dib = twainAcquireNative(window, 0);
    if (!dib)
        return 0;
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(dib));
    bool ok = p && bitmap && fromPacked(bitmap, p, GlobalSize(dib));
    if (p)
        GlobalUnlock(dib);
    // Unlike a clipboard handle, the scanned block belongs to this function. It is freed whether
    // or not the bitmap could be made from it.
    GlobalFree(dib);
    return ok ? 1 : 0;
}

int32_t WINAPI standInTwainSelect(HWND window)
{
    return twainSelectSource(window) == 1 ? 1 : 0;
}

int32_t WINAPI standInIsTwainAvailable(HWND)
{
    return twainIsAvailable();
}

struct Entry {
    uint32_t library;
    const char* name;
    FARPROC address;
};

// Lets functions of different signatures share one table. The type is lost here, so each entry
// must match the function type in kit.h through which it will be called.
template <typename F> FARPROC entry(F f)
{
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(f));
}

const Entry kEntries[] = {
    {kKitStandInKernel, "L_CreateBitmap", entry(standInCreateBitmap)},
    {kKitStandInKernel, "L_InitBitmap", entry(standInInitBitmap)},
    {kKitStandInKernel, "L_ColorResBitmap", entry(standInColorResBitmap)},
    {kKitStandInKernel, "L_FreeBitmap", entry(standInFreeBitmap)},
    {kKitStandInKernel, "L_SizeBitmap", entry(standInSizeBitmap)},
    {kKitStandInKernel, "L_ConvertFromDIB", entry(standInConvertFromDib)},
    {kKitStandInKernel, "L_ConvertToDIB", entry(standInConvertToDib)},
    {kKitStandInKernel, "L_ClipboardReady", entry(standInClipboardReady)},
    {kKitStandInKernel, "L_CopyFromClipboard", entry(standInCopyFromClipboard)},
    {kKitStandInKernel, "L_CopyToClipboard", entry(standInCopyToClipboard)},
    {kKitStandInKernel, "L_PrintBitmapExt", entry(standInPrintBitmapExt)},
    {kKitStandInKernel, "L_PaintDC", entry(standInPaintDc)},
    {kKitStandInKernel, "L_CreatePaintPalette", entry(standInCreatePaintPalette)},
    {kKitStandInFile, "L_FileInfo", entry(standInFileInfo)},
    {kKitStandInFile, "L_LoadBitmap", entry(standInLoadBitmap)},
    {kKitStandInFile, "L_SaveBitmap", entry(standInSaveBitmap)},
    {kKitStandInScanner, "L_TwainAcquire", entry(standInTwainAcquire)},
    {kKitStandInScanner, "L_TwainSelect", entry(standInTwainSelect)},
    {kKitStandInScanner, "L_IsTwainAvailable", entry(standInIsTwainAvailable)},
};

// Compares the bare file name without regard to case. A name with a folder in front matches
// nothing and yields 0.
uint32_t libraryOf(const char* file)
{
    if (!file)
        return 0;
    if (strcasecmp(file, "ltkrn80n.dll") == 0)
        return kKitStandInKernel;
    if (strcasecmp(file, "ltfil80n.dll") == 0)
        return kKitStandInFile;
    if (strcasecmp(file, "lttwn80n.dll") == 0)
        return kKitStandInScanner;
    return 0;
}

} // namespace

FARPROC kitStandInEntry(const char* library, const char* name)
{
    uint32_t which = libraryOf(library);
    // A library left out of the mask answers null for its entries, just as if it were not
    // installed. The mask acts at lookup only, so addresses handed out earlier keep working.
    if (!which || !(gLibraries & which) || !name)
        return nullptr;
    for (const Entry& e : kEntries)
        if (e.library == which && strcmp(e.name, name) == 0)
            return e.address;
    return nullptr;
}

void kitStandInSetLibraries(uint32_t libraries)
{
    // Bits outside the known libraries are dropped.
    gLibraries = libraries & kKitStandInAll;
}

const KitStandInCalls* kitStandInCalls()
{
    // Points at the live record, not a copy, so the values change with later calls.
    return &gCalls;
}

void kitStandInResetCalls()
{
    // The live count outlasts a reset because the bitmaps do. With 2 bitmaps alive, starting again
    // from 0 would leave -2 once they were freed.
    int32_t live = gCalls.liveBitmaps;
    gCalls = KitStandInCalls{};
    gCalls.liveBitmaps = live;
}
