// Little-endian fields of the machine formats' stored records, read and written byte by byte
// (the records are never laid over packed structures). Nothing is kept.
#pragma once

#include <cstdint>
#include <cstring>

inline uint16_t mbytesGet16(const uint8_t* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

inline uint32_t mbytesGet32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// The low 16 or 32 bits of the value (negative values in two's complement).
inline void mbytesPut16(uint8_t* p, int64_t value)
{
    p[0] = (uint8_t)value;
    p[1] = (uint8_t)(value >> 8);
}

inline void mbytesPut32(uint8_t* p, int64_t value)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(value >> (8 * i));
}

// A float stored as its 32 bits, every value kept as it is (also NaN and infinities).
inline float mbytesGetFloat(const uint8_t* p)
{
    const uint32_t bits = mbytesGet32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void mbytesPutFloat(uint8_t* p, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    mbytesPut32(p, bits);
}

// A double stored as its 64 bits, every value kept as it is.
inline double mbytesGetDouble(const uint8_t* p)
{
    const uint64_t bits = (uint64_t)mbytesGet32(p) | (uint64_t)mbytesGet32(p + 4) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void mbytesPutDouble(uint8_t* p, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    mbytesPut32(p, (int64_t)(bits & 0xFFFFFFFFu));
    mbytesPut32(p + 4, (int64_t)(bits >> 32));
}
