// Runs of 24-bit pixels: the unchecked primitives under every 24-bit drawing and copying operation
// of the raster library. A pixel is three bytes; a colour c is stored as (c & 255, (c >> 8) & 255,
// (c >> 16) & 255) and read back with bits 24-31 zero. A run of n pixels starts at a pixel address
// and goes to the right (column runs step by the row length). Nothing here clips or checks: the
// caller has cut the run to its canvas. n <= 0 does nothing. No state; nothing allocates except the
// exchanges, which use a temporary buffer.
#pragma once

#include <cstdint>

// n pixels set to the colour.
void run24Fill(uint8_t* p, int32_t n, int32_t color);
// One pixel written / read.
void run24Put(uint8_t* p, int32_t color);
int32_t run24Get(const uint8_t* p);
// n pixels exclusive-or'ed with the colour.
void run24Xor(uint8_t* p, int32_t n, int32_t color);
// n pixels down a column (step rowLength bytes) set to / exclusive-or'ed with the colour.
void run24FillColumn(uint8_t* p, int32_t n, uint32_t rowLength, int32_t color);
void run24XorColumn(uint8_t* p, int32_t n, uint32_t rowLength, int32_t color);
// One pixel exclusive-or'ed with the colour.
void run24XorPixel(uint8_t* p, int32_t color);
// Pixel i = source row pixel at column table[i].
void run24Gather(uint8_t* d, const uint8_t* sourceRow, const int32_t* table, int32_t n);
// Pixel i = source pixel i * step.
void run24CopyStep(uint8_t* d, const uint8_t* s, int32_t n, int32_t step);
// n pixels copied except source pixels whose three bytes are all 0.
void run24CopyTransparent(uint8_t* d, const uint8_t* s, int32_t n);
// n pixels exclusive-or'ed byte by byte with the source pixels.
void run24XorCopy(uint8_t* d, const uint8_t* s, int32_t n);
// n pixels copied from the last to the first, for a destination that overlaps the source to its
// right.
void run24CopyBackward(uint8_t* d, const uint8_t* s, int32_t n);
// Exchange n pixels between two places through a temporary buffer (3n bytes rounded up to 4): a
// takes b's pixels, then b takes a's former ones. The backward form is given the last pixel of each
// run. 0, or -1 when the buffer cannot be had (nothing exchanged).
int32_t run24Swap(uint8_t* a, uint8_t* b, int32_t n);
int32_t run24SwapBackward(uint8_t* aLast, uint8_t* bLast, int32_t n);
// Source pixel i copied where mask byte i is 0 / non-zero.
void run24CopyWhereMaskZero(uint8_t* d, const uint8_t* s, const uint8_t* mask, int32_t n);
void run24CopyWhereMask(uint8_t* d, const uint8_t* s, const uint8_t* mask, int32_t n);
// The same with mask byte i * step.
void run24CopyWhereMaskZeroStep(uint8_t* d, const uint8_t* s, const uint8_t* mask, int32_t n, int32_t step);
void run24CopyWhereMaskStep(uint8_t* d, const uint8_t* s, const uint8_t* mask, int32_t n, int32_t step);
// Pixel i set to the colour where mask byte i is non-zero.
void run24FillWhereMask(uint8_t* d, const uint8_t* mask, int32_t n, int32_t color);
