#include "engine/areas/fillroute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{

// A path that leaves the bottom side of a 100 x 100 square at (10, 0), passes half a unit below it
// and comes back at (90, 0), routed with the given tolerance. Returns the routed points.
std::vector<PointF> routeDip(float tolerance)
{
    const std::vector<PointF> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const ContourRecord outline{0, 0, 4};
    EXPECT_EQ(1, fillSetRouteRegion(1, &outline, square.data()));
    const std::vector<PointF> dip = {{10, 0}, {50, -0.5f}, {90, 0}};
    PointF* points = static_cast<PointF*>(std::malloc(sizeof(PointF) * dip.size()));
    std::copy(dip.begin(), dip.end(), points);
    const int32_t count = fillRouteInside(&points, static_cast<int32_t>(dip.size()), 30.0f, tolerance);
    fillClearRouteRegion();
    std::vector<PointF> routed(points, points + std::max(count, 0));
    std::free(points);
    return routed;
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

} // namespace
