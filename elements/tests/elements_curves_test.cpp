// Curves, arcs and ellipses: generated points and parameter mappings, the arc's
// circle and pieces, the ellipse's boxes, transforms and pieces, and their stored
// forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/drawer.h"
#include "elements/dudgl.h"
#include "elements/elementclasses.h"
#include "elements/ellipse.h"
#include "elements/intersect.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "elements_fixture.h"

namespace
{

const double pi = 3.14159265358979;

// The through-knots bit is set before the knots are handed over, so it is already in place when
// points are generated from them. The caller deletes the curve.
CCurve* curve(std::initializer_list<CPointD> pts, bool through, bool closed = false)
{
    CCurve* c = closed ? new CClsCurve : new CCurve;
    if (through)
        c->SetKind(c->GetKind() | ELEKIND_THROUGH_KNOTS);
    c->SetKnots((int)pts.size(), knots(pts));
    return c;
}

// Generated points lie in one flat array of x, y pairs, so point i sits at 2i and 2i + 1.
CPointD generated(CCurve* c, int i)
{
    return CPointD(c->GetGeneratedPoints()[2 * i], c->GetGeneratedPoints()[2 * i + 1]);
}

void expectPoint(CPointD got, double x, double y, double eps = 1e-9, const char* what = "")
{
    EXPECT_NEAR(got.x, x, eps) << what;
    EXPECT_NEAR(got.y, y, eps) << what;
}

void expectBox(CRectD* box, double l, double b, double r, double t, double eps = 1e-9)
{
    // A failed ASSERT leaves this helper, not the test that called it: a null box is reported once
    // and the test goes on.
    ASSERT_NE(box, (CRectD*)NULL);
    EXPECT_NEAR(box->left, l, eps);
    EXPECT_NEAR(box->bottom, b, eps);
    EXPECT_NEAR(box->right, r, eps);
    EXPECT_NEAR(box->top, t, eps);
}

// The element saved and read back, or null when it did not come back as its own class.
template <typename T> T* roundTrip(T* element)
{
    // Classes are registered before reading so that the class name in the bytes can be resolved.
    // loadCause gives -1 when no archive exception was raised. Comparing runtime classes is what
    // makes the final cast to T valid, and the caller owns the returned object.
    elementsRegisterClasses();
    Bytes bytes = storeBytes([&](CArchive& ar) { ar << element; });
    CObject* back = NULL;
    EXPECT_EQ(loadCause(bytes, [&](CArchive& ar) { ar >> back; }), -1);
    if (back != NULL && back->GetRuntimeClass() != element->GetRuntimeClass()) {
        delete back;
        back = NULL;
    }
    return (T*)back;
}

// Returns -1 for a clean load, otherwise the cause of the archive exception. Clearing *out first
// keeps a failed load from leaving the pointer of an earlier one behind.
int loadObject(const Bytes& bytes, CObject** out)
{
    elementsRegisterClasses();
    *out = NULL;
    return loadCause(bytes, [&](CArchive& ar) { ar >> *out; });
}

// Names the renderer operations the elements hand themselves to.
class ShapeDrawer : public CDrawer
{
public:
    // Each operation appends its word and a space, so a comparison checks the order of the calls
    // as well as which ones were made. The operations return TRUE, so the elements see a
    // successful draw.
    std::string calls;
    BOOL DrawPly(CPly*, CDudGl*) override { return note("ply"); }
    BOOL DrawCurveRange(CCurve*, double, double) override { return note("curverange"); }
    BOOL DrawCurve(CCurve*) override { return note("curve"); }
    BOOL DrawClosedCurveRange(CClsCurve*, double, double) override { return note("clscurverange"); }
    BOOL DrawClosedCurve(CClsCurve*) override { return note("clscurve"); }
    BOOL DrawEllipse(CEllipse*) override { return note("ellipse"); }
    BOOL DrawArcRange(CArc*, double, double) override { return note("arcrange"); }
    BOOL DrawArc(CArc*) override { return note("arc"); }

private:
    BOOL note(const char* what)
    {
        calls += what;
        calls += ' ';
        return TRUE;
    }
};

} // namespace

TEST(ElementsCurve, GeneratedCountsAndMappings)
{
    // The B-spline counts are 15 points per span plus one: 2 knots make 1 span and 16 points, 4
    // knots 46, and 4 closed knots 4 spans and 61. Through knots, the first and last spans have 30
    // points and those between 15, so 5 knots give 30 + 15 + 15 + 30 = 90, and 3 closed knots give
    // 30 + 15 + 30 = 75. Open through-knots curves of 3 and 2 knots are special, with 15 and 2
    // points.
    struct Case {
        const char* what;
        std::initializer_list<CPointD> pts;
        bool through, closed;
        int count;
    } cases[] = {
        {"open B-spline of 2", {CPointD(0, 0), CPointD(10, 0)}, false, false, 16},
        {"open B-spline of 4",
         {CPointD(0, 0), CPointD(10, 0), CPointD(10, 10), CPointD(0, 10)},
         false,
         false,
         46},
        {"through 5",
         {CPointD(0, 0), CPointD(10, 0), CPointD(20, 5), CPointD(30, 0), CPointD(40, 0)},
         true,
         false,
         90},
        {"through 3", {CPointD(0, 0), CPointD(10, 5), CPointD(20, 0)}, true, false, 15},
        {"through 2", {CPointD(0, 0), CPointD(10, 5)}, true, false, 2},
        {"closed B-spline of 4",
         {CPointD(0, 0), CPointD(10, 0), CPointD(10, 10), CPointD(0, 10)},
         false,
         true,
         61},
        {"closed through 3", {CPointD(0, 0), CPointD(10, 0), CPointD(5, 8)}, true, true, 75},
    };
    for (const Case& c : cases) {
        CCurve* k = curve(c.pts, c.through, c.closed);
        EXPECT_EQ(k->GetGeneratedCount(), c.count) << c.what;
        if (!c.closed) {
            // Pinned ends: the first and last generated points are the end knots.
            expectPoint(generated(k, 0), c.pts.begin()->x, c.pts.begin()->y, 1e-5, c.what);
            expectPoint(k->GetLastPoint(), (c.pts.end() - 1)->x, (c.pts.end() - 1)->y, 1e-5, c.what);
        }
        delete k;
    }

    // Checks a straight run point by point: y must stay exactly 0 and x must rise at each step, so
    // a repeated or backward point fails.
    CCurve* line = curve({CPointD(0, 0), CPointD(10, 0)}, false);
    for (int i = 1; i < 16; i++) {
        EXPECT_EQ(generated(line, i).y, 0) << i;
        EXPECT_GT(generated(line, i).x, generated(line, i - 1).x) << i;
    }
    expectPoint(generated(line, 15), 10, 0);
    delete line;

    // t counts knots and s counts generated points; each pair is checked in both directions. In a
    // B-spline a knot is 15 points, so 1.5 maps to 22.5. Through 5 knots, the first span runs from
    // 0 to 29, so 0.5 maps to 14.5. The third starts at 45, so 2.5 maps to 52.5, and the last runs
    // from 60 to 89, so 3.5 maps to 74.5.
    struct Mapping {
        int knotCount;
        bool through, closed;
        double t, s;
    } maps[] = {
        {4, false, false, 1.5, 22.5}, {5, true, false, 0.5, 14.5}, {5, true, false, 2.5, 52.5},
        {5, true, false, 3.5, 74.5},  {5, true, false, 4, 89},     {5, true, false, 1, 29},
        {3, true, false, 2, 14},      {2, true, false, 0.5, 0.5},  {4, false, true, 4, 60},
    };
    CPointD five[] = {CPointD(0, 0), CPointD(10, 0), CPointD(20, 5), CPointD(30, 0), CPointD(40, 0)};
    for (const Mapping& m : maps) {
        CCurve* k = m.closed ? new CClsCurve : new CCurve;
        if (m.through)
            k->SetKind(k->GetKind() | ELEKIND_THROUGH_KNOTS);
        // The array is not deleted here: SetKnots takes it over, and it goes with the curve.
        CPointD* pts = new CPointD[m.knotCount];
        for (int i = 0; i < m.knotCount; i++)
            pts[i] = five[i];
        k->SetKnots(m.knotCount, pts);
        EXPECT_DOUBLE_EQ(k->KnotToCurveParam(m.t), m.s) << m.knotCount << " knots, t " << m.t;
        EXPECT_DOUBLE_EQ(k->CurveToKnotParam(m.s), m.t) << m.knotCount << " knots, s " << m.s;
        delete k;
    }

    // Between the first span's last point (29) and the next span's first (30) the
    // knot parameter stays at the joint instead of falling back below 1.
    CCurve* k = curve({five[0], five[1], five[2], five[3], five[4]}, true);
    for (double s : {29.0, 29.5, 29.99, 30.0})
        EXPECT_DOUBLE_EQ(k->CurveToKnotParam(s), 1.0) << s;
    // The second span holds points 30 to 44, so position 45 is where the third span opens, at knot
    // 2.
    EXPECT_DOUBLE_EQ(k->CurveToKnotParam(45), 2.0);
    delete k;
}

TEST(ElementsCurve, QueriesThroughGeneratedPoints)
{
    CCurve* k = curve({CPointD(0, 0), CPointD(10, 0), CPointD(10, 10)}, false);
    EXPECT_EQ(k->GetLength(), 20); // the knot polyline, not the curve
    EXPECT_EQ(k->GetParamRange(), 2);
    expectPoint(k->PointAtParam(1), generated(k, 15).x, generated(k, 15).y);

    // The nearest point's parameter is a knot parameter.
    double param = -1, dist = -1;
    CPointD nearest = k->NearestPoint(generated(k, 20), &param, &dist);
    // Three knots make 31 points at 15 per span, so point 20 has the knot parameter 20 / 15, about
    // 1.33, and not 20.
    EXPECT_NEAR(param, 20.0 / 15, 1e-9);
    EXPECT_NEAR(dist, 0, 1e-9);
    expectPoint(nearest, generated(k, 20).x, generated(k, 20).y);
    EXPECT_TRUE(k->HitTest(generated(k, 7), 0.01));
    EXPECT_FALSE(k->HitTest(CPointD(0, 10), 0.5));
    EXPECT_TRUE(k->PickParam(generated(k, 15), 0.01, &param));
    EXPECT_NEAR(param, 1.0, 0.01);

    // Splitting at a knot parameter gives two polylines of generated points.
    CElement *a = NULL, *b = NULL;
    ASSERT_TRUE(k->SplitAtParam(1, &a, &b));
    EXPECT_EQ(a->GetRuntimeClass(), RUNTIME_CLASS(CPly));
    // The 31 points are divided at point 15, which belongs to both pieces: 0 to 15 and 15 to 30,
    // 16 points each.
    EXPECT_EQ(((CPly*)a)->GetKnotCount(), 16);
    EXPECT_EQ(((CPly*)b)->GetKnotCount(), 16);
    delete a;
    delete b;

    // A range box past the end stays inside the generated points.
    CRectD whole(*k->ComputeBoundingBox());
    CRectD box;
    ASSERT_TRUE(k->GetRangeBox(1.5, 10, &box));
    EXPECT_LE(box.top, whole.top + 1e-12);
    EXPECT_GE(box.bottom, whole.bottom - 1e-12);
    // Start 2 with span -1 covers parameters 1 to 2, which are points 15 to 30. The curve only
    // rises to the right there, so point 15 is the lower-left corner and the last knot (10, 10)
    // the upper-right one.
    ASSERT_TRUE(k->GetRangeBox(2, -1, &box)); // a negative span runs backwards
    expectBox(&box, generated(k, 15).x, generated(k, 15).y, 10, 10, 1e-9);
    CRectD all;
    ASSERT_TRUE(k->GetRangeBox(0, 2, &all));
    expectBox(&all, whole.left, whole.bottom, whole.right, whole.top);

    // Knot edits regenerate, prepending included.
    CPointD front(-10, 0);
    // Four knots make 3 spans and 3 * 15 + 1 = 46 points; deleting the new knot brings back 2
    // spans and 31 points. An edit that left the old points alone would fail on the count.
    ASSERT_TRUE(k->PrependKnot(&front));
    EXPECT_EQ(k->GetGeneratedCount(), 46);
    expectPoint(generated(k, 0), -10, 0, 1e-5);
    ASSERT_TRUE(k->DeleteKnot(0));
    EXPECT_EQ(k->GetGeneratedCount(), 31);

    // The closed form of an open curve is the polygon of its knots; its closed copy a
    // closed curve, one knot fewer when the ends nearly meet.
    CElement* polygon = k->MakeClosed();
    ASSERT_NE(polygon, (CElement*)NULL);
    EXPECT_EQ(polygon->GetRuntimeClass(), RUNTIME_CLASS(CPlygon));
    EXPECT_EQ(((CPly*)polygon)->GetKnotCount(), 3);
    delete polygon;
    // The last knot is 0.05 from the first, close enough to be merged, so 4 knots become 3.
    // Closed, these have 3 spans and 3 * 15 + 1 = 46 points. The source curve must keep its 4
    // knots.
    CCurve* loop = curve({CPointD(0, 0), CPointD(10, 0), CPointD(10, 10), CPointD(0.05, 0)}, false);
    CElement* closed = loop->ToClosed();
    ASSERT_TRUE(closed->IsKindOf(RUNTIME_CLASS(CClsCurve)));
    EXPECT_EQ(((CPly*)closed)->GetKnotCount(), 3);
    EXPECT_EQ(loop->GetKnotCount(), 4);
    EXPECT_TRUE(closed->GetKind() & ELEKIND_CLOSED);
    EXPECT_EQ(((CCurve*)closed)->GetGeneratedCount(), 46);
    delete closed;
    delete loop;

    // Draw and DrawRange lead to different renderer operations for open and closed curves, while
    // DrawTransformed hands an open curve over as a point list. The recorded words must match in
    // this order.
    ShapeDrawer d;
    k->Draw(&d);
    k->DrawRange(&d, 0, 1);
    k->DrawTransformed(&d, NULL);
    CClsCurve ring(CPointD(0, 0), CPointD(10, 0), CPointD(5, 8));
    ring.Draw(&d);
    ring.DrawRange(&d, 0, 1);
    EXPECT_EQ(d.calls, "curve curverange ply clscurve clscurverange ");
    delete k;
}

TEST(ElementsCurve, ClosedCurveParametersAndPieces)
{
    CCurve* ring = curve({CPointD(0, 0), CPointD(10, 0), CPointD(10, 10), CPointD(0, 10)}, false, true);
    // Its parameters run to the knot count: the last span closes the curve.
    EXPECT_EQ(ring->GetParamRange(), 4);
    // Parameter 4 is position 4 * 15 = 60, the last of the 61 points, which repeats point 0.
    // Parameter 2.4 is position 36, an existing point, so nothing is interpolated.
    expectPoint(ring->PointAtParam(4), generated(ring, 0).x, generated(ring, 0).y);
    expectPoint(ring->PointAtParam(2.4), generated(ring, 36).x, generated(ring, 36).y, 1e-9);

    CElement* polygon = ring->MakeClosed();
    // 60 and not 61: a polygon joins its last knot to the first by itself, so the repeated end
    // point is left out.
    EXPECT_EQ(((CPly*)polygon)->GetKnotCount(), 60);
    EXPECT_TRUE(polygon->GetKind() & ELEKIND_CLOSED);
    delete polygon;

    // Split: the outline opened at t as one open piece.
    CElement *a = NULL, *b = (CElement*)1;
    ASSERT_TRUE(ring->SplitAtParam(2.4, &a, &b));
    EXPECT_EQ(b, (CElement*)NULL);
    ASSERT_NE(a, (CElement*)NULL);
    EXPECT_FALSE(a->GetKind() & ELEKIND_CLOSED);
    CPointD at = ring->PointAtParam(2.4);
    expectPoint(a->GetFirstPoint(), at.x, at.y, 1e-9);
    expectPoint(a->GetLastPoint(), at.x, at.y, 1e-9);
    // The 60 distinct points plus the split point a second time: the piece starts and ends at
    // position 36.
    EXPECT_EQ(((CPly*)a)->GetKnotCount(), 61);
    delete a;

    // The nearest point's parameter maps back through the closed mapping.
    double param = -1, dist = -1;
    ring->NearestPoint(generated(ring, 50), &param, &dist);
    EXPECT_NEAR(param, 50.0 / 15, 1e-9);

    // A range over the closing span wraps to the start.
    CRectD box;
    // 3.5 plus 1 is 4.5, past the range of 4, so the stretch is 3.5 to 4 followed by 0 to 0.5. The
    // expected box is the union of the boxes of these two parts.
    ASSERT_TRUE(ring->GetRangeBox(3.5, 1, &box));
    CRectD head, tail;
    ring->GetRangeBox(3.5, 0.5, &tail);
    ring->GetRangeBox(0, 0.5, &head);
    expectBox(&box, std::min(head.left, tail.left), std::min(head.bottom, tail.bottom),
              std::max(head.right, tail.right), std::max(head.top, tail.top));

    // Cut by a line across: two open pieces.
    CPly cut(CPointD(-5, 5), CPointD(15, 5));
    CElement *c1 = NULL, *c2 = NULL, *c3 = NULL;
    ASSERT_TRUE(ring->CutByElement(&cut, &c1, &c2, &c3));
    EXPECT_EQ(c3, (CElement*)NULL);
    EXPECT_EQ(c1->GetRuntimeClass(), RUNTIME_CLASS(CPly));
    EXPECT_EQ(c2->GetRuntimeClass(), RUNTIME_CLASS(CPly));
    delete c1;
    delete c2;
    delete ring;
}

TEST(ElementsCurve, ThroughKnotCopiesStayThroughKnots)
{
    // The closed copy of a through-knots curve generates through its knots at once,
    // as it will after any reload.
    CCurve* open = curve({CPointD(0, 0), CPointD(10, 0), CPointD(10, 10), CPointD(0, 10)}, true);
    CCurve* closed = (CCurve*)open->ToClosed();
    EXPECT_TRUE(closed->GetKind() & ELEKIND_THROUGH_KNOTS);
    // Four knots have 3 spans when open and 4 when closed: 30 + 15 + 15 + 30 = 90 points.
    EXPECT_EQ(closed->GetGeneratedCount(), 90);
    CCurve* back = roundTrip(closed);
    ASSERT_NE(back, (CCurve*)NULL);
    ASSERT_EQ(back->GetGeneratedCount(), closed->GetGeneratedCount());
    // The tolerance is 0. The reloaded curve makes its points anew from the stored knots, and they
    // must equal the original ones exactly, not just closely.
    for (int i = 0; i < back->GetGeneratedCount(); i++)
        expectPoint(generated(back, i), generated(closed, i).x, generated(closed, i).y, 0);
    delete back;

    // The point-list copies as curves.
    CPly* ply = new CPly(knots({CPointD(0, 0), CPointD(10, 0), CPointD(10, 10), CPointD(0, 10)}), 4);
    // The closed bit is set on a plain point list, so the open copy has to clear it while the
    // closed copy keeps it. The counts show the effect: 3 spans give 30 + 15 + 30 = 75 points, 4
    // spans give 90.
    ply->SetKind(ELEKIND_THROUGH_KNOTS | ELEKIND_CLOSED);
    CCurve* asCurve = ply->CopyAsCurve();
    CClsCurve* asClosed = ply->CopyAsClsCurve();
    EXPECT_EQ(asCurve->GetRuntimeClass(), RUNTIME_CLASS(CCurve));
    EXPECT_FALSE(asCurve->GetKind() & ELEKIND_CLOSED);
    EXPECT_EQ(asCurve->GetGeneratedCount(), 75);
    EXPECT_TRUE(asClosed->GetKind() & ELEKIND_CLOSED);
    EXPECT_EQ(asClosed->GetGeneratedCount(), 90);
    // A closed curve's open copy.
    CCurve* reopened = asClosed->CopyAsCurve();
    // Opening the closed copy drops the closing span, which takes the count from 90 back to 75.
    EXPECT_EQ(reopened->GetRuntimeClass(), RUNTIME_CLASS(CCurve));
    EXPECT_EQ(reopened->GetGeneratedCount(), 75);
    delete reopened;
    delete asCurve;
    delete asClosed;
    delete ply;
    delete closed;
    delete open;
}

TEST(ElementsCurve, CurvesWithoutGeneratedPoints)
{
    // A one-knot curve from an archive has no generated points: its queries answer
    // from the knot and its box is null.
    Bytes one = ByteWriter().newClass("CCurve").dword(1).dbl(3).dbl(4).elementFields().b;
    CObject* obj = NULL;
    ASSERT_EQ(loadObject(one, &obj), -1);
    CCurve* k = (CCurve*)obj;
    EXPECT_EQ(k->GetGeneratedCount(), 0);
    EXPECT_EQ(k->GetGeneratedPoints(), (const double*)NULL);
    EXPECT_EQ(k->ComputeBoundingBox(), (CRectD*)NULL);
    expectPoint(k->GetLastPoint(), 3, 4);
    expectPoint(k->PointAtParam(0.5), 3, 4);
    // dir starts at (7, 7) so that the expected (0, 0) shows the call wrote it; with a single knot
    // there is no direction to report.
    CPointD dir(7, 7);
    expectPoint(k->GetEndDirection(&dir), 3, 4);
    expectPoint(dir, 0, 0);
    EXPECT_EQ(k->MakeOpen(), (CElement*)NULL);
    EXPECT_FALSE(k->HitTest(CPointD(3, 4), 1));
    CRectD box;
    EXPECT_FALSE(k->GetRangeBox(0, 1, &box));
    // param starts at 0 because -1 is the answer for a curve without points. The distance pointer
    // may be null.
    double param = 0;
    k->NearestPoint(CPointD(0, 0), &param, NULL);
    EXPECT_EQ(param, -1);
    delete k;

    // A curve cut down to one knot drops its old points.
    CCurve* two = curve({CPointD(0, 0), CPointD(10, 0)}, false);
    ASSERT_EQ(two->GetGeneratedCount(), 16);
    // One knot is left, too few for a span. The 16 old points must go as well, or queries would
    // still answer from the deleted knot.
    ASSERT_TRUE(two->DeleteKnot(1));
    EXPECT_EQ(two->GetGeneratedCount(), 0);
    EXPECT_EQ(two->GetGeneratedPoints(), (const double*)NULL);
    delete two;
}

TEST(ElementsCurve, TransformsFollowTheirReference)
{
    CCurve* k = curve({CPointD(0, 0), CPointD(10, 0), CPointD(10, 10)}, false);
    // The reference is a moved copy, and ApplyGl transforms the reference's geometry into k. Point
    // 0 becomes (0, 0) + (100, 0) + (0, 5) = (100, 5), and knot 2 goes from (10, 10) to (110, 15).
    // Using k's own points would give x 0.
    CCurve* ref = (CCurve*)k->Clone(NULL);
    ref->Move(CPointD(100, 0), NULL);
    CDudGl gl;
    gl.Translate(CPointD(0, 5));
    k->ApplyGl(&gl, ref);
    expectPoint(generated(k, 0), 100, 5, 1e-9);
    expectPoint(k->GetKnot(2), 110, 15);

    // A reference that is no curve, or has fewer generated points, lends no points.
    CPly other(CPointD(50, 50), CPointD(60, 60));
    // From here the transform acts on k's own generated points, so y rises by 5 with each call: 5,
    // then 10, then 15. The shorter curve has 16 points against 31 in k and could not supply them
    // all.
    k->ApplyGl(&gl, &other);
    expectPoint(generated(k, 0), 100, 10, 1e-9);
    CCurve* shorter = curve({CPointD(0, 0), CPointD(1, 0)}, false);
    k->ApplyGl(&gl, shorter);
    expectPoint(generated(k, 0), 100, 15, 1e-9);
    delete shorter;
    delete ref;
    delete k;
}

TEST(ElementsCurve, StoredForms)
{
    CCurve* k = curve({CPointD(1, 2), CPointD(3, 4)}, true);
    k->SetColor(5);
    Bytes got = storeBytes([&](CArchive& ar) { ar << k; });
    // The record holds the knot count, the x, y pairs and the base fields, with the colour 5 as
    // the last argument. Generated points are not stored; a load makes them again, 2 for a
    // through-knots curve of two knots.
    Bytes want =
        ByteWriter().newClass("CCurve").dword(2).dbl(1).dbl(2).dbl(3).dbl(4).elementFields(4, 4, 5).b;
    EXPECT_EQ(got, want);
    CCurve* back = roundTrip(k);
    ASSERT_NE(back, (CCurve*)NULL);
    EXPECT_EQ(back->GetGeneratedCount(), 2);
    delete back;
    delete k;

    CClsCurve ring(CPointD(0, 0), CPointD(1, 0), CPointD(0, 1));
    got = storeBytes([&](CArchive& ar) { ar << &ring; });
    want = ByteWriter()
               .newClass("CClsCurve")
               .dword(3)
               .dbl(0)
               .dbl(0)
               .dbl(1)
               .dbl(0)
               .dbl(0)
               .dbl(1)
               .elementFields(4, ELEKIND_CLOSED)
               .b;
    EXPECT_EQ(got, want);
    CObject* obj = NULL;
    // Loads the hand-written bytes rather than the saved ones, so reading is checked independently
    // of writing. Three closed knots again give 46 points.
    ASSERT_EQ(loadObject(want, &obj), -1);
    ASSERT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CClsCurve)));
    EXPECT_EQ(((CCurve*)obj)->GetGeneratedCount(), 46);
    delete obj;
}

TEST(ElementsArc, CircleFromThreeKnots)
{
    // The first two cases are the same half circle in both directions: starting at (1, 0) it
    // sweeps +pi from angle 0, starting at (-1, 0) it sweeps -pi from angle pi. The third moves
    // the centre to (1, 0). Knots in a line or all equal define no circle: UpdateGeometry returns
    // FALSE and the values stay 0.
    struct Case {
        CPointD a, b, c;
        bool valid;
        double cx, cy, r, start, sweep;
    } cases[] = {
        {CPointD(1, 0), CPointD(0, 1), CPointD(-1, 0), true, 0, 0, 1, 0, pi},
        {CPointD(-1, 0), CPointD(0, 1), CPointD(1, 0), true, 0, 0, 1, pi, -pi},
        {CPointD(2, 0), CPointD(1, 1), CPointD(0, 0), true, 1, 0, 1, 0, pi},
        {CPointD(0, 0), CPointD(1, 0), CPointD(2, 0), false, 0, 0, 0, 0, 0},
        {CPointD(0, 0), CPointD(0, 0), CPointD(0, 0), false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CArc arc(c.a, c.b, c.c);
        EXPECT_EQ(arc.UpdateGeometry() != FALSE, c.valid);
        EXPECT_NEAR(arc.GetCenter().x, c.cx, 1e-9);
        EXPECT_NEAR(arc.GetCenter().y, c.cy, 1e-9);
        EXPECT_NEAR(arc.GetRadius(), c.r, 1e-9);
        // The full turn is 6.2831852 here: a clockwise sweep is off pi by about 1e-7.
        EXPECT_NEAR(arc.GetStartAngle(), c.start, 2e-7);
        EXPECT_NEAR(arc.GetSweepAngle(), c.sweep, 2e-7);
    }

    CArc arc(CPointD(1, 0), CPointD(0, 1), CPointD(-1, 0));
    // The parameter runs from 0 to 2 over the sweep, so one unit is 90 degrees on this half
    // circle. At 0.5 the angle is 45 degrees, where both coordinates are 0.7071.
    struct At {
        double t, x, y;
    } at[] = {
        {0, 1, 0}, {1, 0, 1}, {2, -1, 0}, {0.5, 0.70710678, 0.70710678}, {1.5, -0.70710678, 0.70710678}};
    for (const At& p : at)
        expectPoint(arc.PointAtParam(p.t), p.x, p.y, 1e-7, "arc point");
    CPointD dir;
    // Running counter-clockwise, the arc arrives at (-1, 0) heading straight down, hence (0, -1).
    expectPoint(arc.GetEndDirection(&dir), -1, 0);
    expectPoint(dir, 0, -1, 1e-7);
    // The length is that of the two chords between the knots, 2 * 1.414 = 2.83, not the arc length
    // pi.
    EXPECT_NEAR(arc.GetLength(), 2 * std::sqrt(2.0), 1e-12);
    EXPECT_EQ(arc.GetParamRange(), 2);
    EXPECT_EQ(arc.WithoutKnot(1), (CElement*)NULL);
    EXPECT_EQ(arc.WithKnotInserted(0.5), (CElement*)NULL);

    // Quarter pieces: two quarters and a sliver, since two quarter steps fall short
    // of pi.
    CDudList* boxes = arc.GetSegmentBoxes();
    ASSERT_EQ(boxes->GetCount(), 3);
    CSepBox* b0 = (CSepBox*)boxes->GetAtIndex(0);
    CSepBox* b1 = (CSepBox*)boxes->GetAtIndex(1);
    CSepBox* b2 = (CSepBox*)boxes->GetAtIndex(2);
    expectBox(b0, 0, 0, 1, 1, 1e-7);
    expectBox(b1, -1, 0, 0, 1, 1e-7);
    EXPECT_LT(b2->m_dDiagonal, 1e-6);
    EXPECT_NEAR(b0->m_dStart, 0, 1e-12);
    // Box starts are arc parameters, not angles: the second quarter begins at 1, not at pi / 2.
    EXPECT_NEAR(b1->m_dStart, 1, 1e-7);
    // The caller owns the list and its boxes: DeleteAll frees the boxes, and the delete after it
    // the list itself.
    boxes->DeleteAll();
    delete boxes;
    expectBox(arc.ComputeBoundingBox(), -1, 0, 1, 1, 1e-7);
    CRectD range;
    // A partial range still gives the box of the whole arc, so callers get a bound that may be
    // larger than the stretch asked for.
    ASSERT_TRUE(arc.GetRangeBox(0.2, 0.1, &range));
    expectBox(&range, -1, 0, 1, 1, 1e-7);

    EXPECT_TRUE(arc.HitTest(CPointD(0.70710678, 0.70710678), 0.01));
    EXPECT_FALSE(arc.HitTest(CPointD(0, -1), 0.1));
    // With tolerance 0 nothing hits, not even a knot of the arc.
    EXPECT_FALSE(arc.HitTest(CPointD(0, 1), 0));

    double param = -1, dist = -1;
    // The nearest point to (0, 2) is the top of the circle, (0, 1): parameter 1 at distance 1.
    arc.NearestPoint(CPointD(0, 2), &param, &dist);
    EXPECT_NEAR(param, 1, 1e-9);
    EXPECT_NEAR(dist, 1, 1e-9);

    ShapeDrawer d;
    arc.Draw(&d);
    arc.DrawRange(&d, 0, 1);
    arc.DrawTransformed(&d, NULL);
    EXPECT_EQ(d.calls, "arc arcrange ply ");
}

TEST(ElementsArc, PiecesAndForms)
{
    CArc arc(CPointD(1, 0), CPointD(0, 1), CPointD(-1, 0));
    arc.SetColor(3);
    CElement* open = arc.MakeOpen();
    // The polyline has one point for each 5 degrees: 180 / 5 = 36 steps and 37 points, with index
    // 18 at 90 degrees.
    ASSERT_EQ(((CPly*)open)->GetKnotCount(), 37);
    expectPoint(((CPly*)open)->GetKnot(18), 0, 1, 1e-7);
    EXPECT_EQ(open->GetColor(), 3u);
    delete open;
    // The argument counts points, not steps: 5 points on 180 degrees are 45 degrees apart, so
    // index 2 is the top.
    CElement* resampled = arc.Resample(5);
    expectPoint(((CPly*)resampled)->GetKnot(2), 0, 1, 1e-7);
    delete resampled;

    CElement *a = NULL, *b = NULL;
    // Each half is again an arc of three knots, so it needs a middle knot of its own at half its
    // sweep: 45 degrees for the first piece and 135 for the second. The colour is carried over to
    // the pieces.
    ASSERT_TRUE(arc.SplitAtParam(1, &a, &b));
    expectPoint(((CPly*)a)->GetKnot(0), 1, 0, 1e-9);
    expectPoint(((CPly*)a)->GetKnot(1), 0.70710678, 0.70710678, 1e-7);
    expectPoint(((CPly*)a)->GetKnot(2), 0, 1, 1e-7);
    expectPoint(((CPly*)b)->GetKnot(1), -0.70710678, 0.70710678, 1e-7);
    expectPoint(((CPly*)b)->GetKnot(2), -1, 0, 1e-9);
    EXPECT_EQ(a->GetColor(), 3u);
    delete a;
    delete b;

    // Closing an arc cannot be done with its own knots, so the result is a compound of two
    // members: an arc, and a line back from its end (-1, 0) to its start (1, 0).
    CElement* closed = arc.ToClosed();
    ASSERT_TRUE(closed->IsKindOf(RUNTIME_CLASS(CClsCompound)));
    CEleGroup* g = (CEleGroup*)closed;
    ASSERT_EQ(g->GetMemberCount(), 2);
    EXPECT_TRUE(g->GetFirstMember()->IsKindOf(RUNTIME_CLASS(CArc)));
    expectPoint(g->GetLastMember()->GetFirstPoint(), -1, 0);
    expectPoint(g->GetLastMember()->GetLastPoint(), 1, 0);
    EXPECT_TRUE(closed->GetFlags() & ELEFLAG_GROUP_COLOR);
    EXPECT_TRUE(closed->GetKind() & ELEKIND_CLOSED);
    delete closed;

    // Count-changing knot edits refuse: an arc keeps three knots.
    CPointD p(5, 5);
    EXPECT_FALSE(arc.AppendKnot(&p));
    EXPECT_FALSE(arc.PrependKnot(&p));
    EXPECT_FALSE(arc.InsertKnotBefore(1, &p));
    EXPECT_FALSE(arc.DeleteKnot(1));
    EXPECT_FALSE(arc.RemoveFirstKnot());
    EXPECT_EQ(arc.GetKnotCount(), 3);

    // Reversed, it is the same circle run the other way.
    arc.Reverse();
    // The sweep changes sign and the arc now starts at (-1, 0). Parameter 0.5 is a quarter of the
    // sweep, so the angle is 180 - 45 = 135 degrees.
    EXPECT_NEAR(arc.GetSweepAngle(), -pi, 2e-7);
    expectPoint(arc.PointAtParam(0.5), -0.70710678, 0.70710678, 1e-7);
}

TEST(ElementsArc, ShortAndDegenerateArcs)
{
    // A short piece cut near the end of an arc of radius 20 falls below the
    // collinearity limit; it answers from its knots, not from the origin.
    CArc big(CPointD(20, 0), CPointD(0, 20), CPointD(-20, 0));
    CElement *a = NULL, *b = NULL;
    // One parameter unit of this arc is pi / 2 radians, so the second piece spans 0.02 radians:
    // about 0.4 long, with its middle knot a mere 0.001 off the chord.
    ASSERT_TRUE(big.SplitAtParam(2 - 0.02 / (pi / 2), &a, &b));
    CArc* tiny = (CArc*)b;
    EXPECT_TRUE(tiny->IsDegenerate());
    CPointD mid = tiny->PointAtParam(1);
    // The middle must be about 20 from the origin. A point computed from the zeroed circle of a
    // degenerate arc would lie at the origin itself.
    EXPECT_NEAR(mid.DistanceTo(CPointD(0, 0)), 20, 0.01);
    CElement* points = tiny->MakeOpen();
    ASSERT_NE(points, (CElement*)NULL);
    // Without a circle there are no 5-degree steps to take, so the open form is made of the three
    // knots.
    EXPECT_EQ(((CPly*)points)->GetKnotCount(), 3);
    delete points;
    CRectD* box = tiny->ComputeBoundingBox();
    ASSERT_NE(box, (CRectD*)NULL);
    EXPECT_LT(box->left, -19.9);
    CPointD dir;
    tiny->GetEndDirection(&dir);
    EXPECT_LT(dir.y, 0);
    double param = -1, dist = -1;
    // The query point lies beyond the end of the piece, so the answer has to stop at the last
    // parameter, 2.
    tiny->NearestPoint(CPointD(-20.5, -0.5), &param, &dist);
    EXPECT_NEAR(param, 2, 1e-9);
    delete a;
    delete b;

    // A 3-degree arc's polyline has its two ends: the end maps to position 1.
    double w = 3 * pi / 180;
    CArc shortArc(CPointD(10, 0), CPointD(10 * std::cos(w / 2), 10 * std::sin(w / 2)),
                  CPointD(10 * std::cos(w), 10 * std::sin(w)));
    ASSERT_FALSE(shortArc.IsDegenerate());
    EXPECT_EQ(shortArc.ArcParamToPolylinePos(2), 1);
    EXPECT_EQ(shortArc.ArcParamToPolylinePos(0), 0);
    CArc arc(CPointD(1, 0), CPointD(0, 1), CPointD(-1, 0));
    EXPECT_NEAR(arc.ArcParamToPolylinePos(1), 18, 1e-6);
    EXPECT_EQ(arc.ArcParamToPolylinePos(2), 36);

    // A two-knot arc from an archive: degenerate, read no further than its knots.
    Bytes two = ByteWriter().newClass("CArc").dword(2).dbl(0).dbl(0).dbl(4).dbl(0).elementFields().b;
    CObject* obj = NULL;
    ASSERT_EQ(loadObject(two, &obj), -1);
    CArc* loaded = (CArc*)obj;
    EXPECT_TRUE(loaded->IsDegenerate());
    EXPECT_EQ(loaded->GetRadius(), 0);
    expectPoint(loaded->PointAtParam(0.5), 2, 0);
    expectBox(loaded->ComputeBoundingBox(), 0, 0, 4, 0);
    CElement* form = loaded->MakeOpen();
    EXPECT_EQ(((CPly*)form)->GetKnotCount(), 2);
    delete form;
    EXPECT_TRUE(loaded->HitTest(CPointD(2, 0.05), 0.1));
    CElement *s1 = NULL, *s2 = NULL;
    ASSERT_TRUE(loaded->SplitAtParam(0.5, &s1, &s2));
    expectPoint(s1->GetLastPoint(), 2, 0);
    delete s1;
    delete s2;
    delete loaded;
}

TEST(ElementsArc, StoredForm)
{
    CArc arc(CPointD(1, 0), CPointD(0, 1), CPointD(-1, 0));
    Bytes got = storeBytes([&](CArchive& ar) { ar << &arc; });
    Bytes want =
        ByteWriter().newClass("CArc").dword(3).dbl(1).dbl(0).dbl(0).dbl(1).dbl(-1).dbl(0).elementFields().b;
    EXPECT_EQ(got, want);
    // After loading, the circle is derived again from the knots, and the box is there.
    CObject* obj = NULL;
    ASSERT_EQ(loadObject(want, &obj), -1);
    CArc* back = (CArc*)obj;
    EXPECT_NEAR(back->GetRadius(), 1, 1e-12);
    EXPECT_NEAR(back->GetSweepAngle(), pi, 1e-9);
    // The box is read without computing it first, so the load itself must have made it.
    expectBox(back->GetBoundingBox(), -1, 0, 1, 1, 1e-7);
    delete back;
}

TEST(ElementsEllipse, BoxesPointsAndPieces)
{
    struct Case {
        double rx, ry, angle;
        double l, b, r, t;
    } cases[] = {
        {10, 10, 1.5707963, -10, -10, 10, 10},
        {20, 10, 1.5707963, -10, -20, 10, 20},
        {20, 10, 0, -20, -10, 20, 10},
        {20, 10, 3.14159265358979, -20, -10, 20, 10},
    };
    for (const Case& c : cases) {
        CEllipse e(c.rx, c.ry);
        e.SetAngle(c.angle);
        expectBox(e.ComputeBoundingBox(), c.l, c.b, c.r, c.t);
        EXPECT_EQ(e.GetOutlinePts(), (const double*)NULL);
    }
    // Rotated otherwise: the box of the 72 cached points, inside the exact box.
    CEllipse tilted(20, 10);
    tilted.SetAngle(0.7);
    CRectD* box = tilted.ComputeBoundingBox();
    ASSERT_NE(tilted.GetOutlinePts(), (const double*)NULL);
    double c = std::cos(0.7), s = std::sin(0.7);
    // The exact half width and half height of a rotated ellipse. The cached points are 5 degrees
    // apart, so none is more than 2.5 degrees from the extreme: the box can fall short by about
    // 16.6 * 0.001, well within the 0.1 allowed, but never reaches further out.
    double hx = std::hypot(20 * c, 10 * s), hy = std::hypot(20 * s, 10 * c);
    EXPECT_LE(box->right, hx);
    EXPECT_GT(box->right, hx - 0.1);
    EXPECT_LE(box->top, hy);

    CEllipse e(20, 10);
    // The parameter is the angle in radians, not a knot number, and its range is the constant
    // 6.2831852 compared exactly. An ellipse has no knots, and ToClosed has nothing to make for a
    // shape that is closed already.
    EXPECT_EQ(e.GetParamRange(), 6.2831852);
    expectPoint(e.PointAtParam(1.5707963), 0, 10, 1e-6);
    EXPECT_TRUE(e.GetKind() & ELEKIND_CLOSED);
    EXPECT_EQ(e.ToClosed(), (CElement*)NULL);
    EXPECT_EQ(e.GetKnotCount(), 0);

    // As with the closed curve, b starts non-null so that the NULL written by the split can be
    // seen.
    CElement *a = NULL, *b = (CElement*)1;
    ASSERT_TRUE(e.SplitAtParam(5.0, &a, &b));
    EXPECT_EQ(b, (CElement*)NULL);
    // 72 steps of 5 degrees plus the closing point, since the open piece has to end where it
    // began. The polygon further down needs 72, its last edge being implicit.
    ASSERT_EQ(((CPly*)a)->GetKnotCount(), 73);
    CPointD at5 = e.PointAtParam(5.0);
    expectPoint(a->GetFirstPoint(), at5.x, at5.y, 1e-9);
    expectPoint(a->GetLastPoint(), at5.x, at5.y, 1e-6);
    EXPECT_FALSE(a->GetKind() & ELEKIND_CLOSED);
    delete a;

    CElement* polygon = e.MakeClosed();
    EXPECT_EQ(((CPly*)polygon)->GetKnotCount(), 72);
    EXPECT_TRUE(polygon->GetKind() & ELEKIND_FROM_SHAPE);
    // The polygon has 72 knots, yet with the from-shape bit set GetKnots returns null and a count
    // of 0. n starts at -1 to show that it is written.
    int n = -1;
    EXPECT_EQ(polygon->GetKnots(&n), (CPointD*)NULL);
    EXPECT_EQ(n, 0);
    delete polygon;

    double param = -1, dist = -1;
    // The nearest outline point to (0, -12) is (0, -10), three quarters of a turn round: parameter
    // 4.712 and distance 2.
    e.NearestPoint(CPointD(0, -12), &param, &dist);
    EXPECT_NEAR(param, 4.7123889, 1e-6);
    EXPECT_NEAR(dist, 2, 1e-6);

    CEllipse circle(10, 10);
    // The point lies 0.5 outside a circle of radius 10, so tolerance 0.1 misses and 1.0 hits. Zero
    // and negative tolerances never hit.
    struct Hit {
        double tol;
        bool hit;
    } hits[] = {{0.1, false}, {1.0, true}, {0, false}, {-1, false}};
    for (const Hit& h : hits)
        EXPECT_EQ(circle.HitTest(CPointD(10.5, 0), h.tol) != FALSE, h.hit) << h.tol;
    // The outline points were cached before this move. The hit test must follow the ellipse to its
    // new place, not answer from where it was.
    tilted.Move(CPointD(5, 5), NULL);
    CPointD onTilted = tilted.PointAtParam(2.0);
    EXPECT_TRUE(tilted.HitTest(onTilted, 0.05));
    EXPECT_FALSE(tilted.HitTest(onTilted + CPointD(1, 1), 0.05));

    CPointD dir;
    // The end is a full turn round, back at (20, 0). The direction is not a unit vector: its
    // length there is the other radius, 10.
    expectPoint(e.GetEndDirection(&dir), 20, 0, 1e-5);
    expectPoint(dir, 0, 10, 1e-5);

    // Setting the rotation or the corners, or snapping, drops the cache.
    tilted.SetFromCorners(CPointD(0, 0), CPointD(4, 2));
    EXPECT_EQ(tilted.GetOutlinePts(), (const double*)NULL);
    expectPoint(tilted.GetCenter(), 2, 1);

    ShapeDrawer d;
    e.Draw(&d);
    EXPECT_EQ(d.calls, "ellipse ");
}

TEST(ElementsEllipse, TransformsKeepTheShape)
{
    // A similarity keeps the fitted values: semi-axes and the turned rotation.
    CEllipse e(20, 10);
    e.Rotate(CPointD(0, 0), 0.3, NULL);
    EXPECT_NEAR(e.GetRadiusX(), 20, 1e-9);
    EXPECT_NEAR(e.GetRadiusY(), 10, 1e-9);
    EXPECT_NEAR(e.GetAngle(), 0.3, 1e-12);
    CDudGl turn;
    // Turning about a point off the centre moves the ellipse but adds just the angle, 0.3 + 0.5 =
    // 0.8, and leaves both radii as they were.
    turn.RotateAboutPoint(0.5, CPointD(10, 0));
    e.ApplyGl(&turn, NULL);
    EXPECT_NEAR(e.GetRadiusX(), 20, 1e-9);
    EXPECT_NEAR(e.GetRadiusY(), 10, 1e-6);
    EXPECT_NEAR(e.GetAngle(), 0.8, 1e-9);
    CEllipse axes(20, 10);
    CDudGl stretch;
    // The ellipse is not rotated, so the factors go straight to the radii: 20 * 3 = 60 and 10 * 2
    // = 20.
    stretch.Scale(3, 2);
    axes.ApplyGl(&stretch, NULL);
    EXPECT_NEAR(axes.GetRadiusX(), 60, 1e-9);
    EXPECT_NEAR(axes.GetRadiusY(), 20, 1e-6);

    // rx 2, ry 1 at 45 degrees scaled by (2, 1): the area doubles to 4 pi and every
    // transformed outline point lies on the new ellipse, also after save and reload.
    CEllipse tilted(2, 1);
    tilted.SetAngle(pi / 4);
    CDudGl scale;
    scale.Scale(2, 1);
    // The outline points are transformed before ApplyGl changes the ellipse; afterwards they could
    // no longer be taken from the old shape.
    CPointD before[8];
    for (int i = 0; i < 8; i++)
        before[i] = scale.TransformPoint(tilted.PointAtParam(i * pi / 4));
    tilted.ApplyGl(&scale, NULL);
    EXPECT_NEAR(pi * tilted.GetRadiusX() * tilted.GetRadiusY(), 4 * pi, 1e-9);
    CEllipse* back = roundTrip(&tilted);
    ASSERT_NE(back, (CEllipse*)NULL);
    for (CEllipse* x : {&tilted, back}) {
        double ca = std::cos(x->GetAngle()), sa = std::sin(x->GetAngle());
        for (const CPointD& p : before) {
            double dx = p.x - x->GetCenter().x, dy = p.y - x->GetCenter().y;
            // Turns the point back into the ellipse's own axes and divides by the radii; on the
            // outline the squares then add up to 1. This holds whatever parameter the point has on
            // the new ellipse, which need not be the old one.
            double u = (ca * dx + sa * dy) / x->GetRadiusX(), v = (-sa * dx + ca * dy) / x->GetRadiusY();
            EXPECT_NEAR(u * u + v * v, 1, 1e-9);
        }
        // The outline cache follows the fitted values.
        x->ComputePointCache();
        // The cache is a flat array of x, y pairs, so entries 20 and 21 are point 10 of 72, at 10
        // * 5 = 50 degrees.
        const double* cache = x->GetOutlinePts();
        expectPoint(CPointD(cache[20], cache[21]), x->PointAtParam(10 * 6.2831852 / 72).x,
                    x->PointAtParam(10 * 6.2831852 / 72).y, 1e-9);
    }
    delete back;

    // A resize by a side handle that collapses the ellipse keeps it flat: ry 0.
    CEllipse flat(10, 5);
    ASSERT_TRUE(flat.ResizeBy(CPointD(0, 0), CPointD(0, -10), NULL));
    EXPECT_NEAR(flat.GetRadiusY(), 0, 1e-4);
    EXPECT_NEAR(flat.GetRadiusX(), 10, 1e-9);
    EXPECT_NE(flat.GetAngle(), 45.0);

    // Only an ellipse lends its geometry as a reference.
    CEllipse moved(4, 2);
    CPly notEllipse(CPointD(100, 100), CPointD(200, 200));
    // A point list as reference is ignored, so the ellipse moves from its own centre to (1, 1).
    // With another ellipse as reference the move starts at that one's centre, (10, 0), and ends at
    // (10, 1), not at (1, 2).
    moved.Move(CPointD(1, 1), &notEllipse);
    expectPoint(moved.GetCenter(), 1, 1);
    CEllipse other(4, 2);
    other.Move(CPointD(10, 0), NULL);
    moved.Move(CPointD(0, 1), &other);
    expectPoint(moved.GetCenter(), 10, 1);
}

TEST(ElementsEllipse, RotatedEllipseCrossings)
{
    // rx 20, ry 10 at 45 degrees reaches y 15.81 while its quarter boxes stop at
    // 14.14: a line at y 15.5 still crosses it twice.
    CEllipse e(20, 10);
    e.SetAngle(pi / 4);
    CPly line(CPointD(-30, 15.5), CPointD(30, 15.5));
    CIntersect crossings;
    ASSERT_TRUE(crossings.Compute(&line, &e));
    ASSERT_EQ(crossings.m_pResults->GetCount(), 2);
    for (POSITION pos = crossings.m_pResults->GetHeadPosition(); pos != NULL;) {
        CIntersectPoint* p = (CIntersectPoint*)crossings.m_pResults->GetNext(pos);
        EXPECT_NEAR(p->m_point.y, 15.5, 1e-4);
        // The ellipse was the second argument of Compute, so m_dParamB is its parameter. Feeding
        // it back must give a point on the line again.
        EXPECT_NEAR(e.PointAtParam(p->m_dParamB).y, 15.5, 1e-4);
    }
    CDudList* boxes = e.GetSegmentBoxes();
    // The spans of the boxes must add up to one full turn, so no part of the outline is left out
    // of the search.
    double covered = 0;
    for (POSITION pos = boxes->GetHeadPosition(); pos != NULL;)
        covered += ((CSepBox*)boxes->GetNext(pos))->m_dSpan;
    EXPECT_NEAR(covered, 6.2831852, 1e-12);
    boxes->DeleteAll();
    delete boxes;
}

TEST(ElementsEllipse, StoredFormAndBadValues)
{
    CEllipse e(CPointD(0, 0), CPointD(4, 2));
    Bytes got = storeBytes([&](CArchive& ar) { ar << &e; });
    // The corners (0, 0) and (4, 2) give radii 2 and 1 about (2, 1). The values are stored as the
    // two radii, the angle, then the centre.
    Bytes want = ByteWriter().newClass("CEllipse").dbl(2).dbl(1).dbl(0).dbl(2).dbl(1).elementFields(4, 8).b;
    EXPECT_EQ(got, want);
    CObject* obj = NULL;
    ASSERT_EQ(loadObject(want, &obj), -1);
    EXPECT_EQ(((CEllipse*)obj)->GetRadiusX(), 2);
    delete obj;

    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    // Each row spoils one of the five stored values with a NaN or an infinity and keeps the others
    // valid, so a check left out for any one of them shows up as a load that succeeds.
    double bad[][5] = {
        {nan, 1, 0, 0, 0}, {2, inf, 0, 0, 0}, {2, 1, nan, 0, 0}, {2, 1, 0, -inf, 0}, {2, 1, 0, 0, nan}};
    for (auto& v : bad) {
        Bytes bytes = ByteWriter()
                          .newClass("CEllipse")
                          .dbl(v[0])
                          .dbl(v[1])
                          .dbl(v[2])
                          .dbl(v[3])
                          .dbl(v[4])
                          .elementFields()
                          .b;
        EXPECT_EQ(loadObject(bytes, &obj), CArchiveException::generic);
    }
}
