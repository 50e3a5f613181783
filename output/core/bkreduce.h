// Background pictures from packed DIBs, without a window system: a packed DIB (a 40-byte header,
// its colour table or bit-field masks, then the rows, as the clipboard holds it) of 19..9000
// pixels a side is unpacked into blue, green, red pixels and reduced to an 8-bit palette picture
// of at most 200 colours, with the resolution the header gives.
//
// Nothing in the bytes is trusted: the header, the masks, the colour table and the rows must lie
// inside the size given (dibParsePacked), a header naming more used colours than its depth holds
// is refused, a pixel whose index passes the colour table reads the table's first entry, and
// masks are scaled to 8 bits (an empty mask gives 0). No state.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kBkMinSide = 19;
constexpr int32_t kBkMaxSide = 9000;
constexpr int32_t kBkMaxColours = 200;
// Pixels per metre of a picture whose header gives none (150 dots per inch).
constexpr int32_t kBkDefaultResolution = 5906;

// The resolution a packed DIB of size bytes gives: its horizontal and vertical pixels per metre
// when both are non-zero, else kBkDefaultResolution for both. 0, or -1 (outputs untouched) when the
// bytes do not begin with a whole 40-byte header.
int32_t bkDibResolution(const uint8_t* dib, size_t size, int32_t* x, int32_t* y);

// The pixels of a packed DIB of size bytes as blue, green, red triples, rows in the stored order
// (bottom row first), unpadded: a malloc'd block of width x height x 3 bytes the caller frees.
// Null (outputs untouched) for a DIB that is not read: a side outside 19..9000 (a top-down DIB
// counts as a negative height), a depth or compression not read, or parts outside the bytes.
uint8_t* bkUnpackDib(const uint8_t* dib, size_t size, int32_t* width, int32_t* height);

// Reduces width x height blue, green, red pixels to palette indices: each pixel becomes 5 bits a
// channel and the median cut chooses at most 200 colours. indices receives width x height bytes in
// the pixels' order, rgb768 256 triples red, green, blue (entries past the colours used zero).
// 0, or -1 for bad arguments or without memory.
int32_t bkReduceToIndices(const uint8_t* bgr, int32_t width, int32_t height, uint8_t* indices,
                          uint8_t* rgb768);
