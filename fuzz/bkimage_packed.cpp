// Fuzz harness of the background picture's unpacking: any bytes as a packed DIB, read for its
// resolution, unpacked and, when small, reduced to 200 colours.
#include "output/core/bkreduce.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    bkDibResolution(data, size, &x, &y);
    uint8_t* bgr = bkUnpackDib(data, size, &width, &height);
    if (bgr != nullptr && (int64_t)width * height <= 4096) {
        uint8_t* indices = (uint8_t*)std::malloc((size_t)width * height);
        uint8_t rgb[768];
        if (indices != nullptr)
            bkReduceToIndices(bgr, width, height, indices, rgb);
        std::free(indices);
    }
    std::free(bgr);
    return 0;
}
