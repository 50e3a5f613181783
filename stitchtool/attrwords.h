// The attribute words of a stitch object (DWORD) as the point routines take them (uint32_t).
// Both are 32-bit unsigned words, but different types on Windows (DWORD is an unsigned long there),
// so the arrays are handed over through these casts.
#pragma once

#include <windows.h>

#include <cstdint>

static_assert(sizeof(DWORD) == sizeof(uint32_t), "a stitch attribute word is 32 bits");

inline uint32_t* pointWords(DWORD* words)
{
    return reinterpret_cast<uint32_t*>(words);
}

inline const uint32_t* pointWords(const DWORD* words)
{
    return reinterpret_cast<const uint32_t*>(words);
}

inline DWORD* attributeWords(uint32_t* words)
{
    return reinterpret_cast<DWORD*>(words);
}
