// Points and vectors, the geometry helpers, the transform stack and the tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "elements/dudgl.h"
#include "elements/elementclasses.h"
#include "elements/geomhelp.h"
#include "elements/rectd.h"
#include "elements/stitypes.h"
#include "elements_fixture.h"

namespace
{
// Good to 14 decimals, which is enough for the 1e-9 and 1e-12 tolerances below. The geometry code
// takes 6.2831852 as its full turn, about 1e-7 short of 2 * pi, so expected values that wrap must
// use that number.
const double pi = 3.14159265358979;
}

TEST(ElementsPoint, DivideSegment)
{
    // Starts at -1 so that the 0 checked below can only come from the call writing it.
    int n = -1;
    CPointD a(0, 0);
    EXPECT_EQ(a.DivideSegment(CPointD(10, 0), 0.00009, &n), (CPointD*)NULL);
    EXPECT_EQ(n, 0);
    // 0.0001 is the smallest step tried that is accepted: 10 / 0.0001 gives 100000 pieces, hence
    // 100001 points. The array comes from new[] and the caller frees it.
    CPointD* p = a.DivideSegment(CPointD(10, 0), 0.0001, &n);
    ASSERT_NE(p, (CPointD*)NULL);
    EXPECT_EQ(n, 100001);
    delete[] p;

    // 10 / 3 gives 3 whole pieces, so the step stretches to 3.33 and both ends are kept. The
    // points run from the argument back to the receiver, which is why p[0].x is 10 and the last is
    // 0.
    p = a.DivideSegment(CPointD(10, 0), 3, &n);
    ASSERT_EQ(n, 4);
    const double want[] = {10, 6.6666667, 3.3333333, 0};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(p[i].x, want[i], 1e-6);
        EXPECT_EQ(p[i].y, 0);
    }
    delete[] p;

    // A segment of zero length still yields its two end points, here identical, so callers get a
    // start and an end.
    p = a.DivideSegment(CPointD(0, 0), 1, &n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[1].x, 0);
    delete[] p;

    // Counts from bad input are refused instead of allocating without bound.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(a.DivideSegment(CPointD(inf, 0), 1, &n), (CPointD*)NULL);
    EXPECT_EQ(n, 0);
    // 1e12 / 0.001 asks for 1e15 pieces, far more than an int count can hold.
    EXPECT_EQ(a.DivideSegment(CPointD(1e12, 0), 0.001, &n), (CPointD*)NULL);
    EXPECT_EQ(a.DivideSegment(CPointD(1, 0), std::nan(""), &n), (CPointD*)NULL);
}

TEST(ElementsPoint, AnglesAndLengths)
{
    // AngleTo is signed, counter-clockwise from the argument to the receiver. The half turn comes
    // out as +pi, not -pi, and a zero vector gives 0.
    struct Case {
        CVector v, from;
        double angle;
    } cases[] = {
        {CVector(0, 1), CVector(1, 0), pi / 2}, {CVector(0, -1), CVector(1, 0), -pi / 2},
        {CVector(-1, 0), CVector(1, 0), pi},    {CVector(0, 0), CVector(1, 0), 0},
        {CVector(2, 0), CVector(5, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.v.AngleTo(c.from), c.angle, 1e-9) << c.v.x << "," << c.v.y;
    double a;
    // GetAngle reports a positive angle where AngleTo gives -pi / 2: the downward vector becomes
    // 6.2831852 - pi / 2, about 4.71.
    CVector(0, -1).GetAngle(&a);
    EXPECT_NEAR(a, 6.2831852 - pi / 2, 1e-12); // the full turn is 6.2831852
    CVector(1, 0).GetAngle(&a);
    EXPECT_EQ(a, 0);
    // A zero vector has no direction; it must stay zero rather than turn into NaN through a
    // division by its length.
    CVector z(0, 0);
    EXPECT_EQ(z.Normalized().x, 0);
    CVector v(3, 4);
    v.NormalizeInPlace();
    EXPECT_NEAR(v.x, 0.6, 1e-12);
    EXPECT_NEAR(v.y, 0.8, 1e-12);
    CVector r(1, 0);
    r.Rotate(pi / 2);
    EXPECT_NEAR(r.x, 0, 1e-12);
    EXPECT_NEAR(r.y, 1, 1e-12);
    CPointD p(3, 4), q(0, 0);
    EXPECT_EQ(p.DistanceTo(q), 5);
    EXPECT_EQ(p.SquaredDistanceTo(q), 25);
    // x1 * y2 - y1 * x2 = 3 * 0 - 4 * 1 = -4, so swapping the operands flips the sign.
    EXPECT_EQ(p.Cross(CPointD(1, 0)), -4);
    CVector between(CPointD(1, 1), CPointD(4, 5));
    EXPECT_EQ(between.Length(), 5);
}

TEST(ElementsPoint, StoredForm)
{
    CVector v(12.5, -3);
    // Inserting a pointer, not the value, makes the archive write the class record ahead of the
    // two doubles.
    Bytes got = storeBytes([&](CArchive& ar) { ar << &v; });
    Bytes want = ByteWriter().newClass("CVector").dbl(12.5).dbl(-3).b;
    EXPECT_EQ(got, want);
    // Extraction creates the object on the heap and the test owns it. The class is checked before
    // the casts below rely on it.
    CObject* back = NULL;
    EXPECT_EQ(loadCause(got, [&](CArchive& ar) { ar >> back; }), -1);
    ASSERT_NE(back, (CObject*)NULL);
    EXPECT_TRUE(back->IsKindOf(RUNTIME_CLASS(CVector)));
    EXPECT_EQ(((CVector*)back)->x, 12.5);
    EXPECT_EQ(((CVector*)back)->y, -3);
    delete back;
}

TEST(ElementsGeometry, AngleNormalising)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Each input goes through both functions. In radians -0.5 becomes 6.2831852 - 0.5 = 5.7831852,
    // and a full turn of 6.2831852 is left alone, whereas 360 degrees folds to 0. Infinities and
    // NaN become 0.
    struct Case {
        double in, radians, degrees;
    } cases[] = {
        {-0.5, 5.7831852, 359.5},
        {6.2831852, 6.2831852, 6.2831852},
        {7.0, 0.7168148, 7.0},
        {360.0, std::fmod(360.0, 6.2831852), 0.0},
        {-30.0, -30.0 + 5 * 6.2831852, 330.0},
        {inf, 0.0, 0.0},
        {-inf, 0.0, 0.0},
        {std::nan(""), 0.0, 0.0},
    };
    for (const Case& c : cases) {
        double r = c.in, d = c.in;
        geomNormalizeRadians(&r);
        geomNormalizeDegrees(&d);
        EXPECT_NEAR(r, c.radians, 1e-9) << c.in;
        EXPECT_NEAR(d, c.degrees, 1e-9) << c.in;
    }
    // Huge values end quickly and land in range.
    double big = 1e300;
    geomNormalizeRadians(&big);
    EXPECT_GE(big, 0);
    // The radian range includes its upper end; the degree range below excludes 360.
    EXPECT_LE(big, 6.2831852);
    big = -1e15;
    geomNormalizeDegrees(&big);
    EXPECT_GE(big, 0);
    EXPECT_LT(big, 360);
}

TEST(ElementsGeometry, EngineConversions)
{
    CPointD in[2] = {CPointD(12.5, 20), CPointD(0, 100)};
    PointF* f = NULL;
    // Engine units are tenths with y flipped against the height of 100: x = 12.5 * 10 = 125 and y
    // = (100 - 20) * 10 = 800.
    ASSERT_TRUE(geomDesignToEnginePoints(2, in, &f, 100));
    EXPECT_EQ(f[0].x, 125.0f);
    EXPECT_EQ(f[0].y, 800.0f);
    EXPECT_EQ(f[1].y, 0.0f);
    CPointD* back = NULL;
    // The way back undoes both steps: 800 / 10 = 80, then 100 - 80 = 20.
    ASSERT_TRUE(geomTenthsToPoints(2, f, &back, 100));
    EXPECT_NEAR(back[0].x, 12.5, 1e-9);
    EXPECT_NEAR(back[0].y, 20, 1e-9);
    delete[] back;
    delete[] f;

    PathPoint* pp = NULL;
    ASSERT_TRUE(geomDesignToEnginePathPoints(2, in, &pp, 100));
    EXPECT_EQ(pp[0].kind, 0);
    EXPECT_EQ(pp[0].flags, 0);
    ASSERT_TRUE(geomPathPointsToPoints(2, pp, &back, 100));
    EXPECT_NEAR(back[1].y, 100, 1e-9);
    delete[] back;
    delete[] pp;

    // A zero count, a null source and a null destination are each reported by returning false.
    EXPECT_FALSE(geomDesignToEnginePoints(0, in, &f, 100));
    EXPECT_FALSE(geomCopyPointsToPointF(2, NULL, &f));
    EXPECT_FALSE(geomCopyPairsToPathPoints(2, (const double*)&in, NULL));
    double* pairs = NULL;
    PathPoint raw[1] = {{1.5f, 2.5f, 7, 9}};
    // This copy neither scales nor flips: 1.5 and 2.5 arrive unchanged, and the kind and flags are
    // dropped.
    ASSERT_TRUE(geomCopyPathPointsToPairs(1, raw, &pairs));
    EXPECT_EQ(pairs[0], 1.5);
    EXPECT_EQ(pairs[1], 2.5);
    delete[] pairs;
}

TEST(ElementsGeometry, SegmentsAndCrossings)
{
    // The result is the foot of the perpendicular as a heap object the caller deletes, or NULL
    // when the foot falls outside the segment.
    CPointD* p = geomProjectOntoSegment(CPointD(5, 5), CPointD(0, 0), CPointD(10, 0));
    ASSERT_NE(p, (CPointD*)NULL);
    EXPECT_EQ(p->x, 5);
    EXPECT_EQ(p->y, 0);
    delete p;
    EXPECT_EQ(geomProjectOntoSegment(CPointD(15, 5), CPointD(0, 0), CPointD(10, 0)), (CPointD*)NULL);
    // Beyond the ends the answer is the marker 10000000, not the distance to the nearer end, which
    // would be about 7.07. Callers looking for a minimum can compare it directly.
    EXPECT_EQ(geomDistanceToSegment(CPointD(15, 5), CPointD(0, 0), CPointD(10, 0)), 10000000.0);

    // The first pair is a bounded segment, the second only fixes an endless line: its points lie
    // near y = -100, yet the crossing at (5, 0) is found.
    p = geomSegmentLineIntersection(CPointD(0, 0), CPointD(10, 0), CPointD(5, -100), CPointD(5, -99));
    ASSERT_NE(p, (CPointD*)NULL);
    EXPECT_NEAR(p->x, 5, 1e-9);
    EXPECT_NEAR(p->y, 0, 1e-9);
    delete p;
    // The line at x = 10.02 misses the end at x = 10 by 0.02, which is already too far to count.
    EXPECT_EQ(
        geomSegmentLineIntersection(CPointD(0, 0), CPointD(10, 0), CPointD(10.02, 1), CPointD(10.02, 2)),
        (CPointD*)NULL);

    CPointD poly[] = {CPointD(0, -1), CPointD(0, 1), CPointD(5, 1)};
    CPointD out;
    // The start (0, 0) lies on the first edge, and a touch at the start is not a crossing.
    // Starting from x = -2 makes the same edge count.
    EXPECT_FALSE(geomFirstPolylineCrossing(3, poly, CPointD(0, 0), CPointD(10, 0), &out));
    EXPECT_TRUE(geomFirstPolylineCrossing(3, poly, CPointD(-2, 0), CPointD(10, 0), &out));
    EXPECT_NEAR(out.x, 0, 1e-9);

    float ta, tb;
    EXPECT_EQ(
        geomSegmentCrossing(CPointD(0, 0), CPointD(10, 10), &ta, CPointD(0, 10), CPointD(10, 0), &tb, &out),
        1);
    EXPECT_NEAR(out.x, 5, 1e-5);
    EXPECT_NEAR(out.y, 5, 1e-5);
    EXPECT_NEAR(ta, 0.5f, 1e-6);
    EXPECT_NEAR(tb, 0.5f, 1e-6);
    // The extended lines would meet at (2.5, 2.5), outside both segments. The call returns 0 and
    // sets ta to -1024 instead of the 2.5 it would have there.
    EXPECT_EQ(
        geomSegmentCrossing(CPointD(0, 0), CPointD(1, 1), &ta, CPointD(5, 0), CPointD(6, -1), &tb, &out), 0);
    EXPECT_EQ(ta, -1024.0f);
}

TEST(ElementsGeometry, TablesSortsAndArrays)
{
    CPointD pts[] = {CPointD(0, 0), CPointD(4, 8), CPointD(10, 10)};
    // Fractional indices interpolate and are clamped to the array: 7.5 gives the last point, -1
    // the first, and 0.25 a quarter of the way from (0, 0) to (4, 8), which is (1, 2).
    CPointD q = geomPointAtIndex(pts, 3, 7.5);
    EXPECT_EQ(q.x, 10);
    q = geomPointAtIndex(pts, 3, -1);
    EXPECT_EQ(q.x, 0);
    q = geomPointAtIndex(pts, 3, 0.25);
    EXPECT_EQ(q.x, 1);
    EXPECT_EQ(q.y, 2);

    // Rows are pairs with the first column ascending. 15 is halfway between 10 in row 1 and 20 in
    // row 2, so its index is 1.5; keys outside the table clamp to row 0 or 2.
    double table[] = {0, 1, 10, 2, 20, 3};
    EXPECT_EQ(geomTableIndexOf(table, 3, 15), 1.5);
    EXPECT_EQ(geomTableIndexOf(table, 3, 25), 2);
    EXPECT_EQ(geomTableIndexOf(table, 3, -5), 0);
    EXPECT_EQ(geomPointsIndexOfX(pts, 3, 2), 0.5);
    // Halfway between the second-column values 2 and 3.
    EXPECT_EQ(geomTableSecondAt(table, 3, 1.5), 2.5);
    EXPECT_EQ(geomTableValueAt(table, 3, 2), 20);

    double values[] = {3, 1, 2};
    int order[3];
    // The values are sorted in place, and order records where each came from: 1 stood at position
    // 1 and 3 at position 0.
    EXPECT_EQ(geomSortWithIndex(values, order, 3), 2);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[2], 0);
    int ints[] = {5, 3, 9, 3};
    int n = 4;
    geomSortInts(ints, n);
    EXPECT_EQ(ints[0], 3);
    EXPECT_EQ(ints[3], 9);
    // The sorted array is 3, 3, 5, 9. Only one of the two 3s goes, so the count drops to 3 and a 3
    // still leads.
    EXPECT_TRUE(geomRemoveInt(ints, 3, &n));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(ints[0], 3);
    EXPECT_FALSE(geomRemoveInt(ints, 7, &n));

    // A straight run of control points gives Bezier points on the same line.
    const double ctrl[4][2] = {{0, 0}, {6, 0}, {12, 0}, {18, 0}};
    double bez[4][2];
    // The Bezier piece covers just the middle span: (0 + 4 * 6 + 12) / 6 = 6 at the start and (6 +
    // 4 * 12 + 18) / 6 = 12 at the end, with inner points at the thirds, 8 and 10.
    geomBSplineToBezier(ctrl, bez);
    EXPECT_NEAR(bez[0][0], 6, 1e-12);
    EXPECT_NEAR(bez[1][0], 8, 1e-12);
    EXPECT_NEAR(bez[2][0], 10, 1e-12);
    EXPECT_NEAR(bez[3][0], 12, 1e-12);
    EXPECT_EQ(geomMatrixIndex(2, 1, 3), 9);

    CRectD r;
    // Here y grows upwards, so top holds the largest y and bottom the smallest.
    geomRectFromPoints(pts, 3, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 10);
    double pairs[] = {5, 1, 2, 7};
    geomRectFromPairs(pairs, 2, &r);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 1);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.top, 7);
}

TEST(ElementsTransform, CompositionAndStack)
{
    CDudGl gl;
    // Each new step acts on the point before the earlier ones: (1, 0) is first rotated to (0, 1),
    // then moved to (10, 1). The opposite order would give (0, 11).
    gl.Translate(CPointD(10, 0));
    gl.Rotate(pi / 2);
    CPointD p = gl.TransformPoint(CPointD(1, 0));
    EXPECT_NEAR(p.x, 10, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);

    CDudGl r;
    r.RotateAboutPoint(pi, CPointD(5, 5));
    p = r.TransformPoint(CPointD(6, 5));
    EXPECT_NEAR(p.x, 4, 1e-12);
    EXPECT_NEAR(p.y, 5, 1e-12);

    CDudGl s;
    // Pushes and pops nest, so the second pop brings back the state from before the first Scale.
    s.PushMatrix();
    s.Scale(2, 2);
    s.PushMatrix();
    s.TranslateXY(1, 1);
    s.PopMatrix();
    s.PopMatrix();
    EXPECT_EQ(s.TransformPoint(CPointD(3, 4)).x, 3);
    s.Scale(2, 2);
    s.PopMatrix(); // empty stack: identity
    EXPECT_EQ(s.TransformPoint(CPointD(3, 4)).x, 3);

    CDudGl k;
    CRectD box(0, 0, 10, 4);
    // Both vertical sides move out by 1, so the width goes from 10 to 12: a scale of 1.2 about the
    // centre x = 5 sends 0 to -1 and 10 to 11.
    k.ScaleRectBy(CPointD(1, 0), CPointD(1, 0), &box);
    EXPECT_NEAR(k.TransformPoint(CPointD(0, 2)).x, -1, 1e-12);
    EXPECT_NEAR(k.TransformPoint(CPointD(10, 2)).x, 11, 1e-12);

    int pts[] = {0, 0, 0, 0};
    CDudGl half;
    half.TranslateXY(2.5, -2.5);
    // Halves round upwards, not away from zero: 2.5 becomes 3 and -2.5 becomes -2. The result is a
    // new array that the caller frees.
    int* out = half.TransformIntPoints(pts, 2);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], -2);
    delete[] out;

    CDudGl w;
    // Set directly to give w = 2, so that the division by w shows: (4, 6) becomes (2, 3).
    w.m_matrix[2][2] = 2;
    p = w.TransformPoint(CPointD(4, 6));
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 3);
    // w near zero: the division is skipped instead of running to infinity.
    w.m_matrix[2][2] = 1e-13;
    p = w.TransformPoint(CPointD(4, 6));
    EXPECT_EQ(p.x, 4);
    EXPECT_TRUE(std::isfinite(p.y));

    double m[3][3] = {{2, 0, 1}, {0, 4, 2}, {0, 0, 1}}, inv[3][3];
    ASSERT_EQ(geomMatrixInvert(m, inv), 1);
    double prod[3][3];
    geomMatrixMultiply(m, inv, prod);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_NEAR(prod[i][j], i == j ? 1 : 0, 1e-12);
    // The second row is twice the first, so the determinant is 0 and the inversion reports
    // failure.
    double sing[3][3] = {{1, 2, 0}, {2, 4, 0}, {0, 0, 1}};
    EXPECT_EQ(geomMatrixInvert(sing, inv), 0);

    CDudGl local;
    local.TranslateXY(1, 0);
    // Unlike Rotate, this is applied after the existing transform: (0, 0) first moves to (1, 0),
    // then turns by -pi / 2 to (0, -1).
    local.ToLocalFrame(pi / 2, CPointD(0, 0));
    p = local.TransformPoint(CPointD(0, 0));
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, -1, 1e-12);
}

TEST(ElementsTransform, StoredFormAndBadMatrices)
{
    CDudGl gl;
    gl.TranslateXY(3, 4);
    // Leaves one entry on the stack to show that it is not stored: only nine doubles, 72 bytes,
    // are written, row by row with the translation at the end of the first two rows.
    gl.PushMatrix();
    Bytes got = storeBytes([&](CArchive& ar) { gl.Serialize(ar); });
    ASSERT_EQ(got.size(), 72u);
    EXPECT_EQ(got, ByteWriter().dbl(1).dbl(0).dbl(3).dbl(0).dbl(1).dbl(4).dbl(0).dbl(0).dbl(1).b);
    CDudGl back;
    EXPECT_EQ(loadCause(got, [&](CArchive& ar) { back.Serialize(ar); }), -1);
    EXPECT_EQ(back.TransformPoint(CPointD(0, 0)).x, 3);
    back.PopMatrix(); // a loaded transform has an empty stack
    EXPECT_EQ(back.TransformPoint(CPointD(0, 0)).x, 0);

    Bytes notAffine = ByteWriter().dbl(1).dbl(0).dbl(0).dbl(0).dbl(1).dbl(0).dbl(0).dbl(0).dbl(2).b;
    Bytes notFinite =
        ByteWriter().dbl(std::nan("")).dbl(0).dbl(0).dbl(0).dbl(1).dbl(0).dbl(0).dbl(0).dbl(1).b;
    // A loaded matrix must be finite and end in the row 0, 0, 1. The 2 in the corner works in
    // memory but is refused from an archive.
    for (const Bytes* b : {&notAffine, &notFinite}) {
        CDudGl g;
        EXPECT_EQ(loadCause(*b, [&](CArchive& ar) { g.Serialize(ar); }), CArchiveException::generic);
    }
}

TEST(ElementsTables, StitchTypesAndPalettes)
{
    // The two directions are not inverses: family 1000 gives group 17433, while group 17468 gives
    // family 1000. A group of 0 looks up by the sub-command alone, and pairs that do not belong
    // together give 0.
    struct Case {
        int got, want;
    } cases[] = {
        {stiTypeFamilyToGroup(1000), 17433},     {stiTypeGroupToFamily(17468), 1000},
        {stiTypeFamilyToGroup(1030), 17427},     {stiTypeFamilyToGroup(1234), 0},
        {stiTypeFromCmdIds(17427, 17461), 1032}, {stiTypeFromCmdIds(0, 17461), 1032},
        {stiTypeToSubCmdId(1030, 1032), 17429},  {stiTypeFromCmdIds(17420, 17434), 0},
        {stiTypeFromCmdIds(0, 17434), 1051},     {stiTypeToSubCmdId(1000, 1002), 17434},
        {stiTypeToSubCmdId(1000, 1051), 0},      {stiTypeToSubCmdId(1080, 1016), 17426},
        {stiTypeFromCmdIds(17468, 17434), 0},    {stiTypeFromCmdIds(17439, 17453), 1069},
        {stiTypeToSubCmdId(1999, 1011), 0},      {stiTypeFromCmdIds(0, 99), 0},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;

    uint32_t* pal = palGetImagePalette();
    EXPECT_EQ(pal[240], 0u);
    EXPECT_EQ(pal[243], 0x0000FFu);
    EXPECT_EQ(pal[250], 0x00FF00u);
    EXPECT_EQ(pal[255], 0xFFFFFFu);
    // The pointer leads to one shared, writable table, so the change shows up in later calls and
    // has to be put back for other users in the same process.
    pal[255] = 0x123456;
    EXPECT_EQ(palGetImagePalette()[255], 0x123456u); // written on the first call only
    pal[255] = 0xFFFFFF;
    int n = 0;
    const uint32_t* threads = palDefaultThreadColors(&n);
    EXPECT_EQ(n, 32);
    EXPECT_EQ(threads[0], 0x0000FFu);
    EXPECT_EQ(threads[6], 0x00A0FFu);
    EXPECT_EQ(threads[31], 0x600060u);
    // Fixed and free colours together must fill the 256 palette entries exactly.
    EXPECT_EQ(palFixedColorCount() + palFreeColorCount(), 256);
}

TEST(ElementsClasses, RegisteredByName)
{
    // Comes before the lookups, since FromName only finds classes that have been registered.
    elementsRegisterClasses();
    const char* names[] = {"CPointD",   "CVector",   "CDudList",     "CElement",      "CRectD",
                           "CSepBox",   "CDudGl",    "CElePoint",    "CRef",          "CPly",
                           "CPlygon",   "CCurve",    "CClsCurve",    "CArc",          "CEllipse",
                           "CEleGroup", "CCompound", "CClsCompound", "CSelectedGroup"};
    for (const char* name : names) {
        CRuntimeClass* c = CRuntimeClass::FromName(name);
        ASSERT_NE(c, (CRuntimeClass*)NULL) << name;
        // The schema number is stored with the class name in archives, so changing it affects
        // whether existing data loads.
        EXPECT_EQ(c->m_wSchema, 1u) << name;
        CObject* o = c->CreateObject();
        ASSERT_NE(o, (CObject*)NULL) << name;
        // The object must report this exact class; a base class here would mean it is stored under
        // the wrong name.
        EXPECT_EQ(o->GetRuntimeClass(), c);
        delete o;
    }
}
