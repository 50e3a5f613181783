// The program's stand-in for the imaging kit, which cannot be installed here: the kit's nineteen
// entries (platform/imagekit/kit.h) in-process, found by library and entry name the way the
// binding finds them in the kit's libraries. It loads and describes files through the program's
// own BMP, GIF, JPEG and TIFF readers, saves GIF (format 2) only (other formats answer failure so
// that callers fall back), chooses palettes by median cut and maps to given palettes by nearest
// colour, sizes with the raster stretch, converts to and from packed DIBs, uses the clipboard as
// CF_DIB, paints and prints with StretchDIBits, and reaches scanners through the program's TWAIN
// client.
//
// For tests, each of the three libraries can be switched off (its entries are then not found),
// and the stand-in notes the calls it receives. Module-wide state, one thread.
#pragma once

#include "platform/imagekit/kit.h"

#include <cstdint>

// The stand-in's libraries, by the kit's file names.
enum : uint32_t {
    kKitStandInKernel = 1,  // "ltkrn80n.dll"
    kKitStandInFile = 2,    // "ltfil80n.dll"
    kKitStandInScanner = 4, // "lttwn80n.dll"
    kKitStandInAll = 7,
};

// The entry of that name in the library of that file name; null for an unknown name or a library
// switched off.
FARPROC kitStandInEntry(const char* library, const char* name);
// Which libraries are there (kKitStandIn* bits); all at first.
void kitStandInSetLibraries(uint32_t libraries);

// The calls received since the last reset.
struct KitStandInCalls {
    int32_t saves;                 // L_SaveBitmap calls
    int32_t saveFormat, saveBits;  // of the last one
    int32_t saveBitmapBits;        // bits of the bitmap it was given
    int32_t creates;               // L_CreateBitmap calls
    int32_t createBits;            // of the last one
    int32_t colorResBits;          // bits asked of the last L_ColorResBitmap
    uint32_t colorResFlags;        // and its flags
    int32_t colorResColors;        // and its colour count
    int32_t sizeWidth, sizeHeight; // of the last L_SizeBitmap
    int32_t loads;                 // L_LoadBitmap calls
    int32_t liveBitmaps;           // bitmaps made and not yet freed
};
const KitStandInCalls* kitStandInCalls();
void kitStandInResetCalls();
