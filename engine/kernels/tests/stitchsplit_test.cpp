/*
 * Checks needle lookup in a row pattern and the two ways of cutting a column's stitches: at
 * pattern needles and by stitch length. Pattern packs rows into the arrays its record points at,
 * and straightColumn supplies upright rungs as pairs of ends. The split tests compare cut
 * positions, the order of rung ends or the gaps between points, while the last test only needs the
 * calls to return on damaged coordinates.
 */
#include "engine/kernels/stitchsplit.h"

#include "engine/kernels/tests/rung_fixture.h"
#include "engine/records/block.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// A pattern of one or more rows over one width, needles listed row after row.
struct Pattern {
    // The record holds pointers into these vectors, so it is usable only while its Pattern lives;
    // a copied Pattern's record would still point at the original's arrays.
    std::vector<int16_t> counts, starts;
    std::vector<float> needles;
    BlockPattern record{};

    Pattern(float width, const std::vector<std::vector<float>>& rows)
    {
        for (const auto& r : rows) {
            // Taken before the row's needles are added: rows {1, 3} and {5} give starts 0 and 2.
            starts.push_back((int16_t)needles.size());
            counts.push_back((int16_t)r.size());
            needles.insert(needles.end(), r.begin(), r.end());
        }
        record.width = width;
        record.rowCount = (int16_t)rows.size();
        // The pointers are taken after the loop because growing a vector can move its storage.
        record.rowPoints = counts.data();
        record.rowStart = starts.data();
        record.needleX = needles.data();
        record.rowPitch = 1;
    }
};

Points straightColumn(int rungs, float height = 30)
{
    Points r;
    for (int k = 0; k < rungs; ++k) {
        r.push_back({(float)k, 0});
        r.push_back({(float)k, height});
    }
    return r;
}

TEST(PatternPosition, ContinuesInTheNextPeriodAndWrapsRows)
{
    Pattern p(10, {{1, 3}, {5}});
    // Needle 2 is past the row's two needles, so it is needle 0 one width on: 1 + 10 = 11.
    const float want[] = {1, 3, 11, 13};
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(blockPatternPosition(&p.record, 0, k), want[k]) << k;
    EXPECT_FLOAT_EQ(blockPatternPosition(&p.record, 3, 1), 15); // row 3 is row 1
    EXPECT_FLOAT_EQ(blockPatternPosition(&p.record, -1, 0), 5);
    EXPECT_EQ(blockPatternPosition(nullptr, 0, 0), -1);
    Pattern empty(10, {{}});
    EXPECT_EQ(blockPatternPosition(&empty.record, 0, 0), -1);
    Pattern narrow(0.01f, {{0.005f}});
    EXPECT_EQ(blockPatternPosition(&narrow.record, 0, 0), -1);
}

TEST(PatternSplit, CutsEachStitchAtItsRowsNeedles)
{
    Pattern p(10, {{2, 6}});
    int32_t n = -1;
    const Points seg = takeResult([&](int32_t* c) {
        return radialPatternSplitSegment(&p.record, 0, {0, 0}, {0, 25}, 1, c);
    });
    // Positions 2, 6, 12, 16, 22, 26 less the offset 1; the last falls on the stitch's end.
    ASSERT_EQ(seg.size(), 6u);
    const float want[] = {1, 5, 11, 15, 21, 25};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(seg[i].y, want[i], 1e-4) << i;
    // A stitch 0.005 long yields no list; n began at -1, so the zero shows the count is written.
    EXPECT_EQ(radialPatternSplitSegment(&p.record, 0, {0, 0}, {0, 0.005f}, 0, &n), nullptr);
    EXPECT_EQ(n, 0);

    const Points rungs = straightColumn(4);
    const Points out = takeResult(
        [&](int32_t* c) { return radialPatternSplit(0, rungs.data(), 8, rungs.data(), 8, &p.record, c); });
    ASSERT_GT(out.size(), rungs.size());
    EXPECT_LT(dist(out.front(), rungs.front()), 1e-4);
    EXPECT_LT(dist(out.back(), rungs.back()), 1e-4);
    // Every rung end is passed in order and every cut lies on the column.
    size_t next = 0;
    // next advances only on the rung end it is waiting for, so reaching 8 proves the order
    // whatever cuts lie between.
    for (PointF q : out) {
        if (next < rungs.size() && dist(q, rungs[next]) < 1e-4)
            ++next;
        EXPECT_GE(q.y, -1e-3);
        EXPECT_LE(q.y, 30 + 1e-3);
    }
    EXPECT_EQ(next, rungs.size());
}

TEST(SplitStitches, CutsEveryStitchAtMostOneStitchLengthApart)
{
    const Points rungs = straightColumn(5);
    for (int32_t midReturns : {0, 1}) {
        const Points out = takeResult(
            [&](int32_t* c) { return radialSplitStitches(rungs.data(), 10, 7, 3, 0, midReturns, c); });
        ASSERT_GT(out.size(), 10u) << midReturns;
        EXPECT_LT(dist(out.front(), rungs.front()), 1e-4);
        EXPECT_LT(dist(out.back(), rungs.back()), 1e-4);
        // The step from one rung's top to the next one's foot is about 30.02 long, so it must be
        // cut as well as the rungs.
        for (size_t i = 1; i < out.size(); ++i)
            EXPECT_LE(dist(out[i - 1], out[i]), 7 + 0.01) << midReturns << " step " << i;
    }
    // A rung shorter than the stitch length keeps its two ends only.
    int32_t n = -1;
    const Points one = takeResult(
        [&](int32_t* c) { return radialSplitStitches(straightColumn(1, 5).data(), 2, 7, 3, 0, 0, c); });
    ASSERT_EQ(one.size(), 2u);
    // As a double, 0.01f is slightly under 0.01; either length that small is refused.
    EXPECT_EQ(radialSplitStitches(rungs.data(), 10, 0.01f, 3, 0, 0, &n), nullptr);
    EXPECT_EQ(radialSplitStitches(rungs.data(), 10, 7, 0.01f, 0, 0, &n), nullptr);
}

TEST(SplitStitches, DamagedCoordinatesEndTheSplit)
{
    // Phases taken from NaN, infinite or huge rung ends are reduced at once; the split returns.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Pattern p(10, {{2, 6}});
    for (float bad : {nan, inf, 1e30f}) {
        Points rungs = straightColumn(4);
        // Index 3 is the upper end of the second rung.
        rungs[3].y = bad;
        int32_t n = -1;
        // Results are released unread, and free accepts null, so either outcome passes.
        free(radialSplitStitches(rungs.data(), 8, 7, 3, 0.5f, 1, &n));
        free(radialPatternSplit(1, rungs.data(), 8, straightColumn(4).data(), 8, &p.record, &n));
        Points reference = straightColumn(4);
        reference[2].x = bad;
        free(radialPatternSplit(1, straightColumn(4).data(), 8, reference.data(), 8, &p.record, &n));
        free(radialSplitStitches(rungs.data(), 8, 7, 3, bad, 0, &n));
    }
    SUCCEED();
}

} // namespace
