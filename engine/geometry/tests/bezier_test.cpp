#include "engine/geometry/bezier.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

const PointF kA = {0, 0}, kB = {10, 10}, kC = {20, 0};

TEST(BezierBasics, PointSplitAndLength)
{
    PointF p;
    bezierPoint(&kA, &kB, &kC, 0.5f, &p);
    EXPECT_FLOAT_EQ(10, p.x);
    EXPECT_FLOAT_EQ(5, p.y);

    PointF m, l, r;
    bezierSplit(&kA, &kB, &kC, 0.25f, &m, &l, &r);
    bezierPoint(&kA, &kB, &kC, 0.25f, &p);
    EXPECT_FLOAT_EQ(p.x, m.x);
    EXPECT_FLOAT_EQ(p.y, m.y);
    EXPECT_FLOAT_EQ(2.5f, l.x);
    EXPECT_FLOAT_EQ(2.5f, l.y);
    EXPECT_FLOAT_EQ(12.5f, r.x);
    EXPECT_FLOAT_EQ(7.5f, r.y);

    EXPECT_NEAR(22.955871, bezierLength(&kA, &kB, &kC), 1e-5);
    EXPECT_DOUBLE_EQ(5.0, bezierHypot(3, 4));
}

TEST(BezierBasics, LengthOfStraightSegments)
{
    struct Case {
        PointF p0, p1, p2;
        double length;
    } cases[] = {
        {{0, 0}, {5, 0}, {10, 0}, 10},    // uniform: a = 0
        {{0, 0}, {0, 0}, {10, 0}, 10},    // zero speed at the start
        {{0, 0}, {20, 0}, {10, 0}, 12.5}, // runs out to 40/3 = 13.33.. and back to 10: 13.33 + 3.33
        {{0, 0}, {10, 0}, {10, 0}, 10},   // zero speed at the end
    };
    cases[2].length = 40.0 / 3.0 + (40.0 / 3.0 - 10.0);
    for (const Case& c : cases)
        EXPECT_NEAR(c.length, bezierLength(&c.p0, &c.p1, &c.p2), 1e-4) << c.p1.x;
}

TEST(BezierBasics, SplitManyJoints)
{
    const float params[2] = {0.25f, 0.5f};
    BezierSplit out[3];
    bezierSplitMany(&kA, &kB, &kC, params, 2, out);
    PointF p25, p50;
    bezierPoint(&kA, &kB, &kC, 0.25f, &p25);
    bezierPoint(&kA, &kB, &kC, 0.5f, &p50);
    EXPECT_NEAR(p25.x, out[0].x, 1e-5);
    EXPECT_NEAR(p25.y, out[0].y, 1e-5);
    EXPECT_NEAR(p50.x, out[1].x, 1e-5);
    EXPECT_NEAR(p50.y, out[1].y, 1e-5);
    // The middle piece evaluated at its half is the original at 0.375.
    PointF mid, orig;
    PointF s = {out[0].x, out[0].y}, c = {out[1].cx, out[1].cy}, e = {out[1].x, out[1].y};
    bezierPoint(&s, &c, &e, 0.5f, &mid);
    bezierPoint(&kA, &kB, &kC, 0.375f, &orig);
    EXPECT_NEAR(orig.x, mid.x, 1e-4);
    EXPECT_NEAR(orig.y, mid.y, 1e-4);
    // The last piece's control is the right control of the last split.
    EXPECT_NEAR(15, out[2].cx, 1e-5);
    EXPECT_NEAR(5, out[2].cy, 1e-5);
}

TEST(BezierApex, Results)
{
    double apex = -1, second = -1;
    EXPECT_EQ(2, bezierApex(&kA, &kB, &kC, &apex, &second));
    EXPECT_DOUBLE_EQ(0.5, apex);
    // Apex outside the segment.
    const PointF q0 = {0, 0}, q1 = {10, 0}, q2 = {20, 10};
    EXPECT_EQ(1, bezierApex(&q0, &q1, &q2, &apex, &second));
    // Straight and uniform: no apex.
    const PointF s1 = {5, 0}, s2 = {10, 0};
    EXPECT_EQ(1, bezierApex(&q0, &s1, &s2, &apex, &second));
    // Asymmetric: P0 is farther from the apex, so the second point lies before it, on the parallel to
    // the apex tangent through P2.
    const PointF u0 = {0, 0}, u1 = {10, 20}, u2 = {14, 0};
    ASSERT_EQ(3, bezierApex(&u0, &u1, &u2, &apex, &second));
    EXPECT_GT(apex, 0);
    EXPECT_LT(second, apex);
    PointF h, x;
    bezierPoint(&u0, &u1, &u2, (float)apex, &h);
    bezierPoint(&u0, &u1, &u2, (float)second, &x);
    // Tangent at the apex is (b + 2 a t); the chord from P2 to X is parallel to it.
    double tx = 20 + 2 * (-6) * apex, ty = 40 + 2 * (-40) * apex;
    EXPECT_NEAR(0, tx * (x.y - u2.y) - ty * (x.x - u2.x), 1e-2);
}

TEST(BezierLines, CrossLineAndParams)
{
    const PointF a = {0, 2.5f}, b = {20, 2.5f};
    float t1 = 0, t2 = 0;
    ASSERT_EQ(2, bezierLineParams(&kA, &kB, &kC, &a, &b, &t1, &t2));
    EXPECT_NEAR(0.8536, t1, 1e-4);
    EXPECT_NEAR(0.1464, t2, 1e-4);

    PointF p1, p2;
    float vx1, vy1, vx2, vy2;
    ASSERT_EQ(2, bezierCrossLine(&kA, &kB, &kC, &a, &b, &p1, &vx1, &vy1, &p2, &vx2, &vy2));
    EXPECT_NEAR(2.5, p1.y, 1e-4);
    EXPECT_NEAR(17.071, p1.x, 1e-3);
    // The vector is (P(t) - P0) / t.
    EXPECT_NEAR(p1.x / t1, vx1, 1e-3);
    EXPECT_NEAR(p1.y / t1, vy1, 1e-3);
    EXPECT_NEAR(2.5, p2.y, 1e-4);

    // Tangent line y = 5 touches at the apex: one candidate.
    const PointF ta = {0, 5}, tb = {20, 5};
    EXPECT_EQ(1, bezierLineParams(&kA, &kB, &kC, &ta, &tb, &t1, &t2));
    EXPECT_NEAR(0.5, t1, 1e-4);
    // A line missing the curve, and a vertical line (no quadratic term in x): none.
    const PointF ma = {0, 6}, mb = {20, 6};
    EXPECT_EQ(0, bezierLineParams(&kA, &kB, &kC, &ma, &mb, &t1, &t2));
    const PointF va = {5, -10}, vb = {5, 10};
    EXPECT_EQ(0, bezierLineParams(&kA, &kB, &kC, &va, &vb, &t1, &t2));
    // The line through both ends: t = 0 and 1 lie outside the inner window but inside [0, 1].
    EXPECT_EQ(0, bezierLineParams(&kA, &kB, &kC, &kA, &kC, &t1, &t2));
    EXPECT_EQ(2, bezierCrossLine(&kA, &kB, &kC, &kA, &kC, &p1, &vx1, &vy1, &p2, &vx2, &vy2));
}

TEST(BezierLines, CrossSegmentDropsAndOrders)
{
    float t[2];
    PointF p[2];
    // Segment running right to left across both crossings: parameters ascend, points by distance from a.
    const PointF a = {20, 2.5f}, b = {0, 2.5f};
    ASSERT_EQ(2, bezierCrossSegment(&kA, &kB, &kC, &a, &b, t, p));
    EXPECT_LT(t[0], t[1]);
    EXPECT_NEAR(17.071, p[0].x, 1e-3);
    EXPECT_NEAR(2.929, p[1].x, 1e-3);
    // A short segment covering only the left crossing: the other is on the line but outside the box.
    const PointF c = {0, 2.5f}, d = {8, 2.5f};
    ASSERT_EQ(1, bezierCrossSegment(&kA, &kB, &kC, &c, &d, t, p));
    EXPECT_NEAR(0.1464, t[0], 1e-4);
    // Only the right crossing: the first is dropped and the second moves up.
    const PointF e = {12, 2.5f}, f = {20, 2.5f};
    ASSERT_EQ(1, bezierCrossSegment(&kA, &kB, &kC, &e, &f, t, p));
    EXPECT_NEAR(0.8536, t[0], 1e-4);
    EXPECT_NEAR(17.071, p[0].x, 1e-3);
    const PointF g = {8, 2.5f}, h = {12, 2.5f};
    EXPECT_EQ(0, bezierCrossSegment(&kA, &kB, &kC, &g, &h, t, p));
}

TEST(BezierLines, RayCrossings)
{
    const PointF left = {-5, 2.5f}, between = {10, 2.5f}, right = {25, 2.5f};
    EXPECT_EQ(2, bezierRayCrossings(&kA, &kB, &kC, &left, 1, 0));
    EXPECT_EQ(1, bezierRayCrossings(&kA, &kB, &kC, &between, 1, 0));
    EXPECT_EQ(0, bezierRayCrossings(&kA, &kB, &kC, &right, 1, 0));
    // A ray parallel to the parabola's axis has no quadratic term along its normal: no crossing counted.
    const PointF below = {5, -3};
    EXPECT_EQ(0, bezierRayCrossings(&kA, &kB, &kC, &below, 0, 1));
    // A slanted ray from below crosses once; started beyond the curve it counts none.
    EXPECT_EQ(1, bezierRayCrossings(&kA, &kB, &kC, &below, 1, 1));
    const PointF above = {5, 9};
    EXPECT_EQ(0, bezierRayCrossings(&kA, &kB, &kC, &above, 1, 1));
    float t1, t2;
    EXPECT_EQ(2, bezierDirLineParams(&kA, &kB, &kC, &left, 1, 0, &t1, &t2));
}

TEST(BezierCross, TwoSegments)
{
    // The mirror of the reference segment about y = 2.5 crosses it twice.
    const PointF q0 = {0, 5}, q1 = {10, -5}, q2 = {20, 5};
    float s[4], t[4];
    ASSERT_EQ(2, bezierCrossParamLists(&kA, &kB, &kC, &q0, &q1, &q2, s, t));
    EXPECT_NEAR(0.1464, s[0], 1e-4);
    EXPECT_NEAR(0.8536, s[1], 1e-4);
    EXPECT_NEAR(0.1464, t[0], 1e-4);
    EXPECT_NEAR(0.8536, t[1], 1e-4);

    PointF pts[4];
    float vx1[4], vy1[4], vx2[4], vy2[4];
    ASSERT_EQ(2, bezierCrossBezier(&kA, &kB, &kC, &q0, &q1, &q2, pts, vx1, vy1, vx2, vy2));
    EXPECT_NEAR(2.929, pts[0].x, 1e-3);
    EXPECT_NEAR(2.5, pts[0].y, 1e-3);
    EXPECT_NEAR(17.071, pts[1].x, 1e-3);

    // A straight segment (no quadratic term) across the curve: the curves change roles inside.
    const PointF l0 = {0, 2.5f}, l1 = {10, 2.5f}, l2 = {20, 2.5f};
    ASSERT_EQ(2, bezierCrossParamLists(&l0, &l1, &l2, &kA, &kB, &kC, s, t));
    EXPECT_NEAR(2.929 / 20, s[0], 1e-4);
    EXPECT_NEAR(17.071 / 20, s[1], 1e-4);
    EXPECT_NEAR(0.1464, t[0], 1e-4);
    EXPECT_NEAR(0.8536, t[1], 1e-4);
    ASSERT_EQ(2, bezierCrossParamLists(&kA, &kB, &kC, &l0, &l1, &l2, s, t));
    EXPECT_NEAR(0.1464, s[0], 1e-4);
    EXPECT_NEAR(17.071 / 20, t[1], 1e-4);

    // Segments meeting only at a shared end: nothing.
    const PointF r1 = {30, 10}, r2 = {40, 0};
    EXPECT_EQ(0, bezierCrossParamLists(&kA, &kB, &kC, &kC, &r1, &r2, s, t));
    // Far apart.
    const PointF f0 = {0, 50}, f1 = {10, 60}, f2 = {20, 50};
    EXPECT_EQ(0, bezierCrossParamLists(&kA, &kB, &kC, &f0, &f1, &f2, s, t));
}

TEST(BezierSolvers, TwoByTwoAndSegments)
{
    double x = 7, y = 7;
    EXPECT_EQ(1, geomSolve2x2(1, 2, 3, 2, 4, 5, &x, &y));
    EXPECT_EQ(7, x);
    EXPECT_EQ(7, y);
    ASSERT_EQ(0, geomSolve2x2(1, 1, 3, 1, -1, 1, &x, &y));
    EXPECT_DOUBLE_EQ(2, x);
    EXPECT_DOUBLE_EQ(1, y);

    const PointF a = {0, 0}, b = {10, 10}, c = {0, 10}, d = {10, 0}, e = {20, 0}, f = {30, 10};
    PointF p;
    ASSERT_EQ(0, geomSegmentCrossPoint(&a, &b, &c, &d, &p));
    EXPECT_FLOAT_EQ(5, p.x);
    EXPECT_FLOAT_EQ(5, p.y);
    EXPECT_EQ(-1, geomSegmentCrossPoint(&a, &b, &e, &f, &p)); // parallel
    EXPECT_EQ(-1, geomSegmentCrossPoint(&a, &c, &d, &e, &p)); // apart

    ASSERT_EQ(0, geomSegmentLineCross(&a, &b, &e, -1, 1, &p)); // the line x + y = 20 meets AB at (10,10)
    EXPECT_FLOAT_EQ(10, p.x);
    EXPECT_FLOAT_EQ(10, p.y);
    EXPECT_EQ(-1, geomSegmentLineCross(&a, &c, &e, -1, 1, &p));
    EXPECT_EQ(-1, geomSegmentLineCross(&a, &b, &e, 1, 1, &p));
}

} // namespace
