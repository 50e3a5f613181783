/*
 * Turns a list of knots into a spline and keeps the result as an array of x, y pairs, the
 * generated points, which position, picking, splitting and nearest-point queries then treat as a
 * polyline. Callers give parameters counted in knots; KnotToCurveParam turns them into positions
 * along the generated points, and CurveToKnotParam turns results back. The points depend on the
 * knots and on the closed and through-knots kind bits, so UpdateGeometry has to run after either
 * changes. With fewer than two generated points many methods fall back to the base class. The
 * closed variant drops the last generated point, which repeats the first, and works on a polygon.
 */
#include "elements/curve.h"

#include <cmath>
#include <cstdlib>

#include "elements/drawer.h"
#include "elements/dudgl.h"
#include "elements/geomhelp.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "engine/geometry/spline.h"

// The 1 is the MFC schema number checked on loading; it must change when the stored layout does.
IMPLEMENT_SERIAL(CCurve, CPly, 1)
IMPLEMENT_SERIAL(CClsCurve, CCurve, 1)

namespace
{
// The point at position s of the polyline through m (x, y) pairs; with closingEdge
// the polyline goes on from the last pair back to the first (a polygon's parameter).
CPointD pairsPointAt(const double* g, int m, double s, bool closingEdge)
{
    if (m <= 0 || g == NULL)
        return CPointD();
    // Example: with m = 4, s = 3.25 lies a quarter of the way from pair 3 back to pair 0; s = 4 or
    // more gives pair 0 itself.
    if (closingEdge && s > m - 1) {
        CPointD q(g[2 * (m - 1)], g[2 * (m - 1) + 1]);
        CPointD f(g[0], g[1]);
        if (s > m)
            s = m;
        return q + (f - q) * (s - (m - 1));
    }
    if (s > m - 1)
        s = m - 1;
    // Written as a negation so that NaN ends up at 0 too, before the cast to int below.
    if (!(s >= 0))
        s = 0;
    int i = (int)std::floor(s);
    // At the last pair there is no next one to interpolate towards; going on would read past the
    // array.
    if (i >= m - 1)
        return CPointD(g[2 * (m - 1)], g[2 * (m - 1) + 1]);
    double f = s - i;
    CPointD a(g[2 * i], g[2 * i + 1]);
    CPointD b(g[2 * i + 2], g[2 * i + 3]);
    return a + (b - a) * f;
}

// An index into [0, n - 1] from a real value (NaN gives 0).
int clampIndex(double v, int n)
{
    // The range is tested on the double, since casting a value that int cannot hold is undefined.
    if (!(v >= 0))
        return 0;
    if (v > n - 1)
        return n - 1;
    return (int)v;
}

// The box of the generated points first .. first + count - 1, kept inside the array.
void pairsRangeBox(const double* g, int n, double first, double count, CRectD* box)
{
    int i0 = clampIndex(first, n);
    // The limit n + 1 lets the count reach n, the whole array. At least one point is kept, and the
    // count is then cut so that i0 + m does not pass n.
    int m = clampIndex(count, n + 1);
    if (m < 1)
        m = 1;
    if (i0 + m > n)
        m = n - i0;
    geomRectFromPairs(g + 2 * i0, m, box);
}

} // namespace

// ---- CCurve ----

CCurve::CCurve() : m_nGenerated(0), m_pGenerated(NULL) {}

CCurve::CCurve(CPointD a, CPointD b) : CPly(a, b), m_nGenerated(0), m_pGenerated(NULL)
{
    // Cleared before generating, because UpdateGeometry reads this bit to choose between an open
    // and a closed spline.
    m_wKind &= ~ELEKIND_CLOSED;
    UpdateGeometry();
}

CCurve::~CCurve()
{
    freeGenerated();
}

// Resetting the pointer and the count makes a repeated call harmless and lets the other methods
// see that there is no curve. The array is released with delete[], so whatever is stored in
// m_pGenerated must come from new[].
void CCurve::freeGenerated()
{
    delete[] m_pGenerated;
    m_pGenerated = NULL;
    m_nGenerated = 0;
}

void CCurve::Serialize(CArchive& ar)
{
    CPly::Serialize(ar);
    // The generated points are not archived here. They are rebuilt once the base class has done
    // its loading, since they derive from the knots and kind bits.
    if (ar.IsLoading())
        UpdateGeometry();
}

// Rebuilds the generated points from the current knots and kind bits, answering FALSE when that
// fails. The bounding box is not refreshed here; afterKnotEdit does that as a step of its own.
BOOL CCurve::UpdateGeometry()
{
    // A curve that cannot be generated keeps no points: stale ones would still be
    // drawn and stitched after its knots changed.
    PathPoint* knots = NULL;
    if (m_pKnots == NULL || m_nKnots <= 0 || !geomCopyPointsToPathPoints(m_nKnots, m_pKnots, &knots)) {
        freeGenerated();
        return FALSE;
    }
    int16_t closed = (m_wKind & ELEKIND_CLOSED) ? 1 : 0;
    bool through = (m_wKind & ELEKIND_THROUGH_KNOTS) != 0;
    int32_t (*spline)(int16_t, const PathPoint*, int32_t, PathPoint*) =
        through ? curveInterpolatingSpline : curveBSpline;
    // The spline function is called twice: with a null output it only answers the number of
    // points, then it fills a buffer of that size. A different count the second time is treated as
    // failure.
    int32_t count = spline(closed, knots, m_nKnots, NULL);
    double* pairs = NULL;
    bool ok = false;
    if (count >= 2) {
        PathPoint* out = (PathPoint*)std::malloc(sizeof(PathPoint) * (size_t)count);
        if (out != NULL && spline(closed, knots, m_nKnots, out) == count)
            ok = geomCopyPathPointsToPairs(count, out, &pairs);
        std::free(out);
        if (through)
            curveReleaseBuffers();
    }
    delete[] knots;
    freeGenerated();
    if (!ok)
        return FALSE;
    m_pGenerated = pairs;
    m_nGenerated = count;
    return TRUE;
}

// Maps a knot parameter to a position in the generated points. A curve not through its knots has
// 15 steps per knot. One through four or more knots has 29 steps in its first and last spans and
// 15 in those between: with 5 knots, t = 1 gives 29 and t = 2 gives 15 * 1 + 30 = 45. The last
// span is counted back from the end, so t = k - 1 gives m_nGenerated - 1, the last point.
double CCurve::KnotToCurveParam(double t)
{
    if (!(m_wKind & ELEKIND_THROUGH_KNOTS))
        return 15 * t;
    int k = mappingKnots();
    if (k == 2)
        return t;
    if (k == 3)
        return 7 * t;
    if (t <= 1)
        return 29 * t;
    if (t < k - 2)
        return 15 * (t - 1) + 30;
    return 29 * (t - (k - 2)) + (m_nGenerated - 30);
}

// The inverse of KnotToCurveParam; the two must be changed together. For 5 knots, position 45
// gives (45 - 30) / 15 + 1 = 2, as long as it lies before the last span.
double CCurve::CurveToKnotParam(double s)
{
    if (!(m_wKind & ELEKIND_THROUGH_KNOTS))
        return s / 15;
    int k = mappingKnots();
    if (k == 2)
        return s;
    if (k == 3)
        return s / 7;
    if (s <= 29)
        return s / 29;
    if (s >= m_nGenerated - 30)
        return (s - (m_nGenerated - 30)) / 29 + (k - 2);
    // The first span ends at point 29 and the next starts at point 30: the step
    // between them belongs to knot 1.
    if (s < 30)
        return 1;
    return (s - 30) / 15 + 1;
}

// Boxes the generated points rather than the knots, which a curve need not pass through. The box
// object is created once and refilled; it stays the curve's own, and the answer is null when there
// are no points.
CRectD* CCurve::ComputeBoundingBox()
{
    if (m_pGenerated == NULL || m_nGenerated <= 0)
        return NULL;
    if (m_pBox == NULL)
        m_pBox = new CRectD;
    geomRectFromPairs(m_pGenerated, m_nGenerated, m_pBox);
    return m_pBox;
}

CPointD CCurve::GetLastPoint()
{
    if (m_nGenerated < 2)
        return CPly::GetLastPoint();
    return CPointD(m_pGenerated[2 * (m_nGenerated - 1)], m_pGenerated[2 * (m_nGenerated - 1) + 1]);
}

CPointD CCurve::PointAtParam(double t)
{
    if (m_nGenerated < 2)
        return CPly::PointAtParam(t);
    return pairsPointAt(m_pGenerated, m_nGenerated, KnotToCurveParam(t), false);
}

BOOL CCurve::DrawRange(CDrawer* drawer, double start, double span)
{
    return drawer != NULL && drawer->DrawCurveRange(this, start, span);
}

BOOL CCurve::Draw(CDrawer* drawer)
{
    return drawer != NULL && drawer->DrawCurve(this);
}

BOOL CCurve::PickParam(CPointD p, double tolerance, double* param)
{
    if (m_nGenerated < 2)
        return CElement::PickParam(p, tolerance, param);
    // The polyline answers a position in generated points, so it is converted back to knots before
    // the caller sees it.
    CPly line(m_pGenerated, m_nGenerated);
    double s = 0.0;
    if (!line.PickParam(p, tolerance, &s))
        return FALSE;
    if (param != NULL)
        *param = CurveToKnotParam(s);
    return TRUE;
}

BOOL CCurve::HitTest(CPointD p, double tolerance)
{
    if (m_nGenerated < 2)
        return FALSE;
    CPly line(m_pGenerated, m_nGenerated);
    return line.HitTest(p, tolerance);
}

BOOL CCurve::GetRangeBox(double t0, double span, CRectD* box)
{
    int k = m_nKnots, n = m_nGenerated;
    if (box == NULL || k < 2 || n <= 0 || m_pGenerated == NULL)
        return FALSE;
    // A negative span runs backwards from t0: t0 = 3 with span = -2 becomes t0 = 1 with span = 2.
    if (span < 0) {
        t0 += span;
        span = -span;
    }
    // The range is taken as a share of the whole and widened to whole points. With k = 5, n = 61,
    // t0 = 1 and span = 2, first is 15 and steps is 30, so 31 points, 15 to 45, are boxed. The
    // 0.001 keeps rounding noise from adding a point at either end.
    double first = std::floor(t0 / (k - 1) * (n - 1) + 0.001);
    double steps = std::ceil(span / (k - 1) * (n - 1) - 0.001);
    pairsRangeBox(m_pGenerated, n, first, steps + 1, box);
    return TRUE;
}

CElement* CCurve::Clone(CElement* target)
{
    if (target == NULL)
        target = new CCurve;
    if (target == this)
        return target;
    // The base fields first: the copy generates its points with the copied kind bits.
    target->CopyBaseFields(*this);
    CPly* t = DYNAMIC_DOWNCAST(CPly, target);
    if (t != NULL)
        t->SetKnots(m_nKnots, geomCopyPoints(m_pKnots, m_nKnots));
    return CElement::Clone(target);
}

// The generated points are transformed along with the knots instead of running the spline again,
// so their number stays the same. The box comes last because it is read from the moved points.
void CCurve::ApplyGl(CDudGl* gl, CElement* ref)
{
    if (gl == NULL)
        return;
    transformKnots(*gl, ref);
    // The generated points follow the transform of the reference's points only when
    // the reference is a curve with at least as many; else this curve's own.
    CCurve* r = DYNAMIC_DOWNCAST(CCurve, ref);
    const double* source = m_pGenerated;
    if (r != NULL && r->m_pGenerated != NULL && r->m_nGenerated >= m_nGenerated)
        source = r->m_pGenerated;
    if (m_pGenerated != NULL && m_nGenerated > 0)
        gl->TransformPairsInto(m_pGenerated, source, m_nGenerated);
    ComputeBoundingBox();
}

// Splits the polyline of generated points, not the knots, after giving it this curve's base
// fields.
BOOL CCurve::SplitAtParam(double t, CElement** first, CElement** second)
{
    if (m_nGenerated < 2)
        return CPly::SplitAtParam(t, first, second);
    CPly line(m_pGenerated, m_nGenerated);
    line.CopyBaseFields(*this);
    return line.SplitAtParam(KnotToCurveParam(t), first, second);
}

// The direction is the last step between generated points and is not normalized; its length is
// that step's length.
CPointD CCurve::GetEndDirection(CPointD* dir)
{
    int n = m_nGenerated;
    if (n < 2)
        return CPly::GetEndDirection(dir);
    CPointD last(m_pGenerated[2 * (n - 1)], m_pGenerated[2 * (n - 1) + 1]);
    if (dir != NULL)
        *dir = last - CPointD(m_pGenerated[2 * (n - 2)], m_pGenerated[2 * (n - 2) + 1]);
    return last;
}

CElement* CCurve::ToClosed()
{
    // A last knot within 0.1 of the first is left out, because the closed curve returns to its
    // first knot by itself.
    int n = m_nKnots;
    if (n > 1 && m_pKnots[0].DistanceTo(m_pKnots[n - 1]) < 0.1)
        n--;
    CClsCurve* closed = new CClsCurve;
    // Kind bits before the knots, so that the closed curve generates as what it is.
    closed->CopyBaseFields(*this);
    // The bits just copied may be those of an open curve, so the closed bit is set again before
    // SetKnots generates the points.
    closed->SetKind(closed->GetKind() | ELEKIND_CLOSED);
    closed->SetKnots(n, geomCopyPoints(m_pKnots, n));
    return closed;
}

// Answers a new polyline whose knots are the generated points, owned by the caller, or null when
// there are none.
CElement* CCurve::MakeOpen()
{
    if (m_pGenerated == NULL || m_nGenerated <= 0)
        return NULL;
    CPly* line = new CPly(m_pGenerated, m_nGenerated);
    line->CopyBaseFields(*this);
    line->ComputeBoundingBox();
    return line;
}

CElement* CCurve::Resample(int m)
{
    if (m_nGenerated < 2)
        return CPly::Resample(m);
    CPly line(m_pGenerated, m_nGenerated);
    return line.Resample(m);
}

CPointD CCurve::NearestPoint(CPointD p, double* param, double* dist)
{
    if (m_pGenerated == NULL || m_nGenerated <= 0)
        return CElement::NearestPoint(p, param, dist);
    CPly line(m_pGenerated, m_nGenerated);
    double s = 0.0;
    CPointD answer = line.NearestPoint(p, &s, dist);
    if (param != NULL)
        *param = CurveToKnotParam(s);
    return answer;
}

CPointD* CCurve::SetKnots(int n, CPointD* knots)
{
    CPly::SetKnots(n, knots);
    UpdateGeometry();
    return m_pKnots;
}

// Common tail of the knot edits. The base class edit is the argument, so it has already run when
// the points and box are rebuilt; an edit that was refused leaves both untouched.
BOOL CCurve::afterKnotEdit(BOOL done)
{
    if (done) {
        UpdateGeometry();
        ComputeBoundingBox();
    }
    return done;
}

BOOL CCurve::InsertKnotBefore(int index, const CPointD* p)
{
    return afterKnotEdit(CPly::InsertKnotBefore(index, p));
}

BOOL CCurve::DeleteKnot(int index)
{
    return afterKnotEdit(CPly::DeleteKnot(index));
}

BOOL CCurve::RemoveFirstKnot()
{
    return afterKnotEdit(CPly::RemoveFirstKnot());
}

BOOL CCurve::RemoveLastKnot()
{
    return afterKnotEdit(CPly::RemoveLastKnot());
}

BOOL CCurve::JoinFront(CPly* other)
{
    return afterKnotEdit(CPly::JoinFront(other));
}

// Here s counts generated points, not knots, so no conversion is made; PointAt takes the same kind
// of position.
CPointD CCurve::PointAndTangentAt(double s, CVector* tangent)
{
    if (m_nGenerated < 2)
        return CPly::PointAndTangentAt(s, tangent);
    CPly line(m_pGenerated, m_nGenerated);
    return line.PointAndTangentAt(s, tangent);
}

CPointD CCurve::PointAt(double s)
{
    if (m_nGenerated < 2)
        return CPly::PointAtParam(s);
    return pairsPointAt(m_pGenerated, m_nGenerated, s, false);
}

// ---- CClsCurve ----

CClsCurve::CClsCurve()
{
    m_wKind |= ELEKIND_CLOSED;
}

CClsCurve::CClsCurve(CPointD a, CPointD b, CPointD c)
{
    // Must precede SetKnots, which generates the points at once. The knot array is handed over and
    // not deleted here.
    m_wKind |= ELEKIND_CLOSED;
    CPointD* knots = new CPointD[3];
    knots[0] = a;
    knots[1] = b;
    knots[2] = c;
    SetKnots(3, knots);
}

CPointD CClsCurve::PointAtParam(double t)
{
    if (m_nGenerated < 2)
        return CPly::PointAtParam(t);
    // The polygon of all generated points but the last, which repeats the first.
    return pairsPointAt(m_pGenerated, m_nGenerated - 1, KnotToCurveParam(t), true);
}

BOOL CClsCurve::DrawRange(CDrawer* drawer, double start, double span)
{
    return drawer != NULL && drawer->DrawClosedCurveRange(this, start, span);
}

BOOL CClsCurve::Draw(CDrawer* drawer)
{
    return drawer != NULL && drawer->DrawClosedCurve(this);
}

BOOL CClsCurve::GetRangeBox(double t0, double span, CRectD* box)
{
    int k = m_nKnots, n = m_nGenerated;
    if (box == NULL || k < 2 || n <= 0 || m_pGenerated == NULL)
        return FALSE;
    if (span < 0) {
        t0 += span;
        span = -span;
    }
    // A range longer than the outline covers all of it; one that starts before the
    // start is taken from the start.
    if (span > k)
        span = k;
    if (!(t0 >= 0))
        t0 = 0;
    if (t0 > k)
        t0 = k;
    CRectD* wrapped = NULL;
    // A range running over the start is boxed in two parts. With k = 4, t0 = 3 and span = 2, the
    // inner call covers 0 to 1 and this one 3 to 4. As t0 and span are both at most k by now, the
    // inner range is no longer than k and does not wrap again.
    if (t0 + span > k) {
        wrapped = new CRectD;
        GetRangeBox(0.0, t0 + span - k, wrapped);
        span = k - t0;
    }
    double first = std::floor(t0 / k * n + 0.001);
    double count = std::ceil(span / k * n - 0.001);
    pairsRangeBox(m_pGenerated, n, first, count, box);
    if (wrapped != NULL) {
        box->Union(box, wrapped);
        delete wrapped;
    }
    return TRUE;
}

CElement* CClsCurve::Clone(CElement* target)
{
    if (target == NULL)
        target = new CClsCurve;
    if (target == this)
        return target;
    // Runs before SetKnots, which generates the points with the kind bits the target has at that
    // moment.
    CElement::Clone(target);
    CPly* t = DYNAMIC_DOWNCAST(CPly, target);
    if (t != NULL)
        t->SetKnots(m_nKnots, geomCopyPoints(m_pKnots, m_nKnots));
    return target;
}

BOOL CClsCurve::CutByElement(CElement* other, CElement** out1, CElement** out2, CElement** out3)
{
    return cutClosedAsOpen(other, out1, out2, out3);
}

BOOL CClsCurve::SplitAtParam(double t, CElement** first, CElement** second)
{
    // A closed outline opens at t into one open piece.
    CElement* polygon = MakeClosed();
    if (polygon == NULL)
        return CElement::SplitAtParam(t, first, second);
    // The polygon is a temporary owned here, and its parameter counts generated points, hence the
    // conversion.
    BOOL done = polygon->SplitAtParam(KnotToCurveParam(t), first, second);
    delete polygon;
    return done;
}

// Answers a new polygon owned by the caller, or null with fewer than two points. The repeated last
// point is dropped because a polygon has its own closing edge: 61 generated points give 60
// corners.
CElement* CClsCurve::MakeClosed()
{
    if (m_pGenerated == NULL || m_nGenerated < 2)
        return NULL;
    CPlygon* polygon = new CPlygon(m_pGenerated, m_nGenerated - 1);
    polygon->CopyBaseFields(*this);
    polygon->SetKind(polygon->GetKind() | ELEKIND_CLOSED);
    polygon->ComputeBoundingBox();
    return polygon;
}

CPointD CClsCurve::NearestPoint(CPointD p, double* param, double* dist)
{
    // Searching the polygon rather than an open polyline takes the closing edge into account.
    CElement* polygon = MakeClosed();
    if (polygon == NULL)
        return CElement::NearestPoint(p, param, dist);
    double s = 0.0;
    CPointD answer = polygon->NearestPoint(p, &s, dist);
    if (param != NULL)
        *param = CurveToKnotParam(s);
    delete polygon;
    return answer;
}
