#include "engine/geometry/rails.h"

#include "engine/geometry/geomprim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

PointF pt(float x, float y)
{
    PointF p = {x, y};
    return p;
}

struct Rails {
    PointF* a = nullptr;
    PointF* b = nullptr;
    int32_t na = -1, nb = -1;
    int32_t rc = -1;
    ~Rails()
    {
        free(a);
        free(b);
    }
};

void build(Rails& r, const std::vector<PointF>& line, double width, double ratio, int32_t limit = 1,
           int16_t closed = 0)
{
    r.rc = geomCentreLineToRails(width, ratio, limit, closed, line.data(), (int32_t)line.size(), &r.a, &r.na,
                                 &r.b, &r.nb);
}

void expectAt(PointF p, float x, float y, float tol = 1e-3f)
{
    EXPECT_NEAR(x, p.x, tol);
    EXPECT_NEAR(y, p.y, tol);
}

struct StraightCase {
    const char* name;
    double width, ratio;
    float firstY, secondY;
};

class RailsStraight : public ::testing::TestWithParam<StraightCase>
{
};

TEST_P(RailsStraight, TwoPointLine)
{
    const StraightCase& c = GetParam();
    Rails r;
    build(r, {pt(0, 0), pt(100, 0)}, c.width, c.ratio);
    ASSERT_EQ(1, r.rc);
    ASSERT_EQ(2, r.na);
    ASSERT_EQ(2, r.nb);
    expectAt(r.a[0], 0, c.firstY);
    expectAt(r.a[1], 100, c.firstY);
    expectAt(r.b[0], 0, c.secondY);
    expectAt(r.b[1], 100, c.secondY);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RailsStraight,
    ::testing::Values(StraightCase{"centred", 10, 0.5, -5, 5}, StraightCase{"ratioZero", 10, 0, -10, 0},
                      StraightCase{"ratioOne", 10, 1, 0, 10},
                      StraightCase{"ratioBelowZero", 10, -0.3, -10, 0},
                      StraightCase{"ratioAboveOne", 10, 1.7, 0, 10}, StraightCase{"widthZero", 0, 0.5, 0, 0},
                      // Wider than the line is long: reduced to its length.
                      StraightCase{"widthReduced", 2000, 0.5, -50, 50}),
    [](const ::testing::TestParamInfo<StraightCase>& i) { return std::string(i.param.name); });

TEST(RailsWidth, LimitsAndReductionToTheLargerExtent)
{
    std::vector<PointF> line = {pt(0, 0), pt(150, 50), pt(300, 0)};
    Rails r;
    build(r, line, 2000, 0.5);
    ASSERT_EQ(1, r.rc);
    EXPECT_NEAR(300, std::hypot(r.a[0].x - r.b[0].x, r.a[0].y - r.b[0].y), 1e-2);
    for (double bad : {2000.5, -0.1, std::nan("")}) {
        Rails f;
        build(f, line, bad, 0.5);
        EXPECT_EQ(0, f.rc) << bad;
        EXPECT_EQ(nullptr, f.a);
        EXPECT_EQ(nullptr, f.b);
        EXPECT_EQ(0, f.na);
        EXPECT_EQ(0, f.nb);
    }
}

TEST(RailsFailures, EmptyAndShortLines)
{
    Rails r;
    build(r, {pt(5, 5)}, 10, 0.5);
    EXPECT_EQ(0, r.rc);
    EXPECT_EQ(nullptr, r.a);
    Rails e;
    e.rc = geomCentreLineToRails(10, 0.5, 1, 0, nullptr, 0, &e.a, &e.na, &e.b, &e.nb);
    EXPECT_EQ(0, e.rc);
    EXPECT_EQ(0, e.na);
    int32_t n = 9;
    PointF one = pt(1, 1);
    EXPECT_EQ(nullptr, geomBuildRungs(1, &one, 1, 10, 0.5f, 1, &n));
    EXPECT_EQ(0, n);
}

TEST(RailsClosed, SquareStartsAndEndsOnTheSameRung)
{
    Rails r;
    build(r, {pt(0, 0), pt(100, 0), pt(100, 100), pt(0, 100)}, 10, 0.5, 1, 1);
    ASSERT_EQ(1, r.rc);
    ASSERT_EQ(r.na, r.nb);
    ASSERT_EQ(6, r.na);
    // Rung 0 lies on the middle of the first longest edge; the last rung repeats it.
    expectAt(r.a[0], 50, -5);
    expectAt(r.b[0], 50, 5);
    expectAt(r.a[5], 50, -5);
    expectAt(r.b[5], 50, 5);
    // Mitred corners: outside on the first rail, inside on the second.
    expectAt(r.a[1], 105, -5);
    expectAt(r.b[1], 95, 5);
    expectAt(r.a[3], -5, 105);
    expectAt(r.b[3], 5, 95);
}

TEST(RailsClosed, BuildRungsMitresTheSeamVertex)
{
    // A closed triangle given without a repeated first point runs on over its first two points.
    std::vector<PointF> tri = {pt(0, 0), pt(100, 0), pt(50, 80)};
    int32_t n = 0;
    PointF* rungs = geomBuildRungs(3, tri.data(), 0, 10, 0.5f, 0, &n);
    ASSERT_NE(nullptr, rungs);
    ASSERT_EQ(4, n);
    expectAt(rungs[0], rungs[6].x, rungs[6].y, 0);
    expectAt(rungs[1], rungs[7].x, rungs[7].y, 0);
    // The seam rung is mitred: both offset lines at (0, 0) meet there, 5 from both edges.
    EXPECT_NEAR(5, geomPointSegmentDistance(tri[0], tri[1], rungs[1]), 1e-3);
    EXPECT_NEAR(5, geomPointSegmentDistance(tri[2], tri[0], rungs[1]), 1e-3);
    free(rungs);
    // Open: one rung per point, the ends square to their segments.
    rungs = geomBuildRungs(3, tri.data(), 1, 10, 0.5f, 0, &n);
    ASSERT_EQ(3, n);
    expectAt(rungs[0], 0, -5);
    expectAt(rungs[1], 0, 5);
    free(rungs);
}

// Distance from p to the nearest segment of the polyline.
float distanceToLine(const std::vector<PointF>& line, PointF p)
{
    float best = 1e30f;
    for (size_t i = 1; i < line.size(); ++i)
        best = std::min(best, geomPointSegmentDistance(line[i - 1], line[i], p));
    return best;
}

TEST(RailsCorners, HairpinWithTheCornerLimit)
{
    // Two segments meeting at about 6 degrees at (200, 0).
    std::vector<PointF> line = {pt(0, 0), pt(200, 0), pt(0, 20)};
    Rails r;
    build(r, line, 20, 0.5, 1);
    ASSERT_EQ(1, r.rc);
    ASSERT_EQ(r.na, r.nb);
    // Each mitre point stays within twice its rail's offset (10) of the corner.
    for (int i = 0; i < r.na; ++i) {
        EXPECT_LE(distanceToLine(line, r.a[i]), 20.01f) << i;
        EXPECT_LE(distanceToLine(line, r.b[i]), 20.01f) << i;
    }
    bool nearCorner = false;
    for (int i = 0; i < r.na; ++i)
        nearCorner = nearCorner || std::hypot(r.a[i].x - 200, r.a[i].y) <= 20.01f;
    EXPECT_TRUE(nearCorner);
}

TEST(RailsCorners, HairpinWithoutTheLimitStaysInTheClampBox)
{
    std::vector<PointF> line = {pt(0, 0), pt(200, 0), pt(0, 20)};
    Rails r;
    build(r, line, 20, 0.5, 0);
    ASSERT_EQ(1, r.rc);
    // Extent 200 x 20, width 20: the box reaches 2 (200 + 20) beyond x and 2 (20 + 20) beyond y.
    float far = 0;
    for (int i = 0; i < r.na; ++i) {
        for (PointF p : {r.a[i], r.b[i]}) {
            EXPECT_GE(p.x, -440.001f);
            EXPECT_LE(p.x, 640.001f);
            EXPECT_GE(p.y, -80.001f);
            EXPECT_LE(p.y, 100.001f);
            far = std::max(far, p.x);
        }
    }
    // The mitre runs far beyond the corner.
    EXPECT_GT(far, 250);
}

TEST(RailsCorners, RightAngleCornersKeepTheirOffsets)
{
    std::vector<PointF> line = {pt(0, 0), pt(100, 0), pt(100, 100), pt(200, 100)};
    Rails r;
    build(r, line, 10, 0.5, 1);
    ASSERT_EQ(1, r.rc);
    ASSERT_EQ(4, r.na);
    expectAt(r.a[1], 105, -5);
    expectAt(r.b[1], 95, 5);
    expectAt(r.a[2], 105, 95);
    expectAt(r.b[2], 95, 105);
}

TEST(RailsPieces, NormalAndLineIntersection)
{
    PointF n;
    geomUnitNormal(0, 0, 10, 0, &n);
    expectAt(n, 0, 1);
    geomUnitNormal(0, 0, 0.0005f, 0, &n);
    expectAt(n, 0, 0.0005f, 1e-7f);
    PointF p;
    float t = 0, u = 0;
    geomLineIntersection4(pt(0, 0), pt(10, 0), pt(5, -5), pt(5, 5), &p, &t, &u);
    expectAt(p, 5, 0);
    EXPECT_FLOAT_EQ(0.5f, t);
    EXPECT_FLOAT_EQ(0.5f, u);
    // Parallel, and a segment reversing onto another: midpoint of the midpoints.
    geomLineIntersection4(pt(0, 0), pt(10, 0), pt(10, 0), pt(2, 0), &p, &t, &u);
    expectAt(p, 5.5f, 0);
    EXPECT_EQ(1, t);
    EXPECT_EQ(0, u);
    EXPECT_EQ(1, geomRungsCross(pt(0, 0), pt(10, 10), pt(0, 10), pt(10, 0), &t));
    EXPECT_FLOAT_EQ(0.5f, t);
    EXPECT_EQ(0, geomRungsCross(pt(0, 0), pt(10, 0), pt(0, 5), pt(10, 5), &t));
    EXPECT_EQ(0, t);
    EXPECT_EQ(0, geomRungsCross(pt(0, 0), pt(1, 1), pt(0, 10), pt(10, 0), nullptr));
    EXPECT_EQ(1, geomSameDirection(pt(0, 0), pt(1, 0), pt(5, 5), pt(6, 7)));
    EXPECT_EQ(0, geomSameDirection(pt(0, 0), pt(1, 0), pt(5, 5), pt(5, 7)));
    EXPECT_EQ(0, geomSameDirection(pt(0, 0), pt(1, 0), pt(5, 5), pt(4, 7)));
}

TEST(RailsPieces, FoldedStretchBecomesOneFoldPoint)
{
    // Second rail points 1 and 2 run back against the centre line.
    std::vector<PointF> centre = {pt(0, 0), pt(10, 0), pt(20, 0), pt(30, 0), pt(40, 0), pt(50, 0)};
    std::vector<PointF> rungs;
    const float second[] = {0, 10, 5, 25, 40, 50};
    for (int i = 0; i < 6; ++i) {
        rungs.push_back(pt(10.0f * i, -5));
        rungs.push_back(pt(second[i], 5));
    }
    geomUntangleRails(6, centre.data(), rungs.data());
    const float expect[] = {0, 10, 10, 25, 40, 50};
    for (int i = 0; i < 6; ++i) {
        expectAt(rungs[2 * i + 1], expect[i], 5);
        expectAt(rungs[2 * i], 10.0f * i, -5);
    }
}

TEST(RailsPieces, FoldDrawsCrossingNeighbourRungsOntoIt)
{
    // The second rail folds back at rung 3; rung 2 crosses rung 3 and is drawn onto the fold.
    std::vector<PointF> centre = {pt(0, 0), pt(10, 0), pt(20, 0), pt(30, 0), pt(40, 0), pt(50, 0)};
    PointF second[] = {pt(0, 5), pt(10, 5), pt(24, 5), pt(12, 8), pt(40, 5), pt(50, 5)};
    std::vector<PointF> rungs;
    for (int i = 0; i < 6; ++i) {
        rungs.push_back(pt(10.0f * i, -5));
        rungs.push_back(second[i]);
    }
    geomUntangleRails(6, centre.data(), rungs.data());
    // Fold at e = 3, h = 4: F is where R1-R2 meets R3-R4.
    PointF f;
    geomLineIntersection4(second[1], second[2], second[3], second[4], &f, nullptr, nullptr);
    expectAt(rungs[2 * 2 + 1], f.x, f.y);
    expectAt(rungs[2 * 3 + 1], f.x, f.y);
    expectAt(rungs[2 * 4 + 1], 40, 5);
    expectAt(rungs[2 * 0 + 1], 0, 5);
}

TEST(RailsPieces, KinkWhereOneRailCollapsed)
{
    std::vector<PointF> a = {pt(0, 10), pt(5, 10.1f), pt(10, 10), pt(15, 10)};
    std::vector<PointF> b = {pt(5, 0), pt(5, 0), pt(5, 0), pt(6, 0)};
    int32_t n = 4;
    geomRailsRepairKinks(a.data(), b.data(), &n);
    ASSERT_EQ(2, n);
    // The three live points took the position farthest from the collapsed point, the later one
    // winning the tie.
    expectAt(a[0], 10, 10);
    expectAt(a[1], 15, 10);
    expectAt(b[1], 6, 0);
    // A sharp kink is left alone.
    std::vector<PointF> c = {pt(0, 10), pt(5, 30), pt(10, 10)};
    std::vector<PointF> d = {pt(5, 0), pt(5, 0), pt(5, 0)};
    n = 3;
    geomRailsRepairKinks(c.data(), d.data(), &n);
    EXPECT_EQ(3, n);
    expectAt(c[1], 5, 30);
    geomRailsRepairKinks(nullptr, d.data(), &n);
    EXPECT_EQ(3, n);
}

TEST(RailsPieces, RotateCopy)
{
    std::vector<PointF> p = {pt(0, 0), pt(1, 0), pt(2, 0), pt(3, 0)};
    int32_t n = 0;
    PointF* r = geomRotateCopyF(p.data(), 4, 2, &n);
    ASSERT_NE(nullptr, r);
    ASSERT_EQ(4, n);
    EXPECT_EQ(2, r[0].x);
    EXPECT_EQ(3, r[1].x);
    EXPECT_EQ(0, r[2].x);
    EXPECT_EQ(1, r[3].x);
    free(r);
    EXPECT_EQ(nullptr, geomRotateCopyF(p.data(), 4, 4, &n));
    EXPECT_EQ(0, n);
    EXPECT_EQ(nullptr, geomRotateCopyF(p.data(), 4, -1, &n));
    EXPECT_EQ(nullptr, geomRotateCopyF(nullptr, 4, 0, &n));
    EXPECT_EQ(nullptr, geomRotateCopyF(p.data(), 0, 0, &n));
}

TEST(RailsSplit, OpenCornerRungSplitsOnTheOuterRail)
{
    PointF a[] = {pt(0, -5), pt(105, -5), pt(105, 100)};
    PointF b[] = {pt(0, 5), pt(95, 5), pt(95, 100)};
    PointF *oa = nullptr, *ob = nullptr;
    int32_t n = 0;
    ASSERT_EQ(1, geomRailsSplitCorners(0, a, b, 3, &oa, &ob, &n, 0.5, 10, 0, 0));
    ASSERT_EQ(4, n);
    expectAt(oa[1], 100, -5);
    expectAt(oa[2], 105, 0);
    expectAt(ob[1], 95, 5);
    expectAt(ob[2], 95, 5);
    expectAt(oa[3], 105, 100);
    free(oa);
    free(ob);
    // With the area mode only the rail of smaller area (the inner one) may be split: nothing splits.
    EXPECT_EQ(0, geomRailsSplitCorners(0, a, b, 3, &oa, &ob, &n, 0.5, 10, 0, 1));
    EXPECT_EQ(nullptr, oa);
    EXPECT_EQ(0, n);
    // A narrow rung is no corner.
    EXPECT_EQ(0, geomRailsSplitCorners(0, a, b, 3, &oa, &ob, &n, 0.5, 20, 0, 0));
    EXPECT_EQ(0, geomRailsSplitCorners(0, a, b, 2, &oa, &ob, &n, 0.5, 10, 0, 0));
    EXPECT_EQ(0, geomRailsSplitCorners(0, nullptr, b, 3, &oa, &ob, &n, 0.5, 10, 0, 0));
}

TEST(RailsSplit, ClosedSquareSplitsEveryCorner)
{
    Rails r;
    build(r, {pt(0, 0), pt(100, 0), pt(100, 100), pt(0, 100)}, 10, 0.5, 1, 1);
    ASSERT_EQ(6, r.na);
    PointF *oa = nullptr, *ob = nullptr;
    int32_t n = 0;
    ASSERT_EQ(1, geomRailsSplitCorners(1, r.a, r.b, r.na, &oa, &ob, &n, 0.5, 10, 0, 0));
    EXPECT_EQ(5 + 4, n);
    expectAt(oa[1], 100, -5);
    expectAt(oa[2], 105, 0);
    expectAt(ob[1], 95, 5);
    free(oa);
    free(ob);
    // The angle mode: rail corners of 90 degrees are not below 40, so nothing splits.
    EXPECT_EQ(0, geomRailsSplitCorners(1, r.a, r.b, r.na, &oa, &ob, &n, 0.5, 10, 1, 0));
}

} // namespace
