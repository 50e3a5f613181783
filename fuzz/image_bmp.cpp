// Fuzz harness of the BMP readers: any bytes as a BMP file image in memory, as a BMP file turned
// into a packed DIB (written back as a file), and as a packed DIB with its size.
#include "imaging/bmp.h"
#include "imaging/dib.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int32_t width, rowBytes, height, bits;
    const uint8_t *table, *pixels;
    if (bmpParseMemory(data, size, &width, &rowBytes, &height, &bits, &table, &pixels) == 0) {
        // Touch the last byte of the rows, which must lie inside the image.
        int64_t rows = height < 0 ? -int64_t(height) : height;
        volatile uint8_t last = pixels[rowBytes * rows - 1];
        (void)last;
    }
    if (size >= sizeof(uint32_t) && dibCheckPacked(data, size) == kDibPackedOk) {
        volatile uint8_t first = *dibBitsOfPackedDib(data);
        (void)first;
    }
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size ? size : 1, "rb");
    if (!f)
        return 0;
    size_t packedSize = 0;
    uint8_t* dib = size ? bmpReadPacked(f, &packedSize) : nullptr;
    fclose(f);
    if (dib) {
        FILE* out = fopen("/dev/null", "wb");
        if (out) {
            dibWriteBmp(out, dib, packedSize);
            fclose(out);
        }
        free(dib);
    }
    return 0;
}
