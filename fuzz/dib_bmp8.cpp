// Fuzz harness of the 8-bit BMP loader's byte reader: any bytes as a BMP file image (every stored
// pixel read back and, for deep pictures, quantised through the octree as the loader does) and as
// a packed DIB turned into blue, green, red rows.
#include "output/core/dibpixels.h"
#include "output/core/octree.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DibPixels pixels;
    if (dibParseBmpFile(data, size, &pixels) == kDibPixelsOk) {
        Octree tree;
        octreeInit(&tree, 8, 256);
        octreeAddPixels(&tree, &pixels);
        uint8_t rgb[768];
        octreeGetColors(&tree, rgb, 256);
        octreeDelete(&tree);
    }
    if (dibParsePacked(data, size, &pixels) == kDibPixelsOk) {
        int64_t rows = pixels.height < 0 ? -(int64_t)pixels.height : pixels.height;
        uint8_t* bgr = (uint8_t*)std::malloc((size_t)(rows * pixels.width * 3));
        if (bgr != nullptr)
            dibRowsToRgb(bgr, data, size);
        std::free(bgr);
    }
    return 0;
}
