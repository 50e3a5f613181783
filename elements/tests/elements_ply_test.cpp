// Polylines and polygons: parameters, knot editing, hit tests, nearest points,
// transforms, splitting, inside tests and the stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "elements/drawer.h"
#include "elements/dudgl.h"
#include "elements/elementclasses.h"
#include "elements/elepoint.h"
#include "elements/intersect.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "elements_fixture.h"

namespace
{

const double pi = 3.14159265358979;

// An open path of two legs, each 10 long, with parameters from 0 to 2 and knot 1 at the bend. The
// polyline takes over the array, and the caller deletes the polyline.
CPly* path3()
{
    return new CPly(knots({CPointD(0, 0), CPointD(10, 0), CPointD(10, 10)}), 3);
}

// The cast is unchecked, so e must be a CPly or a class derived from it. The knots are copied out
// and stay valid after the element is deleted.
std::vector<CPointD> knotsOf(CElement* e)
{
    CPly* p = (CPly*)e;
    return std::vector<CPointD>(p->GetKnotArray(), p->GetKnotArray() + p->GetKnotCount());
}

void expectKnots(CElement* e, std::initializer_list<CPointD> want)
{
    std::vector<CPointD> got = knotsOf(e);
    // A wrong count leaves this helper before got is indexed, but the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    int i = 0;
    for (const CPointD& w : want) {
        EXPECT_NEAR(got[i].x, w.x, 1e-9) << "knot " << i;
        EXPECT_NEAR(got[i].y, w.y, 1e-9) << "knot " << i;
        i++;
    }
}

// Separate counters show whether a class chose the polyline or the polygon callback, and the whole
// or the range form.
class PlyDrawer : public CDrawer
{
public:
    int ply = 0, plyRange = 0, polygon = 0, polygonRange = 0;
    // Starts as a value that is not NULL, so a NULL found later proves that the callback ran and
    // received no transform.
    CDudGl* gl = (CDudGl*)1;
    BOOL DrawPly(CPly*, CDudGl* g) override
    {
        ply++;
        gl = g;
        return TRUE;
    }
    BOOL DrawPlyRange(CPly*, double, double) override { return ++plyRange > 0; }
    BOOL DrawPolygon(CPlygon*, CDudGl* g) override
    {
        polygon++;
        gl = g;
        return TRUE;
    }
    BOOL DrawPolygonRange(CPlygon*, double, double) override { return ++polygonRange > 0; }
};

} // namespace

TEST(ElementsPly, ParametersLengthsAndDirections)
{
    CPly* p = path3();
    struct Case {
        // The whole part of t picks the segment and the rest the place on it: 1.25 is a quarter up
        // the second leg, (10, 2.5). Values outside 0 to 2 give the nearer end.
        double t, x, y;
    } cases[] = {{-0.5, 0, 0}, {1.25, 10, 2.5}, {7, 10, 10}, {2, 10, 10}, {0.5, 5, 0}};
    for (const Case& c : cases) {
        CPointD q = p->PointAtParam(c.t);
        EXPECT_EQ(q.x, c.x) << c.t;
        EXPECT_EQ(q.y, c.y) << c.t;
    }
    EXPECT_EQ(p->GetParamRange(), 2);
    EXPECT_EQ(p->GetLength(), 20);
    CVector tangent;
    // No segment starts at the last knot, so the tangent comes from the one before. It is the
    // plain difference of two knots, length 10, and not a unit vector.
    CPointD q = p->PointAndTangentAt(2, &tangent);
    EXPECT_EQ(q.y, 10);
    EXPECT_EQ(tangent.x, 0);
    EXPECT_EQ(tangent.y, 10);
    q = p->PointAndTangentAt(0.5, &tangent);
    EXPECT_EQ(q.x, 5);
    EXPECT_EQ(tangent.x, 10);
    // An index past the end is taken as the last knot.
    q = p->KnotAndDirection(5, &tangent);
    EXPECT_EQ(q.y, 10);
    EXPECT_EQ(tangent.y, 10);
    CPointD dir;
    q = p->GetEndDirection(&dir);
    EXPECT_EQ(dir.y, 10);

    // Five points over a range of 2 are 0.5 apart, which puts one in the middle of each leg.
    CElement* r = p->Resample(5);
    expectKnots(r, {CPointD(0, 0), CPointD(5, 0), CPointD(10, 0), CPointD(10, 5), CPointD(10, 10)});
    delete r;
    r = p->Resample(1); // fewer than two points are taken as two
    expectKnots(r, {CPointD(0, 0), CPointD(10, 10)});
    delete r;
    delete p;
}

TEST(ElementsPly, EmptyAndSingleKnotElements)
{
    CPly empty;
    EXPECT_EQ(empty.ComputeBoundingBox(), (CRectD*)NULL);
    int n = 5;
    EXPECT_EQ(empty.GetKnots(&n), (CPointD*)NULL);
    EXPECT_EQ(n, 0);
    // The 9s show that both outputs are written even when there is nothing to measure. The
    // returned point is the one asked about.
    double param = 9, dist = 9;
    CPointD q = empty.NearestPoint(CPointD(3, 4), &param, &dist);
    EXPECT_EQ(q.x, 3);
    EXPECT_EQ(param, 0);
    EXPECT_EQ(dist, -1); // no knots: no distance
    EXPECT_FALSE(empty.HitTest(CPointD(0, 0), 1));
    EXPECT_EQ(empty.GetLength(), 0);
    // An element without segments gives an empty list rather than NULL, and the caller still
    // deletes it.
    CDudList* boxes = empty.GetSegmentBoxes();
    EXPECT_TRUE(boxes->IsEmpty());
    delete boxes;
    EXPECT_EQ(empty.PointAtParam(1).x, 0);
    EXPECT_EQ(empty.GetFirstPoint().x, 0);
    EXPECT_EQ(empty.GetLastPoint().x, 0);
    EXPECT_FALSE(empty.SetKnot(0, CPointD(1, 1)));
    EXPECT_FALSE(empty.SetFirstKnot(CPointD(1, 1)));
    EXPECT_FALSE(empty.SetLastKnot(CPointD(1, 1)));
    // Filled beforehand to show that the tangent is reset to zero when there is no segment.
    CVector tangent(5, 5);
    empty.PointAndTangentAt(0.5, &tangent);
    EXPECT_EQ(tangent.x, 0);
    CElement* a = NULL;
    CElement* b = NULL;
    EXPECT_FALSE(empty.SplitAtParam(0.5, &a, &b));
    CRectD box;
    EXPECT_FALSE(empty.GetRangeBox(0, 1, &box));

    CPly one(knots({CPointD(2, 3)}), 1);
    // With one knot there is no segment to interpolate, so any parameter gives that knot.
    EXPECT_EQ(one.PointAtParam(5).x, 2);
    EXPECT_EQ(one.PointAtParam(-5).y, 3);
    // Hits are tested against segments, so a lone knot is missed even at its exact place.
    EXPECT_FALSE(one.HitTest(CPointD(2, 3), 1));
    CPointD dir(7, 7);
    CPointD last = one.GetEndDirectionGl(&dir, NULL);
    EXPECT_EQ(last.x, 2);
    EXPECT_EQ(dir.x, 0);
    EXPECT_EQ(dir.y, 0);
    EXPECT_FALSE(one.SetKnot(1, CPointD(0, 0)));
    EXPECT_FALSE(one.SetKnot(-1, CPointD(0, 0)));
    EXPECT_TRUE(one.SetKnot(0, CPointD(4, 4)));

    CPointD* kept = knots({CPointD(1, 1)});
    CPly negative(kept, -3); // a negative count takes nothing over: the array stays the caller's
    EXPECT_EQ(negative.GetKnotCount(), 0);
    delete[] kept;
}

TEST(ElementsPly, NearestPoint)
{
    CPly* p = path3();
    double t, d;
    // The foot of the perpendicular on the first leg is (5, 0), half along it and 3 away. The
    // second leg is 5 away.
    CPointD q = p->NearestPoint(CPointD(5, 3), &t, &d);
    EXPECT_EQ(q.x, 5);
    EXPECT_EQ(q.y, 0);
    EXPECT_EQ(t, 0.5);
    EXPECT_EQ(d, 3);
    p->SetKind(ELEKIND_CLOSED); // the closing segment counts too
    // The closing segment runs from (10, 10) back to (0, 0). The point projects onto (4, 4), which
    // is 0.6 of the way, so the parameter is 2 + 0.6, and the distance is the root of 1 + 1.
    q = p->NearestPoint(CPointD(5, 3), &t, &d);
    EXPECT_NEAR(q.x, 4, 1e-12);
    EXPECT_NEAR(q.y, 4, 1e-12);
    EXPECT_NEAR(t, 2.6, 1e-12);
    EXPECT_NEAR(d, std::sqrt(2.0), 1e-12);
    q = p->NearestPoint(CPointD(10.001, 0), &t, NULL); // near a knot: the knot's parameter
    EXPECT_EQ(t, 1);
    delete p;
}

TEST(ElementsPly, SplitsAndCopies)
{
    CPly* p = path3();
    p->SetColor(4);
    CElement *a = NULL, *b = NULL;
    // A parameter this close to a knot is taken as the knot, so no tiny segment appears. Both
    // pieces get a copy of knot 1.
    ASSERT_TRUE(p->SplitAtParam(1.000005, &a, &b));
    expectKnots(a, {CPointD(0, 0), CPointD(10, 0)});
    expectKnots(b, {CPointD(10, 0), CPointD(10, 10)});
    EXPECT_EQ(a->GetColor(), 4u);
    delete a;
    delete b;
    // Between knots a new point (10, 5) is made, which ends the first piece and starts the second.
    ASSERT_TRUE(p->SplitAtParam(1.5, &a, &b));
    expectKnots(a, {CPointD(0, 0), CPointD(10, 0), CPointD(10, 5)});
    expectKnots(b, {CPointD(10, 5), CPointD(10, 10)});
    delete a;
    delete b;
    // Parameters beyond the path split at its end instead of reading past the knots.
    ASSERT_TRUE(p->SplitAtParam(9.5, &a, &b));
    expectKnots(a, {CPointD(0, 0), CPointD(10, 0), CPointD(10, 10)});
    expectKnots(b, {CPointD(10, 10)});
    delete a;
    delete b;
    // A negative parameter splits at the start, which leaves a single knot in the first piece.
    ASSERT_TRUE(p->SplitAtParam(-4, &a, &b));
    expectKnots(a, {CPointD(0, 0)});
    delete a;
    delete b;

    // Builds a new element and leaves p alone, so index 3 is still checked against three knots
    // below. An element of two knots gives NULL.
    CElement* w = p->WithoutKnot(1);
    expectKnots(w, {CPointD(0, 0), CPointD(10, 10)});
    EXPECT_EQ(w->GetColor(), 4u);
    EXPECT_EQ(((CPly*)w)->WithoutKnot(0), (CElement*)NULL); // two knots
    EXPECT_EQ(p->WithoutKnot(3), (CElement*)NULL);
    delete w;
    CElement* ins = p->WithKnotInserted(1.5);
    expectKnots(ins, {CPointD(0, 0), CPointD(10, 0), CPointD(10, 5), CPointD(10, 10)});
    delete ins;
    // The parameter is cut to 0, so the new knot repeats the first one.
    ins = p->WithKnotInserted(-1);
    expectKnots(ins, {CPointD(0, 0), CPointD(0, 0), CPointD(10, 0), CPointD(10, 10)});
    delete ins;

    CElement* closed = p->MakeClosed();
    ASSERT_NE(closed, (CElement*)NULL);
    EXPECT_TRUE(closed->IsKindOf(RUNTIME_CLASS(CPlygon)));
    EXPECT_TRUE(closed->GetKind() & ELEKIND_CLOSED);
    delete closed;
    // The last knot lies 0.05 from the first and is dropped on closing, because the closing edge
    // already leads back there. The source keeps its four knots.
    CPly nearlyClosed(knots({CPointD(0, 0), CPointD(10, 0), CPointD(10, 10), CPointD(0.05, 0)}), 4);
    closed = nearlyClosed.ToClosed();
    EXPECT_EQ(closed->GetKnotCount(), 3);
    EXPECT_EQ(nearlyClosed.GetKnotCount(), 4);
    delete closed;
    CPly two(CPointD(0, 0), CPointD(1, 1));
    // Two knots enclose nothing, so there is no polygon to make.
    EXPECT_EQ(two.MakeClosed(), (CElement*)NULL);

    CPly target;
    // With a target, Clone fills that object instead of allocating one, and gives it an array of
    // its own so that each can free its knots.
    p->Clone(&target);
    expectKnots(&target, {CPointD(0, 0), CPointD(10, 0), CPointD(10, 10)});
    EXPECT_NE(target.GetKnotArray(), p->GetKnotArray());
    p->Reverse();
    expectKnots(p, {CPointD(10, 10), CPointD(10, 0), CPointD(0, 0)});

    p->SetKind(ELEKIND_FROM_SHAPE);
    int n = 0;
    // With this kind the knots are withheld and the count is set to 0, although GetKnotCount still
    // reports three.
    EXPECT_EQ(p->GetKnots(&n), (CPointD*)NULL);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(p->GetKnotCount(), 3);
    delete p;
}

TEST(ElementsPly, KnotEditing)
{
    CPly two(CPointD(0, 0), CPointD(10, 0));
    // These two removals refuse to go below two knots, while DeleteKnot further down goes to none.
    EXPECT_FALSE(two.RemoveFirstKnot());
    EXPECT_FALSE(two.RemoveLastKnot());
    CPointD p(5, 5);
    EXPECT_FALSE(two.AppendKnot(NULL));
    // With n knots, inserting before accepts 0 to n and inserting after accepts 0 to n - 1. With
    // two knots, 3 and 2 are therefore both just out of range.
    EXPECT_FALSE(two.InsertKnotBefore(3, &p));
    EXPECT_FALSE(two.InsertKnotAfter(2, &p));
    EXPECT_FALSE(two.InsertKnotAfter(-1, &p));
    EXPECT_TRUE(two.InsertKnotBefore(2, &p)); // at the count: appends
    EXPECT_TRUE(two.InsertKnotAfter(2, &p));  // after the last: appends
    expectKnots(&two, {CPointD(0, 0), CPointD(10, 0), CPointD(5, 5), CPointD(5, 5)});
    CPointD q(-1, -1);
    // Five knots after this, and the two removals bring back (0, 0), (10, 0) and (5, 5).
    EXPECT_TRUE(two.PrependKnot(&q));
    EXPECT_TRUE(two.RemoveFirstKnot());
    EXPECT_TRUE(two.RemoveLastKnot());
    EXPECT_EQ(two.GetKnotCount(), 3);
    ASSERT_NE(two.GetBoundingBox(), (CRectD*)NULL);
    EXPECT_EQ(two.GetBoundingBox()->top, 5);
    EXPECT_FALSE(two.DeleteKnot(3));
    EXPECT_TRUE(two.DeleteKnot(2));
    EXPECT_TRUE(two.DeleteKnot(0));
    EXPECT_TRUE(two.DeleteKnot(0)); // down to no knots
    EXPECT_EQ(two.GetKnotCount(), 0);
    EXPECT_FALSE(two.DeleteKnot(0));

    CPly front(CPointD(-5, 0), CPointD(-1, 0));
    CPly back(CPointD(0, 0), CPointD(1, 1));
    CRectD* box = back.ComputeBoundingBox();
    // Saved as a number because the comparison below needs the value from before the join.
    double right = box->right;
    // Puts the knots of front ahead of its own, keeping both orders.
    EXPECT_TRUE(back.JoinFront(&front));
    expectKnots(&back, {CPointD(-5, 0), CPointD(-1, 0), CPointD(0, 0), CPointD(1, 1)});
    EXPECT_EQ(back.GetBoundingBox()->right, right); // the cached box is left as it was
    EXPECT_EQ(back.GetBoundingBox()->left, 0);
    // Overwrites knots 0 and 1; it does not move the last knot of a longer path.
    EXPECT_TRUE(back.SetLineEnds(CPointD(7, 7), CPointD(8, 8)));
    EXPECT_EQ(back.GetKnot(1).x, 8);
    EXPECT_EQ(back.GetKnot(9).x, 0); // an index outside answers the origin
}

TEST(ElementsPly, HitTestsAndBoxes)
{
    CPly* p = path3();
    EXPECT_TRUE(p->HitTest(CPointD(5, 0.005), 0.01));
    EXPECT_TRUE(p->HitTest(CPointD(10.005, 7), 0.01));
    EXPECT_FALSE(p->HitTest(CPointD(5, 5), 0.01));
    EXPECT_FALSE(p->HitTest(CPointD(5, 0), 0)); // no positive tolerance: no hit, no endless split
    CDudList* boxes = p->GetSegmentBoxes();
    ASSERT_EQ(boxes->GetCount(), 2);
    CSepBox* second = (CSepBox*)boxes->GetTail();
    // Each box records the parameter at which its segment starts and its own position in the list,
    // so the position has to be filled in after the box was added.
    EXPECT_EQ(second->m_dStart, 1);
    EXPECT_EQ(second->m_pos, boxes->GetTailPosition());
    EXPECT_EQ(second->bottom, 0);
    EXPECT_EQ(second->top, 10);
    // The list does not free its boxes when deleted, so they go first.
    boxes->DeleteAll();
    delete boxes;

    CRectD box;
    // The box covers whole segments and is not cut at the parameters: starting at 0.5 still gives
    // left 0 rather than 5.
    ASSERT_TRUE(p->GetRangeBox(0.5, 0.6, &box));
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.top, 0);
    ASSERT_TRUE(p->GetRangeBox(1, 5, &box)); // clamped to the knots
    EXPECT_EQ(box.top, 10);

    // A comparison with NaN is false, so a search that waits for its boxes to become small enough
    // needs another way to stop.
    CPly* n = new CPly(knots({CPointD(0, 0), CPointD(std::nan(""), 0)}), 2);
    EXPECT_FALSE(n->HitTest(CPointD(0, 0.5), 0.01)); // ends, whatever the knots
    delete n;
    delete p;
}

TEST(ElementsPly, Transforms)
{
    CPly* p = path3();
    p->Move(CPointD(1, 2), NULL);
    expectKnots(p, {CPointD(1, 2), CPointD(11, 2), CPointD(11, 12)});
    EXPECT_EQ(p->GetBoundingBox()->left, 1);

    CPly* ref = path3();
    // The result is built from the reference's knots, so (0, 0) becomes (0, 1). The element's
    // former place is overwritten, and repeated moves from one reference do not add up.
    p->Move(CPointD(0, 1), ref); // knots of the reference, moved
    expectKnots(p, {CPointD(0, 1), CPointD(10, 1), CPointD(10, 11)});
    CPly shortLine(CPointD(0, 0), CPointD(1, 0));
    p->Move(CPointD(1, 0), &shortLine); // too few knots: the element's own knots
    expectKnots(p, {CPointD(1, 1), CPointD(11, 1), CPointD(11, 11)});
    CRectD notAList(0, 0, 1, 1);
    p->Move(CPointD(-1, -1), &notAList); // another family: the element's own knots
    expectKnots(p, {CPointD(0, 0), CPointD(10, 0), CPointD(10, 10)});

    // A positive angle turns anticlockwise: (10, 0) goes to (0, 10).
    p->Rotate(CPointD(0, 0), pi / 2, NULL);
    expectKnots(p, {CPointD(0, 0), CPointD(0, 10), CPointD(-10, 10)});

    CPly line(CPointD(0, 0), CPointD(10, 4));
    // Each end moves outwards by 1 in x, from 0 to -1 and from 10 to 11, while y stays.
    EXPECT_TRUE(line.ResizeBy(CPointD(1, 0), CPointD(1, 0), NULL));
    expectKnots(&line, {CPointD(-1, 0), CPointD(11, 4)});

    CDudGl gl;
    // Doubles x and triples y, so (11, 4) becomes (22, 12), and the box follows.
    gl.Scale(2, 3);
    line.ApplyGl(&gl, NULL);
    expectKnots(&line, {CPointD(-2, 0), CPointD(22, 12)});
    EXPECT_EQ(line.GetBoundingBox()->top, 12);
    CPly snap(knots({CPointD(5, 0), CPointD(0, 5), CPointD(3, 3)}), 3);
    // The first knot moves to the lower left corner of the bounds and the second to the upper
    // right. The third keeps its place.
    EXPECT_TRUE(snap.SnapToBox());
    expectKnots(&snap, {CPointD(0, 0), CPointD(5, 5), CPointD(3, 3)});

    PlyDrawer d;
    EXPECT_TRUE(line.Draw(&d));
    EXPECT_EQ(d.ply, 1);
    EXPECT_EQ(d.gl, (CDudGl*)NULL);
    EXPECT_TRUE(line.DrawRange(&d, 0, 1));
    EXPECT_EQ(d.plyRange, 1);
    delete ref;
    delete p;
}

TEST(ElementsPly, StoredFormAndBadCounts)
{
    CPly line(CPointD(1, 2), CPointD(3, 4));
    line.SetColor(2);
    Bytes got = storeBytes([&](CArchive& ar) { ar << &line; });
    // The knot count comes first, then the coordinates, and the base fields last, so a wrong count
    // shifts the rest of the record.
    Bytes want = ByteWriter().newClass("CPly").dword(2).dbl(1).dbl(2).dbl(3).dbl(4).elementFields(4, 0, 2).b;
    EXPECT_EQ(got, want);
    CObject* back = NULL;
    EXPECT_EQ(loadCause(got, [&](CArchive& ar) { ar >> back; }), -1);
    ASSERT_NE(back, (CObject*)NULL);
    expectKnots((CElement*)back, {CPointD(1, 2), CPointD(3, 4)});
    delete back;

    CPlygon* sq = square();
    Bytes poly = storeBytes([&](CArchive& ar) { ar << sq; });
    back = NULL;
    EXPECT_EQ(loadCause(poly, [&](CArchive& ar) { ar >> back; }), -1);
    ASSERT_NE(back, (CObject*)NULL);
    EXPECT_TRUE(back->IsKindOf(RUNTIME_CLASS(CPlygon)));
    EXPECT_EQ(((CPlygon*)back)->GetParamRange(), 4);
    EXPECT_TRUE(((CElement*)back)->GetKind() & ELEKIND_CLOSED);
    delete back;
    delete sq;

    Bytes empty = ByteWriter().newClass("CPly").dword(0).elementFields().b;
    EXPECT_EQ(loadCause(empty,
                        [&](CArchive& ar) {
                            ar >> back;
                            // The check and the delete sit inside the lambda, so they run after a
                            // successful read and are skipped when it throws.
                            EXPECT_EQ(((CPly*)back)->GetKnotArray(), (CPointD*)NULL);
                            delete back;
                        }),
              -1);

    // Counts the archive cannot fill end as endOfFile, whether huge, negative or one too many.
    // Coordinates that are not finite are refused as generic, in points, rectangles and knots
    // alike.
    struct Case {
        const char* what;
        Bytes bytes;
        int cause;
    } cases[] = {
        {"count beyond the archive", ByteWriter().newClass("CPly").dword(0x10000000).dbl(1).dbl(2).b,
         CArchiveException::endOfFile},
        {"negative count", ByteWriter().newClass("CPly").dword(0xFFFFFFFF).elementFields().b,
         CArchiveException::endOfFile},
        {"count one too many", ByteWriter().newClass("CPly").dword(2).dbl(1).dbl(2).b,
         CArchiveException::endOfFile},
        {"infinite coordinate",
         ByteWriter()
             .newClass("CPly")
             .dword(1)
             .dbl(std::numeric_limits<double>::infinity())
             .dbl(0)
             .elementFields()
             .b,
         CArchiveException::generic},
        {"NaN coordinate",
         ByteWriter().newClass("CPlygon").dword(1).dbl(0).dbl(std::nan("")).elementFields().b,
         CArchiveException::generic},
        {"NaN rectangle",
         ByteWriter().newClass("CRectD").dbl(0).dbl(std::nan("")).dbl(1).dbl(1).elementFields().b,
         CArchiveException::generic},
        {"infinite point element",
         ByteWriter()
             .newClass("CElePoint")
             .dbl(0)
             .dbl(-std::numeric_limits<double>::infinity())
             .elementFields()
             .b,
         CArchiveException::generic},
        {"NaN point", ByteWriter().newClass("CPointD").dbl(std::nan("")).dbl(0).b,
         CArchiveException::generic},
    };
    elementsRegisterClasses();
    for (const Case& c : cases)
        EXPECT_EQ(loadCause(c.bytes,
                            [&](CArchive& ar) {
                                // Not read after a refusal, so it needs no starting value.
                                CObject* p;
                                ar >> p;
                            }),
                  c.cause)
            << c.what;
}

TEST(ElementsPolygon, InsideTest)
{
    CPlygon* sq = square();
    // The codes are 1 inside, 0 outside and 2 on the outline, corners included. A distance of
    // 0.0000005 from a side still counts as on it.
    struct Case {
        CPointD p;
        WORD want;
    } cases[] = {{CPointD(5, 5), 1},    {CPointD(15, 5), 0},   {CPointD(-1, 5), 0},
                 {CPointD(10, 5), 2},   {CPointD(0, 0), 2},    {CPointD(5, 0.0000005), 2},
                 {CPointD(5, 10.5), 0}, {CPointD(0.5, 9.5), 1}};
    for (const Case& c : cases)
        EXPECT_EQ(sq->ContainsPoint(c.p, 0), c.want) << c.p.x << "," << c.p.y;
    // A concave outline: the notch is outside.
    CPlygon notch(knots({CPointD(0, 0), CPointD(10, 0), CPointD(10, 10), CPointD(5, 5), CPointD(0, 10)}), 5);
    // At height 8 the notch reaches from x = 2 to 8, so x = 5 is outside. At height 7 it ends at x
    // = 7, which leaves x = 8 inside.
    EXPECT_EQ(notch.ContainsPoint(CPointD(5, 8), 0), 0);
    EXPECT_EQ(notch.ContainsPoint(CPointD(5, 2), 0), 1);
    EXPECT_EQ(notch.ContainsPoint(CPointD(8, 7), 0), 1);
    delete sq;
}

TEST(ElementsPolygon, ParametersAndPieces)
{
    CPlygon* sq = square();
    // The closing edge counts as a segment, so four knots give a range of 4, where an open path
    // would have 3.
    EXPECT_EQ(sq->GetParamRange(), 4);
    CPointD p = sq->PointAtParam(3.5);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 5);
    // The end of the range is knot 0 again, and the last point is the first one for the same
    // reason.
    p = sq->PointAtParam(4);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(sq->GetLastPoint().x, 0);
    CPointD dir;
    p = sq->GetEndDirection(&dir);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(dir.x, 0);
    // The closing edge runs from (0, 10) to (0, 0), a difference of -10 in y.
    EXPECT_EQ(dir.y, -10);
    EXPECT_EQ(sq->GetLength(), 40);
    // It is closed already, so there is nothing to make.
    EXPECT_EQ(sq->MakeClosed(), (CElement*)NULL);

    // b starts as a value that is not NULL, so the NULL below proves that it was written.
    CElement *a = NULL, *b = (CElement*)1;
    // One cut opens a ring without dividing it, so there is a single open piece that starts and
    // ends at the cut. At a knot it has 4 + 1 knots; between knots, as at 3.5, it has 4 + 2.
    ASSERT_TRUE(sq->SplitAtParam(1, &a, &b));
    EXPECT_EQ(b, (CElement*)NULL);
    expectKnots(a, {CPointD(10, 0), CPointD(10, 10), CPointD(0, 10), CPointD(0, 0), CPointD(10, 0)});
    EXPECT_FALSE(a->GetKind() & ELEKIND_CLOSED);
    EXPECT_FALSE(a->IsKindOf(RUNTIME_CLASS(CPlygon)));
    delete a;
    ASSERT_TRUE(sq->SplitAtParam(3.5, &a, &b));
    expectKnots(
        a, {CPointD(0, 5), CPointD(0, 0), CPointD(10, 0), CPointD(10, 10), CPointD(0, 10), CPointD(0, 5)});
    delete a;
    ASSERT_TRUE(sq->SplitAtParam(4, &a, &b)); // the end of the closing edge is knot 0
    expectKnots(a, {CPointD(0, 0), CPointD(10, 0), CPointD(10, 10), CPointD(0, 10), CPointD(0, 0)});
    delete a;

    CDudList* boxes = sq->GetSegmentBoxes();
    ASSERT_EQ(boxes->GetCount(), 4);
    CSepBox* last = (CSepBox*)boxes->GetTail();
    EXPECT_EQ(last->m_dStart, 3);
    EXPECT_EQ(last->m_pos, boxes->GetTailPosition());
    EXPECT_EQ(last->left, 0);
    EXPECT_EQ(last->right, 0);
    boxes->DeleteAll();
    delete boxes;

    CRectD box;
    // The range passes the end of the closing edge and continues from knot 0 along the bottom
    // side, which is why the right limit is 10.
    ASSERT_TRUE(sq->GetRangeBox(3, 1.5, &box));
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.bottom, 0);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.top, 10);
    EXPECT_TRUE(sq->HitTest(CPointD(0.001, 5), 0.01));
    // Only the outline can be hit; being inside is a matter for ContainsPoint.
    EXPECT_FALSE(sq->HitTest(CPointD(5, 5), 0.01));

    CElement* tri = sq->ResampleClosed(3);
    expectKnots(tri, {CPointD(0, 0), CPointD(10, 0), CPointD(10, 10)});
    EXPECT_TRUE(tri->IsKindOf(RUNTIME_CLASS(CPlygon)));
    delete tri;
    // The class changes to a polyline but the closed mark stays, and the mark decides whether the
    // closing edge is searched.
    CElement* open = sq->MakeOpen();
    EXPECT_FALSE(open->IsKindOf(RUNTIME_CLASS(CPlygon)));
    EXPECT_TRUE(open->GetKind() & ELEKIND_CLOSED);
    double t;
    open->NearestPoint(CPointD(-0.1, 5), &t, NULL); // still searches the closing edge
    EXPECT_NEAR(t, 3.5, 1e-12);
    delete open;

    // Inserting on the closing edge.
    CElement* ins = sq->WithKnotInserted(3.5);
    expectKnots(ins, {CPointD(0, 0), CPointD(10, 0), CPointD(10, 10), CPointD(0, 10), CPointD(0, 5)});
    EXPECT_TRUE(ins->IsKindOf(RUNTIME_CLASS(CPlygon)));
    delete ins;

    PlyDrawer d;
    EXPECT_TRUE(sq->Draw(&d));
    EXPECT_EQ(d.polygon, 1);
    EXPECT_EQ(d.gl, (CDudGl*)NULL);
    // Goes to the polygon callback, and the inherited polyline one is not called.
    EXPECT_TRUE(sq->DrawRange(&d, 1, 2));
    EXPECT_EQ(d.polygonRange, 1);
    EXPECT_EQ(d.plyRange, 0);
    delete sq;

    // One knot makes no edge, so there is neither a hit nor a range box.
    CPlygon one(knots({CPointD(1, 1)}), 1);
    EXPECT_FALSE(one.HitTest(CPointD(1, 1), 1));
    EXPECT_FALSE(one.GetRangeBox(0, 5, &box));
    CPlygon none;
    EXPECT_FALSE(none.GetRangeBox(0, 5, &box));
    EXPECT_EQ(none.ContainsPoint(CPointD(0, 0), 0), 0);
}

TEST(ElementsPolygon, RegionTests)
{
    CPlygon* sq = square();
    CPlygon* inner = square(2, 2, 2);
    // Reaches from 8 to 12 and so crosses the corner of the large square at (10, 10).
    CPlygon* across = square(8, 8, 4);
    CPlygon* apart = square(20, 0, 10);
    EXPECT_TRUE(sq->ContainsOutline(inner));
    EXPECT_FALSE(sq->ContainsOutline(across));
    EXPECT_FALSE(sq->ContainsOutline(apart));
    EXPECT_TRUE(sq->IsSeparateFrom(apart));
    // These outlines do not cross, yet one square lies inside the other, so a crossing test alone
    // would not settle it. The answer is the same asked from either side.
    EXPECT_FALSE(sq->IsSeparateFrom(inner));
    EXPECT_FALSE(inner->IsSeparateFrom(sq));
    EXPECT_FALSE(sq->IsSeparateFrom(across));
    CPlygon* beside = square(11, 0, 3);
    EXPECT_TRUE(sq->IsSeparateFrom(beside));
    CPlygon empty;
    // Without knots both questions are answered FALSE, so one answer must not be read as the
    // opposite of the other.
    EXPECT_FALSE(sq->ContainsOutline(&empty));
    EXPECT_FALSE(sq->IsSeparateFrom(&empty));

    CPly donor(CPointD(0, 0), CPointD(4, 4));
    donor.SetColor(6);
    CPlygon taker;
    // Moves the array and leaves the donor with no knots, so the two destructors do not free the
    // same memory. The colour comes along, and the taker still ends up marked as closed.
    taker.TakeOverKnots(&donor);
    EXPECT_EQ(taker.GetKnotCount(), 2);
    EXPECT_EQ(donor.GetKnotCount(), 0);
    EXPECT_EQ(taker.GetColor(), 6u);
    EXPECT_TRUE(taker.GetKind() & ELEKIND_CLOSED);
    delete sq;
    delete inner;
    delete across;
    delete apart;
    delete beside;
}

TEST(ElementsIntersect, CrossingsOfPointLists)
{
    CPly d1(CPointD(0, 0), CPointD(10, 10));
    CPly d2(CPointD(0, 10), CPointD(10, 0));
    CIntersect x;
    ASSERT_TRUE(x.Compute(&d1, &d2));
    ASSERT_EQ(x.m_pResults->GetCount(), 1);
    CIntersectPoint* p = (CIntersectPoint*)x.m_pResults->GetHead();
    // The crossing is found by narrowing boxes, so it is compared with a margin instead of
    // exactly.
    EXPECT_NEAR(p->m_point.x, 5, 0.00002);
    EXPECT_NEAR(p->m_point.y, 5, 0.00002);
    EXPECT_NEAR(p->m_dParamA, 0.5, 0.00001);
    EXPECT_NEAR(p->m_dParamB, 0.5, 0.00001);
    EXPECT_EQ(x.m_pFirst, &d1);

    CPly p1(CPointD(0, 0), CPointD(10, 0));
    CPly p2(CPointD(0, 1), CPointD(10, 1));
    // The object is used again, and a run without crossings leaves the result list NULL, so the
    // answer has to be checked before the list is read.
    EXPECT_FALSE(x.Compute(&p1, &p2));
    EXPECT_EQ(x.m_pResults, (CDudList*)NULL);

    CPly zigzag(knots({CPointD(0, 0), CPointD(10, 10), CPointD(20, 0)}), 3);
    CPly across(CPointD(0, 5), CPointD(20, 5));
    ASSERT_TRUE(x.Compute(&zigzag, &across));
    ASSERT_EQ(x.m_pResults->GetCount(), 2);
    CIntersectPoint* a = (CIntersectPoint*)x.m_pResults->GetHead();
    CIntersectPoint* b = (CIntersectPoint*)x.m_pResults->GetTail();
    EXPECT_NEAR(a->m_dParamA, 0.5, 0.00001);
    EXPECT_NEAR(b->m_dParamA, 1.5, 0.00001);
    EXPECT_NEAR(a->m_dParamB, 0.25, 0.00001);
    EXPECT_NEAR(b->m_dParamB, 0.75, 0.00001);
    x.SortByParamB();
    EXPECT_EQ(x.m_pResults->GetHead(), a);
    // The records are changed in place, so a is still valid and its two parameters trade places.
    x.SwapElements();
    EXPECT_EQ(x.m_pFirst, &across);
    EXPECT_NEAR(a->m_dParamA, 0.25, 0.00001);

    // Elements without parameter boxes never cross anything.
    CElement plain;
    // It does not matter which of the two operands lacks the boxes.
    EXPECT_FALSE(x.Compute(&plain, &d1));
    EXPECT_FALSE(x.Compute(&d1, &plain));

    // Lying along each other: the 700-box ceiling ends the work with a merged record.
    CPly s1(CPointD(0, 0), CPointD(10, 0));
    CPly s2(CPointD(2, 0), CPointD(5, 0));
    // The shared stretch from x = 2 to 5 gives one record and not a run of neighbouring ones.
    ASSERT_TRUE(x.Compute(&s1, &s2));
    EXPECT_EQ(x.m_pResults->GetCount(), 1);
}

TEST(ElementsIntersect, CuttingPolylines)
{
    CPly line(CPointD(0, 0), CPointD(10, 0));
    line.SetColor(3);
    CPly once(CPointD(5, -1), CPointD(5, 1));
    // c starts as a value that is not NULL to show that a call with one crossing sets it to NULL.
    CElement *a = NULL, *b = NULL, *c = (CElement*)1;
    // One crossing: two pieces; the cut point at the start of the rest does not cut again.
    ASSERT_TRUE(line.CutByElement(&once, &a, &b, &c));
    EXPECT_EQ(c, (CElement*)NULL);
    ASSERT_NE(a, (CElement*)NULL);
    ASSERT_NE(b, (CElement*)NULL);
    EXPECT_NEAR(a->GetLastPoint().x, 5, 0.0001);
    EXPECT_NEAR(b->GetFirstPoint().x, 5, 0.0001);
    EXPECT_EQ(b->GetLastPoint().x, 10);
    EXPECT_EQ(a->GetColor(), 3u);
    delete a;
    delete b;

    // The legs cross height 0 at x = 3 and x = 5, so the line falls into 0 to 3, 3 to 5 and 5 to
    // 10. The caller deletes the pieces.
    CPly twice(knots({CPointD(2, -1), CPointD(4, 1), CPointD(6, -1)}), 3);
    ASSERT_TRUE(line.CutByElement(&twice, &a, &b, &c));
    ASSERT_NE(c, (CElement*)NULL);
    EXPECT_NEAR(a->GetLastPoint().x, 3, 0.0001);
    EXPECT_NEAR(b->GetFirstPoint().x, 3, 0.0001);
    EXPECT_NEAR(b->GetLastPoint().x, 5, 0.0001);
    EXPECT_NEAR(c->GetFirstPoint().x, 5, 0.0001);
    EXPECT_EQ(c->GetLastPoint().x, 10);
    delete a;
    delete b;
    delete c;

    CPly apart(CPointD(0, 5), CPointD(10, 5));
    // The three values are markers and must not be deleted. When nothing is cut they stay as they
    // were, so a caller looks at the answer before using the pieces.
    a = b = c = (CElement*)1;
    EXPECT_FALSE(line.CutByElement(&apart, &a, &b, &c));
    EXPECT_EQ(a, (CElement*)1); // outputs untouched
}
