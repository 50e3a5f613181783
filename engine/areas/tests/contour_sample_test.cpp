/*
 * Checks the way from a palette picture to the greys and regions that the stitch generators read.
 * Palette colours become tables of grey levels, windows of pixels are averaged through such a
 * table, and outlines are painted into a byte mask that decides which pixels count. Two values
 * have a fixed meaning throughout: 255 in a grey table or as a sample stands for outside or
 * transparent, and 0 in a mask stands for no region. The failing allocator and the progress
 * recorder drive the mask builder through its early exits.
 */
#include "contour_fixture.h"
#include "failing_alloc.h"

#include "engine/areas/contoursample.h"
#include "engine/records/contours.h"
#include "engine/records/path.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

using namespace contourtest;

namespace
{

TEST(ContourRound, HalfAwayFromZeroAndBounded)
{
    // Converting a double that does not fit an int32_t is undefined in C++, so the bounds and NAN
    // have to be dealt with before the cast. The huge values then stop at the ends of the range
    // and NAN gives 0.
    const struct {
        double v;
        int32_t expected;
    } cases[] = {{0.5, 1}, {-0.5, -1}, {1.49, 1},        {-2.5, -3},        {2.5, 3},
                 {0, 0},   {NAN, 0},   {1e300, INT_MAX}, {-1e300, INT_MIN}, {-0.49, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(contourRound(c.v), c.expected) << c.v;
}

TEST(ContourGreyTables, RefusesBadInput)
{
    // The two results differ in meaning: -1 is for unusable arguments, 0 for a valid picture
    // without a pixel to sample. The luminance table is required, while the three component tables
    // may be null.
    Picture p = greyPalette(2, 2, 5);
    uint8_t lum[256];
    EXPECT_EQ(contourGreyTables(nullptr, p.pixels.data(), 2, 2, -1, lum, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(contourGreyTables(p.palette.data(), nullptr, 2, 2, -1, lum, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(contourGreyTables(p.palette.data(), p.pixels.data(), 0, 2, -1, lum, nullptr, nullptr, nullptr),
              -1);
    EXPECT_EQ(
        contourGreyTables(p.palette.data(), p.pixels.data(), 2, 2, -1, nullptr, nullptr, nullptr, nullptr),
        -1);
    // Only the transparent index: nothing to sample.
    EXPECT_EQ(contourGreyTables(p.palette.data(), p.pixels.data(), 2, 2, 5, lum, nullptr, nullptr, nullptr),
              0);
}

TEST(ContourGreyTables, LevelsOverTheIndicesInUse)
{
    // One index: one level, its entry 0.
    Picture one = greyPalette(3, 3, 77);
    uint8_t lum[256];
    EXPECT_EQ(
        contourGreyTables(one.palette.data(), one.pixels.data(), 3, 3, -1, lum, nullptr, nullptr, nullptr),
        1);
    // Entries are counted from the darkest value in the range, so with a single index its grey is
    // taken from itself and gives 0.
    EXPECT_EQ(lum[77], 0);

    // The ramp uses 0..252: 253 levels, index i keeps its grey i.
    Picture ramp = greyRamp();
    EXPECT_EQ(contourGreyTables(ramp.palette.data(), ramp.pixels.data(), 64, 64, -1, lum, nullptr, nullptr,
                                nullptr),
              253);
    EXPECT_EQ(lum[0], 0);
    EXPECT_EQ(lum[124], 124);
    EXPECT_EQ(lum[252], 252);
}

TEST(ContourGreyTables, TransparentIndexInsideTheRangeTakesPartThenReadsAs255)
{
    Picture p = greyPalette(2, 1, 1);
    p.setColour(1, 255, 0, 0);     // lum 76
    p.setColour(2, 0, 0, 255);     // lum 29, the transparent index
    p.setColour(3, 255, 255, 255); // lum 254
    p.at(1, 0) = 3;
    uint8_t lum[256], cyan[256], magenta[256], yellow[256];
    // Luminance alone: the range 1..3 starts at 29 (the transparent index's own value).
    EXPECT_EQ(contourGreyTables(p.palette.data(), p.pixels.data(), 2, 1, 2, lum, nullptr, nullptr, nullptr),
              226);
    // The range 29 to 254 has 254 - 29 + 1 = 226 levels. Entries are distances from its start, so
    // red becomes 47 and white 225.
    EXPECT_EQ(lum[1], 76 - 29);
    EXPECT_EQ(lum[3], 254 - 29);
    EXPECT_EQ(lum[2], 255);
    // With the inverted components the common range starts at 0 and ends at 254.
    EXPECT_EQ(contourGreyTables(p.palette.data(), p.pixels.data(), 2, 1, 2, lum, cyan, magenta, yellow), 255);
    // Red has a full red component, so cyan is 255 - 255 = 0. The common range starts at 0, so
    // nothing is subtracted from the component tables here.
    EXPECT_EQ(cyan[1], 0);
    EXPECT_EQ(magenta[1], 254); // 255 - 0 is kept below the transparent mark
    EXPECT_EQ(yellow[1], 254);
    EXPECT_EQ(cyan[3], 0);
    for (const uint8_t* t : {lum, cyan, magenta, yellow})
        EXPECT_EQ(t[2], 255);
}

TEST(ContourSampleWindow, AveragesInsidePixels)
{
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(i < 255 ? i : 255);
    // A window beyond the right edge reads the last column only.
    const uint8_t row[4] = {0, 0, 0, 9};
    // The window around x = 10 lies wholly outside a picture 4 wide, so it is moved to column 3
    // and never reads past the row.
    EXPECT_EQ(contourSampleWindow(row, nullptr, 4, 1, table, 10, 0, 0.5f, 0, nullptr), 9);

    // 3 x 3 window: 5 inside (1, 2, 3, 4, 6) against 4 outside gives their rounded mean.
    const uint8_t pixels[9] = {1, 2, 3, 4, 6, 50, 60, 70, 80};
    const uint8_t five[9] = {1, 1, 1, 1, 1, 0, 0, 0, 0};
    uint8_t region = 99;
    // The inside pixels add up to 16, and 16 / 5 = 3.2 rounds to 3. The four bright pixels outside
    // the mask have no part in the mean, they only vote on whether the window is inside.
    EXPECT_EQ(contourSampleWindow(pixels, five, 3, 3, table, 1, 1, 1, 1, &region), 3);
    EXPECT_EQ(region, 1); // the mask byte under the centre
    // 4 inside and 4 outside: mostly outside.
    const uint8_t half[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(contourSampleWindow(pixels, half, 4, 2, table, 1.5f, 0.5f, 2, 1, nullptr), 255);
    // Without a mask a table value of 255 is outside; regionOut stays untouched.
    const uint8_t clear[4] = {255, 255, 255, 8};
    region = 7;
    // Three of the four pixels read 255, so the window is outside even though one pixel has a grey
    // of 8.
    EXPECT_EQ(contourSampleWindow(clear, nullptr, 2, 2, table, 0.5f, 0.5f, 1, 1, &region), 255);
    EXPECT_EQ(region, 7);
}

int32_t maskAt(const std::vector<uint8_t>& mask, int32_t w, int32_t x, int32_t y)
{
    // The mask is stored row by row. The cast comes before the multiplication so that the product
    // is formed in size_t.
    return mask[static_cast<size_t>(y) * w + x];
}

TEST(ContourRegionMask, NestedOutlinesLeaveHolesOutside)
{
    // 100 x 100 engine units onto 50 x 50 pixels.
    Outlines o({rectangle(10, 10, 90, 90), rectangle(40, 40, 60, 60)});
    // Filled with 9, a value the painting should not leave anywhere, so the zeros below prove that
    // pixels outside are written too.
    std::vector<uint8_t> mask(50 * 50, 9);
    ASSERT_EQ(contourBuildRegionMask(o.list, 100, 100, mask.data(), 50, 50, 0, 0, nullptr), 1);
    EXPECT_EQ(maskAt(mask, 50, 10, 10), 1); // ring: the outer outline's index
    EXPECT_EQ(maskAt(mask, 50, 25, 25), 0); // hole
    EXPECT_EQ(maskAt(mask, 50, 2, 2), 0);   // outside
    // One pixel is 2 units wide, so the outer outline covers pixels 5 to 44 and the hole 20 to 29.
    // This is the last column of the ring.
    EXPECT_EQ(maskAt(mask, 50, 44, 25), 1);
}

TEST(ContourRegionMask, OnlySelectedOutlinesTakePart)
{
    Outlines o({rectangle(10, 10, 90, 90)}, false);
    std::vector<uint8_t> mask(20 * 20);
    EXPECT_EQ(contourBuildRegionMask(o.list, 100, 100, mask.data(), 20, 20, 0, 0, nullptr), 0);
    EXPECT_EQ(contourBuildRegionMask(nullptr, 100, 100, mask.data(), 20, 20, 0, 0, nullptr), 0);
    EXPECT_EQ(contourBuildRegionMask(o.list, 100, 100, nullptr, 20, 20, 0, 0, nullptr), 0);
}

TEST(ContourRegionMask, MoreRegionsThanAByteCanNumberAreRefused)
{
    // 16 x 16 squares of 4 x 4 pixels fill a 64 x 64 mask: 256 regions.
    std::vector<Ring> squares;
    // The half unit left free on each side keeps neighbouring squares from touching, so each stays
    // a region of its own.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            squares.push_back(rectangle(c * 4 + 0.5f, r * 4 + 0.5f, c * 4 + 3.5f, r * 4 + 3.5f));
    std::vector<uint8_t> mask(64 * 64);
    {
        Outlines all(squares);
        EXPECT_EQ(contourBuildRegionMask(all.list, 64, 64, mask.data(), 64, 64, 0, 0, nullptr), 0);
    }
    squares.pop_back();
    Outlines fewer(squares);
    ASSERT_EQ(contourBuildRegionMask(fewer.list, 64, 64, mask.data(), 64, 64, 0, 0, nullptr), 1);
    EXPECT_EQ(maskAt(mask, 64, 1, 1), 1);
    // Regions are numbered in list order from 1, and 0 is taken by the outside. The square in row
    // 15, column 14 is number 15 * 16 + 14 + 1 = 255, the highest a byte can hold.
    EXPECT_EQ(maskAt(mask, 64, 14 * 4 + 2, 15 * 4 + 2), 255);
}

TEST(ContourRegionMask, CancelAtTheFirstReportStops)
{
    Outlines o({rectangle(10, 10, 90, 90)});
    std::vector<uint8_t> mask(100 * 100);
    resetRecorder(1);
    EXPECT_EQ(contourBuildRegionMask(o.list, 100, 100, mask.data(), 100, 100, 0, 0, recordAdvance), 0);
    EXPECT_EQ(recorder.advances, 1);
    resetRecorder(1);
    // The same cancel with splitting on, at an angle of 45, since that adds work before and during
    // the painting.
    EXPECT_EQ(contourBuildRegionMask(o.list, 100, 100, mask.data(), 100, 100, 1, 45, recordAdvance), 0);
    resetRecorder();
    // Without a cancel the fractions stay within 0..1, at least 0.02 apart.
    EXPECT_EQ(contourBuildRegionMask(o.list, 100, 100, mask.data(), 100, 100, 0, 0, recordAdvance), 1);
    EXPECT_GT(recorder.advances, 10);
    EXPECT_LE(recorder.advances, 50);
}

double nodeAreaSum(ItemList* list)
{
    double sum = 0;
    // listNext is given the list and not the item, so the position is not held by this loop. Do
    // not start another walk of the same list inside it.
    for (void* item = listFirst(list, nullptr); item; item = listNext(list, nullptr))
        sum += nodeArea(static_cast<PathNode*>(item));
    return sum;
}

TEST(ContourSplitOutline, PiecesCoverTheOutlineAtAnyAngle)
{
    // At every angle the pieces together cover the circle.
    Outlines o({circle(50, 50, 40, 64)});
    const double area = nodeArea(static_cast<PathNode*>(listFirst(o.list, nullptr)));
    for (float angle : {0.0f, 45.0f, 90.0f, 135.0f}) {
        ItemList* pieces = contourSplitOutline(o.list, nodeIsSelected, angle);
        ASSERT_NE(pieces, nullptr) << angle;
        int16_t number = 0;
        for (void* item = listFirst(pieces, nullptr); item; item = listNext(pieces, nullptr)) {
            const PathNode* node = static_cast<PathNode*>(item);
            const int32_t type = node->path->type;
            const int16_t attribute = node->path->attribute;
            const EngRect rect = node->rect;
            EXPECT_EQ(type, 1006);
            // Pieces are numbered from 1 without gaps, in list order.
            EXPECT_EQ(attribute, ++number);
            EXPECT_GE(rect.left, 8);
            EXPECT_LE(rect.right, 92);
        }
        // The sum alone would miss a piece in the wrong place, so the rectangles are held to the
        // circle's 10 to 90 with 2 units to spare, and the areas to 2 percent.
        EXPECT_NEAR(nodeAreaSum(pieces), area, area * 0.02) << angle;
        // The returned list belongs to the caller, nodes included, and is freed apart from the
        // outlines it was cut from.
        nodeListFree(pieces, freeNode);
    }
}

TEST(ContourRegionMask, SplitPaintsEachPieceWithItsOwnIndex)
{
    // A U shape: rows along x meet its two arms separately.
    const Ring u{{10, 10}, {30, 10}, {30, 70}, {70, 70}, {70, 10}, {90, 10}, {90, 90}, {10, 90}};
    Outlines o({u});
    std::vector<uint8_t> mask(100 * 100);
    ASSERT_EQ(contourBuildRegionMask(o.list, 100, 100, mask.data(), 100, 100, 1, 0, nullptr), 1);
    // At angle 0 the row y = 30 meets the arms at x = 10 to 30 and 70 to 90. The test asks for two
    // different numbers but not which ones, since they depend on the order of the pieces.
    const int32_t left = maskAt(mask, 100, 20, 30), right = maskAt(mask, 100, 80, 30);
    EXPECT_NE(left, 0);
    EXPECT_NE(right, 0);
    EXPECT_NE(left, right);
    EXPECT_EQ(maskAt(mask, 100, 50, 30), 0);
    EXPECT_NE(maskAt(mask, 100, 50, 80), 0);
    // Without split the whole outline is region 1.
    ASSERT_EQ(contourBuildRegionMask(o.list, 100, 100, mask.data(), 100, 100, 0, 0, nullptr), 1);
    EXPECT_EQ(maskAt(mask, 100, 20, 30), 1);
    EXPECT_EQ(maskAt(mask, 100, 80, 30), 1);
}

TEST(ContourRegionMask, MemoryFailuresLeaveNothingBehind)
{
    Outlines o({circle(50, 50, 40, 32), rectangle(40, 40, 60, 60)});
    std::vector<uint8_t> mask(60 * 60);
    int failures = 0;
    for (int n = 1; n < 10000; ++n) {
        // Each pass moves the failure one allocation further, so every allocation the call makes
        // fails once. The loop ends with the first pass in which the call gets through without a
        // failure.
        allocFailAfter(n);
        const int32_t ok = contourBuildRegionMask(o.list, 100, 100, mask.data(), 60, 60, 1, 30, nullptr);
        const bool hit = allocFailed() != 0;
        // Switched off straight after the call and after the result has been read, because the
        // assertions may allocate as well.
        allocFailAfter(0);
        if (!hit) {
            EXPECT_EQ(ok, 1);
            break;
        }
        ++failures;
    }
    // Shows that failures were really injected. Otherwise the first pass could succeed and the
    // test would prove nothing.
    EXPECT_GT(failures, 5);
}

TEST(ContourCountRegions, CountsEntriesOneTo255)
{
    uint8_t used[256] = {};
    EXPECT_EQ(contourCountRegions(nullptr), 0);
    used[0] = 1;
    // Entry 0 stands for the outside and is not counted as a region.
    EXPECT_EQ(contourCountRegions(used), 0);
    used[1] = used[7] = used[255] = 1;
    EXPECT_EQ(contourCountRegions(used), 3);
}

TEST(ContourRequantize, RescalesAndKeeps255)
{
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(i % 5);
    table[9] = 255;
    // The second argument is a number of levels, the third the highest new value. An entry v
    // becomes v * 14 / 4, so 2 gives 7.
    contourRequantize(table, 5, 14); // 0..4 onto 0..14
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 4); // 3.5 rounds up
    EXPECT_EQ(table[2], 7);
    EXPECT_EQ(table[4], 14);
    EXPECT_EQ(table[9], 255);
    // A single level would make the divisor, levels minus 1, zero, so this case has to be handled
    // apart. The 14 left in entry 4 by the call above becomes 0.
    contourRequantize(table, 1, 14); // one level: all 0
    EXPECT_EQ(table[4], 0);
    EXPECT_EQ(table[9], 255);
}

} // namespace
