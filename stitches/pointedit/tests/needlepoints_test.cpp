#include "stitches/pointedit/needlepoints.h"

#include "elements/plygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr uint32_t kUnder = kPointAuxiliary;

struct Points {
    std::vector<CPointD> knots;
    std::vector<uint32_t> words;

    void add(double x, double y, uint32_t word = 0)
    {
        knots.push_back(CPointD(x, y));
        words.push_back(word);
    }
    int32_t count() const { return static_cast<int32_t>(knots.size()); }
};

// A row of points along y = 0 at the given x positions, the first `under` of them underlay.
Points row(std::vector<double> xs, int under = 0)
{
    Points p;
    for (size_t i = 0; i < xs.size(); i++)
        p.add(xs[i], 0, static_cast<int>(i) < under ? kUnder | 7 : static_cast<uint32_t>(i));
    return p;
}

std::vector<double> xsOf(const PointArrays& a)
{
    std::vector<double> v;
    for (int i = 0; i < a.count; i++)
        v.push_back(a.knots[i].x);
    return v;
}

// A satin column: zig-zag stitches between y = 0 and y = 4, 0.4 mm apart along x.
Points satinColumn(int stitches)
{
    Points p;
    for (int i = 0; i <= stitches; i++)
        p.add(10 + 0.4 * i, (i % 2) ? 4 : 0, i == 0 ? 0 : 0x29);
    return p;
}

} // namespace

TEST(NeedlePointsFirstAfterUnderlay, FindsTheFirstTopPoint)
{
    const uint32_t words[] = {kUnder, kUnder | 3, 0, kUnder};
    EXPECT_EQ(pointsFirstAfterUnderlay(words, 4), 2);
    EXPECT_EQ(pointsFirstAfterUnderlay(words, 2), 2) << "all underlay";
    EXPECT_EQ(pointsFirstAfterUnderlay(words + 2, 2), 0);
}

TEST(NeedlePointsDeleteInside, Cases)
{
    // The area: the square 2 <= x <= 6, -1 <= y <= 1.
    const double corners[] = {2, -1, 6, -1, 6, 1, 2, 1};
    CPlygon area(corners, 4);
    struct Case {
        const char* name;
        std::vector<double> xs;
        int under;
        int32_t result;
        std::vector<double> after; // when result is 1
    } cases[] = {
        {"two points are never thinned", {3, 4}, 0, 0, {}},
        {"nothing inside", {0, 1, 7, 8}, 0, 0, {}},
        {"the points inside go", {0, 3, 4, 8}, 0, 1, {0, 8}},
        {"a point on the edge counts as inside", {0, 2, 6, 8}, 0, 1, {0, 8}},
        {"the underlay run stays even inside", {3, 4, 0, 5, 9}, 2, 1, {3, 4, 0, 9}},
        {"all top points inside: the run and one point stay", {0, 1, 3, 4, 5}, 2, 1, {0, 1, 3}},
        {"underlay only: nothing to thin", {3, 4, 5}, 3, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Points p = row(c.xs, c.under);
        PointArrays out = {7, nullptr, nullptr};
        EXPECT_EQ(pointsDeleteInside(p.knots.data(), p.words.data(), p.count(), &area, &out), c.result);
        if (c.result == 1) {
            EXPECT_EQ(xsOf(out), c.after);
            for (int i = 0; i < c.under && i < out.count; i++)
                EXPECT_EQ(out.words[i], kUnder | 7);
        } else {
            EXPECT_EQ(out.count, 0);
            EXPECT_EQ(out.knots, nullptr);
        }
        pointArraysFree(&out);
    }
}

TEST(NeedlePointsDeleteInside, KeepsTheWordsOfThePointsLeft)
{
    CPlygon area(CPointD(2, -1), CPointD(6, -1), CPointD(4, 3));
    Points p = row({0, 4, 8, 9});
    p.words = {5, 6, 0x2A, 0x2B};
    PointArrays out = {0, nullptr, nullptr};
    ASSERT_EQ(pointsDeleteInside(p.knots.data(), p.words.data(), p.count(), &area, &out), 1);
    EXPECT_EQ(std::vector<uint32_t>(out.words, out.words + out.count),
              (std::vector<uint32_t>{5, 0x2A, 0x2B}));
    pointArraysFree(&out);
}

TEST(NeedlePointsInsertOnOutline, ASatinColumnGetsOnePointPerCrossing)
{
    // The outline runs across the column at y = 2: every stitch crosses it once, 2 mm from both
    // of its ends. Merged in millimetres (7 mm) every crossing would vanish into its neighbours.
    const int stitches = 20;
    Points column = satinColumn(stitches);
    const CPointD line[] = {CPointD(0, 2), CPointD(30, 2)};
    PointArrays out = {0, nullptr, nullptr};
    ASSERT_EQ(
        pointsInsertOnOutline(column.knots.data(), column.words.data(), column.count(), line, 2, false, &out),
        1);
    ASSERT_EQ(out.count, column.count() + stitches);
    int next = 0;
    for (int i = 0; i < out.count; i++) {
        if (std::fabs(out.knots[i].y - 2) < 1e-4) {
            EXPECT_EQ(out.words[i], 0u) << i;
            continue;
        }
        // Every point of the column comes back in order, exactly, with its word.
        ASSERT_LT(next, column.count());
        EXPECT_EQ(out.knots[i].x, column.knots[next].x) << i;
        EXPECT_EQ(out.knots[i].y, column.knots[next].y) << i;
        EXPECT_EQ(out.words[i], column.words[next]) << i;
        next++;
    }
    EXPECT_EQ(next, column.count());
    pointArraysFree(&out);
}

TEST(NeedlePointsInsertOnOutline, NoCrossingAddsNothing)
{
    Points column = satinColumn(6);
    const CPointD away[] = {CPointD(0, 20), CPointD(30, 20), CPointD(30, 30)};
    PointArrays out = {0, nullptr, nullptr};
    EXPECT_EQ(
        pointsInsertOnOutline(column.knots.data(), column.words.data(), column.count(), away, 3, true, &out),
        0);
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(
        pointsInsertOnOutline(column.knots.data(), column.words.data(), column.count(), away, 1, true, &out),
        -1)
        << "one outline knot";
    EXPECT_EQ(pointsInsertOnOutline(nullptr, nullptr, 0, away, 3, true, &out), -1);
}

TEST(NeedlePointsInsertOnOutline, TheClosingEdgeCountsOnlyOnAClosedOutline)
{
    // One long stitch from (0, 0) to (10, 0); the outline's only edge across it is from its last
    // knot back to its first.
    Points p = row({0, 10});
    const CPointD outline[] = {CPointD(5, -3), CPointD(20, -3), CPointD(20, 3), CPointD(5, 3)};
    PointArrays out = {0, nullptr, nullptr};
    EXPECT_EQ(pointsInsertOnOutline(p.knots.data(), p.words.data(), p.count(), outline, 4, false, &out), 0);
    ASSERT_EQ(pointsInsertOnOutline(p.knots.data(), p.words.data(), p.count(), outline, 4, true, &out), 1);
    EXPECT_EQ(xsOf(out), (std::vector<double>{0, 5, 10}));
    pointArraysFree(&out);
}

TEST(NeedlePointsInsertOnOutline, TheUnderlayRunIsLeftAlone)
{
    // The underlay stitch crosses the outline too, but only the top stitch gets the point.
    Points p;
    p.add(0, -1, kUnder);
    p.add(10, -1, kUnder | 1);
    p.add(0, 1, 0);
    p.add(10, 1, 0);
    const CPointD outline[] = {CPointD(5, -5), CPointD(5, 5)};
    PointArrays out = {0, nullptr, nullptr};
    ASSERT_EQ(pointsInsertOnOutline(p.knots.data(), p.words.data(), p.count(), outline, 2, false, &out), 1);
    ASSERT_EQ(out.count, 5);
    EXPECT_EQ(out.words[0], kUnder);
    EXPECT_EQ(out.words[1], kUnder | 1);
    EXPECT_NEAR(out.knots[3].x, 5, 1e-4);
    EXPECT_NEAR(out.knots[3].y, 1, 1e-4);
    pointArraysFree(&out);
}

TEST(NeedlePointsInsertOnOutline, AStitchEndNearACrossingMovesOntoItByAtMostTheMergeDistance)
{
    // The stitch from (0, 0) ends 0.5 mm past the outline at x = 5: the crossing takes the place
    // of the next point only within 0.7 mm; no point moves further.
    Points p = row({0, 5.5, 12});
    const CPointD outline[] = {CPointD(5, -5), CPointD(5, 5)};
    PointArrays out = {0, nullptr, nullptr};
    int32_t r = pointsInsertOnOutline(p.knots.data(), p.words.data(), p.count(), outline, 2, false, &out);
    ASSERT_NE(r, -1);
    for (int i = 0; i < out.count; i++) {
        double nearest = 1e9;
        for (const CPointD& q : p.knots)
            nearest = std::fmin(nearest, std::hypot(out.knots[i].x - q.x, out.knots[i].y - q.y));
        bool onOutline = std::fabs(out.knots[i].x - 5) < 1e-4;
        EXPECT_TRUE(onOutline || nearest < 1e-9) << i;
        EXPECT_LE(nearest, 0.7 + 1e-4) << i;
    }
    pointArraysFree(&out);
}
