// 24-bit pixel runs.
#include "imaging/run24.h"

#include <cstdlib>
#include <cstring>

namespace
{

inline bool blackPixel(const uint8_t* s)
{
    return s[0] == 0 && s[1] == 0 && s[2] == 0;
}

// Copies source pixel i where keep(i) says so.
template <typename Keep> void copyWhere(uint8_t* d, const uint8_t* s, int32_t n, Keep keep)
{
    // Both pointers move on for skipped pixels too, so d, s and the index given to keep stay in
    // step; a skipped destination pixel keeps its old bytes.
    for (int32_t i = 0; i < n; ++i, d += 3, s += 3)
        if (keep(i))
            memcpy(d, s, 3);
}

} // namespace

void run24Put(uint8_t* p, int32_t color)
{
    // The conversions drop the higher bits, so bits 24-31 of the colour have no effect: 0x123456
    // is stored as 0x56, 0x34, 0x12.
    p[0] = uint8_t(color);
    p[1] = uint8_t(color >> 8);
    p[2] = uint8_t(color >> 16);
}

int32_t run24Get(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16));
}

void run24XorPixel(uint8_t* p, int32_t color)
{
    p[0] ^= uint8_t(color);
    p[1] ^= uint8_t(color >> 8);
    p[2] ^= uint8_t(color >> 16);
}

void run24Fill(uint8_t* p, int32_t n, int32_t color)
{
    for (int32_t i = 0; i < n; ++i, p += 3)
        run24Put(p, color);
}

void run24Xor(uint8_t* p, int32_t n, int32_t color)
{
    for (int32_t i = 0; i < n; ++i, p += 3)
        run24XorPixel(p, color);
}

void run24FillColumn(uint8_t* p, int32_t n, uint32_t rowLength, int32_t color)
{
    for (int32_t i = 0; i < n; ++i, p += rowLength)
        run24Put(p, color);
}

void run24XorColumn(uint8_t* p, int32_t n, uint32_t rowLength, int32_t color)
{
    for (int32_t i = 0; i < n; ++i, p += rowLength)
        run24XorPixel(p, color);
}

void run24Gather(uint8_t* d, const uint8_t* sourceRow, const int32_t* table, int32_t n)
{
    for (int32_t i = 0; i < n; ++i, d += 3)
        memcpy(d, sourceRow + size_t(table[i]) * 3, 3);
}

void run24CopyStep(uint8_t* d, const uint8_t* s, int32_t n, int32_t step)
{
    // The product is taken in 64 bits, as i * step can pass the int32_t range. With step 2 the
    // pixels come from byte offsets 0, 6, 12.
    for (int32_t i = 0; i < n; ++i, d += 3)
        memcpy(d, s + size_t(int64_t(i) * step) * 3, 3);
}

void run24CopyTransparent(uint8_t* d, const uint8_t* s, int32_t n)
{
    for (int32_t i = 0; i < n; ++i, d += 3, s += 3)
        if (!blackPixel(s))
            memcpy(d, s, 3);
}

void run24XorCopy(uint8_t* d, const uint8_t* s, int32_t n)
{
    for (int32_t i = 0; i < 3 * n; ++i)
        d[i] ^= s[i];
}

void run24CopyBackward(uint8_t* d, const uint8_t* s, int32_t n)
{
    // Going from the end reads a source pixel before a write further right can cover it. memmove
    // is needed because one pixel's source and destination overlap when the runs are less than 3
    // bytes apart.
    for (int32_t i = n - 1; i >= 0; --i)
        memmove(d + size_t(i) * 3, s + size_t(i) * 3, 3);
}

int32_t run24Swap(uint8_t* a, uint8_t* b, int32_t n)
{
    if (n <= 0)
        return 0;
    size_t bytes = size_t(n) * 3;
    uint8_t* temporary = static_cast<uint8_t*>(malloc((bytes + 3) & ~size_t(3)));
    if (!temporary)
        return -1;
    memcpy(temporary, a, bytes);
    // a must be saved before this line overwrites it; memmove allows the two runs to overlap.
    memmove(a, b, bytes);
    memcpy(b, temporary, bytes);
    free(temporary);
    return 0;
}

int32_t run24SwapBackward(uint8_t* aLast, uint8_t* bLast, int32_t n)
{
    if (n <= 0)
        return 0;
    // The first of 4 pixels lies 9 bytes before the last. The test above keeps n - 1 from going
    // negative and wrapping in size_t.
    return run24Swap(aLast - size_t(n - 1) * 3, bLast - size_t(n - 1) * 3, n);
}

void run24CopyWhereMaskZero(uint8_t* d, const uint8_t* s, const uint8_t* mask, int32_t n)
{
    copyWhere(d, s, n, [&](int32_t i) { return mask[i] == 0; });
}

void run24CopyWhereMask(uint8_t* d, const uint8_t* s, const uint8_t* mask, int32_t n)
{
    copyWhere(d, s, n, [&](int32_t i) { return mask[i] != 0; });
}

void run24CopyWhereMaskZeroStep(uint8_t* d, const uint8_t* s, const uint8_t* mask, int32_t n, int32_t step)
{
    // Only the mask is stepped; source and destination still advance one pixel at a time. The
    // signed index lets a negative step read the mask backwards from the given address.
    copyWhere(d, s, n, [&](int32_t i) { return mask[int64_t(i) * step] == 0; });
}

void run24CopyWhereMaskStep(uint8_t* d, const uint8_t* s, const uint8_t* mask, int32_t n, int32_t step)
{
    copyWhere(d, s, n, [&](int32_t i) { return mask[int64_t(i) * step] != 0; });
}

void run24FillWhereMask(uint8_t* d, const uint8_t* mask, int32_t n, int32_t color)
{
    for (int32_t i = 0; i < n; ++i, d += 3)
        if (mask[i])
            run24Put(d, color);
}
