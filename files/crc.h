// CRC-32 of byte buffers, as stored by the design container file, the motif and pattern files
// and the stitch settings files: the standard reflected CRC-32 of ISO-HDLC and zlib (polynomial
// 0xEDB88320, register preset to all ones and inverted at the end; "123456789" gives 0xCBF43926).
//
// No state: calls may follow each other from any thread. Nothing is allocated.
#pragma once

#include <cstddef>
#include <cstdint>

// Continues the CRC `crc` (0 to start a new one) over `length` bytes of `data`, so that a sum
// can run over several buffers: crcUpdate(crcUpdate(0, a, n), b, m) is the CRC of a then b.
// 0 for a null buffer.
uint32_t crcUpdate(uint32_t crc, const void* data, size_t length);
// The CRC of one buffer: crcUpdate(0, data, length).
uint32_t crcOfBuffer(const void* data, size_t length);
