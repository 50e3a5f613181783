/*
 * Checks the palette routines on small hand-built pictures: nearest colour search, histogram and
 * remapping, RGB quantising, reducing and merging of palettes, and HSV conversion. Palettes are
 * flat byte arrays of red, green and blue triples, and pixels are indices into them. Reducing and
 * merging rewrite the pixels in place, and merging the destination palette as well, so tests that
 * compare with the earlier state work on a copy or save one first. The tests share no data and can
 * run in any order.
 */
#include "imaging/palette.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

TEST(PalNearestColor, DistancesAndTies)
{
    const uint8_t blackWhite[] = {0, 0, 0, 255, 255, 255};
    // Grey 128 is 127 away from white and 128 from black in each channel; for 127 it is the other
    // way round.
    EXPECT_EQ(1, palNearestColor(blackWhite, 2, 128, 128, 128));
    EXPECT_EQ(0, palNearestColor(blackWhite, 2, 127, 127, 127));
    EXPECT_EQ(1, palNearestColor(blackWhite, 2, 255 + 256, -1, 255)); // channels modulo 256
    const uint8_t twins[] = {9, 9, 9, 10, 10, 10, 10, 10, 10};
    // Entries 1 and 2 are equal, and the lower index wins. With a count of 0 the result is 0.
    EXPECT_EQ(1, palNearestColor(twins, 3, 10, 10, 10));
    EXPECT_EQ(0, palNearestColor(twins, 0, 10, 10, 10));
}

TEST(PalHistogram, CountsAndRemap)
{
    uint8_t pixels[] = {1, 2, 2, 255, 1, 1};
    int32_t counters[256] = {};
    palHistogram(counters, pixels, 6);
    EXPECT_EQ(3, counters[1]);
    EXPECT_EQ(2, counters[2]);
    EXPECT_EQ(1, counters[255]);
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(255 - i);
    palRemapPixels(pixels, table, 6);
    EXPECT_EQ((std::vector<uint8_t>{254, 253, 253, 0, 254, 254}), std::vector<uint8_t>(pixels, pixels + 6));
}

TEST(PalQuantizeRgb, NearestThroughFifteenBitColoursRowsReversed)
{
    // Black, red and blue, so the expected indices are 0, 1 and 2.
    const uint8_t palette[] = {0, 0, 0, 255, 0, 0, 0, 0, 255};
    // A 3 x 2 DIB, rows of 9 bytes padded to 12: blue, green, red.
    uint8_t dib[24] = {};
    // Stores a pixel in the blue, green, red order of a DIB. Pixel (2, 1) is never set and stays
    // black.
    auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        dib[y * 12 + x * 3] = b, dib[y * 12 + x * 3 + 1] = g, dib[y * 12 + x * 3 + 2] = r;
    };
    put(0, 0, 250, 10, 0);
    put(1, 0, 5, 0, 240);
    put(2, 0, 3, 3, 3);
    put(0, 1, 0, 0, 200);
    put(1, 1, 200, 0, 0);
    // The value 7 is no palette index here, so a byte left unwritten would show.
    uint8_t out[4] = {7, 7, 7, 7};
    EXPECT_EQ(0, palQuantizeRgb(out, 2, dib, 3, palette, 3, 1, 0, 2, 2));
    // Rectangle row 0 (source row 0, columns 1..2) goes to destination row 1.
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 2, 0}), std::vector<uint8_t>(out, out + 4));
}

TEST(PalReduceImage, LeastUsedGiveWayToTheNearestKept)
{
    uint8_t palette[768] = {};
    auto colour = [&](int i, uint8_t r, uint8_t g, uint8_t b) {
        palette[3 * i] = r, palette[3 * i + 1] = g, palette[3 * i + 2] = b;
    };
    colour(3, 0, 0, 0);
    colour(5, 200, 200, 200);
    colour(7, 255, 255, 255);
    std::vector<uint8_t> pixels;
    pixels.insert(pixels.end(), 10, 3);
    pixels.insert(pixels.end(), 1, 5);
    pixels.insert(pixels.end(), 10, 7);
    uint8_t before[768];
    memcpy(before, palette, 768);
    std::vector<uint8_t> image = pixels;
    // Three values are in use and three are allowed, so nothing changes and the result is 1; the
    // limit of 2 below forces a reduction and gives 0.
    EXPECT_EQ(1, palReduceImage(image.data(), 21, 1, palette, 3, nullptr));
    EXPECT_EQ(pixels, image);
    EXPECT_EQ(0, palReduceImage(image.data(), 21, 1, palette, 2, nullptr));
    // Position 10 holds the only 5. Its grey of 200 is 55 away from entry 7 and 200 from entry 3.
    EXPECT_EQ(7, image[10]); // 5 is nearer to 7 in colour
    EXPECT_EQ(3, image[0]);
    EXPECT_EQ(0, memcmp(before, palette, 768));
    // With a keep mask every unmarked value goes.
    image = pixels;
    uint8_t keep[256] = {};
    keep[3] = keep[5] = 1;
    // The mask decides here and not the limit of 99: value 7 is unmarked and goes to 5, the nearer
    // of the two kept.
    EXPECT_EQ(0, palReduceImage(image.data(), 21, 1, palette, 99, keep));
    EXPECT_EQ(5, image[20]);
    EXPECT_EQ(5, image[10]);
    // A mask that keeps nothing leaves no colour to map to, so the picture stays as it was and the
    // result is 1.
    uint8_t none[256] = {};
    image = pixels;
    EXPECT_EQ(1, palReduceImage(image.data(), 21, 1, palette, 2, none));
    EXPECT_EQ(pixels, image);
}

TEST(PalMergeImage, AgreeingPalettesCopyAndKeepPixels)
{
    uint8_t source[768], destination[768];
    for (int i = 0; i < 768; ++i)
        source[i] = uint8_t(i * 7), destination[i] = uint8_t(i * 7);
    // Entry 10 lies past the four fixed entries, which still agree; the merge therefore takes over
    // the source's entry and leaves the pixel values alone.
    destination[3 * 10] ^= 1; // differs beyond the fixed part
    uint8_t pixels[] = {2, 9, 11};
    EXPECT_EQ(0, palMergeImage(pixels, 3, 1, source, 12, destination, 4, 200));
    EXPECT_EQ(source[30], destination[30]);
    EXPECT_EQ((std::vector<uint8_t>{2, 9, 11}), std::vector<uint8_t>(pixels, pixels + 3));
}

TEST(PalMergeImage, UsedColoursMoveAfterTheFixedOnes)
{
    uint8_t source[768] = {}, destination[768] = {};
    // Red equals the index, so a destination entry's red tells which source entry was placed
    // there. Green of 100 keeps these colours far from the fixed ones.
    for (int i = 0; i < 256; ++i)
        source[3 * i] = uint8_t(i), source[3 * i + 1] = 100;
    destination[0] = 1; // the fixed entries differ
    // Values 4 (x3), 6 (x1), 9 (x2); room for two after two fixed entries: 6 gives way.
    uint8_t pixels[] = {4, 4, 4, 6, 9, 9};
    EXPECT_EQ(0, palMergeImage(pixels, 6, 1, source, 10, destination, 2, 4));
    EXPECT_EQ(4, destination[3 * 2]);
    EXPECT_EQ(9, destination[3 * 3]);
    EXPECT_EQ(2, pixels[0]);
    EXPECT_EQ(3, pixels[4]);
    // Red 6 is 2 away from 4 and 3 away from 9, so the pixel gets the new index of 4, which is 2.
    EXPECT_EQ(2, pixels[3]); // 6 is nearest to 4 among the placed colours
}

TEST(PalMergeImage, StaysInsideFullPalettesAndZeroesStrayValues)
{
    // A fixed seed repeats the same 50 rounds in every run.
    random15Seed(124);
    for (int round = 0; round < 50; ++round) {
        // Exactly 256-entry palettes, no slack behind them: ASan sees any read or write past.
        std::vector<uint8_t> source(768), destination(768);
        for (uint8_t& v : source)
            v = uint8_t(random15Next());
        for (uint8_t& v : destination)
            v = uint8_t(random15Next());
        // The fixed count can reach the full 256 entries and the limit can go beyond them, up to
        // 299.
        int sourceCount = 1 + random15Next() % 256, fixedCount = random15Next() % 257,
            limit = random15Next() % 300;
        // In every fifth round the fixed entries agree, so the path that copies the palette is
        // exercised as well.
        if (round % 5 == 0)
            memcpy(destination.data(), source.data(), size_t(3 * std::min(fixedCount, 256)));
        std::vector<uint8_t> pixels(64);
        for (uint8_t& v : pixels)
            v = uint8_t(random15Next());
        std::vector<uint8_t> before = pixels;
        palMergeImage(pixels.data(), 8, 8, source.data(), sourceCount, destination.data(), fixedCount, limit);
        // A value at or above sourceCount has no source colour. It may stay, as it does when the
        // palettes agree, but if it changes it must become 0.
        for (size_t i = 0; i < pixels.size(); ++i)
            if (before[i] >= sourceCount && pixels[i] != before[i]) {
                EXPECT_EQ(0, pixels[i]) << "round " << round;
            }
    }
}

TEST(PalHsv, ConversionsBothWays)
{
    // Hue is in degrees and wraps both ways: -120 and -480 both mean 240, blue. Saturation and
    // value are percentages, and half of 255 is cut to 127.
    struct Case {
        int h, s, v, r, g, b;
    } toRgb[] = {
        {120, 100, 100, 0, 255, 0},  {360, 100, 100, 255, 0, 0},  {0, 0, 50, 127, 127, 127},
        {-120, 100, 100, 0, 0, 255}, {-480, 100, 100, 0, 0, 255}, {60, 100, 100, 255, 255, 0},
    };
    for (const Case& k : toRgb) {
        int32_t r = -1, g = -1, b = -1;
        EXPECT_EQ(0, palHsvToRgb(k.h, k.s, k.v, &r, &g, &b));
        EXPECT_EQ(k.r, r) << k.h;
        EXPECT_EQ(k.g, g) << k.h;
        EXPECT_EQ(k.b, b) << k.h;
    }
    struct Back {
        int r, g, b, h, s, v;
    } toHsv[] = {{0, 0, 255, 240, 100, 100},
                 {255, 0, 0, 0, 100, 100},
                 {0, 0, 0, 0, 0, 0},
                 {255, 0, 255, 300, 100, 100}};
    for (const Back& k : toHsv) {
        // No expected value is -1, so an output that is not written fails the comparison.
        int32_t h = -1, s = -1, v = -1;
        EXPECT_EQ(0, palRgbToHsv(k.r, k.g, k.b, &h, &s, &v));
        EXPECT_EQ(k.h, h);
        EXPECT_EQ(k.s, s);
        EXPECT_EQ(k.v, v);
    }
}

} // namespace
