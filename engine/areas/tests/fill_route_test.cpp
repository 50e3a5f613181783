#include "engine/areas/fillroute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{

// The path routed inside a 100 x 100 square with the given tolerance (stitches along the boundary
// no longer than 30). Returns the routed points.
std::vector<PointF> routeInSquare(const std::vector<PointF>& path, float tolerance)
{
    const std::vector<PointF> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const ContourRecord outline{0, 0, 4};
    EXPECT_EQ(1, fillSetRouteRegion(1, &outline, square.data()));
    PointF* points = static_cast<PointF*>(std::malloc(sizeof(PointF) * path.size()));
    std::copy(path.begin(), path.end(), points);
    const int32_t count = fillRouteInside(&points, static_cast<int32_t>(path.size()), 30.0f, tolerance);
    fillClearRouteRegion();
    std::vector<PointF> routed(points, points + std::max(count, 0));
    std::free(points);
    return routed;
}

// A path that leaves the bottom side of the square at (10, 0), passes half a unit below it and
// comes back at (90, 0).
std::vector<PointF> routeDip(float tolerance)
{
    return routeInSquare({{10, 0}, {50, -0.5f}, {90, 0}}, tolerance);
}

// The dip is half a unit deep: it stays as it is when the tolerance reaches that far (exactly, to
// the last bit), and is replaced by the way along the side otherwise. A tolerance that is not a
// number keeps everything; a negative one routes every excursion.
TEST(FillRouteInside, ExcursionKeptWithinTheToleranceToTheLastBit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float tolerance;
        bool kept;
    } cases[] = {
        {0.5f, true},
        {std::nextafter(0.5f, 0.0f), false},
        {std::nextafter(0.5f, 1.0f), true},
        {0.0f, false},
        {-1.0f, false},
        {inf, true},
        {nan, true},
        {std::numeric_limits<float>::max(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tolerance);
        const std::vector<PointF> routed = routeDip(c.tolerance);
        ASSERT_GE(routed.size(), 2u);
        EXPECT_EQ(10.0f, routed.front().x);
        EXPECT_EQ(90.0f, routed.back().x);
        if (c.kept) {
            ASSERT_EQ(3u, routed.size());
            EXPECT_EQ(-0.5f, routed[1].y);
        } else {
            // Along the side in stitches no longer than 30.
            EXPECT_EQ(4u, routed.size());
            for (const PointF& p : routed)
                EXPECT_EQ(0.0f, p.y);
        }
    }
}

// Excursions below the bottom side that pass several points, the deepest `depth` below it: kept
// as they are when every point lies within the tolerance of the side, and replaced by the way
// along it otherwise, whatever the number of points passed.
TEST(FillRouteInside, ExcursionOverSeveralPointsKeptOnlyWithinTheTolerance)
{
    const struct {
        int passed;
        float depth;
        bool kept;
    } cases[] = {
        {2, 0.4f, true}, {2, 0.6f, false}, {6, 0.4f, true},  {6, 0.6f, false},
        {7, 0.4f, true}, {7, 0.6f, false}, {12, 0.4f, true}, {12, 0.6f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.passed << " points, " << c.depth << " deep");
        std::vector<PointF> path = {{10, 0}};
        for (int k = 0; k < c.passed; ++k) {
            // The deepest point in the middle, the others at a tenth of a unit.
            const bool middle = k == c.passed / 2;
            path.push_back(PointF{10.0f + 80.0f * (k + 1) / (c.passed + 1), middle ? -c.depth : -0.1f});
        }
        path.push_back(PointF{90, 0});
        const std::vector<PointF> routed = routeInSquare(path, 0.5f);
        if (c.kept) {
            ASSERT_EQ(path.size(), routed.size());
            for (size_t k = 0; k < path.size(); ++k) {
                EXPECT_EQ(path[k].x, routed[k].x);
                EXPECT_EQ(path[k].y, routed[k].y);
            }
        } else {
            // Along the side from (10, 0) to (90, 0) in stitches no longer than 30.
            ASSERT_EQ(4u, routed.size());
            EXPECT_EQ(10.0f, routed.front().x);
            EXPECT_EQ(90.0f, routed.back().x);
            for (const PointF& p : routed)
                EXPECT_EQ(0.0f, p.y);
        }
    }
}

// Near only the given edges: a stitch along the square's bottom side, given that side, comes near no
// other edge; near a corner it comes near the side there; given only the top side, near the bottom
// one. An end that is not a finite number comes near something.
TEST(FillRouteInside, NearOnlyTheGivenEdges)
{
    const std::vector<PointF> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const ContourRecord outline{0, 0, 4};
    ASSERT_EQ(1, fillSetRouteRegion(1, &outline, square.data()));
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const PointF bottom0{0, 0}, bottom1{100, 0}, top0{100, 100}, top1{0, 100};
    const struct {
        PointF a, b;
        PointF c1, d1;
        int32_t expected;
    } cases[] = {
        {{40, 0.001f}, {44, 0.0f}, bottom0, bottom1, 1},    // along the bottom side
        {{44, 0.0f}, {40, 0.001f}, bottom1, bottom0, 1},    // the other way round
        {{0.005f, 0.001f}, {4, 0.0f}, bottom0, bottom1, 0}, // at the corner: the left side
        {{40, 0.001f}, {44, 0.0f}, top1, top0, 0},          // the bottom side not given
        {{40, 0.001f}, {44, -inf}, bottom0, bottom1, 0},    // an infinite end
        {{nan, 0.001f}, {44, 0.0f}, bottom0, bottom1, 0},   // an end that is not a number
    };
    for (const auto& c : cases) {
        const PointF stitch[2] = {c.a, c.b};
        EXPECT_EQ(c.expected, fillRouteNearOnly(stitch, 2, c.c1, c.d1, top0, top1)) << c.a.x << " " << c.b.x;
    }
    // Paths of many stitches along the bottom side: the answer is that of its stitches together,
    // wherever along the path the one near another edge lies.
    auto along = [](int stitches) {
        std::vector<PointF> path;
        for (int i = 0; i <= stitches; ++i)
            path.push_back(PointF{10.0f + 5.0f * i, i % 2 ? 0.001f : 0.0f});
        return path;
    };
    std::vector<PointF> clear = along(16), nearRight = along(16), nearLeft = along(16), notNumber = along(16);
    nearRight.back() = PointF{99.997f, 0.001f};
    nearLeft[7] = PointF{0.004f, 0.001f};
    notNumber[11].x = nan;
    const struct {
        const std::vector<PointF>* path;
        int32_t expected;
    } paths[] = {{&clear, 1}, {&nearRight, 0}, {&nearLeft, 0}, {&notNumber, 0}};
    for (const auto& c : paths) {
        const std::vector<PointF>& path = *c.path;
        int32_t each = 1;
        for (size_t i = 0; i + 1 < path.size(); ++i)
            each &= fillRouteNearOnly(&path[i], 2, bottom0, bottom1, top0, top1);
        EXPECT_EQ(c.expected, each);
        EXPECT_EQ(c.expected, fillRouteNearOnly(path.data(), static_cast<int32_t>(path.size()), bottom0,
                                                bottom1, top0, top1));
    }
    fillClearRouteRegion();
}

} // namespace
