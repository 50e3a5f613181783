// Closed ranges of 64-bit offsets, for cutting transfers to canvases and clip rectangles.
#pragma once

#include <algorithm>
#include <cstdint>

struct RasterRange {
    int64_t lo, hi; // inclusive; empty when hi < lo
    bool empty() const { return hi < lo; }
    int64_t size() const { return hi < lo ? 0 : hi - lo + 1; }
};

inline RasterRange rasterRangeMeet(RasterRange a, RasterRange b)
{
    return RasterRange{std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
}
