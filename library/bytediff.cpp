// Keyed byte difference transform.
#include "library/bytediff.h"

void byteDiffEncode(uint8_t* buffer, long length, uint32_t key)
{
    if (!buffer || length < 1)
        return;
    const long pivot = static_cast<long>(key % static_cast<unsigned long>(length));
    // Left of the pivot, walking away from it: each byte loses its right neighbour's new value.
    for (long n = pivot - 1; n >= 0; --n)
        buffer[n] = static_cast<uint8_t>(buffer[n] - buffer[n + 1]);
    // Right of the pivot, walking away from it: each byte loses its left neighbour's new value.
    for (long i = pivot + 1; i < length; ++i)
        buffer[i] = static_cast<uint8_t>(buffer[i] - buffer[i - 1]);
}

void byteDiffDecode(uint8_t* buffer, long length, uint32_t key)
{
    if (!buffer || length < 1)
        return;
    const long pivot = static_cast<long>(key % static_cast<unsigned long>(length));
    // Towards the pivot on each side, so that every addition sees the neighbour's encoded value.
    for (long i = 0; i < pivot; ++i)
        buffer[i] = static_cast<uint8_t>(buffer[i] + buffer[i + 1]);
    for (long k = length - 1; k > pivot; --k)
        buffer[k] = static_cast<uint8_t>(buffer[k] + buffer[k - 1]);
}
