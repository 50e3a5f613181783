/*
 * Implements two small design elements: one that holds a coordinate pair, and one that borrows
 * another element and stands for part of its path. The borrowing one keeps no geometry of its own,
 * so drawing, boxes and points are passed on to the target, after local parameters counted from 0
 * along the stretch are turned into the target's. A negative span walks the target's path
 * backwards.
 */
#include "elements/elepoint.h"

#include <cmath>

#include "elements/drawer.h"
#include "elements/dudgl.h"
#include "elements/rectd.h"

IMPLEMENT_SERIAL(CElePoint, CElement, 1)
IMPLEMENT_SERIAL(CRef, CElement, 1)

CElePoint::CElePoint(const CElePoint& other) : CElement(), m_point(other.m_point)
{
    CopyBaseFields(other);
}

CElePoint& CElePoint::operator=(const CElePoint& other)
{
    m_point = other.m_point;
    return *this;
}

void CElePoint::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_point.x << m_point.y;
    } else {
        ar >> m_point.x >> m_point.y;
        // A damaged archive could hold NaN or infinity, which would spread into boxes and
        // transforms, so loading stops here.
        if (!std::isfinite(m_point.x) || !std::isfinite(m_point.y))
            AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    }
    CElement::Serialize(ar);
}

BOOL CElePoint::Draw(CDrawer* drawer)
{
    return drawer != NULL && drawer->DrawPoint(this);
}

CElement* CElePoint::Clone(CElement* target)
{
    if (target == NULL)
        target = new CElePoint;
    // Only another point element has a point to receive.
    CElePoint* p = DYNAMIC_DOWNCAST(CElePoint, target);
    if (p != NULL)
        p->m_point = m_point;
    return CElement::Clone(target);
}

void CElePoint::ApplyGl(CDudGl* gl, CElement* source)
{
    CElePoint* s = DYNAMIC_DOWNCAST(CElePoint, source);
    if (s != NULL)
        m_point = s->m_point;
    if (gl != NULL)
        gl->TransformPointInPlace(&m_point);
}

CRef::CRef() : m_bTargetSet(1), m_dStart(0.0), m_dSpan(0.0), m_pTarget(NULL) {}

CRef::CRef(CElement* target) : m_bTargetSet(1), m_dStart(0.0), m_dSpan(0.0), m_pTarget(target)
{
    if (target != NULL)
        CopyBaseFields(*target);
}

CRef::CRef(CElement* target, bool whole) : CRef(target)
{
    if (whole && target != NULL) {
        m_dStart = 0.0;
        // A range may be negative, as a CRef's own is when it runs backwards; the absolute value
        // makes the whole target run forwards.
        m_dSpan = std::fabs(target->GetParamRange());
    }
}

double CRef::GetSpanLength() const
{
    return std::fabs(m_dSpan);
}

void CRef::SetSpanLength(double length)
{
    double a = std::fabs(length);
    // Only the size changes and the direction stays: with a span of -4, a length of 6 gives -6.
    m_dSpan = m_dSpan > 0 ? a : -a;
}

double CRef::TargetParam(double local) const
{
    // With start 10 and span -4, local 1 lies at 9 on the target, and LocalParam(9) gives (9 - 10)
    // * -1 = 1 again.
    return m_dSpan > 0 ? m_dStart + local : m_dStart - local;
}

double CRef::LocalParam(double t) const
{
    if (std::fabs(t) < 0.00001)
        t = 0.0;
    double local = (t - m_dStart) * (m_dSpan > 0 ? 1.0 : -1.0);
    return std::fabs(local) < 0.00001 ? 0.0 : local;
}

bool CRef::IsLocalParamInRange(double local) const
{
    return local >= -0.00001 && local <= std::fabs(m_dSpan) + 0.00001;
}

CPointD CRef::PointAtParam(double local)
{
    if (m_pTarget == NULL)
        return CPointD();
    return m_pTarget->PointAtParam(TargetParam(local));
}

CPointD CRef::MidPoint()
{
    if (m_pTarget == NULL)
        return CPointD();
    // The signed span already carries the direction: start 10 and span -4 give 8.
    return m_pTarget->PointAtParam(m_dStart + m_dSpan * 0.5);
}

CRectD* CRef::ComputeBoundingBox()
{
    if (m_pBox == NULL)
        m_pBox = new CRectD;
    if (m_pTarget != NULL)
        m_pTarget->GetRangeBox(m_dStart, m_dSpan, m_pBox);
    return m_pBox;
}

BOOL CRef::Draw(CDrawer* drawer)
{
    if (drawer == NULL || m_pTarget == NULL)
        return FALSE;
    // PushPen and PopPen must stay paired, so the null checks come before the push.
    drawer->PushPen(m_nDrawMode, (int)drawer->m_colorTable[m_nColor & 0xFF], NULL, -1, -1, -1, 255, -1);
    drawer->SetColorIndex((int)m_nColor);
    m_pTarget->DrawRange(drawer, m_dStart, m_dSpan);
    drawer->PopPen(0);
    return TRUE;
}

CElement* CRef::Clone(CElement* target)
{
    if (target == NULL)
        target = new CRef;
    CRef* r = DYNAMIC_DOWNCAST(CRef, target);
    if (r != NULL) {
        // The copy refers to the same target element, which is not cloned.
        r->SetTarget(m_pTarget);
        r->m_dStart = m_dStart;
        r->m_dSpan = m_dSpan;
    }
    return CElement::Clone(target);
}
