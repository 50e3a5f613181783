// The imaging kit binding: image formats beyond the program's own, bitmap printing, clipboard
// images and TWAIN scanning through an outside imaging kit of three libraries loaded by name on
// first use ("ltkrn80n.dll", "ltfil80n.dll", "lttwn80n.dll" from the program folder). When they
// are not there the program's own stand-in (platform/imagekit/kitstandin.h) is bound instead. Each
// kit operation is wrapped as one plain function over pixel rows and RGB palettes, so that no
// caller sees a kit bitmap; every wrapper frees its kit bitmap before it returns.
//
// Pixel rows: 8 bits (palette indices) or 24 bits (blue, green, red) a pixel, top row first, with
// a caller-given row stride of which width or width * 3 bytes are used. Palettes: 256 RGB triples
// (768 bytes, red first).
//
// Results: 0 success; 1 the kit is missing (a library or one of its sixteen required entries not
// found; the binding is tried again on the next call); other codes as listed. The three scanner
// entries are optional: their wrappers answer 2 while they are missing. Binding state is
// module-wide: UI thread only.
#pragma once

#include "platform/imagekit/kit.h"

#include <cstdint>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Binds the kit: 0 when the sixteen required entries are bound, 1 otherwise.
int32_t imageKitLoad();
// The module instance whose folder holds the kit's libraries (null: the program's); 0.
int32_t imageKitSetInstance(HINSTANCE instance);
// 0; the libraries stay loaded for the life of the process.
int32_t imageKitUnload();
// Forgets every bound entry, so that the next call binds again (the libraries stay loaded).
void imageKitResetBinding();

// Writes rows as an image file of the kit's format (format 3 is passed on as 17; format 10 with
// 8 bits is saved with 24). 0; 2 bitmap not created; 4 not saved.
int32_t imageKitSaveFile(const char* path, int32_t format, int32_t width, int32_t stride, int32_t height,
                         int32_t bits, const uint8_t* rows, const uint8_t* palette);
// Puts an image file, or else an enhanced metafile drawn on white at the size of its bounds as a
// 24-bit DIB, on the clipboard as CF_DIB. 0; 2 neither readable; -1 failure (also a metafile whose
// DIB would pass 2^31 bytes).
int32_t imageKitFileToClipboard(HWND window, const char* path);
// 0 when the kit answers yes; 3 when it answers otherwise; 2 the entry is missing.
int32_t imageKitTwainAvailable(HWND window);
int32_t imageKitTwainSelect(HWND window);
// Acquires an image and puts it on the clipboard: 0; 3 nothing acquired; -1 the clipboard refused
// it; 2 the entry is missing.
int32_t imageKitAcquireToClipboard(HWND window);
// The file's size, bits and the kit's format value; *flag is set to 1. 0; 2 not readable.
int32_t imageKitFileInfo(const char* path, int32_t* width, int32_t* height, int32_t* bits, int32_t* flag,
                         int32_t* format);
// Loads the file at width x height and bits into the caller's rows (each ((width * bits + 31) / 32)
// * 4 bytes) top row first and its palette. Copies at most the rows and row bytes asked for. 0; 2
// not loaded.
int32_t imageKitLoadFile(const char* path, int32_t width, int32_t height, int32_t bits, uint8_t* pixels,
                         uint8_t* palette);
// 24-bit rows reduced to at most colors palette entries into 8-bit rows and the palette. 0; 2
// bitmap not created; -1 failed.
int32_t imageKitReduceColors(const uint8_t* rows, int32_t width, int32_t stride, int32_t height,
                             uint8_t* output, int32_t outputStride, uint8_t* palette, int32_t colors);
// 8-bit rows with their palette mapped to the user palette (RGB triples, count entries) or to a
// palette chosen for them; the rows and the resulting palette go out. 0; 2; -1.
int32_t imageKitRemapToPalette(const uint8_t* rows, int32_t width, int32_t stride, int32_t height,
                               uint8_t* palette, uint8_t* output, int32_t outputStride,
                               const uint8_t* userPalette, int32_t userCount);
// Rows of 8 or 24 bits resized into the output (the palette, when given, in and out). 0; 2; -1.
int32_t imageKitResize(const uint8_t* rows, int32_t width, int32_t stride, int32_t height, int32_t bits,
                       uint8_t* palette, uint8_t* output, int32_t outputWidth, int32_t outputStride,
                       int32_t outputHeight);
// Converts between sizes and depths: with resize the picture is scaled to the output size, without
// it the common part is copied onto white aligned to the last rows. 0; 1 failed; 2 not created.
int32_t imageKitConvert(const uint8_t* rows, int32_t width, int32_t stride, int32_t height, int32_t bits,
                        const uint8_t* palette, uint8_t* output, int32_t outputWidth, int32_t outputStride,
                        int32_t outputHeight, int32_t outputBits, uint8_t* outputPalette, int32_t colors,
                        int32_t resize);
// The file as a packed DIB in global memory (the caller's); null on failure or without the kit.
HGLOBAL imageKitFileToDib(const char* path);
// Prints the rows as one page of a document of that name. 0; 2 bitmap not created; -1 failed.
int32_t imageKitPrint(HDC printer, const char* documentName, const uint8_t* rows, int32_t width,
                      int32_t stride, int32_t height, int32_t bits, const uint8_t* palette);
// The clipboard's image scaled and converted into the output rows (as imageKitFromDib). 0; 2 no
// image on the clipboard; 3 it cannot be read; 1 failed.
int32_t imageKitPasteClipboard(HWND window, int32_t outputWidth, int32_t outputStride, int32_t outputHeight,
                               int32_t outputBits, int32_t colors, uint8_t* output, uint8_t* palette);
// A packed DIB (freed here) scaled to the output size and converted to the output bits, rows top
// row first. 0; 3 the DIB is not usable; 1 failed.
int32_t imageKitFromDib(HGLOBAL dib, int32_t outputWidth, int32_t outputStride, int32_t outputHeight,
                        int32_t outputBits, int32_t colors, uint8_t* output, uint8_t* palette);

// A picture made to fit a box, in one allocation (the caller frees it): the palette (8 bits: 256
// RGB triples, missing entries zero) and the rows (width * bits / 8 bytes each, in the kit
// bitmap's order) follow the record.
struct KitThumbnail {
    int16_t bottomUp; // 1 when the rows are stored bottom row first
    uint8_t* rows;
    int16_t width, height, bits;
    uint8_t* palette; // null for 24 bits
};
// The file scaled to fit the box (in: the box; out: the image's own size), kept in proportion and
// only made smaller, loaded at 8 bits below 9 bits a pixel, else 24. Null on failure.
KitThumbnail* imageKitThumbnail(const char* path, int32_t* width, int32_t* height);

// A kit picture with its device context and paint palette, for previews.
struct KitImage {
    HDC dc;
    KitBitmap bitmap;
    HPALETTE paintPalette;
};
// Null without the kit.
KitImage* imageKitImageNew();
// 0 loaded; -1 not.
int32_t imageKitImageLoad(KitImage* image, const char* path);
// 0 with the size and bits; -1 when nothing is loaded.
int32_t imageKitImageSize(const KitImage* image, int32_t* width, int32_t* height, int32_t* bits);
// Paints the source rectangle into the destination with the paint palette (made on the first
// paint) selected. 0; -1 when nothing is loaded.
int32_t imageKitImagePaint(KitImage* image, HDC dc, const RECT* source, const RECT* destination);
// Deletes the paint palette, frees the bitmap and forgets the context.
void imageKitImageClear(KitImage* image);
void imageKitImageFree(KitImage* image);
// Clears the image and gives it a bitmap of the rows. 0; 2 not created; -1 invalid.
int32_t imageKitImageSetPixels(KitImage* image, const uint8_t* rows, int32_t width, int32_t stride,
                               int32_t height, int32_t bits, const uint8_t* palette);
