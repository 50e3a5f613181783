// LoadedImage: the record in which the image loaders (GIF, JPEG, TIFF) hand a picture to the
// image-open dialog's preview and the image-import command. The flags say how the record is laid
// out and how it is freed: by the loaded-image operations of the artwork side, which read the
// flags; a loader never keeps a record.
#pragma once

#include <cstdint>

// Flag bits.
enum : uint16_t {
    kLoadedBottomUp = 0x01,    // the first stored row is the bottom of the picture
    kLoadedTagged = 0x02,      // set by the TIFF and GIF loaders; read by nobody
    kLoadedOwnsBlocks = 0x04,  // data and palette are separate heap blocks freed with the record
    kLoadedGlobalBlock = 0x08, // data is a movable global memory block (a packed DIB), GlobalFree
};

// Largest width or height the record holds.
constexpr int32_t kLoadedImageMaxSide = 32767;

struct LoadedImage {
    uint16_t flags;
    void* data;            // pixel rows, or (kLoadedGlobalBlock) the global memory block
    int16_t width;         // pixels per row
    int16_t height;        // rows
    uint16_t bitsPerPixel; // 8 or 24 for the preview; other values from TIFF files
    uint8_t* palette;      // 256 RGB triples, red first; null when the record has none
};
