/*
 * Exercises inserting needle points where a path's stitches cross a guide polyline, and the append
 * routine that builds a point array call by call. The path tests wrap their stitches in a fixture
 * that owns the path, run the insertion on it in place, then read count, capacity and points back
 * from it. The last argument, 2.1 throughout, is the distance within which neighbouring points
 * merge. A return of 1 means the work was done, 0 that the input was refused.
 */
#include "engine/geometry/needleinsert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

PathPoint PP(float x, float y, uint8_t kind = 0, uint8_t flags = 0)
{
    return PathPoint{x, y, kind, flags};
}

struct PathFixture {
    Path* path;
    explicit PathFixture(const std::vector<PathPoint>& points)
        : path(pathFromPoints(points.data(), (int32_t)points.size(), 1004, 0))
    {
    }
    ~PathFixture() { pathFree(path); }
    // Only x is collected, because the stitches and crossings compared through it all lie on y =
    // 0.
    std::vector<float> xs() const
    {
        std::vector<float> v;
        for (int32_t i = 0; i < path->count; ++i)
            v.push_back((float)path->points[i].x);
        return v;
    }
};

const std::vector<PathPoint> kVertical = {PP(40, -5), PP(40, 5)};

} // namespace

TEST(NeedleInsert, CrossingBecomesNeedlePoint)
{
    PathFixture f({PP(0, 0, 5, 6), PP(100, 0, 7, 8)});
    ASSERT_EQ(pathInsertPoints(f.path, 0, kVertical.data(), 2, 2.1f), 1);
    ASSERT_EQ(f.path->count, 3);
    EXPECT_EQ(f.path->capacity, 3);
    EXPECT_FLOAT_EQ(f.path->points[1].x, 40);
    EXPECT_FLOAT_EQ(f.path->points[1].y, 0);
    EXPECT_EQ(f.path->points[1].kind, 0);
    EXPECT_EQ(f.path->points[1].flags, 0);
    // Copied stitch points keep their bytes.
    EXPECT_EQ(f.path->points[0].kind, 5);
    EXPECT_EQ(f.path->points[2].kind, 7);
    EXPECT_EQ(f.path->points[2].flags, 8);
}

TEST(NeedleInsert, MergesAndGuides)
{
    // With a merge distance of 2.1, the stitch at 39 gives way to the crossing at 40, and an end
    // at 41 is dropped. Closing the guide adds the side from (60, 5) to (40, -5), which meets y =
    // 0 at x = 50.
    struct Case {
        const char* name;
        std::vector<PathPoint> stitches;
        std::vector<PathPoint> guide;
        int32_t closed;
        std::vector<float> xs;
    } cases[] = {
        {"crossing near a stitch moves it", {PP(0, 0), PP(39, 0), PP(100, 0)}, kVertical, 0, {0, 40, 100}},
        {"guide along the stitch gives both ends",
         {PP(0, 0), PP(100, 0)},
         {PP(20, 0), PP(30, 0)},
         0,
         {0, 20, 30, 100}},
        {"open guide", {PP(0, 0), PP(100, 0)}, {PP(40, -5), PP(40, 5), PP(60, 5)}, 0, {0, 40, 100}},
        {"closed guide adds its closing side",
         {PP(0, 0), PP(100, 0)},
         {PP(40, -5), PP(40, 5), PP(60, 5)},
         1,
         {0, 40, 50, 100}},
        {"end within e of a crossing is dropped", {PP(0, 0), PP(41, 0)}, kVertical, 0, {0, 40}},
        {"clear of the guide", {PP(0, 0), PP(10, 0), PP(20, 0)}, kVertical, 0, {0, 10, 20}},
    };
    for (const auto& c : cases) {
        PathFixture f(c.stitches);
        ASSERT_EQ(pathInsertPoints(f.path, c.closed, c.guide.data(), (int32_t)c.guide.size(), 2.1f), 1)
            << c.name;
        std::vector<float> got = f.xs();
        ASSERT_EQ(got.size(), c.xs.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.xs[i], 1e-3f) << c.name << " " << i;
        EXPECT_EQ(f.path->capacity, f.path->count) << c.name;
    }
}

// The stitch never reaches the guide at x = 40, yet the first form drops its end because 1.5 is
// below 2.1; the B form keeps both points.
TEST(NeedleInsert, ShortStitchFarFromGuides)
{
    PathFixture a({PP(0, 0), PP(1.5f, 0)});
    ASSERT_EQ(pathInsertPoints(a.path, 0, kVertical.data(), 2, 2.1f), 1);
    EXPECT_EQ(a.path->count, 1);
    PathFixture b({PP(0, 0), PP(1.5f, 0)});
    ASSERT_EQ(pathInsertPointsB(b.path, 0, kVertical.data(), 2, 2.1f), 1);
    EXPECT_EQ(b.path->count, 2);
}

TEST(NeedleInsert, Refusals)
{
    PathFixture one({PP(0, 0)});
    PathPoint* before = one.path->points;
    EXPECT_EQ(pathInsertPoints(one.path, 0, kVertical.data(), 2, 2.1f), 0);
    // A refusal must leave the path's own array in place, not swap in an equal copy.
    EXPECT_EQ(one.path->points, before);
    PathFixture two({PP(0, 0), PP(100, 0)});
    EXPECT_EQ(pathInsertPoints(two.path, 0, kVertical.data(), 0, 2.1f), 0);
    EXPECT_EQ(pathInsertPoints(two.path, 0, nullptr, 2, 2.1f), 0);
    EXPECT_EQ(pathInsertPoints(nullptr, 0, kVertical.data(), 2, 2.1f), 0);
    EXPECT_EQ(two.path->count, 2);
}

TEST(NeedleInsert, AppendWithoutGuide)
{
    PathPoint* array = nullptr;
    int32_t n = 0;
    // Starting from a null array and count 0, the first call stores both start and end; the later
    // calls add no start point.
    ASSERT_EQ(ptsAppendWithCrossings(&array, &n, 0, nullptr, 0, PP(0, 0), PP(5, 0, 2), 2.1f), 1);
    EXPECT_EQ(n, 2);
    // The same end point with the same kind is not repeated; with another kind it is.
    ASSERT_EQ(ptsAppendWithCrossings(&array, &n, 0, nullptr, 0, PP(5, 0), PP(5.005f, 0, 2), 2.1f), 1);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(ptsAppendWithCrossings(&array, &n, 0, nullptr, 0, PP(5, 0), PP(5, 0, 3), 2.1f), 1);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(ptsLast(&array, &n), array + 2);
    free(array);
}
