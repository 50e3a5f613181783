// The 15-bit colour reduction front end: a true-colour picture packed to 15 bits a pixel is reduced
// in place to an 8-bit palette picture through a histogram of its packed colours and the median-cut
// palette builder (imaging/colorquant.h).
//
// Packed pixel (u16): bits 0-4 byte 0 of the source pixel >> 3, bits 5-9 byte 1 >> 3, bits 10-14
// byte 2 >> 3, bit 15 clear; the channel order is the source's, and the palette comes out in it.
// No state; the histogram is allocated and freed inside each reduction.
#pragma once

#include <cstddef>
#include <cstdint>

// Packs count 3-byte pixels.
void rgbToRgb555(uint16_t* target, const uint8_t* source, size_t count);
// Packs from three planes of count bytes each, one after the other (plane 0 gives bits 0-4).
void planarToRgb555(uint16_t* target, const uint8_t* planes, size_t count);
// Adds 1 to histogram[value] (32,768 counters) for every packed pixel.
void rgb555Histogram(uint32_t* histogram, const uint16_t* pixels, size_t count);
// target byte i = low byte of table[packed pixel i]; in place when target and pixels are one buffer.
void rgb555MapPixels(uint8_t* target, const uint16_t* pixels, const uint32_t* table, size_t count);

// Asked with the percentage reached (5, 30, 70, 95, 100); non-zero cancels.
typedef int32_t (*Rgb555Cancel)(int32_t percent);

// Reduces width x height packed pixels in place to palette indices, the palette of at most count
// colours (clamped to 1..256 and to 256 - first) written as RGB triples from entry first on.
// 0 done; 1 no memory; 2 cancelled (after the 70 step the pixels are already mapped; the caller
// discards the picture on any non-zero result).
int32_t imageReduceRgb555(uint16_t* pixels, int32_t width, int32_t height, uint8_t* palette, int32_t first,
                          int32_t count, Rgb555Cancel cancel);
