/*
 * Checks how control points become display points and how matrices act on the different stroke
 * types. Flattening rebuilds the display points from the control points and the step count, and
 * for box-shaped types also from the stroke's matrix. A transform therefore shows up in the
 * display points after another flatten, except for the call that moves display points directly.
 * The last tests go the other way and map an index among the display points back to a control
 * point.
 */
#include "artwork/artgeom.h"

#include "artfixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The offsets sit in the third column, m02 and m12, which are the fields the transform tests read.
Matrix3F translation(float dx, float dy)
{
    return Matrix3F{1, 0, dx, 0, 1, dy, 0, 0, 1};
}

// Display point counts of each stroke type with 16 steps.
struct FlattenCase {
    const char* what;
    uint8_t type;
    std::vector<PointF> points;
    size_t displayCount;
};

// Takes a vector, so that the case tables can supply the points. The box of the points is not
// computed.
ArtStroke* strokeOf(uint8_t type, const std::vector<PointF>& points)
{
    ArtStroke* s = artStrokeNew();
    s->type = type;
    s->points = artPointsNew(ART_POINTS_FLOAT, static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        static_cast<PointF*>(s->points->points)[i] = points[i];
    return s;
}

TEST(ArtGeom, FlatteningMakesTheDisplayPointsOfEachType)
{
    const std::vector<PointF> five = {{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}};
    // The counts follow from the 16 steps. A curve has 16 points for each of 6 spans through five
    // points, or of 2 spans through three. A B-spline has count - 3 spans, so five points give 32,
    // and the pinned form adds its two end points for 34. Types with too few points for their
    // shape keep the points they have.
    const FlattenCase cases[] = {
        {"polyline", ART_POLYLINE, five, 5},
        {"polyline without points", ART_POLYLINE, {}, 0},
        {"curve through 5 points", ART_CURVE, five, 16 * 6},
        {"curve through 3 points", ART_CURVE, {{0, 0}, {5, 5}, {10, 0}}, 32},
        {"curve through 2 points", ART_CURVE, {{0, 0}, {5, 5}}, 2},
        {"rectangle", ART_RECTANGLE, {{10, 20}, {0, 0}}, 5},
        {"ellipse", ART_ELLIPSE, {{0, 0}, {20, 10}}, 72},
        {"fixed box", ART_FIXED_BOX, {{0, 0}, {2, 2}}, 2},
        {"collinear arc", ART_ARC, {{0, 0}, {5, 0}, {10, 0}}, 3},
        {"arc of two points", ART_ARC, {{0, 0}, {5, 0}}, 2},
        {"B-spline", ART_BSPLINE, five, 16 * 2},
        {"B-spline of 3", ART_BSPLINE, {{0, 0}, {1, 1}, {2, 0}}, 3},
        {"pinned B-spline", ART_PINNED_BSPLINE, five, 34},
        {"pinned B-spline of 3", ART_PINNED_BSPLINE, {{0, 0}, {1, 1}, {2, 0}}, 3},
        // Shapes without the control points they need are polylines of what they have.
        {"rectangle of one point", ART_RECTANGLE, {{3, 4}}, 1},
        {"ellipse without points", ART_ELLIPSE, {}, 0},
        {"fixed box of one point", ART_FIXED_BOX, {{1, 1}}, 1},
        {"elliptical arc of three points", ART_ELLIPTIC_ARC, {{0, 0}, {1, 1}, {2, 2}}, 3},
    };
    for (const FlattenCase& c : cases) {
        ArtStroke* s = strokeOf(c.type, c.points);
        artStrokeFlatten(s, 16);
        // A stroke without points must still get a display record, one with count 0; only unknown
        // types end up with none.
        ASSERT_NE(s->display, nullptr) << c.what;
        EXPECT_EQ(s->displayKind, ART_POINTS_FLOAT);
        EXPECT_EQ(displayPointsOf(s).size(), c.displayCount) << c.what;
        artStrokeFree(s);
    }
}

TEST(ArtGeom, StrokesOfUnknownTypeHaveNoDisplayPoints)
{
    for (uint8_t type : {0, 10}) {
        ArtStroke* s = strokeOf(type, {{0, 0}, {1, 1}});
        // The stroke starts with display points, so the null afterwards shows that flattening
        // drops old ones instead of leaving them.
        s->display = artPointsNew(ART_POINTS_FLOAT, 2);
        artStrokeFlatten(s, 16);
        EXPECT_EQ(s->display, nullptr) << int(type);
        artStrokeFree(s);
    }
}

TEST(ArtGeom, RectangleRunsRoundTheBoxAndFollowsTheMatrix)
{
    ArtStroke* s = strokeOf(ART_RECTANGLE, {{10, 20}, {0, 0}});
    artStrokeFlatten(s, 16);
    // The corners were given in reverse order, yet the outline starts at the smallest x and y and
    // returns there as a fifth point.
    EXPECT_EQ(displayPointsOf(s), (std::vector<PointF>{{0, 0}, {10, 0}, {10, 20}, {0, 20}, {0, 0}}));
    const Matrix3F move = translation(5, 0);
    artStrokeTransform(s, &move);
    EXPECT_EQ(controlPointsOf(s), (std::vector<PointF>{{10, 20}, {0, 0}})) << "the corners stay";
    artStrokeFlatten(s, 16);
    EXPECT_EQ(displayPointsOf(s), (std::vector<PointF>{{5, 0}, {15, 0}, {15, 20}, {5, 20}, {5, 0}}));
    artStrokeFree(s);
}

TEST(ArtGeom, EllipseStartsOnItsHorizontalRadiusAndCloses)
{
    ArtStroke* s = strokeOf(ART_ELLIPSE, {{0, 0}, {20, 10}});
    artStrokeFlatten(s, 16);
    const std::vector<PointF> d = displayPointsOf(s);
    ASSERT_EQ(d.size(), 72u);
    // The box from (0, 0) to (20, 10) has its centre at (10, 5) and a horizontal radius of 10, so
    // the first point is (20, 5). The closing point is compared exactly, not within a tolerance.
    EXPECT_NEAR(d[0].x, 20, 1e-4);
    EXPECT_NEAR(d[0].y, 5, 1e-4);
    EXPECT_EQ(d.back(), d.front());
    artStrokeFree(s);
}

TEST(ArtGeom, CurvesRunFromTheirFirstToTheirLastPoint)
{
    ArtStroke* pinned = strokeOf(ART_PINNED_BSPLINE, {{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}});
    artStrokeFlatten(pinned, 16);
    const std::vector<PointF> d = displayPointsOf(pinned);
    ASSERT_EQ(d.size(), 34u);
    // The ends are compared exactly: they must be the control points themselves, or strokes that
    // share an end point would no longer meet.
    EXPECT_EQ(d.front(), (PointF{0, 0}));
    EXPECT_EQ(d.back(), (PointF{40, 0}));

    ArtStroke* curve = strokeOf(ART_CURVE, {{0, 0}, {5, 8}, {10, 0}});
    artStrokeFlatten(curve, 16);
    const std::vector<PointF> c = displayPointsOf(curve);
    ASSERT_EQ(c.size(), 32u);
    EXPECT_EQ(c.front(), (PointF{0, 0}));
    EXPECT_EQ(c.back(), (PointF{10, 0}));
    // The parabola peaks at p1 halfway along: the two middle samples straddle it.
    EXPECT_NEAR((c[15].y + c[16].y) / 2, 8, 0.05);
    artStrokeFree(pinned);
    artStrokeFree(curve);
}

TEST(ArtGeom, StepsBelowOneKeepCurvesAsTheirControlPoints)
{
    // Zero and negative steps must not yield empty or negative counts; the five control points
    // serve as the display points instead.
    for (int32_t steps : {0, -5}) {
        for (uint8_t type : {ART_CURVE, ART_BSPLINE, ART_PINNED_BSPLINE}) {
            ArtStroke* s = strokeOf(type, {{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}});
            artStrokeFlatten(s, steps);
            EXPECT_EQ(displayPointsOf(s).size(), 5u) << int(type) << " at " << steps;
            artStrokeFree(s);
        }
    }
}

TEST(ArtGeom, EllipticArcIsPlacedByTheMatrix)
{
    // The first two points are the corners of the ellipse's box, the others the start and the end
    // of the arc. The centre (10, 10) with radius 10 moves to (110, 10), so the start (20, 10)
    // lands on (120, 10).
    ArtStroke* s = strokeOf(ART_ELLIPTIC_ARC, {{0, 0}, {20, 20}, {20, 10}, {10, 0}});
    const Matrix3F move = translation(100, 0);
    artStrokeTransform(s, &move);
    artStrokeFlatten(s, 16);
    const std::vector<PointF> d = displayPointsOf(s);
    ASSERT_GE(d.size(), 2u);
    EXPECT_NEAR(d.front().x, 120, 1e-3);
    EXPECT_NEAR(d.front().y, 10, 1e-3);
    // Every sample must lie on the moved circle, which would fail if the matrix reached only some
    // of the points.
    for (const PointF& p : d)
        EXPECT_NEAR(std::hypot(p.x - 110, p.y - 10), 10, 1e-3);
    artStrokeFree(s);
}

TEST(ArtGeom, TransformMovesControlPointsOfPointShapesOnly)
{
    const Matrix3F move = translation(3, 4);
    ArtStroke* line = strokeOf(ART_POLYLINE, {{0, 0}, {1, 1}});
    ArtStroke* ellipse = strokeOf(ART_ELLIPSE, {{0, 0}, {1, 1}});
    ArtStroke* fixed = strokeOf(ART_FIXED_BOX, {{0, 0}, {1, 1}});
    ArtStroke* empty = strokeOf(ART_POLYLINE, {});
    for (ArtStroke* s : {line, ellipse, fixed, empty})
        artStrokeTransform(s, &move);
    // A polyline takes the move into its points and its matrix, while an ellipse keeps its corners
    // and records the move in the matrix alone.
    EXPECT_EQ(controlPointsOf(line), (std::vector<PointF>{{3, 4}, {4, 5}}));
    EXPECT_FLOAT_EQ(line->matrix.m02, 3);
    EXPECT_EQ(controlPointsOf(ellipse), (std::vector<PointF>{{0, 0}, {1, 1}}));
    EXPECT_FLOAT_EQ(ellipse->matrix.m12, 4);
    EXPECT_EQ(controlPointsOf(fixed), (std::vector<PointF>{{0, 0}, {1, 1}}));
    artStrokeFlatten(fixed, 16);
    EXPECT_EQ(displayPointsOf(fixed), (std::vector<PointF>{{0, 0}, {1, 1}}))
        << "a fixed box ignores its matrix";
    EXPECT_FLOAT_EQ(empty->matrix.m02, 0) << "a stroke without points is left alone";
    // A later transform applies after the earlier one.
    const Matrix3F twice = Matrix3F{2, 0, 0, 0, 2, 0, 0, 0, 1};
    artStrokeTransform(ellipse, &twice);
    // Scaling by 2 after a move of 3 gives an offset of 6. In the opposite order the offset would
    // have stayed 3.
    EXPECT_FLOAT_EQ(ellipse->matrix.m02, 6);
    EXPECT_FLOAT_EQ(ellipse->matrix.m00, 2);
    for (ArtStroke* s : {line, ellipse, fixed, empty})
        artStrokeFree(s);
}

TEST(ArtGeom, DisplayTransformMovesOnlyDisplayPoints)
{
    ArtStroke* s = strokeOf(ART_POLYLINE, {{0, 0}, {1, 1}});
    artStrokeFlatten(s, 16);
    const Matrix3F move = translation(-1, 2);
    ArtContour* c = makeContour({s});
    // Neither the control points nor the matrix learn of this move, so another flatten would undo
    // it.
    artContourTransformDisplay(c, &move);
    EXPECT_EQ(displayPointsOf(s), (std::vector<PointF>{{-1, 2}, {0, 3}}));
    EXPECT_EQ(controlPointsOf(s), (std::vector<PointF>{{0, 0}, {1, 1}}));
    EXPECT_FLOAT_EQ(s->matrix.m02, 0);
    artContourFree(c);
}

TEST(ArtGeom, DesignsFlattenWithTheirSteps)
{
    ArtStroke* s = strokeOf(ART_BSPLINE, {{0, 0}, {10, 10}, {20, 0}, {30, 10}});
    ArtDesign* d = makeDesign({makeGroup({makeObject({makeContour({s})})})});
    d->flattenSteps = 7;
    artDesignFlatten(d);
    // Four control points make a single B-spline span, so the count equals the steps: 7 from the
    // design's own setting, then 3 from the explicit argument, which replaces the earlier points.
    EXPECT_EQ(displayPointsOf(s).size(), 7u);
    artGroupFlatten(d->first, 3);
    EXPECT_EQ(displayPointsOf(s).size(), 3u);
    artDesignFree(d);
}

struct ControlIndexCase {
    uint8_t type;
    int32_t controls;
    int32_t steps;
    int32_t displayIndex;
    int32_t controlIndex;
};

TEST(ArtGeom, SegmentToControlDividesByThePointsPerSpan)
{
    // The points per span are an integer quotient of the display count. B-splines round the index
    // up: (13 + 5) / 6 = 3. Curves round down, and those with more than three points then subtract
    // 1 but stop at 0. A quotient of 0 leaves the index alone, which avoids a division by zero.
    const ControlIndexCase cases[] = {
        {ART_PINNED_BSPLINE, 5, 16, 13, 3}, // per = 34 / 5 = 6
        {ART_PINNED_BSPLINE, 5, 16, 0, 0},
        {ART_BSPLINE, 6, 16, 40, 5}, // per = 48 / 6 = 8, (40 + 7) / 8
        {ART_CURVE, 5, 16, 40, 1},   // per = 96 / 6 = 16, 40 / 16 - 1
        {ART_CURVE, 5, 16, 3, 0},    // -1 becomes 0
        {ART_CURVE, 3, 16, 20, 1},   // per = 32 / 2
        {ART_POLYLINE, 5, 16, 3, 3},
        {ART_BSPLINE, 6, 0, 4, 4}, // kept as control points: per = 1
        {ART_CURVE, 4, 0, 3, 3},   // per = 4 / 5 = 0: the index stays
    };
    for (const ControlIndexCase& c : cases) {
        std::vector<PointF> points;
        for (int32_t i = 0; i < c.controls; ++i)
            points.push_back(PointF{static_cast<float>(i), static_cast<float>(i % 2)});
        ArtStroke* s = strokeOf(c.type, points);
        artStrokeFlatten(s, c.steps);
        int32_t index = c.displayIndex;
        artStrokeSegmentToControl(s, &index);
        EXPECT_EQ(index, c.controlIndex) << int(c.type) << " with " << c.controls << " points";
        artStrokeFree(s);
    }
}

TEST(ArtGeom, SegmentToControlLeavesTheIndexWithoutControlPoints)
{
    ArtStroke* s = strokeOf(ART_PINNED_BSPLINE, {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
    artStrokeFlatten(s, 4);
    // Emptying the control points after flattening leaves display points with no control points to
    // refer to. The points per span would be divided by a count of 0, so the index has to come
    // back unchanged.
    artPointsResize(s->points, ART_POINTS_FLOAT, 0);
    int32_t index = 5;
    artStrokeSegmentToControl(s, &index);
    EXPECT_EQ(index, 5);
    artStrokeFree(s);
}

} // namespace
