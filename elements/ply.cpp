/*
 * A polyline element that owns its array of knots. A parameter counts segments: its whole part is
 * the knot index and its fraction the way to the next knot, and drawing, splitting and searching
 * share that scale. Transforms write the knots through transformKnots, reading from a reference
 * element when one fits, and then refresh derived geometry before the bounding box. Edits that
 * change the number of knots mostly build a new array and hand it to replaceKnots, which frees the
 * old one. Cutting relies on CIntersect, whose records come ordered along this path.
 */
#include "elements/ply.h"

#include <cmath>

#include "elements/curve.h"
#include "elements/drawer.h"
#include "elements/dudgl.h"
#include "elements/geomhelp.h"
#include "elements/intersect.h"
#include "elements/plygon.h"
#include "elements/rectd.h"

IMPLEMENT_SERIAL(CPly, CElement, 1)

CPly::CPly() : m_nKnots(0), m_pKnots(NULL) {}

CPly::CPly(CPointD a, CPointD b) : m_nKnots(2), m_pKnots(new CPointD[2])
{
    m_pKnots[0] = a;
    m_pKnots[1] = b;
}

CPly::CPly(CPointD a, CPointD b, CPointD c) : m_nKnots(3), m_pKnots(new CPointD[3])
{
    m_pKnots[0] = a;
    m_pKnots[1] = b;
    m_pKnots[2] = c;
}

CPly::CPly(const double* pairs, int n) : m_nKnots(0), m_pKnots(NULL)
{
    // Empty input leaves a path without knots. The pairs are copied and stay the caller's.
    if (n <= 0 || pairs == NULL)
        return;
    m_pKnots = new CPointD[n];
    for (int i = 0; i < n; i++)
        m_pKnots[i].Set(pairs[2 * i], pairs[2 * i + 1]);
    m_nKnots = n;
}

// Takes over the array instead of copying it. It must come from array new, since the destructor
// releases it with delete[].
CPly::CPly(CPointD* knots, int n) : m_nKnots(0), m_pKnots(NULL)
{
    if (n > 0 && knots != NULL) {
        m_pKnots = knots;
        m_nKnots = n;
    }
}

CPly::~CPly()
{
    delete[] m_pKnots;
}

void CPly::replaceKnots(CPointD* knots, int n)
{
    // Passing the array already held changes only the count, so it must not be freed here.
    if (knots != m_pKnots)
        delete[] m_pKnots;
    m_pKnots = knots;
    m_nKnots = knots != NULL && n > 0 ? n : 0;
}

void CPly::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (LONG)m_nKnots;
        for (int i = 0; i < m_nKnots; i++)
            ar << m_pKnots[i].x << m_pKnots[i].y;
    } else {
        LONG n;
        ar >> n;
        // Each knot takes 16 bytes: a larger count cannot be in the archive.
        if (n < 0 || (DWORD)n > ar.GetBytesLeft() / 16)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        // The knots are read into a separate array and installed only after each coordinate has
        // proved finite, so a bad value leaves the current knots in place.
        CPointD* knots = NULL;
        if (n > 0) {
            knots = new CPointD[n];
            for (LONG i = 0; i < n; i++) {
                ar >> knots[i].x >> knots[i].y;
                if (!std::isfinite(knots[i].x) || !std::isfinite(knots[i].y)) {
                    // AfxThrowArchiveException does not return, so the array is freed first.
                    delete[] knots;
                    AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
                }
            }
        }
        replaceKnots(knots, n);
    }
    // The base fields follow the knots both when storing and when loading; changing the order
    // breaks the stored format.
    CElement::Serialize(ar);
}

CRectD* CPly::ComputeBoundingBox()
{
    if (m_pKnots == NULL || m_nKnots <= 0)
        return NULL;
    // The box is created once and then refilled. The returned pointer is the member itself, not a
    // copy for the caller.
    if (m_pBox == NULL)
        m_pBox = new CRectD;
    CPointD lo = m_pKnots[0], hi = m_pKnots[0];
    for (int i = 1; i < m_nKnots; i++) {
        const CPointD& k = m_pKnots[i];
        if (k.x < lo.x)
            lo.x = k.x;
        if (k.y < lo.y)
            lo.y = k.y;
        if (k.x > hi.x)
            hi.x = k.x;
        if (k.y > hi.y)
            hi.y = k.y;
    }
    m_pBox->SetFromPoints(lo, hi);
    return m_pBox;
}

CPointD CPly::GetFirstPoint()
{
    return m_nKnots > 0 ? m_pKnots[0] : CPointD();
}

CPointD CPly::GetLastPoint()
{
    return m_nKnots > 0 ? m_pKnots[m_nKnots - 1] : CPointD();
}

CPointD CPly::PointAtParam(double t)
{
    if (m_nKnots <= 0)
        return CPointD();
    // Parameters outside the path are held at its ends. With four knots, t = 1.25 is a quarter of
    // the way from knot 1 to knot 2.
    if (t > m_nKnots - 1)
        t = m_nKnots - 1;
    if (!(t >= 0)) // also NaN
        t = 0;
    int i = (int)std::floor(t);
    double f = t - i;
    // At the last knot there is no i + 1 to read.
    if (i >= m_nKnots - 1)
        return m_pKnots[m_nKnots - 1];
    return m_pKnots[i] + (m_pKnots[i + 1] - m_pKnots[i]) * f;
}

CPointD CPly::GetKnot(int index)
{
    if (index < 0 || index >= m_nKnots)
        return CPointD();
    return m_pKnots[index];
}

BOOL CPly::DrawRange(CDrawer* drawer, double start, double span)
{
    return drawer != NULL && drawer->DrawPlyRange(this, start, span);
}

BOOL CPly::DrawTransformed(CDrawer* drawer, CDudGl* gl)
{
    return drawer != NULL && drawer->DrawPly(this, gl);
}

BOOL CPly::HitTest(CPointD p, double tol)
{
    if (m_nKnots < 2 || !(tol > 0))
        return FALSE;
    // The test area is a square of half side tol, not a circle, so a path near its corner can hit
    // from slightly farther away than tol.
    CRectD square(p.x - tol, p.y - tol, p.x + tol, p.y + tol);
    for (int i = 0; i + 1 < m_nKnots; i++) {
        CDudList work;
        CSepBox* first = new CSepBox(i, 1.0, m_pKnots[i], m_pKnots[i + 1]);
        first->Normalize();
        work.AddTail(first);
        // Each split halves the span; far more rounds than a double parameter can halve
        // means the chords no longer shrink (non-finite knots): no hit then.
        int budget = 200000;
        while (!work.IsEmpty() && budget-- > 0) {
            CSepBox* box = (CSepBox*)work.RemoveHead();
            if (!box->Overlaps(square)) {
                delete box;
                continue;
            }
            // The box overlaps the square and is smaller than tol, which is taken as a hit; the
            // boxes still queued are freed before returning.
            if (box->m_dDiagonal < tol) {
                delete box;
                work.DeleteAll();
                return TRUE;
            }
            CSepBox *h1 = NULL, *h2 = NULL;
            SplitSegmentBox(box, &h1, &h2);
            delete box;
            work.AddTail(h1);
            work.AddTail(h2);
        }
        work.DeleteAll();
    }
    return FALSE;
}

CDudList* CPly::GetSegmentBoxes()
{
    CDudList* list = new CDudList;
    for (int i = 0; i + 1 < m_nKnots; i++) {
        // Box i starts at parameter i and spans one segment. Normalize puts the corners in order,
        // so the direction of the segment does not matter. Fewer than two knots give an empty
        // list, not null.
        CSepBox* box = new CSepBox(i, 1.0, m_pKnots[i + 1], m_pKnots[i]);
        box->Normalize();
        box->m_pos = list->AddTail(box);
    }
    return list;
}

CPly* CPly::transformSource(CElement* ref)
{
    CPly* r = DYNAMIC_DOWNCAST(CPly, ref);
    // A reference with fewer knots would be read past its end, so the path's own knots are used
    // instead; a longer one is read only up to this path's count.
    if (r == NULL || r->m_pKnots == NULL || r->m_nKnots < m_nKnots)
        return this;
    return r;
}

void CPly::transformKnots(const CDudGl& gl, CElement* ref)
{
    CPly* src = transformSource(ref);
    // Reading from a reference lets repeated calls apply a total transform to fixed starting
    // knots. Without one, each call adds to the result of the last.
    for (int i = 0; i < m_nKnots; i++)
        m_pKnots[i] = gl.TransformPoint(src->m_pKnots[i]);
}

void CPly::Move(CPointD offset, CElement* ref)
{
    CDudGl gl;
    gl.PushMatrix();
    gl.Translate(offset);
    transformKnots(gl, ref);
    gl.PopMatrix();
    // UpdateGeometry is virtual: data that a subclass derives from the knots is rebuilt before the
    // box is computed.
    UpdateGeometry();
    ComputeBoundingBox();
}

void CPly::Rotate(CPointD centre, double radians, CElement* ref)
{
    CDudGl gl;
    gl.PushMatrix();
    gl.RotateAboutPoint(radians, centre);
    transformKnots(gl, ref);
    gl.PopMatrix();
    UpdateGeometry();
    ComputeBoundingBox();
}

BOOL CPly::ResizeBy(CPointD c1, CPointD c2, CElement* ref)
{
    if (m_pBox == NULL)
        ComputeBoundingBox();
    // The source is resolved first because the scale is taken from its box, and its knots are the
    // ones scaled. Mixing the box of one with the knots of the other would misplace the result.
    CPly* src = transformSource(ref);
    CDudGl gl;
    gl.PushMatrix();
    gl.ScaleRectBy(c1, c2, src->GetBoundingBox());
    transformKnots(gl, src);
    gl.PopMatrix();
    UpdateGeometry();
    ComputeBoundingBox();
    return TRUE;
}

void CPly::ApplyGl(CDudGl* gl, CElement* ref)
{
    if (gl == NULL)
        return;
    transformKnots(*gl, ref);
    UpdateGeometry();
    ComputeBoundingBox();
}

BOOL CPly::SnapToBox()
{
    CRectD* box = GetBoundingBox();
    if (box == NULL || m_nKnots < 2)
        return FALSE;
    // Lays the first segment on the diagonal from bottom left to top right, whichever way it ran
    // before. Later knots are not moved.
    m_pKnots[0] = box->BottomLeft();
    m_pKnots[1] = box->TopRight();
    return TRUE;
}

BOOL CPly::GetRangeBox(double t0, double span, CRectD* box)
{
    if (box == NULL || m_nKnots <= 0)
        return FALSE;
    // The start is rounded down to a knot and the span up to whole segments, with a slack of 0.001
    // for rounding: a start of 1.9995 counts as knot 2, and a span of 2.0004 stays 2 segments.
    int i0 = (int)std::floor(t0 + 0.001);
    int m = (int)std::ceil(span - 0.001);
    if (i0 < 0)
        i0 = 0;
    if (i0 > m_nKnots - 1)
        i0 = m_nKnots - 1;
    if (m < 0)
        m = 0;
    if (i0 + m > m_nKnots - 1)
        m = m_nKnots - 1 - i0;
    // m segments have m + 1 knots; the clamping above keeps i0 + m at or below the last knot.
    geomRectFromPoints(m_pKnots + i0, m + 1, box);
    return TRUE;
}

CElement* CPly::Clone(CElement* target)
{
    if (target == NULL)
        target = new CPly;
    CPly* t = DYNAMIC_DOWNCAST(CPly, target);
    // A target that is not a CPly receives only what the base class copies, and cloning onto
    // itself leaves the knots alone.
    if (t != NULL && t != this) {
        if (m_pKnots != NULL && m_nKnots > 0)
            t->SetKnots(m_nKnots, geomCopyPoints(m_pKnots, m_nKnots));
        else
            t->replaceKnots(NULL, 0);
    }
    return CElement::Clone(target);
}

BOOL CPly::SplitAtParam(double t, CElement** out1, CElement** out2)
{
    if (m_nKnots <= 0) {
        *out1 = NULL;
        *out2 = NULL;
        return FALSE;
    }
    // Parameters outside the path are taken at its ends.
    if (t > m_nKnots - 1)
        t = m_nKnots - 1;
    if (!(t >= 0))
        t = 0;
    // The small addition makes a t just below a knot land on that knot instead of on the segment
    // before it.
    int c = (int)std::floor(t + 0.00001);
    if (c > m_nKnots - 1)
        c = m_nKnots - 1;
    CPointD *a, *b;
    int na, nb;
    if (std::fabs(t - c) < 0.00002) {
        // On a knot, both pieces get a copy of it. Four knots cut at t = 2 give pieces of 3 and 2
        // knots; at t = 0 the first piece has a single knot.
        na = c + 1;
        nb = m_nKnots - c;
        a = new CPointD[na];
        b = new CPointD[nb];
        for (int i = 0; i <= c; i++)
            a[i] = m_pKnots[i];
        for (int i = c; i < m_nKnots; i++)
            b[i - c] = m_pKnots[i];
    } else {
        CPointD p = PointAtParam(t);
        // Inside a segment the cut point ends one piece and starts the other. Four knots cut at t
        // = 1.5 give c = 1, a first piece of knots 0, 1 and the point, and a second of the point
        // and knots 2 and 3.
        na = c + 2;
        nb = m_nKnots - c;
        a = new CPointD[na];
        b = new CPointD[nb];
        for (int i = 0; i <= c; i++)
            a[i] = m_pKnots[i];
        a[c + 1] = p;
        b[0] = p;
        for (int i = c + 1; i < m_nKnots; i++)
            b[i - c] = m_pKnots[i];
    }
    // The pieces take over the arrays and belong to the caller; this path is unchanged.
    CPly* first = new CPly(a, na);
    CPly* second = new CPly(b, nb);
    first->CopyBaseFields(*this);
    second->CopyBaseFields(*this);
    *out1 = first;
    *out2 = second;
    return TRUE;
}

BOOL CPly::CutByElement(CElement* other, CElement** out1, CElement** out2, CElement** out3)
{
    CIntersect first;
    if (!first.Compute(this, other) || first.m_pResults == NULL || first.m_pResults->IsEmpty())
        return FALSE;
    // Records are ordered along this path, so the head is the first crossing.
    double t1 = ((CIntersectPoint*)first.m_pResults->GetHead())->m_dParamA;
    CElement* piece1 = NULL;
    CElement* rest = NULL;
    if (!SplitAtParam(t1, &piece1, &rest) || rest == NULL) {
        delete piece1;
        delete rest;
        return FALSE;
    }
    CElement* piece2 = rest;
    CElement* piece3 = NULL;
    CIntersect second;
    // Crossing the rest again yields parameters counted on the rest itself, which can go straight
    // into its SplitAtParam.
    if (second.Compute(rest, other)) {
        // The rest starts at the first cut, where it meets the other element again:
        // only a crossing beyond that start cuts it a second time.
        CIntersectPoint* last = NULL;
        // Searching back from the tail finds the last crossing, so crossings in between stay
        // inside the middle piece. With no second cut the third output is null.
        for (POSITION pos = second.m_pResults->GetTailPosition(); pos != NULL && last == NULL;) {
            CIntersectPoint* p = (CIntersectPoint*)second.m_pResults->GetPrev(pos);
            if (p->m_dParamA > 0.001)
                last = p;
        }
        if (last != NULL) {
            CElement* a = NULL;
            CElement* b = NULL;
            if (rest->SplitAtParam(last->m_dParamA, &a, &b)) {
                piece2 = a;
                piece3 = b;
                // Its two parts replace the rest. If the split fails, the rest itself remains the
                // second piece.
                delete rest;
            } else {
                delete a;
                delete b;
            }
        }
    }
    *out1 = piece1;
    *out2 = piece2;
    *out3 = piece3;
    return TRUE;
}

CPointD CPly::GetEndDirectionGl(CPointD* dir, CDudGl* gl)
{
    if (m_nKnots < 2) {
        if (dir != NULL)
            dir->Set(0.0, 0.0);
        return GetLastPoint();
    }
    CPointD a = m_pKnots[m_nKnots - 2];
    CPointD b = m_pKnots[m_nKnots - 1];
    if (gl != NULL) {
        // Both ends are transformed before subtracting, so a translation cancels out of the
        // direction while rotation and scale stay in it. The direction keeps the length of the
        // last segment.
        gl->TransformPointInPlace(&a);
        gl->TransformPointInPlace(&b);
    }
    if (dir != NULL)
        *dir = b - a;
    return b;
}

CPointD CPly::GetEndDirection(CPointD* dir)
{
    if (dir != NULL)
        *dir = m_nKnots < 2 ? CPointD() : m_pKnots[m_nKnots - 1] - m_pKnots[m_nKnots - 2];
    return GetLastPoint();
}

CPointD CPly::KnotAndDirection(int index, CVector* dir)
{
    if (m_nKnots < 2) {
        if (dir != NULL)
            dir->Set(0.0, 0.0);
        return GetLastPoint();
    }
    if (index > m_nKnots - 1)
        index = m_nKnots - 1;
    if (index < 0)
        index = 0;
    // No segment leaves the last knot, so the direction of the one arriving there is used.
    if (index == m_nKnots - 1)
        return GetEndDirectionGl(dir, NULL);
    if (dir != NULL)
        *dir = m_pKnots[index + 1] - m_pKnots[index];
    return m_pKnots[index];
}

CPointD CPly::PointAndTangentAt(double t, CVector* tangent)
{
    if (m_nKnots < 2) {
        if (tangent != NULL)
            tangent->Set(0.0, 0.0);
        return GetLastPoint();
    }
    if (t > m_nKnots - 1)
        t = m_nKnots - 1;
    if (!(t >= 0))
        t = 0;
    int i = (int)std::floor(t);
    double f = t - i;
    // At the end of the path the last segment supplies the tangent. Tangents are not unit vectors:
    // each has the length of its segment.
    if (i >= m_nKnots - 1)
        return GetEndDirectionGl(tangent, NULL);
    CPointD d = m_pKnots[i + 1] - m_pKnots[i];
    if (tangent != NULL)
        *tangent = d;
    return m_pKnots[i] + d * f;
}

CPointD* CPly::GetKnots(int* count)
{
    // Paths carrying this kind bit do not hand out their knots: the answer is null with a count of
    // 0. Otherwise the caller gets a copy to free with delete[]; count must not be null.
    if (m_wKind & ELEKIND_FROM_SHAPE) {
        *count = 0;
        return NULL;
    }
    *count = m_nKnots;
    if (m_nKnots <= 0 || m_pKnots == NULL) {
        *count = 0;
        return NULL;
    }
    CPointD* copy = new CPointD[m_nKnots];
    for (int i = 0; i < m_nKnots; i++)
        copy[i] = m_pKnots[i];
    return copy;
}

BOOL CPly::SetKnot(int index, CPointD p)
{
    if (index < 0 || index >= m_nKnots)
        return FALSE;
    m_pKnots[index] = p;
    UpdateGeometry();
    return TRUE;
}

BOOL CPly::SetFirstKnot(CPointD p)
{
    return SetKnot(0, p);
}

BOOL CPly::SetLastKnot(CPointD p)
{
    return SetKnot(m_nKnots - 1, p);
}

BOOL CPly::SetLineEnds(CPointD a, CPointD b)
{
    if (m_nKnots < 2)
        return FALSE;
    m_pKnots[0] = a;
    m_pKnots[1] = b;
    return TRUE;
}

CElement* CPly::MakeClosed()
{
    if (m_nKnots <= 2)
        return NULL;
    int n = m_nKnots;
    // A last knot within 0.1 of the first is dropped, since a closed outline returns to its first
    // knot by itself: a square drawn with five knots becomes a polygon of four.
    if (m_pKnots[0].DistanceTo(m_pKnots[n - 1]) < 0.1)
        n--;
    CPointD* copy = new CPointD[n];
    for (int i = 0; i < n; i++)
        copy[i] = m_pKnots[i];
    CPlygon* polygon = new CPlygon(copy, n);
    polygon->CopyBaseFields(*this);
    // Set after the base fields are copied, so that copying them cannot undo the closed bit.
    polygon->SetKind(polygon->GetKind() | ELEKIND_CLOSED);
    polygon->ComputeBoundingBox();
    return polygon;
}

void CPly::Reverse()
{
    for (int i = 0, j = m_nKnots - 1; i < j; i++, j--) {
        CPointD t = m_pKnots[i];
        m_pKnots[i] = m_pKnots[j];
        m_pKnots[j] = t;
    }
    UpdateGeometry();
}

CElement* CPly::WithoutKnot(int index)
{
    if (m_nKnots == 2 || index < 0 || index >= m_nKnots)
        return NULL;
    CPointD* knots = new CPointD[m_nKnots - 1];
    for (int i = 0, j = 0; i < m_nKnots; i++)
        if (i != index)
            knots[j++] = m_pKnots[i];
    // Clone is virtual, so the result has the type of the subclass. SetKnots then frees the cloned
    // array and takes over the shorter one.
    CPly* clone = (CPly*)Clone(NULL);
    clone->SetKnots(m_nKnots - 1, knots);
    clone->UpdateGeometry();
    return clone;
}

CElement* CPly::WithKnotInserted(double t)
{
    CPointD p = PointAtParam(t);
    double ft = std::floor(t);
    int c;
    // c is the knot after which the point goes, -1 meaning before the first. The limits are tested
    // on the double before the cast, since converting NaN or a huge value to int is undefined.
    if (!(ft > -1))
        c = -1;
    else if (ft > m_nKnots - 1)
        c = m_nKnots - 1;
    else
        c = (int)ft;
    int n = m_nKnots + 1;
    CPointD* knots = new CPointD[n];
    int j = 0;
    for (int i = 0; i <= c; i++)
        knots[j++] = m_pKnots[i];
    // With three knots and t = 1.5 the order is knot 0, knot 1, the point, knot 2. Outside the
    // path the point is a copy of the end knot beside it.
    knots[j++] = p;
    for (int i = c + 1; i < m_nKnots; i++)
        knots[j++] = m_pKnots[i];
    CPly* clone = (CPly*)Clone(NULL);
    clone->SetKnots(n, knots);
    clone->UpdateGeometry();
    return clone;
}

double CPly::GetLength()
{
    double len = 0.0;
    for (int i = 1; i < m_nKnots; i++)
        len += m_pKnots[i - 1].DistanceTo(m_pKnots[i]);
    return len;
}

CElement* CPly::Resample(int m)
{
    // At least two points, as m - 1 is a divisor below.
    if (m < 2)
        m = 2;
    CPointD* points = new CPointD[m];
    double range = (double)(m_nKnots - 1);
    // Spaced evenly by parameter, not by length: three knots and m = 5 sample 0, 0.5, 1, 1.5 and
    // 2.
    for (int j = 0; j < m; j++)
        points[j] = PointAtParam(j * range / (m - 1));
    return new CPly(points, m);
}

CPointD CPly::NearestPoint(CPointD p, double* param, double* dist)
{
    if (param != NULL)
        *param = 0.0;
    if (dist != NULL)
        *dist = 0.0;
    if (m_nKnots <= 0 || m_pKnots == NULL) {
        // A distance of -1 tells an empty path from a point lying exactly on the path.
        if (dist != NULL)
            *dist = -1.0;
        return p;
    }
    int n = m_nKnots;
    // A closed path has one segment more, from the last knot back to the first, with parameters
    // from n - 1 to n.
    int visited = (m_wKind & ELEKIND_CLOSED) ? n + 1 : n;
    // Distances are compared squared; the root is taken once at the end.
    double best = p.SquaredDistanceTo(m_pKnots[0]);
    double bestParam = 0.0;
    CPointD answer = m_pKnots[0];
    for (int i = 0; i <= visited - 2; i++) {
        CPointD a = m_pKnots[i];
        CPointD b = (i == n - 1) ? m_pKnots[0] : m_pKnots[i + 1];
        double db = p.SquaredDistanceTo(b);
        if (db < best) {
            best = db;
            bestParam = i + 1;
            answer = b;
        }
        // A squared distance of 0.0005, about 0.022, is near enough to stop searching, so a
        // slightly closer place further along may not be looked for.
        if (best <= 0.0005)
            break;
        double l = b.x - a.x, m = b.y - a.y;
        double o = l * l + m * m;
        // Shorter segments are represented by their end knots only, which avoids dividing by a
        // tiny length.
        if (o >= 0.0005) {
            double c = m * p.x - l * p.y + a.y * l - a.x * m;
            // Squared distance to the unlimited line, counted only if the foot u falls within the
            // segment. For a (0, 0), b (10, 0) and p (4, 3), c is -30, w is 900 / 100 = 9 and u is
            // 0.4, so the distance is 3.
            double w = c * c / (m * m + l * l);
            if (w <= best) {
                double u = ((p.x - a.x) * l + (p.y - a.y) * m) / o;
                if (u >= 0 && u <= 1) {
                    best = w;
                    bestParam = i + u;
                    answer = a + CPointD(l, m) * u;
                    if (w <= 0.0005)
                        break;
                }
            }
        }
    }
    if (param != NULL)
        *param = bestParam;
    if (dist != NULL)
        *dist = std::sqrt(best);
    return answer;
}

CPointD* CPly::SetKnots(int n, CPointD* knots)
{
    // Takes ownership of the array and does not call UpdateGeometry; callers do that once the
    // knots are in place.
    replaceKnots(knots, n);
    return m_pKnots;
}

BOOL CPly::AppendKnot(const CPointD* p)
{
    if (p == NULL)
        return FALSE;
    CPointD* knots = new CPointD[m_nKnots + 1];
    for (int i = 0; i < m_nKnots; i++)
        knots[i] = m_pKnots[i];
    // The point is copied before replaceKnots frees the old array, so p may point at one of this
    // path's own knots.
    knots[m_nKnots] = *p;
    replaceKnots(knots, m_nKnots + 1);
    UpdateGeometry();
    ComputeBoundingBox();
    return TRUE;
}

BOOL CPly::PrependKnot(const CPointD* p)
{
    if (p == NULL)
        return FALSE;
    return InsertKnotBefore(0, p);
}

BOOL CPly::InsertKnotBefore(int index, const CPointD* p)
{
    // An index equal to the knot count is allowed and appends.
    if (p == NULL || index < 0 || index > m_nKnots)
        return FALSE;
    CPointD* knots = new CPointD[m_nKnots + 1];
    for (int i = 0; i < index; i++)
        knots[i] = m_pKnots[i];
    knots[index] = *p;
    for (int i = index; i < m_nKnots; i++)
        knots[i + 1] = m_pKnots[i];
    replaceKnots(knots, m_nKnots + 1);
    ComputeBoundingBox();
    return TRUE;
}

BOOL CPly::InsertKnotAfter(int index, const CPointD* p)
{
    if (p == NULL || index < 0 || index > m_nKnots - 1)
        return FALSE;
    return InsertKnotBefore(index + 1, p);
}

BOOL CPly::DeleteKnot(int index)
{
    if (index < 0 || index > m_nKnots - 1)
        return FALSE;
    // The knots close up inside the existing array, which is not reallocated.
    for (int i = index; i + 1 < m_nKnots; i++)
        m_pKnots[i] = m_pKnots[i + 1];
    m_nKnots--;
    if (m_nKnots == 0) {
        // A path without knots holds no array.
        delete[] m_pKnots;
        m_pKnots = NULL;
    }
    ComputeBoundingBox();
    return TRUE;
}

BOOL CPly::RemoveFirstKnot()
{
    // Refuses to go below two knots, so that a segment is left.
    if (m_nKnots < 3)
        return FALSE;
    CPointD* knots = new CPointD[m_nKnots - 1];
    for (int i = 1; i < m_nKnots; i++)
        knots[i - 1] = m_pKnots[i];
    replaceKnots(knots, m_nKnots - 1);
    ComputeBoundingBox();
    return TRUE;
}

BOOL CPly::RemoveLastKnot()
{
    if (m_nKnots < 3)
        return FALSE;
    // Only the count shrinks; the unused slot is freed along with the array.
    m_nKnots--;
    ComputeBoundingBox();
    return TRUE;
}

BOOL CPly::JoinFront(CPly* other)
{
    if (other == NULL || other == this)
        return FALSE;
    // The other's own knots: a subclass may count more (its members) than its array holds.
    int m = other->m_nKnots;
    CPointD* theirs = other->GetKnotArray();
    // Joining an empty path changes nothing but counts as success.
    if (m <= 0 || theirs == NULL)
        return TRUE;
    CPointD* knots = new CPointD[m + m_nKnots];
    for (int i = 0; i < m; i++)
        knots[i] = theirs[i];
    // The path's own knots follow the other's, so their indices shift up by m. An end point shared
    // by both paths is kept twice, and the other path is unchanged.
    for (int i = 0; i < m_nKnots; i++)
        knots[m + i] = m_pKnots[i];
    replaceKnots(knots, m + m_nKnots);
    return TRUE;
}

namespace
{
// Base fields and the closed bit first: the curve generates its points as what it is.
CCurve* copyIntoCurve(CCurve* curve, CPly* from, bool closed)
{
    curve->CopyBaseFields(*from);
    // The closed bit is cleared first, so the argument decides it rather than the source path.
    WORD kind = curve->GetKind() & ~ELEKIND_CLOSED;
    curve->SetKind(closed ? kind | ELEKIND_CLOSED : kind);
    // The curve gets its own copy of the knots, so both elements can be deleted independently.
    curve->SetKnots(from->GetKnotCount(), geomCopyPoints(from->GetKnotArray(), from->GetKnotCount()));
    return curve;
}
} // namespace

CCurve* CPly::CopyAsCurve()
{
    return copyIntoCurve(new CCurve, this, false);
}

CClsCurve* CPly::CopyAsClsCurve()
{
    // The helper returns the very object it was given, so the cast back to CClsCurve is valid.
    return (CClsCurve*)copyIntoCurve(new CClsCurve, this, true);
}
