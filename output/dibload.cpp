/*
 * Loads picture files as DIB sections and converts packed DIBs to pixels and palettes.
 * dibLoadPreview picks a decoder by extension, then copies the decoded record into an upright
 * 24-bit section, by way of dibPackedToRgb when the record holds a packed DIB. dibLoadBmp8 reads a
 * BMP itself, chooses up to 256 colours and lets GDI draw the picture into an 8-bit section. The
 * resolution found by dibPackedToRgb is kept in two module-wide values until the next packed DIB
 * replaces it, and bkimageGetResolution returns them.
 */
#include "output/dibload.h"

#include "artwork/win32/loadedimageops.h"
#include "imaging/gif.h"
#include "imaging/jpegload.h"
#include "imaging/win32/dibsection.h"
#include "imaging/win32/imageload_win32.h"
#include "output/core/bkreduce.h"
#include "output/core/dibpixels.h"
#include "output/core/octree.h"
#include "platform/pathfile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Resolution of the last packed DIB read by dibPackedToRgb.
int resolutionX = 0;
int resolutionY = 0;

// Largest BMP file read whole into memory.
constexpr long long kBmpFileLimit = 256ll << 20;
// Largest side of the 8-bit section made from a BMP file.
constexpr int kBmp8MaxSide = 8000;

enum PreviewDecoder { kNoDecoder, kJpegDecoder, kGifDecoder, kTiffDecoder, kBmpLoader };

// Decides by the file name alone; the file is not opened.
PreviewDecoder decoderFor(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::strrchr(path, '\\');
    const char* forward = std::strrchr(path, '/');
    // Leaves the later of the two kinds of separator in slash, so paths that mix them work.
    if (forward != NULL && (slash == NULL || forward > slash))
        slash = forward;
    // A dot before the last separator belongs to a folder: C:\a.b\pic has no extension.
    if (dot == NULL || (slash != NULL && dot < slash))
        return kNoDecoder;
    const struct {
        const char* extension;
        PreviewDecoder decoder;
    } table[] = {{".bmp", kBmpLoader},   {".jpg", kJpegDecoder}, {".jpeg", kJpegDecoder},
                 {".png", kJpegDecoder}, {".gif", kGifDecoder},  {".tif", kTiffDecoder},
                 {".tiff", kTiffDecoder}};
    // The comparison ignores case and covers the whole extension with its dot, so .JPG matches and
    // .jpgx does not.
    for (const auto& e : table)
        if (lstrcmpiA(dot, e.extension) == 0)
            return e.decoder;
    return kNoDecoder;
}

// A zeroed bottom-up 24-bit section; its rows in *bits.
HBITMAP newSection24(int width, int height, uint8_t** bits)
{
    // The screen DC serves only to create the section and is released before the result is
    // checked, so no path leaks it. The bitmap passes to the caller.
    HDC screen = GetDC(NULL);
    if (screen == NULL)
        return NULL;
    HBITMAP bitmap = NULL;
    void* pixels = NULL;
    int32_t r = dibCreateSectionRgb(screen, width, height, 24, NULL, &bitmap, &pixels);
    ReleaseDC(NULL, screen);
    if (r != kDibSectionOk)
        return NULL;
    std::memset(pixels, 0, (size_t)dibRowBytes(width, 24) * (size_t)height);
    *bits = (uint8_t*)pixels;
    return bitmap;
}

// The packed DIB of a TIFF record, upright in a 24-bit section.
HBITMAP previewOfPacked(HGLOBAL block)
{
    int width = 0, height = 0;
    uint8_t* rgb = dibPackedToRgb(block, &width, &height);
    if (rgb == NULL)
        return NULL;
    uint8_t* bits = NULL;
    HBITMAP bitmap = newSection24(width, height, &bits);
    if (bitmap != NULL) {
        // dibPackedToRgb reads bottom-up DIBs only: row order is the section's.
        size_t stride = (size_t)dibRowBytes(width, 24);
        // Rows in the buffer are packed, while those of the section are padded to 4 bytes: at
        // width 5, 15 bytes are copied and the 16th stays 0.
        for (int y = 0; y < height; y++)
            std::memcpy(bits + y * stride, rgb + (size_t)y * width * 3, (size_t)width * 3);
        GdiFlush();
    }
    // The buffer comes from VirtualAlloc, so it must be released this way; MEM_RELEASE requires a
    // size of 0.
    VirtualFree(rgb, 0, MEM_RELEASE);
    return bitmap;
}

// An 8- or 24-bit record of unpadded rows, upright in a 24-bit section.
HBITMAP previewOfRecord(const LoadedImage* image)
{
    int width = image->width, height = image->height, bitsPerPixel = image->bitsPerPixel;
    // An 8-bit record is useless without its palette, so it is refused before a section is made.
    if (image->data == NULL || width < 1 || height < 1 || (bitsPerPixel != 8 && bitsPerPixel != 24) ||
        (bitsPerPixel == 8 && image->palette == NULL))
        return NULL;
    uint8_t* bits = NULL;
    HBITMAP bitmap = newSection24(width, height, &bits);
    if (bitmap == NULL)
        return NULL;
    size_t stride = (size_t)dibRowBytes(width, 24);
    size_t sourceStride = (size_t)width * (bitsPerPixel / 8);
    bool bottomUp = (image->flags & kLoadedBottomUp) != 0;
    for (int y = 0; y < height; y++) {
        const uint8_t* from = (const uint8_t*)image->data + (size_t)y * sourceStride;
        // The section stores its bottom row first. For a top-down record of 3 rows, row 0 goes to
        // row 2 and row 2 to row 0.
        uint8_t* to = bits + (size_t)(bottomUp ? y : height - 1 - y) * stride;
        if (bitsPerPixel == 24) {
            std::memcpy(to, from, sourceStride);
            continue;
        }
        for (int x = 0; x < width; x++) {
            // The palette holds red, green, blue, while a 24-bit section wants blue first, hence
            // the swap. 24-bit rows are copied with their bytes as they are.
            const uint8_t* c = image->palette + 3 * from[x];
            to[3 * x] = c[2];
            to[3 * x + 1] = c[1];
            to[3 * x + 2] = c[0];
        }
    }
    GdiFlush();
    return bitmap;
}

// The whole file, or empty when it cannot be read or is larger than the limit.
std::vector<uint8_t> readWholeFile(const char* path)
{
    std::vector<uint8_t> bytes;
    long long size = pathfileSize(path);
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (size <= 0 || size > kBmpFileLimit)
        return bytes;
    FILE* f = pathfileOpen(path, "rb");
    if (f == NULL)
        return bytes;
    bytes.resize((size_t)size);
    size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // After a short read only the bytes that arrived remain, so the parser never sees the zero
    // filling as file content.
    bytes.resize(got);
    return bytes;
}

// The colour table of the 8-bit section for a picture: its own table up to 8 bits, else the octree
// palette; RGB triples. False when the octree runs out of memory.
bool sectionTable(const DibPixels& pixels, uint8_t* rgb)
{
    std::memset(rgb, 0, 768);
    // File table entries are 4 bytes with blue first; the section's table takes 3 with red first.
    // Entries beyond colorCount stay black.
    if (pixels.bits <= 8) {
        for (int i = 0; i < pixels.colorCount; i++) {
            rgb[3 * i] = pixels.table[4 * i + 2];
            rgb[3 * i + 1] = pixels.table[4 * i + 1];
            rgb[3 * i + 2] = pixels.table[4 * i];
        }
        return true;
    }
    Octree tree;
    octreeInit(&tree, 8, 256);
    bool ok = octreeAddPixels(&tree, &pixels) == 0;
    if (ok)
        octreeGetColors(&tree, rgb, 256);
    // Runs after failure as well, so a partly built tree is released too.
    octreeDelete(&tree);
    return ok;
}

// The picture's header as SetDIBitsToDevice reads it: 40 bytes, then the colour table or the
// three masks.
struct SourceInfo {
    BITMAPINFOHEADER header;
    uint32_t colors[256];
};
} // namespace

HBITMAP dibLoadPreview(const char* path)
{
    if (path == NULL)
        return NULL;
    PreviewDecoder decoder = decoderFor(path);
    if (decoder == kNoDecoder)
        return NULL;
    // Zero sizes make LoadImageA keep the file's own dimensions. This bitmap goes straight back,
    // so it is not converted to 24 bits.
    if (decoder == kBmpLoader)
        return (HBITMAP)LoadImageA(NULL, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    // The loaders receive these by address, but the size of the preview comes from the returned
    // record or its packed DIB, not from these variables.
    int32_t width = 128, height = 128;
    LoadedImage* image = decoder == kJpegDecoder  ? imageLoadJpeg(path, &width, &height)
                         : decoder == kGifDecoder ? gifLoadImage(path, &width, &height)
                                                  : imageLoadTiff(path, &width, &height);
    if (image == NULL)
        return NULL;
    // The flag says what data is: a global memory handle to a packed DIB, or plain pixel rows.
    // Both helpers copy the pixels, so the record can be freed right after.
    HBITMAP bitmap = (image->flags & kLoadedGlobalBlock) != 0 ? previewOfPacked((HGLOBAL)image->data)
                                                              : previewOfRecord(image);
    loadedImageFree(image);
    return bitmap;
}

HBITMAP dibLoadBmp8(const char* path)
{
    if (path == NULL)
        return NULL;
    std::vector<uint8_t> file = readWholeFile(path);
    DibPixels pixels;
    if (dibParseBmpFile(file.data(), file.size(), &pixels) != kDibPixelsOk)
        return NULL;
    // A negative height marks top-down rows. The section is made with the positive count, while
    // the source header keeps the sign so that GDI turns the picture upright.
    int rows = pixels.height < 0 ? -pixels.height : pixels.height;
    // At one byte per pixel, this holds the section to 64,000,000 bytes.
    if (pixels.width > kBmp8MaxSide || rows > kBmp8MaxSide)
        return NULL;
    uint8_t rgb[768];
    if (!sectionTable(pixels, rgb))
        return NULL;
    SourceInfo info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = pixels.width;
    info.header.biHeight = pixels.height;
    info.header.biPlanes = 1;
    info.header.biBitCount = (WORD)pixels.bits;
    info.header.biCompression = pixels.compression == 3 ? BI_BITFIELDS : BI_RGB;
    info.header.biClrUsed = (DWORD)pixels.colorCount;
    // With a 40-byte header, GDI looks for the three masks directly behind it, in the place where
    // the colour table would otherwise start.
    if (pixels.compression == 3)
        std::memcpy(info.colors, pixels.masks, sizeof pixels.masks);
    else
        std::memcpy(info.colors, pixels.table, (size_t)pixels.colorCount * 4);

    HDC screen = GetDC(NULL);
    if (screen == NULL)
        return NULL;
    HBITMAP bitmap = NULL;
    void* bits = NULL;
    int32_t made = dibCreateSectionRgb(screen, pixels.width, rows, 8, rgb, &bitmap, &bits);
    ReleaseDC(NULL, screen);
    if (made != kDibSectionOk)
        return NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = dc != NULL ? SelectObject(dc, bitmap) : NULL;
    int drawn = 0;
    if (old != NULL) {
        // GDI maps each source pixel to a colour of the section's own table. The return value is
        // the number of rows set, so 0 means failure.
        drawn = SetDIBitsToDevice(dc, 0, 0, (DWORD)pixels.width, (DWORD)rows, 0, 0, 0, (UINT)rows,
                                  pixels.rows, (const BITMAPINFO*)&info, DIB_RGB_COLORS);
        // The bitmap must be out of the DC before it can be deleted below or selected into another
        // DC by the caller.
        SelectObject(dc, old);
    }
    if (dc != NULL)
        DeleteDC(dc);
    if (drawn == 0) {
        DeleteObject(bitmap);
        return NULL;
    }
    // GDI may still be holding the drawing back; the flush puts it in the section's memory before
    // the caller reads the pixels directly.
    GdiFlush();
    return bitmap;
}

uint8_t* dibPackedToRgb(HGLOBAL packed, int* width, int* height)
{
    if (packed == NULL)
        return NULL;
    size_t size = GlobalSize(packed);
    const uint8_t* dib = (const uint8_t*)GlobalLock(packed);
    if (dib == NULL)
        return NULL;
    int32_t x = 0, y = 0, w = 0, h = 0;
    // On failure the values of an earlier DIB stay in place. They are stored even if the unpacking
    // below then fails.
    if (bkDibResolution(dib, size, &x, &y) == 0) {
        resolutionX = x;
        resolutionY = y;
    }
    uint8_t* rgb = NULL;
    uint8_t* unpacked = bkUnpackDib(dib, size, &w, &h);
    // Both reads of the block are finished here. The handle stays with the caller and is not
    // freed.
    GlobalUnlock(packed);
    if (unpacked != NULL) {
        // The pixels move from a malloc block to a VirtualAlloc block, which the caller releases
        // with VirtualFree. The cast comes first so that the product is computed in size_t.
        size_t bytes = (size_t)w * h * 3;
        rgb = (uint8_t*)VirtualAlloc(NULL, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (rgb != NULL)
            std::memcpy(rgb, unpacked, bytes);
        std::free(unpacked);
    }
    // The caller's width and height are written only on success.
    if (rgb != NULL) {
        if (width != NULL)
            *width = w;
        if (height != NULL)
            *height = h;
    }
    return rgb;
}

// Both values are 0 until a packed DIB has given a resolution. dibLoadPreview can change them too,
// since it reads packed records through dibPackedToRgb.
void bkimageGetResolution(int* x, int* y)
{
    if (x != NULL)
        *x = resolutionX;
    if (y != NULL)
        *y = resolutionY;
}

HPALETTE octreeCreatePalette(const uint8_t* dib, size_t size)
{
    uint8_t table[1024];
    int32_t count = octreePaletteFromDib(dib, size, table);
    // Covers failure as well as a DIB that yields no colours.
    if (count < 1)
        return NULL;
    PALETTEENTRY entries[256];
    // Table entries are 4 bytes with blue first, palette entries start with red, so bytes 0 and 2
    // trade places.
    for (int32_t i = 0; i < count; i++)
        entries[i] = {table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
    return dibPaletteFromEntries(entries, count);
}
