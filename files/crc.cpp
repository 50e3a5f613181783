// The CRC-32 update loop: zlib's, which computes the same sum (the reflected CRC-32 of ISO-HDLC)
// several bytes at a time. Saving a design runs it over all of its element data twice.
#include "files/crc.h"

#include <zlib.h>

uint32_t crcUpdate(uint32_t crc, const void* data, size_t length)
{
    if (!data)
        return 0;
    return static_cast<uint32_t>(crc32_z(crc, static_cast<const Bytef*>(data), length));
}

uint32_t crcOfBuffer(const void* data, size_t length)
{
    return crcUpdate(0, data, length);
}
