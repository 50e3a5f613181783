// Fuzz harness of the GIF reader: any bytes as a GIF file, decoded from memory in full.
#include "imaging/gif.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f)
        return 0;
    uint8_t palette[768];
    int32_t width = 0, height = 0;
    // Sides come from the file: decode only pictures of a size worth holding in memory.
    if (gifReadStream(f, palette, &width, &height, nullptr) == kGifOk &&
        int64_t(width) * height <= (1 << 22)) {
        rewind(f);
        uint8_t* pixels = nullptr;
        gifReadStream(f, palette, &width, &height, &pixels);
        free(pixels);
    }
    fclose(f);
    return 0;
}
