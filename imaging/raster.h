// The procedural raster library's shared integer arithmetic.
#pragma once

#include <cstdint>

// a * b / c with the product formed in 64 bits and the quotient truncated toward zero
// (-7 * 1 / 2 = -3). c must not be 0; a zero divisor gives 0 instead of a fault.
int32_t rasterMulDiv(int32_t a, int32_t b, int32_t c);
