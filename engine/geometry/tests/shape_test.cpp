/*
 * Checks how a shape type number and its defining points become a list of outline points, and how
 * the figure, arc and curve functions behave when called directly. Cases that start from a type
 * number mostly go through a helper that asks for the count with a null buffer, allocates exactly
 * that many points and calls again to fill them. The expected counts can be worked out by hand:
 * full ellipses and arcs advance in steps of 5 degrees, and B-splines in 15 steps per span.
 * Parameterised tables cover the type numbers and the mixes of point kinds, while single tests pin
 * coordinates, degenerate input and values that are not finite.
 */
#include "engine/geometry/shape.h"

#include "engine/geometry/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

PathPoint pp(float x, float y, uint8_t kind = 0, uint8_t flags = 0)
{
    PathPoint p = {x, y, kind, flags};
    return p;
}

// Count query, a buffer of exactly that size (ASan catches overruns), filling call; both counts must
// agree.
std::vector<PathPoint> expand(int32_t type, const std::vector<PathPoint>& in, int16_t param2 = 0,
                              int32_t* outType = nullptr)
{
    // A null output buffer makes this call only count. It also passes no type pointer, so whatever
    // a test finds in outType was written by the filling call below.
    int32_t n = shapeToPoints(type, in.data(), (int32_t)in.size(), 0, param2, nullptr, nullptr);
    // The clamp keeps a negative result from turning into a huge unsigned size; the comparison
    // below still sees the raw n.
    std::vector<PathPoint> out(n > 0 ? n : 0);
    // With nothing to fill, null is passed explicitly, because data() of an empty vector need not
    // be null. The second call is then another count query.
    int32_t m =
        shapeToPoints(type, in.data(), (int32_t)in.size(), 0, param2, outType, n > 0 ? out.data() : nullptr);
    EXPECT_EQ(n, m) << "type " << type;
    return out;
}

// Parameters follow the order expected, then tolerance. A tolerance of 0 demands exact equality,
// which suits points that are copied or lie on the box; the default leaves room for float
// trigonometry.
void expectAt(const PathPoint& p, float x, float y, float tol = 1e-3f)
{
    EXPECT_NEAR(x, p.x, tol);
    EXPECT_NEAR(y, p.y, tol);
}

// One row of the type table: the input, the number of points it must give and the type the call
// must report for them.
struct TypeCase {
    int32_t type;
    std::vector<PathPoint> in;
    // Corner count for the types 1010 and 1025; the other rows pass 0.
    int16_t param2;
    int32_t count;
    // Figures and curves report 1005 when open and 1006 when closed, whereas lists that are passed
    // through report their own type again.
    int32_t resultType;
};

// Carries the rows of the table below. The instantiated suite is registered under the prefix
// Table, so the plain test that also uses the name ShapeTypes stays a separate suite.
class ShapeTypes : public ::testing::TestWithParam<TypeCase>
{
};

TEST_P(ShapeTypes, CountAndResultType)
{
    const TypeCase& c = GetParam();
    // No row expects -1, so the check fails if the call leaves the type unwritten.
    int32_t type = -1;
    std::vector<PathPoint> out = expand(c.type, c.in, c.param2, &type);
    EXPECT_EQ(c.count, (int32_t)out.size());
    EXPECT_EQ(c.resultType, type);
}

const std::vector<PathPoint> kBox = {pp(0, 0), pp(100, 60)};
const std::vector<PathPoint> kThree = {pp(0, 0), pp(10, 20), pp(30, 10)};

// Counts follow from the step sizes. Three points of kind 1 give 2 * 15 + 1 = 31 open and 3 * 15 +
// 1 = 46 closed. A full ellipse gives 360 / 5 = 72, with no repeated first point. A quarter arc
// gives 90 / 5 + 1 = 19 and the half circle of type 1024 gives 180 / 5 + 1 = 37, both ends
// included. The type number becomes the test name, and gtest needs those to be unique, so a second
// row for a type would need another naming scheme.
INSTANTIATE_TEST_SUITE_P(
    Table, ShapeTypes,
    ::testing::Values(
        TypeCase{1001, {pp(1, 1)}, 0, 1, 1001}, TypeCase{1004, kThree, 0, 3, 1004},
        TypeCase{1005, kThree, 0, 3, 1005}, TypeCase{1006, kThree, 0, 3, 1006},
        TypeCase{1007, {pp(0, 0, 1), pp(10, 10, 1), pp(20, 0, 1)}, 0, 31, 1005},
        TypeCase{1008, {pp(0, 0, 1), pp(10, 10, 1), pp(20, 0, 1)}, 0, 46, 1006},
        TypeCase{1009, kBox, 0, 4, 1006}, TypeCase{1010, kBox, 6, 6, 1006}, TypeCase{1011, kBox, 0, 72, 1006},
        TypeCase{1012, {pp(0, 0), pp(100, 60), pp(50, 60), pp(100, 30)}, 0, 19, 1005},
        TypeCase{1013, kBox, 0, 72, 1006}, TypeCase{1014, {pp(0, 0), pp(10, 0), pp(0, -10)}, 0, 19, 1005},
        TypeCase{1015, {pp(1, 1)}, 0, 1, 1015}, TypeCase{1023, kThree, 0, 3, 1023},
        TypeCase{1024, {pp(10, 0), pp(0, 10), pp(-10, 0)}, 0, 37, 1005}, TypeCase{1025, kBox, 5, 5, 1006},
        TypeCase{2000, kThree, 0, 3, 2000}, TypeCase{7, kThree, 0, 3, 7}),
    [](const ::testing::TestParamInfo<TypeCase>& i) { return std::to_string(i.param.type); });

// Each figure type gets one point less than it needs. The array itself holds three valid points,
// so only the count passed can cause the refusal, and the corner count of 5 is one that works for
// 1010 and 1025.
TEST(ShapeTypes, TooFewPointsGiveNothingAndLeaveTheType)
{
    struct {
        int32_t type;
        int32_t count;
    } cases[] = {{1009, 1}, {1010, 1}, {1011, 1}, {1012, 3}, {1013, 1},
                 {1014, 2}, {1024, 2}, {1025, 1}, {1007, 0}};
    std::vector<PathPoint> in = {pp(0, 0), pp(10, 10), pp(20, 0)};
    for (auto& c : cases) {
        int32_t type = -1;
        EXPECT_EQ(0, shapeToPoints(c.type, in.data(), c.count, 0, 5, &type, nullptr)) << c.type;
        // For 1007 with no points only the count is checked; this test makes no demand on the type
        // reported there.
        if (c.type != 1007) {
            EXPECT_EQ(-1, type) << c.type;
        }
    }
    // A null point array with a positive count must give 0 both for a type that builds a figure
    // (1011) and for one that copies its points (1005).
    EXPECT_EQ(0, shapeToPoints(1011, nullptr, 2, 0, 0, nullptr, nullptr));
    EXPECT_EQ(0, shapeToPoints(1005, nullptr, 2, 0, 0, nullptr, nullptr));
}

TEST(ShapePassThrough, PointsKeepTheirBytes)
{
    // Kind and flags differ from 0 so that a path which rebuilt the points, as the figure types
    // do, would show up here.
    std::vector<PathPoint> in = {pp(1, 2, 5, 9), pp(3, 4, 0x41, 2)};
    std::vector<PathPoint> out = expand(1020, in);
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(5, out[0].kind);
    EXPECT_EQ(9, out[0].flags);
    EXPECT_EQ(0x41, out[1].kind);
}

TEST(ShapeFigures, RectangleFromAnyCorners)
{
    // The corners arrive with the larger values first. The output still starts at the smallest x
    // and y and moves along x first: (0, 0), (10, 0), (10, 20), (0, 20).
    std::vector<PathPoint> out = expand(1009, {pp(10, 20), pp(0, 0)});
    ASSERT_EQ(4u, out.size());
    expectAt(out[0], 0, 0, 0);
    expectAt(out[1], 10, 0, 0);
    expectAt(out[2], 10, 20, 0);
    expectAt(out[3], 0, 20, 0);
}

TEST(ShapeFigures, EllipseAndCircleStartAtAngleZero)
{
    std::vector<PathPoint> e = expand(1011, {pp(100, 60), pp(0, 0)});
    ASSERT_EQ(72u, e.size());
    expectAt(e[0], 100, 30);
    // One step is 5 degrees, or pi / 36, so the second point is about (99.81, 32.61). This fixes
    // the direction too: y grows with the angle.
    expectAt(e[1], (float)(50 + 50 * std::cos(M_PI / 36)), (float)(30 + 30 * std::sin(M_PI / 36)));
    // Index 18 is 18 * 5 = 90 degrees, the middle of the side with the larger y.
    expectAt(e[18], 50, 60);
    for (const PathPoint& p : e)
        EXPECT_EQ(0, p.kind);
    // Type 1013 is centred on its second point, whatever the first.
    std::vector<PathPoint> c = expand(1013, {pp(10, 60), pp(10, 50)});
    ASSERT_EQ(72u, c.size());
    // The radius is the distance between the two points, here 10, so angle 0 lies at (10 + 10, 50)
    // and 90 degrees at (10, 60).
    expectAt(c[0], 20, 50);
    expectAt(c[18], 10, 60);
}

TEST(ShapeFigures, PolygonPushedAgainstTheBox)
{
    std::vector<PathPoint> out = expand(1010, {pp(0, 0), pp(100, 80)}, 4);
    ASSERT_EQ(4u, out.size());
    // A diamond: vertex 0 at the middle of the bottom, then left, top and right.
    expectAt(out[0], 50, 80);
    expectAt(out[1], 0, 40);
    expectAt(out[2], 50, 0);
    expectAt(out[3], 100, 40);
    // A triangle leaves room at the top; its smallest y is moved onto the top side.
    out = expand(1010, {pp(0, 0), pp(100, 100)}, 3);
    ASSERT_EQ(3u, out.size());
    // A regular triangle on the circle of this box with its first vertex at (50, 100) would have
    // the other two at y = 25 and x = 50 +/- 43.3. Both minima can reach 0 only if the outline is
    // fitted to the box. The fields are copied to locals because std::min takes references.
    float y1 = out[1].y, y2 = out[2].y, x1 = out[1].x, x2 = out[2].x;
    float minY = std::min(y1, y2), minX = std::min(x1, x2);
    EXPECT_NEAR(0, minY, 1e-3);
    EXPECT_NEAR(0, minX, 1e-3);
    // First point with the larger y: the first vertex has the smallest y, the largest y lies on y0.
    out = expand(1010, {pp(0, 100), pp(100, 0)}, 3);
    // The unary plus yields a temporary, so the macro binds its reference to a copy and not to the
    // struct field.
    EXPECT_LT(+out[0].y, +out[1].y);
    float b1 = out[1].y, b2 = out[2].y;
    EXPECT_NEAR(100, std::max(b1, b2), 1e-3);
    // No corners means no polygon; the null buffer is harmless here because it just asks for the
    // count.
    EXPECT_EQ(0, shapePolygon(0, 0, 10, 10, 0, nullptr));
}

TEST(ShapeFigures, StarVisitsEveryCornerOrNone)
{
    // Both buffers are sized for the largest figure filled below, the one with eight corners.
    PathPoint polygon[8], star[8];
    shapePolygon(0, 0, 100, 100, 5, polygon);
    ASSERT_EQ(5, shapeStar(0, 0, 100, 100, 5, star));
    // A star takes the corners of the matching polygon in strides: with five corners and a stride
    // of 2 the indices are 0, 2, 4, 6 - 5 = 1 and 3.
    const int order5[] = {0, 2, 4, 1, 3};
    for (int i = 0; i < 5; ++i)
        expectAt(star[i], polygon[order5[i]].x, polygon[order5[i]].y, 0);
    shapePolygon(0, 0, 100, 100, 8, polygon);
    ASSERT_EQ(8, shapeStar(0, 0, 100, 100, 8, star));
    // With eight corners the stride is 3, which shares no factor with 8 and so reaches all corners
    // before it returns to 0.
    expectAt(star[1], polygon[3].x, polygon[3].y, 0);
    // The results fit a stride of (n - 1) / 2. For 6, 10 and 14 that is 2, 4 and 6, which share a
    // factor with n and would close early; for 4 it is 1, which is just the polygon. 361 is
    // refused as well, although 180 and 361 share no factor. 12 works, with a stride of 5.
    for (int16_t n : {4, 6, 10, 14, 361})
        EXPECT_EQ(0, shapeStar(0, 0, 100, 100, n, nullptr)) << n;
    EXPECT_EQ(12, shapeStar(0, 0, 100, 100, 12, nullptr));
    // The same refusal has to come through the type number, where it shows up as an empty list.
    EXPECT_EQ(0, expand(1025, kBox, 6).size());
}

// Angles are in degrees from the positive x axis and grow toward positive y. A point on the centre
// has no direction and gives 0. In the last case the true angle is about 359.971, so expecting 360
// within 1e-3 means that a tiny negative y counts as lying on the axis, yet stays at the upper end
// of the range and does not wrap to 0.
TEST(ShapeAngles, DirectionAngleQuadrantsAndEdges)
{
    struct {
        float px, py;
        double angle;
    } cases[] = {{10, 0, 0},      {10, 10, 45},  {0, 10, 90},    {-10, 10, 135}, {-10, 0, 180},
                 {-10, -10, 225}, {0, -10, 270}, {10, -10, 315}, {0, 0, 0},      {10, -0.005f, 360}};
    for (auto& c : cases)
        EXPECT_NEAR(c.angle, shapeAngleOf(0, 0, c.px, c.py), 1e-3) << c.px << "," << c.py;
}

TEST(ShapeArcs, EllipticalArcSweepsTowardDecreasingAngles)
{
    std::vector<PathPoint> out(60);
    // Equal start and end angles are a sweep of zero, not a full turn: the start and the end point
    // are both written and coincide.
    EXPECT_EQ(2, shapeEllipseArc(0, 0, 100, 60, 90, 90, out.data()));
    expectAt(out[0], out[1].x, out[1].y, 0);
    // From 90 down to 0 is 18 steps of 5 degrees, hence 19 points.
    EXPECT_EQ(19, shapeEllipseArc(0, 0, 100, 60, 90, 0, nullptr));
    EXPECT_EQ(19, shapeEllipseArc(0, 0, 100, 60, 90, 0, out.data()));
    expectAt(out[0], 50, 60);
    expectAt(out[18], 100, 30);
    // Sweeping downward from 0 to 90 goes the long way round: 270 / 5 + 1 = 55 points.
    EXPECT_EQ(55, shapeEllipseArc(0, 0, 100, 60, 0, 90, out.data()));
    expectAt(out[54], 50, 60);
    // Adding a full turn to both angles changes nothing. This call only counts, so the buffer
    // still holds the 55 points of the call before it, which the loop below relies on.
    EXPECT_EQ(55, shapeEllipseArc(0, 0, 100, 60, 360, 450, nullptr));
    // Every point lies on the ellipse.
    for (int i = 0; i < 55; ++i) {
        // Dividing by the half axes 50 and 30 maps the ellipse to the unit circle, where the
        // squared length must be 1.
        double dx = (out[i].x - 50) / 50.0, dy = (out[i].y - 30) / 30.0;
        EXPECT_NEAR(1, dx * dx + dy * dy, 1e-4) << i;
    }
    // A box without extent gives its centre, not 0 / 0.
    EXPECT_EQ(19, shapeEllipseArc(5, 5, 5, 5, 90, 0, out.data()));
    // The tolerance of 0 also rules out NaN, since a comparison with NaN fails.
    expectAt(out[3], 5, 5, 0);
}

// Values that are not finite (as a damaged stored path holds) give no shape, in both modes; angles
// of any finite size sweep as their remainders.
TEST(ShapeArcs, ValuesThatAreNotFiniteGiveNothing)
{
    const float nan = std::nanf(""), inf = INFINITY;
    std::vector<PathPoint> out(80);
    // The first round asks for counts only and the second offers a real buffer, so a check that
    // sits in just one of the two modes would be noticed.
    for (PathPoint* o : {(PathPoint*)nullptr, out.data()}) {
        // The bad value moves between angles, box corners, centres and arc points from line to
        // line, because each function has to test all the arguments it uses.
        EXPECT_EQ(0, shapeEllipseArc(0, 0, 100, 60, nan, 0, o));
        EXPECT_EQ(0, shapeEllipseArc(0, 0, 100, 60, 0, -inf, o));
        EXPECT_EQ(0, shapeEllipseArc(nan, 0, 100, 60, 0, 90, o));
        EXPECT_EQ(0, shapeEllipseArcByPoints(0, 0, 100, 60, 0, nan, 5, 5, o));
        EXPECT_EQ(0, shapeCircleArc(0, 0, inf, 0, 0, -10, o));
        EXPECT_EQ(0, shapeArc3(0, 0, nan, 5, 10, 0, o));
        EXPECT_EQ(0, shapeEllipse(0, inf, 10, 10, o));
        EXPECT_EQ(0, shapeCircle(0, 0, nan, 0, o));
        EXPECT_EQ(0, shapeRectangle(0, 0, nan, 10, o));
        EXPECT_EQ(0, shapePolygon(0, 0, 10, inf, 6, o));
        EXPECT_EQ(0, shapeStar(nan, 0, 10, 10, 5, o));
    }
    // A huge angle is its remainder: 1e30 degrees is 160 degrees.
    const float huge = 1e30f;
    // Converting the float to double is exact and so is fmod, so the remainder belongs to the very
    // value that the function receives.
    const double rest = std::fmod((double)huge, 360.0);
    EXPECT_EQ(shapeEllipseArc(0, 0, 100, 60, (float)rest, 0, nullptr),
              shapeEllipseArc(0, 0, 100, 60, huge, 0, nullptr));
    // The same rule through the type numbers. Every row has enough points for its type, so a short
    // list cannot be what empties the result.
    struct Case {
        int32_t type;
        std::vector<PathPoint> points;
    } cases[] = {
        {1009, {pp(0, 0), pp(nan, 5)}},
        {1010, {pp(0, 0), pp(5, inf)}},
        {1011, {pp(nan, 0), pp(5, 5)}},
        {1012, {pp(0, 0), pp(10, 10), pp(nan, 0), pp(0, 5)}},
        {1013, {pp(0, 0), pp(-inf, 5)}},
        {1014, {pp(0, 0), pp(10, 0), pp(0, nan)}},
        {1024, {pp(0, 0), pp(5, nan), pp(10, 0)}},
        {1025, {pp(0, 0), pp(inf, 5)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(0u, expand(c.type, c.points, 6).size()) << c.type;
}

TEST(ShapeArcs, CircularArcAboutItsFirstPoint)
{
    // Centre (0, 0), start (10, 0) at angle 0, end direction 270 degrees: 18 steps down.
    std::vector<PathPoint> out = expand(1014, {pp(0, 0), pp(10, 0), pp(0, -10)});
    ASSERT_EQ(19u, out.size());
    expectAt(out[0], 10, 0);
    // Nine steps of 5 degrees down from 0 is -45, the same as 315 degrees or 7/4 pi, about (7.07,
    // -7.07). Going the other way would put this point at positive y.
    expectAt(out[9], (float)(10 * std::cos(M_PI * 7 / 4)), (float)(10 * std::sin(M_PI * 7 / 4)));
    expectAt(out[18], 0, -10);
}

TEST(ShapeArcs, ArcThroughThreePoints)
{
    // Collinear: the three points, open.
    int32_t type = 0;
    std::vector<PathPoint> out = expand(1024, {pp(0, 0), pp(5, 5, 3), pp(10, 10)}, 0, &type);
    ASSERT_EQ(3u, out.size());
    EXPECT_EQ(1005, type);
    // The middle point went in with kind 3, so the collinear fallback clears the kind and does not
    // hand the input through untouched.
    EXPECT_EQ(0, out[1].kind);
    // 0, 40 and 93 degrees on a circle about the origin: 19 points 5 degrees apart, then the end.
    auto on = [](double deg) {
        return pp((float)(50 * std::cos(deg * M_PI / 180)), (float)(50 * std::sin(deg * M_PI / 180)));
    };
    // The full steps run from 0 to 90 degrees, and since 93 is no multiple of 5 the exact end
    // point is added as the twentieth. Angles rise here because the arc has to pass through the
    // second point at 40 degrees, whereas type 1014 always sweeps downward.
    out = expand(1024, {on(0), on(40), on(93)});
    ASSERT_EQ(20u, out.size());
    expectAt(out[0], on(0).x, on(0).y);
    // Index 10 is 10 * 5 = 50 degrees; the given point at 40 degrees fixes the circle and is met
    // at index 8.
    expectAt(out[10], on(50).x, on(50).y);
    expectAt(out[19], on(93).x, on(93).y);
}

TEST(ShapeCurves, ShortAndStraightCurves)
{
    // Two points are too few for a closed curve, so they come back as they are placed but with
    // kind and flags cleared, even though the kinds differ.
    std::vector<PathPoint> out = expand(1008, {pp(0, 0, 2, 4), pp(10, 0, 1, 4)});
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(0, out[0].kind);
    EXPECT_EQ(0, out[1].flags);
    std::vector<PathPoint> square = {pp(0, 0, 0, 1), pp(10, 0, 0, 2), pp(10, 10, 0, 3), pp(0, 10, 0, 4)};
    out = expand(1008, square);
    ASSERT_EQ(4u, out.size());
    // Points of kind 0 throughout are a plain outline: all four are copied and keep their flags,
    // unlike the short curve above.
    EXPECT_EQ(3, out[2].flags);
    // Kind 5 names no curve, so a list made only of it gives no points.
    EXPECT_EQ(0, expand(1007, {pp(0, 0, 5), pp(1, 1, 5), pp(2, 0, 5)}).size());
}

TEST(ShapeCurves, SingleRunsUseTheSplines)
{
    std::vector<PathPoint> b = {pp(0, 0, 1), pp(10, 10, 1), pp(20, 0, 1), pp(30, 10, 1)};
    // For n points a B-spline gives 15 * (n - 1) + 1 open and 15 * n + 1 closed, so 46 and 61 for
    // four.
    EXPECT_EQ(46u, expand(1007, b).size());
    EXPECT_EQ(61u, expand(1008, b).size());
    std::vector<PathPoint> s = {pp(0, 0, 2), pp(10, 10, 2), pp(20, 0, 2), pp(30, 10, 2)};
    // The interpolating spline gives 15 * (n + 1) points for four or more. Closing the list
    // repeats the first point, which makes five of them: 15 * 6 = 90.
    EXPECT_EQ(75u, expand(1007, s).size());
    std::vector<PathPoint> closed = expand(1008, s);
    ASSERT_EQ(90u, closed.size());
    expectAt(closed[89], 0, 0);
}

// One outline with mixed point kinds. The name becomes the gtest test name, so it must be unique
// and made of letters, digits or underscores.
struct MixedCase {
    const char* name;
    int16_t closed;
    // One kind byte per point: 0 is straight, 1 B-spline, 2 interpolating; 7 stands in as an
    // unknown kind.
    std::vector<uint8_t> kinds;
    int32_t count;
};

class ShapeMixed : public ::testing::TestWithParam<MixedCase>
{
};

// Points on a zigzag with the given kind bytes.
std::vector<PathPoint> zigzag(const std::vector<uint8_t>& kinds)
{
    std::vector<PathPoint> pts;
    // Neighbours alternate between y = 0 and y = 15 and are 20 apart in x, so no three in a row
    // are collinear.
    for (size_t i = 0; i < kinds.size(); ++i)
        pts.push_back(pp(20.0f * i, (i % 2) ? 15.0f : 0.0f, kinds[i]));
    return pts;
}

TEST_P(ShapeMixed, CountQueryEqualsTheFilledCount)
{
    const MixedCase& c = GetParam();
    std::vector<PathPoint> pts = zigzag(c.kinds);
    int32_t n = curveFitMixed(c.closed, pts.data(), (int32_t)pts.size(), nullptr);
    EXPECT_EQ(c.count, n);
    // Sized by the count query alone, so a filling call that writes more than it announced runs
    // past the allocation.
    std::vector<PathPoint> out(n);
    EXPECT_EQ(n, curveFitMixed(c.closed, pts.data(), (int32_t)pts.size(), out.data()));
}

// Run lengths behind the sums: a B-spline run gives 16, 31, 46 or 61 points for two, three, four
// or five control points, an interpolating run 15 for three and 75 for four. A straight stretch of
// two followed by a curve adds just 1, because its last point becomes the first of the curve.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeMixed,
    ::testing::Values(
        // Closed 1,2,2,2,1: the B-spline ends merge across the start; the interpolating run of four
        // points gives 75 and the B-spline run of three 31.
        MixedCase{"closedBSplineAroundInterpolating", 1, {1, 2, 2, 2, 1}, 106},
        // Open: 16 + 15 + 16.
        MixedCase{"openBSplineAroundInterpolating", 0, {1, 2, 2, 2, 1}, 47},
        // Straight, B-spline, straight: 1 + 31 + 1.
        MixedCase{"openStraightBSplineStraight", 0, {0, 0, 1, 0, 0}, 33},
        // Closed 1,0,0,1,1: the B-spline stretches merge across the start into one run, which takes
        // the last straight point and the appended first point: 1 + 61.
        MixedCase{"closedBSplineStraightBSpline", 1, {1, 0, 0, 1, 1}, 1 + 61},
        // Closed 0,1: the outline closes with a straight segment back to the first point.
        MixedCase{"closedStraightThenBSpline", 1, {0, 0, 1, 1}, 1 + 46},
        // Interpolating runs take a neighbouring straight point.
        MixedCase{"openStraightInterpolating", 0, {0, 0, 2, 2, 0}, 1 + 75},
        MixedCase{"closedInterpolatingStraight", 1, {2, 2, 0, 0}, 75 + 1 + 0},
        // A stretch of an unknown kind gives nothing; the B-spline run still takes its last point.
        MixedCase{"unknownKindStretch", 0, {0, 0, 7, 7, 1, 1}, 1 + 31}),
    [](const ::testing::TestParamInfo<MixedCase>& i) { return std::string(i.param.name); });

// An unknown stretch further along drops only itself, as in unknownKindStretch above, but at the
// start of a closed curve it empties the whole result. Null points and a count of 0 give nothing
// either.
TEST(ShapeMixed, ClosedCurveWithAnUnknownFirstStretchGivesNothing)
{
    std::vector<PathPoint> pts = zigzag({7, 7, 1, 1});
    EXPECT_EQ(0, curveFitMixed(1, pts.data(), 4, nullptr));
    EXPECT_EQ(0, curveFitMixed(1, nullptr, 4, nullptr));
    EXPECT_EQ(0, curveFitMixed(1, pts.data(), 0, nullptr));
}

TEST(ShapeMixed, StraightStretchesKeepTheirPoints)
{
    std::vector<PathPoint> pts = zigzag({0, 0, 0, 1, 1, 1});
    pts[1].flags = 6;
    std::vector<PathPoint> out(curveFitMixed(0, pts.data(), 6, nullptr));
    // Of the three straight points two are copied; the third joins the three B-spline points, and
    // a run of four gives 46.
    ASSERT_EQ(2 + 46u, out.size());
    curveFitMixed(0, pts.data(), 6, out.data());
    expectAt(out[0], pts[0].x, pts[0].y, 0);
    EXPECT_EQ(6, out[1].flags);
    // The B-spline run starts at the last straight point and ends at the last point.
    expectAt(out[2], pts[2].x, pts[2].y, 0);
    // The run fills indices 2 to 47, so its last point is 2 + 45.
    expectAt(out[47], pts[5].x, pts[5].y, 0);
}

TEST(ShapeMixed, InterleavedHalves)
{
    std::vector<PathPoint> pts = zigzag({1, 1, 1, 1, 1, 1});
    int16_t ca = 0, cb = 0;
    int32_t na = 0, nb = 0;
    // The six points are shared between two curves of three. Closed, each gives 3 * 15 + 1 = 46.
    // This first call only counts, and the buffers below are sized from na and nb.
    ASSERT_EQ(1, curveFitInterleaved(1, pts.data(), 6, &ca, nullptr, &na, &cb, nullptr, &nb));
    EXPECT_EQ(1, ca);
    EXPECT_EQ(46, na);
    EXPECT_EQ(46, nb);
    std::vector<PathPoint> a(na), b(nb);
    // The open curves need just 2 * 15 + 1 = 31 points each, so the buffers sized for the closed
    // ones are large enough. The counts are overwritten here.
    ASSERT_EQ(1, curveFitInterleaved(0, pts.data(), 6, &ca, a.data(), &na, &cb, b.data(), &nb));
    EXPECT_EQ(31, na);
    expectAt(a[0], pts[0].x, pts[0].y, 0);
    expectAt(b[30], pts[5].x, pts[5].y, 0);
    EXPECT_EQ(0, curveFitInterleaved(0, nullptr, 6, &ca, nullptr, &na, &cb, nullptr, &nb));
    curveReleaseBuffers();
}

} // namespace
