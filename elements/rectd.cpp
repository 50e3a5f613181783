/*
 * Keeps axis-aligned rectangles and answers containment, overlap and line-crossing questions about
 * them. Constructors and setters such as CopyCoords store sides as given, so a rectangle may be
 * inverted until Normalize or SetFromPoints orders it; HitTest and Union order the sides
 * themselves, while Overlaps, Contains and ExtendByPoints rely on the caller. CSepBox adds a
 * parameter start and span to the same sides, plus the diagonal measured at construction.
 */
#include "elements/rectd.h"

#include <cmath>

#include "elements/drawer.h"
#include "elements/intersect.h"

IMPLEMENT_SERIAL(CRectD, CElement, 1)
IMPLEMENT_SERIAL(CSepBox, CRectD, 1)

CRectD::CRectD() : left(0.0), top(0.0), right(0.0), bottom(0.0) {}

CRectD::CRectD(const CRectD& r) : CElement(), left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}

// Takes y1 as the bottom and y2 as the top without sorting them.
CRectD::CRectD(double x1, double y1, double x2, double y2) : left(x1), top(y2), right(x2), bottom(y1) {}

CRectD::CRectD(CPointD lowerLeft, CPointD upperRight)
    : left(lowerLeft.x), top(upperRight.y), right(upperRight.x), bottom(lowerLeft.y)
{
}

CRectD::CRectD(double cx, double cy, double r) : left(cx - r), top(cy + r), right(cx + r), bottom(cy - r) {}

CRectD::CRectD(CPointD centre, double r) : CRectD(centre.x, centre.y, r) {}

void CRectD::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << bottom << left << right << top;
    else {
        // The sides are stored as bottom, left, right, top, unlike the member order, and the base
        // fields follow. Reading must keep to that order or existing archives load with their
        // sides swapped.
        ar >> bottom >> left >> right >> top;
        if (!std::isfinite(bottom) || !std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top))
            AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    }
    CElement::Serialize(ar);
}

BOOL CRectD::Draw(CDrawer* drawer)
{
    return drawer != NULL && drawer->DrawRect(this);
}

void CRectD::SetFromPoints(CPointD a, CPointD b)
{
    left = a.x < b.x ? a.x : b.x;
    right = a.x < b.x ? b.x : a.x;
    bottom = a.y < b.y ? a.y : b.y;
    top = a.y < b.y ? b.y : a.y;
}

CRectD& CRectD::CopyCoords(const CRectD& r)
{
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
    return *this;
}

void CRectD::Normalize()
{
    if (left > right) {
        double t = left;
        left = right;
        right = t;
    }
    if (bottom > top) {
        double t = bottom;
        bottom = top;
        top = t;
    }
}

void CRectD::Offset(double dx, double dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

// Grows the present sides and never resets them, so the rectangle has to be seeded first, for
// instance with the first point. The else-if pairs need left <= right and bottom <= top, where a
// point can lie beyond one side of a pair but not both.
void CRectD::ExtendByPoints(const CPointD* points, int n)
{
    for (int i = 0; i < n; i++) {
        const CPointD& p = points[i];
        if (p.x < left)
            left = p.x;
        else if (p.x > right)
            right = p.x;
        if (p.y < bottom)
            bottom = p.y;
        else if (p.y > top)
            top = p.y;
    }
}

// Both sizes must vanish; the flat box of a horizontal line is not empty.
BOOL CRectD::IsEmpty() const
{
    return std::fabs(Width()) < 1e-7 && std::fabs(Height()) < 1e-7;
}

// The 1e-7 margin makes rectangles that merely touch along a side count as overlapping.
BOOL CRectD::Overlaps(const CRectD& o) const
{
    return o.right + 1e-7 > left && o.left - 1e-7 < right && o.top + 1e-7 > bottom && o.bottom - 1e-7 < top;
}

BOOL CRectD::Contains(const CRectD* o) const
{
    return o != NULL && o->left >= left && o->right <= right && o->top <= top && o->bottom >= bottom;
}

// Works on an ordered copy, so an inverted rectangle answers correctly and stays unchanged. The
// comparisons are strict: with tol 0 no point is near a corner, and a point exactly on a side
// gives 0.
WORD CRectD::HitTest(CPointD p, double tol) const
{
    CRectD r(*this);
    r.Normalize();
    bool nearX = std::fabs(p.x - r.left) < tol || std::fabs(p.x - r.right) < tol;
    bool nearY = std::fabs(p.y - r.bottom) < tol || std::fabs(p.y - r.top) < tol;
    if (nearX && nearY)
        return 2;
    if (r.left - tol < p.x && p.x < r.right + tol && r.bottom - tol < p.y && p.y < r.top + tol)
        return 1;
    return 0;
}

// Two opposite corners settle it because both shapes are axis-aligned. Unlike Contains, this
// allows 0.00001 of overhang and accepts inverted rectangles.
BOOL CRectD::ContainsRect(const CRectD& other) const
{
    return HitTest(other.BottomLeft(), 0.00001) != 0 && HitTest(other.TopRight(), 0.00001) != 0;
}

// Orders the sides of both arguments in place, so the caller's rectangles may change. The results
// go through locals first, which lets a or b be this rectangle.
int CRectD::Union(CRectD* a, CRectD* b)
{
    a->Normalize();
    b->Normalize();
    double l = a->left < b->left ? a->left : b->left;
    double t = a->top > b->top ? a->top : b->top;
    double r = a->right > b->right ? a->right : b->right;
    double bt = a->bottom < b->bottom ? a->bottom : b->bottom;
    left = l;
    top = t;
    right = r;
    bottom = bt;
    return 1;
}

CRectD CRectD::operator|(const CRectD& other)
{
    // The copy shields other from the reordering in Union; the left operand is still reordered,
    // which is why the operator is not const.
    CRectD copy(other);
    CRectD result;
    result.Union(this, &copy);
    return result;
}

namespace
{
double clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Signed length of [lo, hi] clipped to [0, 1], negative when the ends run downwards.
double clippedSpan(double from, double to)
{
    double lo = from < to ? from : to;
    double hi = from < to ? to : from;
    double span = (hi < 1 ? hi : 1) - (lo > 0 ? lo : 0);
    return from > to ? -span : span;
}
} // namespace

CIntersect* CRectD::IntersectLine(CPointD a, CPointD b)
{
    const double e = 0.00001;
    CIntersect* result = new CIntersect;
    result->m_pResults = new CDudList;
    result->m_pSecond = this;
    const CPointD corners[4] = {CPointD(left, bottom), CPointD(right, bottom), CPointD(right, top),
                                CPointD(left, top)};
    CPointD d = b - a;
    for (int i = 0; i < 4; i++) {
        const CPointD& P = corners[i];
        const CPointD& Q = corners[(i + 1) % 4];
        double H = (Q.x - P.x) * d.y - d.x * (Q.y - P.y);
        double I = d.x * (P.y - b.y) - (P.x - b.x) * d.y;
        if (H > -e && H < e) {
            if (std::fabs(I) > e)
                continue; // parallel to the edge, beside it
            // The line runs along the edge. Its parameters at P and Q, and the edge's
            // at a and b, are measured along an axis the line (or edge) is not
            // perpendicular to; a degenerate line or edge gives no record.
            double sP, sQ, fa, fb;
            if (std::fabs(d.x) < e && std::fabs(d.y) >= e) {
                sP = (P.y - a.y) / d.y;
                sQ = (Q.y - a.y) / d.y;
            } else if (std::fabs(d.y) < e && std::fabs(d.x) >= e) {
                sP = (P.x - a.x) / d.x;
                sQ = (Q.x - a.x) / d.x;
            } else {
                continue;
            }
            if (std::fabs(Q.x - P.x) < e && std::fabs(Q.y - P.y) >= e) {
                fa = (a.y - P.y) / (Q.y - P.y);
                fb = (b.y - P.y) / (Q.y - P.y);
            } else if (std::fabs(Q.y - P.y) < e && std::fabs(Q.x - P.x) >= e) {
                fa = (a.x - P.x) / (Q.x - P.x);
                fb = (b.x - P.x) / (Q.x - P.x);
            } else {
                continue;
            }
            CIntersectPoint* rec = new CIntersectPoint;
            double s = clamp01(sP);
            rec->m_point = a + d * s;
            rec->m_dParamA = s;
            rec->m_dParamB = i + clamp01(fa);
            // An overlap record gives the stretch's start on both outlines, with signed spans: an
            // edge running against the line has a negative m_dSpanA.
            rec->m_bOverlap = 1;
            rec->m_dSpanA = clippedSpan(sP, sQ);
            rec->m_dSpanB = clippedSpan(fa, fb);
            result->m_pResults->AddTail(rec);
            continue;
        }
        // s is the position along a to b and is not limited; just f, the fraction along the edge,
        // is tested. With sides 0 to 4 by 0 to 2 and a line from (1, -1) to (1, 1), the bottom
        // edge gives s 0.5 and f 0.25, the top edge s 1.5 and outline parameter 2.75. A line
        // through a corner is recorded on both edges that meet there.
        double s = ((Q.x - P.x) * (P.y - a.y) - (P.x - a.x) * (Q.y - P.y)) / H;
        double f = (d.x * (P.y - a.y) - (P.x - a.x) * d.y) / H;
        if (f < -e || f > 1 + e)
            continue;
        CIntersectPoint* rec = new CIntersectPoint;
        rec->m_point = a + d * s;
        rec->m_dParamA = s;
        rec->m_dParamB = i + f;
        rec->m_bOverlap = 0;
        result->m_pResults->AddTail(rec);
    }
    if (result->m_pResults->IsEmpty()) {
        delete result;
        return NULL;
    }
    return result;
}

CSepBox::CSepBox() : m_dStart(0.0), m_dSpan(0.0), m_dDiagonal(0.0), m_pos(NULL) {}

CSepBox::CSepBox(double start, double span, const CRectD& r)
    : CRectD(r.BottomLeft(), r.TopRight()), m_dStart(start), m_dSpan(span),
      m_dDiagonal(r.BottomLeft().DistanceTo(r.TopRight())), m_pos(NULL)
{
}

CSepBox::CSepBox(double start, double span, CPointD p1, CPointD p2)
    : CRectD(p1, p2), m_dStart(start), m_dSpan(span), m_dDiagonal(p1.DistanceTo(p2)), m_pos(NULL)
{
}

// m_pos keeps its value: it marks where this very box sits in a search list, and the other box's
// position would point at the wrong entry.
CSepBox& CSepBox::operator=(const CSepBox& b)
{
    CopyCoords(b);
    m_dStart = b.m_dStart;
    m_dSpan = b.m_dSpan;
    m_dDiagonal = b.m_dDiagonal;
    return *this;
}
