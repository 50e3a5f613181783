/*
 * Closes the polyline of CPly into a polygon: the knots are stored once, and the edge from the
 * last knot back to the first is implied. With n knots, parameters from n - 1 to n run along that
 * edge. Length and box queries take the CPly result for the stored segments and add the closing
 * edge, while hit tests and splits build an open polyline that repeats its start point at the end.
 * Comparisons with another outline try the bounding boxes first, then test knots and edges.
 */
#include "elements/plygon.h"

#include <cmath>
#include <vector>

#include "elements/drawer.h"
#include "elements/geomhelp.h"
#include "elements/rectd.h"
#include "engine/geometry/hittest.h"

IMPLEMENT_SERIAL(CPlygon, CPly, 1)

CPlygon::CPlygon()
{
    // The base constructor builds an open shape, so each constructor adds the closed bit itself.
    // The knots need not repeat the first one at the end.
    m_wKind |= ELEKIND_CLOSED;
}
CPlygon::CPlygon(CPointD a, CPointD b) : CPly(a, b)
{
    m_wKind |= ELEKIND_CLOSED;
}
CPlygon::CPlygon(CPointD a, CPointD b, CPointD c) : CPly(a, b, c)
{
    m_wKind |= ELEKIND_CLOSED;
}
CPlygon::CPlygon(const double* pairs, int n) : CPly(pairs, n)
{
    m_wKind |= ELEKIND_CLOSED;
}
CPlygon::CPlygon(CPointD* knots, int n) : CPly(knots, n)
{
    m_wKind |= ELEKIND_CLOSED;
}

// Returns 0 for outside, 1 for inside and 2 for on an edge. Inside means an odd number of edges
// crossed going from p towards larger x. For the square (0,0), (4,0), (4,4), (0,4) and p = (2,2),
// only the edge at x = 4 counts, so the result is 1.
WORD CPlygon::ContainsPoint(const CPointD& p, double)
{
    const double e = 0.00001;
    int n = m_nKnots;
    if (n <= 0 || m_pKnots == NULL)
        return 0;
    int crossings = 0;
    for (int j = 0; j < n; j++) {
        const CPointD& a = m_pKnots[j];
        const CPointD& b = m_pKnots[j + 1 < n ? j + 1 : 0];
        double dx = b.x - a.x, dy = b.y - a.y;
        double len2 = dx * dx + dy * dy;
        // Repeated knots give an edge of zero length, which would divide by zero below.
        if (len2 > 0) {
            double u = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
            if (u >= 0 && u <= 1) {
                CPointD foot = a + CPointD(dx, dy) * u;
                // The limit is a squared distance, so p counts as on the edge within 1e-6 of it.
                if (p.SquaredDistanceTo(foot) < 1e-12)
                    return 2;
            }
        }
        if (p.x - e > a.x && p.x - e > b.x)
            continue;
        if (std::fabs(dy) < e)
            continue;
        // An edge counts at its lower end but not at its upper end. Rising edges have the lower
        // end at a, falling ones at b, which is why the two branches mirror each other and the
        // sign of the comparison flips.
        if (dy > 0) {
            if (a.y - e <= p.y && p.y <= b.y + e) {
                double ey = p.y - a.y;
                if (std::fabs(ey) < e)
                    crossings++;
                else if (std::fabs(p.y - b.y) < e)
                    ;
                else if ((p.x - a.x) * dy < ey * dx)
                    crossings++;
            }
        } else {
            if (b.y - e <= p.y && p.y <= a.y + e) {
                double ey = p.y - a.y;
                if (std::fabs(ey) < e)
                    ;
                else if (std::fabs(p.y - b.y) < e)
                    crossings++;
                else if ((p.x - a.x) * dy > ey * dx)
                    crossings++;
            }
        }
    }
    return (crossings & 1) ? 1 : 0;
}

CPointD CPlygon::GetLastPoint()
{
    return GetFirstPoint();
}

CPointD CPlygon::PointAtParam(double t)
{
    int n = m_nKnots;
    if (n <= 0)
        return CPointD();
    // Written as a negation so that a NaN also goes to the base class. With 4 knots, t = 3.5
    // passes on to the closing edge and gives the midpoint between knot 3 and knot 0.
    if (!(t > n - 1))
        return CPly::PointAtParam(t);
    CPointD q = m_pKnots[n - 1];
    CPointD f = m_pKnots[0];
    return q + (f - q) * (t - (n - 1));
}

BOOL CPlygon::DrawRange(CDrawer* drawer, double start, double span)
{
    return drawer != NULL && drawer->DrawPolygonRange(this, start, span);
}

BOOL CPlygon::DrawTransformed(CDrawer* drawer, CDudGl* gl)
{
    return drawer != NULL && drawer->DrawPolygon(this, gl);
}

BOOL CPlygon::Draw(CDrawer* drawer)
{
    return drawer != NULL && drawer->DrawPolygon(this, NULL);
}

BOOL CPlygon::HitTest(CPointD p, double tolerance)
{
    if (m_nKnots < 2)
        return FALSE;
    // The local copy gets the first knot again at its end, which turns the closing edge into an
    // ordinary segment for the base test. The polygon itself is not changed.
    CPly open;
    CPly::Clone(&open);
    CPointD first = m_pKnots[0];
    open.AppendKnot(&first);
    return open.CPly::HitTest(p, tolerance);
}

CDudList* CPlygon::GetSegmentBoxes()
{
    CDudList* list = CPly::GetSegmentBoxes();
    if (m_nKnots >= 2) {
        // The closing edge gets index n - 1, the parameter value at which it starts.
        CSepBox* box = new CSepBox(m_nKnots - 1, 1.0, m_pKnots[0], m_pKnots[m_nKnots - 1]);
        box->Normalize();
        box->m_pos = list->AddTail(box);
    }
    return list;
}

BOOL CPlygon::GetRangeBox(double t0, double span, CRectD* box)
{
    int n = m_nKnots;
    if (n < 2 || box == NULL)
        return FALSE;
    CRectD* wrapped = NULL;
    // With 4 knots, t0 = 2.5 and span = 2, the range ends at 4.5: rest becomes 0.5 and span is cut
    // to 0.5, so the boxes of 0 to 0.5 and 2.5 to 3 are joined.
    if (t0 + span > n - 1) {
        wrapped = new CRectD;
        // The part past the last knot continues from the first; it never wraps twice.
        double rest = t0 + span - n;
        if (rest > n - 1)
            rest = n - 1;
        // A range that ends on the closing edge still adds knot 0, so the joined box covers that
        // whole edge and may be larger than the exact range.
        if (!(rest > 0))
            rest = 0;
        GetRangeBox(0.0, rest, wrapped);
        span = (n - 1) - t0;
    }
    CPly::GetRangeBox(t0, span, box);
    if (wrapped != NULL) {
        // Union writes its result into box, so the old content is passed as a copy.
        CRectD copy(*box);
        box->Union(&copy, wrapped);
        delete wrapped;
    }
    return TRUE;
}

CElement* CPlygon::Clone(CElement* target)
{
    if (target == NULL)
        target = new CPlygon;
    return CPly::Clone(target);
}

BOOL CPlygon::CutByElement(CElement* other, CElement** out1, CElement** out2, CElement** out3)
{
    return cutClosedAsOpen(other, out1, out2, out3);
}

// Cutting a closed outline once leaves one open piece, so out2 is set to NULL even on success. The
// caller receives a new object in out1.
BOOL CPlygon::SplitAtParam(double t, CElement** out1, CElement** out2)
{
    int n = m_nKnots;
    *out2 = NULL;
    if (n <= 0) {
        *out1 = NULL;
        return FALSE;
    }
    if (t > n)
        t = n;
    if (!(t >= 0))
        t = 0;
    // The small offset lets a t just below a whole number count as that knot: 1.999995 gives c =
    // 2.
    int c = (int)std::floor(t + 0.00001);
    if (c >= n)
        c -= n; // the end of the closing edge is knot 0
    CPointD* points;
    int count;
    // A cut at a knot repeats that knot at both ends. Elsewhere the new point p is added at both
    // ends: 4 knots cut at t = 1.5 give p, knots 2, 3, 0, 1, and p again, 6 points in all.
    if (std::fabs(t - std::floor(t + 0.00001)) < 0.00002) {
        count = n + 1;
        points = new CPointD[count];
        for (int j = 0; j <= n; j++)
            points[j] = m_pKnots[(c + j) % n];
    } else {
        CPointD p = PointAtParam(t);
        count = n + 2;
        points = new CPointD[count];
        points[0] = p;
        for (int j = 1; j <= n; j++)
            points[j] = m_pKnots[(c + j) % n];
        points[n + 1] = p;
    }
    CPly* open = new CPly(points, count);
    open->CopyBaseFields(*this);
    // Cleared after the base fields are copied, so the piece is open whatever they held.
    open->SetKind(open->GetKind() & ~ELEKIND_CLOSED);
    open->ComputeBoundingBox();
    *out1 = open;
    return TRUE;
}

CPointD CPlygon::GetEndDirection(CPointD* dir)
{
    if (m_nKnots < 2) {
        if (dir != NULL)
            dir->Set(0.0, 0.0);
        return GetFirstPoint();
    }
    // The vector runs along the closing edge and keeps its length; it is not normalised.
    if (dir != NULL)
        *dir = m_pKnots[0] - m_pKnots[m_nKnots - 1];
    return m_pKnots[0];
}

// Unlike SplitAtParam, this does not repeat the first knot, so the new polyline lacks the closing
// edge.
CElement* CPlygon::MakeOpen()
{
    CPly* open = new CPly;
    if (m_nKnots > 0 && m_pKnots != NULL) {
        CPointD* copy = new CPointD[m_nKnots];
        for (int i = 0; i < m_nKnots; i++)
            copy[i] = m_pKnots[i];
        open->SetKnots(m_nKnots, copy);
    }
    open->CopyBaseFields(*this);
    open->ComputeBoundingBox();
    return open;
}

double CPlygon::GetLength()
{
    double len = CPly::GetLength();
    // For (0,0), (3,0), (3,4) the stored segments give 7 and the closing edge 5, so the length is
    // 12.
    if (m_nKnots >= 2)
        len += m_pKnots[m_nKnots - 1].DistanceTo(m_pKnots[0]);
    return len;
}

CElement* CPlygon::ResampleClosed(int m)
{
    if (m < 1)
        m = 1;
    CElement* open = MakeOpen();
    CPly* resampled = (CPly*)open->Resample(m + 1);
    // The first m resampled points; the last one (knot n - 1) is left out.
    CPointD* points = new CPointD[m];
    // The points are copied because the array of resampled goes away with it below, while the new
    // polygon takes over its own array.
    for (int i = 0; i < m; i++)
        points[i] = resampled->GetKnotArray()[i];
    CPlygon* polygon = new CPlygon(points, m);
    polygon->CopyBaseFields(*this);
    delete resampled;
    delete open;
    return polygon;
}

namespace
{
// Narrows the knots to float for the outline test. An empty list returns false, and both callers
// then answer false.
bool toPathPoints(CPly* ply, std::vector<PathPoint>* out)
{
    int n = ply->GetKnotCount();
    CPointD* k = ply->GetKnotArray();
    if (n <= 0 || k == NULL)
        return false;
    out->resize(n);
    for (int i = 0; i < n; i++) {
        (*out)[i].x = (float)k[i].x;
        (*out)[i].y = (float)k[i].y;
        (*out)[i].kind = 0;
        (*out)[i].flags = 0;
    }
    return true;
}

// Does some edge of `edges` (its closing edge not included) cross the open knot list of `polyline`?
bool edgesCross(CPly* edges, CPly* polyline)
{
    int m = edges->GetKnotCount();
    CPointD* k = edges->GetKnotArray();
    CPointD out;
    for (int i = 0; i + 1 < m; i++)
        if (geomFirstPolylineCrossing(polyline->GetKnotCount(), polyline->GetKnotArray(), k[i], k[i + 1],
                                      &out))
            return true;
    return false;
}
} // namespace

bool CPlygon::ContainsOutline(CPly* other)
{
    if (other == NULL)
        return false;
    CRectD* mine = GetBoundingBox();
    CRectD* theirs = other->GetBoundingBox();
    if (mine == NULL || theirs == NULL)
        return false;
    const double m = 0.005;
    // The other box may stick out by up to 0.005 on a side: with mine starting at 0, a left side
    // of -0.004 passes and -0.006 fails.
    if (!(theirs->left >= mine->left - m && theirs->left <= mine->right && theirs->right <= mine->right + m &&
          theirs->right >= mine->left && theirs->bottom >= mine->bottom - m && theirs->bottom <= mine->top &&
          theirs->top <= mine->top + m && theirs->top >= mine->bottom))
        return false;
    int count = other->GetKnotCount();
    CPointD* k = other->GetKnotArray();
    for (int i = 0; i < count; i++)
        if (mine->HitTest(k[i], 0.00001) == 0)
            return false;
    std::vector<PathPoint> polygon, points;
    if (!toPathPoints(this, &polygon) || !toPathPoints(other, &points))
        return false;
    for (const PathPoint& p : points)
        if (!geomPointInOutline(p, polygon.data(), (int32_t)polygon.size()))
            return false;
    // Having all knots inside is not enough: in a concave polygon, an edge between two inside
    // knots can still leave across a notch.
    return !edgesCross(other, this);
}

// False also covers a null argument, a missing box or an empty knot list, so it does not prove
// that the shapes meet.
bool CPlygon::IsSeparateFrom(CPly* other)
{
    if (other == NULL)
        return false;
    CRectD* mine = GetBoundingBox();
    CRectD* theirs = other->GetBoundingBox();
    if (mine == NULL || theirs == NULL)
        return false;
    const double m = 0.005;
    // Boxes settle the answer only with a gap of at least 0.005; boxes that touch or nearly touch
    // go on to the exact tests.
    if (theirs->left - m >= mine->right || theirs->right + m <= mine->left ||
        theirs->bottom - m >= mine->top || theirs->top + m <= mine->bottom)
        return true;
    if (edgesCross(other, this))
        return false;
    // Without crossings, one outline may still lie within the other. Only a shape larger in both
    // width and height can be the container; when this one is not, other takes that role.
    bool thisContains = mine->Width() > theirs->Width() && mine->Height() > theirs->Height();
    CPly* container = thisContains ? (CPly*)this : other;
    CPly* inner = thisContains ? other : (CPly*)this;
    std::vector<PathPoint> polygon, points;
    if (!toPathPoints(container, &polygon) || !toPathPoints(inner, &points))
        return false;
    for (const PathPoint& p : points)
        if (geomPointInOutline(p, polygon.data(), (int32_t)polygon.size()))
            return false;
    return true;
}

void CPlygon::TakeOverKnots(CPly* other)
{
    // Taking over from itself would empty the polygon, as the source loses its knots below.
    if (other == NULL || other == this)
        return;
    int n = other->GetKnotCount();
    CPointD* knots = NULL;
    if (n > 0 && other->GetKnotArray() != NULL) {
        knots = new CPointD[n];
        for (int i = 0; i < n; i++)
            knots[i] = other->GetKnotArray()[i];
    }
    // The knots are copied before this call empties the source. The other object stays alive
    // without knots and is not deleted here.
    other->SetKnots(0, NULL);
    replaceKnots(knots, n);
    TakeOverBaseFields(other);
    // Set again because the base fields may come from an open polyline.
    m_wKind |= ELEKIND_CLOSED;
}
