/*
 * Checks how sampled row points become one stitch path. Points are appended to a growing array,
 * each with a mark for the start of a row and a region number, and contourOrderRows then turns
 * them into a serpentine. In split order it gathers one region after another and joins them by
 * travelling along the selected outline, for which the collecting and travel routines are also
 * tested alone. RowPoints builds the input in the form these routines expect, so its rows must be
 * added in order and before anything points into them.
 */
#include "contour_fixture.h"

#include "engine/areas/contourrows.h"
#include "engine/records/node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace contourtest;

namespace
{

constexpr double kPi = 3.14159265358979;

// A growable array of row points, freed with the holder.
struct RowPoints {
    // Appending may move the array, so the append routines take the address of this pointer.
    // Pointers into it, such as those in a ContourRow, hold only until the next append.
    PathPoint* data = nullptr;
    int32_t count = 0;
    ~RowPoints() { std::free(data); }
    // Appends a row of points (x, y) with their regions.
    void row(float y, const std::vector<std::pair<float, int>>& xs)
    {
        bool first = true;
        for (const auto& [x, region] : xs) {
            // The low byte marks the first point of a row and the high byte carries the region:
            // region 2 gives 0x0201 at the start of a row and 0x0200 after it. Without the mark
            // the points would join the row before.
            const uint16_t word = static_cast<uint16_t>((first ? 1 : 0) | (region << 8));
            ASSERT_EQ(contourAppendRowPoint(&data, &count, x, y, word, 5000, 5000), 1);
            first = false;
        }
    }
};

bool same(PointF a, PointF b)
{
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

TEST(ContourAppend, ClampsIntoThePictureAndKeepsKindAndFlag)
{
    // Only values past the edge are pulled in, and they land on the extent minus 1, so 99.5 stays
    // while 120 becomes 99. The two axes differ at the edge itself: x = 100 moves to 99, but y =
    // 50 stays.
    const struct {
        float x, y, ex, ey;
    } cases[] = {
        {-5, -5, 0, 0},      {100, 10, 99, 10}, {99.5f, 10, 99.5f, 10}, {10, 50, 10, 50}, // y = extentH stays
        {10, 50.5f, 10, 49}, {120, 80, 99, 49},
    };
    for (const auto& c : cases) {
        PathPoint* data = nullptr;
        int32_t count = 0;
        ASSERT_EQ(contourAppendSample(&data, &count, c.x, c.y, 100, 50, 0x1A7), 1);
        EXPECT_FLOAT_EQ(data[0].x, c.ex) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(data[0].y, c.ey) << c.x << "," << c.y;
        EXPECT_EQ(data[0].kind, 0);
        EXPECT_EQ(data[0].flags, 0xA7); // the low byte of the region
        std::free(data);
    }
    PathPoint* data = nullptr;
    int32_t count = 0;
    // Here the word is split the other way from a plain sample: the low byte 1 becomes the kind,
    // the high byte 3 the flags.
    ASSERT_EQ(contourAppendRowPoint(&data, &count, 5, 5, 0x0301, 100, 100), 1);
    EXPECT_EQ(data[0].kind, 1);
    EXPECT_EQ(data[0].flags, 3);
    // X Y X + Y folds to X Y.
    contourAppendSample(&data, &count, 9, 9, 100, 100, 0);
    contourAppendSample(&data, &count, 5, 5, 100, 100, 0);
    contourAppendSample(&data, &count, 9, 9, 100, 100, 0);
    EXPECT_EQ(count, 2);
    std::free(data);
}

TEST(ContourOrderRows, PlainOrderReversesEveryOtherRow)
{
    // Thirteen points go in and twelve come out, because the loose one at x = 500 has no row. The
    // middle row is the one that runs backwards, so each row starts at the x where the last one
    // ended.
    RowPoints rp;
    // A point before the first row start belongs to no row.
    ASSERT_EQ(contourAppendSample(&rp.data, &rp.count, 500, 5, 5000, 5000, 0), 1);
    for (int r = 0; r < 3; ++r)
        rp.row(10.0f * (r + 1), {{1, 0}, {2, 0}, {3, 0}, {4, 0}});
    Points out;
    out.data = contourOrderRows(rp.data, rp.count, 0, 0, nullptr, &out.count);
    ASSERT_EQ(out.count, 12);
    const float xs[12] = {1, 2, 3, 4, 4, 3, 2, 1, 1, 2, 3, 4};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(out.data[i].x, xs[i]) << i;
        EXPECT_EQ(out.data[i].y, 10.0f * (i / 4 + 1)) << i;
    }
}

TEST(ContourOrderRows, RefusesRowsWithoutAStart)
{
    // Both kinds are 0, so there is no row start and nothing to order. The count of 5 must be
    // overwritten with 0.
    PathPoint pts[2] = {{1, 1, 0, 0}, {2, 2, 0, 0}};
    int32_t count = 5;
    EXPECT_EQ(contourOrderRows(pts, 2, 0, 0, nullptr, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(contourOrderRows(nullptr, 2, 0, 0, nullptr, &count), nullptr);
}

TEST(ContourOrderRows, SplitOrderGathersRegionsAndTravelsAlongTheOutline)
{
    Outlines o({rectangle(0, 0, 400, 400)});
    RowPoints rp;
    for (int r = 0; r < 3; ++r)
        rp.row(100.0f * (r + 1), {{50, 1}, {150, 2}, {200, 0}, {250, 1}, {350, 2}});
    Points out;
    out.data = contourOrderRows(rp.data, rp.count, 1, 2, o.list, &out.count);
    ASSERT_NE(out.data, nullptr);
    // Region 1 has the points at x = 50 and 250, region 2 those at 150 and 350. The serpentine is
    // kept within a region, so its second row runs from 250 back to 50.
    const std::vector<PointF> first = {{50, 100}, {250, 100}, {250, 200}, {50, 200}, {50, 300}, {250, 300}};
    const std::vector<PointF> second = {{150, 100}, {350, 100}, {350, 200},
                                        {150, 200}, {150, 300}, {350, 300}};
    ASSERT_GT(out.count, 12);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(same(out.data[i], first[i])) << i;
    for (size_t i = 0; i < second.size(); ++i)
        EXPECT_TRUE(same(out.data[out.count - 6 + static_cast<int32_t>(i)], second[i])) << i;
    // Between them the travel runs on the outline; the points of flag 0 are left out.
    for (int32_t i = 6; i < out.count - 6; ++i) {
        const PointF p = out.data[i];
        const bool onEdge = std::fabs(p.x) < 0.5f || std::fabs(p.y) < 0.5f || std::fabs(p.x - 400) < 0.5f ||
                            std::fabs(p.y - 400) < 0.5f;
        EXPECT_TRUE(onEdge) << p.x << "," << p.y;
    }
    // Split order uses up its input: the flag of a point is cleared once it has been taken. The
    // same array cannot be split a second time.
    for (int32_t i = 0; i < rp.count; ++i)
        EXPECT_EQ(rp.data[i].flags, 0);
}

TEST(ContourOrderRows, SplitOrderGrowsPastTheRegionCountItWasGiven)
{
    // Forty one-point regions on opposite sides of a large circle: every join travels half way
    // round it, far more than the outline's points times the region count of 1 that is passed.
    Outlines o({circle(1500, 1500, 1000, 200)});
    // Receives the number of points in the travel ring. A buffer sized for one region would hold
    // the 40 points plus m, and the result has to exceed that.
    int32_t m = 0;
    PointF* travel = contourTravelOutline(o.list, nodeIsSelected, &m);
    ASSERT_NE(travel, nullptr);
    std::free(travel);
    RowPoints rp;
    for (int k = 0; k < 40; ++k) {
        // Odd k lands on the opposite side, and each step turns by 0.01 more, so no two regions
        // share a point. The numbers start at k + 1 because region 0 means no region.
        const double a = (k % 2 ? kPi : 0) + k * 0.01;
        rp.row(static_cast<float>(1500 + 1000 * std::sin(a)),
               {{static_cast<float>(1500 + 1000 * std::cos(a)), k + 1}});
    }
    Points out;
    out.data = contourOrderRows(rp.data, rp.count, 1, 1, o.list, &out.count);
    ASSERT_NE(out.data, nullptr);
    EXPECT_GT(out.count, 40 + m);
    // Travel points are about 40 apart, so a limit of 45 shows that no join cuts across the
    // circle, which is 2000 wide.
    for (int32_t i = 1; i < out.count; ++i)
        EXPECT_LT(std::hypot(out.data[i].x - out.data[i - 1].x, out.data[i].y - out.data[i - 1].y), 45.0f)
            << i;
}

TEST(ContourCollectRegion, CopiesOneRegionAndEmptiesFinishedRows)
{
    RowPoints rp;
    rp.row(10, {{1, 4}, {2, 5}, {3, 4}});
    rp.row(20, {{1, 4}, {2, 4}});
    // Made only after both rows are in, since these pointers lead into the array.
    ContourRow rows[2] = {{rp.data, 3}, {rp.data + 3, 2}};
    PointF out[8];
    EXPECT_EQ(contourCollectRegion(rp.data, 5, rows, 2, 0, out), 0);
    ASSERT_EQ(contourCollectRegion(rp.data, 5, rows, 2, 0x104, out), 4); // the low byte: region 4
    EXPECT_TRUE(same(out[0], PointF{1, 10}));
    EXPECT_TRUE(same(out[1], PointF{3, 10}));
    EXPECT_TRUE(same(out[2], PointF{2, 20})); // odd row reversed
    EXPECT_TRUE(same(out[3], PointF{1, 20}));
    EXPECT_EQ(rows[0].count, 3); // region 5 still waits there
    EXPECT_EQ(rows[1].count, 0);
    EXPECT_EQ(rp.data[1].flags, 5);
}

TEST(ContourTravelBetween, TakesTheShorterWayRound)
{
    const Ring square{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    Points p;
    // Half way round both ways: the forward way.
    p.data = contourTravelBetween(square.data(), 5, 0, 0, 100, 100, &p.count);
    // The ring is 400 round, so both ways from (0, 0) to (100, 100) are 200 long and the tie goes
    // forwards, over the corner (100, 0).
    ASSERT_EQ(p.count, 3);
    EXPECT_TRUE(same(p.data[1], PointF{100, 0}));
    p.reset();
    // Backwards is shorter.
    p.data = contourTravelBetween(square.data(), 5, -3, 2, -1, 90, &p.count);
    // The ends are first moved to the nearest outline points, (0, 2) and (0, 90). Backwards that
    // is 88, forwards 312, and no corner lies between them.
    ASSERT_EQ(p.count, 2);
    EXPECT_TRUE(same(p.data[0], PointF{0, 2}));
    EXPECT_TRUE(same(p.data[1], PointF{0, 90}));
    p.reset();
    // Both ends at one point of the outline: that point, not a loop round it.
    p.data = contourTravelBetween(square.data(), 5, 50, -4, 50, -9, &p.count);
    ASSERT_EQ(p.count, 1);
    EXPECT_TRUE(same(p.data[0], PointF{50, 0}));
    p.reset();
    p.data = contourTravelBetween(nullptr, 5, 0, 0, 1, 1, &p.count);
    EXPECT_EQ(p.data, nullptr);
    EXPECT_EQ(p.count, 0);
}

TEST(ContourTravelOutline, ClosedRingAtTheTravelStep)
{
    Outlines o({circle(500, 500, 300, 90)});
    Points p;
    p.data = contourTravelOutline(o.list, nodeIsSelected, &p.count);
    // The ring is about 1885 round, so a step of 40 needs about 47 points.
    ASSERT_GT(p.count, 40);
    EXPECT_TRUE(same(p.data[0], p.data[p.count - 1]));
    for (int32_t i = 1; i < p.count; ++i)
        EXPECT_LE(std::hypot(p.data[i].x - p.data[i - 1].x, p.data[i].y - p.data[i - 1].y), 40.02f);
    // With false the outline is not selected, so the filter lets nothing through and there is no
    // ring to return.
    Outlines none({circle(500, 500, 300, 90)}, false);
    Points q;
    q.data = contourTravelOutline(none.list, nodeIsSelected, &q.count);
    EXPECT_EQ(q.data, nullptr);
}

TEST(ContourLines, DiagonalRowsEndOnTheRectangle)
{
    // Rows going up satisfy x + y = d and the others x - y = d. With d = 150 the first kind leaves
    // the 100 square at (50, 100) and (100, 50). The end with the smaller x comes first in both.
    const struct {
        bool up;
        float d;
        PointF a, b;
    } cases[] = {
        {true, 30, {0, 30}, {30, 0}},    {true, 150, {50, 100}, {100, 50}}, {true, 80, {0, 80}, {80, 0}},
        {false, 60, {60, 0}, {100, 40}}, {false, -20, {0, 20}, {80, 100}},  {false, 90, {90, 0}, {100, 10}},
    };
    for (const auto& c : cases) {
        PointF a, b;
        if (c.up)
            contourLine45(c.d, 100, 100, &a, &b);
        else
            contourLine135(c.d, 100, 100, &a, &b);
        EXPECT_TRUE(same(a, c.a)) << c.up << " " << c.d;
        EXPECT_TRUE(same(b, c.b)) << c.up << " " << c.d;
    }
}

} // namespace
