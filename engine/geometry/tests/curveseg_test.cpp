/*
 * Checks curve evaluators against points worked out by hand. Single segments come first, in float
 * and then in integer form, followed by the start, middle and end points of a B-spline segment and
 * the functions that run over a whole control array. Output goes into buffers owned by the test.
 * For the array functions these are one slot longer than the expected output and prefilled with
 * -1, so a surviving -1 marks where writing stopped.
 */
#include "engine/geometry/curveseg.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

PointF pt(float x, float y)
{
    PointF p = {x, y};
    return p;
}

PointI pi(int32_t x, int32_t y)
{
    PointI p = {x, y};
    return p;
}

// The tolerance is absolute, which suits the small coordinates used here. A failure is reported at
// the lines in this helper, not at the caller's, and does not stop the test.
void expectAt(PointF p, float x, float y)
{
    EXPECT_NEAR(x, p.x, 1e-5);
    EXPECT_NEAR(y, p.y, 1e-5);
}

TEST(CurvesegSegments, ParabolaHermiteBezier)
{
    PointF out[5];
    geomQuadraticThrough3(pt(0, 0), pt(5, 5), pt(10, 0), out, 3);
    expectAt(out[0], 0, 0);
    expectAt(out[1], 5, 5);
    expectAt(out[2], 10, 0);
    geomQuadraticThrough3(pt(0, 0), pt(5, 5), pt(10, 0), out, 5);
    // Five points put out[1] a quarter of the way along: y = 5 * 4 * 0.25 * 0.75 = 3.75. The
    // middle control point is met at one half, hence out[2].
    expectAt(out[1], 2.5f, 3.75f);
    expectAt(out[2], 5, 5);
    geomHermiteSegment(pt(0, 0), pt(10, 0), pt(10, 0), pt(10, 0), out, 3);
    expectAt(out[1], 5, 0);
    EXPECT_EQ(10, out[2].x);
    geomBezierSegment(pt(0, 0), pt(0, 10), pt(10, 10), pt(10, 0), out, 3);
    expectAt(out[0], 0, 0);
    // At one half the Bezier weights are 1, 3, 3, 1 over 8, so y = (0 + 30 + 30 + 0) / 8 = 7.5.
    expectAt(out[1], 5, 7.5f);
    expectAt(out[2], 10, 0);
}

TEST(CurvesegSegments, CatmullRomAndBSpline)
{
    PointF out[5];
    geomCatmullRomSegment(pt(0, 0), pt(10, 0), pt(20, 0), pt(30, 0), out, 3);
    // The curve runs only between the second and third control points; the outer two just shape
    // it.
    expectAt(out[0], 10, 0);
    expectAt(out[1], 15, 0);
    expectAt(out[2], 20, 0);
    // The weights sum to one, so four equal control points must give that same point at every
    // step.
    geomBSplineSegment(pt(4, 4), pt(4, 4), pt(4, 4), pt(4, 4), out, 4);
    for (int i = 0; i < 4; ++i)
        expectAt(out[i], 4, 4);
    geomBSplineSegment(pt(0, 0), pt(6, 0), pt(12, 0), pt(18, 0), out, 2);
    // A B-spline need not pass through its control points. Its start is (p0 + 4 * p1 + p2) / 6,
    // here (0 + 24 + 12) / 6 = 6.
    expectAt(out[0], 6, 0);
    expectAt(out[1], 12, 0);
}

TEST(CurvesegSegments, IntegerTwinsTruncate)
{
    PointI out[5];
    // (2.5, 3.75) becomes (2, 3).
    geomQuadraticThrough3I(pi(0, 0), pi(5, 5), pi(10, 0), out, 5);
    EXPECT_EQ(2, out[1].x);
    EXPECT_EQ(3, out[1].y);
    EXPECT_EQ(10, out[4].x);
    geomBezierSegmentI(pi(0, 0), pi(0, 10), pi(10, 10), pi(10, 0), out, 3);
    EXPECT_EQ(5, out[1].x);
    // The float result is 7.5, so rounding to nearest would give 8.
    EXPECT_EQ(7, out[1].y);
    geomHermiteSegmentI(pi(0, 0), pi(10, 0), pi(10, 0), pi(10, 0), out, 3);
    EXPECT_EQ(5, out[1].x);
    geomCatmullRomSegmentI(pi(0, 0), pi(10, 0), pi(20, 0), pi(30, 0), out, 3);
    EXPECT_EQ(15, out[1].x);
    geomBSplineSegmentI(pi(0, 0), pi(6, 0), pi(12, 0), pi(18, 0), out, 2);
    EXPECT_EQ(6, out[0].x);
    EXPECT_EQ(12, out[1].x);
}

TEST(CurvesegKeyPoints, FloatAndIntegerKeys)
{
    PointF s, m, e;
    geomBSplineKeyPoints(pt(0, 0), pt(6, 0), pt(12, 0), pt(18, 0), &s, &m, &e);
    expectAt(s, 6, 0);
    // At one half the weights are 1, 23, 23, 1 over 48: (0 + 138 + 276 + 18) / 48 = 9.
    expectAt(m, 9, 0);
    expectAt(e, 12, 0);
    PointI si, mi, ei;
    geomBSplineKeyPointsI(pi(0, 0), pi(6, 0), pi(12, 0), pi(18, 0), &si, &mi, &ei);
    EXPECT_EQ(6, si.x);
    EXPECT_EQ(9, mi.x);
    EXPECT_EQ(12, ei.x);
    // Only the requested outputs are written.
    PointI keep = pi(-1, -1);
    geomBSplineKeyPointsI(pi(0, 0), pi(6, 0), pi(12, 0), pi(18, 0), nullptr, &keep, nullptr);
    EXPECT_EQ(9, keep.x);
}

TEST(CurvesegDrivers, PolylineCountsAndSharedEnds)
{
    PointF control[6] = {{0, 0}, {6, 0}, {12, 6}, {18, 6}, {24, 0}, {30, 0}};
    // Six control points make three overlapping groups of four, and four points for each give 12;
    // the 13th slot is the sentinel.
    std::vector<PointF> out(13, pt(-1, -1));
    geomBSplinePolyline(control, 6, out.data(), 4);
    EXPECT_EQ(-1, out[12].x); // exactly 12 points written
    for (int k = 0; k < 2; ++k) {
        // Each segment writes both its ends, so a joint appears twice: slots 3 and 4, then 7 and
        // 8.
        EXPECT_NEAR(out[4 * k + 3].x, out[4 * k + 4].x, 1e-4);
        EXPECT_NEAR(out[4 * k + 3].y, out[4 * k + 4].y, 1e-4);
    }
    std::vector<PointF> none(4, pt(-1, -1));
    // Three control points are one short of a segment, so neither function may touch the buffer.
    geomBSplinePolyline(control, 3, none.data(), 4);
    geomCatmullRomPolyline(control, 3, none.data(), 4);
    EXPECT_EQ(-1, none[0].x);
    std::vector<PointF> cr(13, pt(-1, -1));
    geomCatmullRomPolyline(control, 6, cr.data(), 4);
    EXPECT_EQ(-1, cr[12].x);
    expectAt(cr[0], 6, 0);
    expectAt(cr[11], 24, 0);
    PointI controlI[6] = {{0, 0}, {6, 0}, {12, 6}, {18, 6}, {24, 0}, {30, 0}};
    std::vector<PointI> outI(13, pi(-1, -1));
    geomBSplinePolylineI(controlI, 6, outI.data(), 4);
    EXPECT_EQ(-1, outI[12].x);
    geomCatmullRomPolylineI(controlI, 6, outI.data(), 4);
    EXPECT_EQ(6, outI[0].x);
}

TEST(CurvesegDrivers, CoarseKeyPoints)
{
    PointF control[6] = {{0, 0}, {6, 0}, {12, 6}, {18, 6}, {24, 0}, {30, 0}};
    std::vector<PointF> out(8, pt(-1, -1));
    geomBSplineCoarse(control, 6, out.data());
    // The first and last segments give three points each and the one between them only its middle:
    // 3 + 1 + 3 = 7.
    EXPECT_EQ(-1, out[7].x); // 7 points
    PointF s, m, e;
    geomBSplineKeyPoints(control[0], control[1], control[2], control[3], &s, &m, &e);
    expectAt(out[0], s.x, s.y);
    expectAt(out[2], e.x, e.y);
    geomBSplineKeyPoints(control[1], control[2], control[3], control[4], nullptr, &m, nullptr);
    expectAt(out[3], m.x, m.y);
    geomBSplineKeyPoints(control[2], control[3], control[4], control[5], &s, &m, &e);
    expectAt(out[4], s.x, s.y);
    expectAt(out[6], e.x, e.y);
    PointI controlI[6] = {{0, 0}, {6, 0}, {12, 6}, {18, 6}, {24, 0}, {30, 0}};
    std::vector<PointI> outI(8, pi(-1, -1));
    geomBSplineCoarseI(controlI, 6, outI.data());
    EXPECT_EQ(-1, outI[7].x);
    // Too few control points: nothing is written.
    geomBSplineCoarse(control, 4, out.data() + 7);
    // Slot 7 still holds its -1 from the prefill, since the six-point call ended at slot 6.
    EXPECT_EQ(-1, out[7].x);
}

} // namespace
