// Median-cut quantisation of 15-bit colours and the 15-bit reduction front end.
#include "imaging/colorquant.h"
#include "imaging/rgb555.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// Puts c0 in the low five bits, c1 above it and c2 on top, the layout the histogram is indexed by.
// Nothing is masked, so each component must stay within 0..31: color15(0, 10, 0) is 320.
uint16_t color15(int c0, int c1, int c2)
{
    return uint16_t(c0 | c1 << 5 | c2 << 10);
}

// The bytes are widened to int so that a failed comparison prints numbers instead of characters.
std::vector<int> entry(const std::vector<uint8_t>& palette, int i)
{
    return {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
}

TEST(ColorQuantize, OneWantedColourIsTheWeightedMean)
{
    // The same array carries pixel counts into the call and palette indices out of it, so it has
    // to be refilled before another run.
    std::vector<uint32_t> histogram(kColorQuantHistogram, 0);
    histogram[color15(31, 0, 0)] = 3;
    histogram[color15(0, 10, 0)] = 1;
    std::vector<uint8_t> palette(768, 0xAA);
    EXPECT_EQ(colorQuantizeMedianCut(histogram.data(), palette.data(), 5, 1), 1);
    // Components are scaled by eight, so 31 enters the mean as 248 rather than 255, and 10 as 80.
    EXPECT_EQ(entry(palette, 5), (std::vector<int>{186, 20, 0})); // (3 x 248) / 4, 80 / 4
    EXPECT_EQ(histogram[color15(31, 0, 0)], 5u);
    EXPECT_EQ(histogram[color15(0, 10, 0)], 5u);
    EXPECT_EQ(histogram[color15(1, 1, 1)], 0u); // colours that never occur stay 0
    // The 0xAA fill exposes a write into the entries on either side of entry 5.
    EXPECT_EQ(palette[3 * 4], 0xAA);
    EXPECT_EQ(palette[3 * 6], 0xAA);
    // A wanted count below 1 counts as 1.
    histogram.assign(kColorQuantHistogram, 0);
    histogram[7] = histogram[900] = 2;
    EXPECT_EQ(colorQuantizeMedianCut(histogram.data(), palette.data(), 0, -3), 1);
}

TEST(ColorQuantize, FewerColoursThanWantedEachGetTheirOwnEntry)
{
    std::vector<uint32_t> histogram(kColorQuantHistogram, 0);
    // Each box ends up with a single colour and cannot be divided further, which is why ten wanted
    // entries still give three.
    const uint16_t colors[] = {color15(1, 2, 3), color15(30, 0, 9), color15(4, 31, 31)};
    for (uint16_t c : colors)
        histogram[c] = 10;
    std::vector<uint8_t> palette(768);
    ASSERT_EQ(colorQuantizeMedianCut(histogram.data(), palette.data(), 0, 10), 3);
    for (uint16_t c : colors) {
        // The order of the entries is not fixed by this test, so each one is found through the
        // index left in the histogram.
        uint32_t i = histogram[c];
        ASSERT_LT(i, 3u);
        EXPECT_EQ(entry(palette, int(i)),
                  (std::vector<int>{(c & 31) * 8, ((c >> 5) & 31) * 8, (c >> 10) * 8}));
    }
    // Two colours with one pixel each split into two boxes.
    histogram.assign(kColorQuantHistogram, 0);
    histogram[color15(0, 0, 0)] = histogram[color15(0, 0, 1)] = 1;
    EXPECT_EQ(colorQuantizeMedianCut(histogram.data(), palette.data(), 0, 2), 2);
    // The return value alone would not show that the two colours were mapped to different entries.
    EXPECT_NE(histogram[color15(0, 0, 0)], histogram[color15(0, 0, 1)]);
}

TEST(ColorQuantize, EqualRangesSplitOnTheLastComponent)
{
    std::vector<uint32_t> histogram(kColorQuantHistogram, 0);
    // Over the four colours every component runs from 0 to 31. Cutting the last one pairs (0,0,0)
    // with (31,31,0), giving the mean (124,124,0); cutting the first would give (0,124,124) and
    // (248,124,124) instead.
    histogram[color15(0, 0, 0)] = histogram[color15(31, 31, 0)] = 1;
    histogram[color15(0, 31, 31)] = histogram[color15(31, 0, 31)] = 1;
    std::vector<uint8_t> palette(768);
    ASSERT_EQ(colorQuantizeMedianCut(histogram.data(), palette.data(), 0, 2), 2);
    std::vector<std::vector<int>> entries = {entry(palette, 0), entry(palette, 1)};
    // Sorting keeps the check independent of which half receives entry 0.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries[0], (std::vector<int>{124, 124, 0}));
    EXPECT_EQ(entries[1], (std::vector<int>{124, 124, 248}));
}

TEST(ColorQuantize, ColoursMapToTheNearestEntryNotTheirBox)
{
    std::vector<uint32_t> histogram(kColorQuantHistogram, 0);
    histogram[color15(0, 0, 0)] = 100;
    histogram[color15(14, 0, 0)] = 1; // lands in the upper box, whose mean is near 31
    histogram[color15(31, 0, 0)] = 100;
    std::vector<uint8_t> palette(768);
    ASSERT_EQ(colorQuantizeMedianCut(histogram.data(), palette.data(), 0, 2), 2);
    EXPECT_EQ(entry(palette, 0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(entry(palette, 1), (std::vector<int>{246, 0, 0})); // (112 + 24800) / 101
    // The colour scales to 112, which is 112 away from entry 0 but 134 away from entry 1 at 246,
    // so it leaves the box it was averaged into.
    EXPECT_EQ(histogram[color15(14, 0, 0)], 0u);
    EXPECT_EQ(histogram[color15(31, 0, 0)], 1u);
}

TEST(ColorQuantize, EmptyHistogramsAndCountsPastThePalette)
{
    std::vector<uint32_t> histogram(kColorQuantHistogram, 0);
    std::vector<uint8_t> palette(768, 0x55);
    // With no pixels the result is 0 and neither array may change, hence the 0x55 fill.
    EXPECT_EQ(colorQuantizeMedianCut(histogram.data(), palette.data(), 0, 16), 0);
    EXPECT_EQ(histogram, std::vector<uint32_t>(kColorQuantHistogram, 0));
    EXPECT_EQ(palette, std::vector<uint8_t>(768, 0x55));

    // Every colour occurs: at most 256 boxes, and never past entry 255.
    for (int c = 0; c < kColorQuantHistogram; c++)
        histogram[c] = 1 + c % 3;
    // Each call replaces the counts by indices, so the later calls need this copy.
    std::vector<uint32_t> all = histogram;
    EXPECT_EQ(colorQuantizeMedianCut(histogram.data(), palette.data(), 0, 300), 256);
    for (int c = 0; c < kColorQuantHistogram; c++)
        ASSERT_LT(histogram[c], 256u);
    histogram = all;
    // From entry 250 only six places remain up to 255, and that limit wins over the 20 wanted.
    EXPECT_EQ(colorQuantizeMedianCut(histogram.data(), palette.data(), 250, 20), 6);
    for (int c = 0; c < kColorQuantHistogram; c++) {
        ASSERT_GE(histogram[c], 250u);
        ASSERT_LE(histogram[c], 255u);
    }
    histogram = all;
    // A first entry outside 0..255 is refused before the histogram is touched, so it still holds
    // counts afterwards.
    EXPECT_EQ(colorQuantizeMedianCut(histogram.data(), palette.data(), 256, 1), 0);
    EXPECT_EQ(colorQuantizeMedianCut(histogram.data(), palette.data(), -1, 1), 0);
    EXPECT_EQ(histogram, all);
}

TEST(Rgb555, PackingHistogramAndMapping)
{
    // The low three bits of each byte are dropped: (8, 16, 248) becomes 1, 2, 31, which is 1 + 64
    // + 31744 = 31809, and (7, 15, 247) becomes 0, 1, 30.
    const uint8_t pixels[] = {255, 255, 255, 0, 0, 0, 8, 16, 248, 7, 15, 247};
    uint16_t packed[4];
    rgbToRgb555(packed, pixels, 4);
    EXPECT_EQ(packed[0], 32767);
    EXPECT_EQ(packed[1], 0);
    EXPECT_EQ(packed[2], 31809);
    EXPECT_EQ(packed[3], color15(0, 1, 30));
    // One whole channel follows another, two bytes each, so the pixels are (8, 16, 248) and (255,
    // 0, 255).
    const uint8_t planes[] = {8, 255, 16, 0, 248, 255};
    planarToRgb555(packed, planes, 2);
    EXPECT_EQ(packed[0], 31809);
    EXPECT_EQ(packed[1], color15(31, 0, 31));

    std::vector<uint32_t> histogram(kColorQuantHistogram, 0);
    const uint16_t values[] = {3, 3, 32767, 3};
    rgb555Histogram(histogram.data(), values, 4);
    EXPECT_EQ(histogram[3], 3u);
    EXPECT_EQ(histogram[32767], 1u);
    histogram[3] = 0x1207; // only the low byte is used
    histogram[32767] = 9;
    // Indices are one byte and sources two, so output byte i never lies beyond value i. Going from
    // front to back is what makes sharing the buffer work; from the back, byte 3 would destroy
    // value 1 before it was read.
    uint16_t inPlace[4] = {3, 32767, 3, 3};
    rgb555MapPixels(reinterpret_cast<uint8_t*>(inPlace), inPlace, histogram.data(), 4);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(inPlace);
    EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{7, 9, 7, 7}));
}

std::vector<int> gAsked;
int32_t gCancelAt;
// A non-zero answer asks for the cancel. The percentage is recorded first, so the last one in
// gAsked is the one that stopped the work.
int32_t cancelAt(int32_t percent)
{
    gAsked.push_back(percent);
    return percent == gCancelAt;
}

TEST(Rgb555, ReductionMapsEveryPixelAndFreesOnEveryCancel)
{
    const uint8_t colors[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {250, 250, 250}};
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 60; i++)
        rgb.insert(rgb.end(), colors[i % 4], colors[i % 4] + 3);
    std::vector<uint16_t> packed(60);
    rgbToRgb555(packed.data(), rgb.data(), 60);
    // The reduction writes its indices over the packed pixels, so each later run starts from this
    // copy.
    std::vector<uint16_t> original = packed;

    std::vector<uint8_t> palette(768, 0);
    gCancelAt = -1;
    gAsked.clear();
    ASSERT_EQ(imageReduceRgb555(packed.data(), 10, 6, palette.data(), 10, 200, cancelAt), 0);
    EXPECT_EQ(gAsked, (std::vector<int>{5, 30, 70, 95, 100}));
    // The result takes the first 60 bytes of the 120-byte buffer, one index per pixel.
    const uint8_t* index = reinterpret_cast<const uint8_t*>(packed.data());
    for (int i = 0; i < 60; i++) {
        int e = index[i];
        ASSERT_GE(e, 10);
        ASSERT_LT(e, 14);
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(palette[3 * e + c], (colors[i % 4][c] >> 3) * 8) << i;
    }
    // Each cancel gives 2 at once (the histogram is freed: the leak checker would tell); one at
    // 100 comes after a complete picture.
    for (int at : {5, 30, 70, 95, 100}) {
        std::vector<uint16_t> pixels = original;
        gCancelAt = at;
        gAsked.clear();
        EXPECT_EQ(imageReduceRgb555(pixels.data(), 10, 6, palette.data(), 0, 4, cancelAt), 2) << at;
        EXPECT_EQ(gAsked.back(), at);
        // Up to 30 the packed pixels must be intact; for the cancels at 70 and 95 the test makes
        // no claim about the buffer.
        if (at <= 30) {
            EXPECT_EQ(pixels, original);
        }
        if (at == 100) {
            EXPECT_LT(reinterpret_cast<const uint8_t*>(pixels.data())[59], 4);
        }
    }
    std::vector<uint16_t> pixels = original;
    EXPECT_EQ(imageReduceRgb555(pixels.data(), 10, 6, palette.data(), 0, 4, nullptr), 0);
}

} // namespace
