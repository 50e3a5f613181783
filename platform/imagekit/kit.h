// The imaging kit's interface as the program binds it: the bitmap and file-information records the
// kit fills, the format codes and colour-resolution flags the program passes, and the types of the
// nineteen entries resolved by name from its three libraries (kernel, file, scanner). The records
// live only in memory and are never stored.
//
// Every entry answers 1 for success unless its type says otherwise. Kit bitmaps own their pixels
// and palette; L_FreeBitmap releases both.
#pragma once

#include <cstdint>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// A kit bitmap. Rows are bytesPerLine bytes, padded to 4; 24-bit pixels are blue, green, red.
struct KitBitmap {
    uint32_t size;           // sizeof(KitBitmap) once initialised
    int32_t width, height;   // pixels
    int32_t bitsPerPixel;    // 8 or 24 (0 before a load)
    int32_t bytesPerLine;    // ((width * bits + 31) / 32) * 4
    int32_t viewPerspective; // kKitTopDown or kKitBottomUp: the order of the rows in pixels
    HPALETTE palette;        // 8 bits: the colours of the indices
    uint8_t* pixels;         // bytesPerLine * height bytes; null before a load
};

// What L_FileInfo tells of an image file.
struct KitFileInfo {
    int32_t width, height, bitsPerPixel;
    int32_t format; // one of the format codes
};

enum : int32_t {
    kKitTopDown = 1,
    kKitBottomUp = 2,
};

// Format codes.
enum : int32_t {
    kKitFormatGif = 2,
    kKitFormatBmp = 6,
    kKitFormatJpeg = 10,
    kKitFormatTiff = 17,
    kKitFormatTiffOld = 3, // an older code of TIFF, which the binding passes on as kKitFormatTiff
};

// Colour-resolution flags.
enum : uint32_t {
    kKitColorOptimized = 0x0002,   // a palette chosen for the picture (median cut)
    kKitColorChannels = 0x0004,    // to plain channels (more than 8 bits)
    kKitColorUserPalette = 0x0010, // the given palette
    kKitColorNoDither = 0x10000,
};

// Size flags: 0 nearest pixel, 2 resampled (both nearest pixel in the stand-in).
enum : uint32_t {
    kKitSizeNearest = 0,
    kKitSizeResample = 2,
};

typedef int32_t(WINAPI* KitCreateBitmapFn)(KitBitmap* bitmap, uint32_t memory, int32_t width, int32_t height,
                                           int32_t bits, int32_t order, const RGBQUAD* palette,
                                           int32_t viewPerspective);
typedef int32_t(WINAPI* KitInitBitmapFn)(KitBitmap* bitmap, int32_t width, int32_t height, int32_t bits);
typedef int32_t(WINAPI* KitColorResBitmapFn)(KitBitmap* source, KitBitmap* destination, int32_t bits,
                                             uint32_t flags, const RGBQUAD* palette, int32_t colors);
typedef int32_t(WINAPI* KitFreeBitmapFn)(KitBitmap* bitmap);
typedef int32_t(WINAPI* KitSizeBitmapFn)(KitBitmap* bitmap, int32_t width, int32_t height, uint32_t flags);
typedef int32_t(WINAPI* KitConvertFromDibFn)(KitBitmap* bitmap, const BITMAPINFO* info, const uint8_t* bits);
typedef HGLOBAL(WINAPI* KitConvertToDibFn)(KitBitmap* bitmap, int32_t type);
typedef int32_t(WINAPI* KitClipboardReadyFn)();
typedef int32_t(WINAPI* KitCopyFromClipboardFn)(HWND window, KitBitmap* bitmap);
typedef int32_t(WINAPI* KitCopyToClipboardFn)(HWND window, KitBitmap* bitmap);
typedef int32_t(WINAPI* KitPrintBitmapExtFn)(HDC dc, KitBitmap* bitmap, int32_t x, int32_t y, int32_t width,
                                             int32_t height, int32_t flags);
typedef int32_t(WINAPI* KitPaintDcFn)(HDC dc, KitBitmap* bitmap, const RECT* source, const RECT* sourceClip,
                                      const RECT* destination, const RECT* destinationClip, uint32_t rop);
typedef HPALETTE(WINAPI* KitCreatePaintPaletteFn)(HDC dc, KitBitmap* bitmap);
typedef int32_t(WINAPI* KitFileInfoFn)(const char* path, KitFileInfo* info);
typedef int32_t(WINAPI* KitLoadBitmapFn)(const char* path, KitBitmap* bitmap, int32_t bits, int32_t order);
typedef int32_t(WINAPI* KitSaveBitmapFn)(const char* path, KitBitmap* bitmap, int32_t format, int32_t bits,
                                         int32_t quality);
typedef int32_t(WINAPI* KitTwainAcquireFn)(HWND window, KitBitmap* bitmap);
typedef int32_t(WINAPI* KitTwainSelectFn)(HWND window);
typedef int32_t(WINAPI* KitIsTwainAvailableFn)(HWND window);
