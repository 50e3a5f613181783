/*
 * Checks the reduction of outlines to the vertices they need and the marking of concave vertices
 * and corners. Small rings are built from literal points or as regular polygons, passed to one
 * marking or simplifying function, and read back through their flag bits or the remaining points.
 * The marking functions change flags in place, so each test works on its own points. Their first
 * argument tells whether the points form a closed ring (1) or an open line (0), which decides
 * whether the ends have neighbours across the wrap.
 */
#include "engine/prepare/outlinesimplify.h"

#include "engine/geometry/pathpointgeom.h"
#include "engine/prepare/pointmarks.h"
#include "engine/records/path.h"
#include "engine/records/tests/pathpoint_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

std::vector<PathPoint> ring(std::initializer_list<PointF> points)
{
    std::vector<PathPoint> out;
    for (const PointF& p : points)
        out.push_back(pt(p.x, p.y));
    return out;
}

std::vector<PathPoint> polygon(float cx, float cy, float r, int n)
{
    std::vector<PathPoint> out;
    for (int k = 0; k < n; ++k) {
        // The points lie at equal angles and the first is not repeated at the end, so the closing
        // edge is implied.
        const double a = 2 * 3.14159265358979 * k / n;
        out.push_back(pt(static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))));
    }
    return out;
}

Path* pathOf(const std::vector<PathPoint>& points, int32_t type = 1006)
{
    return pathFromPoints(points.data(), static_cast<int32_t>(points.size()), type, 0);
}

std::vector<int> marked(const std::vector<PathPoint>& points, uint8_t mask)
{
    std::vector<int> out;
    // Collects the indices in rising order. A point is taken when it has at least one of the bits
    // in the mask.
    for (size_t k = 0; k < points.size(); ++k)
        if (points[k].flags & mask)
            out.push_back(static_cast<int>(k));
    return out;
}

TEST(OutlineSimplify, KeepsTheVerticesAShapeNeeds)
{
    struct Case {
        const char* name;
        std::vector<PathPoint> points;
        std::vector<PointF> expected;
    };
    // The second case starts at (50, 0), halfway along an edge, so the first point of the ring is
    // not kept merely for being first. In the last case both edges cover the same segment, and one
    // point is all that remains.
    const Case cases[] = {
        {"square", ring({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
        {"rectangle started mid-edge",
         ring({{50, 0}, {100, 0}, {100, 20}, {0, 20}, {0, 0}}),
         {{100, 0}, {100, 20}, {0, 20}, {0, 0}}},
        {"points along the edges",
         ring({{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}, {0, 100}}),
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
        {"closed ring of two points", ring({{0, 0}, {10, 0}}), {{0, 0}}},
    };
    for (const Case& c : cases) {
        Path* path = pathOf(c.points);
        // Stale bits on the first point show that the result comes out with its flags cleared
        // instead of carrying over what was there.
        path->points[0].flags = 0x55;
        ASSERT_EQ(1, outlineSimplify(path)) << c.name;
        ASSERT_EQ(static_cast<int>(c.expected.size()), +path->count) << c.name;
        for (size_t k = 0; k < c.expected.size(); ++k) {
            EXPECT_FLOAT_EQ(c.expected[k].x, path->points[k].x) << c.name;
            EXPECT_FLOAT_EQ(c.expected[k].y, path->points[k].y) << c.name;
            EXPECT_EQ(0, path->points[k].flags) << c.name;
        }
        pathFree(path);
    }
}

TEST(OutlineSimplify, NoDroppedPointStraysFartherThanTheTolerance)
{
    // Neighbouring vertices are 4 degrees apart. A chord over three steps passes about 0.24 from
    // the vertices it skips, one over four steps about 0.49 from the middle one, so with a
    // tolerance of 0.4 no more than two vertices in a row can go.
    const std::vector<PathPoint> circle = polygon(50, 50, 50, 90);
    std::vector<PathPoint> work = circle;
    ASSERT_EQ(1, ptsMarkSimplified(1, work.data(), static_cast<int>(work.size()), nullptr, ptMarkCutFrom,
                                   ptUnmarkCutFrom, 0.4f));
    const std::vector<int> kept = marked(work, MARK_CUT_FROM);
    ASSERT_GE(kept.size(), 3u);
    ASSERT_LT(kept.size(), circle.size());
    for (size_t k = 0; k < kept.size(); ++k) {
        const int from = kept[k];
        // The modulo pairs the last kept point with the first, so the span across the end of the
        // ring is checked like the others.
        const int to = kept[(k + 1) % kept.size()];
        for (int i = (from + 1) % 90; i != to; i = (i + 1) % 90)
            EXPECT_LE(geomPointSegmentDistance10(circle[from], circle[to], circle[i]), 0.4f) << i;
    }
}

TEST(OutlineSimplify, FlattensShapePathsAndRefusesEmptyOnes)
{
    // Type 1009 describes a shape by two points. Simplifying first turns it into a real outline,
    // hence four points and a type that is no longer a shape type.
    Path* box = pathOf(ring({{0, 0}, {40, 30}}), 1009);
    ASSERT_EQ(1, outlineSimplify(box));
    EXPECT_FALSE(pathTypeIsShape(box->type));
    EXPECT_EQ(4, +box->count);
    pathFree(box);
    EXPECT_EQ(0, outlineSimplify(nullptr));
    Path* empty = pathNew(4);
    EXPECT_EQ(0, outlineSimplify(empty));
    pathFree(empty);
}

TEST(OutlineSimplify, SpanDeviationWrapsAndRefusesBadIndices)
{
    const std::vector<PathPoint> square = ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Neighbours have no point between them, so nothing can deviate. From 0 to 2 the skipped
    // corner (10, 0) lies about 7.07 from the diagonal, far beyond 0.4.
    EXPECT_EQ(0, ptsSpanDeviates(square.data(), 4, 0, 1, 0.4f));
    EXPECT_EQ(1, ptsSpanDeviates(square.data(), 4, 0, 2, 0.4f));
    EXPECT_EQ(1, ptsSpanDeviates(square.data(), 4, 3, 1, 0.4f)); // across the wrap: point 0
    // Index 4 is outside a ring of four, and the answer is 1, the same as for a span that
    // deviates, so a caller will not drop points on a bad index.
    EXPECT_EQ(1, ptsSpanDeviates(square.data(), 4, 0, 4, 0.4f));
    EXPECT_EQ(0, ptsSpanDeviates(square.data(), 2, 0, 1, 0.4f));
}

TEST(OutlineSimplify, ConcaveMarksFindTheReflexVertexWhereverTheRingStarts)
{
    // An L of orientation 0; its one reflex vertex is (40, 40).
    const std::vector<PathPoint> ell = ring({{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}});
    // Each rotation puts the reflex vertex at a different index, including the first and the last,
    // where one of its neighbours lies across the wrap.
    for (int start = 0; start < 6; ++start) {
        std::vector<PathPoint> r;
        for (int k = 0; k < 6; ++k)
            r.push_back(ell[(start + k) % 6]);
        ASSERT_EQ(1, ptsMarkConcave(1, r.data(), 6, nullptr, ptMarkConcave, ptUnmarkConcave));
        const std::vector<int> found = marked(r, MARK_CONCAVE);
        ASSERT_EQ(1u, found.size()) << start;
        EXPECT_FLOAT_EQ(40.0f, r[found[0]].x) << start;
        EXPECT_FLOAT_EQ(40.0f, r[found[0]].y) << start;
    }
    std::vector<PathPoint> one = ring({{0, 0}});
    EXPECT_EQ(0, ptsMarkConcave(1, one.data(), 1, nullptr, ptMarkConcave, ptUnmarkConcave));
}

TEST(OutlineSimplify, CornersNeedMoreThanTheThresholdTurn)
{
    struct Case {
        float turn;
        bool corner;
    };
    // The threshold of 165 is the angle between the two arms, so a corner has to turn by more than
    // 180 - 165 = 15 degrees. A turn of 16 leaves 164 and counts, while 14 leaves 166 and does
    // not.
    for (const Case c : {Case{16.0f, true}, Case{14.0f, false}, Case{40.0f, true}}) {
        // The bend sits at index 5, the point (50, 0). Points follow at a spacing of 10 on both
        // arms, so the bend is the sole change of direction.
        std::vector<PathPoint> line = ring({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}});
        const double a = c.turn * 3.14159265358979 / 180.0;
        for (int k = 1; k <= 4; ++k)
            line.push_back(
                pt(static_cast<float>(50 + 10 * k * std::cos(a)), static_cast<float>(10 * k * std::sin(a))));
        ASSERT_EQ(1, ptsMarkCorners(0, line.data(), static_cast<int>(line.size()), nullptr, 0, 165.0f));
        const std::vector<int> corners = marked(line, MARK_CORNER);
        if (c.corner) {
            ASSERT_EQ(1u, corners.size()) << c.turn;
            EXPECT_EQ(5, corners[0]) << c.turn;
        } else {
            EXPECT_TRUE(corners.empty()) << c.turn;
        }
    }
}

TEST(OutlineSimplify, AnOpenOutlineNeverHasACornerAtItsEnds)
{
    // Each inner point turns by 90 degrees, well past the 30 that a threshold of 150 asks for, so
    // the three inner points are corners and the two ends stay unmarked.
    std::vector<PathPoint> zig = ring({{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}});
    ASSERT_EQ(1, ptsMarkCorners(0, zig.data(), 5, nullptr, 0, 150.0f));
    EXPECT_EQ(0, zig[0].flags & MARK_CORNER);
    EXPECT_EQ(0, zig[4].flags & MARK_CORNER);
    EXPECT_EQ(3u, marked(zig, MARK_CORNER).size());
    EXPECT_EQ(0, ptsMarkCorners(0, nullptr, 5, nullptr, 0, 150.0f));
}

TEST(OutlineSimplify, ArcCornersAreDroppedAndRealCornersKept)
{
    std::vector<PathPoint> arc = polygon(0, 0, 50, 24);
    std::vector<PathPoint> box = ring({{0, 0}, {100, 0}, {100, 40}, {0, 40}});
    // All vertices are marked beforehand, so what is missing afterwards was removed by the call.
    // The polygon turns by 15 degrees at each of its 24 vertices and counts as an arc, while the
    // box turns by 90 at each of its four.
    for (std::vector<PathPoint>* r : {&arc, &box})
        for (PathPoint& p : *r)
            p.flags = MARK_CORNER;
    ASSERT_EQ(1, ptsDropArcCorners(1, arc.data(), 24, nullptr, 165.0f));
    ASSERT_EQ(1, ptsDropArcCorners(1, box.data(), 4, nullptr, 165.0f));
    EXPECT_TRUE(marked(arc, MARK_CORNER).empty());
    EXPECT_EQ(4u, marked(box, MARK_CORNER).size());
    EXPECT_TRUE(marked(box, MARK_CUT_FROM).empty());
}

} // namespace
