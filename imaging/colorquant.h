// Median-cut colour quantisation over 15-bit colours: from a histogram of the 32,768 colours of
// 15-bit colour space (5 bits a component) choose a palette of at most the wanted number of
// colours, and rewrite the histogram in place into a colour-to-palette-index table.
//
// A 15-bit colour c has component 0 = (c & 31) x 8, component 1 = ((c >> 5) & 31) x 8 and
// component 2 = (c >> 10) x 8; callers pack byte k of their pixels into component k, and the
// palette comes out in the same byte order. Working arrays are allocated and freed inside each
// call; the split component is module-wide during a call (one call at a time).
#pragma once

#include <cstdint>

constexpr int32_t kColorQuantHistogram = 32768;

// Splits the colours that occur (ascending colour order) into boxes: repeatedly the least split
// box holding two colours or more (lowest index on ties; never one split 255 times), along its
// widest component (ties to the higher component), at the median of its pixels. Then palette
// entry first + i gets box i's pixel-weighted mean, and the counter of every colour that occurs
// becomes first + the index of its nearest entry (least squared distance; the first on ties);
// counters of colours that never occur stay 0.
//
// wanted is clamped to 1..256 and to 256 - first. Returns the number of entries made; 0 (the
// histogram untouched) when no colour occurs or first is outside 0..255; -1 when a working array
// cannot be allocated.
int32_t colorQuantizeMedianCut(uint32_t* histogram, uint8_t* palette, int32_t first, int32_t wanted);
