// The HUS plane decoder on its own: the first three bytes give the number of bytes to decode (at
// most 2^20; into every third byte of the output when the top bit of the first byte is set), the
// rest is one compressed plane. The decoder must stay inside both buffers and come back.
#include "machine/mhuspack.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    long length = (long)((data[0] & 0x0F) << 16 | data[1] << 8 | data[2]);
    int stride = (data[0] & 0x80) ? 3 : 1;
    uint8_t* out = (uint8_t*)std::calloc((size_t)length * (size_t)stride + 1, 1);
    // The plane is copied to a block of its own size, so that a read past it is seen.
    uint8_t* plane = (uint8_t*)std::malloc(size - 3 + 1);
    if (out != nullptr && plane != nullptr) {
        std::memcpy(plane, data + 3, size - 3);
        husDecompressPlane(plane, (long)(size - 3), out, length, stride);
    }
    std::free(plane);
    std::free(out);
    return 0;
}
