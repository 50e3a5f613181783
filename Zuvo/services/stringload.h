// User texts from the resource library: every class-layer module takes its strings by id through
// these loaders. A missing string gives an empty text.
#pragma once

#include <windows.h>

// Fills the whole buffer with zeros and loads string `id` of the resource module with at most
// size - 1 characters. The loader's character count; 0 (nothing written) for a null buffer or a
// size below 1.
int LoadStringBuf(UINT id, char* buffer, int size);
// LoadStringBuf, then, when the buffer is empty and a fallback is given, the fallback (cut to
// size - 1 characters). The length of the text in the buffer.
int LoadStringDefault(UINT id, char* buffer, int size, const char* fallback);
// Loads into one program-wide 300-byte buffer (299 characters), with the fallback (cut to 299
// characters) when the string is empty. The buffer, which the next call overwrites.
const char* LoadStringStatic(UINT id, const char* fallback);
