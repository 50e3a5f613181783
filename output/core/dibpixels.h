// Pixel rows of device-independent bitmaps read from outside bytes: a BMP file image (the 40-byte
// info header or the older 12-byte core header) and a packed DIB (40-byte header, colour table or
// bit-field masks, rows) are checked against the size of the bytes that hold them and described as
// one DibPixels record; pixels of 1 to 32 bits then read back as blue, green, red.
//
// Nothing in the bytes is trusted: every count and offset is checked against the size given, so a
// reader that accepted a record reads only inside those bytes. The record points into the caller's
// bytes, which must outlive it. No state; nothing is allocated.
#pragma once

#include "imaging/dib.h"

#include <cstddef>
#include <cstdint>

// Largest width or height accepted.
constexpr int32_t kDibPixelsMaxSide = 16384;

struct DibPixels {
    int32_t width;         // 1..kDibPixelsMaxSide
    int32_t height;        // as stored: positive bottom row first, negative top row first
    int32_t bits;          // 1, 4, 8, 16, 24 or 32
    int32_t compression;   // 0, or 3 (bit fields) at 16 and 32 bits
    int32_t colorCount;    // entries of the colour table, 0 above 8 bits
    uint8_t table[1024];   // colour table as blue, green, red, 0 (core entries widened); rest zero
    uint32_t masks[3];     // red, green and blue masks at 16 and 32 bits (stored or default)
    const uint8_t* rows;   // the first stored row
    int64_t rowBytes;      // one stored row, padded to 4 bytes
    int32_t xPelsPerMeter; // resolution as stored (0 for a core header)
    int32_t yPelsPerMeter;
};

// Results of the parsers.
enum : int32_t {
    kDibPixelsOk = 0,
    kDibPixelsNotBmp = 1, // (BMP files) not "BM", or shorter than its two headers
    kDibPixelsHeader = 2, // header size not accepted, or the header passes the end
    kDibPixelsLayout = 3, // a size, depth or compression that is not read
    kDibPixelsTable = 4,  // the colour table or the masks pass the end
    kDibPixelsRows = 5,   // the rows pass the end
};

// A BMP file image of size bytes: "BM", then a 40- or 12-byte header at 14, its colour table (4- or
// 3-byte entries; the header's used colours, or 2^bits, at most 2^bits) or its three masks right
// after it, and the rows at the file header's pixel offset.
int32_t dibParseBmpFile(const uint8_t* file, size_t size, DibPixels* out);
// A packed DIB of size bytes: a 40-byte header, the colour table (the used colours, or 2^bits up to
// 8 bits) or, with bit fields, three 4-byte masks, then the rows.
int32_t dibParsePacked(const uint8_t* dib, size_t size, DibPixels* out);

// Position of the lowest set bit (0..31), -1 for an empty mask.
int32_t maskLowBit(uint32_t mask);
// 8 minus the number of set bits: how far a channel moved down to bit 0 is moved up to 8 bits
// (negative: down).
int32_t maskScaleShift(uint32_t mask);

// Pixel x of stored row y (0 = the first stored row) as blue, green, red. The caller keeps x and y
// inside the record.
void dibPixelBgr(const DibPixels* pixels, int32_t x, int32_t y, uint8_t* bgr);
// The pixels of a packed DIB of size bytes (dibParsePacked) as three bytes blue, green, red each,
// rows in the stored order, unpadded: |height| x width x 3 bytes into destination. 0, or -1 when
// the DIB is not read (destination untouched).
int32_t dibRowsToRgb(uint8_t* destination, const uint8_t* dib, size_t size);
