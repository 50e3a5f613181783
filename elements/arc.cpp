/*
 * Derives a circle, start angle and signed sweep from three knots and answers the arc's geometry
 * from them. UpdateGeometry does the deriving and sets m_bValid; while that is false, methods that
 * need the circle hand over to CPly. Positions pass from arc parameter to angle offset
 * (ParamToOffset) to point (PointAtOffset), with OffsetToParam going back. Nearest points and
 * resampling use a polyline with points evenly spaced in angle. UpdateGeometry must run after the
 * knots change and before anything reads the derived values.
 */
#include "elements/arc.h"

#include <cmath>

#include "elements/compound.h"
#include "elements/drawer.h"
#include "elements/rectd.h"

IMPLEMENT_SERIAL(CArc, CPly, 1)

namespace
{
// The three values are exact multiples of quarterTurn as written, cut to seven decimals.
const double fullTurn = 6.2831852;
const double quarterTurn = 1.5707963;
const double threeQuarters = 4.7123889;
} // namespace

CArc::CArc() : m_dRadius(0.0), m_dStartAngle(0.0), m_dSweep(0.0), m_bValid(false) {}

CArc::CArc(CPointD start, CPointD middle, CPointD end)
    : CPly(start, middle, end), m_dRadius(0.0), m_dStartAngle(0.0), m_dSweep(0.0), m_bValid(false)
{
    UpdateGeometry();
}

void CArc::Serialize(CArchive& ar)
{
    CPly::Serialize(ar);
    // The knots are what the archive holds, so the circle is derived first and the box, which
    // depends on it, second.
    if (ar.IsLoading()) {
        UpdateGeometry();
        ComputeBoundingBox();
    }
}

BOOL CArc::UpdateGeometry()
{
    m_bValid = false;
    // Everything is zeroed first, so each early return below leaves a consistent degenerate arc.
    m_centre.Set(0.0, 0.0);
    m_dRadius = 0.0;
    m_dStartAngle = 0.0;
    m_dSweep = 0.0;
    // The circle needs exactly three knots; archives and knot edits can leave others.
    if (m_nKnots != 3 || m_pKnots == NULL)
        return FALSE;
    double x1 = m_pKnots[0].x, y1 = m_pKnots[0].y;
    double x2 = m_pKnots[1].x, y2 = m_pKnots[1].y;
    double x3 = m_pKnots[2].x, y3 = m_pKnots[2].y;
    // s1 and s2 come from setting the centre's squared distances to neighbouring knots equal, and
    // h is the cross product of the two chords. It is near zero when the knots lie on a line or
    // when two of them coincide. The negated test below also rejects a NaN.
    double s1 = x2 * x2 - x1 * x1 + y2 * y2 - y1 * y1;
    double s2 = x3 * x3 - x2 * x2 + y3 * y3 - y2 * y2;
    double h = (x2 - x1) * (y3 - y2) - (y2 - y1) * (x3 - x2);
    if (!(std::fabs(h) > 0.001))
        return FALSE;
    CPointD c(((y3 - y2) * s1 - (y2 - y1) * s2) * 0.5 / h, ((x2 - x1) * s2 - (x3 - x2) * s1) * 0.5 / h);
    CVector va(c, m_pKnots[0]), vb(c, m_pKnots[1]), vc(c, m_pKnots[2]);
    // g is the turn from start to end and m the turn from start to middle, both brought to zero or
    // above. With knots (1,0), (0,1), (-1,0), m is a quarter and g a half turn, so the sweep is
    // plus a half. With (0,-1) in the middle, m is three quarters, and the sweep becomes minus a
    // half.
    double g = vc.AngleTo(va);
    double m = vb.AngleTo(va);
    if (g < 0)
        g += fullTurn;
    if (m < 0)
        m += fullTurn;
    // The middle knot not met before the end going counter-clockwise: clockwise.
    double sweep = m >= g ? g - fullTurn : g;
    double start = 0.0;
    va.GetAngle(&start);
    double radius = c.DistanceTo(m_pKnots[0]);
    // The members are set after this check, so a failed calculation leaves them at zero.
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(radius) || !std::isfinite(sweep))
        return FALSE;
    m_centre = c;
    m_dRadius = radius;
    m_dStartAngle = start;
    m_dSweep = sweep;
    m_bValid = true;
    return TRUE;
}

double CArc::OffsetOfPoint(CPointD p) const
{
    // The start point is answered directly, since rounding could otherwise turn it into nearly a
    // full turn.
    if (!m_bValid || p.DistanceTo(m_pKnots[0]) < 0.00001)
        return 0.0;
    CVector va(m_centre, m_pKnots[0]);
    CVector vp(m_centre, p);
    double a = std::fmod(vp.AngleTo(va), fullTurn);
    if (!std::isfinite(a))
        return 0.0;
    // The angle is brought into the running direction: on a clockwise arc, 0.5 becomes 0.5 less a
    // full turn, about -5.78, and 5.78 is returned. A point off the arc can give more than the
    // sweep.
    if (m_dSweep > 0) {
        if (a < 0)
            a += fullTurn;
        return a;
    }
    if (a > 0)
        a -= fullTurn;
    return -a;
}

double CArc::ParamToOffset(double t) const
{
    double om = OffsetOfPoint(m_pKnots != NULL && m_nKnots > 1 ? m_pKnots[1] : CPointD());
    if (t <= 1)
        return t * om;
    return om + (std::fabs(m_dSweep) - om) * (t - 1);
}

// The inverse of ParamToOffset: with om 1 and a sweep of 3, offset 2 gives (2 - 1) / 2 + 1 = 1.5.
// Results are held to 0 to 2, and a NaN gives 0.
double CArc::OffsetToParam(double a) const
{
    double om = OffsetOfPoint(m_pKnots != NULL && m_nKnots > 1 ? m_pKnots[1] : CPointD());
    if (std::fabs(om) < 0.00001)
        return 0.0;
    double t;
    if (a >= om) {
        double rest = std::fabs(m_dSweep) - om;
        t = rest > 1e-12 ? (a - om) / rest + 1 : 2.0;
    } else {
        t = a / om;
    }
    if (!(t >= 0))
        return 0.0;
    return t > 2 ? 2.0 : t;
}

CPointD CArc::PointAtOffset(double a) const
{
    double sigma = m_dSweep >= 0 ? 1.0 : -1.0;
    double angle = m_dStartAngle + sigma * a;
    return m_centre + CPointD(std::cos(angle), std::sin(angle)) * m_dRadius;
}

CPointD CArc::PointAtParam(double t)
{
    if (!m_bValid)
        return CPly::PointAtParam(t);
    return PointAtOffset(ParamToOffset(t));
}

BOOL CArc::DrawRange(CDrawer* drawer, double start, double span)
{
    return drawer != NULL && drawer->DrawArcRange(this, start, span);
}

BOOL CArc::Draw(CDrawer* drawer)
{
    return drawer != NULL && drawer->DrawArc(this);
}

BOOL CArc::HitTest(CPointD p, double tolerance)
{
    if (!m_bValid)
        return CPly::HitTest(p, tolerance);
    return CElement::HitTest(p, tolerance);
}

// Cuts the arc where it crosses a multiple of a quarter turn. A start angle of 0.5 with a sweep of
// 2 gives a piece up to 1.571 and a last one up to 2.5. The caller owns the list and its boxes.
CDudList* CArc::GetSegmentBoxes()
{
    if (!m_bValid)
        return CPly::GetSegmentBoxes();
    // One box per piece within a quarter of the circle, so that the box spanned by
    // a piece's end points holds the piece.
    CDudList* list = new CDudList;
    double d = 0.0;
    CPointD p0 = m_pKnots[0];
    // Reads d and p0 by reference as the start of the piece, so both must move on after the call,
    // not before.
    auto addBox = [&](double l, CPointD p1) {
        double start = OffsetToParam(d);
        CSepBox* box = new CSepBox(start, OffsetToParam(d + l) - start, p1, p0);
        box->Normalize();
        box->m_pos = list->AddTail(box);
    };
    double l;
    if (m_dSweep > 0) {
        double v = quarterTurn;
        while (v < m_dStartAngle)
            v += quarterTurn;
        for (int guard = 0; m_dStartAngle + m_dSweep > v && guard < 8; guard++) {
            l = (v - m_dStartAngle) - d;
            CPointD p1 = PointAtOffset(d + l);
            addBox(l, p1);
            d += l;
            p0 = p1;
            v += quarterTurn;
        }
        l = m_dSweep - d;
    } else {
        double v = threeQuarters;
        while (v > m_dStartAngle)
            v -= quarterTurn;
        for (int guard = 0; m_dStartAngle + m_dSweep < v && guard < 8; guard++) {
            l = (m_dStartAngle - v) - d;
            CPointD p1 = PointAtOffset(d + l);
            addBox(l, p1);
            d += l;
            p0 = p1;
            v -= quarterTurn;
        }
        l = -m_dSweep - d;
    }
    // The last piece ends on the stored knot rather than on a computed point.
    addBox(l, GetLastPoint());
    return list;
}

CRectD* CArc::ComputeBoundingBox()
{
    if (!m_bValid)
        return CPly::ComputeBoundingBox();
    CDudList* boxes = GetSegmentBoxes();
    bool any = false;
    CRectD all;
    for (POSITION pos = boxes->GetHeadPosition(); pos != NULL;) {
        CSepBox* box = (CSepBox*)boxes->GetNext(pos);
        // The first box is copied, so that the default rectangle takes no part in the union.
        if (!any)
            all.CopyCoords(*box);
        else
            all.Union(&all, box);
        any = true;
    }
    boxes->DeleteAll();
    delete boxes;
    if (!any)
        return NULL;
    if (m_pBox == NULL)
        m_pBox = new CRectD;
    m_pBox->SetFromPoints(all.BottomLeft(), all.TopRight());
    return m_pBox;
}

// Gives the box of the whole arc for any range, which may be larger than the range needs.
BOOL CArc::GetRangeBox(double t0, double span, CRectD* box)
{
    if (!m_bValid)
        return CPly::GetRangeBox(t0, span, box);
    CRectD* whole = ComputeBoundingBox();
    if (whole == NULL || box == NULL)
        return FALSE;
    box->CopyCoords(*whole);
    return TRUE;
}

CElement* CArc::Clone(CElement* target)
{
    if (target == NULL)
        target = new CArc;
    CPly::Clone(target);
    target->UpdateGeometry();
    return target;
}

BOOL CArc::SplitAtParam(double t, CElement** first, CElement** second)
{
    if (!m_bValid)
        return CPly::SplitAtParam(t, first, second);
    double o = ParamToOffset(t);
    double rest = std::fabs(m_dSweep) - o;
    CPointD at = PointAtOffset(o);
    // Each half needs a middle knot of its own, taken halfway in angle: with a sweep of 3 cut at
    // offset 2, these lie at 1 and 2.5.
    CArc* a = new CArc(m_pKnots[0], PointAtOffset(o / 2), at);
    CArc* b = new CArc(at, PointAtOffset(o + rest / 2), m_pKnots[2]);
    a->CopyBaseFields(*this);
    b->CopyBaseFields(*this);
    *first = a;
    *second = b;
    return TRUE;
}

CPointD CArc::GetEndDirection(CPointD* dir)
{
    if (!m_bValid)
        return CPly::GetEndDirection(dir);
    double e = m_dStartAngle + m_dSweep;
    if (dir != NULL) {
        // The derivative of the circle at the end angle, turned round for a clockwise arc. Its
        // length is the radius, not 1.
        dir->Set(-m_dRadius * std::sin(e), m_dRadius * std::cos(e));
        if (m_dSweep < 0)
            *dir = -*dir;
    }
    return m_pKnots[2];
}

CElement* CArc::ToClosed()
{
    CClsCompound* closed = new CClsCompound;
    closed->AddMember(Clone(NULL));
    closed->AddMember(new CPly(GetLastPoint(), GetFirstPoint()));
    closed->CopyBaseFields(*this);
    // The flag and the kind bit are set after CopyBaseFields, so that they hold whatever it
    // copied.
    closed->SetFlags(closed->GetFlags() | ELEFLAG_GROUP_COLOR);
    closed->SetKind(closed->GetKind() | ELEKIND_CLOSED);
    return closed;
}

int CArc::polylineCount() const
{
    // Five degrees a step; a short arc still has its two end points.
    double q = std::floor(std::fabs(m_dSweep) * 73 / fullTurn + 1);
    return q < 2 ? 2 : (int)q;
}

CPly* CArc::polylineOf(int count)
{
    CPointD* points = new CPointD[count];
    double sweep = std::fabs(m_dSweep);
    for (int j = 0; j < count; j++)
        points[j] = PointAtOffset((double)j / (count - 1) * sweep);
    CPly* line = new CPly;
    line->SetKnots(count, points);
    // Called on CElement directly, because CPly's Clone would bring the arc's three knots over the
    // points just set.
    CElement::Clone(line);
    line->ComputeBoundingBox();
    return line;
}

CElement* CArc::MakeOpen()
{
    if (!m_bValid) {
        // The knots as they are.
        CPly* line = new CPly;
        CPly::Clone(line);
        line->ComputeBoundingBox();
        return line;
    }
    return polylineOf(polylineCount());
}

CElement* CArc::Resample(int m)
{
    if (!m_bValid)
        return CPly::Resample(m);
    return polylineOf(m < 2 ? 2 : m);
}

CPointD CArc::NearestPoint(CPointD p, double* param, double* dist)
{
    if (!m_bValid)
        return CPly::NearestPoint(p, param, dist);
    CPly* line = (CPly*)MakeOpen();
    int q = line->GetKnotCount();
    // The polyline is open whatever this arc's kind word says.
    line->SetKind(line->GetKind() & ~ELEKIND_CLOSED);
    double s = 0.0;
    CPointD answer = line->NearestPoint(p, &s, dist);
    delete line;
    if (param != NULL)
        *param = OffsetToParam(std::fabs(m_dSweep) * s / (q - 1));
    // s runs from 0 to q - 1 in equal angles, so its share of the sweep is an offset: with 37
    // points, s 18 is half the sweep. The point returned lies on the polyline.
    return answer;
}

double CArc::ArcParamToPolylinePos(double t)
{
    int q = polylineCount();
    CPointD p = PointAtParam(t);
    // The two ends are answered without a search, so that they give exactly 0 and q - 1.
    if (p.DistanceTo(GetFirstPoint()) < 0.005)
        return 0.0;
    if (p.DistanceTo(GetLastPoint()) < 0.005)
        return q - 1;
    CElement* line = MakeOpen();
    if (line == NULL)
        return 0.0;
    line->SetKind(line->GetKind() & ~ELEKIND_CLOSED);
    double s = 0.0;
    line->NearestPoint(p, &s, NULL);
    delete line;
    return s;
}
