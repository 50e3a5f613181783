// Moving large buffers to and from a C stream in blocks of 4 KB, with a progress callback between
// blocks so that a long transfer can show how far it got.
//
// The callback is module-wide (one UI thread) and null by default.
#pragma once

#include <cstdint>
#include <cstdio>

// Called with the percentage done (0..100).
typedef void (*FileBlockProgress)(int32_t percent);

// Installs the callback (null: none); returns the previous one.
FileBlockProgress fileSetBlockProgress(FileBlockProgress callback);

// Writes itemSize * itemCount bytes in 4096-byte blocks, stopping at the first block that fails,
// then the remainder in one call; the callback gets done * 100 / total after each whole block and
// 100 when everything went. Returns the number of whole items written (bytes moved / itemSize); 0 at once for
// a size or count not above 0.
int64_t fileWriteBlocks(const void* buffer, int32_t itemSize, int32_t itemCount, FILE* stream);
// The same with reads.
int64_t fileReadBlocks(void* buffer, int32_t itemSize, int32_t itemCount, FILE* stream);
