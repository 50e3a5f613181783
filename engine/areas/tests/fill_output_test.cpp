// The needle points of the fill benchmark's cases, held bit for bit as checksums: the four regions
// at every angle of the benchmark with the plain fill, the same regions with the other row
// routines and switches at one angle, and the grid walk's square with a hole. Work on the engine's
// speed must leave every point as it was; a change of the output that is meant must come with new
// values here (the failure message gives them).
#include "engine/areas/fillparams.h"
#include "engine/areas/fillscan.h"
#include "engine/areas/gridwalkfill.h"
#include "engine/bench/benchregions.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// 64-bit FNV-1a over the bit patterns of the points' coordinates.
uint64_t checksum(const PointF* points, int32_t count)
{
    uint64_t h = 14695981039346656037ull;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t bits[2];
        std::memcpy(bits, &points[i], sizeof bits);
        for (uint32_t b : bits)
            for (int shift = 0; shift < 32; shift += 8) {
                h ^= (b >> shift) & 0xffu;
                h *= 1099511628211ull;
            }
    }
    return h;
}

struct Output {
    int32_t count;
    uint64_t sum;
};

Output scanRegion(const benchregions::Region& r)
{
    PointF* out = nullptr;
    const PointF s = r.start(), e = r.end();
    const int32_t n = fillScanRegion(static_cast<int32_t>(r.contours.size()), r.contours.data(),
                                     r.points.data(), &s, &e, &out);
    const Output o{n, n > 0 ? checksum(out, n) : 0};
    std::free(out);
    return o;
}

std::string describe(const Output& o)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d, 0x%016" PRIx64, o.count, o.sum);
    return text;
}

} // namespace

TEST(FillOutput, BenchmarkRegionsAtEveryAngle)
{
    // Per region, per angle of benchregions::kAngles: the number of points and their checksum.
    const Output expected[4][5] = {
        {{101103, 0x45efe28b4766ef84},
         {101650, 0x9d6978f065b9a256},
         {101502, 0xb8371b507648c5f7},
         {101102, 0x75c3917c95ea79ac},
         {101359, 0xcb0513e4dc3a66e2}},
        {{32275, 0x8a507266cddfb1fa},
         {32213, 0x784ff48e9bbaf5ae},
         {32314, 0xcac961a77f5975eb},
         {32249, 0x9f9c9f205b9fff79},
         {32187, 0x5f32844f9ac24cfa}},
        {{68797, 0xf546f29efa6053af},
         {68982, 0x38cc3d53e5c9bd62},
         {69712, 0x2871959788e6fc97},
         {69395, 0xc18c87f8587ccf7e},
         {69772, 0xbce18c5b323d126e}},
        {{3713, 0xe92079e38f678df8},
         {3736, 0x2ecd5c60f8dd1b8f},
         {3735, 0x5a93a6dc7d502890},
         {3737, 0xa2fc48b9b4437c29},
         {3753, 0x8c722aa505bc143a}},
    };
    const std::vector<benchregions::Region> regions = benchregions::regions();
    ASSERT_EQ(regions.size(), 4u);
    for (size_t r = 0; r < regions.size(); ++r) {
        for (size_t a = 0; a < 5; ++a) {
            const FillParams p = benchregions::params(benchregions::kAngles[a]);
            fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
            const Output o = scanRegion(regions[r]);
            EXPECT_TRUE(o.count == expected[r][a].count && o.sum == expected[r][a].sum)
                << regions[r].name << " at " << benchregions::kAngles[a] << ": {" << describe(o) << "}";
        }
    }
}

// A stitch of no length is a second penetration at one hole: no needle point repeats the one
// before it. (The routing's way round a hole starts where a stitch leaves the region, a few
// thousandths from the row end before it, and rounding to hundredths can bring the two together.)
TEST(FillOutput, NoNeedlePointRepeatsTheOneBefore)
{
    const std::vector<benchregions::Region> regions = benchregions::regions();
    for (const benchregions::Region& r : regions) {
        for (float angle : benchregions::kAngles) {
            const FillParams p = benchregions::params(angle);
            fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
            PointF* out = nullptr;
            const PointF s = r.start(), e = r.end();
            const int32_t n = fillScanRegion(static_cast<int32_t>(r.contours.size()), r.contours.data(),
                                             r.points.data(), &s, &e, &out);
            ASSERT_GT(n, 0) << r.name << " at " << angle;
            const PointF* repeat =
                std::adjacent_find(out, out + n, [](PointF a, PointF b) { return a.x == b.x && a.y == b.y; });
            const int32_t at = static_cast<int32_t>(repeat - out);
            EXPECT_EQ(at, n) << r.name << " at " << angle << ": point " << at << " repeated";
            std::free(out);
        }
    }
}

TEST(FillOutput, BenchmarkRegionsWithEveryRowRoutine)
{
    // A pattern of two rows for the pattern style.
    static const float positions[] = {0, 10, 25, 5, 20};
    static const int16_t counts[] = {3, 2};
    static const int16_t starts[] = {0, 3};
    struct Case {
        const char* what;
        int style;
        int follow, exactEnds;
        int16_t pull, entryGap;
    };
    const Case cases[] = {
        {"outline following, exact row ends", 1, 1, 1, 0, 0},
        {"pull compensation, entry gap", 1, 0, 0, 10002, 2},
        {"zigzag, even splitter", 2, 0, 0, 0, 0},
        {"pattern rows", 3, 0, 0, 0, 0},
        {"table rows with insets", 4, 0, 0, 0, 0},
        {"randomly trimmed rows", 5, 0, 0, 0, 0},
        {"ragged zigzag", 6, 0, 0, 0, 0},
        {"zigzag, random splitter", 7, 1, 0, 0, 0},
        {"rows narrowing to a middle line", 9, 0, 0, 0, 0},
    };
    // Per case, per region: the number of points and their checksum.
    const Output expected[][4] = {
        {{102739, 0x959c4253674997d2},
         {33406, 0xb4f01e1454040d69},
         {71340, 0xe5d3a2702d8de8c0},
         {4474, 0xa3f7420556034ca4}},
        {{101551, 0x9a8c3bf728b64527},
         {32366, 0xfc28d4f098621747},
         {69597, 0x41b7f8a1c6115c23},
         {3835, 0xe021f822499e057b}},
        {{100767, 0xca417f47bcd6ac37},
         {31142, 0xeeb7a90d64028c92},
         {65753, 0x3fd8d1943e86c817},
         {3181, 0x1330f3ce65b70062}},
        {{251249, 0x423c6bc3ff85518b},
         {77197, 0x518f04d466775061},
         {164319, 0xff65f3e79b83e49c},
         {7707, 0x50feb992752eae45}},
        {{87472, 0x1b9a4a496efb10c7},
         {28016, 0x7f6203dff235655b},
         {55294, 0x95603f0895ae1614},
         {2167, 0xdf3c384cd06cb4f7}},
        {{42941, 0xf649ecb04eca00cf},
         {14680, 0x2309a6fb34072ddf},
         {31524, 0xbf13d9508a3aa8d9},
         {2182, 0x4c606957288481e5}},
        {{41385, 0xc8aaed78787cdff0},
         {13282, 0x00506ea4187c93cb},
         {28074, 0xe2ca6535ee57368d},
         {1444, 0xce8d0ce35cf74864}},
        {{101234, 0x27b46566b434d720},
         {31647, 0x2f226ec3ab6105c1},
         {66542, 0xd613ec7d3a420b0a},
         {3447, 0x7e3e338a1ed52448}},
        {{61061, 0x96f7e2ffecc99fa6},
         {19672, 0x0fe0a027cab0984f},
         {44860, 0x0daf89323345a19b},
         {2773, 0x9509ef189b5765a8}},
    };
    ASSERT_EQ(sizeof cases / sizeof cases[0], sizeof expected / sizeof expected[0]);
    const std::vector<benchregions::Region> regions = benchregions::regions();
    for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
        const Case& c = cases[k];
        for (size_t r = 0; r < regions.size(); ++r) {
            FillParams p = benchregions::params(30);
            p.trimMinPercent = 40;
            p.pullCompensation = c.pull;
            p.entryGapRows = c.entryGap;
            p.edgeInsetPercent = 20;
            p.sideInsetPercent = 10;
            p.rowSpacing2 = 8;
            p.midLineMode = 3;
            fillSetParams(c.style, &p, 40, 2, counts, starts, positions, c.follow, c.exactEnds);
            random15Seed(1);
            const Output o = scanRegion(regions[r]);
            EXPECT_TRUE(o.count == expected[k][r].count && o.sum == expected[k][r].sum)
                << c.what << ", " << regions[r].name << ": {" << describe(o) << "}";
        }
    }
    const FillParams plain = benchregions::params(0);
    fillSetParams(1, &plain, 0, 0, nullptr, nullptr, nullptr, 0, 0);
}

TEST(FillOutput, BenchmarkGridWalk)
{
    const benchregions::GridCase g = benchregions::gridCase();
    const std::vector<GridContour> c = g.contours();
    int32_t n = 0;
    PointF* out = gridWalkGenerate(GridWalkParams{c.data(), static_cast<int32_t>(c.size()), g.stitchLength,
                                                  g.rowSpacing, g.angle, g.start, g.end, &n});
    // The grid walk registers its routines with the fill engine and loads style 8: both are undone
    // for the tests that follow.
    fillSetGridWalk(nullptr, nullptr);
    const FillParams plain = benchregions::params(0);
    fillSetParams(1, &plain, 0, 0, nullptr, nullptr, nullptr, 0, 0);
    ASSERT_NE(out, nullptr);
    const Output o{n, checksum(out, n)};
    // No stitch stays put: two points that turn back onto one are one.
    const PointF* repeat =
        std::adjacent_find(out, out + n, [](PointF a, PointF b) { return a.x == b.x && a.y == b.y; });
    EXPECT_EQ(repeat - out, n) << g.name << ": point " << (repeat - out) << " repeated";
    std::free(out);
    EXPECT_TRUE(o.count == 1913960 && o.sum == 0x8678bf41c385644a) << g.name << ": {" << describe(o) << "}";
}
