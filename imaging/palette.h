// Palette helpers: plain functions over palettes of RGB byte triples (red, green, blue, indexed from
// 0) and 8-bit pixel blocks: the nearest palette colour to an RGB value, a 15-bit nearest-colour
// table for quantising 24-bit pixels, the usage histogram and remapping of 8-bit images, two ways of
// cutting down the colours an 8-bit image uses, and conversions between RGB and HSV. No state;
// temporary tables are freed before each call returns.
#pragma once

#include <cstdint>

// Index of the entry nearest to (red, green, blue) (each taken modulo 256) by the sum of squared
// differences; the lowest index wins ties; 0 when count is 0.
int32_t palNearestColor(const uint8_t* palette, int32_t count, int32_t red, int32_t green, int32_t blue);
// Adds 1 to counters[v] for each pixel value v (the caller zeroes the 256 counters).
void palHistogram(int32_t* counters, const uint8_t* pixels, int64_t length);
// Every byte b becomes table[b], in place.
void palRemapPixels(uint8_t* pixels, const uint8_t* table, int64_t length);
// Rows y .. y + h - 1, columns x .. x + w - 1 of a 24-bit DIB (blue, green, red; rows of
// sourceWidth * 3 bytes rounded up to 4) become palette indices in the destination, the rows in
// reverse order (rectangle row i goes to destination row h - 1 - i; destinationWidth bytes a row),
// through a 32768-entry nearest-colour table of the 15-bit colours. 0; 1 when the table cannot be
// allocated.
int32_t palQuantizeRgb(uint8_t* destination, int32_t destinationWidth, const uint8_t* source,
                       int32_t sourceWidth, const uint8_t* palette, int32_t count, int32_t x, int32_t y,
                       int32_t w, int32_t h);
// Places the colours an 8-bit image uses into a destination palette (256 entries) whose first
// fixedCount entries are fixed and which holds at most limit entries, and remaps the pixels to their
// new indices: when the palettes agree where they must, the source entries are copied and the pixels
// stay; otherwise the used values (below sourceCount) get the indices from fixedCount on, the least
// used giving way to their nearest kept colour when there is no room (traced). Pixel values at or
// above sourceCount become 0. Counts are limited to 256. 0.
int32_t palMergeImage(uint8_t* pixels, int32_t width, int32_t height, const uint8_t* sourcePalette,
                      int32_t sourceCount, uint8_t* destinationPalette, int32_t fixedCount, int32_t limit);
// Cuts the values the image uses down to count (the least used go first), or to the values keepMask
// (256 bytes, non-zero = keep; may be null) marks, mapping each removed value to the kept value of
// nearest colour. The palette is not changed. 0 when pixels were remapped; 1 when the image already
// uses no more than count colours (or the marked ones), or count leaves nothing to keep.
int32_t palReduceImage(uint8_t* pixels, int32_t width, int32_t height, const uint8_t* palette, int32_t count,
                       const uint8_t* keepMask);
// HSV (hue in degrees, any sign; saturation and value in percent) to RGB channels 0..255. 0.
int32_t palHsvToRgb(int32_t hue, int32_t saturation, int32_t value, int32_t* red, int32_t* green,
                    int32_t* blue);
// RGB to HSV: hue 0..359 degrees, saturation and value 0..100, truncated. 0.
int32_t palRgbToHsv(int32_t red, int32_t green, int32_t blue, int32_t* hue, int32_t* saturation,
                    int32_t* value);
