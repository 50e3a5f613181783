// 15-bit packing, histogram and mapping, and the reduction that joins them.
#include "imaging/rgb555.h"

#include "imaging/colorquant.h"

#include <cstdlib>

namespace
{

// The low three bits of each byte are dropped, so bytes 255, 128, 8 give 31 | 16 << 5 | 1 << 10 =
// 1567.
uint16_t pack(uint8_t b0, uint8_t b1, uint8_t b2)
{
    return uint16_t((b0 >> 3) | (b1 >> 3) << 5 | (b2 >> 3) << 10);
}

} // namespace

void rgbToRgb555(uint16_t* target, const uint8_t* source, size_t count)
{
    for (size_t i = 0; i < count; i++)
        target[i] = pack(source[3 * i], source[3 * i + 1], source[3 * i + 2]);
}

void planarToRgb555(uint16_t* target, const uint8_t* planes, size_t count)
{
    for (size_t i = 0; i < count; i++)
        target[i] = pack(planes[i], planes[count + i], planes[2 * count + i]);
}

void rgb555Histogram(uint32_t* histogram, const uint16_t* pixels, size_t count)
{
    // The mask keeps the index below 32768 even if a caller left bit 15 set.
    for (size_t i = 0; i < count; i++)
        histogram[pixels[i] & 0x7FFF]++;
}

void rgb555MapPixels(uint8_t* target, const uint16_t* pixels, const uint32_t* table, size_t count)
{
    // Ascending order makes in-place use work: byte i is written after pixel i, at bytes 2i and 2i
    // + 1, has been read.
    for (size_t i = 0; i < count; i++) {
        uint16_t v = pixels[i];
        target[i] = uint8_t(table[v & 0x7FFF] & 0xFF);
    }
}

int32_t imageReduceRgb555(uint16_t* pixels, int32_t width, int32_t height, uint8_t* palette, int32_t first,
                          int32_t count, Rgb555Cancel cancel)
{
    if (!pixels || !palette || width < 0 || height < 0)
        return 1;
    size_t n = size_t(width) * size_t(height);
    uint32_t* histogram = static_cast<uint32_t*>(calloc(kColorQuantHistogram, sizeof(uint32_t)));
    if (!histogram)
        return 1;
    auto cancelled = [&](int32_t percent) { return cancel && cancel(percent) != 0; };
    // Starts as cancelled, so each break after a cancel request needs no assignment of its own.
    int32_t result = 2;
    do {
        if (cancelled(5))
            break;
        rgb555Histogram(histogram, pixels, n);
        if (cancelled(30))
            break;
        // From here on the same buffer is no longer read as counts but as the colour-to-index
        // table for the mapping step.
        if (colorQuantizeMedianCut(histogram, palette, first, count) < 0) {
            result = 1;
            break;
        }
        if (cancelled(70))
            break;
        // The indices fill the first n bytes; the second half of the buffer keeps stale packed
        // data.
        rgb555MapPixels(reinterpret_cast<uint8_t*>(pixels), pixels, histogram, n);
        if (cancelled(95))
            break;
        result = 0;
    } while (false);
    free(histogram);
    // Asked only after success, so a late cancel still turns 0 into 2.
    if (result == 0 && cancelled(100))
        result = 2;
    return result;
}
