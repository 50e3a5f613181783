// Colour reduction through paged images: nearest-colour mapping after the median smoothing,
// palettes by median cut and popularity, the refinement rule, cancelling in each pass, and the
// temporary files, which live in a private folder that must end empty.
#include "imaging/colorreduce.h"

#include "platform/pathfile.h"
#include "platform/random15.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Points TMP at a fresh folder for the length of one test, so that leftFiles counts only what that
// test created.
class ColorReduce : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* saved = getenv("TMP");
        hadTmp = saved != nullptr;
        // The text is copied because the setenv below may invalidate the pointer that getenv
        // returned.
        if (saved)
            savedTmp = saved;
        // mkdtemp replaces the X characters in place, so the template must be a writable array and
        // not a literal.
        char tmpl[] = "/tmp/zuvo-reduce-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        setenv("TMP", dir.c_str(), 1);
    }
    void TearDown() override
    {
        // The count has to come before remove_all, which would wipe out the evidence.
        EXPECT_EQ(leftFiles(), 0) << "temporary files left behind";
        // A variable that was not set is removed again rather than set to an empty string, which
        // programs can tell apart.
        if (hadTmp)
            setenv("TMP", savedTmp.c_str(), 1);
        else
            unsetenv("TMP");
        // With an error_code, remove_all reports failure through the assertion instead of throwing
        // out of TearDown.
        std::error_code removed;
        std::filesystem::remove_all(dir, removed);
        ASSERT_FALSE(removed) << removed.message();
    }
    int leftFiles()
    {
        // The callback ignores the entry and returns 0; the number of files is the return value of
        // pathfileList itself.
        return pathfileList((dir + "/*").c_str(), [](const PathfileEntry*, void*) { return 0; }, nullptr);
    }
    std::string dir, savedTmp;
    bool hadTmp = false;
};

// Picture of width x height whose pixel (x, y) comes from colour(x, y).
template <typename F> std::vector<uint8_t> picture(int w, int h, F colour)
{
    // Widening w first makes the whole product size_t, so it cannot overflow int.
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // The callback runs once per pixel, row by row from the left. Callers that draw random
            // numbers depend on this order for a repeatable picture.
            std::vector<int> c = colour(x, y);
            for (int k = 0; k < 3; k++)
                rgb[(size_t(y) * w + x) * 3 + k] = uint8_t(c[k]);
        }
    return rgb;
}

// The per-channel 3 x 3 median of the inner pixels; borders as they are.
std::vector<uint8_t> smoothed(const std::vector<uint8_t>& rgb, int w, int h)
{
    if (w < 3 || h < 3)
        return rgb;
    // Medians are read from rgb and written to the copy, so a pixel already smoothed never
    // influences its neighbours.
    std::vector<uint8_t> out = rgb;
    for (int y = 1; y < h - 1; y++)
        for (int x = 1; x < w - 1; x++)
            for (int k = 0; k < 3; k++) {
                std::vector<uint8_t> v;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++)
                        v.push_back(rgb[(size_t(y + dy) * w + x + dx) * 3 + k]);
                std::sort(v.begin(), v.end());
                // Of nine sorted values, index 4 is the middle one.
                out[(size_t(y) * w + x) * 3 + k] = v[4];
            }
    return out;
}

// Reference search by squared distance, against which the library's mapping is compared. The
// strict comparison keeps the lower index on a tie. The largest possible distance, 3 x 255 x 255 =
// 195075, is well below the starting value.
int nearest(const uint8_t* palette, int count, const uint8_t* px)
{
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < count; i++) {
        int d = 0;
        for (int k = 0; k < 3; k++)
            d += (px[k] - palette[3 * i + k]) * (px[k] - palette[3 * i + k]);
        if (d < bestDistance)
            bestDistance = d, best = i;
    }
    return best;
}

// Colours made by a palette method on a picture held in a paged image.
template <typename Method>
int32_t colours(const std::vector<uint8_t>& rgb, int w, int h, int count, Method method)
{
    PagedImage image;
    // A picture that cannot be built gives -1, which no expected colour count can match.
    if (!pagedImageFromRows(&image, rgb.data(), w, h))
        return -1;
    std::vector<uint8_t> palette(768);
    int32_t made = method(&image, palette.data(), count);
    // Without this close the temporary file would remain and TearDown would fail the test.
    pagedImageClose(&image);
    return made;
}

TEST_F(ColorReduce, EveryPixelMapsToItsNearestEntryAfterSmoothing)
{
    random15Seed(116);
    const int base[6][3] = {{250, 10, 10}, {10, 250, 10}, {10, 10, 250},
                            {200, 200, 0}, {90, 90, 90},  {0, 0, 0}};
    // Both modes build the palette themselves, while mode 1 in the tests below takes the caller's.
    for (int mode : {0, 2}) {
        int w = 31, h = 23;
        std::vector<uint8_t> rgb = picture(w, h, [&](int x, int y) {
            // The base colours form tiles 6 pixels wide and 7 high, so smoothing meets both flat
            // areas and edges.
            const int* b = base[(x / 6 + 2 * (y / 7)) % 6];
            // The clamp is needed for red, since 250 + 19 would wrap when cast to a byte; green
            // reaches 254 at most. Braced initialisers are evaluated left to right, which fixes
            // the order of the two random draws.
            return std::vector<int>{std::min(255, b[0] + random15Next() % 20), b[1] + random15Next() % 5,
                                    b[2]};
        });
        // This must be computed before the call, which overwrites the front of rgb with one index
        // per pixel.
        std::vector<uint8_t> reference = smoothed(rgb, w, h);
        std::vector<uint8_t> palette(768, 0);
        ASSERT_EQ(colorReduceImage(rgb.data(), w, h, palette.data(), 8, mode, nullptr), 1) << mode;
        int used = *std::max_element(rgb.begin(), rgb.begin() + w * h) + 1;
        EXPECT_LE(used, 8);
        for (int i = 0; i < w * h; i++)
            ASSERT_EQ(rgb[i], nearest(palette.data(), used, &reference[3 * i]))
                << "mode " << mode << " pixel " << i;
    }
}

TEST_F(ColorReduce, GivenPaletteTiesGoToTheLowerIndex)
{
    // Two rows: no smoothing. Entries 1 and 2 are equally far from (10, 0, 0); 3 repeats 0.
    std::vector<uint8_t> rgb = {10, 0, 0, 0, 0, 0, 40, 40, 40, 20, 0, 0, 0, 0, 0, 255, 255, 255};
    std::vector<uint8_t> palette = {200, 200, 200, 0, 0, 0, 20, 0, 0, 200, 200, 200};
    palette.resize(768, 0x77);
    ASSERT_EQ(colorReduceImage(rgb.data(), 3, 2, palette.data(), 4, 1, nullptr), 1);
    // (10, 0, 0) has distance 100 to both entries 1 and 2 and takes 1. (40, 40, 40) has 4800 to
    // entry 1 but 3600 to entry 2. White is equally near to 0 and 3 and takes 0.
    EXPECT_EQ(std::vector<int>(rgb.begin(), rgb.begin() + 6), (std::vector<int>{1, 1, 2, 2, 1, 0}));
    EXPECT_EQ(palette[3 * 4], 0x77); // past the given colours nothing is written
}

TEST_F(ColorReduce, RefinementMovesOnlyWellPopulatedEntries)
{
    // 40 x 40 of one colour with three pixels of another in the first row (which the smoothing
    // keeps): median cut gives the 4-bit cells' colours, and only the populated entry moves to
    // its pixels' mean (the threshold is (40 / 20) x 40 / 20 = 4 pixels).
    std::vector<uint8_t> rgb = picture(40, 40, [](int x, int y) {
        return y == 0 && x >= 10 && x < 13 ? std::vector<int>{20, 200, 20} : std::vector<int>{200, 100, 50};
    });
    std::vector<uint8_t> palette(768, 0);
    ASSERT_EQ(colorReduceImage(rgb.data(), 40, 40, palette.data(), 2, 0, nullptr), 1);
    // Clearing the low four bits turns (20, 200, 20) into (16, 192, 16), and three pixels are too
    // few to move it. The other entry would be (192, 96, 48) by its cell, but its 1597 pixels pull
    // it to their exact colour.
    EXPECT_EQ(std::vector<int>(palette.begin(), palette.begin() + 6),
              (std::vector<int>{16, 192, 16, 200, 100, 50}));
    EXPECT_EQ(rgb[10], 0);
    EXPECT_EQ(rgb[0], 1);
}

TEST_F(ColorReduce, MedianCutAndPopularityCounts)
{
    auto one = picture(12, 9, [](int, int) { return std::vector<int>{200, 100, 50}; });
    EXPECT_EQ(colours(one, 12, 9, 16, paletteMedianCut), 1);
    EXPECT_EQ(colours(one, 12, 9, 16, palettePopularity), 1);
    // Colours that differ only below the 4-bit cells: one cell that cannot be divided.
    auto sameCell = picture(12, 9, [](int x, int) { return std::vector<int>{16 + x, 16, 31}; });
    // Red runs from 16 to 27, and 31 shares its upper four bits with 16, so every component has
    // the cell value 1.
    EXPECT_EQ(colours(sameCell, 12, 9, 16, paletteMedianCut), 1);
    // Five cells give at most five colours.
    const int five[5][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    // Each row of ten holds every colour twice, so all five cells have 20 pixels.
    auto cells = picture(10, 10, [&](int x, int y) {
        const int* c = five[(x + y) % 5];
        return std::vector<int>{c[0], c[1], c[2]};
    });
    EXPECT_EQ(colours(cells, 10, 10, 16, paletteMedianCut), 5);
    EXPECT_EQ(colours(cells, 10, 10, 3, paletteMedianCut), 3);
    EXPECT_EQ(colours(cells, 10, 10, 16, palettePopularity), 5);
    EXPECT_EQ(colours(cells, 10, 10, 2, palettePopularity), 2);
}

std::vector<double> gFractions;
double gStopAt;
// Here 0 stops the work and 1 lets it go on. The fraction is recorded before the decision.
int32_t stopAt(int32_t zero, double fraction)
{
    EXPECT_EQ(zero, 0);
    gFractions.push_back(fraction);
    return fraction >= gStopAt ? 0 : 1;
}

TEST_F(ColorReduce, CancellingInEachPassLeavesThePictureAlone)
{
    random15Seed(3);
    auto rgb = picture(20, 15, [](int, int) {
        return std::vector<int>{random15Next() % 256, random15Next() % 256, random15Next() % 256};
    });
    std::vector<uint8_t> palette(768, 0x33);
    // Fractions end at 1, so a limit of 2 lets the run finish.
    gStopAt = 2;
    gFractions.clear();
    std::vector<uint8_t> done = rgb;
    ASSERT_EQ(colorReduceImage(done.data(), 20, 15, palette.data(), 6, 0, stopAt), 1);
    ASSERT_FALSE(gFractions.empty());
    // For this mode progress comes in two bands, up to 0.33 and from 0.66; the two checks after
    // the loop make sure that both are reported.
    for (double f : gFractions)
        EXPECT_TRUE((f >= 0 && f <= 0.33) || (f >= 0.66 && f <= 1.0)) << f;
    EXPECT_LE(gFractions.front(), 0.33);
    EXPECT_GE(gFractions.back(), 0.66);

    // 0.0 stops at the first report and 0.2 within the first band at the latest; 0.66 and 0.9 let
    // that band pass and stop in the second.
    for (double stop : {0.0, 0.2, 0.66, 0.9}) {
        std::vector<uint8_t> copy = rgb;
        std::vector<uint8_t> untouched(768, 0x33);
        gStopAt = stop;
        EXPECT_EQ(colorReduceImage(copy.data(), 20, 15, untouched.data(), 6, 0, stopAt), 0) << stop;
        // Picture and palette must be unchanged even after a late stop, so neither may receive
        // partial results.
        EXPECT_EQ(copy, rgb) << stop;
        EXPECT_EQ(untouched, std::vector<uint8_t>(768, 0x33)) << stop;
        EXPECT_EQ(leftFiles(), 0) << stop;
    }
}

TEST_F(ColorReduce, SmallAndRefusedPictures)
{
    // Under three rows or columns nothing is smoothed.
    auto thin = picture(50, 2, [](int x, int y) { return std::vector<int>{x * 5, y * 100, 0}; });
    std::vector<uint8_t> rgb = thin;
    std::vector<uint8_t> palette = {0, 0, 0, 250, 0, 0, 0, 100, 0};
    palette.resize(768);
    ASSERT_EQ(colorReduceImage(rgb.data(), 50, 2, palette.data(), 3, 1, nullptr), 1);
    // The expected index comes from the unsmoothed thin, since rgb now holds the indices.
    for (int i = 0; i < 100; i++)
        EXPECT_EQ(rgb[i], nearest(palette.data(), 3, &thin[3 * i])) << i;
    rgb = thin;
    // The same 100 pixels taken as two columns exercise the width limit.
    EXPECT_EQ(colorReduceImage(rgb.data(), 2, 50, palette.data(), 3, 0, nullptr), 1);

    std::vector<uint8_t> wide(70000 * 3, 9);
    // Refused in turn: a row of 70000 pixels, no wanted colours, no width, and an unknown mode.
    EXPECT_EQ(colorReduceImage(wide.data(), 70000, 1, palette.data(), 4, 0, nullptr), 0);
    EXPECT_EQ(colorReduceImage(rgb.data(), 5, 5, palette.data(), 0, 0, nullptr), 0);
    EXPECT_EQ(colorReduceImage(rgb.data(), 0, 5, palette.data(), 4, 0, nullptr), 0);
    EXPECT_EQ(colorReduceImage(rgb.data(), 5, 5, palette.data(), 4, 7, nullptr), 0);
}

TEST_F(ColorReduce, PagedImagesCacheRowsInTheirFile)
{
    PagedImage image;
    // One grey byte per pixel makes a row 4 bytes long, which the pointer offsets below rely on.
    ASSERT_EQ(pagedImageOpen(&image, kPagedGrey, 4, 10, 0), 1);
    EXPECT_EQ(leftFiles(), 1);
    EXPECT_EQ(std::string(image.name).rfind(dir + "/VUV", 0), 0u);
    ASSERT_EQ(pagedImageSetCache(&image, 3), 1);
    EXPECT_EQ(pagedImageLockRows(&image, 0, 4), nullptr); // above the capacity
    EXPECT_EQ(pagedImageLockRows(&image, 8, 3), nullptr); // past the picture
    EXPECT_EQ(pagedImageLockRows(&image, -1, 2), nullptr);
    // Rows 7 to 9 are the last three, exactly the cache capacity.
    uint8_t* rows = pagedImageLockRows(&image, 7, 3); // never written: read as nothing
    ASSERT_NE(rows, nullptr);
    memset(rows, 0x5A, 12);
    // Flushing puts these rows in the file while rows 0 to 6 are still unwritten, leaving the gap
    // that is read back below.
    ASSERT_EQ(pagedImageFlush(&image), 1);
    const uint8_t row0[4] = {1, 2, 3, 4};
    const uint8_t* one[1] = {row0};
    ASSERT_EQ(pagedImageWriteRows(&image, one, 0, 1), 1);
    EXPECT_EQ(pagedImageWriteRows(&image, one, 10, 1), 0);
    rows = pagedImageLockRows(&image, 0, 2);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows[3], 4);
    EXPECT_EQ(rows[4], 0); // rows 1..6 read back as zero, before the written rows 7..9
    // Row 1 lies within the cached rows 0 and 1, so the lock returns a pointer one row into the
    // same buffer.
    EXPECT_EQ(pagedImageLockRows(&image, 1, 1), rows + 4); // already cached
    rows = pagedImageLockRows(&image, 8, 2);
    ASSERT_NE(rows, nullptr);
    // The cache held rows 0 and 1 in between, so this last byte of row 9 must have come back from
    // the file.
    EXPECT_EQ(rows[7], 0x5A);
    pagedImageClose(&image);
    // Closing twice is allowed and must leave the file count at zero.
    pagedImageClose(&image);
    EXPECT_EQ(leftFiles(), 0);

    ASSERT_EQ(pagedImageOpen(&image, kPagedPalette, 3, 3, 400), 1);
    // A requested palette of 400 is cut to 255, not 256.
    EXPECT_EQ(image.paletteCount, 255);
    pagedImageClose(&image);
    EXPECT_EQ(pagedImageOpen(&image, 4, 3, 3, 0), 0);
    // A side of 65536 is one more than 16 bits can hold and is refused, as is the unknown kind 4
    // above; neither may leave a file.
    EXPECT_EQ(pagedImageOpen(&image, kPagedRgb, 65536, 1, 0), 0);
    EXPECT_EQ(leftFiles(), 0);
}

TEST_F(ColorReduce, MedianOfEachChannel)
{
    // Three rows of three pixels, 9 bytes a row; channel 0 holds 9..1, channel 1 a spread, 2 equal.
    const uint8_t window[27] = {9, 0, 5, 8, 100, 5,   7, 3, 5, 6, 50, 5, 5, 7,
                                5, 4, 1, 5, 3,   200, 5, 2, 9, 5, 1,  2, 5};
    uint8_t target[3];
    // The last argument is the distance between rows in bytes. Sorted, channel 1 is 0, 1, 2, 3, 7,
    // 9, 50, 100, 200, so its middle value is 7.
    colorMedian3x3(target, window, 9);
    EXPECT_EQ(target[0], 5);
    EXPECT_EQ(target[1], 7);
    EXPECT_EQ(target[2], 5);
}

} // namespace
