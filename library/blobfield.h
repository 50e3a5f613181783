// Little-endian fields at byte offsets of stored blobs, read and written by value (the blobs are
// packed, so a field may lie at any address). The caller has checked that the bytes are there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

template <typename T> T blobField(const uint8_t* blob, size_t at)
{
    T value;
    std::memcpy(&value, blob + at, sizeof value);
    return value;
}

template <typename T> void blobPut(uint8_t* buffer, size_t at, T value)
{
    std::memcpy(buffer + at, &value, sizeof value);
}

// Four floats (a box or rectangle) one after another.
inline void blobPutBox(uint8_t* buffer, size_t at, float a, float b, float c, float d)
{
    blobPut(buffer, at, a);
    blobPut(buffer, at + 4, b);
    blobPut(buffer, at + 8, c);
    blobPut(buffer, at + 12, d);
}
