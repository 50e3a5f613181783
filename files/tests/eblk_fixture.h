// Helpers of the element data block tests: little-endian fields written into byte vectors, path
// bodies written field by field from their table, and knot arrays for the knot elements.
#pragma once

#include "elements/pointd.h"

#include <cstdint>
#include <cstring>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, size_t at, int v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

inline void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = uint8_t(v >> (8 * i));
}

inline void putF(Bytes& b, size_t at, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put32(b, at, bits);
}

// A path body of the given shape, closed byte and x, y pairs.
inline Bytes pathFixture(int shape, int closed, std::vector<float> xy)
{
    uint32_t count = uint32_t(xy.size() / 2);
    Bytes b(16 + 8 * count, 0);
    put16(b, 0, 24);
    put32(b, 2, 16 + 8 * count);
    b[6] = uint8_t(shape);
    b[7] = uint8_t(closed);
    put32(b, 8, count);
    put32(b, 12, 16);
    for (size_t i = 0; i < xy.size(); i++)
        putF(b, 16 + 4 * i, xy[i]);
    return b;
}

// A new knot array (array new), as the knot elements take it over.
inline CPointD* knotArray(std::vector<CPointD> pts)
{
    CPointD* k = new CPointD[pts.size()];
    for (size_t i = 0; i < pts.size(); i++)
        k[i] = pts[i];
    return k;
}
