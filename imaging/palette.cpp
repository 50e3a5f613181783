// Palette matching, histograms, palette merging and reduction, HSV conversions.
#include "imaging/palette.h"

#include "engine/records/trace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr int32_t kEntries = 256;

// Brings a caller's count into 0..256, so that it can index the 256-entry palettes and counters.
int32_t clampCount(int32_t n)
{
    return std::min(std::max(n, 0), kEntries);
}

// Clears first, because palHistogram only adds. An empty picture leaves all counters 0, which the
// callers read as no colour in use.
void histogramOf(int32_t* counters, const uint8_t* pixels, int32_t width, int32_t height)
{
    memset(counters, 0, kEntries * sizeof(int32_t));
    if (width > 0 && height > 0)
        palHistogram(counters, pixels, int64_t(width) * height);
}

// The value below limit with the smallest non-zero count not yet removed (lowest on ties), or -1.
int32_t leastUsed(const int32_t* counters, const bool* removed, int32_t limit)
{
    int32_t best = -1;
    for (int32_t v = 0; v < limit; ++v)
        if (counters[v] > 0 && !removed[v] && (best < 0 || counters[v] < counters[best]))
            best = v;
    return best;
}

} // namespace

// The channels are cut to their low 8 bits. Equal distances keep the lowest index, and a count of
// 0 or less gives 0.
int32_t palNearestColor(const uint8_t* palette, int32_t count, int32_t red, int32_t green, int32_t blue)
{
    int32_t r = uint8_t(red), g = uint8_t(green), b = uint8_t(blue);
    // The start value is 3 * 65536, above the largest possible distance of 3 * 255 * 255 = 195075,
    // so entry 0 is accepted whatever its colour.
    int32_t best = 0, bestDistance = 196608;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = palette + 3 * i;
        int32_t distance = (r - p[0]) * (r - p[0]) + (g - p[1]) * (g - p[1]) + (b - p[2]) * (b - p[2]);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Adds to the counters without clearing them, so several blocks can be summed; the caller zeroes
// them first.
void palHistogram(int32_t* counters, const uint8_t* pixels, int64_t length)
{
    for (int64_t i = 0; i < length; ++i)
        ++counters[pixels[i]];
}

// Works in place, so the table needs an entry for each value that occurs in the pixels.
void palRemapPixels(uint8_t* pixels, const uint8_t* table, int64_t length)
{
    for (int64_t i = 0; i < length; ++i)
        pixels[i] = table[pixels[i]];
}

int32_t palQuantizeRgb(uint8_t* destination, int32_t destinationWidth, const uint8_t* source,
                       int32_t sourceWidth, const uint8_t* palette, int32_t count, int32_t x, int32_t y,
                       int32_t w, int32_t h)
{
    // One entry for each 15-bit colour. The nearest-colour search thus runs 32768 times whatever
    // the picture size, and each pixel costs one lookup.
    uint8_t* table = static_cast<uint8_t*>(malloc(32768));
    if (!table)
        return 1;
    // The low five bits are red, the next five green and the top five blue, which has to match the
    // index built from the pixels below.
    for (int32_t c = 0; c < 32768; ++c)
        table[c] = uint8_t(
            palNearestColor(palette, count, (c & 31) << 3, ((c >> 5) & 31) << 3, ((c >> 10) & 31) << 3));
    // Source rows are padded to 4 bytes: 5 pixels take 15 bytes and a stride of 16. Destination
    // rows have no such rounding.
    size_t stride = (size_t(sourceWidth) * 3 + 3) & ~size_t(3);
    for (int32_t i = 0; i < h; ++i) {
        const uint8_t* in = source + size_t(y + i) * stride + size_t(x) * 3;
        // Turns the rows over: source row y lands in destination row h - 1. The offsets x and y
        // apply to the source alone.
        uint8_t* out = destination + size_t(h - 1 - i) * size_t(destinationWidth);
        for (int32_t j = 0; j < w; ++j, in += 3)
            out[j] = table[((in[0] >> 3) << 10) | ((in[1] >> 3) << 5) | (in[2] >> 3)];
    }
    free(table);
    return 0;
}

// The first fixedCount destination entries stay as they are. Colours the picture uses are appended
// after them, and those that do not fit under limit are replaced by a near one.
int32_t palMergeImage(uint8_t* pixels, int32_t width, int32_t height, const uint8_t* sourcePalette,
                      int32_t sourceCount, uint8_t* destinationPalette, int32_t fixedCount, int32_t limit)
{
    sourceCount = clampCount(sourceCount);
    fixedCount = clampCount(fixedCount);
    limit = clampCount(limit);
    // The palettes agree where they must: copy the source entries, the pixels stay.
    if (memcmp(sourcePalette, destinationPalette, size_t(3 * fixedCount)) == 0) {
        int32_t end = std::min(sourceCount + fixedCount, kEntries);
        // When both counts together pass limit, the entries from limit on must agree too. With 236
        // source entries, 20 fixed and a limit of 246, entries 246 to 255 are compared.
        bool tailEqual = sourceCount + fixedCount <= limit ||
                         memcmp(sourcePalette + 3 * limit, destinationPalette + 3 * limit,
                                size_t(3 * std::max(end - limit, 0))) == 0;
        if (tailEqual) {
            if (sourceCount > fixedCount)
                memcpy(destinationPalette + 3 * fixedCount, sourcePalette + 3 * fixedCount,
                       size_t(3 * (sourceCount - fixedCount)));
            return 0;
        }
    }
    int32_t counters[kEntries];
    histogramOf(counters, pixels, width, height);
    bool removed[kEntries] = {};
    int32_t used = 0;
    for (int32_t v = 0; v < sourceCount; ++v)
        used += counters[v] > 0 ? 1 : 0;
    // Drops the least used colours until the rest fit: 20 fixed and 240 used under a limit of 246
    // remove 14.
    for (int32_t excess = fixedCount + used - limit; excess > 0; --excess) {
        int32_t v = leastUsed(counters, removed, sourceCount);
        // Reached when fixedCount alone is above limit: all used colours are then gone and there
        // is nothing left to drop.
        if (v < 0)
            break;
        removed[v] = true;
    }
    uint8_t table[kEntries] = {};
    int32_t next = fixedCount;
    for (int32_t v = 0; v < sourceCount; ++v) {
        if (counters[v] == 0 || removed[v])
            continue;
        if (next >= kEntries) {
            removed[v] = true;
            continue;
        }
        // Survivors are packed in ascending order: with fixedCount 20, surviving values 3 and 7
        // become 20 and 21.
        table[v] = uint8_t(next);
        memcpy(destinationPalette + 3 * next, sourcePalette + 3 * v, 3);
        ++next;
    }
    // A second pass, because removed colours may match the ones just appended, so those have to be
    // in the destination palette first.
    for (int32_t v = 0; v < sourceCount; ++v) {
        if (!removed[v])
            continue;
        const uint8_t* c = sourcePalette + 3 * v;
        int32_t to = palNearestColor(destinationPalette, sourceCount, c[0], c[1], c[2]);
        table[v] = uint8_t(to);
        const uint8_t* t = sourcePalette + 3 * to;
        traceMessage(0, kTraceRight, "nearst:%02x(%02x,%02x,%02x)->%02x(%02x,%02x,%02x)", v, c[0], c[1], c[2],
                     to, t[0], t[1], t[2]);
    }
    if (width > 0 && height > 0)
        palRemapPixels(pixels, table, int64_t(width) * height);
    return 0;
}

// Changes the pixels and never the palette. A result of 1 means that nothing was done.
int32_t palReduceImage(uint8_t* pixels, int32_t width, int32_t height, const uint8_t* palette, int32_t count,
                       const uint8_t* keepMask)
{
    int32_t counters[kEntries];
    histogramOf(counters, pixels, width, height);
    int32_t used = 0, marked = 0;
    for (int32_t v = 0; v < kEntries; ++v) {
        used += counters[v] > 0 ? 1 : 0;
        marked += (counters[v] > 0 && keepMask && keepMask[v]) ? 1 : 0;
    }
    if (keepMask)
        count = marked;
    // An empty picture also leaves here, as used is then 0, so the remapping below always has a
    // positive size.
    if (count >= used || count <= 0)
        return 1;
    bool removed[kEntries] = {};
    if (keepMask) {
        for (int32_t v = 0; v < kEntries; ++v)
            removed[v] = counters[v] > 0 && !keepMask[v];
    } else {
        // Fewer than used values are removed, so leastUsed always finds one and its -1 never
        // becomes an index.
        for (int32_t n = used - count; n > 0; --n)
            removed[leastUsed(counters, removed, kEntries)] = true;
    }
    uint8_t keptColors[3 * kEntries];
    // Maps a position in the compact colour list back to the original palette index. If values 4,
    // 9 and 30 are kept, a nearest match at position 2 means 30.
    int32_t kept[kEntries];
    int32_t keptCount = 0;
    for (int32_t v = 0; v < kEntries; ++v)
        if (counters[v] > 0 && !removed[v]) {
            memcpy(keptColors + 3 * keptCount, palette + 3 * v, 3);
            kept[keptCount++] = v;
        }
    uint8_t table[kEntries];
    for (int32_t v = 0; v < kEntries; ++v) {
        // Kept and unused values map to themselves; removed ones are redirected to a kept value.
        table[v] = uint8_t(v);
        if (removed[v]) {
            const uint8_t* c = palette + 3 * v;
            table[v] =
                uint8_t(kept[palNearestColor(keptColors, std::min(count, keptCount), c[0], c[1], c[2])]);
        }
    }
    palRemapPixels(pixels, table, int64_t(width) * height);
    return 0;
}

// Hue is in degrees and may be any integer; saturation and value are percentages. Results run from
// 0 to 255 with fractions cut off: 120, 100, 50 gives 0, 127, 0.
int32_t palHsvToRgb(int32_t hue, int32_t saturation, int32_t value, int32_t* red, int32_t* green,
                    int32_t* blue)
{
    double v = value, s = saturation;
    int32_t big = int32_t(v / 100.0 * 255.0);
    if (saturation == 0) {
        *red = *green = *blue = big;
        return 0;
    }
    int32_t degrees = hue % 360;
    // The remainder keeps the sign of hue, so -30 is moved to 330. This holds the sector i below
    // within the table's 0..5.
    if (degrees < 0)
        degrees += 360;
    double h = degrees / 60.0;
    int32_t i = int32_t(std::floor(h));
    double f = h - i;
    // For a 60-degree sector, p is the lowest channel, q the one falling across it and t the one
    // rising. Dividing by 10000 undoes the two percentages.
    int32_t p = int32_t(v * (100.0 - s) / 10000.0 * 255.0);
    int32_t q = int32_t(v * (100.0 - s * f) / 10000.0 * 255.0);
    int32_t t = int32_t(v * (100.0 - s * (1.0 - f)) / 10000.0 * 255.0);
    const int32_t rgb[6][3] = {{big, t, p}, {q, big, p}, {p, big, t}, {p, q, big}, {t, p, big}, {big, p, q}};
    *red = rgb[i][0];
    *green = rgb[i][1];
    *blue = rgb[i][2];
    return 0;
}

int32_t palRgbToHsv(int32_t red, int32_t green, int32_t blue, int32_t* hue, int32_t* saturation,
                    int32_t* value)
{
    int32_t high = std::max({red, green, blue}), low = std::min({red, green, blue});
    *value = int32_t(high / 255.0 * 100.0);
    *saturation = high == 0 ? 0 : int32_t(double(high - low) / high * 100.0);
    // Grey and nearly grey colours end here, since saturation is cut to a whole percent: 255, 254,
    // 254 gives 0. Past this point span cannot be 0.
    if (*saturation == 0) {
        *hue = 0;
        return 0;
    }
    double span = high - low;
    // Each is the channel's distance below the highest as a share of the span, so 0 for the
    // highest and 1 for the lowest.
    double rc = (high - red) / span, gc = (high - green) / span, bc = (high - blue) / span;
    double h;
    // Red wins ties, then green. For 200, 100, 0 the shares are 0, 0.5 and 1, and the hue is 60 *
    // (1 - 0.5) = 30.
    if (red == high)
        h = 60.0 * (bc - gc);
    else if (green == high)
        h = 60.0 * (2.0 + rc - bc);
    else
        h = 60.0 * (4.0 + gc - rc);
    // Happens when red is highest and blue is above green: 200, 0, 100 gives -30, which becomes
    // 330.
    if (h < 0)
        h += 360.0;
    *hue = int32_t(h);
    return 0;
}
