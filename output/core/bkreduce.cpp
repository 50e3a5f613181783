/*
 * Turns a packed DIB into an 8-bit palette picture in two steps: bkUnpackDib gives malloc'd blue,
 * green, red triples, and bkReduceToIndices packs them to 15 bits and has them reduced to indices
 * and a palette. The caller owns the block between the steps. bkDibResolution reads the header
 * alone and can be called at any point.
 */
#include "output/core/bkreduce.h"

#include "imaging/dib.h"
#include "imaging/rgb555.h"
#include "output/core/dibpixels.h"

#include <cstdlib>
#include <cstring>

int32_t bkDibResolution(const uint8_t* dib, size_t size, int32_t* x, int32_t* y)
{
    if (dib == NULL || size < sizeof(DibInfoHeader))
        return -1;
    DibInfoHeader header;
    // Copied out because dib need not be aligned for the struct.
    std::memcpy(&header, dib, sizeof header);
    if (header.size != sizeof header)
        return -1;
    // One missing value discards the other as well: 2835 by 0 gives 5906 for both.
    bool given = header.xPelsPerMeter != 0 && header.yPelsPerMeter != 0;
    if (x != NULL)
        *x = given ? header.xPelsPerMeter : kBkDefaultResolution;
    if (y != NULL)
        *y = given ? header.yPelsPerMeter : kBkDefaultResolution;
    return 0;
}

uint8_t* bkUnpackDib(const uint8_t* dib, size_t size, int32_t* width, int32_t* height)
{
    DibPixels pixels;
    if (dibParsePacked(dib, size, &pixels) != kDibPixelsOk)
        return NULL;
    // Checked before the allocation: at most 9000 x 9000 x 3 = 243,000,000 bytes are asked for,
    // and a negative height is refused here.
    if (pixels.width < kBkMinSide || pixels.width > kBkMaxSide || pixels.height < kBkMinSide ||
        pixels.height > kBkMaxSide)
        return NULL;
    // Indices past the colour table read its first entry.
    for (int32_t i = pixels.colorCount; i < 256 && pixels.colorCount > 0; i++)
        std::memcpy(pixels.table + 4 * i, pixels.table, 4);
    size_t count = (size_t)pixels.width * (size_t)pixels.height;
    uint8_t* bgr = (uint8_t*)std::malloc(count * 3);
    if (bgr == NULL)
        return NULL;
    uint8_t* out = bgr;
    for (int32_t y = 0; y < pixels.height; y++)
        for (int32_t x = 0; x < pixels.width; x++, out += 3)
            dibPixelBgr(&pixels, x, y, out);
    if (width != NULL)
        *width = pixels.width;
    if (height != NULL)
        *height = pixels.height;
    return bgr;
}

int32_t bkReduceToIndices(const uint8_t* bgr, int32_t width, int32_t height, uint8_t* indices,
                          uint8_t* rgb768)
{
    if (bgr == NULL || indices == NULL || rgb768 == NULL || width < 1 || height < 1)
        return -1;
    size_t count = (size_t)width * (size_t)height;
    uint16_t* packed = (uint16_t*)std::malloc(count * sizeof(uint16_t));
    if (packed == NULL)
        return -1;
    // Red, green, blue order so that the palette comes out as red, green, blue triples.
    for (size_t i = 0; i < count; i++) {
        const uint8_t* p = bgr + 3 * i;
        uint8_t rgb[3] = {p[2], p[1], p[0]};
        rgbToRgb555(packed + i, rgb, 1);
    }
    std::memset(rgb768, 0, 768);
    // The reduction works in place: on success the first count bytes of packed are the indices,
    // one per pixel. When it fails, indices stays untouched, while rgb768 is already zeroed.
    int32_t result = imageReduceRgb555(packed, width, height, rgb768, 0, kBkMaxColours, NULL);
    if (result == 0)
        std::memcpy(indices, packed, count);
    std::free(packed);
    return result == 0 ? 0 : -1;
}
