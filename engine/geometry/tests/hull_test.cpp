#include "engine/geometry/hull.h"
#include "engine/tests/small_stack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include <cstdint>
#include <vector>

namespace
{

std::vector<PointI> hullOf(const std::vector<PointI>& pts, int32_t* status)
{
    PointI* hull = reinterpret_cast<PointI*>(1);
    int32_t n = -1;
    *status = geomConvexHull(pts.data(), (int32_t)pts.size(), &hull, &n);
    std::vector<PointI> out(hull, hull + n);
    if (n == 0) {
        EXPECT_EQ(nullptr, hull);
    }
    geomHullFree(hull);
    return out;
}

void expectHull(const std::vector<PointI>& want, const std::vector<PointI>& got)
{
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(want[i].x, got[i].x) << i;
        EXPECT_EQ(want[i].y, got[i].y) << i;
    }
}

TEST(HullConvex, SquareStartsAtLargestX)
{
    int32_t status;
    std::vector<PointI> h = hullOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, &status);
    EXPECT_EQ(0, status);
    expectHull({{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}, h);
}

TEST(HullConvex, InnerAndEdgePointsAreDropped)
{
    int32_t status;
    // Centre point, points on the hull's edges (collinear), and an outside bulge.
    std::vector<PointI> h = hullOf(
        {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 5}, {0, 10}, {3, 3}, {-5, 5}, {0, 5}}, &status);
    EXPECT_EQ(0, status);
    expectHull({{10, 0}, {10, 10}, {0, 10}, {-5, 5}, {0, 0}, {10, 0}}, h);
}

TEST(HullConvex, RecursiveSplitsOnACircle)
{
    // Points of an octagon, shuffled, plus inner points: all eight are vertices, in boundary order.
    std::vector<PointI> pts = {{70, 70},  {0, 100},  {-70, -70}, {100, 0}, {1, 1}, {-100, 0},
                               {70, -70}, {0, -100}, {-70, 70},  {20, 30}, {-5, 9}};
    int32_t status;
    std::vector<PointI> h = hullOf(pts, &status);
    EXPECT_EQ(0, status);
    expectHull(
        {{100, 0}, {70, 70}, {0, 100}, {-70, 70}, {-100, 0}, {-70, -70}, {0, -100}, {70, -70}, {100, 0}}, h);
}

TEST(HullConvex, DegenerateInputs)
{
    int32_t status;
    EXPECT_TRUE(hullOf({{0, 0}, {5, 0}}, &status).empty());
    EXPECT_EQ(1, status);
    EXPECT_TRUE(hullOf({{3, 3}, {3, 3}, {3, 3}, {3, 3}}, &status).empty());
    EXPECT_EQ(2, status);
    // Three collinear points: two start points, nothing outside, no hull.
    EXPECT_TRUE(hullOf({{0, 0}, {5, 0}, {10, 0}}, &status).empty());
    EXPECT_EQ(0, status);
    // Ties: the first point in input order with the largest x starts the hull.
    std::vector<PointI> h = hullOf({{0, 0}, {10, 5}, {10, 0}, {10, 10}, {0, 10}}, &status);
    EXPECT_EQ(0, status);
    ASSERT_FALSE(h.empty());
    EXPECT_EQ(10, h[0].x);
    EXPECT_EQ(5, h[0].y);
}

TEST(HullConvex, TwoStartPointsWithAPointBeside)
{
    // Largest x and y coincide, as do smallest x and y: the start is a two-edge polygon.
    int32_t status;
    std::vector<PointI> h = hullOf({{0, 0}, {10, 10}, {3, 7}, {6, 6}}, &status);
    EXPECT_EQ(0, status);
    expectHull({{10, 10}, {3, 7}, {0, 0}, {10, 10}}, h);
}

TEST(HullConvex, LargeCoordinatesDoNotOverflow)
{
    int32_t status;
    std::vector<PointI> h = hullOf(
        {{-200000, -200000}, {200000, -200000}, {200000, 200000}, {-200000, 200000}, {0, 250000}}, &status);
    EXPECT_EQ(0, status);
    expectHull({{200000, -200000},
                {200000, 200000},
                {0, 250000},
                {-200000, 200000},
                {-200000, -200000},
                {200000, -200000}},
               h);
}

// Point sets drawn from a small generator: scattered, on a ring, in a few clumps with repeats, and a
// long row beside two end points (every row point on the hull's edge).
std::vector<PointI> pointSet(int kind, int count, int32_t range, uint32_t seed)
{
    uint32_t state = seed;
    auto next = [&state](int32_t n) {
        state = state * 1103515245u + 12345u;
        return (int32_t)((state >> 8) % (uint32_t)n);
    };
    std::vector<PointI> pts;
    for (int i = 0; i < count; ++i) {
        switch (kind) {
        case 0:
            pts.push_back({next(2 * range + 1) - range, next(2 * range + 1) - range});
            break;
        case 1: { // a ring of width a tenth of the radius
            double a = next(36000) * 3.14159265358979 / 18000;
            double r = range - next(range / 10 + 1);
            pts.push_back({(int32_t)(r * std::cos(a)), (int32_t)(r * std::sin(a))});
            break;
        }
        case 2: // four clumps, many points repeated
            pts.push_back({(i % 4) * range / 4 + next(5), (i % 3) * range / 3 + next(5)});
            break;
        default:
            pts.push_back({i + 1, -1});
            break;
        }
    }
    if (kind == 3) {
        pts.push_back({0, 0});
        pts.push_back({count + 1, 0});
    }
    return pts;
}

uint64_t hullSum(const std::vector<PointI>& hull)
{
    uint64_t h = 1469598103934665603ull;
    for (const PointI& p : hull) {
        for (int32_t v : {p.x, p.y}) {
            h ^= (uint32_t)v;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// The hulls of sets of every kind, as the splitting has always made them (vertex count and a sum of
// the vertices in order).
TEST(HullConvex, HullsOfPointSets)
{
    struct Case {
        int kind;
        int count;
        int32_t range;
        uint32_t seed;
        size_t vertices;
        uint64_t sum;
    };
    const Case cases[] = {
        {0, 10, 50, 1, 6, 0xfbd9e448714f302eull},        {0, 200, 1000, 2, 18, 0x648cb8e4cc130092ull},
        {0, 5000, 200000, 3, 30, 0x510463bd594518a0ull}, {1, 300, 1000, 4, 39, 0xedbed5f77dce4fd9ull},
        {1, 4000, 100000, 5, 90, 0x011a34d7a0c2c97bull}, {2, 400, 100, 6, 9, 0xa0be7aa49fe161b4ull},
        {2, 3000, 100000, 7, 9, 0x5db3714ae3264684ull},  {3, 40, 0, 8, 5, 0x8a37001646f48c82ull},
    };
    for (const Case& c : cases) {
        int32_t status = -1;
        std::vector<PointI> h = hullOf(pointSet(c.kind, c.count, c.range, c.seed), &status);
        EXPECT_EQ(0, status);
        EXPECT_TRUE(h.size() == c.vertices && hullSum(h) == c.sum)
            << "kind " << c.kind << ", " << c.count << " points: {" << h.size() << ", 0x" << std::hex
            << hullSum(h) << "}";
    }
}

// Points on a quarter circle whose spacing shrinks by a constant ratio towards one end: every split
// leaves nearly all the points to one side, so the subdivision is as deep as integer points allow.
std::vector<PointI> narrowingArc(double ratio)
{
    const double r = 5.0e8;
    std::vector<PointI> pts = {{(int32_t)-r, 0}, {0, (int32_t)-r}};
    for (double t = 3.14159265358979 / 2; t > 1e-9; t *= ratio)
        pts.push_back({(int32_t)std::lround(r * std::cos(t)), (int32_t)std::lround(r * std::sin(t))});
    pts.push_back({(int32_t)r, 0});
    return pts;
}

// Points spread over the whole 32-bit range of both coordinates: scattered, or on a circle that
// nearly touches the range's ends.
std::vector<PointI> fullRange(bool circle, int count, uint32_t seed)
{
    uint32_t state = seed;
    std::vector<PointI> pts;
    for (int i = 0; i < count; ++i) {
        if (circle) {
            const double a = i * 2 * 3.14159265358979 / count;
            pts.push_back({(int32_t)(2147483000.0 * std::cos(a)), (int32_t)(2147483000.0 * std::sin(a))});
            continue;
        }
        state = state * 1103515245u + 12345u;
        const uint32_t x = state;
        state = state * 1103515245u + 12345u;
        pts.push_back({(int32_t)x, (int32_t)((state >> 16) | (x << 16))});
    }
    return pts;
}

// The hull holds every point (none strictly right of an edge, y up), turns one way at every vertex
// and is made of input points.
void expectHullOf(const std::vector<PointI>& pts, const std::vector<PointI>& hull)
{
    using Wide = __int128;
    ASSERT_GE(hull.size(), 4u);
    auto cross = [](PointI a, PointI b, PointI p) {
        return (Wide)((int64_t)b.x - a.x) * ((int64_t)p.y - a.y) -
               (Wide)((int64_t)b.y - a.y) * ((int64_t)p.x - a.x);
    };
    std::set<std::pair<int32_t, int32_t>> given;
    for (const PointI& p : pts)
        given.insert({p.x, p.y});
    const size_t k = hull.size() - 1;
    for (size_t i = 0; i < k; ++i) {
        EXPECT_GT(cross(hull[i], hull[i + 1], hull[(i + 2) % k]), 0) << "turn at vertex " << i + 1;
        EXPECT_EQ(1u, given.count({hull[i].x, hull[i].y})) << "vertex " << i;
    }
    size_t outsideCount = 0;
    for (const PointI& p : pts)
        for (size_t i = 0; i < k; ++i)
            if (cross(hull[i], hull[i + 1], p) < 0) {
                ++outsideCount;
                break;
            }
    EXPECT_EQ(0u, outsideCount);
}

// Large sets, some with a deep subdivision and some over the whole coordinate range (whose measures
// exceed 64 bits), hulled on a thread with a small stack: every hull is sound.
TEST(HullConvex, LargeSetsOnASmallStack)
{
    struct Run {
        std::vector<PointI> points;
        std::vector<PointI> hull;
        int32_t status = -1;
    };
    const std::vector<PointI> sets[] = {narrowingArc(0.97), pointSet(1, 50000, 1 << 29, 9),
                                        fullRange(false, 50000, 10), fullRange(true, 3000, 0)};
    for (size_t k = 0; k < sizeof sets / sizeof sets[0]; ++k) {
        SCOPED_TRACE(k);
        Run run;
        run.points = sets[k];
        runOnSmallStack(64 * 1024, [&run] { run.hull = hullOf(run.points, &run.status); });
        EXPECT_EQ(0, run.status);
        expectHullOf(run.points, run.hull);
    }
}

TEST(HullInside, HalfOpenEdges)
{
    const PointI tri[4] = {{10, 0}, {10, 10}, {0, 0}, {10, 0}};
    EXPECT_EQ(1, geomHullInsideI(tri, 3, 8, 3));
    EXPECT_EQ(0, geomHullInsideI(tri, 3, 2, 8));
    EXPECT_EQ(0, geomHullInsideI(tri, 3, 10, 5)); // on the right edge: x = 10 is outside the half-open range
    EXPECT_EQ(0, geomHullInsideI(tri, 3, 11, 5));
}

TEST(HullBits, SetAndTest)
{
    uint8_t bits[2] = {0, 0};
    bitsSet(bits, 0);
    bitsSet(bits, 9);
    EXPECT_EQ(0x01, bits[0]);
    EXPECT_EQ(0x02, bits[1]);
    EXPECT_EQ(1, bitsTest(bits, 9));
    EXPECT_EQ(0, bitsTest(bits, 8));
}

} // namespace
