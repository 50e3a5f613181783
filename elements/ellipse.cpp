/*
 * Models an ellipse as a centre, two semi-axes and a rotation angle, and derives points, boxes,
 * polygons and split outlines from them. A buffer of sampled points is filled on demand and feeds
 * the bounding box of a tilted ellipse and the polygon form, so it must be dropped or refilled
 * whenever one of those values changes. Moves, rotations and matrix transforms read their starting
 * geometry from a reference ellipse if one is given, and write the result into this one.
 * Nearest-point searches go through the polygon form.
 */
#include "elements/ellipse.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "elements/drawer.h"
#include "elements/dudgl.h"
#include "elements/geomhelp.h"
#include "elements/plygon.h"
#include "elements/rectd.h"

IMPLEMENT_SERIAL(CEllipse, CElement, 1)

namespace
{
// Also the end of the parameter range: the outline runs from 0 to fullTurn, where it meets its
// start again to within rounding.
const double fullTurn = 6.2831852;
const double quarterTurn = 1.5707963;
const double halfTurn = 3.14159265358979;
const double threeQuarters = 4.7123889;
const int cacheCount = 72;

bool nearAngle(double a, double b)
{
    return std::fabs(a - b) < 0.00001;
}
} // namespace

CEllipse::CEllipse() : m_dRx(0.0), m_dRy(0.0), m_dAngle(0.0), m_pPoints(NULL)
{
    m_wKind |= ELEKIND_CLOSED;
}

CEllipse::CEllipse(CPointD a, CPointD b) : m_dAngle(0.0), m_pPoints(NULL)
{
    m_wKind |= ELEKIND_CLOSED;
    m_centre = (a + b) * 0.5;
    m_dRx = std::fabs(a.x - b.x) / 2;
    m_dRy = std::fabs(a.y - b.y) / 2;
}

CEllipse::CEllipse(double rx, double ry) : m_dRx(rx), m_dRy(ry), m_dAngle(0.0), m_pPoints(NULL)
{
    m_wKind |= ELEKIND_CLOSED;
}

CEllipse::~CEllipse()
{
    dropCache();
}

void CEllipse::dropCache()
{
    // The null tells later users to sample again; deleting a null buffer does nothing, so this may
    // be called at any time.
    delete[] m_pPoints;
    m_pPoints = NULL;
}

void CEllipse::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_dRx << m_dRy << m_dAngle << m_centre.x << m_centre.y;
    } else {
        // All five values are read and checked before a field changes, so a bad archive leaves the
        // geometry as it was. Their order must match the storing branch.
        double v[5];
        for (double& d : v) {
            ar >> d;
            if (!std::isfinite(d))
                AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
        }
        m_dRx = v[0];
        m_dRy = v[1];
        m_dAngle = v[2];
        m_centre.Set(v[3], v[4]);
        dropCache();
    }
    CElement::Serialize(ar);
}

bool CEllipse::isAxisAligned() const
{
    // Only angles from 0 to a full turn are recognised. A quarter turn given as -1.5707963 counts
    // as tilted and takes the general path.
    double a = m_dAngle;
    return std::fabs(a) < 0.00001 || nearAngle(a, quarterTurn) || nearAngle(a, halfTurn) ||
           nearAngle(a, threeQuarters) || nearAngle(a, fullTurn);
}

void CEllipse::SetAngle(double angle)
{
    m_dAngle = angle;
    dropCache();
}

void CEllipse::SetFromCorners(CPointD a, CPointD b)
{
    m_centre = (a + b) * 0.5;
    m_dRx = std::fabs(a.x - b.x) / 2;
    m_dRy = std::fabs(a.y - b.y) / 2;
    m_dAngle = 0.0;
    dropCache();
}

BOOL CEllipse::ComputePointCache()
{
    if (m_pPoints == NULL)
        m_pPoints = new double[2 * cacheCount];
    // The samples lie 5 degrees apart, from 0 to 355; the start is not repeated at the end. They
    // are made unrotated about the origin, then turned and moved into place together.
    for (int i = 0; i < cacheCount; i++) {
        double a = i * fullTurn / cacheCount;
        m_pPoints[2 * i] = std::cos(a) * m_dRx;
        m_pPoints[2 * i + 1] = std::sin(a) * m_dRy;
    }
    CDudGl gl;
    gl.Translate(m_centre);
    gl.Rotate(m_dAngle);
    gl.TransformPairsInPlace(m_pPoints, cacheCount);
    return TRUE;
}

CPointD CEllipse::PointAtParam(double t)
{
    // The parameter is not the direction seen from the centre: with semi-axes 2 and 1, an eighth
    // of a turn gives (1.414, 0.707), which lies at about 26.6 degrees.
    double x = m_dRx * std::cos(t), y = m_dRy * std::sin(t);
    double c = std::cos(m_dAngle), s = std::sin(m_dAngle);
    return m_centre + CPointD(c * x - s * y, s * x + c * y);
}

CRectD* CEllipse::ComputeBoundingBox()
{
    if (m_pBox == NULL)
        m_pBox = new CRectD;
    double a = m_dAngle;
    CPointD c = m_centre;
    if (std::fabs(a) < 0.00001 || nearAngle(a, halfTurn) || nearAngle(a, fullTurn)) {
        m_pBox->SetFromPoints(CPointD(c.x - m_dRx, c.y - m_dRy), CPointD(c.x + m_dRx, c.y + m_dRy));
    } else if (nearAngle(a, quarterTurn) || nearAngle(a, threeQuarters)) {
        // At a quarter turn the semi-axes change places: 30 and 10 give a box 20 wide and 60 high.
        m_pBox->SetFromPoints(CPointD(c.x - m_dRy, c.y - m_dRx), CPointD(c.x + m_dRy, c.y + m_dRx));
    } else {
        if (m_pPoints == NULL)
            ComputePointCache();
        // An existing buffer is used as it stands, so it must belong to the current geometry.
        geomRectFromPairs(m_pPoints, cacheCount, m_pBox);
    }
    m_pBox->Normalize();
    return m_pBox;
}

BOOL CEllipse::Draw(CDrawer* drawer)
{
    return drawer != NULL && drawer->DrawEllipse(this);
}

CDudList* CEllipse::GetSegmentBoxes()
{
    std::vector<double> cuts = {0.0, quarterTurn, 3.1415926, threeQuarters};
    if (!isAxisAligned()) {
        // The quarters of a rotated ellipse do not stay inside the boxes of their end
        // points: cutting also where x and y turn leaves pieces that do.
        double c = std::cos(m_dAngle), s = std::sin(m_dAngle);
        // These are the zeros of the derivatives of x and y; the opposite extremes lie half a turn
        // on. For semi-axes 2 and 1 at 45 degrees, tx is -0.4636, wrapped to 5.8195, and ty is
        // 0.4636, which makes eight cuts with the four quarters.
        double tx = std::atan2(-m_dRy * s, m_dRx * c);
        double ty = std::atan2(m_dRy * c, m_dRx * s);
        for (double t : {tx, tx + halfTurn, ty, ty + halfTurn}) {
            double u = std::fmod(t, fullTurn);
            if (u < 0)
                u += fullTurn;
            // Adding a full turn to a tiny negative value can round to fullTurn itself; that cut
            // is left out because 0 is already in the list.
            if (std::isfinite(u) && u < fullTurn)
                cuts.push_back(u);
        }
        std::sort(cuts.begin(), cuts.end());
        // Cuts that nearly coincide are merged, since they would leave a box over an empty
        // stretch.
        cuts.erase(std::unique(cuts.begin(), cuts.end(), [](double a, double b) { return b - a < 1e-9; }),
                   cuts.end());
        if (fullTurn - cuts.back() < 1e-9)
            cuts.pop_back();
    }
    CDudList* list = new CDudList;
    for (size_t i = 0; i < cuts.size(); i++) {
        double t0 = cuts[i];
        double t1 = i + 1 < cuts.size() ? cuts[i + 1] : fullTurn;
        CSepBox* box = new CSepBox(t0, t1 - t0, PointAtParam(t0), PointAtParam(t1));
        box->Normalize();
        // Each box remembers its own place in the list.
        box->m_pos = list->AddTail(box);
    }
    return list;
}

BOOL CEllipse::HitTest(CPointD p, double tolerance)
{
    // Written this way round, the test also turns away a NaN tolerance.
    if (!(tolerance > 0))
        return FALSE;
    if (std::fabs(m_dAngle) < 0.00001)
        return CElement::HitTest(p, tolerance);
    // In the ellipse's own frame the ellipse is unrotated and centred.
    CEllipse own(m_dRx, m_dRy);
    CVector local = p - m_centre;
    local.Rotate(-m_dAngle);
    // The helper ellipse has angle 0, so this call ends in the base class test and does not
    // recurse again.
    return own.HitTest(local, tolerance);
}

CEllipse* CEllipse::geometrySource(CElement* ref)
{
    // A null reference, or one of another class, means this ellipse. With a fixed reference,
    // repeated calls do not add up: moving by 5 and then by 8 ends 8 away from it.
    CEllipse* r = DYNAMIC_DOWNCAST(CEllipse, ref);
    return r != NULL ? r : this;
}

BOOL CEllipse::ResizeBy(CPointD c1, CPointD c2, CElement* ref)
{
    CDudGl gl;
    gl.PushMatrix();
    // The scale is measured on the source's box because ApplyGl transforms the source's geometry,
    // not this one's.
    gl.ScaleRectBy(c1, c2, geometrySource(ref)->GetBoundingBox());
    ApplyGl(&gl, ref);
    gl.PopMatrix();
    ComputeBoundingBox();
    return TRUE;
}

BOOL CEllipse::SnapToBox()
{
    CRectD* box = GetBoundingBox();
    if (box == NULL)
        return FALSE;
    // The rotation is lost: a tilted ellipse becomes an upright one that fills its former bounding
    // box.
    SetFromCorners(box->BottomLeft(), box->TopRight());
    return TRUE;
}

CElement* CEllipse::Clone(CElement* target)
{
    if (target == NULL)
        target = new CEllipse;
    CEllipse* e = DYNAMIC_DOWNCAST(CEllipse, target);
    if (e != NULL && e != this) {
        e->m_dRx = m_dRx;
        e->m_dRy = m_dRy;
        e->m_dAngle = m_dAngle;
        e->m_centre = m_centre;
        // Each ellipse frees its own buffer, so the copy drops its old one and samples anew
        // instead of sharing.
        e->dropCache();
        e->ComputeBoundingBox();
    }
    return CElement::Clone(target);
}

void CEllipse::Move(CPointD offset, CElement* ref)
{
    m_centre = geometrySource(ref)->m_centre + offset;
    UpdateGeometry();
    ComputeBoundingBox();
}

void CEllipse::Rotate(CPointD centre, double radians, CElement* ref)
{
    CEllipse* src = geometrySource(ref);
    double angle = src->m_dAngle + radians;
    geomNormalizeRadians(&angle);
    CDudGl gl;
    gl.RotateAboutPoint(radians, centre);
    m_centre = gl.TransformPoint(src->m_centre);
    m_dAngle = angle;
    UpdateGeometry();
    ComputeBoundingBox();
}

void CEllipse::ApplyGl(CDudGl* gl, CElement* ref)
{
    if (gl == NULL)
        return;
    CEllipse* src = geometrySource(ref);
    double c = std::cos(src->m_dAngle), s = std::sin(src->m_dAngle);
    CPointD centre = gl->TransformPoint(src->m_centre);
    // Images of the two semi-axes: the columns of M R(angle) diag(rx, ry).
    CVector u = gl->TransformPoint(src->PointAtParam(0.0)) - centre;
    CVector v = gl->TransformPoint(src->m_centre + CPointD(-s * src->m_dRy, c * src->m_dRy)) - centre;
    double lu = u.Length(), lv = v.Length();
    double rx, ry, angle = 0.0;
    // The tolerance is relative to both lengths, so the test works alike at any size. A semi-axis
    // that collapses to zero goes to the general branch.
    if (lu > 0 && lv > 0 && std::fabs(u.Dot(v)) <= 1e-9 * lu * lv) {
        // Still perpendicular (a similarity, or a scale along the axes): the axes'
        // images are the new semi-axes.
        rx = lu;
        ry = (gl->TransformPoint(src->PointAtParam(quarterTurn)) - centre).DistanceTo(CPointD());
        u.GetAngle(&angle);
    } else {
        // Otherwise the semi-axes are the singular values of that matrix and the
        // rotation that of its first left singular vector.
        double e = (u.x + v.y) / 2, f = (u.x - v.y) / 2, g = (u.y + v.x) / 2, h = (u.y - v.x) / 2;
        // Stretching a unit circle at angle 45 degrees to twice its width gives u = (1.414, 0.707)
        // and v = (-1.414, 0.707), so q = 1.5 and r = 0.5: semi-axes 2 and 1, and the two angles
        // cancel to 0.
        double q = std::hypot(e, h), r = std::hypot(f, g);
        rx = q + r;
        // The difference turns negative when the transform mirrors, but a semi-axis is a length.
        ry = std::fabs(q - r);
        angle = (std::atan2(h, e) + std::atan2(g, f)) / 2;
        geomNormalizeRadians(&angle);
    }
    // The source may be this ellipse, so the fields change only after the last read from it.
    m_centre = centre;
    m_dRx = rx;
    m_dRy = ry;
    m_dAngle = angle;
    dropCache();
    if (std::fabs(m_dAngle) >= 0.00001)
        ComputePointCache();
    ComputeBoundingBox();
}

BOOL CEllipse::SplitAtParam(double x, CElement** first, CElement** second)
{
    CPointD* points = new CPointD[cacheCount + 1];
    // One point more than the samples, so that the open path ends where it starts, at x. A single
    // subtraction brings t back into range, which requires x between 0 and fullTurn.
    for (int i = 0; i <= cacheCount; i++) {
        double t = i * fullTurn / cacheCount + x;
        if (t > fullTurn)
            t -= fullTurn;
        points[i] = PointAtParam(t);
    }
    CPly* open = new CPly(points, cacheCount + 1);
    open->CopyBaseFields(*this);
    // Cleared after the base fields are copied, so that the path is open whatever the copy brought
    // over.
    open->SetKind(open->GetKind() & ~ELEKIND_CLOSED);
    open->ComputeBoundingBox();
    *first = open;
    *second = NULL;
    return TRUE;
}

CPointD CEllipse::GetEndDirection(CPointD* dir)
{
    if (dir != NULL) {
        // This is the derivative at the end parameter, turned with the ellipse; its length is
        // about m_dRy, not 1.
        CVector tangent(-m_dRx * std::sin(fullTurn), m_dRy * std::cos(fullTurn));
        tangent.Rotate(m_dAngle);
        *dir = tangent;
    }
    return PointAtParam(fullTurn);
}

CElement* CEllipse::MakeClosed()
{
    if (m_pPoints == NULL)
        ComputePointCache();
    CPlygon* polygon = new CPlygon(m_pPoints, cacheCount);
    CElement::Clone(polygon);
    polygon->ComputeBoundingBox();
    polygon->SetKind(polygon->GetKind() | ELEKIND_FROM_SHAPE);
    return polygon;
}

CPointD CEllipse::NearestPoint(CPointD p, double* param, double* dist)
{
    CElement* polygon = MakeClosed();
    double s = 0.0;
    CPointD answer = polygon->NearestPoint(p, &s, dist);
    delete polygon;
    // The polygon's parameter counts its sides, so it is scaled to an angle: 18 of 72 gives a
    // quarter turn.
    if (param != NULL)
        *param = s / cacheCount * fullTurn;
    return answer;
}
